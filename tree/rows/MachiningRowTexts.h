// The ids of the texts the machining rows (holes, mill features, chamfers, fillets) load from the tree's
// language module. The names are unique across the tree library: its unity build brings the body rows'
// text names into the same batches. The tool labels of drill tool types 1 and 2 have ids of their own:
// the ids other trees give them already name cost bases.
#pragma once

namespace Weldment::Machining::texts {

inline constexpr unsigned kHoleOperationsFolderText = 3049;
inline constexpr unsigned kEnterOperationCostText = 3058;
inline constexpr unsigned kEditOperationCostText = 3059;
inline constexpr unsigned kRemoveOperationCostText = 3060;
inline constexpr unsigned kEnterOperationTimeText = 3061;
inline constexpr unsigned kNoCostDataText = 3070;
inline constexpr unsigned kRemoveOperationText = 3073;
inline constexpr unsigned kMoveToSetupText = 3074;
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
inline constexpr unsigned kNotCostedText = 3108;
inline constexpr unsigned kThreadLabel = 3136;
inline constexpr unsigned kMachineSubMenuText = 3137;
inline constexpr unsigned kCostAsMillText = 3139;
inline constexpr unsigned kCostAsHoleText = 3140;
inline constexpr unsigned kEnterOffsetText = 3163;
inline constexpr unsigned kEditOffsetText = 3164;
inline constexpr unsigned kCostAsVolumeText = 3166;
inline constexpr unsigned kResetOffsetText = 3176;
inline constexpr unsigned kCutWithPlateText = 3181;
inline constexpr unsigned kNoToolFitsText = 3191;
inline constexpr unsigned kFallbackToolText = 3199;
inline constexpr unsigned kToolType4Caption = 3241;
inline constexpr unsigned kSplitCompoundText = 3242;
inline constexpr unsigned kJoinCompoundText = 3243;
inline constexpr unsigned kCostAsEndProfileText = 3244;
inline constexpr unsigned kToolType4Name = 3248;
inline constexpr unsigned kChamferToolText = 3426;
inline constexpr unsigned kDrillToolType1Label = 3898;
inline constexpr unsigned kDrillToolType2Label = 3903;


// Faces, end cuts, cut paths, library features and the setup-cost rows and folders. The facing tools' label
// of a milled body has an id of its own: 3095 already names a cost basis in this module.
inline constexpr unsigned kAddTemplateSetupCostText = 3029;
inline constexpr unsigned kAddUserSetupCostText = 3030;
inline constexpr unsigned kResetAllUserCostsText = 3040;
inline constexpr unsigned kSetupCostsFolderText = 3047;
inline constexpr unsigned kNewSetupGroupText = 3069;
inline constexpr unsigned kDeleteSetupCostText = 3080;
inline constexpr unsigned kNewSetupText = 3106;
inline constexpr unsigned kDeleteSetupGroupText = 3117;
inline constexpr unsigned kTurnOperationsFolderText = 3120;
inline constexpr unsigned kCollapseAllText = 3126;
inline constexpr unsigned kExpandAllText = 3127;
inline constexpr unsigned kFaceTurnToolText = 3142;
inline constexpr unsigned kSetupMachinePrefixTip = 3143;
inline constexpr unsigned kNoSetupMachineTip = 3144;
inline constexpr unsigned kMachineSetupsFolderText = 3167;
inline constexpr unsigned kOperationSetupsFolderText = 3168;
inline constexpr unsigned kCustomSetupsFolderText = 3169;
inline constexpr unsigned kTakesAllSetupsTip = 3175;
inline constexpr unsigned kCostAsHolesText = 3182;
inline constexpr unsigned kLibraryOptionsCostText = 3185;
inline constexpr unsigned kDefaultSetupText = 3188;
inline constexpr unsigned kEndCutNotCostedTip = 3207;
inline constexpr unsigned kCostAsEndCutText = 3246;
inline constexpr unsigned kBackToFaceText = 3247;
inline constexpr unsigned kEndCutNoGeometryTip = 3249;
inline constexpr unsigned kBackToTurnFaceText = 3252;
inline constexpr unsigned kEndCutFeaturesFolderText = 3428;
inline constexpr unsigned kFaceMillToolText = 3429;
inline constexpr unsigned kSetupGroupNameTakenText = 3430;

// Turning, removal volume and process rows.
inline constexpr unsigned kOutsideGroovingToolText = 3122;
inline constexpr unsigned kInsideGroovingToolText = 3124;
inline constexpr unsigned kTurnRowMissingTip = 3132;
inline constexpr unsigned kFaceGroovingToolText = 3135;
inline constexpr unsigned kProcessExtentTip = 3205;
inline constexpr unsigned kNoAdditiveMachineTip = 3206;
inline constexpr unsigned kSeparateSetupText = 3245;
inline constexpr unsigned kTurningToolText = 3460;
inline constexpr unsigned kBoringToolText = 3461;
inline constexpr unsigned kSaveVolumesText = 3145;
inline constexpr unsigned kVolumeToolMenuText = 3147;
inline constexpr unsigned kVolumeToolTypesText = 3148;
inline constexpr unsigned kFlatEndMillVolumeText = 3150;
inline constexpr unsigned kBullNoseMillVolumeText = 3151;
inline constexpr unsigned kBallMillVolumeText = 3152;
inline constexpr unsigned kDrillVolumeText = 3153;
inline constexpr unsigned kLongDrillVolumeText = 3154;
inline constexpr unsigned kToMillingToolsText = 3157;
inline constexpr unsigned kToHoleToolsText = 3158;
inline constexpr unsigned kToTurningToolsText = 3159;
inline constexpr unsigned kUnlinkVolumeText = 3170;
inline constexpr unsigned kVolumesOpenCheckText = 3171;
inline constexpr unsigned kVolumesFileFilterText = 3172;
inline constexpr unsigned kVolumesFileExtensionText = 3173;
inline constexpr unsigned kVolumesFileNameText = 3174;
inline constexpr unsigned kNoVolumeShareTip = 3177;
inline constexpr unsigned kVolumeWarningTip = 3178;
inline constexpr unsigned kSemiFinishNoVolumeTip = 3186;
inline constexpr unsigned kFinishNoVolumeTip = 3187;
inline constexpr unsigned kVolumesNotSavedText = 3463;
// A groove's added operations are not kept in the part's costing data: its rows say so.
inline constexpr unsigned kGrooveAddedNotSavedText = 3464;
inline constexpr unsigned kGrooveAddedNotSavedTip = 3465;

}  // namespace Weldment::Machining::texts
