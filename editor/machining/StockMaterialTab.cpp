// The stock material page of a machining template.
#include "StockMaterialTab.h"
#include "mteMaterialPageParts.h"
#include "StockMaterialExchange.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "MaterialManagerInterface.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteStoredNumberText.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "base/WideCrt.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"

namespace Weldment::Machining {

namespace {

constexpr int kStockBodyKind = 1;  // classes and materials with block, plate or cylinder stock
// Unscaled height; LoadRows passes it through mvcScaleX for each row it inserts.
constexpr int kRowHeight = 20;

// Copies the fields that blocks, plates and cylinders have in common. The stock id and thickness
// are left at the record's own defaults here, and AppendRecords fills them in for plates.
template <class Info>
mteStockMaterialUIData RecordOf(const Info& info, int source) {
  mteStockMaterialUIData record;
  TakeMaterialInfo(record, info, info.id);
  record.stockTypeId = info.stock_type_id;
  record.stockKind = info.stock_type;
  record.cost = info.cost;
  record.lastValue = source;
  return record;
}

// Drains a reader to its end and adds one record per item; a null reader adds nothing. The source
// number ends up in lastValue: the callers pass 0 for blocks, 1 for plates and 2 for cylinders.
template <class Reader>
void AppendRecords(Reader reader, int source, std::vector<mteStockMaterialUIData>& records) {
  if (!reader) return;
  while (auto info = reader->GetNext()) {
    mteStockMaterialUIData record = RecordOf(*info, source);
    // Decided at compile time, so the info types of the other readers need no thickness members. A
    // plain if would make the template fail to compile for a type without them.
    if constexpr (std::is_same_v<std::decay_t<decltype(*info)>, mvmPlateFullInfo>) {
      record.stockId = info->thickness_id;
      record.thickness = info->thickness;
    }
    records.push_back(record);
  }
}

}  // namespace

IMPLEMENT_DYNAMIC(StockMaterialTab, mteMachiningTab)

mteTabBase* CreateStockMaterialTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                                   HINSTANCE hLanguage, HINSTANCE hLibrary, UINT) {
  auto* page = new StockMaterialTab(pParent, caption, pTemplate, hLanguage, hLibrary);
  // The transfer keeps no state of its own: one serves every stock page.
  static StockWorkbookTransfer transfer;
  page->SetListTransfer(&transfer);
  return page;
}

// Answers null for a null page as well as for a page of another type, so callers must test the
// result. The pointer leads to a member of the page and is good only while the page lives.
costingDelegateDefine::delegate<void()>* StockMaterialStateEvent(mteTabBase* page) {
  auto* stock = dynamic_cast<StockMaterialTab*>(page);
  return stock ? &stock->StateChanged : nullptr;
}

BEGIN_MESSAGE_MAP(StockMaterialTab, mteMachiningTab)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

StockMaterialTab::StockMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources),
      m_cells(m_mainGrid, hLanguageResources,
              mteMaterialPageCells::PageOf<mteStockMaterialUIData>(
                  [this](ROWCOL row, auto& record) { return GetRowRecord(row, record); },
                  [this](const CString& database, const CString& className) {
                    return GetClassDisplayText(database, className);
                  },
                  [this](ROWCOL row) { RevertRow(row); })) {}

// Repeats the unsubscribing of OnDestroy for a page destroyed without that message having run.
// After OnDestroy it does nothing, because m_subscribed is already false.
StockMaterialTab::~StockMaterialTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> StockMaterialTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 400, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

// One list serves both attaching and detaching, so an event added here is also released. The
// m_subscribed test makes repeated calls harmless: without it a second attach could bind the
// handlers twice. The bindings hold this page's address and must be gone before the page is.
void StockMaterialTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& g = m_mainGrid;
  mteBindEvent(on, g.GeneralComboChanged, this, &StockMaterialTab::OnClassListOpening);
  mteBindEvent(on, g.SpecificComboChanged, this, &StockMaterialTab::OnMaterialListOpening);
  mteBindEvent(on, g.StockTypeComboChanged, this, &StockMaterialTab::OnStockTypeListOpening);
  mteBindEvent(on, g.GeneralComboLeftCell, this, &StockMaterialTab::OnClassComboLeft);
  mteBindEvent(on, g.SpecificComboLeftCell, this, &StockMaterialTab::OnMaterialComboLeft);
  mteBindEvent(on, g.EndEditing, this, &StockMaterialTab::OnCellEdited);
  mteBindEvent(on, g.ValidateCell, this, &StockMaterialTab::OnCellValidate);
  mteBindEvent(on, g.CommandReceived, this, &StockMaterialTab::OnComboCommand);
  mteBindEvent(on, g.UndoRequested, this, &StockMaterialTab::OnUndo);
  mteBindEvent(on, g.EntryRowAdded, this, &StockMaterialTab::ApplyFilters);
  mteBindEvent(on, g.RowsDeleted, this, &StockMaterialTab::OnRowsRemoved);
  mteBindEvent(on, g.RowRemoving, this, &StockMaterialTab::OnRowRemoving);
  mteBindEvent(on, g.PasteRequestedText, this, &StockMaterialTab::OnTextPasteOffered);
  mteBindEvent(on, g.PasteRequestedCsv, this, &StockMaterialTab::OnCsvPasteOffered);
  mteBindEvent(on, g.PasteValueRequestedText, this, &StockMaterialTab::OnTextValuePasted);
  mteBindEvent(on, g.PasteValueRequestedCsv, this, &StockMaterialTab::OnCsvValuePasted);
  mteBindEvent(on, g.RowCommitRequested, this, &StockMaterialTab::OnRowPasted);
  mteBindEvent(on, g.BlockPasteStarting, this, &StockMaterialTab::OnBlockPasteStarting);
  mteBindEvent(on, g.BlockPasteEnded, this, &StockMaterialTab::OnBlockPasteEnded);
  mteBindEvent(on, g.MaterialFilterApplied, this, &StockMaterialTab::PresetEntryRowMaterial);
  // Only the removal stands here. The filter bar's handler is attached by the second callback
  // OnInitDialog gives to AttachGridAndFilterBar, apart from the grid's events.
  if (!on) m_filterBar.FilterChanged -= std::make_pair(this, &StockMaterialTab::OnFilterChanged);
  m_subscribed = on;
}

BOOL StockMaterialTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  // The two text tables come first because the stock form filter and the grid rows take their
  // texts from them.
  InitStockTypeNames();
  InitStockTypeIds();
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, -1);
  if (m_pPanel->CreateStrip(this)) m_pPanel->ShowWindow(SW_SHOW);
  m_pPanel->FirstButtonClicked += std::make_pair(this, &StockMaterialTab::OnExportClicked);
  m_pPanel->SecondButtonClicked += std::make_pair(this, &StockMaterialTab::OnUpdateClicked);
  AttachGridAndFilterBar(
      m_mainGrid, kGridId, m_filterBar, [this] { Subscribe(true); },
      [this] { m_filterBar.FilterChanged += std::make_pair(this, &StockMaterialTab::OnFilterChanged); });
  // Has to follow AttachGridAndFilterBar: CreateFilterCombos returns without creating a combo
  // while the filter bar has no window.
  CreateFilterCombos();
  return TRUE;
}

void StockMaterialTab::OnDestroy() {
  // Detaches before the base class handles the message, so grid events raised during the teardown
  // no longer reach this page.
  Subscribe(false);
  mteMachiningTab::OnDestroy();
}

void StockMaterialTab::OnSize(UINT nType, int cx, int cy) {
  mteMachiningTab::OnSize(nType, cx, cy);
  // A size message can arrive before the grid window exists, and there is nothing to lay out then.
  if (!m_mainGrid.m_hWnd) return;
  CRect panel;
  if (m_pPanel && m_pPanel->m_hWnd) {
    CRect client;
    GetClientRect(&client);
    panel = CRect(client.left, client.top, client.right, client.top + mvcScaleX(kStripHeight));
    m_pPanel->MoveWindow(panel.left, panel.top, panel.Width(), panel.Height());
  }
  LayoutChildren(panel);
}

// Stacks the children from the top: button panel, filter bar, then the grid in what remains. The
// height is held at zero for a small window: with a scaled strip of 30, the panel ends at 30 and
// the grid starts at 60, so a client height of 50 gives 0 instead of -10.
void StockMaterialTab::LayoutChildren(const CRect& panel) {
  CRect client;
  GetClientRect(&client);
  const int strip = mvcScaleX(kStripHeight);
  if (m_filterBar.m_hWnd) m_filterBar.MoveWindow(panel.left, panel.bottom, panel.Width(), strip);
  const int gridTop = panel.bottom + strip;
  m_mainGrid.MoveWindow(panel.left, gridTop, panel.Width(), std::max(0, static_cast<int>(client.bottom) - gridTop));
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

void StockMaterialTab::FillGrids() {
  if (m_mainGrid.m_hWnd) RunGuarded(0, [this] { LoadRows(); });
}

// --- Texts ---

void StockMaterialTab::InitStockTypeNames() {
  // Maps a stock form code to its text, while InitStockTypeIds builds the reverse from text to
  // code. Both lists must carry the same pairs, or GetStockTypeName and GetStockTypeByName no
  // longer undo each other. The codes are stock forms, not the StockType ids that the filter's
  // items hold.
  mtePageTexts::FillTexts(m_hLanguageResources,
                          {{0, kTextNoFilter}, {kBlock, kTextBlock}, {kPlate, kTextPlate}, {kCylinder, kTextCylinder}},
                          m_stockTypeNames);
}

void StockMaterialTab::InitStockTypeIds() {
  mtePageTexts::FillIds(m_hLanguageResources,
                        {{0, kTextNoFilter}, {kBlock, kTextBlock}, {kPlate, kTextPlate}, {kCylinder, kTextCylinder}},
                        m_stockTypeIds);
}

int StockMaterialTab::GetStockTypeByName(const CString& text) const { return mtePageTexts::IdOf(m_stockTypeIds, text); }

CString StockMaterialTab::GetStockTypeName(int code) const { return mtePageTexts::TextOf(m_stockTypeNames, code); }

CString StockMaterialTab::GetClassDisplayText(const CString& databaseName, const CString& className) const {
  // While LoadRows has its class text scope open, the texts come through that shared object; at
  // other times each call asks MaterialClassDisplayText directly with the same three arguments.
  return m_loadingClassTexts ? m_loadingClassTexts->Text(databaseName, className, m_hLanguageResources)
                             : MaterialClassDisplayText(databaseName, className, m_hLanguageResources);
}

CString StockMaterialTab::FormatFixed(double value, int decimals) {
  CString pattern;
  // Builds the format first and then applies it: the doubled percent sign survives as a single
  // one, so 3 decimals give the pattern %.3f and the value 2.5 becomes 2.500.
  pattern.Format(u"%%.%df", decimals);
  CString text;
  text.Format(pattern, value);
  return text;
}

CString StockMaterialTab::GetFilterComboText(mteFilterCombobox* pCombo) {
  if (!pCombo || !::IsWindow(pCombo->m_hWnd)) return CString();
  const int index = pCombo->GetCurSel();
  // Entry 0 is the "no filter" line and -1 means nothing is selected; both answer an empty text,
  // so callers see a text only for a real choice.
  if (index <= 0) return CString();
  CString text;
  pCombo->GetLBText(index, text);
  return text;
}

// --- Filters ---

void StockMaterialTab::CreateFilterCombos() {
  if (!m_filterBar.m_hWnd) return;
  CFont* font = GetFont();
  for (int id : {kClassFilter, kMaterialFilter, kStockFormFilter})
    m_filterBar.CreateFilterCombo(id, m_hLanguageResources, m_hLibraryResources, font);
  m_filterBar.LayoutCombos();
}

mteFilterCombobox* StockMaterialTab::GetFilterCombo(int filterId) const {
  return m_filterBar.GetLiveFilterCombo(filterId);
}

void StockMaterialTab::FillClassFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kClassFilter);
  if (!combo || !m_pTemplate) return;
  combo->ResetContent();
  combo->InsertString(0, mvuLoadString(m_hLanguageResources, kTextNoFilter));
  // Item data 0 marks the "no filter" entry. LoadRows and UpdateRowEditability read the data, not
  // the position, to tell whether a class is chosen.
  combo->SetItemData(0, 0);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  for (const auto& [id, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesOfType(kStockBodyKind))) {
    CString text = name;
    if (MaterialClassInterface* found = manager ? manager->FindClass(name) : nullptr) text = found->GetDisplayName();
    // Compared by the text shown, after the class name has been replaced by its display name. Two
    // classes that share a display name therefore give one entry, which keeps the id of the first.
    if (combo->FindStringExact(-1, text) >= 0) continue;
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  combo->SelectRememberedData();
}

void StockMaterialTab::FillMaterialFilter(int classId) {
  mteFilterCombobox* combo = GetFilterCombo(kMaterialFilter);
  if (!combo || !m_pTemplate) return;
  // Adds to what the list already holds without emptying it; the current entries are collected
  // first so that none is added again. RefillMaterialFilter is the one that starts from an empty
  // list.
  ListedTexts listed = ListedTextsOf(*combo);
  AppendMaterials(*combo, classId, listed);
}

StockMaterialTab::ListedTexts StockMaterialTab::ListedTextsOf(CComboBox& combo) {
  ListedTexts listed;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    // The "no filter" line goes into the set too, so a material with that very text gets no second
    // entry.
    listed.insert(text);
  }
  return listed;
}

// The texts already listed are compared as the list's exact find compares them (ignoring case), one
// look-up each instead of a walk of the list per added entry.
void StockMaterialTab::AppendMaterials(CComboBox& combo, int classId, ListedTexts& listed) {
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  for (const auto& [id, name] :
       mtePageTexts::ReadIdNames(m_pTemplate->GetSpecificsOfClassAndType(classId, kStockBodyKind))) {
    CString text = name;
    if (MaterialInterface* found = manager ? manager->FindMaterialByName(name) : nullptr) text = found->GetLocalName();
    // The set is passed in by the caller and grows with each call. When RefillMaterialFilter goes
    // through several classes, a material text found under two of them is listed once, with the id
    // met first.
    if (!listed.insert(text).second) continue;
    const int index = combo.AddString(text);
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(id));
  }
}

void StockMaterialTab::RefillMaterialFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kMaterialFilter);
  if (!combo) return;
  combo->ResetContent();
  combo->InsertString(0, mvuLoadString(m_hLanguageResources, kTextNoFilter));
  combo->SetItemData(0, 0);
  mteFilterCombobox* classes = GetFilterCombo(kClassFilter);
  // With a class chosen, only its materials are listed. With 0, the loop below walks the class
  // filter's own entries from index 1, past the "no filter" line, so the class filter has to be
  // filled before this one.
  const auto classId = static_cast<int>(GetComboSelectedData(classes));
  if (m_pTemplate) {
    ListedTexts listed = ListedTextsOf(*combo);
    if (classId != 0) {
      AppendMaterials(*combo, classId, listed);
    } else if (classes) {
      for (int i = 1; i < classes->GetCount(); ++i)
        AppendMaterials(*combo, static_cast<int>(classes->GetItemData(i)), listed);
    }
  }
  combo->SelectRememberedData();
}

void StockMaterialTab::RefillStockTypeFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kStockFormFilter);
  if (!combo || !m_pTemplate) return;
  combo->ResetContent();
  combo->InsertString(0, mvuLoadString(m_hLanguageResources, kTextNoFilter));
  combo->SetItemData(0, 0);
  if (auto reader = m_pTemplate->GetStockTypes()) {
    while (auto type = reader->GetNext()) {
      if (type->stock_type == 4) continue;  // bars belong to the structural page
      // The text comes from the stock form code but the item data holds the StockType id. Code
      // that reads this filter must translate with GetStockTypeId before comparing it with a stock
      // form.
      const int index = combo->AddString(GetStockTypeName(type->stock_type));
      if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(type->id));
    }
  }
  combo->SelectRememberedData();
}

void StockMaterialTab::RefillFilter(int filterId) {
  switch (filterId) {
    case kClassFilter: FillClassFilter(); break;
    case kMaterialFilter: RefillMaterialFilter(); break;
    case kStockFormFilter: RefillStockTypeFilter(); break;
    default: break;
  }
}

mteFilterChoices StockMaterialTab::ReadFilterChoices() const {
  return mteMaterialPageParts::ReadFilterChoices(*this, MaterialPageRow(mteMaterialPageKind::Stock));
}

// The second button, the one bound to OnUpdateClicked, is enabled only while no filter has a
// choice. A missing combo, no selection and entry 0 all count as unfiltered, since only an index
// above 0 turns it off.
void StockMaterialTab::UpdatePanelButtons() {
  if (!m_pPanel || !m_pPanel->m_hWnd) return;
  BOOL unfiltered = TRUE;
  for (int id : {kClassFilter, kMaterialFilter, kStockFormFilter})
    if (mteFilterCombobox* combo = GetFilterCombo(id); combo && combo->GetCurSel() > 0) unfiltered = FALSE;
  m_pPanel->EnableSecondButton(unfiltered);
}

// --- Loading ---

void StockMaterialTab::LoadRows() {
  // Reads the stock the filters let through, rebuilds the grid rows from it and ends with the
  // entry row. Each data row carries its record as an attribute in column 0, and the row checks,
  // RevertRow and the editability rules work from that attribute rather than from the cell texts.
  if (!m_pTemplate || !m_mainGrid.m_hWnd) return;
  const auto classId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kClassFilter)));
  const auto materialId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
  int stockForm = 0;
  if (mteFilterCombobox* combo = GetFilterCombo(kStockFormFilter); combo && combo->GetCurSel() >= 0)
    stockForm = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
  // The filter holds StockType.id; the readers go by stock form.
  const int blockId = m_pTemplate->GetStockTypeId(kBlock);
  const int plateId = m_pTemplate->GetStockTypeId(kPlate);
  const int cylinderId = m_pTemplate->GetStockTypeId(kCylinder);

  std::vector<mteStockMaterialUIData> records;
  // A stock form of 0 reads all three kinds. With the plate entry chosen, stockForm equals plateId
  // and only the second reader is opened; class and material are narrowed by the readers
  // themselves through the two ids.
  if (stockForm == 0 || stockForm == blockId) AppendRecords(m_pTemplate->GetBlocks(classId, materialId), 0, records);
  if (stockForm == 0 || stockForm == plateId) AppendRecords(m_pTemplate->GetPlates(classId, materialId), 1, records);
  if (stockForm == 0 || stockForm == cylinderId)
    AppendRecords(m_pTemplate->GetCylinders(classId, materialId), 2, records);

  // During a spreadsheet update the rows shown stay as they are and its new records follow them.
  if (!m_importPending) m_records.clear();
  // Cuts the grid back to the rows above the data, taking the old entry row along: with a first
  // data row of 2, one row is left. The rows below are all inserted anew.
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  m_mainGrid.LockUpdate(TRUE);
  if (!m_importPending) {
    // Sorted by place, then moved once each: sorting the records themselves moved every record's texts
    // at every step of the merge.
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so records that compare equal by class keep the order they were read in: blocks,
    // then plates, then cylinders.
    std::stable_sort(order.begin(), order.end(),
                     [&records](size_t a, size_t b) { return records[a].IsLessByClass(records[b]); });
    m_records.clear();
    m_records.reserve(records.size());
    // Leaves the entries of the local vector moved from; from here on m_records is the list to
    // use.
    for (size_t i : order) m_records.push_back(std::move(records[i]));
  }
  // Adds one row at the current end of the grid. It relies on the entry row not being there yet,
  // as otherwise the records would land below it.
  auto append = [this](const mteStockMaterialUIData& record) {
    const ROWCOL row = m_mainGrid.GetRowCount() + 1;
    m_mainGrid.InsertRows(row, 1);
    m_mainGrid.SetRowHeight(row, row, mvcScaleX(kRowHeight));
    FillRow(row, record);
    m_mainGrid.SetCellAttribute(row, 0, mteAttStockMaterialUIData, new mteStockMaterialUIUserAtt(record));
  };
  const mteLoadingClassTextsScope classTexts(m_loadingClassTexts);
  for (const mteStockMaterialUIData& record : m_records) append(record);
  // The new records go into the grid and into m_records as well, so the duplicate checks, which
  // search m_records, find them from now on.
  if (m_importPending) {
    for (const mteStockMaterialUIData& record : m_newRecords) {
      append(record);
      m_records.push_back(record);
    }
  }
  // Must come after the last record: the rest of the page takes the row at GetRowCount as the
  // entry row. ApplyFilters below already depends on that when it adjusts the thickness cell.
  m_mainGrid.AppendEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(FALSE);
  m_mainGrid.Redraw();
  ScanRowAttributes();
}

// Writes the cells of one row: class in 1, material in 2, user name in 3, stock form in 4,
// thickness in 5 and cost in 6. The record attribute in column 0 is not touched, so a caller that
// changes the record has to store it separately.
void StockMaterialTab::FillRow(ROWCOL row, const mteStockMaterialUIData& record) {
  m_mainGrid.SetRowNumber(row);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  CString userName = record.userName;
  // The local name replaces the user name only when the material found bears exactly that name,
  // apart from case. A name the user made up stays as it was stored.
  if (MaterialInterface* same = manager ? manager->FindMaterialByName(record.userName) : nullptr)
    if (same->GetName().CompareNoCase(record.userName) == 0) userName = same->GetLocalName();
  m_mainGrid.SetUserNameCell(row, 3, userName);
  m_mainGrid.SetCellAttribute(row, 3, mteAttStockMaterialUserNameId, new mteStockMaterialIserNameIdAtt(record.id_material));

  MaterialInterface* material = nullptr;
  if (manager) {
    CString number;
    number.Format(u"%d", record.mv_id);
    material = manager->FindMaterialByReference(number, record.materialName, record.databaseName);
  }
  // When no material matches the reference, the row is still shown, with the stored material name
  // and a null class and material.
  m_mainGrid.SetClassCell(row, 1, GetClassDisplayText(record.databaseName, record.className),
                          material ? material->GetClass() : nullptr);
  m_mainGrid.SetSpecificCell(row, 2, material ? material->GetLocalName() : record.materialName, material);

  // The stock form cell is written with the read-only lock lifted. The lock is put back only if it
  // was on before, so a caller that had already lifted it keeps it lifted.
  const BOOL wasLocked = m_mainGrid.UnlockReadOnly();
  m_mainGrid.SetStaticCell(row, 4, GetStockTypeName(record.stockKind));
  if (wasLocked) m_mainGrid.LockReadOnly();
  // A negative thickness means the record has none and leaves the cell empty and static; 0 still
  // counts as a thickness and is shown as a number.
  if (record.thickness >= 0.0)
    m_mainGrid.SetNumberCellColored(row, 5, FormatDoubleFixed9(record.thickness), 4, kWhite);
  else
    m_mainGrid.SetStaticCellText(row, 5, CString());
  m_mainGrid.SetStoredNumberCell4(row, 6, record.cost);
}

// Gives two results that can differ: the record is filled as soon as the row has one, while the
// returned material is null when it cannot be found. Test the record to learn whether a row holds
// data, not the return value. Row 0 and rows past the end give neither.
MaterialInterface* StockMaterialTab::GetRowRecord(ROWCOL row, std::optional<mteStockMaterialUIData>& record) {
  record.reset();
  if (row == 0 || row > m_mainGrid.GetRowCount()) return nullptr;
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, 0, style)) return nullptr;
  const auto* att = mteFindAttribute<mteStockMaterialUIUserAtt>(style, mteAttStockMaterialUIData);
  if (!att) return nullptr;
  record = att->GetData();
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  if (!manager) return nullptr;
  CString number;
  number.Format(u"%d", record->mv_id);
  return manager->FindMaterialByReference(number, record->materialName, record->databaseName);
}

bool StockMaterialTab::HasValidMaterial(ROWCOL row) { return m_cells.HasMaterialChoice(row); }

// --- Row state ---

const mteStockMaterialUIData* StockMaterialTab::RowData(ROWCOL row) const {
  // Reads the record in place instead of copying the style and the record as GetRowRecord does.
  // The pointer leads into the cell's attribute, so use it before that attribute is replaced.
  if (row == 0 || row > m_mainGrid.GetRowCount()) return nullptr;
  const CGXStyle* style = m_mainGrid.PeekStyleRowCol(row, 0);
  const auto* att = style ? mteFindAttribute<mteStockMaterialUIUserAtt>(*style, mteAttStockMaterialUIData) : nullptr;
  return att ? &att->GetData() : nullptr;
}

int StockMaterialTab::IsMaterialUnused(ROWCOL row) {
  const mteStockMaterialUIData* record = RowData(row);
  // A row without a record, such as the entry row, counts as unused, which keeps its cells open
  // for input.
  if (!record || !m_pTemplate) return 1;
  const int32_t id = record->id_material;
  // During a pass over all rows the answer is kept per material id. A material with one block row
  // and three plate rows is looked up in the template once instead of four times.
  if (m_editabilityPass)
    if (auto known = m_editabilityPass->unusedMaterials.find(id); known != m_editabilityPass->unusedMaterials.end())
      return known->second;
  // One kind of cost is enough to make the material used, and the checks stop at the first hit;
  // only an unused material costs all five look-ups.
  const bool used = m_pTemplate->MaterialHasMillOperationCosts(id) || m_pTemplate->MaterialHasDrillOperationCosts(id) ||
                    m_pTemplate->MaterialHasTurnOperationCosts(id) || m_pTemplate->MaterialHasCutOperationCosts(id) ||
                    m_pTemplate->MaterialHasLibraryFeatureCosts(id);
  if (m_editabilityPass) m_editabilityPass->unusedMaterials[id] = used ? 0 : 1;
  return used ? 0 : 1;
}

void StockMaterialTab::UpdateAllRowsEditability() {
  // Holds what is the same for all rows of one pass: the filter choices, the block text and the
  // answers found per material. It is dropped on the normal way out and on an exception, because a
  // later call for a single row would otherwise work with old choices and old answers.
  m_editabilityPass.emplace(EditabilityPass{{}, ReadFilterChoices(), mvuLoadString(m_hLanguageResources, kTextBlock)});
  try {
    mteMachiningTab::UpdateAllRowsEditability();
  } catch (...) {
    m_editabilityPass.reset();
    throw;
  }
  m_editabilityPass.reset();
}

void StockMaterialTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0) return;
  // Only the filters' ids matter here, not their texts.
  auto filtered = [this](int filterId) {
    return (m_editabilityPass ? m_editabilityPass->choices.at(filterId).value
                              : GetComboSelectedData(GetFilterCombo(filterId))) != 0;
  };
  const bool c = filtered(kClassFilter);
  const bool m = filtered(kMaterialFilter);
  const bool k = filtered(kStockFormFilter);
  // A material with operation costs locks class, material and user name whatever the filters say.
  // The class and material filters each lock their own column, since the filter already fixes its
  // value.
  const bool used = IsMaterialUnused(row) == 0;
  // The row's cells are rewritten under the grid's lock and the row is redrawn once: every cell written
  // asking the window for its own repaint cost more than the writes.
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  if (c || used) m_mainGrid.MakeCellStatic(row, 1);
  else m_mainGrid.SetCellControl(row, 1, kMaterialGeneralCmbId);
  if (m || used) m_mainGrid.MakeCellStatic(row, 2);
  else m_mainGrid.SetCellControl(row, 2, kMaterialSpecificCmbId);
  if (used) m_mainGrid.MakeUserNameStatic(row);
  else m_mainGrid.MakeUserNameEditable(row);
  m_mainGrid.MakeCellStatic(row, 4);
  // Starts from the page's own mask and adds bits for what is fixed. With only the class filter
  // set and an unused material, 0x10 and 0x04 are added, 0x14 together; with no filter and a used
  // material it is 0x10 and 0x08, so 0x18.
  int mask = EmptyColumnMask(MaterialPageRow(mteMaterialPageKind::Stock));
  if (c || used) mask |= 0x10;
  if (m || used) mask |= 0x08;
  if (c || m || k) mask |= 0x04;
  m_mainGrid.ResetEntryRowTextColors(mask, row);
  const CString block = m_editabilityPass ? m_editabilityPass->blockText : mvuLoadString(m_hLanguageResources, kTextBlock);
  // Recognises a block by the text shown in column 4, so it must run while that cell holds the
  // text from the same language resources.
  if (m_mainGrid.GetValueRowCol(row, 4).CompareNoCase(block) == 0) m_mainGrid.SetStaticCellText(row, 5, CString());
  // Restores the lock state found on entry. Called from LoadRows, the grid was locked before, so
  // it stays locked and the row is not redrawn here; LoadRows redraws the whole grid at its end.
  m_mainGrid.LockUpdate(locked);
  if (!locked) m_mainGrid.RedrawRowCol(row, 0, row, m_mainGrid.GetColCount());
}

void StockMaterialTab::ApplyFilters() {
  // Without at least one row from the first data row on there is no entry row to prepare.
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  const mteMaterialPageRow& page = MaterialPageRow(mteMaterialPageKind::Stock);
  const mteFilterChoices choices = ReadFilterChoices();
  std::map<int, CString> presets = PresetColumns(page, choices);
  // The material filter's text is the one the bar shows for its choice.
  if (presets.count(kMaterialFilter)) presets[kMaterialFilter] = GetFilterComboText(GetFilterCombo(kMaterialFilter));
  const int free = FreeColumnMask(page, choices);
  // The presets are applied once, before or after the entry row is reset, as the page's
  // description says. The thickness step has to follow both, because it reads the stock form text
  // they leave in column 4 of the entry row.
  if (page.presetsFirst) m_mainGrid.ApplyFilterChoices(presets);
  m_mainGrid.ResetEntryRowForFilters(free);
  if (!page.presetsFirst) m_mainGrid.ApplyFilterChoices(presets);
  // A block or cylinder has no thickness: the entry row's thickness cell goes read-only.
  const ROWCOL entry = m_mainGrid.GetRowCount();
  const CString kind = m_mainGrid.GetValueRowCol(entry, 4);
  for (UINT text : {kTextBlock, kTextCylinder, kTextOtherSolid}) {
    if (kind.CompareNoCase(mvuLoadString(m_hLanguageResources, text)) == 0) {
      m_mainGrid.SetStaticCellText(entry, 5, CString());
      break;
    }
  }
}

void StockMaterialTab::ScanRowAttributes() {
  int found = 0;
  // Stops at the first row that carries a record. The modified flag thus tells whether the grid
  // holds a record at all, and StateChanged is raised with either outcome.
  for (ROWCOL row = 1; row <= m_mainGrid.GetRowCount() && !found; ++row) {
    CGXStyle style;
    if (m_mainGrid.GetStyleRowCol(row, 0, style) &&
        mteFindAttribute<mteStockMaterialUIUserAtt>(style, mteAttStockMaterialUIData))
      found = 1;
  }
  SetModified(found);
  StateChanged();
}

void StockMaterialTab::RebuildFilterLists(int reset) {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetAutoColumnWidths(TRUE);
  if (reset)
    ResetFilterCombos({m_filterBar.GetFilterCombo(kClassFilter), m_filterBar.GetFilterCombo(kMaterialFilter),
                       m_filterBar.GetFilterCombo(kStockFormFilter)});
  // The order matters: the material list is built from the class filter's choice or entries, so
  // the class filter is refilled first. LoadRows then reads the selections of all three, and the
  // button state is worked out last.
  for (int id : {kClassFilter, kMaterialFilter, kStockFormFilter}) RefillFilter(id);
  LoadRows();
  UpdatePanelButtons();
  // The sizes have not changed; the messages are sent to run the grid's and the page's size
  // handling again, the latter ending in LayoutChildren, which fits and stretches the columns to
  // the new contents.
  m_mainGrid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  CRect client;
  GetClientRect(&client);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

// --- Checks and updates ---

void StockMaterialTab::ReportRowCheckFailure(int code, ROWCOL row) {
  // An inactive page shows no message and leaves the row as it is; the same holds for a code that
  // has no message text.
  if (!IsActive()) return;
  const UINT message = RowCheckMessage(MaterialPageRow(mteMaterialPageKind::Stock), code);
  if (message == 0) return;
  mvcShowWarning(GetBridgeResourceHandle(), LoadText(message), this, false);
  // The entry row has no record to return to, so its input is cleared. A data row is written back
  // from its record instead.
  if (row == m_mainGrid.GetRowCount()) {
    m_mainGrid.ClearFilledColumns();
    m_mainGrid.ResetEntryRow();
  } else {
    RevertRow(row);
  }
}

int StockMaterialTab::IsDuplicateBlock(const mteStockMaterialUIData& record) {
  if (!m_pTemplate) return 0;
  const int32_t block = m_pTemplate->GetStockTypeId(kBlock);
  // One block per material is allowed, so name and stock type decide and thickness plays no part.
  // The answer is 4 for a block already listed and 0 otherwise; IsDuplicateCylinder works alike
  // and answers 5.
  for (const mteStockMaterialUIData& kept : m_records)
    if (kept.materialName == record.materialName && kept.stockTypeId == block) return 4;
  return 0;
}

int StockMaterialTab::IsDuplicateCylinder(const mteStockMaterialUIData& record) {
  if (!m_pTemplate) return 0;
  const int32_t cylinder = m_pTemplate->GetStockTypeId(kCylinder);
  for (const mteStockMaterialUIData& kept : m_records)
    if (kept.materialName == record.materialName && kept.stockTypeId == cylinder) return 5;
  return 0;
}

int StockMaterialTab::IsDuplicatePlate(const mteStockMaterialUIData& record) {
  if (!m_pTemplate) return 0;
  const int32_t plate = m_pTemplate->GetStockTypeId(kPlate);
  // Plates of one material may differ in thickness, so that is compared too, and exactly: with a
  // plate of 10 listed, another of 10 answers 3 while one of 12 answers 0.
  for (const mteStockMaterialUIData& kept : m_records)
    if (kept.materialName == record.materialName && kept.stockTypeId == plate && kept.thickness == record.thickness)
      return 3;
  return 0;
}

// Puts back the row's cells from the record stored in column 0, dropping what was typed. The
// editability comes after, as FillRow has just rewritten the cells it applies to. A row without a
// record is left alone.
void StockMaterialTab::RevertRow(ROWCOL row) {
  std::optional<mteStockMaterialUIData> record;
  GetRowRecord(row, record);
  if (!record) return;
  FillRow(row, *record);
  UpdateRowEditability(row);
}

// Carries a changed plate thickness to the other plate rows that show the old value. The edited
// row and the entry row, which is the last one, are left out.
void StockMaterialTab::PropagateValueChange(double newValue, double oldValue, ROWCOL editedRow) {
  const CString plate = mvuLoadString(m_hLanguageResources, kTextPlate);
  const ROWCOL entry = m_mainGrid.GetRowCount();
  for (ROWCOL row = m_mainGrid.GetFirstDataRow(); row < entry; ++row) {
    if (row == editedRow || m_mainGrid.GetValueRowCol(row, 4).CompareNoCase(plate) != 0) continue;
    CString text = m_mainGrid.GetValueRowCol(row, 5);
    // The scan expects a decimal point, so 12,5 is turned into 12.5 first. A text that already has
    // a point is left as it is, and one that cannot be read counts as 0.
    if (!text.IsEmpty() && text.Find(u'.') < 0) text.Replace(u",", u".");
    double value = 0.0;
    if (swscanf(text.GetString(), u"%lf", &value) != 1) value = 0.0;
    // The value comes back from a text, so it is matched within a tolerance instead of exactly:
    // with an old value of 12.5, a cell reading 12.5 is changed and one reading 12.51 is passed
    // over.
    if (std::fabs(value - oldValue) >= 1e-8) continue;
    const CString shown = mteStoredNumberText(newValue, GetDecimalSeparator(), 4);
    m_mainGrid.SetNumberCellColored(row, 5, shown, 4, kWhite);
    m_mainGrid.RedrawRowCol(row, 5);
    std::optional<mteStockMaterialUIData> record;
    GetRowRecord(row, record);
    if (record) {
      // The record behind the row has to follow the cell, or a later RevertRow would bring the old
      // thickness back.
      record->thickness = newValue;
      m_mainGrid.SetCellAttribute(row, 0, mteAttStockMaterialUIData, new mteStockMaterialUIUserAtt(*record));
    }
  }
}

bool StockMaterialTab::HasUniquePlateThicknesses(const std::vector<mtePlateKey>& plates) {
  std::vector<int32_t> materials;
  if (m_pTemplate)
    for (const auto& [id, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetPlateStockMaterials())) materials.push_back(id);
  // The namespace must be written out: inside this method the bare name would find the method
  // itself and not the free function that does the check.
  return Weldment::HasUniquePlateThicknesses(materials, plates);
}

void StockMaterialTab::CollectPlateKeys(std::vector<mtePlateKey>& keys) {
  if (!m_pTemplate) return;
  std::vector<mteStockMaterialUIData> plates;
  // Asks the template for plates with both filter ids at 0 instead of using m_records, so plates
  // hidden by the current filters take part in the check as well.
  AppendRecords(m_pTemplate->GetPlates(0, 0), 1, plates);
  for (const mteStockMaterialUIData& plate : plates) keys.push_back({plate.id_material, plate.stockId, plate.thickness});
}

void StockMaterialTab::CollectPastedPlateKeys(std::vector<mtePlateKey>& keys, const std::vector<double>& values,
                                              const std::vector<ROWCOL>& selectedRows) {
  if (values.empty() || selectedRows.empty()) return;
  size_t next = 0;
  const ROWCOL entry = m_mainGrid.GetRowCount();
  for (ROWCOL row : selectedRows) {
    // The values repeat when there are more rows than values: 5 and 8 pasted over five rows give
    // 5, 8, 5, 8, 5.
    const double value = values[next % values.size()];
    if (row == entry) {
      CGXStyle style;
      // The entry row has no record, so its material id is taken from the attribute on the user
      // name cell and its thickness id is looked up from the value. Either becomes 0 when it
      // cannot be had.
      const mteStockMaterialIserNameIdAtt* id = nullptr;
      if (m_mainGrid.GetStyleRowCol(row, 3, style))
        id = mteFindAttribute<mteStockMaterialIserNameIdAtt>(style, mteAttStockMaterialUserNameId);
      keys.push_back({id ? id->GetId() : 0, m_pTemplate ? m_pTemplate->GetThicknessId(value) : 0, value});
      ++next;
      continue;
    }
    std::optional<mteStockMaterialUIData> record;
    GetRowRecord(row, record);
    // A row without a record is skipped before the counter moves, so the value meant for it goes
    // to the next row that has one.
    if (!record) continue;
    keys.push_back({record->id_material, record->stockId, value});
    ++next;
  }
}

int StockMaterialTab::TestPastedThicknesses(const std::vector<double>& values, const std::vector<ROWCOL>& selectedRows,
                                            size_t selectedColumns) {
  if (mteFilterCombobox* kinds = GetFilterCombo(kStockFormFilter); kinds && kinds->GetCurSel() >= 0) {
    // A stock form filter set to something other than plates leaves no thickness to paste, so the
    // answer is 0. Item data 0, the "no filter" entry, lets the check go on.
    const auto data = static_cast<int>(kinds->GetItemData(kinds->GetCurSel()));
    if (data != 0 && (!m_pTemplate || data != m_pTemplate->GetStockTypeId(kPlate))) return 0;
  }
  // A single value over several rows and several columns is turned down before the plates are
  // read; the same value over several rows of one column goes on to the check.
  if (values.size() == 1 && selectedRows.size() > 1 && selectedColumns > 1) return 0;
  std::vector<mtePlateKey> plates;
  CollectPlateKeys(plates);
  std::vector<mtePlateKey> pasted;
  CollectPastedPlateKeys(pasted, values, selectedRows);
  // The pasted values are laid over the existing plates first, so the check sees the list as it
  // would be after the paste. A thickness that the paste itself replaces does not count against
  // the new one. The answer is 1 when the thicknesses stay unique.
  return HasUniquePlateThicknesses(ApplyPastedPlates(std::move(plates), pasted)) ? 1 : 0;
}

}  // namespace Weldment::Machining
