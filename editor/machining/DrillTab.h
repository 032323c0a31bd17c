// The drill page of a machining template: one grid row per drilling cost row (class, material, machine,
// tool type, D, Fr, S, comments) of a material that has block stock, a filter bar of four filters above
// the grid, the drilling picture and the dashboard. Every accepted change is written into the template at
// once as one undo step; the rows the page loaded are kept so that a store writes only what the user
// changed, never the rounded texts of the cells.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "mteMachineMainGrids.h"
#include "MachiningTemplateInterface.h"
#include "grid/mteFilterBar.h"
#include "mvmDrillMachineCostInfo.h"
#include "pages/mteMachiningTab.h"

namespace Gdiplus {
class Image;
}

namespace Weldment {
class mteDashboard;
class mteGridCmb;
class mteGridIdDBAttribute;
class mteCellArrayClipboardData;
}  // namespace Weldment

namespace Weldment::Machining {

class DrillTab : public mteMachiningTab {
  DECLARE_DYNAMIC(DrillTab)

 public:
  static constexpr UINT kDialogId = 4025;
  static constexpr UINT kGridId = 4060;
  static constexpr UINT kPictureId = 179;
  static constexpr int kPictureWidth = 632;
  static constexpr int kPictureHeight = 206;
  static constexpr int kDashboardWidth = 209;
  // Filters are numbered as the columns they filter.
  enum Filter { kClassFilter = 1, kMaterialFilter = 2, kMachineFilter = 3, kToolTypeFilter = 4 };
  // What ValidateRow answers.
  enum RowCheck {
    kRowComplete = 0,
    kNoMaterialOfClass = 1,
    kNoMachine = 2,
    kNoToolType = 3,
    kNoD = 4,
    kNoFr = 5,
    kNoS = 6,
    kDuplicateRow = 7,
  };

  DrillTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
           HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);
  ~DrillTab() override;

  // --- Hooks of the bases ---
  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int resetFilters) override;
  void ApplyGeneralSettings(const mvmTemplateInfo& info) override;
  // Puts the stored value of a key column back into a name cell.
  virtual void RestoreCellValue(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id);

  // --- Tool types ---
  int GetToolTypeId(const CString& text) const;
  CString GetToolTypeText(int id) const;

  // --- Filters ---
  void RefreshFilterList(int filterId);
  void OnFilterChanged(int filterId);
  mteFilterCombobox* GetFilterCombo(int filterId) const { return m_filterBar.GetFilterCombo(filterId); }

  // --- Rows ---
  void LoadRows();
  int ValidateRow(ROWCOL row, int skipDuplicateCheck);
  int GetRowChangeMask(ROWCOL row);
  bool RowDiffersFromTemplate(ROWCOL row) { return GetRowChangeMask(row) != 0; }
  // The record a stored row was loaded (or last stored) as; null for a row without id.
  const mvmDrillMachineCostInfo* GetLoadedRecord(ROWCOL row) const;

  DrillMainGrid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteDashboard* GetDashboard() const { return m_pDashboard.get(); }
  bool HasPicture() const { return m_pPicture != nullptr; }
  // Where the picture is drawn in a client of this size (may be negative in a small window).
  static CPoint PictureOrigin(int clientWidth, int clientHeight);
  // The band height of the top of the page.
  static int BandHeight(int clientHeight) { return (clientHeight - 9) / 3; }
  const std::vector<mvmDrillMachineCostInfo>& GetShownRecords() const { return m_shownRecords; }
  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify);
  const mvmDrillMachineCostInfo& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<mvmDrillMachineCostInfo>& GetCopyAsRecords() const { return m_copyAsRecords; }
  // The records and common record of the selected rows (the entry row and incomplete rows left out).
  void GatherSelectedRecords();
  // Rows whose id is among `ids` / equal to a record of `records` are marked; the first marked row, -1
  // when none, 0 for an empty list.
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<mvmDrillMachineCostInfo>& records);
  int IsCopyAs() const { return m_copyAs; }
  int IsModify() const { return m_modify; }

 protected:
  BOOL OnInitDialog() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void InitToolTypeMaps();
  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }
  // In the copy-as dialog: the dialog's OK is enabled (and focused) by a choice that changed a key.
  void EnableDialogOk(bool focus);
  void OnKeyChosenInDialog(ROWCOL row, ROWCOL column, const CString& chosen);

  // --- Windows ---
  void Layout();
  void Paint();
  void LoadPicture();
  void CreateFilterCombos();
  void Subscribe(bool on);

  // --- Filter lists ---
  void RefreshClassFilter();
  void RefreshMaterialFilter();
  void RefreshMachineFilter();
  void RefreshToolTypeFilter();
  int FilterData(int filterId) const;

  // --- Grid events ---
  void FillClassComboList(mteGridCmb* pCombo);
  void FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillMachineComboList(mteGridCmb* pCombo);
  void FillToolTypeComboList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void OnEndEditing(ROWCOL row, ROWCOL column);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteBlock(const mteCellArrayClipboardData& block);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void ResetEntryRow();
  // The current cell's control takes the text the page wrote into the cell, so that the grid stores
  // nothing over it when the edit ends.
  void DropPendingEdit(ROWCOL row, ROWCOL column);
  // Writes pasted texts (row, column, text) into number cells and stores the rows they change as one undo
  // step; a text that is not a number, or a row that becomes equal to another, refuses the whole paste.
  void PasteCells(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells);

  // --- Choices ---
  void OnClassChosen(mteGridCmb* pCombo, ROWCOL row);
  void OnMaterialChosen(mteGridCmb* pCombo, ROWCOL row);
  void OnMachineChosen(mteGridCmb* pCombo, ROWCOL row);
  void OnToolTypeChosen(mteGridCmb* pCombo, ROWCOL row);
  mteGridCmb* KeyCombo(ROWCOL column) const;
  void CheckAndCommit(ROWCOL row, ROWCOL column);
  void RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo);
  void ResetEntryRowColumn(ROWCOL column);
  void RestoreRow(ROWCOL row);

  // --- Storing ---
  void CommitEditedRow(ROWCOL row, ROWCOL column);
  // Writes the row; false (after one message) when the template refused it.
  bool StoreRow(ROWCOL row, int refresh);
  void ShowRowError(int code, ROWCOL row);
  // The record the row would be stored as: the loaded record with the user's changes.
  bool ReadRowRecord(ROWCOL row, mvmDrillMachineCostInfo& record);
  void ReadRowIds(ROWCOL row, int& classId, int& materialId, int& machineId, int& toolType);
  static bool ParseNumber(const CString& text, double& value);
  int RowId(ROWCOL row) const;
  void SetRowId(ROWCOL row, int id);
  void WriteRowNumbers(ROWCOL row, const mvmDrillMachineCostInfo& record);
  // The copy-as dialog's one row is no entry row.
  bool IsEntryRow(ROWCOL row) const {
    return m_copyAs == 0 && m_modify == 0 && row != 0 && row == m_mainGrid.GetRowCount();
  }

  std::map<CString, int> m_toolTypeIds;
  std::map<int, CString> m_toolTypeTexts;
  std::unique_ptr<mteDashboard> m_pDashboard;
  DrillMainGrid m_mainGrid;
  mteFilterBar m_filterBar;
  int m_pictureWidth = kPictureWidth;
  int m_pictureHeight = kPictureHeight;
  std::unique_ptr<Gdiplus::Image> m_pPicture;
  int m_copyAs;
  int m_modify;
  std::vector<int> m_selectedRows;
  std::vector<mvmDrillMachineCostInfo> m_copyAsRecords;
  mvmDrillMachineCostInfo m_commonRecord;
  CString m_title;
  std::vector<mvmDrillMachineCostInfo> m_shownRecords;
  // The stored rows by id, as loaded or last written: a store changes only the fields the user changed.
  std::map<int, mvmDrillMachineCostInfo> m_loadedRecords;
  bool m_subscribed = false;
  int m_deleteFailures = 0;
  int m_deletedRows = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
