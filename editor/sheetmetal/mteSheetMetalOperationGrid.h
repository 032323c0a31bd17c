// What the detail grids of the sheet-metal cut and bend pages share: one operation per row, a radio
// column that marks the default operation, an entry row at the bottom whose name cell shows a hint, the
// commit routine that turns a complete entry row into a data row, the combo close-up that swallows the
// one end of editing following it, the defaults of emptied value cells and the clipboard rules of the
// value columns. The grids never touch the template: the page stores what it hears through the events.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteOperationGrid.h"
#include "mteSheetMetalPaste.h"

namespace Weldment {

class mteGridEdit;
class mteGridCmb;

// Combo cells of the sheet-metal detail grids.
constexpr WORD kCutMethodCmbId = 195;
constexpr WORD kSetupDistributionCmbId = 122;
// Texts of the language module.
constexpr UINT kTextDefaultHeader = 4088;
constexpr UINT kTextSetupCostHeader = 4098;
constexpr UINT kTextDistributionHeader = 4034;
constexpr UINT kTextCutMethodHeader = 4386;

// What sets one grid of the family apart.
struct mteSheetMetalOperationLayout {
  ROWCOL columns;                   // SetColCount
  int columnTotal;                  // GetColumnTotal
  const char* requiredColumns;      // '0'/'1', last character column 1
  std::vector<int> kinds;           // column kinds from column 0
  ROWCOL firstValueColumn;          // copied and offered for CSV paste: first to last value column
  ROWCOL lastValueColumn;
  std::vector<ROWCOL> csvColumns;   // the columns a CSV block may be pasted into
  std::vector<ROWCOL> zeroOnLeave;  // value columns an emptied data-row cell of which shows 0
  bool checkPastedNumbers;          // pasted numbers must lie above the resolution of 4 decimals
  ROWCOL nameColumn = 2;            // the name, with the entry row's hint
  bool radioColumn = true;          // column 1 marks the default operation
};

class mteSheetMetalOperationGrid : public mteOperationGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;
  typedef costingDelegateDefine::delegate<void(ROWCOL)> RowEvent;

  mteSheetMetalOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                             mteSheetMetalOperationLayout layout);
  ~mteSheetMetalOperationGrid() override;

  // --- Events shared by the family (ValidateCell and UndoRequested are the base's) ---
  RowEvent RowCommitted;
  RowEvent DefaultChosen;
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;
  // A paste reports each row it wrote; these frame them, so that a page can close one undo step.
  costingDelegateDefine::delegate<void()> PasteStarted;
  costingDelegateDefine::delegate<void()> PasteFinished;

  // The page checks the value cells itself and names what is wrong with a typed text: the grid's own check
  // would put such a text back without a word.
  void LeaveValuesToPage() { m_pageChecksValues = true; }
  // A refill ends the edit a close-up began: the next edit is the user's own.
  void ForgetCloseUp() { m_closeUp = 0; }

  // --- Grid-base overrides ---
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return m_layout.columnTotal; }
  BOOL HasIncompleteRow() override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void ResetEntryRowHint() override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;

  // --- Grid-kit and window overrides ---
  BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The commit routine: a complete entry row becomes a data row under a fresh entry row; a data row is
  // reported to the page. The edited row and the cell-accepted flag are 0 afterwards.
  void CommitEditedRow(ROWCOL row, ROWCOL col);
  // The commit routine for a pick that completes its row at the close-up: the pick is stored first, so
  // that the fresh entry row binding the combo anew cannot lose it.
  void CommitPick(ROWCOL row, ROWCOL col);
  int GetCloseUpFlag() const { return m_closeUp; }
  mteGridEdit* GetEditControl() const { return m_pEdit; }
  const mteSheetMetalOperationLayout& GetLayout() const { return m_layout; }

 protected:
  // Creates the edit control (165) and registers it as the default control.
  void CreateEditControl();
  // Makes a combo cell control (window styles of every combo cell), chains the grid's change event to it
  // (a copy of the handlers subscribed now) and registers it.
  mteGridCmb* CreateCombo(WORD id, ComboEvent& changed, BOOL bDefault);
  // Binds a combo to a cell of the entry row and lets the page refill its list.
  void InitComboOn(mteGridCmb* combo, ROWCOL row, ROWCOL col);
  void WriteHeaders(const std::vector<std::pair<ROWCOL, CString>>& headers);
  CString Text(UINT id) const;

  // What differs between the grids.
  virtual bool CommitsOnEndEditing(ROWCOL col) const = 0;
  virtual bool MarksRadioOnCommit() const { return true; }
  virtual void CommitDataRow(ROWCOL edited, ROWCOL /*col*/) { RowCommitted(edited); }
  // The completed entry row became a data row.
  virtual void RaiseEntryRowCommitted(ROWCOL row) { RowCommitted(row); }
  // Raised for each cell a paste writes.
  virtual void RaisePasted(ROWCOL row, ROWCOL col) = 0;
  // A combo's list closed (CBN_CLOSEUP of one of the grid's combos).
  virtual void OnListClosed(WPARAM wParam, LPARAM lParam) = 0;
  // Column 2 of a data row was left with an empty name.
  virtual void OnNameEmptied(ROWCOL) {}
  // Escape on the entry row: the name hint back (the time grid keeps the base's).
  virtual bool ResetsNameHint() const { return true; }
  // Enter in a data row (the method grids move); answers whether the key was taken.
  virtual bool OnEnterKey(ROWCOL, ROWCOL) { return false; }
  // The insert commands 32885 and 32886 (not the time grid).
  virtual bool TakesInsertCommands() const { return true; }
  // A row inserted by command gets the combo cell of its grid, so that it can be completed like the entry
  // row.
  virtual void PrepareInsertedRow(ROWCOL) {}

  // Whether the column takes typed and pasted numbers.
  bool IsValueColumn(ROWCOL col) const;
  bool IsDataRow(ROWCOL row) const { return row >= 1 && row < GetRowCount(); }
  void PasteText(ROWCOL row, ROWCOL col, const CString& text);
  // Why the grid does not take a block (the message to show), 0 when it does.
  UINT PasteRefusal(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  // Tells the user why the clipboard's block cannot go into the selection.
  void ExplainRefusedPaste();

  mteSheetMetalOperationLayout m_layout;
  mteGridEdit* m_pEdit = nullptr;
  int m_closeUp = 0;
  bool m_pageChecksValues = false;

 private:
  BOOL InsertRowCommand(UINT command);

  std::vector<std::unique_ptr<ComboEvent>> m_comboEventCopies;
  std::vector<std::pair<mteGridCmb*, ComboEvent*>> m_chainedCombos;
};

}  // namespace Weldment
