// End profile rules: tool type by host turning type, the volume split by finish level, cost missing.
#include "EndProfileRules.h"

#include <cmath>

namespace Weldment {

namespace {

constexpr double kNone = 1e-8;

bool IsNone(double value) { return std::fabs(value) <= kNone; }

// A(n, m): the allowances of levels n, n-1, ..., m+1.
double AllowanceSum(int32_t from, int32_t downTo, const LevelAllowance& allowance) {
  double sum = 0.0;
  for (int32_t level = from; level > downTo; --level) sum += allowance(level);
  return sum;
}

}  // namespace

int32_t ToolTypeOfTurningType(int32_t hostTurningType, int32_t current) {
  switch (hostTurningType) {
    case 1:
    case 5:
    case 6:
      return 1;
    case 2:
    case 7:
    case 8:
      return 2;
    default:
      return current;
  }
}

double SplitEndProfileVolume(int32_t level, int32_t highestLevel, int32_t toolType, double removedVolume,
                             const LevelAllowance& allowance, const LayerVolume& layer, int32_t& passCount) {
  const double sign = toolType == 2 ? -1.0 : 1.0;
  // The layer volume, or the whole volume in one pass when the host measures no layer.
  auto layerOrWhole = [&](double offset) {
    const double u = layer(sign * offset, passCount);
    if (!IsNone(u)) return u;
    passCount = 1;
    return removedVolume;
  };
  switch (level) {
    case 1: {
      if (highestLevel == 1) {
        passCount = 1;
        return removedVolume;
      }
      const double a = AllowanceSum(highestLevel, 1, allowance);
      if (IsNone(a)) return removedVolume;
      const double u = layer(sign * a, passCount);
      return !IsNone(u) && u < removedVolume ? removedVolume - u : 0.0;
    }
    case 2: {
      const double a = AllowanceSum(highestLevel, 1, allowance);
      if (IsNone(a)) return 0.0;
      if (highestLevel == 2) return layerOrWhole(a);
      // Below a later level: the layer between the two allowance sums; the pass count stays.
      int32_t ignored = 0;
      double u1 = layer(sign * a, ignored);
      if (IsNone(u1)) u1 = removedVolume;
      const double b = AllowanceSum(highestLevel, 2, allowance);
      if (IsNone(b)) return u1;
      const double u2 = layer(sign * b, ignored);
      return !IsNone(u2) && u1 > u2 ? u1 - u2 : 0.0;
    }
    case 3: {
      const double a = AllowanceSum(3, 2, allowance);
      if (IsNone(a)) return 0.0;
      return layerOrWhole(a);
    }
    default:
      passCount = 0;
      return 0.0;
  }
}

bool IsEndProfileCostMissing(int32_t finishingLevel, bool roughing, bool semiFinishing, bool finishing) {
  switch (finishingLevel) {
    case 1:
      return !roughing;
    case 2:
      return !semiFinishing && !roughing;
    case 3:
      return !finishing && !roughing && !semiFinishing;
    default:
      return true;
  }
}

}  // namespace Weldment
