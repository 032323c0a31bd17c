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

// --- Cost grid: choices ---

void BendTab::OnMainGridCommand(WPARAM wParam, LPARAM lParam) {
  ROWCOL row = 0, col = 0;
  mteGridCmb* combo = ClosedKeyCombo(wParam, lParam, row, col);
  if (!combo) return;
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
    CommitCostRow(row);
    return;
  }
  GoToNextKeyPart(row, col);
}

void BendTab::PrepareKeyCell(ROWCOL row, ROWCOL col) {
  const int filters[5] = {0, kClassFilter, kMaterialFilter, kThicknessFilter, kOperationFilter};
  for (ROWCOL later = col; later <= 4; ++later) {
    if (FilterData(filters[later]) != 0) continue;
    m_mainGrid.SetValueRange(CGXRange(row, later), CString());
    ClearCostCellId(m_mainGrid, row, later);
  }
}

// --- Cost grid: checks and writes ---

void BendTab::ValidateMainCell(ROWCOL row, ROWCOL col) {
  if (col != 5) {
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  const std::optional<double> value = TypedCostValue(row, col, kBendCostResolution);
  if (!value) return;
  m_mainGrid.SetNumberCell4(row, col, mvuTrimmed(m_mainGrid.GetCellText(row, col)));
  m_typedCosts[row] = *value;
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

bool BendTab::WriteCostRow(ROWCOL row) {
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

void BendTab::AfterCostRowStored(ROWCOL) {
  UpdateAllRowsEditability();
  ApplyFilters();
}

void BendTab::AfterCostRowsDeleted() {
  // The rows moved up: the loaded records follow the grid again.
  FillMainGrid();
  RefillFilter(kOperationFilter);
}

// Numbers go into the cost cells of stored rows only; a block that reaches any other cell or holds a text
// that is no valid cost is refused whole, before anything is written. The paste is one undo step.
void BendTab::PasteIntoSelection(const std::vector<std::vector<CString>>& cells) {
  if (!m_pTemplate) return;
  std::vector<std::pair<ROWCOL, double>> pasted;
  UINT refusal = 0;
  VisitPastedCells(cells, [&](ROWCOL row, ROWCOL col, const CString& text) {
    if (col != 5 || !CostRowStoredKey(m_mainGrid, row)) {
      refusal = kBendEditTextNotANumber;
      return false;
    }
    const std::optional<double> value = ParseCostText(text, m_separator);
    if (!value || *value <= kBendCostResolution) {
      refusal = value ? kBendEditTextCostTooSmall : kBendEditTextNotANumber;
      return false;
    }
    pasted.emplace_back(row, *value);
    return true;
  });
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
      wrote = WriteCostRow(row) || wrote;
    }
    if (wrote) m_pTemplate->PushUndoPoint();
  });
}

// --- Method grids ---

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
  RemoveRecord([&] {
    // A deleted default leaves the template without one rather than naming a method that is gone.
    if (m_pTemplate->GetDefaultOperation(type) == id) m_pTemplate->SetDefaultOperation(type, 0);
    m_pTemplate->DeleteOperation(id);
    ++m_removedMethods;
  });
}

}  // namespace Weldment::SheetMetal
