// The multibody purchased components page and its custom property names.
#include "PurchasedComponentTab.h"

#include <algorithm>
#include <cstdio>

#include "controls/mteEditorServices.h"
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
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "mteEventBinding.h"

namespace Weldment {

namespace {

// Runs the page that keeps the template, the grid and a workbook in step. m_records mirrors the
// rows shown, and column 0 of a stored row carries its record id, so rows and records are matched
// by id and not by position. OnCellValidated judges an edit and arms its row, the grid then raises
// RowCommitted, and OnRowCommitted writes the template, pushes an undo point and brings m_records
// up to date. An import compares the sheet with m_records, writes the differences and remembers
// their ids for colouring. The custom property names follow a separate path with m_settings as the
// last accepted state.
constexpr WORD kComponentIdAttribute = 141;
constexpr UINT kComponentHintText = 4097;
constexpr UINT kComponentRepeatedName = 33244;
constexpr int kComponentStripHeight = 30;

CString ComponentTrimmed(CString text) {
  text.Trim();
  return text;
}

// A text that does not begin with a number reads as 0.0, so the caller cannot tell it from a real
// zero.
double ComponentReadNumber(const CString& text) {
  double value = 0.0;
  if (std::sscanf(mvuDecimalText::Point(ComponentTrimmed(text)).ToUtf8().c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

}  // namespace

IMPLEMENT_DYNAMIC(PurchasedComponentTab, WeldmentTab)

PurchasedComponentTab::PurchasedComponentTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                                             HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : WeldmentTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(hLanguageResources, hLibraryResources),
      m_strip(this, hLanguageResources, hLibraryResources) {}

// The handlers are bound to this object and must not outlive it. If they were dropped earlier, the
// call does nothing.
PurchasedComponentTab::~PurchasedComponentTab() { iSubscribe(false); }

std::optional<mrv::res::DialogLayout> PurchasedComponentTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 500, 300);
}

void PurchasedComponentTab::iSubscribe(bool on) {
  // The flag keeps the bindings paired: a second call with the same value neither binds a handler
  // twice nor removes it twice.
  if (on == m_subscribed) return;
  m_subscribed = on;
  if (m_pPanel) {
    mteBindEvent(on, m_pPanel->FirstButtonClicked, this, &PurchasedComponentTab::OnExportClicked);
    mteBindEvent(on, m_pPanel->SecondButtonClicked, this, &PurchasedComponentTab::OnUpdateClicked);
  }
  mteBindEvent(on, m_grid.RowCommitted, this, &PurchasedComponentTab::OnRowCommitted);
  mteBindEvent(on, m_grid.RowRemoved, this, &PurchasedComponentTab::OnRowRemoved);
  mteBindEvent(on, m_grid.UndoRequested, this, &PurchasedComponentTab::OnUndoRequested);
  mteBindEvent(on, m_grid.RowsDeleted, this, &PurchasedComponentTab::OnRowsDeleted);
  mteBindEvent(on, m_grid.ValidateCell, this, &PurchasedComponentTab::OnCellValidated);
  mteBindEvent(on, m_strip.PropertiesChanged, this, &PurchasedComponentTab::OnCustomPropertiesChanged);
  // Switching off leaves an empty function, which the grid tests for before calling. The lambda
  // holds this page, so it has to go together with the bindings.
  m_grid.acceptPastedCell = on ? [this](ROWCOL row, ROWCOL column, const CString& value) {
    return AcceptPastedCell(row, column, value);
  } : std::function<bool(ROWCOL, ROWCOL, const CString&)>();
}

BOOL PurchasedComponentTab::OnInitDialog() {
  WeldmentTab::OnInitDialog();
  if (m_strip.CreateStrip(this)) m_strip.ShowWindow(SW_SHOW);
  const bool grid = m_grid.SubclassDlgItem(kGridId, this) != FALSE;
  if (grid) m_grid.Initialize();
  // The panel must exist before iSubscribe(true), which binds the two buttons only when m_pPanel
  // is set; created later, they would stay without handlers.
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, 0);
  if (m_pPanel->CreateStrip(this)) {
    m_pPanel->ShowWindow(SW_SHOW);
    // The first button exports on every page: it is named so, not by the page kind.
    m_pPanel->SetFirstButtonCaption(0);
  }
  iSubscribe(true);
  // A dialog without the grid item still opens, but the grid is then neither set up nor added to
  // m_grids.
  if (grid) {
    m_grid.ApplyGridSettings();
    m_grid.SetupGrid();
    m_grids.push_back(&m_grid);
  }
  return TRUE;
}

LRESULT PurchasedComponentTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Three steps are handed over for GridPageWindowProc to run at the messages it picks: drop the
  // bindings, lay out the page, and cut the grid back to its header rows.
  return GridPageWindowProc(message, wParam, lParam,
                            {[this] { iSubscribe(false); }, [this] { iLayOut(); }, [this] { if (m_grid.m_hWnd) m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1); }});
}

// Stacks strip, panel and grid with gaps of 3. With a strip 40 high and no scaling, the panel
// starts at 43, the grid at 43 + 30 + 3 = 76, and a client area 300 high leaves the grid 224. The
// columns are fitted last because they depend on the new width.
void PurchasedComponentTab::iLayOut() {
  if (!m_grid.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int stripHeight = 0;
  if (m_strip.m_hWnd) {
    CRect strip;
    m_strip.GetWindowRect(&strip);
    stripHeight = strip.Height();
    m_strip.MoveWindow(client.left, client.top, client.Width(), stripHeight);
  }
  const int panelTop = stripHeight + 3;
  const int panelHeight = mvcScaleX(kComponentStripHeight);
  if (m_pPanel && m_pPanel->m_hWnd) m_pPanel->MoveWindow(client.left + 3, panelTop, client.Width() - 6, panelHeight);
  const int gridTop = panelTop + panelHeight + 3;
  // In a window lower than the strip and panel, the height would come out negative, so it stops at
  // 0.
  m_grid.MoveWindow(client.left + 3, gridTop, client.Width() - 6, std::max(0, static_cast<int>(client.bottom) - gridTop));
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
}

void PurchasedComponentTab::SetActive(int active) {
  // Tested before the base class changes the state, while IsActive() still gives the old one. A
  // page that was not active has nothing to flush.
  if (active == 0 && IsActive() != 0) OnEditorClosing();
  WeldmentTab::SetActive(active);
}

void PurchasedComponentTab::OnEditorClosing() {
  if (!m_pTemplate || !m_strip.m_hWnd) return;
  try {
    // The settings are refreshed before the flush because OnCustomPropertiesChanged compares the
    // edit's text with them. If the template cannot be read, the flush is skipped.
    if (auto info = m_pTemplate->GetTemplateInfo()) m_settings = *info;
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
    return;
  }
  m_strip.FlushIfFocused();
}

void PurchasedComponentTab::iRefillAfterError(const CString& what) {
  // The rows must not look stored when they are not: say so and show what the template holds.
  ReportTemplateError(what);
  LoadRows();
}

// --- Rows ---

void PurchasedComponentTab::FillGrids() {
  if (m_grid.m_hWnd) LoadRows();
}

void PurchasedComponentTab::RebuildFilterLists(int) {
  if (!m_grid.m_hWnd) return;
  // ApplyGridSettings cuts the grid back to its header rows, so the rows have to be loaded after
  // it. The layout comes last, when the columns have their content.
  m_grid.ApplyGridSettings();
  m_grid.SetAutoColumnWidths(TRUE);
  LoadRows();
  ShowCustomPropertyText();
  iLayOut();
}

// Reads the records into a local list first and touches the grid only afterwards. If reading fails
// part way, the error is reported and the records read so far are shown. Without a template the
// grid stays empty and gets no entry row.
void PurchasedComponentTab::LoadRows() {
  if (!m_grid.m_hWnd) return;
  std::vector<PurchasedComponentInfo> records;
  if (m_pTemplate) {
    try {
      if (auto reader = m_pTemplate->GetPurchasedComponents())
        while (auto record = reader->GetNext()) records.push_back(*record);
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  const BOOL locked = m_grid.LockUpdate(TRUE);
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
  // The flags describe the entry row that has just gone; left set, they would count for the new
  // one.
  m_grid.ClearFilledColumns();
  m_records = records;
  if (m_pTemplate) {
    for (const PurchasedComponentInfo& record : m_records) {
      const ROWCOL row = m_grid.GetRowCount() + 1;
      m_grid.InsertRows(row, 1);
      // This id is what ties the row to its record later, when rows have been deleted or added
      // around it.
      m_grid.SetCellDBId(row, 0, kComponentIdAttribute, record.id);
      m_grid.SetEditCell(row, PurchasedComponentGrid::kNameColumn, record.component_name);
      m_grid.SetEditCell(row, PurchasedComponentGrid::kConfigColumn, record.config_name);
      m_grid.SetNumberCell4(row, PurchasedComponentGrid::kCostColumn, FormatDoubleFixed9(record.cost));
      m_grid.SetRowHeight(row, row, mvcScaleX(20));
    }
    m_grid.CommitEntryRow();
  }
  m_grid.LockUpdate(locked);
  m_grid.Redraw();
}

// The pointer leads into m_records, or is null for a row without a record such as the entry row.
// It must not be kept across a change of m_records, which may move the elements.
const PurchasedComponentInfo* PurchasedComponentTab::iRecordOfRow(ROWCOL row) const {
  return RecordOfRowId(m_grid, row, m_records, kComponentIdAttribute);
}

ROWCOL PurchasedComponentTab::iRowOfId(int32_t id) { return RowOfRecordId(m_grid, id, kComponentIdAttribute); }

// Tells whether another component already has this name and configuration. The row's own record is
// left out by address, otherwise every stored row would clash with itself. A row without a record
// also asks the template, which can throw, so callers catch TemplateErrorException.
bool PurchasedComponentTab::iIsTaken(ROWCOL row, const CString& name, const CString& config) {
  PurchasedComponentInfo candidate;
  candidate.component_name = name;
  candidate.config_name = config;
  const PurchasedComponentInfo* own = iRecordOfRow(row);
  for (const PurchasedComponentInfo& record : m_records)
    if (&record != own && record.IsSameComponent(candidate)) return true;
  if (own || !m_pTemplate) return false;
  return m_pTemplate->PurchasedComponentExists(name, config);
}

// A row is complete when its three cells hold text and the name is not the hint, compared without
// regard to case.
void PurchasedComponentTab::CheckRowComplete(ROWCOL row) {
  const CString name = ComponentTrimmed(m_grid.GetCellText(row, PurchasedComponentGrid::kNameColumn));
  const bool complete = !name.IsEmpty() && !ComponentTrimmed(m_grid.GetCellText(row, PurchasedComponentGrid::kConfigColumn)).IsEmpty() &&
                        !ComponentTrimmed(m_grid.GetCellText(row, PurchasedComponentGrid::kCostColumn)).IsEmpty() &&
                        name.CompareNoCase(LoadText(kComponentHintText).GetString()) != 0;
  // All three flags are set together because the configuration may still hold its default text,
  // which the user never typed and no validation has marked.
  if (complete && m_grid.IsLastRow(row))
    for (size_t bit = 0; bit < 3; ++bit) m_grid.MarkColumnFilled(bit);
  m_grid.SetNewRowValid(complete ? 1 : 0);
}

// Judges the typed text in order: blank, repeated key, then number. A refusal returns early, so
// the row is not armed and the grid commits nothing for it. Only a value that passes reaches the
// completeness check at the end.
void PurchasedComponentTab::OnCellValidated(ROWCOL row, ROWCOL column) {
  if (row == 0 || !m_pTemplate) return;
  const CString hint = LoadText(kComponentHintText);
  const CString stored = ComponentTrimmed(m_grid.GetValueRowCol(row, column));
  const CString typed = ComponentTrimmed(m_grid.GetCellText(row, column));
  const bool last = m_grid.IsLastRow(row) != FALSE;
  BOOL shown = FALSE;
  // Nothing was there before and nothing was typed; the hint counts as nothing.
  if (typed.IsEmpty() && (stored.IsEmpty() || stored.CompareNoCase(hint.GetString()) == 0)) {
    m_grid.EndEditWithMessage(IsActive(), &shown, 4109);
    if (column == PurchasedComponentGrid::kNameColumn && last) m_grid.SetHintCell(row, PurchasedComponentGrid::kNameColumn);
    m_grid.SetCellAccepted(FALSE);
    return;
  }
  // Here a stored value was cleared. A name must not be empty, so that is refused with a message,
  // while the other columns end the edit silently and leave the blank to be handled when the cell
  // is left.
  if (typed.IsEmpty()) {
    if (column == PurchasedComponentGrid::kNameColumn) {
      m_grid.EndEditWithMessage(IsActive(), &shown, 4101);
      if (last) m_grid.SetHintCell(row, PurchasedComponentGrid::kNameColumn);
      m_grid.SetCellAccepted(FALSE);
    } else {
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      m_grid.SetCellAccepted(TRUE);
    }
    return;
  }
  // Both name columns make the key: a repeat made in either is refused.
  if (column == PurchasedComponentGrid::kNameColumn || column == PurchasedComponentGrid::kConfigColumn) {
    const CString name = column == PurchasedComponentGrid::kNameColumn ? typed : m_grid.GetValueRowCol(row, 1);
    const CString config = column == PurchasedComponentGrid::kConfigColumn ? typed : m_grid.GetValueRowCol(row, 2);
    bool taken = false;
    try {
      // In the entry row, a name typed while the configuration is still empty has no full key yet,
      // so the comparison waits for the configuration.
      taken = !(last && column == PurchasedComponentGrid::kNameColumn && m_grid.GetValueRowCol(row, 2).IsEmpty()) &&
              iIsTaken(row, name, config);
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
      // If the template cannot answer, the key is not known to be free, and the value is refused
      // without a second message.
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    if (taken) {
      m_grid.EndEditWithMessage(IsActive(), &shown, 4313);
      // In the entry row the name goes back to the hint whichever of the two cells made the
      // repeat.
      if (last) m_grid.SetHintCell(row, PurchasedComponentGrid::kNameColumn);
      m_grid.SetCellAccepted(TRUE);
      return;
    }
  }
  if (column == PurchasedComponentGrid::kCostColumn) {
    if (!mteNumberText(typed, GetDecimalSeparator()).IsValidNumber()) {
      m_grid.EndEditWithMessage(IsActive(), &shown, 4099);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    m_grid.SetNumberCell4(row, column, typed);
  }
  // Columns 1 to 3 belong to flags 0 to 2.
  if (last && column >= 1 && column <= 3) m_grid.MarkColumnFilled(column - 1);
  CheckRowComplete(row);
  // Arming the row is what makes the grid's OnEndEditing commit it. An unfinished entry row is not
  // armed and waits for its other cells. The import colour goes because the values are now the
  // user's.
  if (m_grid.IsNewRowValid() == 1) {
    m_grid.SetEditedRow(row);
    m_grid.SetCellAccepted(TRUE);
    m_grid.ClearRowHighlight(row);
  }
}

bool PurchasedComponentTab::AcceptPastedCell(ROWCOL row, ROWCOL column, const CString& value) {
  // The entry row takes no pasted value: its name is still the hint.
  if (m_grid.IsLastRow(row) || !iRecordOfRow(row)) return false;
  if (column == PurchasedComponentGrid::kCostColumn) return mteNumberText(value, GetDecimalSeparator()).IsValidNumber();
  // Names cannot be pasted, and an empty configuration would leave the key incomplete.
  if (column != PurchasedComponentGrid::kConfigColumn || value.IsEmpty()) return false;
  try {
    return !iIsTaken(row, m_grid.GetValueRowCol(row, PurchasedComponentGrid::kNameColumn), value);
  } catch (const TemplateErrorException&) {
    // A lookup that fails is treated like a taken name, so the cell keeps its value.
    return false;
  }
}

// Stores the row in the template and then in m_records. An id of 0 stands for a new component; the
// id is written to the row after the call, so that later edits find the same record instead of
// adding another.
void PurchasedComponentTab::OnRowCommitted(ROWCOL row, int) {
  if (!m_pTemplate) return;
  int id = 0;
  const bool hadId = m_grid.GetCellDBId(row, 0, id, kComponentIdAttribute) && id != 0;
  PurchasedComponentInfo record;
  const PurchasedComponentInfo* loaded = hadId ? iRecordOfRow(row) : nullptr;
  record.id = hadId ? id : 0;
  record.component_name = m_grid.GetValueRowCol(row, PurchasedComponentGrid::kNameColumn);
  record.config_name = m_grid.GetCellText(row, PurchasedComponentGrid::kConfigColumn);
  const CString cost = m_grid.GetValueRowCol(row, PurchasedComponentGrid::kCostColumn);
  bool changed = false;
  record.cost = loaded ? mteOperationRowEditing::CellValue(cost, loaded->cost, GetDecimalSeparator(), 4, changed)
                       : ComponentReadNumber(cost);
  try {
    m_pTemplate->SetPurchasedComponent(record);
    // The undo point follows the write, so a write that throws leaves no empty step behind.
    m_pTemplate->PushUndoPoint();
    m_grid.SetCellDBId(row, 0, kComponentIdAttribute, record.id);
    m_grid.SetNumberCell4(row, PurchasedComponentGrid::kCostColumn, FormatDoubleFixed9(record.cost));
  } catch (const TemplateErrorException& error) {
    // Reloading drops the refused values from the grid. The return matters as well: m_records has
    // just been refilled and must not receive the failed record.
    iRefillAfterError(record.component_name + u": " + CString::FromUtf8(error.what()));
    return;
  }
  // Keeps the mirror in step without a reload. A new record is appended, so iIsTaken and
  // iRecordOfRow know it from the next edit on.
  auto kept = std::find_if(m_records.begin(), m_records.end(),
                           [&record](const PurchasedComponentInfo& r) { return r.id == record.id; });
  if (kept != m_records.end()) *kept = record;
  else m_records.push_back(record);
}

void PurchasedComponentTab::OnRowRemoved(ROWCOL row, BOOL byUser) {
  DeleteRowRecord(m_grid, row, byUser, kComponentIdAttribute, m_records,
                  [this](int32_t id) { m_pTemplate->DeletePurchasedComponent(id); });
}

void PurchasedComponentTab::OnRowsDeleted() {
  if (!m_pTemplate) return;
  try {
    // One undo point is pushed here after the rows are gone. The reload follows even if that
    // fails, so the grid shows what the template holds.
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
  }
  LoadRows();
}

void PurchasedComponentTab::OnUndoRequested() {
  // The step taken back may have concerned the rows or the property names, so both are shown
  // afresh.
  if (!UndoLastStep()) return;
  LoadRows();
  ShowCustomPropertyText();
}

// --- Custom property names ---

void PurchasedComponentTab::ShowCustomPropertyText() {
  if (!m_pTemplate) return;
  try {
    if (auto info = m_pTemplate->GetTemplateInfo()) {
      // The remembered text is set together with the edit, so OnCustomPropertiesChanged finds no
      // difference and does not write back what was just read.
      m_settings.custom_property = info->custom_property;
      if (CWnd* edit = m_strip.GetEdit()) edit->SetWindowText(info->custom_property);
    }
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
  }
}

// Splits the text at semicolons, trims the pieces and compares them without regard to case. "A;
// b;;a" gives A, b and a, and the last one repeats the first. The loop runs one step past the end
// so that the final piece is closed like the others.
bool PurchasedComponentTab::HasDuplicatePropertyNames(const CString& text) {
  std::vector<CString> names;
  int start = 0;
  const int length = text.GetLength();
  for (int i = 0; i <= length; ++i) {
    if (i < length && text[i] != u';') continue;
    if (i > start) names.push_back(ComponentTrimmed(text.Mid(start, i - start)));
    start = i + 1;
  }
  for (size_t k = 0; k < names.size(); ++k) {
    for (size_t j = 0; j < k; ++j) {
      if (names[k].CompareNoCase(names[j].GetString()) != 0) continue;
      // The former text is put back only when this exact spelling stands twice. "Cost;Cost" is
      // reset, while "Cost;COST" is reported but stays in the edit for the user to change.
      const int first = text.Find(names[k].GetString());
      if (first >= 0 && text.Find(names[k].GetString(), first + 1) >= 0)
        if (CWnd* edit = m_strip.GetEdit()) edit->SetWindowText(m_settings.custom_property);
      return true;
    }
  }
  return false;
}

void PurchasedComponentTab::OnCustomPropertiesChanged() {
  // The message box takes the focus from the edit, which finishes the edit once more: that one is ours.
  if (!m_pTemplate || m_checkingProperties) return;
  CString text;
  if (CWnd* edit = m_strip.GetEdit()) edit->GetWindowText(text);
  // Only a changed list that is accepted is written, with its undo step.
  if (text == m_settings.custom_property) return;
  if (HasDuplicatePropertyNames(text)) {
    m_checkingProperties = true;
    mvcShowInformation(GetBridgeResourceHandle(), LoadText(kComponentRepeatedName), m_hWnd ? this : nullptr, CString());
    m_checkingProperties = false;
    return;
  }
  try {
    // The settings are read afresh and only the property names replaced, so other values changed
    // in the template meanwhile are not overwritten by the page's older copy.
    std::unique_ptr<WeldmentTemplateInfo> info = m_pTemplate->GetTemplateInfo();
    WeldmentTemplateInfo settings = info ? *info : m_settings;
    settings.custom_property = text;
    m_pTemplate->SetTemplateInfo(settings);
    m_pTemplate->PushUndoPoint();
    // Taken over only after the template has accepted it. On an error m_settings still holds the
    // old text, which the handler puts back into the edit.
    m_settings.custom_property = text;
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
    if (CWnd* edit = m_strip.GetEdit()) edit->SetWindowText(m_settings.custom_property);
  }
}

// --- Workbook exchange ---

void PurchasedComponentTab::OnExportClicked() {
  RunExport([this](const CString& path, CString& message) { return ExportComponents(path, message); });
}

void PurchasedComponentTab::OnUpdateClicked() {
  RunImport([this](const CString& path, const SheetChooser& choose) { return UpdateFromWorkbook(path, choose); });
}

bool PurchasedComponentTab::ExportComponents(const CString& path, CString& message) {
  std::vector<PurchasedComponentInfo> records;
  CRowColArray rows;
  // Selected rows are exported if they have records. A selection without one, such as the entry
  // row alone, leaves the list empty, and the whole list is exported.
  if (m_grid.m_hWnd && m_grid.HasSelectedRows(rows))
    for (ROWCOL row : rows)
      if (const PurchasedComponentInfo* record = iRecordOfRow(row)) records.push_back(*record);
  if (records.empty()) records = m_records;
  mvuExcelWorkbook book(path, 1);
  if (!OpenExportWorkbook(book, message)) return false;
  WriteHeaderCell(book, 2, LoadText(4393));
  WriteHeaderCell(book, 3, LoadText(4394));
  WriteHeaderCell(book, 4, LoadText(4330) + u" (" + m_settings.currency_code + u"/" + LoadText(4079) + u")");
  // Row 1 holds the headers. The first component goes into row 2 and gets the running number 2 - 1
  // = 1.
  int sheetRow = 2;
  for (const PurchasedComponentInfo& record : records) {
    CString number;
    number.Format(u"%d", sheetRow - 1);
    book.SetCellText(sheetRow, 1, number);
    // The names are written as the page shows them; ReadComponentSheet turns them back into the
    // stored names with StoredNameOf.
    book.SetCellText(sheetRow, 2, ShownClassName(record.component_name));
    book.SetCellText(sheetRow, 3, ShownMaterialName(record.config_name));
    book.SetCellText(sheetRow, 4, FormatDoubleFixed9(record.cost));
    ++sheetRow;
  }
  return FinishExportWorkbook(book, message);
}

// Returns 0 for a usable row, otherwise the code of the first thing wrong: 1 for the name, 3 for
// the configuration, 4 for the cost.
int PurchasedComponentTab::IsImportedRowValid(const PurchasedComponentInfo& record) {
  if (ComponentTrimmed(record.component_name).IsEmpty()) return 1;
  if (ComponentTrimmed(record.config_name).IsEmpty()) return 3;
  // Written as a negated comparison so that NaN fails along with negative costs; a test for cost <
  // 0 would let it pass.
  if (!(record.cost >= 0.0) || !mvuIsNumber(FormatDoubleFixed9(record.cost))) return 4;
  return 0;
}

// Sorts sheet rows into updated, added and rejected without writing to the template. It works on a
// copy of the page records that takes over each new cost, so the last sheet row for a component
// wins. With a page cost of 5 and sheet rows of 7 and then 9, the result is one update with cost
// 9.
PurchasedComponentImportOutcome PurchasedComponentTab::MatchImportedRows(
    const std::vector<PurchasedComponentInfo>& pageRecords, const std::vector<PurchasedComponentInfo>& sheetRecords) {
  PurchasedComponentImportOutcome outcome;
  std::vector<PurchasedComponentInfo> page = pageRecords;
  int sheetRow = 1;
  for (const PurchasedComponentInfo& record : sheetRecords) {
    // Counted before the checks, so the first record is sheet row 2, below the headers, and
    // rejected rows are numbered as the user sees them.
    ++sheetRow;
    if (IsImportedRowValid(record) != 0) {
      outcome.rejected.push_back(sheetRow);
      continue;
    }
    const auto found = std::find_if(page.begin(), page.end(),
                                    [&record](const PurchasedComponentInfo& p) { return p.IsSameComponent(record); });
    if (found != page.end()) {
      // An unchanged cost is neither written nor counted as an update.
      if (found->cost == record.cost) continue;
      found->cost = record.cost;
      const auto already = std::find_if(outcome.updated.begin(), outcome.updated.end(),
                                        [&found](const PurchasedComponentInfo& u) { return u.id == found->id; });
      if (already != outcome.updated.end()) *already = *found;
      else outcome.updated.push_back(*found);
      continue;
    }
    const auto pending = std::find_if(outcome.added.begin(), outcome.added.end(),
                                      [&record](const PurchasedComponentInfo& a) { return a.IsSameComponent(record); });
    if (pending != outcome.added.end()) {
      // A new component listed twice in the sheet is added once, with the later cost.
      pending->cost = record.cost;
    } else {
      PurchasedComponentInfo added = record;
      added.id = 0;
      outcome.added.push_back(added);
    }
  }
  return outcome;
}

CString PurchasedComponentTab::UpdateFromWorkbook(const CString& path, const SheetChooser& chooseSheet) {
  return UpdateFromSheet(
      path, chooseSheet, [this] { m_grid.ClearUpdateHighlights(); },
      [this](mvuExcelWorkbook& book) { return ReadComponentSheet(book); }, [this] { MarkUpdatedRows(); });
}

WeldmentTab::ImportCounts PurchasedComponentTab::ReadComponentSheet(mvuExcelWorkbook& book) {
  // The results of the previous import go first, so its rows are not coloured again.
  m_updatedIds.clear();
  m_addedIds.clear();
  m_rejectedRows.clear();
  std::vector<CString> names, configs;
  for (const PurchasedComponentInfo& record : m_records) {
    // The stored names serve to translate the sheet's names back. Without this, a component
    // exported under its shown name could fail to match its own record and be added as new.
    names.push_back(record.component_name);
    configs.push_back(record.config_name);
  }
  std::vector<PurchasedComponentInfo> sheetRecords;
  for (int row = 2;; ++row) {
    const CString name = ComponentTrimmed(book.GetCellText(row, 2));
    const CString config = ComponentTrimmed(book.GetCellText(row, 3));
    const CString cost = ComponentTrimmed(book.GetCellText(row, 4));
    // Reading ends at the first row whose three cells are blank; the running number in column 1
    // does not count, and rows below the gap are not read. A partly filled row is kept and judged
    // later.
    if (name.IsEmpty() && config.IsEmpty() && cost.IsEmpty()) break;
    PurchasedComponentInfo record;
    record.component_name = StoredNameOf(name, names, &WeldmentTab::ShownClassName);
    record.config_name = StoredNameOf(config, configs, &WeldmentTab::ShownMaterialName);
    // An empty cost cell is a cost of 0; a text that is no number is refused with the negative ones.
    record.cost = cost.IsEmpty() ? 0.0 : Machining::ReadSheetNumber(cost).value_or(-1.0);
    sheetRecords.push_back(record);
  }
  const PurchasedComponentImportOutcome outcome = MatchImportedRows(m_records, sheetRecords);
  m_rejectedRows = outcome.rejected;
  ImportCounts counts{0, 0, m_rejectedRows};
  if (m_pTemplate) {
    try {
      WriteImportedRecords(outcome.updated, counts.updated, [this](PurchasedComponentInfo& changed) {
        m_pTemplate->SetPurchasedComponent(changed);
        // Noted after the write, so a component whose write threw is not coloured as updated.
        m_updatedIds.push_back(changed.id);
      });
      WriteImportedRecords(outcome.added, counts.added, [this](PurchasedComponentInfo& inserted) {
        m_pTemplate->SetPurchasedComponent(inserted);
        // The id has to be read after the call: the record went in with 0, which would match no
        // row.
        m_addedIds.push_back(inserted.id);
      });
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  return counts;
}

// Finds the rows by id, since their positions may differ from before the import. An id without a
// row yields 0 and is passed over. Painting is held back until both lists are done.
void PurchasedComponentTab::MarkUpdatedRows() {
  m_updatedRows.clear();
  m_addedRows.clear();
  const BOOL locked = m_grid.LockUpdate(TRUE);
  for (int32_t id : m_updatedIds)
    if (const ROWCOL row = iRowOfId(id)) {
      m_updatedRows.push_back(row);
      m_grid.MarkRowUpdated(row);
    }
  for (int32_t id : m_addedIds)
    if (const ROWCOL row = iRowOfId(id)) {
      m_addedRows.push_back(row);
      m_grid.MarkRowAdded(row);
    }
  m_grid.LockUpdate(locked);
  m_grid.Redraw();
}

}  // namespace Weldment
