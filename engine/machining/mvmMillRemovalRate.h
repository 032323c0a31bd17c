// The removal rate of a milling pass (volume per minute, in the length unit of its arguments) from a cost
// row's surface speed S, feed per tooth Fr, tool diameter D, depth of cut and tool engagement in percent,
// limited by the machine's spindle speed. The shop's formula uses 3.1415, not the full value of pi, and the
// figures must match it.
#pragma once

namespace Weldment {

inline double MillRemovalRate(double surfaceSpeed, double feed, double toolDiameter, double depth,
                              double toolEngagement, double maxRpm) {
  constexpr double kShopPi = 3.1415;
  const double spindleSpeed = surfaceSpeed / (kShopPi * toolDiameter);
  if (spindleSpeed > maxRpm) {
    return maxRpm * feed * toolDiameter * depth * toolEngagement / 100.0;
  }
  return surfaceSpeed / kShopPi * feed * depth * toolEngagement / 100.0;
}

}  // namespace Weldment
