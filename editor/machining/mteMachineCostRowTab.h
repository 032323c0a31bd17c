// The mill and turn pages' part of the machining cost-row skeleton: rows of tool costs of one material stock
// keyed by class, material, machine, tool type and surface finish, under a bar of five filters, with the
// dashboard and the picture above them. The tool type of fixed finish, the finish without r, the numbers a
// row holds and the copy-as and modify commands are theirs; editing, storing, pasting, deleting and undo are
// the keyed skeleton's. A page gives its record, its grid, its store calls and what its columns take.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "mteKeyedCostRowTab.h"
#include "mvmTemplateInfo.h"

namespace Gdiplus {
class Image;
}

namespace Weldment {
class mteDashboard;
class mteGridCmb;
class mteFilterCombobox;
class mteModifyCopyAsDlg;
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
  // What ValidateRow answers for a row equal to another.
  int duplicateCode = 0;
  // The dashboard's place from the client's right edge and its width; what the picture loses in width.
  int dashboardRight = 0;
  int dashboardWidth = 0;
  int pictureTrim = 0;
};

// The layout of the cost-row page of a record: one row of a table, in mteMachineCostPageLayouts.cpp, which
// instantiates it for each page's record.
template <class Record>
const mteMachineCostPageLayout& MachineCostPageLayout();

template <class Grid, class Record>
class mteMachineCostRowTab : public mteKeyedCostRowTab<Grid, Record> {
  using Base = mteKeyedCostRowTab<Grid, Record>;

 public:
  static constexpr int kPictureWidth = 632;
  static constexpr int kPictureHeight = 206;
  // Filter ids: the grid column each filter sits above.
  enum Filter { kClassFilter = 1, kMaterialFilter, kMachineFilter, kToolTypeFilter, kFinishFilter };
  static constexpr int kFinishWithoutR = 1;
  static constexpr ROWCOL kFirstNumberColumn = 6;
  static constexpr ROWCOL kRColumn = 10;

  // `finishRestricted`: the finish list offers the finish without r only (rows of the fixed-finish tool type
  // among those the copy-as dialog edits).
  mteMachineCostRowTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int finishRestricted, int copyAs,
                       int modify, mteMachineCostPageLayout page);
  // A page takes this one through `using`: its layout is its record's row of the table.
  mteMachineCostRowTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int finishRestricted = 0,
                       int copyAs = 0, int modify = 0)
      : mteMachineCostRowTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, finishRestricted,
                             copyAs, modify, MachineCostPageLayout<Record>()) {}
  ~mteMachineCostRowTab() override;

  // --- The bases' operations ---
  void UpdateRowEditability(ROWCOL row) override;
  // Row by row as UpdateRowEditability: a row's tool type and finish decide its cells.
  void UpdateAllRowsEditability() override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void OnGeneralSettingsApplied(const mvmTemplateInfo& info) override;
  void RefreshFilterList(int filterId) override;
  int GetRowChangeMask(ROWCOL row) override;

  // Where the picture is drawn in a client of this size (96-DPI layout scaled through the DPI helper);
  // negative when the client is too small.
  static CPoint PicturePosition(const CRect& client);

  mteDashboard* GetDashboard() const { return m_pDashboard.get(); }
  bool HasPicture() const { return m_pPicture != nullptr; }
  // The record a stored row was loaded or last stored with (none for the entry row or an unsaved row).
  std::optional<Record> GetRowRecord(ROWCOL row) const;
  int GetFinishRestriction() const { return m_finishRestricted; }
  // The key lists of the machine, tool type and finish columns.
  void FillMachineComboList(mteGridCmb* pCombo);
  void FillToolTypeComboList(mteGridCmb* pCombo);
  void FillSurfaceFinishComboList(mteGridCmb* pCombo);

  // --- Copy as and modify (commands 33054, 33055) ---
  // The dialog over the selected rows' records and their common record, with the finish restriction when
  // one of them has the tool type of fixed finish; the rows it wrote are marked in the reloaded grid.
  void OpenCopyAsDialog(int copyAs, int modify);
  // The records of the selected rows (the entry row and incomplete rows left out) as loaded, with the
  // user's changes; their common record; whether one of them has the tool type whose finish is fixed.
  void GatherSelectedRecords();
  const Record& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<Record>& GetCopyAsRecords() const { return m_copyAsRecords; }
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<Record>& records);

 protected:
  // --- What the page gives ---
  virtual mvmReader<Record> ReadCostRows(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                         int32_t finish) = 0;
  // The record's numbers in column order from kFirstNumberColumn.
  virtual std::vector<double Record::*> NumberFields() const = 0;
  // The grid row of a record from its cells' texts: class, material, machine, tool type, finish, the numbers
  // in column order and the comments.
  virtual void AddRowTexts(const std::vector<CString>& texts) = 0;
  // The cells a row's tool type and finish make editable or read-only.
  virtual void UpdateNumberCells(ROWCOL row) = 0;
  virtual void UpdateRFromFinish(ROWCOL row) = 0;
  // Whether a stored row's number goes back into its cell when the row is restored.
  virtual bool RestoresNumber(ROWCOL, ROWCOL) { return true; }
  // The finish an entry row takes back when its tool type no longer fixes it.
  virtual CString RestoredFinishText() { return CString(); }
  virtual void OnToolTypeTaken(ROWCOL) {}
  virtual bool IsHiddenToolType(int) const { return false; }
  // The copy-as dialog's calls that take and give the page's records.
  struct CopyAsDialogCalls {
    void (mteModifyCopyAsDlg::*load)(std::vector<Record>, Record);
    void (mteModifyCopyAsDlg::*results)(std::vector<int32_t>&, std::vector<Record>&) const;
  };
  virtual CopyAsDialogCalls CopyAsCalls() const = 0;

  // The row's keys in order (a class with a material of it, the machine, the tool type, the finish), each
  // marked on the entry row once found: the first one missing (1 to 4), or 0.
  int CheckRowKeys(ROWCOL row);

  // --- The keyed skeleton's hooks ---
  mteGridCmb* KeyCombo(ROWCOL column) const override;
  void ReadShownRecords(const std::function<void(Record&)>& show) override;
  bool AddRecordRow(Record& record) override;
  std::optional<typename Base::KeyCellText> KeyCellOf(const Record& record, ROWCOL column) const override;
  std::optional<int32_t> KeyIdOf(const Record& record, ROWCOL column) const override;
  void WriteRowNumbers(ROWCOL row, const Record& record) override;
  bool ReadRowRecord(ROWCOL row, Record& record) override;
  void OpenNextKeyCombo(ROWCOL row, ROWCOL column) override;
  void OnKeyTaken(ROWCOL row, ROWCOL column, const CString& previous) override;
  void OnKeyChosenInDialog(ROWCOL row, ROWCOL column, bool changed) override;
  // The tool type and the finish are texts: their cells keep no id.
  bool KeyColumnKeepsId(ROWCOL column) const override { return column <= 3; }
  void ResetRefusedEntryRow() override { this->m_mainGrid.EntryRowResetRequested(); }
  void BindPageEvents(bool on) override;
  void OnRowsLoading() override;
  void OnRecordShown(const Record& record) override;
  void OnFilterTaken(int filterId) override;
  void OnFiltersReset() override;
  void OnFilterListsRebuilt() override;
  void OnDestroyWindows() override;
  bool EntryRowComplete() override;
  void Layout() override;

  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void InitToolTypeMaps();
  // The filters' choices by filter id, read once for a walk over the rows.
  struct ToolRowFilters {
    std::array<int, kFinishFilter + 1> data{};
    int Of(int filterId) const { return data[static_cast<size_t>(filterId)]; }
  };
  ToolRowFilters ReadToolRowFilters() const;
  void ApplyToolRowEditability(ROWCOL row, const ToolRowFilters& filters);
  // The finish without r's text (kept from the dialog's start; loaded while there is none).
  CString FinishWithoutRText() const;
  void Paint();
  void LoadPicture();
  int ToolTypeId(const CString& text) const;
  CString ToolTypeText(int id) const;
  bool IsFinishWithoutR(const CString& text) const;
  bool IsFixedFinishToolText(const CString& tool) const { return ToolTypeId(tool) == m_machinePage.fixedFinishToolType; }
  void ResetEntryRow();
  // The key cells of a row, without their numbers; false for a row whose keys are incomplete.
  bool ReadRowIds(ROWCOL row, Record& record);

  const mteMachineCostPageLayout m_machinePage;
  int m_finishRestricted;
  std::unique_ptr<mteDashboard> m_pDashboard;
  std::map<CString, int> m_toolTypeIds;
  std::map<int, CString> m_toolTypeTexts;
  CString m_finishWithoutRText;
  int m_pictureHeight = kPictureHeight;
  int m_pictureWidth = kPictureWidth;
  std::unique_ptr<Gdiplus::Image> m_pPicture;
  std::vector<Record> m_copyAsRecords;
  Record m_commonRecord;
  std::vector<int> m_selectedRows;
  std::vector<Record> m_shownRecords;
  std::vector<Record> m_shownRecordsModify;
  int m_fixedFinishSelected = 0;
};

}  // namespace Weldment::Machining
