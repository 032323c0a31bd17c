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
#include "pages/mteMessageIds.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace msg = mteMessageIds;

namespace {

// A bend or hem cost must lie above this.
constexpr double kBendCostResolution = 0.00001;

}  // namespace

// --- Cost grid ---

double BendTab::SmallestValue(ROWCOL) const { return kBendCostResolution; }

void BendTab::AfterCostRowStored(ROWCOL) {
  UpdateAllRowsEditability();
  ApplyFilters();
}

void BendTab::AfterCostRowsDeleted() {
  // The rows moved up: the loaded records follow the grid again.
  FillMainGrid();
  RefillFilter(kOperationFilter);
}

// --- Method grids ---

void BendTab::ValidateMethodCell(int32_t type, ROWCOL row, ROWCOL col) {
  mteSheetMetalMethodGrid& grid = MethodGrid(type);
  if (row == 0 || (col != 2 && col != 3)) {
    grid.SetCellAccepted(TRUE);
    return;
  }
  const bool entry = row == grid.GetRowCount();
  const CString hint = LoadText(msg::kEntryHint);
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
      refuse(!stored.IsEmpty() || !raw.IsEmpty() ? msg::kNameEmpty : 0);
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
      refuse(msg::kNameTaken);
      return;
    }
    if (entry && mvuTrimmed(grid.GetValueRowCol(row, 3)).IsEmpty()) grid.SetValueRange(CGXRange(row, 3), CString(u"0.00"));
  } else {
    if (live.IsEmpty()) {
      if (!stored.IsEmpty()) {
        refuse(msg::kValueMissing);
        return;
      }
    } else if (!ParseCostText(live, m_separator)) {
      refuse(msg::kNotANumber);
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
  if (name.IsEmpty() || name == LoadText(msg::kEntryHint)) return;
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
