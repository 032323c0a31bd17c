// The small machining template the cast-housing and plastic-cover samples are costed on by the main job:
// millimetres, USD, one casting material with the casting mould's row and a die-casting cell, one plastic
// material with a cold-runner mould style row and an injection press. Its row values are named here so
// that the printed figures can be worked out by hand.
#pragma once

#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace moldingsample {

struct SampleRows {
  static constexpr double kMarkupPercent = 10.0;  // markup type 0: on material + manufacturing
  // Casting: the model's aluminium, priced per kg; the mould shared over the order; the cycle a part.
  static constexpr const char16_t* kCastingClass = u"Aluminium";
  static constexpr const char16_t* kCastingMaterial = u"Aluminium A356";
  static constexpr double kCastingDensity = 2680.0, kCastingCostPerKg = 4.0;
  // The cycle is the lot's: 5 hours for a lot of 100, 3 minutes a casting.
  static constexpr double kCastingMoldCost = 500.0, kCastingScrapPercent = 5.0, kCastingLotCycleSeconds = 18000.0;
  static constexpr double kCastMachineCost = 50.0, kCastLabourCost = 25.0, kCastSetupMinutes = 60.0;  // per hour
  // Plastic: the model's ABS; a cold-runner mould; the press's rates.
  static constexpr const char16_t* kPlasticClass = u"Plastic";
  static constexpr const char16_t* kPlasticMaterial = u"ABS";
  static constexpr double kPlasticDensity = 1050.0, kPlasticCostPerKg = 3.0;
  static constexpr double kPlasticMoldCost = 2000.0, kPlasticScrapPercent = 2.0, kPlasticWallMm = 2.5;
  static constexpr double kPressMachineCost = 60.0, kPressLabourCost = 20.0, kPressSetupMinutes = 90.0;
  static constexpr double kPressClampingTonnes = 150.0;
  // Not a template row: the plastic rows give no cycle, so the user enters one on the pane (the given-cycle
  // method) as the press's time for the lot, here 30 seconds a shot of one part.
  static constexpr double kPlasticShotSeconds = 30.0;
};

// Writes the template to `path` through `manager`; false when the store refused it.
bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path);

}  // namespace moldingsample
