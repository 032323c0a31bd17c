// The keyed cost tables of the process pages: key combos, the class key cell, pastes to the page.
#include "mteProcessMainGrid.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXFont.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteProcessGridSupport.h"
#include "mvuTextHelpers.h"

namespace Weldment {

// A cost column of 0 means that there is none. GetCopyFormats and GetPasteFormats test for it and
// then offer nothing.
mteProcessMainGrid::mteProcessMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule, ROWCOL costColumn,
                                       bool costsAboveZero)
    : mteFiltersGrid(languageModule, libraryModule), m_costColumn(costColumn), m_costsAboveZero(costsAboveZero) {}

// The combos' events hold raw pointers to the delegate copies, which the unique_ptr members free
// after this body. They are unhooked first so that no combo can call a freed copy. The null tests
// cover a grid whose SetupGrid never ran.
mteProcessMainGrid::~mteProcessMainGrid() {
  if (m_pClassCombo) m_pClassCombo->ListOpening -= std::make_pair(m_classCopy.get(), &ComboEvent::operator());
  if (m_pMaterialCombo)
    m_pMaterialCombo->ListOpening -= std::make_pair(m_materialCopy.get(), &ComboPairEvent::operator());
  for (auto& [combo, copy] : m_keyCopies) combo->GetChangeEvent() -= std::make_pair(copy.get(), &ComboEvent::operator());
  GeneralComboChanged.Clear();
  UserNameComboChanged.Clear();
  RowRemoving.Clear();
  PasteBlockRequested.Clear();
  PasteValueRequested.Clear();
}

// Builds the two shared combos once; a later call stops at the class combo test, so controls are
// not registered twice and events are not hooked twice.
void mteProcessMainGrid::SetupGrid() {
  mteFiltersGrid::SetupGrid();
  if (m_pClassCombo) return;
  m_pClassCombo = new mteMaterialGeneralGridCmb(this, m_languageModule, m_libraryModule);
  // The combo calls this copy, not the public event. Handlers therefore have to be attached to
  // GeneralComboChanged before SetupGrid runs.
  m_classCopy = std::make_unique<ComboEvent>(GeneralComboChanged);
  m_pClassCombo->ListOpening += std::make_pair(m_classCopy.get(), &ComboEvent::operator());
  m_pClassCombo->Create(mteComboCellStyle, mteMaterialGeneralCmbId);
  m_pClassCombo->SetKeyText(mvuLoadString(m_languageModule, 4171));
  RegisterControl(mteMaterialGeneralCmbId, m_pClassCombo, FALSE, TRUE);

  m_pMaterialCombo = new mteMaterialUserNameGridCmb(this, m_languageModule, m_libraryModule);
  m_materialCopy = std::make_unique<ComboPairEvent>(UserNameComboChanged);
  m_pMaterialCombo->ListOpening += std::make_pair(m_materialCopy.get(), &ComboPairEvent::operator());
  m_pMaterialCombo->Create(mteComboCellStyle, mteMaterialUserNameCmbId);
  m_pMaterialCombo->SetKeyText(mvuLoadString(m_languageModule, 4174));
  // The material combo reads its class from the class combo, which is why that one is created
  // first.
  m_pMaterialCombo->SetSource(m_pClassCombo);
  RegisterControl(mteMaterialUserNameCmbId, m_pMaterialCombo, FALSE, TRUE);
  m_pComboControl2 = m_pMaterialCombo;
}

// The same pattern as in SetupGrid, for the derived grids. The delegate copy lives on the heap, so
// the pointer given to the combo stays valid when m_keyCopies grows. The combo also enters
// m_keyCombos, which HideCombos walks.
mteGridCmb* mteProcessMainGrid::MakeKeyCombo(WORD id, int notifyOnOpen, const CString& keyText,
                                             ComboEvent& listRequest) {
  auto* combo = new mteGridCmb(this, m_languageModule, m_libraryModule, notifyOnOpen);
  auto copy = std::make_unique<ComboEvent>(listRequest);
  combo->GetChangeEvent() += std::make_pair(copy.get(), &ComboEvent::operator());
  m_keyCopies.emplace_back(combo, std::move(copy));
  combo->Create(mteComboCellStyle, id);
  combo->SetKeyText(keyText);
  RegisterControl(id, combo, FALSE, TRUE);
  m_keyCombos.push_back(combo);
  return combo;
}

// The cell is written even before the combo exists, then with an empty text. With a combo window,
// Init binds it to the row first, so that the handler asked for the list finds it on the right
// cell.
void mteProcessMainGrid::WriteClassKeyCell(ROWCOL row) {
  const CString key = m_pClassCombo ? m_pClassCombo->GetKeyText() : CString();
  processgrid::WriteComboCell(*this, row, 1, mteMaterialGeneralCmbId, key, true);
  if (m_pClassCombo && m_pClassCombo->m_hWnd) {
    m_pClassCombo->Init(row, 1);
    m_pClassCombo->NotifySelectionChanged();
  }
}

// The list is requested before it is counted, because the handler may fill it only now. With an
// empty list the method stops there, and the current cell does not move.
void mteProcessMainGrid::DropDownCombo(mteGridCmb* combo, ROWCOL row, ROWCOL column) {
  if (!combo || !combo->m_hWnd) return;
  combo->Init(row, column);
  combo->NotifySelectionChanged();
  if (combo->GetCount() == 0) return;
  SetCurrentCell(row, column, GX_SCROLLINVIEW | GX_SMART);
  combo->SetActive(TRUE);
  combo->Refresh();
}

void mteProcessMainGrid::HideCombos() {
  processgrid::HideCombo(m_pClassCombo);
  processgrid::HideCombo(m_pMaterialCombo);
  for (mteGridCmb* combo : m_keyCombos) processgrid::HideCombo(combo);
}

// Starts at column 1, so the row header keeps its colour. The second limit guards narrower tables:
// a last column of 5 in a grid of four columns stops at 4.
void mteProcessMainGrid::PaintRow(ROWCOL row, ROWCOL lastColumn, COLORREF color) {
  for (ROWCOL column = 1; column <= lastColumn && column <= GetColCount(); ++column)
    WriteCellStyle(row, column, CGXStyle().SetInterior(color));
}

void mteProcessMainGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// A paste that finds no format ends here with TRUE, after the user has been told why where a
// message applies. Otherwise the base carries the paste out through OnPasteCells and the two Paste
// methods.
BOOL mteProcessMainGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0 && LOWORD(wParam) == kGridCmdPaste) {
    std::map<int, mteClipboardFormatsEnum> formats;
    if (!CanPaste(formats)) {
      processgrid::ExplainRefusedPaste(*this);
      return TRUE;
    }
  }
  return mteFiltersGrid::OnCommand(wParam, lParam);
}

// --- Clipboard: costs only; the page writes them ---

BOOL mteProcessMainGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (m_costColumn == 0 || !GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  const ROWCOL last = GetRowCount();
  // The last row is the entry row and is not copied. With a first data row of 1 and six rows,
  // costs can be copied from rows 1 to 5; with the entry row alone there is nothing to copy.
  if (last > GetFirstDataRow() && IsSelectionWithin(m_costColumn, GetFirstDataRow(), m_costColumn, last - 1))
    formats.push_back(mteClipboardFormatCSV);
  return !formats.empty();
}

BOOL mteProcessMainGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  CRowColArray rows, columns;
  if (m_costColumn == 0 || !GetSelection(rows, columns) || !IsContiguous(rows) || !IsContiguous(columns)) return FALSE;
  // Unlike copying, pasting may also reach the entry row, so the range runs to the last row
  // itself.
  if (IsSelectionWithin(m_costColumn, GetFirstDataRow(), m_costColumn, GetRowCount())) formats[1] = mteClipboardFormatCSV;
  return !formats.empty();
}

// Decides only whether the block is taken. Format, column and numbers are all tested here, since
// PasteBlock and PasteValue pass the block on without a further check.
BOOL mteProcessMainGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  CRowColArray rows, columns;
  if (format != mteClipboardFormatCSV || !GetSelection(rows, columns)) return FALSE;
  if (!processgrid::ColumnsWithin(columns, {m_costColumn})) return FALSE;
  return processgrid::IsAcceptableNumberBlock(*this, block, m_costsAboveZero) ? TRUE : FALSE;
}

// No cell is written here; the grid changes only as far as the handler writes.
void mteProcessMainGrid::PasteBlock(const mteCellArrayClipboardData& block) { PasteBlockRequested(block); }

void mteProcessMainGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) {
  PasteValueRequested(block, format);
}

}  // namespace Weldment
