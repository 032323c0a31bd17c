// The kinds the rows answer from GetNodeKind: dialogs, menus and drops tell rows apart by them.
#pragma once

namespace Weldment {

enum TreeViewDataType : int {
  kPlainRow = 0,  // also the machined bodies folder and the caption rows
  kSheetMetalBodiesFolder = 1,
  kSetupCostBodiesFolder = 2,
  kStructuralBodiesFolder = 3,
  kCustomBodiesFolder = 4,
  kWeldingFolder = 5,
  kCustomOperationsBodyFolder = 6,
  kNoCostAssignedBodiesFolder = 7,
  kMachinedBodyItem = 8,
  kSheetMetalBodyItem = 9,
  kStructuralBodyItem = 10,
  kCustomBodyItem = 11,
  kSetupCostItem = 12,
  kNoCostBodyItem = 58,
  kWeldFeatureItem = 66,
  kWeldOperationItem = 67,
  kPartsFolder = 70,
  kCustomPartsFolder = 71,
  kPartItem = 73,
  kNoCostPartItem = 74,
  kPartshelfPartsFolder = 75,
  kCustomPartItem = 78,
  kGussetRow = 79,
  kEndcapRow = 80,
  kNestedPartItem = 81,
  kAssemblyComponentsFolder = 82,
  kNestedAssemblyItem = 83,
  kAssemblyOperationsFolder = 92,
};

}  // namespace Weldment
