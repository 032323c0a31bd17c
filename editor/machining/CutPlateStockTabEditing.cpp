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

// Moves cut-plate rows between grid cells and template records, and decides whether a row may be
// stored. ReadRowRecord is the centre: ValidateRow uses it for the duplicate check and
// GetRowChangeMask to see whether the time changed. Key cells in columns 1 to 4 carry database ids
// beside their text, while column 5 holds a plain number and is read only when the grid has its
// cost column. The combo and key methods below switch on these same column numbers, so a moved
// column must be changed here and in the grid together.
constexpr ROWCOL kCutPlateEditClassCol = 1;
constexpr ROWCOL kCutPlateEditMaterialCol = 2;
constexpr ROWCOL kCutPlateEditMachineCol = 3;
constexpr ROWCOL kCutPlateEditThicknessCol = 4;
constexpr ROWCOL kCutPlateEditTimeCol = 5;
constexpr COLORREF kCutPlateEditWhite = 0xFFFFFF;

}  // namespace

// Builds the record from the loaded one and lays the row's keys, names and numbers over it.
// Returns false, with the record untouched, as soon as a key cell yields no id.
bool CutPlateStockTab::ReadRowRecord(ROWCOL row, mvmCutMachineCostInfo& record) {
  // Indexed by column number: element 0 stays unused and elements 1 to 4 hold class, material,
  // machine and thickness.
  int ids[5] = {};
  for (ROWCOL column = kCutPlateEditClassCol; column <= kCutPlateEditThicknessCol; ++column)
    if (!m_mainGrid.GetCellDBId(row, column, ids[column])) return false;
  // Starting from the loaded record keeps the fields this grid has no column for; a row without
  // one starts from a default record.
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
    // Text that does not read as a valid number leaves the thickness the record started with.
    double value = 0.0;
    if (mteOperationRowEditing::ReadNumber(mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditThicknessCol)),
                                           separator, value) == mteOperationRowEditing::NumberText::Valid)
      record.thickness = value;
  }
  record.thickness_id = ids[kCutPlateEditThicknessCol];
  // Without the cost column the time stays as the record started, and the row still counts as
  // read.
  if (!m_mainGrid.HasCostColumn()) return true;
  const CString time = mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditTimeCol));
  if (loaded) {
    // A time the cell still shows keeps its stored value: 0.004 shown as 0.00 stays 0.004.
    bool changed = false;
    record.time_per_cut_length =
        mteOperationRowEditing::CellValue(time, loaded->time_per_cut_length, separator, kTimeDecimals, changed);
  } else {
    // With no loaded record there is no stored time to fall back on, so an empty or unreadable
    // text gives 0.0.
    double typed = 0.0;
    record.time_per_cut_length =
        mteOperationRowEditing::ReadNumber(time, separator, typed) == mteOperationRowEditing::NumberText::Valid ? typed
                                                                                                                : 0.0;
  }
  return true;
}

// Looks the row's material up among the plate materials the template lists for the row's class. An
// id of 0 counts as not chosen, and without a template the answer is false.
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

// Searches the same SortedThicknesses list that fills the thickness combo, so a thickness is
// accepted just when the combo would offer it for this class and material.
bool CutPlateStockTab::HasPlateOfThickness(ROWCOL row, int thicknessId) {
  int classId = 0, materialId = 0;
  m_mainGrid.GetCellDBId(row, kCutPlateEditClassCol, classId);
  m_mainGrid.GetCellDBId(row, kCutPlateEditMaterialCol, materialId);
  for (const auto& item : SortedThicknesses(classId, materialId, false))
    if (item.id == thicknessId) return true;
  return false;
}

// Checks the cells from left to right and returns the code of the first that fails, or
// kRowComplete. On the entry row it also marks each column that passed, so the marks stop at the
// first gap.
int CutPlateStockTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = IsEntryRow(row);
  if (!IsMaterialOfClass(row)) return kNoMaterialOfClass;
  if (entry) {
    // Marks count from 0 while grid columns count from 1: mark 0 is the class and mark 1 the
    // material. One check covers both cells, so they are marked together.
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
  // Only the value 1 skips the lookup. It comes after the key checks because it needs all four
  // ids.
  if (skipDuplicateCheck != 1 && m_pTemplate) {
    mvmCutMachineCostInfo record;
    if (ReadRowRecord(row, record)) {
      // A stored row that keeps its own key is no duplicate of itself.
      const mvmCutMachineCostInfo* loaded = LoadedRecord(row);
      const bool ownKey = loaded && loaded->general_id == record.general_id &&
                          loaded->material_id == record.material_id && loaded->machine_id == record.machine_id &&
                          loaded->thickness_id == record.thickness_id;
      // The four ids alone make the key; two rows that differ just in time are duplicates.
      if (!ownKey && m_pTemplate->CutOperationCostRowExists(record.general_id, record.material_id, record.machine_id,
                                                            record.thickness_id))
        return kDuplicateRow;
    }
  }
  // The dialog's row needs no time. Elsewhere the cell must hold some text, but whether it reads
  // as a number is not tested here.
  if (!InDialog()) {
    if (mvuTrimmed(m_mainGrid.GetCellText(row, kCutPlateEditTimeCol)).IsEmpty()) return kNoTime;
    if (entry) m_mainGrid.MarkColumnFilled(4);
  }
  return kRowComplete;
}

// One bit for each column, from 1 for the class to 16 for the time. A row whose class and
// thickness changed gives 1 + 8 = 9; the entry row gives 0x1F, all five bits, and a row with no
// loaded record gives 0.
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
  // Comparing the doubles exactly works because ReadRowRecord hands back the stored value for a
  // time the user left alone. If the row cannot be read, the time bit stays clear.
  if (m_mainGrid.HasCostColumn() && ReadRowRecord(row, record) &&
      record.time_per_cut_length != loaded->time_per_cut_length)
    mask |= 16;
  return mask;
}

// --- Combo lists ---

void CutPlateStockTab::FillCutComboList(mteGridCmb* pCombo) {
  FillMachineComboFrom<mvmCutMachineInfo>(pCombo, [this] { return m_pTemplate->GetCutOperations(); });
}

void CutPlateStockTab::FillThicknessComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    // The list depends on the row the combo stands in, so class and material are read from that
    // row at each fill.
    const ROWCOL row = pCombo->GetRow();
    int classId = 0, materialId = 0;
    m_mainGrid.GetCellDBId(row, kCutPlateEditClassCol, classId);
    m_mainGrid.GetCellDBId(row, kCutPlateEditMaterialCol, materialId);
    // Emptied first, or thicknesses of the material chosen before would remain in the list.
    pCombo->ResetContent();
    for (const auto& item : SortedThicknesses(classId, materialId, false)) {
      const int index = pCombo->AddString(ThicknessText(item.value));
      // AddString returns a negative index on failure. The item data carries the thickness id,
      // since the text alone does not identify the record.
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(item.id));
    }
    // When the cell's value is not in the new list, the first thickness is selected instead.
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

// Leads the user through the keys in dependency order: a class opens the materials and a material
// opens the machines, except in the dialog. A machine only refreshes the thickness list, and the
// thickness ends the chain.
void CutPlateStockTab::OpenNextKeyCombo(ROWCOL row, ROWCOL column) {
  switch (column) {
    case kCutPlateEditClassCol: m_mainGrid.DropDownMaterialCombo(row); break;
    case kCutPlateEditMaterialCol:
      if (!InDialog()) m_mainGrid.DropDownOperationCombo(row);
      break;
    case kCutPlateEditMachineCol: m_mainGrid.RefreshThicknessCombo(row); break;
    default: break;
  }
}

std::unique_ptr<mvmCutMachineCostInfo> CutPlateStockTab::StoredRecord(int32_t id) {
  return m_pTemplate->GetCutOperationCostById(id, 0);
}

// Gives the combo id and display text with which a key cell can be rewritten from a record.
// Columns that are no key, such as the time, give nullopt.
std::optional<CutPlateStockTab::KeyCellText> CutPlateStockTab::KeyCellOf(const mvmCutMachineCostInfo& record,
                                                                         ROWCOL column) const {
  switch (column) {
    case kCutPlateEditClassCol:
      return KeyCellText{mteMaterialGeneralCmbId, GetMaterialClassDisplayName(record.general_name)};
    case kCutPlateEditMaterialCol:
      return KeyCellText{mteMaterialUserNameCmbId, GetMaterialDisplayName(record.material_name)};
    case kCutPlateEditMachineCol: return KeyCellText{mteMachineOperationCmbId, record.machine_name};
    case kCutPlateEditThicknessCol: return KeyCellText{mteThicknessCmbId, ThicknessText(record.thickness)};
    default: return std::nullopt;
  }
}

std::optional<int32_t> CutPlateStockTab::KeyIdOf(const mvmCutMachineCostInfo& record, ROWCOL column) const {
  switch (column) {
    case kCutPlateEditClassCol: return record.general_id;
    case kCutPlateEditMaterialCol: return record.material_id;
    case kCutPlateEditMachineCol: return record.machine_id;
    case kCutPlateEditThicknessCol: return record.thickness_id;
    default: return std::nullopt;
  }
}

// Separator and decimals must match those ReadRowRecord passes to CellValue, or an untouched time
// would look edited.
void CutPlateStockTab::WriteRowNumbers(ROWCOL row, const mvmCutMachineCostInfo& record) {
  if (!m_mainGrid.HasCostColumn()) return;
  m_mainGrid.SetNumberCellColored(
      row, kCutPlateEditTimeCol,
      mteOperationRowEditing::ShowNumber(record.time_per_cut_length, GetDecimalSeparator(), kTimeDecimals),
      kTimeDecimals, kCutPlateEditWhite);
}

void CutPlateStockTab::ResetEntryRow() {
  m_mainGrid.BlankEntryRow();
  // The entry row is the grid's last row, and its time cell is cleared separately, only where that
  // column exists.
  if (m_mainGrid.HasCostColumn())
    m_mainGrid.SetValueRange(CGXRange(m_mainGrid.GetRowCount(), kCutPlateEditTimeCol), u"");
  m_mainGrid.ClearFilledColumns();
  ApplyFilters();
}

// --- Storing ---

void CutPlateStockTab::WriteRecord(mvmCutMachineCostInfo& record) { m_pTemplate->SetCutOperationCost(record); }

// Uses m_pTemplate untested, as WriteRecord and StoredRecord do, so a template must be set before
// the call.
void CutPlateStockTab::DeleteRecord(int32_t id) { m_pTemplate->DeleteCutOperationCost(id); }

}  // namespace Weldment::Machining
