// The table of a template's custom operations: one row per stored operation and the entry row where a
// new one is typed. The same grid serves the three template kinds; the multibody kind (2) has no material
// class column. The grid never touches the template: the page fills it and hears through the events what
// the user did, answering through SetNewRowValid and the cell-accept flag.
#pragma once

#include <memory>

#include "costingDelegateDefine.h"
#include "grid/mteGridBase.h"

namespace Weldment {

class mteGridCmb;
class mteGridEdit;

class mteCustomOpsGrid : public mteGridBase {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;

  static constexpr UINT kContextMenu = 4018;
  static constexpr int kMultibodyKind = 2;

  // kind: 0 sheet metal, 1 machining, 2 multibody.
  mteCustomOpsGrid(HINSTANCE languageModule, HINSTANCE libraryModule, int kind);
  ~mteCustomOpsGrid() override;

  // --- Events (ValidateCell and UndoRequested are the base's) ---
  costingDelegateDefine::delegate<void()> RowsDeleted;
  // A combo asks for its list (the combo keeps a copy of the handlers subscribed before SetupGrid).
  ComboEvent TypeComboChanged;
  ComboEvent DistributionComboChanged;
  ComboEvent AlwaysIncludedComboChanged;
  ComboEvent UnitComboChanged;
  ComboEvent MaterialClassComboChanged;
  // A stored row was edited, the entry row became a stored row, or a paste wrote into the row.
  costingDelegateDefine::delegate<void(ROWCOL)> RowCommitted;
  ComboEvent TypeListClosed;
  ComboEvent DistributionListClosed;
  ComboEvent AlwaysIncludedListClosed;
  ComboEvent UnitListClosed;
  ComboEvent MaterialClassSelected;
  // A row with a record goes: flag 1 the user deleted it, 0 the grid is cleared for a refill.
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;
  // After each list event: the page tests the row and answers with SetNewRowValid.
  costingDelegateDefine::delegate<void(ROWCOL)> ListChosen;
  // After a paste of numbers has reported its rows with RowCommitted (IsPasting answers 1 meanwhile): the
  // page closes the paste as one undo step.
  costingDelegateDefine::delegate<void()> PasteWritten;

  // --- Grid-base overrides ---
  void ApplyGridSettings() override;
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return static_cast<int>(ColumnCount()); }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void ShowContextMenu(CPoint point) override;
  void DeleteSelectedRows() override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;

  // --- Window and grid-kit overrides ---
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;

  // --- Operations the page calls ---
  // One stored operation at the end of the grid (kinds 0 and 1).
  void AddOperationRow(const CString& name, const CString& type, const CString& cost, const CString& setupCost,
                       const CString& distribution, const CString& alwaysIncluded, const CString& unit,
                       const CString& materialClass);
  // The same without a material class (the multibody page): always included goes to column 7.
  void AddOperationRow(const CString& name, const CString& type, const CString& cost, const CString& setupCost,
                       const CString& distribution, const CString& alwaysIncluded, const CString& unit);
  // A refused value: column 1 gets the hint back, columns 3 and 5 an empty white text (last row only).
  void ClearValueCell(ROWCOL column);
  void SetNewRowValid(int flag) { m_newRowValid = flag; }
  int IsNewRowValid() const { return m_newRowValid; }
  BOOL IsPasting() const { return m_pasting; }
  // Whether the type text names a type with a fixed unit (texts 4079, 4083, 4080, 4170, 4379, any case).
  BOOL IsFixedUnitType(const CString& typeText) const;

  int GetKind() const { return m_kind; }
  ROWCOL ColumnCount() const { return m_kind == kMultibodyKind ? 7 : 8; }
  ROWCOL AlwaysIncludedColumn() const { return m_kind == kMultibodyKind ? 7 : 8; }
  mteGridCmb* GetTypeCombo() const { return m_pTypeCombo; }
  mteGridCmb* GetDistributionCombo() const { return m_pDistributionCombo; }
  mteGridCmb* GetAlwaysIncludedCombo() const { return m_pAlwaysIncludedCombo; }
  mteGridCmb* GetUnitCombo() const { return m_pUnitCombo; }
  mteGridCmb* GetMaterialClassCombo() const { return m_pMaterialClassCombo; }

 private:
  struct ComboLink {
    mteGridCmb* combo;
    std::unique_ptr<ComboEvent> copy;
  };
  mteGridCmb* MakeCombo(WORD id, int notifyOnOpen, ComboEvent& listRequest);
  void AddRow(const CString& name, const CString& type, const CString& cost, const CString& setupCost,
              const CString& distribution, const CString& alwaysIncluded, const CString& unit,
              const CString* materialClass);
  void InitComboOn(mteGridCmb* combo, ROWCOL row, ROWCOL column);
  // A list closed or a class chosen: the row becomes the edited row, the page is asked, and a row it found
  // complete is finished.
  void ListClosed(mteGridCmb* combo, ComboEvent& closedEvent, ROWCOL row);
  void FinishRowEdit();
  void RestoreHint(ROWCOL row);

  int m_kind;
  int m_comboChoicePending = 0;
  int m_newRowValid = 0;
  BOOL m_pasting = FALSE;
  mteGridCmb* m_pTypeCombo = nullptr;
  mteGridCmb* m_pDistributionCombo = nullptr;
  mteGridCmb* m_pAlwaysIncludedCombo = nullptr;
  mteGridCmb* m_pUnitCombo = nullptr;
  mteGridCmb* m_pMaterialClassCombo = nullptr;
  mteGridEdit* m_pEdit = nullptr;
  std::vector<ComboLink> m_links;
};

}  // namespace Weldment
