// A sequence with a movable gap: an insertion or deletion moves only what lies between the previous edit
// and this one, so a run of edits that works its way through a long document costs in proportion to the
// edits and the distance covered, not to the document's length each time. The storage a buffer lets go is
// kept for the next buffer of the thread to grow (see SpareStorage).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::office::detail {

// The largest storage a buffer of this thread let go, for the next one that grows. A report run opens its
// templates one after another: a long document's text and formats freed at its close left the heap's top
// free, and the heap gave those pages back to the system there and then (a fifth of the edits' time at
// 1,000 placeholders; at 100 the text stays under the heap's bound), then the next document read took them
// back page by page as its buffers doubled. Null once the thread's own objects are gone: a document kept
// by a global (the started application) is destroyed after them and gives its storage back to the heap.
template <typename T>
std::vector<T>* SpareStorage() {
  struct Spare {
    std::vector<T> storage;
    bool* gone;
    ~Spare() { *gone = true; }
  };
  thread_local bool gone = false;
  thread_local Spare spare{{}, &gone};
  return gone ? nullptr : &spare.storage;
}

template <typename T>
class GapBuffer {
 public:
  static constexpr size_t kMaxSpareBytes = size_t(16) << 20;  // beyond it, storage goes back to the heap

  GapBuffer() = default;
  GapBuffer(const GapBuffer&) = default;
  GapBuffer& operator=(const GapBuffer&) = default;
  GapBuffer(GapBuffer&& other) noexcept
      : m_data(std::move(other.m_data)), m_gapStart(other.m_gapStart), m_gapEnd(other.m_gapEnd) {
    other.m_data.clear();
    other.m_gapStart = other.m_gapEnd = 0;
  }
  GapBuffer& operator=(GapBuffer&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_data.swap(other.m_data);
    m_gapStart = other.m_gapStart;
    m_gapEnd = other.m_gapEnd;
    other.m_gapStart = other.m_gapEnd = 0;
    return *this;
  }
  ~GapBuffer() { Release(); }

  size_t size() const { return m_data.size() - Gap(); }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t i) const { return m_data[i < m_gapStart ? i : i + Gap()]; }
  T& operator[](size_t i) { return m_data[i < m_gapStart ? i : i + Gap()]; }
  const T& back() const { return (*this)[size() - 1]; }
  T& back() { return (*this)[size() - 1]; }

  void clear() {
    m_data.clear();
    m_gapStart = m_gapEnd = 0;
  }
  void assign(size_t count, const T& value) {
    m_data.assign(count, value);
    m_gapStart = m_gapEnd = count;
  }
  void push_back(const T& value) {
    if (m_gapEnd == m_data.size() && m_gapStart < m_gapEnd) {
      m_data[m_gapStart++] = value;
      return;
    }
    insert(size(), &value, 1);
  }
  // `values` may be of another type that converts to T.
  template <typename U>
  void insert(size_t position, const U* values, size_t count) {
    if (count == 0) return;
    if (Gap() < count) Grow(count);
    MoveGap(position);
    std::copy(values, values + count, m_data.begin() + static_cast<std::ptrdiff_t>(m_gapStart));
    m_gapStart += count;
  }
  void erase(size_t position, size_t count) {
    if (count == 0) return;
    MoveGap(position);
    m_gapEnd += count;
  }
  // [position, position + count) as one contiguous copy.
  std::vector<T> Slice(size_t position, size_t count) const {
    std::vector<T> out;
    out.reserve(count);
    AppendTo(out, position, count);
    return out;
  }

  // The two stored parts, before and after the gap.
  const T* FrontData() const { return m_data.data(); }
  size_t FrontSize() const { return m_gapStart; }
  const T* BackData() const { return m_data.data() + m_gapEnd; }
  size_t BackSize() const { return m_data.size() - m_gapEnd; }

 protected:
  template <typename Out>
  void AppendTo(Out& out, size_t position, size_t count) const {
    const size_t end = position + count;
    if (position < m_gapStart) {
      const size_t frontEnd = std::min(end, m_gapStart);
      out.insert(out.end(), m_data.begin() + static_cast<std::ptrdiff_t>(position),
                 m_data.begin() + static_cast<std::ptrdiff_t>(frontEnd));
      position = frontEnd;
    }
    if (position < end) {
      out.insert(out.end(), m_data.begin() + static_cast<std::ptrdiff_t>(position + Gap()),
                 m_data.begin() + static_cast<std::ptrdiff_t>(end + Gap()));
    }
  }

 private:
  size_t Gap() const { return m_gapEnd - m_gapStart; }
  void MoveGap(size_t position) {
    const auto at = [this](size_t i) { return m_data.begin() + static_cast<std::ptrdiff_t>(i); };
    if (position < m_gapStart) {
      const size_t moved = m_gapStart - position;
      std::move_backward(at(position), at(m_gapStart), at(m_gapEnd));
      m_gapStart -= moved;
      m_gapEnd -= moved;
    } else if (position > m_gapStart) {
      const size_t moved = position - m_gapStart;
      std::move(at(m_gapEnd), at(m_gapEnd + moved), at(m_gapStart));
      m_gapStart += moved;
      m_gapEnd += moved;
    }
  }
  // Room for `count` more, the gap kept where it is; the storage at least doubles so that growing is rare,
  // and the thread's spare storage, when it is large enough, is taken whole.
  void Grow(size_t count) {
    const size_t used = size();
    size_t capacity = std::max(used * 2, used + count) + 64;
    std::vector<T> grown;
    std::vector<T>* spare = SpareStorage<T>();
    if (spare != nullptr && spare->capacity() >= capacity) {
      grown.swap(*spare);
      capacity = grown.capacity();
    }
    grown.resize(capacity);
    std::copy(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_gapStart), grown.begin());
    const size_t back = m_data.size() - m_gapEnd;
    const size_t newGapEnd = capacity - back;
    std::copy(m_data.begin() + static_cast<std::ptrdiff_t>(m_gapEnd), m_data.end(),
              grown.begin() + static_cast<std::ptrdiff_t>(newGapEnd));
    m_data.swap(grown);
    m_gapEnd = newGapEnd;
  }
  // Gives `storage` to the thread's spare when it is larger than the spare and not too large to hold.
  static void Keep(std::vector<T>& storage) {
    std::vector<T>* spare = SpareStorage<T>();
    if (spare == nullptr || storage.capacity() <= spare->capacity()) return;
    if (storage.capacity() * sizeof(T) > kMaxSpareBytes) return;
    storage.clear();
    spare->swap(storage);
  }
  void Release() {
    Keep(m_data);
    m_data = std::vector<T>();
    m_gapStart = m_gapEnd = 0;
  }

  std::vector<T> m_data;
  size_t m_gapStart = 0;
  size_t m_gapEnd = 0;
};

// The story's characters, with the few string searches the selection makes.
class StoryText : public GapBuffer<char16_t> {
 public:
  static constexpr size_t npos = std::u16string::npos;

  std::u16string substr(size_t position, size_t count) const {
    std::u16string out;
    out.reserve(count);
    AppendTo(out, position, std::min(count, size() - std::min(position, size())));
    return out;
  }
  std::u16string str() const { return substr(0, size()); }

  // The first occurrence of `wanted` starting at or after `from`.
  size_t find(const std::u16string& wanted, size_t from) const {
    const size_t m = wanted.size(), split = FrontSize();
    if (m == 0 || from >= size()) return npos;
    const std::u16string_view front(FrontData(), split), back(BackData(), BackSize());
    if (from < split) {
      const size_t found = front.find(wanted, from);
      if (found != npos) return found;
      for (size_t s = std::max(from, split >= m ? split - m + 1 : 0); s < split; ++s)
        if (MatchesAt(s, wanted)) return s;
    }
    const size_t found = back.find(wanted, from > split ? from - split : 0);
    return found == npos ? npos : found + split;
  }
  size_t find(const std::u16string& wanted) const { return find(wanted, 0); }

  // The last occurrence of `wanted` starting at or before `from`.
  size_t rfind(const std::u16string& wanted, size_t from = npos) const {
    const size_t m = wanted.size(), split = FrontSize();
    if (m == 0 || m > size()) return npos;
    from = std::min(from, size() - m);
    const std::u16string_view front(FrontData(), split), back(BackData(), BackSize());
    if (from >= split) {
      const size_t found = LastIn(back, wanted, from - split);
      if (found != npos) return found + split;
    }
    for (size_t s = std::min(from, split == 0 ? 0 : split - 1) + 1; s-- > 0 && s + m > split;)
      if (s < split && MatchesAt(s, wanted)) return s;
    return LastIn(front, wanted, from);
  }

 private:
  // std::u16string_view::rfind, with a test of the first unit before the rest is compared: a report marks
  // hundreds of placeholders, each looked for backwards through the whole document.
  static size_t LastIn(std::u16string_view text, const std::u16string& wanted, size_t from) {
    const size_t m = wanted.size();
    if (m > text.size()) return npos;
    const char16_t first = wanted[0];
    for (size_t s = std::min(from, text.size() - m);; --s) {
      if (text[s] == first && text.compare(s + 1, m - 1, std::u16string_view(wanted).substr(1)) == 0) return s;
      if (s == 0) return npos;
    }
  }

  bool MatchesAt(size_t position, const std::u16string& wanted) const {
    if (position + wanted.size() > size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i)
      if ((*this)[position + i] != wanted[i]) return false;
    return true;
  }
};

}  // namespace mrv::office::detail
