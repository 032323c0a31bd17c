// The material grid family: columns, cell controls, the entry row, the cell writers of the page, colours,
// filters and the clipboard rules.
#include "mteMaterialFamilyGrid.h"

#include <algorithm>
#include <utility>

#include "MaterialManagerInterface.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridEdit.h"
#include "grid/CGXFont.h"
#include "grid/mteStoredNumberText.h"
#include "mteCellAttributes.h"
#include "mvuDecimalText.h"
#include "mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

using namespace materialgrid;

namespace {


// Shows a template's materials as rows below header row 0, with the last row kept as the entry row
// for a new material. The layout supplied by the derived grid decides the columns, the number
// columns, the filter bits and the attribute that holds a user name's id. SetupGrid has to run
// before rows are filled, because the class hint takes its text from the class combo. Commits,
// pastes, removals and combo changes go out as events, and the page answers through the cell
// writers. Colours double as state: writers read a cell's interior to learn whether its row is
// marked.
CGXStyle TextCellStyle() {
  CGXStyle style;
  style.SetWrapText(FALSE);
  style.SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
  return style;
}

}  // namespace

mteMaterialFamilyGrid::mteMaterialFamilyGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                         mteMaterialGridLayout layout)
    : mteFiltersGrid(hLanguageResources, hLibraryResources), m_layout(std::move(layout)) {
  // Reads the member and not the parameter, which has already been moved from.
  SetRequiredColumns(m_layout.requiredColumns);
}

mteMaterialFamilyGrid::~mteMaterialFamilyGrid() {
  // The combos hold raw pointers to the event copies, so they are unsubscribed here, before the
  // members that own the copies are destroyed. Each pair must match the one added in SetupGrid for
  // the removal to find it.
  if (m_pGeneralCombo && m_pSpecificCombo) {
    m_pGeneralCombo->ListOpening -= std::make_pair(m_generalChangedCopy.get(), &ComboEvent::operator());
    m_pGeneralCombo->CellLeft -= std::make_pair(m_generalLeftCopy.get(), &ComboCellEvent::operator());
    m_pSpecificCombo->ListOpening -= std::make_pair(m_specificChangedCopy.get(), &ComboEvent::operator());
    m_pSpecificCombo->CellLeft -= std::make_pair(m_specificLeftCopy.get(), &ComboCellEvent::operator());
  }
  PasteRequestedCsv.Clear();
  PasteRequestedText.Clear();
  PasteValueRequestedCsv.Clear();
  PasteValueRequestedText.Clear();
  RowCommitRequested.Clear();
  BlockPasteStarting.Clear();
  BlockPasteEnded.Clear();
  RowRemoving.Clear();
  EntryRowAdded.Clear();
  GeneralComboChanged.Clear();
  SpecificComboChanged.Clear();
  GeneralComboLeftCell.Clear();
  SpecificComboLeftCell.Clear();
  MaterialFilterApplied.Clear();
}

// --- Set-up ---

void mteMaterialFamilyGrid::ApplyGridSettings() {
  SetColCount(m_layout.columns);
  // The grid starts with no rows, so just the header row 0 is written. WriteNumberHeaders lets the
  // derived grid name the columns from 4 on.
  SetRowCount(0);
  SetGreyCellText(0, 1, mvuLoadString(m_languageModule, kTextClassHeader));
  SetGreyCellText(0, 2, mvuLoadString(m_languageModule, kTextMaterialHeader));
  SetGreyCellText(0, 3, mvuLoadString(m_languageModule, kTextUserNameHeader));
  WriteNumberHeaders();
  mteFiltersGrid::ApplyGridSettings();
}

void mteMaterialFamilyGrid::SetupGrid() {
  mteFiltersGrid::SetupGrid();
  // Each control is created behind its own null test, so calling the set-up again neither
  // duplicates a combo nor subscribes its events twice.
  if (!m_pGeneralCombo) {
    m_pGeneralCombo = new mteMaterialGeneralGridCmb(this, m_languageModule, m_libraryModule);
    // The combo calls a copy of the grid's event made here, so page handlers have to be attached
    // before the first set-up to be reached through it.
    m_generalChangedCopy = std::make_unique<ComboEvent>(GeneralComboChanged);
    m_generalLeftCopy = std::make_unique<ComboCellEvent>(GeneralComboLeftCell);
    m_pGeneralCombo->ListOpening += std::make_pair(m_generalChangedCopy.get(), &ComboEvent::operator());
    m_pGeneralCombo->CellLeft += std::make_pair(m_generalLeftCopy.get(), &ComboCellEvent::operator());
    m_pGeneralCombo->Create(kComboStyle, kMaterialGeneralCmbId);
    // SetClassHintCell writes this text into the entry row, so it must be set before the first
    // entry row is appended.
    m_pGeneralCombo->SetKeyText(mvuLoadString(m_languageModule, kTextClassPrompt));
    RegisterControl(kMaterialGeneralCmbId, m_pGeneralCombo, FALSE, TRUE);
  }
  if (!m_pSpecificCombo) {
    m_pSpecificCombo = new mteMaterialSpecificGridCmb(this, m_languageModule, m_libraryModule);
    m_specificChangedCopy = std::make_unique<ComboEvent>(SpecificComboChanged);
    m_specificLeftCopy = std::make_unique<ComboCellEvent>(SpecificComboLeftCell);
    m_pSpecificCombo->ListOpening += std::make_pair(m_specificChangedCopy.get(), &ComboEvent::operator());
    m_pSpecificCombo->CellLeft += std::make_pair(m_specificLeftCopy.get(), &ComboCellEvent::operator());
    m_pSpecificCombo->Create(kComboStyle, kMaterialSpecificCmbId);
    m_pSpecificCombo->SetKeyText(mvuLoadString(m_languageModule, kTextMaterialPrompt));
    RegisterControl(kMaterialSpecificCmbId, m_pSpecificCombo, FALSE, TRUE);
  }
  if (!m_pEdit) {
    // Registered under the id kCtrlEdit itself, so the cells that the writers below style with
    // that id are edited through this control.
    m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
    RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
  }
}

void mteMaterialFamilyGrid::ResetContents() {
  // Hidden before the rows are cleared, so that neither combo stays visible over a removed cell.
  // Both are null until SetupGrid has run.
  if (m_pGeneralCombo && m_pSpecificCombo) {
    m_pGeneralCombo->Hide();
    m_pSpecificCombo->Hide();
  }
  ClearRows();
}

// The answer follows from the column number alone and not from the layout: column 4 gives 9
// whether the derived grid shows a cost or a stock type there. A column outside 0 to 6 gives 0.
int mteMaterialFamilyGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0:
      return 1;
    case 1:
    case 2:
    case 3:
      return 3;
    case 4:
      return 9;
    case 5:
      return 4;
    case 6:
      return 6;
    default:
      return 0;
  }
}

// --- The entry row ---

void mteMaterialFamilyGrid::AppendEntryRow() {
  // The old count is also the number of the row that was the entry row until now. With 3 rows the
  // new one becomes row 4, and row 3 is redrawn at the end because it is no longer the last; on an
  // empty grid there is none to redraw.
  const ROWCOL n = GetRowCount();
  const ROWCOL row = n + 1;
  InsertRows(row, 1);
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
  SetRowNumber(row);
  SetClassHintCell(row, 1);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(row, 1);
  SetEmptyMaterialCell(row, 2);
  if (m_pSpecificCombo) m_pSpecificCombo->Init(row, 2);
  // Sent after both combos are placed and the material cell is prepared, so handlers that react to
  // the class find the new row ready.
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  SetEmptyEditCell(row, 3);
  if (n != 0) RedrawRowCol(n, 1, n, m_layout.columns);
  // Raised once the cells above exist, so the page can work on the new last row; the parent is
  // laid out afterwards, when the grid has its final height.
  EntryRowAdded();
  RelayoutParent();
}

// Prepares columns 1 to 3 only. The caller fills the remaining columns and then calls
// FinishEntryRow with the row count from before this call, since EntryRowAdded is not raised here.
ROWCOL mteMaterialFamilyGrid::InsertEntryRowHead() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowHeight(row, row, mvcScaleX(kEntryRowHeight));
  SetRowNumber(row);
  SetEmptyEditCell(row, 3);
  SetClassHintCell(row, 1);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(row, 1);
  SetEmptyMaterialCell(row, 2);
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  return row;
}

// Resets columns 1 to 3 of the last row in place and returns its number. A result of 0 means that
// the grid has no rows; a caller must stop then, because row 0 is the header.
ROWCOL mteMaterialFamilyGrid::ResetEntryRowHead() {
  const ROWCOL n = GetRowCount();
  if (n == 0) return 0;
  SetRowNumber(n);
  SetEditCellText(n, 3, CString());
  SetClassHintCell(n, 1);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(n, 1);
  SetMaterialCell(n, 2, CString(), nullptr);
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  return n;
}

// Init comes first so that the combo already belongs to the cell when its change is announced. A
// combo that was not created is skipped.
void mteMaterialFamilyGrid::PlaceCombo(mteGridCmb* combo, ROWCOL row, ROWCOL column) {
  if (!combo) return;
  combo->Init(row, column);
  combo->NotifySelectionChanged();
}

void mteMaterialFamilyGrid::FinishEntryRow(ROWCOL previousRows) {
  // The count from before the insertion is the number of the former entry row; 0 means there was
  // none.
  if (previousRows != 0) RedrawRowCol(previousRows, 1, previousRows, m_layout.columns);
  EntryRowAdded();
  RelayoutParent();
}

// Empties the last row without inserting one, yet raises EntryRowAdded as for a new row, so the
// page prepares both in the same way. Column 4 is written as a number, which fits a four-column
// layout; a grid with something else there has to override this.
void mteMaterialFamilyGrid::ResetEntryRow() {
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  SetRowNumber(n);
  SetClassHintCell(n, 1);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(n, 1);
  SetMaterialCell(n, 2, CString(), nullptr);
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  SetEditCellText(n, 3, CString());
  SetNumberCell4(n, 4, CString());
  if (n > 1) RedrawRowCol(n - 1, 1, n - 1, m_layout.columns);
  EntryRowAdded();
  RelayoutParent();
}

void mteMaterialFamilyGrid::ResetEntryRowForFilters(int bits) {
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  SetRowNumber(n);
  // Clearing the class also clears the material, since a material belongs to a class. The material
  // bit alone leaves the class untouched, and no user name or number is lost in either case.
  if (bits & m_layout.classFilterBit) {
    SetClassHintCell(n, 1);
    if (m_pGeneralCombo) m_pGeneralCombo->Init(n, 1);
    SetEmptyMaterialCell(n, 2);
    SetCellControl(n, 1, kMaterialGeneralCmbId);
  }
  if (bits & m_layout.materialFilterBit) {
    SetEmptyMaterialCell(n, 2);
    if (m_pSpecificCombo) {
      m_pSpecificCombo->Init(n, 2);
      SetCellControl(n, 2, kMaterialSpecificCmbId);
    }
  }
}

void mteMaterialFamilyGrid::ApplyFilterChoices(std::map<int, CString>& choices) {
  // A map is walked in ascending key order, so the class choice (1) is applied before the material
  // choice (2). The map is emptied afterwards, and a second call with it does nothing.
  for (const auto& [kind, text] : choices) ApplyFilterChoice(kind, text);
  choices.clear();
}

void mteMaterialFamilyGrid::ApplyFilterChoice(int kind, const CString& text) {
  const ROWCOL n = GetRowCount();
  if (kind == 1 && n > 0) {
    // Without a manager the lookup is skipped and the class counts as unknown.
    auto manager = GetMaterialManager();
    MaterialClassInterface* entry = manager ? manager->FindClass(text) : nullptr;
    if (!entry) return;  // an unknown class leaves the entry row's class cell editable
    CGXStyle style;
    // The cell keeps a bare pointer to the manager's class entry beside the text, so the entry
    // must live as long as the cell refers to it.
    style.SetValue(text).SetItemDataPtr(entry);
    WriteCellStyle(n, 1, style);
    MakeCellStatic(n, 1);
  } else if (kind == 2) {
    // The material cell is not written here; the page receives the filter text and decides what to
    // do with it.
    MaterialFilterApplied(text);
  }
}

void mteMaterialFamilyGrid::OpenMaterialCombo(ROWCOL row) {
  if (!m_pSpecificCombo) return;
  // The combo is tied to the row and its change announced before the count is tested, so that
  // handlers can fill the list first. If it has no window or no choices, the current cell stays
  // where it is and the row's material is kept.
  m_pSpecificCombo->Init(row, 2);
  m_pSpecificCombo->NotifySelectionChanged();
  if (!m_pSpecificCombo->m_hWnd || m_pSpecificCombo->GetCount() == 0) return;
  SetCurrentCell(row, 2, kCurrentCellFlags);
  // The old material pointer is dropped before the combo opens, so the cell refers to no material
  // until a new one is chosen.
  SetCellItemData(row, 2, nullptr);
  m_pSpecificCombo->SetActive(TRUE);
  m_pSpecificCombo->Refresh();
}

// --- Cell writers ---

void mteMaterialFamilyGrid::SetClassHintCell(ROWCOL row, ROWCOL column) {
  // The hint text comes from the combo, so nothing can be written before SetupGrid has created it.
  if (!m_pGeneralCombo) return;
  CGXStyle style = TextCellStyle();
  style.SetControl(kMaterialGeneralCmbId).SetInterior(kMaterialComboInterior).SetItemDataPtr(nullptr);
  style.SetValue(m_pGeneralCombo->GetKeyText()).SetTextColor(kHintTextColor).SetFont(CGXFont().SetItalic(TRUE));
  WriteCellStyle(row, column, style);
}

void mteMaterialFamilyGrid::SetClassCell(ROWCOL row, ROWCOL column, CString text, void* itemData) {
  CGXStyle style = TextCellStyle();
  style.SetControl(kMaterialGeneralCmbId).SetInterior(kMaterialComboInterior).SetValue(std::move(text));
  style.SetItemDataPtr(itemData);
  WriteCellStyle(row, column, std::move(style));
}

void mteMaterialFamilyGrid::SetEmptyMaterialCell(ROWCOL row, ROWCOL column) {
  CGXStyle style = TextCellStyle();
  style.SetControl(kMaterialSpecificCmbId).SetInterior(kMaterialComboInterior).SetItemDataPtr(nullptr);
  WriteCellStyle(row, column, style);
}

void mteMaterialFamilyGrid::SetMaterialCell(ROWCOL row, ROWCOL column, CString text, void* itemData) {
  CGXStyle style = TextCellStyle();
  style.SetControl(kMaterialSpecificCmbId).SetInterior(kMaterialComboInterior).SetValue(std::move(text));
  style.SetItemDataPtr(itemData);
  WriteCellStyle(row, column, std::move(style));
}

void mteMaterialFamilyGrid::SetEmptyEditCell(ROWCOL row, ROWCOL column) {
  CGXStyle style = TextCellStyle();
  style.SetControl(kCtrlEdit).SetInterior(kWhite);
  WriteCellStyle(row, column, style);
}

CGXStyle mteMaterialFamilyGrid::EditCellStyle(ROWCOL row, ROWCOL column, CString text) {
  // Building the style has a side effect: a row marked as added loses its mark. This has to
  // precede the caller's write, because the reset recolours the whole row, this cell included.
  if (GetCellInterior(row, column) == kHighlightInterior) ResetRowColors(row);
  CGXStyle style = TextCellStyle();
  style.SetControl(kCtrlEdit).SetInterior(kWhite).SetValue(std::move(text));
  return style;
}

void mteMaterialFamilyGrid::SetEditCellText(ROWCOL row, ROWCOL column, const CString& text) {
  WriteCellStyle(row, column, EditCellStyle(row, column, text));
}

void mteMaterialFamilyGrid::RestyleUserNameCell(ROWCOL row) {
  CGXStyle style = ReadCellStyle(row, 3);
  const auto* idAtt = mteFindAttribute<mteGridIdDBAttribute>(style, m_layout.userNameAttribute);
  const bool hasId = idAtt != nullptr;
  // The id is copied out before the style is changed, because setting the attribute below replaces
  // the object this pointer refers to.
  const int32_t id = hasId ? idAtt->GetId() : 0;
  style.SetInterior(kWhite).SetWrapText(FALSE).SetHorizontalAlignment(DT_LEFT);
  style.SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
  // A cell that had no id gets no attribute, rather than one with id 0, so a row without an id can
  // still be told apart.
  if (hasId) style.SetUserAttributePtr(m_layout.userNameAttribute, CreateUserNameIdAtt(id));
  // gxCopy replaces the cell's style as a whole, which is why the method starts from the style it
  // read and not from an empty one.
  WriteCellStyle(row, 3, style, gxCopy);
}

void mteMaterialFamilyGrid::SetUserNameCell(ROWCOL row, CString text, CGXAbstractUserAttribute* idAtt) {
  CGXStyle style = EditCellStyle(row, 3, std::move(text));
  style.SetHorizontalAlignment(DT_LEFT);
  // The attribute object is handed to the style and not deleted here, so the caller should pass a
  // newly created one, as RestyleUserNameCell does.
  style.SetUserAttributePtr(m_layout.userNameAttribute, idAtt);
  WriteCellStyle(row, 3, std::move(style));
}

// A number written over a marked cell ends the row's mark.
void mteMaterialFamilyGrid::EndMarkBeforeNumber(ROWCOL row, ROWCOL column) {
  const COLORREF interior = GetCellInterior(row, column);
  if (interior == kHighlightInterior || interior == kCostUpdatedInterior) ResetRowColors(row);
}

void mteMaterialFamilyGrid::SetNumberCell4(ROWCOL row, ROWCOL column, const CString& text) {
  EndMarkBeforeNumber(row, column);
  mteFiltersGrid::SetNumberCell4(row, column, text);
}

void mteMaterialFamilyGrid::SetStoredNumberCell4(ROWCOL row, ROWCOL column, double value) {
  // The mark must end before the number is written, as the reset recolours every column of the
  // row.
  EndMarkBeforeNumber(row, column);
  WriteShownNumber(row, column, mteStoredNumberText(value, GetDecimalSeparator(), 4), std::nullopt);
}

CGXStyle& mteMaterialFamilyGrid::SetGreyCellStyle(CGXStyle& style, void* itemData, const CString& text) {
  style.SetValue(text).SetItemDataPtr(itemData).SetInterior(kMaterialComboInterior).SetTextColor(kBlack);
  return style;
}

// --- Colours ---

COLORREF mteMaterialFamilyGrid::GetCellInterior(ROWCOL row, ROWCOL column) const {
  const CGXStyle& style = OwnCellStyle(row, column);
  // A cell without an interior of its own counts as white, so unmarked cells never match one of
  // the mark colours.
  return style.GetIncludeInterior() ? style.GetInterior() : kWhite;
}

void mteMaterialFamilyGrid::MarkCostUpdated(ROWCOL row) {
  // Just the cost cell is coloured, but a number written into that cell later restores the whole
  // row through EndMarkBeforeNumber.
  WriteCellStyle(row, m_layout.costColumn, CGXStyle().SetInterior(kCostUpdatedInterior));
}

void mteMaterialFamilyGrid::MarkRowAdded(ROWCOL row) {
  // This colour is the row's mark itself, with no separate flag: EditCellStyle and
  // EndMarkBeforeNumber compare interiors with it to find out whether to reset the row. Column 0
  // is left out.
  for (ROWCOL column = 1; column <= m_layout.columns; ++column)
    WriteCellStyle(row, column, CGXStyle().SetInterior(kHighlightInterior));
}

void mteMaterialFamilyGrid::ResetRowColors(ROWCOL row) {
  // Read-only cells would refuse the colour, so protection is lifted for the loop and put back
  // only if it was on before.
  const BOOL wasLocked = UnlockReadOnly();
  for (ROWCOL column = 1; column <= GetColCount(); ++column)
    SetStyleRange(CGXRange(row, column), CGXStyle().SetInterior(GetRestoredInterior(column)));
  if (wasLocked) LockReadOnly();
  RedrawRowCol(row, 1, row, GetColCount());
}

// One style write per column over rows 0 to the row above the entry row: the entry row keeps its colours.
void mteMaterialFamilyGrid::ResetAllRowColors() {
  const ROWCOL rows = GetRowCount();
  if (rows == 0) return;
  // With 5 rows the range is 0 to 4 and row 5, the entry row, is spared; with the entry row alone
  // only the header is repainted.
  const ROWCOL last = rows - 1;
  const BOOL wasLocked = UnlockReadOnly();
  // Updates are held back while the columns are written and the grid is redrawn once at the end.
  // The earlier lock state is restored, not simply cleared, so a caller that already holds the
  // lock keeps it.
  const BOOL previous = LockUpdate(TRUE);
  for (ROWCOL column = m_layout.firstRepaintedColumn; column <= m_layout.columns; ++column)
    SetStyleRange(CGXRange(0, column, last, column), CGXStyle().SetInterior(GetRestoredInterior(column)));
  LockUpdate(previous);
  if (wasLocked) LockReadOnly();
  Redraw();
}

BOOL mteMaterialFamilyGrid::GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, CRowColArray& rows) const {
  rows.clear();
  if (!HasSelectedRows(rows)) {
    firstRow = 0;
    count = 0;
    return FALSE;
  }
  // The rows need not be adjacent: a list of 3, 4, 7 gives a first row of 3 and a count of 3, so a
  // caller must go through the list and not count up from the first row.
  firstRow = rows.front();
  count = static_cast<ROWCOL>(rows.size());
  return TRUE;
}

// --- Editing ---

BOOL mteMaterialFamilyGrid::OnStartEditing(ROWCOL row, ROWCOL col) {
  // Set before the base runs, so code called from there already sees that a user name is being
  // edited. Nothing in this method clears it when another column is edited.
  if (col == 3) m_userNameEditing = 1;
  return mteFiltersGrid::OnStartEditing(row, col);
}

// The page's end-of-edit handlers may fail; the edit then ends as if they had not run (the base runs
// again without them, so the veto flag and the entry-row bookkeeping still apply).
BOOL mteMaterialFamilyGrid::OnEndEditing(ROWCOL row, ROWCOL col) {
  try {
    return mteFiltersGrid::OnEndEditing(row, col);
  } catch (...) {
  }
  // The handlers are saved because the second run needs an empty event. They are put back on both
  // ways out, so a failure costs this one edit its handlers and not the later ones.
  const auto handlers = EndEditing;
  EndEditing.Clear();
  BOOL result = FALSE;
  try {
    result = mteFiltersGrid::OnEndEditing(row, col);
  } catch (...) {
    EndEditing = handlers;
    // A second failure cannot come from the page's end-of-edit handlers, which are detached by
    // now, so it is passed on.
    throw;
  }
  EndEditing = handlers;
  return result;
}

BOOL mteMaterialFamilyGrid::IsNumberColumn(ROWCOL column, int* decimals) const {
  for (const auto& [number, places] : m_layout.numberColumns) {
    if (number != column) continue;
    // The output is written only on a match, so a caller can preset a default, as OnValidateCell
    // does with 4, and may pass null when it just needs the answer.
    if (decimals) *decimals = places;
    return TRUE;
  }
  return FALSE;
}

// After the page: a typed number ("," read as the point when the text has no ".") is stored in the
// grid's format; any other text is put back to the stored value, nothing of the row is lost.
BOOL mteMaterialFamilyGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
  // A refusal by the base ends the check at once, before the text is looked at or rewritten.
  if (!mteFiltersGrid::OnValidateCell(row, col)) return FALSE;
  int decimals = 4;
  if (!IsNumberColumn(col, &decimals) || !IsCurrentCell(row, col)) return TRUE;
  CGXControl* control = GetCurrentCellControl();
  if (!control) return TRUE;
  // The text is taken from the control and not from the cell, because the edit has not been stored
  // yet. Blank text is accepted as it is.
  CString text = control->GetCurrentText();
  text.Trim();
  if (text.IsEmpty()) return TRUE;
  if (ClipboardCell(text).type == ClipboardCell::Number) {
    control->SetCurrentText(mvuDecimalText::Display(text, m_decimalSeparator, decimals));
    return TRUE;
  }
  BOOL handled = FALSE;
  EndEditWithMessage(IsValidationMessageEnabled(), &handled, kTextNotANumber);
  // A text that is no number still answers TRUE: the edit has been ended with the message, so the
  // user is not held in the cell.
  return TRUE;
}

void mteMaterialFamilyGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// --- Clipboard ---

BOOL mteMaterialFamilyGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow();
  const ROWCOL last = GetRowCount();
  // Without rows there is no entry row to leave out, and last - 1 below would not name a row.
  if (last == 0) return FALSE;
  // Copying stops above the entry row while pasting may include it: with 5 rows, rows up to 4 can
  // be copied and rows up to 5 can be pasted into.
  if (IsSelectionWithin(m_layout.firstClipboardColumn, first, m_layout.lastClipboardColumn, last - 1) &&
      AreSelectedCellsFilled()) {
    formats.push_back(mteClipboardFormatCSV);
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == 3 && rows[0] >= first && rows[0] < last) {
    // A single user name cell that did not qualify above is offered as plain text.
    formats.push_back(mteClipboardFormatText);
  }
  return !formats.empty();
}

BOOL mteMaterialFamilyGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL first = GetFirstDataRow();
  const ROWCOL last = GetRowCount();
  // Unlike copying, this does not ask for filled cells, so empty cells and the entry row can be
  // paste targets.
  if (IsSelectionWithin(m_layout.firstClipboardColumn, first, m_layout.lastClipboardColumn, last)) {
    formats[1] = mteClipboardFormatCSV;
  } else if (rows.size() == 1 && columns.size() == 1 && columns[0] == 3 && rows[0] >= first && rows[0] <= last) {
    formats[1] = mteClipboardFormatText;
  }
  return !formats.empty();
}

BOOL mteMaterialFamilyGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  if (!block.IsSingleCell() && !AcceptsBlocks()) return FALSE;
  if (format == mteClipboardFormatCSV) {
    // The event returns nothing, so the page refuses by switching the allowed flag off. The flag
    // is switched on again right after it is read, so one refusal does not block the next paste.
    PasteRequestedCsv(block);
    if (!IsCsvPasteAllowed()) {
      SetCsvPasteAllowed(TRUE);
      return FALSE;
    }
    return TRUE;
  }
  if (format == mteClipboardFormatText) {
    PasteRequestedText(block);
    if (!IsTextPasteAllowed()) {
      SetTextPasteAllowed(TRUE);
      return FALSE;
    }
    return TRUE;
  }
  return FALSE;
}

void mteMaterialFamilyGrid::RefusePaste(UINT messageId) { ShowGridMessage(messageId); }

// The whole block is checked before the first cell is written: a ragged block, one larger than the
// selection or a text in a number column changes nothing.
void mteMaterialFamilyGrid::PasteBlock(const mteCellArrayClipboardData& block) {
  if (!AcceptsBlocks()) return;
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  const int height = block.GetRowCount();
  const int width = block.GetColumnCount();
  // A block smaller than the selection is accepted and not repeated: 2 rows by 1 column pasted
  // into 3 by 2 selected cells fills the first two rows of the first selected column.
  if (!block.IsRectangular() || height > static_cast<int>(rows.size()) || width > static_cast<int>(columns.size())) {
    RefusePaste(kTextBlockDoesNotFit);
    return;
  }
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j)
      if (IsNumberColumn(columns[j]) && block.GetCellType(i, j) == ClipboardCell::Text) {
        RefusePaste(kTextNotANumber);
        return;
      }
  // Raised after the checks, so a refused block triggers neither this event nor BlockPasteEnded.
  BlockPasteStarting();
  for (int i = 0; i < height; ++i) {
    const ROWCOL row = rows[i];
    for (int j = 0; j < width; ++j) {
      const ROWCOL column = columns[j];
      // A user name is a name: it is written as text, never read as a number.
      if (IsNumberColumn(column)) {
        SetNumberCell4(row, column, block.GetCell(i, j));
      } else {
        SetEditCellText(row, column, block.GetCell(i, j));
      }
      // The entry row has no stored record yet, so it is only noted as edited. For other rows the
      // commit is requested after every cell: a block two columns wide asks twice per row.
      if (IsLastRow(row)) {
        SetEditedRow(row);
      } else {
        RowCommitRequested(row, 0);
      }
    }
  }
  BlockPasteEnded();
}

void mteMaterialFamilyGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  if (format == mteClipboardFormatCSV) {
    // One value goes to the whole selection, so a text is refused as soon as one selected column
    // takes numbers, even if the others would accept it. The writing itself is left to the page's
    // handlers.
    if (block.GetCellType(0, 0) == ClipboardCell::Text) {
      CRowColArray rows, columns;
      GetSelection(rows, columns);
      for (ROWCOL column : columns)
        if (IsNumberColumn(column)) {
          RefusePaste(kTextNotANumber);
          return;
        }
    }
    PasteValueRequestedCsv(block);
  } else if (format == mteClipboardFormatText) {
    PasteValueRequestedText(block);
  }
}

}  // namespace Weldment
