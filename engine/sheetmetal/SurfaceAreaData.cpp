// Blank size of a sheet-metal body: which way it is measured, the values of each way and the allowance.
#include "SurfaceAreaData.h"

#include "CostingDefaultsInterface.h"
#include "EngineAccessors.h"
#include "SheetMetalBodyInterface.h"
#include "WeldmentPrj.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Template unit systems (0 inch, 1 millimetre) as the conversion helpers' length codes.
int SurfaceAreaUnitCode(int32_t unitSystem) { return unitSystem == 0 ? 3 : 0; }

}  // namespace

SurfaceAreaData::SurfaceAreaData(SheetMetalBodyInterface* owner) : body(owner) {
  if (WeldmentPrj* project = GetWeldmentPrj()) {
    if (CostingDefaultsInterface* defaults = project->GetCostingDefaults())
      blankSizeType = defaults->GetSheetmetalBlankSizeType();
  }
}

// The source's body is not taken over, since the measured blank areas would then come from the
// wrong body. The blank extents are not copied either and start at their default.
SurfaceAreaData::SurfaceAreaData(const SurfaceAreaData& source, SheetMetalBodyInterface* owner)
    : mvcSurfaceAreaDataInterface(),
      boundingBoxArea(source.boundingBoxArea),
      boundingBoxOffset(source.boundingBoxOffset),
      flatPatternArea(source.flatPatternArea),
      flatPatternOffset(source.flatPatternOffset),
      customBlankLength(source.customBlankLength),
      customBlankWidth(source.customBlankWidth),
      customBlankArea(source.customBlankArea),
      areaAllowancePercent(source.areaAllowancePercent),
      blankSizeType(source.blankSizeType),
      body(owner) {}

mvuStreamWriter& SurfaceAreaData::Write(mvuStreamWriter& writer) {
  // Read takes the fields in this same order. The allowance stands last because records up to
  // version 6 lack it. The blank extents are not part of the record.
  writer << boundingBoxArea << boundingBoxOffset << flatPatternArea << flatPatternOffset << customBlankLength
         << customBlankWidth << customBlankArea << blankSizeType << areaAllowancePercent;
  return writer;
}

mvuStreamReader& SurfaceAreaData::Read(mvuStreamReader& reader) {
  reader >> boundingBoxArea >> boundingBoxOffset >> flatPatternArea >> flatPatternOffset >> customBlankLength >>
      customBlankWidth >> customBlankArea >> blankSizeType;
  // For an older record the allowance keeps its present value, which is 0 on a new object.
  if (reader.GetVersion() > 6) reader >> areaAllowancePercent;
  return reader;
}

// The body keeps the measured blanks and hands them over in template area units.
double SurfaceAreaData::GetBlankArea() const {
  // Types 0 and 1 ask the body for its measured blank, not the areas stored here, and give 0
  // without a body. Types 2 and 3 use the custom values. For example, a custom blank of 200 by 100
  // with a 5 percent allowance gives 20000 + 1000 = 21000.
  double area = 0.0;
  switch (blankSizeType) {
    case 0:
      area = body ? body->GetBoundingBoxBlankArea() : 0.0;
      break;
    case 1:
      area = body ? body->GetFlatPatternBlankArea() : 0.0;
      break;
    case 2:
      area = customBlankLength * customBlankWidth;
      break;
    case 3:
      area = customBlankArea;
      break;
    default:
      area = 0.0;
  }
  return area + area * areaAllowancePercent / 100.0;
}

void SurfaceAreaData::ConvertUnits(int32_t from, int32_t to) {
  // An unknown unit system on either side leaves all values alone.
  if ((from != 0 && from != 1) || (to != 0 && to != 1)) return;
  const int a = SurfaceAreaUnitCode(from);
  const int b = SurfaceAreaUnitCode(to);
  // Areas and lengths need different helpers because the factor is squared for areas: from inch to
  // millimetre, an offset of 2 becomes 50.8, while an area of 1 becomes 645.16. The allowance is a
  // percentage and has no unit. Each call scales the stored values again, so call it once per
  // change of units.
  boundingBoxArea = mvuConvertArea(a, b, boundingBoxArea);
  flatPatternArea = mvuConvertArea(a, b, flatPatternArea);
  customBlankArea = mvuConvertArea(a, b, customBlankArea);
  boundingBoxOffset = mvuConvertLength(a, b, boundingBoxOffset);
  flatPatternOffset = mvuConvertLength(a, b, flatPatternOffset);
  customBlankLength = mvuConvertLength(a, b, customBlankLength);
  customBlankWidth = mvuConvertLength(a, b, customBlankWidth);
}

void SurfaceAreaData::SetBlankExtents(const mvuVec3d& extents) {
  blankExtents.X() = extents.X();
  blankExtents.Y() = extents.Y();
  blankExtents.Z() = extents.Z();
}

}  // namespace Weldment
