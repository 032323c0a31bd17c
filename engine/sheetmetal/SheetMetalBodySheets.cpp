// The sheet-metal body bought as whole standard sheets: the sheet, its margins, the nesting of the
// blanks on it, the material cost it gives and the cost of one part for another quantity.
#include "SheetMetalBody.h"

#include <algorithm>
#include <cmath>

#include "AutoFeatureSetup.h"
#include "CustomSetupCost.h"
#include "EngineAccessors.h"
#include "SheetMetalNesting.h"
#include "SheetMetalTemplateInterface.h"
#include "UnitSystemInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Lengths the system's unit system keeps in inches (0) or millimetres (1), in metres.
double SheetLengthToMetres(int32_t unitSystem, double value) {
  if (unitSystem == 0) return mvuConvertLength(3, 2, value);
  if (unitSystem == 1) return mvuConvertLength(0, 2, value);
  return value;
}

int32_t SheetUnitSystem() {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetUnitSystem() : -1;
}

bool SheetTakesBlank(double room, double size) { return SheetMetalFitCount(room, size) >= 1; }

}  // namespace

void SheetMetalBody::SetSheetStock(int32_t kind, double sizeX, double sizeY) {
  sheetStockKind = kind;
  sheetSizeX = sizeX;
  sheetSizeY = sizeY;
}

int32_t SheetMetalBody::GetSheetStock(double& sizeX, double& sizeY) {
  sizeX = sheetSizeX;
  sizeY = sheetSizeY;
  return sheetStockKind;
}

void SheetMetalBody::ResetSheetStock() { SetSheetStock(-1, 0.0, 0.0); }

void SheetMetalBody::SetSheetMargins(double width, double length) {
  sheetMarginWidth = width;
  sheetMarginLength = length;
}

void SheetMetalBody::GetSheetMargins(double& width, double& length) {
  width = sheetMarginWidth;
  length = sheetMarginLength;
}

bool SheetMetalBody::ComputeNesting() {
  SheetMetalNesting nesting(this);
  nesting.Layout(std::fabs(FromTemplateLength(surfaceAreaData.GetBoundingBoxOffset())));
  return nestingResult.partsPerSheet > 0;
}

double SheetMetalBody::GetPreviewBlankArea() {
  const double area = surfaceAreaData.GetBlankArea();
  switch (GetTemplateUnits()) {
    case 0: return mvuConvertArea(3, 2, area);
    case 1: return mvuConvertArea(0, 2, area);
    default: return area;
  }
}

void SheetMetalBody::MarkNestingForRecompute() {
  nestingResult.scrapPercent = 0.0;
  nestingResult.partsPerSheet = nestingResult.sheetsPerLot = nestingResult.partsOnLastSheet = 0;
  nestingResult.picturePath.Empty();
  nestingResult.needsRecompute = true;
}

void SheetMetalBody::ResetNestingResult() {
  nestingResult.scrapPercent = -1.0;
  nestingResult.partsPerSheet = nestingResult.sheetsPerLot = nestingResult.partsOnLastSheet = -1;
  nestingResult.picturePath.Empty();
  nestingResult.needsRecompute = false;
}

// Everything in metres and in the template's mass unit; the fit test is the nesting's own, so a blank the
// nesting places is never priced by weight and the other way round.
double SheetMetalBody::MaterialCostFromSheets(int32_t lotSize, int32_t sheetsPerLot) {
  double price = costingTemplate ? costingTemplate->GetMaterialCostOfSize(sheetSizeX, sheetSizeY,
                                                                          materialData.GetMaterialId(),
                                                                          materialData.GetThicknessId())
                                 : 0.0;
  if (materialData.HasUserMaterialCost()) price = materialData.GetUserMaterialCost();
  const double share = lotSize > 0 ? std::max(sheetsPerLot, 0) * price / lotSize : 0.0;

  const mvuVec3d& e = surfaceAreaData.GetBlankExtents();
  double extents[3] = {e.X(), e.Y(), e.Z()};
  std::sort(std::begin(extents), std::end(extents));
  const double longest = extents[2], second = extents[1];
  const int32_t unitSystem = SheetUnitSystem();
  const double spacing = 2.0 * SheetLengthToMetres(unitSystem, surfaceAreaData.GetBoundingBoxOffset());
  double longSide = std::max(sheetSizeX, sheetSizeY), shortSide = std::min(sheetSizeX, sheetSizeY);
  if (unitSystem == 0) {
    longSide = mvuConvertLength(4, 2, longSide);
    shortSide = mvuConvertLength(4, 2, shortSide);
  }
  const double usableLong = longSide - SheetLengthToMetres(unitSystem, sheetMarginLength);
  const double usableShort = shortSide - SheetLengthToMetres(unitSystem, sheetMarginWidth);
  const bool lengthwise = SheetTakesBlank(usableLong, longest + spacing) && SheetTakesBlank(usableShort, second + spacing);
  const bool turned = SheetTakesBlank(usableShort, longest + spacing) && SheetTakesBlank(usableLong, second + spacing);
  bool fits = false;
  switch (nestingOrientation) {
    case 0: fits = lengthwise; break;
    case 1: fits = turned; break;
    case 2: fits = lengthwise || turned; break;
    default: break;
  }
  if (fits) return share;

  // The sheet weighed like a blank of the sheet's area, in the unit the part's weight has.
  const double sheetWeight = BlankWeightOf(ToTemplateArea(longSide * shortSide));
  if (!(sheetWeight > 0.0)) return 0.0;
  return GetStockWeight(false, nullptr) * price / sheetWeight;
}

// Nothing of the body changes: setups compute the other quantity and give their stored values back.
double SheetMetalBody::GetCostForQuantity(int32_t quantity) {
  double current = 0.0, other = 0.0;
  for (const auto& [key, entry] : featureSetups) {
    if (entry.count == 0 || !entry.setup) continue;
    current += entry.setup->GetCost();
    other += entry.setup->GetCostForQuantity(quantity);
  }
  SheetMetalSetupList operationSetups;
  CollectCustomOperationSetups(operationSetups);
  for (mvcSetupCostInterface* setup : operationSetups) {
    current += setup->GetCost();
    other += setup->GetCostForQuantity(quantity);
  }
  double material = materialCost;
  if (sheetStockKind == 2) {
    const int32_t perSheet = nestingResult.partsPerSheet;
    const int32_t sheets = perSheet > 0 ? (std::max(quantity, 0) + perSheet - 1) / perSheet : nestingResult.sheetsPerLot;
    material = MaterialCostFromSheets(quantity, sheets);
  }
  const double cost = material + manufacturingCost - current + other;
  if (!markUpApplied) return cost;
  if (markUpType == 1) return cost + GetMarkUpPercent() * material;
  if (markUpType == 0) return cost + GetMarkUpPercent() * cost;
  return cost;
}

}  // namespace Weldment
