// The shape of a GDI region: horizontal bands, each with sorted, disjoint spans [x0, x1). Combining two
// regions works band by band, so rectangles, round corners and their unions stay exact to the pixel.
#pragma once

#include <utility>
#include <vector>

#include "base/Geometry.h"

namespace mrv::ui::draw {

class RegionData {
 public:
  struct Band {
    int top;
    int bottom;
    std::vector<std::pair<int, int>> spans;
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
