// The main grid of the sheet-metal template's material page: one row per material with its class, its
// specific material and the name the cost engineer gives it, and an entry row at the bottom where a new
// material is composed. The grid owns the cells, the combo cells and the copy, paste and menu rules; the
// page fills the rows, refills the combo lists when asked and stores what it hears through the events.
#pragma once

#include <map>
#include <memory>

#include "costingDelegateDefine.h"
#include "grid/mteFiltersGrid.h"
#include "materials/mteMaterialGridCmbs.h"

namespace Weldment {

class mteGridEdit;

class mteMaterialMainGrid : public mteFiltersGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;

  static constexpr UINT kTextClassHeader = 4045;
  static constexpr UINT kTextSpecificHeader = 4044;
  static constexpr UINT kTextNameHeader = 4046;
  static constexpr UINT kTextClassKey = 4171;
  static constexpr UINT kTextSpecificKey = 4172;
  static constexpr COLORREF kComboInterior = 0xF0F0F0;

  mteMaterialMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteMaterialMainGrid() override;

  // --- Events (CommandReceived, UndoRequested and RowsDeleted are the bases') ---
  // The class or the specific list is about to open; the page refills it.
  ComboEvent GeneralComboChanged;
  ComboEvent SpecificComboChanged;
  costingDelegateDefine::delegate<void()> EntryRowAdded;
  // A row with a record goes: flag 1 for the user's deletion, 0 while the rows are being reset.
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;

  // --- Grid-base overrides ---
  void ApplyGridSettings() override;
  // The combos copy the grid's combo events as subscribed now: pages subscribe first.
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 3; }
  void AppendEntryRow() override;
  BOOL HasIncompleteRow() override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void ResetEntryRowHint() override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SMART) override;

  // --- What the page calls ---
  void SetNameCell(ROWCOL row, const CString& text);
  void SetClassCell(ROWCOL row, const CString& text, void* classObject);
  void SetSpecificCell(ROWCOL row, const CString& text, void* materialObject);
  // Turns the last row into a blank entry row.
  void BlankEntryRow();
  // Bit 0: no class filter is chosen, so the entry row is free again.
  void ResetEntryRow(int filterBits);
  // Key 1 holds the chosen class filter's text; a class the material manager knows fixes the entry row's
  // class cell to it.
  void PresetClassFromFilters(const std::map<int, CString>& filters);
  // Refills the specific list for the row's class and offers it at once when it has entries.
  void ActivateSpecificCombo(ROWCOL row);
  void ResetClassTextColor(ROWCOL row);

  mteMaterialGeneralGridCmb* GetGeneralCombo() const { return m_pGeneralCombo; }
  mteMaterialSpecificGridCmb* GetSpecificCombo() const { return m_pSpecificCombo; }

 private:
  void SetClassPlaceholder(ROWCOL row, COLORREF interior);
  BOOL IsSingleNameCell(ROWCOL lastRow) const;

  mteMaterialGeneralGridCmb* m_pGeneralCombo = nullptr;
  mteMaterialSpecificGridCmb* m_pSpecificCombo = nullptr;
  mteGridEdit* m_pEdit = nullptr;
  // What the combos' events call: copies of the grid's lists taken in SetupGrid.
  std::unique_ptr<ComboEvent> m_generalCopy;
  std::unique_ptr<ComboEvent> m_specificCopy;
};

}  // namespace Weldment
