// The story's edit structures against plain models of them: the gap text searched across its gap and
// grown into storage another text let go, the formats kept as pooled ids through the widenings of the ids,
// and bookmark ends following random insertions and deletions exactly as shifting every end would.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "WordStory.h"

namespace {

using mrv::office::detail::Attr;
using mrv::office::detail::AttrBuffer;
using mrv::office::detail::Bookmark;
using mrv::office::detail::BookmarkIndex;
using mrv::office::detail::StoryText;

unsigned Next(unsigned& state, unsigned bound) {
  state = state * 1103515245u + 12345u;
  return (state >> 8) % bound;
}

TEST(StoryText, FindsAndEditsAsAPlainStringWhereverTheGapStands) {
  const std::u16string pattern = u"<v/>";
  for (unsigned seed = 1; seed <= 20; ++seed) {
    unsigned state = seed;
    StoryText text;
    std::u16string plain;
    for (int step = 0; step < 300; ++step) {
      const size_t at = Next(state, static_cast<unsigned>(plain.size() + 1));
      if (Next(state, 3) != 0 || plain.empty()) {
        // Pieces of the pattern as well as whole ones, so that matches form across the gap.
        const std::u16string piece = Next(state, 2) ? pattern : pattern.substr(0, 1 + Next(state, 3));
        text.insert(at, piece.data(), piece.size());
        plain.insert(at, piece);
      } else {
        const size_t count = std::min<size_t>(Next(state, 5), plain.size() - std::min(at, plain.size()));
        text.erase(at, count);
        plain.erase(at, count);
      }
      ASSERT_EQ(text.str(), plain) << "seed " << seed << " step " << step;
      const size_t from = Next(state, static_cast<unsigned>(plain.size() + 1));
      EXPECT_EQ(text.find(pattern, from), plain.find(pattern, from)) << "seed " << seed << " step " << step;
      EXPECT_EQ(text.rfind(pattern, from), plain.rfind(pattern, from)) << "seed " << seed << " step " << step;
      EXPECT_EQ(text.rfind(pattern), plain.rfind(pattern)) << "seed " << seed << " step " << step;
    }
  }
}

// A buffer grown into the storage a longer one let go, and one moved from, edit as a fresh one would.
TEST(StoryText, StartsEmptyInTheStorageOfALongerTextAndAfterAMove) {
  {
    StoryText longer;
    const std::u16string line(10000, u'x');
    longer.insert(0, line.data(), line.size());
    longer.erase(100, 50);
  }
  StoryText text;
  std::u16string plain;
  for (const char16_t* piece : {u"<v/>", u"ab", u"<v", u"/>"}) {
    const std::u16string p(piece);
    text.insert(plain.size() / 2, p.data(), p.size());
    plain.insert(plain.size() / 2, p);
  }
  text.erase(1, 2);
  plain.erase(1, 2);
  EXPECT_EQ(text.str(), plain);
  EXPECT_EQ(text.find(u"<v/>", 0), plain.find(u"<v/>"));

  StoryText moved(std::move(text));
  EXPECT_EQ(moved.str(), plain);
  EXPECT_TRUE(text.empty());
  text.push_back(u'a');
  EXPECT_EQ(text.str(), u"a");
  moved = std::move(text);
  EXPECT_EQ(moved.str(), u"a");
  EXPECT_TRUE(text.empty());
}

TEST(AttrBuffer, HoldsTheFormatsAsAPlainArrayWouldAcrossTheWideningOfItsIds) {
  unsigned state = 7;
  AttrBuffer buffer;
  std::vector<Attr> plain;
  unsigned distinct = 1;  // formats made so far; the default one is always in the pool
  const auto format = [](unsigned n) { return n == 0 ? Attr() : Attr{n % 7, n, n % 5 == 0 ? n : 0}; };
  const auto equal = [](const Attr& a, const Attr& b) {
    return a.table == b.table && a.format == b.format && a.extra == b.extra;
  };
  const auto idBytes = [&] { return distinct <= 0x100 ? 1u : distinct <= 0x10000 ? 2u : 4u; };
  const auto same = [&](const char* stage) {
    ASSERT_EQ(buffer.size(), plain.size()) << stage;
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_TRUE(equal(buffer[i], plain[i])) << stage << " at " << i;
    EXPECT_EQ(buffer.IdBytes(), idBytes()) << stage;
  };
  // Random edits with formats already made, compared whole after each.
  const auto walk = [&](const char* stage) {
    for (int step = 0; step < 600; ++step) {
      const unsigned action = Next(state, 10);
      if (action < 4 || plain.size() < 30) {
        std::vector<Attr> attrs(1 + Next(state, 30));
        for (Attr& a : attrs) a = format(Next(state, distinct));
        const size_t at = Next(state, static_cast<unsigned>(plain.size() + 1));
        buffer.insert(at, attrs);
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), attrs.begin(), attrs.end());
      } else if (action < 7) {
        const size_t at = Next(state, static_cast<unsigned>(plain.size()));
        const size_t count = std::min<size_t>(plain.size() - at, Next(state, 40));
        buffer.erase(at, count);
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at), plain.begin() + static_cast<std::ptrdiff_t>(at + count));
      } else {
        const size_t at = Next(state, static_cast<unsigned>(plain.size()));
        plain[at] = format(Next(state, distinct));
        buffer.Set(at, plain[at]);
      }
      same(stage);
    }
  };
  // New formats up to `bound`, `batch` at a time, each edit checked at once.
  const auto grow = [&](unsigned bound, size_t batch) {
    while (distinct < bound) {
      std::vector<Attr> attrs;
      while (attrs.size() < batch && distinct < bound) attrs.push_back(format(distinct++));
      if (batch == 1) {
        buffer.push_back(attrs[0]);
      } else {
        buffer.insert(buffer.size(), attrs);
      }
      plain.insert(plain.end(), attrs.begin(), attrs.end());
      for (size_t i = plain.size() - attrs.size(); i < plain.size(); ++i) ASSERT_TRUE(equal(buffer[i], plain[i]));
      ASSERT_EQ(buffer.IdBytes(), idBytes()) << distinct;
    }
  };
  grow(200, 1);
  walk("one byte");
  grow(0x100 + 40, 1);
  same("widened to two bytes");
  walk("two bytes");
  grow(0x10000 + 40, 3);  // the second widening falls inside an insertion
  same("widened to four bytes");
  buffer.erase(300, buffer.size() - 300);
  plain.erase(plain.begin() + 300, plain.end());
  walk("four bytes");
  const std::vector<Attr> slice = buffer.Slice(10, 20);
  for (size_t i = 0; i < slice.size(); ++i) EXPECT_TRUE(equal(slice[i], plain[10 + i]));
}

TEST(BookmarkIndex, EndsFollowEditsAsIfEveryEndWereShifted) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    unsigned state = seed;
    BookmarkIndex index;
    std::map<std::u16string, Bookmark> plain;
    int length = 200;
    for (int step = 0; step < 400; ++step) {
      const unsigned action = Next(state, 10);
      if (action < 3) {
        // Short names and names past a string's own buffer, which the index keeps in its arena.
        const std::u16string name = (Next(state, 2) ? u"b" : u"bookmark_of_row_") +
                                    std::u16string(1, static_cast<char16_t>(u'a' + Next(state, 30)));
        const int start = static_cast<int>(Next(state, static_cast<unsigned>(length + 1)));
        const Bookmark bookmark{start, start + static_cast<int>(Next(state, static_cast<unsigned>(length - start + 1)))};
        index.Set(name, bookmark, length);
        plain[name] = bookmark;
      } else if (action == 3 && !plain.empty()) {
        auto victim = plain.begin();
        std::advance(victim, Next(state, static_cast<unsigned>(plain.size())));
        index.Remove(victim->first);
        plain.erase(victim);
      } else if (action < 7 || length == 0) {
        // An insertion: ends at or after `from` move with it (at the position itself only when asked).
        const int position = static_cast<int>(Next(state, static_cast<unsigned>(length + 1)));
        const int from = Next(state, 2) ? position : position + 1;
        const int count = 1 + static_cast<int>(Next(state, 8));
        index.BeforeInsert(from, length);
        length += count;
        for (auto& [name, b] : plain) {
          if (b.start >= from) b.start += count;
          if (b.end >= from) b.end += count;
        }
      } else {
        const int start = static_cast<int>(Next(state, static_cast<unsigned>(length)));
        const int end = std::min(length, start + static_cast<int>(Next(state, 12)));
        index.BeforeErase(start, end, length);
        length -= end - start;
        for (auto& [name, b] : plain) {
          for (int* p : {&b.start, &b.end}) {
            if (*p >= end) {
              *p -= end - start;
            } else if (*p > start) {
              *p = start;
            }
          }
        }
      }
      const std::map<std::u16string, Bookmark> all = index.All(length);
      ASSERT_EQ(all.size(), plain.size()) << "seed " << seed << " step " << step;
      for (const auto& [name, b] : plain) {
        Bookmark found;
        ASSERT_TRUE(index.Find(name, length, found));
        EXPECT_EQ(found.start, b.start) << "seed " << seed << " step " << step;
        EXPECT_EQ(found.end, b.end) << "seed " << seed << " step " << step;
      }
    }
    EXPECT_FALSE(index.Has(u"missing"));
  }
}

}  // namespace
