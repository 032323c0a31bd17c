// The mill page of a machining template.
#include "MillTab.h"

#include "mteMachineCostRowTabImpl.h"

#include <cmath>

#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mvuTextHelpers.h"

namespace Weldment::Machining {

// Supplies the milling side of a cost-row page: which record fields are numbers, how a row's texts
// reach the grid, which values a cell accepts and when a row is complete and unique. ValidateRow
// leads the checks, from the key cells through the number cells to HasOtherEqualRow, which asks
// the template. A surface finish without r blanks the r cell and takes r out of the duplicate
// check, so both places must agree on IsFinishWithoutR.
MTE_MACHINE_COST_PAGE(MillTab, MillMainGrid, mvmMillMachineCostInfo)

// --- What the skeleton asks of the page ---

std::vector<double mvmMillMachineCostInfo::*> MillTab::NumberFields() const {
  return {&mvmMillMachineCostInfo::D,     &mvmMillMachineCostInfo::Fr, &mvmMillMachineCostInfo::S,
          &mvmMillMachineCostInfo::depth, &mvmMillMachineCostInfo::r,  &mvmMillMachineCostInfo::tool_engagement_ratio};
}

void MillTab::AddRowTexts(const std::vector<CString>& t) {
  // The list must hold at least twelve texts, since positions 0 to 11 are read without a bounds
  // check.
  m_mainGrid.AddDataRow(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11]);
}

int MillTab::DecimalsOf(ROWCOL column) const { return column == kRatioColumn ? 2 : 4; }

// The ratio takes 0 to 100.
bool MillTab::NumberFits(ROWCOL column, double value) const {
  return column != kRatioColumn || (value >= 0.0 && value <= 100.0);
}

bool MillTab::ChecksWithoutEditedRow(ROWCOL column) const { return column == kRatioColumn; }

void MillTab::UpdateRFromFinish(ROWCOL row) {
  if (!IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5))) {
    // The result decides whether the lock is put back, so a grid that was already unlocked on
    // entry stays unlocked.
    const BOOL locked = m_mainGrid.UnlockReadOnly();
    m_mainGrid.SetNumberCellColored(row, kRColumn, m_mainGrid.GetValueRowCol(row, kRColumn), 4, kWhite);
    if (locked) m_mainGrid.LockReadOnly();
  } else {
    m_mainGrid.SetStaticCell(row, kRColumn, CString());
  }
}

bool MillTab::RestoresNumber(ROWCOL row, ROWCOL column) {
  return column != kRColumn || !IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5));
}

// --- Typed values ---

int MillTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  // The first problem found decides the answer: a key code from CheckRowKeys, then the column
  // minus one (an empty column 9 gives 8), then 9 for r or the ratio, then kDuplicateRow. 0 means
  // the row can be stored.
  if (const int missing = CheckRowKeys(row)) return missing;
  const bool entry = m_mainGrid.IsLastRow(row);
  const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
  for (ROWCOL column = kFirstNumberColumn; column <= 9; ++column)
    if (mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).IsEmpty()) return static_cast<int>(column) - 1;
  const bool withR = !IsFinishWithoutR(finish);
  if ((withR && mvuTrimmed(m_mainGrid.GetValueRowCol(row, kRColumn)).IsEmpty()) ||
      mvuTrimmed(m_mainGrid.GetValueRowCol(row, kRatioColumn)).IsEmpty())
    return 9;
  // Reached only once the number cells have text, so the entry row is not counted as filled too
  // early.
  if (entry)
    for (size_t position = 5; position <= 10; ++position) m_mainGrid.MarkColumnFilled(position);
  if (skipDuplicateCheck == 1) return 0;
  mvmMillMachineCostInfo key;
  ReadRowRecord(row, key);
  bool duplicate = false;
  RunGuarded(row, [&] { duplicate = HasOtherEqualRow(key, withR); });
  return duplicate ? kDuplicateRow : 0;
}

bool MillTab::HasOtherEqualRow(const mvmMillMachineCostInfo& key, bool withR) {
  if (!m_pTemplate) return false;
  const bool exists =
      withR ? m_pTemplate->MillOperationCostRowExists2(key.general_id, key.material_id, key.machine_id, key.tool_type,
                                                       key.surface_finish, key.D, key.Fr, key.S, key.depth, key.r,
                                                       key.tool_engagement_ratio)
            : m_pTemplate->MillOperationCostRowExists(key.general_id, key.material_id, key.machine_id, key.tool_type,
                                                      key.surface_finish, key.D, key.Fr, key.S, key.depth,
                                                      key.tool_engagement_ratio);
  // A record with id 0 is not stored yet, so whatever the template found is another row and the
  // answer stands.
  if (!exists || key.id == 0) return exists;
  // A stored row always finds itself when it still matches its own values: look for another one.
  auto same = [&](const mvmMillMachineCostInfo& other) {
    // D 12.5 and 12.50005 count as equal, 12.5 and 12.5002 do not; the ratio is looser, so 50 and
    // 50.005 are equal.
    return std::fabs(other.D - key.D) <= 0.0001 && std::fabs(other.Fr - key.Fr) <= 0.0001 &&
           std::fabs(other.S - key.S) <= 0.0001 && std::fabs(other.depth - key.depth) <= 0.0001 &&
           (!withR || std::fabs(other.r - key.r) <= 0.0001) &&
           std::fabs(other.tool_engagement_ratio - key.tool_engagement_ratio) <= 0.01 &&
           other.stock_type_id == key.stock_type_id;
  };
  // The reader is already narrowed to the five keys, which is why the comparison above looks only
  // at the numbers and the stock type.
  if (auto reader = m_pTemplate->GetMillOperationCostTable(key.general_id, key.material_id, key.machine_id,
                                                           key.tool_type, key.surface_finish))
    while (auto other = reader->GetNext())
      if (other->id != key.id && same(*other)) return true;
  return false;
}

}  // namespace Weldment::Machining
