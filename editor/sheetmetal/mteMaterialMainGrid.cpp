// The sheet-metal material grid: columns, combo cells, the entry row and its class placeholder, the
// page's cell writers and the single-cell copy and paste of material names.
#include "mteMaterialMainGrid.h"

#include <utility>

#include "MaterialManagerInterface.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridEdit.h"
#include "grid/CGXFont.h"
#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Runs a three-column grid of material class, specific material and name, whose last row is the
// entry row. SetupGrid makes the two combos and the edit control that the cell writers refer to by
// id, and forwards the combos' events. AppendEntryRow adds the entry row; blanking, resetting and
// presetting rewrite it in place. Class and material cells carry an object pointer beside their
// text, so the two must be written together. The clipboard methods accept a single selected name
// cell.
constexpr UINT kMaterialMainGridCellFlags = materialgrid::kCurrentCellFlags;

// With wrapping off, a text too long for its cell is shortened with an ellipsis instead of running
// over several lines.
CGXStyle MaterialMainGridTextCell() {
  CGXStyle style;
  style.SetWrapText(FALSE);
  style.SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
  return style;
}

}  // namespace

mteMaterialMainGrid::mteMaterialMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteFiltersGrid(hLanguageResources, hLibraryResources) {
  SetRequiredColumns("111");
}

mteMaterialMainGrid::~mteMaterialMainGrid() {
  // The subscriptions are removed before the copies they point to are destroyed with the other
  // members. Each pair must match the one given to += in SetupGrid.
  if (m_pGeneralCombo) m_pGeneralCombo->ListOpening -= std::make_pair(m_generalCopy.get(), &ComboEvent::operator());
  if (m_pSpecificCombo)
    m_pSpecificCombo->ListOpening -= std::make_pair(m_specificCopy.get(), &ComboEvent::operator());
  GeneralComboChanged.Clear();
  SpecificComboChanged.Clear();
  EntryRowAdded.Clear();
  RowRemoving.Clear();
}

// --- Set-up ---

void mteMaterialMainGrid::ApplyGridSettings() {
  SetColCount(3);
  SetRowCount(GetFirstDataRow() - 1);
  SetGreyCellText(0, 1, mvuLoadString(m_languageModule, kTextClassHeader));
  SetGreyCellText(0, 2, mvuLoadString(m_languageModule, kTextSpecificHeader));
  SetGreyCellText(0, 3, mvuLoadString(m_languageModule, kTextNameHeader));
  // The base applies its settings last, when the columns and headers are already in place.
  mteFiltersGrid::ApplyGridSettings();
}

void mteMaterialMainGrid::SetupGrid() {
  mteFiltersGrid::SetupGrid();
  if (!m_pGeneralCombo) {
    m_pGeneralCombo = new mteMaterialGeneralGridCmb(this, m_languageModule, m_libraryModule);
    // The combo is bound to this separate object, whose address the destructor needs again to
    // unsubscribe.
    m_generalCopy = std::make_unique<ComboEvent>(GeneralComboChanged);
    m_pGeneralCombo->ListOpening += std::make_pair(m_generalCopy.get(), &ComboEvent::operator());
    m_pGeneralCombo->Create(materialgrid::kComboStyle, kMaterialGeneralCmbId);
    // SetClassPlaceholder reads this text back as the hint of the entry row, so it has to be set
    // before a row is appended.
    m_pGeneralCombo->SetKeyText(mvuLoadString(m_languageModule, kTextClassKey));
    RegisterControl(kMaterialGeneralCmbId, m_pGeneralCombo, FALSE, TRUE);
  }
  if (!m_pSpecificCombo) {
    m_pSpecificCombo = new mteMaterialSpecificGridCmb(this, m_languageModule, m_libraryModule);
    m_specificCopy = std::make_unique<ComboEvent>(SpecificComboChanged);
    m_pSpecificCombo->ListOpening += std::make_pair(m_specificCopy.get(), &ComboEvent::operator());
    m_pSpecificCombo->Create(materialgrid::kComboStyle, kMaterialSpecificCmbId);
    m_pSpecificCombo->SetKeyText(mvuLoadString(m_languageModule, kTextSpecificKey));
    RegisterControl(kMaterialSpecificCmbId, m_pSpecificCombo, FALSE, TRUE);
  }
  if (!m_pEdit) {
    m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
    RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
  }
}

void mteMaterialMainGrid::ResetContents() {
  if (m_pGeneralCombo && m_pSpecificCombo) {
    m_pGeneralCombo->Hide();
    m_pSpecificCombo->Hide();
  }
  ClearRows();
}

int mteMaterialMainGrid::GetColumnKind(ROWCOL column) {
  // Column 0 gives kind 1, columns 1 to 3 give kind 3, and column 4 or higher gives 0.
  if (column == 0) return 1;
  return column <= 3 ? 3 : 0;
}

// --- Cell writers ---

void mteMaterialMainGrid::SetNameCell(ROWCOL row, const CString& text) {
  CGXStyle style = MaterialMainGridTextCell();
  style.SetControl(kCtrlEdit).SetInterior(kWhite).SetValue(text);
  WriteCellStyle(row, 3, style);
}

void mteMaterialMainGrid::SetClassCell(ROWCOL row, const CString& text, void* classObject) {
  // The lock state is put back as it was found, so a caller that already holds the lock does not
  // lose it here.
  const BOOL wasLocked = LockReadOnly();
  CGXStyle style = MaterialMainGridTextCell();
  style.SetControl(kMaterialGeneralCmbId).SetInterior(kComboInterior).SetValue(text).SetItemDataPtr(classObject);
  WriteCellStyle(row, 1, style);
  if (!wasLocked) UnlockReadOnly();
}

void mteMaterialMainGrid::SetSpecificCell(ROWCOL row, const CString& text, void* materialObject) {
  CGXStyle style = MaterialMainGridTextCell();
  style.SetControl(kMaterialSpecificCmbId).SetInterior(kComboInterior).SetValue(text).SetItemDataPtr(materialObject);
  WriteCellStyle(row, 2, style);
}

void mteMaterialMainGrid::SetClassPlaceholder(ROWCOL row, COLORREF interior) {
  CGXStyle style = MaterialMainGridTextCell();
  style.SetControl(kMaterialGeneralCmbId).SetInterior(interior).SetItemDataPtr(nullptr);
  // The hint is stored as the cell's value, so reading column 1 returns the hint and not an empty
  // text. The null item data is what shows that no class has been chosen.
  style.SetValue(m_pGeneralCombo ? m_pGeneralCombo->GetKeyText() : CString());
  style.SetTextColor(kHintTextColor).SetFont(CGXFont().SetItalic(TRUE));
  WriteCellStyle(row, 1, style);
}

void mteMaterialMainGrid::ResetClassTextColor(ROWCOL row) {
  const BOOL wasLocked = LockReadOnly();
  // The style sets nothing but the text colour; the class text and its object are not part of this
  // write.
  CGXStyle style;
  style.SetTextColor(kBlack);
  WriteCellStyle(row, 1, style);
  if (!wasLocked) UnlockReadOnly();
}

// --- The entry row ---

void mteMaterialMainGrid::BlankEntryRow() {
  // Works on the existing last row and adds none. Unlike AppendEntryRow, it leaves the class cell
  // empty, without the hint.
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  SetRowNumber(n);
  SetNameCell(n, CString());
  SetClassCell(n, CString(), nullptr);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(n, 1);
  SetSpecificCell(n, CString(), nullptr);
  // The combo is already on the class cell, and the specific cell has been cleared, so listeners
  // do not meet a leftover material of the former class.
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  // With a single row, n - 1 would be the header row.
  if (n > 1) RedrawRowCol(n - 1, 1, n - 1, 3);
  EntryRowAdded();
  RelayoutParent();
}

void mteMaterialMainGrid::AppendEntryRow() {
  const ROWCOL n = GetRowCount();
  const ROWCOL row = n + 1;
  // A refused insertion ends here, before a cell is written or EntryRowAdded is raised.
  if (!InsertRows(row, 1)) return;
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
  SetRowNumber(row);
  SetNameCell(row, CString());
  SetClassPlaceholder(row, kComboInterior);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(row, 1);
  SetSpecificCell(row, CString(), nullptr);
  if (m_pGeneralCombo) m_pGeneralCombo->NotifySelectionChanged();
  // The name cell becomes current, not the class cell, because SetCurrentCell would strip the
  // placeholder's hint look from column 1.
  SetCurrentCell(row, 3, kMaterialMainGridCellFlags);
  // n is still the count from before the insertion, so this redraws the row that was last until
  // now.
  if (n != 0) {
    RedrawRowCol(n, 3, n, 3);
    RedrawRowCol(n, 1, n, 2);
  }
  EntryRowAdded();
  RelayoutParent();
}

void mteMaterialMainGrid::ResetEntryRow(int filterBits) {
  const ROWCOL n = GetRowCount();
  if (n == 0) return;
  SetRowNumber(n);
  // Bit 1 stands for the class filter: a value of 3 resets the class, while 2 only refreshes the
  // row number.
  if ((filterBits & 1) == 0) return;
  // The filter's class leaves the row; a name the user typed there stays.
  SetNameCell(n, GetValueRowCol(n, 3));
  SetClassPlaceholder(n, kComboInterior);
  if (m_pGeneralCombo) m_pGeneralCombo->Init(n, 1);
  SetSpecificCell(n, CString(), nullptr);
  // PresetClassFromFilters makes this cell static, so the combo has to be its control again before
  // the user can pick a class.
  SetCellControl(n, 1, kMaterialGeneralCmbId);
}

void mteMaterialMainGrid::PresetClassFromFilters(const std::map<int, CString>& filters) {
  const ROWCOL n = GetRowCount();
  // Key 1 is the class column's filter; the other filters do not preset anything.
  auto it = filters.find(1);
  if (n == 0 || it == filters.end()) return;
  auto manager = GetMaterialManager();
  MaterialClassInterface* entry = manager ? manager->FindClass(it->second) : nullptr;
  if (!entry) return;  // an unknown class leaves the entry row as it is
  CGXStyle style;
  // Text and class object are set together, as in SetClassCell, so that the row refers to the
  // class found and not just to its name.
  style.SetValue(it->second).SetItemDataPtr(entry);
  WriteCellStyle(n, 1, style);
  // Done last, so that the user cannot replace the class that the filter fixes.
  MakeCellStatic(n, 1);
}

void mteMaterialMainGrid::ActivateSpecificCombo(ROWCOL row) {
  if (!m_pSpecificCombo) return;
  m_pSpecificCombo->Init(row, 2);
  // The notification must come before the count is tested, because the page refills the list in
  // answer to it.
  m_pSpecificCombo->NotifySelectionChanged();
  if (!m_pSpecificCombo->m_hWnd || m_pSpecificCombo->GetCount() < 1) return;
  SetCurrentCell(row, 2, kMaterialMainGridCellFlags);
  // The material object of an earlier pick is dropped, as it need not belong to the refilled list.
  // The list is made active but not dropped down here.
  SetCellItemData(row, 2, nullptr);
  m_pSpecificCombo->SetActive(TRUE);
  m_pSpecificCombo->Refresh();
}

BOOL mteMaterialMainGrid::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags) {
  // The placeholder turns plain as soon as its cell becomes current.
  if (col == 1 && row != 0 && row == GetRowCount() && m_pGeneralCombo && ::IsWindow(m_pGeneralCombo->m_hWnd)) {
    // Only font and colour change; the hint text itself is not replaced here. With 5 rows, cell
    // (5, 1) is restyled and (4, 1) is not. The test for row 0 matters in an empty grid, where the
    // row count is 0 as well.
    CGXStyle style;
    style.SetFont(CGXFont().SetItalic(FALSE)).SetTextColor(kBlack);
    WriteCellStyle(row, col, style);
  }
  return mteFiltersGrid::SetCurrentCell(row, col, flags);
}

BOOL mteMaterialMainGrid::HasIncompleteRow() {
  const ROWCOL n = GetRowCount();
  if (n == 0) return FALSE;
  // A class hint counts as text here, so a newly appended row is found incomplete by its empty
  // name or specific material.
  for (ROWCOL col : {3u, 1u, 2u})
    if (GetValueRowCol(n, col).IsEmpty()) return TRUE;
  return FALSE;
}

void mteMaterialMainGrid::ResetEntryRowHint() {
  const ROWCOL n = GetRowCount();
  // Acts only while the class cell of the entry row is current; elsewhere the hint needs no
  // restoring.
  if (n == 0 || !IsCurrentCell(n, 1)) return;
  SetClassPlaceholder(n, kWhite);
  TransferCurrentCell(FALSE);
  // Both targets lie outside the entry row's class cell, so the SetCurrentCell override does not
  // undo the placeholder just written. With 3 rows the move goes to (2, 1), with one row to (1,
  // 3).
  if (n > 1) {
    SetCurrentCell(n - 1, 1, kMaterialMainGridCellFlags);
  } else {
    SetCurrentCell(n, 3, kMaterialMainGridCellFlags);
  }
}

void mteMaterialMainGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

// --- Clipboard: one material name at a time ---

BOOL mteMaterialMainGrid::IsSingleNameCell(ROWCOL lastRow) const {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns) || rows.size() != 1 || columns.size() != 1) return FALSE;
  // lastRow is inclusive, which lets the callers decide whether the entry row counts.
  return columns[0] == 3 && rows[0] >= GetFirstDataRow() && rows[0] <= lastRow;
}

BOOL mteMaterialMainGrid::GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) {
  formats.clear();
  const ROWCOL n = GetRowCount();
  // The test for fewer than two rows comes first and also keeps n - 1 from wrapping round when the
  // grid is empty.
  if (n < 2 || !IsSingleNameCell(n - 1)) return FALSE;  // the entry row is never copied
  formats.push_back(mteClipboardFormatText);
  return TRUE;
}

// The CSV block of one cell is what is offered (order 1, format 2); written once as a map from format 2
// to format 3, it offered plain text instead.
BOOL mteMaterialMainGrid::GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) {
  formats.clear();
  // Here the last row is included: a name may be pasted into the entry row.
  if (!IsSingleNameCell(GetRowCount())) return FALSE;
  formats[1] = mteClipboardFormatCSV;
  return TRUE;
}

BOOL mteMaterialMainGrid::OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  if (block.IsEmpty()) return FALSE;
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return FALSE;
  // Only checks and writes nothing; PasteValue does the writing. The block must hold one cell and
  // the first selected column must be the name.
  return block.IsSingleCell() && columns.front() == 3;
}

void mteMaterialMainGrid::PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (!GetSelection(rows, columns)) return;
  // Writes to the first selected cell without testing its column, so it depends on OnPasteCells
  // having accepted the selection.
  SetCellTextAndColor(rows.front(), columns.front(), block.GetFirstCell(), kWhite);
  SetEditedRow(rows.front());
}

}  // namespace Weldment
