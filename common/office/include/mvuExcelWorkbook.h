// One spreadsheet workbook file as the editor's material pages import and export it: attach to (or start)
// the spreadsheet program, open the file or create a new workbook, read and write cell texts and header
// fonts on a current sheet, lay the sheet out, save and close.
//
// Numbers travel as texts in the editor's decimal separator: a number cell reads as its shortest
// round-trip text with that separator, and a written text that reads as a number (in that separator)
// becomes a number cell. Every other text, also one that looks like a formula, stays a text.
//
// A workbook opened for import (mode 0) is opened read-only: nothing the helper does writes the user's
// file. Old binary workbooks (.xls) and .csv files are refused. Saving always writes an .xlsx package; a
// path with another extension is saved under the same name with ".xlsx" (see GetFullName).
#pragma once

#include <memory>
#include <vector>

#include "base/CString.h"

namespace mrv::office {
class ExcelApplication;
class ExcelWorkbook;
class ExcelWorksheet;
class ExcelRange;
}  // namespace mrv::office

class mvuExcelWorkbook {
 public:
  // mode non-zero (or an empty path): a new workbook is created; 0: the path is opened for import.
  mvuExcelWorkbook(const CString& path, int mode);
  // Leaves the workbook open in the program (after an export the user keeps it).
  ~mvuExcelWorkbook();
  mvuExcelWorkbook(const mvuExcelWorkbook&) = delete;
  mvuExcelWorkbook& operator=(const mvuExcelWorkbook&) = delete;

  // The separator numbers are read and written with ("." unless set).
  void SetDecimalSeparator(const CString& separator);

  // False with GetLastMessage naming the file and the problem when the program cannot be reached, its
  // version is refused, or the file cannot be read as a workbook.
  bool ConnectAndOpen();
  void GetSheetNames(std::vector<CString>& names);
  bool SelectSheet(int number);
  long GetWorkbookCount();

  static CString GetCellAddress(int row, int column);
  // The current sheet's cell; throws mrv::office::OfficeError without a sheet or for a bad address.
  mrv::office::ExcelRange GetCellRange(int row, int column);
  // The displayed text; empty for an empty cell or when the cell cannot be read (GetLastMessage says why).
  CString GetCellText(int row, int column);
  void SetCellText(int row, int column, const CString& text);
  bool SetCellFont(int row, int column, const CString& fontName, int size, bool bold, bool italic);
  void SetSheetName(const CString& name);
  void SetAlignment(int kind);
  void SetVisible(bool visible);
  void SetUserControl(bool userControl);

  // True when the workbook was written. A workbook opened for import is never written (false).
  bool Save();
  bool SaveAsFormat(const CString& path, const CString& fileFormat);
  bool RefreshAndSaveAs(const CString& path);
  // Closes the helper's workbook; saves only what the helper created.
  void CloseWorkbook();
  // Closes the helper's workbook (when still open) and lets go of the program; the user's other
  // workbooks stay open.
  void Quit();

  // Where the workbook is (or will be) saved: the path with ".xlsx" when it had another extension.
  CString GetFullName() const;
  const CString& GetLastMessage() const { return m_lastMessage; }

 private:
  void Fail(const CString& message);
  CString SavePath(const CString& path) const;
  CString NumberText(const CString& displayed) const;

  CString m_path;
  bool m_open = false;
  int m_version = 0;
  int m_mode = 0;
  std::shared_ptr<mrv::office::ExcelApplication> m_application;
  std::shared_ptr<mrv::office::ExcelWorkbook> m_workbook;
  std::shared_ptr<mrv::office::ExcelWorksheet> m_sheet;
  long m_sheetCount = 0;

  CString m_decimalSeparator = u".";
  bool m_readOnly = false;
  CString m_savedPath;
  CString m_lastMessage;
};
