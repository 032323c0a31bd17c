// What the drill, mill and cut-plate pages share in their copy-as and modify commands: the common record's
// keys (the shared text and the first record's id, or the multiple-values text), the dialog run with its
// one undo step and reload after OK, the scroll to the first marked row, and the messages that list the
// skipped and the failed rows.
#pragma once

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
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

  // The class, material and machine keys every page's common record has, then the first record's stock
  // type and no id (the dialog's writes choose their own).
  template <class Record>
  static void CommonRecordKeys(const std::vector<Record>& records, const CString& multiple, Record& common) {
    if (records.empty()) return;
    CommonKey(records, [](const Record& r) { return r.general_name; }, [](const Record& r) { return r.general_id; },
              multiple, common.general_name, common.general_id);
    CommonKey(records, [](const Record& r) { return r.material_name; }, [](const Record& r) { return r.material_id; },
              multiple, common.material_name, common.material_id);
    CommonKey(records, [](const Record& r) { return r.machine_name; }, [](const Record& r) { return r.machine_id; },
              multiple, common.machine_name, common.machine_id);
    common.stock_type_id = records.front().stock_type_id;
    common.id = 0;
  }

  // Runs the dialog; after OK its writes become one undo step, the rows it wrote are marked in the reloaded
  // grid (`markNew` and `markChanged` give the first row each marked) and the skipped and failed rows are
  // listed.
  template <class Record, class MarkNew, class MarkChanged>
  static void RunCopyDialog(mteMachiningTab& page, mteGridBase& grid, mteModifyCopyAsDlg& dialog, int copyAs,
                            void (mteModifyCopyAsDlg::*results)(std::vector<int32_t>&, std::vector<Record>&) const,
                            MarkNew markNew, MarkChanged markChanged) {
    if (dialog.DoModal() != IDOK) return;
    CloseDialogRun(page);
    std::vector<int32_t> newIds;
    std::vector<Record> updated;
    (dialog.*results)(newIds, updated);
    const int firstNew = markNew(newIds);
    const int firstChanged = markChanged(updated);
    ScrollToRow(grid, firstNew >= 1 ? firstNew : firstChanged);
    ShowSkippedRows(page, dialog.GetRowIds(), dialog.GetFailedRowIds(), copyAs);
  }

  // Marks each row above the entry row whose id (`rowId(row, id)`, false when the row has none) is a new
  // one; the first row marked, -1 when none is, 0 when there are no ids.
  template <class Grid, class RowId, class Mark>
  static int MarkNewRows(Grid& grid, const std::vector<int32_t>& ids, RowId rowId, Mark mark) {
    if (ids.empty()) return 0;
    int first = -1;
    const std::unordered_set<int32_t> written(ids.begin(), ids.end());
    const BOOL locked = grid.LockUpdate(TRUE);
    for (ROWCOL row = 1; row < grid.GetRowCount(); ++row) {
      int id = 0;
      if (!rowId(row, id) || !written.count(id)) continue;
      mark(row);
      if (first < 0) first = static_cast<int>(row);
    }
    grid.LockUpdate(locked);
    grid.Redraw();
    return first;
  }

  // A modified row keeps its id: the id finds it. The row of the first record found, -1 when none is, 0
  // when there are no records.
  template <class Grid, class Record, class RowId, class Mark>
  static int MarkModifiedRows(Grid& grid, const std::vector<Record>& records, RowId rowId, Mark mark) {
    if (records.empty()) return 0;
    int first = -1;
    // Each id's first row, read once: a modify of a thousand rows read the page's ids once per row.
    std::unordered_map<int, ROWCOL> rowOf;
    for (ROWCOL row = 1; row < grid.GetRowCount(); ++row)
      if (int id = 0; rowId(row, id)) rowOf.try_emplace(id, row);
    const BOOL locked = grid.LockUpdate(TRUE);
    for (const Record& record : records) {
      const auto found = rowOf.find(record.id);
      if (found == rowOf.end()) continue;
      mark(found->second);
      if (first < 0) first = static_cast<int>(found->second);
    }
    grid.LockUpdate(locked);
    grid.Redraw();
    return first;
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
