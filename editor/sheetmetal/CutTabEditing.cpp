// The cut page's editing: key choices, cost checks and writes of the cost grid, pastes and deletions, and
// the two cut method grids.
#include "CutTab.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "SheetMetalCostRows.h"
#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteNumberText.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kCutEditTextCostMissing = 4109;
constexpr UINT kCutEditTextNotANumber = 4099;
constexpr UINT kCutEditTextNameEmpty = 4101;
constexpr UINT kCutEditTextCostTooSmall = 4105;
constexpr UINT kCutEditTextKeyPriced = 4284;
constexpr UINT kCutEditTextNameTaken = 4313;
constexpr UINT kCutEditTextEntryHint = 4097;

}  // namespace

// --- Cost grid: choices ---

void CutTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  ROWCOL row = 0, col = 0;
  mteGridCmb* combo = ClosedKeyCombo(wParam, lParam, row, col);
  if (!combo || !TakeKeyChoice(m_mainGrid, combo, row, col)) return;
  if (m_copyPage) {
    OnCopyKeyChosen();
    return;
  }
  // A stored row takes one changed key part at once; a new row goes on to its next key part.
  if (GetCostRowKey(row)) {
    m_mainGrid.SetEditedRow(row);
    CommitCostRow(row);
    return;
  }
  GoToNextKeyPart(row, col);
}

// On a new row a later key column that no longer fits the new choice is emptied, so no row keeps a stale
// combination; a stored row keeps its other key parts.
void CutTab::PrepareKeyCell(ROWCOL row, ROWCOL col) {
  if (GetCostRowKey(row)) return;
  for (ROWCOL later = col; later <= 4; ++later) {
    // A method preset by the filter stays.
    if (later == 4 && m_filterOperationId != 0) break;
    m_mainGrid.SetValueRange(CGXRange(row, later), CString());
    ClearCostCellId(m_mainGrid, row, later);
  }
}

void CutTab::RestoreKeyCell(ROWCOL row, ROWCOL col) {
  RestoreStoredKeyCells(row, col, CostRowStoredClassId(m_mainGrid, row), true);
}

// --- Cost grid: checks and writes ---

void CutTab::OnValidateCostCell(ROWCOL row, ROWCOL col) {
  const bool cost = col == 5;
  // An extra cost may stay empty on a new row.
  if ((!cost && col != 7) ||
      (!cost && mvuTrimmed(m_mainGrid.GetCellText(row, col)).IsEmpty() &&
       mvuTrimmed(m_mainGrid.GetValueRowCol(row, col)).IsEmpty())) {
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  const int decimals = cost ? CostDecimals() : 4;
  const std::optional<double> value = TypedCostValue(row, col, cost ? std::pow(10.0, -(decimals + 1)) : -1.0);
  if (!value) return;
  WriteCheckedNumber(m_mainGrid, row, col, mvuTrimmed(m_mainGrid.GetCellText(row, col)), decimals);
  if (cost)
    m_typedCosts[row].value = *value;
  else
    m_typedCosts[row].extraCost = *value;
  if (IsMainRowComplete(row) || GetCostRowKey(row)) m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

bool CutTab::WriteCostRow(ROWCOL row) {
  for (ROWCOL col = 1; col <= 4; ++col)
    if (!KeyCellHasId(row, col) || KeyCellId(row, col) <= 0) return false;
  const std::optional<mvcOperationCostKey> oldKey = GetCostRowKey(row);
  const mvcOperationCostKey key{KeyCellId(row, 2), KeyCellId(row, 3), KeyCellId(row, 4)};
  const int32_t classId = KeyCellId(row, 1);
  LoadedCost loaded;
  bool keyChanged = true;
  if (oldKey) {
    auto it = m_loadedCosts.find(KeyOf(*oldKey));
    if (it != m_loadedCosts.end()) loaded = it->second;
    keyChanged = KeyOf(*oldKey) != KeyOf(key);
  }
  // The values the user typed or pasted, never ones read back from rounded cells.
  const TypedCost typed = m_typedCosts.count(row) ? m_typedCosts[row] : TypedCost{};
  if (!oldKey && !typed.value) return false;
  m_typedCosts.erase(row);
  const double value = typed.value.value_or(loaded.value);
  const double extraCost = typed.extraCost.value_or(loaded.extraCost);
  const int32_t type = GetOperationType(key.operation_id);
  // A type-2 method is priced without a unit; a type-1 method per length, per millimetre unless chosen.
  int32_t unit = GetRowCostUnit(row);
  if (type == 2)
    unit = 0;
  else if (type == 1 && unit == 0)
    unit = 1;
  const bool changed = keyChanged || value != loaded.value || extraCost != loaded.extraCost || unit != loaded.unit;
  if (!changed) return false;
  if (keyChanged && m_pTemplate->OperationCostByIdsExists(key.material_id, key.thickness_id, key.operation_id)) {
    // Another row prices that key: the row keeps its own.
    m_mainGrid.ShowGridMessage(kCutEditTextKeyPriced);
    if (oldKey) RestoreKeyCell(row, 0);
    return false;
  }
  OperationCostRow record{key, classId, CString(), CString(), CString(), CString(), value, extraCost, type, unit, 0};
  m_pTemplate->SetOperationCost(record, oldKey ? *oldKey : mvcOperationCostKey{});
  // Only a written row takes its new key: after a failed write it stays under the old one.
  if (oldKey) m_loadedCosts.erase(KeyOf(*oldKey));
  m_loadedCosts[KeyOf(key)] = LoadedCost{value, extraCost, unit, type};
  SetCellCostKeyAttribute(this, row, 0, mteAttCostingOperationCostKey, &m_mainGrid, key, classId);
  m_mainGrid.SetCellDBId(row, 6, mteAttGridIdDB, unit);
  return true;
}

void CutTab::AfterCostRowsDeleted() {
  UpdateAllRowsEditability();
  ApplyFilters();
}

// Numbers go into the cost and extra-cost cells of stored rows only; a block that reaches any other column
// or holds a text that is no valid value is refused whole, before anything is written. The paste is one
// undo step.
void CutTab::PasteIntoSelection(const std::vector<std::vector<CString>>& cells) {
  struct Pasted {
    ROWCOL row;
    ROWCOL col;
    CString text;
    double value;
  };
  std::vector<Pasted> pasted;
  UINT refusal = 0;
  VisitPastedCells(cells, [&](ROWCOL row, ROWCOL col, const CString& text) {
    if ((col != 5 && col != 7) || !GetCostRowKey(row)) {
      refusal = kCutEditTextNotANumber;
      return false;
    }
    const std::optional<double> value = ParseCostText(text, m_separator);
    const int decimals = col == 5 ? CostDecimals() : 4;
    if (!value) {
      refusal = kCutEditTextNotANumber;
      return false;
    }
    if (col == 5 && *value <= std::pow(10.0, -(decimals + 1))) {
      refusal = kCutEditTextCostTooSmall;
      return false;
    }
    pasted.push_back({row, col, mvuTrimmed(text), *value});
    return true;
  });
  if (refusal) {
    if (IsActive()) m_mainGrid.ShowGridMessage(refusal);
    return;
  }
  std::vector<ROWCOL> touched;
  for (const Pasted& p : pasted) {
    m_mainGrid.SetNumberCell(p.row, p.col, p.text, p.col == 5 ? CostDecimals() : 4);
    if (p.col == 5)
      m_typedCosts[p.row].value = p.value;
    else
      m_typedCosts[p.row].extraCost = p.value;
    if (std::find(touched.begin(), touched.end(), p.row) == touched.end()) touched.push_back(p.row);
  }
  bool wrote = false;
  Guarded(0, [&] {
    for (ROWCOL row : touched) wrote = WriteCostRow(row) || wrote;
    if (wrote) m_pTemplate->PushUndoPoint();
  });
}

// --- Method grids ---

void CutTab::CheckCutMethodEntryRow(ROWCOL row) {
  auto& g = m_cutMethodGrid;
  for (ROWCOL col = 2; col <= 4; ++col)
    if (mvuTrimmed(g.GetCellText(row, col)).IsEmpty()) {
      g.SetNewRowValid(0);
      return;
    }
  if (mvuTrimmed(g.GetCellText(row, 2)).CompareNoCase(LoadText(kCutEditTextEntryHint)) == 0) {
    g.SetNewRowValid(0);
    return;
  }
  // The default column needs no input: the first method becomes the default by itself.
  if (row == g.GetRowCount())
    for (size_t bit = 0; bit <= 3; ++bit) g.MarkColumnFilled(bit);
  g.SetNewRowValid(1);
}

void CutTab::CheckCutMethodTimeEntryRow(ROWCOL row) {
  auto& g = m_cutMethodTimeGrid;
  for (ROWCOL col = 2; col <= 7; ++col)
    if (mvuTrimmed(g.GetCellText(row, col)).IsEmpty()) {
      g.SetNewRowValid(0);
      return;
    }
  if (mvuTrimmed(g.GetCellText(row, 2)).CompareNoCase(LoadText(kCutEditTextEntryHint)) == 0) {
    g.SetNewRowValid(0);
    return;
  }
  if (row == g.GetRowCount())
    for (size_t bit = 1; bit <= 6; ++bit) g.MarkColumnFilled(bit);
  g.SetNewRowValid(1);
}

bool CutTab::ValidateMethodCell(mteSheetMetalOperationGrid& grid, ROWCOL row, ROWCOL col, bool numberColumn) {
  const CString hint = LoadText(kCutEditTextEntryHint);
  CString stored = mvuTrimmed(grid.GetValueRowCol(row, col));
  if (!hint.IsEmpty() && stored == hint) stored.Empty();
  const CString live = mvuTrimmed(grid.GetCellText(row, col));
  auto putHintBack = [&] {
    if (col == 2 && row == grid.GetRowCount()) grid.ResetEntryRowHint();
  };
  if (live.IsEmpty()) {
    // An emptied name or number of a stored method comes back; the template keeps it.
    if (col == 2) {
      ShowCellMessage(grid, stored.IsEmpty() ? 0 : kCutEditTextNameEmpty);
      putHintBack();
      return false;
    }
    if (numberColumn && !stored.IsEmpty()) {
      ShowCellMessage(grid, kCutEditTextCostMissing);
      return false;
    }
    return true;
  }
  if (col == 2) {
    // Names are unique among the cut methods of both types; a method may keep its own name.
    const int32_t id = MethodRowId(grid, row);
    CString own;
    if (auto it = m_loadedMethods.find(id); it != m_loadedMethods.end()) own = it->second.name;
    if (auto it = m_loadedMachines.find(id); it != m_loadedMachines.end()) own = it->second.name;
    bool taken = false;
    if (id == 0 || own.CompareNoCase(live) != 0)
      Guarded(row, [&] {
        taken = m_pTemplate &&
                (m_pTemplate->OperationNameExists(live, 1) || m_pTemplate->OperationNameExists(live, 2));
      });
    if (taken) {
      ShowCellMessage(grid, kCutEditTextNameTaken);
      putHintBack();
      return false;
    }
  } else if (numberColumn) {
    if (!ParseCostText(live, m_separator)) {
      ShowCellMessage(grid, kCutEditTextNotANumber);
      return false;
    }
    WriteCheckedNumber(grid, row, col, live, 4);
  }
  if (row == grid.GetRowCount()) grid.MarkColumnFilled(col - 1);
  grid.SetEditedRow(row);
  return true;
}

void CutTab::OnValidateMethodCell(ROWCOL row, ROWCOL col) {
  if (row == 0 || col == 1 || col == 3) {
    m_cutMethodGrid.SetCellAccepted(TRUE);
    return;
  }
  m_cutMethodGrid.SetCellAccepted(ValidateMethodCell(m_cutMethodGrid, row, col, col == 4) ? TRUE : FALSE);
}

void CutTab::OnValidateMethodTimeCell(ROWCOL row, ROWCOL col) {
  if (row == 0 || col == 1 || col == 3 || col == 7) {
    m_cutMethodTimeGrid.SetCellAccepted(TRUE);
    return;
  }
  m_cutMethodTimeGrid.SetCellAccepted(
      ValidateMethodCell(m_cutMethodTimeGrid, row, col, col >= 4 && col <= 6) ? TRUE : FALSE);
}

template <class Record, class Write>
bool CutTab::StoreMethod(mteSheetMetalOperationGrid& grid, ROWCOL row, Record& record, Write write) {
  const bool added = record.id == 0;
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure([&] {
    write(record);
    // The first cut method of a template becomes its default cut.
    if (added && m_pTemplate->GetDefaultOperation(kDefaultCut) == 0)
      m_pTemplate->SetDefaultOperation(kDefaultCut, record.id);
    if (!m_methodPaste) m_pTemplate->PushUndoPoint();
  });
  if (failure) {
    // The grid keeps what was typed; the user sees why it was not stored.
    ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
    return false;
  }
  grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  if (m_methodPaste) {
    // The paste's end closes the step and reloads once.
    m_methodPasteWrote = true;
    return true;
  }
  Guarded(row, [this] {
    RefillOperationFilter();
    FillMethodGrid();
    FillMainGrid();
  });
  return true;
}

// Reads a value cell: the loaded value unless the user changed the text shown for it.
static double CutMethodCellValue(const CString& cell, bool loaded, double loadedValue, const CString& separator) {
  if (loaded) {
    CString shown;
    shown.Format(u"%.9f", loadedValue);
    if (mvuDecimalText::Display(shown, separator, 4) == cell) return loadedValue;
  }
  CString point = cell;
  if (separator == u",") point.Replace(u",", u".");
  return std::atof(point.ToUtf8().c_str());
}

void CutTab::StoreCutMethodRow(ROWCOL row) {
  auto& g = m_cutMethodGrid;
  if (!m_pTemplate || row == 0) return;
  const int32_t id = MethodRowId(g, row);
  auto loaded = m_loadedMethods.find(id);
  const bool isLoaded = loaded != m_loadedMethods.end();
  mvcOperationInfo record;
  if (isLoaded) record = loaded->second;
  record.id = isLoaded ? id : 0;
  const CString name = mvuTrimmed(g.GetCellText(row, 2));
  const int32_t type = GetCutTypeId(mvuTrimmed(g.GetValueRowCol(row, 3)));
  if (name.IsEmpty() || name == LoadText(kCutEditTextEntryHint) || type == 0) return;
  record.name = name;
  record.type = type;
  record.setup_cost =
      CutMethodCellValue(mvuTrimmed(g.GetCellText(row, 4)), isLoaded, record.setup_cost, m_separator);
  // The grid has no distribution column: a stored method keeps its own, a new one starts at 0.
  if (!isLoaded) record.setup_distribution = 0;
  if (isLoaded && record.name == loaded->second.name && record.type == loaded->second.type &&
      record.setup_cost == loaded->second.setup_cost)
    return;
  StoreMethod(g, row, record, [this](mvcOperationInfo& r) { m_pTemplate->SetSetupOperation(r); });
}

void CutTab::StoreCutMethodTimeRow(ROWCOL row) {
  auto& g = m_cutMethodTimeGrid;
  if (!m_pTemplate || row == 0) return;
  const int32_t id = MethodRowId(g, row);
  auto loaded = m_loadedMachines.find(id);
  const bool isLoaded = loaded != m_loadedMachines.end();
  mvcMachineInfo record;
  if (isLoaded) record = loaded->second;
  record.id = isLoaded ? id : 0;
  const CString name = mvuTrimmed(g.GetCellText(row, 2));
  const int32_t type = GetCutTypeId(mvuTrimmed(g.GetValueRowCol(row, 3)));
  if (name.IsEmpty() || name == LoadText(kCutEditTextEntryHint) || type == 0) return;
  record.name = name;
  record.type = type;
  double* values[] = {&record.machine_cost, &record.labor_cost, &record.setup_time};
  for (ROWCOL col = 4; col <= 6; ++col)
    *values[col - 4] = CutMethodCellValue(mvuTrimmed(g.GetCellText(row, col)), isLoaded, *values[col - 4], m_separator);
  auto distribution = m_distributionValues.find(mvuTrimmed(g.GetValueRowCol(row, 7)));
  if (distribution != m_distributionValues.end())
    record.setup_distribution = distribution->second;
  else if (!isLoaded)
    record.setup_distribution = 0;
  if (isLoaded) {
    const mvcMachineInfo& was = loaded->second;
    if (record.name == was.name && record.type == was.type && record.machine_cost == was.machine_cost &&
        record.labor_cost == was.labor_cost && record.setup_time == was.setup_time &&
        record.setup_distribution == was.setup_distribution)
      return;
  }
  StoreMethod(g, row, record, [this](mvcMachineInfo& r) { m_pTemplate->SetOperation(r); });
}

void CutTab::OnDefaultMethodChosen(ROWCOL row) {
  mteSheetMetalOperationGrid* grid = ShownMethodGrid();
  if (!grid || !m_pTemplate) return;
  const int32_t id = MethodRowId(*grid, row);
  if (id <= 0) return;
  Guarded(row, [&] {
    if (m_pTemplate->GetDefaultOperation(kDefaultCut) == id) return;
    m_pTemplate->SetDefaultOperation(kDefaultCut, id);
    m_pTemplate->PushUndoPoint();
    FillMethodGrid();
  });
}

void CutTab::OnMethodRowRemoved(ROWCOL row, BOOL byUser) {
  mteSheetMetalOperationGrid* grid = ShownMethodGrid();
  if (!byUser || !m_pTemplate || !grid) return;
  const int32_t id = MethodRowId(*grid, row);
  if (id <= 0) return;
  RemoveRecord([&] {
    // A deleted default leaves the template without one rather than naming a method that is gone.
    if (m_pTemplate->GetDefaultOperation(kDefaultCut) == id) m_pTemplate->SetDefaultOperation(kDefaultCut, 0);
    m_pTemplate->DeleteOperation(id);
    m_loadedMethods.erase(id);
    m_loadedMachines.erase(id);
    ++m_removedMethods;
  });
}

}  // namespace Weldment::SheetMetal
