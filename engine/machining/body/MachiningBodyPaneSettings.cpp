// What the automation reads of the machined body's stock and blank (margins, blank size, minimum blank
// size, the current preview's shown flag), the template it applies through the task pane, and the two
// costing-tree requests it makes through the body's document.
#include "MachiningBody.h"

#include "ConfigInterface.h"
#include "PartInterface.h"
#include "WeldmentTaskpaneInterface.h"
#include "WeldmentTreeViewInterface.h"

namespace Weldment {

namespace {

// The costing tree of the document that owns the configuration; null when there is none.
WeldmentTreeViewInterface* MachiningBodyCostTree(ConfigInterface* configuration) {
  auto* part = configuration ? dynamic_cast<PartInterface*>(configuration->GetModel()) : nullptr;
  return part ? part->GetTreeView() : nullptr;
}

}  // namespace

bool MachiningBody::ApplyCostingTemplate(CString path) {
  // Only a costing template goes to the pane; the extension test is a plain, case-sensitive search.
  if (path.Find(CString(u".") + u"mrvctm") < 0) return false;
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyCostingTemplate(path, 1);
}

// Block and plate stock give per axis the minus-side margin, then the plus-side margin; every other kind
// the cylinder's diameter margin and its two end margins. Plate stock carries its own plate values: the
// cylinder's would mean nothing for a plate.
bool MachiningBody::GetMargins(double* out) {
  if (!out) return true;
  if (stockType == 1 || stockType == 2) {
    mvuVec3d minus, plus;
    GetStockOffsetsMinus(&minus);
    GetStockOffsetsPlus(&plus);
    out[0] = minus.X(), out[1] = plus.X();
    out[2] = minus.Y(), out[3] = plus.Y();
    out[4] = minus.Z(), out[5] = plus.Z();
    return true;
  }
  out[0] = GetCylinderRadialOffsetTwice();
  out[1] = GetCylinderPlusLength();
  out[2] = GetCylinderMinusLength();
  return true;
}

bool MachiningBody::GetBlankSize(double* out) {
  if (!out) return true;
  if (stockType == 1 || stockType == 2) {
    mvuVec3d size;
    GetStockBoxSize(&size, false);
    out[0] = size.X(), out[1] = size.Y(), out[2] = size.Z();
    return true;
  }
  out[0] = GetCylinderPartDiameter() + GetCylinderRadialOffsetTwice();
  out[1] = GetCylinderPartLength() + GetCylinderPlusLength() + GetCylinderMinusLength();
  return true;
}

bool MachiningBody::GetMinimumBlankSize(double* out) {
  if (!out) return true;
  if (stockType == 1 || stockType == 2) {
    mvuVec3d size;
    GetStockBodySize(&size);
    out[0] = size.X(), out[1] = size.Y(), out[2] = size.Z();
    return true;
  }
  out[0] = GetCylinderPartDiameter();
  out[1] = GetCylinderPartLength();
  return true;
}

bool MachiningBody::IsCurrentPreviewShown() {
  switch (stockType) {
    case 1: return blockPreviewShown;
    case 2: return platePreviewShown;
    case 3: return cylinderPreviewShown;
    case 5: return customStockShown;
    default: return false;
  }
}

// A sheet-metal body machined as plate is that plate whichever of the two flags says so: the analysis sets
// the sheet-metal-as-plate flag, and without it the bends and hems of such a body were never costed.
bool MachiningBody::IsSheetMetalPlate() { return formedFeaturesCosted || sheetMetalAsPlate == 1; }

bool MachiningBody::RebuildCostTree() {
  WeldmentTreeViewInterface* tree = MachiningBodyCostTree(configuration);
  if (!tree) return false;
  tree->RebuildTree();
  return true;
}

bool MachiningBody::GetFirstCostFeature(void*& node, HWND& treeControl) {
  WeldmentTreeViewInterface* tree = MachiningBodyCostTree(configuration);
  if (!tree) return false;
  node = tree->GetSelectedItem();
  treeControl = tree->GetWindow();
  return true;
}

}  // namespace Weldment
