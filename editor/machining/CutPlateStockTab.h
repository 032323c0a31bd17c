// The cut-plate stock page of a machining template: one grid row per cutting time of plate stock (class,
// material, cutting machine, plate thickness, time per cut length) under a bar of four filters. Every
// accepted change is written into the template at once as one undo step; the rows the page loaded are kept
// so that a store writes only what the user changed, never the 2-decimal text of the time cell.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "grid/mteFilterBar.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmThicknessInfo.h"
#include "pages/mteMachiningTab.h"
#include "process/mteMachiningCutPlateMainGrid.h"

namespace Weldment {
class mteGridCmb;
class mteCellArrayClipboardData;
}  // namespace Weldment

namespace Weldment::Machining {

class CutPlateStockTab : public mteMachiningTab {
  DECLARE_DYNAMIC(CutPlateStockTab)

 public:
  static constexpr UINT kDialogId = 4023;
  static constexpr UINT kGridId = 4169;
  static constexpr int kTimeDecimals = 2;
  static constexpr int kThicknessDecimals = 4;
  enum Filter { kClassFilter = 1, kMaterialFilter = 2, kMachineFilter = 3, kThicknessFilter = 4 };
  enum RowCheck {
    kRowComplete = 0,
    kNoMaterialOfClass = 1,
    kNoMachine = 2,
    kNoThickness = 3,
    kNoTime = 4,
    kDuplicateRow = 5,
  };

  CutPlateStockTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);
  ~CutPlateStockTab() override;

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
  void UpdateEntryRowVisibility();
  const std::vector<mvmCutMachineCostInfo>& GetShownRecords() const { return m_shownRecords; }

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify);
  // The records and common record of the selected rows (the entry row and rows without keys left out).
  void GatherSelectedRecords();
  const mvmCutMachineCostInfo& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<mvmCutMachineCostInfo>& GetCopyAsRecords() const { return m_copyAsRecords; }
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<mvmCutMachineCostInfo>& records);

  mteMachiningCutPlateMainGrid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }

 protected:
  BOOL OnInitDialog() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void Layout();
  void CreateFilterCombos();
  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }
  // In the copy-as dialog: a choice that changed a key enables (and focuses) the dialog's OK.
  void OnKeyChosenInDialog(ROWCOL row, ROWCOL column, const CString& chosen, const CString& previous);
  void Subscribe(bool on);
  int FilterData(int filterId) const;
  void RefreshClassFilter();
  void RefreshMaterialFilter();
  void RefreshMachineFilter();
  void RefreshThicknessFilter();
  // The plate thicknesses ascending; `distinct`: one (first id, value) per value.
  std::vector<mvmThicknessInfo> SortedThicknesses(int classId, int materialId, bool distinct);
  bool IsEntryRowShown() const;

  // --- Grid events ---
  void FillClassComboList(mteGridCmb* pCombo);
  void FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillCutComboList(mteGridCmb* pCombo);
  void FillThicknessComboList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void OnEndEditing(ROWCOL row, ROWCOL column);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteBlock(const mteCellArrayClipboardData& block);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void DropPendingEdit(ROWCOL row, ROWCOL column);
  void PasteCells(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells);

  // --- Choices ---
  bool ChooseKey(mteGridCmb* pCombo, ROWCOL row, ROWCOL column);
  mteGridCmb* KeyCombo(ROWCOL column) const;
  void RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo);
  virtual void RestoreCellValue(ROWCOL row, ROWCOL column);
  void RestoreRow(ROWCOL row);
  void ResetEntryRow();

  // --- Storing ---
  void CommitEditedRow(ROWCOL row);
  bool StoreRow(ROWCOL row, int refresh);
  void ShowRowError(int code, ROWCOL row);
  // The record the row would be stored as: the loaded record with the user's changes.
  bool ReadRowRecord(ROWCOL row, mvmCutMachineCostInfo& record);
  bool IsMaterialOfClass(ROWCOL row);
  bool HasPlateOfThickness(ROWCOL row, int thicknessId);
  int RowId(ROWCOL row) const;
  const mvmCutMachineCostInfo* LoadedRecord(ROWCOL row) const;
  // The copy-as dialog's one row is no entry row.
  bool IsEntryRow(ROWCOL row) const { return !InDialog() && row != 0 && row == m_mainGrid.GetRowCount(); }
  bool InDialog() const { return m_copyAs != 0 || m_modify != 0; }
  CString ThicknessText(double value) const;

  mteMachiningCutPlateMainGrid m_mainGrid;
  mteFilterBar m_filterBar;
  int m_copyAs;
  int m_modify;
  std::vector<mvmCutMachineCostInfo> m_copyAsRecords;
  mvmCutMachineCostInfo m_commonRecord;
  std::vector<mvmCutMachineCostInfo> m_shownRecords;
  std::vector<mvmCutMachineCostInfo> m_modifyRecords;
  std::map<int, mvmCutMachineCostInfo> m_loadedRecords;
  // The value each thickness filter entry stands for, by the entry's item data.
  std::map<int, double> m_thicknessFilterValues;
  bool m_subscribed = false;
  int m_deleteFailures = 0;
  int m_deletedRows = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
