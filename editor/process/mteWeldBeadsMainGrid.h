// The weld-bead cost table of a multibody template: for a material class, a material and a weld method,
// a bead size and its cost per length. The page fills it, hears the events and writes the template; the
// grid offers no copy or paste.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "costingDelegateDefine.h"
#include "grid/mteFiltersGrid.h"

namespace Weldment {

class mteGridCmb;
class mteGridIdDBAttribute;
class mteMaterialGeneralGridCmb;
class mteMaterialSpecificGridCmb;

class mteWeldBeadsMainGrid : public mteFiltersGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;

  mteWeldBeadsMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~mteWeldBeadsMainGrid() override;

  // --- Events (ValidateCell, EndEditing, CommandReceived and UndoRequested are the base's) ---
  ComboEvent GeneralComboChanged;
  ComboEvent SpecificComboChanged;
  ComboEvent WeldMethodComboChanged;
  costingDelegateDefine::delegate<void()> EntryRowAdded;
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;

  void ApplyGridSettings() override;
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 6; }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;

  // A stored bead's row; its size and cost as the template holds them, its id (when given) under
  // `idAttribute` on the row's number cell.
  void AddWeldBeadRow(const CString& classText, const CString& material, const CString& weldMethod, double size,
                      double cost, WORD idAttribute = 0, int32_t id = 0);
  // `count` stored beads' rows added at the end one after another (a fill), each as AddWeldBeadRow adds
  // it: the rows are inserted at once, the looks of a row's cells are built once and a row changes only
  // their values, not a style built and freed per cell; the rows get their height when the writer goes.
  class StoredRowWriter {
   public:
    StoredRowWriter(mteWeldBeadsMainGrid& grid, WORD idAttribute, ROWCOL count);
    ~StoredRowWriter();
    StoredRowWriter(const StoredRowWriter&) = delete;
    StoredRowWriter& operator=(const StoredRowWriter&) = delete;
    void Add(const CString& classText, const CString& material, const CString& weldMethod, double size, double cost,
             int32_t id);

   private:
    // A stored number's text, made once per value: a bead table repeats its sizes and costs.
    const CString& ShownText(double value);

    mteWeldBeadsMainGrid& m_grid;
    ROWCOL m_first;
    ROWCOL m_next;
    ROWCOL m_end;
    CGXStyle m_number;
    mteGridIdDBAttribute* m_rowId = nullptr;  // m_number's, when the rows carry ids
    CGXStyle m_combos[3];
    CGXStyle m_shownNumber;
    std::unordered_map<uint64_t, CString> m_shownTexts;
  };
  void ResetWeldBeadEntryRow();
  // Bits 4 class (key text), 2 material, 1 weld method of the entry row put back.
  void ResetWeldBeadEntryCells(int mask);
  void RefillMaterialCombo(ROWCOL row);
  void MarkCostCell(ROWCOL row);
  void HighlightRow(ROWCOL row);
  void RestoreRowColors(ROWCOL row);
  void RestoreAllRowColors();
  BOOL GetSelectedRowNumbers(ROWCOL& firstRow, ROWCOL& count, CRowColArray& rows) const;

  mteMaterialGeneralGridCmb* GetClassCombo() const { return m_pClassCombo; }
  mteMaterialSpecificGridCmb* GetMaterialCombo() const { return m_pMaterialCombo; }
  mteGridCmb* GetWeldMethodCombo() const { return m_pWeldMethodCombo; }

 private:
  void WriteClassKeyCell(ROWCOL row);

  mteMaterialGeneralGridCmb* m_pClassCombo = nullptr;
  mteMaterialSpecificGridCmb* m_pMaterialCombo = nullptr;
  mteGridCmb* m_pWeldMethodCombo = nullptr;
  std::unique_ptr<ComboEvent> m_classCopy, m_materialCopy, m_weldMethodCopy;
};

}  // namespace Weldment
