// The rules an end profile prices by, apart from its host and its record: the tool type a host turning
// type asks for, the share of the removed volume each finish level takes, and whether the profile's cost
// is missing.
#pragma once

#include <cstdint>
#include <functional>

namespace Weldment {

// Host turning types 1, 5, 6 turn with tool type 1, types 2, 7, 8 with tool type 2; any other type keeps
// `current`.
int32_t ToolTypeOfTurningType(int32_t hostTurningType, int32_t current);

// The allowance of a finish level in metres, and the volume of the layer of a thickness along the finished
// profile with the pass count the host reports for it.
using LevelAllowance = std::function<double(int32_t level)>;
using LayerVolume = std::function<double(double offset, int32_t& passCount)>;

// The volume the pass of `level` (1 roughing, 2 semi-finishing, 3 finishing) removes out of
// `removedVolume` when `highestLevel` is the last level performed. The layers of the later levels are
// measured at the sum of their allowances, inwards (negative) for tool type 2. passCount receives the
// host's count, or 1 when the pass takes the whole volume; 0 for any other level.
double SplitEndProfileVolume(int32_t level, int32_t highestLevel, int32_t toolType, double removedVolume,
                             const LevelAllowance& allowance, const LayerVolume& layer, int32_t& passCount);

// The operations of levels 1, 2, 3 are settled when calculated or cost-overridden. The cost is missing when
// the last level's operation is not settled and no earlier one is either (level 1: the roughing alone);
// always for any other finishing level.
bool IsEndProfileCostMissing(int32_t finishingLevel, bool roughing, bool semiFinishing, bool finishing);

}  // namespace Weldment
