// The 3D printing page's workbook exchange: export of its materials and the update from a workbook.
#include <algorithm>

#include "CastingMaterialExchange.h"
#include "MaterialManagerInterface.h"
#include "TemplateErrorException.h"
#include "ThreeDPrintingTab.h"
#include "controls/mteEditorServices.h"
#include "mteOperationRowEditing.h"
#include "mteMaterialWorkbookSteps.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"
#include "office/ExcelWorksheet.h"

namespace Weldment::Machining {

namespace additiveexchange {

// Compares the three names without regard to case and leaves cooling time and cost out, so callers
// that care about those compare them separately. The import passes display names on both sides,
// while MarkPendingRows passes the names as the records hold them.
bool SameNames(const mteAdditiveMaterialUIData& a, const mteAdditiveMaterialUIData& b) {
  return a.className.CompareNoCase(b.className) == 0 && a.materialName.CompareNoCase(b.materialName) == 0 &&
         a.userName.CompareNoCase(b.userName) == 0;
}

// The shared material part is assigned through the base reference first, and the ids, cooling time
// and cost are set after it, so the record's own values stand.
mvmAdditiveMfgFullMaterialInfo InfoOf(const mteAdditiveMaterialUIData& record) {
  mvmAdditiveMfgFullMaterialInfo info;
  static_cast<mvmMaterialFullInfo&>(info) = MaterialInfoOf(record);
  info.id = record.id_material;
  info.general_id = record.id_class;
  info.specific_id = record.id_specific;
  info.cooling_time_per_layer = record.coolingTime;
  info.cost = record.cost;
  return info;
}

}  // namespace additiveexchange

// Row 1 takes the headers and the records follow from row 2 in page order. Columns 2 to 6 must
// keep the order ImportMaterials reads: class, material, user name, cooling time, cost.
bool ThreeDPrintingTab::ExportMaterials(const CString& path, CString& message) {
  mvuExcelWorkbook book(path, 1);
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    message = book.GetLastMessage();
    return false;
  }
  CString cost = LoadText(kTextCostHeader);
  const int units = m_info.units;
  // Units 0 and 1 choose the mass text after the slash; any other value leaves it empty, so
  // currency EUR would give " (EUR/)".
  cost += u" (" + m_info.currency_code + u"/" +
          (units == 0 ? LoadText(kTextMassMetric) : units == 1 ? LoadText(kTextMassImperial) : CString()) + u")";
  const CString headers[] = {LoadText(kTextClassHeader), LoadText(kTextMaterialHeader), LoadText(kTextUserNameHeader),
                             LoadText(kTextCoolingHeader), cost};
  const CString font = LoadText(kTextHeaderFont);
  // Sheet columns 2 to 6 map to header indexes 0 to 4. Column 1 holds a running number (sheet row
  // 2 shows 1) and gets no header.
  for (int column = 2; column <= 6; ++column) {
    book.SetCellFont(1, column, font, 11, true, false);
    book.GetCellRange(1, column).PutValue(CComVariant(headers[column - 2]));
  }
  int sheetRow = 2;
  for (const mteAdditiveMaterialUIData& record : m_records) {
    // Names are always text cells, numbers number cells at full precision.
    book.GetCellRange(sheetRow, 1).PutValue(CComVariant(static_cast<double>(sheetRow - 1)));
    // Class and material go out as display names, which is also the form the import compares
    // against; the user name goes out as stored.
    book.GetCellRange(sheetRow, 2).PutValue(CComVariant(GetMaterialClassDisplayName(record.className)));
    book.GetCellRange(sheetRow, 3).PutValue(CComVariant(GetMaterialDisplayName(record.materialName)));
    book.GetCellRange(sheetRow, 4).PutValue(CComVariant(record.userName));
    book.GetCellRange(sheetRow, 5).PutValue(CComVariant(record.coolingTime));
    book.GetCellRange(sheetRow, 6).PutValue(CComVariant(record.cost));
    ++sheetRow;
  }
  return SaveMaterialExport(book, message);
}

CString ThreeDPrintingTab::ImportSummary(size_t updated, size_t added, const std::vector<int>& rejected) const {
  return MaterialUpdateSummary(m_hLanguageResources, updated, added, rejected);
}

// Works in two phases: the sheet is read completely and sorted into updates, additions and
// rejected rows, and only then is the template changed.
CString ThreeDPrintingTab::ImportMaterials(const CString& path,
                                          const std::function<int(const std::vector<CString>&)>& chooseSheet) {
  if (!m_pTemplate) return CString();
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u".");
  // Leaving here keeps the pending records and row marks of an earlier import.
  if (!OpenMaterialUpdateSheet(book, *this, chooseSheet)) return CString();
  // This copy carries display names but keeps the order and size of m_records, so an index found
  // in it is also valid there.
  std::vector<mteAdditiveMaterialUIData> shown = m_records;
  for (mteAdditiveMaterialUIData& record : shown) {
    record.className = GetMaterialClassDisplayName(record.className);
    record.materialName = GetMaterialDisplayName(record.materialName);
  }
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  std::vector<std::pair<size_t, double>> updates;
  std::vector<mteAdditiveMaterialUIData> additions;
  std::vector<int> rejected;
  // The first row with columns 2 to 6 all blank ends the reading, so rows below a gap are not
  // read. A number in column 1 alone does not keep a row alive.
  for (int row = 2;; ++row) {
    CString cells[5];
    bool empty = true;
    for (int column = 2; column <= 6; ++column) {
      cells[column - 2] = mvuTrimmed(book.GetCellText(row, column));
      if (!cells[column - 2].IsEmpty()) empty = false;
    }
    if (empty) break;
    mteAdditiveMaterialUIData sheetRecord;
    sheetRecord.className = cells[0];
    sheetRecord.materialName = cells[1];
    sheetRecord.userName = cells[2];
    const std::optional<double> cooling = ReadSheetNumber(cells[3]);
    const std::optional<double> cost = ReadSheetNumber(cells[4]);
    // The has-value tests must stay ahead of the dereferences. A cost or cooling time of 0 is
    // refused like a missing one.
    if (sheetRecord.className.IsEmpty() || sheetRecord.materialName.IsEmpty() || sheetRecord.userName.IsEmpty() ||
        !cooling || *cooling <= 0.0 || !cost || *cost <= 0.0) {
      rejected.push_back(row);
      continue;
    }
    sheetRecord.coolingTime = *cooling;
    sheetRecord.cost = *cost;
    auto same = std::find_if(shown.begin(), shown.end(),
                             [&](const mteAdditiveMaterialUIData& r) { return additiveexchange::SameNames(r, sheetRecord); });
    if (same != shown.end()) {
      // The comparison is exact, with no tolerance: against a stored 12.5, a sheet value of 12.50
      // matches and 12.51 is refused.
      if (same->coolingTime != *cooling) {
        rejected.push_back(row);  // an update changes costs only
        continue;
      }
      const size_t index = static_cast<size_t>(same - shown.begin());
      // One update is kept per page row. With a stored cost of 10, sheet rows of 12 and then 15
      // leave a single update to 15. A row that repeats the stored cost with nothing pending is
      // neither counted nor rejected.
      auto pending = std::find_if(updates.begin(), updates.end(), [index](const auto& u) { return u.first == index; });
      if (pending != updates.end()) pending->second = *cost;
      else if (same->cost != *cost) updates.emplace_back(index, *cost);
      continue;
    }
    if (!TakeSheetMaterial(sheetRecord, manager.get())) {
      rejected.push_back(row);
      continue;
    }
    // Cooling time is part of the match here: new rows with equal names and times 5 and 8 become
    // two additions, while two rows with time 5 become one.
    auto twin = std::find_if(additions.begin(), additions.end(), [&](const mteAdditiveMaterialUIData& r) {
      return additiveexchange::SameNames(r, sheetRecord) && r.coolingTime == sheetRecord.coolingTime;
    });
    if (twin != additions.end()) twin->cost = *cost;  // the later row's cost
    else additions.push_back(sheetRecord);
  }
  // Excel is released before the template is touched; everything needed later is already in the
  // three lists.
  book.CloseWorkbook();
  book.Quit();

  std::vector<mteAdditiveMaterialUIData> updatedRecords, newRecords;
  const bool applied = RunGuarded(0, [&] {
    // Leaving early avoids opening an undo step that would hold no change.
    if (updates.empty() && additions.empty()) return;
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      for (const auto& [index, cost] : updates) {
        // The change is made on a copy because the template call needs the old record as well as
        // the new one.
        mteAdditiveMaterialUIData changed = m_records[index];
        changed.cost = cost;
        mvmAdditiveMfgFullMaterialInfo newInfo = additiveexchange::InfoOf(changed);
        m_pTemplate->UpdateAdditiveMfgMaterial(additiveexchange::InfoOf(m_records[index]), newInfo);
        updatedRecords.push_back(changed);
      }
      for (mteAdditiveMaterialUIData record : additions) {
        // The id must be set before InfoOf, which copies it into the info handed to the template.
        record.id_specific = GetMaterialId(record);
        mvmAdditiveMfgFullMaterialInfo info = additiveexchange::InfoOf(record);
        m_pTemplate->AddAdditiveMfgMaterial(info);
        newRecords.push_back(record);
      }
    });
  });
  // A failure partway leaves the lists partly filled; clearing them makes the summary report no
  // changes and leaves no row marked.
  if (!applied) {
    updatedRecords.clear();
    newRecords.clear();
  }
  m_updatedRecords = updatedRecords;
  m_newRecords = newRecords;
  // Marks are placed by row number, so the rebuild has to come first.
  RebuildFilterLists(0);
  MarkPendingRows();
  return ImportSummary(m_updatedRecords.size(), m_newRecords.size(), rejected);
}

// Finds the rows again by name on each call instead of remembering positions, so it can be
// repeated after the grid's rows move.
void ThreeDPrintingTab::MarkPendingRows() {
  if (!m_grid.m_hWnd) return;
  m_updatedRows.clear();
  m_newRows.clear();
  for (ROWCOL row = m_grid.GetFirstDataRow(); row < m_grid.GetRowCount(); ++row) {
    const auto record = GetRowRecord(row);
    if (!record) continue;
    for (const auto& updated : m_updatedRecords)
      if (additiveexchange::SameNames(updated, *record)) m_updatedRows.push_back(row);
    for (const auto& added : m_newRecords)
      if (additiveexchange::SameNames(added, *record)) m_newRows.push_back(row);
  }
  // Putting back the previous lock state, not plain FALSE, keeps a lock the caller already held.
  const BOOL previous = m_grid.LockUpdate(TRUE);
  for (ROWCOL row : m_updatedRows) m_grid.MarkCostUpdated(row);
  for (ROWCOL row : m_newRows) m_grid.MarkRowAdded(row);
  m_grid.LockUpdate(previous);
  m_grid.Redraw();
}

}  // namespace Weldment::Machining
