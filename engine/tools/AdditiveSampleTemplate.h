// The small machining template the printed-bracket sample is costed on by the main job: millimetres, USD,
// one printing material, the template's infill and wall rows, and one printer as the default machine. Its
// row values are named here so that the printed figures can be worked out by hand.
#pragma once

#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace additivesample {

struct SampleRows {
  static constexpr double kMarkupPercent = 10.0;  // markup type 0: on material + manufacturing
  static constexpr const char16_t* kMaterialClass = u"Plastic";
  static constexpr const char16_t* kMaterial = u"PLA";
  static constexpr double kDensity = 1240.0, kCostPerKg = 25.0, kCoolingSecondsPerLayer = 0.0;
  // The template's print settings: support material per part, infill percent, wall in mm.
  static constexpr double kSupportCostPerPart = 0.5, kInfillPercent = 20.0, kWallMm = 0.8;
  // The printer: rates per hour (the operator attends a print part of the time), setup minutes, feed mm/s,
  // layer mm, build envelope mm.
  static constexpr double kMachineCost = 8.0, kLabourCost = 5.0, kSetupMinutes = 15.0;
  static constexpr double kFeedRate = 60.0, kLayerHeight = 0.2;
  static constexpr double kEnvelopeX = 250.0, kEnvelopeY = 210.0, kEnvelopeZ = 200.0;
};

// Writes the template to `path` through `manager`; false when the store refused it.
bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path);

}  // namespace additivesample
