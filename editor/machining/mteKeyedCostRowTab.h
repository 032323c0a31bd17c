// The skeleton of the machining pages whose grid rows are cost rows keyed by class, material, machine and
// a few more key columns (drill, end cut, cut plate): the filter bar, the page's loaded records, the
// typed-number check, the entry-row commit, storing a row as one undo step, the duplicate message, the
// paste applied all or nothing, deletion all or nothing and undo. A page gives its grid, its record, its
// store calls, its key cells and its windows.
#pragma once

#include <map>
#include <optional>
#include <tuple>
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
};

template <class Grid, class Record>
class mteKeyedCostRowTab : public mteMachiningTab {
 public:
  static constexpr int kRowComplete = 0;
  static constexpr int kMachineFilterId = 3;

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
  virtual void LoadRows() = 0;
  virtual void RefreshFilterList(int filterId) = 0;
  virtual int ValidateRow(ROWCOL row, int skipDuplicateCheck) = 0;
  virtual int GetRowChangeMask(ROWCOL row) = 0;
  bool RowDiffersFromTemplate(ROWCOL row) { return GetRowChangeMask(row) != 0; }

  void OnFilterChanged(int filterId);

 protected:
  // The record the row would be stored as: the loaded record with the user's changes; false for a row
  // whose keys are incomplete.
  virtual bool ReadRowRecord(ROWCOL row, Record& record) = 0;
  virtual void WriteRecord(Record& record) = 0;
  virtual void DeleteRecord(int32_t id) = 0;
  virtual mteGridCmb* KeyCombo(ROWCOL column) const = 0;
  // The classes a new row may name and the materials of a class (the page's stock).
  virtual mvmIdNameReader KeyClasses() = 0;
  virtual mvmIdNameReader KeyMaterialsOfClass(int32_t classId) = 0;
  virtual void RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) = 0;
  // A stored row back to the template's values, keys and numbers.
  virtual void RestoreRow(ROWCOL row) = 0;
  // The entry row emptied after the template refused it.
  virtual void ResetRefusedEntryRow() = 0;
  // Binds (or unbinds) the handlers of the grid's events the page itself answers.
  virtual void BindPageEvents(bool on) = 0;
  virtual void Layout() = 0;
  // The grid is set up: the page's own cell controls.
  virtual void OnGridSetUp() {}
  // A stored row reached the template.
  virtual void OnRowStored() {}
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
  // The grid on its dialog item, subscribed before it is set up.
  void AttachMainGrid();
  void CreateFilterBar();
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

  // --- Key lists ---
  void FillClassComboList(mteGridCmb* pCombo);
  void FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);

  // --- Editing ---
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void OnEndEditing(ROWCOL row, ROWCOL column);
  void CommitEditedRow(ROWCOL row);
  // Writes the row as one undo step; false (after one message) when the template refused it.
  bool StoreRow(ROWCOL row, int refresh);
  void ShowRowError(int code, ROWCOL row);
  void OnPasteBlock(const mteCellArrayClipboardData& block);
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
  // The stored rows by id, as loaded or last written: a store changes only the fields the user changed.
  std::map<int, Record> m_loadedRecords;
  bool m_subscribed = false;
  int m_deleteFailures = 0;
  int m_deletedRows = 0;
};

}  // namespace Weldment::Machining
