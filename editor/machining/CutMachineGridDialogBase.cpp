// Cutting and end-cut machines: their number columns, completeness and store calls.
#include "CutMachineGridDialogBase.h"

#include "CuttingGridDialog.h"
#include "EndCutMachineGridDialog.h"

namespace Weldment::Machining {

namespace cutmachinedialog {
template <class Reader>
int CountRows(Reader reader) {
  int count = 0;
  if (reader)
    while (reader->GetNext()) ++count;
  return count;
}
}  // namespace cutmachinedialog

IMPLEMENT_DYNAMIC(CutMachineGridDialogBase, MachineGridDialogBase)
IMPLEMENT_DYNAMIC(CuttingGridDialog, CutMachineGridDialogBase)
IMPLEMENT_DYNAMIC(EndCutMachineGridDialog, CutMachineGridDialogBase)

CutMachineGridDialogBase::CutMachineGridDialogBase(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : DefaultMachineTableDialog(hResourceModule, hOwnModule, pParent) {}

CutMachineGridDialogBase::~CutMachineGridDialogBase() = default;

CuttingGridDialog::CuttingGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : CutMachineGridDialogBase(hResourceModule, hOwnModule, pParent) {}

std::vector<mvmCutMachineInfo> CuttingGridDialog::ReadAll() {
  return ReadMachineRecords<mvmCutMachineInfo>(m_pTemplate->GetCutOperations());
}

int CuttingGridDialog::CountCostRows(int32_t machineId) {
  return cutmachinedialog::CountRows(m_pTemplate->GetCutOperationCostTable(0, 0, machineId, 0));
}

EndCutMachineGridDialog::EndCutMachineGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : CutMachineGridDialogBase(hResourceModule, hOwnModule, pParent) {}

std::vector<mvmCutMachineInfo> EndCutMachineGridDialog::ReadAll() {
  return ReadMachineRecords<mvmCutMachineInfo>(m_pTemplate->GetEndCutMachines());
}

int EndCutMachineGridDialog::CountCostRows(int32_t machineId) {
  return cutmachinedialog::CountRows(m_pTemplate->GetEndCutOperationCostTable(0, 0, machineId));
}

const std::vector<MachineNumberColumn<mvmCutMachineInfo>>& CutMachineGridDialogBase::NumberColumns() const {
  using Grid = mteMachiningCutPlateOperationGrid;
  using R = mvmCutMachineInfo;
  static const std::vector<MachineNumberColumn<R>> columns = {
      {Grid::kMachineCostColumn, &R::machine_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {Grid::kLaborCostColumn, &R::labor_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {Grid::kLoadUnloadTimeColumn, &R::load_unload_time, 4, 4, 0, kTextValueNotANumber},
      {Grid::kSetupTimeColumn, &R::setup_time, 4, 4, kTextEmptyValue, kTextValueNotANumber}};
  return columns;
}

void CutMachineGridDialogBase::OnNumberAccepted(ROWCOL row, ROWCOL col) {
  if (m_grid.IsLastRow(row) && col >= 2 && col <= 6) m_grid.MarkColumnFilled(col - 1);
}

void CutMachineGridDialogBase::CheckRowComplete(ROWCOL row) {
  using Grid = mteMachiningCutPlateOperationGrid;
  CString name = m_grid.GetCellText(row, kNameColumn);
  name.Trim();
  const bool complete = IsFilled(row, kNameColumn) && IsFilled(row, Grid::kMachineCostColumn) &&
                        IsFilled(row, Grid::kLaborCostColumn) && IsFilled(row, Grid::kSetupTimeColumn) &&
                        !m_grid.GetCellText(row, DistributionColumn()).IsEmpty() && !m_grid.IsHintText(name);
  if (complete && m_grid.IsLastRow(row))
    for (size_t mark : {1, 2, 3, 5, 6}) m_grid.MarkColumnFilled(mark);
  m_grid.SetNewRowValid(complete ? 1 : 0);
}

}  // namespace Weldment::Machining
