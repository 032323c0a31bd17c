// The grid of both rule pages: one row per rule of the template (name, category, structure) and the entry
// row in which a new rule is typed. It keeps the entry row in its start state, offers a context menu,
// copies and pastes whole rule rows, and raises an event for every step; the pages do the template work.
#pragma once

#include <memory>

#include "controls/mteGridCmb.h"
#include "costingDelegateDefine.h"
#include "grid/mteGridBase.h"
#include "mteRuleStructureCmb.h"

class CGXEditControl;

namespace Weldment {

class RulesGrid : public mteGridBase {
 public:
  static constexpr UINT kControlId = 4413;
  static constexpr WORD kCategoryComboId = 198;
  static constexpr WORD kStructureComboId = 199;
  static constexpr UINT kContextMenu = 4018;
  static constexpr UINT kTextNameHeader = 4407;
  static constexpr UINT kTextCategoryHeader = 4408;
  static constexpr UINT kTextStructureHeader = 4409;
  static constexpr UINT kTextNoStructure = 4415;
  static constexpr UINT kTextCustomOperationStructure = 4418;
  static constexpr UINT kTextCostValueStructure = 4419;
  static constexpr UINT kTextNoCategory = 4426;
  static constexpr UINT kTextNoCategoryCell = 32960;
  static constexpr UINT kTextSemicolonRefused = 4590;
  static constexpr int kRowHeight = 20;

  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;
  typedef costingDelegateDefine::delegate<void(ROWCOL, ROWCOL)> CellEvent;

  RulesGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~RulesGrid() override;

  // --- Events, in the order the pages know them ---
  costingDelegateDefine::delegate<void(ROWCOL)> RulePasted;
  costingDelegateDefine::delegate<void()> RowsDeleted;
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;
  // (row, answer out, 1): a non-zero answer lets the row be copied.
  costingDelegateDefine::delegate<void(ROWCOL, int&, int)> CopyQuery;
  ComboEvent CategoryCombo;
  // Handed to the structure combo's second list, which nothing raises.
  ComboEvent StructureCombo;
  costingDelegateDefine::delegate<void()> CategoryChosen;
  costingDelegateDefine::delegate<void(ROWCOL)> StructureChosen;
  costingDelegateDefine::delegate<void(ROWCOL, int)> RowEdited;
  // A cell of the row changed (a combo pick): the page decides whether the row is complete.
  costingDelegateDefine::delegate<void(ROWCOL)> RuleRowChanged;
  costingDelegateDefine::delegate<void(ROWCOL, int)> RowHeaderChosen;
  // ValidateCell (the base's event) is the page's validation of a cell; it answers with SetCellAccepted.
  costingDelegateDefine::delegate<void(ROWCOL, CString&)> PastedName;
  CellEvent StructureCellLeft;
  // Command 32883 reaches the page through the base's UndoRequested.
  costingDelegateDefine::delegate<void()> EntryStarted;
  costingDelegateDefine::delegate<void()> EntryRowReady;

  // --- Virtual operations of the base ---
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ApplyGridSettings() override;
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  // The new entry row after a stored rule.
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }
  BOOL IsRowIncomplete(ROWCOL row) override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  BOOL LoadContextMenu(CMenu& menu) override;
  void ShowContextMenu(CPoint point) override;
  void DeleteSelectedRows() override;
  void ResetEntryRowHint() override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;

  // --- Notifications of the grid kit ---
  BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SMART) override;
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;

  // --- Rows ---
  // A stored rule below the last row: the name editable, category and structure static.
  void AddRuleRow(const CString& name, const CString& categoryText, const CString& structureText);
  // The row back in the entry row's start state (hint, empty combos), its id attribute kept.
  void ResetRuleRow(ROWCOL row);
  void SetStructureCell(ROWCOL row, ROWCOL column);
  void MakeCellStatic(ROWCOL row, ROWCOL column);
  // Finishes the edited row (see the row-edited event).
  void EndRowEdit();
  void SetRowCompleteFlag(int flag) { m_rowComplete = flag; }
  int GetRowCompleteFlag() const { return m_rowComplete; }
  int GetRowBlankFlag() const { return m_rowBlank; }

  mteGridCmb* GetCategoryCombo() const { return m_pCategoryCombo; }
  mteRuleStructureCmb* GetStructureCombo() const { return m_pStructureCombo; }

 private:
  CString Text(UINT id) const;
  // Structures 1 and 2 are the only ones whose rows can be copied and pasted whole.
  bool IsCopyableStructureText(const CString& text) const;
  void InitCombosForRow(ROWCOL row);
  void ShowRuleMessage(const CString& text);

  mteGridCmb* m_pCategoryCombo = nullptr;
  mteRuleStructureCmb* m_pStructureCombo = nullptr;
  CGXEditControl* m_pEdit = nullptr;
  std::unique_ptr<ComboEvent> m_categoryComboCopy;
  std::unique_ptr<CellEvent> m_structureCellLeftCopy;
  std::unique_ptr<ComboEvent> m_structureComboCopy;
  int m_comboClosed = 0;
  int m_rowBlank = 0;
  int m_rowComplete = 0;
};

}  // namespace Weldment
