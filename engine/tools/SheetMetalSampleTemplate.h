// The small sheet-metal template the sheet-metal-bracket sample is costed on by the main job: millimetres,
// USD, 10 % markup; the bracket's galvanised steel at 2 mm priced by weight and in 1000 x 500 mm sheets,
// a press brake for its bend, a laser for its cut paths and the louver tool named after its file.
#pragma once

#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace sheetmetalsample {

struct SampleRows {
  static constexpr double kMarkupPercent = 10.0;
  static constexpr double kDensity = 7850.0;        // kg/m3
  static constexpr double kCostPerKg = 3.0;
  static constexpr double kSheetLength = 1.0, kSheetWidth = 0.5, kSheetCost = 40.0;  // m, m, per sheet
  static constexpr double kBendCost = 1.5, kBendSetup = 20.0;                          // per bend, per lot
  static constexpr double kCutCostPerMetre = 2.0, kCutSetup = 10.0;
  static constexpr double kLouverHitCost = 0.75;
};

// Writes the template to `path` through `manager`, its rows after; false when either refused.
bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path);

}  // namespace sheetmetalsample
