// The workbook steps the material pages share.
#include "mteMaterialWorkbookSteps.h"

#include "CastingMaterialExchange.h"
#include "controls/mteEditorServices.h"
#include "mvcMessageBox.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"
#include "pages/mteTabBase.h"

namespace Weldment::Machining {

namespace {
// Saves an export workbook, opens an update workbook on the right sheet and words the result of an
// update. The functions keep no state; failures come back as false, with a message or a warning
// where one applies.
constexpr UINT kWorkbookStepUpdatedRows = 33017, kWorkbookStepNewRows = 33016, kWorkbookStepRejectedBefore = 33002,
               kWorkbookStepRejectedAfter = 33003;
}  // namespace

bool SaveMaterialExport(mvuExcelWorkbook& book, CString& message) {
  book.SetAlignment(0);
  if (!book.Save()) {
    message = book.GetLastMessage();
    return false;
  }
  book.SetUserControl(true);
  return true;
}

bool OpenMaterialUpdateSheet(mvuExcelWorkbook& book, mteTabBase& page, const mteSheetChooser& chooseSheet) {
  if (!book.ConnectAndOpen()) {
    if (page.IsActive()) mvcShowWarning(GetBridgeResourceHandle(), book.GetLastMessage(), &page, false);
    return false;
  }
  std::vector<CString> sheets;
  book.GetSheetNames(sheets);
  int sheet = 1;
  // Sheet numbers start at 1. A book with a single sheet is taken without asking; with several
  // sheets and no chooser the answer is 0, which counts as cancelled.
  if (sheets.size() >= 2) sheet = chooseSheet ? chooseSheet(sheets) : 0;
  if (sheet <= 0 || !book.SelectSheet(sheet)) {
    // The book is already open here, so it is closed and its application quit before giving up.
    book.CloseWorkbook();
    book.Quit();
    return false;
  }
  return true;
}

CString MaterialUpdateSummary(HINSTANCE language, size_t updated, size_t added, const std::vector<int>& rejected) {
  CString text;
  text.Format(u"%d", static_cast<int>(updated));
  text += mvuLoadString(language, kWorkbookStepUpdatedRows);
  CString line;
  line.Format(u"\n%d", static_cast<int>(added));
  text += line + mvuLoadString(language, kWorkbookStepNewRows);
  // The rejected line is added only when there are rejected rows.
  if (!rejected.empty())
    text += u"\n" + mvuLoadString(language, kWorkbookStepRejectedBefore) + FormatRowRuns(rejected) +
            mvuLoadString(language, kWorkbookStepRejectedAfter);
  return text;
}

}  // namespace Weldment::Machining
