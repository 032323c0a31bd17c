// Cutting and end-cut machines: their number columns, completeness and store calls.
#include "CutMachineGridDialogBase.h"

#include "CuttingGridDialog.h"
#include "EndCutMachineGridDialog.h"

namespace Weldment::Machining {

namespace cutmachinedialog {
// Runs the cutting and the end-cut machine box from one class. The table handed to the constructor
// never changes afterwards, and Cutting() turns it into the choice between two sets of template
// calls, so reading, storing, deleting and the default machine differ only in the call made, not
// in the record type. NumberColumns ties grid columns to record fields, while OnNumberAccepted and
// CheckRowComplete keep the filled marks of the last row, the one being entered, in step with its
// cells.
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

CutMachineGridDialogBase::CutMachineGridDialogBase(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent,
                                                   CutMachineTable table)
    : DefaultMachineTableDialog(hResourceModule, hOwnModule, pParent), m_table(table) {}

CutMachineGridDialogBase::~CutMachineGridDialogBase() = default;

// --- The table's texts and store calls: cutting (box 4061) or end-cut (box 4066) ---

UINT CutMachineGridDialogBase::GetCaptionId() const { return Cutting() ? 32956 : 32990; }

UINT CutMachineGridDialogBase::GetGridControlId() const { return Cutting() ? 4164 : 4170; }

bool CutMachineGridDialogBase::NameExists(const CString& name) {
  return Cutting() ? m_pTemplate->CutOperationNameExists(name) : m_pTemplate->EndCutMachineNameExists(name);
}

std::vector<mvmCutMachineInfo> CutMachineGridDialogBase::ReadAll() {
  return ReadMachineRecords<mvmCutMachineInfo>(Cutting() ? m_pTemplate->GetCutOperations()
                                                         : m_pTemplate->GetEndCutMachines());
}

void CutMachineGridDialogBase::StoreMachine(mvmCutMachineInfo& machine) {
  if (Cutting())
    m_pTemplate->SetCutOperation(machine);
  else
    m_pTemplate->SetEndCutMachine(machine);
}

void CutMachineGridDialogBase::DeleteMachine(int32_t id) {
  if (Cutting())
    m_pTemplate->DeleteCutOperation(id);
  else
    m_pTemplate->DeleteEndCutMachine(id);
}

int32_t CutMachineGridDialogBase::GetDefaultId() {
  return Cutting() ? m_pTemplate->GetDefaultCutId() : m_pTemplate->GetEndCutDefaultMachineId();
}

void CutMachineGridDialogBase::SetDefaultId(int32_t id) {
  if (Cutting())
    m_pTemplate->SetDefaultCutId(id);
  else
    m_pTemplate->SetEndCutDefaultMachineId(id);
}

int CutMachineGridDialogBase::CountCostRows(int32_t machineId) {
  // A 0 filter leaves that key unrestricted, so the count covers every cost row of this machine
  // whatever its other keys. The reader is walked to its end, and an empty one counts as 0.
  return Cutting() ? cutmachinedialog::CountRows(m_pTemplate->GetCutOperationCostTable(0, 0, machineId, 0))
                   : cutmachinedialog::CountRows(m_pTemplate->GetEndCutOperationCostTable(0, 0, machineId));
}

const std::vector<MachineNumberColumn<mvmCutMachineInfo>>& CutMachineGridDialogBase::NumberColumns() const {
  using Grid = mteMachiningCutPlateOperationGrid;
  using R = mvmCutMachineInfo;
  // Built once and shared by both tables, so nothing that depends on m_table may go in here.
  // Load/unload time passes 0 where the other columns pass an empty-cell text.
  static const std::vector<MachineNumberColumn<R>> columns = {
      {Grid::kMachineCostColumn, &R::machine_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {Grid::kLaborCostColumn, &R::labor_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {Grid::kLoadUnloadTimeColumn, &R::load_unload_time, 4, 4, 0, kTextValueNotANumber},
      {Grid::kSetupTimeColumn, &R::setup_time, 4, 4, kTextEmptyValue, kTextValueNotANumber}};
  return columns;
}

void CutMachineGridDialogBase::OnNumberAccepted(ROWCOL row, ROWCOL col) {
  // Marks are numbered one below their columns: accepting column 2 sets mark 1, column 6 sets mark
  // 5. Rows above the last one are not marked.
  if (m_grid.IsLastRow(row) && col >= 2 && col <= 6) m_grid.MarkColumnFilled(col - 1);
}

void CutMachineGridDialogBase::CheckRowComplete(ROWCOL row) {
  using Grid = mteMachiningCutPlateOperationGrid;
  // Trimmed only for the hint comparison, so that blanks around the hint text do not let it pass
  // as a real name.
  CString name = m_grid.GetCellText(row, kNameColumn);
  name.Trim();
  const bool complete = IsFilled(row, kNameColumn) && IsFilled(row, Grid::kMachineCostColumn) &&
                        IsFilled(row, Grid::kLaborCostColumn) && IsFilled(row, Grid::kSetupTimeColumn) &&
                        !m_grid.GetCellText(row, DistributionColumn()).IsEmpty() && !m_grid.IsHintText(name);
  // Mark 4 is left out on purpose: in this class it comes only from OnNumberAccepted, where column
  // 5 gives 5 - 1 = 4. A row can therefore be complete while that mark is still unset.
  if (complete && m_grid.IsLastRow(row))
    for (size_t mark : {1, 2, 3, 5, 6}) m_grid.MarkColumnFilled(mark);
  m_grid.SetNewRowValid(complete ? 1 : 0);
}

}  // namespace Weldment::Machining
