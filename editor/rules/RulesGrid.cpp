// Rule grid: columns and cell controls, the entry row's start state, the combo close-up protocol, the
// context menu and whole-row copy and paste of rules.
#include "RulesGrid.h"

#include <optional>

#include "controls/mteGridEdit.h"
#include "grid/CGXFont.h"
#include "grid/mteFiltersGrid.h"
#include "mteCellAttributes.h"
#include "mteGridServices.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/CMenu.h"

namespace Weldment {

namespace {

// A drop-down list accepts picks but no typing, so category and structure texts come from the
// combo's own entries.
constexpr DWORD kRuleComboStyle = WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
constexpr UINT kRuleCurrentCellFlags = GX_SCROLLINVIEW | GX_SMART;  // the kit's 10

// Refusals of a pasted rule row. A value holding ";" would split into two stored pieces.
constexpr const char16_t* kNotARuleRow =
    u"The clipboard does not hold a rule row that can be pasted here: a rule row of a material rule that adds "
    u"a custom operation or a cost value, with its name, category and structure.";
constexpr const char16_t* kEmptyRuleName = u"The pasted rule row has no name. Nothing was pasted.";
// Used only if the language module has no text for this refusal; "%s" takes the pasted name.
constexpr const char16_t* kSemicolonInName =
    u"The pasted rule name \"%s\" holds a \";\", which rule names may not contain. Nothing was pasted.";

}  // namespace

RulesGrid::RulesGrid(HINSTANCE languageModule, HINSTANCE libraryModule) : mteGridBase(languageModule, libraryModule) {
  SetRequiredColumns("000000000111");
}

// The combos hold pointers to the event copies owned by this grid, so these are unsubscribed
// before the copies are destroyed. Only then are the grid's own events cleared.
RulesGrid::~RulesGrid() {
  // Combo and copy are both tested because set-up may not have run before the grid is destroyed.
  if (m_pCategoryCombo && m_categoryComboCopy)
    m_pCategoryCombo->GetChangeEvent() -= std::make_pair(m_categoryComboCopy.get(), &ComboEvent::operator());
  if (m_pStructureCombo && m_structureCellLeftCopy)
    m_pStructureCombo->CellLeft -= std::make_pair(m_structureCellLeftCopy.get(), &CellEvent::operator());
  if (m_pStructureCombo && m_structureComboCopy)
    m_pStructureCombo->SecondComboList -= std::make_pair(m_structureComboCopy.get(), &ComboEvent::operator());
  RulePasted.Clear();
  RowsDeleted.Clear();
  RowRemoving.Clear();
  CopyQuery.Clear();
  CategoryCombo.Clear();
  StructureCombo.Clear();
  CategoryChosen.Clear();
  StructureChosen.Clear();
  RowEdited.Clear();
  RuleRowChanged.Clear();
  RowHeaderChosen.Clear();
  PastedName.Clear();
  StructureCellLeft.Clear();
  EntryStarted.Clear();
  EntryRowReady.Clear();
}

CString RulesGrid::Text(UINT id) const { return mvuLoadString(m_languageModule, id); }

// Compares the shown text in the grid's language, not an id. A row copied under another language
// with different wording is therefore not accepted for pasting.
bool RulesGrid::IsCopyableStructureText(const CString& text) const {
  return text == Text(kTextCustomOperationStructure) || text == Text(kTextCostValueStructure);
}

// --- Set-up ---

void RulesGrid::ApplyGridSettings() {
  mteGridBase::ApplyGridSettings();
  SetColCount(3);
  // Leaves only the rows above the first data row; rule rows and the entry row are added later.
  SetRowCount(m_firstDataRow - 1);
  SetGreyCellText(0, 1, Text(kTextNameHeader));
  SetGreyCellText(0, 2, Text(kTextCategoryHeader));
  SetGreyCellText(0, 3, Text(kTextStructureHeader));
}

// Each control is created only if it does not exist yet, so a repeated call neither duplicates
// controls nor subscribes handlers twice.
void RulesGrid::SetupGrid() {
  mteGridBase::SetupGrid();
  if (!m_pEdit) {
    m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
    RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
  }
  if (!m_pCategoryCombo) {
    m_pCategoryCombo = new mteGridCmb(this, m_languageModule, m_libraryModule, 0);
    m_pCategoryCombo->Create(kRuleComboStyle, kCategoryComboId);
    // The pages subscribe before set-up: the combos keep a copy of the handlers subscribed by now.
    m_categoryComboCopy = std::make_unique<ComboEvent>(CategoryCombo);
    m_pCategoryCombo->GetChangeEvent() += std::make_pair(m_categoryComboCopy.get(), &ComboEvent::operator());
    RegisterControl(kCategoryComboId, m_pCategoryCombo, FALSE, TRUE);
  }
  if (!m_pStructureCombo) {
    m_pStructureCombo = new mteRuleStructureCmb(this, m_languageModule, m_libraryModule);
    m_pStructureCombo->Create(kRuleComboStyle, kStructureComboId);
    // The same rule as for the category combo: a handler added to StructureCellLeft or
    // StructureCombo after this point is not in the copies and is not reached through the combo.
    m_structureCellLeftCopy = std::make_unique<CellEvent>(StructureCellLeft);
    m_pStructureCombo->CellLeft += std::make_pair(m_structureCellLeftCopy.get(), &CellEvent::operator());
    m_structureComboCopy = std::make_unique<ComboEvent>(StructureCombo);
    m_pStructureCombo->SecondComboList += std::make_pair(m_structureComboCopy.get(), &ComboEvent::operator());
    RegisterControl(kStructureComboId, m_pStructureCombo, FALSE, TRUE);
  }
}

void RulesGrid::ResetContents() { ClearRows(); }

int RulesGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 1:
    case 2:
      return 13;
    case 3:
      return 3;
    default:
      return 0;
  }
}

// --- Rows ---

void RulesGrid::InitCombosForRow(ROWCOL row) {
  if (m_pCategoryCombo) {
    m_pCategoryCombo->Init(row, 2);
    m_pCategoryCombo->NotifySelectionChanged();
  }
  if (m_pStructureCombo) {
    m_pStructureCombo->Init(row, 3);
    m_pStructureCombo->NotifySelectionChanged();
  }
}

// The new row becomes the last one, and being last is what marks it as the entry row throughout
// the grid. The combo steps are skipped if set-up has not created the controls.
void RulesGrid::AppendEntryRow() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetCellTextAndColor(row, 1, CString(), kWhite);
  SetCurrentCell(row, 1, kRuleCurrentCellFlags);
  SetControlCell(row, 2, kCategoryComboId, CString(), FALSE);
  if (m_pCategoryCombo) {
    m_pCategoryCombo->Init(row, 2);
    m_pCategoryCombo->NotifySelectionChanged();
  }
  SetControlCell(row, 3, kStructureComboId, CString(), FALSE);
  if (m_pStructureCombo) {
    m_pStructureCombo->Init(row, 3);
    m_pStructureCombo->NotifySelectionChanged();
  }
  // The hint replaces the empty name written above. IsRowIncomplete counts it as blank, so the row
  // is still taken as untouched.
  SetHintCell(row, 1);
  SetRowHeight(row, row, mvcScaleX(kRowHeight));
  if (m_hWnd) {
    CRect client;
    GetClientRect(&client);
    // The size is unchanged; the message is sent so that the grid runs its resize handling with
    // the added row.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  }
  RelayoutParent();
}

// In a stored rule only the name can be edited; category and structure are fixed as static text.
void RulesGrid::AddRuleRow(const CString& name, const CString& categoryText, const CString& structureText) {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetEditCell(row, 1, name);
  SetStaticCell(row, 2, categoryText);
  SetStaticCell(row, 3, structureText);
  SetRowHeight(row, row, mvcScaleX(kRowHeight));
}

void RulesGrid::ResetRuleRow(ROWCOL row) {
  // Row 0 is the header and must not be reset.
  if (row == 0 || row > GetRowCount()) return;
  // A stored rule's category and structure cells are read-only; the entry row takes picks again.
  const BOOL locked = UnlockReadOnly();
  for (ROWCOL column : {ROWCOL(2), ROWCOL(3)})
    SetStyleRange(CGXRange(row, column), CGXStyle().SetReadOnly(FALSE), gxOverride);
  // The lock is restored only if it was on before, so a caller that had already unlocked the grid
  // stays unlocked.
  if (locked) LockReadOnly();
  for (ROWCOL column = 1; column <= 3; ++column) {
    CGXStyle style;
    style.SetValue(CString());
    WriteCellStyle(row, column, style);
  }
  SetHintCell(row, 1);
  // gxOverride keeps the row's id attribute in the cells.
  SetControlCell(row, 2, kCategoryComboId, CString(), FALSE);
  SetControlCell(row, 3, kStructureComboId, CString(), FALSE);
  InitCombosForRow(row);
}

// The style carries no value, only the control and the look of the cell; the item data pointer is
// cleared.
void RulesGrid::SetStructureCell(ROWCOL row, ROWCOL column) {
  CGXStyle style;
  style.SetControl(kStructureComboId).SetInterior(kGreyInterior).SetItemDataPtr(nullptr).SetWrapText(FALSE);
  style.SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
  WriteCellStyle(row, column, style);
}

void RulesGrid::MakeCellStatic(ROWCOL row, ROWCOL column) {
  // Cells may already be read-only, so the lock is lifted for the style change. It is always set
  // again at the end, whatever its state was before.
  UnlockReadOnly();
  if (IsCurrentCell(row, column)) {
    if (auto* combo = dynamic_cast<CGXComboBoxWnd*>(GetCurrentCellControl())) {
      if (combo->m_hWnd && combo->IsWindowVisible()) {
        // If the combo is still open on this cell, its window would stay above the static text, so
        // it is deactivated, reset and hidden first.
        combo->SetActive(FALSE);
        combo->Reset();
        combo->Hide();
      }
    }
  }
  CGXStyle style;
  style.SetControl(kCtrlStatic).SetReadOnly(TRUE).SetInterior(kGreyInterior);
  style.SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
  // gxOverride leaves the id attribute 141 in place.
  SetStyleRange(CGXRange(row, column), style, gxOverride);
  RedrawRowCol(row, column);
  LockReadOnly();
}

// A stored row reports its edit through RowEdited. The entry row does not; it only clears its
// filled marks once the required columns are complete.
void RulesGrid::EndRowEdit() {
  const ROWCOL edited = GetEditedRow();
  if (edited != 0 && IsLastRow(edited)) {
    if (AreRequiredColumnsFilled()) ClearFilledColumns();
  } else if (edited != 0) {
    RowEdited(edited, 0);
  }
  // Cleared last, because the branches above depend on the edited row.
  SetEditedRow(0);
  SetCellAccepted(FALSE);
}

// TRUE only if the whole row is blank: a name alone or a chosen category alone already gives
// FALSE. The entry hint and the "no category" text count as blank, whatever their case.
BOOL RulesGrid::IsRowIncomplete(ROWCOL row) {
  CString name = GetCellText(row, 1);
  CString category = GetCellText(row, 2);
  const CString structure = GetCellText(row, 3);
  const bool nameBlank = name.IsEmpty() || name.CompareNoCase(Text(kTextEntryHint).GetString()) == 0;
  const bool categoryBlank = category.IsEmpty() || category.CompareNoCase(Text(kTextNoCategoryCell).GetString()) == 0;
  return nameBlank && categoryBlank && structure.IsEmpty();
}

void RulesGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

void RulesGrid::DeleteSelectedRows() {
  // The base class deletes first, so subscribers of RowsDeleted see the grid without those rows.
  mteGridBase::DeleteSelectedRows();
  RowsDeleted();
}

void RulesGrid::ResetEntryRowHint() {
  const ROWCOL last = GetRowCount();
  if (last == 0 || !IsCurrentCell(last, 1)) return;
  // The marks count from 0 and the columns from 1, so entry 0 belongs to the name column.
  if (m_filledColumns.size() > 0) m_filledColumns[0] = false;
  // The current cell is transferred before the hint is written, so the hint is the last text to
  // reach the cell.
  TransferCurrentCell(FALSE);
  SetHintCell(last, 1);
}

// --- The edit protocol ---

BOOL RulesGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  // A control's notification carries its window handle in lParam; menu and accelerator commands
  // carry 0 and are passed over.
  if (HIWORD(wParam) == CBN_CLOSEUP && lParam != 0 && (id == kCategoryComboId || id == kStructureComboId)) {
    ROWCOL row = 0, col = 0;
    // A combo closed on an empty cell means nothing was picked, so no event is raised.
    if (GetCurrentCell(row, col) && !GetCellText(row, col).IsEmpty()) {
      // The kit ends the edit right after the close-up; that end belongs to this pick.
      m_comboClosed = 1;
      if (id == kCategoryComboId) {
        CategoryChosen();
      } else {
        StructureChosen(row);
      }
      RuleRowChanged(row);
      // Tested only after the events, so a completion mark set by a handler counts for this same
      // pick.
      if (m_rowComplete) EndRowEdit();
    }
  }
  // The base class receives the command in any case, including a close-up handled above.
  return mteGridBase::OnCommand(wParam, lParam);
}

BOOL RulesGrid::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (m_comboClosed) {
    // The mark covers a single end of editing. Left set, it would also swallow the end of the next
    // ordinary edit.
    m_comboClosed = 0;
    return TRUE;
  }
  // An entry row that holds anything is announced as ready. Stored rows and an untouched entry row
  // simply finish their edit.
  if (IsLastRow(row) && !IsRowIncomplete(row)) {
    EntryRowReady();
  } else {
    EndRowEdit();
  }
  return CGXGridWnd::OnEndEditing(row, col);
}

BOOL RulesGrid::OnStartEditing(ROWCOL row, ROWCOL col) {
  if (IsLastRow(row) && col == 1 && GetValueRowCol(row, 1).CompareNoCase(Text(kTextEntryHint).GetString()) == 0) {
    // EntryStarted is raised only for a row that is blank in all three columns; typing a name
    // after a category was picked does not raise it.
    const bool blank = IsRowIncomplete(row) != FALSE;
    CGXStyle style;
    style.SetValue(CString()).SetFont(CGXFont().SetItalic(FALSE));
    SetEditCellStyle(style);
    WriteCellStyle(row, 1, style);
    if (blank) EntryStarted();
  }
  return CGXGridWnd::OnStartEditing(row, col);
}

BOOL RulesGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  if (IsLastRow(row) && row != 0) {
    // A cell with only spaces counts as empty, and its filled mark is withdrawn so that the row
    // does not pass as complete.
    if (mvuTrimmed(GetCellText(row, 3)).IsEmpty()) {
      SetCellTextAndColor(row, 3, CString(), kWhite);
      if (m_filledColumns.size() > 2) m_filledColumns[2] = false;
    }
    if (mvuTrimmed(GetCellText(row, 1)).IsEmpty()) {
      SetHintCell(row, 1);
      if (m_filledColumns.size() > 0) m_filledColumns[0] = false;
    }
  }
  return CGXGridWnd::OnLeftCell(row, col, newRow, newCol);
}

BOOL RulesGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  ValidateCell(row, col);
  if (!IsCellAccepted()) {
    // The refusal is used up here: the flag returns to accepted so that the next validation starts
    // fresh.
    SetCellAccepted(TRUE);
    return FALSE;
  }
  return CGXGridWnd::OnValidateCell(row, col);
}

BOOL RulesGrid::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags) {
  // Column 0 is the row header. Subscribers are told before the current cell actually moves.
  if (col == 0) RowHeaderChosen(row, 0);
  return CGXGridWnd::SetCurrentCell(row, col, flags);
}

BOOL RulesGrid::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  if (nMessage == WM_CHAR && nChar == 26) return TRUE;  // Ctrl+Z: the grid has no undo of its own
  // The hint is put back before the base class handles the key.
  if (nMessage == WM_KEYDOWN && nChar == VK_ESCAPE) ResetEntryRowHint();
  return CGXGridWnd::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

BOOL RulesGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) {
  ShowContextMenu(point);
  return CGXGridWnd::OnRButtonClickedRowCol(row, col, flags, point);
}

// --- Context menu ---

BOOL RulesGrid::LoadContextMenu(CMenu& menu) {
  // The scope switches the resource module while the menu loads, so the menu comes from the grid's
  // language module.
  mvuResourceScope scope(m_languageModule);
  return menu.LoadMenu(kContextMenu);
}

// Works on the current cell, not on the clicked one. Each command that does not apply is greyed
// and counted.
void RulesGrid::ShowContextMenu(CPoint point) {
  ROWCOL row = 0, col = 0;
  if (!GetCurrentCell(row, col) || row == 0) return;
  CMenu menu;
  if (!LoadContextMenu(menu)) return;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return;
  int disabled = 0;
  if (!IsCopyableStructureText(GetCellText(row, 3))) {
    sub->EnableMenuItem(kGridCmdCopy, MF_BYCOMMAND | MF_GRAYED);
    ++disabled;
  }
  // Kept in a member because GetPasteFormats and OnPasteCells consult it when a paste is made.
  m_rowBlank = IsRowIncomplete(row) ? 1 : 0;
  if (!m_rowBlank) {
    sub->EnableMenuItem(kGridCmdPaste, MF_BYCOMMAND | MF_GRAYED);
    ++disabled;
  }
  if (!CanDeleteSelectedRows()) {
    sub->EnableMenuItem(kGridCmdDelete, MF_BYCOMMAND | MF_GRAYED);
    ++disabled;
  }
  if (!CanUndo()) {
    sub->EnableMenuItem(kGridCmdUndo, MF_BYCOMMAND | MF_GRAYED);
    ++disabled;
  }
  // Copy, paste, delete and undo are all greyed, so there is nothing to offer and no menu opens.
  if (disabled == 4) return;
  mteTrackGridMenu(*this, sub, point);
}

// --- Copy and paste of whole rule rows ---

BOOL RulesGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  ROWCOL row = 0, col = 0;
  GetCurrentCell(row, col);
  int answer = 0;
  // The subscribers decide: without one, the answer stays 0 and copying is not offered.
  CopyQuery(row, answer, 1);
  if (answer != 0) {
    formats.push_back(mteClipboardFormatCSV);
    m_rowBlank = 1;
    return TRUE;
  }
  m_rowBlank = 0;
  return FALSE;
}

BOOL RulesGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  if (!m_rowBlank) return FALSE;
  formats[1] = mteClipboardFormatCSV;
  return TRUE;
}

BOOL RulesGrid::OnPasteCells(const mteCellArrayClipboardData&, mteClipboardFormatsEnum) { return m_rowBlank; }

// Tests the row again instead of relying on m_rowBlank. All refusals come before the first write,
// so a refused paste leaves the row untouched.
void RulesGrid::PasteBlock(const mteCellArrayClipboardData& block) {
  ROWCOL row = 0, col = 0;
  if (!GetCurrentCell(row, col) || row == 0 || !IsRowIncomplete(row)) return;
  // A rule is exactly one row of three cells: name, category and structure.
  const bool ruleRow = block.GetRowCount() == 1 && block.GetColumnCount() == 3;
  CString name = ruleRow ? block.GetCell(0, 0) : CString();
  const CString category = ruleRow ? block.GetCell(0, 1) : CString();
  const CString structure = ruleRow ? block.GetCell(0, 2) : CString();
  if (!ruleRow || !IsCopyableStructureText(structure)) {
    ShowRuleMessage(kNotARuleRow);
    return;
  }
  if (mvuTrimmed(name).IsEmpty()) {
    ShowRuleMessage(kEmptyRuleName);
    return;
  }
  if (name.Find(u';') >= 0) {
    // The language module's refusal of ";" in rule names and values, as the value dialogs give it.
    CString message = Text(kTextSemicolonRefused);
    if (message.IsEmpty()) message.Format(kSemicolonInName, name.GetString());
    ShowRuleMessage(message);
    return;
  }
  // "Bevel" is pasted as "Bevel_", which sets the copy's name apart from the rule it was taken
  // from.
  name += u"_";
  PastedName(row, name);
  SetEditCell(row, 1, name);
  SetStaticCell(row, 2, category);
  SetStaticCell(row, 3, structure);
  // The second argument 1 marks a paste; EndRowEdit passes 0 for an ordinary edit.
  RowEdited(row, 1);
  // Raised last, when all three cells are filled and RowEdited has been handled.
  RulePasted(row);
}

void RulesGrid::ShowRuleMessage(const CString& text) {
  // The box takes its layout and button texts from the bridge's module, as the grids' other boxes do.
  std::optional<mvuResourceScope> scope;
  // The scope lives until the function returns, so it also covers the modal run of the box.
  // Without a bridge module the current resources stay in use.
  if (HINSTANCE module = mteGridServices::GetBridgeResourceModule()) scope.emplace(module);
  mvcMessageBox box(this);
  box.SetContent(Text(kTextCaption), CString(), text, 1, 0);
  box.AddButton(u"OK", IDOK);
  box.DoModal();
}

}  // namespace Weldment
