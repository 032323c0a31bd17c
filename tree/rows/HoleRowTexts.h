// The ids of the texts the hole rows load from the tree's language module. The tool labels of drill tool
// types 1 and 2 have ids of their own: the ids other trees give them already name cost bases.
#pragma once

#include "MachiningRowTexts.h"

namespace Weldment::Machining::texts {

inline constexpr unsigned kHoleOperationsFolderText = 3049;
inline constexpr unsigned kEnterOperationCostText = 3058;
inline constexpr unsigned kEditOperationCostText = 3059;
inline constexpr unsigned kRemoveOperationCostText = 3060;
inline constexpr unsigned kEnterOperationTimeText = 3061;
inline constexpr unsigned kNotCalculatedTip = 3070;
inline constexpr unsigned kSetupMenuText = 3074;
inline constexpr unsigned kAddOperationMenuText = 3077;
inline constexpr unsigned kZeroOperationCostText = 3079;
inline constexpr unsigned kEditOperationTimeText = 3083;
inline constexpr unsigned kRemoveOperationTimeText = 3084;
inline constexpr unsigned kZeroOperationTimeText = 3085;
inline constexpr unsigned kToolType3Caption = 3087;
inline constexpr unsigned kToolType5Caption = 3088;
inline constexpr unsigned kCenterDrillMismatchTip = 3093;
inline constexpr unsigned kDrillingName = 3094;
inline constexpr unsigned kToolType3Name = 3096;
inline constexpr unsigned kToolType5Name = 3097;
inline constexpr unsigned kCenterDrillingName = 3099;
inline constexpr unsigned kCounterSinkingName = 3100;
inline constexpr unsigned kDiameterMismatchTip = 3101;
inline constexpr unsigned kCutWithPlateTip = 3102;
inline constexpr unsigned kTappingName = 3104;
inline constexpr unsigned kThreadLabel = 3136;
inline constexpr unsigned kCostAsMillText = 3139;
inline constexpr unsigned kCutWithPlateText = 3181;
inline constexpr unsigned kToolType4Caption = 3241;
inline constexpr unsigned kSplitCompoundText = 3242;
inline constexpr unsigned kJoinCompoundText = 3243;
inline constexpr unsigned kCostAsEndProfileText = 3244;
inline constexpr unsigned kToolType4Name = 3248;
inline constexpr unsigned kDrillToolType1Label = 3898;
inline constexpr unsigned kDrillToolType2Label = 3903;

}  // namespace Weldment::Machining::texts
