// The mill page of a machining template: one grid row per milling cost row (material, machine, tool type,
// surface finish and the cutting data D, Fr, S, depth, r and tool engagement ratio) under a bar of five
// filters, with the milling diagram and the dashboard above. Tool type 4 has only surface finish 1, and
// surface finish 1 has no r. Every accepted change is in the template at once, one undo step per action.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "mteMachineMainGrids.h"
#include "mteOperationRowEditing.h"
#include "grid/mteFilterBar.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTemplateInfo.h"
#include "pages/mteMachiningTab.h"

namespace Gdiplus {
class Image;
}

namespace Weldment {
class mteDashboard;
class mteGridIdDBAttribute;
}  // namespace Weldment

namespace Weldment::Machining {

class MillTab : public mteMachiningTab {
  DECLARE_DYNAMIC(MillTab)

 public:
  static constexpr UINT kDialogId = 4024;
  static constexpr UINT kGridId = 4058;
  static constexpr UINT kPictureId = 180;
  static constexpr int kPictureWidth = 632;
  static constexpr int kPictureHeight = 206;
  // Filter ids: the grid column each filter sits above.
  enum Filter { kClassFilter = 1, kMaterialFilter, kMachineFilter, kToolTypeFilter, kFinishFilter };
  // Tool type 4 has only surface finish 1; surface finish 1 has no r.
  static constexpr int kFixedFinishToolType = 4;
  static constexpr int kFinishWithoutR = 1;

  MillTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
          HINSTANCE hLibraryResources, int finishRestriction = 0, int copyAs = 0, int modify = 0);
  ~MillTab() override;

  // --- The bases' operations ---
  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int resetFilters) override;
  void OnGeneralSettingsApplied(const mvmTemplateInfo& info) override;

  // --- Its own ---
  virtual void RestoreCellValue(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id);
  virtual CString GetDefaultSurfaceFinishText();

  // Where the picture is drawn in a client of this size (96-DPI layout scaled through the DPI helper);
  // negative when the client is too small.
  static CPoint PicturePosition(const CRect& client);

  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  MillMainGrid& GetMillGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  mteDashboard* GetDashboard() const { return m_pDashboard.get(); }
  bool HasPicture() const { return m_pPicture != nullptr; }
  int GetFinishRestriction() const { return m_finishRestriction; }
  // The record a stored row was loaded or last stored with (none for the entry row or an unsaved row).
  std::optional<mvmMillMachineCostInfo> GetRowRecord(ROWCOL row) const;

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
  int ValidateRow(ROWCOL row, int skipDuplicateCheck);
  int GetRowChangeMask(ROWCOL row);
  bool RowDiffersFromTemplate(ROWCOL row) { return GetRowChangeMask(row) != 0; }
  void CommitEditedRow(ROWCOL row, ROWCOL column);
  // Whether the row reached the template.
  bool StoreRow(ROWCOL row, int refresh);
  void ShowRowError(int code, ROWCOL row);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteBlock(const mteCellArrayClipboardData& block);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  bool ReadRowIds(ROWCOL row, mvmMillMachineCostInfo& record);

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify);
  // The records of the selected rows (the entry row and incomplete rows left out), their common record
  // and whether one of them has the tool type whose finish is fixed.
  void GatherSelectedRecords();
  const mvmMillMachineCostInfo& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<mvmMillMachineCostInfo>& GetCopyAsRecords() const { return m_copyAsRecords; }
  int GetToolType4Flag() const { return m_toolType4Flag; }
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<mvmMillMachineCostInfo>& records);

 protected:
  void InitToolTypeMaps();
  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }
  BOOL OnInitDialog() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void Subscribe(bool on);
  void Layout();
  void Paint();
  void LoadPicture();
  int FilterData(int filterId) const;
  int ToolTypeId(const CString& text) const;
  bool IsFinishWithoutR(const CString& text) const;
  mteGridCmb* ComboOfColumn(ROWCOL column) const;
  // The record the row would be written as: its loaded record with the cells that changed.
  mvmMillMachineCostInfo RowRecord(ROWCOL row);
  // Whether another stored row has the key of the record (itself excluded).
  bool HasOtherEqualRow(const mvmMillMachineCostInfo& key, bool withR);
  // Writes the rows as one undo step, all or nothing; false (and the template as before) on a failure,
  // which has been reported. `reload`: the page reloads after a failure.
  bool StoreRows(const std::vector<ROWCOL>& rows, bool reload);
  void SetRowRecord(ROWCOL row, const mvmMillMachineCostInfo& record);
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
  void UpdateRFromFinish(ROWCOL row);
  bool EntryRowComplete() const;
  // A number cell showing the value in the page's form (2 decimals for the ratio, else 4).
  void WriteNumber(ROWCOL row, ROWCOL column, double value);
  void ShowEditorMessage(UINT textId);
  // Runs a page step; a template error is shown once (naming the template and the row) and the page
  // reloads from the template.
  template <class Step>
  bool Guarded(ROWCOL row, Step step);
  void ReportAndReload(ROWCOL row, const TemplateErrorException& error);

  MillMainGrid m_mainGrid;
  std::unique_ptr<mteDashboard> m_pDashboard;
  std::map<CString, int> m_toolTypeIds;
  std::map<int, CString> m_toolTypeTexts;
  mteFilterBar m_filterBar;
  int m_pictureHeight = kPictureHeight;
  int m_pictureWidth = kPictureWidth;
  std::unique_ptr<Gdiplus::Image> m_pPicture;
  int copyAs;
  int modify;
  std::vector<mvmMillMachineCostInfo> m_copyAsRecords;
  mvmMillMachineCostInfo m_commonRecord;
  CString m_pageTitle;
  std::vector<int> m_selectedRows;
  int m_positionCounter = 0;
  std::vector<mvmMillMachineCostInfo> m_shownRecords;
  std::vector<mvmMillMachineCostInfo> m_shownRecordsModify;
  int m_finishRestriction;
  int m_toolType4Flag = 0;
  mteLoadedRecords<mvmMillMachineCostInfo> m_loadedRecords;
  bool m_subscribed = false;
  // The deletion in progress: the rows deleted so far and the first failure.
  int m_deletedRows = 0;
  std::optional<TemplateErrorException> m_deleteFailure;
};

}  // namespace Weldment::Machining
