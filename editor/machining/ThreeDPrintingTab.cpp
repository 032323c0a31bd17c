// The 3D printing page of a machining template.
#include "ThreeDPrintingTab.h"
#include "MachiningPageMaker.h"

#include <algorithm>

#include "MaterialManagerInterface.h"
#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteNumberText.h"
#include "materials/mteMaterialGridCmbs.h"
#include "materials/mteStockDataDlg.h"
#include "materials/mteStockDataGrid.h"
#include "mteMaterialWorkbookTransfer.h"
#include "mteOperationRowEditing.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"
#include "mteMaterialPageParts.h"

namespace Weldment::Machining {

namespace additivepage {
constexpr int kRowHeight = 20;

// Together with AdditiveOfRecord this is the path between template and page: a field added to one
// must be added to the other, or a row commit loses its value.
mteAdditiveMaterialUIData RecordOfAdditive(const mvmAdditiveMfgFullMaterialInfo& info) {
  mteAdditiveMaterialUIData record;
  TakeMaterialInfo(record, info, info.id);
  record.coolingTime = info.cooling_time_per_layer;
  record.cost = info.cost;
  return record;
}

// The common part is assigned through the base class first; the ids and the additive values follow
// so that this assignment cannot overwrite them.
mvmAdditiveMfgFullMaterialInfo AdditiveOfRecord(const mteAdditiveMaterialUIData& record) {
  mvmAdditiveMfgFullMaterialInfo info;
  static_cast<mvmMaterialFullInfo&>(info) = MaterialInfoOf(record);
  info.id = record.id_material;
  info.general_id = record.id_class;
  info.specific_id = record.id_specific;
  info.cooling_time_per_layer = record.coolingTime;
  info.cost = record.cost;
  return info;
}

// The decimals a stock data column shows.
constexpr int kStockDecimals = 4;
}  // namespace additivepage

MTE_KEYED_MATERIAL_PAGE(ThreeDPrintingTab)

ThreeDPrintingTab::ThreeDPrintingTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(hLanguageResources, hLibraryResources),
      m_pOwnTransfer(std::make_unique<mteMaterialWorkbookTransfer<ThreeDPrintingTab>>()),
      m_pTransfer(m_pOwnTransfer.get()) {}

// Covers a page that goes away without OnDestroy; after OnDestroy the m_subscribed check makes
// this call do nothing.
ThreeDPrintingTab::~ThreeDPrintingTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> ThreeDPrintingTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 400, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

// Binds or unbinds the grid events once, however often it is called with the same value. The stock
// grid takes part only if it exists by then, so its panel must be created before the first
// Subscribe(true).
void ThreeDPrintingTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  mteMaterialPageParts::BindRowEvents(*this, on);
  if (m_pStockGrid) {
    mteBindEvent(on, m_pStockGrid->ValidateCell, this, &ThreeDPrintingTab::OnStockDataCellValidate);
    mteBindEvent(on, m_pStockGrid->RowChanged, this, &ThreeDPrintingTab::OnStockDataEdited);
    mteBindEvent(on, m_pStockGrid->UndoRequested, this, &ThreeDPrintingTab::OnUndo);
  }
  // Only the removal is here: the filter event is added in OnInitDialog, by the second callback
  // given to AttachGridAndFilterBar.
  if (!on) m_filterBar.FilterChanged -= std::make_pair(this, &ThreeDPrintingTab::OnFilterChanged);
  m_subscribed = on;
}

// The stock panel is made first, because Subscribe(true), handed over further down, binds the
// stock grid's events through m_pStockGrid.
BOOL ThreeDPrintingTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  m_pStockPanel = std::make_unique<mteStockDataDlg>(this, m_hLanguageResources, m_hLibraryResources, m_pTemplate,
                                                    mteStockDataDlg::ThreeDPrinting);
  if (m_pStockPanel->CreatePanel(this)) {
    m_pStockPanel->ShowWindow(SW_SHOW);
    m_pStockPanel->AttachGrid();
    // Stays null when the panel or its grid has no window; the methods that use the stock grid
    // test for that and do nothing.
    if (m_pStockPanel->GetThreeDPrintingGrid().m_hWnd) m_pStockGrid = &m_pStockPanel->GetThreeDPrintingGrid();
  }
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, -1);
  if (m_pPanel->CreateStrip(this)) m_pPanel->ShowWindow(SW_SHOW);
  m_pPanel->FirstButtonClicked += std::make_pair(this, &ThreeDPrintingTab::OnExportMaterials);
  m_pPanel->SecondButtonClicked += std::make_pair(this, &ThreeDPrintingTab::OnImportMaterials);
  AttachGridAndFilterBar(
      m_grid, kGridId, m_filterBar, [this] { Subscribe(true); },
      [this] { m_filterBar.FilterChanged += std::make_pair(this, &ThreeDPrintingTab::OnFilterChanged); });
  CreateFilterCombos();
  ModifyStyle(0, WS_CLIPCHILDREN);
  return TRUE;
}

void ThreeDPrintingTab::OnDestroy() {
  // Unbinds before the base class handles the destruction, while the grids are still there to be
  // unbound from.
  Subscribe(false);
  mteMachiningTab::OnDestroy();
}

// The parts are laid out first, since the column widths are fitted to the grid's new size.
// RebuildFilterLists sends WM_SIZE to run this without a real change of size.
void ThreeDPrintingTab::OnSize(UINT nType, int cx, int cy) {
  mteMachiningTab::OnSize(nType, cx, cy);
  mteMaterialPageParts::LayOut(*this, m_pStockPanel.get(), kStripHeight);
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
}

void ThreeDPrintingTab::OnGeneralSettingsApplied(const mvmTemplateInfo& info) {
  // A delimiter of 1 means a decimal comma, any other value a point.
  if (m_pStockGrid) m_pStockGrid->SetNumberFormat(info.delimiter == 1 ? u"," : u".", info.currency_code, info.units != 0);
}

void ThreeDPrintingTab::FillGrids() {
  if (m_grid.m_hWnd) RunGuarded(0, [this] { LoadRows(); });
}

// --- Filters ---

void ThreeDPrintingTab::CreateFilterCombos() {
  mteMaterialPageParts::CreateFilterCombos(*this, {kClassFilter, kMaterialFilter});
}

mteFilterCombobox* ThreeDPrintingTab::GetFilterCombo(int filterId) const {
  return m_filterBar.GetLiveFilterCombo(filterId);
}

void ThreeDPrintingTab::FillClassFilter() {
  FillCustomClassFilter(GetFilterCombo(kClassFilter), kAdditiveBodyKind, LoadText(kTextNoFilter));
}

// Reads the class combo to choose which materials to offer, so wherever both lists are filled the
// class list comes first.
void ThreeDPrintingTab::RefillMaterialFilter() {
  FillCustomMaterialFilter(GetFilterCombo(kMaterialFilter), GetFilterCombo(kClassFilter), kAdditiveBodyKind,
                           LoadText(kTextNoFilter));
}

mteFilterChoices ThreeDPrintingTab::ReadFilterChoices() const {
  return mteMaterialPageParts::ReadFilterChoices(*this, Page());
}

// Reloads the rows only when the selection differs from the data last applied, so choosing the
// same entry again costs no template read. The state of the update button is set in either case.
void ThreeDPrintingTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (combo && GetComboSelectedData(combo) != combo->GetAppliedData()) {
    // A material chosen under the old class may not belong to the new one, so the list is refilled
    // and set to its first entry before FillGrids queries with both ids.
    if (filterId == kClassFilter) {
      RunGuarded(0, [this] { RefillMaterialFilter(); });
      if (mteFilterCombobox* materials = GetFilterCombo(kMaterialFilter)) materials->SetCurSel(0);
    }
    FillGrids();
    // The reload gives the records new row numbers, so the marks of the last import have to be
    // placed again.
    MarkPendingRows();
  }
  if (m_pPanel && m_pPanel->m_hWnd) {
    // Index 0 is the entry without a filter and -1 means no selection; either leaves the button
    // enabled. One combo above 0 is enough to disable it, and OnImportMaterials makes the same
    // test.
    BOOL unfiltered = TRUE;
    for (int id : {kClassFilter, kMaterialFilter})
      if (mteFilterCombobox* c = GetFilterCombo(id); c && c->GetCurSel() > 0) unfiltered = FALSE;
    m_pPanel->EnableSecondButton(unfiltered);
  }
}

// Carries the filter choices into the entry row: the columns without a choice are reset as free
// ones, then the chosen class or material is preset in its column.
void ThreeDPrintingTab::ApplyFilters() {
  if (!m_grid.m_hWnd || m_grid.GetRowCount() < m_grid.GetFirstDataRow()) return;
  const mteFilterChoices choices = ReadFilterChoices();
  std::map<int, CString> presets = PresetColumns(Page(), choices);
  m_grid.ResetEntryRowForFilters(FreeColumnMask(Page(), choices));
  m_grid.ApplyFilterChoices(presets);
}

// A column fixed by the filter bar becomes static, because a row with another class or material
// would not belong to the filtered list; without a choice (value 0) the cell gets its combo.
void ThreeDPrintingTab::UpdateRowEditability(ROWCOL row) {
  if (!m_grid.m_hWnd || row == 0) return;
  const mteFilterChoices choices = ReadFilterChoices();
  if (choices.at(kClassFilter).value != 0) m_grid.MakeCellStatic(row, 1);
  else m_grid.SetCellControl(row, 1, kMaterialGeneralCmbId);
  if (choices.at(kMaterialFilter).value != 0) m_grid.MakeCellStatic(row, 2);
  else m_grid.SetCellControl(row, 2, kMaterialSpecificCmbId);
  m_grid.RestyleUserNameCell(row);
}

// A nonzero reset also puts the filter combos back before the lists are filled. This is the full
// refresh: grid settings, filter lists, rows and stock data, then a new layout.
void ThreeDPrintingTab::RebuildFilterLists(int reset) {
  if (!m_grid.m_hWnd) return;
  m_grid.ApplyGridSettings();
  m_grid.SetAutoColumnWidths(TRUE);
  if (m_pStockGrid) {
    m_pStockGrid->ApplyGridSettings();
    m_pStockGrid->SetAutoColumnWidths(TRUE);
  }
  if (reset) ResetFilterCombos({m_filterBar.GetFilterCombo(kClassFilter), m_filterBar.GetFilterCombo(kMaterialFilter)});
  // One guard holds all four steps, so a failure skips those after it. The class list is filled
  // before the material list that depends on it, and both before LoadRows, which reads their
  // selections.
  RunGuarded(0, [this] {
    FillClassFilter();
    RefillMaterialFilter();
    LoadRows();
    FillStockDataGrid();
  });
  // No window has changed size; the messages make the grid and then the page run their size
  // handling, so the columns are fitted to the new contents.
  m_grid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  CRect client;
  GetClientRect(&client);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

// --- Rows ---

void ThreeDPrintingTab::LoadRows() {
  // Also keeps a page whose grid is not created yet from reading the template.
  if (!m_pTemplate || !m_grid.m_hWnd) return;
  const auto classId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kClassFilter)));
  const auto materialId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
  // Records are collected apart and replace m_records only after the reader has finished, so a
  // failure in the middle leaves the old list whole.
  std::vector<mteAdditiveMaterialUIData> records;
  if (auto reader = m_pTemplate->GetAdditiveMfgMaterials(classId, materialId))
    while (auto info = reader->GetNext()) records.push_back(additivepage::RecordOfAdditive(*info));
  m_records = std::move(records);
  mteMaterialPageParts::ShowRecords(
      *this, m_records, additivepage::kRowHeight, mteAttThreeDPrintingMaterialUI,
      [](const auto& record) { return new mteThreeDprintingMaterialUIUserAtt(record); },
      [this] {
        UpdateAllRowsEditability();
        ApplyFilters();
      });
}

// Writes the visible cells 1 to 5 and the user name's id. The record itself sits in an attribute
// of column 0, which the caller sets.
void ThreeDPrintingTab::FillRow(ROWCOL row, const mteAdditiveMaterialUIData& record) {
  m_grid.SetRowNumber(row);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  // The name is swapped for the database's local name only if the material found really has this
  // name, ignoring case; otherwise the user's own name is shown as stored.
  CString userName = record.userName;
  if (MaterialInterface* same = manager ? manager->FindMaterialByName(record.userName) : nullptr)
    if (same->GetName().CompareNoCase(record.userName) == 0) userName = same->GetLocalName();
  m_grid.SetEditCellText(row, 3, userName);
  m_grid.SetCellAttribute(row, 3, mteAttThreeDPrintingUserNameId,
                          new mteThreeDPrintingMaterialIserNameIdAtt(record.id_specific));
  MaterialInterface* material = nullptr;
  if (manager) {
    // The material is looked up by its number as text together with its name and database. If none
    // is found, the cells show the stored names and carry no object, and CommitRow does not write
    // a row without its class and material objects.
    CString number;
    number.Format(u"%u", static_cast<unsigned>(record.mv_id));
    material = manager->FindMaterialByReference(number, record.materialName, record.databaseName);
  }
  m_grid.SetClassCell(row, 1, MaterialClassDisplayText(record.databaseName, record.className, m_hLanguageResources),
                      material ? material->GetClass() : nullptr);
  m_grid.SetMaterialCell(row, 2, material ? material->GetLocalName() : record.materialName, material);
  // The two decimals here and the four of the cost must agree with those CommitRow gives to
  // ChangedNumber; otherwise an untouched cell would be taken for an edited one.
  m_grid.SetNumberCellColored(row, 4, FormatDoubleFixed9(record.coolingTime), 2, kWhite);
  m_grid.SetStoredNumberCell4(row, 5, record.cost);
}

std::optional<mteAdditiveMaterialUIData> ThreeDPrintingTab::GetRowRecord(ROWCOL row) const {
  return mteMaterialPageParts::RowRecord<mteThreeDprintingMaterialUIUserAtt>(m_grid, row,
                                                                             mteAttThreeDPrintingMaterialUI);
}

void ThreeDPrintingTab::RevertRow(ROWCOL row) { mteMaterialPageParts::ReshowRow(*this, row, true); }

// Takes class, material and user name from the row. Without both objects or a template the record
// stays as it was. Cooling time and cost are not read here; CommitRow adds them, since it needs
// the stored values for comparison.
void ThreeDPrintingTab::ReadRowRecord(ROWCOL row, mteAdditiveMaterialUIData& record) {
  CGXStyle classStyle, materialStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  m_grid.GetStyleRowCol(row, 2, materialStyle);
  auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr());
  auto* material = static_cast<MaterialInterface*>(materialStyle.GetItemDataPtr());
  if (!pClass || !material || !m_pTemplate) return;
  TakeHostMaterial(record, pClass, material);
  record.userName = mvuTrimmed(m_grid.GetCellText(row, 3));
  // Comes last because the id is looked up from the class, material and user name set just above.
  record.id_specific = m_pTemplate->GetSpecificId(MaterialInfoOf(record));
}

int32_t ThreeDPrintingTab::GetMaterialId(const mteAdditiveMaterialUIData& record) {
  return m_pTemplate ? m_pTemplate->GetSpecificId(MaterialInfoOf(record)) : 0;
}

// Answers 0 when the template has no material of this id. Otherwise the result depends on whether
// the row is stored already and on the user names the template holds for the id.
int ThreeDPrintingTab::IsDuplicateMaterial(const mteAdditiveMaterialUIData& record) {
  if (!m_pTemplate || !m_pTemplate->AdditiveMfgMaterialExists(mvmStockKey{record.id_specific, 0})) return 0;
  // A row not stored yet names a material the template already holds.
  if (record.id_material == 0) return kDuplicateMaterial;
  // A stored row counts as a duplicate only if no entry of its id has another user name. If the
  // template holds "A" and "B" for the id and the record says "A", the entry "B" ends the search
  // with 0. The comparison is case-sensitive.
  if (auto reader = m_pTemplate->GetAdditiveMfgMaterials(record.id_class, record.id_specific))
    while (auto info = reader->GetNext())
      if (info->name != record.userName) return 0;
  return kDuplicateMaterial;
}

// Keeps the precision the cell cannot show. A stored 0.123456 appears as 0.1235 with four
// decimals; while the cell still reads 0.1235 the answer is 0.123456, and only another text is
// read as a new number. Without this, committing a changed name would round the cost. Any decimals
// value but 2 is treated as 4.
double ThreeDPrintingTab::ChangedNumber(const CString& text, double loaded, int decimals) const {
  CString shown;
  shown.Format(decimals == 2 ? u"%.2f" : u"%.4f", loaded);
  if (GetDecimalSeparator() == u",") shown.Replace(u".", u",");
  if (mvuTrimmed(text) == shown) return loaded;
  return ReadStockCellNumber(text);
}

// Nothing is written, and the cells stay as they are, when the row has no record, lacks its class
// or material object, or has an empty user name. Past these checks the record, the cells and the
// filter lists are brought in line with the template.
bool ThreeDPrintingTab::CommitRow(ROWCOL row, int notify) {
  const auto stored = GetRowRecord(row);
  if (!stored || !m_pTemplate) return false;
  CGXStyle classStyle, materialStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  m_grid.GetStyleRowCol(row, 2, materialStyle);
  if (!classStyle.GetItemDataPtr() || !materialStyle.GetItemDataPtr()) return false;
  if (mvuTrimmed(m_grid.GetCellText(row, 3)).IsEmpty()) return false;
  // Starts from the stored record so that fields the row does not show keep their values.
  mteAdditiveMaterialUIData updated = *stored;
  // A failed write is reported and the row shows what the template holds: nothing is taken as written.
  const bool written = RunGuarded(row, [&] {
    ReadRowRecord(row, updated);
    updated.coolingTime = ChangedNumber(m_grid.GetCellText(row, 4), stored->coolingTime, 2);
    updated.cost = ChangedNumber(m_grid.GetCellText(row, 5), stored->cost, 4);
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      // The template receives this as a variable and may set the id in it; an id of 0 leaves the
      // one ReadRowRecord found.
      mvmAdditiveMfgFullMaterialInfo newInfo = additivepage::AdditiveOfRecord(updated);
      m_pTemplate->UpdateAdditiveMfgMaterial(additivepage::AdditiveOfRecord(*stored), newInfo);
      if (newInfo.specific_id != 0) updated.id_specific = newInfo.specific_id;
      // The class id is asked for after the update, by the names the row now has, so that the
      // record kept by the page matches what was written.
      updated.id_class = m_pTemplate->GetMaterialClassIdInDatabase(updated.databaseName, updated.className);
    });
  });
  if (!written) {
    RevertRow(row);
    return false;
  }
  // Grid rows count from 1 and records from 0, so row 1 is m_records[0]. A row past the records,
  // such as the entry row, is left out.
  if (row >= 1 && row <= m_records.size()) m_records[row - 1] = updated;
  // GetRowRecord reads this attribute, and the next commit passes it to the template as the old
  // state, so it has to follow each successful write.
  m_grid.SetCellAttribute(row, 0, mteAttThreeDPrintingMaterialUI, new mteThreeDprintingMaterialUIUserAtt(updated));
  m_grid.SetCellAttribute(row, 3, mteAttThreeDPrintingUserNameId,
                          new mteThreeDPrintingMaterialIserNameIdAtt(updated.id_specific));
  // An edit can bring in or remove a class or material, so both filter lists are filled again. The
  // row is already written by then; a failure here does not change the answer.
  RunGuarded(row, [this] {
    FillClassFilter();
    RefillMaterialFilter();
  });
  // Called with both records because the other rows still carry the id from before the edit.
  RefreshRowsOfMaterial(updated, *stored, row);
  if (notify == 1) UpdateRowEditability(row);
  return true;
}

void ThreeDPrintingTab::RefreshRowsOfMaterial(const mteAdditiveMaterialUIData& newRecord,
                                              const mteAdditiveMaterialUIData& oldRecord, ROWCOL editedRow) {
  // An id of 0 identifies no material; going on would match rows that merely lack an id too.
  if (oldRecord.id_specific == 0) return;
  for (ROWCOL row = m_grid.GetFirstDataRow(); row < m_grid.GetRowCount(); ++row) {
    // CommitRow has already updated the edited row. The loop also ends before the last row, so the
    // entry row is not touched.
    if (row == editedRow) continue;
    const auto record = GetRowRecord(row);
    if (!record || record->id_specific != oldRecord.id_specific) continue;
    FillRow(row, newRecord);
    m_grid.SetCellAttribute(row, 0, mteAttThreeDPrintingMaterialUI, new mteThreeDprintingMaterialUIUserAtt(newRecord));
    if (row <= m_records.size()) m_records[row - 1] = newRecord;
  }
}

// --- Material grid events ---

void ThreeDPrintingTab::OnCellValueEntered(ROWCOL row, ROWCOL column) {
  // Checks the text while it is being entered and only accepts or refuses the cell; writing to the
  // template is left to OnCellFinished. No result from the check means there is nothing to accept.
  const CString live = mvuTrimmed(m_grid.GetCellText(row, column));
  const auto check = mteMaterialPageParts::CheckTypedCell(*this, row, column, live, kAdditiveBodyKind, true, false);
  if (!check) return;
  if (check->verdict == mteCellVerdict::Number) {
    // Shows the accepted number with the decimals of its column, two for the cooling time and four
    // otherwise, the same as after a load.
    if (column == 4) m_grid.SetNumberCellColored(row, column, live, 2, kWhite);
    else m_grid.SetNumberCell4(row, column, live);
  }
  mteMaterialPageParts::AcceptTypedCell(*this, row, column);
}

void ThreeDPrintingTab::OnCellFinished(ROWCOL row, ROWCOL column) {
  if (row < m_grid.GetFirstDataRow() || row >= m_grid.GetRowCount()) return;
  // Only a row marked as edited is written, and only from the user name, cooling time or cost
  // cell, columns 3 to 5.
  if (m_grid.GetEditedRow() != row || column < 3 || column > 5) return;
  // Cleared before the commit, so a further finish event for this row does not write it a second
  // time.
  m_grid.SetEditedRow(0);
  CommitRow(row, 1);
}

void ThreeDPrintingTab::OnRowDeleting(ROWCOL row, BOOL byUser) {
  // Rows the program itself removes must not be deleted from the template.
  if (!byUser || !m_pTemplate) return;
  const auto record = GetRowRecord(row);
  if (!record) return;
  RunGuarded(row, [&] {
    // The user name goes along with the id because one material can be held under several names.
    // The counter rises only after the delete has succeeded, and OnRowsDeleted relies on it.
    m_pTemplate->DeleteAdditiveMfgMaterial(mvmStockKey{record->id_specific, 0}, record->userName);
    ++m_deletedRows;
  });
}

void ThreeDPrintingTab::OnRowsDeleted() {
  if (!m_pTemplate || m_deletedRows == 0) return;
  // Reset before the guarded part, so the next deletion starts from zero even if the reload fails.
  m_deletedRows = 0;
  // One undo step for the user's one deletion, however many rows it took.
  RunGuarded(0, [this] {
    m_pTemplate->PushUndoPoint();
    FillClassFilter();
    LoadRows();
  });
}

// Serves both grids. The step taken back may concern a material row or the stock data, so both are
// read again.
void ThreeDPrintingTab::OnUndo() {
  mteMaterialPageParts::Undo(*this, [this] {
    FillClassFilter();
    LoadRows();
    FillStockDataGrid();
  });
}

// --- Stock data grid ---

void ThreeDPrintingTab::FillStockDataGrid() {
  // The grid is first cut back to its header rows and then given its one data row, so a template
  // without stock data leaves it empty instead of showing old values.
  if (!m_pStockGrid || !m_pTemplate) return;
  std::unique_ptr<mvmAdditiveStockData> data = m_pTemplate->GetAdditiveStockData();
  m_pStockGrid->SetRowCount(m_pStockGrid->GetFirstDataRow() - 1);
  if (data) m_pStockGrid->SetRow(1, data->structural_material_cost, data->percent_infill, data->wall_thickness);
}

// Checks a typed stock value before it can reach the template. An accepted cell marks its row as
// edited; the write itself happens in OnStockDataEdited when the grid reports the row as changed.
void ThreeDPrintingTab::OnStockDataCellValidate(ROWCOL row, ROWCOL column) {
  if (!m_pStockGrid || column < 1 || column > 3) return;
  const CString live = mvuTrimmed(m_pStockGrid->GetCellText(row, column));
  const bool number = !live.IsEmpty() && mteNumberText(live, GetDecimalSeparator()).IsValidNumber();
  const double value = number ? ReadStockCellNumber(live) : 0.0;
  UINT refusal = 0;
  // A text that is no number gets the range message in column 2 and the number message elsewhere.
  // For the infill in column 2, 0 and 100 pass and 100.5 is refused; the wall thickness in column
  // 3 must not be negative.
  if (!number) refusal = column == 2 ? kTextStockOutOfRange : kTextStockNotANumber;
  else if (column == 2 && (value > 100.0 || value < 0.0)) refusal = kTextStockOutOfRange;
  else if (column == 3 && value < 0.0) refusal = kTextStockOutOfRange;
  BOOL shown = FALSE;
  if (refusal != 0) {
    // The edit is ended and the cell refused before the message box opens. The message appears
    // only on the active page, but the stored value is put back in either case.
    m_pStockGrid->EndEditWithMessage(FALSE, &shown, 0);
    m_pStockGrid->SetCellAccepted(FALSE);
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), LoadText(refusal), this, false);
    RestoreStockDataCell(row, column);
    return;
  }
  m_pStockGrid->SetNumberCell(row, column, live, additivepage::kStockDecimals);
  m_pStockGrid->SetEditedRow(row);
  m_pStockGrid->SetCellAccepted(TRUE);
}

// Puts the template's value back in one cell. The column must be 1 to 3, as it indexes the values
// array; OnStockDataCellValidate has checked that before it calls.
void ThreeDPrintingTab::RestoreStockDataCell(ROWCOL row, ROWCOL column) {
  if (!m_pStockGrid || !m_pTemplate) return;
  RunGuarded(0, [&] {
    std::unique_ptr<mvmAdditiveStockData> data = m_pTemplate->GetAdditiveStockData();
    if (!data) return;
    const double values[] = {data->structural_material_cost, data->percent_infill, data->wall_thickness};
    m_pStockGrid->SetNumberCell(row, column, FormatDoubleFixed9(values[column - 1]), additivepage::kStockDecimals);
    // Drops the refused edit as well, so that the rejected text is not left pending in the cell
    // just restored.
    mteOperationRowEditing::DropPendingEdit(*m_pStockGrid, row, column);
  });
}

// Writes the three values together as one undo step. If that fails, the grid is filled again from
// the template, so it does not go on showing values that were not stored.
void ThreeDPrintingTab::OnStockDataEdited(ROWCOL row) {
  if (!m_pStockGrid || !m_pTemplate) return;
  if (!RunGuarded(row, [&] {
        mvmAdditiveStockData data;
        // Starting from the stored data lets ChangedNumber hand back the full value for each cell
        // the user left alone.
        if (auto stored = m_pTemplate->GetAdditiveStockData()) data = *stored;
        // The order must be that of the grid's columns, the same as in FillStockDataGrid and
        // RestoreStockDataCell; a different order would store a value in the wrong field.
        double* fields[] = {&data.structural_material_cost, &data.percent_infill, &data.wall_thickness};
        for (ROWCOL column = 1; column <= 3; ++column)
          *fields[column - 1] =
              ChangedNumber(m_pStockGrid->GetCellText(row, column), *fields[column - 1], additivepage::kStockDecimals);
        mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] { m_pTemplate->SetAdditiveStockData(data); });
      }))
    FillStockDataGrid();
}

// --- Export/update panel ---

void ThreeDPrintingTab::OnExportMaterials() {
  if (m_pTransfer) m_pTransfer->Export(*this);
}

void ThreeDPrintingTab::OnImportMaterials() {
  if (!m_pTransfer) return;
  // With a filter set, m_records holds just the materials that pass it, so an update would work on
  // part of the template's list. It is therefore not started, whatever state the button is in.
  for (int id : {kClassFilter, kMaterialFilter})
    if (mteFilterCombobox* combo = GetFilterCombo(id); combo && combo->GetCurSel() > 0) return;
  m_pTransfer->Update(*this);
}

}  // namespace Weldment::Machining
