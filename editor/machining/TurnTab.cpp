// The turning page of a machining template.
#include "TurnTab.h"

#include "mteMachineCostRowTabImpl.h"

#include <cmath>

#include "grid/CGXControl.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

namespace Weldment::Machining {

template class mteMachineCostRowTab<TurnMainGrid, mvmTurnMachineCostInfo>;

namespace {

constexpr UINT kTurnTextDuplicate = 4284;
constexpr ROWCOL kTurnHColumn = 6;
constexpr ROWCOL kTurnDepthColumn = 9;
// Tool types 8 and 9 are kept in the template but never shown nor offered.
bool IsHiddenTurnToolType(int id) { return id == 8 || id == 9; }
constexpr ROWCOL kTurnRColumn = 10;

// A stored number as the page shows it: "%.9f", then fixed with the decimals and the page's separator.
CString TurnNumberText(double value, const CString& separator, int decimals) {
  CString raw;
  raw.Format(u"%.9f", value);
  return mvuDecimalText::Display(raw, separator, decimals);
}

mteMachineCostPageLayout TurnPageLayout() {
  mteMachineCostPageLayout page;
  page.gridId = TurnTab::kGridId;
  page.pictureId = TurnTab::kPictureId;
  page.fixedFinishToolType = TurnTab::kFixedFinishToolType;
  page.dashboardKind = 2;
  page.machineBit = 2;  // GetMachinesOfType: bit index 2, the turning machines
  page.stockKind = 3;   // cylinder stock
  page.toolTypeTexts = {4078, 4342, 4343, 4344, 4345, 4346, 4347, 4348, 4349, 4350};
  page.lastNumberColumn = kTurnRColumn;
  page.commentsColumn = 11;
  page.dashboardRight = 215;
  page.dashboardWidth = TurnTab::kDashboardWidth;
  page.pictureTrim = 0;
  return page;
}

}  // namespace

IMPLEMENT_DYNAMIC(TurnTab, mteMachiningTab)

TurnTab::TurnTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                 HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int toolTypeSevenFlag, int copyAsFlag,
                 int modifyFlag)
    : mteMachineCostRowTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, copyAsFlag, modifyFlag,
                           TurnPageLayout()),
      m_toolTypeSevenFlag(toolTypeSevenFlag) {}

TurnTab::~TurnTab() = default;

CString TurnTab::GetToolTypeText(int id) const {
  const auto found = m_toolTypeTexts.find(id);
  return found == m_toolTypeTexts.end() ? CString() : found->second;
}

// --- What the skeleton asks of the page ---

mvmIdNameReader TurnTab::MaterialClasses() { return m_pTemplate->GetCylinderMaterialClasses(); }

mvmIdNameReader TurnTab::MaterialsOfClass(int32_t classId) {
  return m_pTemplate->GetCylinderMaterialsOfClass(classId);
}

mvmReader<mvmTurnMachineCostInfo> TurnTab::ReadCostRows(int32_t classId, int32_t materialId, int32_t machineId,
                                                        int32_t toolType, int32_t finish) {
  return m_pTemplate->GetTurnOperationCostTable(classId, materialId, machineId, toolType, finish);
}

std::unique_ptr<mvmTurnMachineCostInfo> TurnTab::StoredRecord(int32_t id) { return m_pTemplate->GetTurnCostById(id); }

void TurnTab::StoreRecord(mvmTurnMachineCostInfo& record) { m_pTemplate->SetTurnOperationCost(record); }

void TurnTab::DeleteRecord(int32_t id) { m_pTemplate->DeleteTurnOperationCost(id); }

std::vector<double mvmTurnMachineCostInfo::*> TurnTab::NumberFields() const {
  return {&mvmTurnMachineCostInfo::H, &mvmTurnMachineCostInfo::Fr, &mvmTurnMachineCostInfo::S,
          &mvmTurnMachineCostInfo::depth, &mvmTurnMachineCostInfo::r};
}

bool TurnTab::AddRecordRow(const mvmTurnMachineCostInfo& record, const CString& separator) {
  if (IsHiddenTurnToolType(record.tool_type)) return false;
  m_mainGrid.AddDataRow(GetMaterialClassDisplayName(record.general_name), GetMaterialDisplayName(record.material_name),
                        record.machine_name, GetToolTypeText(record.tool_type), GetKindText(record.surface_finish),
                        TurnNumberText(record.H, separator, 4), TurnNumberText(record.Fr, separator, 4),
                        TurnNumberText(record.S, separator, 4), TurnNumberText(record.depth, separator, 4),
                        TurnNumberText(record.r, separator, 4), record.comments);
  return true;
}

void TurnTab::UpdateNumberCells(ROWCOL row) {
  UpdateNumbersFromToolType(row);
  UpdateRFromFinish(row);
}

void TurnTab::RestoreKeyCells(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id) {
  RestoreRowCells(row, column, pCombo, id);
}

CString TurnTab::RestoredFinishText() { return GetMixedValueText(); }

void TurnTab::OnToolTypeTaken(ROWCOL row) { UpdateNumbersFromToolType(row); }

bool TurnTab::IsHiddenToolType(int id) const { return IsHiddenTurnToolType(id); }

void TurnTab::UpdateNumbersFromToolType(ROWCOL row) {
  const int toolType = ToolTypeId(mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4)));
  if (!TakesDepth(toolType) && !TakesH(toolType)) return;
  const BOOL locked = m_mainGrid.UnlockReadOnly();
  m_mainGrid.SetNumberCellColored(row, kTurnHColumn, m_mainGrid.GetValueRowCol(row, kTurnHColumn), 4, kWhite);
  if (TakesDepth(toolType))
    m_mainGrid.SetNumberCellColored(row, kTurnDepthColumn, m_mainGrid.GetValueRowCol(row, kTurnDepthColumn), 4, kWhite);
  else
    m_mainGrid.SetStaticCellText(row, kTurnDepthColumn, m_mainGrid.GetValueRowCol(row, kTurnDepthColumn));
  if (locked) m_mainGrid.LockReadOnly();
}

void TurnTab::UpdateRFromFinish(ROWCOL row) {
  if (!IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5))) {
    const BOOL locked = m_mainGrid.UnlockReadOnly();
    m_mainGrid.SetNumberCellColored(row, kTurnRColumn, m_mainGrid.GetValueRowCol(row, kTurnRColumn), 4, kWhite);
    if (locked) m_mainGrid.LockReadOnly();
  } else {
    m_mainGrid.SetStaticCellText(row, kTurnRColumn, m_mainGrid.GetValueRowCol(row, kTurnRColumn));
  }
}

void TurnTab::RestoreRowCells(ROWCOL row, ROWCOL column, mteGridCmb*, const mteGridIdDBAttribute& id) {
  RestoreStoredKeyCells(row, column, id.GetId());
}

CString TurnTab::GetMixedValueText() { return CString(); }

bool TurnTab::IsFixedFinishToolText(const CString& tool) const { return ToolTypeId(tool) == kFixedFinishToolType; }

// --- Typed values ---

int TurnTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = m_mainGrid.IsLastRow(row);
  auto mark = [&](size_t position) {
    if (entry) m_mainGrid.MarkColumnFilled(position);
  };
  int classId = 0, materialId = 0, machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, 1, classId) || !m_mainGrid.GetCellDBId(row, 2, materialId) || classId == 0 ||
      materialId == 0)
    return kNoMaterialOfClass;
  bool ofClass = false;
  Guarded(row, [&] {
    if (m_pTemplate)
      for (const auto& entry : mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialsOfClass(classId)))
        if (entry.first == materialId) ofClass = true;
  });
  if (!ofClass) return kNoMaterialOfClass;
  mark(0);
  mark(1);
  if (!m_mainGrid.GetCellDBId(row, 3, machineId) || machineId == 0) return kNoMachine;
  mark(2);
  // The tool type is checked like every other key: a row without one cannot be stored.
  const CString toolText = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
  if (toolText.IsEmpty()) return kNoToolType;
  mark(3);
  const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
  if (finish.IsEmpty()) return kNoFinish;
  mark(4);
  const int toolType = ToolTypeId(toolText);
  auto blank = [&](ROWCOL column) { return mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).IsEmpty(); };
  if (TakesH(toolType) && blank(kTurnHColumn)) return kNoH;
  if (TakesDepth(toolType) && blank(kTurnDepthColumn)) return kNoDepth;
  if (blank(7)) return kNoFr;
  if (blank(8)) return kNoS;
  const bool withR = !IsFinishWithoutR(finish);
  if (withR && blank(kTurnRColumn)) return kNoR;
  for (size_t position = 5; position <= 9; ++position) mark(position);
  if (skipDuplicateCheck == 1) return kRowComplete;
  const mvmTurnMachineCostInfo key = RowRecord(row);
  bool duplicate = false;
  Guarded(row, [&] { duplicate = HasOtherEqualRow(key, withR); });
  return duplicate ? kDuplicateRow : kRowComplete;
}

namespace {
// Two turning rows with the same key: H is left out for tool types 1-3 and 7, depth for 4-6, r with a
// finish that has none; the rest within 0.0001.
bool SameTurnRow(const mvmTurnMachineCostInfo& a, const mvmTurnMachineCostInfo& b, bool withR) {
  using E = mteOperationRowEditing;
  const bool depthRule = TurnTab::TakesDepth(b.tool_type);
  const bool hRule = TurnTab::TakesH(b.tool_type);
  return a.general_id == b.general_id && a.material_id == b.material_id && a.machine_id == b.machine_id &&
         a.tool_type == b.tool_type && a.surface_finish == b.surface_finish && E::SameNumber(a.Fr, b.Fr) &&
         E::SameNumber(a.S, b.S) && (depthRule || E::SameNumber(a.H, b.H)) &&
         (hRule || E::SameNumber(a.depth, b.depth)) && (!withR || E::SameNumber(a.r, b.r));
}
}  // namespace

bool TurnTab::HasOtherEqualRow(const mvmTurnMachineCostInfo& key, bool withR) {
  if (!m_pTemplate) return false;
  const int t = key.tool_type;
  bool exists = false;
  if (TakesDepth(t))
    exists = m_pTemplate->TurnOperationCostRowExists2(key.general_id, key.material_id, key.machine_id, t,
                                                      key.surface_finish, key.Fr, key.S, key.depth, key.r);
  else if (TakesH(t) && !withR)
    exists = m_pTemplate->TurnOperationCostRowExists3(key.general_id, key.material_id, key.machine_id, t,
                                                      key.surface_finish, key.H, key.Fr, key.S);
  else if (TakesH(t))
    exists = m_pTemplate->TurnOperationCostRowExists4(key.general_id, key.material_id, key.machine_id, t,
                                                      key.surface_finish, key.H, key.Fr, key.S, key.r);
  else
    exists = m_pTemplate->TurnOperationCostRowExists(key.general_id, key.material_id, key.machine_id, t,
                                                     key.surface_finish, key.H, key.Fr, key.S, key.depth, key.r);
  // A new row takes the template's answer, unless its finish has no r (the depth test compares r).
  if (key.id == 0 && !(TakesDepth(t) && !withR)) return exists;
  // A stored row always finds itself, and a finish without r must not compare r: look at the rows.
  return mteOperationRowEditing::HasOtherRow(
      m_pTemplate->GetTurnOperationCostTable(key.general_id, key.material_id, key.machine_id, t, key.surface_finish),
      key, [withR](const mvmTurnMachineCostInfo& other, const mvmTurnMachineCostInfo& row) {
        return SameTurnRow(other, row, withR);
      });
}

void TurnTab::ShowRowError(int code, ROWCOL row) {
  if (!IsActive() || code != kDuplicateRow) return;
  ShowEditorMessage(kTurnTextDuplicate);
  if (m_mainGrid.IsLastRow(row)) m_mainGrid.EntryRowResetRequested();
  else RestoreRow(row);
  // The cell being edited takes what the row shows now, or the grid would store the refused text again.
  ROWCOL currentRow = 0, currentColumn = 0;
  if (m_mainGrid.GetCurrentCell(currentRow, currentColumn) && currentRow == row && m_mainGrid.IsActiveCurrentCell())
    if (CGXControl* control = m_mainGrid.GetCurrentCellControl()) {
      control->SetCurrentText(m_mainGrid.GetValueRowCol(row, currentColumn));
      control->SetModify(FALSE);
    }
}

}  // namespace Weldment::Machining
