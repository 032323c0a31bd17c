// The end-cut page of a machining template: one grid row per end-cut cost row (a bar-stock material cut on
// one end-cut machine at its surface speed), under a bar of three filters (class, material, machine).
// Every accepted change is written into the template at once as one undo step; a store writes only what
// the user changed, never the rounded text of the speed cell.
#pragma once

#include <functional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "mteKeyedCostRowTab.h"
#include "mteMachineMainGrids.h"
#include "mvmEndCutOperationCostFullInfo.h"

namespace Weldment {
class mteGridCmb;
}  // namespace Weldment

namespace Weldment::Machining {

class EndCutTab : public mteKeyedCostRowTab<EndCutMainGrid, mvmEndCutOperationCostFullInfo> {
  DECLARE_DYNAMIC(EndCutTab)

 public:
  static constexpr UINT kDialogId = 4065;
  static constexpr UINT kGridId = 4169;
  enum Filter { kClassFilter = 1, kMaterialFilter = 2, kMachineFilter = 3 };
  enum RowCheck { kRowComplete = 0, kNoMaterialOfClass = 1, kNoMachine = 2, kNoSpeed = 3, kDuplicateRow = 4 };

  EndCutTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
            HINSTANCE hLibraryResources);
  ~EndCutTab() override;

  // --- Hooks of the bases ---
  UINT GetDialogId() override { return kDialogId; }
  void GetLowerGridRect(CRect& rect) override;

  // --- Filters ---
  void RefreshFilterList(int filterId) override;
  void RefreshClassFilter();

  // --- Rows ---
  int ValidateRow(ROWCOL row, int skipDuplicateCheck) override;
  int GetRowChangeMask(ROWCOL row) override;

 protected:
  BOOL OnInitDialog() override;

  void Layout() override;
  void BindPageEvents(bool on) override;

  // --- Grid events ---
  mvmIdNameReader KeyClasses() override;
  mvmIdNameReader KeyMaterialsOfClass(int32_t classId) override;
  void FillMachineComboList(mteGridCmb* pCombo);
  void ClearEntryRow();

  // --- Keys and rows ---
  void ResetRefusedEntryRow() override;
  MTE_KEYED_COST_PAGE_STORE(mvmEndCutOperationCostFullInfo)
  bool IsMaterialOfClass(ROWCOL row);
  void OnRowStored() override;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
