// The structural member page's workbook exchange: export of its bars and the update from a workbook.
#include <algorithm>
#include <cmath>

#include "CastingMaterialExchange.h"
#include "MaterialManagerInterface.h"
#include "StructuralMemberTab.h"
#include "TemplateErrorException.h"
#include "controls/mteEditorServices.h"
#include "mteOperationRowEditing.h"
#include "mteMaterialWorkbookSteps.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"
#include "office/ExcelWorksheet.h"

namespace Weldment::Machining {

namespace structuralexchange {

// The shown form of a record's names, as the export writes them and the import compares them.
bool SameBar(const mteStructuralMaterialUIData& a, const mteStructuralMaterialUIData& b) {
  // Cost is left out on purpose: a sheet row that matches here and differs in cost is an update of
  // that bar. Names match without regard to case, but the stock type and the unit length must be
  // exactly equal, so lengths of 6000 and 6000.5 are two different bars.
  return a.className.CompareNoCase(b.className) == 0 && a.materialName.CompareNoCase(b.materialName) == 0 &&
         a.userName.CompareNoCase(b.userName) == 0 && a.standard.CompareNoCase(b.standard) == 0 &&
         a.shape.CompareNoCase(b.shape) == 0 && a.size.CompareNoCase(b.size) == 0 &&
         a.structuralStockType == b.structuralStockType && a.unitLength == b.unitLength;
}

void PutText(mvuExcelWorkbook& book, int row, int column, const CString& text) {
  // Always a text cell: a name starting with "=" or "+" stays a name.
  book.GetCellRange(row, column).PutValue(CComVariant(text));
}

void PutNumber(mvuExcelWorkbook& book, int row, int column, double value) {
  book.GetCellRange(row, column).PutValue(CComVariant(value));
}

}  // namespace structuralexchange

// The titles start in column 2 because column 1 carries the running row number. The seven fixed
// titles, the unit length, the cost and the rate fill columns 2 to 11, and this order must stay
// that of the cells written by ExportMaterials and read by ImportMaterials.
void StructuralMemberTab::WriteExportHeader(mvuExcelWorkbook& book, int unitSystem) {
  std::vector<UINT> texts = {kTextClassHeader, kTextMaterialHeader, kTextUserNameHeader, kTextStandardHeader,
                             kTextShapeHeader, kTextSizeHeader, kTextTypeHeader};
  // Every unit system keeps the unit-length column, so that the titles stay over their data.
  texts.push_back(unitSystem == 0 ? kTextLengthMetric : unitSystem == 1 ? kTextLengthImperial : kTextUnitLengthPlain);
  texts.push_back(kTextCostHeader);
  texts.push_back(kTextRateHeader);
  const CString font = LoadText(kTextHeaderFont);
  int column = 2;
  for (UINT id : texts) {
    book.SetCellFont(1, column, font, 11, true, false);
    structuralexchange::PutText(book, 1, column, LoadText(id));
    ++column;
  }
}

// Writes from m_records, not from the cell texts, so the numbers keep the precision of the
// records. The message is set from the workbook here only when it cannot be opened; after that the
// answer and the message come from SaveMaterialExport.
bool StructuralMemberTab::ExportMaterials(const CString& path, CString& message) {
  mvuExcelWorkbook book(path, 1);
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    message = book.GetLastMessage();
    return false;
  }
  WriteExportHeader(book, UnitSystem());
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  int sheetRow = 2;
  for (const mteStructuralMaterialUIData& record : m_records) {
    using structuralexchange::PutNumber;
    using structuralexchange::PutText;
    // Sheet row 2 gets number 1. The import starts reading at column 2, so this number does not
    // count when it looks for the first empty row.
    PutNumber(book, sheetRow, 1, sheetRow - 1);
    CString className = GetMaterialClassDisplayName(record.className);
    CString materialName = GetMaterialDisplayName(record.materialName);
    PutText(book, sheetRow, 2, className);
    PutText(book, sheetRow, 3, materialName);
    PutText(book, sheetRow, 4, record.userName);
    // Standard and shape go out in the user's language; ImportMaterials turns them back with
    // direction true before it compares.
    PutText(book, sheetRow, 5, Translated(record.standard, false));
    PutText(book, sheetRow, 6, Translated(record.shape, false));
    // The size is written as stored, without the decimal comma a row may show, because the import
    // compares the cell directly with the stored size.
    PutText(book, sheetRow, 7, record.size);
    PutText(book, sheetRow, 8, GetStockTypeName(record.structuralStockType));
    // A bar without a unit length leaves column 9 empty, which the import reads back as 0.
    if (record.unitLength > 0.0) PutNumber(book, sheetRow, 9, record.unitLength);
    PutNumber(book, sheetRow, 10, record.cost);
    // For the reader of the sheet only: column 11 lies past the last column the import reads.
    PutText(book, sheetRow, 11, RateUnitText(record.structuralStockType));
    ++sheetRow;
  }
  return SaveMaterialExport(book, message);
}

CString StructuralMemberTab::ImportSummary(size_t updated, size_t added, const std::vector<int>& rejected) const {
  return MaterialUpdateSummary(m_hLanguageResources, updated, added, rejected);
}

// Sorts the sheet rows into new costs, new bars and refused rows, and touches the template only
// after the workbook is closed. A refused row does not stop the others.
CString StructuralMemberTab::ImportMaterials(const CString& path,
                                            const std::function<int(const std::vector<CString>&)>& chooseSheet) {
  if (!m_pTemplate) return CString();
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u".");
  if (!OpenMaterialUpdateSheet(book, *this, chooseSheet)) return CString();
  // Columns 2 to 10 become cells[0] to cells[8]: the class is cells[0], the unit length cells[7]
  // and the cost cells[8].
  const int lastColumn = 10;
  // The page's records in the names the sheet shows.
  std::vector<mteStructuralMaterialUIData> shown = m_records;
  // Only the names change and the order stays, so an index into this copy is also the index of the
  // same bar in m_records. The pending updates rely on that.
  for (mteStructuralMaterialUIData& record : shown) {
    record.className = GetMaterialClassDisplayName(record.className);
    record.materialName = GetMaterialDisplayName(record.materialName);
  }
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  std::vector<std::pair<size_t, double>> updates;  // page record, new cost
  std::vector<mteStructuralMaterialUIData> additions;
  std::vector<int> rejected;
  // There is no row count to stop at: the first row whose nine cells are all empty ends the read,
  // so rows below a gap are not taken.
  for (int row = 2;; ++row) {
    std::vector<CString> cells;
    bool empty = true;
    for (int column = 2; column <= lastColumn; ++column) {
      cells.push_back(mvuTrimmed(book.GetCellText(row, column)));
      if (!cells.back().IsEmpty()) empty = false;
    }
    if (empty) break;
    mteStructuralMaterialUIData sheetRecord;
    sheetRecord.className = cells[0];
    sheetRecord.materialName = cells[1];
    sheetRecord.userName = cells[2];
    sheetRecord.standard = Translated(cells[3], true);
    sheetRecord.shape = Translated(cells[4], true);
    sheetRecord.size = cells[5];
    // A text that names no structural stock type gives 0, which fails the typed check below and
    // refuses the row.
    sheetRecord.structuralStockType = GetStockTypeByName(cells[6]);
    // A bar bought by length has no unit length: an empty cell is its 0.
    const std::optional<double> length = !cells[7].IsEmpty() ? ReadSheetNumber(cells[7]) : std::optional<double>(0.0);
    const std::optional<double> cost = ReadSheetNumber(cells[8]);
    const bool typed = sheetRecord.structuralStockType == kByLength || sheetRecord.structuralStockType == kByBar;
    // The unit length must fit the type: exactly 0 by length, above 0 by bar. A bar row with an
    // empty length cell reads as 0 and is refused, as is a by-length row with 6000. A cost of 0 is
    // accepted, a negative one is not.
    const bool complete = typed && cost && *cost >= 0.0 && !sheetRecord.className.IsEmpty() &&
                          !sheetRecord.materialName.IsEmpty() && !sheetRecord.userName.IsEmpty() &&
                          !sheetRecord.standard.IsEmpty() && !sheetRecord.shape.IsEmpty() &&
                          !sheetRecord.size.IsEmpty() && length &&
                          (sheetRecord.structuralStockType == kByLength ? *length == 0.0 : *length > 0.0);
    if (!complete) {
      rejected.push_back(row);
      continue;
    }
    sheetRecord.unitLength = *length;
    sheetRecord.cost = *cost;
    auto same = std::find_if(shown.begin(), shown.end(),
                             [&](const mteStructuralMaterialUIData& r) { return structuralexchange::SameBar(r, sheetRecord); });
    if (same != shown.end()) {
      const size_t index = static_cast<size_t>(same - shown.begin());
      // An update already noted for this bar is looked up before the page's cost is compared, so
      // the last row wins. With 5 on the page and sheet rows of 7 and then 5, the noted 7 becomes
      // 5; comparing with the page first would have left 7. A row repeating the page's cost is
      // neither an update nor a refusal.
      auto pending = std::find_if(updates.begin(), updates.end(), [index](const auto& u) { return u.first == index; });
      if (pending != updates.end()) pending->second = *cost;
      else if (same->cost != *cost) updates.emplace_back(index, *cost);
      continue;
    }
    // Reached only by bars the page does not have. The twin search below then compares records
    // that have both been through this step.
    if (!TakeSheetMaterial(sheetRecord, manager.get())) {
      rejected.push_back(row);
      continue;
    }
    auto twin = std::find_if(additions.begin(), additions.end(),
                             [&](const mteStructuralMaterialUIData& r) { return structuralexchange::SameBar(r, sheetRecord); });
    if (twin != additions.end()) twin->cost = *cost;  // the later row's cost
    else additions.push_back(sheetRecord);
  }
  // All that is needed is now in local lists, so Excel is let go before the template is written.
  book.CloseWorkbook();
  book.Quit();

  m_pendingUpdates = std::move(updates);
  m_pendingNew = std::move(additions);
  // The order matters: the pending indexes point into m_records as they are now, so the writes
  // come before the reload, and the marks come last because they are found by scanning the rows
  // the grid then shows.
  ApplyPendingChanges();
  RebuildFilterLists(0);
  MarkPendingRows();
  // The counts come from the applied records, so after a template failure both are 0 while the
  // refused rows are still listed.
  return ImportSummary(m_updatedRecords.size(), m_newRecords.size(), rejected);
}

// The results of the previous import are dropped first, even when nothing is pending, so its rows
// are not marked again.
void StructuralMemberTab::ApplyPendingChanges() {
  m_updatedRecords.clear();
  m_newRecords.clear();
  if (!m_pTemplate || (m_pendingUpdates.empty() && m_pendingNew.empty())) return;
  // Filled while the step runs and handed to the members only on success; a failure halfway leaves
  // no record that claims to be written.
  std::vector<mteStructuralMaterialUIData> updatedRecords, newRecords;
  const bool applied = RunGuarded(0, [&] {
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      for (const auto& [index, cost] : m_pendingUpdates) {
        if (index >= m_records.size()) continue;
        mteStructuralMaterialUIData changed = m_records[index];
        changed.cost = cost;
        mvmBarFullInfo newBar = ToBarRecord(changed);
        // Old and new bar are built from the same record and differ in the cost alone.
        m_pTemplate->UpdateBar(ToBarRecord(m_records[index]), newBar);
        updatedRecords.push_back(changed);
      }
      // The loop takes a copy because AddImportedBar fills in ids; the completed copy is what
      // MarkPendingRows later looks for.
      for (mteStructuralMaterialUIData record : m_pendingNew) {
        AddImportedBar(record);
        newRecords.push_back(record);
      }
    });
  });
  // Emptied after a failure too, so that the next import does not write these changes again.
  m_pendingUpdates.clear();
  m_pendingNew.clear();
  // After a failure the template took every change back: nothing counts as applied.
  if (!applied) return;
  m_updatedRecords = std::move(updatedRecords);
  m_newRecords = std::move(newRecords);
}

void StructuralMemberTab::AddImportedBar(mteStructuralMaterialUIData& record) {
  if (!m_pTemplate) return;
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  // An id of 0 means none was found, and the record then keeps the id it has. The stock type below
  // follows the same rule.
  if (TakeSheetMaterial(record, manager.get()))
    if (const int32_t id = GetMaterialId(record); id != 0) record.id_specific = id;
  if (const int32_t id = m_pTemplate->GetStructuralStockTypeId(record.structuralStockType); id != 0) record.stockType = id;
  record.finalValue = record.structuralStockType == kByBar ? 2 : 1;
  mvmBarFullInfo bar = ToBarRecord(record);
  m_pTemplate->AddBar(bar);
  // AddBar takes the bar as a variable and the ids are read back from it, so the record carries
  // those of the bar as added. A material id of 0 leaves the earlier one in place.
  record.id_specific = bar.specific_id;
  if (bar.bar_material_id != 0) record.id_material = bar.bar_material_id;
}

// Finds the rows afresh each time, since a reload or a filter moves them. The loop stops before
// the last row, which is the entry row, and an imported bar that is filtered out simply gets no
// mark.
void StructuralMemberTab::MarkPendingRows() {
  if (!m_grid.m_hWnd) return;
  m_updatedRows.clear();
  m_newRows.clear();
  // Both sides are records in stored form here, so apart from class and material the texts must
  // match exactly, case included, unlike in SameBar.
  auto sameKey = [](const mteStructuralMaterialUIData& a, const mteStructuralMaterialUIData& b) {
    return a.className.CompareNoCase(b.className) == 0 && a.materialName.CompareNoCase(b.materialName) == 0 &&
           a.userName == b.userName && a.standard == b.standard && a.shape == b.shape && a.size == b.size &&
           a.structuralStockType == b.structuralStockType && a.unitLength == b.unitLength;
  };
  for (ROWCOL row = m_grid.GetFirstDataRow(); row < m_grid.GetRowCount(); ++row) {
    const auto record = GetRowRecord(row);
    if (!record) continue;
    for (const auto& updated : m_updatedRecords)
      if (sameKey(updated, *record)) m_updatedRows.push_back(row);
    for (const auto& added : m_newRecords)
      if (sameKey(added, *record)) m_newRows.push_back(row);
  }
  // The earlier lock state is put back rather than cleared, so a caller that had already locked
  // the grid keeps its lock.
  const BOOL previous = m_grid.LockUpdate(TRUE);
  for (ROWCOL row : m_updatedRows) m_grid.MarkCostUpdated(row);
  for (ROWCOL row : m_newRows) m_grid.MarkRowAdded(row);
  m_grid.LockUpdate(previous);
  m_grid.Redraw();
}

}  // namespace Weldment::Machining
