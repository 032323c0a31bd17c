// Unit conversion and change checks of the block and plate previews (see StockBoxRules.h).
#include "StockBoxRules.h"

#include <cmath>

#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

constexpr double kTolerance = 1e-8;
constexpr double kLargestStock = 500.0;  // metres per axis, compared strictly
constexpr int kStockMetre = 2;

// The length code of the template's unit; false when it is none the previews know.
bool TemplateLengthCode(StockPreviewOwnerInterface* owner, int& code) {
  int32_t units = -1;
  if (!owner || !owner->GetTemplateUnits(units)) return false;
  if (units == 0) code = 3;  // inch
  else if (units == 1) code = 0;  // millimetre
  else return false;
  return true;
}

double At(const mvuVec3d& v, int k) { return k == 0 ? v.X() : k == 1 ? v.Y() : v.Z(); }
double& At(mvuVec3d& v, int k) { return k == 0 ? v.X() : k == 1 ? v.Y() : v.Z(); }

}  // namespace

double StockToMetres(StockPreviewOwnerInterface* owner, double value) {
  int code = 0;
  return TemplateLengthCode(owner, code) ? mvuConvertLength(code, kStockMetre, value) : value;
}

double StockFromMetres(StockPreviewOwnerInterface* owner, double value) {
  int code = 0;
  return TemplateLengthCode(owner, code) ? mvuConvertLength(kStockMetre, code, value) : value;
}

// The template's unit is asked once for the three values: each asking reads the template's header row.
mvuVec3d StockToMetres(StockPreviewOwnerInterface* owner, const mvuVec3d& value) {
  int code = 0;
  if (!TemplateLengthCode(owner, code)) return value;
  return mvuVec3d(mvuConvertLength(code, kStockMetre, value.X()), mvuConvertLength(code, kStockMetre, value.Y()),
                  mvuConvertLength(code, kStockMetre, value.Z()));
}

mvuVec3d StockFromMetres(StockPreviewOwnerInterface* owner, const mvuVec3d& value) {
  int code = 0;
  if (!TemplateLengthCode(owner, code)) return value;
  return mvuVec3d(mvuConvertLength(kStockMetre, code, value.X()), mvuConvertLength(kStockMetre, code, value.Y()),
                  mvuConvertLength(kStockMetre, code, value.Z()));
}

void ApplyStockSideOffsets(PreviewBodyManager& manager, const mvuVec3d& offsets, bool plusSide, int freeAxis) {
  if (!IsFiniteVector(offsets)) return;
  mvuVec3d bodySize, stockSize;
  manager.GetBodySize(bodySize);
  manager.GetStockSize(stockSize);
  const mvuVec3d& v = offsets;
  // `other` is the opposite side, which moves in fixed-size mode.
  mvuVec3d other = plusSide ? manager.GetMinusOffsets() : manager.GetPlusOffsets();
  const mvuVec3d current = plusSide ? manager.GetPlusOffsets() : manager.GetMinusOffsets();
  auto negative = [&](const mvuVec3d& w) {
    for (int k = 0; k < 3; ++k)
      if (k != freeAxis && At(w, k) < 0) return true;
    return false;
  };
  if (manager.IsFixedSize()) {
    for (int k = 0; k < 3; ++k)
      if (std::fabs(At(current, k) - At(v, k)) > kTolerance) At(other, k) = At(current, k) + At(other, k) - At(v, k);
    for (int k = 0; k < 3; ++k)
      if (std::fabs(At(other, k)) < kTolerance) At(other, k) = 0.0;
    for (int k = 0; k < 3; ++k)
      if (std::fabs((At(stockSize, k) - At(bodySize, k)) - At(v, k) - At(other, k)) >= kTolerance) return;
    if (negative(v) || negative(other)) return;
  } else if (negative(v)) {
    return;
  }
  for (int k = 0; k < 3; ++k)
    if (At(bodySize, k) + At(v, k) + At(other, k) >= kLargestStock) return;
  if (plusSide) {
    manager.SetPlusOffsets(v);
    if (manager.IsFixedSize()) manager.SetMinusOffsets(other);
  } else {
    manager.SetMinusOffsets(v);
    if (manager.IsFixedSize()) manager.SetPlusOffsets(other);
  }
}

void ApplyStockSize(PreviewBodyManager& manager, const mvuVec3d& size) {
  if (!manager.IsFixedSize() || !IsFiniteVector(size)) return;
  for (int k = 0; k < 3; ++k)
    if (At(size, k) >= kLargestStock) return;
  mvuVec3d bodySize, stockSize;
  manager.GetBodySize(bodySize);
  manager.GetStockSize(stockSize);
  mvuVec3d minus = manager.GetMinusOffsets(), plus = manager.GetPlusOffsets();
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(At(stockSize, k) - At(size, k)) <= kTolerance) continue;
    // The stock is centred on the body; a size not above the body's extent keeps the axis as it was.
    const double half = (At(size, k) - At(bodySize, k)) / 2;
    if (half > kTolerance) At(minus, k) = At(plus, k) = half;
  }
  manager.SetMinusOffsets(minus);
  manager.SetPlusOffsets(plus);
}

}  // namespace Weldment
