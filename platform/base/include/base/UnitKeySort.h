// Stable sorts of texts by their units, four units at a time: each key holds four units of its text in one
// integer and the sort of such keys is a few passes of byte buckets, so that a sort of thousands of names
// moves and compares small keys instead of strings. The order is std::u16string's (unit by unit, a text
// before its longer continuations), equal texts keep their order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace mrv {

struct UnitKey {
  uint64_t head;
  uint32_t index;  // the caller's item
};

// Four units of `text` from `depth` on, big-endian (0 past its end): a smaller head is a smaller text, and
// only texts of equal heads need their next units.
inline uint64_t UnitHead(std::u16string_view text, size_t depth) {
  if (depth + 4 <= text.size()) {
    // Four whole units in one load: every head of a long name is one, and a loop a unit with its test of
    // the end took a fifth of a sort of names.
    uint64_t units;
    std::memcpy(&units, text.data() + depth, sizeof units);
    if constexpr (std::endian::native == std::endian::big) return units;
    units = units << 32 | units >> 32;
    return (units & 0x0000FFFF0000FFFF) << 16 | (units >> 16 & 0x0000FFFF0000FFFF);
  }
  uint64_t head = 0;
  for (size_t unit = depth; unit < depth + 4; ++unit) head = head << 16 | (unit < text.size() ? text[unit] : 0);
  return head;
}

// Sorts keys[begin, end) by head, keeping the order of equal heads: a pass of 256 buckets for each byte that
// differs among the heads, the lowest first; a few keys by insertion.
inline void SortStablyByHead(std::vector<UnitKey>& keys, size_t begin, size_t end, std::vector<UnitKey>& spare) {
  UnitKey* const first = keys.data() + begin;
  const size_t count = end - begin;
  if (count < 32) {
    for (size_t i = 1; i < count; ++i) {
      const UnitKey key = first[i];
      size_t at = i;
      for (; at > 0 && first[at - 1].head > key.head; --at) first[at] = first[at - 1];
      first[at] = key;
    }
    return;
  }
  uint64_t anySet = 0, allSet = ~uint64_t{0};
  for (size_t i = 0; i < count; ++i) {
    anySet |= first[i].head;
    allSet &= first[i].head;
  }
  const uint64_t varying = anySet ^ allSet;
  spare.resize(count);
  UnitKey* from = first;
  UnitKey* to = spare.data();
  for (int shift = 0; shift < 64; shift += 8) {
    if (((varying >> shift) & 0xFF) == 0) continue;
    size_t starts[256] = {};
    for (size_t i = 0; i < count; ++i) ++starts[(from[i].head >> shift) & 0xFF];
    size_t sum = 0;
    for (size_t& start : starts) sum += std::exchange(start, sum);
    for (size_t i = 0; i < count; ++i) to[starts[(from[i].head >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != first)
    for (size_t i = 0; i < count; ++i) first[i] = from[i];
}

// The sort's own buffers, which a caller sorting again and again keeps between sorts: a sort of ten
// thousand names made and freed them each time, above the allocator's threshold for mapping fresh pages.
struct UnitKeySortSpace {
  struct Run {
    size_t begin, end, field, depth;
  };
  std::vector<UnitKey> spare;
  std::vector<Run> runs;
};

// Sorts `keys` (their index the caller's items 0..n-1, in that order) stably by the items' fields in turn:
// `fieldCount` texts, `textOf(index, field)` giving each. The keys of a run of equal heads are sorted again
// by their next four units, and once the texts of a run all ended, by their lengths (the shorter first),
// its runs of equal texts going on to the next field. With `headsGiven` each key already holds
// UnitHead(textOf(index, 0), 0): a caller that gathered the texts just before computed it then, while the
// text was at hand, and the first pass need not read all the texts again.
template <class TextOf>
void SortStablyByTexts(std::vector<UnitKey>& keys, size_t fieldCount, TextOf&& textOf, UnitKeySortSpace& space,
                       bool headsGiven = false) {
  using Run = UnitKeySortSpace::Run;
  std::vector<UnitKey>& spare = space.spare;
  std::vector<Run>& runs = space.runs;
  runs.clear();
  if (!keys.empty() && fieldCount > 0) runs.push_back({0, keys.size(), 0, 0});
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    bool longer = false;
    for (size_t k = run.begin; k < run.end && !longer; ++k) longer = textOf(keys[k].index, run.field).size() > run.depth;
    // Given heads of texts that all are empty are their lengths too: 0.
    if (!std::exchange(headsGiven, false))
      for (size_t k = run.begin; k < run.end; ++k) {
        const std::u16string_view text = textOf(keys[k].index, run.field);
        keys[k].head = longer ? UnitHead(text, run.depth) : text.size();
      }
    SortStablyByHead(keys, run.begin, run.end, spare);
    if (!longer && run.field + 1 == fieldCount) continue;
    for (size_t same = run.begin; same < run.end;) {
      size_t next = same + 1;
      while (next < run.end && keys[next].head == keys[same].head) ++next;
      if (next - same > 1) runs.push_back(longer ? Run{same, next, run.field, run.depth + 4} : Run{same, next, run.field + 1, 0});
      same = next;
    }
  }
}

template <class TextOf>
void SortStablyByTexts(std::vector<UnitKey>& keys, size_t fieldCount, TextOf&& textOf) {
  UnitKeySortSpace space;
  SortStablyByTexts(keys, fieldCount, std::forward<TextOf>(textOf), space);
}

}  // namespace mrv
