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
#include "pages/mteMessageIds.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace msg = mteMessageIds;

// --- Cost grid: checks and writes ---

double CutTab::SmallestValue(ROWCOL col) const { return col == 5 ? std::pow(10.0, -(CostDecimals() + 1)) : -1.0; }

// The third argument is not used: the unit comes from the text in the row's own cells. For type 1,
// a text that GetRowCostUnit does not know gives 0 there and is turned into 1, so a type 1 row
// ends with 1, 2 or 3. A type 2 row gives 0 whatever its unit cell shows.
int32_t CutTab::CostRowUnit(ROWCOL row, int32_t type, int32_t) const {
  if (type == 2) return 0;
  const int32_t unit = GetRowCostUnit(row);
  return type == 1 && unit == 0 ? 1 : unit;
}

// Column 6 keeps the written unit as its database id beside the text, so the cell names the unit
// that was stored even when the default of 1 replaced an unknown text.
void CutTab::OnCostRowWritten(ROWCOL row, int32_t unit) { m_mainGrid.SetCellDBId(row, 6, mteAttGridIdDB, unit); }

void CutTab::AfterCostRowsDeleted() {
  UpdateAllRowsEditability();
  ApplyFilters();
}

// --- Method grids ---

template <class MethodGrid>
void CutTab::CheckMethodEntryRow(MethodGrid& grid, ROWCOL row, ROWCOL lastColumn, size_t firstBit) {
  // One blank column is enough to call the row incomplete. The loop starts at 2, so an empty
  // column 1 does not hold the row back.
  for (ROWCOL col = 2; col <= lastColumn; ++col)
    if (mvuTrimmed(grid.GetCellText(row, col)).IsEmpty()) {
      grid.SetNewRowValid(0);
      return;
    }
  // The hint in the name column is text too and passes the loop above, so it has to be ruled out
  // separately; letter case does not matter.
  if (mvuTrimmed(grid.GetCellText(row, 2)).CompareNoCase(LoadText(msg::kEntryHint)) == 0) {
    grid.SetNewRowValid(0);
    return;
  }
  // Bits count from 0 and columns from 1, so column 2 is bit 1. With lastColumn 4 and firstBit 0
  // this marks bits 0 to 3, the columns 1 to 4. Rows above the last one are stored methods and
  // need no marks.
  if (row == grid.GetRowCount())
    for (size_t bit = firstBit; bit <= lastColumn - 1; ++bit) grid.MarkColumnFilled(bit);
  grid.SetNewRowValid(1);
}

// The default column needs no input in the method grid: the first method becomes the default by itself.
void CutTab::CheckCutMethodEntryRow(ROWCOL row) { CheckMethodEntryRow(m_cutMethodGrid, row, 4, 0); }

// Here the marks begin at bit 1, so bits 1 to 6 stand for columns 2 to 7 and column 1 is left
// unmarked.
void CutTab::CheckCutMethodTimeEntryRow(ROWCOL row) { CheckMethodEntryRow(m_cutMethodTimeGrid, row, 7, 1); }

// Compares two texts of the cell: `stored` is the value the grid holds, `live` the text as it
// stands in the editor. A changed text that passes marks the row as edited; a refusal returns
// false, which the callers hand to SetCellAccepted.
bool CutTab::ValidateMethodCell(mteSheetMetalOperationGrid& grid, ROWCOL row, ROWCOL col, bool numberColumn) {
  const CString hint = LoadText(msg::kEntryHint);
  CString stored = mvuTrimmed(grid.GetValueRowCol(row, col));
  // A hint counts as nothing stored, so emptying the name of a fresh entry row takes the branch
  // with message 0 and not kNameEmpty.
  if (!hint.IsEmpty() && stored == hint) stored.Empty();
  const CString live = mvuTrimmed(grid.GetCellText(row, col));
  auto putHintBack = [&] {
    if (col == 2 && row == grid.GetRowCount()) grid.ResetEntryRowHint();
  };
  if (live.IsEmpty()) {
    // An emptied name or number of a stored method comes back; the template keeps it.
    if (col == 2) {
      ShowCellMessage(grid, stored.IsEmpty() ? 0 : msg::kNameEmpty);
      putHintBack();
      return false;
    }
    // A number cell that had no value may be left empty: it returns true without marking the
    // column or the row, and CheckMethodEntryRow holds the entry row back until the cell is
    // filled.
    if (numberColumn && !stored.IsEmpty()) {
      ShowCellMessage(grid, msg::kValueMissing);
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
    // The template's lookup would also find the method itself, so it is skipped when the name
    // differs from the row's own in letter case at most. A row with id 0 has no own name and is
    // looked up each time.
    if (id == 0 || own.CompareNoCase(live) != 0)
      Guarded(row, [&] {
        taken = m_pTemplate &&
                (m_pTemplate->OperationNameExists(live, 1) || m_pTemplate->OperationNameExists(live, 2));
      });
    if (taken) {
      ShowCellMessage(grid, msg::kNameTaken);
      putHintBack();
      return false;
    }
  } else if (numberColumn) {
    if (!ParseCostText(live, m_separator)) {
      ShowCellMessage(grid, msg::kNotANumber);
      return false;
    }
    WriteCheckedNumber(grid, row, col, live, 4);
  }
  // Column numbers are one above the bit numbers, the same mapping as in CheckMethodEntryRow.
  if (row == grid.GetRowCount()) grid.MarkColumnFilled(col - 1);
  grid.SetEditedRow(row);
  return true;
}

void CutTab::OnValidateMethodCell(ROWCOL row, ROWCOL col) {
  // The header row and columns 1 and 3 are accepted unchecked: column 3 holds the cut type, whose
  // text ReadMethodKeys translates when the row is stored.
  if (row == 0 || col == 1 || col == 3) {
    m_cutMethodGrid.SetCellAccepted(TRUE);
    return;
  }
  m_cutMethodGrid.SetCellAccepted(ValidateMethodCell(m_cutMethodGrid, row, col, col == 4) ? TRUE : FALSE);
}

void CutTab::OnValidateMethodTimeCell(ROWCOL row, ROWCOL col) {
  // Column 7, the distribution, is a choice like column 3 and passes unchecked; columns 4 to 6 are
  // checked as numbers.
  if (row == 0 || col == 1 || col == 3 || col == 7) {
    m_cutMethodTimeGrid.SetCellAccepted(TRUE);
    return;
  }
  m_cutMethodTimeGrid.SetCellAccepted(
      ValidateMethodCell(m_cutMethodTimeGrid, row, col, col >= 4 && col <= 6) ? TRUE : FALSE);
}

template <class Record, class Write>
bool CutTab::StoreMethod(mteSheetMetalOperationGrid& grid, ROWCOL row, Record& record, Write write) {
  // Has to be read before the write: the write takes the record by reference, and the id it holds
  // afterwards is used for the default cut and for the row's cell.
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
  // Keeps the full precision of an untouched value. If a loaded 0.123456 is shown as 0.1235 and
  // the cell still reads 0.1235, the result is 0.123456; parsing the text instead would look like
  // a change and store the rounded number.
  if (loaded) {
    CString shown;
    shown.Format(u"%.9f", loadedValue);
    if (mvuDecimalText::Display(shown, separator, 4) == cell) return loadedValue;
  }
  CString point = cell;
  // atof expects a decimal point, so 12,5 becomes 12.5 first. An empty cell gives 0.
  if (separator == u",") point.Replace(u",", u".");
  return std::atof(point.ToUtf8().c_str());
}

template <class Record>
bool CutTab::ReadMethodKeys(mteSheetMetalOperationGrid& grid, ROWCOL row, const std::map<int32_t, Record>& loadedRecords,
                            Record& record, const Record*& loaded) {
  // `loaded` points into the map passed in, so it holds while that entry exists. Both callers
  // finish comparing against it before StoreMethod refills the grids.
  const int32_t id = MethodRowId(grid, row);
  const auto found = loadedRecords.find(id);
  loaded = found != loadedRecords.end() ? &found->second : nullptr;
  // Starts from the whole loaded record, so fields the grid has no column for are written back
  // unchanged.
  if (loaded) record = *loaded;
  record.id = loaded ? id : 0;
  const CString name = mvuTrimmed(grid.GetCellText(row, 2));
  const int32_t type = GetCutTypeId(mvuTrimmed(grid.GetValueRowCol(row, 3)));
  if (name.IsEmpty() || name == LoadText(msg::kEntryHint) || type == 0) return false;
  record.name = name;
  record.type = type;
  return true;
}

void CutTab::StoreCutMethodRow(ROWCOL row) {
  auto& g = m_cutMethodGrid;
  if (!m_pTemplate || row == 0) return;
  mvcOperationInfo record;
  const mvcOperationInfo* loaded = nullptr;
  if (!ReadMethodKeys(g, row, m_loadedMethods, record, loaded)) return;
  const bool isLoaded = loaded != nullptr;
  record.setup_cost =
      CutMethodCellValue(mvuTrimmed(g.GetCellText(row, 4)), isLoaded, record.setup_cost, m_separator);
  // The grid has no distribution column: a stored method keeps its own, a new one starts at 0.
  if (!isLoaded) record.setup_distribution = 0;
  // Comparing doubles exactly works because CutMethodCellValue returns the loaded number itself
  // for an unchanged text. An unchanged row causes no write and no undo step.
  if (isLoaded && record.name == loaded->name && record.type == loaded->type && record.setup_cost == loaded->setup_cost)
    return;
  StoreMethod(g, row, record, [this](mvcOperationInfo& r) { m_pTemplate->SetSetupOperation(r); });
}

void CutTab::StoreCutMethodTimeRow(ROWCOL row) {
  auto& g = m_cutMethodTimeGrid;
  if (!m_pTemplate || row == 0) return;
  mvcMachineInfo record;
  const mvcMachineInfo* loaded = nullptr;
  if (!ReadMethodKeys(g, row, m_loadedMachines, record, loaded)) return;
  const bool isLoaded = loaded != nullptr;
  // The order follows the columns: 4 is the machine cost, 5 the labour cost, 6 the setup time.
  double* values[] = {&record.machine_cost, &record.labor_cost, &record.setup_time};
  for (ROWCOL col = 4; col <= 6; ++col)
    *values[col - 4] = CutMethodCellValue(mvuTrimmed(g.GetCellText(row, col)), isLoaded, *values[col - 4], m_separator);
  // A text that names no known distribution leaves a stored method's value as it was and gives a
  // new method 0.
  auto distribution = m_distributionValues.find(mvuTrimmed(g.GetValueRowCol(row, 7)));
  if (distribution != m_distributionValues.end())
    record.setup_distribution = distribution->second;
  else if (!isLoaded)
    record.setup_distribution = 0;
  if (isLoaded) {
    const mvcMachineInfo& was = *loaded;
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
  // The entry row has no id yet and cannot become the default.
  if (id <= 0) return;
  Guarded(row, [&] {
    // Choosing the current default again must not add an empty undo step.
    if (m_pTemplate->GetDefaultOperation(kDefaultCut) == id) return;
    m_pTemplate->SetDefaultOperation(kDefaultCut, id);
    m_pTemplate->PushUndoPoint();
    FillMethodGrid();
  });
}

void CutTab::OnMethodRowRemoved(ROWCOL row, BOOL byUser) {
  mteSheetMetalOperationGrid* grid = ShownMethodGrid();
  // Rows the page removes itself, as on a refill, arrive without the user flag and must not delete
  // anything from the template.
  if (!byUser || !m_pTemplate || !grid) return;
  const int32_t id = MethodRowId(*grid, row);
  if (id <= 0) return;
  RemoveRecord([&] {
    // A deleted default leaves the template without one rather than naming a method that is gone.
    if (m_pTemplate->GetDefaultOperation(kDefaultCut) == id) m_pTemplate->SetDefaultOperation(kDefaultCut, 0);
    m_pTemplate->DeleteOperation(id);
    // The id may be in one of the two maps or in neither; erasing a missing key does nothing.
    m_loadedMethods.erase(id);
    m_loadedMachines.erase(id);
    ++m_removedMethods;
  });
}

}  // namespace Weldment::SheetMetal
