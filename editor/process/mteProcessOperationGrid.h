// What the detail tables of the process pages share (cutting machines, library features): a name with
// its hint in the entry row, number columns, a setup-distribution combo whose close-up finishes the row
// edit, pastes of numbers written by the grid itself and reported per cell, and a name pasted as text.
#pragma once

#include <memory>

#include "costingDelegateDefine.h"
#include "grid/mteOperationGrid.h"

namespace Weldment {

class mteGridCmb;
class mteGridEdit;

struct mteProcessOperationLayout {
  ROWCOL columns;
  const char* requiredColumns;  // '0'/'1', last character column 1
  ROWCOL nameColumn;
  // Columns whose typed text must be a number.
  ROWCOL firstNumberColumn, lastNumberColumn;
  // The columns a CSV copy may take, and those a CSV paste may write.
  ROWCOL firstCopyColumn, lastCopyColumn;
  ROWCOL firstPasteColumn, lastPasteColumn;
  ROWCOL distributionColumn;
  // Number columns of a stored row that read 0 when left blank.
  ROWCOL firstZeroedColumn, lastZeroedColumn;
  // The default-mark radio column (0: none); a click there stores at once and commits nothing.
  ROWCOL radioColumn;
};

class mteProcessOperationGrid : public mteOperationGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;

  mteProcessOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule, mteProcessOperationLayout layout);
  ~mteProcessOperationGrid() override;

  // --- Events (RowChanged, ValidateCell, UndoRequested and RowsDeleted are the bases') ---
  ComboEvent DistributionComboChanged;
  // A row with a record goes: flag 1 the user deleted it, 0 the rows are cleared for a refill.
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;
  // After a paste of numbers has reported each written cell with RowChanged(row, 0): the page closes the
  // paste as one undo step.
  costingDelegateDefine::delegate<void()> PasteWritten;

  // --- Base overrides ---
  void SetupGrid() override;
  void ResetContents() override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  // The radio column marks one stored row: the clicked one, also when it already was the default.
  BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;

  // The rows' colours: light blue over the data columns, white again for one row or all stored rows.
  void HighlightRow(ROWCOL row);
  void RestoreRowColors(ROWCOL row);
  void RestoreAllRowColors();

  // Raised when a stored row's radio was clicked.
  costingDelegateDefine::delegate<void(ROWCOL)> DefaultChosen;

  mteGridCmb* GetDistributionCombo() const { return m_pDistributionCombo; }
  const mteProcessOperationLayout& GetLayout() const { return m_layout; }

 protected:
  // The distribution list closed on the current row with a text: the derived grid decides what follows.
  virtual void OnDistributionListClosed(ROWCOL row) = 0;
  // The decimals a number column shows.
  virtual int GetDecimals(ROWCOL) const { return 4; }
  // A finished row edit: a complete entry row becomes a stored row under a fresh entry row, a stored row
  // is reported; RowChanged(row, 1) either way.
  void CommitRowEdit();
  void InitDistributionComboOn(ROWCOL row);
  void RestoreNameHint(ROWCOL row);

  mteProcessOperationLayout m_layout;
  mteGridCmb* m_pDistributionCombo = nullptr;
  mteGridEdit* m_pEdit = nullptr;
  int m_listClosedPending = 0;

 private:
  std::unique_ptr<ComboEvent> m_distributionCopy;
};

}  // namespace Weldment
