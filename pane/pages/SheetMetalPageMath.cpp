// The sheet-metal page's arithmetic, apart from its windows.
#include "pages/SheetMetalPageMath.h"

#include <algorithm>
#include <cmath>

namespace Weldment::sheetpage {

// Answers the page's unit, area and fit questions from plain numbers, so each function depends on
// its arguments alone and the caller must bring lengths to one unit first.
double DisplayFactor(int unitSystem) { return unitSystem == 0 ? 12.0 : unitSystem == 1 ? 1000.0 : 1.0; }

double BlankArea(int type, double boxArea, double flatArea, double width, double length, double area,
                 double allowancePercent) {
  double base = 0.0;
  switch (type) {
    case 0: base = boxArea; break;
    case 1: base = flatArea; break;
    case 2: base = width * length; break;
    case 3: base = area; break;
    default: return 0.0;
  }
  // The allowance is a percentage on top of the base: an area of 2 with 10 percent gives 2 * 1.1 =
  // 2.2.
  return base * (1.0 + allowancePercent / 100.0);
}

bool FootprintFits(double g, double f, double u, double v, int mode) {
  const bool lengthwise = g <= u && f <= v;
  const bool turned = g <= v && f <= u;
  switch (mode) {
    case 0: return lengthwise;
    case 1: return turned;
    case 2: return lengthwise || turned;
    default: return false;
  }
}

bool NestingFits(double g, double f, double offset, double gx, double gy, double u, double v, int mode) {
  const double longer = std::max(u, v);
  const double shorter = std::min(u, v);
  const double edges = 2.0 * offset;
  // A 5 x 3 sheet with gaps of 0.5 and an offset of 0.25 just takes a 4 x 2 footprint: 4.5 >= 0.5
  // + 4 and 2.5 >= 0.5 + 2.
  const bool a = longer - gy >= edges + g && shorter - gx >= edges + f;
  const bool b = edges + g <= shorter - gx && longer - gy >= edges + f;
  switch (mode) {
    case 0: return a;
    case 1: return b;
    case 2: return a || b;
    default: return false;
  }
}

bool OffsetAccepted(double offset, int templateUnits) {
  // The finite test matters for other units, where NaN or infinity would otherwise reach the final
  // true.
  if (!std::isfinite(offset) || offset < 0.0) return false;
  if (templateUnits == 0) return offset <= 100.0;
  if (templateUnits == 1) return offset <= 1000000.0;
  return true;
}

bool AllowanceAccepted(double percent) { return std::isfinite(percent) && percent >= 0.0 && percent <= 100.0; }

}  // namespace Weldment::sheetpage
