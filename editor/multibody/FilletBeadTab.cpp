// The multibody fillet bead page.
#include "FilletBeadTab.h"
#include "WeldmentOperationRows.h"

#include <algorithm>
#include <cstdio>

#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "grid/mteNumberText.h"
#include "machining/CastingMaterialExchange.h"
#include "machining/mteOperationRowEditing.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"

#include "TemplateErrorException.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuExcelWorkbook.h"

#include "ui/WinUser.h"
#include "mteEventBinding.h"

namespace Weldment {

namespace {

// Column 0 of a grid row carries the record id under this attribute. That id is the link between a
// row and its entry in m_records, so storing, deleting and highlighting do not depend on row
// positions.
constexpr WORD kFilletIdAttribute = 141;
constexpr WORD kFilletDistributionCombo = 122;
constexpr UINT kFilletHintText = 4097;
constexpr int kFilletStripHeight = 30;
// The column numbers must match what FillGrids writes: weld type in 2, cost per volume in 3,
// machine cost in 4, setup time in 6, setup distribution in 7. The labor cost in column 5 is not
// part of this set.
constexpr WeldmentOperationColumns kFilletColumns{2, 3, 4, 6, 7};

CString FilletTrimmed(CString text) {
  text.Trim();
  return text;
}

// A cell's number as the page reads it back: "," taken for "." when the text has no ".".
double FilletReadNumber(const CString& text) {
  // sscanf takes the leading number and ignores what follows it: "2,5" gives 2.5 and "12 x" gives
  // 12. Text that does not start with a number, an empty cell included, gives 0.
  double value = 0.0;
  if (std::sscanf(mvuDecimalText::Point(FilletTrimmed(text)).ToUtf8().c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

// Setup times are compared as formatted text, so two doubles that differ by less than the text
// shows still count as the same setup.
bool FilletSameSetup(const FilletBeadOperationInfo& a, const FilletBeadOperationInfo& b) {
  return FormatDoubleFixed9(a.operation_setup_time) == FormatDoubleFixed9(b.operation_setup_time) &&
         a.setup_distribution == b.setup_distribution;
}

// Another setup under the very same weld type (same letter case).
bool FilletDisagrees(const FilletBeadOperationInfo& record, const std::vector<FilletBeadOperationInfo>& list) {
  // Entries with the same type and the same setup do not disagree, even when their costs differ.
  // Import relies on this to treat such a row as a cost change and not as a conflict.
  for (const FilletBeadOperationInfo& other : list)
    if (other.weld_type == record.weld_type && !FilletSameSetup(other, record)) return true;
  return false;
}

}  // namespace

IMPLEMENT_DYNAMIC(FilletBeadTab, WeldmentTab)

FilletBeadTab::FilletBeadTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                             HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : WeldmentTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(hLanguageResources, hLibraryResources) {}

// Harmless when the page has already unsubscribed through its window procedure, since iSubscribe
// ignores a call that changes nothing.
FilletBeadTab::~FilletBeadTab() { iSubscribe(false); }

std::optional<mrv::res::DialogLayout> FilletBeadTab::LoadLayout() const { return LayoutOrGridItems({kGridId}, 500, 300); }

void FilletBeadTab::iSubscribe(bool on) {
  // Keeps a handler from being bound twice, which would store or delete twice for one event. It
  // also means that a later iSubscribe(true) adds nothing while the page is subscribed.
  if (on == m_subscribed) return;
  m_subscribed = on;
  auto& g = m_grid;
  mteBindEvent(on, g.DefaultChosen, this, &FilletBeadTab::OnDefaultChosen);
  mteBindEvent(on, g.RowChanged, this, &FilletBeadTab::StoreRow);
  mteBindEvent(on, g.RowRemoving, this, &FilletBeadTab::OnRowDeleting);
  mteBindEvent(on, g.UndoRequested, this, &FilletBeadTab::OnUndo);
  mteBindEvent(on, g.RowsDeleted, this, &FilletBeadTab::OnRowsDeleted);
  mteBindEvent(on, g.ValidateCell, this, &FilletBeadTab::OnCellValueEntered);
  mteBindEvent(on, g.DistributionListClosed, this, &FilletBeadTab::OnComboClosed);
  mteBindEvent(on, g.DistributionChosen, this, &FilletBeadTab::CheckRowComplete);
  mteBindEvent(on, g.DistributionComboChanged, this, &FilletBeadTab::FillSetupDistributionList);
  // The strip's buttons are bound only if the panel exists at this moment, so OnInitDialog has to
  // create it before it subscribes.
  if (m_pPanel) {
    mteBindEvent(on, m_pPanel->FirstButtonClicked, this, &FilletBeadTab::OnExportFilletBeads);
    mteBindEvent(on, m_pPanel->SecondButtonClicked, this, &FilletBeadTab::OnImportFilletBeads);
  }
}

BOOL FilletBeadTab::OnInitDialog() {
  WeldmentTab::OnInitDialog();
  FillDistributionTexts();
  FillDistributionIds();
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, 1);
  m_pPanel->SetMode(1);
  if (m_pPanel->CreateStrip(this)) {
    m_pPanel->ShowWindow(SW_SHOW);
    // The first button exports on every page: it is named so, not by the page kind.
    m_pPanel->SetFirstButtonCaption(0);
  }
  // If the control cannot be subclassed, the grid has no window and nothing is subscribed, the
  // strip's buttons included. The methods that fill, empty, arrange or paint the grid test m_hWnd
  // for this case.
  if (m_grid.SubclassDlgItem(kGridId, this)) {
    m_grid.Initialize();
    // The combo keeps a copy of the grid's events taken in SetupGrid: subscribe first.
    iSubscribe(true);
    m_grid.ApplyGridSettings();
    m_grid.SetupGrid();
    // Clipping keeps the grid from painting over sibling windows such as the strip, and over
    // controls opened inside its own cells.
    m_grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_grid);
  }
  return TRUE;
}

// The grid starts below the strip, with a margin of 3 at the left and right and none at the
// bottom. At 100% scaling the strip covers 3 to 33 and the grid begins at 33; a change to the
// strip's height or offset has to be made here and in iLayOut together.
void FilletBeadTab::GetUpperGridRect(CRect& rect) {
  GetClientRect(&rect);
  rect.left += 3;
  rect.top += mvcScaleX(kFilletStripHeight + 3);
  rect.right -= 3;
}

void FilletBeadTab::iLayOut() {
  if (!m_grid.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  if (m_pPanel && m_pPanel->m_hWnd)
    m_pPanel->MoveWindow(client.left + 3, client.top + 3, client.Width() - 6, mvcScaleX(kFilletStripHeight));
  CRect grid;
  GetUpperGridRect(grid);
  m_grid.MoveWindow(grid.left, grid.top, grid.Width(), grid.Height());
  // The columns are fitted after the move so that they work with the grid's new size.
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
}

// The shared handler decides which message runs which action. The page only supplies the three:
// unsubscribe, arrange, and empty the grid.
LRESULT FilletBeadTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return GridPageWindowProc(message, wParam, lParam,
                            {[this] { iSubscribe(false); }, [this] { iLayOut(); }, [this] { iEmptyGrid(); }});
}

void FilletBeadTab::iEmptyGrid() {
  if (!m_grid.m_hWnd) return;
  // One less than the first data row leaves just the header rows. m_records is kept, so an export
  // from an emptied grid still has records to write.
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
}

void FilletBeadTab::RebuildFilterLists(int) {
  if (!m_grid.m_hWnd) return;
  m_grid.ApplyGridSettings();
  m_grid.SetAutoColumnWidths(TRUE);
  // Filling comes before the layout because iLayOut fits the columns to the cells present at that
  // time.
  FillGrids();
  iLayOut();
}

// Reads the template completely before touching the grid. Without a template the grid ends up
// empty; after a template error it shows the records read so far, and if the default id was not
// reached it stays 0.
void FilletBeadTab::FillGrids() {
  if (!m_grid.m_hWnd) return;
  std::vector<FilletBeadOperationInfo> records;
  int32_t defaultId = 0;
  if (m_pTemplate) {
    try {
      if (auto reader = m_pTemplate->GetFilletBeadCosts())
        while (auto record = reader->GetNext()) records.push_back(*record);
      defaultId = m_pTemplate->GetDefaultFilletBeadId();
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  // The previous lock state is kept and put back at the end, so a caller that has already locked
  // the grid stays locked.
  const BOOL locked = m_grid.LockUpdate(TRUE);
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
  m_grid.ClearFilledColumns();
  m_records = records;
  for (const FilletBeadOperationInfo& record : m_records) {
    const ROWCOL row = m_grid.GetRowCount() + 1;
    m_grid.InsertRows(row, 1);
    m_grid.SetCellDBId(row, 0, kFilletIdAttribute, record.id);
    m_grid.SetRadioCell(row, 1, record.id == defaultId ? u" " : u"");
    m_grid.SetEditCell(row, 2, record.weld_type);
    // The cost per volume is shown with 7 decimals and the other numbers with 4. StoreRow passes
    // the same counts when it decides whether a cell was edited, so both places must change
    // together.
    m_grid.SetNumberCell(row, 3, FormatDoubleFixed9(record.cost_per_volume), 7);
    m_grid.SetNumberCell4(row, 4, FormatDoubleFixed9(record.machine_cost));
    m_grid.SetNumberCell4(row, 5, FormatDoubleFixed9(record.labor_cost));
    m_grid.SetNumberCell4(row, 6, FormatDoubleFixed9(record.operation_setup_time));
    m_grid.SetControlCell(row, 7, kFilletDistributionCombo, LookupTextById2(record.setup_distribution), FALSE);
    m_grid.SetRowHeight(row, row, mvcScaleX(20));
  }
  m_grid.CommitEntryRow();
  m_grid.LockUpdate(locked);
  m_grid.Redraw();
}

// The pointer leads into m_records and is valid only until that vector grows or FillGrids replaces
// it. The result is null for an id that is not loaded.
FilletBeadOperationInfo* FilletBeadTab::iRecordOfId(int32_t id) {
  for (FilletBeadOperationInfo& record : m_records)
    if (record.id == id) return &record;
  return nullptr;
}

const FilletBeadOperationInfo* FilletBeadTab::RecordOfRow(ROWCOL row) const {
  return RecordOfRowId(m_grid, row, m_records, kFilletIdAttribute);
}

// Callers take a result of 0 to mean that no row shows the record.
ROWCOL FilletBeadTab::RowOfId(int32_t id) { return RowOfRecordId(m_grid, id, kFilletIdAttribute); }

void FilletBeadTab::FillSetupDistributionList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& [id, text] : m_distributionTexts) {
    const int at = combo->AddString(text.GetString());
    // The id travels as item data, but the grid cell receives the text, and StoreRow turns that
    // text back into an id. Two distributions with the same text could therefore not be told
    // apart.
    combo->SetItemData(at, static_cast<DWORD_PTR>(id));
  }
}

void FilletBeadTab::OnComboClosed(mteGridCmb* combo) {
  if (!combo) return;
  const int selected = combo->GetCurSel();
  // A negative index means nothing is selected; the cell then keeps its text.
  if (selected < 0) return;
  CString text;
  combo->GetLBText(selected, text);
  m_grid.SetValueRange(CGXRange(combo->GetRow(), combo->GetCol()), text);
}

void FilletBeadTab::CheckRowComplete(ROWCOL row) {
  WeldmentOperationRows::CheckRow(m_grid, row, kFilletColumns, LoadText(kFilletHintText));
}

void FilletBeadTab::OnCellValueEntered(ROWCOL row, ROWCOL column) {
  WeldmentOperationRows::ValidateCell(
      m_grid, row, column, kFilletColumns, LoadText(kFilletHintText), GetDecimalSeparator(), IsActive() != 0,
      [this, row](const CString& name) -> std::optional<bool> {
        // The answer has three values: true when the name is taken, false when it is free, and no
        // value when the template failed and the question stays open. The loaded records are asked
        // before the template.
        if (!m_pTemplate) return false;
        // Weld types are one key ignoring case: another bead's name in other letters is taken too.
        const FilletBeadOperationInfo* own = RecordOfRow(row);
        for (const FilletBeadOperationInfo& record : m_records)
          if (&record != own && record.weld_type.CompareNoCase(name.GetString()) == 0) return true;
        try {
          return m_pTemplate->FilletBeadWeldTypeExists(name);
        } catch (const TemplateErrorException& error) {
          ReportTemplateError(CString::FromUtf8(error.what()));
          return std::nullopt;
        }
      });
  if (row != 0 && m_grid.IsNewRowValid() == 1 && m_grid.GetEditedRow() == row) m_grid.RestoreRowColors(row);
}

// Writes one row to the template and brings the grid's id and m_records in line with it. The
// second argument is not used.
void FilletBeadTab::StoreRow(ROWCOL row, int) {
  if (!m_pTemplate) return;
  int id = 0;
  // An id of 0 counts as no id, so the row is stored as a new bead.
  const bool hadId = m_grid.GetCellDBId(row, 0, id, kFilletIdAttribute) && id != 0;
  FilletBeadOperationInfo record;
  const FilletBeadOperationInfo* loaded = hadId ? iRecordOfId(id) : nullptr;
  // Starting from the loaded record keeps the values of any fields that the grid does not show.
  if (loaded) record = *loaded;
  record.id = hadId ? id : 0;
  record.weld_type = m_grid.GetValueRowCol(row, 2);
  // A cell that still shows the loaded value stands for it: no rounding to the shown decimals.
  const CString separator = GetDecimalSeparator();
  // Example: a loaded machine cost of 1.23456 shows as 1.2346. If the cell is untouched, 1.23456
  // is stored again, not 1.2346. A row without a loaded record has no such value, so its text is
  // read directly.
  auto number = [&](ROWCOL column, double FilletBeadOperationInfo::*field, int decimals) {
    const CString text = m_grid.GetValueRowCol(row, column);
    bool changed = false;
    record.*field = loaded ? mteOperationRowEditing::CellValue(text, loaded->*field, separator, decimals, changed)
                           : FilletReadNumber(text);
  };
  number(3, &FilletBeadOperationInfo::cost_per_volume, 7);
  number(4, &FilletBeadOperationInfo::machine_cost, 4);
  number(5, &FilletBeadOperationInfo::labor_cost, 4);
  number(6, &FilletBeadOperationInfo::operation_setup_time, 4);
  record.setup_distribution = LookupIdByText2(m_grid.GetValueRowCol(row, 7));
  try {
    // Read before the store, so the comparison below uses the default as it was before this row
    // was written.
    const int32_t defaultId = m_pTemplate->GetDefaultFilletBeadId();
    m_pTemplate->SetFilletBeadCost(record);
    // Storing a new bead fills in record.id. Without writing it back to the row, the next edit
    // would find no id and add the bead a second time.
    m_grid.SetCellDBId(row, 0, kFilletIdAttribute, record.id);
    // The first bead of the template is its default, in the same undo step.
    MarkStoredDefault(m_grid, row, !hadId, record.id == defaultId,
                      [&] { m_pTemplate->SetDefaultFilletBeadId(record.id); });
    // The undo point follows both the store and a possible change of default, so that one undo
    // takes back the two together.
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    // The row must not look stored when it is not: say so and show what the template holds.
    ReportTemplateError(record.weld_type + u": " + CString::FromUtf8(error.what()));
    FillGrids();
    return;
  }
  // m_records has to follow the template, because the next edit compares cells with it and the
  // name check searches it. The lookup uses record.id again since a new bead has its id only now.
  if (FilletBeadOperationInfo* kept = iRecordOfId(record.id)) *kept = record;
  else m_records.push_back(record);
}

void FilletBeadTab::OnDefaultChosen(ROWCOL row) {
  int id = 0;
  // A row that has not been stored yet has no id and cannot become the default.
  if (!m_pTemplate || !m_grid.GetCellDBId(row, 0, id, kFilletIdAttribute)) return;
  try {
    m_pTemplate->SetDefaultFilletBeadId(id);
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
    FillGrids();
  }
}

// Deletes without an undo point. OnRowsDeleted sets a single one afterwards, so deleting several
// rows is undone in one step.
void FilletBeadTab::OnRowDeleting(ROWCOL row, BOOL flag) {
  DeleteRowRecord(m_grid, row, flag, kFilletIdAttribute, m_records,
                  [this](int32_t id) { m_pTemplate->DeleteFilletBeadCost(id); });
}

void FilletBeadTab::OnRowsDeleted() {
  if (!m_pTemplate) return;
  try {
    // A result of 0 leads to a new default: the first bead the template still returns, or id 0
    // when none is left. This happens before the undo point, so undo restores the beads and their
    // default together.
    if (m_grid.HasBlankRadioRow() == 0) {
      int32_t first = 0;
      if (auto reader = m_pTemplate->GetFilletBeadCosts())
        if (auto record = reader->GetNext()) first = record->id;
      m_pTemplate->SetDefaultFilletBeadId(first);
    }
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
    FillGrids();
  }
}

void FilletBeadTab::OnUndo() {
  if (!UndoLastStep()) return;
  FillGrids();
}

// --- Workbook exchange ---

void FilletBeadTab::OnExportFilletBeads() {
  RunExport([this](const CString& path, CString& message) { return ExportFilletBeads(path, message); });
}

void FilletBeadTab::OnImportFilletBeads() {
  RunImport([this](const CString& path, const SheetChooser& choose) { return ImportFilletBeads(path, choose); });
}

bool FilletBeadTab::ExportFilletBeads(const CString& path, CString& message) {
  std::vector<FilletBeadOperationInfo> records;
  ROWCOL first = 0, count = 0;
  std::vector<ROWCOL> rows;
  // Selected rows without a record are skipped. If that leaves nothing, or nothing is selected,
  // the whole list is exported.
  if (m_grid.m_hWnd && m_grid.GetSelectedRowList(first, count, rows))
    for (ROWCOL row : rows)
      if (const FilletBeadOperationInfo* record = RecordOfRow(row)) records.push_back(*record);
  if (records.empty()) records = m_records;
  mvuExcelWorkbook book(path, 1);
  if (!OpenExportWorkbook(book, message)) return false;
  const CString currency = m_settings.currency_code;
  CString volume;
  if (m_settings.units == 0) volume = LoadText(33024);
  else if (m_settings.units == 1) volume = LoadText(33045);
  const CString rate = u" (" + currency + u"/" + LoadText(33018) + u")";
  WriteHeaderCell(book, 2, LoadText(4389));
  WriteHeaderCell(book, 3, LoadText(4390) + u" (" + currency + u"/" + volume + u")");
  WriteHeaderCell(book, 4, LoadText(4155) + rate);
  WriteHeaderCell(book, 5, LoadText(4156) + rate);
  WriteHeaderCell(book, 6, LoadText(32899) + u" (" + LoadText(33025) + u")");
  WriteHeaderCell(book, 7, LoadText(4034));
  // Row 1 holds the headers, so the first record goes to row 2 and is numbered 1. Columns 2 to 7
  // must keep the order in which ReadFilletBeadSheet reads them.
  int sheetRow = 2;
  for (const FilletBeadOperationInfo& record : records) {
    CString number;
    number.Format(u"%d", sheetRow - 1);
    book.SetCellText(sheetRow, 1, number);
    book.SetCellText(sheetRow, 2, ShownClassName(record.weld_type));
    // Numbers come from the records, not from the cells, so the rounding of the grid display does
    // not reach the workbook.
    book.SetCellText(sheetRow, 3, FormatDoubleFixed9(record.cost_per_volume));
    book.SetCellText(sheetRow, 4, FormatDoubleFixed9(record.machine_cost));
    book.SetCellText(sheetRow, 5, FormatDoubleFixed9(record.labor_cost));
    book.SetCellText(sheetRow, 6, FormatDoubleFixed9(record.operation_setup_time));
    book.SetCellText(sheetRow, 7, LookupTextById2(record.setup_distribution));
    ++sheetRow;
  }
  return FinishExportWorkbook(book, message);
}

int FilletBeadTab::CanAddImportedRow(const FilletBeadOperationInfo& record,
                                     const std::vector<FilletBeadOperationInfo>& known,
                                     const std::vector<FilletBeadOperationInfo>& pending) {
  // The result is 0 when the row can be added, 2 to 7 for the sheet column of the first bad value,
  // and 1 when its weld type already exists with another setup.
  if (FilletTrimmed(record.weld_type).IsEmpty()) return 2;
  // Written as a negated comparison so that a NaN is refused as well; a plain "< 0" would let it
  // pass.
  if (!(record.cost_per_volume >= 0.0)) return 3;
  if (!(record.machine_cost >= 0.0)) return 4;
  if (!(record.labor_cost >= 0.0)) return 5;
  if (!(record.operation_setup_time >= 0.0)) return 6;
  if (record.setup_distribution < 0) return 7;
  if (FilletDisagrees(record, pending) || FilletDisagrees(record, known)) return 1;
  return 0;
}

// Sorts the sheet rows into updates, additions and rejections without touching the template. It
// works on a copy of the page's records that takes over accepted costs, so a later sheet row is
// compared with the result of the earlier ones.
FilletBeadImportOutcome FilletBeadTab::ClassifyImportedRows(const std::vector<FilletBeadOperationInfo>& pageRecords,
                                                            const std::vector<FilletBeadOperationInfo>& imported) {
  FilletBeadImportOutcome outcome;
  std::vector<FilletBeadOperationInfo> page = pageRecords;
  std::vector<size_t> updatedAt;  // page index of each outcome.updated entry
  int sheetRow = 1;
  for (const FilletBeadOperationInfo& record : imported) {
    // Counted before any test, so the first imported record is sheet row 2 and skipped rows still
    // advance the number reported to the user.
    ++sheetRow;
    if (FilletTrimmed(record.weld_type).IsEmpty() || record.setup_distribution < 0) {
      outcome.rejected.push_back(sheetRow);
      continue;
    }
    const auto found = std::find_if(page.begin(), page.end(),
                                    [&record](const FilletBeadOperationInfo& p) { return p.HasSameTypeAndSetup(record); });
    if (found != page.end()) {
      // Bit n stands for grid column n: a changed machine cost alone gives 16, machine and labor
      // cost together give 48. MarkCostCells receives this mask later.
      unsigned mask = 0;
      if (found->cost_per_volume != record.cost_per_volume) mask |= 1u << 3;
      if (found->machine_cost != record.machine_cost) mask |= 1u << 4;
      if (found->labor_cost != record.labor_cost) mask |= 1u << 5;
      // A row equal to what the page holds is neither an update nor a rejection.
      if (mask == 0) continue;
      // Refused costs must not reach the template through an update either.
      if (record.cost_per_volume < 0.0 || record.machine_cost < 0.0 || record.labor_cost < 0.0) {
        outcome.rejected.push_back(sheetRow);
        continue;
      }
      found->cost_per_volume = record.cost_per_volume;
      found->machine_cost = record.machine_cost;
      found->labor_cost = record.labor_cost;
      const size_t index = static_cast<size_t>(found - page.begin());
      // A bead changed by several sheet rows yields one update. If row 2 changes the cost per
      // volume (8) and row 5 the machine cost (16), the entry holds the final costs and the mask
      // 24.
      const auto already = std::find(updatedAt.begin(), updatedAt.end(), index);
      if (already == updatedAt.end()) {
        updatedAt.push_back(index);
        outcome.updated.emplace_back(*found, mask);
      } else {
        auto& entry = outcome.updated[static_cast<size_t>(already - updatedAt.begin())];
        entry.first = *found;
        entry.second |= mask;
      }
      continue;
    }
    if (CanAddImportedRow(record, page, outcome.added) != 0) {
      outcome.rejected.push_back(sheetRow);
      continue;
    }
    // A new bead listed twice with the same setup is added once, with the costs of its last row.
    const auto pending = std::find_if(outcome.added.begin(), outcome.added.end(),
                                      [&record](const FilletBeadOperationInfo& p) { return p.HasSameTypeAndSetup(record); });
    if (pending == outcome.added.end()) {
      FilletBeadOperationInfo added = record;
      // Id 0 marks the record as new, as it does in StoreRow.
      added.id = 0;
      outcome.added.push_back(added);
    } else {
      pending->cost_per_volume = record.cost_per_volume;
      pending->machine_cost = record.machine_cost;
      pending->labor_cost = record.labor_cost;
    }
  }
  return outcome;
}

CString FilletBeadTab::ImportFilletBeads(const CString& path, const SheetChooser& chooseSheet) {
  return UpdateFromSheet(
      path, chooseSheet, [this] { m_grid.RestoreAllRowColors(); },
      [this](mvuExcelWorkbook& book) { return ReadFilletBeadSheet(book); }, [this] { iPaintImportHighlights(); });
}

WeldmentTab::ImportCounts FilletBeadTab::ReadFilletBeadSheet(mvuExcelWorkbook& book) {
  m_updatedIds.clear();
  m_newIds.clear();
  m_rejectedSheetRows.clear();
  std::vector<CString> storedNames;
  for (const FilletBeadOperationInfo& record : m_records) storedNames.push_back(record.weld_type);
  std::vector<FilletBeadOperationInfo> imported;
  // Reading ends at the first row whose columns 2 to 7 are all blank; a number in column 1 does
  // not count. Having no gaps, the list lets ClassifyImportedRows work out sheet rows by counting.
  for (int row = 2;; ++row) {
    CString cells[6];
    bool empty = true;
    for (int column = 2; column <= 7; ++column) {
      cells[column - 2] = FilletTrimmed(book.GetCellText(row, column));
      if (!cells[column - 2].IsEmpty()) empty = false;
    }
    if (empty) break;
    FilletBeadOperationInfo record;
    record.weld_type = StoredNameOf(cells[0], storedNames, &WeldmentTab::ShownClassName);
    // A cost that does not read is no cost: the row is refused with the other negative ones.
    record.cost_per_volume = Machining::ReadSheetNumber(cells[1]).value_or(-1.0);
    record.machine_cost = Machining::ReadSheetNumber(cells[2]).value_or(-1.0);
    record.labor_cost = Machining::ReadSheetNumber(cells[3]).value_or(-1.0);
    record.operation_setup_time = Machining::ReadSheetNumber(cells[4]).value_or(-1.0);
    // Stays -1 when the text matches no known distribution exactly, and the row is then rejected.
    record.setup_distribution = -1;
    for (const auto& [id, text] : m_distributionTexts)
      if (text == cells[5]) record.setup_distribution = id;
    imported.push_back(record);
  }
  const FilletBeadImportOutcome outcome = ClassifyImportedRows(m_records, imported);
  m_rejectedSheetRows = outcome.rejected;
  ImportCounts counts{0, 0, m_rejectedSheetRows};
  if (m_pTemplate) {
    try {
      WriteImportedRecords(outcome.updated, counts.updated, [this](std::pair<FilletBeadOperationInfo, unsigned>& changed) {
        m_pTemplate->SetFilletBeadCost(changed.first);
        // Noted after the store, so a bead whose write throws is not highlighted. Ids are kept
        // instead of rows because the rows are looked up later, when painting.
        m_updatedIds.emplace_back(changed.first.id, changed.second);
      });
      WriteImportedRecords(outcome.added, counts.added, [this](FilletBeadOperationInfo& inserted) {
        m_pTemplate->SetFilletBeadCost(inserted);
        // The id is read after the store because the record was handed over with id 0.
        m_newIds.push_back(inserted.id);
      });
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  return counts;
}

// Translates the ids noted by the last import into current rows. Beads without a row are passed
// over, and both row lists are cleared first, so an import that changed nothing leaves them empty.
void FilletBeadTab::iPaintImportHighlights() {
  m_updatedRows.clear();
  m_newRows.clear();
  if (!m_grid.m_hWnd || (m_updatedIds.empty() && m_newIds.empty())) return;
  const BOOL previous = m_grid.LockUpdate(TRUE);
  for (const auto& [id, mask] : m_updatedIds) {
    if (const ROWCOL row = RowOfId(id)) {
      m_updatedRows.push_back(row);
      m_grid.MarkCostCells(row, mask);
    }
  }
  for (int32_t id : m_newIds) {
    if (const ROWCOL row = RowOfId(id)) {
      m_newRows.push_back(row);
      m_grid.HighlightRow(row);
    }
  }
  m_grid.LockUpdate(previous);
  m_grid.Redraw();
}

}  // namespace Weldment
