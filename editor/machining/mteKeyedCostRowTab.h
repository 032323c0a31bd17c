// The skeleton of the machining pages whose grid rows are cost rows keyed by class, material, machine and
// a few more key columns (drill, end cut, cut plate): the filter bar, the page's loaded records, the
// typed-number check, the entry-row commit, storing a row as one undo step, the duplicate message, the
// paste applied all or nothing, deletion all or nothing and undo. A page gives its grid, its record, its
// store calls, its key cells and its windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "grid/mteClipboardFormats.h"
#include "grid/mteFilterBar.h"
#include "pages/mteMachiningTab.h"

namespace Weldment {
class mteGridCmb;
class mteCellArrayClipboardData;
}  // namespace Weldment

namespace Weldment::Machining {

// What tells one keyed cost-row page from another beyond its hooks.
struct mteKeyedCostPageLayout {
  UINT gridId = 0;
  // The filters in the bar, by id (the id is the grid column the filter narrows).
  std::vector<int> filterIds;
  ROWCOL lastKeyColumn = 0;
  // The number columns run from the first to the last; the comments column follows them (0: none).
  ROWCOL firstNumberColumn = 0;
  ROWCOL lastNumberColumn = 0;
  ROWCOL commentsColumn = 0;
  int numberDecimals = 4;
  // The stock kind whose stock type a stored row takes (0: the row keeps its own).
  int stockKind = 0;
  bool pasteTakesStockType = false;
  // Whether every pasted row is checked for an equal row before anything is written.
  bool pasteChecksDuplicates = false;
  // The message for a number cell left empty (0: refused without a message).
  UINT emptyNumberText = 0;
  // Whether an end of edit on a row nobody edits is accepted at once.
  bool acceptsUneditedEndEdit = true;
  // What ValidateRow answers for a row equal to another.
  int duplicateCode = 0;
  // Whether clearing a stored number is taken as keeping it (else the cell is refused).
  bool keepsClearedNumber = true;
  // The grid item's style where the language module has no layout (0: the plain child window).
  DWORD gridStyle = 0;
};

template <class Grid, class Record>
class mteKeyedCostRowTab : public mteMachiningTab {
 public:
  static constexpr int kRowComplete = 0;
  static constexpr int kMachineFilterId = 3;
  // Rows the copy-as and modify dialog wrote.
  static constexpr COLORREF kRowNewColour = 0xFACE87;
  static constexpr COLORREF kRowModifiedColour = 0x90EE90;

  template <class... GridArgs>
  mteKeyedCostRowTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify,
                     mteKeyedCostPageLayout page, GridArgs&&... gridArgs);

  // --- The bases' operations ---
  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  void FillGrids() override;
  void RebuildFilterLists(int resetFilters) override;

  Grid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilterCombo(int filterId) const {
    return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
  }
  int IsCopyAs() const { return m_copyAs; }
  int IsModify() const { return m_modify; }

  // --- What the page gives ---
  virtual void RefreshFilterList(int filterId) = 0;
  virtual int ValidateRow(ROWCOL row, int skipDuplicateCheck) = 0;
  virtual int GetRowChangeMask(ROWCOL row) = 0;
  bool RowDiffersFromTemplate(ROWCOL row) { return GetRowChangeMask(row) != 0; }

  void OnFilterChanged(int filterId);
  // The rows under the filters afresh, each with its record as loaded, and the entry row.
  void LoadRows();
  void ApplyFilters() override;
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  // Stores the edited row once it is whole, as leaving it does.
  void CommitEditedRow(ROWCOL row);
  void OnPasteBlock(const mteCellArrayClipboardData& block);

 protected:
  // A key cell of a stored record: the cell control and the text.
  struct KeyCellText {
    WORD control = 0;
    CString text;
  };

  // The record the row would be stored as: the loaded record with the user's changes; false for a row
  // whose keys are incomplete.
  virtual bool ReadRowRecord(ROWCOL row, Record& record) = 0;
  virtual void WriteRecord(Record& record) = 0;
  virtual void DeleteRecord(int32_t id) = 0;
  virtual mteGridCmb* KeyCombo(ROWCOL column) const = 0;
  // The classes a new row may name and the materials of a class (the page's stock).
  virtual mvmIdNameReader KeyClasses() = 0;
  virtual mvmIdNameReader KeyMaterialsOfClass(int32_t classId) = 0;
  // The rows the filters show, read from the template, and the grid row of one (the record may take the
  // texts the row shows).
  virtual void ReadShownRecords(const std::function<void(Record&)>& show) = 0;
  // False: the page never shows the record.
  virtual bool AddRecordRow(Record& record) = 0;
  // A loaded record's row with its ids (the row's and its key cells'): AddRecordRow, then a write of each
  // id; a page may write them in the row's own cell writes instead. False as AddRecordRow.
  virtual bool AddLoadedRecordRow(Record& record);
  // The record of a stored row as the template holds it (null when it is gone).
  virtual std::unique_ptr<Record> StoredRecord(int32_t id) = 0;
  // A key column of a record as its cell shows it (none: the column is no key cell of the record).
  virtual std::optional<KeyCellText> KeyCellOf(const Record& record, ROWCOL column) const = 0;
  // The id a key cell of the record keeps (none where the column keeps none); apart from the text, which
  // rows being loaded already show.
  virtual std::optional<int32_t> KeyIdOf(const Record& record, ROWCOL column) const = 0;
  // The number cells of a row from a record.
  virtual void WriteRowNumbers(ROWCOL row, const Record& record) = 0;
  // The next key combo once a choice in `column` is taken (and the row was not refused).
  virtual void OpenNextKeyCombo(ROWCOL row, ROWCOL column) = 0;
  // The entry row emptied after the template refused it.
  virtual void ResetRefusedEntryRow() = 0;
  // Binds (or unbinds) the handlers of the grid's events the page itself answers.
  virtual void BindPageEvents(bool on) = 0;
  virtual void Layout() = 0;
  // The grid is set up: the page's own cell controls.
  virtual void OnGridSetUp() {}
  // A stored row reached the template.
  virtual void OnRowStored() {}
  // The rows are read again; a row was shown with its record.
  virtual void OnRowsLoading() {}
  virtual void OnRecordShown(const Record&) {}
  // Whether the entry row shows (the page may hide it); the filters are copied only into a shown one.
  virtual bool PrepareEntryRow() { return true; }
  // Whether a key column keeps the chosen entry's id in its cell.
  virtual bool KeyColumnKeepsId(ROWCOL) const { return true; }
  // Whether a key column's cell may take its combo (the filters aside).
  virtual bool KeyColumnEditable(ROWCOL) const { return true; }
  // A choice taken in a key column, before the row is checked: what the choice brings to the row's other
  // cells.
  virtual void OnKeyTaken(ROWCOL, ROWCOL, const CString&) {}
  // A filter other than class and material was chosen (the rows are read again afterwards).
  virtual void OnFilterTaken(int) {}
  // The filters went back to "all".
  virtual void OnFiltersReset() {}
  // The decimals a number column shows and whether a value fits it.
  virtual int DecimalsOf(ROWCOL) const { return m_page.numberDecimals; }
  virtual bool NumberFits(ROWCOL, double) const { return true; }
  // A column whose end of edit checks the row even when no row is being edited.
  virtual bool ChecksWithoutEditedRow(ROWCOL) const { return false; }
  // Whether the entry row holds every required value.
  virtual bool EntryRowComplete() { return m_mainGrid.AreRequiredColumnsFilled(); }
  // The material filter moved with the class filter, or the class filter with the material filter.
  virtual void OnKeyFiltersMoved() {}
  virtual void OnFilterListsRebuilt() {}
  // The window is going: the page's own windows after the grid.
  virtual void OnDestroyWindows() {}
  // Whether the page takes a paste at all, and an end of edit stores the row.
  virtual bool TakesPaste() const { return true; }
  virtual bool StoresOnEndEdit() const { return true; }

  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A page without a picture or a dashboard: the grid and the filter bar above it.
  BOOL OnInitDialog() override;
  // The grid on its dialog item, subscribed before it is set up.
  void AttachMainGrid();
  void CreateFilterBar();
  // The grid on the rectangle below the filter bar, its columns fitted to that width.
  void PlaceMainGrid();
  void CreateFilterCombos();
  int FilterData(int filterId) const;
  // The skeleton's handlers and the page's (BindPageEvents).
  void Subscribe(bool on);
  template <class Owner, class Event, class Handler>
  static void Bind(bool on, Owner* owner, Event& event, Handler handler) {
    if (on) event += std::make_pair(owner, handler);
    else event -= std::make_pair(owner, handler);
  }

  // --- Filter lists ---
  // The class filter: "all" and the classes that have materials, the one of the chosen material chosen.
  template <class ClassReader, class MaterialsOf>
  void RefreshClassFilterFrom(ClassReader classes, MaterialsOf materialsOf);
  // The material filter: "all" and the materials of the chosen class, or of every listed class.
  template <class MaterialsOf>
  void RefreshMaterialFilterFrom(MaterialsOf materialsOf);
  template <class Machine, class MachineReader>
  void RefreshMachineFilterFrom(MachineReader machines);

  // --- Cells ---
  int RowId(ROWCOL row) const;
  void SetRowId(ROWCOL row, int id);
  const Record* LoadedRecord(ROWCOL row) const;
  bool InDialog() const { return m_copyAs != 0 || m_modify != 0; }
  // The copy-as dialog's one row is no entry row.
  bool IsEntryRow(ROWCOL row) const { return !InDialog() && row != 0 && row == m_mainGrid.GetRowCount(); }
  bool IsNumberColumn(ROWCOL column) const {
    return column >= m_page.firstNumberColumn && column <= m_page.lastNumberColumn;
  }
  // A number cell showing the text in the page's form.
  void WriteNumberText(ROWCOL row, ROWCOL column, const CString& text);
  // The current cell's control takes the text the page wrote into the cell, so that the grid stores
  // nothing over it when the edit ends.
  void DropPendingEdit(ROWCOL row, ROWCOL column);

  // --- Key lists and choices ---
  void FillClassComboList(mteGridCmb* pCombo);
  // A machine combo: its hint, then the machines `machines()` reads in the template's order.
  template <class Machine, class MachineReader>
  void FillMachineComboFrom(mteGridCmb* pCombo, MachineReader machines);
  void FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  // A key combo's close-up in the current cell: the choice taken (the hint puts the cell back), told to the
  // copy-as dialog, a changed row checked and stored, and the next key combo opened unless the row was
  // refused.
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  // The chosen entry into the cell, with its id; a row a copy or a modify marked loses its mark. The chosen
  // text; none for no choice and for the hint.
  std::optional<CString> TakeKeyChoice(mteGridCmb* pCombo, ROWCOL row, ROWCOL column);
  // The edited row checked and, when it changed, stored; false when it was refused (and put back).
  bool CheckAndCommit(ROWCOL row);
  // In the copy-as dialog a changed key lets OK through; a new class first needs one of its materials.
  virtual void OnKeyChosenInDialog(ROWCOL row, ROWCOL column, bool changed);
  void EnableDialogOk(bool focus);
  // A key cell left on its combo's hint: a stored row (and the dialog's row) gets its value back, the entry
  // row an empty cell.
  void RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo);
  // The key cells of `column` (a material brings its class) back from the template (the copy-as dialog's
  // page: from the common record).
  virtual void RestoreCellValue(ROWCOL row, ROWCOL column);
  // A stored row back to the template's values, keys and numbers.
  void RestoreRow(ROWCOL row);
  void ResetEntryRowColumn(ROWCOL column);
  void WriteKeyCell(ROWCOL row, ROWCOL column, const Record& record);
  void ApplyRowEditability(ROWCOL row, const std::vector<int>& filters);
  // `apply` on every data row above the entry row, under one update lock and one redraw.
  template <class Apply>
  void WalkDataRows(Apply&& apply) {
    const BOOL locked = m_mainGrid.LockUpdate(TRUE);
    const ROWCOL rows = m_mainGrid.GetRowCount();
    for (ROWCOL row = std::max<ROWCOL>(m_mainGrid.GetFirstDataRow(), 1); row < rows; ++row) apply(row);
    m_mainGrid.LockUpdate(locked);
    m_mainGrid.Redraw();
  }

  // --- Editing ---
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void OnEndEditing(ROWCOL row, ROWCOL column);
  // Writes the row as one undo step; false (after one message) when the template refused it.
  bool StoreRow(ROWCOL row, int refresh);
  void ShowRowError(int code, ROWCOL row);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  // Writes pasted texts (row, column, text) into number cells and stores the rows they change as one undo
  // step; a text that is not a number refuses the whole paste.
  void PasteCells(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();

  const mteKeyedCostPageLayout m_page;
  Grid m_mainGrid;
  mteFilterBar m_filterBar;
  int m_copyAs;
  int m_modify;
  // The stored rows by id, as loaded or last written: a store changes only the fields the user changed. Asked
  // only by id: a reload of twenty thousand rows, which come in by name, would walk a tree of cold nodes for each.
  std::unordered_map<int, Record> m_loadedRecords;
  bool m_subscribed = false;
  int m_deleteFailures = 0;
  int m_deletedRows = 0;
};

}  // namespace Weldment::Machining

// The hooks through which a keyed cost-row page of one record loads, shows and stores its rows, declared
// once for the pages that give them all (inside the page's class, at protected access).
#define MTE_KEYED_COST_PAGE_STORE(Record)                                                \
  mteGridCmb* KeyCombo(ROWCOL column) const override;                                   \
  void OpenNextKeyCombo(ROWCOL row, ROWCOL column) override;                            \
  void ReadShownRecords(const std::function<void(Record&)>& show) override;             \
  bool AddRecordRow(Record& record) override;                                           \
  std::unique_ptr<Record> StoredRecord(int32_t id) override;                            \
  std::optional<KeyCellText> KeyCellOf(const Record& record, ROWCOL column) const override; \
  std::optional<int32_t> KeyIdOf(const Record& record, ROWCOL column) const override;  \
  void WriteRowNumbers(ROWCOL row, const Record& record) override;                      \
  bool ReadRowRecord(ROWCOL row, Record& record) override;                              \
  void WriteRecord(Record& record) override;                                            \
  void DeleteRecord(int32_t id) override;
