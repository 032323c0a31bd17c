// The ids of the texts the machining rows load from the tree's language module.
#pragma once

namespace Weldment::Machining::texts {

inline constexpr unsigned kEnterCostText = 3058;
inline constexpr unsigned kEditCostText = 3059;
inline constexpr unsigned kResetCostText = 3060;
inline constexpr unsigned kEnterTimeText = 3061;
inline constexpr unsigned kNoCostDataText = 3070;
inline constexpr unsigned kRemoveOperationText = 3073;
inline constexpr unsigned kFinishMenuText = 3077;
inline constexpr unsigned kZeroCostText = 3079;
inline constexpr unsigned kEditTimeText = 3083;
inline constexpr unsigned kResetTimeText = 3084;
inline constexpr unsigned kZeroTimeText = 3085;
inline constexpr unsigned kNotCostedText = 3108;
inline constexpr unsigned kMachineMenuText = 3137;
inline constexpr unsigned kCostAsHoleText = 3140;
inline constexpr unsigned kEnterOffsetText = 3163;
inline constexpr unsigned kEditOffsetText = 3164;
inline constexpr unsigned kCostAsVolumeText = 3166;
inline constexpr unsigned kResetOffsetText = 3176;
inline constexpr unsigned kNoToolFitsText = 3191;
inline constexpr unsigned kFallbackToolText = 3199;
inline constexpr unsigned kChamferToolText = 3426;

}  // namespace Weldment::Machining::texts
