// The small machining template the machined-block and turned-shaft samples are costed on, written through
// the template store's own calls; its row values are named here so that a test can work out by hand what
// the rows give.
#pragma once

#include <memory>

#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace machinedsample {

// Millimetre template. Rates are per hour (machine + labour), so 60 an hour is 1 a minute.
struct SampleRows {
  static constexpr double kMarkupPercent = 10.0;  // markup type 0: on material + manufacturing
  static constexpr double kBlockStockCost = 2.0;  // per kg, AISI 1020 block
  static constexpr double kBarStockCost = 4.0;    // per kg, AISI 4140 cylinder
  static constexpr double kDensity = 7850.0;      // kg/m3 of both
  // A plate steel of its own (so that the samples' steels keep their one stock type), 10 mm, cut by a
  // laser: seconds per millimetre of cut, rates per hour.
  static constexpr const char16_t* kPlateMaterial = u"S235";
  static constexpr double kPlateStockCost = 3.0, kPlateThickness = 10.0;
  static constexpr double kLaserMachineCost = 90.0, kLaserLabourCost = 30.0, kCutSecondsPerMm = 0.5;
  // The mill drills, mills, chamfers and faces; the lathe turns. Orientation: minutes of one setup.
  static constexpr double kMillMachineCost = 45.0, kMillLabourCost = 15.0, kMillOrientationTime = 20.0;
  static constexpr double kLatheMachineCost = 60.0, kLatheLabourCost = 30.0, kLatheOrientationTime = 30.0;
  // Drilling rows (tool 1 drill, 5 tap): D mm, feed mm/rev, speed m/min.
  struct Drill {
    int tool;
    double D, Fr, S;
  };
  static constexpr Drill kDrills[] = {{1, 8.5, 0.15, 50.0}, {1, 11.0, 0.2, 50.0}, {1, 6.8, 0.12, 40.0},
                                      {5, 8.0, 1.25, 10.0}};
  // Milling rows (tool 1 end mill, 3 face mill, 4 chamfer): D mm, feed mm/tooth, speed m/min, depth mm, r mm.
  struct Mill {
    int tool, finish;
    double D, Fr, S, depth, r;
  };
  static constexpr Mill kMills[] = {{1, 1, 8.0, 0.05, 120.0, 4.0, 0.0},
                                    {3, 1, 50.0, 0.1, 200.0, 3.0, 0.5},
                                    {3, 2, 50.0, 0.05, 250.0, 1.0, 0.5},
                                    {4, 1, 10.0, 0.1, 100.0, 1.0, 0.0}};
  // Turning rows (tool 1 profile, 5 groove): H mm, feed mm/rev, speed m/min, depth mm, r mm.
  struct Turn {
    int tool, finish;
    double H, Fr, S, depth, r;
  };
  static constexpr Turn kTurns[] = {{1, 1, 40.0, 0.3, 15.0, 2.0, 0.0}, {5, 1, 3.0, 0.05, 10.0, 1.0, 0.0}};
};

// Writes the sample template to `path` through `manager`; false when the store refused it.
bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path);

}  // namespace machinedsample
