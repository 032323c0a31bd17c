// The ids of the texts the body and assembly rows load from the tree's language module, and the body
// types they tell apart.
#pragma once

#include <cstdint>

namespace mrv::tree::rows::texts {

// Ties the row code to the string table of the tree's language module: a row passes one of these
// ids to LoadText with its module handle and gets the text back. An id changed here must change in
// the language modules too, or the row shows another text or none. The numbers do not run in
// order, so search the whole list before giving out a new one. The last three constants are body
// types and not text ids.
inline constexpr unsigned kAddCustomOperationText = 3009;
inline constexpr unsigned kMachinedFolderText = 3012;
inline constexpr unsigned kIncludeText = 3013;
inline constexpr unsigned kExcludeText = 3014;
inline constexpr unsigned kStructuralFolderText = 3016;
// Offered by the setup cost row while the setup has no user cost; once it has one, the edit and
// remove texts below take its place.
inline constexpr unsigned kEnterSetupCostText = 3010;
inline constexpr unsigned kEditUserCostText = 3021;
inline constexpr unsigned kRemoveUserCostText = 3022;
inline constexpr unsigned kEnterCostText = 3026;
inline constexpr unsigned kRemoveSetupText = 3028;
// The setup cost row offers either this or the text for removing the setup, not both: a setup that
// cannot be removed there can still be set to zero.
inline constexpr unsigned kZeroCostText = 3038;
inline constexpr unsigned kSetupCostMenuText = 3029;
inline constexpr unsigned kResetAllText = 3040;
inline constexpr unsigned kResetQuestionText = 3041;
inline constexpr unsigned kResetHeadingText = 3045;
inline constexpr unsigned kDoNotAskText = 3115;
inline constexpr unsigned kExcludedTip = 3121;
inline constexpr unsigned kCollapseText = 3126;
inline constexpr unsigned kExpandText = 3127;
inline constexpr unsigned kBodyProblemTip = 3129;
inline constexpr unsigned kChoiceMenuText = 3137;
inline constexpr unsigned kNoCostTip = 3141;
inline constexpr unsigned kCostPerVolumeText = 3149;
inline constexpr unsigned kCustomCostMethodText = 3179;
inline constexpr unsigned kRefreshText = 3180;
inline constexpr unsigned kMethodTip = 3192;
inline constexpr unsigned kWeldMethodMenuText = 3202;
inline constexpr unsigned kBeadSizeMenuText = 3203;
inline constexpr unsigned kFilletBeadMenuText = 3204;
inline constexpr unsigned kSizeMismatchText = 3208;
inline constexpr unsigned kMultibodyMethodText = 3217;
inline constexpr unsigned kOpenText = 3218;
// Shares the id 3218 with the name above, so a new wording in the language module changes both
// uses at once.
inline constexpr unsigned kOpenPartText = 3218;
inline constexpr unsigned kShowInPaneText = 3220;
inline constexpr unsigned kOtherCurrencyTip = 3221;
inline constexpr unsigned kOtherUnitsTip = 3222;
inline constexpr unsigned kMaterialTip = 3224;
inline constexpr unsigned kMethodDetailTip = 3225;
inline constexpr unsigned kGussetsFolderText = 3230;
inline constexpr unsigned kEndcapsFolderText = 3231;
inline constexpr unsigned kNoResetFolderText = 3235;
inline constexpr unsigned kShowAssemblyInPaneText = 3240;
inline constexpr unsigned kSourceTemplateText = 3250;
inline constexpr unsigned kSourcePropertyText = 3251;
inline constexpr unsigned kSourceListedText = 3257;
inline constexpr unsigned kSourceMenuText = 3261;
inline constexpr unsigned kSourceOwnText = 3262;
inline constexpr unsigned kSourceEnteredText = 3263;
inline constexpr unsigned kPurchasedCostCaption = 3264;
inline constexpr unsigned kEnterPurchasedCostText = 3237;
inline constexpr unsigned kEditPurchasedCostText = 3238;
inline constexpr unsigned kRemovePurchasedCostText = 3239;
inline constexpr unsigned kAssemblyCostCaption = 3265;
inline constexpr unsigned kAssemblySourceMenuText = 3266;
inline constexpr unsigned kAddAssemblyOperationText = 3270;
// Used as the pattern of the message for a typed text that is no number, and completed with the
// field's name and the accepted range.
inline constexpr unsigned kNotANumberText = 9501;
inline constexpr unsigned kPartTypeTip = 9503;
inline constexpr unsigned kNotCostedValueText = 9505;
// These three are compared with body types and are signed, unlike the text ids. They must not be
// passed to LoadText.
inline constexpr int32_t kSheetMetalType = 0;
inline constexpr int32_t kMachiningType = 1;
inline constexpr int32_t kCustomCostType = 2;

}  // namespace mrv::tree::rows::texts
