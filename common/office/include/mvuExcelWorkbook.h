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
//
// The report writers drive the same class step by step: Connect, OpenWorkbook of the template,
// RefreshAndSaveAs of the report path, CloseWorkbookWithoutSaving, OpenWorkbook of the report, the cell and
// row operations, Save and CloseWorkbook or Quit. What the helper did not start or open is never closed or
// quit: the user's own workbooks and program stay as they were. GetCellText, GoToFirstCell, OpenWorkbook
// and the saves absorb a failure of the program (GetLastMessage says what failed on which file); the cell
// and row writers let mrv::office::OfficeError through.
//
// The steps the report writers take are virtual, so that a test can log their order over the real ones.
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
  virtual ~mvuExcelWorkbook();
  mvuExcelWorkbook(const mvuExcelWorkbook&) = delete;
  mvuExcelWorkbook& operator=(const mvuExcelWorkbook&) = delete;

  // The separator numbers are read and written with ("." unless set).
  void SetDecimalSeparator(const CString& separator);

  // False with GetLastMessage naming the file and the problem when the program cannot be reached, its
  // version is refused, or the file cannot be read as a workbook.
  bool ConnectAndOpen();
  // Attaches to the running program or starts one; false below version 8 (an instance started here is
  // quit again, one the user had running is left alone).
  virtual bool Connect();
  // Opens the file (hiding the program); its first sheet becomes current. False with GetLastMessage
  // naming the file when it cannot be read; only what the helper opened is closed then.
  virtual bool OpenWorkbook(const CString& path);
  // True when the setting changed.
  virtual bool SetDisplayAlerts(bool flag);
  void GetSheetNames(std::vector<CString>& names);
  bool SelectSheet(int number);
  virtual long GetWorkbookCount();

  // "A1" style; empty for a column outside A to ZZ (1 to 702) or a row below 1.
  static CString GetCellAddress(int row, int column);
  // The current sheet's cell; throws mrv::office::OfficeError without a sheet or for a bad address.
  mrv::office::ExcelRange GetCellRange(int row, int column);
  // The displayed text; empty for an empty cell or when the cell cannot be read (GetLastMessage says why).
  virtual CString GetCellText(int row, int column);
  virtual void SetCellText(int row, int column, const CString& text);
  // An empty row at the 0-based row; it and the rows below move down.
  virtual void InsertRow(int row, int column);
  // `count` empty rows below the 0-based row, in one move of the rows below (as `count` InsertRow calls).
  virtual void InsertRows(int row, int column, int count);
  // The whole 1-based row goes; the rows below move up.
  virtual void DeleteRow(int row, int column);
  virtual void GetUsedRangeSize(long& rows, long& columns);
  // Moves (row, column) to the current sheet's first cell holding something at or after it, row by row;
  // false when none is left. Costs what the sheet stores, not its used range's extent.
  virtual bool NextCell(int& row, int& column);
  // NextCell, and the text of the cell it moved to as GetCellText reads it, into `text`: a scan's step
  // and read in one, with no search or copy of the text per cell.
  virtual bool NextCellText(int& row, int& column, CString& text);
  // Selects A1 and scrolls to it.
  virtual void GoToFirstCell();
  bool SetCellFont(int row, int column, const CString& fontName, int size, bool bold, bool italic);
  void SetSheetName(const CString& name);
  virtual void SetAlignment(int kind);
  virtual void SetVisible(bool visible);
  virtual void SetUserControl(bool userControl);

  // True when the workbook was written. A workbook opened for import is never written (false).
  // Display alerts are off while saving and back as they were afterwards.
  virtual bool Save();
  bool SaveAsWithFormat(const CString& path, const CString& fileFormat);
  bool SaveInPlace();
  bool SaveAsFormat(const CString& path, const CString& fileFormat);
  virtual bool RefreshAndSaveAs(const CString& path);
  // Closes the helper's workbook; saves only what the helper created.
  virtual void CloseWorkbook();
  // Closes the helper's workbook discarding its changes.
  virtual void CloseWorkbookWithoutSaving();
  // Closes the helper's workbook (when still open) and lets go of the program; the user's other
  // workbooks stay open. A program the helper started is quit once no workbook is left in it.
  virtual void Quit();

  // Where the workbook is (or will be) saved: the path with ".xlsx" when it had another extension.
  CString GetFullName() const;
  const CString& GetLastMessage() const { return m_lastMessage; }
  // What a report shows when OpenWorkbook failed: the reason naming the file, else the path alone.
  CString OpenFailure(const CString& path) const { return m_lastMessage.IsEmpty() ? path : m_lastMessage; }

 private:
  void Fail(const CString& message);
  CString SavePath(const CString& path) const;
  CString NumberText(CString displayed) const;
  void ReleaseWorkbook();

  CString m_path;
  bool m_open = false;
  int m_version = 0;
  int m_mode = 0;
  std::shared_ptr<mrv::office::ExcelApplication> m_application;
  std::shared_ptr<mrv::office::ExcelWorkbook> m_workbook;
  std::shared_ptr<mrv::office::ExcelWorksheet> m_sheet;
  long m_sheetCount = 0;
  bool m_startedApplication = false;
  bool m_openedFile = false;  // the workbook is a file OpenWorkbook opened, saved in place

  CString m_decimalSeparator = u".";
  bool m_readOnly = false;
  CString m_savedPath;
  CString m_lastMessage;
};
