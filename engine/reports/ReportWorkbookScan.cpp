// The scan the body reports' workbooks share.
#include "ReportWorkbookScan.h"

#include <algorithm>

#include "mvuExcelWorkbook.h"

#include "office/OfficeError.h"

namespace Weldment {

namespace {

constexpr UINT kScanNoPathText = 3044;
constexpr UINT kScanNoApplicationText = 3037;
constexpr UINT kScanSaveFailedText = 3056;
constexpr UINT kScanTemplateNotOpenedText = 3108;

}  // namespace

// Only the cells the sheet stores are visited, so a stray far cell costs one step, not the rectangle
// between A1 and it; each cell's text is read in the same step, into one buffer the whole scan reuses.
void ReportWorkbookScan::Run() {
  int r = 1, c = 1;
  CString text;
  while (m_book.NextCellText(r, c, text)) {
    const auto found = text.IsEmpty() ? m_ids.end() : m_ids.find(text);
    if (found == m_ids.end()) {
      if (!text.IsEmpty()) Parenthesis(r, c, text);
      ++c;
      continue;
    }
    int next = r;
    if (!Placeholder(found->second, r, c, next)) {
      ++c;
      continue;
    }
    // The rows moved: the scan starts over on the row that now stands at `next`.
    r = std::max(next, 1);
    c = 1;
  }
  Finish();
}

void ReportWorkbookScan::Parenthesis(int r, int c, const CString& text) {
  const int open = text.Find(u'(');
  const int close = open >= 0 ? text.Find(u')', open + 1) : -1;
  if (close < 0) return;
  const auto inner = m_ids.find(text.Mid(open + 1, close - open - 1));
  if (inner == m_ids.end()) return;
  const auto value = m_values.find(inner->second);
  if (value == m_values.end()) return;
  m_book.SetCellText(r, c, text.Left(open + 1) + value->second + text.Mid(close));
}

int ReportWorkbookScan::RemoveRows(int r, int above, int below) {
  for (int k = 0; k <= below; ++k) m_book.DeleteRow(r, 1);
  const int top = std::max(1, r - above);
  for (int row = r - 1; row >= top; --row) m_book.DeleteRow(row, 1);
  return top;
}

int ReportWorkbookScan::WriteRows(int r, int c, const ReportRows& rows) {
  if (rows.size() > 1) m_book.InsertRows(r, c - 1, static_cast<int>(rows.size()) - 1);
  int row = r;
  for (size_t n = 0; n < rows.size(); ++n, ++row)
    for (size_t k = 0; k < rows[n].size(); ++k) m_book.SetCellText(row, c + static_cast<int>(k), rows[n][k]);
  return row;
}

bool OpenWorkbookCopy(mvuExcelWorkbook& workbook, const CString& templatePath, const CString& outputPath,
                      const std::function<void(UINT, const CString&)>& say) {
  if (templatePath.IsEmpty() || outputPath.IsEmpty()) {
    say(kScanNoPathText, CString());
    return false;
  }
  if (!workbook.Connect()) {
    say(kScanNoApplicationText, CString());
    return false;
  }
  if (!workbook.OpenWorkbook(templatePath)) {
    say(kScanTemplateNotOpenedText, workbook.OpenFailure(templatePath));
    return false;
  }
  const bool alertsChanged = workbook.SetDisplayAlerts(false);
  const bool copied = workbook.RefreshAndSaveAs(outputPath);
  if (alertsChanged) workbook.SetDisplayAlerts(true);
  try {
    workbook.CloseWorkbookWithoutSaving();
  } catch (const mrv::office::OfficeError&) {
  }
  if (!copied) {
    say(kScanSaveFailedText, outputPath);
    workbook.Quit();
    return false;
  }
  if (!workbook.OpenWorkbook(outputPath)) {
    say(kScanTemplateNotOpenedText, outputPath);
    workbook.Quit();
    return false;
  }
  return true;
}

bool FinishWorkbookReport(mvuExcelWorkbook& workbook, bool result, bool closeAfterSave,
                          const std::function<void()>& saveFailed) {
  workbook.GoToFirstCell();
  workbook.SetAlignment(0);
  workbook.SetVisible(!closeAfterSave);
  if (result && !workbook.Save()) {
    saveFailed();
    result = false;
  }
  workbook.SetUserControl(!closeAfterSave);
  if (closeAfterSave || !result) {
    // A report that failed is closed unsaved; what was written stays the template's copy.
    if (result) workbook.CloseWorkbook();
    else workbook.CloseWorkbookWithoutSaving();
    if (workbook.GetWorkbookCount() == 0) workbook.Quit();
    else workbook.SetVisible(true);
  }
  return result;
}

}  // namespace Weldment
