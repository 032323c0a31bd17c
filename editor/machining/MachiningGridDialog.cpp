// Machining machines: filling, storing, deleting, undo and the operation-kind veto.
#include "MachiningGridDialog.h"

#include "controls/mteGridCmb.h"
#include "mvuTextHelpers.h"

namespace Weldment::Machining {

namespace machiningdialog {
// Shown by OnCheckCellClicked when an operation kind may not be unticked because the machine still
// has costs for it.
constexpr UINT kDrillCostsText = 4360;
constexpr UINT kMillCostsText = 4361;
constexpr UINT kTurnCostsText = 4362;

// Counts by reading to the end, so the reader is used up afterwards. A null reader counts as 0
// rows.
template <class Reader>
int CountRows(Reader reader) {
  int count = 0;
  if (reader)
    while (reader->GetNext()) ++count;
  return count;
}
}  // namespace machiningdialog

IMPLEMENT_DYNAMIC(MachiningGridDialog, MachineGridDialogBase)

MachiningGridDialog::MachiningGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : MachineGridDialogBase(hResourceModule, hOwnModule, pParent), m_grid(hResourceModule, hOwnModule) {}

MachiningGridDialog::~MachiningGridDialog() = default;

// Handlers declared in the base class are bound through a base pointer, because the object and the
// method of a pair must name the same class. A handler added here needs its counterpart in
// Unsubscribe.
void MachiningGridDialog::Subscribe() {
  MachineGridDialogBase* base = this;
  m_grid.ValidateCell += std::make_pair(base, &MachineGridDialogBase::OnCellValidated);
  m_grid.RowChanged += std::make_pair(this, &MachiningGridDialog::OnRowCommitted);
  m_grid.RowRemoving += std::make_pair(this, &MachiningGridDialog::OnRowRemoved);
  m_grid.UndoRequested += std::make_pair(this, &MachiningGridDialog::OnUndoRequested);
  m_grid.CheckCellClicked += std::make_pair(this, &MachiningGridDialog::OnCheckCellClicked);
  m_grid.DistributionListClosed += std::make_pair(base, &MachineGridDialogBase::OnComboClosed);
  m_grid.ListChosen += std::make_pair(this, &MachiningGridDialog::CheckRowComplete);
  m_grid.DistributionComboChanged += std::make_pair(base, &MachineGridDialogBase::FillSetupDistributionList);
  m_grid.RowsDeleted += std::make_pair(this, &MachiningGridDialog::OnRowsDeleted);
}

// Each pair must repeat the one from Subscribe, including the choice between base and this, or the
// handler is not found and stays attached.
void MachiningGridDialog::Unsubscribe() {
  MachineGridDialogBase* base = this;
  m_grid.ValidateCell -= std::make_pair(base, &MachineGridDialogBase::OnCellValidated);
  m_grid.RowChanged -= std::make_pair(this, &MachiningGridDialog::OnRowCommitted);
  m_grid.RowRemoving -= std::make_pair(this, &MachiningGridDialog::OnRowRemoved);
  m_grid.UndoRequested -= std::make_pair(this, &MachiningGridDialog::OnUndoRequested);
  m_grid.CheckCellClicked -= std::make_pair(this, &MachiningGridDialog::OnCheckCellClicked);
  m_grid.DistributionListClosed -= std::make_pair(base, &MachineGridDialogBase::OnComboClosed);
  m_grid.ListChosen -= std::make_pair(this, &MachiningGridDialog::CheckRowComplete);
  m_grid.DistributionComboChanged -= std::make_pair(base, &MachineGridDialogBase::FillSetupDistributionList);
  m_grid.RowsDeleted -= std::make_pair(this, &MachiningGridDialog::OnRowsDeleted);
}

// Rebuilds the grid from the template: at the start, and again after an undo. Without a page or a
// template the grid ends up empty. Store errors are caught inside, so that the lock and m_filling
// are released on that path too.
void MachiningGridDialog::FillGrid() {
  if (!m_grid.m_hWnd) return;
  m_filling = true;
  // Locked before the settings: their column count painted the emptied grid at once, before the fill's
  // own redraw.
  m_grid.LockUpdate(TRUE);
  m_grid.ApplyGridSettings();
  // The rows, the filled-column marks and m_stored are cleared together, because m_stored must
  // describe the machines that the grid shows.
  m_grid.SetRowCount(0);
  m_grid.ClearFilledColumns();
  m_stored.clear();
  if (m_pPage && m_pTemplate) {
    try {
      auto reader = m_pTemplate->GetMachines();
      mvmMachineInfo machine;
      while (reader && reader->ReadNext(machine)) {
        // operation_type is a set of bits, so one machine can have several boxes ticked. The
        // decimals, 4 for costs and speed and 2 for times, must match those in RecordOfRow, which
        // compares the cell texts with the same formatting.
        m_grid.AddMachineRow(machine.name, (machine.operation_type & MachineGrid::kMillBit) != 0,
                             (machine.operation_type & MachineGrid::kTurnBit) != 0,
                             (machine.operation_type & MachineGrid::kDrillBit) != 0, ValueToText(machine.machine_cost, 4),
                             ValueToText(machine.labor_cost, 4), ValueToText(machine.max_rpm, 4),
                             ValueToText(machine.orientation_time, 2), ValueToText(machine.setup_time, 2),
                             DistributionText(machine.setup_distribution));
        // The row just added is the last one, so the row count is its index. Without this id
        // OnRowCommitted would take the machine for a new one.
        m_grid.SetCellDBId(m_grid.GetRowCount(), 0, mteAttGridIdDB, machine.id);
        // Keeps the full record with unrounded values; RecordOfRow starts from it.
        m_stored[machine.id] = machine;
      }
    } catch (const TemplateErrorException&) {
      ReportStoreFailure();
    }
  }
  m_grid.CommitEntryRow();
  m_grid.SetAutoColumnWidths(TRUE);
  // Unlocked before the redraw, so that the finished grid is painted in one go.
  m_grid.LockUpdate(FALSE);
  m_grid.Redraw();
  m_filling = false;
}

// These columns hold ticks or a choice from a list, not typed text.
bool MachiningGridDialog::IsUncheckedCell(ROWCOL, ROWCOL col) const {
  return MachineGrid::IsCheckColumn(col) || col == MachineGrid::kDistributionColumn;
}

// Returns 0 for a column without such a message. The second test is a range, so a column placed
// between the speed and the orientation time gets the same message.
UINT MachiningGridDialog::EmptyCellMessage(ROWCOL col) const {
  if (col == MachineGrid::kMachineCostColumn || col == MachineGrid::kLaborCostColumn) return kTextEmptyCost;
  if (col >= MachineGrid::kMaxRpmColumn && col <= MachineGrid::kOrientationTimeColumn) return kTextEmptyValue;
  return 0;
}

// Sorts the columns exactly as EmptyCellMessage does; a change to the column order or groups
// concerns both.
UINT MachiningGridDialog::NotANumberMessage(ROWCOL col) const {
  if (col == MachineGrid::kMachineCostColumn || col == MachineGrid::kLaborCostColumn) return kTextCostNotANumber;
  if (col >= MachineGrid::kMaxRpmColumn && col <= MachineGrid::kOrientationTimeColumn) return kTextValueNotANumber;
  return 0;
}

// A row is complete when it has a distribution, a name that is not the hint text, and no blank
// among the other five values. Cells holding only spaces count as blank. The operation boxes are
// not looked at.
void MachiningGridDialog::CheckRowComplete(ROWCOL row) {
  auto filled = [this, row](ROWCOL col) {
    CString text = m_grid.GetCellText(row, col);
    text.Trim();
    return !text.IsEmpty();
  };
  CString name = m_grid.GetCellText(row, MachineGrid::kNameColumn);
  name.Trim();
  bool complete = !m_grid.GetCellText(row, MachineGrid::kDistributionColumn).IsEmpty() && !m_grid.IsHintText(name);
  for (ROWCOL col : {MachineGrid::kNameColumn, MachineGrid::kMachineCostColumn, MachineGrid::kLaborCostColumn,
                     MachineGrid::kMaxRpmColumn, MachineGrid::kSetupTimeColumn, MachineGrid::kOrientationTimeColumn})
    complete = complete && filled(col);
  // Only a complete last row marks its columns as filled; completing an earlier row leaves the
  // marks alone.
  if (complete && m_grid.IsLastRow(row))
    for (size_t mark : {0, 4, 5, 6, 8, 7, 9}) m_grid.MarkColumnFilled(mark);
  // Set in both cases, so clearing a cell takes back an earlier "complete".
  m_grid.SetRowComplete(complete ? 1 : 0);
}

mvmMachineInfo MachiningGridDialog::RecordOfRow(ROWCOL row, int32_t id) const {
  mvmMachineInfo record;
  // Starting from the stored record keeps the fields that have no column in the grid. Id 0 means a
  // row not stored yet, which starts from an empty record.
  if (const auto stored = m_stored.find(id); id != 0 && stored != m_stored.end()) record = stored->second;
  record.id = id;
  record.name = m_grid.GetValueRowCol(row, MachineGrid::kNameColumn);
  auto checked = [this, row](ROWCOL col) { return m_grid.GetValueRowCol(row, col).CompareNoCase(u"1") == 0; };
  record.operation_type = (checked(MachineGrid::kDrillColumn) ? MachineGrid::kDrillBit : 0) |
                          (checked(MachineGrid::kMillColumn) ? MachineGrid::kMillBit : 0) |
                          (checked(MachineGrid::kTurnColumn) ? MachineGrid::kTurnBit : 0);
  // A cell still showing the stored value keeps it unrounded; only a changed text is read.
  auto read = [this, row, id](ROWCOL col, int decimals, double& field) {
    // The field still holds the stored value at this point. A cost of 12.34567 is shown as
    // "12.3457"; while the cell reads so, the field stays 12.34567, and typing "12.5" replaces it.
    const CString text = m_grid.GetValueRowCol(row, col);
    if (id == 0 || m_stored.find(id) == m_stored.end() || text != ValueToText(field, decimals))
      field = TextToValue(text);
  };
  read(MachineGrid::kMachineCostColumn, 4, record.machine_cost);
  read(MachineGrid::kLaborCostColumn, 4, record.labor_cost);
  read(MachineGrid::kMaxRpmColumn, 4, record.max_rpm);
  read(MachineGrid::kSetupTimeColumn, 2, record.setup_time);
  read(MachineGrid::kOrientationTimeColumn, 2, record.orientation_time);
  record.setup_distribution = DistributionId(m_grid.GetValueRowCol(row, MachineGrid::kDistributionColumn));
  return record;
}

// Stores the row as one undo step. A row without an id is passed with id 0, as a new machine. If
// either store call fails, the row's id and m_stored stay as they were.
void MachiningGridDialog::OnRowCommitted(ROWCOL row, int) {
  int id = 0;
  if (!m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB)) id = 0;
  mvmMachineInfo record = RecordOfRow(row, id);
  if (!m_pTemplate) return;
  try {
    m_pTemplate->SetMachine(record);
    m_pTemplate->PushUndoPoint();
    // The id is taken from the record after SetMachine, so that an id given there reaches the row
    // and the next commit changes the same machine instead of adding another.
    m_grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
    m_stored[record.id] = record;
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

// Adds the machine's mill, drill and turn cost rows: 3, 2 and none give 5. It uses m_pTemplate
// unchecked and lets store errors through, so the caller has to deal with both.
int MachiningGridDialog::CountCostRows(int32_t machineId) {
  using machiningdialog::CountRows;
  return CountRows(m_pTemplate->GetMillOperationCostTable(0, 0, machineId, 0, 0)) +
         CountRows(m_pTemplate->GetDrillOperationCostTable(0, 0, machineId, 0)) +
         CountRows(m_pTemplate->GetTurnOperationCostTable(0, 0, machineId, 0, 0));
}

void MachiningGridDialog::OnRowRemoved(ROWCOL row, BOOL byUser) {
  int id = 0;
  // Rows not removed by the user, and rows that never got an id, have nothing to delete in the
  // store.
  if (!byUser || !m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB) || !m_pTemplate) return;
  try {
    // The store takes the machine's cost rows with it: the user learns first how many.
    WarnIfMachineUsed(CountCostRows(id));
    m_pTemplate->DeleteMachine(id);
    // Done after the store call, so a failed deletion keeps the record and is not counted for the
    // undo step.
    m_stored.erase(id);
    ++m_deletedRows;
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

// One undo step for all machines of one deletion.
void MachiningGridDialog::OnRowsDeleted() {
  if (m_deletedRows == 0 || !m_pTemplate) return;
  // Reset before the push, so that a failure here does not carry the count over to the next
  // deletion. Three deleted machines give a count of 3 and one undo point; if no deletion
  // succeeded, the count is 0 and no point is pushed.
  m_deletedRows = 0;
  try {
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

// An undo may change more than one row, so the whole grid is filled again. After a failed undo the
// grid is left as it is.
void MachiningGridDialog::OnUndoRequested() {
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

void MachiningGridDialog::OnCheckCellClicked(ROWCOL row, ROWCOL col) {
  // Allowed by default, so that a refusal from an earlier click does not last. From here on only a
  // ticked box of a stored machine is examined, as ticking a box cannot orphan costs.
  m_grid.SetCheckToggleAllowed(1);
  int id = 0;
  if (!m_pTemplate || !m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB) ||
      m_grid.GetValueRowCol(row, col).CompareNoCase(u"1") != 0)
    return;
  bool hasCosts = false;
  UINT message = 0;
  try {
    if (col == MachineGrid::kDrillColumn) {
      hasCosts = m_pTemplate->MachineHasDrillCosts(id);
      message = machiningdialog::kDrillCostsText;
    } else if (col == MachineGrid::kMillColumn) {
      hasCosts = m_pTemplate->MachineHasMillCosts(id);
      message = machiningdialog::kMillCostsText;
    } else {
      hasCosts = m_pTemplate->MachineHasTurnCosts(id);
      message = machiningdialog::kTurnCostsText;
    }
  } catch (const TemplateErrorException&) {
    // Whether costs exist is unknown after an error, so the box keeps its tick.
    m_grid.SetCheckToggleAllowed(0);
    ReportStoreFailure();
    return;
  }
  if (!hasCosts) return;
  m_grid.SetCheckToggleAllowed(0);
  ShowMessageText(mvuLoadString(m_hResourceModule, message));
  // Sets the tick explicitly, so that the cell agrees with the refused change.
  m_grid.SetCheckCell(row, col, kCheckStateChecked);
}

}  // namespace Weldment::Machining
