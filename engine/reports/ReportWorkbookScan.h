// The scan the body reports' workbooks share: every stored cell of the sheet once, the placeholders a pass knows
// handed to it, a label's "(placeholder)" replaced in place, tables written with one insertion of their
// blank rows, row blocks removed never above row 1, and the copy of the template the report is written in.
#pragma once

#include <functional>
#include <map>

#include "ReportDocumentSteps.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuExcelWorkbook;

namespace Weldment {

class ReportWorkbookScan {
 public:
  ReportWorkbookScan(mvuExcelWorkbook& book, std::map<int, CString>& values, const std::map<CString, int>& ids)
      : m_book(book), m_values(values), m_ids(ids) {}
  virtual ~ReportWorkbookScan() = default;
  ReportWorkbookScan(const ReportWorkbookScan&) = delete;
  ReportWorkbookScan& operator=(const ReportWorkbookScan&) = delete;

  void Run();

 protected:
  // The placeholder of `id` at (r, c). False: the scan goes on in the same row; true: it goes on from row
  // `next`, which the pass set (rows below r were added when next > r).
  virtual bool Placeholder(int id, int r, int c, int& next) = 0;
  virtual void Finish() {}
  // A label holding "(placeholder)": the placeholder's value in its place, when the pass has one.
  void Parenthesis(int r, int c, const CString& text);
  // Deletes row r with `below` rows under it and `above` rows over it, never above row 1; the first row of
  // the block, where the rows under it now stand.
  int RemoveRows(int r, int above, int below);
  // Writes the rows from (r, c) on, one insertion for the blank rows under the first; the row under the last.
  int WriteRows(int r, int c, const ReportRows& rows);

  mvuExcelWorkbook& m_book;
  std::map<int, CString>& m_values;
  const std::map<CString, int>& m_ids;
};

// Opens the template, saves it under `outputPath` and opens that copy for the report; false when any step
// failed (`say` has shown the message with its text id and detail, the spreadsheet program is left).
bool OpenWorkbookCopy(mvuExcelWorkbook& workbook, const CString& templatePath, const CString& outputPath,
                      const std::function<void(UINT, const CString&)>& say);
// The filled report in front of the user or closed: saved when `result` holds (false and `saveFailed`
// called when it could not be), closed unsaved after a failure; the program quits with its last workbook.
bool FinishWorkbookReport(mvuExcelWorkbook& workbook, bool result, bool closeAfterSave,
                          const std::function<void()>& saveFailed);

}  // namespace Weldment
