// The multibody page base.
#include "WeldmentTab.h"

#include "controls/mteEditorServices.h"
#include "grid/mteGridBase.h"
#include "pages/mtePageTexts.h"
#include "shell/mteTemplateEditor.h"

#include "process/ExcelSheetNamesDialog.h"

#include "TemplateErrorException.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment {

namespace {

// Operation types and their names, in the order the text -> code table takes them (a repeated text keeps
// the code inserted first).
const std::vector<std::pair<int, UINT>>& WeldmentOperationTypeEntries() {
  static const std::vector<std::pair<int, UINT>> entries = {{3, 4082}, {2, 4081}, {0, 4079}, {4, 4083}, {1, 4080},
                                                            {6, 4379}, {5, 4170}, {7, 32939}, {9, 33038}};
  return entries;
}

// Each pair is a code and the id of its text, so code 0 shows text 4031 although it stands last.
const std::vector<std::pair<int, UINT>>& WeldmentDistributionEntries() {
  static const std::vector<std::pair<int, UINT>> entries = {{1, 4032}, {2, 4524}, {0, 4031}};
  return entries;
}

// Everything before the last folder separator of either kind.
CString WeldmentFolderOf(const CString& path) {
  // The later separator of either kind wins: "C:\a/b\c.xlsx" has them at 4 and 6 and gives
  // "C:\a/b". The separator itself is dropped, so "C:\c.xlsx" gives "C:", and a bare file name
  // gives an empty folder.
  int slash = path.ReverseFind(u'/');
  const int backslash = path.ReverseFind(u'\\');
  if (backslash > slash) slash = backslash;
  return slash < 0 ? CString() : path.Left(slash);
}

}  // namespace

IMPLEMENT_DYNAMIC(WeldmentTab, mteTabBase)

WeldmentTab::WeldmentTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface*,
                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteTabBase(pParent, title, hLanguageResources, hLibraryResources) {}

WeldmentTab::~WeldmentTab() = default;

void WeldmentTab::ApplyGeneralSettings(const WeldmentTemplateInfo& info) {
  m_settings = info;
  // GetDecimalSeparator reads m_settings, so the record must be stored first or the grids would
  // get the previous separator.
  const CString separator = GetDecimalSeparator();
  for (mteGridBase* grid : m_grids)
    if (grid) grid->SetNumberFormat(separator, info.currency_code, info.units != 0 ? 1 : 0);
}

CString WeldmentTab::GetDecimalSeparator() const { return m_settings.delimiter == 1 ? u"," : u"."; }

// The lookups below read only the maps these four functions fill, and the maps start empty, so a
// page must fill them before it translates a code or a text.
void WeldmentTab::FillOperationTypeTexts() {
  mtePageTexts::FillTexts(m_hLanguageResources, WeldmentOperationTypeEntries(), m_operationTypeTexts);
}

void WeldmentTab::FillOperationTypeIds() {
  mtePageTexts::FillIds(m_hLanguageResources, WeldmentOperationTypeEntries(), m_operationTypeIds);
}

void WeldmentTab::FillDistributionTexts() {
  mtePageTexts::FillTexts(m_hLanguageResources, WeldmentDistributionEntries(), m_distributionTexts);
}

void WeldmentTab::FillDistributionIds() {
  mtePageTexts::FillIds(m_hLanguageResources, WeldmentDistributionEntries(), m_distributionIds);
}

CString WeldmentTab::LookupTextById(int id) const { return mtePageTexts::TextOf(m_operationTypeTexts, id); }
int WeldmentTab::LookupIdByText(const CString& text) const { return mtePageTexts::IdOf(m_operationTypeIds, text); }
CString WeldmentTab::LookupTextById2(int id) const { return mtePageTexts::TextOf(m_distributionTexts, id); }
int WeldmentTab::LookupIdByText2(const CString& text) const { return mtePageTexts::IdOf(m_distributionIds, text); }

// The two numberings follow no common order: type 2 gives 4, type 3 gives 0. A new operation type
// needs a case here as well as an entry in the text table, or it is priced with kind -1.
int WeldmentTab::QuantityKindOfOperationType(int operationType) {
  switch (operationType) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 4;
    case 3: return 0;
    case 4: return 3;
    case 5: return 10;
    case 6: return 16;
    case 7: return 17;
    case 9: return 27;
    default: return -1;
  }
}

// Empty when there is no unit system. A type without a quantity kind is still asked for, with -1.
CString WeldmentTab::GetOperationTypeRateUnit(int operationType) const {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetRateUnitSymbol(7, QuantityKindOfOperationType(operationType)) : CString();
}

int WeldmentTab::GetCustomOperationFlag(const CString& text) const {
  return text.CompareNoCase(LoadText(4076).GetString()) == 0 ? 1 : 0;
}

// A remembered folder that was deleted or is out of reach is passed over, so the dialog does not
// start in a folder that no longer exists.
CString WeldmentTab::ChooseSpreadsheetFolder(const CString& rememberedPath, const CString& templatePath) {
  if (!rememberedPath.IsEmpty() && mvuDirectoryExists(rememberedPath)) return rememberedPath;
  return WeldmentFolderOf(templatePath);
}

// The result is a run of text and pattern pairs, each part closed by a NUL: "Books(*.xlsx)",
// "*.xlsx", "All", "*.*". One more NUL ends the list, as the Windows file dialog requires.
std::u16string WeldmentTab::BuildSpreadsheetFilter(const CString& workbooksText, const CString& allFilesText) {
  std::u16string filter;
  auto add = [&filter](const std::u16string& part) {
    filter += part;
    filter.push_back(u'\0');
  };
  add(std::u16string(workbooksText.GetString()) + u"(*.xlsx)");
  add(u"*.xlsx");
  add(std::u16string(allFilesText.GetString()));
  add(u"*.*");
  filter.push_back(u'\0');
  return filter;
}

std::unique_ptr<CFileDialog> WeldmentTab::CreateSpreadsheetSaveDialog() const {
  CString templatePath, defaultName;
  if (m_pTemplate) {
    // A template that cannot give its path must not stop the export: the dialog then opens without
    // a suggested name.
    try {
      templatePath = m_pTemplate->GetTemplatePath();
    } catch (const TemplateErrorException&) {
    }
    if (!templatePath.IsEmpty()) defaultName = mvuGetFileTitle(templatePath, true, false, false) + u"_material_01.xlsx";
  }
  const CString folder = ChooseSpreadsheetFolder(GetMaterialXlsPath(), templatePath);
  const CString initialName = folder + u"/" + defaultName;
  // The filter must outlive the dialog's run; one user-interface thread builds and reads it.
  static std::u16string filter;
  filter = BuildSpreadsheetFilter(LoadText(32905), LoadText(4053));
  auto dialog = std::make_unique<CFileDialog>(FALSE, u"*.xlsx", initialName.GetString(),
                                              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr, 0, TRUE);
  // Set directly because the filter argument of CFileDialog splits its text at "|". The structure
  // keeps only a pointer into the static string, so building a second dialog changes the filter of
  // the first; use one before making the next.
  dialog->m_ofn.lpstrFilter = reinterpret_cast<LPCWSTR>(filter.c_str());
  return dialog;
}

// The path is written only after OK, so a cancelled dialog leaves the caller's value as it was.
bool WeldmentTab::AskExportPath(CString& path) {
  std::unique_ptr<CFileDialog> dialog = CreateSpreadsheetSaveDialog();
  if (!dialog || dialog->DoModal() != IDOK) return false;
  path = dialog->GetPathName();
  const CString folder = WeldmentFolderOf(path);
  if (!folder.IsEmpty()) SetMaterialXlsPath(folder);
  return true;
}

bool WeldmentTab::AskImportPath(CString& path) {
  CFileDialog dialog(TRUE, u"*.xlsx, *.xls", nullptr, OFN_FILEMUSTEXIST,
                     u"Material Files|*.xlsx;*.xls|All Files|*.*||", m_hWnd ? this : nullptr);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return !path.IsEmpty();
}

// A book that lists no sheets also answers 1, and SelectImportSheet then finds out whether that
// sheet exists. With several sheets and no chooser the answer is 0, the same as a cancelled
// choice.
int WeldmentTab::ChooseWorkbookSheet(mvuExcelWorkbook& book, const SheetChooser& choose) {
  std::vector<CString> sheets;
  book.GetSheetNames(sheets);
  if (sheets.size() < 2) return 1;
  return choose ? choose(sheets) : 0;
}

bool WeldmentTab::OpenExportWorkbook(mvuExcelWorkbook& book, CString& message) {
  book.SetDecimalSeparator(u".");
  if (book.ConnectAndOpen()) return true;
  message = book.GetLastMessage();
  return false;
}

// The book is made visible before it is saved, so after a failed save the user still has the
// filled sheet on screen. Control passes to the user only once the save has succeeded.
bool WeldmentTab::FinishExportWorkbook(mvuExcelWorkbook& book, CString& message) {
  book.SetAlignment(0);
  book.SetVisible(true);
  if (!book.Save()) {
    message = book.GetLastMessage();
    return false;
  }
  book.SetUserControl(true);
  return true;
}

int WeldmentTab::OpenImportWorkbook(mvuExcelWorkbook& book, const SheetChooser& choose) {
  if (!book.ConnectAndOpen()) {
    // Only the active page warns; on another page the failure shows only as the returned 0.
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), book.GetLastMessage(), m_hWnd ? this : nullptr, false);
    return 0;
  }
  const int sheet = ChooseWorkbookSheet(book, choose);
  if (sheet <= 0) {
    book.CloseWorkbook();
    book.Quit();
    return 0;
  }
  return sheet;
}

// After false the workbook has been closed and its application quit, so the caller must not use it
// further.
bool WeldmentTab::SelectImportSheet(mvuExcelWorkbook& book, int sheet) {
  if (book.SelectSheet(sheet)) return true;
  book.CloseWorkbook();
  book.Quit();
  return false;
}

void WeldmentTab::MarkStoredDefault(mteGridBase& grid, ROWCOL row, bool isNew, bool isDefault,
                                    const std::function<void()>& makeDefault) {
  if (isNew) {
    // The row count includes the header row 0, so 2 means that the new row is the only data row.
    // The default is stored before the mark is drawn; if storing throws, no mark appears.
    if (grid.GetRowCount() == 2) {
      makeDefault();
      grid.SetRadioCell(row, 1, u" ");
    } else {
      grid.SetRadioCell(row, 1, u"");
    }
  } else if (isDefault) {
    grid.SetRadioCell(row, 1, u" ");
  }
}

// The chooser captures the page, so it must not be kept longer than the page lives. RunImport uses
// it only during its own call.
WeldmentTab::SheetChooser WeldmentTab::SheetDialogChooser() {
  return [this](const std::vector<CString>& names) {
    // The sheet picker is a dialog of the page's language module, whatever module is current.
    mvuResourceScope scope(m_hLanguageResources);
    return ExcelSheetNamesDialog::ChooseSheet(this, names);
  };
}

// With 3 updated, 2 added and rows 5 and 7 refused, the text has three lines: 3 with text 33017, 2
// with text 33016, and the refused rows between texts 33002 and 33003. No space is put between a
// number and its text.
CString WeldmentTab::ImportSummaryText(size_t updated, size_t added, const std::vector<int>& rejected) const {
  CString text;
  text.Format(u"%d", static_cast<int>(updated));
  text += LoadText(33017);
  CString line;
  line.Format(u"\n%d", static_cast<int>(added));
  text += line + LoadText(33016);
  if (!rejected.empty()) text += u"\n" + LoadText(33002) + FormatRowNumbers(rejected) + LoadText(33003);
  return text;
}

void WeldmentTab::ShowImportSummary(const CString& text) {
  mvcShowInformation(GetBridgeResourceHandle(), text, m_hWnd ? this : nullptr, LoadText(33035));
}

void WeldmentTab::RunExport(const std::function<bool(const CString& path, CString& message)>& write) {
  CString path;
  if (!AskExportPath(path)) return;
  CString message;
  if (!write(path, message) && !message.IsEmpty()) mvcShowWarning(GetBridgeResourceHandle(), message, this, false);
}

CString WeldmentTab::UpdateFromSheet(const CString& path, const SheetChooser& chooseSheet,
                                     const std::function<void()>& clearMarks,
                                     const std::function<ImportCounts(mvuExcelWorkbook& book)>& read,
                                     const std::function<void()>& markRows) {
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u".");
  // The sheet is chosen before the old marks are cleared, so a cancelled import leaves the page as
  // it was, and the empty summary makes RunImport show nothing.
  const int sheet = OpenImportWorkbook(book, chooseSheet);
  if (sheet <= 0) return CString();
  clearMarks();
  // Nothing was read: nothing to report as done.
  if (!SelectImportSheet(book, sheet)) return ImportSummaryText(0, 0, {});
  const ImportCounts counts = read(book);
  // The page is refilled before marking because the marks belong on the rows as they stand after
  // the import, new ones included.
  RebuildFilterLists(1);
  markRows();
  book.CloseWorkbook();
  book.Quit();
  return ImportSummaryText(counts.updated, counts.added, counts.rejected);
}

void WeldmentTab::RunImport(const std::function<CString(const CString& path, const SheetChooser& choose)>& read) {
  CString path;
  if (!AskImportPath(path)) return;
  const CString summary = read(path, SheetDialogChooser());
  if (!summary.IsEmpty()) ShowImportSummary(summary);
}

void WeldmentTab::WriteHeaderCell(mvuExcelWorkbook& book, int column, const CString& text) const {
  book.SetCellFont(1, column, LoadText(32912), 11, true, false);
  book.SetCellText(1, column, text);
}

CString WeldmentTab::ShownClassName(const CString& name) { return GetMaterialClassDisplayName(name); }
CString WeldmentTab::ShownMaterialName(const CString& name) { return GetMaterialDisplayName(name); }

// A direct match with a stored name goes before a match with a shown name. If "Steel" is stored
// and shown as "Stahl", an imported "stahl" becomes "Steel"; if "Stahl" is stored as well, "stahl"
// is returned as typed. A name that matches nothing also comes back unchanged and so stands for a
// new one.
CString WeldmentTab::StoredNameOf(const CString& imported, const std::vector<CString>& stored,
                                  const std::function<CString(const CString&)>& shown) {
  for (const CString& name : stored)
    if (name.CompareNoCase(imported.GetString()) == 0) return imported;
  if (shown)
    for (const CString& name : stored)
      if (shown(name).CompareNoCase(imported.GetString()) == 0) return name;
  return imported;
}

// This runs inside handlers of template errors, and asking for the path can raise another one.
// That one is swallowed, and the message then appears without the file name.
void WeldmentTab::ReportTemplateError(const CString& what) {
  CString file;
  try {
    if (m_pTemplate) file = m_pTemplate->GetTemplatePath();
  } catch (const TemplateErrorException&) {
  }
  mvcShowInformation(GetBridgeResourceHandle(), (file.IsEmpty() ? CString() : file + u": ") + what,
                     m_hWnd ? this : nullptr, CString());
}

// A failed undo still answers true, so the page reads its rows again and shows what the template
// really holds.
bool WeldmentTab::UndoLastStep() {
  if (!m_pTemplate) return false;
  try {
    if (m_pTemplate->GetUndoCount() <= 0) return false;
    m_pTemplate->Undo(nullptr);
  } catch (const TemplateErrorException& error) {
    ReportTemplateError(CString::FromUtf8(error.what()));
  }
  return true;
}

LRESULT WeldmentTab::GridPageWindowProc(UINT message, WPARAM wParam, LPARAM lParam, const GridPageHooks& page) {
  // The grids' events are let go before the base class handles the message, while the grids still
  // exist.
  if (message == WM_DESTROY) page.unsubscribe();
  // The qualified name bypasses virtual dispatch. A page calls this function from its own
  // WindowProc, and a plain call would lead back there without end.
  const LRESULT result = WeldmentTab::WindowProc(message, wParam, lParam);
  // Layout and row loading follow the base handling, and the base class's result is returned
  // whatever the hooks do.
  switch (message) {
    case WM_SIZE:
      page.layOut();
      break;
    case WM_SHOWWINDOW:
      // Hidden pages hold no rows: every show reloads from the template.
      if (wParam) RebuildFilterLists(0);
      else page.emptyGrids();
      break;
    default:
      break;
  }
  return result;
}

}  // namespace Weldment
