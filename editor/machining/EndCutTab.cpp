// The end-cut page: windows and layout, the filter bar, loading the rows, which cells may be edited, and
// everything the user changes in the grid (choices, speeds, storing, paste, delete, undo).
#include "EndCutTab.h"

#include "mteKeyedCostRowTabImpl.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mteOperationRowEditing.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::Machining {

// Shows the end-cut costs of a template in one editable grid and supplies what the shared keyed
// cost page needs to know about them: columns, ids, filter lists and template calls. Records come
// in through ReadShownRecords under the current filter choices and reach the grid through
// AddRecordRow. On the way back ReadRowRecord turns a row into a record, ValidateRow tells whether
// it is complete, and GetRowChangeMask tells what differs from m_loadedRecords. WriteRecord and
// DeleteRecord hand the result to the template. The last grid row is the entry row, which
// ClearEntryRow empties.
template class mteKeyedCostRowTab<EndCutMainGrid, mvmEndCutOperationCostFullInfo>;

namespace {

constexpr UINT kEndCutTextAll = 4078;
constexpr UINT kEndCutTextEmptyNumber = 4109;
// Grid columns count from 1, while MarkColumnFilled counts the same four columns from 0: the
// machine is column 3 here and 2 there.
constexpr ROWCOL kEndCutClassCol = 1;
constexpr ROWCOL kEndCutMaterialCol = 2;
constexpr ROWCOL kEndCutMachineCol = 3;
constexpr ROWCOL kEndCutSpeedCol = 4;
constexpr COLORREF kEndCutWhite = 0xFFFFFF;
// Bar stock: the entry lists offer only classes and materials that have bars.
constexpr int32_t kBarStockKind = 3;

// The text decides what counts as a duplicate, not the id: when two classes have the same display
// name, the first one added keeps the entry and its id. FindStringExact ignores case. The id is
// set at the index AddString returns, which need not be the end of the list in a sorted combo.
void AddEndCutEntryOnce(CComboBox& combo, const CString& text, DWORD_PTR data) {
  if (combo.FindStringExact(-1, text) >= 0) return;
  const int index = combo.AddString(text);
  if (index >= 0) combo.SetItemData(index, data);
}

// The key is material plus machine. The class and the speed are left out, so two rows with
// material 12 on machine 3 are the same row even at different speeds.
bool SameEndCutKey(const mvmEndCutOperationCostFullInfo& a, const mvmEndCutOperationCostFullInfo& b) {
  return a.specific_id == b.specific_id && a.machine_id == b.machine_id;
}

mteKeyedCostPageLayout EndCutPageLayout() {
  mteKeyedCostPageLayout page;
  page.gridId = EndCutTab::kGridId;
  page.filterIds = {EndCutTab::kClassFilter, EndCutTab::kMaterialFilter, EndCutTab::kMachineFilter};
  // Columns 1 to 3 are the key and column 4 is the only number, so the first and last number
  // columns are equal.
  page.lastKeyColumn = kEndCutMachineCol;
  page.firstNumberColumn = kEndCutSpeedCol;
  page.lastNumberColumn = kEndCutSpeedCol;
  page.emptyNumberText = kEndCutTextEmptyNumber;
  page.duplicateCode = EndCutTab::kDuplicateRow;
  return page;
}

}  // namespace

MTE_KEYED_COST_PAGE(EndCutTab)

EndCutTab::EndCutTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteKeyedCostRowTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, 0, 0, EndCutPageLayout()) {}

// Unsubscribing is done here because a virtual call made from a base destructor no longer reaches
// the overrides of this class, such as BindPageEvents.
EndCutTab::~EndCutTab() { Subscribe(false); }

// --- Windows ---

void EndCutTab::BindPageEvents(bool on) {
  // One list serves both directions: a handler bound here with on set is released by the same line
  // with on cleared, so additions need no second place.
  auto& g = m_mainGrid;
  Bind(on, this, g.ClassListNeeded, &EndCutTab::FillClassComboList);
  Bind(on, this, g.MaterialListNeeded, &EndCutTab::FillMaterialComboList);
  Bind(on, this, g.MachineListNeeded, &EndCutTab::FillMachineComboList);
  Bind(on, this, g.CommandReceived, &EndCutTab::OnGridCommand);
  Bind(on, this, g.EntryRowResetRequested, &EndCutTab::ClearEntryRow);
  Bind(on, this, g.BlockPasted, &EndCutTab::OnPasteBlock);
  Bind(on, this, g.ValuePasted, &EndCutTab::OnPasteValue);
}

BOOL EndCutTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  AttachMainGrid();
  CreateFilterBar();
  return TRUE;
}

void EndCutTab::Layout() {
  if (!m_mainGrid.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The bar is optional. Without its window the grid still gets a place, because GetLowerGridRect
  // then counts a bar height of 0.
  if (m_filterBar.m_hWnd) {
    m_filterBar.MoveWindow(client.left + mvcScaleX(3), client.top + mvcScaleX(3),
                           (client.right - mvcScaleX(3)) - (client.left + mvcScaleX(3)),
                           mvcScaleX(m_filterBar.GetHeight()));
    m_filterBar.Invalidate();
  }
  CRect lower;
  GetLowerGridRect(lower);
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

// The bar starts 3 units below the top, and the grid starts 6 units plus the bar height below it,
// which leaves a gap of 3. With no scaling, a client area of 400 by 300 and a bar of 30, the grid
// runs from 3 to 397 across and from 36 to 297 down.
void EndCutTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int bar = m_filterBar.m_hWnd ? mvcScaleX(m_filterBar.GetHeight()) : 0;
  rect = CRect(client.left + mvcScaleX(3), client.top + bar + mvcScaleX(6), client.right - mvcScaleX(3),
               client.bottom - mvcScaleX(3));
}

// --- Filters ---

void EndCutTab::RefreshFilterList(int filterId) {
  switch (filterId) {
    case kClassFilter: RefreshClassFilter(); break;
    case kMaterialFilter:
      RefreshMaterialFilterFrom([this](int32_t classId) { return m_pTemplate->GetEndCutSpecificsOfClass(classId); });
      break;
    case kMachineFilter:
      RefreshMachineFilterFrom<mvmCutMachineInfo>([this] { return m_pTemplate->GetEndCutMachines(); });
      break;
    default: break;
  }
}

// Rebuilds the class list and works out which class to select: the remembered one, unless the
// combo has a selection, and above both the class that contains the material chosen in the
// material filter. With material 12 chosen and found in class 3, the class filter moves to 3.
void EndCutTab::RefreshClassFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  const int material = FilterData(kMaterialFilter);
  int chosen = static_cast<int>(combo->GetRememberedData());
  // The selection has to be read before ResetContent below, which drops it together with the
  // entries.
  if (combo->GetCurSel() >= 0) chosen = FilterData(kClassFilter);
  if (material != 0)
    for (const auto& [classId, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetMaterialClasses()))
      for (const auto& m : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetSpecificsOfClass(classId)))
        if (m.first == material) chosen = classId;
  combo->ResetContent();
  combo->AddString(LoadText(kEndCutTextAll));
  // The list was just emptied, so the "all" text is entry 0. Its data 0 is what the rest of the
  // page takes as no restriction.
  combo->SetItemData(0, 0);
  // A class without end-cut materials is not offered. The search above runs over
  // GetMaterialClasses instead, so chosen can be a class that has no entry here.
  for (const auto& [classId, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetEndCutMaterialClasses()))
    if (!mteOperationRowEditing::ReadIdNames(m_pTemplate->GetEndCutSpecificsOfClass(classId)).empty())
      AddEndCutEntryOnce(*combo, GetMaterialClassDisplayName(name), static_cast<DWORD_PTR>(classId));
  combo->SetRememberedData(static_cast<DWORD_PTR>(chosen));
  combo->SelectRememberedData();
  // Without a class the material list is no longer narrowed, so it has to be rebuilt as well.
  if (chosen == 0) RefreshFilterList(kMaterialFilter);
}

// --- Rows ---

void EndCutTab::ReadShownRecords(const std::function<void(mvmEndCutOperationCostFullInfo&)>& show) {
  auto reader = m_pTemplate->GetEndCutOperationCostTable(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                         FilterData(kMachineFilter));
  // One record object is reused for the whole read. The callback gets a reference that the next
  // ReadNext overwrites, so it must copy whatever it wants to keep.
  mvmEndCutOperationCostFullInfo record;
  while (reader && reader->ReadNext(record)) show(record);
}

// The speed cell gets display text only. The exact number stays with the loaded record, where
// ReadRowRecord picks it up again.
bool EndCutTab::AddRecordRow(mvmEndCutOperationCostFullInfo& record) {
  m_mainGrid.AddDataRow(GetMaterialClassDisplayName(record.general_name), GetMaterialDisplayName(record.specific_name),
                        record.machine_name,
                        mteOperationRowEditing::ShowNumber(record.surface_speed, GetDecimalSeparator()));
  return true;
}

std::unique_ptr<mvmEndCutOperationCostFullInfo> EndCutTab::StoredRecord(int32_t id) {
  return m_pTemplate->GetEndCutOperationCostFull(id);
}

std::optional<EndCutTab::KeyCellText> EndCutTab::KeyCellOf(const mvmEndCutOperationCostFullInfo& record,
                                                           ROWCOL column) const {
  // The class cell has a fixed control, while the material and machine cells take the one the grid
  // names for their column. No value means that the column is not part of the key. Class and
  // material names pass through their display form, as in AddRecordRow, so a restored cell reads
  // like a loaded one.
  switch (column) {
    case kEndCutClassCol:
      return KeyCellText{mteMaterialGeneralCmbId, GetMaterialClassDisplayName(record.general_name)};
    case kEndCutMaterialCol:
      return KeyCellText{m_mainGrid.KeyControl(column), GetMaterialDisplayName(record.specific_name)};
    case kEndCutMachineCol: return KeyCellText{m_mainGrid.KeyControl(column), record.machine_name};
    default: return std::nullopt;
  }
}

std::optional<int32_t> EndCutTab::KeyIdOf(const mvmEndCutOperationCostFullInfo& record, ROWCOL column) const {
  switch (column) {
    case kEndCutClassCol: return record.general_id;
    case kEndCutMaterialCol: return record.specific_id;
    case kEndCutMachineCol: return record.machine_id;
    default: return std::nullopt;
  }
}

// The speed too: an edited speed of a row put back goes back with its key.
void EndCutTab::WriteRowNumbers(ROWCOL row, const mvmEndCutOperationCostFullInfo& record) {
  m_mainGrid.SetNumberCellColored(row, kEndCutSpeedCol,
                                  mteOperationRowEditing::ShowNumber(record.surface_speed, GetDecimalSeparator()),
                                  mteOperationRowEditing::kDisplayDecimals, kEndCutWhite);
}

// Builds the record a row stands for. It returns false and leaves the record untouched when a key
// id is absent or 0; otherwise it replaces the record completely.
bool EndCutTab::ReadRowRecord(ROWCOL row, mvmEndCutOperationCostFullInfo& record) {
  int classId = 0, materialId = 0, machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, kEndCutClassCol, classId) ||
      !m_mainGrid.GetCellDBId(row, kEndCutMaterialCol, materialId) ||
      !m_mainGrid.GetCellDBId(row, kEndCutMachineCol, machineId) || classId == 0 || materialId == 0 || machineId == 0)
    return false;
  const int id = RowId(row);
  auto loaded = m_loadedRecords.find(id);
  // Starting from the loaded copy keeps the stored values of fields that have no cell. A row
  // without a loaded record, such as a new entry, starts from a blank one.
  record = id != 0 && loaded != m_loadedRecords.end() ? loaded->second : mvmEndCutOperationCostFullInfo();
  record.id = id;
  record.general_id = classId;
  record.specific_id = materialId;
  record.machine_id = machineId;
  record.general_name = mvuTrimmed(m_mainGrid.GetCellText(row, kEndCutClassCol));
  record.specific_name = mvuTrimmed(m_mainGrid.GetCellText(row, kEndCutMaterialCol));
  record.machine_name = mvuTrimmed(m_mainGrid.GetCellText(row, kEndCutMachineCol));
  const CString text = mvuTrimmed(m_mainGrid.GetCellText(row, kEndCutSpeedCol));
  const CString separator = GetDecimalSeparator();
  if (id != 0 && loaded != m_loadedRecords.end()) {
    // A speed the cell still shows keeps its stored value.
    bool changed = false;
    record.surface_speed = mteOperationRowEditing::CellValue(text, record.surface_speed, separator,
                                                             mteOperationRowEditing::kDisplayDecimals, changed);
  } else {
    // There is no stored speed to fall back on here. Text that is not a valid number gives 0.0 and
    // the function still returns true, so the result alone does not prove that a speed was typed.
    double typed = 0.0;
    record.surface_speed =
        mteOperationRowEditing::ReadNumber(text, separator, typed) == mteOperationRowEditing::NumberText::Valid ? typed
                                                                                                                : 0.0;
  }
  return true;
}

bool EndCutTab::IsMaterialOfClass(ROWCOL row) {
  int classId = 0, materialId = 0;
  if (!m_mainGrid.GetCellDBId(row, kEndCutClassCol, classId) ||
      !m_mainGrid.GetCellDBId(row, kEndCutMaterialCol, materialId) || classId == 0 || materialId == 0 || !m_pTemplate)
    return false;
  // Checked against the full material list of the class, not the bar-stock list that
  // KeyMaterialsOfClass offers for entry.
  for (const auto& [id, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetSpecificsOfClass(classId)))
    if (id == materialId) return true;
  return false;
}

// Checks from left to right and returns the code of the first failure. In the entry row the
// columns passed so far are marked as filled, and the marks stay when a later check fails: with
// class, material and machine chosen but no speed, columns 0 to 2 are marked and kNoSpeed is
// returned. The duplicate check comes before the speed check, so a taken key is reported even
// while the speed is empty.
int EndCutTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = IsEntryRow(row);
  if (!IsMaterialOfClass(row)) return kNoMaterialOfClass;
  if (entry) {
    m_mainGrid.MarkColumnFilled(0);
    m_mainGrid.MarkColumnFilled(1);
  }
  int machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, kEndCutMachineCol, machineId) || machineId == 0) return kNoMachine;
  if (entry) m_mainGrid.MarkColumnFilled(2);
  // Only the value 1 skips the lookup.
  if (skipDuplicateCheck != 1 && m_pTemplate) {
    mvmEndCutOperationCostFullInfo record;
    if (ReadRowRecord(row, record)) {
      // A stored row is compared with the other rows only: it always has its own key.
      const bool duplicate =
          record.id != 0
              ? mteOperationRowEditing::HasOtherRow(
                    m_pTemplate->GetEndCutOperationCostTable(0, record.specific_id, record.machine_id), record,
                    &SameEndCutKey)
              : m_pTemplate->EndCutOperationCostExists(record.specific_id, record.machine_id);
      if (duplicate) return kDuplicateRow;
    }
  }
  if (mvuTrimmed(m_mainGrid.GetCellText(row, kEndCutSpeedCol)).IsEmpty()) return kNoSpeed;
  if (entry) m_mainGrid.MarkColumnFilled(3);
  return kRowComplete;
}

// Tells which parts of a row differ from the loaded record, as bits: 1 class, 2 material, 4
// machine, 16 speed. A row with a new machine and a new speed gives 4 + 16 = 20. The entry row has
// nothing to compare with and reports 0x7F, and a row without a loaded record reports 0.
int EndCutTab::GetRowChangeMask(ROWCOL row) {
  if (IsEntryRow(row)) return 0x7F;
  const int id = RowId(row);
  auto loaded = m_loadedRecords.find(id);
  if (id == 0 || loaded == m_loadedRecords.end()) return 0;
  int classId = 0, materialId = 0, machineId = 0;
  m_mainGrid.GetCellDBId(row, kEndCutClassCol, classId);
  m_mainGrid.GetCellDBId(row, kEndCutMaterialCol, materialId);
  m_mainGrid.GetCellDBId(row, kEndCutMachineCol, machineId);
  int mask = 0;
  if (classId != loaded->second.general_id) mask |= 1;
  if (materialId != loaded->second.specific_id) mask |= 2;
  if (machineId != loaded->second.machine_id) mask |= 4;
  mvmEndCutOperationCostFullInfo record;
  // Comparing doubles exactly works because ReadRowRecord returns the stored number itself while
  // the cell text is unchanged. With an incomplete key the speed bit stays clear.
  if (ReadRowRecord(row, record) && record.surface_speed != loaded->second.surface_speed) mask |= 16;
  return mask;
}

// --- Combo lists ---

mvmIdNameReader EndCutTab::KeyClasses() { return m_pTemplate->GetMaterialClassesOfType(kBarStockKind); }

mvmIdNameReader EndCutTab::KeyMaterialsOfClass(int32_t classId) {
  return m_pTemplate->GetSpecificsOfClassAndType(classId, kBarStockKind);
}

void EndCutTab::FillMachineComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    pCombo->ResetContent();
    // The hint text carries id 0, which ValidateRow reports as kNoMachine, so leaving it selected
    // never counts as a choice.
    const int hint = pCombo->AddString(pCombo->GetKeyText());
    if (hint >= 0) pCombo->SetItemData(hint, 0);
    auto reader = m_pTemplate->GetEndCutMachines();
    mvmCutMachineInfo machine;
    while (reader && reader->ReadNext(machine)) {
      const int index = pCombo->AddString(machine.name);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(machine.id));
    }
    // A cell value that matches no entry falls back to the first one.
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

// --- Choices ---

mteGridCmb* EndCutTab::KeyCombo(ROWCOL column) const {
  switch (column) {
    case kEndCutClassCol: return m_mainGrid.GetClassCombo();
    case kEndCutMaterialCol: return m_mainGrid.GetMaterialCombo();
    case kEndCutMachineCol: return m_mainGrid.GetMachineCombo();
    default: return nullptr;
  }
}

void EndCutTab::OpenNextKeyCombo(ROWCOL row, ROWCOL column) {
  // A refused material never gets here: the machine combo's close-up would report the same row again.
  if (column == kEndCutClassCol) m_mainGrid.ActivateMaterialCombo(row);
  else if (column == kEndCutMaterialCol) m_mainGrid.ActivateMachineCombo(row);
}

// --- Storing ---

void EndCutTab::WriteRecord(mvmEndCutOperationCostFullInfo& record) { m_pTemplate->SetEndCutOperationCost(record); }

void EndCutTab::DeleteRecord(int32_t id) { m_pTemplate->DeleteEndCutOperationCost(id); }

void EndCutTab::OnRowStored() {
  // A class, material or machine used for the first time is listed in the filters.
  RunGuarded(0, [this] {
    // The class filter goes first because RefreshClassFilter reads the material filter's
    // selection, which rebuilding the material list could change.
    for (int id : {kClassFilter, kMaterialFilter, kMachineFilter}) RefreshFilterList(id);
  });
}

// Raises the grid's own event instead of calling ClearEntryRow, which BindPageEvents has attached
// to it. It therefore clears nothing while the page is unsubscribed.
void EndCutTab::ResetRefusedEntryRow() { m_mainGrid.EntryRowResetRequested(); }

void EndCutTab::ClearEntryRow() {
  const ROWCOL last = m_mainGrid.GetRowCount();
  // In a grid without data rows the last row is a header row, which must not be emptied.
  if (last < m_mainGrid.GetFirstDataRow()) return;
  for (ROWCOL column = kEndCutClassCol; column <= kEndCutSpeedCol; ++column)
    m_mainGrid.SetValueRange(CGXRange(last, column), u"");
  m_mainGrid.ResetEntryRow();
  m_mainGrid.ClearFilledColumns();
  // Comes after the clearing, so that nothing it writes into the entry row is wiped again.
  ApplyFilters();
}

}  // namespace Weldment::Machining
