// The string ids of the custom-operation pages, read from the engine's language resources.
#pragma once

#include "base/WinTypes.h"

namespace Weldment {

namespace pagetext {

// Names the numeric ids under which the pages' texts, and the confirm dialog with its controls,
// are found in the resources. The values have to match those resources. Strings, dialogs and
// controls are separate id spaces, so the same number may appear in more than one: 3004 is both a
// caption and the confirm dialog.
constexpr UINT kNewOperationCaption = 3004;
constexpr UINT kEditOperationCaption = 3006;
constexpr UINT kNewOperationEntry = 3007;
constexpr UINT kLoadedOperationCaption = 3008;
constexpr UINT kSetupCostPerPart = 3009;
constexpr UINT kBodyWhole = 3016;
constexpr UINT kBodySelected = 3019;
constexpr UINT kDescription = 3021;
constexpr UINT kOperationCost = 3022;
// The kind ids are not one consecutive run, so a kind's text cannot be found by adding an offset
// to this one.
constexpr UINT kKindPart = 3023;
constexpr UINT kKindEdge = 3024;
constexpr UINT kKindFace = 3025;
constexpr UINT kKindWeight = 3026;
constexpr UINT kWeightHeading = 3027;
constexpr UINT kFaceWhole = 3028;
constexpr UINT kFaceSelected = 3029;
constexpr UINT kEdgeWhole = 3030;
constexpr UINT kEdgeSelected = 3031;
constexpr UINT kDistributionTotal = 3032;
constexpr UINT kDistributionLot = 3033;
constexpr UINT kTotalCost = 3035;
constexpr UINT kPageTitle = 3039;
constexpr UINT kStrokeSelected = 3040;
constexpr UINT kStrokeTyped = 3041;
constexpr UINT kStrokeCount = 3042;
constexpr UINT kKindStroke = 3047;
constexpr UINT kEmptyDescription = 3058;
constexpr UINT kSelectAll = 3059;
constexpr UINT kNotANumber = 3071;
constexpr UINT kKindTime = 3101;
constexpr UINT kTimeHours = 3102;
constexpr UINT kKindBody = 3015;
constexpr UINT kDescriptionTaken = 3130;
constexpr UINT kKindVolume = 3401;
constexpr UINT kUnit = 3533;
constexpr UINT kDistributionNone = 3555;
constexpr UINT kAnyMaterialClass = 3618;

// The confirm dialog.
constexpr UINT kConfirmDialog = 3004;
// Control ids need to be unique only within their dialog.
constexpr int kConfirmButton = 3005;
constexpr int kDeclineButton = 3007;
constexpr int kDoNotAskCheck = 3008;

}  // namespace pagetext

}  // namespace Weldment
