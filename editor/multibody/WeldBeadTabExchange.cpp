// The weld bead page's workbook exchange: export of the beads, import of costs and new beads.
#include "WeldBeadTab.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>

#include "controls/mteEditorServices.h"
#include "machining/CastingMaterialExchange.h"
#include "process/mteProcessNumberTexts.h"

#include "TemplateErrorException.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"

namespace Weldment {


void WeldBeadTab::ExportBeads() {
  RunExport([this](const CString& path, CString& message) { return ExportBeadsTo(path, message); });
}

void WeldBeadTab::ImportBeads() {
  // An import against a filtered grid would place its rows wrongly: the button is off then.
  for (int id : {kCategoryFilter, kTypeFilter, kMethodFilter})
    if (!GetFilterText(id).IsEmpty()) return;
  RunImport([this](const CString& path, const SheetChooser& choose) { return ImportBeadsFrom(path, choose); });
}

// Sheet rows start at 2 with a running number in column 1 and category, type, method, size and
// cost in columns 2 to 6. ReadBeadSheet reads the same positions back, so a column moved here has
// to move there too.
bool WeldBeadTab::ExportBeadsTo(const CString& path, CString& message) {
  std::vector<WeldmentBeadInfo> beads;
  CRowColArray rows;
  // Selected rows without a bead record are skipped. If that leaves nothing, or nothing is
  // selected, the next step exports every bead of the page.
  if (m_beadGrid.m_hWnd && m_beadGrid.HasSelectedRows(rows))
    for (ROWCOL row : rows)
      if (const WeldmentBeadInfo* bead = iBeadOfRow(row)) beads.push_back(*bead);
  if (beads.empty()) beads = m_beadRows;
  mvuExcelWorkbook book(path, 1);
  if (!OpenExportWorkbook(book, message)) return false;
  CString length;
  // The one unit text serves two headers: the size is given in it and the cost is given per it.
  if (m_settings.units == 0) length = LoadText(33044);
  else if (m_settings.units == 1) length = LoadText(4441);
  WriteHeaderCell(book, 2, LoadText(33019));
  WriteHeaderCell(book, 3, LoadText(33020));
  WriteHeaderCell(book, 4, LoadText(33021));
  WriteHeaderCell(book, 5, LoadText(33022) + u" (" + length + u")");
  WriteHeaderCell(book, 6, LoadText(33023) + u" (" + m_settings.currency_code + u"/" + length + u")");
  int sheetRow = 2;
  for (const WeldmentBeadInfo& bead : beads) {
    CString number;
    // The first bead stands in sheet row 2 and gets number 1. The import ignores this column.
    number.Format(u"%d", sheetRow - 1);
    book.SetCellText(sheetRow, 1, number);
    // Names go out in their shown form, and the import reverses them with the same function for
    // each column: ShownClassName for the category, ShownMaterialName for type and method.
    book.SetCellText(sheetRow, 2, ShownClassName(bead.weld_bead_category));
    book.SetCellText(sheetRow, 3, ShownMaterialName(bead.weld_bead_type));
    book.SetCellText(sheetRow, 4, ShownMaterialName(iMethodName(bead.id_weld_method)));
    book.SetCellText(sheetRow, 5, FormatDoubleFixed9(bead.weld_bead_size));
    book.SetCellText(sheetRow, 6, FormatDoubleFixed9(bead.cost_per_length));
    ++sheetRow;
  }
  return FinishExportWorkbook(book, message);
}

// The checks run in order and the first failure decides the code, so a bead with an unknown
// category and a negative cost gives 1, not 5.
int WeldBeadTab::CheckNewBead(const WeldmentBeadInfo& bead, const std::map<CString, std::vector<CString>>& types) {
  const auto category = types.find(bead.weld_bead_category);
  if (category == types.end()) return 1;
  if (std::find(category->second.begin(), category->second.end(), bead.weld_bead_type) == category->second.end()) return 2;
  if (bead.id_weld_method == 0) return 3;
  // Written as a negated comparison so that NaN fails as well; zero passes.
  if (!(bead.weld_bead_size >= 0.0)) return 4;
  if (!(bead.cost_per_length >= 0.0)) return 5;
  return 0;
}

namespace {

// A bead's key as one ordered value: category and type in upper case, method id and size.
using BeadExchangeKey = std::tuple<std::u16string, std::u16string, int32_t, double>;

// Two beads are the same when these four values agree; cost and id play no part. The size is
// compared exactly, so 5.0 and 5.001 are different beads.
BeadExchangeKey BeadExchangeKeyOf(const WeldmentBeadInfo& bead) {
  CString category = bead.weld_bead_category, type = bead.weld_bead_type;
  category.MakeUpper();
  type.MakeUpper();
  return {std::u16string(category.GetString(), static_cast<size_t>(category.GetLength())),
          std::u16string(type.GetString(), static_cast<size_t>(type.GetLength())), bead.id_weld_method,
          bead.weld_bead_size};
}

}  // namespace

// Sorts the sheet rows without touching the template. A row that matches a page bead with the same
// cost lands in no list. The imported beads must come in sheet order without gaps, because their
// position gives the reported row number.
WeldBeadImportOutcome WeldBeadTab::ClassifyImportedBeads(const std::vector<WeldmentBeadInfo>& pageBeads,
                                                         const std::vector<WeldmentBeadInfo>& imported,
                                                         const std::map<CString, std::vector<CString>>& types) {
  WeldBeadImportOutcome outcome;
  // A working copy, so that a later sheet row is compared with the cost an earlier one set. With
  // page cost 2 and sheet costs 3 and then 2 for the same bead, the second row still counts as a
  // change and the updated entry ends at 2; compared with the original page it would be skipped
  // and 3 would stay.
  std::vector<WeldmentBeadInfo> page = pageBeads;
  // The first page bead of each key, and where each key sits among the updated and added beads.
  std::map<BeadExchangeKey, size_t> pageAt, updatedAt, addedAt;
  // emplace keeps the first entry, so among page beads with equal keys only the first can receive
  // a new cost.
  for (size_t i = 0; i < page.size(); ++i) pageAt.emplace(BeadExchangeKeyOf(page[i]), i);
  int sheetRow = 1;
  for (const WeldmentBeadInfo& bead : imported) {
    // Counted before any of the exits below, so skipped and rejected rows still advance the
    // number; the first bead is row 2.
    ++sheetRow;
    if (bead.weld_bead_category.IsEmpty() || bead.weld_bead_type.IsEmpty()) {
      outcome.rejected.push_back(sheetRow);
      continue;
    }
    const BeadExchangeKey key = BeadExchangeKeyOf(bead);
    // A bead already on the page is not checked against the catalogue, so its cost can change even
    // if its category or type is not listed there.
    if (const auto found = pageAt.find(key); found != pageAt.end()) {
      WeldmentBeadInfo& stored = page[found->second];
      if (stored.cost_per_length == bead.cost_per_length) continue;
      // A cost that does not read must not reach a stored bead either.
      if (!(bead.cost_per_length >= 0.0)) {
        outcome.rejected.push_back(sheetRow);
        continue;
      }
      stored.cost_per_length = bead.cost_per_length;
      if (const auto already = updatedAt.find(key); already != updatedAt.end()) {
        // The key already has an entry, which is overwritten so that each bead is written once
        // with its last cost.
        outcome.updated[already->second] = stored;
      } else {
        updatedAt.emplace(key, outcome.updated.size());
        outcome.updated.push_back(stored);
      }
      continue;
    }
    // Repeated rows for a new bead pass through here too: a later one with a bad cost is rejected
    // and the earlier cost stands.
    if (CheckNewBead(bead, types) != 0) {
      outcome.rejected.push_back(sheetRow);
      continue;
    }
    if (const auto pending = addedAt.find(key); pending != addedAt.end()) {
      outcome.added[pending->second].cost_per_length = bead.cost_per_length;
    } else {
      WeldmentBeadInfo added = bead;
      added.id = 0;
      addedAt.emplace(key, outcome.added.size());
      outcome.added.push_back(added);
    }
  }
  return outcome;
}

// The highlight step works from the bead lists that ReadBeadSheet fills, so it must run after the
// reading.
CString WeldBeadTab::ImportBeadsFrom(const CString& path, const SheetChooser& chooseSheet) {
  return UpdateFromSheet(
      path, chooseSheet, [this] { m_beadGrid.RestoreAllRowColors(); },
      [this](mvuExcelWorkbook& book) { return ReadBeadSheet(book); }, [this] { RefreshImportHighlights(); });
}

// Works in two phases: all rows are read and sorted first, then the changes are written, so a
// template error during reading leaves the template unchanged. The lists are cleared first to keep
// an earlier import out of the highlights.
WeldmentTab::ImportCounts WeldBeadTab::ReadBeadSheet(mvuExcelWorkbook& book) {
  m_updatedBeads.clear();
  m_addedBeads.clear();
  m_rejectedSheetRows.clear();
  // Names as the export wrote them (shown names) go back to the stored ones.
  // Each name once: the lists are searched for every sheet row.
  std::vector<CString> categories, types;
  std::set<std::u16string> seenCategories, seenTypes;
  auto keep = [](std::vector<CString>& list, std::set<std::u16string>& seen, const CString& name) {
    if (seen.insert(std::u16string(name.GetString(), static_cast<size_t>(name.GetLength()))).second) list.push_back(name);
  };
  // Page names are collected beside the catalogue's, so beads whose names the catalogue lacks can
  // still be recognised.
  for (const WeldmentBeadInfo& bead : m_beadRows) {
    keep(categories, seenCategories, bead.weld_bead_category);
    keep(types, seenTypes, bead.weld_bead_type);
  }
  for (const auto& [category, list] : m_types) {
    keep(categories, seenCategories, category);
    for (const CString& type : list) keep(types, seenTypes, type);
  }
  std::vector<CString> methods;
  for (const auto& [id, name] : m_methodNames) methods.push_back(name);
  std::vector<WeldmentBeadInfo> imported;
  // A sheet names a few methods on thousands of rows, and nothing is written before every row is read:
  // each name is asked of the template once.
  std::map<CString, int32_t> methodIds;
  ImportCounts counts;
  try {
    for (int row = 2;; ++row) {
      CString cells[5];
      bool empty = true;
      for (int column = 2; column <= 6; ++column) {
        cells[column - 2] = book.GetCellText(row, column);
        cells[column - 2].Trim();
        if (!cells[column - 2].IsEmpty()) empty = false;
      }
      // The first row with columns 2 to 6 blank ends the sheet, even if column 1 holds a number;
      // rows below it are not read.
      if (empty) break;
      WeldmentBeadInfo bead;
      bead.weld_bead_category = StoredNameOf(cells[0], categories, &WeldmentTab::ShownClassName);
      bead.weld_bead_type = StoredNameOf(cells[1], types, &WeldmentTab::ShownMaterialName);
      const CString method = StoredNameOf(cells[2], methods, &WeldmentTab::ShownMaterialName);
      if (m_pTemplate && !method.IsEmpty()) {
        auto known = methodIds.find(method);
        // Whatever id comes back is kept, 0 included, so an unknown name is also asked only once.
        if (known == methodIds.end()) known = methodIds.emplace(method, m_pTemplate->GetWeldMethodId(method)).first;
        bead.id_weld_method = known->second;
      }
      // A number that does not read is no number: the row is refused with the negative ones.
      bead.weld_bead_size = Machining::ReadSheetNumber(cells[3]).value_or(-1.0);
      bead.cost_per_length = Machining::ReadSheetNumber(cells[4]).value_or(-1.0);
      imported.push_back(bead);
    }
    const WeldBeadImportOutcome outcome = ClassifyImportedBeads(m_beadRows, imported, m_types);
    m_rejectedSheetRows = outcome.rejected;
    // Set before the writing starts, so the rejected rows are still reported if a write throws.
    counts.rejected = m_rejectedSheetRows;
    if (m_pTemplate) {
      WriteImportedRecords(outcome.updated, counts.updated, [this](WeldmentBeadInfo& changed) {
        m_pTemplate->SetWeldBead(changed);
        // Added only after SetWeldBead returns, so the list holds no bead whose write threw.
        m_updatedBeads.push_back(changed);
      });
      WriteImportedRecords(outcome.added, counts.added, [this](WeldmentBeadInfo& inserted) {
        m_pTemplate->SetWeldBead(inserted);
        m_addedBeads.push_back(inserted);
      });
    }
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
  }
  return counts;
}

// Finds the rows again by bead id, since row numbers from before a refill need not fit. Both row
// lists are emptied even when there is nothing to mark.
void WeldBeadTab::RefreshImportHighlights() {
  m_updatedRows.clear();
  m_addedRows.clear();
  if (!m_beadGrid.m_hWnd || (m_updatedBeads.empty() && m_addedBeads.empty())) return;
  // The imported ids in sets: an import of thousands of beads looked each row up in both lists.
  std::unordered_set<int32_t> updatedIds, addedIds;
  for (const WeldmentBeadInfo& updated : m_updatedBeads) updatedIds.insert(updated.id);
  for (const WeldmentBeadInfo& added : m_addedBeads) addedIds.insert(added.id);
  for (ROWCOL row = 1; row < m_beadGrid.GetRowCount(); ++row) {
    const WeldmentBeadInfo* bead = iBeadOfRow(row);
    if (!bead) continue;
    if (updatedIds.count(bead->id)) m_updatedRows.push_back(row);
    if (addedIds.count(bead->id)) m_addedRows.push_back(row);
  }
  iPaintHighlights();
}

void WeldBeadTab::iPaintHighlights() {
  // Holds drawing back until all rows are coloured. The earlier lock state is put back afterwards,
  // so a caller's own lock survives.
  const BOOL previous = m_beadGrid.LockUpdate(TRUE);
  // An update changes only the cost, so only that cell is marked; an added bead has its whole row
  // highlighted.
  for (ROWCOL row : m_updatedRows) m_beadGrid.MarkCostCell(row);
  for (ROWCOL row : m_addedRows) m_beadGrid.HighlightRow(row);
  m_beadGrid.LockUpdate(previous);
  m_beadGrid.Redraw();
}

}  // namespace Weldment
