// The shape of a GDI region: horizontal bands, each with sorted, disjoint spans [x0, x1). Combining two
// regions works band by band, so rectangles, round corners and their unions stay exact to the pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/Geometry.h"

namespace mrv::ui::draw {

class RegionData {
 public:
  // A band's spans. Nearly every band holds one or two, kept in place: a rectangle's region then costs one
  // allocation instead of two, and clipping and invalidation build and copy such regions all the time.
  class Spans {
   public:
    using value_type = std::pair<int, int>;
    Spans() = default;
    Spans(std::initializer_list<value_type> spans) {
      Reserve(static_cast<uint32_t>(spans.size()));
      for (const value_type& span : spans) push_back(span);
    }
    Spans(const Spans& other) { *this = other; }
    Spans(Spans&& other) noexcept { Take(other); }
    Spans& operator=(const Spans& other) {
      if (this == &other) return *this;
      size_ = 0;
      Reserve(other.size_);
      std::copy(other.begin(), other.end(), data());
      size_ = other.size_;
      return *this;
    }
    Spans& operator=(Spans&& other) noexcept {
      if (this == &other) return *this;
      delete[] heap_;
      Take(other);
      return *this;
    }
    ~Spans() { delete[] heap_; }

    value_type* begin() { return data(); }
    value_type* end() { return data() + size_; }
    const value_type* begin() const { return data(); }
    const value_type* end() const { return data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    value_type& operator[](size_t i) { return data()[i]; }
    const value_type& operator[](size_t i) const { return data()[i]; }
    value_type& front() { return data()[0]; }
    const value_type& front() const { return data()[0]; }
    value_type& back() { return data()[size_ - 1]; }
    const value_type& back() const { return data()[size_ - 1]; }
    void clear() { size_ = 0; }
    void push_back(const value_type& span) {
      if (size_ == capacity_) Reserve(capacity_ * 2);
      data()[size_++] = span;
    }
    bool operator==(const Spans& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

   private:
    static constexpr uint32_t kInPlace = 2;
    value_type* data() { return heap_ ? heap_ : inPlace_; }
    const value_type* data() const { return heap_ ? heap_ : inPlace_; }
    // Room for `capacity` spans, keeping the ones held.
    void Reserve(uint32_t capacity) {
      if (capacity <= capacity_) return;
      auto* grown = new value_type[capacity];
      std::copy(begin(), end(), grown);
      delete[] heap_;
      heap_ = grown;
      capacity_ = capacity;
    }
    void Take(Spans& other) {
      heap_ = other.heap_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      if (!heap_) std::copy(other.inPlace_, other.inPlace_ + size_, inPlace_);
      other.heap_ = nullptr;
      other.size_ = 0;
      other.capacity_ = kInPlace;
    }
    value_type* heap_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = kInPlace;
    value_type inPlace_[kInPlace];
  };

  struct Band {
    int top;
    int bottom;
    Spans spans;
  };

  RegionData() = default;
  static RegionData FromRect(int left, int top, int right, int bottom);
  // Rounded corners from an ellipse of cornerWidth x cornerHeight; elliptic when they equal the size.
  static RegionData FromRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);

  enum class Op { And, Or, Xor, Diff };
  static RegionData Combine(const RegionData& a, const RegionData& b, Op op);

  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  // Whether every pixel of [left, right) x [top, bottom) is in the region (an empty rectangle always is).
  bool CoversRect(int left, int top, int right, int bottom) const;
  bool Empty() const { return bands_.empty(); }
  RECT Box() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  const std::vector<Band>& Bands() const { return bands_; }
  std::vector<RECT> Rects() const;
  // The pixels of the region with a neighbour outside it within width columns or height rows: the frame
  // FrameRgn paints.
  RegionData Frame(int width, int height) const;
  bool operator==(const RegionData& other) const;

 private:
  void Normalize();
  std::vector<Band> bands_;
};

}  // namespace mrv::ui::draw
