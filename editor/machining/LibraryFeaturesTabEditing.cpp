// The library features page's editing: naming, pricing, pasting, deleting and undoing features in the
// upper grid and costs in the lower grid. A refused write is shown once (the template and the row) and the
// page shows the template's state again instead of keeping what the user typed.
#include <set>

#include "LibraryFeaturesTab.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteOperationRowEditing.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

namespace {

// The hint text doubles as an empty marker: a name cell that holds it counts as unfilled, both
// when the cell is checked and when the row is stored.
constexpr UINT kLibraryEditHint = 4097;
constexpr UINT kLibraryEditNotNumber = 4099;
constexpr UINT kLibraryEditNameCleared = 4101;
constexpr UINT kLibraryEditCostTooSmall = 4105;
constexpr UINT kLibraryEditEmptyCost = 4109;
constexpr UINT kLibraryEditNameTaken = 4313;
constexpr COLORREF kLibraryEditWhite = RGB(255, 255, 255);

using NumberText = mteOperationRowEditing::NumberText;

// Bit of a key column, in the form ResetEntryKeyCells expects: column 1 gives 1 << 2 = 4, column 2
// gives 2, column 3 gives 1. Any other column gives 0, which selects nothing when it is OR-ed in.
int LibraryKeyBit(ROWCOL column) { return column >= 1 && column <= 3 ? 1 << (3 - column) : 0; }

}  // namespace

// --- Upper grid: library features ---

int LibraryFeaturesTab::FeatureRowId(ROWCOL row) const {
  // The id sits as an attribute on column 0. A result of 0 means the row has no stored feature
  // yet, as in the entry row; storing then starts from an empty record and deleting skips the row.
  int id = 0;
  return m_upperGrid.GetCellDBId(row, 0, id) ? id : 0;
}

void LibraryFeaturesTab::FillDistributionList(mteGridCmb* pCombo) { FillSetupDistributionCombo(pCombo); }

// Closes the undo step of earlier pasted setup costs. Typed stores, lower-grid pastes and undo
// call it before their own work, so that pasted costs do not merge into the step that follows.
void LibraryFeaturesTab::PushPendingUndoPoint() {
  if (!m_undoPointPending || !m_pTemplate) return;
  // Cleared before the call, so a push that fails is not tried again by the next caller.
  m_undoPointPending = false;
  RunGuarded(0, [this] { m_pTemplate->PushUndoPoint(); });
}

// Compares the stored cell value with the text now in the cell to tell an untouched empty cell
// from a cleared one, then checks names for duplicates and setup costs for number format. The row
// is marked as edited at the very end, so a path that returns early leaves that mark as it was.
void LibraryFeaturesTab::OnLibraryFeatureValidateCell(ROWCOL row, ROWCOL column) {
  auto& grid = m_upperGrid;
  // Column 3 needs no check here: the store looks its text up and keeps the record's distribution
  // when the lookup finds nothing.
  if (row == 0 || column == 3) {
    grid.SetCellAccepted(TRUE);
    return;
  }
  const CString stored = mvuTrimmed(grid.GetValueRowCol(row, column));
  const CString live = mvuTrimmed(grid.GetCellText(row, column));
  const CString hint = LoadText(kLibraryEditHint);
  const bool last = grid.IsLastRow(row) != FALSE;
  BOOL shown = FALSE;
  // Nothing was there and nothing was typed. An empty setup cost is reported, an empty name is
  // not; in both cases the cell is refused, and an entry row gets its name hint back.
  if ((stored.IsEmpty() || stored.CompareNoCase(hint.GetString()) == 0) && live.IsEmpty()) {
    if (column == 2) {
      grid.EndEditWithMessage(IsActive(), &shown, kLibraryEditEmptyCost);
    } else {
      grid.EndEditWithMessage(FALSE, &shown, 0);
      if (column == 1 && last) grid.SetHintCell(row, 1);
    }
    grid.SetCellAccepted(FALSE);
    return;
  }
  if (live.IsEmpty()) {
    if (column == 1) {
      grid.EndEditWithMessage(IsActive(), &shown, kLibraryEditNameCleared);
      if (last) grid.SetHintCell(row, 1);
      grid.SetCellAccepted(FALSE);
    } else {
      // A cleared setup cost comes back.
      grid.EndEditWithMessage(FALSE, &shown, 0);
      grid.SetCellAccepted(TRUE);
    }
    return;
  }
  if (column == 1) {
    bool taken = false;
    // A failed lookup is not the same as a free name: the cell is refused, because it is unknown
    // whether the name exists.
    if (!RunGuarded(row, [&] { taken = m_pTemplate && m_pTemplate->LibraryFeatureNameExists(live); })) {
      grid.EndEditWithMessage(FALSE, &shown, 0);
      grid.SetCellAccepted(FALSE);
      return;
    }
    if (taken) {
      grid.EndEditWithMessage(IsActive(), &shown, kLibraryEditNameTaken);
      if (last) grid.SetHintCell(row, 1);
      grid.SetCellAccepted(TRUE);
      return;
    }
  } else if (column == 2) {
    double value = 0.0;
    // The number format is the sole test for a setup cost. The minimum in CheckCostText applies to
    // lower-grid costs.
    if (mteOperationRowEditing::ReadNumber(live, GetDecimalSeparator(), value) != NumberText::Valid) {
      grid.EndEditWithMessage(IsActive(), &shown, kLibraryEditNotNumber);
      grid.SetCellAccepted(FALSE);
      return;
    }
    grid.SetNumberCell4(row, 2, live);
    mteOperationRowEditing::DropPendingEdit(grid, row, 2);
  }
  // Filled columns are counted from 0, so the name in column 1 marks 0 and the setup cost in
  // column 2 marks 1.
  if (last) grid.MarkColumnFilled(column - 1);
  grid.SetEditedRow(row);
  grid.SetCellAccepted(TRUE);
}

// Writes one feature row. A refresh of 0 means the call comes from a paste: the write gets no undo
// step of its own and the lower grid is not reloaded. Any other value stores the row as one undo
// step and then reloads what depends on it.
void LibraryFeaturesTab::StoreLibraryFeatureRow(ROWCOL row, int refresh) {
  if (!m_pTemplate || row == 0) return;
  const bool pasted = refresh == 0;
  const CString separator = GetDecimalSeparator();
  if (pasted && m_upperGrid.IsLastRow(row)) {
    // A setup cost pasted into the entry row waits there for the rest of the row.
    double value = 0.0;
    if (mteOperationRowEditing::ReadNumber(m_upperGrid.GetValueRowCol(row, 2), separator, value) == NumberText::Valid)
      m_upperGrid.MarkColumnFilled(1);
    return;
  }
  if (!pasted) PushPendingUndoPoint();
  mvmLibraryFeatureNameInfo record;
  record.id = FeatureRowId(row);
  const auto loaded = m_loadedFeatures.find(record.id);
  const bool known = record.id != 0 && loaded != m_loadedFeatures.end();
  // Starting from the loaded record keeps each field that the cells do not replace below,
  // including the name when its cell is empty or shows the hint.
  if (known) record = loaded->second;
  const CString name = mvuTrimmed(m_upperGrid.GetValueRowCol(row, 1));
  if (!name.IsEmpty() && name.CompareNoCase(LoadText(kLibraryEditHint).GetString()) != 0) record.name = name;
  const CString costText = m_upperGrid.GetValueRowCol(row, 2);
  double cost = 0.0;
  if (mteOperationRowEditing::ReadNumber(costText, separator, cost) != NumberText::Valid) {
    // Only a paste brings a text the typed check would refuse: the row shows its record again.
    if (IsActive())
      mvcShowInformation(GetBridgeResourceHandle(), LoadText(kLibraryEditNotNumber), GetParent(), CString());
    if (known)
      m_upperGrid.SetNumberCell4(row, 2, mteOperationRowEditing::ShowNumber(record.setup_cost, separator));
    return;
  }
  bool changed = true;
  // CellValue gives back the loaded cost while the text is still its rounded form. A loaded
  // 12.34567 shown as 12.3457 is therefore written as 12.34567. A new row has nothing to compare
  // with and takes the parsed number.
  record.setup_cost = known ? mteOperationRowEditing::CellValue(costText, loaded->second.setup_cost, separator,
                                                                mteOperationRowEditing::kDisplayDecimals, changed)
                            : cost;
  // A negative result means the text matches no distribution; the record then keeps the one it
  // has.
  if (const int distribution = LookupCostBasisId(m_upperGrid.GetValueRowCol(row, 3)); distribution >= 0)
    record.setup_distribution = distribution;
  const bool stored = RunGuarded(row, [&] {
    if (pasted) {
      m_pTemplate->SetLibraryFeature(record);
      // Set after the write has returned, so a refused first row leaves no undo point pending.
      // Three pasted rows set it three times and still end in one undo point, pushed by
      // OnFeaturePasteWritten.
      m_undoPointPending = true;
    } else {
      mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] { m_pTemplate->SetLibraryFeature(record); });
    }
  });
  if (!stored) {
    RunGuarded(0, [this] { ReloadAll(); });
    return;
  }
  // Row id and loaded copy change after a successful write, so the next store compares the cell
  // text with what the template now holds.
  m_upperGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  m_loadedFeatures[record.id] = record;
  // The lower grid and its feature filter list features too, so a typed change reloads both. A
  // paste skips this for each of its rows.
  if (!pasted) RunGuarded(0, [this] {
      RefreshFilterList(kFeatureFilter);
      LoadRows();
    });
}

void LibraryFeaturesTab::OnFeaturePasteWritten() { PushPendingUndoPoint(); }

// Called per removed row; OnLibraryFeaturesDeleted finishes the batch. After the first failure the
// remaining rows are skipped. The lower grid's deletion uses the same two counters, so
// m_deleteFailures has to be 0 when a batch begins or none of its rows is deleted.
void LibraryFeaturesTab::OnLibraryFeatureRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate || m_deleteFailures > 0) return;
  const int id = FeatureRowId(row);
  if (id == 0) return;
  try {
    // The template deletes the feature's costs with it.
    m_pTemplate->DeleteLibraryFeature(id);
    // Counted once the template has returned, so the number covers successful deletions and not
    // attempts.
    ++m_deletedRows;
    m_loadedFeatures.erase(id);
  } catch (const TemplateErrorException& error) {
    ++m_deleteFailures;
    ReportTemplateError(error, row);
  }
}

void LibraryFeaturesTab::OnLibraryFeaturesDeleted() {
  PushPendingUndoPoint();
  // EndRowDeletion gets both counters and two ways to update the page: a full reload, or a
  // narrower refresh. The narrower one includes the class filter because a feature's costs, which
  // may span several classes, go with it.
  mteOperationRowEditing::EndRowDeletion(
      *this, m_deletedRows, m_deleteFailures, [this] { ReloadAll(); },
      [this] {
        RefreshFilterList(kClassFilter);
        RefreshFilterList(kFeatureFilter);
        LoadRows();
      });
}

// The undo history is the template's: whichever grid asked, both grids and the filters show the result.
void LibraryFeaturesTab::OnLibraryFeatureUndo() {
  // Pasted costs still waiting for their undo point get it first, so that they form a step of
  // their own for the undo to take back.
  PushPendingUndoPoint();
  mteOperationRowEditing::UndoLastStep(*this, [this] { ReloadAll(); });
}

void LibraryFeaturesTab::OnUndo() { OnLibraryFeatureUndo(); }

// --- Lower grid: combo lists ---

bool LibraryFeaturesTab::IsOpenPair(const mvmLibraryFeatureCostId& key) {
  // This asks whether a cost row exists, not whether the pair is priced. Without a template no
  // pair is open, so nothing is offered.
  return m_pTemplate && !m_pTemplate->LibraryFeatureCostExists(key);
}

bool LibraryFeaturesTab::HasOpenStockPair(int32_t classId, int32_t materialId, int32_t featureId) {
  if (!m_pTemplate) return false;
  // The template narrows by material and feature; the class is compared in the loop. With classId
  // 0 the first row returned is enough, and a null reader ends the loop at once.
  auto classes = m_pTemplate->GetClassesWithOpenLibraryFeatureCost(materialId, featureId);
  while (auto row = classes ? classes->GetNext() : nullptr)
    if (classId == 0 || row->first == classId) return true;
  return false;
}

// Offers the classes that still have an open pair within the material and feature filters, where a
// filter value of 0 sets no limit. The key text comes first with id 0 and stands for no choice.
void LibraryFeaturesTab::FillClassComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    const int c = FilterData(kClassFilter), m = FilterData(kMaterialFilter), f = FilterData(kFeatureFilter);
    pCombo->ResetContent();
    pCombo->SetItemData(pCombo->AddString(pCombo->GetKeyText()), 0);
    for (const auto& [id, name] :
         mteOperationRowEditing::ReadIdNames(m_pTemplate->GetClassesWithOpenLibraryFeatureCost(m, f))) {
      if (c != 0 && id != c) continue;
      const CString text = GetMaterialClassDisplayName(name);
      // Different classes can share a display name. The name is listed once, with the id of the
      // first class that has it.
      if (pCombo->FindStringExact(-1, text) >= 0) continue;
      // The id is attached at the index AddString returns, since a sorted list may insert the text
      // anywhere; a negative index means the text was not added.
      const int index = pCombo->AddString(text);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
    }
    // Keeps the cell's current value selected if it is still on offer, otherwise falls back to the
    // key text.
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

// Offers the stock materials of the row's class that still miss a cost. If the row has no class
// chosen, the entries of the class combo stand in for it, so that combo must be filled before this
// one.
void LibraryFeaturesTab::FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    pCombo->ResetContent();
    pCombo->SetItemData(pCombo->AddString(pCombo->GetKeyText()), 0);
    const ROWCOL row = pCombo->GetRow();
    int classId = 0;
    if (!pClassCombo || !m_lowerGrid.GetCellDBId(row, 1, classId)) {
      pCombo->SetCurSel(0);
      return;
    }
    std::vector<int32_t> classIds;
    if (classId < 1) {
      // With no class chosen, combo entries with ids 0, 7 and 9 give classIds {7, 9}; the 0 is the
      // key text.
      for (int i = 0; i < pClassCombo->GetCount(); ++i)
        if (const auto id = static_cast<int32_t>(pClassCombo->GetItemData(i)); id > 0) classIds.push_back(id);
    } else {
      classIds.push_back(classId);
    }
    const int m = FilterData(kMaterialFilter), f = FilterData(kFeatureFilter);
    for (int32_t id : classIds)
      for (const auto& [materialId, name] : StockMaterialsOf(id)) {
        if ((m != 0 && materialId != m) || !m_pTemplate->LibraryFeatureCostMissing(id, materialId, f)) continue;
        const int index = pCombo->AddString(GetMaterialDisplayName(name));
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(materialId));
      }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void LibraryFeaturesTab::FillFeatureComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    pCombo->ResetContent();
    pCombo->SetItemData(pCombo->AddString(pCombo->GetKeyText()), 0);
    const ROWCOL row = pCombo->GetRow();
    int classId = 0, materialId = 0;
    // Both cells must carry an id attribute, otherwise the list holds the key text alone.
    if (m_lowerGrid.GetCellDBId(row, 1, classId) && m_lowerGrid.GetCellDBId(row, 2, materialId)) {
      auto reader = m_pTemplate->GetLibraryFeatureCostTable(classId, materialId, FilterData(kFeatureFilter));
      mvmLibraryFeatureCostInfo record;
      // A stored cost of 0 is no open pair: offering it would insert the pair a second time.
      while (reader && reader->ReadNext(record)) {
        const auto& key = std::get<0>(record);
        if (std::get<5>(record) > kPricedAbove || !IsOpenPair(key)) continue;
        const int index = pCombo->AddString(std::get<4>(record));
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(key.id_operation));
      }
    }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

// --- Lower grid: choices ---

mteGridCmb* LibraryFeaturesTab::KeyCombo(ROWCOL column) const {
  switch (column) {
    case 1: return m_lowerGrid.GetClassCombo();
    case 2: return m_lowerGrid.GetMaterialCombo();
    case 3: return m_lowerGrid.GetFeatureCombo();
    default: return nullptr;
  }
}

// Puts the combo's selection into the cell as text plus id. Returns false, with the cell
// untouched, when nothing or the key text is selected, so callers can treat true as a real choice.
bool LibraryFeaturesTab::ChooseKey(mteGridCmb* pCombo, ROWCOL row, ROWCOL column) {
  // Indexed by column, so only columns 1 to 3 may be passed in.
  static constexpr WORD kControls[] = {0, mteMaterialGeneralCmbId, mteMaterialUserNameCmbId, mteLibraryFeaturesCmbId};
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return false;
  CString chosen;
  pCombo->GetLBText(selected, chosen);
  if (chosen.CompareNoCase(pCombo->GetKeyText().GetString()) == 0) return false;
  m_lowerGrid.SetControlCell(row, column, kControls[column], chosen, FALSE);
  m_lowerGrid.SetCellDBId(row, column, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  // The key text goes once a real choice is made. This has to follow the GetItemData call above,
  // because deleting entry 0 moves the rest up: what was index 3 becomes index 2 and `selected`
  // would point at the wrong entry.
  if (pCombo->FindStringExact(-1, pCombo->GetKeyText()) == 0) pCombo->DeleteString(0);
  pCombo->SetActive(FALSE);
  pCombo->Store();
  return true;
}

// Works on the last row, whatever row the caller is handling. Bits 3, for example, empty the
// material and feature cells and leave the class.
void LibraryFeaturesTab::ResetEntryKeyCells(int bits) {
  const ROWCOL entry = m_lowerGrid.GetRowCount();
  if (bits == 0 || entry < m_lowerGrid.GetFirstDataRow()) return;
  m_lowerGrid.ResetEntryRowCells(bits);
  // An emptied key cell keeps no id of its former choice.
  for (ROWCOL column = 1; column <= 3; ++column) {
    if ((bits & LibraryKeyBit(column)) == 0) continue;
    CGXStyle style;
    // The style is read, stripped of its id and written back whole with gxCopy. Merging it into
    // the cell's existing style would leave the id in place, and the completeness checks would
    // accept a choice the user no longer sees.
    m_lowerGrid.GetStyleRowCol(entry, column, style, gxCopy);
    style.RemoveUserAttribute(mteAttGridIdDB);
    const BOOL locked = m_lowerGrid.UnlockReadOnly();
    m_lowerGrid.SetStyleRange(CGXRange(entry, column), style, gxCopy);
    if (locked) m_lowerGrid.LockReadOnly();
  }
}

// Drives the entry row from left to right: a closed list stores its choice, clears the choices
// that depend on it, then opens the next list, moves to the cost, or commits the row if it is
// complete.
void LibraryFeaturesTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_lowerGrid.GetCurrentCell(row, column)) return;
  mteGridCmb* combo = KeyCombo(column);
  // The handle in lParam identifies the sender; a list other than the current cell's combo is
  // ignored.
  if (!combo || reinterpret_cast<HWND>(lParam) != combo->m_hWnd) return;
  RunGuarded(row, [&] {
    const bool chose = ChooseKey(combo, row, column);
    if (!chose) {
      const int selected = combo->GetCurSel();
      CString text;
      if (selected >= 0) combo->GetLBText(selected, text);
      // Picking the key text in the material or feature list means "no choice", so the cell goes
      // back to its empty state.
      if (column != 1 && selected >= 0 && text.CompareNoCase(combo->GetKeyText().GetString()) == 0) {
        RevertComboCell(row, column, combo);
        combo->NotifySelectionChanged();
      }
      return;
    }
    if (!IsEntryRow(row)) return;
    // A new class or material makes the choices to its right stale (unless a filter presets them).
    int stale = 0;
    // With no filters set, a class choice gives 2 | 1 = 3 and clears material and feature, a
    // material choice gives 1, and a feature choice gives 0. With a feature filter set, a class
    // choice gives 2 and the preset feature stays.
    if (column == 1 && FilterData(kMaterialFilter) == 0) stale |= LibraryKeyBit(2);
    if (column <= 2 && FilterData(kFeatureFilter) == 0) stale |= LibraryKeyBit(3);
    ResetEntryKeyCells(stale);
    if (column == 1) {
      m_lowerGrid.DropDownMaterialCombo(row);
      return;
    }
    m_lowerGrid.SetEditedRow(row);
    // The row can be complete already when the cost was typed before the keys; it is then stored
    // without a visit to the cost cell.
    if (IsCostRowComplete(row)) {
      CommitEditedRow(row);
      return;
    }
    if (column == 2) m_lowerGrid.DropDownFeatureCombo(row);
    else m_lowerGrid.SetCurrentCell(row, 4);
  });
}

// Empties an entry-row key cell when the cell or its list shows the key text, that is, when it was
// left without a choice. An empty key text is ruled out first, because it would match any empty
// cell.
void LibraryFeaturesTab::RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !IsEntryRow(row)) return;
  const CString hint = pCombo->GetKeyText();
  CString chosen;
  if (const int selected = pCombo->GetCurSel(); selected >= 0) pCombo->GetLBText(selected, chosen);
  const CString cell = mvuTrimmed(m_lowerGrid.GetValueRowCol(row, column));
  if (hint.IsEmpty() ||
      (cell.CompareNoCase(hint.GetString()) != 0 && chosen.CompareNoCase(hint.GetString()) != 0))
    return;
  // A column preset by its filter stays as the filter shows it.
  if (FilterData(static_cast<int>(column)) == 0) ResetEntryKeyCells(LibraryKeyBit(column));
}

// Compares ids rather than names, and looks the material up among the class's stock materials, so
// a material left over from another class does not pass.
bool LibraryFeaturesTab::IsMaterialOfClass(ROWCOL row) {
  int classId = 0, materialId = 0;
  if (!m_lowerGrid.GetCellDBId(row, 1, classId) || !m_lowerGrid.GetCellDBId(row, 2, materialId) || classId == 0 ||
      materialId == 0)
    return false;
  for (const auto& [id, name] : StockMaterialsOf(classId))
    if (id == materialId) return true;
  return false;
}

// Besides answering, this marks the entry row's filled columns as it goes and stops at the first
// gap. CommitEditedRow relies on those marks through AreRequiredColumnsFilled. Class and material
// are marked together because they are checked as a pair.
bool LibraryFeaturesTab::IsCostRowComplete(ROWCOL row) {
  const bool last = IsEntryRow(row);
  if (!IsMaterialOfClass(row)) return false;
  if (last) {
    m_lowerGrid.MarkColumnFilled(0);
    m_lowerGrid.MarkColumnFilled(1);
  }
  int featureId = 0;
  if (!m_lowerGrid.GetCellDBId(row, 3, featureId) || featureId == 0) return false;
  if (last) m_lowerGrid.MarkColumnFilled(2);
  if (mvuTrimmed(m_lowerGrid.GetCellText(row, 4)).IsEmpty()) return false;
  if (last) m_lowerGrid.MarkColumnFilled(3);
  return true;
}

// --- Lower grid: typing and storing ---

UINT LibraryFeaturesTab::CheckCostText(const CString& text, double& value) const {
  switch (mteOperationRowEditing::ReadNumber(text, GetDecimalSeparator(), value)) {
    case NumberText::Empty: return kLibraryEditEmptyCost;
    case NumberText::Invalid: return kLibraryEditNotNumber;
    case NumberText::Valid: break;
  }
  // The limit itself is refused: 0.00001 is too small, while 0.0001 passes.
  return value > kSmallestCost ? 0 : kLibraryEditCostTooSmall;
}

// Checks the cost column; choices in the key columns are handled by OnGridCommand when their list
// closes. Nothing is stored here: an accepted cost marks the row as edited, and OnEndEditing
// commits it.
void LibraryFeaturesTab::OnValidateCell(ROWCOL row, ROWCOL column) {
  auto& grid = m_lowerGrid;
  if (column != 4) {
    grid.SetCellAccepted(TRUE);
    return;
  }
  const CString stored = mvuTrimmed(grid.GetValueRowCol(row, column));
  const CString live = mvuTrimmed(grid.GetCellText(row, column));
  BOOL shown = FALSE;
  if (stored.IsEmpty() && live.IsEmpty()) {
    grid.EndEditWithMessage(IsActive(), &shown, kLibraryEditEmptyCost);
    grid.SetCellAccepted(FALSE);
    return;
  }
  if (live.IsEmpty()) {
    // A cleared cost comes back.
    grid.EndEditWithMessage(FALSE, &shown, 0);
    grid.SetCellAccepted(TRUE);
    return;
  }
  double value = 0.0;
  if (const UINT message = CheckCostText(live, value); message != 0) {
    grid.EndEditWithMessage(IsActive(), &shown, message);
    grid.SetCellAccepted(FALSE);
    return;
  }
  grid.SetNumberCellColored(row, column, live, mteOperationRowEditing::kDisplayDecimals, kLibraryEditWhite);
  mteOperationRowEditing::DropPendingEdit(grid, row, column);
  // The result is ignored on purpose; the call is made for the filled-column marks it sets on the
  // entry row.
  RunGuarded(row, [&] { IsCostRowComplete(row); });
  grid.SetEditedRow(row);
  grid.SetCellAccepted(TRUE);
}

void LibraryFeaturesTab::OnEndEditing(ROWCOL row, ROWCOL column) {
  if (IsActive() && column >= 1 && column <= 3) RevertComboCell(row, column, KeyCombo(column));
  // No edited row means that no accepted change is waiting, so there is nothing to commit.
  if (m_lowerGrid.GetEditedRow() == 0) {
    m_lowerGrid.SetEndEditAccepted(TRUE);
    return;
  }
  if (column == 4) RunGuarded(row, [&] { CommitEditedRow(row); });
}

// An existing row is stored and refreshed by StoreRow. The entry row passes 0 instead and
// refreshes here, after it has become a normal row with a new entry row below it.
void LibraryFeaturesTab::CommitEditedRow(ROWCOL row) {
  PushPendingUndoPoint();
  if (!IsEntryRow(row)) {
    StoreRow(row, 1);
  } else if (m_lowerGrid.AreRequiredColumnsFilled() && IsCostRowComplete(row) && StoreRow(row, 0)) {
    // Stored first: a row the template refused gets no entry row below it.
    m_lowerGrid.ClearFilledColumns();
    m_lowerGrid.CommitEntryRow();
    UpdateAllRowsEditability();
    ApplyFilters();
  }
  // Reset on each outcome, including a refused or incomplete row, so that leaving the cell again
  // does not repeat the store.
  m_lowerGrid.SetEditedRow(0);
}

// Builds the record from the ids and texts in the cells. Returns false if a key cell has no id, or
// if a row without a loaded cost holds a text that CheckCostText refuses.
bool LibraryFeaturesTab::ReadCostRecord(ROWCOL row, mvmLibraryFeatureCostInfo& record, mvmLibraryFeatureCostId& oldKey,
                                        bool& changed) {
  int classId = 0, materialId = 0, featureId = 0;
  if (!m_lowerGrid.GetCellDBId(row, 1, classId) || !m_lowerGrid.GetCellDBId(row, 2, materialId) ||
      !m_lowerGrid.GetCellDBId(row, 3, featureId))
    return false;
  mvmLibraryFeatureCostId key;
  key.id_material = materialId;
  key.id_operation = featureId;
  int32_t oldClass = 0;
  oldKey = mvmLibraryFeatureCostId{};
  // Column 0 holds the pair the row was last stored under, while columns 1 to 3 hold the pair it
  // shows now. They differ when a key was changed, and oldKey then names the cost row to replace.
  const bool stored = GetCellKeyAttribute(m_lowerGrid, row, 0, oldKey, oldClass);
  const CString text = m_lowerGrid.GetValueRowCol(row, 4);
  double cost = 0.0;
  changed = true;
  if (auto loaded = stored ? m_loadedCosts.find(PackKey(oldKey)) : m_loadedCosts.end(); loaded != m_loadedCosts.end()) {
    // A loaded cost of 0.12345678 shown as 0.1235 comes back unrounded with `changed` false, so
    // leaving the cell as it was writes nothing.
    cost = mteOperationRowEditing::CellValue(text, loaded->second, GetDecimalSeparator(),
                                             mteOperationRowEditing::kDisplayDecimals, changed);
    // A different pair is a change even if the cost text is untouched.
    changed = changed || PackKey(key) != PackKey(oldKey);
  } else if (CheckCostText(text, cost) != 0) {
    return false;
  }
  // A pair that has a cost row already is updated, never inserted a second time.
  if (!stored && m_pTemplate->LibraryFeatureCostExists(key)) oldKey = key;
  record = mvmLibraryFeatureCostInfo(key, classId, m_lowerGrid.GetValueRowCol(row, 1),
                                     m_lowerGrid.GetValueRowCol(row, 2), m_lowerGrid.GetValueRowCol(row, 3), cost);
  return true;
}

// To be called after a successful write: it makes the written pair and cost the basis for the next
// ReadCostRecord on this row.
void LibraryFeaturesTab::KeepStoredCost(ROWCOL row, const mvmLibraryFeatureCostInfo& record) {
  const mvmLibraryFeatureCostId& key = std::get<0>(record);
  SetCellKeyAttribute(m_lowerGrid, row, 0, mteAttLibFeatureMainGridKey, key, std::get<1>(record));
  m_loadedCosts[PackKey(key)] = std::get<5>(record);
}

// There are three ways out. A template error reloads the rows and returns false; an incomplete row
// returns false and keeps its cells; an unchanged row returns true without a write or an undo
// step.
bool LibraryFeaturesTab::StoreRow(ROWCOL row, int refresh) {
  if (!m_pTemplate) return false;
  mvmLibraryFeatureCostInfo record;
  mvmLibraryFeatureCostId oldKey;
  bool changed = true;
  bool stored = false;
  const bool ran = RunGuarded(row, [&] {
    // This leaves the lambda, not the method: `ran` is true and `stored` stays false, which tells
    // an incomplete row from a failed write.
    if (!ReadCostRecord(row, record, oldKey, changed)) return;
    if (changed)
      mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate,
                                               [&] { m_pTemplate->SetLibraryFeatureCost(record, oldKey); });
    stored = true;
  });
  if (!ran) {
    RunGuarded(0, [this] { LoadRows(); });
    return false;
  }
  if (!stored) return false;
  KeepStoredCost(row, record);
  if (refresh == 1) {
    UpdateAllRowsEditability();
    ApplyFilters();
  }
  return true;
}

// --- Lower grid: paste ---

void LibraryFeaturesTab::OnPasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!m_lowerGrid.GetSelection(rows, columns)) return;
  std::vector<std::tuple<ROWCOL, ROWCOL, CString>> cells;
  // The block is laid over the selection by position, not by row number, and the smaller size
  // wins: a block of 2 rows pasted on 3 selected rows leaves the third as it was.
  for (int i = 0; i < static_cast<int>(rows.size()) && i < block.GetRowCount(); ++i)
    for (int j = 0; j < static_cast<int>(columns.size()) && j < block.GetColumnCount(); ++j)
      cells.emplace_back(rows[static_cast<size_t>(i)], columns[static_cast<size_t>(j)], block.GetCell(i, j));
  PasteCosts(cells);
}

void LibraryFeaturesTab::OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (!m_lowerGrid.GetSelection(rows, columns) || block.IsEmpty()) return;
  std::vector<std::tuple<ROWCOL, ROWCOL, CString>> cells;
  // A single value fills the whole selection; of a larger block the first cell is used.
  for (ROWCOL row : rows)
    for (ROWCOL column : columns) cells.emplace_back(row, column, block.GetFirstCell());
  PasteCosts(cells);
}

// Works in three stages: check all texts, put them into the cells, then store. The order matters
// because ReadCostRecord reads the cells, and because a refusal in the first stage leaves the grid
// unchanged.
void LibraryFeaturesTab::PasteCosts(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells) {
  if (cells.empty() || !m_pTemplate) return;
  PushPendingUndoPoint();
  // The whole paste is checked as a typed cost is: one refused text refuses it all.
  for (const auto& [row, column, text] : cells) {
    double value = 0.0;
    // Key columns take no pasted text, so a selection that reaches into them refuses the whole
    // paste.
    const UINT message = column != 4 ? kLibraryEditNotNumber : CheckCostText(text, value);
    if (message != 0) {
      if (IsActive()) mvcShowInformation(GetBridgeResourceHandle(), LoadText(message), GetParent(), CString());
      return;
    }
  }
  for (const auto& [row, column, text] : cells)
    m_lowerGrid.SetNumberCellColored(row, column, mvuTrimmed(text), mteOperationRowEditing::kDisplayDecimals,
                                     kLibraryEditWhite);
  // A set, so a row that occurs in several cells is stored once. The entry row is kept apart
  // because it has to go through CommitEditedRow to become a normal row.
  std::set<ROWCOL> dataRows;
  bool entryTouched = false;
  for (const auto& cell : cells) {
    if (IsEntryRow(std::get<0>(cell))) entryTouched = true;
    else dataRows.insert(std::get<0>(cell));
  }
  // The changed stored rows are written as one undo step.
  std::vector<std::pair<ROWCOL, mvmLibraryFeatureCostInfo>> written;
  const bool ran = RunGuarded(dataRows.empty() ? 0 : *dataRows.begin(), [&] {
    std::vector<std::tuple<ROWCOL, mvmLibraryFeatureCostInfo, mvmLibraryFeatureCostId>> records;
    for (ROWCOL row : dataRows) {
      mvmLibraryFeatureCostInfo record;
      mvmLibraryFeatureCostId oldKey;
      bool changed = true;
      // All records are read before the first write, and unchanged or unreadable rows drop out. If
      // none is left, no undo step is made.
      if (ReadCostRecord(row, record, oldKey, changed) && changed) records.emplace_back(row, record, oldKey);
    }
    if (records.empty()) return;
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      for (const auto& [row, record, oldKey] : records) m_pTemplate->SetLibraryFeatureCost(record, oldKey);
    });
    // Reached when the whole step has succeeded, so KeepStoredCost does not record a cost from a
    // paste that failed halfway.
    for (const auto& [row, record, oldKey] : records) written.emplace_back(row, record);
  });
  // The cells already show the pasted texts, so a refused write needs a reload to bring the
  // template's costs back.
  if (!ran) {
    RunGuarded(0, [this] { LoadRows(); });
    return;
  }
  for (const auto& [row, record] : written) KeepStoredCost(row, record);
  // The entry row is committed as an undo step of its own: a paste over two stored rows and a
  // complete entry row gives two steps. If its keys are not chosen yet, the pasted cost stays in
  // the cell and waits for them.
  if (entryTouched) {
    const ROWCOL entry = m_lowerGrid.GetRowCount();
    RunGuarded(entry, [&] {
      if (IsCostRowComplete(entry)) {
        m_lowerGrid.SetEditedRow(entry);
        CommitEditedRow(entry);
      }
    });
  }
}

// --- Lower grid: deleting ---

void LibraryFeaturesTab::OnRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate || m_deleteFailures > 0) return;
  mvmLibraryFeatureCostId key;
  int32_t classId = 0;
  // A row without a key attribute, such as the entry row, has no stored cost to delete.
  if (!GetCellKeyAttribute(m_lowerGrid, row, 0, key, classId)) return;
  try {
    m_pTemplate->DeleteLibraryFeatureCost(key);
    ++m_deletedRows;
    m_loadedCosts.erase(PackKey(key));
  } catch (const TemplateErrorException& error) {
    ++m_deleteFailures;
    ReportTemplateError(error, row);
  }
}

// Ends a batch of OnRowRemoved calls, either by reloading the rows or by refreshing the feature
// list, the editability and the filters around the rows that are left.
void LibraryFeaturesTab::OnRowsDeleted() {
  PushPendingUndoPoint();
  mteOperationRowEditing::EndRowDeletion(
      *this, m_deletedRows, m_deleteFailures, [this] { LoadRows(); },
      [this] {
        RefreshFilterList(kFeatureFilter);
        UpdateAllRowsEditability();
        ApplyFilters();
      });
}

}  // namespace Weldment::Machining
