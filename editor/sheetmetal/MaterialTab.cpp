// The materials page of a sheet-metal template.
#include "MaterialTab.h"

#include <cstdlib>

#include "MaterialManagerInterface.h"
#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"

namespace Weldment::SheetMetal {

namespace {

// The host's two databases; every other database is a custom one.
bool IsHostOrDinDatabase(CString name) {
  // Accepts a title with or without its seven-character file extension. A name made of the
  // extension alone is not cut, since the length has to exceed 7. The parameter is a copy, so the
  // caller's text stays whole.
  if (name.GetLength() > 7 && name.Right(7).CompareNoCase(u".mrvmat") == 0) name = name.Left(name.GetLength() - 7);
  return name.CompareNoCase(u"morvane materials") == 0 || name.CompareNoCase(u"morvane din materials") == 0;
}

// Without a material the title is empty.
CString MaterialDatabaseTitle(MaterialInterface* material) {
  CString title;
  if (material) material->GetDatabaseTitle(title);
  return title;
}

// A missing material or a material without a database counts as not custom.
bool IsCustomMaterial(MaterialInterface* material) {
  MaterialDBInterface* database = material ? material->GetDatabase() : nullptr;
  return database && database->GetKindValue() == CustomMaterialDb;
}

// The cost rows priced for a material: its material costs and its operation costs.
struct MaterialCostRows {
  std::vector<mvcMaterialCostKey> materialCosts;
  std::vector<mvcOperationCostKey> operationCosts;
  size_t Count() const { return materialCosts.size() + operationCosts.size(); }
};

// Both tables are read to the end before the caller deletes anything, so no reader is still
// walking rows that are going away. The mask 1 | 2 | 4 | 8 | 16 is 31 and asks for five operation
// types at once. A null reader adds no rows.
MaterialCostRows ReadMaterialCostRows(SheetMetalTemplateInterface& t, int32_t materialId) {
  MaterialCostRows rows;
  if (auto reader = t.GetPricedMaterialCostTableFor(0, materialId, 0, 0))
    while (auto row = reader->GetNext()) rows.materialCosts.push_back(std::get<0>(*row));
  if (auto reader = t.GetOperationCostTable(0, materialId, 0, 0, 1 | 2 | 4 | 8 | 16))
    while (auto row = reader->GetNext()) rows.operationCosts.push_back(std::get<0>(*row));
  return rows;
}

}  // namespace

IMPLEMENT_DYNAMIC(MaterialTab, mteCostingTab)

MaterialTab::MaterialTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources) {}

// Does nothing when WM_DESTROY has already unsubscribed, because Subscribe compares with
// m_subscribed.
MaterialTab::~MaterialTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> MaterialTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 400, 260);
}

// One list serves both directions, so what is bound is also unbound. The early return keeps a
// repeated call from binding a handler twice. EntryRowAdded goes straight to ApplyFilters, which
// gives each new entry row the class of the filter.
void MaterialTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& g = m_mainGrid;
  mteBindEvent(on, g.GeneralComboChanged, this, &MaterialTab::FillClassList);
  mteBindEvent(on, g.SpecificComboChanged, this, &MaterialTab::FillMaterialList);
  mteBindEvent(on, g.CommandReceived, this, &MaterialTab::OnGridCommand);
  mteBindEvent(on, g.ValidateCell, this, &MaterialTab::OnValidateCell);
  mteBindEvent(on, g.EndEditing, this, &MaterialTab::OnEndEditing);
  mteBindEvent(on, g.RowRemoving, this, &MaterialTab::OnRowRemoved);
  mteBindEvent(on, g.RowsDeleted, this, &MaterialTab::OnRowsDeleted);
  mteBindEvent(on, g.UndoRequested, this, &MaterialTab::OnUndo);
  mteBindEvent(on, g.EntryRowAdded, this, &MaterialTab::ApplyFilters);
  mteBindEvent(on, m_filterBar.FilterChanged, this, &MaterialTab::OnFilterChanged);
  m_subscribed = on;
}

// Sets up the grid and the filter bar but loads no materials: that happens in WM_SHOWWINDOW. If
// the grid control cannot be attached, the bar is not created either, and the loading and layout
// methods return at their window checks.
BOOL MaterialTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  if (m_mainGrid.SubclassDlgItem(kGridId, this)) {
    m_mainGrid.Initialize();
    // The combos keep copies of the events taken in SetupGrid: subscribe first.
    Subscribe(true);
    m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_mainGrid);
    m_filterBar.SetGrid(&m_mainGrid);
    m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
    if (m_filterBar.Create(this)) {
      CreateClassFilter();
      m_filterBar.ShowWindow(SW_SHOW);
    }
    m_mainGrid.ApplyGridSettings();
    m_mainGrid.SetupGrid();
  }
  return TRUE;
}

void MaterialTab::CreateClassFilter() {
  auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, kClassFilter);
  combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, mvcScaleX(80), mvcScaleX(21)),
                &m_filterBar, 0);
  combo->SetFont(GetFont());
  m_filterBar.AddFilterCombo(kClassFilter, combo);
}

mteFilterCombobox* MaterialTab::GetClassFilter() const { return m_filterBar.GetFilterCombo(kClassFilter); }

// Gives 0 for "no class filter", also while the combo or its window does not exist yet.
// LoadMaterials, UpdateRowEditability and ApplyFilters all rely on this 0.
int32_t MaterialTab::ClassFilterData() const {
  mteFilterCombobox* combo = GetClassFilter();
  if (!combo || !::IsWindow(combo->m_hWnd)) return 0;
  return static_cast<int32_t>(GetComboSelectedData(combo));
}

void MaterialTab::RefillClassFilter() {
  if (mteFilterCombobox* combo = GetClassFilter(); combo && combo->m_hWnd) FillMaterialClassCombo(combo);
}

void MaterialTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetClassFilter();
  // Equal remembered and applied data mean that the choice did not change, so the reload, which
  // would drop a half-filled entry row, is skipped.
  if (filterId != kClassFilter || !combo || combo->GetRememberedData() == combo->GetAppliedData()) return;
  FillGrids();
}

// For showing and sizing, the base class handles the message first and its result is returned
// after the page has done its part. WM_DESTROY unsubscribes first and then goes on to the base
// class at the end.
LRESULT MaterialTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: Subscribe(false); break;
    case WM_SHOWWINDOW: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      // Filled while shown; emptied while hidden (nothing is deleted: the rows go with flag 0).
      if (wParam && m_pTemplate) RebuildFilterLists(0);
      else if (!wParam && m_mainGrid.m_hWnd) {
        ResetGrid(&m_mainGrid);
        m_mainGrid.LockUpdate(FALSE);
      }
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    default: break;
  }
  return mteCostingTab::WindowProc(message, wParam, lParam);
}

// The filter bar across the top, the grid below it.
void MaterialTab::Layout() {
  if (!m_mainGrid.m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // Without a bar window the height is 0 and the grid starts at the top. With a scaled height of
  // 30 in a client area of 400 by 260, the grid is placed at 0, 30 with a size of 400 by 230.
  const int bar = m_filterBar.m_hWnd ? mvcScaleX(m_filterBar.GetHeight()) : 0;
  if (m_filterBar.m_hWnd) m_filterBar.MoveWindow(client.left, client.top, client.right - client.left, bar);
  m_mainGrid.MoveWindow(0, bar, client.right, client.bottom - bar);
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

// Runs an edit of the template and handles its failure: the rest of the edit is skipped, the user
// sees the error, and the grid is reloaded to match what the template holds. Code after the call
// still runs, so a caller that needs the outcome has to take it from a variable set inside the
// edit. Row 0 stands for the whole page.
template <class Edit>
void MaterialTab::Guarded(ROWCOL row, Edit edit) {
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure(edit);
  if (!failure) return;
  CString where = GetTitle();
  // An error in row 3 is reported under the page title followed by ", 3".
  if (row != 0) where.AppendFormat(u", %u", static_cast<unsigned>(row));
  ShowTemplateError(this, m_hLanguageResources, m_pTemplate, where, *failure);
  // When the template cannot be read either, the page keeps what it shows.
  CatchTemplateFailure([this] { LoadMaterials(); });
}

// With `reset` equal to 1 the class filter is first set back; any other value keeps the user's
// choice. The class list is refilled before the materials are loaded because LoadMaterials reads
// its class from that combo.
void MaterialTab::RebuildFilterLists(int reset) {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetAutoColumnWidths(TRUE);
  if (reset == 1) ResetFilterCombos({GetClassFilter()});
  Guarded(0, [this] {
    RefillClassFilter();
    LoadMaterials();
  });
  Layout();
}

void MaterialTab::FillGrids() {
  if (m_mainGrid.m_hWnd) Guarded(0, [this] { LoadMaterials(); });
}

// Returns a copy of the record kept in column 0, or nothing for the header, a row past the end or
// a row without a record. This is how the page tells a stored material from the entry row.
std::optional<mvcMaterialFullInfo> MaterialTab::GetRowRecord(ROWCOL row) {
  if (row == 0 || row > m_mainGrid.GetRowCount()) return std::nullopt;
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, 0, style)) return std::nullopt;
  const auto* key = mteFindAttribute<mteMaterialGridKeyAtt>(style, mteAttMaterialGridKey);
  if (!key) return std::nullopt;
  return key->GetData();
}

void MaterialTab::SetRowRecord(ROWCOL row, const mvcMaterialFullInfo& record) {
  CGXStyle style;
  // The present style is fetched first, so writing it back with gxOverride adds the record without
  // losing the cell's other settings.
  if (!m_mainGrid.GetStyleRowCol(row, 0, style, gxCopy)) return;
  style.SetUserAttributePtr(mteAttMaterialGridKey, new mteMaterialGridKeyAtt(record));
  m_mainGrid.StoreStyleRowCol(row, 0, &style, gxOverride);
}

// Rebuilds the grid from the template: stored materials first, then one entry row. Other methods
// depend on that order and take GetRowCount() as the entry row. Without a template the entry row
// stands alone.
void MaterialTab::LoadMaterials() {
  if (!m_mainGrid.m_hWnd) return;
  std::vector<mvcMaterialFullInfo> records;
  // All records are collected before the grid is locked and emptied, so a template error while
  // reading leaves the old rows in place and the grid unlocked.
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetMaterialsFull(ClassFilterData()))
      while (auto record = reader->GetNext()) records.push_back(*record);
  m_mainGrid.LockUpdate(TRUE);
  // Cuts the grid back to its header rows; the loop then appends one row per record.
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  for (const mvcMaterialFullInfo& record : records) {
    const ROWCOL row = m_mainGrid.GetRowCount() + 1;
    m_mainGrid.SetRowCount(row);
    m_mainGrid.SetRowHeight(row, row, mvcScaleX(20));
    SetRowRecord(row, record);
    FillMaterialRow(row, record);
  }
  m_mainGrid.AppendEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(FALSE);
  m_mainGrid.Redraw();
  // Runs last, when the rows carry their records, because it looks for those records to tell
  // whether the page has any.
  ScanRowAttributes();
}

// Finds the material by its id written as text, its name and its database. Custom materials are
// recorded with id 0 (see MakeRecord), so for them the name and the database have to decide. Null
// means not found, and FillMaterialRow then shows the stored names.
MaterialInterface* MaterialTab::FindMaterialByKey(const mvcMaterialFullInfo& record) {
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  if (!manager) return nullptr;
  CString id;
  id.Format(u"%d", record.mv_id);
  return manager->FindMaterialByReference(id, record.specific_name, record.material_db_name);
}

CString MaterialTab::CustomClassText(const CString& database, const CString& className) const {
  return mteGeneralMaterialUIData(database, className, m_hLanguageResources).GetDisplayText();
}

CString MaterialTab::ClassText(MaterialClassInterface* pClass) const {
  if (!pClass) return CString();
  MaterialDBInterface* database = pClass->GetDatabase();
  // A class of a custom database is shown through CustomClassText, the same way FillMaterialRow
  // writes it, so the list entry and the cell text agree.
  if (database && database->GetKindValue() == CustomMaterialDb)
    return CustomClassText(database->GetFileTitleLower(), pClass->GetDisplayName());
  return pClass->GetDisplayName();
}

// Shows localized names where the material can be found and the recorded names where it cannot. A
// cell filled from the record alone gets a null pointer, which later makes UpdateMaterialRow
// refuse the row until a class and a material are chosen.
void MaterialTab::FillMaterialRow(ROWCOL row, const mvcMaterialFullInfo& record) {
  m_mainGrid.SetRowNumber(row);
  CString name = record.name;
  // The user's name for the material is translated when it equals a material's own name apart from
  // letter case; any other name is shown as typed. MakeRecord does the reverse when it stores.
  if (std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager())
    if (MaterialInterface* same = manager->FindMaterialByName(record.name))
      if (same->GetName().CompareNoCase(record.name) == 0) name = same->GetLocalName();
  MaterialInterface* material = FindMaterialByKey(record);
  if (IsHostOrDinDatabase(record.material_db_name)) {
    if (material)
      m_mainGrid.SetClassCell(row, material->GetLocalClassName(), material->GetClass());
    else
      m_mainGrid.SetClassCell(row, record.general_name, nullptr);
  } else {
    // Custom classes keep their database in the text even when the material is not found, since
    // both parts come from the record.
    m_mainGrid.SetClassCell(row, CustomClassText(record.material_db_name, record.general_name),
                            material ? material->GetClass() : nullptr);
  }
  if (material)
    m_mainGrid.SetSpecificCell(row, material->GetLocalName(), material);
  else
    m_mainGrid.SetSpecificCell(row, record.specific_name, nullptr);
  m_mainGrid.SetNameCell(row, name);
}

void MaterialTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0) return;
  // Under a class filter every row keeps its class.
  if (ClassFilterData() != 0)
    m_mainGrid.MakeCellStatic(row, 1);
  else
    m_mainGrid.SetCellControl(row, 1, kMaterialGeneralCmbId);
  m_mainGrid.ResetClassTextColor(row);
}

void MaterialTab::UpdateAllRowsEditability() {
  if (!m_mainGrid.m_hWnd) return;
  const ROWCOL last = m_mainGrid.GetRowCount();
  // Stops before the last row: the entry row is handled by ApplyFilters.
  for (ROWCOL row = m_mainGrid.GetFirstDataRow(); row < last; ++row) UpdateRowEditability(row);
}

void MaterialTab::ApplyFilters() {
  mteFilterCombobox* combo = GetClassFilter();
  // The entry row is the last one. If there are no rows below the header, there is nothing to
  // preset.
  const ROWCOL entry = m_mainGrid.GetRowCount();
  if (!m_mainGrid.m_hWnd || entry < m_mainGrid.GetFirstDataRow()) return;
  if (ClassFilterData() == 0) {
    // The entry row is made free again only when a filter had fixed its class: a name typed there stays.
    CGXStyle style;
    if (m_mainGrid.GetStyleRowCol(entry, 1, style) && style.GetReadOnly()) m_mainGrid.ResetEntryRow(1);
    return;
  }
  CString text;
  // The combo cannot be null here: without one ClassFilterData gives 0 and the method has already
  // returned.
  combo->GetLBText(combo->GetCurSel(), text);
  m_mainGrid.PresetClassFromFilters({{kClassFilter, text}});
}

void MaterialTab::ScanRowAttributes() {
  int found = 0;
  // The first stored record settles the question, so the loop ends there.
  for (ROWCOL row = 1; row <= m_mainGrid.GetRowCount() && !found; ++row)
    if (GetRowRecord(row)) found = 1;
  SetHasRecords(found);
  // Raised after every scan, whether or not the answer changed.
  MaterialsChanged();
}

// The class pointer travels as item data of column 1. Null means that no class was chosen or that
// the recorded one was not found.
MaterialClassInterface* MaterialTab::ClassItem(ROWCOL row) {
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, 1, style)) return nullptr;
  return static_cast<MaterialClassInterface*>(style.GetItemDataPtr());
}

// Column 2 carries the material pointer in the same way.
MaterialInterface* MaterialTab::MaterialItem(ROWCOL row) {
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, 2, style)) return nullptr;
  return static_cast<MaterialInterface*>(style.GetItemDataPtr());
}

void MaterialTab::FillClassList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  // Entry 0 is the combo's key text with a null pointer. ChosenEntry recognises this text as
  // "nothing chosen".
  pCombo->InsertString(0, pCombo->GetKeyText());
  pCombo->SetItemDataPtr(0, nullptr);
  std::vector<MaterialClassInterface*> classes;
  if (std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager()) manager->ListAllClasses(classes);
  for (MaterialClassInterface* pClass : classes) {
    const int index = pCombo->AddString(ClassText(pClass));
    // The pointer stored here is what ChosenEntry hands to OnClassChosen, so a choice does not
    // depend on the text being unique.
    if (index >= 0) pCombo->SetItemDataPtr(index, pClass);
  }
  // The list opens on the cell's present value, or on the key text if that value is not in the
  // list.
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void MaterialTab::FillMaterialList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  ROWCOL row = 0, col = 0;
  m_mainGrid.GetCurrentCell(row, col);
  // The combo's own row comes first; the current cell is used when the combo reports row 0.
  // Without a class in that row the list holds the key text alone.
  MaterialClassInterface* pClass = ClassItem(pCombo->GetRow() ? pCombo->GetRow() : row);
  pCombo->ResetContent();
  pCombo->InsertString(0, pCombo->GetKeyText());
  pCombo->SetItemDataPtr(0, nullptr);
  if (pClass) {
    for (MaterialInterface* material : pClass->GetMaterials()) {
      // Each name goes in at position 1, right below the key text, which turns the order round:
      // materials A, B, C are listed as C, B, A.
      const int index = pCombo->InsertString(1, material->GetLocalName());
      if (index < 0) break;
      pCombo->SetItemDataPtr(index, material);
    }
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void MaterialTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  // Acts once the list has closed, so moving through the entries with the list open changes
  // nothing in the row.
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, col = 0;
  if (!m_mainGrid.GetCurrentCell(row, col)) return;
  const HWND from = reinterpret_cast<HWND>(lParam);
  mteGridCmb* general = m_mainGrid.GetGeneralCombo();
  mteGridCmb* specific = m_mainGrid.GetSpecificCombo();
  // The current column decides which combo is meant. A null sender handle is accepted; a handle of
  // another control is ignored.
  if (col == 1 && general && (!from || from == general->m_hWnd)) OnClassChosen(general, row);
  if (col == 2 && specific && (!from || from == specific->m_hWnd)) OnMaterialChosen(specific, row);
}

// Returns the pointer of the selected entry and puts its text into `text`. Null means that nothing
// was selected or that the key text was chosen.
void* MaterialTab::ChosenEntry(mteGridCmb* pCombo, ROWCOL row, ROWCOL col, CString& text) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return nullptr;
  pCombo->GetLBText(selected, text);
  if (text.CompareNoCase(pCombo->GetKeyText()) == 0) {
    // Going back to the key text also clears the cell's pointer, so the row no longer counts as
    // having a class or material and cannot be stored.
    m_mainGrid.SetCellItemData(row, col, nullptr);
    return nullptr;
  }
  return pCombo->GetItemDataPtr(selected);
}

void MaterialTab::OnClassChosen(mteGridCmb* pCombo, ROWCOL row) {
  CString text;
  auto* pClass = static_cast<MaterialClassInterface*>(ChosenEntry(pCombo, row, 1, text));
  if (!pClass) return;
  // The class has to be in the cell before the material combo opens, because FillMaterialList
  // reads it from there.
  m_mainGrid.SetClassCell(row, text, pClass);
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
  m_mainGrid.ActivateSpecificCombo(row);
}

void MaterialTab::OnMaterialChosen(mteGridCmb* pCombo, ROWCOL row) {
  CString text;
  auto* material = static_cast<MaterialInterface*>(ChosenEntry(pCombo, row, 2, text));
  if (!material) return;
  m_mainGrid.SetSpecificCell(row, text, material);
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
  m_mainGrid.SetCurrentCell(row, 3);
  // The name column is preset with the material's local name before the row is stored:
  // AddMaterialRow and UpdateMaterialRow read it from the cell and give up on an empty name.
  m_mainGrid.SetCellTextAndColor(row, 3, material->GetLocalName(), RGB(255, 255, 255));
  // In the entry row a chosen material creates a new record at once; in a stored row it replaces
  // the material of the existing one.
  if (row == m_mainGrid.GetRowCount()) {
    m_mainGrid.RelayoutParent();
    AddMaterialRow(row);
  } else if (HasDatabaseMaterial(row) && !material->GetLocalName().IsEmpty()) {
    UpdateMaterialRow(row);
  }
}

// Builds the record to store from the chosen class and material. Neither pointer may be null; both
// callers check this first. An id of 0 stands for a new material.
mvcMaterialFullInfo MaterialTab::MakeRecord(int32_t id, const CString& name, MaterialClassInterface* pClass,
                                            MaterialInterface* pMaterial) const {
  mvcMaterialFullInfo record;
  record.id = id;
  double density = -1.0;
  // When the material gives no density, the record keeps its initial value; the -1.0 is not
  // stored.
  if (pMaterial->GetDensity(density)) record.density = density;
  record.general_name = pClass->GetName();
  record.specific_name = pMaterial->GetName();
  CString trimmed = name;
  trimmed.Trim();
  // A name equal to the local name is stored as the material's own name, so FillMaterialRow can
  // translate it again in another language. A name the user made up is stored trimmed.
  record.name = trimmed.CompareNoCase(pMaterial->GetLocalName()) == 0 ? pMaterial->GetName() : trimmed;
  record.material_db_name = MaterialDatabaseTitle(pMaterial);
  // Custom materials get 0; for others the id text is read as a number.
  record.mv_id = IsCustomMaterial(pMaterial) ? 0 : std::atoi(pMaterial->GetId().ToUtf8().c_str());
  return record;
}

void MaterialTab::AddMaterialRow(ROWCOL row) {
  MaterialClassInterface* pClass = ClassItem(row);
  MaterialInterface* material = MaterialItem(row);
  CString name = m_mainGrid.GetValueRowCol(row, 3);
  name.Trim();
  // The class must still contain the material. This catches a row whose class was changed after
  // its material had been chosen.
  if (!m_pTemplate || name.IsEmpty() || !pClass || !material || !pClass->FindMaterial(material->GetName())) return;
  mvcMaterialFullInfo record = MakeRecord(0, name, pClass, material);
  Guarded(row, [&] {
    // A name that is already taken empties the entry row, and the user starts the row again.
    if (m_pTemplate->MaterialNameExists(record)) {
      ShowNameExistsMessage();
      m_mainGrid.BlankEntryRow();
      return;
    }
    m_pTemplate->SetMaterial(record, 0);
    m_pTemplate->PushUndoPoint();
    // Attached after the write went through. From here on the row counts as stored, which is why a
    // new entry row has to follow below it.
    SetRowRecord(row, record);
    m_mainGrid.AppendEntryRow();
    UpdateAllRowsEditability();
    UpdateRowEditability(row);
    ScanRowAttributes();
  });
}

// Replaces class, material and name of a stored row while keeping its id. The record on the row is
// the last stored state and is replaced after the template has accepted the new one.
void MaterialTab::UpdateMaterialRow(ROWCOL row) {
  MaterialClassInterface* pClass = ClassItem(row);
  MaterialInterface* material = MaterialItem(row);
  const std::optional<mvcMaterialFullInfo> key = GetRowRecord(row);
  CString name = m_mainGrid.GetValueRowCol(row, 3);
  name.Trim();
  if (!m_pTemplate || !pClass || !material || !key || name.IsEmpty()) return;
  const mvcMaterialFullInfo old = *key;
  mvcMaterialFullInfo record = MakeRecord(old.id, name, pClass, material);
  Guarded(row, [&] {
    if (m_pTemplate->MaterialNameExists(record)) {
      // The name check can also succeed because nothing changed, for example when the same
      // material is picked again. If class, material and name all agree apart from letter case,
      // the method ends without a message; otherwise the row returns to its stored state.
      const bool same = old.general_name.CompareNoCase(record.general_name) == 0 &&
                        old.specific_name.CompareNoCase(record.specific_name) == 0 &&
                        old.name.CompareNoCase(record.name) == 0;
      if (!same) {
        ShowNameExistsMessage();
        ReloadRow(row);
      }
      return;
    }
    m_pTemplate->SetMaterial(record, old.id);
    m_pTemplate->PushUndoPoint();
    SetRowRecord(row, record);
    UpdateRowEditability(row);
  });
}

void MaterialTab::RenameMaterialRow(ROWCOL row) {
  const std::optional<mvcMaterialFullInfo> key = GetRowRecord(row);
  CString name = m_mainGrid.GetValueRowCol(row, 3);
  name.Trim();
  if (!m_pTemplate || !key || name.IsEmpty()) return;
  mvcMaterialFullInfo renamed = *key;
  renamed.name = name;
  // This comparison respects letter case, the one below does not. "Steel" to "Steel" ends here;
  // "Steel" to "STEEL" skips the check for an existing name, which could find the row itself, and
  // is written.
  if (renamed.name == key->name) return;
  Guarded(row, [&] {
    if (renamed.name.CompareNoCase(key->name) != 0 && m_pTemplate->MaterialNameExists(renamed)) {
      ShowNameExistsMessage();
      ReloadRow(row);
      return;
    }
    // A change of letter case alone is written too.
    m_pTemplate->RenameMaterial(renamed.id, renamed.name);
    m_pTemplate->PushUndoPoint();
    SetRowRecord(row, renamed);
  });
}

// Column 3, the name, is the one column checked here. A name can be refused silently, refused with
// a message, or accepted; an accepted one is written to the cell and the row is marked as edited
// for OnEndEditing.
void MaterialTab::OnValidateCell(ROWCOL row, ROWCOL col) {
  if (col != 3) {
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  CString stored = m_mainGrid.GetValueRowCol(row, col);
  CString live = m_mainGrid.GetCellText(row, col);
  stored.Trim();
  live.Trim();
  BOOL handled = FALSE;
  // Nothing was stored and nothing typed: the edit ends without a message, but the cell is still
  // not accepted.
  if (stored.IsEmpty() && live.IsEmpty()) {
    m_mainGrid.EndEditWithMessage(FALSE, &handled, 0);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  if (live.IsEmpty()) {
    // A stored name is never emptied: the edit is dropped and the cell keeps the stored name.
    m_mainGrid.EndEditWithMessage(IsActive(), &handled, 4103);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  // A stored row's new name is checked before the grid stores it, so a refused name never reaches the cell.
  if (const std::optional<mvcMaterialFullInfo> key = GetRowRecord(row); key && m_pTemplate &&
                                                                       live.CompareNoCase(key->name) != 0) {
    mvcMaterialFullInfo renamed = *key;
    renamed.name = live;
    bool exists = false;
    Guarded(row, [&] { exists = m_pTemplate->MaterialNameExists(renamed); });
    if (exists) {
      m_mainGrid.EndEditWithMessage(IsActive(), &handled, 4290);
      m_mainGrid.SetCellAccepted(FALSE);
      return;
    }
  }
  // Marks count from 0, so 2 is column 3. With a database material in the row, its class and
  // material columns count as filled too.
  m_mainGrid.MarkColumnFilled(2);
  if (HasDatabaseMaterial(row)) {
    m_mainGrid.MarkColumnFilled(0);
    m_mainGrid.MarkColumnFilled(1);
  }
  // Puts the trimmed text into the cell, where RenameMaterialRow reads it afterwards.
  m_mainGrid.SetValueRange(CGXRange(row, col), live);
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

void MaterialTab::OnEndEditing(ROWCOL row, ROWCOL col) {
  if (row < m_mainGrid.GetFirstDataRow()) return;
  // An edited row other than 0 means that OnValidateCell accepted a name. The entry row is not
  // renamed, since it has no record yet; its marks are cleared all the same, so they do not carry
  // over to the next edit.
  if (col == 3 && m_mainGrid.GetEditedRow() != 0) {
    if (row != m_mainGrid.GetRowCount()) RenameMaterialRow(row);
    m_mainGrid.ClearFilledColumns();
    m_mainGrid.SetEditedRow(0);
  }
}

// Deletes one material for each removed row, with its costs if the user agrees. The undo step is
// left to OnRowsDeleted, so removing several rows is undone at once.
void MaterialTab::OnRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate) return;
  const std::optional<mvcMaterialFullInfo> key = GetRowRecord(row);
  if (!key) return;
  const mvcMaterialFullInfo record = *key;
  Guarded(row, [&] {
    const MaterialCostRows costs = ReadMaterialCostRows(*m_pTemplate, record.id);
    if (costs.Count() > 0) {
      CString question;
      // The question names both kinds of cost together: 2 material costs and 3 operation costs
      // give 5.
      question.Format(LoadText(kDeleteCostsQuestion), static_cast<int>(costs.Count()));
      if (!mvcAskYesNo(GetBridgeResourceHandle(), question, this, false)) {
        // Kept: the row comes back when the deletion is over.
        m_reloadAfterDeletion = true;
        return;
      }
      // The costs go before the material they refer to, so no cost is left naming a deleted
      // material.
      for (const mvcMaterialCostKey& cost : costs.materialCosts) m_pTemplate->DeleteMaterialCost(cost);
      for (const mvcOperationCostKey& cost : costs.operationCosts) m_pTemplate->DeleteOperationCost(cost);
    }
    m_pTemplate->DeleteMaterial(record.id);
    // Counts the materials that were really deleted; with a count of 0, OnRowsDeleted adds no undo
    // step.
    ++m_deletedRows;
  });
}

void MaterialTab::OnRowsDeleted() {
  Guarded(0, [this] {
    // One undo step for the whole deletion, materials and their costs together.
    if (m_deletedRows > 0 && m_pTemplate) m_pTemplate->PushUndoPoint();
  });
  // Reset outside the guarded call, so the count does not carry over into the next deletion even
  // when the undo step fails.
  m_deletedRows = 0;
  // Some rows vanished from the grid although their materials were kept. LoadMaterials brings them
  // back and also updates editability, filters and the scan, so the steps below are not needed.
  if (m_reloadAfterDeletion) {
    m_reloadAfterDeletion = false;
    Guarded(0, [this] { LoadMaterials(); });
    return;
  }
  UpdateAllRowsEditability();
  ApplyFilters();
  ScanRowAttributes();
}

void MaterialTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    // With an empty undo history the request is ignored and the grid is not reloaded.
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo();
    LoadMaterials();
    RefillClassFilter();
  });
}

// Puts back the cells from the record kept on the row, without asking the template. A refused
// change is undone this way because the record is replaced after a successful write and not
// before.
void MaterialTab::ReloadRow(ROWCOL row) {
  const std::optional<mvcMaterialFullInfo> key = GetRowRecord(row);
  if (!key) return;
  const mvcMaterialFullInfo record = *key;
  FillMaterialRow(row, record);
  UpdateRowEditability(row);
}

void MaterialTab::ShowNameExistsMessage() {
  // While the page is not active the refusal stays silent; the callers still put the row back.
  if (!IsActive()) return;
  mvcShowInformation(GetBridgeResourceHandle(), LoadText(4290), GetParent(), CString());
}

}  // namespace Weldment::SheetMetal
