// The turning page of a machining template: one grid row per turning cost row of a material with cylinder
// stock (class, material, machine, tool type, surface finish and the cutting values H, Fr, S, depth and r)
// under a bar of five filters, with the turning picture and the dashboard above. Tool types 1-3 and 7 take a
// depth, 4-6 an H; tool type 7 has only surface finish 1, and surface finish 1 has no r. Tool types 8 and 9
// are never shown. Every accepted change is in the template at once, one undo step per action.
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
#include "mvmTurnMachineCostInfo.h"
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

class TurnTab : public mteMachiningTab {
  DECLARE_DYNAMIC(TurnTab)

 public:
  static constexpr UINT kDialogId = 4053;
  static constexpr UINT kGridId = 4150;
  static constexpr UINT kPictureId = 181;
  static constexpr int kPictureWidth = 632;
  static constexpr int kPictureHeight = 206;
  static constexpr int kDashboardWidth = 209;
  // Filter ids: the grid column each filter sits above.
  enum Filter { kClassFilter = 1, kMaterialFilter, kMachineFilter, kToolTypeFilter, kFinishFilter };
  // Tool type 7 has only surface finish 1; surface finish 1 has no r.
  static constexpr int kFixedFinishToolType = 7;
  static constexpr int kFinishWithoutR = 1;
  // What ValidateRow answers.
  enum RowCheck {
    kRowComplete = 0,
    kNoMaterialOfClass = 1,
    kNoMachine = 2,
    kNoToolType = 3,
    kNoFinish = 4,
    kNoH = 6,
    kNoFr = 7,
    kNoS = 8,
    kNoDepth = 9,
    kNoR = 10,
    kDuplicateRow = 11,
  };
  // Which of H and depth a tool type takes: 1-3 and 7 depth, 4-6 H, others neither rule.
  static bool TakesDepth(int toolType) { return (toolType >= 1 && toolType <= 3) || toolType == 7; }
  static bool TakesH(int toolType) { return toolType >= 4 && toolType <= 6; }

  TurnTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
          HINSTANCE hLibraryResources, int toolTypeSevenFlag = 0, int copyAs = 0, int modify = 0);
  // `toolTypeSevenFlag`: the finish list offers finish 1 only (rows of tool type 7 among those edited).

  // Tool types by id (0-9) and back; an unknown text is 0.
  CString GetToolTypeText(int id) const;
  ~TurnTab() override;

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
  virtual void RestoreRowCells(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id);
  // The text standing for values that differ among several rows: none on the page itself.
  virtual CString GetMixedValueText();

  // Where the picture is drawn in a client of this size (96-DPI layout scaled through the DPI helper);
  // negative when the client is too small.
  static CPoint PicturePosition(const CRect& client);
  // H and depth editable or read-only by the row's tool type.
  void UpdateNumbersFromToolType(ROWCOL row);

  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  TurnMainGrid& GetTurnGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  mteDashboard* GetDashboard() const { return m_pDashboard.get(); }
  bool HasPicture() const { return m_pPicture != nullptr; }
  int GetToolTypeSevenFlag() const { return m_toolTypeSevenFlag; }
  // The record a stored row was loaded or last stored with (none for the entry row or an unsaved row).
  std::optional<mvmTurnMachineCostInfo> GetRowRecord(ROWCOL row) const;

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
  bool ReadRowIds(ROWCOL row, mvmTurnMachineCostInfo& record);

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify);
  // The records of the selected rows (the entry row and incomplete rows left out) as loaded, with the
  // user's changes; their common record; whether one of them has tool type 7.
  void GatherSelectedRecords();
  const mvmTurnMachineCostInfo& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<mvmTurnMachineCostInfo>& GetCopyAsRecords() const { return m_copyAsRecords; }
  int GetToolTypeSevenSelected() const { return m_toolTypeSevenSelected; }
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<mvmTurnMachineCostInfo>& records);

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
  mvmTurnMachineCostInfo RowRecord(ROWCOL row);
  // Whether another stored row has the key of the record (itself excluded): the numbers the tool type and
  // finish use, within 0.0001.
  bool HasOtherEqualRow(const mvmTurnMachineCostInfo& key, bool withR);
  // Writes the rows as one undo step, all or nothing; false (and the template as before) on a failure,
  // which has been reported. `reload`: the page reloads after a failure.
  bool StoreRows(const std::vector<ROWCOL>& rows, bool reload);
  void SetRowRecord(ROWCOL row, const mvmTurnMachineCostInfo& record);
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
  // A number cell showing the value in the page's form (4 decimals).
  void WriteNumber(ROWCOL row, ROWCOL column, double value);
  void ShowEditorMessage(UINT textId);
  // Runs a page step; a template error is shown once (naming the template and the row) and the page
  // reloads from the template.
  template <class Step>
  bool Guarded(ROWCOL row, Step step);
  void ReportAndReload(ROWCOL row, const TemplateErrorException& error);

  TurnMainGrid m_mainGrid;
  std::unique_ptr<mteDashboard> m_pDashboard;
  std::map<CString, int> m_toolTypeIds;
  std::map<int, CString> m_toolTypeTexts;
  mteFilterBar m_filterBar;
  int m_pictureHeight = kPictureHeight;
  int m_pictureWidth = kPictureWidth;
  std::unique_ptr<Gdiplus::Image> m_pPicture;
  int copyAs;
  int modify;
  std::vector<mvmTurnMachineCostInfo> m_copyAsRecords;
  mvmTurnMachineCostInfo m_commonRecord;
  CString m_pageTitle;
  std::vector<int> m_selectedRows;
  int m_positionCounter = 0;
  std::vector<mvmTurnMachineCostInfo> m_shownRecords;
  std::vector<mvmTurnMachineCostInfo> m_shownRecordsModify;
  int m_toolTypeSevenFlag;
  int m_toolTypeSevenSelected = 0;
  mteLoadedRecords<mvmTurnMachineCostInfo> m_loadedRecords;
  bool m_subscribed = false;
  // The deletion in progress: the rows deleted so far and the first failure.
  int m_deletedRows = 0;
  std::optional<TemplateErrorException> m_deleteFailure;
};

}  // namespace Weldment::Machining
