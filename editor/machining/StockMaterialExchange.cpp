// The stock material page's workbook exchange.
#include "StockMaterialExchange.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "CastingMaterialExchange.h"
#include "ExcelSheetNamesDialog.h"
#include "MaterialManagerInterface.h"
#include "base/Path.h"
#include "controls/mteEditorServices.h"
#include "mteTemplateEditor.h"
#include "mteMaterialWorkbookSteps.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "office/ExcelWorksheet.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment::Machining {

namespace stockexchange {
using Texts = mteStockWorkbookTexts;

CString Text(StockMaterialTab& page, UINT id) { return mvuLoadString(page.GetLanguageResources(), id); }

// Each count stands directly before its text, one per line: 3 updates and 2 additions give a line
// starting with 3 and a line starting with 2. The line of rejected sheet rows appears only when
// there are some.
CString Summary(StockMaterialTab& page, size_t updated, size_t added, const std::vector<int>& rejected) {
  CString text;
  text.Format(u"%d", static_cast<int>(updated));
  text += Text(page, Texts::kUpdated);
  CString line;
  line.Format(u"\n%d", static_cast<int>(added));
  text += line + Text(page, Texts::kAdded);
  if (!rejected.empty())
    text += u"\n" + Text(page, Texts::kRejectedBefore) + FormatRowRuns(rejected) + Text(page, Texts::kRejectedAfter);
  return text;
}
// The shown class and material names folded to one text: rows of a sheet can only match page records
// under the same key, so each sheet row is compared with a few records instead of all of them.
std::u16string ShownNamesKey(const CString& className, const CString& materialName) {
  // The separator keeps different pairs apart: without it, class "AB" with material "C" and class
  // "A" with material "BC" would share a key.
  CString key = className + u"\x1F" + materialName;
  key.MakeLower();
  return std::u16string(key.GetString());
}

}  // namespace stockexchange

bool ExportStockMaterials(StockMaterialTab& page, const CString& path, CString& message) {
  using stockexchange::Text;
  using Texts = mteStockWorkbookTexts;
  mvuExcelWorkbook book(path, 1);
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    message = book.GetLastMessage();
    return false;
  }
  const mvmTemplateInfo& info = page.GetGeneralSettings();
  const int units = info.units;
  // With currency code EUR and units 0 the title is the cost text, then " (EUR/", the metric mass
  // text and ")". For units other than 0 and 1 the mass text is left empty.
  CString cost = Text(page, Texts::kCost) + u" (" + info.currency_code + u"/" +
                 (units == 0 ? Text(page, Texts::kMassMetric) : units == 1 ? Text(page, Texts::kMassImperial) : CString()) +
                 u")";
  // The thickness column keeps its place under every unit system, so that the titles stay over their data.
  const CString headers[] = {Text(page, Texts::kClass), Text(page, Texts::kMaterial), Text(page, Texts::kUserName),
                             Text(page, Texts::kKind),
                             Text(page, units == 1 ? Texts::kThicknessImperial : Texts::kThicknessMetric), cost};
  const CString font = Text(page, Texts::kFont);
  // Titles start at column 2, hence the offset of 2 into headers. Column 1 holds the running
  // number and gets no title.
  for (int column = 2; column <= 7; ++column) {
    book.SetCellFont(1, column, font, 11, true, false);
    book.GetCellRange(1, column).PutValue(CComVariant(headers[column - 2]));
  }
  int sheetRow = 2;
  for (const mteStockMaterialUIData& record : page.GetRowRecords()) {
    book.GetCellRange(sheetRow, 1).PutValue(CComVariant(static_cast<double>(sheetRow - 1)));
    // Class and material go out under their display names, the same form the import builds its
    // lookup keys from. Writing the stored names here would make exported rows miss that lookup
    // wherever the two differ.
    book.GetCellRange(sheetRow, 2).PutValue(CComVariant(mteTabBase::GetMaterialClassDisplayName(record.className)));
    book.GetCellRange(sheetRow, 3).PutValue(CComVariant(mteTabBase::GetMaterialDisplayName(record.materialName)));
    book.GetCellRange(sheetRow, 4).PutValue(CComVariant(record.userName));
    book.GetCellRange(sheetRow, 5).PutValue(CComVariant(page.GetStockTypeName(record.stockKind)));
    // Other kinds, and plates without a thickness, leave the cell empty; the import reads an empty
    // plate thickness as 0.
    if (record.stockKind == StockMaterialTab::kPlate && record.thickness > 0.0)
      book.GetCellRange(sheetRow, 6).PutValue(CComVariant(record.thickness));
    book.GetCellRange(sheetRow, 7).PutValue(CComVariant(record.cost));
    ++sheetRow;
  }
  return SaveMaterialExport(book, message);
}

CString ImportStockMaterials(StockMaterialTab& page, const CString& path,
                             const std::function<int(const std::vector<CString>&)>& chooseSheet) {
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u".");
  // An empty answer tells the caller that nothing was read, and no summary is shown then.
  if (!OpenMaterialUpdateSheet(book, page, chooseSheet)) return CString();
  // The page's own records, not a copy: nothing below changes them before the pending import is handed over.
  const std::vector<mteStockMaterialUIData>& records = page.GetRowRecords();
  // Without a manager the costs of existing records can still be updated, but each sheet row that
  // matches none is rejected.
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  std::vector<mteStockMaterialUIData> updated, added;
  std::vector<ROWCOL> updatedRows;
  std::vector<int> rejected;
  // Maps a key of shown names to the indexes of the records under it. One key can hold several
  // records, as user name, kind and thickness are not part of it.
  std::unordered_map<std::u16string, std::vector<size_t>> byShownNames;
  byShownNames.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i)
    byShownNames[stockexchange::ShownNamesKey(mteTabBase::GetMaterialClassDisplayName(records[i].className),
                                              mteTabBase::GetMaterialDisplayName(records[i].materialName))]
        .push_back(i);
  // Row 1 holds the titles. The loop has no other end than the first row whose columns 2 to 7 are
  // all blank, so rows below such a gap are not read; the running number in column 1 does not
  // count as content.
  for (int row = 2;; ++row) {
    CString cells[6];
    bool empty = true;
    for (int column = 2; column <= 7; ++column) {
      cells[column - 2] = mvuTrimmed(book.GetCellText(row, column));
      if (!cells[column - 2].IsEmpty()) empty = false;
    }
    if (empty) break;
    mteStockMaterialUIData sheetRecord;
    sheetRecord.className = cells[0];
    sheetRecord.materialName = cells[1];
    sheetRecord.userName = cells[2];
    sheetRecord.stockKind = page.GetStockTypeByName(cells[3]);
    const bool plate = sheetRecord.stockKind == StockMaterialTab::kPlate;
    // An empty thickness cell is a plate stored without one (the export writes none for it).
    const std::optional<double> thickness =
        plate && !cells[4].IsEmpty() ? ReadSheetNumber(cells[4]) : std::optional<double>(0.0);
    const std::optional<double> cost = ReadSheetNumber(cells[5]);
    const bool known = sheetRecord.stockKind == StockMaterialTab::kBlock || plate ||
                       sheetRecord.stockKind == StockMaterialTab::kCylinder;
    // A cost of 0 passes, while a negative or unreadable one rejects the row. The list keeps sheet
    // row numbers, so the summary can point the user to them.
    if (!known || sheetRecord.className.IsEmpty() || sheetRecord.materialName.IsEmpty() ||
        sheetRecord.userName.IsEmpty() || !thickness || *thickness < 0.0 || !cost || *cost < 0.0) {
      rejected.push_back(row);
      continue;
    }
    // Every kind but plate gets the same -1, so the thickness comparison among added records
    // cannot tell two such rows apart.
    sheetRecord.thickness = plate ? *thickness : -1.0;
    sheetRecord.cost = *cost;
    auto matches = [&](const mteStockMaterialUIData& r) {
      // Only a plate has a thickness to compare.
      return sheetRecord.stockKind == r.stockKind && (!plate || sheetRecord.thickness == r.thickness) &&
             IsSameMaterial(sheetRecord, r);
    };
    auto same = records.end();
    if (auto bucket = byShownNames.find(stockexchange::ShownNamesKey(sheetRecord.className, sheetRecord.materialName));
        bucket != byShownNames.end()) {
      for (size_t index : bucket->second)
        if (matches(records[index])) {
          same = records.begin() + static_cast<std::ptrdiff_t>(index);
          break;
        }
    }
    // Names that fold apart yet compare equal still find their record.
    if (same == records.end()) same = std::find_if(records.begin(), records.end(), matches);
    if (same != records.end()) {
      // Relies on the records standing in grid order without gaps: the record at index 0 is on
      // grid row 1.
      const ROWCOL gridRow = static_cast<ROWCOL>(same - records.begin()) + 1;
      auto pending = std::find(updatedRows.begin(), updatedRows.end(), gridRow);
      // A record named twice keeps one pending entry with the later cost. With a stored cost of 5
      // and sheet rows of 6 and then 5, the first adds an entry and the second sets it back to 5;
      // the entry stays and still counts as updated. A row whose cost equals the stored one, with
      // nothing pending, is neither counted nor rejected.
      if (pending != updatedRows.end()) {
        updated[static_cast<size_t>(pending - updatedRows.begin())].cost = *cost;
      } else if (same->cost != *cost) {
        // Copies the stored record, not the sheet's, so the class and material keep their stored
        // names and only the cost changes.
        mteStockMaterialUIData changed = *same;
        changed.cost = *cost;
        updated.push_back(changed);
        updatedRows.push_back(gridRow);
      }
      continue;
    }
    MaterialClassInterface* pClass = manager ? manager->FindClass(sheetRecord.className) : nullptr;
    // A new record needs a class and material that the databases know, and a plate also needs a
    // thickness above 0. A thickness of 0 is accepted only further up, to update a plate already
    // stored that way.
    if (!pClass || !pClass->FindMaterial(sheetRecord.materialName) || (plate && *thickness <= 0.0)) {
      rejected.push_back(row);
      continue;
    }
    // Sheet rows that repeat a new material are merged, so it is added once. The names are
    // compared directly here, not through IsSameMaterial.
    auto twin = std::find_if(added.begin(), added.end(), [&](const mteStockMaterialUIData& r) {
      return r.className == sheetRecord.className && r.materialName == sheetRecord.materialName &&
             r.userName == sheetRecord.userName && r.stockKind == sheetRecord.stockKind &&
             r.thickness == sheetRecord.thickness;
    });
    if (twin != added.end()) twin->cost = *cost;  // the later row's cost
    else added.push_back(sheetRecord);
  }
  book.CloseWorkbook();
  book.Quit();
  // Taken before the lists are moved into the page, as the size of a moved-from vector can't be
  // relied on.
  const size_t updates = updated.size();
  page.SetPendingImport(std::move(updated), std::move(updatedRows), std::move(added));
  // From here on the page's records may change, so the reference and the iterators taken from them
  // above must not be used any more.
  page.ApplyPendingChanges();
  // Counts the rows the page reports as added once the changes are applied, not the entries that
  // were handed over.
  const size_t adds = page.GetAddedRows().size();
  page.RebuildFilterLists(0);
  page.MarkPendingRows();
  return stockexchange::Summary(page, updates, adds, rejected);
}

void StockWorkbookTransfer::Export(mteTabBase& base) {
  auto* page = dynamic_cast<StockMaterialTab*>(&base);
  if (!page) return;
  CString templatePath;
  // The template is asked under the page's guard; if that fails, the path stays empty and the
  // export goes on without it.
  if (page->GetTemplate()) page->RunGuarded(0, [&] { templatePath = page->GetTemplate()->GetTemplatePath(); });
  CString folder = GetMaterialXlsPath();
  // The remembered folder is used only while it still exists; otherwise the dialog opens in the
  // template's folder.
  if (folder.IsEmpty() || !mvuDirectoryExists(folder)) folder = mrv::path::GetFolder(templatePath);
  // The filter's parts are joined with NUL: a translated text may hold any character.
  const CString filter = CastingExportFileFilter(stockexchange::Text(*page, 32905), stockexchange::Text(*page, 4053));
  const CString name = CastingExportFileName(templatePath);
  CFileDialog dialog(FALSE, u"*.xlsx", name.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, page);
  // The dialog keeps only pointers to these texts, so filter, name and folder have to stay alive
  // and unchanged until DoModal returns.
  dialog.m_ofn.lpstrFilter = reinterpret_cast<LPCWSTR>(filter.GetString());
  dialog.m_ofn.lpstrInitialDir = reinterpret_cast<LPCWSTR>(folder.GetString());
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // Remembered as soon as the user has chosen, so the next dialog starts there even if the export
  // below fails.
  SetMaterialXlsPath(mrv::path::GetFolder(path));
  CString message;
  if (!ExportStockMaterials(*page, path, message) && !message.IsEmpty())
    mvcShowWarning(GetBridgeResourceHandle(), message, page, false);
}

void StockWorkbookTransfer::Update(mteTabBase& base) {
  auto* page = dynamic_cast<StockMaterialTab*>(&base);
  if (!page) return;
  CFileDialog dialog(TRUE, u"*.xlsx, *.xls", nullptr, OFN_FILEMUSTEXIST,
                     u"Material Files|*.xlsx;*.xls|All Files|*.*||", page);
  if (dialog.DoModal() != IDOK) return;
  const CString summary = ImportStockMaterials(*page, dialog.GetPathName(), [page](const std::vector<CString>& names) {
    // Makes the page's language resources current while the sheet dialog is loaded and shown; the
    // scope ends when the choice returns.
    mvuResourceScope scope(page->GetLanguageResources());
    return ExcelSheetNamesDialog::ChooseSheet(page, names);
  });
  if (!summary.IsEmpty()) mvcShowInformation(GetBridgeResourceHandle(), summary, page, stockexchange::Text(*page, 33035));
}

}  // namespace Weldment::Machining
