// The structural member page of a machining template.
#include "StructuralMemberTab.h"
#include "MachiningPageMaker.h"

#include <algorithm>
#include <iterator>
#include <list>

#include "CostingAppBridgeInterface.h"
#include "MaterialManagerInterface.h"
#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteMaterialWorkbookTransfer.h"
#include "mteOperationRowEditing.h"
#include "mteTemplateEditor.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"
#include "mteMaterialPageParts.h"

namespace Weldment::Machining {

namespace structuralpage {
// Shows the bars of a machining template as grid rows and writes the user's additions, edits and
// deletions back to the template. LoadRows asks the template for the bars the filter combos let
// through, keeps them in m_records and attaches each record to its grid row. Combo choices and
// typed cells lead to CommitRow for a stored bar, or to CommitEntryRow for the last row, which
// takes a new bar. The record attached to a row is the state an edit is compared with, so it must
// be replaced after a write. Grid events reach the page only while Subscribe has them bound.
constexpr int kRowHeight = 20;

// TakeMaterialInfo fills the material part, and the values only a bar has are copied here.
// finalValue is 2 for a loaded bar whatever its type; SameBar does not look at it, so it cannot
// make an untouched row look edited.
mteStructuralMaterialUIData RecordOfBar(const mvmBarFullInfo& bar) {
  mteStructuralMaterialUIData record;
  TakeMaterialInfo(record, bar, bar.bar_material_id);
  record.stockType = bar.stock_type;
  record.structuralStockType = bar.structural_stock_type;
  record.unitLength = bar.unitlength;
  record.cost = bar.cost;
  record.size = bar.size;
  record.shape = bar.shape;
  record.standard = bar.standard;
  record.finalValue = 2;
  return record;
}

// The six values by which BarExists and DeleteBar find a bar. The material goes in as id_specific,
// not id_material. Cost and user name are no part of the key, so two bars that differ only in
// those have the same key.
mvmBarKey BarKeyOf(const mteStructuralMaterialUIData& record) {
  mvmBarKey key;
  key.id_material = record.id_specific;
  key.structural_stock_type = record.structuralStockType;
  key.standard = record.standard;
  key.shape = record.shape;
  key.size = record.size;
  key.unitlength = record.unitLength;
  return key;
}

// A standard, shape or size cell of the entry row becomes its combo cell again, editable, keeping its text.
void OpenBarCell(mteStructuralMaterialGrid& grid, ROWCOL row, ROWCOL column, WORD control) {
  grid.SetComboCell(row, column, control, grid.GetValueRowCol(row, column));
  // The previous lock state is kept and put back, so a caller that already holds the grid unlocked
  // gets it back unlocked.
  const BOOL wasLocked = grid.UnlockReadOnly();
  CGXStyle editable;
  editable.SetReadOnly(FALSE);
  grid.SetStyleRange(CGXRange(row, column), editable);
  if (wasLocked) grid.LockReadOnly();
}

// Whether a row record holds the values the user gives a stored bar (the host's material number follows
// the material and is left out).
bool SameBar(const mteStructuralMaterialUIData& a, const mteStructuralMaterialUIData& b) {
  // The doubles are compared exactly. This works because ChangedNumber returns the loaded value
  // itself for a cell left alone: 12.345678 shown as 12.3457 still compares equal. Ids, stockType
  // and finalValue are left out as well, since CommitRow derives them.
  return a.userName == b.userName && a.materialName == b.materialName && a.className == b.className &&
         a.databaseName == b.databaseName && a.structuralStockType == b.structuralStockType &&
         a.unitLength == b.unitLength && a.cost == b.cost && a.standard == b.standard && a.shape == b.shape &&
         a.size == b.size;
}

// The material sits in the cell style as an item data pointer, null when the cell has none. The
// cast is unchecked, so this is for column 2 only: the pointer in column 1 is a material class.
MaterialInterface* MaterialOfCell(const mteStructuralMaterialGrid& grid, ROWCOL row, ROWCOL column) {
  CGXStyle style;
  grid.GetStyleRowCol(row, column, style);
  return static_cast<MaterialInterface*>(style.GetItemDataPtr());
}
}  // namespace structuralpage

MTE_KEYED_MATERIAL_PAGE(StructuralMemberTab)

StructuralMemberTab::StructuralMemberTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(hLanguageResources, hLibraryResources),
      m_cells(m_grid, hLanguageResources,
              mteMaterialPageCells::PageOf<mteStructuralMaterialUIData>(
                  [this](ROWCOL row, auto& record) { return GetRowMaterial(row, record); },
                  [this](const CString& database, const CString& className) {
                    // The same text function and resources as in FillRow, so a class reads the
                    // same in a loaded row and in the cell helper.
                    return MaterialClassDisplayText(database, className, m_hLanguageResources);
                  },
                  [this](ROWCOL row) { RevertRow(row); })),
      m_pOwnTransfer(std::make_unique<mteMaterialWorkbookTransfer<StructuralMemberTab>>()),
      m_pTransfer(m_pOwnTransfer.get()) {}

// Covers the case that OnDestroy has not run; if it has, Subscribe returns at once.
StructuralMemberTab::~StructuralMemberTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> StructuralMemberTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 400, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

// Binds or unbinds the grid events as one set. The combo-changed events lead to the handlers that
// fill a drop-down list; the user's choice arrives separately, as a command, in OnComboCommand.
void StructuralMemberTab::Subscribe(bool on) {
  // A second call in the same direction does nothing, so no handler is bound twice, and OnDestroy
  // and the destructor can both unsubscribe.
  if (on == m_subscribed) return;
  mteMaterialPageParts::BindRowEvents(*this, on);
  mteBindEvent(on, m_grid.StockTypeComboChanged, this, &StructuralMemberTab::OnStockTypeListOpening);
  mteBindEvent(on, m_grid.StandardComboChanged, this, &StructuralMemberTab::OnStandardListOpening);
  mteBindEvent(on, m_grid.ProfileComboChanged, this, &StructuralMemberTab::OnShapeListOpening);
  mteBindEvent(on, m_grid.SizeComboChanged, this, &StructuralMemberTab::OnSizeListOpening);
  mteBindEvent(on, m_grid.GeneralComboChanged, this, &StructuralMemberTab::OnClassListOpening);
  mteBindEvent(on, m_grid.SpecificComboChanged, this, &StructuralMemberTab::OnMaterialListOpening);
  mteBindEvent(on, m_grid.GeneralComboLeftCell, this, &StructuralMemberTab::OnClassComboLeft);
  mteBindEvent(on, m_grid.SpecificComboLeftCell, this, &StructuralMemberTab::OnMaterialComboLeft);
  mteBindEvent(on, m_grid.CommandReceived, this, &StructuralMemberTab::OnComboCommand);
  // Only the removal is here: this handler is added in OnInitDialog, by the second callback given
  // to AttachGridAndFilterBar.
  if (!on) m_filterBar.FilterChanged -= std::make_pair(this, &StructuralMemberTab::OnFilterChanged);
  m_subscribed = on;
}

BOOL StructuralMemberTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  // Needed before the first filter list or row is filled, since GetStockTypeName and
  // GetStockTypeByName work from this map. Entry 0 is the text of the no-filter choice, not a
  // type.
  m_typeNames = {{0, LoadText(kTextNoFilter)}, {kByLength, LoadText(kTextByLength)}, {kByBar, LoadText(kTextByBar)}};
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, -1);
  if (m_pPanel->CreateStrip(this)) m_pPanel->ShowWindow(SW_SHOW);
  m_pPanel->FirstButtonClicked += std::make_pair(this, &StructuralMemberTab::OnExportMaterials);
  m_pPanel->SecondButtonClicked += std::make_pair(this, &StructuralMemberTab::OnImportMaterials);
  // Both subscriptions are handed over as callbacks, so AttachGridAndFilterBar decides when each
  // one runs while it sets up the grid and the filter bar.
  AttachGridAndFilterBar(
      m_grid, kGridId, m_filterBar, [this] { Subscribe(true); },
      [this] { m_filterBar.FilterChanged += std::make_pair(this, &StructuralMemberTab::OnFilterChanged); });
  CString extension = mvuLoadString(m_hLibraryResources, kProfileExtensionText);
  // The extension is set before the scan runs; mrvlfp is the fallback when the library resources
  // hold no text for it.
  m_profiles.SetExtension(extension.IsEmpty() ? CString(u"mrvlfp") : extension);
  m_profiles.Scan();
  CreateFilterCombos();
  // Keeps the page's own painting out of the areas of its child windows, so a redraw does not
  // paint over the grid and the strip.
  ModifyStyle(0, WS_CLIPCHILDREN);
  // TRUE lets the dialog manager set the initial focus.
  return TRUE;
}

void StructuralMemberTab::OnDestroy() {
  // Handlers go first, so an event raised while the windows are torn down does not reach this
  // page.
  Subscribe(false);
  mteMachiningTab::OnDestroy();
}

void StructuralMemberTab::OnSize(UINT nType, int cx, int cy) {
  mteMachiningTab::OnSize(nType, cx, cy);
  // The children are placed first: the column widths are then fitted to the grid's new size, not
  // to its old one.
  mteMaterialPageParts::LayOut(*this, nullptr, kStripHeight);
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
}

// The unit-length header follows the template's own unit system, which the shared flag (metric or not)
// cannot tell from a third one.
void StructuralMemberTab::ApplyGeneralSettings(const mvmTemplateInfo& info) {
  mteMachiningTab::ApplyGeneralSettings(info);
  m_grid.SetNumberFormat(GetDecimalSeparator(), info.currency_code, info.units);
}

void StructuralMemberTab::FillGrids() {
  // Row 0 is passed to RunGuarded for work that concerns the whole page; work on one row passes
  // that row's number.
  if (m_grid.m_hWnd) RunGuarded(0, [this] { LoadRows(); });
}

// --- Names, units and types ---

CString StructuralMemberTab::Translated(const CString& name, bool direction) const {
  // A true direction turns a shown name into the stored one, as when LoadRows and ReadRowRecord
  // read texts; false turns a stored name into the shown one. m_translate takes precedence over
  // the costing bridge when it is set, and with neither the name comes back unchanged.
  CString text = name;
  if (m_translate) m_translate(text, direction);
  else if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->TranslateName(text, direction);
  return text;
}

// With a decimal comma, 50.8x4 is shown as 50,8x4. StoredSize is the way back, and both must be
// given the same decimalComma.
CString StructuralMemberTab::ShownSize(const CString& size, bool decimalComma) {
  CString shown = size;
  if (decimalComma) shown.Replace(u".", u",");
  return shown;
}

// An unedited text is recognised by comparing it with the shown form of the stored size, because
// swapping commas back is not exact: a stored 1,5x2.0 is shown as 1,5x2,0 and a plain replacement
// would make it 1.5x2.0. A text that was edited, such as 50,8x5, becomes 50.8x5.
CString StructuralMemberTab::StoredSize(const CString& shown, const CString& storedSize, bool decimalComma) {
  if (!decimalComma) return shown;
  if (shown == ShownSize(storedSize, true)) return storedSize;
  CString size = shown;
  size.Replace(u",", u".");
  return size;
}

// By bar gives 19 in unit systems 0 and 1. By length gives 20 in system 0 and 23 in system 1,
// through LengthUnitOf. Other combinations give -1, for example by bar in system 2, or type 0.
int StructuralMemberTab::RateUnitOf(int unitSystem, int structuralStockType) {
  if (structuralStockType == kByBar && (unitSystem == 0 || unitSystem == 1)) return 19;
  if (structuralStockType == kByLength) return LengthUnitOf(unitSystem);
  return -1;
}

int StructuralMemberTab::LengthUnitOf(int unitSystem) { return unitSystem == 0 ? 20 : unitSystem == 1 ? 23 : -1; }

int StructuralMemberTab::UnitSystem() const {
  // A negative value in m_info counts as not set, and the template is asked instead; without a
  // template the result is 0.
  if (m_info.units >= 0) return m_info.units;
  return m_pTemplate ? m_pTemplate->GetUnits() : 0;
}

bool StructuralMemberTab::UsesDecimalComma() const {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  // Without a unit system the answer is false, so sizes are then shown and read with a point.
  return units && units->UsesDecimalComma();
}

CString StructuralMemberTab::RateUnitText(int structuralStockType) const {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  // RateUnitOf can hand in -1 here, for a type or unit system it does not cover.
  return units ? units->GetRateUnitSymbol(7, RateUnitOf(UnitSystem(), structuralStockType)) : CString();
}

CString StructuralMemberTab::GetStockTypeName(int type) const {
  // An unknown type gives an empty text and adds nothing to the map, which indexing with the type
  // would do.
  auto it = m_typeNames.find(type);
  return it == m_typeNames.end() ? CString() : it->second;
}

int StructuralMemberTab::GetStockTypeByName(const CString& text) const {
  // Entry 0 is skipped so the no-filter text is never taken for a type, and an empty name is
  // skipped so an empty cell does not match a text that failed to load. The result 0 means no
  // known type.
  for (const auto& [type, name] : m_typeNames)
    if (type != 0 && !name.IsEmpty() && name.CompareNoCase(text) == 0) return type;
  return 0;
}

// --- Rows ---

void StructuralMemberTab::LoadRows() {
  // Runs on the current filter choices, so a caller that changes the filter lists must do that
  // first. An unset filter gives 0 or an empty text, which GetBars is given for no restriction.
  if (!m_pTemplate || !m_grid.m_hWnd) return;
  const auto classId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kClassFilter)));
  const auto materialId = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
  const auto type = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kTypeFilter)));
  // The standard and shape lists show translated names, so the choice is translated back for the
  // query. Sizes are listed as stored, with their points, and are passed on as they are.
  const CString standard = Translated(FilterText(GetFilterCombo(kStandardFilter)), true);
  const CString shape = Translated(FilterText(GetFilterCombo(kShapeFilter)), true);
  const CString size = FilterText(GetFilterCombo(kSizeFilter));
  // The bars are collected in a local list and moved into m_records only after the reader is done,
  // so an exception during reading leaves the old list whole.
  std::vector<mteStructuralMaterialUIData> records;
  if (auto reader = m_pTemplate->GetBars(classId, materialId, standard, shape, size, CString(), type))
    while (auto bar = reader->GetNext()) records.push_back(structuralpage::RecordOfBar(*bar));
  m_records = std::move(records);
  // The first callback makes the attribute that carries a row's record, which GetRowRecord reads
  // back later. The second restyles the rows and then applies the filter presets to the grid.
  mteMaterialPageParts::ShowRecords(
      *this, m_records, structuralpage::kRowHeight, mteAttStructuralMaterialUI,
      [](const auto& record) { return new mteStructuralMaterialUIUserAtt(record); },
      [this] {
        UpdateAllRowsEditability();
        ApplyFilters();
      });
  ScanRowAttributes();
}

void StructuralMemberTab::FillRow(ROWCOL row, const mteStructuralMaterialUIData& record) {
  // The columns are: 0 for the record attribute, 1 class, 2 material, 3 user name, 4 standard, 5
  // shape, 6 size, 7 type, 8 unit length, 9 cost, 10 rate unit. Other methods here use these
  // numbers directly, so moving a column means changing them too.
  m_grid.SetRowNumber(row);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  CString userName = record.userName;
  // The found material's local name is shown only if its name equals the user name apart from
  // case; otherwise the stored user name stays.
  if (MaterialInterface* same = manager ? manager->FindMaterialByName(record.userName) : nullptr)
    if (same->GetName().CompareNoCase(record.userName) == 0) userName = same->GetLocalName();
  m_grid.SetEditCellText(row, 3, userName);
  m_grid.SetCellAttribute(row, 3, mteAttStructuralUserNameId, new mteStructuralMaterialIserNameIdAtt(record.id_specific));
  MaterialInterface* material = nullptr;
  if (manager) {
    // The host material is looked up by its number written as text, together with its name and
    // database.
    CString number;
    number.Format(u"%u", static_cast<unsigned>(record.mv_id));
    material = manager->FindMaterialByReference(number, record.materialName, record.databaseName);
  }
  // If the host does not know the material, the class and material cells show the stored texts but
  // carry null pointers. The row can then be seen, but CommitRow stops before writing it.
  m_grid.SetClassCell(row, 1, MaterialClassDisplayText(record.databaseName, record.className, m_hLanguageResources),
                      material ? material->GetClass() : nullptr);
  m_grid.SetMaterialCell(row, 2, material ? material->GetLocalName() : record.materialName, material);
  // These three start as combo cells in each row; UpdateRowEditability later makes them static
  // where the row holds a stored bar.
  m_grid.SetComboCell(row, 4, kStandardCmbId, Translated(record.standard, false));
  m_grid.SetComboCell(row, 5, kProfileCmbId, Translated(record.shape, false));
  m_grid.SetComboCell(row, 6, kProfileSizeCmbId, ShownSize(record.size, UsesDecimalComma()));
  m_grid.UnlockReadOnly();
  m_grid.SetStaticCell(row, 7, GetStockTypeName(record.structuralStockType));
  m_grid.LockReadOnly();
  // A bar sold by length has unit length 0, so its cell stays empty and static instead of showing
  // a zero.
  if (record.unitLength > 0.0)
    m_grid.SetNumberCellColored(row, 8, FormatDoubleFixed9(record.unitLength), 4, kWhite);
  else
    m_grid.SetStaticCellText(row, 8, CString());
  m_grid.SetStoredNumberCell4(row, 9, record.cost);
  m_grid.SetStaticCell(row, 10, RateUnitText(record.structuralStockType));
}

// Empty for a row without a stored bar. Callers use this to tell an edit of a stored bar from a
// new one.
std::optional<mteStructuralMaterialUIData> StructuralMemberTab::GetRowRecord(ROWCOL row) const {
  return mteMaterialPageParts::RowRecord<mteStructuralMaterialUIUserAtt>(m_grid, row, mteAttStructuralMaterialUI);
}

void StructuralMemberTab::RevertRow(ROWCOL row) { mteMaterialPageParts::ReshowRow(*this, row, true); }

void StructuralMemberTab::ScanRowAttributes() {
  // A flag, not a count: the loop ends at the first row that holds a record. SetModified therefore
  // gets 1 as soon as the list has a bar and 0 for an empty list.
  int found = 0;
  for (ROWCOL row = 1; row <= m_grid.GetRowCount() && !found; ++row)
    if (GetRowRecord(row)) found = 1;
  SetModified(found);
  StateChanged();
}

// --- Row commit ---

double StructuralMemberTab::ChangedNumber(ROWCOL row, ROWCOL column, double loaded) const {
  // The cast is there because GetCellText is not const.
  CString text = mvuTrimmed(const_cast<mteStructuralMaterialGrid&>(m_grid).GetCellText(row, column));
  // The cell shows 4 decimals: a text that is the loaded value so rounded was not changed by the user.
  CString shown;
  // For a loaded 12.345678 the comparison text is 12.3457, or 12,3457 with a decimal comma. If the
  // cell still reads so, the full 12.345678 is returned and no digits are lost; a typed 12.35 is
  // parsed and returned as 12.35.
  shown.Format(u"%.4f", loaded);
  if (GetDecimalSeparator() == u",") shown.Replace(u".", u",");
  if (text == shown) return loaded;
  return ReadStockCellNumber(text);
}

void StructuralMemberTab::ReadRowRecord(ROWCOL row, mteStructuralMaterialUIData& record) {
  CGXStyle classStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr());
  MaterialInterface* material = structuralpage::MaterialOfCell(m_grid, row, 2);
  // The record is left as it came in, without any sign to the caller. CommitRow and CommitEntryRow
  // therefore check both pointers themselves before they call this.
  if (!pClass || !material || !m_pTemplate) return;
  const auto stored = GetRowRecord(row);
  TakeHostMaterial(record, pClass, material);
  record.userName = mvuTrimmed(m_grid.GetCellText(row, 3));
  // The lookup is built from the record, so it has to follow the host material and the user name
  // being filled in.
  record.id_specific = m_pTemplate->GetSpecificId(MaterialInfoOf(record));
  const CString type = mvuTrimmed(m_grid.GetValueRowCol(row, 7));
  // A text that matches neither type leaves the type and unit length of the incoming record alone.
  if (type.CompareNoCase(LoadText(kTextByLength)) == 0) {
    record.structuralStockType = kByLength;
    record.unitLength = 0.0;
  } else if (type.CompareNoCase(LoadText(kTextByBar)) == 0) {
    record.structuralStockType = kByBar;
    record.unitLength = ChangedNumber(row, 8, stored ? stored->unitLength : 0.0);
  }
  record.standard = Translated(mvuTrimmed(m_grid.GetValueRowCol(row, 4)), true);
  record.shape = Translated(mvuTrimmed(m_grid.GetValueRowCol(row, 5)), true);
  // The entry row has no stored size to compare with, so there a decimal comma is simply turned
  // into a point.
  record.size = StoredSize(mvuTrimmed(m_grid.GetValueRowCol(row, 6)), stored ? stored->size : CString(),
                           UsesDecimalComma());
}

int32_t StructuralMemberTab::GetMaterialId(const mteStructuralMaterialUIData& record) {
  // Gives 0 without a template.
  return m_pTemplate ? m_pTemplate->GetSpecificId(MaterialInfoOf(record)) : 0;
}

mvmBarFullInfo StructuralMemberTab::ToBarRecord(const mteStructuralMaterialUIData& record) {
  mvmBarFullInfo bar;
  // Assigns only the material base part of the bar. It must come first, because the lines below
  // set ids that this assignment would otherwise overwrite.
  static_cast<mvmMaterialFullInfo&>(bar) = MaterialInfoOf(record);
  bar.id = record.id_material;
  bar.general_id = record.id_class;
  bar.specific_id = record.id_specific;
  bar.bar_material_id = record.id_material;
  // Without a template the two type ids fall back to 0 here and to -1 for the structural type.
  bar.stock_type = m_pTemplate ? m_pTemplate->GetStockTypeId(kBarStockForm) : 0;
  bar.size = record.size;
  bar.shape = record.shape;
  bar.standard = record.standard;
  bar.unitlength = record.unitLength;
  bar.structural_stock_type_id = m_pTemplate ? m_pTemplate->GetStructuralStockTypeId(record.structuralStockType) : -1;
  bar.structural_stock_type = record.structuralStockType;
  bar.cost = record.cost;
  return bar;
}

// Returns true only if the template was written. The row is checked, read into newRecord, compared
// with the stored record and written as one undo step; then m_records, the row's attributes, other
// rows of the material and the filter lists are brought into line. A row without a stored record
// goes to UpdateBar with a default-built old bar. With notify 1 editability and the modified state
// are refreshed too; CommitEntryRow passes 0 and reloads the rows itself.
bool StructuralMemberTab::CommitRow(ROWCOL row, int notify) {
  if (!m_pTemplate) return false;
  const auto stored = GetRowRecord(row);
  mteStructuralMaterialUIData oldRecord = stored ? *stored : mteStructuralMaterialUIData();
  mteStructuralMaterialUIData newRecord = oldRecord;
  CGXStyle classStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  // Without both host pointers the material cannot be written, for instance when FillRow did not
  // find it in the host.
  if (!classStyle.GetItemDataPtr() || !structuralpage::MaterialOfCell(m_grid, row, 2)) return false;
  if (mvuTrimmed(m_grid.GetCellText(row, 3)).IsEmpty()) return false;
  const CString typeName = mvuTrimmed(m_grid.GetValueRowCol(row, 7));
  // A new row without a type is merely unfinished, so it ends here without a message. A stored row
  // with an empty type goes on to the warning below.
  if (typeName.IsEmpty() && !stored) return false;
  const int type = GetStockTypeByName(typeName);
  if (type != kByLength && type != kByBar) {
    // Nothing can be written for a type the template does not know (nor for none): say so and show the row
    // as stored, not with a value the template does not hold.
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), LoadText(kTextUnknownType), this, false);
    RevertRow(row);
    return false;
  }
  bool unchanged = false;
  // Leaving the lambda early still counts as success for RunGuarded, so unchanged is needed to
  // tell nothing to write from written.
  bool written = RunGuarded(row, [&] {
    ReadRowRecord(row, newRecord);
    newRecord.structuralStockType = type;
    if (type == kByLength) newRecord.unitLength = 0.0;
    newRecord.finalValue = type == kByBar ? 2 : 1;
    // An id of 0 leaves the stock type the record already had.
    if (const int32_t id = m_pTemplate->GetStructuralStockTypeId(type); id != 0) newRecord.stockType = id;
    newRecord.cost = ChangedNumber(row, 9, stored ? stored->cost : 0.0);
    // A value typed again as it was is no change: no write, no undo step that undoes nothing.
    if (stored && structuralpage::SameBar(newRecord, oldRecord)) {
      unchanged = true;
      return;
    }
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      // A named object rather than a temporary, because the ids are read from it after UpdateBar
      // has run.
      mvmBarFullInfo newBar = ToBarRecord(newRecord);
      m_pTemplate->UpdateBar(ToBarRecord(oldRecord), newBar);
      // A bar's material row is its library material: the ids agree once the template has it.
      newRecord.id_material = newBar.bar_material_id != 0 ? newBar.bar_material_id : newBar.specific_id;
      newRecord.id_specific = newBar.specific_id;
      newRecord.id_class = m_pTemplate->GetMaterialClassIdInDatabase(newRecord.databaseName, newRecord.className);
    });
  });
  if (!written) {
    // m_records and the row's attribute are changed only further down, so after a failed write
    // they still hold the stored state to go back to.
    RevertRow(row);
    return false;
  }
  if (unchanged) return false;
  // Row n shows m_records[n - 1]. The entry row follows the last bar, so appending keeps this
  // true: with 5 bars the entry row is 6 and its record becomes m_records[5].
  if (!stored) {
    m_records.push_back(newRecord);
  } else if (row >= 1 && row <= m_records.size()) {
    m_records[row - 1] = newRecord;
  }
  // The next edit of this row is compared with this attribute. With the old one left in place,
  // typing the former value again would pass for no change and would not be written.
  m_grid.SetCellAttribute(row, 0, mteAttStructuralMaterialUI, new mteStructuralMaterialUIUserAtt(newRecord));
  m_grid.SetCellAttribute(row, 3, mteAttStructuralUserNameId, new mteStructuralMaterialIserNameIdAtt(newRecord.id_specific));
  // Guarded apart from the write: the bar is already in the template, and a failure in this
  // refresh does not make the commit count as failed.
  if (stored) RunGuarded(row, [&] { RefreshRowsOfMaterial(newRecord, oldRecord, row); });
  // The edit may have brought in or dropped a class or material. The class list goes first,
  // because the material list is built from it.
  RunGuarded(row, [&] {
    RefillFilter(kClassFilter);
    RefillFilter(kMaterialFilter);
    m_typeFilterListsFilled = 1;
  });
  if (notify == 1) {
    UpdateAllRowsEditability();
    UpdateRowEditability(row);
    ScanRowAttributes();
  }
  return true;
}

int StructuralMemberTab::IsDuplicateBar(const mteStructuralMaterialUIData& record) {
  // Cost is not in the key, so the same bar at another price still counts as existing. Without a
  // template nothing is a duplicate.
  if (!m_pTemplate || !m_pTemplate->BarExists(structuralpage::BarKeyOf(record))) return 0;
  // A row not stored yet (no bar material) is a second bar of an existing key.
  if (record.id_material == 0) return kDuplicateBar;
  if (auto reader = m_pTemplate->GetBars(record.id_class, record.id_specific, record.standard, record.shape, record.size,
                                         CString(), record.structuralStockType)) {
    while (auto bar = reader->GetNext())
      if (bar->name != record.userName) return 0;
  }
  return kDuplicateBar;
}

// --- Filters ---

CString StructuralMemberTab::FilterText(mteFilterCombobox* combo) {
  // Index 0 is the no-filter entry and -1 means nothing is selected; both give an empty text, as
  // does a missing combo.
  if (!combo || combo->GetCurSel() <= 0) return CString();
  CString text;
  combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

void StructuralMemberTab::CreateFilterCombos() { mteMaterialPageParts::CreateFilterCombos(*this, {kClassFilter, kMaterialFilter, kStandardFilter, kShapeFilter, kSizeFilter, kTypeFilter}); }

mteFilterCombobox* StructuralMemberTab::GetFilterCombo(int filterId) const {
  return m_filterBar.GetLiveFilterCombo(filterId);
}

// Lists only classes with at least one bar material. Two class names with the same display text
// make one entry, which keeps the id of the first.
void StructuralMemberTab::FillClassFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kClassFilter);
  if (!combo || !m_pTemplate) return;
  combo->ResetContent();
  combo->InsertString(0, LoadText(kTextNoFilter));
  combo->SetItemData(0, 0);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  for (const auto& [id, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetMaterialClassesOfType(kBarBodyKind))) {
    if (mtePageTexts::ReadIdNames(m_pTemplate->GetBarMaterialsOfClass(id)).empty()) continue;
    CString text = name;
    if (MaterialClassInterface* found = manager ? manager->FindClass(name) : nullptr) text = found->GetDisplayName();
    // The search ignores case, so Steel and STEEL count as the same text.
    if (combo->FindStringExact(-1, text) >= 0) continue;
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  // Has to follow the filling, since the remembered choice is looked for among the new items.
  combo->SelectRememberedData();
}

// Only appends: it neither empties the list nor adds the no-filter entry nor restores the choice.
// RefillFilter does that around it, which lets it call this once for each class.
void StructuralMemberTab::FillMaterialFilter(int classId) {
  mteFilterCombobox* combo = GetFilterCombo(kMaterialFilter);
  if (!combo || !m_pTemplate) return;
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  for (const auto& [id, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetBarMaterialsOfClass(classId))) {
    CString text = name;
    if (MaterialInterface* found = manager ? manager->FindMaterialByName(name) : nullptr) text = found->GetLocalName();
    if (combo->FindStringExact(-1, text) >= 0) continue;
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
}

// Rebuilds one list and restores its choice. The material list depends on the class combo, so
// after a change of classes the class list must be refilled before it.
void StructuralMemberTab::RefillFilter(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo || !m_pTemplate) return;
  if (filterId == kClassFilter) {
    FillClassFilter();
    return;
  }
  combo->ResetContent();
  combo->InsertString(0, LoadText(kTextNoFilter));
  combo->SetItemData(0, 0);
  if (filterId == kMaterialFilter) {
    const auto classId = static_cast<int>(GetComboSelectedData(GetFilterCombo(kClassFilter)));
    if (classId != 0) {
      FillMaterialFilter(classId);
    } else if (mteFilterCombobox* classes = GetFilterCombo(kClassFilter)) {
      // Without a class choice the materials of all listed classes are gathered. The loop starts
      // at 1 to pass over the no-filter entry, whose data is 0.
      for (int i = 1; i < classes->GetCount(); ++i) FillMaterialFilter(static_cast<int>(classes->GetItemData(i)));
    }
  } else if (filterId == kTypeFilter) {
    for (int type : {kByLength, kByBar}) {
      const int index = combo->AddString(GetStockTypeName(type));
      // The data is set at the index AddString returned, not at a running count, because a sorted
      // combo may insert elsewhere. A negative index means the item was not added.
      if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(type));
    }
  } else {
    // Standards, shapes and sizes of the template's bars, each text once.
    std::vector<CString> texts;
    // Zeros and empty texts ask for the bars without restriction, so these lists do not shrink
    // with the other filters.
    if (auto reader = m_pTemplate->GetBars(0, 0, CString(), CString(), CString(), CString(), 0)) {
      while (auto bar = reader->GetNext()) {
        const CString text = filterId == kStandardFilter ? Translated(bar->standard, false)
                             : filterId == kShapeFilter  ? Translated(bar->shape, false)
                                                         : bar->size;
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
      }
    }
    for (const CString& text : texts) {
      const int index = combo->AddString(text);
      // These texts have no id of their own; the data is only the insert position. LoadRows reads
      // such a choice by its text, through FilterText.
      if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(index));
    }
  }
  combo->SelectRememberedData();
}

mteFilterChoices StructuralMemberTab::ReadFilterChoices() const {
  return mteMaterialPageParts::ReadFilterChoices(*this, Page());
}

void StructuralMemberTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  // Choosing the entry that is already applied does not reload the grid.
  if (combo && GetComboSelectedData(combo) != combo->GetAppliedData()) {
    if (filterId == kClassFilter) {
      // The materials depend on the class, so the list is rebuilt and set back to no filter before
      // FillGrids reads it. Otherwise the material chosen before would be combined with the new
      // class.
      RunGuarded(0, [this] { RefillFilter(kMaterialFilter); });
      if (mteFilterCombobox* materials = GetFilterCombo(kMaterialFilter)) materials->SetCurSel(0);
    }
    FillGrids();
    MarkPendingRows();
  }
  // The second button starts the import, which refuses to run while a filter is set, so it is
  // enabled only with each filter on its first entry. This is updated even when nothing was
  // reloaded.
  if (m_pPanel && m_pPanel->m_hWnd) {
    BOOL unfiltered = TRUE;
    for (const mteMaterialPageFilter& filter : Page().filters)
      if (mteFilterCombobox* c = GetFilterCombo(filter.filterId); c && c->GetCurSel() > 0) unfiltered = FALSE;
    m_pPanel->EnableSecondButton(unfiltered);
  }
}

void StructuralMemberTab::ApplyFilters() {
  // Without the grid window or a first data row there is no entry row to prepare.
  if (!m_grid.m_hWnd || m_grid.GetRowCount() < m_grid.GetFirstDataRow()) return;
  const mteFilterChoices choices = ReadFilterChoices();
  // Presets and the column mask both come from the same reading of the choices, so the grid and
  // its entry row are prepared for the same filters.
  std::map<int, CString> presets = PresetColumns(Page(), choices);
  m_grid.ApplyFilterChoices(presets);
  m_grid.ResetEntryRowForFilters(FreeColumnMask(Page(), choices));
}

void StructuralMemberTab::UpdateRowEditability(ROWCOL row) {
  if (!m_grid.m_hWnd || row == 0) return;
  const mteFilterChoices choices = ReadFilterChoices();
  // With a class or material filter set, the shown rows share that value, so the cell is closed;
  // without one it gets its combo back.
  if (choices.at(kClassFilter).value != 0) m_grid.MakeCellStatic(row, 1);
  else m_grid.SetCellControl(row, 1, kMaterialGeneralCmbId);
  if (choices.at(kMaterialFilter).value != 0) m_grid.MakeCellStatic(row, 2);
  else m_grid.SetCellControl(row, 2, kMaterialSpecificCmbId);
  m_grid.RestyleUserNameCell(row);
  // The entry row is the last one and stops here, since a new bar still needs its standard, shape,
  // size and type chosen.
  if (row >= m_grid.GetRowCount()) return;
  // A stored bar keeps its key: its standard, shape, size and type are read-only.
  for (ROWCOL column : {ROWCOL{4}, ROWCOL{5}, ROWCOL{6}, ROWCOL{7}}) m_grid.MakeCellStatic(row, column);
  const CString type = mvuTrimmed(m_grid.GetValueRowCol(row, 7));
  const bool byLength = type.CompareNoCase(LoadText(kTextByLength)) == 0;
  // Only a bar sold by piece has a unit length, so the cell is emptied for the other type.
  if (byLength) m_grid.SetStaticCellText(row, 8, CString());
  m_grid.SetStaticCell(row, 10, RateUnitText(byLength ? kByLength : kByBar));
}

void StructuralMemberTab::RebuildFilterLists(int reset) {
  if (!m_grid.m_hWnd) return;
  m_grid.ApplyGridSettings();
  m_grid.SetAutoColumnWidths(TRUE);
  if (reset) {
    std::vector<mteFilterCombobox*> combos;
    for (const mteMaterialPageFilter& filter : Page().filters) combos.push_back(m_filterBar.GetFilterCombo(filter.filterId));
    ResetFilterCombos(combos);
  }
  // The lists are refilled before LoadRows, which reads the choices from them.
  RunGuarded(0, [this] {
    for (const mteMaterialPageFilter& filter : Page().filters) RefillFilter(filter.filterId);
    LoadRows();
  });
  // Sending WM_SIZE by hand makes the grid and the page lay themselves out again although no
  // window has changed size. For the page this runs OnSize with its present client size, which
  // fits the columns anew.
  m_grid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  CRect client;
  GetClientRect(&client);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

// --- Grid events ---

void StructuralMemberTab::OnCellValueEntered(ROWCOL row, ROWCOL column) {
  const CString live = mvuTrimmed(m_grid.GetCellText(row, column));
  const auto check = mteMaterialPageParts::CheckTypedCell(*this, row, column, live, kBarBodyKind, true, true);
  // No verdict ends the handling here: the cell is neither restyled nor accepted.
  if (!check) return;
  if (check->verdict == mteCellVerdict::Number) {
    // The typed text is put back as a number cell with 4 decimals, the form ChangedNumber later
    // compares with.
    if (check->number && check->number->colored) m_grid.SetNumberCellColored(row, column, live, 4, kWhite);
    else m_grid.SetNumberCell4(row, column, live);
  }
  mteMaterialPageParts::AcceptTypedCell(*this, row, column);
}

void StructuralMemberTab::OnCellFinished(ROWCOL row, ROWCOL column) {
  // Only columns 3, 8 and 9 are committed from here, the ones filled by typing. Choices in combo
  // columns are committed by OnComboCommand.
  if (row < m_grid.GetFirstDataRow() || row > m_grid.GetRowCount()) return;
  if (row == m_grid.GetRowCount()) {
    if (column == 3 || column == 8 || column == 9) CommitEntryRow();
    return;
  }
  // A stored row is written only if it is the one marked as edited, so merely leaving a cell
  // writes nothing.
  if (m_grid.GetEditedRow() != row || (column != 3 && column != 8 && column != 9)) return;
  // Cleared before the commit, so a further cell event during it does not commit the row a second
  // time.
  m_grid.SetEditedRow(0);
  CommitRow(row, 1);
}

void StructuralMemberTab::OnStockTypeListOpening(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd) return;
  combo->ResetContent();
  for (int type : {kByLength, kByBar}) {
    const int index = combo->AddString(GetStockTypeName(type));
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(type));
  }
}

void StructuralMemberTab::OnStandardListOpening(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd) return;
  combo->ResetContent();
  std::list<CString> standards;
  m_profiles.GetStandards(standards);
  for (const CString& standard : standards) combo->AddString(standard);
}

void StructuralMemberTab::OnShapeListOpening(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd) return;
  ROWCOL row = 0, column = 0;
  // Checked before the list is emptied, so without a current cell the combo keeps what it had.
  if (!m_grid.GetCurrentCell(row, column)) return;
  combo->ResetContent();
  std::list<CString> shapes;
  // Shapes depend on the standard in column 4 of the same row, so the list is built anew when it
  // opens.
  m_profiles.GetTypes(mvuTrimmed(m_grid.GetValueRowCol(row, 4)), shapes);
  for (const CString& shape : shapes) combo->AddString(shape);
}

void StructuralMemberTab::OnSizeListOpening(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd) return;
  ROWCOL row = 0, column = 0;
  if (!m_grid.GetCurrentCell(row, column)) return;
  combo->ResetContent();
  std::list<CString> sizes;
  // The sizes depend on both the standard and the shape of the row, as the cells show them.
  m_profiles.GetSizes(mvuTrimmed(m_grid.GetValueRowCol(row, 4)), mvuTrimmed(m_grid.GetValueRowCol(row, 5)), sizes);
  for (const CString& size : sizes) combo->AddString(size);
}

// --- Combo cells ---

void StructuralMemberTab::OnComboCommand(WPARAM wParam, LPARAM lParam) {
  // Set ahead of the returns below, so commands that are then ignored are accepted too.
  m_grid.SetCommandAccepted(TRUE);
  // Acts once the drop-down list has closed, not on each selection change while the user moves
  // through it.
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_grid.GetCurrentCell(row, column)) return;
  // Indexed by column - 1: column 5 takes combos[4], the profile combo. Column 3 is typed and has
  // no combo, hence the null.
  mteGridCmb* const combos[] = {m_grid.GetGeneralCombo(), m_grid.GetSpecificCombo(), nullptr,
                                m_grid.GetStandardCombo(), m_grid.GetProfileCombo(), m_grid.GetSizeCombo(),
                                m_grid.GetStockTypeCombo()};
  if (column < 1 || column > std::size(combos)) return;
  mteGridCmb* combo = combos[column - 1];
  // lParam is the window handle of the control that sent the command. A command from a combo of
  // another column, left over after the current cell moved, is dropped.
  if (!combo || reinterpret_cast<HWND>(lParam) != combo->m_hWnd) return;
  // Worked out before the handlers run, because they move the current cell on.
  const bool entry = row == m_grid.GetRowCount();
  RunGuarded(row, [&] {
    switch (column) {
      // Returning skips MarkColumnFilled below, while the choices that break reach it.
      case 1: OnClassChosen(combo); return;
      case 2: OnMaterialChosen(combo); break;
      case 4: OnStandardChosen(combo); break;
      case 5: OnShapeChosen(combo); break;
      case 6: OnGridComboSelected(combo); break;
      case 7: OnStockTypeChosen(combo); break;
      default: return;
    }
    if (entry) m_grid.MarkColumnFilled(column - 1);
  });
  // Tried after each choice: CommitEntryRow returns without storing until the row is complete.
  if (entry) {
    CommitEntryRow();
    return;
  }
  // A stored row whose material changed is stored at once; the key entry left it as it was.
  const auto record = GetRowRecord(row);
  CGXStyle materialStyle;
  m_grid.GetStyleRowCol(row, 2, materialStyle);
  auto* material = static_cast<MaterialInterface*>(materialStyle.GetItemDataPtr());
  // The database is compared as well, since two databases can hold a material of the same name.
  if (column == 2 && record && material &&
      (material->GetName() != record->materialName || DatabaseTitleOf(material) != record->databaseName))
    CommitRow(row, 1);
}

void StructuralMemberTab::OnMaterialChosen(mteGridCmb* combo) {
  ROWCOL row = 0, column = 0;
  m_grid.GetCurrentCell(row, column);
  const bool entry = row != 0 && row == m_grid.GetRowCount();
  // A stored row ends here: its standard is read-only, and OnComboCommand writes the new material.
  // In the entry row the standard is the next cell to fill, so it is opened.
  if (!m_cells.ChooseMaterial(combo) || !entry) return;
  structuralpage::OpenBarCell(m_grid, row, 4, kStandardCmbId);
  // The standards listed are those of the profile library now.
  if (mteGridCmb* standards = m_grid.GetStandardCombo()) {
    standards->Init(row, 4);
    standards->NotifySelectionChanged();
  }
}

// The outputs hold a full result only when this returns true; on false, the caller must not use
// them.
bool StructuralMemberTab::ChosenInCurrentCell(mteGridCmb* combo, ROWCOL& row, ROWCOL& column, CString& text) {
  if (!combo || !combo->m_hWnd) return false;
  const int selected = combo->GetCurSel();
  if (selected < 0) return false;
  if (!m_grid.GetCurrentCell(row, column)) return false;
  combo->GetLBText(selected, text);
  return true;
}

// Writes the chosen text into the current cell and moves one column to the right, so a choice in
// column 4 ends in column 5. Without a selection neither the text nor the current cell changes.
void StructuralMemberTab::OnGridComboSelected(mteGridCmb* combo) {
  ROWCOL row = 0, column = 0;
  CString text;
  if (!ChosenInCurrentCell(combo, row, column, text)) return;
  const BOOL wasLocked = m_grid.UnlockReadOnly();
  m_grid.SetValueRange(CGXRange(row, column), text);
  if (wasLocked) m_grid.LockReadOnly();
  combo->SetActive(FALSE);
  combo->Refresh();
  m_grid.SetCurrentCell(row, column + 1, GX_SCROLLINVIEW | GX_UPDATENOW);
}

void StructuralMemberTab::OnStandardChosen(mteGridCmb* combo) {
  ROWCOL row = 0, column = 0;
  if (!combo || !m_grid.GetCurrentCell(row, column)) return;
  const bool chosen = combo->GetCurSel() >= 0;
  // Neither a choice nor a filter gives a standard, so shape and size, which depend on it, stay
  // closed.
  if (!chosen && FilterText(GetFilterCombo(kStandardFilter)).IsEmpty()) {
    m_grid.MakeCellStatic(row, 5);
    m_grid.MakeCellStatic(row, 6);
    return;
  }
  // The shape is already fixed by its filter, so the shape cell is passed over.
  // OnGridComboSelected has to run first: it writes the standard before OnShapeChosen opens the
  // size cell of the row.
  if (!FilterText(GetFilterCombo(kShapeFilter)).IsEmpty()) {
    OnGridComboSelected(combo);
    OnShapeChosen(m_grid.GetProfileCombo());
    return;
  }
  // The shape cell is a combo cell before the current cell moves there: the grid binds a cell's control
  // when the cell becomes current, so a cell restyled afterwards would keep its static control.
  structuralpage::OpenBarCell(m_grid, row, 5, kProfileCmbId);
  // The sizes depend on the shape, so this cell stays closed until OnShapeChosen opens it.
  m_grid.MakeCellStatic(row, 6);
  OnGridComboSelected(combo);
  // Stated explicitly because OnGridComboSelected moves nowhere when the standard comes from the
  // filter and nothing is selected in the combo.
  m_grid.SetCurrentCell(row, 5, GX_SCROLLINVIEW | GX_UPDATENOW);
  if (mteGridCmb* shapes = m_grid.GetProfileCombo()) {
    shapes->Init(row, 5);
    shapes->NotifySelectionChanged();
    shapes->SetActive(FALSE);
    shapes->Refresh();
  }
}

void StructuralMemberTab::OnShapeChosen(mteGridCmb* combo) {
  ROWCOL row = 0, column = 0;
  if (!combo || !m_grid.GetCurrentCell(row, column)) return;
  const bool chosen = combo->GetCurSel() >= 0;
  // A shape given by the filter counts as chosen, which is the case when OnStandardChosen calls
  // this without a selection in the shape combo.
  if (!chosen && FilterText(GetFilterCombo(kShapeFilter)).IsEmpty()) {
    m_grid.MakeCellStatic(row, 6);
    return;
  }
  // The size cell becomes a combo cell before it becomes current (see OnStandardChosen).
  structuralpage::OpenBarCell(m_grid, row, 6, kProfileSizeCmbId);
  OnGridComboSelected(combo);
  // Needed when the shape comes from the filter, as OnGridComboSelected then leaves the current
  // cell where it was.
  m_grid.SetCurrentCell(row, 6, GX_SCROLLINVIEW | GX_UPDATENOW);
  if (mteGridCmb* sizes = m_grid.GetSizeCombo()) {
    sizes->Init(row, 6);
    sizes->NotifySelectionChanged();
    sizes->SetActive(FALSE);
    sizes->Refresh();
  }
}

void StructuralMemberTab::OnStockTypeChosen(mteGridCmb* combo) {
  ROWCOL row = 0, column = 0;
  CString text;
  if (!ChosenInCurrentCell(combo, row, column, text)) return;
  const BOOL wasLocked = m_grid.UnlockReadOnly();
  m_grid.SetValueRange(CGXRange(row, 7), text);
  const int type = GetStockTypeByName(text);
  // By bar needs a unit length, so column 8 is opened if empty and becomes current. By length has
  // none: column 8 is cleared and the cursor goes on to the cost in column 9.
  if (type == kByBar) {
    if (mvuTrimmed(m_grid.GetValueRowCol(row, 8)).IsEmpty())
      m_grid.SetNumberCellColored(row, 8, CString(), 4, kWhite);
    m_grid.SetCurrentCell(row, 8, GX_SCROLLINVIEW | GX_UPDATENOW);
  } else if (type == kByLength) {
    m_grid.SetStaticCellText(row, 8, CString());
    m_grid.SetCurrentCell(row, 9, GX_SCROLLINVIEW | GX_UPDATENOW);
  }
  // The rate unit depends on the type, so it is renewed with it: in unit system 0, by bar uses
  // unit 19 and by length unit 20.
  if (type != 0) m_grid.SetStaticCell(row, 10, RateUnitText(type));
  if (wasLocked) m_grid.LockReadOnly();
}

// Also true for an empty or unknown type. CommitEntryRow rules those out first, so there it means
// by bar.
bool StructuralMemberTab::IsNotFirstStockType(ROWCOL row) {
  return mvuTrimmed(m_grid.GetValueRowCol(row, 7)).CompareNoCase(LoadText(kTextByLength)) != 0;
}

bool StructuralMemberTab::AddMissingMaterialItem(const CString& classText, mteGridCmb* combo) {
  return m_cells.AddMissingMaterialItem(classText, combo);
}

// The record is filled even when null is returned for a material the host does not know, so the
// caller can tell that case from a row without a stored bar.
MaterialInterface* StructuralMemberTab::GetRowMaterial(ROWCOL row, std::optional<mteStructuralMaterialUIData>& record) const {
  record = GetRowRecord(row);
  if (!record) return nullptr;
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  if (!manager) return nullptr;
  CString number;
  number.Format(u"%u", static_cast<unsigned>(record->mv_id));
  return manager->FindMaterialByReference(number, record->materialName, record->databaseName);
}

// Stores the entry row once it is complete: class and material, texts in columns 3, 4, 5, 6 and 9,
// a known type, and for a by-bar type a unit length above 0. Until then it returns false without a
// message, so it can be called after each cell.
bool StructuralMemberTab::CommitEntryRow() {
  const ROWCOL row = m_grid.GetRowCount();
  if (!m_pTemplate || row < m_grid.GetFirstDataRow()) return false;
  CGXStyle classStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  if (!classStyle.GetItemDataPtr() || !structuralpage::MaterialOfCell(m_grid, row, 2)) return false;
  for (ROWCOL column : {ROWCOL{3}, ROWCOL{4}, ROWCOL{5}, ROWCOL{6}, ROWCOL{9}})
    if (mvuTrimmed(m_grid.GetCellText(row, column)).IsEmpty()) return false;
  const int type = GetStockTypeByName(mvuTrimmed(m_grid.GetValueRowCol(row, 7)));
  if (type != kByLength && type != kByBar) return false;
  if (IsNotFirstStockType(row) && ReadStockCellNumber(m_grid.GetCellText(row, 8)) <= 0.0) return false;
  int duplicate = 0;
  // Reading the row and asking the template can fail; the row is then left as typed and nothing is
  // written.
  if (!RunGuarded(row, [&] {
        mteStructuralMaterialUIData record;
        ReadRowRecord(row, record);
        duplicate = IsDuplicateBar(record);
      }))
    return false;
  if (duplicate != 0) {
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), LoadText(kTextDuplicateBar), this, false);
    // A duplicate is discarded whole: the filled marks go and the entry row starts afresh.
    m_grid.ClearFilledColumns();
    m_grid.ResetEntryRow();
    return false;
  }
  // The marks are cleared before the write, so cell events during it do not find the row still
  // being edited.
  m_grid.SetEditedRow(0);
  m_grid.ClearFilledColumns();
  const bool added = CommitRow(row, 0);
  // New bars come last in the template's order: the reload shows the bar in its place and a fresh entry row.
  RunGuarded(0, [this] {
    // CommitRow refills the class and material lists; these three can have gained a text too. This
    // and the reload run whether or not the bar was added.
    RefillFilter(kStandardFilter);
    RefillFilter(kShapeFilter);
    RefillFilter(kSizeFilter);
    LoadRows();
  });
  MarkPendingRows();
  return added;
}

// Reshows the other rows of the edited material, whose shared material data may have changed with
// it. The bars are looked up by the id the material had before the edit; 0 means there was none,
// and nothing is done.
void StructuralMemberTab::RefreshRowsOfMaterial(const mteStructuralMaterialUIData& /*newRecord*/,
                                                const mteStructuralMaterialUIData& oldRecord, ROWCOL editedRow) {
  if (!m_pTemplate || oldRecord.id_specific == 0) return;
  std::vector<mteStructuralMaterialUIData> held;
  if (auto reader = m_pTemplate->GetBars(0, oldRecord.id_specific, CString(), CString(), CString(), CString(), 0))
    while (auto bar = reader->GetNext()) held.push_back(structuralpage::RecordOfBar(*bar));
  // Stops before the entry row, which holds no stored bar.
  for (ROWCOL row = m_grid.GetFirstDataRow(); row < m_grid.GetRowCount(); ++row) {
    if (row == editedRow) continue;
    const auto record = GetRowRecord(row);
    if (!record || record->id_specific != oldRecord.id_specific) continue;
    // A row is matched to its reread bar by type, standard, shape, size and unit length. Names and
    // cost are left out, as those may be what changed. The lengths can be compared exactly because
    // neither has gone through a cell text.
    auto same = std::find_if(held.begin(), held.end(), [&](const mteStructuralMaterialUIData& bar) {
      return bar.structuralStockType == record->structuralStockType && bar.standard == record->standard &&
             bar.shape == record->shape && bar.size == record->size && bar.unitLength == record->unitLength;
    });
    // A row without a match stays as it is shown.
    if (same == held.end()) continue;
    FillRow(row, *same);
    // Cell texts, attribute and m_records are renewed together; if one were left behind, a later
    // edit would be compared with an outdated record.
    m_grid.SetCellAttribute(row, 0, mteAttStructuralMaterialUI, new mteStructuralMaterialUIUserAtt(*same));
    if (row <= m_records.size()) m_records[row - 1] = *same;
    UpdateRowEditability(row);
  }
}

void StructuralMemberTab::OnRowDeleting(ROWCOL row, BOOL byUser) {
  // Rows taken out by the program, not by the user, leave the template alone.
  if (!byUser || !m_pTemplate) return;
  const auto record = GetRowRecord(row);
  // A row without a record, such as an unfinished entry row, has nothing to delete in the
  // template.
  if (!record) return;
  RunGuarded(row, [&] {
    m_pTemplate->DeleteBar(structuralpage::BarKeyOf(*record));
    // Counted only after DeleteBar has returned, so a failed deletion does not lead to an undo
    // point in OnRowsDeleted.
    ++m_deletedRows;
  });
}

void StructuralMemberTab::OnRowsDeleted() {
  if (!m_pTemplate || m_deletedRows == 0) return;
  // Reset before the reload, so a further call during it finds nothing left to do.
  m_deletedRows = 0;
  // One undo step for the user's one deletion, however many rows it took.
  RunGuarded(0, [this] {
    m_pTemplate->PushUndoPoint();
    // A deletion can take a class's last bar material away, so the list is renewed before LoadRows
    // reads it.
    RefillFilter(kClassFilter);
    LoadRows();
  });
}

void StructuralMemberTab::OnUndo() {
  // Undoing can bring back or remove the last bar of a class, so the class list is refilled before
  // the rows are loaded by it.
  mteMaterialPageParts::Undo(*this, [this] {
    RefillFilter(kClassFilter);
    LoadRows();
  });
}

// --- Export/update panel ---

void StructuralMemberTab::OnExportMaterials() {
  if (m_pTransfer) m_pTransfer->Export(*this);
}

void StructuralMemberTab::OnImportMaterials() {
  if (!m_pTransfer) return;
  // The update works on the whole list only.
  for (const mteMaterialPageFilter& filter : Page().filters)
    if (mteFilterCombobox* combo = GetFilterCombo(filter.filterId); combo && combo->GetCurSel() > 0) return;
  m_pTransfer->Update(*this);
}

}  // namespace Weldment::Machining


