// Display units of lengths and volumes.
#include "DisplayUnitConversion.h"

#include <iterator>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Converts lengths and volumes between metres and display units, and builds the template version
// message. The two display functions each look up a value kind in their own table through
// FindDisplayUnit, which picks the inch-based or metric column, and pass the unit code to the
// conversion helper. These codes are separate from the model's length setting, where 1 means
// centimetres and 3 inches.
constexpr int kMillimetre = 0;
constexpr int kCentimetre = 1;
constexpr int kMetre = 2;
constexpr int kInch = 3;
constexpr int kFoot = 4;
constexpr int kYard = 11;
constexpr long kModelLengthUnitSetting = 263;

// The unit shown for a value kind in each unit system; false for a kind or system without one.
struct DisplayUnitRow {
  int32_t kind;
  int inchBased;
  int metric;
};

// Writes unit only when it returns true; the first row with the kind wins.
bool FindDisplayUnit(const DisplayUnitRow* rows, size_t count, int32_t kind, int32_t system, int& unit) {
  if (system != 0 && system != 1) return false;
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].kind != kind) continue;
    unit = system == 0 ? rows[i].inchBased : rows[i].metric;
    return true;
  }
  return false;
}

}  // namespace

double ConvertModelLengthToMetres(double length, Morvhost::IModelDocument* model) {
  long setting = 0;
  if (!model || FAILED(model->GetUserPreferenceInteger(kModelLengthUnitSetting, &setting))) return 0.0;
  switch (setting) {
    case 1: return mvuConvertLength(kCentimetre, kMetre, length);
    case 2: return length;
    case 3: return mvuConvertLength(kInch, kMetre, length);
    // Already in metres, so no conversion is needed.
    case 4:
    // Both settings are read as millimetres: 25 becomes 0.025.
    case 5: return mvuConvertLength(kMillimetre, kMetre, length);
    default: return 0.0;
  }
}

double ConvertLengthForDisplay(double metres, int32_t valueKind, int32_t unitSystem) {
  // Kind 20 in system 1 selects centimetres, so 1.5 metres gives 150.
  static const DisplayUnitRow rows[] = {
      {0, kInch, kMillimetre}, {14, kYard, kMetre}, {23, kYard, kMetre}, {20, kFoot, kCentimetre}};
  int unit = 0;
  if (!FindDisplayUnit(rows, std::size(rows), valueKind, unitSystem, unit)) return 0.0;
  return mvuConvertLength(kMetre, unit, metres);
}

double ConvertVolumeForDisplay(double cubicMetres, int32_t valueKind, int32_t unitSystem) {
  // The units are length units, applied cubed: kind 22 in system 1 turns 0.002 cubic metres into
  // 2000 cubic centimetres.
  static const DisplayUnitRow rows[] = {
      {11, kInch, kMillimetre}, {17, kInch, kMillimetre}, {22, kFoot, kCentimetre}, {25, kYard, kMetre}};
  int unit = 0;
  if (!FindDisplayUnit(rows, std::size(rows), valueKind, unitSystem, unit)) return 0.0;
  return mvuConvertVolume(kMetre, unit, cubicMetres);
}

void FormatTemplateVersionMessage(CString templatePath, CString& text) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return;
  const HMODULE resources = bridge->GetEngineResourceModule();
  CString fileLine;
  // The loaded text serves as the format string, so every translation must keep exactly one string
  // placeholder for the path.
  fileLine.Format(mvuLoadString(resources, 3069).GetString(), templatePath.GetString());
  text = mvuLoadString(resources, 3129) + u" " + fileLine;
}

}  // namespace Weldment
