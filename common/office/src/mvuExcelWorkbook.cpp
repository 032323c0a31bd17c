// Opening, reading and saving spreadsheet workbooks through the office stand-in, for the reports and the template
// editor.
#include "mvuExcelWorkbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "base/Path.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/OfficeError.h"

using mrv::office::ExcelApplication;
using mrv::office::ExcelRange;
using mrv::office::OfficeError;

namespace {

// Stands for an optional argument left out: automation reads VT_ERROR with DISP_E_PARAMNOTFOUND as
// "not given", which differs from passing an empty value.
CComVariant Missing() {
  CComVariant missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  return missing;
}

// VARIANT_TRUE is -1, not 1, so the C++ bool is mapped to the two automation constants instead of
// being stored as it is.
CComVariant Boolean(bool value) {
  CComVariant v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The extension with its dot and in its own case, so callers compare with CompareNoCase. A dot
// counts only after the last slash of either kind: "a.b/file" has none, and without any dot both
// searches give -1 and the result is empty.
CString ExtensionOf(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return dot > slash ? path.Mid(dot) : CString();
}

// The first bytes of the compound-file container old binary workbooks are stored in.
bool IsCompoundFile(const CString& path) {
  std::ifstream in(mrv::path::ToSystem(path), std::ios::binary);
  char head[8] = {};
  // A file that cannot be opened or has fewer than 8 bytes is no compound file; opening it later
  // reports the real problem.
  if (!in.read(head, sizeof head)) return false;
  static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return std::memcmp(head, kMagic, sizeof head) == 0;
}

// A plain decimal number: optional "-", digits, optional point and digits, optional exponent. No spaces,
// no "+", no thousands separators, nothing after it. Read from the text as it is: most texts a report
// writes are words, refused at their first letter without a narrowed copy.
bool ParsePlainNumber(std::u16string_view text, double& value) {
  if (text.empty()) return false;
  // This filter also keeps out "inf" and "nan", which from_chars would accept, and leaves only
  // ASCII units, so the narrowing below loses nothing.
  for (const char16_t unit : text) {
    const bool plain = (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.' || unit == u'e' || unit == u'E';
    if (!plain) return false;
  }
  std::string narrow(text.size(), '\0');
  std::transform(text.begin(), text.end(), narrow.begin(), [](char16_t unit) { return static_cast<char>(unit); });
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars stops at the first character that does not fit and still reports success, so `end`
  // must reach the end of the text: "12-3" passes the filter, but parsing stops after "12" and it
  // is refused. "1e5" is accepted as 100000, while a value too large for a double comes back as an
  // error.
  return error == std::errc() && end == last && std::isfinite(value);
}

}  // namespace

mvuExcelWorkbook::mvuExcelWorkbook(const CString& path, int mode) : m_path(path), m_mode(mode) {}

mvuExcelWorkbook::~mvuExcelWorkbook() = default;

void mvuExcelWorkbook::SetDecimalSeparator(const CString& separator) {
  // An empty separator falls back to the point; with an empty one NumberText would delete the
  // point and turn "1.5" into "15".
  m_decimalSeparator = separator.IsEmpty() ? CString(u".") : separator;
}

// Keeps the latest failure only. Connect, ConnectAndOpen and OpenWorkbook empty it at their start;
// the other methods leave an older message standing when they succeed.
void mvuExcelWorkbook::Fail(const CString& message) { m_lastMessage = message; }

bool mvuExcelWorkbook::ConnectAndOpen() {
  m_lastMessage.Empty();
  // An empty path leaves nothing to open, so it means a new workbook whatever the mode.
  const bool create = m_mode != 0 || m_path.IsEmpty();
  if (!create) {
    // Both refusals come before the program is contacted, so a file that will not be read does not
    // start it.
    const CString extension = ExtensionOf(m_path);
    if (extension.CompareNoCase(u".csv") == 0) {
      Fail(m_path + u": text files (.csv) are not read as workbooks; save it as .xlsx first");
      return false;
    }
    // The content is checked as well as the name, so an old binary workbook renamed to ".xlsx" is
    // refused too.
    if (IsCompoundFile(m_path) || extension.CompareNoCase(u".xls") == 0) {
      Fail(m_path + u": old binary workbooks (.xls) are not read; save it as .xlsx first");
      return false;
    }
  }
  m_application = ExcelApplication::GetRunning();
  m_startedApplication = m_application == nullptr;
  if (m_application == nullptr) m_application = ExcelApplication::Start();
  if (m_application == nullptr) {
    Fail(u"The spreadsheet program cannot be started");
    return false;
  }
  m_open = true;
  try {
    // atoi reads the leading whole number, so "16.0" gives 16; a text without one gives 0 and is
    // refused as too old.
    m_version = std::atoi(m_application->Version().ToUtf8().c_str());
    if (m_version <= 7) {
      Fail(u"The spreadsheet program's version " + m_application->Version() + u" is too old");
      m_application.reset();
      m_open = false;
      return false;
    }
    auto& workbooks = m_application->Workbooks();
    if (create) {
      m_workbook = workbooks.Add();
    } else {
      // Opened for import: read-only, so that nothing here ever writes the user's file.
      m_workbook = workbooks.Open(m_path, true);
    }
    if (m_workbook == nullptr) {
      Fail(m_path + u": no workbook");
      return false;
    }
    // Set only once the workbook is there. From here on the flag makes every save method refuse an
    // imported file, and makes GetFullName return its path unchanged.
    m_readOnly = !create;
    m_sheetCount = m_workbook->SheetCount();
    m_sheet = m_workbook->Sheet(1);
  } catch (const OfficeError& e) {
    Fail(e.Text());
    // The workbook and sheet go together, so that no method works on a half-opened file; the
    // program stays attached, and Quit lets go of it.
    m_workbook.reset();
    m_sheet.reset();
    return false;
  }
  return true;
}

// Appends to `names` without clearing it. The walk goes through m_sheet, so the last sheet is
// current afterwards: call SelectSheet before reading or writing cells.
void mvuExcelWorkbook::GetSheetNames(std::vector<CString>& names) {
  if (m_workbook == nullptr) return;
  for (long number = 1; number <= m_sheetCount; ++number) {
    m_sheet = m_workbook->Sheet(number);
    m_open = true;
    names.push_back(m_sheet->Name());
  }
}

// `number` is 1-based. The walk moves m_sheet along, so after false the current sheet is the last
// one, not the one selected before.
bool mvuExcelWorkbook::SelectSheet(int number) {
  if (m_workbook == nullptr) return false;
  for (long at = 1; at <= m_sheetCount; ++at) {
    m_sheet = m_workbook->Sheet(at);
    if (at == number) return true;
  }
  return false;
}

// Counts every workbook open in the program, the user's own included; 0 when no program is
// attached or it has stopped.
long mvuExcelWorkbook::GetWorkbookCount() {
  return m_application != nullptr && m_application->IsRunning() ? m_application->Workbooks().Count() : 0;
}

CString mvuExcelWorkbook::GetCellAddress(int row, int column) {
  // Two letters reach ZZ; past it there is no address, and a wrapped one would name another cell.
  if (column < 1 || column > 702 || row < 1) return CString();
  // Built by hand: every cell a report writes or scans asks for its address.
  char16_t text[16];
  // Sized for the longest address: two letters and the ten digits of the largest int.
  int length = 0;
  // Columns count from 1 and the letters have no zero digit, hence the two "- 1". Column 28 gives
  // 27 / 26 = 1, "A", then 27 % 26 = 1, "B": "AB". Column 26 skips this line and is "Z"; 702 gives
  // "ZZ".
  if (column > 26) text[length++] = static_cast<char16_t>(u'A' + (column - 1) / 26 - 1);
  text[length++] = static_cast<char16_t>(u'A' + (column - 1) % 26);
  char digits[12];
  int count = 0;
  // The digits come out lowest first, so they are collected here and then copied in reverse.
  for (unsigned value = static_cast<unsigned>(row); value; value /= 10) digits[count++] = static_cast<char>('0' + value % 10);
  while (count) text[length++] = static_cast<char16_t>(digits[--count]);
  return CString(text, length);
}

ExcelRange mvuExcelWorkbook::GetCellRange(int row, int column) {
  if (m_sheet == nullptr) throw OfficeError(E_FAIL, m_path.ToUtf8() + ": no sheet is open");
  // The same limits as GetCellAddress, but reported by an exception: the cell writers have no
  // other way to say that nothing was written.
  if (column < 1 || column > 702 || row < 1) {
    throw OfficeError(E_INVALIDARG, m_path.ToUtf8() + ": row " + std::to_string(row) + ", column " +
                                        std::to_string(column) + " is outside A1:ZZ1048576");
  }
  // By row and column, as the address would name it, without writing and reading the address back.
  return m_sheet->Cells(row, column);
}

// Takes the text read and hands it back: a scan reads every stored cell, and a copy each is its own cost.
CString mvuExcelWorkbook::NumberText(CString displayed) const {
  double value = 0;
  // Only a text that is a number as a whole is changed: with "," as separator "1.5" becomes "1,5",
  // while "Rev 1.2" keeps its point.
  if (m_decimalSeparator != u"." && ParsePlainNumber(displayed.view(), value)) displayed.Replace(u".", m_decimalSeparator);
  return displayed;
}

CString mvuExcelWorkbook::GetCellText(int row, int column) {
  try {
    const CComVariant text = GetCellRange(row, column).Text();
    // Anything but a string reads as empty. A failed read gives the same result, so only
    // GetLastMessage tells the two apart.
    if (text.vt != VT_BSTR) return CString();
    return NumberText(CString(text.bstrVal));
  } catch (const OfficeError& e) {
    Fail(e.Text());
    return CString();
  }
}

void mvuExcelWorkbook::SetCellText(int row, int column, const CString& text) {
  double value = 0;
  bool number = false;
  if (m_decimalSeparator == u".") {
    number = ParsePlainNumber(text.view(), value);
  } else {
    // A text with a "." is not a number in a "," workbook: it stays the text it is.
    CString point = text.Find(u'.') >= 0 ? CString(u"x") : text;
    // With "," as separator "12,5" becomes "12.5" and is stored as the number 12.5; "1,2,3"
    // becomes "1.2.3", does not parse to its end and stays text.
    point.Replace(m_decimalSeparator, u".");
    number = ParsePlainNumber(point.view(), value);
  }
  if (number) {
    GetCellRange(row, column).PutValue(CComVariant(value));
  } else {
    // The caller's text is written, not `point`, whose separators were replaced only for the test.
    GetCellRange(row, column).PutValue(CComVariant(text));
  }
}

bool mvuExcelWorkbook::SetCellFont(int row, int column, const CString& fontName, int size, bool bold, bool italic) {
  if (m_sheet == nullptr || fontName.IsEmpty()) return false;
  // A bad address throws in GetCellRange and ends here as false with a message. The properties are
  // set one by one, so those set before a failure remain.
  try {
    auto font = GetCellRange(row, column).Font();
    font.PutName(fontName);
    font.PutSize(size);
    font.PutBold(bold);
    font.PutItalic(italic);
    return true;
  } catch (const OfficeError& e) {
    Fail(e.Text());
    return false;
  }
}

void mvuExcelWorkbook::SetSheetName(const CString& name) {
  if (m_sheet != nullptr) m_sheet->PutName(name);
}

// Works on the whole sheet, so call it once the cells are filled: the fit depends on their
// contents. Kinds 0, 1 and 2 align left, centre and right; any other value gives the general
// alignment.
void mvuExcelWorkbook::SetAlignment(int kind) {
  if (m_sheet == nullptr) return;
  m_sheet->Rows().AutoFit();
  auto columns = m_sheet->Columns();
  columns.AutoFit();
  long alignment = mrv::office::kAlignGeneral;
  if (kind == 0) alignment = mrv::office::kAlignLeft;
  if (kind == 1) alignment = mrv::office::kAlignCenter;
  if (kind == 2) alignment = mrv::office::kAlignRight;
  columns.PutHorizontalAlignment(alignment);
}

void mvuExcelWorkbook::SetVisible(bool visible) {
  if (m_application != nullptr && m_application->IsRunning()) m_application->PutVisible(visible);
}

void mvuExcelWorkbook::SetUserControl(bool userControl) {
  if (m_application != nullptr && m_application->IsRunning()) m_application->PutUserControl(userControl);
}

// Replaces whatever follows the last dot of the file name: "report.xls" and "report" both give
// "report.xlsx", and "costs 1.2" gives "costs 1.xlsx", as ".2" counts as its extension.
// "Report.XLSX" is returned unchanged.
CString mvuExcelWorkbook::SavePath(const CString& path) const {
  const CString extension = ExtensionOf(path);
  if (extension.CompareNoCase(u".xlsx") == 0) return path;
  return path.Left(path.GetLength() - extension.GetLength()) + u".xlsx";
}

CString mvuExcelWorkbook::GetFullName() const {
  // After a save under a name the program's own answer counts; before that the name is worked out
  // from m_path, which the save methods leave unchanged.
  if (m_workbook != nullptr && !m_savedPath.IsEmpty()) return m_workbook->FullName();
  return m_readOnly ? m_path : SavePath(m_path);
}

bool mvuExcelWorkbook::Save() {
  if (m_workbook == nullptr || m_application == nullptr) return false;
  if (m_readOnly) return false;  // an import never writes the user's workbook
  // Alerts are off for the save only: the user's program keeps the setting it had.
  const bool alerts = m_application->DisplayAlerts();
  m_application->PutDisplayAlerts(false);
  const CString extension = ExtensionOf(m_path);
  bool saved = false;
  // This case comes first because a path with another extension cannot be saved in place as .xlsx;
  // SaveAsFormat corrects the name through SavePath.
  if (m_version > 11 && extension.CompareNoCase(u".xlsx") != 0) {
    saved = SaveAsWithFormat(m_path, u"56");
  } else if (m_openedFile || !m_savedPath.IsEmpty()) {
    saved = SaveInPlace();
  } else {
    saved = RefreshAndSaveAs(m_path);  // a new workbook has no file to save in place yet
  }
  // Reached after a failed save too, since the save methods turn OfficeError into false; the
  // program may have stopped meanwhile, hence the test.
  if (m_application->IsRunning()) m_application->PutDisplayAlerts(alerts);
  return saved;
}

bool mvuExcelWorkbook::SaveAsWithFormat(const CString& path, const CString& fileFormat) {
  return SaveAsFormat(path, fileFormat);
}

bool mvuExcelWorkbook::SaveInPlace() {
  if (m_workbook == nullptr || m_readOnly) return false;
  try {
    m_workbook->Save();
    // Success is what the program says of the workbook, not merely that the call returned.
    return m_workbook->Saved();
  } catch (const OfficeError& e) {
    Fail(e.Text());
    return false;
  }
}

bool mvuExcelWorkbook::SaveAsFormat(const CString& path, const CString& fileFormat) {
  if (m_workbook == nullptr || m_readOnly) return false;
  try {
    // Whatever format is asked for, an .xlsx package is written: its name says so.
    const CString target = SavePath(path);
    m_workbook->SaveAs(CComVariant(target), CComVariant(fileFormat), CComVariant(static_cast<int>(2)));
    // Recorded only after SaveAs has returned. Save and CloseWorkbook take a non-empty m_savedPath
    // as the sign that the workbook has a file, so a failed first save must leave it empty.
    m_savedPath = target;
    return m_workbook->Saved();
  } catch (const OfficeError& e) {
    Fail(e.Text());
    return false;
  }
}

bool mvuExcelWorkbook::RefreshAndSaveAs(const CString& path) {
  if (m_workbook == nullptr || m_readOnly) return false;
  try {
    // Refreshed before saving, so that the file holds the new data; when the refresh throws,
    // nothing is saved.
    m_workbook->CallByName(u"RefreshAll");
    const CString target = SavePath(path);
    m_workbook->SaveAs(CComVariant(target), Missing(), CComVariant(static_cast<int>(2)));
    m_savedPath = target;
    return m_workbook->Saved();
  } catch (const OfficeError& e) {
    Fail(e.Text());
    return false;
  }
}

void mvuExcelWorkbook::CloseWorkbook() {
  if (m_workbook != nullptr && m_workbook->IsOpen()) {
    try {
      const CComVariant name(m_workbook->Name());
      // What was opened for import closes unsaved; what the helper made is saved where it was saved.
      const bool save = !m_readOnly && (m_openedFile || !m_savedPath.IsEmpty());
      m_workbook->Close(Boolean(save), name, Boolean(m_workbook->Routed()));
    } catch (const OfficeError& e) {
      Fail(e.Text());
    }
  }
  // Runs after a failed close as well, so the helper holds no workbook afterwards in either case.
  // The program stays attached for a further OpenWorkbook.
  ReleaseWorkbook();
}

// The order matters: the helper's own workbook is closed first, or it would be counted below and
// keep a program started here running. A second call does nothing more, and Connect is needed
// before the next OpenWorkbook.
void mvuExcelWorkbook::Quit() {
  if (m_workbook != nullptr && m_workbook->IsOpen()) {
    try {
      m_workbook->Close(Boolean(false), Missing(), Missing());
    } catch (const OfficeError& e) {
      Fail(e.Text());
    }
  }
  ReleaseWorkbook();
  // Quitting closes every workbook of the program: only a program started here and left empty goes.
  if (m_startedApplication && m_application != nullptr && m_application->IsRunning() &&
      m_application->Workbooks().Count() == 0)
    m_application->Quit();
  m_application.reset();
  m_startedApplication = false;
  m_open = false;
}

// Leaves m_path, m_savedPath and m_readOnly alone, so GetFullName still answers after closing;
// OpenWorkbook sets all three anew.
void mvuExcelWorkbook::ReleaseWorkbook() {
  m_sheet.reset();
  m_workbook.reset();
  m_sheetCount = 0;
  m_openedFile = false;
}

bool mvuExcelWorkbook::Connect() {
  m_lastMessage.Empty();
  std::shared_ptr<ExcelApplication> running = ExcelApplication::GetRunning();
  if (running != nullptr) {
    // A repeated Connect that finds the program started here keeps the duty to quit it; when
    // another instance is found, that one counts as the user's and is left running.
    m_startedApplication = m_startedApplication && running == m_application;
    m_application = running;
  } else {
    m_application = ExcelApplication::Start();
    m_startedApplication = m_application != nullptr;
  }
  if (m_application == nullptr) {
    Fail(u"The spreadsheet program cannot be started");
    return false;
  }
  m_version = std::atoi(m_application->Version().ToUtf8().c_str());
  if (m_version < 8) {
    Fail(u"The spreadsheet program's version " + m_application->Version() + u" is too old");
    // Must come before the reset, which drops the pointer needed to quit.
    if (m_startedApplication) m_application->Quit();
    m_application.reset();
    m_startedApplication = false;
    return false;
  }
  m_open = true;
  return true;
}

bool mvuExcelWorkbook::OpenWorkbook(const CString& path) {
  m_lastMessage.Empty();
  // No message is set here, so OpenFailure shows the path alone.
  if (m_application == nullptr) return false;
  try {
    // Only a program started here is hidden while the report is built; the user's stays as it was.
    if (m_startedApplication && m_application->Visible()) m_application->PutVisible(false);
    m_path = path;
    // Held in a local first, so that the members describing the workbook change only when there is
    // one.
    std::shared_ptr<mrv::office::ExcelWorkbook> workbook = m_application->Workbooks().Open(path);
    if (workbook == nullptr) {
      Fail(path + u": no workbook");
      return false;
    }
    m_workbook = workbook;
    m_readOnly = false;
    m_savedPath.Empty();
    // Makes Save write to the same file and CloseWorkbook save before closing, without an earlier
    // save under a name.
    m_openedFile = true;
    m_sheetCount = m_workbook->SheetCount();
    m_sheet = m_workbook->Sheet(1);
    return true;
  } catch (const OfficeError& e) {
    Fail(e.Text());
    // Lets go of the program too, not just the file: a new attempt has to begin with Connect.
    Quit();
    return false;
  }
}

// The answer tells a caller whether there is a former setting to put back.
bool mvuExcelWorkbook::SetDisplayAlerts(bool flag) {
  if (m_application == nullptr) throw OfficeError(E_POINTER, m_path.ToUtf8() + ": the spreadsheet program is not connected");
  if (m_application->DisplayAlerts() == flag) return false;
  m_application->PutDisplayAlerts(flag);
  return true;
}

// Unlike CloseWorkbook it lets OfficeError through, and when Close throws the workbook is still
// held.
void mvuExcelWorkbook::CloseWorkbookWithoutSaving() {
  if (m_workbook == nullptr) throw OfficeError(E_POINTER, m_path.ToUtf8() + ": no workbook is open");
  m_workbook->Close(Boolean(false), CComVariant(CString(u"costingreport_machining1")), Boolean(m_workbook->Routed()));
  ReleaseWorkbook();
}

// Row and column are 0-based here, and the + 1 turns them into sheet positions: row 4 puts the
// empty row at sheet row 5. The column only picks a cell in that row.
void mvuExcelWorkbook::InsertRow(int row, int column) {
  GetCellRange(row + 1, column + 1).EntireRow().Insert(CComVariant(static_cast<int>(mrv::office::kShiftDown)));
}

void mvuExcelWorkbook::InsertRows(int row, int column, int count) {
  if (count <= 0) return;
  // Goes through the virtual InsertRow, so an override of it sees the single-row case as well.
  if (count == 1) return InsertRow(row, column);
  // Row 4, column 0 and count 3 give "A5:A7": three whole rows are inserted at sheet row 5, where
  // three InsertRow calls for row 4 would put them.
  const CString first = GetCellAddress(row + 1, column + 1);
  const CString last = GetCellAddress(row + count, column + 1);
  if (first.IsEmpty() || last.IsEmpty() || m_sheet == nullptr) {
    throw OfficeError(E_INVALIDARG, m_path.ToUtf8() + ": rows " + std::to_string(row + 1) + " to " +
                                        std::to_string(row + count) + " cannot be inserted");
  }
  m_sheet->Range(first + u":" + last).EntireRow().Insert(CComVariant(static_cast<int>(mrv::office::kShiftDown)));
}

// Takes 1-based positions, unlike InsertRow, so nothing is added to them.
void mvuExcelWorkbook::DeleteRow(int row, int column) {
  GetCellRange(row, column).EntireRow().Delete(CComVariant(static_cast<int>(mrv::office::kShiftUp)));
}

// Gives the extent of the used block, not its last row and column: a block B3:D5 gives 3 and 3.
void mvuExcelWorkbook::GetUsedRangeSize(long& rows, long& columns) {
  if (m_sheet == nullptr) throw OfficeError(E_FAIL, m_path.ToUtf8() + ": no sheet is open");
  const ExcelRange usedRows = m_sheet->UsedRange().Rows();
  rows = usedRows.Count();
  columns = usedRows.Columns().Count();
}

namespace {

// One step of the sheet's stored-cell walk from (row, column); the place is written back when a cell is found.
template <typename Step>
bool StoredCellStep(int& row, int& column, Step step) {
  // The sheet's walk takes long references, so it runs on copies; when no cell is left the
  // caller's row and column keep their values.
  long r = row, c = column;
  if (!step(r, c)) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(c);
  return true;
}

}  // namespace

// The cell at the given position counts too, so a scan must step past the cell it was given before
// calling again, or it gets the same one.
bool mvuExcelWorkbook::NextCell(int& row, int& column) {
  if (m_sheet == nullptr) throw OfficeError(E_FAIL, m_path.ToUtf8() + ": no sheet is open");
  return StoredCellStep(row, column, [&](long& r, long& c) { return m_sheet->NextStoredCell(r, c); });
}

bool mvuExcelWorkbook::NextCellText(int& row, int& column, CString& text) {
  if (m_sheet == nullptr) throw OfficeError(E_FAIL, m_path.ToUtf8() + ": no sheet is open");
  if (!StoredCellStep(row, column, [&](long& r, long& c) { return m_sheet->NextStoredCell(r, c, text); })) return false;
  // The text is moved in and back, so a number's separator is changed without a copy; with "."
  // there is nothing to change.
  if (m_decimalSeparator != u".") text = NumberText(std::move(text));
  return true;
}

void mvuExcelWorkbook::GoToFirstCell() {
  if (m_sheet == nullptr || m_application == nullptr) return;
  // A failure to select or scroll is only recorded, as it changes nothing in the cells.
  try {
    ExcelRange first = m_sheet->Range(u"A1");
    first.Select();
    m_application->Goto(first, true);
  } catch (const OfficeError& e) {
    Fail(e.Text());
  }
}
