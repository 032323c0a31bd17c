// The skeleton of the machining pages whose grid rows are tool cost rows of one material stock (mill, turn):
// the filter bar of class, material, machine, tool type and finish above the grid, the dashboard and the
// picture above them, the key combos, the entry row and its commit, the loaded records, the store of
// edited and pasted rows as one undo step, deletion all or nothing, undo and the report of a template
// failure. A page gives its record, its grid, its store calls and what its columns take.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "grid/mteClipboardFormats.h"
#include "grid/mteFilterBar.h"
#include "grid/mteFiltersGrid.h"
#include "mteOperationRowEditing.h"
#include "mvmTemplateInfo.h"
#include "pages/mteMachiningTab.h"

namespace Gdiplus {
class Image;
}

namespace Weldment {
class mteDashboard;
class mteGridIdDBAttribute;
class mteGridCmb;
class mteFilterCombobox;
}  // namespace Weldment

namespace Weldment::Machining {

// What tells one cost-row page from another beyond its hooks.
struct mteMachineCostPageLayout {
  UINT gridId = 0;
  UINT pictureId = 0;
  // The tool type whose finish is fixed to the finish without r.
  int fixedFinishToolType = 0;
  int dashboardKind = 0;
  // GetMachinesOfType's bit of the page's machines, and the stock kind its rows are of.
  int machineBit = 0;
  int stockKind = 0;
  // The texts of the tool types by id, from 0 ("no filter").
  std::vector<UINT> toolTypeTexts;
  // The number columns run from column 6 to `lastNumberColumn`; the comments follow.
  ROWCOL lastNumberColumn = 0;
  ROWCOL commentsColumn = 0;
  // The dashboard's place from the client's right edge and its width; what the picture loses in width.
  int dashboardRight = 0;
  int dashboardWidth = 0;
  int pictureTrim = 0;
};

template <class Grid, class Record>
class mteMachineCostRowTab : public mteMachiningTab {
 public:
  static constexpr int kPictureWidth = 632;
  static constexpr int kPictureHeight = 206;
  // Filter ids: the grid column each filter sits above.
  enum Filter { kClassFilter = 1, kMaterialFilter, kMachineFilter, kToolTypeFilter, kFinishFilter };
  static constexpr int kFinishWithoutR = 1;
  static constexpr ROWCOL kFirstNumberColumn = 6;
  static constexpr ROWCOL kRColumn = 10;

  mteMachineCostRowTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify,
                       mteMachineCostPageLayout page);
  ~mteMachineCostRowTab() override;

  // --- The bases' operations ---
  void FillGrids() override;
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int resetFilters) override;
  void OnGeneralSettingsApplied(const mvmTemplateInfo& info) override;

  // Where the picture is drawn in a client of this size (96-DPI layout scaled through the DPI helper);
  // negative when the client is too small.
  static CPoint PicturePosition(const CRect& client);

  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  Grid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  mteDashboard* GetDashboard() const { return m_pDashboard.get(); }
  bool HasPicture() const { return m_pPicture != nullptr; }
  // The record a stored row was loaded or last stored with (none for the entry row or an unsaved row).
  std::optional<Record> GetRowRecord(ROWCOL row) const;

  // --- Loading and filters ---
  void LoadRows();
  void RefreshFilterList(int filterId);
  void OnFilterChanged(int filterId);

  // --- Editing ---
  void FillClassComboList(mteGridCmb* pCombo);
  void FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillMachineComboList(mteGridCmb* pCombo);
  void FillToolTypeComboList(mteGridCmb* pCombo);
  void FillSurfaceFinishComboList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  void OnClassChosen(mteGridCmb* pCombo);
  void OnMaterialChosen(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void OnMachineChosen(mteGridCmb* pCombo);
  void OnToolTypeChosen(mteGridCmb* pCombo);
  void OnSurfaceFinishChosen(mteGridCmb* pCombo);
  void CheckAndCommit(ROWCOL row, ROWCOL column);
  void RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo);
  void ResetEntryRowColumn(ROWCOL column);
  void ResetEntryRow();
  void RestoreRow(ROWCOL row);
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void OnEndEditing(ROWCOL row, ROWCOL column);
  virtual int ValidateRow(ROWCOL row, int skipDuplicateCheck) = 0;
  int GetRowChangeMask(ROWCOL row);
  bool RowDiffersFromTemplate(ROWCOL row) { return GetRowChangeMask(row) != 0; }
  void CommitEditedRow(ROWCOL row, ROWCOL column);
  // Whether the row reached the template.
  bool StoreRow(ROWCOL row, int refresh);
  virtual void ShowRowError(int code, ROWCOL row) = 0;
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteBlock(const mteCellArrayClipboardData& block);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  bool ReadRowIds(ROWCOL row, Record& record);

  // --- Copy as and modify (commands 33054, 33055) ---
  virtual void OpenCopyAsDialog(int copyAs, int modify) = 0;
  // The records of the selected rows (the entry row and incomplete rows left out) as loaded, with the
  // user's changes; their common record; whether one of them has the tool type whose finish is fixed.
  void GatherSelectedRecords();
  const Record& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<Record>& GetCopyAsRecords() const { return m_copyAsRecords; }
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<Record>& records);

 protected:
  // --- What the page gives ---
  virtual mvmIdNameReader MaterialClasses() = 0;
  virtual mvmIdNameReader MaterialsOfClass(int32_t classId) = 0;
  virtual mvmReader<Record> ReadCostRows(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                         int32_t finish) = 0;
  virtual std::unique_ptr<Record> StoredRecord(int32_t id) = 0;
  virtual void StoreRecord(Record& record) = 0;
  virtual void DeleteRecord(int32_t id) = 0;
  // The record's numbers in column order from kFirstNumberColumn.
  virtual std::vector<double Record::*> NumberFields() const = 0;
  // Adds the record's row to the grid (its texts); false when the page never shows it.
  virtual bool AddRecordRow(const Record& record, const CString& separator) = 0;
  // The cells a row's tool type and finish make editable or read-only.
  virtual void UpdateNumberCells(ROWCOL row) = 0;
  virtual void UpdateRFromFinish(ROWCOL row) = 0;
  // A key cell back from the template after a refused choice.
  // Whether a stored row's number goes back into its cell when the row is restored.
  virtual bool RestoresNumber(ROWCOL, ROWCOL) { return true; }
  virtual bool IsFixedFinishToolText(const CString& tool) const = 0;
  virtual void RestoreKeyCells(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id) = 0;
  // Whether the finish list offers the finish without r only, and the end of that restriction.
  virtual bool FinishRestricted() const = 0;
  virtual void ClearFinishRestriction() = 0;
  // The finish an entry row takes back when its tool type no longer fixes it.
  virtual CString RestoredFinishText() = 0;
  virtual void OnToolTypeTaken(ROWCOL) {}
  virtual bool IsHiddenToolType(int) const { return false; }
  // The decimals a number column shows and whether a value fits it.
  virtual int DecimalsOf(ROWCOL) const { return mteOperationRowEditing::kDisplayDecimals; }
  virtual bool NumberFits(ROWCOL, double) const { return true; }
  // A column whose end of edit checks the row even when no row is being edited.
  virtual bool ChecksWithoutEditedRow(ROWCOL) const { return false; }

  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }
  BOOL OnInitDialog() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void InitToolTypeMaps();
  void Subscribe(bool on);
  void Layout();
  void Paint();
  void LoadPicture();
  int FilterData(int filterId) const;
  int ToolTypeId(const CString& text) const;
  bool IsFinishWithoutR(const CString& text) const;
  mteGridCmb* ComboOfColumn(ROWCOL column) const;
  // The record the row would be written as: its loaded record with the cells that changed.
  Record RowRecord(ROWCOL row);
  // Writes the rows as one undo step, all or nothing; false (and the template as before) on a failure,
  // which has been reported. `reload`: the page reloads after a failure.
  bool StoreRows(const std::vector<ROWCOL>& rows, bool reload);
  void SetRowRecord(ROWCOL row, const Record& record);
  // Runs the writes and closes them as one undo step; on a failure the writes are taken back and the
  // exception goes on.
  void WriteAsOneStep(const std::function<void()>& writes);
  void TakeBackUnclosedWrites();
  void PasteTexts(const CRowColArray& rows, const CRowColArray& columns,
                  const std::function<std::optional<CString>(size_t, size_t)>& textAt);
  void ResetHighlight(ROWCOL row, ROWCOL column);
  COLORREF CellInterior(ROWCOL row, ROWCOL column) const;
  void TakeChoice(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, bool withId);
  void EnableParentOk(bool focus = true);
  bool EntryRowComplete() const;
  // A number cell showing the value in the page's form.
  void WriteNumber(ROWCOL row, ROWCOL column, double value);
  void ShowEditorMessage(UINT textId);
  // Runs a page step; a template error is shown once (naming the template and the row) and the page
  // reloads from the template.
  template <class Step>
  bool Guarded(ROWCOL row, Step step);
  void ReportAndReload(ROWCOL row, const TemplateErrorException& error);
  // The key cells of `column` (a material brings its class) back from the stored row `id`.
  void RestoreStoredKeyCells(ROWCOL row, ROWCOL column, int32_t id);

  const mteMachineCostPageLayout m_page;
  Grid m_mainGrid;
  std::unique_ptr<mteDashboard> m_pDashboard;
  std::map<CString, int> m_toolTypeIds;
  std::map<int, CString> m_toolTypeTexts;
  mteFilterBar m_filterBar;
  int m_pictureHeight = kPictureHeight;
  int m_pictureWidth = kPictureWidth;
  std::unique_ptr<Gdiplus::Image> m_pPicture;
  int copyAs;
  int modify;
  std::vector<Record> m_copyAsRecords;
  Record m_commonRecord;
  CString m_pageTitle;
  std::vector<int> m_selectedRows;
  int m_positionCounter = 0;
  std::vector<Record> m_shownRecords;
  std::vector<Record> m_shownRecordsModify;
  mteLoadedRecords<Record> m_loadedRecords;
  bool m_subscribed = false;
  // The deletion in progress: the rows deleted so far and the first failure.
  int m_deletedRows = 0;
  std::optional<TemplateErrorException> m_deleteFailure;
  int m_fixedFinishSelected = 0;
};

}  // namespace Weldment::Machining
