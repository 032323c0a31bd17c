// Lays the rectangular footprints of a sheet-metal body's blanks out on one standard sheet: how many a
// sheet takes, how many sheets the lot needs and the scrap. A layout lives for one run.
//
// Lengths are metres. The footprint is the blank's two largest extents plus twice the spacing; the sheet
// thickness (the smallest extent) is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "SheetMetalBodyInterface.h"

namespace Weldment {

// Whole footprints of `size` in `room`; a footprint that fills the room exactly counts (the quotient is
// taken with a small tolerance, so 0.5 / 0.05 is 10 whatever the last bit says). 0 for a size <= 0.
int32_t SheetMetalFitCount(double room, double size);

// How many pieces of `c`, and pieces of `d` in the rest, fill the length `a` best (the smallest leftover,
// the earliest split among equal leftovers); `b` is the room across.
std::pair<int32_t, int32_t> SheetMetalBestSplit(double a, double b, double c, double d);

class SheetMetalNesting {
 public:
  // Orientation mode and margins from the body (margins in inches under unit system 0, millimetres under
  // 1, none otherwise); without a body the mode is -1 and nothing is laid out.
  explicit SheetMetalNesting(SheetMetalBodyInterface* body);

  // Places the blocks, counts sheets and scrap for the body's lot size and stores the result in the body.
  void Layout(double spacing);
  int32_t TotalParts() const;
  // Draws the body's stored layout into pictures of the frame's size (a full sheet, and the last sheet
  // when it holds fewer parts), saves them as JPEG files and stores their paths in the body's result.
  void DrawPreview(const RECT& frame, double spacing);

  const std::vector<SheetMetalNestingBlock>& Blocks() const { return m_blocks; }
  double PartLength() const { return m_partLength; }
  double PartWidth() const { return m_partWidth; }
  int32_t PartLimit() const { return m_partLimit; }
  int64_t Recursions() const { return m_recursions; }

 private:
  // The sheet's long and short sides and the footprint (metres).
  void TakeFootprint(double spacing, double& longSide, double& shortSide);
  void TryAuto(double a, double b, double x, double y);
  // 0 or 1, -1 for none, 2 to try both.
  int32_t ChooseOrientation(double a, double b) const;
  void PlaceBlock(double a, double b, double x, double y, int32_t orientation);
  void TryBoth(double a, double b, double x, double y);
  // SheetMetalBestSplit, remembered: a block placed lengthwise splits the same room as its choice of
  // orientation did, and each split walks every count that fits.
  std::pair<int32_t, int32_t> BestSplit(double a, double b, double c, double d) const;

  std::vector<SheetMetalNestingBlock> m_blocks;
  double m_marginX = 0.0;
  double m_marginY = 0.0;
  int32_t m_orientationMode = -1;
  SheetMetalBodyInterface* m_body = nullptr;
  double m_partLength = 0.0;
  double m_partWidth = 0.0;
  int32_t m_partLimit = 0;
  int64_t m_recursions = 0;
  // The parts of the blocks that count for the area bound: TotalParts, less an attempt TryBoth set aside.
  int64_t m_placed = 0;
  struct SplitMemo {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    std::pair<int32_t, int32_t> split{0, 0};
    bool known = false;
  };
  mutable std::array<SplitMemo, 4> m_splits;
  mutable size_t m_nextSplit = 0;
};

}  // namespace Weldment
