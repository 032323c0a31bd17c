// What the machine boxes with a default machine share (cutting, end-cut, mold and additive machines):
// filling with the default mark, storing a committed row over its stored record, the default, deletions
// and undo. Each box names its record, grid, number columns, messages and store calls.
#pragma once

#include <cmath>
#include <map>
#include <vector>

#include "MachineGridDialogBase.h"
#include "controls/mteCellControlIds.h"
#include "mvcDPIScaling.h"
#include "process/mteProcessGridSupport.h"

namespace Weldment::Machining {

// Runs an editable machine table whose rows mirror template records. FillGrid reads the records,
// shows them and keeps a copy of each in m_stored; the grid's events, wired in Subscribe, then
// bring edits, deletions and default choices to the handlers. OnRowCommitted merges the row's
// texts into the kept copy through RecordOfRow before storing, so precision hidden by rounding
// survives. A default that is shown but not yet stored waits in m_pendingDefaultId and is written
// ahead of the next commit or deletion. Handlers close their change with PushUndoPoint, and for
// deletions that happens once, in OnRowsDeleted.
template <class Record>
struct MachineNumberColumn {
  ROWCOL column;
  // A pointer to member, so the shared code can read and write the number in whichever record type
  // a box uses.
  double Record::*field;
  // A loaded value is rounded to loadDecimals and shown with shownDecimals.
  int loadDecimals;
  int shownDecimals;
  UINT emptyMessage;      // an empty cell left empty
  UINT notANumberMessage;
};

// Record must offer id, name and setup_distribution besides the numbers its columns point to. The
// derived box supplies the columns and the store calls; the order of those calls and the undo
// steps are kept here.
template <class Record, class Grid>
class DefaultMachineTableDialog : public MachineGridDialogBase {
 public:
  static constexpr ROWCOL kRadioColumn = 1;
  static constexpr ROWCOL kNameColumn = 2;

  DefaultMachineTableDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
      : MachineGridDialogBase(hResourceModule, hOwnModule, pParent), m_grid(hResourceModule, hOwnModule) {}

  void FillGrid() override;
  mteProcessOperationGrid& GetGrid() override { return m_grid; }
  Grid& GetTableGrid() { return m_grid; }
  // The default shown but not yet written (a table whose default was 0 when it was shown); 0 when none.
  int32_t GetPendingDefaultId() const { return m_pendingDefaultId; }

  // --- Grid handlers ---
  void OnDefaultMachineChosen(ROWCOL row);
  void OnRowCommitted(ROWCOL row, int flag);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndoRequested();
  // Complete: a name other than the hint, every number column filled and a distribution chosen.
  void CheckRowComplete(ROWCOL row) override;

 protected:
  // --- The table's columns and store calls ---
  virtual const std::vector<MachineNumberColumn<Record>>& NumberColumns() const = 0;
  virtual std::vector<Record> ReadAll() = 0;
  // Takes the record by reference because OnRowCommitted reads record.id afterwards: for a new
  // machine the id must be in it on return.
  virtual void StoreMachine(Record& machine) = 0;
  virtual void DeleteMachine(int32_t id) = 0;
  virtual int32_t GetDefaultId() = 0;
  virtual void SetDefaultId(int32_t id) = 0;
  // A box whose machines have no cost rows keeps this 0, which OnRowRemoved passes on to
  // WarnIfMachineUsed.
  virtual int CountCostRows(int32_t) { return 0; }
  // FillGrid calls this right after the grid settings are applied, before the records are read or
  // any row is inserted.
  virtual void OnFilled() {}

  void Subscribe() override;
  void Unsubscribe() override;
  bool IsUncheckedCell(ROWCOL row, ROWCOL col) const override { return row == 0 || col == kRadioColumn; }
  ROWCOL GetNameColumn() const override { return kNameColumn; }
  UINT EmptyCellMessage(ROWCOL col) const override;
  UINT NotANumberMessage(ROWCOL col) const override;
  bool IsRowCompleteFlag() override { return m_grid.IsNewRowValid() == 1; }
  ROWCOL DistributionColumn() const { return m_grid.GetLayout().distributionColumn; }
  // The text a loaded value shows in its column.
  CString StoredText(double value, const MachineNumberColumn<Record>& column) const;
  // The default the table showed without writing it becomes the template's with the user's first change.
  void WritePendingDefault();
  void MarkDefaultRow(int32_t id);
  // The stored record with the row's changed cells: values the row shows as loaded keep their stored
  // precision, and fields the table has no column for keep what the template holds.
  Record RecordOfRow(ROWCOL row, int32_t id) const;
  bool IsFilled(ROWCOL row, ROWCOL col);

  Grid m_grid;
  // The records as last read or stored, by id. RecordOfRow compares cell texts against them, so
  // each successful store or deletion must update this map too.
  std::map<int32_t, Record> m_stored;
  int32_t m_pendingDefaultId = 0;
  // Deletions stored since the last OnRowsDeleted, which does nothing while this is 0.
  int m_deletedRows = 0;
};

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::Subscribe() {
  using Self = DefaultMachineTableDialog<Record, Grid>;
  // Handlers that belong to MachineGridDialogBase are paired with a pointer of that type, so that
  // object and member pointer match.
  MachineGridDialogBase* base = this;
  m_grid.DefaultChosen += std::make_pair(this, &Self::OnDefaultMachineChosen);
  m_grid.RowChanged += std::make_pair(this, &Self::OnRowCommitted);
  m_grid.RowRemoving += std::make_pair(this, &Self::OnRowRemoved);
  m_grid.UndoRequested += std::make_pair(this, &Self::OnUndoRequested);
  m_grid.RowsDeleted += std::make_pair(this, &Self::OnRowsDeleted);
  m_grid.ValidateCell += std::make_pair(base, &MachineGridDialogBase::OnCellValidated);
  m_grid.DistributionListClosed += std::make_pair(base, &MachineGridDialogBase::OnComboClosed);
  m_grid.ListChosen += std::make_pair(this, &Self::CheckRowComplete);
  m_grid.DistributionComboChanged += std::make_pair(base, &MachineGridDialogBase::FillSetupDistributionList);
}

// Mirrors Subscribe line by line. An event added there needs the same object and method pair
// removed here, or the grid would keep a handler to this dialog.
template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::Unsubscribe() {
  using Self = DefaultMachineTableDialog<Record, Grid>;
  MachineGridDialogBase* base = this;
  m_grid.DefaultChosen -= std::make_pair(this, &Self::OnDefaultMachineChosen);
  m_grid.RowChanged -= std::make_pair(this, &Self::OnRowCommitted);
  m_grid.RowRemoving -= std::make_pair(this, &Self::OnRowRemoved);
  m_grid.UndoRequested -= std::make_pair(this, &Self::OnUndoRequested);
  m_grid.RowsDeleted -= std::make_pair(this, &Self::OnRowsDeleted);
  m_grid.ValidateCell -= std::make_pair(base, &MachineGridDialogBase::OnCellValidated);
  m_grid.DistributionListClosed -= std::make_pair(base, &MachineGridDialogBase::OnComboClosed);
  m_grid.ListChosen -= std::make_pair(this, &Self::CheckRowComplete);
  m_grid.DistributionComboChanged -= std::make_pair(base, &MachineGridDialogBase::FillSetupDistributionList);
}

template <class Record, class Grid>
CString DefaultMachineTableDialog<Record, Grid>::StoredText(double value,
                                                            const MachineNumberColumn<Record>& column) const {
  // With loadDecimals 2 and shownDecimals 3, 1.237 is scaled to 123.7, rounded to 124 and shown as
  // 1.24 with three decimals. When loadDecimals is not the smaller, the formatting alone sets the
  // precision.
  if (column.loadDecimals < column.shownDecimals) {
    const double scale = std::pow(10.0, column.loadDecimals);
    value = std::round(value * scale) / scale;
  }
  return ValueToText(value, column.shownDecimals);
}

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::FillGrid() {
  if (!m_grid.m_hWnd) return;
  // Stays set until the last row is in place and the grid redrawn.
  m_filling = true;
  m_grid.ApplyGridSettings();
  OnFilled();
  m_stored.clear();
  // Reset along with m_stored, since a pending default belongs to the records of one fill.
  m_pendingDefaultId = 0;
  std::vector<Record> records;
  int32_t defaultId = 0;
  if (m_pTemplate) {
    try {
      defaultId = GetDefaultId();
      records = ReadAll();
      // Shown as the default, written only with the user's next change of this table.
      if (defaultId == 0 && !records.empty() && records.front().id != 0)
        m_pendingDefaultId = defaultId = records.front().id;
    } catch (const TemplateErrorException&) {
      // After a failed read the table is still rebuilt below, just without machines.
      records.clear();
      ReportStoreFailure();
    }
  }
  m_grid.SetRowCount(0);
  m_grid.LockUpdate(TRUE);
  for (const Record& record : records) {
    const ROWCOL row = m_grid.GetRowCount() + 1;
    m_grid.InsertRows(row, 1);
    // The id sits in the cell of column 0, where the commit, default and removal handlers look it
    // up.
    m_grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
    // A single blank marks the chosen radio cell and an empty text the others; MarkDefaultRow
    // writes the same two texts.
    m_grid.SetRadioCell(row, kRadioColumn, record.id == defaultId ? u" " : u"");
    m_grid.SetEditCell(row, kNameColumn, record.name);
    for (const MachineNumberColumn<Record>& column : NumberColumns()) {
      const CString text = StoredText(record.*column.field, column);
      if (column.shownDecimals == 4) m_grid.SetNumberCell4(row, column.column, text);
      else m_grid.SetNumberCell(row, column.column, text, column.shownDecimals);
    }
    processgrid::WriteComboCell(m_grid, row, DistributionColumn(), mteSetupDistributionCmbId,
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

template <class Record, class Grid>
UINT DefaultMachineTableDialog<Record, Grid>::EmptyCellMessage(ROWCOL col) const {
  // A column that is not in NumberColumns has no message and gives 0.
  for (const MachineNumberColumn<Record>& column : NumberColumns())
    if (column.column == col) return column.emptyMessage;
  return 0;
}

template <class Record, class Grid>
UINT DefaultMachineTableDialog<Record, Grid>::NotANumberMessage(ROWCOL col) const {
  for (const MachineNumberColumn<Record>& column : NumberColumns())
    if (column.column == col) return column.notANumberMessage;
  return 0;
}

template <class Record, class Grid>
bool DefaultMachineTableDialog<Record, Grid>::IsFilled(ROWCOL row, ROWCOL col) {
  // Trimmed, so a cell holding only blanks counts as empty.
  CString text = m_grid.GetCellText(row, col);
  text.Trim();
  return !text.IsEmpty();
}

// Tests the name, each column up to the distribution, and the distribution itself. This relies on
// the number columns lying between those two.
template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::CheckRowComplete(ROWCOL row) {
  const ROWCOL distribution = DistributionColumn();
  bool complete = !m_grid.GetCellText(row, distribution).IsEmpty();
  for (ROWCOL col = kNameColumn; complete && col < distribution; ++col) complete = IsFilled(row, col);
  CString name = m_grid.GetCellText(row, kNameColumn);
  name.Trim();
  if (complete && m_grid.IsHintText(name)) complete = false;
  // Only the last row, where new machines are entered, shows progress marks. With the distribution
  // in column 6, marks 1 to 5 are set.
  if (complete && m_grid.IsLastRow(row))
    for (size_t mark = 1; mark < distribution; ++mark) m_grid.MarkColumnFilled(mark);
  m_grid.SetNewRowValid(complete ? 1 : 0);
}

// Does not close an undo step; the calling handler does, so the default and the user's change are
// undone together.
template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::WritePendingDefault() {
  if (m_pendingDefaultId == 0) return;
  const int32_t id = m_pendingDefaultId;
  // Cleared before the write, so the id is handed over once even if SetDefaultId throws.
  m_pendingDefaultId = 0;
  SetDefaultId(id);
}

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::MarkDefaultRow(int32_t id) {
  // The last row is the entry row, which is no machine and can't be the default, so the loop ends
  // before it.
  for (ROWCOL row = 1; row < m_grid.GetRowCount(); ++row) {
    int rowId = 0;
    const bool isDefault = m_grid.GetCellDBId(row, 0, rowId, mteAttGridIdDB) && rowId == id;
    m_grid.SetRadioCell(row, kRadioColumn, isDefault ? u" " : u"");
  }
}

template <class Record, class Grid>
Record DefaultMachineTableDialog<Record, Grid>::RecordOfRow(ROWCOL row, int32_t id) const {
  Record record;
  const auto stored = m_stored.find(id);
  // Id 0 means a row not stored yet. Such a record starts from a default Record and takes each
  // number from its text.
  const bool known = id != 0 && stored != m_stored.end();
  if (known) record = stored->second;
  record.id = id;
  record.name = m_grid.GetValueRowCol(row, kNameColumn);
  for (const MachineNumberColumn<Record>& column : NumberColumns()) {
    const CString text = m_grid.GetValueRowCol(row, column.column);
    double& field = record.*column.field;
    // A stored 1.237 shown as 1.24 keeps 1.237 as long as the text is unchanged; once the user
    // types another value, the text is converted. Without this, committing a new name would round
    // each number in the row.
    if (!known || text != StoredText(field, column)) field = TextToValue(text);
  }
  record.setup_distribution = DistributionId(m_grid.GetValueRowCol(row, DistributionColumn()));
  return record;
}

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::OnRowCommitted(ROWCOL row, int) {
  if (!m_pTemplate) return;
  int id = 0;
  const bool hadId = m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB) != FALSE;
  if (!hadId) id = 0;
  Record record = RecordOfRow(row, id);
  try {
    // Must come before GetDefaultId: otherwise defaultId would still be 0 for a default that is
    // only shown, and the comparison below would miss its row.
    WritePendingDefault();
    const int32_t defaultId = GetDefaultId();
    StoreMachine(record);
    // Written for new and old rows alike, so the next commit of a new row finds its id and updates
    // the machine instead of adding another.
    m_grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
    m_stored[record.id] = record;
    if (!hadId) {
      // Two rows are one machine and the entry row: the first machine of an empty table becomes
      // its default.
      if (m_grid.GetRowCount() == 2) {
        SetDefaultId(record.id);
        MarkDefaultRow(record.id);
      } else {
        m_grid.SetRadioCell(row, kRadioColumn, u"");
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

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::OnDefaultMachineChosen(ROWCOL row) {
  int id = 0;
  if (!m_pTemplate || !m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB)) return;
  // The user's own choice replaces the pending one. If it were kept, the next commit would set the
  // default back to the first machine.
  m_pendingDefaultId = 0;
  try {
    SetDefaultId(id);
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::OnRowRemoved(ROWCOL row, BOOL byUser) {
  int id = 0;
  // Rows removed by the program, and rows without an id, have nothing to delete in the template.
  if (!byUser || !m_grid.GetCellDBId(row, 0, id, mteAttGridIdDB) || !m_pTemplate) return;
  try {
    WritePendingDefault();
    // The store takes the machine's cost rows with it: the user learns first how many.
    WarnIfMachineUsed(CountCostRows(id));
    DeleteMachine(id);
    m_stored.erase(id);
    // Counted only after the deletion went through; if a store call throws, the row adds nothing
    // to the count.
    ++m_deletedRows;
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::OnRowsDeleted() {
  if (m_deletedRows == 0 || !m_pTemplate) return;
  // Reset before the store calls, so a failure here does not carry the count into the next
  // deletion.
  m_deletedRows = 0;
  try {
    // The new default belongs to the deletion's undo step: it is written before the step is closed.
    if (!m_grid.HasBlankRadioRow()) {
      // No marked radio cell remains, so the default machine was among those deleted. The first
      // remaining machine takes its place, or 0 when the table is empty.
      const std::vector<Record> all = ReadAll();
      const int32_t first = all.empty() ? 0 : all.front().id;
      SetDefaultId(first);
      if (first != 0) MarkDefaultRow(first);
    }
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
  }
}

template <class Record, class Grid>
void DefaultMachineTableDialog<Record, Grid>::OnUndoRequested() {
  if (!m_pTemplate) return;
  try {
    if (m_pTemplate->GetUndoCount() == 0) return;
    m_pTemplate->Undo();
  } catch (const TemplateErrorException&) {
    ReportStoreFailure();
    // After a failed undo the grid keeps its rows; only a successful one leads to the refill.
    return;
  }
  // An undo can touch several records and the default, so grid, m_stored and the pending default
  // are all rebuilt.
  FillGrid();
}

// Reads every record of a store reader.
template <class Record, class Reader>
std::vector<Record> ReadMachineRecords(Reader reader) {
  std::vector<Record> records;
  // One record serves all reads and is copied into the vector. ReadNext must therefore set each
  // field, or a value from the previous machine would carry over.
  Record record;
  while (reader && reader->ReadNext(record)) records.push_back(record);
  return records;
}

}  // namespace Weldment::Machining
