// The kinds answered from GetNodeKind by the custom-operation rows and by the sheet-metal tree's rows and
// folders; drops and dialogs tell them apart by these values.
#pragma once

namespace Weldment {

enum SheetMetalRowKind : int {
  kSheetMetalCutPathItem = 13,
  kSheetMetalBendsFolder = 14,
  kSheetMetalCustomOperationsFolder = 15,
  kSheetMetalCutPathesFolder = 16,
  kSheetMetalLibraryFeaturesFolder = 17,
  kSheetMetalNoCostAssignedFolder = 18,
  kSheetMetalSetupCostFolder = 19,
  kSheetMetalFeatureItem = 20,
  kSheetMetalSetupCostItem = 21,
  // Also the sheet-metal custom operation row.
  kCostCustomOperationItem = 22,
  kCustomOperationItem = 38,
};

}  // namespace Weldment
