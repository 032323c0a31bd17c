// Cutting and end-cut machines: filling with the default mark, storing, deleting, undo and the default.
#include "CutMachineGridDialogBase.h"

#include "CuttingGridDialog.h"
#include "EndCutMachineGridDialog.h"
#include "controls/mteCellControlIds.h"
#include "mvcDPIScaling.h"
#include "process/mteProcessGridSupport.h"

namespace Weldment::Machining {

namespace cutmachinedialog {
using Grid = mteMachiningCutPlateOperationGrid;
constexpr ROWCOL kRadioColumn = 1;
constexpr ROWCOL kNameColumn = 2;
constexpr ROWCOL kDistributionColumn = 7;

template <class Reader>
std::vector<mvmCutMachineInfo> ReadRecords(Reader reader) {
  std::vector<mvmCutMachineInfo> records;
  mvmCutMachineInfo record;
  while (reader && reader->ReadNext(record)) records.push_back(record);
  return records;
}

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
    : MachineGridDialogBase(hResourceModule, hOwnModule, pParent), m_grid(hResourceModule, hOwnModule) {}

CutMachineGridDialogBase::~CutMachineGridDialogBase() = default;

CuttingGridDialog::CuttingGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : CutMachineGridDialogBase(hResourceModule, hOwnModule, pParent) {}

std::vector<mvmCutMachineInfo> CuttingGridDialog::ReadAll() {
  return cutmachinedialog::ReadRecords(m_pTemplate->GetCutOperations());
}

int CuttingGridDialog::CountCostRows(int32_t machineId) {
  return cutmachinedialog::CountRows(m_pTemplate->GetCutOperationCostTable(0, 0, machineId, 0));
}

EndCutMachineGridDialog::EndCutMachineGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : CutMachineGridDialogBase(hResourceModule, hOwnModule, pParent) {}

std::vector<mvmCutMachineInfo> EndCutMachineGridDialog::ReadAll() {
  return cutmachinedialog::ReadRecords(m_pTemplate->GetEndCutMachines());
}

int EndCutMachineGridDialog::CountCostRows(int32_t machineId) {
  return cutmachinedialog::CountRows(m_pTemplate->GetEndCutOperationCostTable(0, 0, machineId));
}

void CutMachineGridDialogBase::Subscribe() {
  MachineGridDialogBase* base = this;
  m_grid.DefaultChosen += std::make_pair(this, &CutMachineGridDialogBase::OnDefaultMachineChosen);
  m_grid.RowChanged += std::make_pair(this, &CutMachineGridDialogBase::OnRowCommitted);
  m_grid.RowRemoving += std::make_pair(this, &CutMachineGridDialogBase::OnRowRemoved);
  m_grid.UndoRequested += std::make_pair(this, &CutMachineGridDialogBase::OnUndoRequested);
  m_grid.RowsDeleted += std::make_pair(this, &CutMachineGridDialogBase::OnRowsDeleted);
  m_grid.ValidateCell += std::make_pair(base, &MachineGridDialogBase::OnCellValidated);
  m_grid.DistributionListClosed += std::make_pair(base, &MachineGridDialogBase::OnComboClosed);
  m_grid.ListChosen += std::make_pair(this, &CutMachineGridDialogBase::CheckRowComplete);
  m_grid.DistributionComboChanged += std::make_pair(base, &MachineGridDialogBase::FillSetupDistributionList);
}

void CutMachineGridDialogBase::Unsubscribe() {
  MachineGridDialogBase* base = this;
  m_grid.DefaultChosen -= std::make_pair(this, &CutMachineGridDialogBase::OnDefaultMachineChosen);
  m_grid.RowChanged -= std::make_pair(this, &CutMachineGridDialogBase::OnRowCommitted);
  m_grid.RowRemoving -= std::make_pair(this, &CutMachineGridDialogBase::OnRowRemoved);
  m_grid.UndoRequested -= std::make_pair(this, &CutMachineGridDialogBase::OnUndoRequested);
  m_grid.RowsDeleted -= std::make_pair(this, &CutMachineGridDialogBase::OnRowsDeleted);
  m_grid.ValidateCell -= std::make_pair(base, &MachineGridDialogBase::OnCellValidated);
  m_grid.DistributionListClosed -= std::make_pair(base, &MachineGridDialogBase::OnComboClosed);
  m_grid.ListChosen -= std::make_pair(this, &CutMachineGridDialogBase::CheckRowComplete);
  m_grid.DistributionComboChanged -= std::make_pair(base, &MachineGridDialogBase::FillSetupDistributionList);
}

void CutMachineGridDialogBase::FillGrid() {
  using namespace cutmachinedialog;
  if (!m_grid.m_hWnd) return;
  m_filling = true;
  m_grid.ApplyGridSettings();
  m_stored.clear();
  m_pendingDefaultId = 0;
  std::vector<mvmCutMachineInfo> records;
  int32_t defaultId = 0;
  if (m_pTemplate) {
    try {
      defaultId = GetDefaultId();
      if (defaultId == 0) {
        // Shown as the default, written only with the user's next change of this table.
        const std::vector<mvmCutMachineInfo> all = ReadAll();
        if (!all.empty() && all.front().id != 0) m_pendingDefaultId = defaultId = all.front().id;
      }
    } catch (const TemplateErrorException&) {
      ReportStoreFailure();
    }
  }
  m_grid.SetRowCount(0);
  m_grid.LockUpdate(TRUE);
  if (m_pTemplate) {
    try {
      records = ReadAll();
    } catch (const TemplateErrorException&) {
      ReportStoreFailure();
    }
  }
  for (const mvmCutMachineInfo& record : records) {
    const ROWCOL row = m_grid.GetRowCount() + 1;
    m_grid.InsertRows(row, 1);
    m_grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
    m_grid.SetRadioCell(row, kRadioColumn, record.id == defaultId ? u" " : u"");
    m_grid.SetEditCell(row, kNameColumn, record.name);
    m_grid.SetNumberCell4(row, Grid::kMachineCostColumn, ValueToText(record.machine_cost, 4));
    m_grid.SetNumberCell4(row, Grid::kLaborCostColumn, ValueToText(record.labor_cost, 4));
    m_grid.SetNumberCell4(row, Grid::kLoadUnloadTimeColumn, ValueToText(record.load_unload_time, 4));
    m_grid.SetNumberCell4(row, Grid::kSetupTimeColumn, ValueToText(record.setup_time, 4));
    processgrid::WriteComboCell(m_grid, row, kDistributionColumn, mteSetupDistributionCmbId,
                                DistributionText(record.setup_distribution), false);
    m_grid.SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
    m_stored[record.id] = record;
  }
  m_grid.CommitEntryRow();
  m_grid.SetAutoColumnWidths(TRUE);
  m_grid.LockUpdate(FALSE);
  m_grid.Redraw();
  m_filling = false;
}

UINT CutMachineGridDialogBase::EmptyCellMessage(ROWCOL col) const {
  if (col == mteMachiningCutPlateOperationGrid::kMachineCostColumn ||
      col == mteMachiningCutPlateOperationGrid::kLaborCostColumn)
    return kTextEmptyCost;
  if (col == mteMachiningCutPlateOperationGrid::kSetupTimeColumn) return kTextEmptyValue;
  return 0;
}

UINT CutMachineGridDialogBase::NotANumberMessage(ROWCOL col) const {
  using Grid = mteMachiningCutPlateOperationGrid;
  if (col == Grid::kMachineCostColumn || col == Grid::kLaborCostColumn) return kTextCostNotANumber;
  if (col == Grid::kLoadUnloadTimeColumn || col == Grid::kSetupTimeColumn) return kTextValueNotANumber;
  return 0;
}

void CutMachineGridDialogBase::OnNumberAccepted(ROWCOL row, ROWCOL col) {
  if (m_grid.IsLastRow(row) && col >= 2 && col <= 6) m_grid.MarkColumnFilled(col - 1);
}

void CutMachineGridDialogBase::CheckRowComplete(ROWCOL row) {
  using Grid = mteMachiningCutPlateOperationGrid;
  auto filled = [this, row](ROWCOL col) {
    CString text = m_grid.GetCellText(row, col);
    text.Trim();
    return !text.IsEmpty();
  };
  CString name = m_grid.GetCellText(row, cutmachinedialog::kNameColumn);
  name.Trim();
  const bool complete = filled(cutmachinedialog::kNameColumn) && filled(Grid::kMachineCostColumn) &&
                        filled(Grid::kLaborCostColumn) && filled(Grid::kSetupTimeColumn) &&
                        !m_grid.GetCellText(row, cutmachinedialog::kDistributionColumn).IsEmpty() &&
                        !m_grid.IsHintText(name);
  if (complete && m_grid.IsLastRow(row))
    for (size_t mark : {1, 2, 3, 5, 6}) m_grid.MarkColumnFilled(mark);
  m_grid.SetNewRowValid(complete ? 1 : 0);
}

void CutMachineGridDialogBase::WritePendingDefault() {
  if (m_pendingDefaultId == 0) return;
  const int32_t id = m_pendingDefaultId;
  m_pendingDefaultId = 0;
  SetDefaultId(id);
}

void CutMachineGridDialogBase::MarkDefaultRow(int32_t id) {
  for (ROWCOL row = 1; row < m_grid.GetRowCount(); ++row) {
    int rowId = 0;
    const bool isDefault = m_grid.GetCellDBId(row, 0, rowId, mteAttGridIdDB) && rowId == id;
    m_grid.SetRadioCell(row, cutmachinedialog::kRadioColumn, isDefault ? u" " : u"");
  }
}

mvmCutMachineInfo CutMachineGridDialogBase::RecordOfRow(ROWCOL row, int32_t id) const {
  using Grid = mteMachiningCutPlateOperationGrid;
  mvmCutMachineInfo record;
  const auto stored = m_stored.find(id);
  const bool known = id != 0 && stored != m_stored.end();
  if (known) record = stored->second;
  record.id = id;
  record.name = m_grid.GetValueRowCol(row, cutmachinedialog::kNameColumn);
  // A cell still showing the stored value keeps it unrounded; only a changed text is read.
  auto read = [this, row, known](ROWCOL col, double& field) {
    const CString text = m_grid.GetValueRowCol(row, col);
    if (!known || text != ValueToText(field, 4)) field = TextToValue(text);
  };
  read(Grid::kMachineCostColumn, record.machine_cost);
  read(Grid::kLaborCostColumn, record.labor_cost);
  read(Grid::kLoadUnloadTimeColumn, record.load_unload_time);
  read(Grid::kSetupTimeColumn, record.setup_time);
  record.setup_distribution = DistributionId(m_grid.GetValueRowCol(row, cutmachinedialog::kDistributionColumn));
  return record;
}

void CutMachineGridDialogBase::OnRowCommitted(ROWCOL row, int) {
  if (!m_pTemplate) return;
  int id = 0;
  const bool hadId = m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB) != FALSE;
  if (!hadId) id = 0;
  mvmCutMachineInfo record = RecordOfRow(row, id);
  try {
    WritePendingDefault();
    const int32_t defaultId = GetDefaultId();
    StoreMachine(record);
    m_grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
    m_stored[record.id] = record;
    if (!hadId) {
      if (m_grid.GetRowCount() == 2) {
        SetDefaultId(record.id);
        MarkDefaultRow(record.id);
      } else {
        m_grid.SetRadioCell(row, cutmachinedialog::kRadioColumn, u"");
      }
    } else if (record.id == defaultId) {
      SetDefaultId(record.id);
      MarkDefaultRow(record.id);
    }
    // One undo step for the whole action, the default included.
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

void CutMachineGridDialogBase::OnDefaultMachineChosen(ROWCOL row) {
  int id = 0;
  if (!m_pTemplate || !m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB)) return;
  m_pendingDefaultId = 0;
  try {
    SetDefaultId(id);
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

void CutMachineGridDialogBase::OnRowRemoved(ROWCOL row, BOOL byUser) {
  int id = 0;
  if (!byUser || !m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB) || !m_pTemplate) return;
  try {
    WritePendingDefault();
    // The store takes the machine's cost rows with it: the user learns first how many.
    WarnIfMachineUsed(CountCostRows(id));
    DeleteMachine(id);
    m_stored.erase(id);
    ++m_deletedRows;
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

void CutMachineGridDialogBase::OnRowsDeleted() {
  if (m_deletedRows == 0 || !m_pTemplate) return;
  m_deletedRows = 0;
  try {
    // The new default belongs to the deletion's undo step: it is written before the step is closed.
    if (!m_grid.HasBlankRadioRow()) {
      const std::vector<mvmCutMachineInfo> all = ReadAll();
      const int32_t first = all.empty() ? 0 : all.front().id;
      SetDefaultId(first);
      if (first != 0) MarkDefaultRow(first);
    }
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

void CutMachineGridDialogBase::OnUndoRequested() {
  if (!m_pTemplate) return;
  try {
    if (m_pTemplate->GetUndoCount() == 0) return;
    m_pTemplate->Undo();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
    return;
  }
  FillGrid();
}

}  // namespace Weldment::Machining
