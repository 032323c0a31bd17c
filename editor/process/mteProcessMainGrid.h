// What the keyed cost tables of the process pages share (cut-plate costs, library feature costs): a
// material class combo and a material combo that opens once a class is chosen, further key combos of the
// derived grid, one cost column, an entry row at the bottom, and pastes of costs handed to the page,
// which writes the template.
#pragma once

#include <memory>
#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteFiltersGrid.h"

namespace Weldment {

class mteGridCmb;
class mteMaterialGeneralGridCmb;
class mteMaterialUserNameGridCmb;

class mteProcessMainGrid : public mteFiltersGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;
  typedef costingDelegateDefine::delegate<void(mteGridCmb*, mteGridCmb*)> ComboPairEvent;

  // costColumn 0: the grid shows no cost; costsAboveZero: pasted costs must exceed 0.00001.
  mteProcessMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule, ROWCOL costColumn, bool costsAboveZero);
  ~mteProcessMainGrid() override;

  // --- Events (ValidateCell, EndEditing, CommandReceived, UndoRequested, RowsDeleted are the bases') ---
  ComboEvent GeneralComboChanged;
  ComboPairEvent UserNameComboChanged;
  // A row with a record goes: flag 1 the user deleted it, 0 the rows are cleared for a refill.
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&)> PasteBlockRequested;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)> PasteValueRequested;

  // --- Grid-base overrides ---
  void SetupGrid() override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  mteMaterialGeneralGridCmb* GetClassCombo() const { return m_pClassCombo; }
  mteMaterialUserNameGridCmb* GetMaterialCombo() const { return m_pMaterialCombo; }
  ROWCOL GetCostColumn() const { return m_costColumn; }

 protected:
  // Creates a plain key combo whose list request calls a copy of `listRequest` (taken now).
  mteGridCmb* MakeKeyCombo(WORD id, int notifyOnOpen, const CString& keyText, ComboEvent& listRequest);
  // The class cell showing the class combo's key text in grey italics, the combo bound there and asked
  // for its list.
  void WriteClassKeyCell(ROWCOL row);
  // Puts the combo on the cell, asks for its list and, when the list has entries, opens the cell.
  void DropDownCombo(mteGridCmb* combo, ROWCOL row, ROWCOL column);
  void HideCombos();
  void PaintRow(ROWCOL row, ROWCOL lastColumn, COLORREF color);

  ROWCOL m_costColumn;
  bool m_costsAboveZero;
  mteMaterialGeneralGridCmb* m_pClassCombo = nullptr;
  mteMaterialUserNameGridCmb* m_pMaterialCombo = nullptr;
  std::vector<mteGridCmb*> m_keyCombos;

 private:
  std::unique_ptr<ComboEvent> m_classCopy;
  std::unique_ptr<ComboPairEvent> m_materialCopy;
  std::vector<std::pair<mteGridCmb*, std::unique_ptr<ComboEvent>>> m_keyCopies;
};

}  // namespace Weldment
