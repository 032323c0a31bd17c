// Number texts, loaded values, duplicate tolerance, sorted key lists and one-step writes of the drill and
// mill pages.
#include "machining/mteOperationRowEditing.h"

#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "grid/CGXControl.h"
#include "machining/mteMachineMainGrids.h"
#include "pages/mteMachiningTab.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "controls/mteGridCmb.h"
#include "grid/mteGridBase.h"
#include "grid/mteStoredNumberText.h"
#include "ui/ctl/CComboBox.h"

namespace Weldment {

// Reads and shows the numbers of the drill and mill pages, compares their rows, fills their class
// and material combos, and groups template writes into undo steps. ReadNumber is the one parser:
// IsNumberText, IsNumberBlock and CellValue all rest on its verdict, and it writes `value` only
// when that is Valid. The combo fillers collect id and name pairs first and hand them to
// FillSortedCombo. The undo functions rely on a pushed undo point closing everything written since
// the last one.
mteOperationRowEditing::NumberText mteOperationRowEditing::ReadNumber(const CString& text, const CString& separator,
                                                                      double& value) {
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return NumberText::Empty;
  // Only the first character of the separator counts, and an empty separator means the point.
  const char16_t sep = separator.IsEmpty() ? u'.' : separator[0];
  int separators = 0, digits = 0;
  for (int i = 0; i < trimmed.GetLength(); ++i) {
    const char16_t ch = trimmed[i];
    // Signs, exponents, inner spaces and the other decimal character are all refused: with a comma
    // as separator, "1.5" is Invalid, and so are "-5" and "1e3".
    if (ch >= u'0' && ch <= u'9') ++digits;
    else if (ch == sep) ++separators;
    else return NumberText::Invalid;
  }
  // The digit count refuses a lone separator, while ",5" and "5," pass with one digit each.
  if (separators > 1 || digits == 0) return NumberText::Invalid;
  CString point = trimmed;
  if (sep != u'.') point.Replace(CString(sep).GetString(), u".");
  double read = 0.0;
  if (swscanf(mvuDecimalText::Point(point).GetString(), u"%lf", &read) != 1) return NumberText::Invalid;
  value = read;
  return NumberText::Valid;
}

bool mteOperationRowEditing::IsNumberText(const CString& text, const CString& separator) {
  double value = 0.0;
  return ReadNumber(text, separator, value) == NumberText::Valid;
}

CString mteOperationRowEditing::ShowNumber(double value, const CString& separator, int decimals) {
  return mteStoredNumberText(value, separator, decimals);
}

// Empty or invalid text also returns the loaded value with `changed` false. A caller that has to
// report bad input must test the text itself, for instance with IsNumberText.
double mteOperationRowEditing::CellValue(const CString& cellText, double loaded, const CString& separator,
                                         int decimals, bool& changed) {
  changed = false;
  CString trimmed = cellText;
  trimmed.Trim();
  // An untouched cell gives back the loaded double itself, not the shorter number it shows.
  // Reading the text instead would cut a loaded 1.23456 to the decimals on display.
  if (trimmed == ShowNumber(loaded, separator, decimals)) return loaded;
  double value = 0.0;
  if (ReadNumber(trimmed, separator, value) != NumberText::Valid) return loaded;
  // The same number typed again in another form ("1,5" for "1,5000") is no change either.
  if (ShowNumber(value, separator, decimals) == ShowNumber(loaded, separator, decimals)) return loaded;
  changed = true;
  return value;
}

bool mteOperationRowEditing::SameDrillRow(const mvmDrillMachineCostInfo& a, const mvmDrillMachineCostInfo& b) {
  return a.general_id == b.general_id && a.material_id == b.material_id && a.machine_id == b.machine_id &&
         a.tool_type == b.tool_type && SameNumber(a.D, b.D) && SameNumber(a.Fr, b.Fr) && SameNumber(a.S, b.S);
}

// The engagement ratio has a tolerance of its own. Without `withR`, two rows that differ only in r
// count as the same.
bool mteOperationRowEditing::SameMillRow(const mvmMillMachineCostInfo& a, const mvmMillMachineCostInfo& b, bool withR) {
  return a.general_id == b.general_id && a.material_id == b.material_id && a.machine_id == b.machine_id &&
         a.tool_type == b.tool_type && a.surface_finish == b.surface_finish && SameNumber(a.D, b.D) &&
         SameNumber(a.Fr, b.Fr) && SameNumber(a.S, b.S) && SameNumber(a.depth, b.depth) &&
         SameNumber(a.tool_engagement_ratio, b.tool_engagement_ratio, kRatioTolerance) &&
         (!withR || SameNumber(a.r, b.r));
}

bool mteOperationRowEditing::IsNumberBlock(const mteCellArrayClipboardData& block, const CString& separator) {
  // The rectangle test comes first because the loops ask for each row and column position. An
  // empty cell inside the block makes it fail too, since ReadNumber answers Empty and not Valid.
  if (block.IsEmpty() || !block.IsRectangular()) return false;
  for (int r = 0; r < block.GetRowCount(); ++r)
    for (int c = 0; c < block.GetColumnCount(); ++c)
      if (!IsNumberText(block.GetCell(r, c), separator)) return false;
  return true;
}

void mteOperationRowEditing::FillSortedCombo(CComboBox& combo, const CString& hint,
                                             const std::vector<std::pair<int32_t, CString>>& items) {
  combo.ResetContent();
  for (const auto& [id, name] : items) {
    const int at = combo.AddString(name.GetString());
    // The id is attached at the index AddString returns, because a sorted combo may place the text
    // anywhere in the list.
    if (at >= 0) combo.SetItemData(at, static_cast<DWORD_PTR>(static_cast<intptr_t>(id)));
  }
  if (!hint.IsEmpty()) {
    // InsertString does not sort, so the hint stays at the top when it goes in last. Its item data
    // of -1 keeps it apart from real ids, which FillMaterialChoices relies on.
    const int at = combo.InsertString(0, hint.GetString());
    if (at >= 0) combo.SetItemData(at, static_cast<DWORD_PTR>(static_cast<intptr_t>(-1)));
  }
}

std::vector<std::pair<int32_t, CString>> mteOperationRowEditing::ReadIdNames(mvmIdNameReader reader) {
  std::vector<std::pair<int32_t, CString>> rows;
  // A null reader gives an empty list; otherwise the loop ends at the first empty answer.
  while (reader)
    if (auto row = reader->GetNext()) rows.push_back(*row);
    else break;
  return rows;
}

namespace {

// Appends (id, text) unless the list holds the text already (compared without case).
void AppendOnce(std::vector<std::pair<int32_t, CString>>& items, int32_t id, const CString& text) {
  for (const auto& item : items)
    if (item.second.CompareNoCase(text.GetString()) == 0) return;
  items.emplace_back(id, text);
}

}  // namespace

void mteOperationRowEditing::FillClassChoices(mteGridCmb& combo, mvmIdNameReader classes,
                                              const std::function<mvmIdNameReader(int32_t)>& materialsOf) {
  std::vector<std::pair<int32_t, CString>> items;
  for (const auto& [id, name] : ReadIdNames(std::move(classes))) {
    // The first material of the class tells: reading them all is not needed.
    const mvmIdNameReader materials = materialsOf(id);
    if (!materials || !materials->GetNext()) continue;
    // Classes that share a display text, ignoring case, appear once, with the id of the first.
    AppendOnce(items, id, mteTabBase::GetMaterialClassDisplayName(name));
  }
  FillSortedCombo(combo, combo.GetKeyText(), items);
  // When the cell's value is not in the list, the first entry is selected, which is the hint if
  // the combo has one.
  if (!combo.SelectCellValue()) combo.SetCurSel(0);
}

void mteOperationRowEditing::FillMaterialChoices(const mteGridBase& grid, mteGridCmb& combo, mteGridCmb* pClassCombo,
                                                 const std::function<mvmIdNameReader(int32_t)>& materialsOf) {
  std::vector<std::pair<int32_t, CString>> items;
  int classId = 0;
  // Without a live class combo, a selection in it and a class id in column 1 of the row, the list
  // holds nothing but the hint.
  if (!pClassCombo || !pClassCombo->m_hWnd || pClassCombo->GetCurSel() < 0 ||
      !grid.GetCellDBId(combo.GetRow(), 1, classId)) {
    FillSortedCombo(combo, combo.GetKeyText(), items);
    combo.SetCurSel(0);
    return;
  }
  std::vector<int32_t> classIds;
  if (classId > 0) {
    classIds.push_back(classId);
  } else {
    // No single class is chosen, so the materials of all classes in the class combo are offered.
    // The test for ids above 0 leaves out its hint entry, stored as -1.
    for (int i = 0; i < pClassCombo->GetCount(); ++i)
      if (const auto id = static_cast<int32_t>(static_cast<intptr_t>(pClassCombo->GetItemData(i))); id > 0)
        classIds.push_back(id);
  }
  for (int32_t id : classIds)
    for (const auto& [materialId, name] : ReadIdNames(materialsOf(id)))
      AppendOnce(items, materialId, mteTabBase::GetMaterialDisplayName(name));
  FillSortedCombo(combo, combo.GetKeyText(), items);
  if (!combo.SelectCellValue()) combo.SetCurSel(0);
}

void mteOperationRowEditing::DropPendingEdit(mteGridBase& grid, ROWCOL row, ROWCOL column) {
  // Only the current cell has a control with unsaved text, so there is nothing to drop elsewhere.
  if (!grid.IsCurrentCell(row, column)) return;
  if (CGXControl* control = grid.GetCurrentCellControl()) {
    control->SetCurrentText(grid.GetValueRowCol(row, column));
    // Cleared last, so that the control ends up unmodified whatever setting the text did to the
    // flag.
    control->SetModify(FALSE);
  }
}

// `writes` must not push undo points itself: a failure takes back one step only, so anything it
// had already closed would remain.
void mteOperationRowEditing::RunAsOneUndoStep(MachiningTemplateInterface& machiningTemplate,
                                              const std::function<void()>& writes) {
  try {
    writes();
  } catch (const TemplateErrorException&) {
    // Close what was written as a step of its own and take it back: the template is as before.
    try {
      machiningTemplate.PushUndoPoint();
      machiningTemplate.Undo();
    } catch (const TemplateErrorException&) {
    }
    // Rethrows the error from `writes`. A second error during the rollback is swallowed above so
    // that it cannot replace the first.
    throw;
  }
  machiningTemplate.PushUndoPoint();
}

void mteOperationRowEditing::EndRowDeletion(mteMachiningTab& page, int& deletedRows, int& deleteFailures,
                                            const std::function<void()>& reload,
                                            const std::function<void()>& refresh) {
  // The counters belong to the caller and are cleared before anything else, so the next deletion
  // starts from zero even when there is no template. With 3 deleted and 1 failed, the 3 are undone
  // and the page reloads; with 3 and 0, the step is closed and the page refreshes.
  const int deleted = deletedRows;
  const bool failed = deleteFailures > 0;
  deletedRows = 0;
  deleteFailures = 0;
  MachiningTemplateInterface* machiningTemplate = page.GetTemplate();
  if (!machiningTemplate) return;
  // A deletion whose undo step cannot be closed is taken back like one that failed half way.
  bool takeBack = failed;
  if (!failed && deleted > 0) {
    try {
      machiningTemplate->PushUndoPoint();
    } catch (const TemplateErrorException& error) {
      page.ReportTemplateError(error, 0);
      takeBack = true;
    }
  }
  page.RunGuarded(0, [&] {
    if (takeBack) {
      // With nothing deleted there is no step of this deletion to undo, and an undo would reach an
      // earlier one; the page then only reloads.
      if (deleted > 0) {
        machiningTemplate->PushUndoPoint();
        machiningTemplate->Undo(nullptr);
      }
      reload();
      return;
    }
    refresh();
  });
}

void mteOperationRowEditing::UndoLastStep(mteMachiningTab& page, const std::function<void()>& reload) {
  MachiningTemplateInterface* machiningTemplate = page.GetTemplate();
  if (!machiningTemplate) return;
  page.RunGuarded(0, [&] {
    // With no step to undo the page is not reloaded either.
    if (machiningTemplate->GetUndoCount() <= 0) return;
    machiningTemplate->Undo(nullptr);
    reload();
  });
}

bool mteOperationRowEditing::CommitEntryRowAfterStore(mteMachiningTab& page, mteMachineMainGrid& grid, ROWCOL row,
                                                      const std::function<int32_t()>& store) {
  int32_t id = 0;
  // If storing fails, the function returns before touching the grid, so the entry row keeps what
  // was typed.
  if (!page.RunGuarded(row, [&] { id = store(); })) return false;
  // The new id goes onto column 0 before the commit, while `row` still denotes the entry row.
  grid.SetCellDBId(row, 0, mteAttGridIdDB, id);
  grid.ClearFilledColumns();
  grid.CommitEntryRow();
  return true;
}

}  // namespace Weldment
