// The entries the costing tree's menu offers when several hole rows or several hole operation rows are
// selected: move the holes into a setup, hand them to milling, choose their machine; choose the drilling,
// centre-drilling or tapping tool row of every selected operation at once; remove several additional
// operations. Each handler changes only the rows of its class and recalculates the body once.
#pragma once

#include <cstdint>

#include "MultiSelectionMenu.h"

#include "base/CString.h"

class mvcEventMenu;

namespace Weldment::Machining {

class MultiHoleMenuManager : public MultiSelectionMenuBase {
 public:
  using MultiSelectionMenuBase::MultiSelectionMenuBase;

  // Setup submenu (every hole costed), 3139 (hole milling allowed), machine submenu. Nothing when a selected
  // hole is cut by its plate.
  void AppendHoleFeatureEntries(mvcEventMenu& menu, Selection selection);
  // Drilling (kind 41: tool types 1 then 2) or centre-drilling (42: tool type 1) submenus, one separator.
  void AppendDrillOperationEntries(mvcEventMenu& menu, Selection selection, int kind);
  // Tap submenus without the rows smaller than a selected tapped hole (but for the common row), a separator.
  void AppendTappingOperationEntries(mvcEventMenu& menu, Selection selection);
  void AppendDeleteAdditionalOperationCommand(mvcEventMenu& menu, Selection selection);

  void OnSetSetupGroup(CString name, Selection selection);
  void OnMillHoles(Selection selection);
  void OnSetMachine(int32_t machineId, Selection selection);
  void OnSetDrillTool(int32_t rowId, Selection selection);
  void OnSetCenterDrillTool(int32_t rowId, Selection selection);
  void OnSetTapTool(int32_t rowId, Selection selection);
  void OnDeleteAdditionalOperation(Selection selection);
};

}  // namespace Weldment::Machining
