// What the drill and mill pages share when they turn cell texts into cost rows: the number texts a cell
// takes and how they read, the 4-decimal display, the records as loaded (so that a store writes only the
// fields the user changed and never the rounded display text), the duplicate test within 0.0001, the
// sorted key combo lists, several writes made one undo step, all or nothing, the end of a row deletion and
// the undo of a page whose rows are loaded from the template.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "base/CString.h"
#include "grid/GridDefs.h"
#include "grid/mteCellArrayClipboardData.h"

class CComboBox;

namespace Weldment {

class mteGridBase;
class mteGridCmb;
class mteMachineMainGrid;
class mteMachiningTab;

class mteOperationRowEditing {
 public:
  // Two cost rows whose numbers all lie this close have the same key.
  static constexpr double kDuplicateTolerance = 0.0001;
  static constexpr int kDisplayDecimals = 4;

  enum class NumberText { Empty, Invalid, Valid };

  // Digits and at most one `separator`, nothing else (no sign, exponent, blank, other digits); surrounding
  // blanks are trimmed. A valid text is read with "%lf" after turning the separator into a point, in the
  // C locale, whatever the process locale is.
  static NumberText ReadNumber(const CString& text, const CString& separator, double& value);
  static bool IsNumberText(const CString& text, const CString& separator);
  // The value as the grids show it: `decimals` decimals with the separator.
  static CString ShowNumber(double value, const CString& separator, int decimals = kDisplayDecimals);

  // The value a number cell stands for: the loaded value while the cell still shows it (so 0.12345 stays
  // 0.12345 when only another field changed), else the value of the text. `changed` tells which. An
  // empty or invalid text keeps the loaded value and reports no change.
  static double CellValue(const CString& cellText, double loaded, const CString& separator, int decimals,
                          bool& changed);

  // Within the tolerance as the template's own existence tests take it (at most 0.0001 apart; the
  // engagement ratio at most 0.01).
  static bool SameNumber(double a, double b, double tolerance = kDuplicateTolerance) {
    return std::fabs(a - b) <= tolerance + 1e-12;
  }
  static constexpr double kRatioTolerance = 0.01;
  // The tool engagement ratio a milling row takes, new or stored: 0 to 100 (percent).
  static bool IsEngagementRatio(double value) { return value >= 0.0 && value <= 100.0; }

  // Two drilling rows with the same key: class, material, machine and tool type equal, D, Fr and S within
  // the tolerance.
  static bool SameDrillRow(const mvmDrillMachineCostInfo& a, const mvmDrillMachineCostInfo& b);
  // Two milling rows with the same key: class, material, machine, tool type and finish equal, D, Fr, S and
  // depth within 0.0001 and the engagement ratio within 0.01; `withR` compares r too (a finish that needs
  // no r leaves it out).
  static bool SameMillRow(const mvmMillMachineCostInfo& a, const mvmMillMachineCostInfo& b, bool withR);

  // Whether the reader holds a row other than `row` (another id) that `same` calls equal to it: the
  // duplicate test of every commit, a stored row's own record left out.
  template <class Record, class Same>
  static bool HasOtherRow(mvmReader<Record> reader, const Record& row, Same&& same) {
    if (!reader) return false;
    Record other;
    while (reader->ReadNext(other))
      if (other.id != row.id && same(other, row)) return true;
    return false;
  }

  // Whether every cell of a pasted block is a number text under the separator and the block has no
  // missing cell (a ragged or gapped block is refused whole).
  static bool IsNumberBlock(const mteCellArrayClipboardData& block, const CString& separator);

  // A sorted key combo: every (id, name) added in the combo's sorted order (the system's case fold), the
  // id as item data, then the hint (when not empty) inserted at index 0 with item data -1.
  static void FillSortedCombo(CComboBox& combo, const CString& hint,
                              const std::vector<std::pair<int32_t, CString>>& items);

  // Every (id, name) a reader gives, in its order.
  static std::vector<std::pair<int32_t, CString>> ReadIdNames(mvmIdNameReader reader);

  // The key lists of a new cost row, sorted after the combo's hint, the cell's text chosen. Classes: those
  // of `classes` that have a material of the page's stock (`materialsOf` gives the first), each display
  // name once. Materials: those of the row's class, or of every class the class list offers while the row's
  // class is none (id 0); only the hint while the row names no class or the class list has no choice.
  static void FillClassChoices(mteGridCmb& combo, mvmIdNameReader classes,
                               const std::function<mvmIdNameReader(int32_t)>& materialsOf);
  static void FillMaterialChoices(const mteGridBase& grid, mteGridCmb& combo, mteGridCmb* pClassCombo,
                                  const std::function<mvmIdNameReader(int32_t)>& materialsOf);

  // The current cell's control takes the text the page wrote into the cell, so that the grid stores nothing
  // over it when the edit ends.
  static void DropPendingEdit(mteGridBase& grid, ROWCOL row, ROWCOL column);

  // Runs `writes` and closes them as one undo step. When a write fails, the writes made so far are taken
  // back (the template is as before) and the TemplateErrorException goes on to the caller.
  static void RunAsOneUndoStep(MachiningTemplateInterface& machiningTemplate, const std::function<void()>& writes);

  // Ends a deletion of rows the grid removed one by one; the page counted them in `deletedRows` and
  // `deleteFailures` (both reset here). All or nothing: after a failure the rows deleted before it come
  // back and `reload` shows the template; else the deletion is one undo step and `refresh` runs.
  static void EndRowDeletion(mteMachiningTab& page, int& deletedRows, int& deleteFailures,
                             const std::function<void()>& reload, const std::function<void()>& refresh);
  // Takes back the template's last undo step, if any, and `reload`s the page.
  static void UndoLastStep(mteMachiningTab& page, const std::function<void()>& reload);

  // The entry row `row` becomes a cost row: `store` writes it and answers the new id. Stored, the id goes
  // into column 0 (attribute 141), a fresh entry row is appended and the filled columns are cleared. When
  // the store fails the page shows its one message (the template and the row), the row keeps no id and
  // no entry row is appended. Answers whether the row was stored.
  static bool CommitEntryRowAfterStore(mteMachiningTab& page, mteMachineMainGrid& grid, ROWCOL row,
                                       const std::function<int32_t()>& store);
};

// The records of a page as they were loaded, by id.
template <class Record>
class mteLoadedRecords {
 public:
  void Clear() { m_records.clear(); }
  void Keep(const Record& record) { m_records[record.id] = record; }
  void Forget(int32_t id) { m_records.erase(id); }
  const Record* Find(int32_t id) const {
    auto it = m_records.find(id);
    return it == m_records.end() ? nullptr : &it->second;
  }
  size_t Count() const { return m_records.size(); }

 private:
  std::map<int32_t, Record> m_records;
};

}  // namespace Weldment
