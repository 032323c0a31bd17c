// The cut-plate stock page's editing: combo choices, typed times, storing, the duplicate message, paste,
// delete and undo.
#include "CutPlateStockTab.h"
#include "TemplateErrorException.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "ui/WinUser.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteOperationRowEditing.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

namespace Weldment::Machining {

namespace {

constexpr ROWCOL kCutPlateEditClassCol = 1;
constexpr ROWCOL kCutPlateEditMaterialCol = 2;
constexpr ROWCOL kCutPlateEditMachineCol = 3;
constexpr ROWCOL kCutPlateEditThicknessCol = 4;
constexpr ROWCOL kCutPlateEditTimeCol = 5;
constexpr COLORREF kCutPlateEditWhite = 0xFFFFFF;
constexpr WORD kCutPlateEditControls[] = {0, mteMaterialGeneralCmbId, mteMaterialUserNameCmbId,
                                          mteMachineOperationCmbId, mteThicknessCmbId};

bool IsCutPlateHighlight(const CGXGridCore& grid, ROWCOL row, ROWCOL column) {
  CGXStyle style;
  grid.GetStyleRowCol(row, column, style);
  if (!style.GetIncludeInterior()) return false;
  const COLORREF color = style.GetInterior();
  return color == 0xFACE87 || color == 0x90EE90;
}

}  // namespace

bool CutPlateStockTab::ReadRowRecord(ROWCOL row, mvmCutMachineCostInfo& record) {
  int ids[5] = {};
  for (ROWCOL column = kCutPlateEditClassCol; column <= kCutPlateEditThicknessCol; ++column)
    if (!m_mainGrid.GetCellDBId(row, column, ids[column])) return false;
  const mvmCutMachineCostInfo* loaded = LoadedRecord(row);
  record = loaded ? *loaded : mvmCutMachineCostInfo();
  record.id = RowId(row);
  record.general_id = ids[kCutPlateEditClassCol];
  record.material_id = ids[kCutPlateEditMaterialCol];
  record.machine_id = ids[kCutPlateEditMachineCol];
  record.general_name = mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditClassCol));
  record.material_name = mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditMaterialCol));
  record.machine_name = mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditMachineCol));
  const CString separator = GetDecimalSeparator();
  // The thickness text is read only for a thickness the user chose; a kept one keeps its stored value.
  if (!loaded || ids[kCutPlateEditThicknessCol] != loaded->thickness_id) {
    double value = 0.0;
    if (mteOperationRowEditing::ReadNumber(mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditThicknessCol)),
                                           separator, value) == mteOperationRowEditing::NumberText::Valid)
      record.thickness = value;
  }
  record.thickness_id = ids[kCutPlateEditThicknessCol];
  if (!m_mainGrid.HasCostColumn()) return true;
  const CString time = mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditTimeCol));
  if (loaded) {
    // A time the cell still shows keeps its stored value: 0.004 shown as 0.00 stays 0.004.
    bool changed = false;
    record.time_per_cut_length =
        mteOperationRowEditing::CellValue(time, loaded->time_per_cut_length, separator, kTimeDecimals, changed);
  } else {
    double typed = 0.0;
    record.time_per_cut_length =
        mteOperationRowEditing::ReadNumber(time, separator, typed) == mteOperationRowEditing::NumberText::Valid ? typed
                                                                                                                : 0.0;
  }
  return true;
}

bool CutPlateStockTab::IsMaterialOfClass(ROWCOL row) {
  int classId = 0, materialId = 0;
  if (!m_mainGrid.GetCellDBId(row, kCutPlateEditClassCol, classId) ||
      !m_mainGrid.GetCellDBId(row, kCutPlateEditMaterialCol, materialId) || classId == 0 || materialId == 0 ||
      !m_pTemplate)
    return false;
  for (const auto& [id, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetPlateMaterialsOfClass(classId)))
    if (id == materialId) return true;
  return false;
}

bool CutPlateStockTab::HasPlateOfThickness(ROWCOL row, int thicknessId) {
  int classId = 0, materialId = 0;
  m_mainGrid.GetCellDBId(row, kCutPlateEditClassCol, classId);
  m_mainGrid.GetCellDBId(row, kCutPlateEditMaterialCol, materialId);
  for (const auto& item : SortedThicknesses(classId, materialId, false))
    if (item.id == thicknessId) return true;
  return false;
}

int CutPlateStockTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = IsEntryRow(row);
  if (!IsMaterialOfClass(row)) return kNoMaterialOfClass;
  if (entry) {
    m_mainGrid.MarkColumnFilled(0);
    m_mainGrid.MarkColumnFilled(1);
  }
  int machineId = 0, thicknessId = 0;
  if (!m_mainGrid.GetCellDBId(row, kCutPlateEditMachineCol, machineId) || machineId == 0) return kNoMachine;
  if (entry) m_mainGrid.MarkColumnFilled(2);
  if (!m_mainGrid.GetCellDBId(row, kCutPlateEditThicknessCol, thicknessId) || thicknessId == 0) return kNoThickness;
  // A thickness kept from another material (its class or material changed) names no plate of this one.
  if (!HasPlateOfThickness(row, thicknessId)) return kNoThickness;
  if (entry) m_mainGrid.MarkColumnFilled(3);
  if (skipDuplicateCheck != 1 && m_pTemplate) {
    mvmCutMachineCostInfo record;
    if (ReadRowRecord(row, record)) {
      // A stored row that keeps its own key is no duplicate of itself.
      const mvmCutMachineCostInfo* loaded = LoadedRecord(row);
      const bool ownKey = loaded && loaded->general_id == record.general_id &&
                          loaded->material_id == record.material_id && loaded->machine_id == record.machine_id &&
                          loaded->thickness_id == record.thickness_id;
      if (!ownKey && m_pTemplate->CutOperationCostRowExists(record.general_id, record.material_id, record.machine_id,
                                                            record.thickness_id))
        return kDuplicateRow;
    }
  }
  if (!InDialog()) {
    if (mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditTimeCol)).IsEmpty()) return kNoTime;
    if (entry) m_mainGrid.MarkColumnFilled(4);
  }
  return kRowComplete;
}

int CutPlateStockTab::GetRowChangeMask(ROWCOL row) {
  if (IsEntryRow(row)) return 0x1F;
  const mvmCutMachineCostInfo* loaded = LoadedRecord(row);
  if (!loaded) return 0;
  int ids[5] = {};
  for (ROWCOL column = kCutPlateEditClassCol; column <= kCutPlateEditThicknessCol; ++column)
    m_mainGrid.GetCellDBId(row, column, ids[column]);
  int mask = 0;
  if (ids[kCutPlateEditClassCol] != loaded->general_id) mask |= 1;
  if (ids[kCutPlateEditMaterialCol] != loaded->material_id) mask |= 2;
  if (ids[kCutPlateEditMachineCol] != loaded->machine_id) mask |= 4;
  if (ids[kCutPlateEditThicknessCol] != loaded->thickness_id) mask |= 8;
  mvmCutMachineCostInfo record;
  if (m_mainGrid.HasCostColumn() && ReadRowRecord(row, record) &&
      record.time_per_cut_length != loaded->time_per_cut_length)
    mask |= 16;
  return mask;
}

// --- Combo lists ---

void CutPlateStockTab::FillCutComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    pCombo->ResetContent();
    const int hint = pCombo->AddString(pCombo->GetKeyText());
    if (hint >= 0) pCombo->SetItemData(hint, 0);
    auto reader = m_pTemplate->GetCutOperations();
    mvmCutMachineInfo machine;
    while (reader && reader->ReadNext(machine)) {
      const int index = pCombo->AddString(machine.name);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(machine.id));
    }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void CutPlateStockTab::FillThicknessComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    const ROWCOL row = pCombo->GetRow();
    int classId = 0, materialId = 0;
    m_mainGrid.GetCellDBId(row, kCutPlateEditClassCol, classId);
    m_mainGrid.GetCellDBId(row, kCutPlateEditMaterialCol, materialId);
    pCombo->ResetContent();
    for (const auto& item : SortedThicknesses(classId, materialId, false)) {
      const int index = pCombo->AddString(ThicknessText(item.value));
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(item.id));
    }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

// --- Choices ---

mteGridCmb* CutPlateStockTab::KeyCombo(ROWCOL column) const {
  switch (column) {
    case kCutPlateEditClassCol: return m_mainGrid.GetClassCombo();
    case kCutPlateEditMaterialCol: return m_mainGrid.GetMaterialCombo();
    case kCutPlateEditMachineCol: return m_mainGrid.GetOperationCombo();
    case kCutPlateEditThicknessCol: return m_mainGrid.GetThicknessCombo();
    default: return nullptr;
  }
}

bool CutPlateStockTab::ChooseKey(mteGridCmb* pCombo, ROWCOL row, ROWCOL column) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return false;
  CString chosen;
  pCombo->GetLBText(selected, chosen);
  const CString hint = pCombo->GetKeyText();
  if (!hint.IsEmpty() && chosen.CompareNoCase(hint.GetString()) == 0) return false;
  if (IsCutPlateHighlight(m_mainGrid, row, column)) m_mainGrid.RestoreRowColors(row);
  const CString previous = m_mainGrid.GetValueRowCol(row, column);
  m_mainGrid.SetControlCell(row, column, kCutPlateEditControls[column], chosen, FALSE);
  m_mainGrid.SetCellDBId(row, column, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  if (!hint.IsEmpty() && pCombo->FindStringExact(-1, hint) == 0) pCombo->DeleteString(0);
  pCombo->SetActive(FALSE);
  pCombo->Store();
  OnKeyChosenInDialog(row, column, chosen, previous);
  return true;
}

void CutPlateStockTab::OnKeyChosenInDialog(ROWCOL row, ROWCOL column, const CString& chosen, const CString& previous) {
  if (!InDialog() || chosen == previous) return;
  CWnd* ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr;
  if (column == kCutPlateEditClassCol) {
    // Another class wants a material of its own before OK.
    const CString hint = LoadText(4174);
    m_mainGrid.SetControlCell(row, kCutPlateEditMaterialCol, mteMaterialUserNameCmbId, hint, TRUE);
    if (ok) ok->EnableWindow(m_mainGrid.GetValueRowCol(1, kCutPlateEditMaterialCol) != hint);
    return;
  }
  if (!ok) return;
  ok->EnableWindow(TRUE);
  ok->SetFocus();
}

void CutPlateStockTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_mainGrid.GetCurrentCell(row, column)) return;
  mteGridCmb* combo = KeyCombo(column);
  if (!combo || reinterpret_cast<HWND>(lParam) != combo->m_hWnd) return;
  RunGuarded(row, [&] {
    const bool chose = ChooseKey(combo, row, column);
    if (column == kCutPlateEditClassCol) {
      if (chose && (!InDialog() || m_mainGrid.GetValueRowCol(row, kCutPlateEditMaterialCol) == LoadText(4174)))
        m_mainGrid.DropDownMaterialCombo(row);
      return;
    }
    if (!chose) {
      if (column == kCutPlateEditMaterialCol || column == kCutPlateEditMachineCol) {
        RevertComboCell(row, column, combo);
        combo->NotifySelectionChanged();
      }
      return;
    }
    if (column == kCutPlateEditMaterialCol && !InDialog()) m_mainGrid.DropDownOperationCombo(row);
    if (column == kCutPlateEditMachineCol) m_mainGrid.RefreshThicknessCombo(row);
    m_mainGrid.SetEditedRow(row);
    if (InDialog()) return;
    const int code = ValidateRow(row, 0);
    if (GetRowChangeMask(row) == 0) return;
    if (code == kRowComplete) CommitEditedRow(row);
    else ShowRowError(code, row);
  });
}

void CutPlateStockTab::RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const CString hint = pCombo->GetKeyText();
  if (hint.IsEmpty()) return;
  CString chosen;
  if (const int selected = pCombo->GetCurSel(); selected >= 0) pCombo->GetLBText(selected, chosen);
  const CString cell = mvuTrimmed(m_mainGrid.GetValueRowCol(row, column));
  if (cell.CompareNoCase(hint.GetString()) != 0 && chosen.CompareNoCase(hint.GetString()) != 0) return;
  // In the copy-as dialog the common record's value comes back.
  if (RowId(row) != 0 || InDialog()) RestoreCellValue(row, column);
  else if (IsEntryRow(row)) m_mainGrid.ResetEntryRowCells(1 << (4 - column));
}

void CutPlateStockTab::RestoreCellValue(ROWCOL row, ROWCOL column) {
  if (!m_pTemplate) return;
  auto stored = m_pTemplate->GetCutOperationCostById(RowId(row), 0);
  if (!stored) return;
  if (column == kCutPlateEditClassCol || column == kCutPlateEditMaterialCol) {
    m_mainGrid.SetControlCell(row, kCutPlateEditClassCol, mteMaterialGeneralCmbId,
                              GetMaterialClassDisplayName(stored->general_name), FALSE);
    m_mainGrid.SetCellDBId(row, kCutPlateEditClassCol, mteAttGridIdDB, stored->general_id);
  }
  if (column == kCutPlateEditMaterialCol) {
    m_mainGrid.SetControlCell(row, kCutPlateEditMaterialCol, mteMaterialUserNameCmbId,
                              GetMaterialDisplayName(stored->material_name), FALSE);
    m_mainGrid.SetCellDBId(row, kCutPlateEditMaterialCol, mteAttGridIdDB, stored->material_id);
  }
  if (column == kCutPlateEditMachineCol) {
    m_mainGrid.SetControlCell(row, kCutPlateEditMachineCol, mteMachineOperationCmbId, stored->machine_name, FALSE);
    m_mainGrid.SetCellDBId(row, kCutPlateEditMachineCol, mteAttGridIdDB, stored->machine_id);
  }
  if (column == kCutPlateEditThicknessCol) {
    m_mainGrid.SetControlCell(row, kCutPlateEditThicknessCol, mteThicknessCmbId, ThicknessText(stored->thickness),
                              FALSE);
    m_mainGrid.SetCellDBId(row, kCutPlateEditThicknessCol, mteAttGridIdDB, stored->thickness_id);
  }
  UpdateRowEditability(row);
}

void CutPlateStockTab::RestoreRow(ROWCOL row) {
  if (!m_pTemplate || RowId(row) == 0) return;
  auto stored = m_pTemplate->GetCutOperationCostById(RowId(row), 0);
  if (!stored) return;
  for (ROWCOL column : {kCutPlateEditMaterialCol, kCutPlateEditMachineCol, kCutPlateEditThicknessCol})
    RestoreCellValue(row, column);
  if (m_mainGrid.HasCostColumn())
    m_mainGrid.SetNumberCellColored(
        row, kCutPlateEditTimeCol,
        mteOperationRowEditing::ShowNumber(stored->time_per_cut_length, GetDecimalSeparator(), kTimeDecimals),
        kTimeDecimals, kCutPlateEditWhite);
  m_loadedRecords[stored->id] = *stored;
}

void CutPlateStockTab::ResetEntryRow() {
  m_mainGrid.BlankEntryRow();
  if (m_mainGrid.HasCostColumn())
    m_mainGrid.SetValueRange(CGXRange(m_mainGrid.GetRowCount(), kCutPlateEditTimeCol), u"");
  m_mainGrid.ClearFilledColumns();
  ApplyFilters();
}

// --- Storing ---

void CutPlateStockTab::WriteRecord(mvmCutMachineCostInfo& record) { m_pTemplate->SetCutOperationCost(record); }

void CutPlateStockTab::DeleteRecord(int32_t id) { m_pTemplate->DeleteCutOperationCost(id); }

}  // namespace Weldment::Machining
