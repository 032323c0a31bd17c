// The small multibody template the welded-frame sample is costed on by the main job: millimetres, USD,
// the samples' sheet-metal and machining templates as its bodies' templates, and one weld method (MIG) with
// a fillet bead row of the frame's 3 mm beads, priced by length. The frame's members take their bar stock
// and the end cuts that bring them to length from the machining template: one square-tube row priced by
// length, a band saw and its surface speed for the tube's steel are added to it.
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
  // The members' bar stock: a structural steel of its own, so that the machined samples' steels keep
  // their one stock type each.
  static constexpr const char16_t* kBarClass = u"Structural steel";
  static constexpr const char16_t* kBarMaterial = u"S235";
  static constexpr const char16_t* kBarStandard = u"ISO";
  static constexpr const char16_t* kBarShape = u"Square tube";
  static constexpr const char16_t* kBarSize = u"40 x 40 x 3";
  static constexpr double kBarDensity = 7850.0;       // kg/m3
  static constexpr double kBarCostPerMetre = 8.0;
  // The saw that cuts the members to length, the template's default end-cut machine. An end cut of width w
  // (metres) through a section whose mean wall thickness gives the feed factor f takes w / (f x S) minutes,
  // S the speed below: the tube's 40 mm (factor 0.039) takes 0.41 min, about 25 s a cut. Rates per hour;
  // the setup is shared by the parts of the order, the handling is each member's.
  static constexpr const char16_t* kSawName = u"Band saw";
  static constexpr double kSawMachineCost = 30.0, kSawLabourCost = 30.0;
  static constexpr double kSawSetupMinutes = 15.0, kSawHandlingMinutes = 0.5;
  static constexpr double kSawSurfaceSpeed = 2.5;
};

// Writes the template to `path` through `manager`, naming `sheetMetalTemplate` and `machiningTemplate`
// (bare names of files beside it) as its bodies' templates, and adds the members' bar row and end-cut saw to
// that machining template when it is there already; false when the store refused either.
bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path, const CString& sheetMetalTemplate,
                         const CString& machiningTemplate);

}  // namespace multibodysample
