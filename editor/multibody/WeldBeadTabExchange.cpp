// The weld bead page's workbook exchange: export of the beads, import of costs and new beads.
#include "WeldBeadTab.h"

#include <algorithm>

#include "controls/mteEditorServices.h"
#include "machining/CastingMaterialExchange.h"
#include "process/mteProcessNumberTexts.h"

#include "TemplateErrorException.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"

namespace Weldment {


void WeldBeadTab::ExportBeads() {
  CString path;
  if (!AskExportPath(path)) return;
  CString message;
  if (!ExportBeadsTo(path, message) && !message.IsEmpty())
    mvcShowWarning(GetBridgeResourceHandle(), message, this, false);
}

void WeldBeadTab::ImportBeads() {
  // An import against a filtered grid would place its rows wrongly: the button is off then.
  for (int id : {kCategoryFilter, kTypeFilter, kMethodFilter})
    if (!GetFilterText(id).IsEmpty()) return;
  CString path;
  if (!AskImportPath(path)) return;
  const CString summary = ImportBeadsFrom(path, SheetDialogChooser());
  if (!summary.IsEmpty()) ShowImportSummary(summary);
}

bool WeldBeadTab::ExportBeadsTo(const CString& path, CString& message) {
  std::vector<WeldmentBeadInfo> beads;
  CRowColArray rows;
  if (m_beadGrid.m_hWnd && m_beadGrid.HasSelectedRows(rows))
    for (ROWCOL row : rows)
      if (const WeldmentBeadInfo* bead = iBeadOfRow(row)) beads.push_back(*bead);
  if (beads.empty()) beads = m_beadRows;
  mvuExcelWorkbook book(path, 1);
  // Numbers travel with the point whatever the template's separator; the import reads them so.
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    message = book.GetLastMessage();
    return false;
  }
  CString length;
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
    number.Format(u"%d", sheetRow - 1);
    book.SetCellText(sheetRow, 1, number);
    book.SetCellText(sheetRow, 2, ShownClassName(bead.weld_bead_category));
    book.SetCellText(sheetRow, 3, ShownMaterialName(bead.weld_bead_type));
    book.SetCellText(sheetRow, 4, ShownMaterialName(iMethodName(bead.id_weld_method)));
    book.SetCellText(sheetRow, 5, FormatDoubleFixed9(bead.weld_bead_size));
    book.SetCellText(sheetRow, 6, FormatDoubleFixed9(bead.cost_per_length));
    ++sheetRow;
  }
  book.SetAlignment(0);
  book.SetVisible(true);
  if (!book.Save()) {
    message = book.GetLastMessage();
    return false;
  }
  book.SetUserControl(true);
  return true;
}

int WeldBeadTab::CheckNewBead(const WeldmentBeadInfo& bead, const std::map<CString, std::vector<CString>>& types) {
  const auto category = types.find(bead.weld_bead_category);
  if (category == types.end()) return 1;
  if (std::find(category->second.begin(), category->second.end(), bead.weld_bead_type) == category->second.end()) return 2;
  if (bead.id_weld_method == 0) return 3;
  if (!(bead.weld_bead_size >= 0.0)) return 4;
  if (!(bead.cost_per_length >= 0.0)) return 5;
  return 0;
}

WeldBeadImportOutcome WeldBeadTab::ClassifyImportedBeads(const std::vector<WeldmentBeadInfo>& pageBeads,
                                                         const std::vector<WeldmentBeadInfo>& imported,
                                                         const std::map<CString, std::vector<CString>>& types) {
  WeldBeadImportOutcome outcome;
  std::vector<WeldmentBeadInfo> page = pageBeads;
  int sheetRow = 1;
  for (const WeldmentBeadInfo& bead : imported) {
    ++sheetRow;
    if (bead.weld_bead_category.IsEmpty() || bead.weld_bead_type.IsEmpty()) {
      outcome.rejected.push_back(sheetRow);
      continue;
    }
    const auto found = std::find_if(page.begin(), page.end(), [&bead](const WeldmentBeadInfo& p) { return p.IsSameBead(bead); });
    if (found != page.end()) {
      if (found->cost_per_length == bead.cost_per_length) continue;
      // A cost that does not read must not reach a stored bead either.
      if (!(bead.cost_per_length >= 0.0)) {
        outcome.rejected.push_back(sheetRow);
        continue;
      }
      found->cost_per_length = bead.cost_per_length;
      const auto already = std::find_if(outcome.updated.begin(), outcome.updated.end(),
                                        [&found](const WeldmentBeadInfo& u) { return u.id == found->id; });
      if (already != outcome.updated.end()) *already = *found;
      else outcome.updated.push_back(*found);
      continue;
    }
    if (CheckNewBead(bead, types) != 0) {
      outcome.rejected.push_back(sheetRow);
      continue;
    }
    const auto pending = std::find_if(outcome.added.begin(), outcome.added.end(),
                                      [&bead](const WeldmentBeadInfo& a) { return a.IsSameBead(bead); });
    if (pending != outcome.added.end()) {
      pending->cost_per_length = bead.cost_per_length;
    } else {
      WeldmentBeadInfo added = bead;
      added.id = 0;
      outcome.added.push_back(added);
    }
  }
  return outcome;
}

CString WeldBeadTab::ImportBeadsFrom(const CString& path, const SheetChooser& chooseSheet) {
  // Opened read-only: the user's workbook is never written.
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), book.GetLastMessage(), m_hWnd ? this : nullptr, false);
    return CString();
  }
  const int sheet = ChooseWorkbookSheet(book, chooseSheet);
  if (sheet <= 0) {
    book.CloseWorkbook();
    book.Quit();
    return CString();
  }
  m_beadGrid.RestoreAllRowColors();
  if (!book.SelectSheet(sheet)) {
    book.CloseWorkbook();
    book.Quit();
    return ImportSummaryText(0, 0, {});
  }
  m_updatedBeads.clear();
  m_addedBeads.clear();
  m_rejectedSheetRows.clear();
  // Names as the export wrote them (shown names) go back to the stored ones.
  std::vector<CString> categories, types, methods;
  for (const WeldmentBeadInfo& bead : m_beadRows) {
    categories.push_back(bead.weld_bead_category);
    types.push_back(bead.weld_bead_type);
  }
  for (const auto& [category, list] : m_types) {
    categories.push_back(category);
    types.insert(types.end(), list.begin(), list.end());
  }
  for (const auto& [id, name] : m_methodNames) methods.push_back(name);
  std::vector<WeldmentBeadInfo> imported;
  size_t updated = 0, added = 0;
  try {
    for (int row = 2;; ++row) {
      CString cells[5];
      bool empty = true;
      for (int column = 2; column <= 6; ++column) {
        cells[column - 2] = book.GetCellText(row, column);
        cells[column - 2].Trim();
        if (!cells[column - 2].IsEmpty()) empty = false;
      }
      if (empty) break;
      WeldmentBeadInfo bead;
      bead.weld_bead_category = StoredNameOf(cells[0], categories, &WeldmentTab::ShownClassName);
      bead.weld_bead_type = StoredNameOf(cells[1], types, &WeldmentTab::ShownMaterialName);
      const CString method = StoredNameOf(cells[2], methods, &WeldmentTab::ShownMaterialName);
      bead.id_weld_method = m_pTemplate && !method.IsEmpty() ? m_pTemplate->GetWeldMethodId(method) : 0;
      // A number that does not read is no number: the row is refused with the negative ones.
      bead.weld_bead_size = Machining::ReadSheetNumber(cells[3]).value_or(-1.0);
      bead.cost_per_length = Machining::ReadSheetNumber(cells[4]).value_or(-1.0);
      imported.push_back(bead);
    }
    const WeldBeadImportOutcome outcome = ClassifyImportedBeads(m_beadRows, imported, m_types);
    m_rejectedSheetRows = outcome.rejected;
    if (m_pTemplate) {
      for (const WeldmentBeadInfo& bead : outcome.updated) {
        WeldmentBeadInfo changed = bead;
        m_pTemplate->SetWeldBead(changed);
        m_pTemplate->PushUndoPoint();
        m_updatedBeads.push_back(changed);
        ++updated;
      }
      for (const WeldmentBeadInfo& bead : outcome.added) {
        WeldmentBeadInfo inserted = bead;
        m_pTemplate->SetWeldBead(inserted);
        m_pTemplate->PushUndoPoint();
        m_addedBeads.push_back(inserted);
        ++added;
      }
    }
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
  }
  RebuildFilterLists(1);
  RefreshImportHighlights();
  book.CloseWorkbook();
  book.Quit();
  return ImportSummaryText(updated, added, m_rejectedSheetRows);
}

void WeldBeadTab::RefreshImportHighlights() {
  m_updatedRows.clear();
  m_addedRows.clear();
  if (!m_beadGrid.m_hWnd || (m_updatedBeads.empty() && m_addedBeads.empty())) return;
  for (ROWCOL row = 1; row < m_beadGrid.GetRowCount(); ++row) {
    const WeldmentBeadInfo* bead = iBeadOfRow(row);
    if (!bead) continue;
    for (const WeldmentBeadInfo& updated : m_updatedBeads)
      if (updated.id == bead->id) m_updatedRows.push_back(row);
    for (const WeldmentBeadInfo& added : m_addedBeads)
      if (added.id == bead->id) m_addedRows.push_back(row);
  }
  iPaintHighlights();
}

void WeldBeadTab::iPaintHighlights() {
  const BOOL previous = m_beadGrid.LockUpdate(TRUE);
  for (ROWCOL row : m_updatedRows) m_beadGrid.MarkCostCell(row);
  for (ROWCOL row : m_addedRows) m_beadGrid.HighlightRow(row);
  m_beadGrid.LockUpdate(previous);
  m_beadGrid.Redraw();
}

}  // namespace Weldment
