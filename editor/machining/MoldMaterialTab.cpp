// What the casting and plastic material pages share.
#include "MoldMaterialTab.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "CastingMaterialExchange.h"
#include "MaterialManagerInterface.h"
#include "ExcelSheetNamesDialog.h"
#include "base/Path.h"
#include "mteTemplateEditor.h"
#include "mvuExcelWorkbook.h"
#include "mvuPathHelpers.h"
#include "ui/mfc/CFileDialog.h"
#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/CGXStyle.h"
#include "controls/mteGridCmb.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteNumberText.h"
#include "materials/mteMaterialGridCmbs.h"
#include "materials/mteStockDataDlg.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "pages/mtePageTexts.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"
#include "mteMaterialPageParts.h"

namespace Weldment::Machining {

namespace moldpage {
// Runs the material page for casting or plastic: a grid of materials with user name and cost, two
// filters, a stock panel and workbook exchange. LoadRows reads the template into m_records, and
// each data row also carries its record as a cell attribute, the stored state that edits and
// deletes start from. Edits pass through ValidateRow and IsRowChanged to CommitRow, which stores a
// changed row or adds the entry row and reloads. The page works with casting records and converts
// them for plastic only in UpdateMaterial and AddMaterial.
constexpr int kRowHeight = 20;

// The template's record given up: its texts move into the row's record.
mteMaterialStockUIData RecordOfCasting(mvmCastingMaterialInfo info) {
  mteMaterialStockUIData record;
  // Copied out before the move, so it does not depend on what the moved-from record still holds.
  const int32_t id = info.material.id;
  TakeMaterialInfo(record, std::move(info.material), id);
  record.cost = info.cost;
  return record;
}

mvmCastingMaterialInfo CastingOfRecord(const mteMaterialStockUIData& record) {
  mvmCastingMaterialInfo info;
  // The same id goes into material_id and material.id. Code that later finds another id must
  // change both, as StoreRow does.
  info.material_id = record.id_material;
  info.cost = record.cost;
  info.material.id = record.id_material;
  info.material.general_id = record.id_class;
  info.material.specific_id = record.id_specific;
  info.material.name = record.userName;
  info.material.specific_name = record.materialName;
  info.material.mv_id = record.mv_id;
  info.material.density = record.density;
  info.material.general_name = record.className;
  info.material.material_db_name = record.databaseName;
  return info;
}

// A cell number read with the page's separator ("," read as the point).
double CastingCellNumber(const CString& text) {
  // "2,5" becomes "2.5" and gives 2.5. Scanning stops at the first character that cannot continue
  // the number, so "2.5 x" gives 2.5 too; an empty text or one that does not start with a number
  // gives 0.
  CString point = text;
  point.Replace(u",", u".");
  double value = 0.0;
  if (swscanf(point.GetString(), u"%lf", &value) != 1) return 0.0;
  return value;
}
}  // namespace moldpage

namespace moldpage {
// Copies a casting record into another record type with the same three members. A field added to
// the casting record reaches plastic materials only if it is copied here as well.
template <class Info>
Info MoldInfoOf(const mvmCastingMaterialInfo& casting) {
  Info info;
  info.material_id = casting.material_id;
  info.cost = casting.cost;
  info.material = casting.material;
  return info;
}
}  // namespace moldpage

IMPLEMENT_DYNAMIC(MoldMaterialTab, mteMachiningTab)

BEGIN_MESSAGE_MAP(MoldMaterialTab, mteMachiningTab)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

MoldMaterialTab::MoldMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                 HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                 mteMaterialFamilyGrid& grid, const mteMoldKind& kind)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(grid),
      m_kind(kind),
      m_cells(m_grid, hLanguageResources,
              mteMaterialPageCells::PageOf<mteMaterialStockUIData>(
                  [this](ROWCOL row, auto& record) { return GetRowMaterial(row, record); },
                  [this](const CString& database, const CString& className) {
                    return GetClassDisplayText(database, className);
                  },
                  [this](ROWCOL row) { ReshowRow(row); })),
      m_pOwnTransfer(std::make_unique<CastingWorkbookTransfer>()),
      m_pTransfer(m_pOwnTransfer.get()) {}

// The stock grid is taken only when the panel's window could be created, which is why users of
// StockGrid() test it for null.
void MoldMaterialTab::CreateStockPanel() {
  m_pStockPanel = std::make_unique<mteStockDataDlg>(this, m_hLanguageResources, m_hLibraryResources, m_pTemplate,
                                                    m_kind.plastic ? mteStockDataDlg::Plastic : mteStockDataDlg::Casting);
  if (m_pStockPanel->CreatePanel(this)) {
    m_pStockPanel->ShowWindow(SW_SHOW);
    m_pStockPanel->AttachGrid();
    TakeStockGrid(*m_pStockPanel);
  }
}

CWnd* MoldMaterialTab::StockPanel() const { return m_pStockPanel.get(); }

// Delimiter 1 stands for the comma, and other values give the point. Only the stock grid is
// formatted here.
void MoldMaterialTab::OnGeneralSettingsApplied(const mvmTemplateInfo& info) {
  if (mteGridBase* stock = StockGrid())
    stock->SetNumberFormat(info.delimiter == 1 ? u"," : u".", info.currency_code, info.units != 0);
}

// The derived page has unsubscribed (UnsubscribeAll) while its grid still lived.
MoldMaterialTab::~MoldMaterialTab() = default;

// OnDestroy may have run Subscribe(false) already, and then the first call does nothing.
// MaterialFilterApplied is not in Subscribe's list and has to be taken off separately.
void MoldMaterialTab::UnsubscribeAll() {
  Subscribe(false);
  m_grid.MaterialFilterApplied -= std::make_pair(this, &MoldMaterialTab::OnMaterialFilterApplied);
}

std::optional<mrv::res::DialogLayout> MoldMaterialTab::LoadLayout() const {
  return LayoutOrGridItems({GridItemId()}, 400, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

void MoldMaterialTab::Subscribe(bool on) {
  // Lets OnDestroy and UnsubscribeAll both switch off without harm, and keeps a repeated switch-on
  // from binding handlers twice, which would run them twice for one event.
  if (on == m_subscribed) return;
  mteBindEvent(on, m_grid.GeneralComboChanged, this, &MoldMaterialTab::OnClassListRequested);
  mteBindEvent(on, m_grid.SpecificComboChanged, this, &MoldMaterialTab::OnMaterialListRequested);
  mteBindEvent(on, m_grid.RowCommitRequested, this, &MoldMaterialTab::OnRowPasted);
  mteBindEvent(on, m_grid.RowRemoving, this, &MoldMaterialTab::OnRowDeleting);
  mteBindEvent(on, m_grid.UndoRequested, this, &MoldMaterialTab::OnUndo);
  mteBindEvent(on, m_grid.EntryRowAdded, this, &MoldMaterialTab::ApplyFilters);
  mteBindEvent(on, m_grid.ValidateCell, this, &MoldMaterialTab::OnCellValueEntered);
  mteBindEvent(on, m_grid.RowsDeleted, this, &MoldMaterialTab::OnRowsDeleted);
  mteBindEvent(on, m_grid.EndEditing, this, &MoldMaterialTab::OnCellFinished);
  mteBindEvent(on, m_grid.CommandReceived, this, &MoldMaterialTab::OnCellControlCommand);
  mteBindEvent(on, m_grid.GeneralComboLeftCell, this, &MoldMaterialTab::OnClassCellAbandoned);
  mteBindEvent(on, m_grid.SpecificComboLeftCell, this, &MoldMaterialTab::OnMaterialCellAbandoned);
  mteBindEvent(on, m_grid.PasteValueRequestedCsv, this, &MoldMaterialTab::OnCsvPaste);
  mteBindEvent(on, m_grid.PasteValueRequestedText, this, &MoldMaterialTab::OnTextPaste);
  mteBindEvent(on, m_grid.PasteRequestedCsv, this, &MoldMaterialTab::OnCsvPasteQuery);
  mteBindEvent(on, m_grid.PasteRequestedText, this, &MoldMaterialTab::OnTextPasteQuery);
  SubscribeStock(on);
  // Only the removal is here; OnInitDialog adds this handler when it attaches the filter bar.
  // Switching off and on again would therefore not bring the filter handler back.
  if (!on) m_filterBar.FilterChanged -= std::make_pair(this, &MoldMaterialTab::OnFilterChanged);
  m_subscribed = on;
}

BOOL MoldMaterialTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  CreateStockPanel();
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, -1);
  if (m_pPanel->CreateStrip(this)) m_pPanel->ShowWindow(SW_SHOW);
  m_pPanel->FirstButtonClicked += std::make_pair(this, &MoldMaterialTab::OnExportMaterials);
  m_pPanel->ThirdEvent += std::make_pair(this, &MoldMaterialTab::OnUpdateCostsFromSheet);
  m_pPanel->SecondButtonClicked += std::make_pair(this, &MoldMaterialTab::OnImportMaterials);
  AttachGridAndFilterBar(
      m_grid, GridItemId(), m_filterBar,
      [this] {
        Subscribe(true);
        // Left subscribed until the page goes: the filter may still be applied while the window closes.
        m_grid.MaterialFilterApplied += std::make_pair(this, &MoldMaterialTab::OnMaterialFilterApplied);
      },
      [this] { m_filterBar.FilterChanged += std::make_pair(this, &MoldMaterialTab::OnFilterChanged); });
  CreateFilterCombos();
  ModifyStyle(0, WS_CLIPCHILDREN);
  return TRUE;
}

void MoldMaterialTab::OnDestroy() {
  // Done before the base handles the message, so grid events raised while the window goes down no
  // longer reach this page's handlers.
  Subscribe(false);
  mteMachiningTab::OnDestroy();
}

void MoldMaterialTab::OnSize(UINT nType, int cx, int cy) {
  mteMachiningTab::OnSize(nType, cx, cy);
  // The grid gets its new size here first; fitting the columns earlier would work with the old
  // width.
  mteMaterialPageParts::LayOut(*this, StockPanel(), kStripHeight);
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
}

void MoldMaterialTab::FillGrids() {
  if (m_grid.m_hWnd) RunGuarded(0, [this] { LoadRows(); });
}

// --- Filters ---

void MoldMaterialTab::CreateFilterCombos() {
  mteMaterialPageParts::CreateFilterCombos(*this, {kClassFilter, kMaterialFilter});
}

mteFilterCombobox* MoldMaterialTab::GetFilterCombo(int filterId) const {
  return m_filterBar.GetLiveFilterCombo(filterId);
}

void MoldMaterialTab::FillClassFilter() {
  FillCustomClassFilter(GetFilterCombo(kClassFilter), m_kind.bodyKind, LoadText(kTextNoFilter));
}

void MoldMaterialTab::RefillMaterialFilter() {
  FillCustomMaterialFilter(GetFilterCombo(kMaterialFilter), GetFilterCombo(kClassFilter), m_kind.bodyKind,
                           LoadText(kTextNoFilter));
}

// Keeps the class filter in line with the material filter: with a material chosen, that material's
// class is looked up in the template and selected; with none, the present class is kept. Both
// choices are read before FillClassFilter, because the refill rebuilds the list that the selection
// is read from.
void MoldMaterialTab::RefillClassFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kClassFilter);
  if (!combo) return;
  const auto material = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
  auto chosen = static_cast<int32_t>(GetComboSelectedData(combo));
  RunGuarded(0, [&] {
    if (m_pTemplate && material != 0) chosen = ClassOfMaterialInTemplate(*m_pTemplate, m_kind.bodyKind, material, chosen);
    FillClassFilter();
  });
  combo->SetRememberedData(static_cast<DWORD_PTR>(chosen));
  combo->SelectRememberedData();
  // The material list is built from the class combo's choice, so it is rebuilt when that choice
  // ends up as no class.
  if (chosen == 0) RefillMaterialFilter();
}

mteFilterChoices MoldMaterialTab::ReadFilterChoices() const {
  return mteMaterialPageParts::ReadFilterChoices(*this, Page());
}

void MoldMaterialTab::UpdatePanelButtons() {
  if (!m_pPanel || !m_pPanel->m_hWnd) return;
  // Index 0 is the entry for no filter and -1 means no selection, so only an index above 0 counts
  // as a filter. OnImportMaterials makes the same test before it starts.
  BOOL unfiltered = TRUE;
  for (int id : {kClassFilter, kMaterialFilter})
    if (mteFilterCombobox* combo = GetFilterCombo(id); combo && combo->GetCurSel() > 0) unfiltered = FALSE;
  m_pPanel->EnableSecondButton(unfiltered);
}

void MoldMaterialTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  // Choosing the entry that is already applied reloads nothing.
  if (combo && GetComboSelectedData(combo) != combo->GetAppliedData()) {
    if (filterId == kClassFilter) {
      RefillMaterialFilter();
      if (mteFilterCombobox* materials = GetFilterCombo(kMaterialFilter)) {
        // The old material may not belong to the new class, so the material filter falls back to
        // its first entry. Item data and remembered data are cleared too; otherwise a later read
        // or refill could bring the old material back.
        materials->SetCurSel(0);
        materials->SetItemData(0, 0);
        materials->SetRememberedData(0);
      }
    } else if (filterId == kMaterialFilter) {
      RefillClassFilter();
    }
    FillGrids();
  }
  UpdatePanelButtons();
  // A reload builds new rows without the import colours. The records of the last import are kept
  // by the page, so the marks can be set again.
  RemarkImportedRows();
}

void MoldMaterialTab::ApplyFilters() {
  // A row count below the first data row means there is not even an entry row to preset.
  if (!m_grid.m_hWnd || m_grid.GetRowCount() < m_grid.GetFirstDataRow()) return;
  const mteFilterChoices choices = ReadFilterChoices();
  std::map<int, CString> presets = PresetColumns(Page(), choices);
  m_grid.ResetEntryRowForFilters(FreeColumnMask(Page(), choices));
  m_grid.ApplyFilterChoices(presets);
}

void MoldMaterialTab::UpdateRowEditability(ROWCOL row) {
  if (!m_grid.m_hWnd || row == 0) return;
  UpdateChoiceCells(row, ReadFilterChoices());
  m_grid.RestyleUserNameCell(row);
}

// With a class filter on, the rows shown share that class, so the cell is fixed text; without one
// it gets its choice list. The material cell follows its own filter in the same way. The choices
// come in as a parameter so that LoadRows reads the combos once for the whole grid.
void MoldMaterialTab::UpdateChoiceCells(ROWCOL row, const mteFilterChoices& choices) {
  if (choices.at(kClassFilter).value != 0) m_grid.MakeCellStatic(row, 1);
  else m_grid.SetCellControl(row, 1, kMaterialGeneralCmbId);
  if (choices.at(kMaterialFilter).value != 0) m_grid.MakeCellStatic(row, 2);
  else m_grid.SetCellControl(row, 2, kMaterialSpecificCmbId);
}

void MoldMaterialTab::RebuildFilterLists(int reset) {
  if (!m_grid.m_hWnd) return;
  m_grid.ApplyGridSettings();
  m_grid.SetAutoColumnWidths(TRUE);
  if (mteGridBase* stock = StockGrid()) {
    stock->ApplyGridSettings();
    stock->SetAutoColumnWidths(TRUE);
  }
  // The imports pass 1 here, so the reload below shows the rows they wrote whatever filter was set
  // before.
  if (reset) ResetFilterCombos({m_filterBar.GetFilterCombo(kClassFilter), m_filterBar.GetFilterCombo(kMaterialFilter)});
  RunGuarded(0, [this] {
    FillClassFilter();
    RefillMaterialFilter();
    LoadRows();
    FillStockGrid();
  });
  UpdatePanelButtons();
  // The contents changed but the window did not, so no size message would come by itself. The one
  // sent to the page runs OnSize, which lays out the parts and fits the columns again.
  m_grid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  CRect client;
  GetClientRect(&client);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

// --- Rows ---

std::vector<mteMaterialStockUIData> MoldMaterialTab::ReadMaterials(int32_t classId, int32_t materialId) {
  std::vector<mteMaterialStockUIData> records;
  ReadMaterials(classId, materialId, records);
  return records;
}

void MoldMaterialTab::ReadMaterials(int32_t classId, int32_t materialId, std::vector<mteMaterialStockUIData>& records) {
  if (!m_pTemplate) {
    records.clear();
    return;
  }
  size_t count = 0;
  // Each row is read into one kept record and copied into an element of a list read before: the texts keep
  // their storage, where a new list freed thousands of rows' texts for each show and allocated them again.
  auto take = [&](const mvmMaterialFullInfo& material, double cost) {
    if (count == records.size()) records.emplace_back();
    mteMaterialStockUIData& record = records[count++];
    TakeMaterialInfo(record, material, material.id);
    record.cost = cost;
  };
  if (m_kind.plastic) {
    if (auto reader = m_pTemplate->GetPlasticMaterials(classId, materialId)) {
      mvmPlasticMaterialInfo info;
      while (reader->ReadNext(info)) take(info.material, info.cost);
    }
  } else if (auto reader = m_pTemplate->GetCastingMaterials(classId, materialId)) {
    mvmCastingMaterialInfo info;
    while (reader->ReadNext(info)) take(info.material, info.cost);
  }
  // Drops what is left of a longer earlier list: with five kept elements and three rows read,
  // elements 0 to 2 are overwritten and the last two go.
  records.resize(count);
}

// Updates the stored material from its old to its new values. For plastic the template works on a
// converted copy, so the ids and texts it sets there are copied back into newInfo; without that
// StoreRow would go on with an outdated id.
void MoldMaterialTab::UpdateMaterial(const mvmCastingMaterialInfo& oldInfo, mvmCastingMaterialInfo& newInfo) {
  if (!m_kind.plastic) {
    m_pTemplate->UpdateCastingMaterial(oldInfo, newInfo);
    return;
  }
  auto plastic = moldpage::MoldInfoOf<mvmPlasticMaterialInfo>(newInfo);
  m_pTemplate->UpdatePlasticMaterial(moldpage::MoldInfoOf<mvmPlasticMaterialInfo>(oldInfo), plastic);
  newInfo.material_id = plastic.material_id;
  newInfo.material = plastic.material;
}

void MoldMaterialTab::AddMaterial(mvmCastingMaterialInfo& info) {
  if (!m_kind.plastic) {
    m_pTemplate->AddCastingMaterial(info);
    return;
  }
  // The template fills in this copy, not the caller's record, so material_id and the material are
  // carried back afterwards. AddToTemplate builds the new row's record from them.
  auto plastic = moldpage::MoldInfoOf<mvmPlasticMaterialInfo>(info);
  m_pTemplate->AddPlasticMaterial(plastic);
  info.material_id = plastic.material_id;
  info.material = plastic.material;
}

// Makes a new object on each call. Callers pass it straight on to the grid and neither keep nor
// delete it, so one attribute must not be given to two cells.
CGXAbstractUserAttribute* MoldMaterialTab::NewRecordAtt(const mteMaterialStockUIData& record) const {
  if (m_kind.plastic) return new mtePlasticUIUserAtt(record);
  return new mteCastingUIUserAtt(record);
}

CGXAbstractUserAttribute* MoldMaterialTab::NewUserNameAtt(int32_t id) const {
  if (m_kind.plastic) return new mtePlasticIserNameIdAtt(id);
  return new mteCastingIserNameIdAtt(id);
}

void MoldMaterialTab::LoadRows() {
  if (!m_pTemplate || !m_grid.m_hWnd) return;
  const auto classId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kClassFilter)));
  const auto materialId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
  // Read into the spare list and swapped in: a read that fails keeps the rows of the last load, and both
  // lists keep their texts' storage for the next show.
  ReadMaterials(classId, materialId, m_spareRecords);
  m_records.swap(m_spareRecords);
  // Cuts the grid back to its header rows: with a first data row of 1 the count becomes 0.
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
  m_grid.LockUpdate(TRUE);
  // While m_loadingClassTexts is set, GetClassDisplayText asks it instead of working out the text
  // anew, which pays off when many rows share a class.
  const mteLoadingClassTextsScope classTexts(m_loadingClassTexts);
  for (const mteMaterialStockUIData& record : m_records) {
    const ROWCOL row = m_grid.GetRowCount() + 1;
    m_grid.InsertRows(row, 1);
    m_grid.SetRowHeight(row, row, mvcScaleX(moldpage::kRowHeight));
    FillRow(row, record, NewRecordAtt(record));
  }
  // The entry row comes last, and the whole page relies on it: GetRowCount() is the entry row, and
  // stored rows run from GetFirstDataRow() to GetRowCount() - 1.
  m_grid.AppendEntryRow();
  {
    // The filter choices read once for all rows; FillRow gave each user name cell its final look.
    const mteFilterChoices choices = ReadFilterChoices();
    const ROWCOL entryRow = m_grid.GetRowCount();
    for (ROWCOL row = m_grid.GetFirstDataRow(); row < entryRow; ++row) UpdateChoiceCells(row, choices);
  }
  ApplyFilters();
  m_grid.LockUpdate(FALSE);
  m_grid.Redraw();
  ScanRowAttributes();
}

CString MoldMaterialTab::GetClassDisplayText(const CString& databaseName, const CString& className) const {
  return m_loadingClassTexts ? m_loadingClassTexts->Text(databaseName, className, m_hLanguageResources)
                             : MaterialClassDisplayText(databaseName, className, m_hLanguageResources);
}

void MoldMaterialTab::FillRow(ROWCOL row, const mteMaterialStockUIData& record, CGXAbstractUserAttribute* recordAtt) {
  if (recordAtt) m_grid.SetRowNumberWithAttribute(row, m_kind.recordAttribute, recordAtt);
  else m_grid.SetRowNumber(row);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  // A user name that is the name of a known material is shown in the current language. The name is
  // compared again before the local one is taken, so a result with another name does not replace
  // the user's text. StoredUserName reverses this when the row is read back.
  CString userName = record.userName;
  if (MaterialInterface* same = manager ? manager->FindMaterialByName(record.userName) : nullptr)
    if (same->GetName().CompareNoCase(record.userName) == 0) userName = same->GetLocalName();
  // Written in its final look: a load restyles no user name cell afterwards.
  m_grid.SetUserNameCell(row, std::move(userName), NewUserNameAtt(record.id_material));
  // Stays null when the manager is missing or does not find the material. The row then shows the
  // stored texts with null pointers, and IsRowChanged answers false for it, so ending a cell edit
  // does not store it.
  MaterialInterface* material = nullptr;
  if (manager) {
    CString number;
    number.Format(u"%d", record.mv_id);
    material = manager->FindMaterialByReference(number, record.materialName, record.databaseName);
  }
  m_grid.SetClassCell(row, 1, GetClassDisplayText(record.databaseName, record.className),
                      material ? material->GetClass() : nullptr);
  m_grid.SetMaterialCell(row, 2, material ? material->GetLocalName() : record.materialName, material);
  m_grid.SetStoredNumberCell4(row, 4, record.cost);
}

std::optional<mteMaterialStockUIData> MoldMaterialTab::GetRowRecord(ROWCOL row) const {
  return mteMaterialPageParts::RowRecord<mteMaterialRecordAtt<mteMaterialStockUIData>>(m_grid, row,
                                                                                     m_kind.recordAttribute);
}

void MoldMaterialTab::ReshowRow(ROWCOL row) { mteMaterialPageParts::ReshowRow(*this, row, false); }

MaterialInterface* MoldMaterialTab::GetRowMaterial(ROWCOL row, std::optional<mteMaterialStockUIData>& record) const {
  // The record is filled even when the answer is null, so callers have to test both. Null means
  // that the row has no record, that there is no manager, or that the manager does not find the
  // material.
  record = GetRowRecord(row);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  if (!record || !manager) return nullptr;
  CString number;
  number.Format(u"%d", record->mv_id);
  return manager->FindMaterialByReference(number, record->materialName, record->databaseName);
}

// --- Material grid events ---

void MoldMaterialTab::OnCellValueEntered(ROWCOL row, ROWCOL column) {
  const CString live = mvuTrimmed(m_grid.GetCellText(row, column));
  const auto check = mteMaterialPageParts::CheckTypedCell(*this, row, column, live, m_kind.bodyKind, false, false);
  if (!check) return;
  // Writes the accepted text back as a number cell, so the checks at the end of the edit read the
  // same value the user typed.
  if (check->verdict == mteCellVerdict::Number) m_grid.SetNumberCell4(row, column, live);
  // The end of the edit reads the row from its cells: the accepted name is in the cell by then.
  if (check->verdict == mteCellVerdict::UserName) m_grid.SetEditCellText(row, column, live);
  // Filled positions count from 0, so columns 1 and 2 are positions 0 and 1. They are marked only
  // when both cells carry an object; text alone does not make the entry row complete.
  if (row == m_grid.GetRowCount()) {
    CGXStyle classStyle, materialStyle;
    m_grid.GetStyleRowCol(row, 1, classStyle);
    m_grid.GetStyleRowCol(row, 2, materialStyle);
    if (classStyle.GetItemDataPtr() && materialStyle.GetItemDataPtr()) {
      m_grid.MarkColumnFilled(0);
      m_grid.MarkColumnFilled(1);
    }
  }
  mteMaterialPageParts::AcceptTypedCell(*this, row, column);
}

void MoldMaterialTab::OnCellFinished(ROWCOL row, ROWCOL column) {
  if (row < m_grid.GetFirstDataRow()) {
    m_grid.SetNoRowEdited(TRUE);
    return;
  }
  // Class and material cells are settled by their own handlers; only the user name and cost
  // columns go on to validation and storing.
  if (column == 1 && IsActive()) OnClassCellAbandoned(row, column);
  if (column == 2 && IsActive()) OnMaterialCellAbandoned(row, column);
  if (column != 3 && column != 4) {
    m_grid.SetNoRowEdited(TRUE);
    return;
  }
  // Leaving a cell of a row that is not being edited stores nothing.
  if (m_grid.GetEditedRow() != row) return;
  const bool entry = row == m_grid.GetRowCount();
  const int mode = RowCheckMode(Page(), column, entry);
  int code = 0;
  if (!RunGuarded(row, [&] { code = ValidateRow(row, mode); })) return;
  // Comes before any error is shown, so walking through an unchanged row gives neither a warning
  // nor an undo step. The entry row counts as changed.
  if (!IsRowChanged(row)) return;
  if (column == 3) {
    // A user name is taken only from an edit of its own cell.
    if (!m_grid.IsCurrentCell(row, 3) || !m_grid.GetUserNameEditing()) return;
    m_grid.SetUserNameEditing(0);
  }
  if (code != 0) ShowRowError(code, row);
  else CommitRow(row);
}

// Answers the name to store rather than the one on screen. If the record holds "Steel" and the
// cell shows that material's local name "Stahl", the answer is "Steel"; if the user typed "Stahl
// 2", it is "Stahl 2". Storing the shown text directly would turn a translation into a rename.
CString MoldMaterialTab::StoredUserName(ROWCOL row, const std::optional<mteMaterialStockUIData>& record) const {
  const CString shown = mvuTrimmed(m_grid.GetValueRowCol(row, 3));
  if (record && record->userName.CompareNoCase(shown) != 0) {
    // A host material's name is shown in the current language; the row keeps the stored name.
    std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
    MaterialInterface* same = manager ? manager->FindMaterialByName(record->userName) : nullptr;
    if (same && same->GetLocalName() == shown) return record->userName;
  }
  return shown;
}

// Rewrites a stored row from its cells. It starts from a copy of the old record, so fields without
// a cell carry over. The answer is false when the row has no record, the template is missing, the
// name is empty or the write fails; only the failed write also restores the shown row.
bool MoldMaterialTab::StoreRow(ROWCOL row) {
  const auto old = GetRowRecord(row);
  if (!old || !m_pTemplate) return false;
  mteMaterialStockUIData updated = *old;
  CGXStyle classStyle, materialStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  m_grid.GetStyleRowCol(row, 2, materialStyle);
  auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr());
  auto* material = static_cast<MaterialInterface*>(materialStyle.GetItemDataPtr());
  std::optional<mteMaterialStockUIData> record = old;
  MaterialInterface* known = GetRowMaterial(row, record);
  // Compares the chosen object with the one the stored record leads to, so names, density and
  // number are replaced only when the user really picked another material.
  if (pClass && material && material != known) {
    // Another material chosen for the row: its names and numbers come from the databases.
    updated.className = pClass->GetName();
    updated.materialName = material->GetName();
    material->GetDatabaseTitle(updated.databaseName);
    // -1 marks a density the material could not give.
    double density = -1.0;
    updated.density = material->GetDensity(density) ? density : -1.0;
    const bool custom = material->GetDatabase() && material->GetDatabase()->GetKind() == 2;
    // The id text is read as a decimal number, so "123" gives 123 and a text without leading
    // digits gives 0. Materials of database kind 2 get 0 in any case.
    updated.mv_id = custom ? 0 : static_cast<int32_t>(wcstol(material->GetId().GetString(), nullptr, 10));
  }
  updated.userName = StoredUserName(row, old);
  const CString cost = m_grid.GetValueRowCol(row, 4);
  // A cost the cell still shows as loaded keeps its stored precision.
  if (!TextEqualsValue(cost, old->cost)) updated.cost = moldpage::CastingCellNumber(cost);
  if (updated.userName.IsEmpty()) return false;
  const bool written = RunGuarded(row, [&] {
    mvmCastingMaterialInfo newInfo = moldpage::CastingOfRecord(updated);
    // The old id belongs to the old material, so a new name or database needs its own lookup. A
    // result of 0 means no id was found, and the update may still fill one in, which is why the id
    // is read again after it.
    if (updated.materialName != old->materialName || updated.databaseName != old->databaseName) {
      newInfo.material.id = newInfo.material_id = m_pTemplate->GetSpecificId(newInfo.material);
      updated.id_material = updated.id_specific = newInfo.material_id;
    }
    UpdateMaterial(moldpage::CastingOfRecord(*old), newInfo);
    if (newInfo.material_id != 0) updated.id_material = updated.id_specific = newInfo.material_id;
    // Asked after the update, so a class that came into the template with this material can be
    // found.
    updated.id_class = m_pTemplate->GetMaterialClassIdInDatabase(updated.databaseName, updated.className);
    // Last in the guarded block, so a failed update leaves no undo step.
    m_pTemplate->PushUndoPoint();
  });
  if (!written) {
    ReshowRow(row);
    return false;
  }
  // The row's own record changes, found by its stored id rather than by its place in the grid.
  for (mteMaterialStockUIData& r : m_records)
    if (r.id_material == old->id_material && r.userName == old->userName) r = updated;
  // From here on the row carries the new values. Without this the next edit would hand the
  // outdated record to UpdateMaterial as the old one.
  m_grid.SetCellAttribute(row, 0, m_kind.recordAttribute, NewRecordAtt(updated));
  m_grid.SetCellAttribute(row, 3, m_kind.userNameAttribute, NewUserNameAtt(updated.id_material));
  ReshowTwinRows(row, *old, updated);
  // A stored row may bring a class or material the filter lists did not hold.
  RunGuarded(0, [this] {
    FillClassFilter();
    RefillMaterialFilter();
  });
  return true;
}

void MoldMaterialTab::ReshowTwinRows(ROWCOL row, const mteMaterialStockUIData& old,
                                     const mteMaterialStockUIData& updated) {
  // The template's update changes every stored row holding the old material, name and cost, so each other
  // grid row showing those values shows what is stored now.
  if (old.id_material == 0) return;
  // The last row is the entry row and is left out.
  const ROWCOL last = m_grid.GetRowCount();
  for (ROWCOL other = m_grid.GetFirstDataRow(); other < last; ++other) {
    if (other == row) continue;
    const auto record = GetRowRecord(other);
    // For example, after material 7 named "A" goes from 2.5 to 3, another row with 7, "A" and 2.5
    // is refreshed, while one at 2.6 keeps its own record.
    if (!record || record->id_material != old.id_material || record->userName.CompareNoCase(old.userName) != 0 ||
        record->cost != old.cost)
      continue;
    m_grid.SetCellAttribute(other, 0, m_kind.recordAttribute, NewRecordAtt(updated));
    ReshowRow(other);
  }
}

void MoldMaterialTab::OnRowPasted(ROWCOL row, int) { StoreRow(row); }

// --- Row checks and commit ---

int MoldMaterialTab::IsDuplicateMaterial(const mteMaterialStockUIData& record) {
  if (!m_pTemplate || !m_pTemplate->MoldMaterialExists(mvmStockKey{record.id_material, 0}, m_kind.plastic)) return 0;
  if (record.id_material == 0) return 2;
  for (const mteMaterialStockUIData& stored : ReadMaterials(record.id_class, record.id_material))
    if (stored.userName != record.userName) return 0;
  return 2;
}

// Answers 0 for a row that can be stored, 1 for no material choice, 2 for a duplicate, 3 for a
// missing material and 4 for an empty cost. Mode 1 leaves out the choice check and mode 2 the
// duplicate check; mode 0 makes both. For the entry row it also marks positions as filled, which
// CommitRow depends on.
int MoldMaterialTab::ValidateRow(ROWCOL row, int mode) {
  if (mode != 1 && !m_cells.HasMaterialChoice(row)) return 1;
  CGXStyle classStyle, materialStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  m_grid.GetStyleRowCol(row, 2, materialStyle);
  auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr());
  auto* material = static_cast<MaterialInterface*>(materialStyle.GetItemDataPtr());
  const bool entry = row == m_grid.GetRowCount();
  for (size_t position : {0u, 1u, 2u})
    if (entry) m_grid.MarkColumnFilled(position);
  if (mode != 2 && pClass && material) {
    mteMaterialStockUIData record;
    record.className = pClass->GetName();
    record.materialName = material->GetName();
    record.userName = StoredUserName(row, GetRowRecord(row));
    material->GetDatabaseTitle(record.databaseName);
    mvmMaterialFullInfo info;
    info.general_name = record.className;
    info.specific_name = record.materialName;
    info.material_db_name = record.databaseName;
    // An id of 0 means the template does not hold this material, so there is nothing it could
    // duplicate.
    record.id_material = m_pTemplate ? m_pTemplate->GetSpecificId(info) : 0;
    // A stored row compared with the template's rows of its own material is no duplicate of itself.
    const auto own = GetRowRecord(row);
    const bool unchanged = own && own->id_material == record.id_material && own->userName == record.userName;
    if (!unchanged && record.id_material != 0 && IsDuplicateMaterial(record) == 2) return 2;
  }
  if (entry) m_grid.MarkColumnFilled(3);
  if (!material) return 3;
  if (mvuTrimmed(m_grid.GetValueRowCol(row, 4)).IsEmpty()) return 4;
  return 0;
}

// The entry row counts as changed. A stored row whose record, material or user name is missing
// counts as unchanged, so a half-read row is not written. User names are compared without case,
// and the cost by whether the text still shows the stored value, so a cost displayed with fewer
// decimals is no change.
bool MoldMaterialTab::IsRowChanged(ROWCOL row) {
  if (row == m_grid.GetRowCount()) return true;
  std::optional<mteMaterialStockUIData> record;
  MaterialInterface* known = GetRowMaterial(row, record);
  CGXStyle classStyle, materialStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  m_grid.GetStyleRowCol(row, 2, materialStyle);
  const CString userName = mvuTrimmed(m_grid.GetValueRowCol(row, 3));
  if (!record || !known || !classStyle.GetItemDataPtr() || !materialStyle.GetItemDataPtr() || userName.IsEmpty())
    return false;
  if (classStyle.GetItemDataPtr() != known->GetClass() || materialStyle.GetItemDataPtr() != known) return true;
  if (StoredUserName(row, record).CompareNoCase(record->userName) != 0) return true;
  return !TextEqualsValue(m_grid.GetValueRowCol(row, 4), record->cost);
}

void MoldMaterialTab::ShowRowError(int code, ROWCOL row) {
  // Only a duplicate is reported. The other codes mean the row is not finished, and it stays as it
  // is so the user can go on filling it.
  if (!IsActive() || code != 2) return;
  mvcShowWarning(GetBridgeResourceHandle(), LoadText(kTextDuplicate), this, false);
  if (row == m_grid.GetRowCount()) m_grid.ResetEntryRow();
  else ReshowRow(row);
}

// Adds one material and, if asked, returns its record. It makes no undo point, so an import can
// put many additions into one step; the caller has to push it. Failures of the template calls are
// not caught here, so call it inside RunGuarded.
bool MoldMaterialTab::AddToTemplate(MaterialClassInterface* pClass, MaterialInterface* material,
                                       const CString& userName, double cost, mteMaterialStockUIData* added) {
  if (!pClass || !material || !m_pTemplate) return false;
  mvmCastingMaterialInfo info;
  info.cost = cost;
  info.material.general_name = pClass->GetName();
  info.material.specific_name = material->GetName();
  info.material.name = userName;
  material->GetDatabaseTitle(info.material.material_db_name);
  double density = -1.0;
  if (material->GetDensity(density)) info.material.density = density;
  const bool custom = material->GetDatabase() && material->GetDatabase()->GetKind() == 2;
  info.material.mv_id = custom ? 0 : static_cast<int32_t>(wcstol(material->GetId().GetString(), nullptr, 10));
  const int32_t id = m_pTemplate->GetSpecificId(info.material);
  if (id != 0) info.material.id = info.material_id = id;
  AddMaterial(info);
  // Built after AddMaterial, so the record includes the ids that the call wrote back.
  if (added) *added = moldpage::RecordOfCasting(info);
  return true;
}

void MoldMaterialTab::CommitRow(ROWCOL row) {
  const bool entry = row == m_grid.GetRowCount();
  if (!entry) {
    // A stored row is already known to have changed when an edit or a list choice leads here;
    // StoreRow makes its own undo point.
    StoreRow(row);
    m_grid.SetEditedRow(0);
    return;
  }
  // The entry row is added only once its required columns are marked filled; until then it waits
  // in the grid.
  if (m_grid.GetEditedRow() != row || !m_grid.AreRequiredColumnsFilled()) return;
  CGXStyle classStyle, materialStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  m_grid.GetStyleRowCol(row, 2, materialStyle);
  auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr());
  auto* material = static_cast<MaterialInterface*>(materialStyle.GetItemDataPtr());
  // Name and cost are read before the filled marks are cleared and LoadRows rebuilds the grid,
  // since the entry row's cells are gone afterwards.
  const CString userName = mvuTrimmed(m_grid.GetValueRowCol(row, 3));
  const double cost = moldpage::CastingCellNumber(m_grid.GetValueRowCol(row, 4));
  if (!pClass || !material || userName.IsEmpty()) return;
  m_grid.ClearFilledColumns();
  // With no row being edited, an end-of-edit event during the reload stops at the edited-row test
  // in OnCellFinished and cannot commit the row a second time.
  m_grid.SetEditedRow(0);
  // A failed add is reported and the page shows what the template holds.
  RunGuarded(row, [&] {
    if (AddToTemplate(pClass, material, userName, cost)) m_pTemplate->PushUndoPoint();
  });
  FillClassFilter();
  RefillMaterialFilter();
  LoadRows();
}

void MoldMaterialTab::OnCellControlCommand(WPARAM wParam, LPARAM lParam) {
  // Acts when the list closes, not at each move through its entries.
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_grid.GetCurrentCell(row, column)) return;
  if (column == 1 && m_grid.GetGeneralCombo() && reinterpret_cast<HWND>(lParam) == m_grid.GetGeneralCombo()->m_hWnd) {
    OnClassChosen(m_grid.GetGeneralCombo());
  } else if (column == 2 && m_grid.GetSpecificCombo() &&
             reinterpret_cast<HWND>(lParam) == m_grid.GetSpecificCombo()->m_hWnd) {
    // Puts the choice into the cells first, because ValidateRow and IsRowChanged read the chosen
    // objects from there.
    OnMaterialChosen(m_grid.GetSpecificCombo());
    int code = 0;
    if (RunGuarded(row, [&] { code = ValidateRow(row, 0); }) && IsRowChanged(row)) {
      if (code != 0) ShowRowError(code, row);
      else {
        // CommitRow ignores an entry row that is not marked as edited, and a choice from the list
        // is not enough to count on that mark.
        m_grid.SetEditedRow(row);
        CommitRow(row);
      }
    }
  }
  m_grid.SetComboClosed(TRUE);
}

void MoldMaterialTab::OnMaterialFilterApplied(const CString& text) {
  mteFilterCombobox* classes = GetFilterCombo(kClassFilter);
  // The lookup needs both texts, so without a class filter the entry row is not preset. When the
  // material is found, its local name is also put into the user name cell.
  if (!classes || classes->GetCurSel() <= 0) return;
  CString classText;
  classes->GetLBText(classes->GetCurSel(), classText);
  if (MaterialInterface* material = m_cells.PresetEntryMaterial(classText, text))
    m_grid.SetEditCellText(m_grid.GetRowCount(), 3, material->GetLocalName());
}

// --- Paste ---

void MoldMaterialTab::OnTextPasteQuery(const mteCellArrayClipboardData& block) { m_cells.MayPasteText(block, {}); }

void MoldMaterialTab::OnCsvPasteQuery(const mteCellArrayClipboardData& block) {
  bool taken = false;
  CRowColArray rows, columns;
  // The grid offers a single cell of the user-name column as a cell block: it is a pasted name.
  if (!block.IsEmpty() && block.IsSingleCell() && m_grid.GetSelection(rows, columns) && rows.size() == 1 &&
      columns.size() == 1 && columns.front() == 3) {
    OnTextPasteQuery(block);
    // The text query leaves its answer in the text flag. This paste arrives as a cell block, so
    // the answer is copied to the flag for blocks.
    m_grid.SetCsvPasteAllowed(m_grid.IsTextPasteAllowed());
    m_grid.SetTextPasteAllowed(TRUE);
    return;
  }
  if (!block.IsEmpty() && m_grid.GetSelection(rows, columns) && !rows.empty() && !columns.empty() &&
      block.IsNumericBlock()) {
    // One selected column that takes no pasted numbers refuses the paste for all of them.
    taken = true;
    for (ROWCOL column : columns) taken = taken && IsCsvPasteColumn(Page(), column);
  }
  m_grid.SetCsvPasteAllowed(taken ? TRUE : FALSE);
}

void MoldMaterialTab::OnTextPaste(const mteCellArrayClipboardData& block) {
  m_cells.PasteName(
      block,
      [this](const CString& name) {
        // Starts as false, so a lookup that fails treats the name as taken instead of letting it
        // in unchecked.
        bool free = false;
        RunGuarded(0, [&] { free = m_pTemplate && !m_pTemplate->MaterialNameExists(name); });
        return free;
      },
      [this](ROWCOL row) {
        if (!IsActive()) return;
        mvcShowWarning(GetBridgeResourceHandle(), LoadText(kTextNameTaken), this, false);
        if (row == m_grid.GetRowCount()) m_grid.ResetEntryRow();
        else ReshowRow(row);
      });
}

void MoldMaterialTab::OnCsvPaste(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  // Only a selection within one row is taken, and the value goes into its first column.
  if (!m_grid.GetSelection(rows, columns) || rows.size() != 1 || columns.empty()) return;
  const ROWCOL row = rows.front();
  const ROWCOL column = columns.front();
  if (column == 3) {
    OnTextPaste(block);
    return;
  }
  // The block was checked as numbers; a cost must still be above the 4-decimal resolution.
  const mteCellCheck check = CheckMaterialCellText(Page(), column, CString(), mvuTrimmed(block.GetFirstCell()), u".");
  if (check.verdict == mteCellVerdict::Refused) {
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), LoadText(check.message), this, false);
    return;
  }
  m_grid.SetNumberCell4(row, column, block.GetFirstCell());
  // A stored row has its other cells already and is written at once; the entry row has to pass
  // validation first.
  if (row != m_grid.GetRowCount()) {
    StoreRow(row);
    return;
  }
  // Column 4 is filled position 3.
  m_grid.MarkColumnFilled(column - 1);
  // Starts at -1, so a validation that fails to run cannot be mistaken for the 0 that allows the
  // commit.
  int code = -1;
  RunGuarded(row, [&] { code = ValidateRow(row, 0); });
  if (code == 0) {
    m_grid.SetEditedRow(row);
    CommitRow(row);
  }
}

void MoldMaterialTab::OnRowDeleting(ROWCOL row, BOOL byUser) {
  // Rows that go without the user asking, such as by a reload, must not be deleted from the
  // template.
  if (!byUser || !m_pTemplate) return;
  const auto record = GetRowRecord(row);
  if (!record) return;
  RunGuarded(row, [&] {
    m_pTemplate->DeleteMoldMaterial(mvmStockKey{record->id_material, 0}, record->userName, m_kind.plastic);
    // Counted only after the template's delete went through. OnRowsDeleted uses the count to
    // decide whether there is anything to undo.
    ++m_deletedRows;
    auto same = std::find_if(m_records.begin(), m_records.end(), [&](const mteMaterialStockUIData& r) {
      return r.id_material == record->id_material && r.userName.CompareNoCase(record->userName) == 0;
    });
    // The loaded list is kept in step with the grid, because an export without a selection and the
    // import's comparison both work from m_records.
    if (same != m_records.end()) m_records.erase(same);
  });
}

void MoldMaterialTab::OnRowsDeleted() {
  // Three deleted rows give a count of 3 and one undo point. A count of 0 means nothing left the
  // template, so no empty step is made.
  if (!m_pTemplate || m_deletedRows == 0) return;
  m_deletedRows = 0;
  RunGuarded(0, [this] {
    // One undo step for the user's one deletion.
    m_pTemplate->PushUndoPoint();
    FillClassFilter();
  });
  UpdateAllRowsEditability();
  ApplyFilters();
}

void MoldMaterialTab::OnUndo() {
  mteMaterialPageParts::Undo(*this, [this] {
    FillClassFilter();
    LoadRows();
    FillStockGrid();
  });
}

// --- Stock grid ---

// --- Export/update panel ---

void MoldMaterialTab::OnExportMaterials() {
  if (m_pTransfer) m_pTransfer->Export(*this);
}

void MoldMaterialTab::OnImportMaterials() {
  if (!m_pTransfer) return;
  // The import compares the sheet with m_records, which holds only the rows the filters let
  // through. With a filter on, materials outside it would be missing from the comparison.
  for (int id : {kClassFilter, kMaterialFilter})
    if (mteFilterCombobox* combo = GetFilterCombo(id); combo && combo->GetCurSel() > 0) return;
  m_pTransfer->Update(*this);
}

// --- Workbook exchange ---

namespace moldpage {
// The export writes names through these lookups and the import compares through them, so a sheet
// in the user's language still matches the stored records.
mteShownNames ShownNames() {
  return {[](const CString& name) { return mteTabBase::GetMaterialClassDisplayName(name); },
          [](const CString& name) { return mteTabBase::GetMaterialDisplayName(name); }};
}
}  // namespace moldpage

// Writes the selected rows, or all loaded ones when the selection gives no record, into a new
// sheet. On false, message holds the workbook's own text for the user.
bool MoldMaterialTab::ExportMaterials(const CString& path, CString& message) {
  std::vector<mteMaterialStockUIData> records;
  ROWCOL first = 0, count = 0;
  CRowColArray rows;
  if (m_grid.m_hWnd && m_grid.GetSelectedRowList(first, count, rows) && !rows.empty()) {
    for (ROWCOL row : rows)
      if (const auto record = GetRowRecord(row)) records.push_back(*record);
  }
  if (records.empty()) records = m_records;
  mvuExcelWorkbook book(path, 1);
  // Numbers travel with the point whatever the template's separator; the import reads them so.
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    message = book.GetLastMessage();
    return false;
  }
  CString cost = LoadText(kTextCostHeader);
  // Other unit values leave the header without a currency and mass unit.
  if (m_info.units == 0 || m_info.units == 1)
    cost += u" (" + m_info.currency_code + u"/" + LoadText(m_info.units == 0 ? kTextMassMetric : kTextMassImperial) + u")";
  const CString headers[] = {LoadText(kTextClassHeader), LoadText(kTextMaterialHeader), LoadText(kTextUserNameHeader), cost};
  const CString font = LoadText(kTextHeaderFont);
  for (int column = 2; column <= 5; ++column) {
    book.SetCellText(1, column, headers[column - 2]);
    book.SetCellFont(1, column, font, 11, true, false);
  }
  const mteShownNames names = moldpage::ShownNames();
  int sheetRow = 2;
  for (const mteMaterialStockUIData& record : records) {
    CString number;
    // Sheet row 2 gets number 1. The number matters later: UpdateCostsFromSheet passes over rows
    // whose first cell is not a positive number.
    number.Format(u"%d", sheetRow - 1);
    book.SetCellText(sheetRow, 1, number);
    book.SetCellText(sheetRow, 2, names.className(record.className));
    book.SetCellText(sheetRow, 3, names.materialName(record.materialName));
    book.SetCellText(sheetRow, 4, names.materialName(record.userName));
    CString value;
    // Nine decimals, so 2.5 is written as 2.500000000 and a cost finer than the grid's four
    // decimals is not cut to what the grid shows.
    value.Format(u"%.9f", record.cost);
    book.SetCellText(sheetRow, 5, value);
    ++sheetRow;
  }
  book.SetAlignment(0);
  if (!book.Save()) {
    message = book.GetLastMessage();
    return false;
  }
  book.SetUserControl(true);
  return true;
}

CString MoldMaterialTab::ImportSummary(size_t updated, size_t added, const std::vector<int>& rejected) const {
  CString text;
  text.Format(u"%d", static_cast<int>(updated));
  text += LoadText(kTextUpdatedRows);
  CString line;
  line.Format(u"\n%d", static_cast<int>(added));
  text += line + LoadText(kTextNewRows);
  // Sheet rows that were turned down are named by number, so the user can find them; without any,
  // this line is left out.
  if (!rejected.empty()) text += u"\n" + LoadText(kTextRejectedBefore) + FormatRowRuns(rejected) + LoadText(kTextRejectedAfter);
  return text;
}

// Reads a sheet, updates matching materials and adds new ones, and answers the summary to show.
// The answer is empty when the workbook does not open or the sheet choice is cancelled.
// chooseSheet is asked only when there are two sheets or more; its answer counts from 1, and 0 or
// less cancels, as does a missing chooser.
CString MoldMaterialTab::ImportMaterials(const CString& path,
                                           const std::function<int(const std::vector<CString>&)>& chooseSheet) {
  // The results and colours of the last import go first, so they are gone even if this workbook
  // does not open.
  m_updatedRecords.clear();
  m_newRecords.clear();
  m_rejectedSheetRows.clear();
  m_updatedRows.clear();
  m_newRows.clear();
  m_grid.ResetAllRowColors();
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), book.GetLastMessage(), this, false);
    return CString();
  }
  std::vector<CString> sheets;
  book.GetSheetNames(sheets);
  int sheet = 1;
  if (sheets.size() >= 2) sheet = chooseSheet ? chooseSheet(sheets) : 0;
  if (sheet <= 0) {
    // The user cancelled the sheet choice: nothing was read, nothing to report.
    book.CloseWorkbook();
    book.Quit();
    return CString();
  }
  // A sheet that cannot be selected reads nothing: the summary says so with zeros.
  CString summary = ImportSummary(0, 0, {});
  if (book.SelectSheet(sheet)) {
    std::vector<mteMaterialStockUIData> read;
    // Row 1 holds the headers. Reading ends at the first row whose columns 2 to 5 are all empty,
    // so with data in rows 2 to 4 and 6 the last one is not read. The number in column 1 does not
    // count here.
    for (int row = 2;; ++row) {
      mteMaterialStockUIData record;
      record.className = mvuTrimmed(book.GetCellText(row, 2));
      record.materialName = mvuTrimmed(book.GetCellText(row, 3));
      record.userName = mvuTrimmed(book.GetCellText(row, 4));
      const CString cost = mvuTrimmed(book.GetCellText(row, 5));
      if (record.className.IsEmpty() && record.materialName.IsEmpty() && record.userName.IsEmpty() && cost.IsEmpty()) break;
      // A cost that does not read is no cost: the row is refused with the others.
      record.cost = ReadSheetNumber(cost).value_or(-1.0);
      read.push_back(record);
    }
    std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
    // A material can be added only if the manager knows its class and that class holds the
    // material, since AddToTemplate needs both objects.
    auto canAdd = [&manager](const mteMaterialStockUIData& record) {
      MaterialClassInterface* pClass = manager ? manager->FindClass(record.className) : nullptr;
      return pClass && pClass->FindMaterial(record.materialName);
    };
    // The whole sheet is sorted into updated, added and rejected before anything is written.
    // outcome.updated holds positions in m_records, so that list must stay as it is until the loop
    // below has finished; the reload that swaps it comes only afterwards.
    const mteImportOutcome outcome = ClassifySheetRecords(m_records, read, moldpage::ShownNames(), canAdd);
    m_rejectedSheetRows = outcome.rejected;
    RunGuarded(0, [&] {
      for (size_t k = 0; k < outcome.updated.size(); ++k) {
        const mteMaterialStockUIData& old = m_records[outcome.updated[k]];
        mvmCastingMaterialInfo newInfo = moldpage::CastingOfRecord(outcome.changed[k]);
        UpdateMaterial(moldpage::CastingOfRecord(old), newInfo);
        // Noted after the update succeeded, so the summary and the colours cover only what was
        // written, even if a later record fails.
        m_updatedRecords.push_back(outcome.changed[k]);
      }
      for (const mteMaterialStockUIData& added : outcome.added) {
        MaterialClassInterface* pClass = manager ? manager->FindClass(added.className) : nullptr;
        mteMaterialStockUIData record;
        if (AddToTemplate(pClass, pClass ? pClass->FindMaterial(added.materialName) : nullptr, added.userName, added.cost,
                          &record))
          m_newRecords.push_back(record);
      }
      // The whole import is one undo step.
      if (!m_updatedRecords.empty() || !m_newRecords.empty()) m_pTemplate->PushUndoPoint();
    });
    RebuildFilterLists(1);
    // Has to follow the rebuild, which replaces the grid rows and their colours.
    RemarkImportedRows();
    summary = ImportSummary(m_updatedRecords.size(), m_newRecords.size(), m_rejectedSheetRows);
  }
  book.CloseWorkbook();
  book.Quit();
  return summary;
}

// Takes only the costs from a sheet with the export's columns and leaves other values alone.
// Materials are not added, so the summary has 0 new rows. An empty answer means the workbook did
// not open or the sheet choice was cancelled.
CString MoldMaterialTab::UpdateCostsFromSheet(const CString& path,
                                                 const std::function<int(const std::vector<CString>&)>& chooseSheet) {
  mvuExcelWorkbook book(path, 0);
  book.SetDecimalSeparator(u".");
  if (!book.ConnectAndOpen()) {
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), book.GetLastMessage(), this, false);
    return CString();
  }
  std::vector<CString> sheets;
  book.GetSheetNames(sheets);
  const int sheet = sheets.size() >= 2 ? (chooseSheet ? chooseSheet(sheets) : 0) : 1;
  CString summary;
  if (sheet > 0) summary = ImportSummary(0, 0, {});
  if (sheet > 0 && book.SelectSheet(sheet)) {
    m_updatedRecords.clear();
    m_newRecords.clear();
    m_rejectedSheetRows.clear();
    m_grid.ResetAllRowColors();
    std::vector<std::pair<mteMaterialStockUIData, double>> changes;
    for (int sheetRow = 2;; ++sheetRow) {
      CString texts[5];
      bool blank = true;
      for (int column = 1; column <= 5; ++column) {
        texts[column - 1] = mvuTrimmed(book.GetCellText(sheetRow, column));
        blank = blank && texts[column - 1].IsEmpty();
      }
      if (blank) break;
      // A first cell such as "3" passes. An empty one or one with words reads as 0, and the row is
      // skipped without being reported as rejected, so notes below the table do no harm.
      if (wcstol(texts[0].GetString(), nullptr, 10) <= 0) continue;
      const std::optional<double> cost = ReadSheetNumber(texts[4]);
      // A cost that is missing, unreadable, zero or negative is reported with its sheet row
      // number.
      if (!cost || *cost <= 0.0) {
        m_rejectedSheetRows.push_back(sheetRow);
        continue;
      }
      // Compares the shown texts without case and does not stop at the first match, so one sheet
      // row may change several grid rows.
      for (ROWCOL row = m_grid.GetFirstDataRow(); row < m_grid.GetRowCount(); ++row) {
        const auto record = GetRowRecord(row);
        if (!record || m_grid.GetValueRowCol(row, 1).CompareNoCase(texts[1]) != 0 ||
            m_grid.GetValueRowCol(row, 2).CompareNoCase(texts[2]) != 0 ||
            m_grid.GetValueRowCol(row, 3).CompareNoCase(texts[3]) != 0)
          continue;
        // A later sheet row of the same grid row wins.
        auto same = std::find_if(changes.begin(), changes.end(), [&](const auto& change) {
          return change.first.id_material == record->id_material && change.first.userName == record->userName;
        });
        if (same != changes.end()) same->second = *cost;
        else changes.emplace_back(*record, *cost);
      }
    }
    RunGuarded(0, [&] {
      for (const auto& [record, cost] : changes) {
        // An equal cost is not written, so a sheet without real changes counts 0 updates and makes
        // no undo step.
        if (cost == record.cost) continue;
        mteMaterialStockUIData updated = record;
        updated.cost = cost;
        mvmCastingMaterialInfo newInfo = moldpage::CastingOfRecord(updated);
        UpdateMaterial(moldpage::CastingOfRecord(record), newInfo);
        m_updatedRecords.push_back(updated);
      }
      if (!m_updatedRecords.empty()) m_pTemplate->PushUndoPoint();
    });
    RebuildFilterLists(1);
    RemarkImportedRows();
    summary = ImportSummary(m_updatedRecords.size(), 0, m_rejectedSheetRows);
  }
  book.CloseWorkbook();
  book.Quit();
  return summary;
}

void MoldMaterialTab::OnUpdateCostsFromSheet() {
  // Sheet rows are matched with the rows in the grid, so with a filter on, hidden materials would
  // find no match.
  for (int id : {kClassFilter, kMaterialFilter})
    if (mteFilterCombobox* combo = GetFilterCombo(id); combo && combo->GetCurSel() > 0) return;
  CastingWorkbookTransfer::UpdateCosts(*this);
}

// Colours the rows the last import changed or added. It is called again after each filter change,
// since a reload drops the colours, and works from m_updatedRecords and m_newRecords, which stay
// until the next import.
void MoldMaterialTab::RemarkImportedRows() {
  if (!m_grid.m_hWnd) return;
  m_updatedRows.clear();
  m_newRows.clear();
  const mteShownNames names = moldpage::ShownNames();
  auto shown = [&names](const mteMaterialStockUIData& record) {
    mteMaterialStockUIData s = record;
    s.className = names.className(record.className);
    s.materialName = names.materialName(record.materialName);
    return s;
  };
  // The import's records by their shown class and material, each looked up once.
  std::unordered_map<std::string, std::vector<mteMaterialStockUIData>> updatedByKey, newByKey;
  for (const auto& updated : m_updatedRecords) {
    mteMaterialStockUIData s = shown(updated);
    // Materials that differ only in user name share a key, so a key leads to a list, and
    // SheetRecordMatches decides which of them is the row's.
    updatedByKey[SheetMatchKey(s.className, s.materialName)].push_back(s);
  }
  for (const auto& added : m_newRecords) {
    mteMaterialStockUIData s = shown(added);
    newByKey[SheetMatchKey(s.className, s.materialName)].push_back(s);
  }
  // Rows are found by the records they carry, not by their place: the grid may be sorted or filtered.
  for (ROWCOL row = m_grid.GetFirstDataRow(); row < m_grid.GetRowCount() && !(updatedByKey.empty() && newByKey.empty());
       ++row) {
    const auto record = GetRowRecord(row);
    if (!record) continue;
    const std::string key = SheetMatchKey(names.className(record->className), names.materialName(record->materialName));
    if (auto it = updatedByKey.find(key); it != updatedByKey.end())
      for (const auto& updated : it->second)
        if (SheetRecordMatches(updated, *record, names)) m_updatedRows.push_back(row);
    if (auto it = newByKey.find(key); it != newByKey.end())
      for (const auto& added : it->second)
        if (SheetRecordMatches(added, *record, names)) m_newRows.push_back(row);
  }
  // The earlier lock state is kept and put back, so a caller that had already locked the grid does
  // not find it unlocked.
  const BOOL previous = m_grid.LockUpdate(TRUE);
  for (ROWCOL row : m_updatedRows) m_grid.MarkCostUpdated(row);
  for (ROWCOL row : m_newRows) m_grid.MarkRowAdded(row);
  m_grid.LockUpdate(previous);
  m_grid.Redraw();
}

void CastingWorkbookTransfer::UpdateCosts(MoldMaterialTab& page) {
  CString path;
  // Cancelling the file choice ends here without a summary.
  if (!ChooseWorkbook(page, path)) return;
  ShowSummary(page, page.UpdateCostsFromSheet(path, SheetChooser(page)));
}

}  // namespace Weldment::Machining
