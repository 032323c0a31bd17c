// The thickness page's material lists in workbooks: the export of all or the selected rows, and the
// import that changes costs, adds material costs and reports the lines it refused. The file the user picks
// for an import is only read; names go out as text cells (never formulas) and numbers as number cells at
// full precision, so that an unchanged round trip changes nothing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "ThicknessTab.h"
#include "UnitSystemInterface.h"
#include "controls/mteEditorServices.h"
#include "grid/mteNumberText.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "process/ExcelSheetNamesDialog.h"
#include "shell/mteTemplateEditor.h"

#include "com/Variant.h"
#include "office/ExcelWorksheet.h"
#include "office/OfficeError.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kSheetTextFont = 32912;
constexpr UINT kSheetTextSheetName = 33012;
constexpr UINT kSheetTextXlsx = 32905;
constexpr UINT kSheetTextAllFiles = 4053;
constexpr UINT kSheetTextUpdated = 33017;
constexpr UINT kSheetTextAdded = 33016;
constexpr UINT kSheetTextRefusedBefore = 33002;
constexpr UINT kSheetTextRefusedAfter = 33003;
constexpr UINT kSheetTextReportCaption = 33035;
constexpr UINT kSheetTextStockOne = 4400;
constexpr UINT kSheetTextStockTwo = 4401;

bool SameSheetText(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

void PutSheetText(mvuExcelWorkbook& workbook, int row, int column, const CString& text) {
  if (!text.IsEmpty()) workbook.GetCellRange(row, column).PutValue(CComVariant(text));
}

void PutSheetNumber(mvuExcelWorkbook& workbook, int row, int column, double value) {
  workbook.GetCellRange(row, column).PutValue(CComVariant(value));
}

// Cuts at whichever separator comes last, since a path may mix both: "C:\jobs/a.xlsx" has them at
// 2 and 7 and gives "C:\jobs". Without a separator the result is empty.
CString FolderOfPath(const CString& path) {
  int cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return cut < 0 ? CString() : path.Left(cut);
}

}  // namespace

// The result starts with a space so that it can be appended to a header text as it is. Without a
// unit system, or for an m_units other than 0 or 1, it is empty and the header stays bare.
CString ThicknessTab::LengthUnitText() const {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units || (m_units != 0 && m_units != 1)) return CString();
  return u" (" + units->GetUnitSymbol(m_units == 0 ? 20 : 14) + u")";
}

// --- Export ---

void ThicknessTab::OnExportMaterials() {
  // Set before the guarded call, so a template error still leaves a usable name. Without a
  // template the dialog proposes "material_material_01.xlsx".
  CString title = u"material";
  if (m_pTemplate) CatchTemplateFailure([&] { title = mvuGetFileTitle(m_pTemplate->GetTemplatePath(), true, false, false); });
  if (title.IsEmpty()) title = u"material";
  // Start folders are tried in turn: the stored one, the one last used on this page, then the
  // template's own. The first two are passed over when they no longer exist. If nothing is found,
  // the dialog gets a bare file name.
  CString folder = GetMaterialXlsPath();
  if (folder.IsEmpty() || !mvuDirectoryExists(folder)) folder = m_spreadsheetPath;
  if (folder.IsEmpty() || !mvuDirectoryExists(folder)) {
    CatchTemplateFailure([&] { folder = m_pTemplate ? FolderOfPath(m_pTemplate->GetTemplatePath()) : CString(); });
  }
  const CString initial = (folder.IsEmpty() ? CString() : folder + u"/") + title + u"_material_01.xlsx";
  // The dialog's own separators: a "9" in a translated text stays a "9".
  const CString filter = LoadText(kSheetTextXlsx) + u"(*.xlsx)|*.xlsx|" + LoadText(kSheetTextAllFiles) + u"|*.*||";
  CFileDialog dialog(FALSE, u"xlsx", initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // The folder is remembered before the export runs, so it is kept even if writing fails.
  const CString chosenFolder = FolderOfPath(path);
  if (!chosenFolder.IsEmpty()) {
    m_spreadsheetPath = chosenFolder;
    SetMaterialXlsPath(chosenFolder);
  }
  ExportTo(path);
}

// Column 1 holds the row numbers and gets no header. With m_units 0 nine headers fill columns 2 to
// 10, with 1 eight fill columns 2 to 9. Their order must match WriteExportRows and the cells read
// in ImportFrom.
void ThicknessTab::WriteExportHeader(mvuExcelWorkbook& workbook) {
  std::vector<CString> headers = {LoadText(4045), LoadText(4046)};
  if (m_units == 0) {
    headers.push_back(LoadText(4021));
    headers.push_back(LoadText(4066));
  } else if (m_units == 1) {
    headers.push_back(LoadText(4063));
  }
  const CString unit = LengthUnitText();
  for (const CString& text : {LoadText(4122), LoadText(4398) + unit, LoadText(4399) + unit, LoadText(4022),
                              LoadText(4357)})
    headers.push_back(text);
  const CString font = LoadText(kSheetTextFont);
  for (size_t i = 0; i < headers.size(); ++i) {
    const int column = static_cast<int>(i) + 2;
    workbook.SetCellFont(1, column, font, 11, true, false);
    PutSheetText(workbook, 1, column, headers[i]);
  }
}

// rowNumbers is either empty or as long as rows. Empty numbers the lines from 1; otherwise each
// row keeps its grid number, so exporting grid rows 3 and 7 writes 3 and 7 into column 1.
void ThicknessTab::WriteExportRows(const std::vector<MaterialCostRow>& rows, mvuExcelWorkbook& workbook,
                                   const std::vector<ROWCOL>& rowNumbers) {
  for (size_t k = 0; k < rows.size(); ++k) {
    const MaterialCostRow& r = rows[k];
    const int line = static_cast<int>(k) + 2;
    PutSheetNumber(workbook, line, 1, rowNumbers.empty() ? static_cast<double>(k + 1) : rowNumbers[k]);
    PutSheetText(workbook, line, 2, r.className);
    PutSheetText(workbook, line, 3, r.materialName);
    int column = 4;
    if (m_units == 0) {
      PutSheetNumber(workbook, line, column++, r.gauge);
      PutSheetNumber(workbook, line, column++, r.thickness);
    } else {
      PutSheetNumber(workbook, line, column++, r.thickness);
    }
    PutSheetText(workbook, line, column++, r.stockType);
    // Stock priced without a size has no length and width to give.
    const bool sized = m_grid.GetStockTypeId(r.stockType) != 1;
    if (sized) {
      PutSheetNumber(workbook, line, column, r.length);
      PutSheetNumber(workbook, line, column + 1, r.width);
    }
    // Moves past length and width even when they were left blank, so the cost stays under its
    // header. With a gauge column the stock type is in 6, the sizes belong in 7 and 8, and the
    // cost goes to 9.
    column += 2;
    PutSheetNumber(workbook, line, column++, r.cost);
    PutSheetText(workbook, line, column, r.costUnit);
  }
}

bool ThicknessTab::ExportTo(const CString& path) {
  mvuExcelWorkbook workbook(path, 1);
  if (!workbook.ConnectAndOpen()) {
    mvcShowInformation(GetBridgeResourceHandle(), workbook.GetLastMessage(), this, CString());
    return false;
  }
  bool saved = false;
  try {
    workbook.SetSheetName(LoadText(kSheetTextSheetName));
    WriteExportHeader(workbook);
    // Only selected rows that are material costs go out: the entry row has no entry to write.
    ROWCOL first = 0, count = 0;
    std::vector<ROWCOL> selected, numbers;
    std::vector<MaterialCostRow> rows;
    CRowColArray selRows, selColumns;
    if (m_grid.GetSelection(selRows, selColumns) && m_grid.GetSelectedRowNumbers(first, count, selected))
      for (ROWCOL row : selected)
        if (row >= 1 && row <= m_gridRows.size()) {
          rows.push_back(m_gridRows[row - 1]);
          numbers.push_back(row);
        }
    // No selection, or one on the entry row alone, means the whole page. The numbers are cleared
    // so that WriteExportRows counts the lines itself.
    if (rows.empty()) {
      rows = m_gridRows;
      numbers.clear();
    }
    WriteExportRows(rows, workbook, numbers);
    workbook.SetAlignment(0);
    // The workbook is shown and handed to the user: unlike in the import, no close or quit
    // follows.
    workbook.SetVisible(true);
    saved = workbook.Save();
    workbook.SetUserControl(true);
  } catch (const mrv::office::OfficeError& error) {
    mvcShowInformation(GetBridgeResourceHandle(), path + u": " + error.Text(), this, CString());
    return false;
  }
  if (!saved) mvcShowInformation(GetBridgeResourceHandle(), workbook.GetLastMessage(), this, CString());
  return saved;
}

// --- Import ---

void ThicknessTab::OnImportMaterials() {
  // Lines are matched against every row of the page: no filter may hide one.
  if (!AllFiltersAny()) return;
  CFileDialog dialog(TRUE, u"xlsx", nullptr, OFN_FILEMUSTEXIST, u"Material Files|*.xlsx;*.xls|All Files|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  ImportFrom(dialog.GetPathName());
}

int ThicknessTab::ChooseImportSheet(mvuExcelWorkbook& workbook) {
  std::vector<CString> names;
  workbook.GetSheetNames(names);
  // The sheet choice is a dialog of the page's language module.
  mvuResourceScope scope(m_hLanguageResources);
  return ExcelSheetNamesDialog::ChooseSheet(this, names);
}

// Keeps an empty cell apart from an unreadable one. Empty gives 0.0, so the blank sizes of unsized
// stock pass; unreadable text gives nullopt, for which ImportFrom spoils the line's cost.
std::optional<double> ThicknessTab::ReadSheetNumber(const CString& text) const {
  CString point = mvuTrimmed(text);
  if (point.IsEmpty()) return 0.0;
  // The page's separator is replaced just when the text has no point yet: with a comma as
  // separator "1,5" becomes "1.5", but "1,234.5" is not turned into "1.234.5".
  if (point.Find(u'.') < 0) point.Replace(m_separator, u".");
  const std::string utf8 = point.ToUtf8();
  if (mteNumberText(point, u".").IsValidNumber()) return std::atof(utf8.c_str());
  // A number cell shows a very small or large value with an exponent ("5E-05"); no sign before it.
  const size_t exponent = utf8.find_first_of("eE");
  if (exponent == std::string::npos || exponent == 0 ||
      !mteNumberText(CString::FromUtf8(utf8.substr(0, exponent)), u".").IsValidNumber())
    return std::nullopt;
  char* end = nullptr;
  // The text must be consumed to its end: "5E-05" gives 0.00005, whereas "5E-05x" stops at the x
  // and is refused.
  const double value = std::strtod(utf8.c_str(), &end);
  if (!end || *end != 0) return std::nullopt;
  return value;
}

void ThicknessTab::ImportFrom(const CString& path) {
  mvuExcelWorkbook workbook(path, 0);
  if (!workbook.ConnectAndOpen()) {
    mvcShowInformation(GetBridgeResourceHandle(), workbook.GetLastMessage(), this, CString());
    return;
  }
  const int sheet = ChooseImportSheet(workbook);
  if (sheet == 0 || !workbook.SelectSheet(sheet)) {
    if (sheet != 0) mvcShowInformation(GetBridgeResourceHandle(), workbook.GetLastMessage(), this, CString());
    workbook.CloseWorkbook();
    workbook.Quit();
    return;
  }
  m_grid.RestoreAllRowColors();
  // Lists and caches of the previous import are dropped, as the template may have changed since.
  // m_importExistingRead is a flag of its own because a template without costs leaves the map
  // empty even after reading.
  m_importRows.clear();
  m_updatedRows.clear();
  m_updatedIndexes.clear();
  m_newRows.clear();
  m_rejectedLines.clear();
  m_importMaterials.clear();
  m_importThicknesses.clear();
  m_importExisting.clear();
  m_importExistingRead = false;
  const bool gauge = m_units == 0;
  // Cells from column 2 up to the cost are read. The row number in column 1 and the cost unit
  // after the cost are ignored, so a line holding nothing else counts as empty and ends the
  // reading.
  const int columns = gauge ? 8 : 7;
  // Reading ends at the first line whose read cells are all empty.
  for (int line = 2;; ++line) {
    std::vector<CString> cells;
    bool any = false;
    for (int c = 0; c < columns; ++c) {
      cells.push_back(mvuTrimmed(workbook.GetCellText(line, c + 2)));
      any = any || !cells.back().IsEmpty();
    }
    if (!any) break;
    MaterialCostRow row;
    row.className = cells[0];
    row.materialName = cells[1];
    size_t next = 2;
    const std::optional<double> first = ReadSheetNumber(cells[next++]);
    // Without a gauge column there is one thickness cell; the filled 0.0 keeps the test for
    // unreadable numbers below from spoiling the line.
    const std::optional<double> actual = gauge ? ReadSheetNumber(cells[next++]) : std::optional<double>(0.0);
    row.stockType = cells[next++];
    const std::optional<double> length = ReadSheetNumber(cells[next++]);
    const std::optional<double> width = ReadSheetNumber(cells[next++]);
    const std::optional<double> cost = ReadSheetNumber(cells[next++]);
    // Unreadable numbers become 0.0 here; it is the cost of -1.0 set below that gets the line
    // refused in ClassifyImportedRows.
    row.gauge = gauge ? first.value_or(0.0) : 0.0;
    row.thickness = gauge ? actual.value_or(0.0) : first.value_or(0.0);
    row.length = length.value_or(0.0);
    row.width = width.value_or(0.0);
    // A number the page cannot read makes the whole line unusable.
    row.cost = first && actual && length && width && cost ? *cost : -1.0;
    // Unusable lines are kept too, so that entry i stays sheet line i + 2 and the report names the
    // right lines.
    m_importRows.push_back(row);
  }
  size_t updated = 0, added = 0;
  const bool complete = Guarded(0, [&] {
    // Nothing is written to the template until all lines are classified, so a later line can still
    // override an earlier one.
    ClassifyImportedRows();
    for (size_t i = 0; i < m_updatedIndexes.size(); ++i) {
      UpdateImportedRow(m_updatedIndexes[i]);
      ++updated;
    }
    for (const MaterialCostRow& row : m_newRows) {
      InsertImportedRow(row);
      ++added;
    }
    // The whole import is one undo step.
    if ((updated > 0 || added > 0) && m_pTemplate) m_pTemplate->PushUndoPoint();
  });
  // What was written before a template error stays one undo step, and the report says how much it was.
  if (!complete && (updated > 0 || added > 0) && m_pTemplate) CatchTemplateFailure([this] { m_pTemplate->PushUndoPoint(); });
  // The user's file is only read: closed without saving.
  workbook.CloseWorkbook();
  workbook.Quit();
  RebuildFilterLists(1);
  // Marking compares contents instead of using m_updatedIndexes, so no row needs to have kept its
  // position across the rebuild.
  MarkImportedRows();
  mvcShowInformation(GetBridgeResourceHandle(), FormatImportReport(m_rejectedLines, updated, added), this,
                     LoadText(kSheetTextReportCaption));
}

// Turns the two names into ids and remembers the answer, misses included, so many lines of one
// material need one search. A name matches in its stored or displayed form, ignoring case, and the
// first match wins. On false materialId is 0, though classId may be set when just the material is
// unknown.
bool ThicknessTab::FindImportedMaterial(const MaterialCostRow& row, int32_t& classId, int32_t& materialId) {
  classId = 0;
  materialId = 0;
  if (!m_pTemplate) return false;
  CString lowerClass = row.className, lowerMaterial = row.materialName;
  lowerClass.MakeLower();
  lowerMaterial.MakeLower();
  // The separator keeps pairs apart that would otherwise join to the same text, such as "ab" with
  // "c" and "a" with "bc".
  const std::string cacheKey = lowerClass.ToUtf8() + '\x1f' + lowerMaterial.ToUtf8();
  if (auto known = m_importMaterials.find(cacheKey); known != m_importMaterials.end()) {
    classId = known->second.first;
    materialId = known->second.second;
    return materialId != 0;
  }
  auto& remembered = m_importMaterials[cacheKey];
  if (auto reader = m_pTemplate->GetMaterialClasses())
    while (auto entry = reader->GetNext())
      if (SameSheetText(entry->second, row.className) ||
          SameSheetText(GetMaterialClassDisplayName(entry->second), row.className)) {
        classId = entry->first;
        break;
      }
  remembered = {classId, 0};
  if (classId == 0) return false;
  if (auto reader = m_pTemplate->GetMaterialsOfClass(classId))
    while (auto entry = reader->GetNext())
      if (SameSheetText(entry->second, row.materialName) ||
          SameSheetText(GetMaterialDisplayName(entry->second), row.materialName)) {
        materialId = entry->first;
        break;
      }
  remembered = {classId, materialId};
  return materialId != 0;
}

// Returns the code of the first check that fails. The search for an existing cost comes last, as
// it may read the template's cost table. ClassifyImportedRows asks this for rows that match
// neither a loaded row nor an earlier new one.
int ThicknessTab::ValidateImportedRow(const MaterialCostRow& row) {
  int32_t classId = 0, materialId = 0;
  if (!FindImportedMaterial(row, classId, materialId)) return kRowBadClassOrMaterial;
  if ((m_units != 0 && m_units != 1) || row.thickness <= 0 || (m_units == 0 && row.gauge <= 0))
    return kRowNoThickness;
  // A gauge must be a whole number: 16 passes, 16.5 differs from its floor of 16 and is refused.
  if (m_units == 0 && row.gauge != std::floor(row.gauge)) return kRowNoThickness;
  const int32_t stock = SameSheetText(row.stockType, LoadText(kSheetTextStockOne))   ? 1
                        : SameSheetText(row.stockType, LoadText(kSheetTextStockTwo)) ? 2
                                                                                      : 0;
  if (stock == 0) return kRowNoStockType;
  if (stock == 2 && row.length <= 0) return kRowNoLength;
  if (stock == 2 && row.width <= 0) return kRowNoWidth;
  if (row.cost <= 0) return kRowNoCost;
  if (ImportedCostExists(materialId, m_units == 0 ? row.gauge : row.thickness, stock, row.length, row.width))
    return kRowExists;
  return kRowComplete;
}

// The template's material costs are read once per import (one reader instead of one question per line).
bool ThicknessTab::ImportedCostExists(int32_t materialId, double thickness, int32_t stock, double length,
                                      double width) {
  if (!m_importExistingRead) {
    // Costs are filed under the thickness value, not its id, because an imported line knows just
    // the value. An id missing from this list is filed under 0, which no validated row asks for.
    std::map<int32_t, double> values;
    for (auto reader = m_pTemplate->GetThicknesses(); auto row = reader->GetNext();)
      values[std::get<0>(*row)] = std::get<1>(*row);
    for (auto reader = m_pTemplate->GetPricedMaterialCostTableFor(0, 0, 0, 0); auto row = reader->GetNext();) {
      if (std::get<5>(*row) == 0) continue;
      const mvcMaterialCostKey& key = std::get<0>(*row);
      m_importExisting[{key.material_id, values[key.thickness_id], std::get<5>(*row)}].emplace_back(key.x_dimension,
                                                                                                   key.y_dimension);
    }
    m_importExistingRead = true;
  }
  auto found = m_importExisting.find({materialId, thickness, stock});
  if (found == m_importExisting.end()) return false;
  // Only a sheet names a size, which may lie either way round.
  if (stock != 2) return true;
  // Sizes are compared exactly, without a tolerance: 1000 by 2000 finds a stored 2000 by 1000, but
  // not 2000 by 1000.5.
  return std::any_of(found->second.begin(), found->second.end(), [&](const std::pair<double, double>& size) {
    return (size.first == length && size.second == width) || (size.first == width && size.second == length);
  });
}

// Every line is looked up by its key, not compared with every row: an import of many lines into a page of
// many rows stays linear.
void ThicknessTab::ClassifyImportedRows() {
  // A copy, because the loop changes costs in m_gridRows while later lines must still be compared
  // with the costs from before the import.
  const std::vector<MaterialCostRow> loaded = m_gridRows;
  std::unordered_multimap<std::string, size_t> loadedByKey, newByKey;
  for (size_t i = 0; i < loaded.size(); ++i) loadedByKey.emplace(MaterialCostLookupKey(loaded[i], m_units), i);
  // The key narrows the search and IsSameMaterialCost decides, so rows that share a key without
  // being the same are told apart.
  auto findIn = [&](const std::unordered_multimap<std::string, size_t>& index, const std::vector<MaterialCostRow>& rows,
                    const MaterialCostRow& row) -> std::optional<size_t> {
    auto [first, last] = index.equal_range(MaterialCostLookupKey(row, m_units));
    for (auto it = first; it != last; ++it)
      if (IsSameMaterialCost(row, rows[it->second], m_units)) return it->second;
    return std::nullopt;
  };
  std::map<size_t, size_t> pendingByIndex;  // m_gridRows index -> position in m_updatedRows
  int line = 2;
  for (const MaterialCostRow& read : m_importRows) {
    // Counted before any continue, so refused and merged lines do not shift the numbers in the
    // report.
    const int thisLine = line++;
    const int32_t stock = m_grid.GetStockTypeId(read.stockType);
    MaterialCostRow row = read;
    if (stock == 1 || stock == 2) row.stockType = m_grid.GetStockTypeName(stock);
    bool usable = !row.className.IsEmpty() && !row.materialName.IsEmpty() && row.thickness > 0 && row.cost > 0 &&
                  (m_units == 1 || (m_units == 0 && row.gauge > 0));
    if (stock == 1) {
      // Sizes below 0.0001 count as none and are set to exactly 0: 0.00005 passes, 0.5 gets the
      // line refused.
      usable = usable && row.length >= 0 && row.length < 0.0001 && row.width >= 0 && row.width < 0.0001;
      row.length = row.width = 0.0;
    } else if (stock == 2) {
      usable = usable && row.length > 0 && row.width > 0;
    } else {
      usable = false;
    }
    if (!usable) {
      m_rejectedLines.push_back(thisLine);
      continue;
    }
    if (const std::optional<size_t> known = findIn(loadedByKey, loaded, row)) {
      const size_t index = *known;
      auto pending = pendingByIndex.find(index);
      // The last of two lines for one material cost wins, also when it gives the stored cost back.
      if (row.cost == loaded[index].cost) {
        // With a stored cost of 10, a line with 12 queues an update; a following line with 10 puts
        // 10 back and marks the queued entry with -1. The entry is not erased yet, because that
        // would shift the positions held in pendingByIndex. A single line with 10 does nothing.
        if (pending != pendingByIndex.end()) {
          m_gridRows[index].cost = loaded[index].cost;
          m_updatedRows[pending->second].cost = loaded[index].cost;
          m_updatedIndexes[pending->second] = static_cast<size_t>(-1);
        }
        continue;
      }
      // The new cost goes into m_gridRows at once, as UpdateImportedRow reads it from there.
      m_gridRows[index].cost = row.cost;
      if (pending != pendingByIndex.end()) {
        m_updatedRows[pending->second] = m_gridRows[index];
        // Writing the index back also revives an entry that a line with the stored cost had set to
        // -1.
        m_updatedIndexes[pending->second] = index;
      } else {
        pendingByIndex[index] = m_updatedRows.size();
        m_updatedRows.push_back(m_gridRows[index]);
        m_updatedIndexes.push_back(index);
      }
      continue;
    }
    if (const std::optional<size_t> twin = findIn(newByKey, m_newRows, row)) {
      // Replacing just the cost needs no new validation: the first line passed it, and a cost of 0
      // or less was refused above.
      m_newRows[*twin].cost = row.cost;
      continue;
    }
    if (ValidateImportedRow(row) != kRowComplete) {
      m_rejectedLines.push_back(thisLine);
      continue;
    }
    newByKey.emplace(MaterialCostLookupKey(row, m_units), m_newRows.size());
    m_newRows.push_back(row);
  }
  // Lines that gave a row's own cost back after another line changed it update nothing.
  for (size_t i = m_updatedIndexes.size(); i-- > 0;)
    if (m_updatedIndexes[i] == static_cast<size_t>(-1)) {
      // Going from the back, an erase moves no entry still to be visited. Both vectors are cut at
      // the same position to stay parallel.
      m_updatedIndexes.erase(m_updatedIndexes.begin() + static_cast<std::ptrdiff_t>(i));
      m_updatedRows.erase(m_updatedRows.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The changed cost goes to the template at full precision, under the row's stored key.
void ThicknessTab::UpdateImportedRow(size_t index) {
  // m_gridRows counts from 0, the grid from 1. Key and class id are read from that grid row, so
  // this must run while both are in the same order.
  const ROWCOL row = static_cast<ROWCOL>(index + 1);
  const std::optional<mvcMaterialCostKey> key = GetRowKey(row);
  if (!key) return;
  const MaterialCostRow& entry = m_gridRows[index];
  const int32_t stock = m_grid.GetStockTypeId(entry.stockType);
  const int32_t classId = CellId(row, 1);
  if (m_units == 0) {
    // The stored key is passed in both places, so the entry keeps its identity and its cost
    // changes; InsertImportedRow passes an empty second key instead.
    m_pTemplate->SetMaterialCostWithActualThickness(
        MaterialCostRowWithActualThickness{*key, classId, CString(), CString(), entry.gauge, entry.thickness, stock,
                                           entry.cost},
        *key);
  } else {
    m_pTemplate->SetMaterialCost(
        Weldment::MaterialCostRow{*key, classId, CString(), CString(), FormatNumber(entry.thickness, 9), stock,
                                  entry.cost},
        *key);
  }
}

// The template's thicknesses are read once per import; a thickness made for one line serves the next.
int32_t ThicknessTab::ImportThicknessId(double value, bool gauge) {
  if (m_importThicknesses.empty())
    for (auto reader = m_pTemplate->GetThicknesses(); auto row = reader->GetNext();)
      m_importThicknesses.emplace(std::get<1>(*row), std::get<0>(*row));
  // The map is ordered by value, so the search covers just a narrow band: for 2.0 it runs from
  // 1.99999998 to 2.00000002. Within it a metric thickness of 2.00000001 is reused for 2.0, while
  // a gauge must be equal exactly.
  auto near = m_importThicknesses.lower_bound(value * (1 - 1e-8));
  for (; near != m_importThicknesses.end() && near->first <= value * (1 + 1e-8); ++near)
    if (gauge ? near->first == value : std::fabs(near->first - value) <= std::max(near->first, value) * 1e-8)
      return near->second;
  int32_t id = 0;
  if (gauge) {
    GaugeTuple made{0, FormatNumber(value, 0)};
    m_pTemplate->SetEnglishThickness(made);
    id = std::get<0>(made);
  } else {
    ThicknessTuple made{0, value};
    m_pTemplate->SetMetricThickness(made);
    id = std::get<0>(made);
  }
  m_importThicknesses.emplace(value, id);
  return id;
}

void ThicknessTab::InsertImportedRow(const MaterialCostRow& row) {
  int32_t classId = 0, materialId = 0;
  // Validation has already looked up these names, so the ids come from the cache.
  if (!FindImportedMaterial(row, classId, materialId)) return;
  const int32_t stock = m_grid.GetStockTypeId(row.stockType);
  const int32_t thicknessId = ImportThicknessId(m_units == 0 ? row.gauge : row.thickness, m_units == 0);
  if (thicknessId == 0) return;
  const mvcMaterialCostKey key{materialId, thicknessId, row.length, row.width};
  if (m_units == 0) {
    m_pTemplate->SetMaterialCostWithActualThickness(
        MaterialCostRowWithActualThickness{key, classId, CString(), CString(), row.gauge, row.thickness, stock,
                                           row.cost},
        mvcMaterialCostKey{});
  } else {
    m_pTemplate->SetMaterialCost(Weldment::MaterialCostRow{key, classId, CString(), CString(),
                                                           FormatNumber(row.thickness, 9), stock, row.cost},
                                 mvcMaterialCostKey{});
  }
}

// Rows equal to an updated row show a green cost, rows equal to an added row are blue.
void ThicknessTab::MarkImportedRows() {
  if (!m_grid.m_hWnd || (m_updatedRows.empty() && m_newRows.empty())) return;
  // The maps hold pointers into m_updatedRows and m_newRows, so neither may change before the loop
  // below has ended.
  std::unordered_multimap<std::string, const MaterialCostRow*> updated, added;
  for (const MaterialCostRow& row : m_updatedRows) updated.emplace(MaterialCostLookupKey(row, m_units), &row);
  for (const MaterialCostRow& row : m_newRows) added.emplace(MaterialCostLookupKey(row, m_units), &row);
  auto listed = [&](const std::unordered_multimap<std::string, const MaterialCostRow*>& index,
                    const MaterialCostRow& row) {
    auto [first, last] = index.equal_range(MaterialCostLookupKey(row, m_units));
    return std::any_of(first, last, [&](const auto& entry) { return IsSameMaterialCost(row, *entry.second, m_units); });
  };
  m_grid.LockUpdate(TRUE);
  for (size_t i = 0; i < m_gridRows.size(); ++i) {
    const ROWCOL row = static_cast<ROWCOL>(i + 1);
    if (listed(updated, m_gridRows[i])) m_grid.MarkCostCell(row);
    if (listed(added, m_gridRows[i])) m_grid.HighlightRow(row);
  }
  m_grid.LockUpdate(FALSE);
  m_grid.Redraw();
}

CString ThicknessTab::FormatImportReport(const std::vector<int>& rejectedLines, size_t updated, size_t added) const {
  CString text;
  text.Format(u"%d", static_cast<int>(updated));
  text += LoadText(kSheetTextUpdated);
  CString second;
  second.Format(u"%d", static_cast<int>(added));
  text += u"\n" + second + LoadText(kSheetTextAdded);
  if (!rejectedLines.empty())
    text += u"\n" + LoadText(kSheetTextRefusedBefore) + FormatRowNumbers(rejectedLines) + LoadText(kSheetTextRefusedAfter);
  return text;
}

}  // namespace Weldment::SheetMetal
