// The end-cut page of a machining template: one grid row per end-cut cost row (a bar-stock material cut on
// one end-cut machine at its surface speed), under a bar of three filters (class, material, machine).
// Every accepted change is written into the template at once as one undo step; a store writes only what
// the user changed, never the rounded text of the speed cell.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "grid/mteFilterBar.h"
#include "mteMachineMainGrids.h"
#include "mvmEndCutOperationCostFullInfo.h"
#include "pages/mteMachiningTab.h"

namespace Weldment {
class mteGridCmb;
class mteCellArrayClipboardData;
}  // namespace Weldment

namespace Weldment::Machining {

class EndCutTab : public mteMachiningTab {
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
  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int resetFilters) override;

  // --- Filters ---
  void RefreshFilterList(int filterId);
  void OnFilterChanged(int filterId);
  mteFilterCombobox* GetFilterCombo(int filterId) const { return m_filterBar.GetFilterCombo(filterId); }

  // --- Rows ---
  void LoadRows();
  int ValidateRow(ROWCOL row, int skipDuplicateCheck);
  int GetRowChangeMask(ROWCOL row);

  EndCutMainGrid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }

 protected:
  BOOL OnInitDialog() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void Layout();
  void CreateFilterCombos();
  void Subscribe(bool on);
  int FilterData(int filterId) const;
  void RefreshClassFilter();
  void RefreshMaterialFilter();
  void RefreshMachineFilter();
  // The classes a filter value of 0 stands for: every class listed in the class filter.
  std::vector<int32_t> ListedClasses() const;

  // --- Grid events ---
  void FillClassComboList(mteGridCmb* pCombo);
  void FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillMachineComboList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void OnEndEditing(ROWCOL row, ROWCOL column);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteBlock(const mteCellArrayClipboardData& block);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void ClearEntryRow();
  void DropPendingEdit(ROWCOL row, ROWCOL column);
  void PasteCells(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells);

  // --- Choices ---
  bool ChooseKey(mteGridCmb* pCombo, ROWCOL row, ROWCOL column);
  mteGridCmb* KeyCombo(ROWCOL column) const;
  void RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo);
  void RestoreCellValue(ROWCOL row, ROWCOL column);
  void RestoreRow(ROWCOL row);

  // --- Storing ---
  bool IsMaterialOfClass(ROWCOL row);
  void CommitEditedRow(ROWCOL row);
  bool StoreRow(ROWCOL row, int refresh);
  void ShowRowError(int code, ROWCOL row);
  bool ReadRowRecord(ROWCOL row, mvmEndCutOperationCostFullInfo& record);
  int RowId(ROWCOL row) const;
  bool IsEntryRow(ROWCOL row) const { return row != 0 && row == m_mainGrid.GetRowCount(); }

  EndCutMainGrid m_mainGrid;
  mteFilterBar m_filterBar;
  // The stored rows by id, as loaded or last written.
  std::map<int, mvmEndCutOperationCostFullInfo> m_loadedRecords;
  bool m_subscribed = false;
  int m_deleteFailures = 0;
  int m_deletedRows = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
