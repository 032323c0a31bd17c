// The turning page of a machining template.
#include "TurnTab.h"

#include "mteMachineCostRowTabImpl.h"

#include <cmath>

#include "grid/CGXControl.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mvuTextHelpers.h"

namespace Weldment::Machining {

// Fits the number cells of a turning row to its tool type and surface finish, checks the row
// before it is accepted and searches for an equal one. The same three tests, TakesDepth, TakesH
// and IsFinishWithoutR, steer both the cells and the validation, so a change to one of these rules
// shows up in both. ValidateRow reads the grid row into a record and hands it to HasOtherEqualRow,
// which either takes the template's answer or has the stored rows compared by SameTurnRow.
MTE_MACHINE_COST_PAGE(TurnTab, TurnMainGrid, mvmTurnMachineCostInfo)

namespace {

// The H and depth columns; which one a row takes follows its tool type.
constexpr ROWCOL kTurnHColumn = 6;
constexpr ROWCOL kTurnDepthColumn = 9;

}  // namespace

// --- What the skeleton asks of the page ---

std::vector<double mvmTurnMachineCostInfo::*> TurnTab::NumberFields() const {
  // The members stand in the order of grid columns 6 to 10.
  return {&mvmTurnMachineCostInfo::H, &mvmTurnMachineCostInfo::Fr, &mvmTurnMachineCostInfo::S,
          &mvmTurnMachineCostInfo::depth, &mvmTurnMachineCostInfo::r};
}

void TurnTab::AddRowTexts(const std::vector<CString>& t) {
  // The texts are indexed without a check, so the vector must hold at least eleven.
  m_mainGrid.AddDataRow(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10]);
}

void TurnTab::UpdateNumberCells(ROWCOL row) {
  UpdateNumbersFromToolType(row);
  UpdateRFromFinish(row);
}

void TurnTab::UpdateNumbersFromToolType(ROWCOL row) {
  const int toolType = ToolTypeId(mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4)));
  // A tool type in neither group, such as 8, leaves both cells as they are.
  if (!TakesDepth(toolType) && !TakesH(toolType)) return;
  const BOOL locked = m_mainGrid.UnlockReadOnly();
  // H becomes a number cell for both groups; only depth switches between a number cell and static
  // text. ValidateRow still demands H for tool types 4-6 alone.
  m_mainGrid.SetNumberCellColored(row, kTurnHColumn, m_mainGrid.GetValueRowCol(row, kTurnHColumn), 4, kWhite);
  if (TakesDepth(toolType))
    m_mainGrid.SetNumberCellColored(row, kTurnDepthColumn, m_mainGrid.GetValueRowCol(row, kTurnDepthColumn), 4, kWhite);
  else
    m_mainGrid.SetStaticCellText(row, kTurnDepthColumn, m_mainGrid.GetValueRowCol(row, kTurnDepthColumn));
  // Locks again only if the grid was locked on entry, so a caller that had already unlocked it
  // keeps it unlocked.
  if (locked) m_mainGrid.LockReadOnly();
}

void TurnTab::UpdateRFromFinish(ROWCOL row) {
  if (!IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5))) {
    const BOOL locked = m_mainGrid.UnlockReadOnly();
    m_mainGrid.SetNumberCellColored(row, kRColumn, m_mainGrid.GetValueRowCol(row, kRColumn), 4, kWhite);
    if (locked) m_mainGrid.LockReadOnly();
  } else {
    m_mainGrid.SetStaticCellText(row, kRColumn, m_mainGrid.GetValueRowCol(row, kRColumn));
  }
}

// --- Typed values ---

int TurnTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  // The first failed check decides the answer, keys before numbers. Tool type 2 with both depth
  // and Fr empty gives kNoDepth (9), not kNoFr (7).
  if (const int missing = CheckRowKeys(row)) return missing;
  const CString toolText = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
  const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
  const int toolType = ToolTypeId(toolText);
  auto blank = [&](ROWCOL column) { return mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).IsEmpty(); };
  if (TakesH(toolType) && blank(kTurnHColumn)) return kNoH;
  if (TakesDepth(toolType) && blank(kTurnDepthColumn)) return kNoDepth;
  if (blank(7)) return kNoFr;
  if (blank(8)) return kNoS;
  const bool withR = !IsFinishWithoutR(finish);
  if (withR && blank(kRColumn)) return kNoR;
  // The last row is marked filled at all five positions, even where its tool type or finish let a
  // value stay blank.
  if (m_mainGrid.IsLastRow(row))
    for (size_t position = 5; position <= 9; ++position) m_mainGrid.MarkColumnFilled(position);
  // Only the value 1 skips the search for an equal row; the checks for missing values above have
  // run by then.
  if (skipDuplicateCheck == 1) return kRowComplete;
  mvmTurnMachineCostInfo key;
  ReadRowRecord(row, key);
  bool duplicate = false;
  RunGuarded(row, [&] { duplicate = HasOtherEqualRow(key, withR); });
  return duplicate ? kDuplicateRow : kRowComplete;
}

namespace {
// Two turning rows with the same key: H is left out for tool types 1-3 and 7, depth for 4-6, r with a
// finish that has none; the rest within 0.0001.
bool SameTurnRow(const mvmTurnMachineCostInfo& a, const mvmTurnMachineCostInfo& b, bool withR) {
  using E = mteOperationRowEditing;
  // The rules come from b's tool type, which serves for both rows because differing tool types
  // already make them unequal. With tool type 2, rows with H 1 and H 5 can still be equal, while
  // depths 0.5 and 0.6 keep them apart. A tool type in neither group compares both numbers.
  const bool depthRule = TurnTab::TakesDepth(b.tool_type);
  const bool hRule = TurnTab::TakesH(b.tool_type);
  return a.general_id == b.general_id && a.material_id == b.material_id && a.machine_id == b.machine_id &&
         a.tool_type == b.tool_type && a.surface_finish == b.surface_finish && E::SameNumber(a.Fr, b.Fr) &&
         E::SameNumber(a.S, b.S) && (depthRule || E::SameNumber(a.H, b.H)) &&
         (hRule || E::SameNumber(a.depth, b.depth)) && (!withR || E::SameNumber(a.r, b.r));
}
}  // namespace

// The id of the key picks the path: 0 normally takes the template's answer, any other id has the
// rows compared with the row itself left out. A new row of tool type 7 with finish 1 is the
// exception: its depth lookup would compare r, so that answer is dropped and the rows are compared
// without r. The copy-as page clears the id on purpose, so that an unchanged row finds itself.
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

}  // namespace Weldment::Machining
