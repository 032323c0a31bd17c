// The copy-as and modify commands' shared steps after the dialog.
#include "mteCopyAsCommands.h"

#include "controls/mteEditorServices.h"
#include "grid/mteGridBase.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

namespace Weldment {

// Finishes a copy-as or modify run once the dialog was accepted, and lays out and measures the
// grid shown in the dialog. RunCopyDialog closes the run first, because the new and changed rows
// have to be marked in the reloaded grid; the scroll and the messages follow. Without a template
// no undo point is pushed, but the filters are still rebuilt.
void mteCopyAsCommands::CloseDialogRun(mteMachiningTab& page) {
  if (MachiningTemplateInterface* machining = page.GetTemplate())
    page.RunGuarded(0, [machining] { machining->PushUndoPoint(); });
  page.RebuildFilterLists(1);
}

// The marking functions answer -1 or 0 when they marked nothing; these and row 1 leave the scroll
// position alone.
void mteCopyAsCommands::ScrollToRow(mteGridBase& grid, int row) {
  // The grid's own 32-bit call: a thumb position in a message's high word stops at row 65535.
  if (row > 1) grid.SetTopRow(static_cast<ROWCOL>(row));
}

void mteCopyAsCommands::LayOutCopyGrid(CWnd& page, mteGridBase& grid, int extra) {
  // A size message can arrive before the grid has its window.
  if (!grid.m_hWnd) return;
  CRect client;
  page.GetClientRect(&client);
  grid.MoveWindow(client.left, client.top, client.Width() + extra, client.Height());
  grid.FitColumnWidths();
  grid.StretchColumns();
}

int mteCopyAsCommands::GridContentWidth(mteGridBase& grid) {
  int width = 0;
  // Column 0 counts too, hence the inclusive upper bound.
  for (ROWCOL column = 0; column <= grid.GetColCount(); ++column) width += grid.GetColWidth(column);
  return width;
}

void mteCopyAsCommands::ShowSkippedRows(mteMachiningTab& page, std::vector<int> skipped,
                                        const std::vector<int>& failed, int copyAs) {
  const HINSTANCE texts = page.GetLanguageResources();
  // The two lists are independent: both messages may appear, skipped rows first, and an empty list
  // shows none.
  if (!skipped.empty()) {
    CString caption = mvuLoadString(texts, copyAs == 1 ? kTextSkippedCopyCaption : kTextSkippedModifyCaption);
    CString end = mvuLoadString(texts, copyAs == 1 ? kTextSkippedCopyEnd : kTextSkippedModifyEnd);
    page.ShowRowNumbersMessage(skipped, caption, end);
  }
  if (!failed.empty())
    mvcShowInformation(GetBridgeResourceHandle(),
                       mvuLoadString(texts, kTextFailedRows) + mteTabBase::FormatRowNumbers(failed), &page, CString());
}

}  // namespace Weldment
