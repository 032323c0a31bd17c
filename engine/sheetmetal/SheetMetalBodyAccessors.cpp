// The sheet-metal body's blank as the pane, the tree and the reports show it (its type name and a short
// size text), and the single values of the body that belong to no larger operation.
#include "SheetMetalBody.h"

#include <algorithm>

#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "FormulaText.h"
#include "MorvaneFeatureManager.h"
#include "SheetMetalCutPathBuilder.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Names of the blank size types 0 bounding box, 1 flat pattern, 2 custom sheet, 3 custom area, and of any
// other type.
constexpr UINT kBlankTypeNameTexts[] = {3060, 3076, 3075, 3074};
constexpr UINT kUnknownBlankTypeNameText = 3273;

HMODULE SheetMetalAccessorResources() {
  // Asking the bridge without a project would tell the user the engine is not registered.
  if (!PeekWeldmentPrj()) return nullptr;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetEngineResourceModule() : nullptr;
}

}  // namespace

CString SheetMetalBody::GetTotalCostText() {
  CString text;
  FormatCurrency(text, GetTotalCost(false, nullptr));
  return text;
}

CString SheetMetalBody::GetBlankSizeTypeName() {
  const int32_t type = surfaceAreaData.GetBlankSizeType();
  const UINT id = type >= 0 && type <= 3 ? kBlankTypeNameTexts[type] : kUnknownBlankTypeNameText;
  return mvuLoadString(SheetMetalAccessorResources(), id);
}

// The area with the allowance, then the thickness, each with two decimals (always a decimal point).
CString SheetMetalBody::GetBlankSizeText() {
  double area = 0.0;
  switch (surfaceAreaData.GetBlankSizeType()) {
    case 0: area = GetBoundingBoxBlankArea(); break;
    case 1: area = GetFlatPatternBlankArea(); break;
    case 2: area = surfaceAreaData.GetCustomBlankWidth() * surfaceAreaData.GetCustomBlankLength(); break;
    case 3: area = surfaceAreaData.GetCustomBlankArea(); break;
    default: return CString();
  }
  const double allowance = surfaceAreaData.GetAreaAllowancePercent();
  CString text;
  text.Format(u"%.2lf x %.2lf", area + area * allowance / 100.0, materialData.GetThickness());
  return text;
}

bool SheetMetalBody::HasMaterial() {
  return materialData.GetMaterialClassId() != 0 && materialData.GetMaterialId() != 0;
}

void SheetMetalBody::ClearCustomCostKind() {
  costingKind = 0;
  totalCostOverride = -1.0;
}

bool SheetMetalBody::GetFlatPatternStateFlag() { return cutPathBuilder && cutPathBuilder->GetFlatPatternState(); }

double SheetMetalBody::GetModelWeight() {
  if (!hostBody) LookUpHostBody();
  double thickness = 0.0;
  if (FeatureEntry* entry = SelectFeatureEntry()) {
    if (entry->SheetMetalValue <= 0.0) featureManager->ReadSheetMetalData(hostBody);
    thickness = std::max(entry->SheetMetalValue, 0.0);
  }
  double values[12] = {};
  const double area = hostBody && SUCCEEDED(hostBody->GetMassProperties(0.0, values)) ? values[4] : 0.0;
  double density = materialData.GetDensity();
  if (GetTemplateUnits() == 0)
    return mvuConvertLength(2, 3, thickness) * mvuConvertArea(2, 3, area) * mvuConvertDensity(2, 2, 3, 3, density);
  return thickness * area * density;
}

bool SheetMetalBody::IsTimeInputCheckDue() {
  if (timeCheckSuppressed || templateInfo.input_method != 1) return false;
  return GetTimeValue() > 1e-6 || !(totalCost > 0.0);
}

}  // namespace Weldment
