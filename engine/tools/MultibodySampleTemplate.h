// The small multibody template the welded-frame sample is costed on by the main job: millimetres, USD,
// the samples' sheet-metal and machining templates as its bodies' templates, and one weld method (MIG) with
// a fillet bead row of the frame's 3 mm beads, priced by length.
#pragma once

#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace multibodysample {

struct SampleRows {
  static constexpr const char16_t* kWeldMethod = u"MIG";
  static constexpr double kWeldMachineCost = 40.0, kWeldLabourCost = 20.0;  // per hour
  static constexpr double kWeldSetupMinutes = 30.0;                         // one setup a lot
  static constexpr const char16_t* kBeadType = u"Fillet";                   // the beads' weld symbol
  static constexpr double kBeadSize = 3.0;                                  // mm
  static constexpr double kBeadCostPerMm = 0.05;
};

// Writes the template to `path` through `manager`, naming `sheetMetalTemplate` and `machiningTemplate`
// (bare names of files beside it) as its bodies' templates; false when the store refused it.
bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path, const CString& sheetMetalTemplate,
                         const CString& machiningTemplate);

}  // namespace multibodysample
