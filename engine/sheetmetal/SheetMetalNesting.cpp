// Lays the rectangular footprints of a sheet-metal body's blanks out on one standard sheet.
#include "SheetMetalNesting.h"

#include <algorithm>
#include <cmath>

#include "EngineAccessors.h"
#include "UnitSystemInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Relative slack on metre quotients: a footprint that fills its room exactly must count as fitting.
constexpr double kNestingQuotientSlack = 1e-9;
// The split works out every count below this many, and follows the leftovers of up to a million.
constexpr int32_t kSplitTrackedFrom = 16;
constexpr int32_t kSplitTrackedUpTo = 1000000;

int32_t NestingUnitSystem() {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetUnitSystem() : -1;
}

bool NestingFits(double room, double size) { return SheetMetalFitCount(room, size) >= 1; }

}  // namespace

int32_t SheetMetalFitCount(double room, double size) {
  if (!(size > 0.0) || !(room > 0.0)) return 0;
  const double quotient = room / size;
  if (quotient >= 2147483647.0) return 2147483647;
  // The sum is positive and below 2^31 + 1, where truncation is the floor: no call of the C library's floor,
  // which the split below makes once for every count it tries.
  return static_cast<int32_t>(static_cast<int64_t>(quotient + kNestingQuotientSlack));
}

std::pair<int32_t, int32_t> SheetMetalBestSplit(double a, double b, double c, double d) {
  const int32_t e = SheetMetalFitCount(a, c);
  const double f = a - e * c;
  if (f <= kNestingQuotientSlack * a || b <= d || !(d > 0.0)) return {e, 0};
  double smallest = f;
  int32_t bestK = 0, bestM = 0;
  // Count k: e - k pieces of c kept, the rest filled with d. The leftover of every count the answer may
  // take is worked out by these expressions, the walk's own, so the answer is the walk's to the bit.
  const auto consider = [&](int32_t k) {
    const int32_t m = SheetMetalFitCount(a - (e - k) * c, d);
    const double leftover = a - (m * d + (e - k) * c);
    if (leftover < smallest) {
      smallest = leftover;
      bestK = k;
      bestM = m;
    }
    return leftover;
  };
  if (e < kSplitTrackedFrom || e > kSplitTrackedUpTo || !(a / d < 1e9)) {
    for (int32_t k = 1; k <= e; ++k) consider(k);
  } else {
    // From one count to the next the leftover is the rest of one more c after whole d's: it grows by
    // c mod d and drops by d when it reaches d. It is followed by these additions, and only a count whose
    // leftover comes within the tolerance of the smallest so far (only such a count can become the
    // answer) or of d (where the quotient's slack takes one d more and leaves a leftover just below 0) is
    // worked out. The additions' rounding, a million counts at most, stays far inside the tolerance.
    const double tolerance = 1e-8 * (a + d);
    const double nearFull = d - tolerance - kNestingQuotientSlack * d;
    const double growth = std::fmod(c, d);
    const auto rest = [d](double leftover) {
      const double r = leftover < 0.0 ? leftover + d : leftover;
      return r >= d ? r - d : r;
    };
    double r = rest(consider(1));
    for (int32_t k = 2; k <= e; ++k) {
      // Above the smallest and short of d the leftover only grows: the counts until it nears d are passed
      // over in one step (one short of the quotient, so that none of them can come near d).
      if (r >= smallest + tolerance && growth > tolerance) {
        const double steps = std::min((nearFull - r) / growth - 1.0, static_cast<double>(e - k));
        if (steps >= 1.0) {
          const auto skipped = static_cast<int32_t>(steps);
          r += skipped * growth;
          k += skipped - 1;
          continue;
        }
      }
      r += growth;
      if (r >= d) r -= d;
      if (r < smallest + tolerance || r > nearFull) r = rest(consider(k));
    }
  }
  return bestK == 0 ? std::make_pair(e, 0) : std::make_pair(e - bestK, bestM);
}

SheetMetalNesting::SheetMetalNesting(SheetMetalBodyInterface* body) : m_body(body) {
  if (!body) return;
  m_orientationMode = body->GetNestingOrientation();
  double width = 0.0, length = 0.0;
  body->GetSheetMargins(width, length);
  switch (NestingUnitSystem()) {
    case 0:
      m_marginX = mvuConvertLength(3, 2, width);
      m_marginY = mvuConvertLength(3, 2, length);
      break;
    case 1:
      m_marginX = mvuConvertLength(0, 2, width);
      m_marginY = mvuConvertLength(0, 2, length);
      break;
    default: break;
  }
}

int32_t SheetMetalNesting::TotalParts() const {
  int64_t total = 0;
  for (const SheetMetalNestingBlock& block : m_blocks) total += static_cast<int64_t>(block.columns) * block.rows;
  return static_cast<int32_t>(std::min<int64_t>(total, 2147483647));
}

void SheetMetalNesting::TakeFootprint(double spacing, double& longSide, double& shortSide) {
  double sizeX = 0.0, sizeY = 0.0;
  m_body->GetSheetStock(sizeX, sizeY);
  longSide = std::max(sizeX, sizeY);
  shortSide = std::min(sizeX, sizeY);
  if (NestingUnitSystem() == 0) {
    longSide = mvuConvertLength(4, 2, longSide);
    shortSide = mvuConvertLength(4, 2, shortSide);
  }
  double extents[3] = {0.0, 0.0, 0.0};
  if (mvcSurfaceAreaDataInterface* blank = m_body->GetSurfaceAreaData()) {
    const mvuVec3d& e = blank->GetBlankExtents();
    extents[0] = e.X();
    extents[1] = e.Y();
    extents[2] = e.Z();
  }
  std::sort(std::begin(extents), std::end(extents));
  m_partLength = extents[2] + 2.0 * spacing;
  m_partWidth = extents[1] + 2.0 * spacing;
}

void SheetMetalNesting::Layout(double spacing) {
  if (!m_body) return;
  double longSide = 0.0, shortSide = 0.0;
  TakeFootprint(spacing, longSide, shortSide);
  const double across = shortSide - m_marginX;
  const double along = longSide - m_marginY;
  m_blocks.clear();
  // A layout places a handful of blocks: one allocation instead of one at every doubling.
  m_blocks.reserve(8);
  m_placed = 0;
  m_partLimit = 0;
  // A sheet or footprint without size places nothing (and must not start the recursion).
  if (across > 0.0 && along > 0.0 && m_partLength > 0.0 && m_partWidth > 0.0) {
    const double bound = across * along / (m_partWidth * m_partLength);
    m_partLimit = static_cast<int32_t>(std::min(bound + kNestingQuotientSlack, 2147483647.0));
    if (m_orientationMode == 2) {
      TryAuto(along, across, m_marginY, across);
    } else {
      const bool turned = m_orientationMode != 0;
      SheetMetalNestingBlock block;
      block.orientation = turned ? 1 : 0;
      block.x = m_marginY;
      block.y = across - (turned ? m_partLength : m_partWidth);
      block.columns = SheetMetalFitCount(along, turned ? m_partWidth : m_partLength);
      block.rows = SheetMetalFitCount(across, turned ? m_partLength : m_partWidth);
      if (block.columns > 0 && block.rows > 0) m_blocks.push_back(block);
    }
  }

  SheetMetalNestingResult result = m_body->GetNestingResult();
  const int32_t n = TotalParts();
  if (n < 1) {
    result.partsPerSheet = result.sheetsPerLot = result.partsOnLastSheet = -1;
    result.picturePath.Empty();
    result.lastSheetPicturePath.Empty();
    result.scrapPercent = 0.0;
  } else {
    const int32_t lot = std::max(m_body->GetLotSize(), 0);
    result.sheetsPerLot = lot / n + (lot % n != 0 ? 1 : 0);
    result.partsOnLastSheet = result.sheetsPerLot <= 1 ? 0 : lot % n;
    result.partsPerSheet = n;
    result.blocks = m_blocks;
    const double area = m_body->GetPreviewBlankArea();
    const double sheet = longSide * shortSide;
    double scrap = 0.0;
    if (sheet > 0.0) {
      if (result.partsOnLastSheet < 1) {
        scrap = result.sheetsPerLot > 0 && n < lot ? (sheet - n * area) / sheet : 1.0 - lot * area / sheet;
      } else {
        scrap = ((result.sheetsPerLot - 1) * (sheet - n * area) + (sheet - result.partsOnLastSheet * area)) /
                (result.sheetsPerLot * sheet);
      }
    }
    result.scrapPercent = std::max(scrap * 100.0, 0.0);
  }
  result.needsRecompute = false;
  m_body->SetNestingResult(result);
}

void SheetMetalNesting::TryAuto(double a, double b, double x, double y) {
  ++m_recursions;
  if (std::min<int64_t>(m_placed, 2147483647) > m_partLimit) return;
  const int32_t orientation = ChooseOrientation(a, b);
  if (orientation == 2) {
    TryBoth(a, b, x, y);
    return;
  }
  if (orientation == 0) PlaceBlock(a, b, x, y - m_partWidth, 0);
  else if (orientation == 1) PlaceBlock(a, b, x, y - m_partLength, 1);
  else PlaceBlock(a, b, 0.0, 0.0, -1);
}

int32_t SheetMetalNesting::ChooseOrientation(double a, double b) const {
  const double length = m_partLength, width = m_partWidth;
  const auto [cA, dA] = BestSplit(a, b, length, width);
  const auto [cB, dB] = BestSplit(b, a, width, length);
  if (cA >= 1 && cB >= 1) return 0;
  if (!(cA >= 1 && cB == 0) && (dA < 1 || dB != 0)) return 1;
  const bool lengthwise = NestingFits(a, length) && NestingFits(b, width);
  const bool turned = NestingFits(b, length) && NestingFits(a, width);
  if (lengthwise) return turned ? 2 : 0;
  if (turned) return 1;
  return -1;
}

void SheetMetalNesting::PlaceBlock(double a, double b, double x, double y, int32_t orientation) {
  double p = m_partLength, q = m_partWidth;
  if (orientation == 1) std::swap(p, q);
  const int32_t c0 = SheetMetalFitCount(a, p);
  const double restA = a - c0 * p;
  int32_t columns = c0;
  if (restA > kNestingQuotientSlack * a && std::fabs(restA - q) > kNestingQuotientSlack * a) {
    columns = BestSplit(a, b, p, q).first;
    if (columns == 0) columns = c0;
  }
  const int32_t r0 = SheetMetalFitCount(b, q);
  int32_t rows = r0;
  if (b - r0 * q > kNestingQuotientSlack * b) {
    rows = BestSplit(b, a, q, p).first;
    if (rows == 0) rows = r0;
  }
  // A block of no parts leaves the free room as it was: recursing into it again would never end.
  if (columns < 1 || rows < 1) return;
  m_blocks.push_back(SheetMetalNestingBlock{x, y, orientation, columns, rows});
  m_placed += static_cast<int64_t>(columns) * rows;
  const double used = columns * p;
  const double left = b - rows * q;
  if ((NestingFits(used, m_partLength) && NestingFits(left, m_partWidth)) ||
      (NestingFits(left, m_partLength) && NestingFits(used, m_partWidth)))
    TryAuto(used, left, x, y - (rows - 1) * q);
  const double rest = a - used;
  if ((NestingFits(rest, m_partLength) && NestingFits(b, m_partWidth)) ||
      (NestingFits(b, m_partLength) && NestingFits(rest, m_partWidth))) {
    const double h = orientation == 0 ? m_partWidth : orientation == 1 ? m_partLength : 0.0;
    TryAuto(rest, b, x + used, y + h);
  }
}

std::pair<int32_t, int32_t> SheetMetalNesting::BestSplit(double a, double b, double c, double d) const {
  for (const SplitMemo& memo : m_splits)
    if (memo.known && memo.a == a && memo.b == b && memo.c == c && memo.d == d) return memo.split;
  SplitMemo& memo = m_splits[m_nextSplit];
  m_nextSplit = (m_nextSplit + 1) % m_splits.size();
  memo = SplitMemo{a, b, c, d, SheetMetalBestSplit(a, b, c, d), true};
  return memo.split;
}

// The layout that places more parts wins; on a tie the turned one stays. The lengthwise blocks wait behind
// the turned attempt without counting towards the area bound, as if they had been taken out.
void SheetMetalNesting::TryBoth(double a, double b, double x, double y) {
  const auto start = static_cast<std::ptrdiff_t>(m_blocks.size());
  const int64_t before = m_placed;
  PlaceBlock(a, b, x, y - m_partWidth, 0);
  const int64_t lengthwiseParts = m_placed - before;
  const auto middle = static_cast<std::ptrdiff_t>(m_blocks.size());
  m_placed = before;
  PlaceBlock(a, b, x, y - m_partLength, 1);
  const int64_t turnedParts = m_placed - before;
  if (turnedParts < lengthwiseParts) {
    m_blocks.erase(m_blocks.begin() + middle, m_blocks.end());
    m_placed = before + lengthwiseParts;
  } else {
    m_blocks.erase(m_blocks.begin() + start, m_blocks.begin() + middle);
  }
}

}  // namespace Weldment
