// The thickness page's answers to editing: combo lists and choices, the check of typed cells, the end of
// an edit, row messages, rereading a row, deletion, undo and paste.
#include <algorithm>
#include <cmath>

#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "ThicknessTab.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteNumberText.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace {

// Message text ids: OnValidateCell hands all but the last to its refusal, and ShowRowMessage loads
// kEditTextExists for a duplicate row.
constexpr UINT kEditTextNotThickness = 4084;
constexpr UINT kEditTextThicknessTooSmall = 4106;
constexpr UINT kEditTextNotSize = 4162;
constexpr UINT kEditTextSizeTooSmall = 4402;
constexpr UINT kEditTextNotCost = 4099;
constexpr UINT kEditTextCostTooSmall = 4105;
constexpr UINT kEditTextValueMissing = 4109;
constexpr UINT kEditTextExists = 4284;
constexpr COLORREF kEditWhite = RGB(255, 255, 255);

// Equal ignoring case, as IsSameMaterialCost treats names; the combo handlers use it to tell a
// real choice from the key entry or from the text already in the cell.
bool SameEditText(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

}  // namespace

// Slot 0 holds the combo's key text with id 0 and stands for no choice; the classes follow with
// their template id as item data, which OnClassComboClosed later writes into the cell. When the
// cell's value is not in the list, the key entry is selected.
void ThicknessTab::FillClassList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  pCombo->SetItemData(pCombo->InsertString(0, pCombo->GetKeyText()), 0);
  if (m_pTemplate)
    Guarded(0, [&] {
      if (auto reader = m_pTemplate->GetMaterialClasses())
        while (auto entry = reader->GetNext()) {
          // The index comes from AddString and not from a counter, because a sorted combo may
          // insert anywhere; a negative index means the entry was not added and has no slot for an
          // id.
          const int index = pCombo->AddString(GetMaterialClassDisplayName(entry->second));
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(entry->first));
        }
    });
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// The class comes from the id kept in column 1, not from the class combo, so the second parameter
// is unused. A combo that reports row 0 falls back to the grid's current row. Without a class id
// above 0 the list holds only the key entry.
void ThicknessTab::FillMaterialList(mteGridCmb* pCombo, mteGridCmb*) {
  if (!pCombo || !pCombo->m_hWnd) return;
  ROWCOL row = 0, col = 0;
  m_grid.GetCurrentCell(row, col);
  const int32_t classId = CellId(pCombo->GetRow() ? pCombo->GetRow() : row, 1);
  pCombo->ResetContent();
  pCombo->SetItemData(pCombo->InsertString(0, pCombo->GetKeyText()), 0);
  if (m_pTemplate && classId > 0)
    Guarded(0, [&] {
      if (auto reader = m_pTemplate->GetMaterialsOfClass(classId))
        while (auto entry = reader->GetNext()) {
          const int index = pCombo->AddString(GetMaterialDisplayName(entry->second));
          if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(entry->first));
        }
    });
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void ThicknessTab::FillStockTypeList(mteGridCmb* pCombo) { m_grid.FillStockTypeCombo(pCombo); }

// Acts only when a list closes. The high word of wParam is the notification and lParam the
// control's window; a null window is accepted, and the current column alone then decides which
// combo is meant.
void ThicknessTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, col = 0;
  if (!m_grid.GetCurrentCell(row, col)) return;
  const HWND from = reinterpret_cast<HWND>(lParam);
  mteGridCmb* classes = m_grid.GetGeneralCombo();
  mteGridCmb* materials = m_grid.GetUserNameCombo();
  mteGridCmb* stock = m_grid.GetStockTypeCombo();
  bool chosen = false;
  if (col == 1 && classes && (!from || from == classes->m_hWnd)) {
    // A new class still needs a material, so nothing is checked or written here: the handler opens
    // the material list, and closing that one brings control back to this method for the row
    // check.
    OnClassComboClosed(classes, row);
    return;
  }
  // The handlers return true only after putting a new choice into the cell, so closing a list
  // without one costs no validation and no write. They also move the current cell; row and col,
  // read earlier, still name the cell that was chosen in.
  if (col == 2 && materials && (!from || from == materials->m_hWnd)) chosen = OnMaterialComboClosed(materials, row);
  if (col == StockCol() && stock && (!from || from == stock->m_hWnd)) chosen = OnStockTypeComboClosed(stock, row);
  if (!chosen) return;
  int code = kRowComplete;
  if (!Guarded(row, [&] { code = ValidateRow(row); })) return;
  // A stored row switched to sheets waits for its size: the stock type is written with the completed row,
  // in its undo step, never alone with an empty size.
  if (code == kRowComplete) {
    m_grid.SetEditedRow(row);
    OnCellChanged(row, col);
  } else {
    ShowRowMessage(code, row);
  }
}

// Returns false with the row untouched when nothing or the key entry is selected. Choosing the
// class already shown is not filtered out, so it still leads on to the material list.
bool ThicknessTab::OnClassComboClosed(mteGridCmb* pCombo, ROWCOL row) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return false;
  CString text;
  pCombo->GetLBText(selected, text);
  if (SameEditText(text, pCombo->GetKeyText())) return false;
  m_grid.SetControlCell(row, 1, kMaterialGeneralCmbId, text, FALSE);
  // Has to come before the material list opens, since FillMaterialList picks its materials by the
  // id in this cell.
  m_grid.SetCellDBId(row, 1, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
  m_grid.DropDownMaterialCombo(row);
  return true;
}

bool ThicknessTab::OnMaterialComboClosed(mteGridCmb* pCombo, ROWCOL row) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return false;
  CString text;
  pCombo->GetLBText(selected, text);
  if (SameEditText(text, pCombo->GetKeyText()) || SameEditText(text, m_grid.GetValueRowCol(row, 2))) return false;
  m_grid.SetControlCell(row, 2, kMaterialUserNameCmbId, text, FALSE);
  m_grid.SetCellDBId(row, 2, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
  m_grid.SetCurrentCell(row, 3);
  return true;
}

// The id is looked up from the chosen text, and only 1 (no sheet size) and 2 (with a size) are
// taken; other texts leave the row as it was. The handler changes cells only; OnGridCommand
// decides afterwards whether the row can be committed.
bool ThicknessTab::OnStockTypeComboClosed(mteGridCmb* pCombo, ROWCOL row) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return false;
  CString text;
  pCombo->GetLBText(selected, text);
  if (SameEditText(text, m_grid.GetValueRowCol(row, StockCol()))) return false;
  const int32_t stock = m_grid.GetStockTypeId(text);
  if (stock != 1 && stock != 2) return false;
  const CGXStyle look = m_grid.ReadCellStyle(row, StockCol());
  // The interior colour is read only when the style carries one. A row still in the new-row colour
  // gets its normal colours back before the chosen cell is rewritten.
  if (look.GetIncludeInterior() && look.GetInterior() == kNewRowColour) m_grid.RestoreRowColors(row);
  m_grid.SetControlCell(row, StockCol(), mteStockTypeCmbId, text, FALSE);
  m_grid.SetCellDBId(row, StockCol(), mteAttGridIdDB, stock);
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
  if (stock == 1) {
    // Stock type 1 has no size: both size cells are emptied and locked, and the cursor skips them
    // to the cost.
    m_grid.SetStaticCell(row, LengthCol(), CString());
    m_grid.SetStaticCell(row, WidthCol(), CString());
    m_grid.SetCurrentCell(row, CostCol());
  } else {
    // Cells that were static for a stock without size become number cells to type in.
    for (ROWCOL col : {LengthCol(), WidthCol()}) {
      m_grid.SetCellControl(row, col, GX_IDS_CTRL_EDIT);
      m_grid.SetNumberCellColored(row, col, CString(), 4, kEditWhite);
    }
    m_grid.SetCurrentCell(row, LengthCol());
  }
  // The cost unit depends on the stock type, so its text has to follow each change of it.
  m_grid.SetStaticCellText(row, CostUnitCol(), CostUnitText(stock));
  return true;
}

// Checks the text being typed against its column and either refuses it with a message or writes it
// back as a number. An accepted number marks the row as edited, which is what makes OnEndEditing
// go on to OnCellChanged. The class, material and stock columns pass unchecked because their
// combos have handlers of their own.
void ThicknessTab::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col == 0 || col == 1 || col == 2 || col == StockCol()) {
    m_grid.SetCellAccepted(TRUE);
    return;
  }
  const bool gauge = IsGauge();
  CString text = mvuTrimmed(m_grid.GetCellText(row, col));
  const CString stored = mvuTrimmed(m_grid.GetValueRowCol(row, col));
  BOOL handled = FALSE;
  auto refuse = [&](UINT message) {
    m_grid.EndEditWithMessage(IsActive(), &handled, message);
    m_grid.SetCellAccepted(FALSE);
  };
  // In gauge mode an empty cost skips this block and is refused further down with the cost
  // message. Elsewhere an empty text is refused only if the cell held nothing before.
  if (!(gauge && col == CostCol())) {
    if (text.IsEmpty() && stored.IsEmpty()) return refuse(kEditTextValueMissing);
    if (text.IsEmpty()) {
      // A stored value was erased: the row check that follows names what is missing.
      m_grid.EndEditWithMessage(FALSE, &handled, 0);
      m_grid.SetCellAccepted(TRUE);
      return;
    }
  }
  int decimals = 4;
  if (col == 3 && gauge) {
    // A gauge is a whole number: "12.0" is gauge 12, a fractional one is refused, never cut.
    const int point = std::max(text.Find(m_separator), text.Find(u'.'));
    // Find gives -1 when a sign is absent, so point is at least 0 if either sign occurs. With a
    // "." separator, "12.0" has point 2, equals its floor and is cut to "12"; "12.5" differs from
    // its floor 12 and is refused before the cut.
    if (point >= 0) {
      if (!mteNumberText(text, m_separator).IsValidNumber() && !mteNumberText(text, u".").IsValidNumber())
        return refuse(kEditTextNotThickness);
      if (ReadNumber(text) != std::floor(ReadNumber(text))) return refuse(kEditTextNotSize);
      text = text.Left(point);
    }
  }
  const mteNumberText number(text, m_separator);
  if (col == 3 && gauge) {
    if (!number.IsValidNumber() || !number.IsValidIntegerText()) return refuse(kEditTextNotThickness);
    if (number.IsBelowResolution(4)) return refuse(kEditTextThicknessTooSmall);
    // Gauges are shown as whole numbers; the other number columns keep four decimals.
    decimals = 0;
  } else if (col == 3 || (gauge && col == 4)) {
    if (!number.IsValidNumber()) return refuse(kEditTextNotThickness);
    if (number.IsBelowResolution(4)) return refuse(kEditTextThicknessTooSmall);
  } else if (col == LengthCol() || (gauge && col == WidthCol())) {
    if (!number.IsValidNumber()) return refuse(kEditTextNotSize);
    if (number.IsBelowResolution(4)) return refuse(kEditTextSizeTooSmall);
  } else if (col == WidthCol()) {
    if (!number.IsValidNumber()) return refuse(kEditTextNotCost);
    if (number.IsBelowResolution(4)) return refuse(kEditTextSizeTooSmall);
  } else if (col == CostCol()) {
    if (text.IsEmpty()) return refuse(kEditTextCostTooSmall);
    if (!number.IsValidNumber()) return refuse(kEditTextNotCost);
    if (number.IsBelowResolution(4)) return refuse(kEditTextCostTooSmall);
  } else {
    m_grid.SetEditedRow(row);
    m_grid.SetCellAccepted(TRUE);
    return;
  }
  m_grid.SetNumberCellColored(row, col, text, decimals, kEditWhite);
  // The open edit control still holds the text as typed, so it is given the cell's rewritten value
  // to keep the two the same.
  if (m_grid.IsCurrentCell(row, col))
    if (CGXControl* control = m_grid.GetCurrentCellControl()) control->SetCurrentText(m_grid.GetValueRowCol(row, col));
  m_grid.SetEditedRow(row);
  m_grid.SetCellAccepted(TRUE);
}

// Combo columns never reach OnCellChanged from here, because OnGridCommand has already handled
// their choice when the list closed. A combo left on its key entry is put back first, and only
// while the page is active.
void ThicknessTab::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (row < m_grid.GetFirstDataRow()) return;
  if (IsActive()) {
    if (col == 1) RestoreComboCell(row, col, m_grid.GetGeneralCombo());
    else if (col == 2) RestoreComboCell(row, col, m_grid.GetUserNameCombo());
    else if (col == StockCol()) RestoreComboCell(row, col, m_grid.GetStockTypeCombo());
  }
  if (m_grid.GetEditedRow() != 0 && col != 1 && col != 2 && col != StockCol()) {
    OnCellChanged(row, col);
    return;
  }
  m_grid.SetEndEditAccepted(TRUE);
}

// Ends an edit in one of three ways: an invalid row is reported or left waiting, a stored row is
// committed, and the entry row is committed once it is complete and its required columns are
// filled. An entry row that is not ready simply keeps its cells.
void ThicknessTab::OnCellChanged(ROWCOL row, ROWCOL col) {
  int code = kRowComplete;
  if (!Guarded(row, [&] { code = ValidateRow(row); })) {
    m_grid.SetEditedRow(0);
    return;
  }
  const bool checked = col == 2 || col == LengthCol() || col == WidthCol() || col == CostCol() ||
                       (IsGauge() ? col == 4 : col == 3);
  if (checked && code != kRowComplete) {
    ShowRowMessage(code, row);
    m_grid.ClearFilledColumns();
  } else if (row != m_grid.GetRowCount()) {
    CommitRow(row, 1);
  } else if (code == kRowComplete && m_grid.AreRequiredColumnsFilled()) {
    m_grid.ClearFilledColumns();
    // The last row is by definition the entry row, so the new one is appended before the commit;
    // by then the finished row counts as an ordinary row.
    m_grid.AppendEntryRow();
    CommitRow(row, 1);
  }
  // Cleared on every path, so that leaving another cell without typing does not commit the row
  // again.
  m_grid.SetEditedRow(0);
}

// A combo cell left on its key entry holds no choice: the stored row comes back, the entry row starts again.
void ThicknessTab::RestoreComboCell(ROWCOL row, ROWCOL col, mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || m_grid.GetCurrentCellControl() != pCombo || !pCombo->IsActive()) return;
  const CString value = m_grid.GetValueRowCol(row, col);
  if (value.IsEmpty()) return;
  CString chosen;
  if (const int selected = pCombo->GetCurSel(); selected >= 0) pCombo->GetLBText(selected, chosen);
  const CString& key = pCombo->GetKeyText();
  // Either the cell or the list selection may hold the key text. With no selection chosen stays
  // empty and cannot match, because an empty key has already been ruled out.
  if (key.IsEmpty() || (value.CompareNoCase(key) != 0 && chosen.CompareNoCase(key) != 0)) return;
  if (GetRowKey(row))
    RefreshRow(row);
  else if (row == m_grid.GetRowCount())
    ClearEntryRow();
}

// Only a duplicate is reported; the other codes mean the row is unfinished, and its cells stay for
// the user to go on. The duplicate is taken back even when the page is inactive, just without the
// message.
void ThicknessTab::ShowRowMessage(int code, ROWCOL row) {
  if (code != kRowExists) return;
  if (IsActive()) mvcShowInformation(GetBridgeResourceHandle(), LoadText(kEditTextExists), GetParent(), CString());
  if (row == m_grid.GetRowCount())
    ClearEntryRow();
  else
    RefreshRow(row);
}

// Does nothing when the grid has no data rows. The filled-column marks go together with the cells,
// otherwise OnCellChanged could take the emptied row for a filled one.
void ThicknessTab::ClearEntryRow() {
  if (m_grid.GetRowCount() < m_grid.GetFirstDataRow()) return;
  m_grid.ResetEntryRow();
  m_grid.ClearFilledColumns();
}

// Puts one stored row back as the template holds it.
void ThicknessTab::RefreshRow(ROWCOL row) {
  const std::optional<mvcMaterialCostKey> key = GetRowKey(row);
  if (!key || !m_pTemplate) return;
  Guarded(row, [&] {
    int32_t stock = 0, classId = 0;
    double cost = 0.0, actual = 0.0;
    // The gauge table has one field more, the actual thickness at 5, so stock type and cost sit at
    // 6 and 7 there but at 5 and 6 in the metric table. With any other unit value, or when the
    // template no longer has the key, the cells stay as they are.
    if (m_units == 0) {
      auto reader = m_pTemplate->GetMaterialCostTableWithActualThickness(*key);
      auto r = reader ? reader->GetNext() : nullptr;
      if (!r) return;
      stock = std::get<6>(*r);
      classId = std::get<1>(*r);
      cost = std::get<7>(*r);
      actual = std::get<5>(*r);
      m_grid.SetNumberCellColored(row, 3, FormatNumber(std::get<4>(*r), 9), 0, kEditWhite);
      m_grid.SetNumberCellColored(row, 4, FormatNumber(actual, 9), 4, kEditWhite);
    } else if (m_units == 1) {
      auto reader = m_pTemplate->GetMaterialCostTable(*key);
      auto r = reader ? reader->GetNext() : nullptr;
      if (!r) return;
      stock = std::get<5>(*r);
      classId = std::get<1>(*r);
      cost = std::get<6>(*r);
      // The metric table delivers the thickness as text, so it is read as a number before being
      // formatted like the rest.
      m_grid.SetNumberCellColored(row, 3, FormatNumber(ReadNumber(std::get<4>(*r)), 9), 4, kEditWhite);
    } else {
      return;
    }
    m_grid.SetControlCell(row, StockCol(), mteStockTypeCmbId, m_grid.GetStockTypeName(stock), FALSE);
    if (stock == 1) {
      m_grid.SetStaticCell(row, LengthCol(), CString());
      m_grid.SetStaticCell(row, WidthCol(), CString());
    } else {
      m_grid.SetCellControl(row, LengthCol(), GX_IDS_CTRL_EDIT);
      m_grid.SetCellControl(row, WidthCol(), GX_IDS_CTRL_EDIT);
      // The length comes from the key's x dimension and the width from y. LengthCol() is the
      // grid's WidthColumn() and WidthCol() its LengthColumn(), so use the page's names here and
      // do not mix the two sets.
      m_grid.SetNumberCellColored(row, LengthCol(), FormatNumber(key->x_dimension, 9), 4, kEditWhite);
      m_grid.SetNumberCellColored(row, WidthCol(), FormatNumber(key->y_dimension, 9), 4, kEditWhite);
    }
    // A cost of 1e-8 or less, such as 0, is shown as an empty cell.
    m_grid.SetNumberCell4(row, CostCol(), cost > 1e-8 ? FormatNumber(cost, 9) : CString());
    m_grid.SetStaticCellText(row, CostUnitCol(), CostUnitText(stock));
    StoreRowKeys(row, *key, classId, stock, actual, cost);
    // Comes last because the calls above set cell controls without regard to the filters; this
    // applies the locks the filters ask for.
    UpdateRowEditability(row);
  });
}

// Runs once per removed row and deletes its cost from the template without an undo point;
// OnRowsDeleted closes the whole deletion. Rows without a stored key, such as the entry row, have
// nothing to delete.
void ThicknessTab::OnRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate) return;
  const std::optional<mvcMaterialCostKey> key = GetRowKey(row);
  if (!key) return;
  // Not run through Guarded, which would reload the page while the grid is still removing rows.
  // The reload is put off to OnRowsDeleted by a flag, which also keeps further failures of the
  // same deletion from showing more messages.
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    m_pTemplate->DeleteMaterialCost(*key);
    ++m_removedRows;
  });
  if (failure) {
    if (!m_reloadAfterDeletion) ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
    m_reloadAfterDeletion = true;
    return;
  }
  // Grid row n belongs to index n - 1 of m_gridRows, so row 3 looks at index 2. The comparison
  // ignores the cost.
  if (row >= 1 && row <= m_gridRows.size()) {
    const MaterialCostRow gone = m_gridRows[row - 1];
    auto it = std::find(m_gridRows.begin(), m_gridRows.end(), gone);
    if (it != m_gridRows.end()) m_gridRows.erase(it);
  }
}

void ThicknessTab::OnRowsDeleted() {
  // The whole deletion is one undo step.
  Guarded(0, [this] {
    if (m_removedRows > 0 && m_pTemplate) m_pTemplate->PushUndoPoint();
  });
  m_removedRows = 0;
  // After a failed delete the grid may lack rows the template still has, so everything is reloaded
  // in place of the refresh below.
  if (m_reloadAfterDeletion) {
    m_reloadAfterDeletion = false;
    Guarded(0, [this] { Reload(); });
    return;
  }
  Guarded(0, [this] {
    RefillThicknessFilter();
    UpdateAllRowsEditability();
    ApplyFilters();
    ScanRowAttributes();
  });
}

// An undone step may have changed which thicknesses and stock types exist, so both filters are
// refilled before the rows are loaded again.
void ThicknessTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo();
    RefillThicknessFilter();
    RefillStockTypeFilter();
    Reload();
  });
}

void ThicknessTab::OnPasteBlock(const mteCellArrayClipboardData& block) {
  std::vector<std::vector<CString>> cells(static_cast<size_t>(block.GetRowCount()));
  for (int i = 0; i < block.GetRowCount(); ++i)
    for (int j = 0; j < block.GetColumnCount(); ++j) cells[static_cast<size_t>(i)].push_back(block.GetCell(i, j));
  PasteIntoSelection(cells);
}

// A single value becomes a block of one cell, which PasteIntoSelection repeats over the whole
// selection; the format plays no part.
void ThicknessTab::OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  PasteIntoSelection({{block.GetFirstCell()}});
}

// The block goes into the selection as far as both reach (one value fills every selected cell); the
// stored rows it touched are written and the whole paste is one undo step.
void ThicknessTab::PasteIntoSelection(const std::vector<std::vector<CString>>& cells) {
  if (cells.empty() || cells.front().empty()) return;
  CRowColArray rows, columns;
  if (!m_grid.GetSelection(rows, columns)) return;
  const bool single = cells.size() == 1 && cells.front().size() == 1;
  std::vector<ROWCOL> touched;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Whichever is smaller sets the limit: a block of 2 rows by 3 columns pasted into 3 rows by 2
    // columns fills 2 by 2 cells.
    if (!single && i >= cells.size()) break;
    for (size_t j = 0; j < columns.size(); ++j) {
      if (!single && j >= cells[i].size()) break;
      const CString& text = single ? cells.front().front() : cells[i][j];
      m_grid.SetNumberCellColored(rows[i], columns[j], text, columns[j] == 3 && IsGauge() ? 0 : 4, kEditWhite);
      if (std::find(touched.begin(), touched.end(), rows[i]) == touched.end()) touched.push_back(rows[i]);
    }
  }
  const ROWCOL entry = m_grid.GetRowCount();
  bool wrote = false;
  const bool ok = Guarded(0, [&] {
    for (ROWCOL row : touched)
      if (row != entry) wrote = WriteRow(row) || wrote;
    if (wrote) m_pTemplate->PushUndoPoint();
  });
  // On an error Guarded has already reloaded the page, so the touched row numbers may no longer
  // fit.
  if (!ok) return;
  if (wrote) Guarded(0, [&] { AfterCommit(1); });
  if (std::find(touched.begin(), touched.end(), entry) == touched.end()) return;
  // Starts as a failure code, so a validation that ends in an error cannot pass for a complete
  // row.
  int code = kRowBadClassOrMaterial;
  Guarded(entry, [&] { code = ValidateRow(entry); });
  if (code == kRowComplete) {
    m_grid.SetEditedRow(entry);
    // The cost column is one that OnCellChanged checks in both layouts, so the pasted entry row
    // takes the same path as one finished by typing its cost.
    OnCellChanged(entry, CostCol());
  }
}

}  // namespace Weldment::SheetMetal
