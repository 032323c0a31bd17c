// What the drill, mill and cut-plate pages share in their copy-as and modify commands: the common record's
// keys (the shared text and the first record's id, or the multiple-values text), the dialog run with its
// one undo step and reload after OK, the scroll to the first marked row, and the messages that list the
// skipped and the failed rows.
#pragma once

#include <functional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "pages/mteMachiningTab.h"
#include "pages/mteModifyCopyAsDlg.h"

namespace Weldment {

class mteGridBase;

class mteCopyAsCommands {
 public:
  static constexpr UINT kTextMultipleValues = 33064;
  static constexpr UINT kTextSkippedCopyCaption = 33059;
  static constexpr UINT kTextSkippedCopyEnd = 33058;
  static constexpr UINT kTextSkippedModifyCaption = 33060;
  static constexpr UINT kTextSkippedModifyEnd = 33057;
  // The rows the template refused to write.
  static constexpr UINT kTextFailedRows = 33066;

  // One key of the common record: the text every record shares (case-sensitive) with the first record's
  // id, else `multiple` (the id is then left as it was).
  template <class Record, class Text, class Id>
  static void CommonKey(const std::vector<Record>& records, Text text, Id id, const CString& multiple, CString& outText,
                        int32_t& outId) {
    if (records.empty()) return;
    for (const Record& record : records)
      if (text(record) != text(records.front())) {
        outText = multiple;
        return;
      }
    outText = text(records.front());
    outId = id(records.front());
  }

  // After the dialog ended with OK: everything it wrote becomes one undo step and the filters are back on
  // "all" with the rows reloaded. A failure is reported once and goes no further.
  static void CloseDialogRun(mteMachiningTab& page);

  // Scrolls the grid so that `row` (the first new or changed row) is the top row when it is below row 1.
  static void ScrollToRow(mteGridBase& grid, int row);

  // The skipped rows (an equal row exists) in one message with runs collapsed ("2 - 4, 7"), then the
  // rows the template refused, if any.
  // The copy-as page's grid fills the page, made wider by `extra` pixels at the same left edge.
  static void LayOutCopyGrid(CWnd& page, mteGridBase& grid, int extra);
  // The sum of the column widths the grid fitted last.
  static int GridContentWidth(mteGridBase& grid);

  static void ShowSkippedRows(mteMachiningTab& page, std::vector<int> skipped, const std::vector<int>& failed,
                              int copyAs);
};

}  // namespace Weldment
