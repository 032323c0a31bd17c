// The bend page's editing: key choices, cost checks and writes of the cost grid, pastes, deletions and undo,
// and the bend and hem method grids.
#include "BendTab.h"

#include <algorithm>

#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kBendEditTextCostMissing = 4109;
constexpr UINT kBendEditTextNotANumber = 4099;
constexpr UINT kBendEditTextNameEmpty = 4101;
constexpr UINT kBendEditTextCostTooSmall = 4105;
constexpr UINT kBendEditTextKeyPriced = 4284;
constexpr UINT kBendEditTextNameTaken = 4313;
constexpr UINT kBendEditTextNameHint = 4097;
// A bend or hem cost must lie above this.
constexpr double kBendCostResolution = 0.00001;

}  // namespace

void BendTab::ShowCellMessage(mteGridBase& grid, UINT messageId) {
  BOOL handled = FALSE;
  grid.EndEditWithMessage(IsActive(), &handled, messageId);
}

// --- Cost grid: choices ---

void BendTab::OnMainGridCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, col = 0;
  if (!m_mainGrid.GetCurrentCell(row, col) || col < 1 || col > 4) return;
  mteGridCmb* combos[4] = {m_mainGrid.GetClassCombo(), m_mainGrid.GetMaterialCombo(), m_mainGrid.GetThicknessCombo(),
                           m_mainGrid.GetBendCombo()};
  mteGridCmb* combo = combos[col - 1];
  const HWND from = reinterpret_cast<HWND>(lParam);
  if (!combo || (from && from != combo->m_hWnd)) return;
  if (KeyHintChosen(*combo)) {
    // The hint is no choice: a stored row gets its key part back, the entry row an empty column. The
    // refresh puts the cell's old text back into the combo's selection, so the hint is passed on as chosen.
    combo->SetActive(FALSE);
    combo->Refresh();
    RestoreCellOnHint(row, col, combo, true);
    combo->NotifySelectionChanged();
    return;
  }
  CGXStyle style;
  if (m_mainGrid.GetStyleRowCol(row, col, style) && style.GetIncludeInterior() &&
      (style.GetInterior() == kRowCopiedColour || style.GetInterior() == kRowModifiedColour))
    m_mainGrid.ResetRowColors(row);
  if (!TakeKeyChoice(m_mainGrid, combo, row, col)) return;
  if (IsCopyPage()) {
    OnCopyKeyChosen(col);
    return;
  }
  if (CostRowStoredKey(m_mainGrid, row)) {
    if (col == 1) {
      // A new class needs a material of it before the row can change.
      Guarded(row, [&] { m_mainGrid.OpenMaterialCombo(row); });
      return;
    }
    m_mainGrid.SetEditedRow(row);
    if (!IsRowKeyChanged(row)) return;
    bool refused = true;
    Guarded(row, [&] { refused = !IsMainRowComplete(row) || RowCostExists(row); });
    if (refused) {
      m_mainGrid.SetEditedRow(0);
      m_mainGrid.ShowGridMessage(kBendEditTextKeyPriced);
      RestoreMainRow(row);
      return;
    }
    FinishMainRowEdit(row);
    return;
  }
  Guarded(row, [&] {
    if (col < 4) ClearLaterKeyCells(row, col + 1);
    switch (col) {
      case 1: m_mainGrid.OpenMaterialCombo(row); break;
      case 2: m_mainGrid.OpenThicknessCombo(row); break;
      case 3: m_mainGrid.OpenBendCombo(row); break;
      default: m_mainGrid.SetCurrentCell(row, 5); break;
    }
  });
  if (col == 1) return;
  m_mainGrid.SetEditedRow(row);
  if (IsMainRowComplete(row)) FinishMainRowEdit(row);
}

// On a new row a later key column that no longer fits the new choice is emptied, so no row keeps a stale
// combination; a part the filters preset stays.
void BendTab::ClearLaterKeyCells(ROWCOL row, ROWCOL col) {
  const int filters[5] = {0, kClassFilter, kMaterialFilter, kThicknessFilter, kOperationFilter};
  for (ROWCOL later = col; later <= 4; ++later) {
    if (FilterData(filters[later]) != 0) continue;
    m_mainGrid.SetValueRange(CGXRange(row, later), CString());
    ClearCostCellId(m_mainGrid, row, later);
  }
}

void BendTab::RestoreCellOnHint(ROWCOL row, ROWCOL col, mteGridCmb* pCombo, bool hintChosen) {
  if (!hintChosen && !KeyCellOnHint(pCombo, m_mainGrid.GetValueRowCol(row, col))) return;
  if (CostRowStoredKey(m_mainGrid, row)) {
    RestoreKeyCell(row, col);
  } else if (row == m_mainGrid.GetRowCount()) {
    // The column is empty again, its id gone too (a stale id would let the row count as complete), and so
    // are the later key parts chosen for it.
    ResetEntryRowColumn(col);
    if (col > 1) m_mainGrid.SetValueRange(CGXRange(row, col), CString());
    ClearCostCellId(m_mainGrid, row, col);
    if (col < 4) ClearLaterKeyCells(row, col + 1);
  } else {
    return;
  }
  // The open combo would write its old text back into the cell when the edit ends.
  SyncCurrentKeyCell(m_mainGrid, row, col);
}

// The key cells come back from the template after a refused key change; the cost cell keeps what it shows.
void BendTab::RestoreMainRow(ROWCOL row) {
  const std::optional<mvcOperationCostKey> key = CostRowStoredKey(m_mainGrid, row);
  if (!key || !m_pTemplate) return;
  const int32_t classId = CostRowStoredClassId(m_mainGrid, row);
  Guarded(row, [&] {
    auto reader = m_pTemplate->GetOperationCostTable(classId, key->material_id, key->thickness_id, key->operation_id,
                                                     GetOperationType(key->operation_id));
    auto stored = reader ? reader->GetNext() : nullptr;
    if (!stored) return;
    const OperationCostRow& r = *stored;
    m_mainGrid.SetControlCell(row, 1, kMaterialGeneralCmbId, GetMaterialClassDisplayName(std::get<2>(r)), FALSE);
    m_mainGrid.SetControlCell(row, 2, kMaterialUserNameCmbId, GetMaterialDisplayName(std::get<3>(r)), FALSE);
    m_mainGrid.SetControlCell(row, 3, kThicknessCmbId, FormatThickness(std::get<4>(r)), FALSE);
    m_mainGrid.SetControlCell(row, 4, kBendCmbId, std::get<5>(r), FALSE);
    m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(r));
    m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key->material_id);
    m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key->thickness_id);
    m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key->operation_id);
    UpdateRowEditability(row);
  });
}

// --- Cost grid: checks and writes ---

void BendTab::ValidateMainCell(ROWCOL row, ROWCOL col) {
  if (col != 5) {
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  const CString stored = mvuTrimmed(m_mainGrid.GetValueRowCol(row, col));
  const CString live = mvuTrimmed(m_mainGrid.GetCellText(row, col));
  if (live.IsEmpty()) {
    // An erased cost is no cost: the stored value stays in the template and in the cell.
    ShowCellMessage(m_mainGrid, stored.IsEmpty() ? kBendEditTextCostMissing : 0);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  const std::optional<double> value = ParseCostText(live, m_separator);
  if (!value) {
    ShowCellMessage(m_mainGrid, kBendEditTextNotANumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  if (*value <= kBendCostResolution) {
    ShowCellMessage(m_mainGrid, kBendEditTextCostTooSmall);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  m_mainGrid.SetNumberCell4(row, col, live);
  m_typedCosts[row] = *value;
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

void BendTab::OnMainCellEndEdit(ROWCOL row, ROWCOL col) {
  if (!IsActive()) return;
  if (col >= 1 && col <= 4) {
    mteGridCmb* combos[4] = {m_mainGrid.GetClassCombo(), m_mainGrid.GetMaterialCombo(),
                             m_mainGrid.GetThicknessCombo(), m_mainGrid.GetBendCombo()};
    RestoreCellOnHint(row, col, combos[col - 1]);
  }
  if (m_mainGrid.GetEditedRow() == 0)
    m_mainGrid.SetEndEditAccepted(TRUE);
  else if (col == 5 && !IsCopyPage())
    FinishMainRowEdit(row);
}

void BendTab::FinishMainRowEdit(ROWCOL row) {
  if (IsCopyPage()) return;
  const ROWCOL edited = m_mainGrid.GetEditedRow() ? m_mainGrid.GetEditedRow() : row;
  m_mainGrid.SetEditedRow(0);
  if (edited != m_mainGrid.GetRowCount()) {
    StoreMainRow(edited, 1);
    return;
  }
  if (!IsMainRowComplete(edited)) return;
  m_mainGrid.ClearFilledColumns();
  m_mainGrid.AppendEntryRow();
  StoreMainRow(edited, 1);
}

void BendTab::OnMainRowChanged(ROWCOL row, int refresh) {
  if (CostRowStoredKey(m_mainGrid, row) || refresh == 1) StoreMainRow(row, 1);
}

bool BendTab::WriteMainRow(ROWCOL row) {
  for (ROWCOL col = 1; col <= 4; ++col)
    if (CostCellId(m_mainGrid, row, col) <= 0) return false;
  const std::optional<mvcOperationCostKey> oldKey = CostRowStoredKey(m_mainGrid, row);
  const mvcOperationCostKey key{CostCellId(m_mainGrid, row, 2), CostCellId(m_mainGrid, row, 3),
                                CostCellId(m_mainGrid, row, 4)};
  const int32_t classId = CostCellId(m_mainGrid, row, 1);
  auto sameKey = [](const mvcOperationCostKey& a, const mvcOperationCostKey& b) {
    return a.material_id == b.material_id && a.thickness_id == b.thickness_id && a.operation_id == b.operation_id;
  };
  auto loaded = m_costRows.end();
  if (oldKey)
    loaded = std::find_if(m_costRows.begin(), m_costRows.end(),
                          [&](const OperationCostRow& r) { return sameKey(std::get<0>(r), *oldKey); });
  // The value the user typed or pasted, else the one loaded: never one read back from a rounded cell.
  auto typed = m_typedCosts.find(row);
  if (typed == m_typedCosts.end() && loaded == m_costRows.end()) return false;
  const double value = typed != m_typedCosts.end() ? typed->second : std::get<6>(*loaded);
  const bool keyChanged = !oldKey || !sameKey(*oldKey, key);
  if (!keyChanged && loaded != m_costRows.end() && value == std::get<6>(*loaded)) return false;
  if (keyChanged && m_pTemplate->OperationCostByIdsExists(key.material_id, key.thickness_id, key.operation_id)) {
    // Another row prices that key: the row keeps its own.
    m_mainGrid.ShowGridMessage(kBendEditTextKeyPriced);
    RestoreMainRow(row);
    return false;
  }
  OperationCostRow record = loaded != m_costRows.end() ? *loaded : OperationCostRow{};
  std::get<0>(record) = key;
  std::get<1>(record) = classId;
  std::get<6>(record) = value;
  std::get<8>(record) = GetOperationType(key.operation_id);
  m_pTemplate->SetOperationCost(record, oldKey ? *oldKey : mvcOperationCostKey{});
  // Only a written row takes its new key: after a failed write it stays under the old one, so that a later
  // store updates the row instead of adding a second one.
  m_typedCosts.erase(row);
  SetCellCostKeyAttribute(this, row, 0, mteAttCostingOperationCostKey, &m_mainGrid, key, classId);
  if (loaded != m_costRows.end())
    *loaded = record;
  else
    m_costRows.push_back(record);
  return true;
}

void BendTab::StoreMainRow(ROWCOL row, int refresh) {
  if (!m_pTemplate || IsCopyPage()) return;
  bool wrote = false;
  const bool ok = Guarded(row, [&] {
    wrote = WriteMainRow(row);
    if (wrote) m_pTemplate->PushUndoPoint();
  });
  if (!ok || !wrote || refresh != 1) return;
  Guarded(row, [this] {
    UpdateAllRowsEditability();
    ApplyFilters();
  });
}

void BendTab::OnMainRowDeleting(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate) return;
  const std::optional<mvcOperationCostKey> key = CostRowStoredKey(m_mainGrid, row);
  if (!key) return;
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    m_pTemplate->DeleteOperationCost(*key);
    ++m_removedCosts;
  });
  if (!failure) return;
  // The grid goes on removing the selection: the first failure is shown, the page is read again after it.
  if (!m_reloadPending) ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
  m_reloadPending = true;
}

void BendTab::OnMainRowsDeleted() {
  if (!m_pTemplate) return;
  // The whole deletion is one undo step.
  Guarded(0, [this] {
    if (m_removedCosts > 0) m_pTemplate->PushUndoPoint();
  });
  m_removedCosts = 0;
  if (m_reloadPending) {
    m_reloadPending = false;
    ReloadAfterError();
    return;
  }
  Guarded(0, [this] {
    // The rows moved up: the loaded records follow the grid again.
    FillMainGrid();
    RefillFilterCombo(kOperationFilter);
  });
}

void BendTab::OnCellBlockPasted(const mteCellArrayClipboardData& block) {
  std::vector<std::vector<CString>> cells(static_cast<size_t>(block.GetRowCount()));
  for (int i = 0; i < block.GetRowCount(); ++i)
    for (int j = 0; j < block.GetColumnCount(); ++j) cells[static_cast<size_t>(i)].push_back(block.GetCell(i, j));
  PasteIntoSelection(cells);
}

void BendTab::OnValueBlockPasted(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  PasteIntoSelection({{block.GetCell(0, 0)}});
}

// Numbers go into the cost cells of stored rows only; a block that reaches any other cell or holds a text
// that is no valid cost is refused whole, before anything is written. The paste is one undo step.
void BendTab::PasteIntoSelection(const std::vector<std::vector<CString>>& cells) {
  if (cells.empty() || cells.front().empty() || !m_pTemplate) return;
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns)) {
    ROWCOL row = 0, col = 0;
    if (!m_mainGrid.GetCurrentCell(row, col)) return;
    rows.Add(row);
    columns.Add(col);
  }
  const bool single = cells.size() == 1 && cells.front().size() == 1;
  std::vector<std::pair<ROWCOL, double>> pasted;
  UINT refusal = 0;
  for (size_t i = 0; i < rows.size() && !refusal; ++i)
    for (size_t j = 0; j < columns.size(); ++j) {
      if (!single && (i >= cells.size() || j >= cells[i].size())) continue;
      if (columns[j] != 5 || !CostRowStoredKey(m_mainGrid, rows[i])) {
        refusal = kBendEditTextNotANumber;
        break;
      }
      const std::optional<double> value = ParseCostText(single ? cells.front().front() : cells[i][j], m_separator);
      if (!value || *value <= kBendCostResolution) {
        refusal = value ? kBendEditTextCostTooSmall : kBendEditTextNotANumber;
        break;
      }
      pasted.emplace_back(rows[i], *value);
    }
  if (refusal) {
    if (IsActive()) m_mainGrid.ShowGridMessage(refusal);
    return;
  }
  bool wrote = false;
  Guarded(0, [&] {
    for (const auto& [row, value] : pasted) {
      m_typedCosts[row] = value;
      CString text;
      text.Format(u"%.9f", value);
      m_mainGrid.SetNumberCell4(row, 5, text);
      wrote = WriteMainRow(row) || wrote;
    }
    if (wrote) m_pTemplate->PushUndoPoint();
  });
}

void BendTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo();
    for (int id : {kClassFilter, kMaterialFilter, kThicknessFilter, kOperationFilter}) RefillFilterCombo(id);
    FillBendMethodGrid();
    FillHemMethodGrid();
    FillMainGrid();
  });
}

// --- Method grids ---

int32_t BendTab::MethodRowId(mteSheetMetalMethodGrid& grid, ROWCOL row) const {
  int id = 0;
  grid.GetCellDBId(row, 0, id);
  return id;
}

void BendTab::ValidateMethodCell(int32_t type, ROWCOL row, ROWCOL col) {
  mteSheetMetalMethodGrid& grid = MethodGrid(type);
  if (row == 0 || (col != 2 && col != 3)) {
    grid.SetCellAccepted(TRUE);
    return;
  }
  const bool entry = row == grid.GetRowCount();
  const CString hint = LoadText(kBendEditTextNameHint);
  CString stored = mvuTrimmed(grid.GetValueRowCol(row, col));
  if (col == 2 && !hint.IsEmpty() && stored == hint) stored.Empty();
  const CString raw = grid.GetCellText(row, col);
  const CString live = mvuTrimmed(raw);
  auto refuse = [&](UINT message) {
    ShowCellMessage(grid, message);
    if (col == 2 && entry) grid.ResetEntryRowHint();
    grid.SetCellAccepted(FALSE);
  };
  if (col == 2) {
    if (live.IsEmpty()) {
      // An emptied name of a stored method comes back; blanks are no name either.
      refuse(!stored.IsEmpty() || !raw.IsEmpty() ? kBendEditTextNameEmpty : 0);
      return;
    }
    bool taken = false;
    if (entry || stored.CompareNoCase(live) != 0)
      if (!Guarded(row, [&] { taken = m_pTemplate && m_pTemplate->OperationNameExists(live, type); })) {
        grid.SetCellAccepted(FALSE);
        return;
      }
    if (taken) {
      if (entry) grid.SetValueRange(CGXRange(row, 3), CString());
      refuse(kBendEditTextNameTaken);
      return;
    }
    if (entry && mvuTrimmed(grid.GetValueRowCol(row, 3)).IsEmpty()) grid.SetValueRange(CGXRange(row, 3), CString(u"0.00"));
  } else {
    if (live.IsEmpty()) {
      if (!stored.IsEmpty()) {
        refuse(kBendEditTextCostMissing);
        return;
      }
    } else if (!ParseCostText(live, m_separator)) {
      refuse(kBendEditTextNotANumber);
      return;
    }
  }
  // The grid commits the edited row at the end of the edit once its name, setup cost and distribution are
  // marked: a new row only with its distribution chosen, a stored row at once.
  grid.MarkColumnFilled(1);
  grid.MarkColumnFilled(2);
  if (!mvuTrimmed(grid.GetValueRowCol(row, 4)).IsEmpty()) grid.MarkColumnFilled(3);
  grid.SetEditedRow(row);
  grid.SetCellAccepted(TRUE);
}

void BendTab::StoreMethodRow(int32_t type, ROWCOL row) {
  mteSheetMetalMethodGrid& grid = MethodGrid(type);
  if (!m_pTemplate || row == 0) return;
  const CString name = mvuTrimmed(grid.GetCellText(row, 2));
  if (name.IsEmpty() || name == LoadText(kBendEditTextNameHint)) return;
  mvcOperationInfo record;
  record.id = MethodRowId(grid, row);
  record.name = name;
  record.type = type;
  record.setup_cost = ParseCostText(grid.GetCellText(row, 3), m_separator).value_or(0.0);
  // A text outside the map leaves a stored method its own distribution and gives a new one 0, as on the
  // cut and punch pages.
  const auto& ids = type == kBendType ? m_bendDistributionIds : m_hemDistributionIds;
  auto distribution = ids.find(mvuTrimmed(grid.GetValueRowCol(row, 4)));
  const bool known = distribution != ids.end();
  record.setup_distribution = known ? distribution->second : 0;
  const bool added = record.id == 0;
  // A failed write shows why and reads the grid again: no row stays without its id as if stored.
  const bool ok = Guarded(row, [&] {
    if (!known && !added)
      if (auto stored = m_pTemplate->GetOperation(record.id)) record.setup_distribution = stored->setup_distribution;
    m_pTemplate->SetSetupOperation(record);
    // The first method of its kind becomes the default: one undo step with its insert.
    if (added && grid.GetRowCount() == grid.GetFirstDataRow() + 1) m_pTemplate->SetDefaultOperation(type, record.id);
    m_pTemplate->PushUndoPoint();
  });
  if (!ok) return;
  grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  ReloadMethodsAndCosts();
}

void BendTab::ReloadMethodsAndCosts() {
  Guarded(0, [this] {
    RefillFilterCombo(kOperationFilter);
    FillBendMethodGrid();
    FillHemMethodGrid();
    FillMainGrid();
  });
}

void BendTab::OnMethodNameChanged(int32_t type, ROWCOL row) {
  mteSheetMetalMethodGrid& grid = MethodGrid(type);
  const int32_t id = MethodRowId(grid, row);
  const CString name = mvuTrimmed(grid.GetCellText(row, 2));
  // Only a stored method is renamed: the store would add an operation for an id it does not know.
  if (id <= 0 || !m_pTemplate || name.IsEmpty()) return;
  if (Guarded(row, [&] {
        m_pTemplate->SetOperationName(type, id, name);
        m_pTemplate->PushUndoPoint();
      }))
    ReloadMethodsAndCosts();
}

void BendTab::OnSetupCostChanged(int32_t type, ROWCOL row) {
  mteSheetMetalMethodGrid& grid = MethodGrid(type);
  const int32_t id = MethodRowId(grid, row);
  const std::optional<double> cost = ParseCostText(grid.GetCellText(row, 3), m_separator);
  if (id <= 0 || !m_pTemplate || !cost) return;
  Guarded(row, [&] {
    m_pTemplate->SetOperationSetupCost(type, id, *cost);
    if (m_methodPaste)
      m_methodPasteWrote = true;
    else
      m_pTemplate->PushUndoPoint();
  });
}

void BendTab::OnMethodPasteStarted() {
  m_methodPaste = true;
  m_methodPasteWrote = false;
}

void BendTab::OnMethodPasteFinished() {
  m_methodPaste = false;
  if (!m_methodPasteWrote || !m_pTemplate) return;
  m_methodPasteWrote = false;
  Guarded(0, [this] { m_pTemplate->PushUndoPoint(); });
}

void BendTab::OnDefaultChosen(int32_t type, ROWCOL row) {
  const int32_t id = MethodRowId(MethodGrid(type), row);
  if (id <= 0 || !m_pTemplate) return;
  Guarded(row, [&] {
    if (m_pTemplate->GetDefaultOperation(type) == id) return;
    m_pTemplate->SetDefaultOperation(type, id);
    m_pTemplate->PushUndoPoint();
  });
}

void BendTab::OnMethodRowDeleting(int32_t type, ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate) return;
  const int32_t id = MethodRowId(MethodGrid(type), row);
  if (id <= 0) return;
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    // A deleted default leaves the template without one rather than naming a method that is gone.
    if (m_pTemplate->GetDefaultOperation(type) == id) m_pTemplate->SetDefaultOperation(type, 0);
    m_pTemplate->DeleteOperation(id);
    ++m_removedMethods;
  });
  if (!failure) return;
  if (!m_reloadPending) ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
  m_reloadPending = true;
}

void BendTab::OnMethodRowsDeleted() {
  if (!m_pTemplate) return;
  // Removing several methods is one undo step; their costs went with them, so the cost grid is read again.
  Guarded(0, [this] {
    if (m_removedMethods > 0) m_pTemplate->PushUndoPoint();
  });
  const bool changed = m_removedMethods > 0 || m_reloadPending;
  m_removedMethods = 0;
  m_reloadPending = false;
  if (changed) ReloadMethodsAndCosts();
}

void BendTab::FillDistributionChoices(int32_t type, mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  for (const auto& [value, text] : DistributionTexts(type)) {
    const int index = pCombo->AddString(text);
    if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(value));
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

}  // namespace Weldment::SheetMetal
