// The skeleton of the sheet-metal pages whose lower grid prices operations per material class, material,
// thickness and operation (cut, punch, bend): the filter bar and its lists, loading the cost rows with the
// records they show, the key choices a new cost row may make, a stored row's key change and its refusals,
// restoring a refused key, the check of a typed value, the end of an edit and the entry row's commit,
// writing a row (only what the user changed) as one undo step, deletions and pastes as one undo step, the
// selected rows for the copy-as dialog, undo, and the page's windows. A page gives its grids, its
// operation types, how a loaded row shows and where its rules differ.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SheetMetalCostRows.h"
#include "SheetMetalTemplateFailure.h"
#include "grid/mteClipboardFormats.h"
#include "grid/mteFilterBar.h"
#include "pages/mteCostingTab.h"
#include "sheetmetal/mteSheetMetalCostMainGrid.h"
#include "sheetmetal/mteSheetMetalOperationGrid.h"
#include "mteEventBinding.h"

namespace Weldment {
class mteCellArrayClipboardData;
class mteFilterCombobox;
class mteGridCmb;
}  // namespace Weldment

namespace Weldment::SheetMetal {

// Where one cost-row page's rules differ beyond its hooks.
struct mteSheetMetalCostPageRules {
  // The units assumed until the template's settings are read.
  int units = 1;
  // The key lists offer: classes with material costs only, materials with costs only, every thickness of the
  // template (not only the material's), each text once; a key cell counts as chosen with an id above 0.
  bool classesWithCosts = false;
  bool materialsWithCosts = true;
  bool everyThickness = false;
  bool uniqueTexts = false;
  bool positiveKeyIds = false;
  // Whether a deletion of methods reads the method grid again (else only after a failed one).
  bool refillsMethodsAfterDeletion = true;
  // Whether a method-grid paste reads the page again after its undo step.
  bool reloadsAfterMethodPaste = true;
};

class mteSheetMetalCostTab : public mteCostingTab {
  DECLARE_DYNAMIC(mteSheetMetalCostTab)

 public:
  // The colours copy as and modify mark the written cost rows with.
  static constexpr COLORREF kRowCopiedColour = 0xFACE87;
  static constexpr COLORREF kRowModifiedColour = 0x90EE90;
  // Marks the cost rows of `keys`; returns the first marked row, 0 for none.
  int HighlightRows(const std::vector<mvcOperationCostKey>& keys, COLORREF colour) {
    return HighlightCostRows(CostGrid(), keys, colour);
  }
  // Filter ids: the cost grid column each filter sits above.
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kThicknessFilter = 3;
  static constexpr int kOperationFilter = 4;

  using CostKey = std::tuple<int32_t, int32_t, int32_t>;
  static CostKey KeyOf(const mvcOperationCostKey& key) {
    return {key.material_id, key.thickness_id, key.operation_id};
  }
  struct CostKeyHash {
    size_t operator()(const CostKey& key) const {
      const auto [material, thickness, operation] = key;
      return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(material)) << 40) ^
                                   (static_cast<uint64_t>(static_cast<uint32_t>(thickness)) << 20) ^
                                   static_cast<uint32_t>(operation));
    }
  };
  using LoadedCosts = std::unordered_map<CostKey, OperationCostRow, CostKeyHash>;

  void FillGrids() override;
  void RebuildFilterLists(int reset) override;
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;

  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilter(int filterId) const;
  // The stored key of a cost row (null for the entry row and rows not yet stored).
  std::optional<mvcOperationCostKey> GetCostRowKey(ROWCOL row) const { return StoredKey(row); }
  // The records the cost rows were loaded or last written with, by key.
  const LoadedCosts& GetLoadedCosts() const { return m_loadedCosts; }
  // Which key parts of a row differ from its stored key: 1 material, 2 thickness, 4 operation; all three for
  // the entry row, none for a row without a stored key.
  int GetChangedKeyParts(ROWCOL row) const;
  bool IsRowKeyChanged(ROWCOL row) const { return GetChangedKeyParts(row) != 0; }
  // Whether another cost row of the template has the row's key.
  bool RowCostExists(ROWCOL row);
  // The cost rows afresh under the filters, with the entry row.
  void FillMainGrid();
  // The selected stored rows (the entry row left out) as loaded, with the key texts they show, their class
  // and their grid row in the last field.
  std::vector<OperationCostRow> CollectSelectedRows();

 protected:
  mteSheetMetalCostTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, mteSheetMetalCostPageRules rules);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // --- What a page gives ---
  virtual mteSheetMetalCostMainGrid& CostGrid() = 0;
  const mteSheetMetalCostMainGrid& CostGrid() const { return const_cast<mteSheetMetalCostTab*>(this)->CostGrid(); }
  // The method grids on the page now (a missing one may be null).
  virtual std::vector<mteSheetMetalOperationGrid*> MethodGrids() = 0;
  virtual void Subscribe(bool on) = 0;
  virtual void FillMethodGrids() = 0;
  // The cost rows shown: one (operation, types) query each.
  virtual std::vector<std::pair<int32_t, int32_t>> CostRowQueries() = 0;
  // Appends the grid row of a loaded cost row with its class and material texts; false: not shown.
  virtual bool AppendCostRow(const OperationCostRow& row, const CString& classText, const CString& materialText) = 0;
  virtual void RefillThicknessFilter() = 0;
  virtual void RefillOperationFilter() = 0;
  // The operation the filter narrows to (0: none), the operation types the open combinations are asked for,
  // and those the operation list of a new row offers.
  virtual int32_t OperationFilterId() const = 0;
  virtual std::vector<int32_t> OpenCostTypes() = 0;
  virtual std::vector<int32_t> ChoiceOperationTypes() = 0;
  // The types a stored row is read back under.
  virtual int32_t StoredRowTypes(const mvcOperationCostKey& key) = 0;
  // A value typed or pasted into `col` must lie above this.
  virtual double SmallestValue(ROWCOL col) const = 0;
  // What a page does once a row is stored, once cost rows are deleted, and when the class filter shows all.
  virtual void AfterCostRowStored(ROWCOL row) = 0;
  virtual void AfterCostRowsDeleted() = 0;
  virtual void AfterClassFilterCleared() = 0;

  // --- Where a page may differ ---
  virtual bool IsCopyPage() const { return false; }
  virtual bool HasFilters() const { return true; }
  virtual bool IsTypedValueColumn(ROWCOL col) const { return col == 5; }
  // The decimals a value of `col` shows.
  virtual int ValueDecimals(ROWCOL) const { return 4; }
  // The unit a row is written with (the loaded one unless the page reads its own).
  virtual int32_t CostRowUnit(ROWCOL, int32_t, int32_t loadedUnit) const { return loadedUnit; }
  virtual void OnCostRowWritten(ROWCOL, int32_t) {}
  virtual void OnCostRowsLoaded() {}
  // A copy page reacts to a chosen key part; the page itself writes.
  virtual void OnCopyKeyChosen(ROWCOL) {}
  virtual void ReadSettings();
  // The copy-as pages show the cost grid alone: subclassed from `gridId`, initialized, subscribed by
  // `subscribe`, with the template's settings read (`afterSettings` may adjust the grid) and applied.
  void InitCopyAsCostGrid(UINT gridId, const std::function<void()>& subscribe,
                          const std::function<void()>& afterSettings = {});
  // The copy-as cost grid filling the page, `growX` and `growY` beyond it by the grid's frame.
  void FitCopyAsCostGrid(int growX, int growY);
  virtual void ReloadAfterError();
  virtual void OnShown() { RebuildFilterLists(0); }
  virtual void OnFiltersReset() {}
  virtual void OnMaterialFilterMoved();
  virtual void OnOtherFilterChanged(int filterId, bool changed, mteFilterCombobox& combo);
  virtual void LayoutMethodGrids(const CRect& client, const CRect& upper);
  // A stored thickness as the key cell shows it: the gauge text, or the value with 4 decimals.
  virtual CString FormatThickness(const CString& storedValue) const;
  // Puts back in a stored row the key part of column `col` (1-4) as the template holds it; column 2 brings
  // the class back too.
  virtual void RestoreKeyCell(ROWCOL row, ROWCOL col);

  // --- Windows ---
  // The cost grid on its dialog item, subscribed before its set-up (the combos keep copies of the events taken
  // in SetupGrid). False when the item is missing.
  bool AttachCostGrid(UINT itemId);
  // Attaches the filter bar to the cost grid and creates its four combos.
  void CreateFilterBar();
  // Binds the cost grid's key lists and end of edit to the skeleton, and with `edits` its stores, deletions,
  // pastes, undo and the filters.
  void SubscribeCostGrid(bool on, bool edits);
  // Binds a method grid's deletions and undo, and its paste frame where it has one, to the skeleton.
  template <class Grid>
  void SubscribeMethodGrid(bool on, Grid& grid);
  void Layout();
  template <class Entries>
  void LoadTextMap(const Entries& entries, std::map<int32_t, CString>& texts, std::map<CString, int32_t>& ids);
  static void FillTextList(mteGridCmb* pCombo, const std::map<int32_t, CString>& texts);

  // --- Filters ---
  int32_t FilterData(int filterId) const;
  void OnFilterChanged(int filterId);
  void RefillFilter(int filterId);
  void RefillClassFilter();
  void RefillMaterialFilter();
  // The operation filter: "no filter", then the operations of the types, each by name with its id.
  void FillOperationFilter(const std::vector<int32_t>& types);
  // The thickness filter emptied to "no filter"; null when it is not there.
  mteFilterCombobox* StartThicknessFilter();
  // Every thickness (or gauge) of the template, or those `material` is priced for under each (type,
  // operation) query; each id once.
  void AppendFilterThicknesses(mteFilterCombobox& combo, int32_t material,
                               const std::vector<std::pair<int32_t, int32_t>>& queries);
  int32_t GetOperationType(int32_t operationId);

  // --- Open combinations ---
  // Whether the template leaves a combination under these parts unpriced for one of the types.
  bool HasOpenCombination(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t operationId,
                          const std::vector<int32_t>& types);
  // The ids of one key part (1 class, 2 material, 3 thickness, 4 operation) among the unpriced combinations.
  std::set<int32_t> OpenKeyIds(ROWCOL part, int32_t classId, int32_t materialId, int32_t thicknessId,
                               int32_t operationId, const std::vector<int32_t>& types);
  // Shows the entry row or hides it; shown, the key cells of `mask` (8, 4, 2, 1: columns 1-4) are reset and
  // the filters of the first `filterColumns` columns copied in.
  void ShowEntryRow(bool open, int mask, ROWCOL filterColumns);

  // --- Cost rows ---
  // Reads the rows of one query under the filters; each the page shows takes its stored key and key ids and
  // is remembered as loaded.
  void AppendCostRows(int32_t operationId, int32_t types);
  bool KeyCellHasId(ROWCOL row, ROWCOL col) const { return CostCellHasId(CostGrid(), row, col); }
  int32_t KeyCellId(ROWCOL row, ROWCOL col) const { return CostCellId(CostGrid(), row, col); }
  std::optional<mvcOperationCostKey> StoredKey(ROWCOL row) const { return CostRowStoredKey(CostGrid(), row); }
  bool IsMaterialOfClass(ROWCOL row);
  // The row's class holds its material and its key and cost cells are filled; the entry row marks them.
  bool IsMainRowComplete(ROWCOL row);
  // Puts the stored key back into the key cells: column `col` (the class too for the material), all four
  // for 0; `displayNames`: class and material as the user reads them.
  void RestoreStoredKeyCells(ROWCOL row, ROWCOL col, int32_t classId, bool displayNames);

  // --- Key choices ---
  void FillClassList(mteGridCmb* pCombo);
  void FillMaterialList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillThicknessList(mteGridCmb* pCombo);
  void FillOperationList(mteGridCmb* pCombo);
  // The key combo a close-up of the current cell chose from; null for no key choice, and for the hint (the
  // cell then gets back what it had).
  mteGridCmb* ClosedKeyCombo(WPARAM wParam, LPARAM lParam, ROWCOL& row, ROWCOL& col);
  // `chosen`: the hint was picked (else the cell or the selection must show it).
  void RevertPlaceholderChoice(ROWCOL row, ROWCOL col, mteGridCmb* pCombo, bool chosen = false);
  void ResetEntryRowColumn(ROWCOL col);
  // Empties the key cells of a new row from `col` on that no longer fit its choice.
  void PrepareKeyCell(ROWCOL row, ROWCOL col);
  // A new row's choice in `col` leads on to its next key part; a complete row is stored.
  void GoToNextKeyPart(ROWCOL row, ROWCOL col);
  // A key combo's close-up: the choice taken, the copy page told, a stored row's key changed, or a new row
  // led on.
  void OnCostGridCommand(WPARAM wParam, LPARAM lParam);
  // A stored row takes a changed key part when the key stays complete and unpriced; else the user is told
  // why and the keys come back. A new class first asks for one of its materials.
  void ChangeStoredKey(ROWCOL row, ROWCOL col);

  // --- Edits ---
  // The value typed into a cost cell; nothing with the cell refused and the user told why. An emptied cell
  // keeps what is stored; a value must lie above `smallest`.
  std::optional<double> TypedCostValue(ROWCOL row, ROWCOL col, double smallest);
  // A typed value cell: checked, shown in the page's decimals and kept for the row's write.
  void OnValidateCostCell(ROWCOL row, ROWCOL col);
  void OnEndEditing(ROWCOL row, ROWCOL col);
  void CommitCostRow(ROWCOL row);
  void OnCostRowChanged(ROWCOL row, int refresh);
  void StoreCostRow(ROWCOL row, int refresh);
  // Writes the row when its key or a value changed; answers whether it wrote (the caller closes the step).
  // A key another row already prices is refused with its message and the keys come back. A template error
  // goes to the caller.
  bool WriteCostRow(ROWCOL row);
  // The pasted texts into the value cells they fall on: every value is checked before anything is written,
  // and one that is refused refuses the paste with its message. The stored rows are written as one undo
  // step; the entry row is committed once complete.
  void PasteIntoSelection(const std::vector<std::vector<CString>>& cells);
  void OnCostRowRemoved(ROWCOL row, BOOL byUser);
  void OnCostRowsDeleted();
  void OnMethodRowsDeleted();
  void OnPasteCsv(const mteCellArrayClipboardData& block);
  void OnPasteText(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  // Every selected cell (the current one without a selection) with its text: one text for every cell, or a
  // block laid over the selection. `visit` answers false to stop.
  void VisitPastedCells(const std::vector<std::vector<CString>>& cells,
                        const std::function<bool(ROWCOL, ROWCOL, const CString&)>& visit);
  void OnMethodPasteStarted();
  void OnMethodPasteFinished();
  void ReloadMethodsAndCosts();
  void OnUndo();

  // --- Helpers ---
  static int32_t MethodRowId(const mteGridBase& grid, ROWCOL row) { return CostCellId(grid, row, 0); }
  void ShowCellMessage(mteGridBase& grid, UINT messageId);
  // Writes a checked number into the cell and into the edit that is about to store it.
  void WriteCheckedNumber(mteGridBase& grid, ROWCOL row, ROWCOL col, const CString& text, int decimals = 4);
  // Runs a removal of a deletion the grid goes on with: the first failure is shown, the page is read again
  // when the deletion ends.
  template <class Remove>
  void RemoveRecord(Remove remove);
  // Runs an edit; a template error is shown once, naming the template and the row, and the page is read
  // again. False when the edit failed.
  template <class Edit>
  bool Guarded(ROWCOL row, Edit edit);

  // A value the user typed or pasted into a cost row and that is not written yet: never one read back from
  // a rounded cell.
  struct TypedCost {
    std::optional<double> value;
    std::optional<double> extraCost;
  };

  mteSheetMetalCostPageRules m_rules;
  mteFilterBar m_filterBar;
  LoadedCosts m_loadedCosts;
  std::map<ROWCOL, TypedCost> m_typedCosts;
  int m_units = 1;
  CString m_separator = u".";
  // Deletions in progress: how many records went, so that the action closes one undo step.
  int m_removedCosts = 0;
  int m_removedMethods = 0;
  bool m_reloadPending = false;
  // While a method-grid paste runs: its rows are written without undo points; whether one was written.
  bool m_methodPaste = false;
  bool m_methodPasteWrote = false;
};

template <class Entries>
void mteSheetMetalCostTab::LoadTextMap(const Entries& entries, std::map<int32_t, CString>& texts,
                                       std::map<CString, int32_t>& ids) {
  texts.clear();
  ids.clear();
  for (const auto& [value, textId] : entries) {
    texts[value] = LoadText(textId);
    ids[texts[value]] = value;
  }
}

template <class Grid>
void mteSheetMetalCostTab::SubscribeMethodGrid(bool on, Grid& grid) {
  mteBindEvent(on, grid.RowsDeleted, this, &mteSheetMetalCostTab::OnMethodRowsDeleted);
  mteBindEvent(on, grid.UndoRequested, this, &mteSheetMetalCostTab::OnUndo);
  if constexpr (requires { grid.PasteStarted; }) {
    mteBindEvent(on, grid.PasteStarted, this, &mteSheetMetalCostTab::OnMethodPasteStarted);
    mteBindEvent(on, grid.PasteFinished, this, &mteSheetMetalCostTab::OnMethodPasteFinished);
  }
}

template <class Remove>
void mteSheetMetalCostTab::RemoveRecord(Remove remove) {
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure(remove);
  if (!failure) return;
  if (!m_reloadPending) ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
  m_reloadPending = true;
}

template <class Edit>
bool mteSheetMetalCostTab::Guarded(ROWCOL row, Edit edit) {
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure(edit);
  if (!failure) return true;
  CString where = GetTitle();
  if (row != 0) where.AppendFormat(u", %u", static_cast<unsigned>(row));
  ShowTemplateError(this, m_hLanguageResources, m_pTemplate, where, *failure);
  ReloadAfterError();
  return false;
}

}  // namespace Weldment::SheetMetal
