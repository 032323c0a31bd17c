// The rows of a hole's machining operations under its hole row.
#include "HoleOperationItems.h"

#include <cmath>
#include <exception>
#include <memory>

#include "MultiSelectionMenu.h"
#include "MachiningRowTexts.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "RowSupport.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"
#include "mvmStockMaterial.h"
#include "mvuUnitConversion.h"

namespace Weldment::Machining {

namespace {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;
using namespace texts;

// The first two values tell FormatValue what quantity it writes, the other three are length units
// for mvuConvertLength. Zero occurs in both groups with different meanings, so a constant from one
// must not be passed where the other is expected.
constexpr int32_t kHoleOpLengthKind = 0;
constexpr int32_t kHoleOpCurrencyKind = 3;
constexpr int kHoleOpMetre = 2;
constexpr int kHoleOpInch = 3;
constexpr int kHoleOpMillimetre = 0;

// The tolerance is absolute: 5.0 against 5.000000001 differ by 1e-9 and count as equal, so
// SetValue and SetTime store nothing. A NaN also compares as not different and is therefore not
// stored.
bool HoleOpDiffers(double a, double b) { return std::fabs(a - b) > 1e-8; }

// Gives 0 for a tool type without a label. That is not a text id to load, so callers check the
// type first or test the result.
unsigned HoleToolLabel(int32_t toolType) {
  switch (toolType) {
    case 1: return kDrillToolType1Label;
    case 2: return kDrillToolType2Label;
    case 3: return kToolType3Caption;
    case 4: return kToolType4Caption;
    case 5: return kToolType5Caption;
    default: return 0;
  }
}

}  // namespace

// Takes the thread value in inches and rounds to the nearest whole millimetre, halves upwards:
// 0.25 gives 6.35, plus 0.5 is 6.85, floored to 6; 0.3125 gives 7.9375 and ends as 8.
int ThreadSizeInMillimetres(double threadValue) {
  return static_cast<int>(std::floor(mvuConvertLength(kHoleOpInch, kHoleOpMillimetre, threadValue) + 0.5));
}

// ---- shared ----

HoleOperationItem::HoleOperationItem(mvmHoleInterface* hole, HMODULE resourceModule)
    : TreeViewNode(nullptr), m_hole(hole), m_resourceModule(resourceModule) {
  // m_hole is already set by the initialiser list, so Body() can be used here. With no hole, body
  // or template the row keeps the show-value setting it got from TreeViewNode.
  MachiningBodyInterface* body = Body();
  if (std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr)
    SetShowValue(costing->GetShowDetailedCostingData());
}

HoleOperationItem::~HoleOperationItem() = default;

MachiningBodyInterface* HoleOperationItem::Body() const { return m_hole ? m_hole->GetBody() : nullptr; }

// The menu commands end here after storing their change. Without a body nothing happens.
void HoleOperationItem::Recalculate() const {
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

// Looks up a template row for the material the body has now and returns its tool type and a
// printable diameter. On false both outputs are left as they were, so callers initialise them and
// must not rely on them. Row id 0 stands for no row.
bool HoleOperationItem::FindRow(int32_t rowId, int32_t& toolType, CString& diameter) const {
  MachiningBodyInterface* body = Body();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  mvmStockMaterialInterface* material = body ? body->GetStockMaterial() : nullptr;
  if (rowId == 0 || !costing || !material) return false;
  try {
    std::unique_ptr<mvmDrillMachineCostInfo> row = costing->GetDrillCostByIdAndMaterial(rowId, material->GetMaterialId());
    if (!row) return false;
    toolType = row->tool_type;
    diameter = CString(u"Ø") + FormatValue(kHoleOpLengthKind, row->D, 2);
    return true;
  } catch (const std::exception&) {
    // A lookup that throws counts as a row not found, so names and menus go on without the tool
    // part instead of passing the exception to the tree.
    return false;
  }
}

// A hole cut with its plate shows the cut path whichever part is asked for, because its operation
// has no formula to explain. Otherwise part 1 explains the image and the other parts give the
// formula, or a no-data text until the operation is computed.
CString HoleOperationItem::GetToolTip(int part) {
  if (!m_hole) return CString();
  if (IsAxial()) return LoadText(m_resourceModule, kCutWithPlateTip) + m_hole->GetCutPathName();
  if (part == 1) return ImageTip();
  return Computed() ? Formula() : LoadText(m_resourceModule, kNoCostDataText);
}

// Adds the machines and rows of one tool type as submenus and returns the count that callers test
// to decide on a separator. It returns 0 when the body has no material, since rows are looked up
// by material.
int HoleOperationItem::AppendToolType(mvcEventMenu& menu, int32_t toolType, const CString& toolText,
                                      double minimumSize) {
  MachiningBodyInterface* body = Body();
  mvmStockMaterialInterface* material = body ? body->GetStockMaterial() : nullptr;
  if (!material || material->GetMaterialId() == 0) return 0;
  // body needs no test of its own here: a non-null material can only have come from a non-null
  // body. The shared pointer also keeps the template alive while its raw pointer is in use below.
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  std::vector<ToolMenuMachine> machines =
      DrillToolMachines(costing.get(), material->GetClassId(), material->GetMaterialId(), toolType);
  const int32_t current = GetCurrentRowId();
  // Drops rows too small for the hole but keeps the current one, so the present choice stays in
  // the menu. With a minimum of 10, rows of 8, 10 and 12 leave 10 and 12, plus 8 if it is the
  // selected row. A minimum of 0 turns the filter off.
  if (minimumSize > 0.0)
    for (ToolMenuMachine& machine : machines)
      std::erase_if(machine.rows, [&](const ToolMenuRow& row) { return row.size < minimumSize && row.id != current; });
  // Choosing a row comes back through PickRow with the row's id, so the derived classes only have
  // to supply ApplyRow.
  return AppendToolSubMenus(menu, toolText, machines, current, BindToolRow(this, &HoleOperationItem::PickRow));
}

// Builds the menu in a fixed order: tool rows first, then either the cost entries or, in time
// mode, the time entries. The derived classes fill in the parts through the virtual hooks.
void HoleOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  // This test also protects the hooks called below, many of which use m_hole without checking it.
  if (!m_hole || IsAxial()) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  AppendToolMenus(menu);
  MachiningBodyInterface* body = Body();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  // For row kinds that ask for it, a protected template copy reduces the menu to the tool rows:
  // neither cost nor time entries are added.
  const bool onlyRows = ToolRowsOnlyWhenProtected() && costing && costing->IsProtectedCopy();
  if (!onlyRows && !IsTimeMode()) {
    AppendOwnEntries(menu);
    // With values shown, the user can enter, edit or remove a cost. With values hidden, only the
    // removal of an existing override is offered, so it can still be undone.
    if (GetShowValue()) {
      if (!CostOverridden()) {
        menu.AppendItem(LoadText(m_resourceModule, kEnterOperationCostText), this, &HoleOperationItem::EditValue, tree,
                        point);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEditOperationCostText), this, &HoleOperationItem::EditValue, tree,
                        point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &HoleOperationItem::RemoveCost);
      }
      // Independent of the override: an entered cost of 25 gets edit, remove and zero, while an
      // entered cost of 0 gets only edit and remove, as there is nothing left to zero.
      if (OperationCost() > 0.0) {
        if (SeparatorBeforeZeroCost()) menu.AppendSeparator();
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationCostText), this, &HoleOperationItem::ZeroCost);
      }
    } else if (CostOverridden()) {
      menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &HoleOperationItem::RemoveCost);
    }
  } else if (!onlyRows) {
    if (TimeOverridden()) {
      menu.AppendItem(LoadText(m_resourceModule, kEditOperationTimeText), this, &HoleOperationItem::EditTime, tree,
                      point);
      menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationTimeText), this, &HoleOperationItem::RemoveTime);
    } else if (OffersTimeEntry()) {
      menu.AppendItem(LoadText(m_resourceModule, kEnterOperationTimeText), this, &HoleOperationItem::EditTime, tree,
                      point);
    }
    // Stands outside the branches above, so a row that does not offer time entry can still have a
    // time above 0 set to zero.
    if (OperationTime() > 0.0) {
      menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, kZeroOperationTimeText), this, &HoleOperationItem::ZeroTime);
    }
  }
  menu.Track(tree, point);
}

void HoleOperationItem::SelectInModel() {
  if (m_hole) m_hole->SelectInModel(false);
}

// The new name is ignored: the text is built from the hole and its template row each time it is
// asked for.
bool HoleOperationItem::SetName(const CString&) { return true; }

void HoleOperationItem::GetName(CString& out) { out = m_hole ? Name() : CString(); }

void HoleOperationItem::GetDisplayName(CString& out) { GetName(out); }

// Stores without recalculating, unlike ZeroCost and RemoveCost. Confirming the cost already shown
// leaves the stored one alone, and a hole cut with its plate takes no cost on this row.
void HoleOperationItem::SetValue(double value) {
  if (!m_hole || IsAxial()) return;
  if (HoleOpDiffers(OperationCost(), value)) StoreCost(value);
}

double HoleOperationItem::GetValue() { return !m_hole || IsAxial() ? 0.0 : OperationCost(); }

void HoleOperationItem::GetValueHitText(CString& out) {
  // Format takes variable arguments, so the string is cast to a plain character pointer. The
  // temporary it points into lives until the end of this statement.
  out.Format(u"[%s]", static_cast<const char16_t*>(FormatValue(kHoleOpCurrencyKind, GetValue(), 2)));
}

void HoleOperationItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

bool HoleOperationItem::IsValueEditable() { return m_hole && CanEditValueHere(); }

// Needs m_editable as well, which IsValueEditable does not look at.
bool HoleOperationItem::IsTimeEditable() { return m_hole && m_editable && CanEditTimeHere(); }

// Leaves minutes unchanged without a hole or when it is cut with the plate, so the caller must set
// a starting value.
void HoleOperationItem::GetTime(double& minutes) {
  if (m_hole && !IsAxial()) minutes = OperationTime();
}

// Stored only: the tree's dialog costs the body once after the edit, as after a typed value.
void HoleOperationItem::SetTime(double minutes) {
  if (m_hole && HoleOpDiffers(OperationTime(), minutes)) StoreTime(minutes);
}

bool HoleOperationItem::IsTimeOverridden() { return m_hole && TimeOverridden(); }

bool HoleOperationItem::IsValueOverridden() { return m_hole && !IsAxial() && CostOverridden(); }

CString HoleOperationItem::GetImageName() { return CString(); }

// The row is applied before the recalculation so that the new costs are worked out with the new
// tool.
void HoleOperationItem::PickRow(int32_t rowId) {
  if (!m_hole) return;
  ApplyRow(rowId);
  Recalculate();
}

// -1.0 is the marker for no user cost, whereas the 0.0 in ZeroCost is a real user cost of nothing.
// The two must not be swapped. m_hole is not tested because the menu offering this command is not
// built without a hole.
void HoleOperationItem::RemoveCost() {
  StoreCost(-1.0);
  Recalculate();
}

void HoleOperationItem::ZeroCost() {
  StoreCost(0.0);
  Recalculate();
}

// Uses the same marker as RemoveCost: -1.0 gives the time back to the calculation, 0.0 fixes it at
// zero.
void HoleOperationItem::RemoveTime() {
  StoreTime(-1.0);
  Recalculate();
}

void HoleOperationItem::ZeroTime() {
  StoreTime(0.0);
  Recalculate();
}

// The tree receives the address of this function's own copy of the point, which is valid only
// during the call.
void HoleOperationItem::EditValue(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void HoleOperationItem::EditTime(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginTimeEditAt(&screenPoint);
}

// ---- drilling ----

HoleDrillOperationItem::HoleDrillOperationItem(mvmHoleInterface* hole, HMODULE resourceModule)
    : HoleOperationItem(hole, resourceModule) {}

int HoleDrillOperationItem::GetNodeKind() { return kHoleDrillOperationKind; }

// The argument is ignored: the row is editable exactly when it has a hole that is not cut with its
// plate.
void HoleDrillOperationItem::SetEditable(bool) { m_editable = m_hole && !IsAxial(); }

// When true, the shared methods give this row a cost of 0, no context menu, no stored costs and
// the cut path as its tooltip.
bool HoleDrillOperationItem::IsAxial() const { return m_hole && m_hole->IsCutWithPlate(); }

bool HoleDrillOperationItem::Computed() const { return m_hole->IsDrillingComputed(); }

// Stays 0 without a hole, which FindRow treats as no row, so the name simply loses its tool part.
int32_t HoleDrillOperationItem::GetCurrentRowId() const {
  int32_t id = 0;
  if (m_hole) m_hole->GetDrillRowId(id);
  return id;
}

// The user cost is cleared first; otherwise a cost entered for the previous tool would stay on top
// of the newly chosen row. PickRow recalculates afterwards.
void HoleDrillOperationItem::ApplyRow(int32_t rowId) {
  m_hole->SetDrillCost(-1.0);
  m_hole->SelectDrillRow(rowId);
}

double HoleDrillOperationItem::OperationCost() const {
  double value = 0.0;
  m_hole->GetDrillCost(value);
  return value;
}

double HoleDrillOperationItem::OperationTime() const {
  double value = 0.0;
  m_hole->GetDrillTime(value);
  return value;
}

bool HoleDrillOperationItem::CostOverridden() const {
  bool value = false;
  m_hole->IsDrillCostOverridden(value);
  return value;
}

bool HoleDrillOperationItem::TimeOverridden() const {
  bool value = false;
  m_hole->IsDrillTimeOverridden(value);
  return value;
}

void HoleDrillOperationItem::StoreCost(double value) { m_hole->SetDrillCost(value); }
void HoleDrillOperationItem::StoreTime(double value) { m_hole->SetDrillTime(value); }

CString HoleDrillOperationItem::Formula() const {
  CString text;
  m_hole->GetDrillFormula(text);
  return text;
}

// Asks the same question as GetImageName, so the warning image and its explanation appear
// together. Change both if the condition changes.
CString HoleDrillOperationItem::ImageTip() const {
  bool matched = true;
  m_hole->IsDrillDiameterMatched(matched);
  return matched ? CString() : LoadText(m_resourceModule, kDiameterMismatchTip);
}

// The counts of both tool types are added so that a single separator follows them, even if only
// one type has rows.
void HoleDrillOperationItem::AppendToolMenus(mvcEventMenu& menu) {
  int added = AppendToolType(menu, 1, LoadText(m_resourceModule, kDrillToolType1Label), 0.0);
  added += AppendToolType(menu, 2, LoadText(m_resourceModule, kDrillToolType2Label), 0.0);
  if (added > 0 && GetShowValue()) menu.AppendSeparator();
}

CString HoleDrillOperationItem::Name() const {
  CString name = LoadText(m_resourceModule, kDrillingName);
  int32_t toolType = 0;
  CString diameter;
  if (FindRow(GetCurrentRowId(), toolType, diameter)) {
    name += u" - ";
    // Only types 1 and 2 put their label before the diameter; a row of another type shows the
    // diameter alone.
    if (toolType == 1 || toolType == 2) name += LoadText(m_resourceModule, HoleToolLabel(toolType)) + u" ";
    name += diameter;
  }
  return name;
}

// Unlike ImageTip, this can be reached without a hole, hence the test; matched then stays true and
// no warning shows.
CString HoleDrillOperationItem::GetImageName() {
  bool matched = true;
  if (m_hole) m_hole->IsDrillDiameterMatched(matched);
  return matched ? CString() : CString(u"WarningImage");
}

// ---- centre drilling ----

HoleCDrillOperationItem::HoleCDrillOperationItem(mvmHoleInterface* hole, HMODULE resourceModule)
    : HoleOperationItem(hole, resourceModule) {}

int HoleCDrillOperationItem::GetNodeKind() { return kHoleCDrillOperationKind; }

bool HoleCDrillOperationItem::Computed() const { return m_hole->IsCenterDrillingComputed(); }

int32_t HoleCDrillOperationItem::GetCurrentRowId() const {
  int32_t id = 0;
  if (m_hole) m_hole->GetCenterDrillRowId(id);
  return id;
}

// As for drilling, the entered cost goes before the new row is selected, so it does not outlive
// the tool it was meant for.
void HoleCDrillOperationItem::ApplyRow(int32_t rowId) {
  m_hole->SetCenterDrillCost(-1.0);
  m_hole->SelectCenterDrillRow(rowId);
}

double HoleCDrillOperationItem::OperationCost() const {
  double value = 0.0;
  m_hole->GetCenterDrillCost(value);
  return value;
}

double HoleCDrillOperationItem::OperationTime() const {
  double value = 0.0;
  m_hole->GetCenterDrillTime(value);
  return value;
}

bool HoleCDrillOperationItem::CostOverridden() const {
  bool value = false;
  m_hole->IsCenterDrillCostOverridden(value);
  return value;
}

bool HoleCDrillOperationItem::TimeOverridden() const {
  bool value = false;
  m_hole->IsCenterDrillTimeOverridden(value);
  return value;
}

void HoleCDrillOperationItem::StoreCost(double value) { m_hole->SetCenterDrillCost(value); }
void HoleCDrillOperationItem::StoreTime(double value) { m_hole->SetCenterDrillTime(value); }

CString HoleCDrillOperationItem::Formula() const {
  CString text;
  m_hole->GetCenterDrillFormula(text);
  return text;
}

CString HoleCDrillOperationItem::ImageTip() const {
  bool matched = true;
  m_hole->IsCenterDrillDiameterMatched(matched);
  return matched ? CString() : LoadText(m_resourceModule, kCenterDrillMismatchTip);
}

void HoleCDrillOperationItem::AppendToolMenus(mvcEventMenu& menu) {
  if (AppendToolType(menu, 1, LoadText(m_resourceModule, kDrillToolType1Label), 0.0) > 0 && GetShowValue())
    menu.AppendSeparator();
}

CString HoleCDrillOperationItem::Name() const {
  // A counter kind of 2 names the operation countersinking, any other kind centre drilling; the
  // cost and row calls are the same for both.
  CString name = LoadText(m_resourceModule, m_hole->GetCounterKind() == 2 ? kCounterSinkingName : kCenterDrillingName);
  int32_t toolType = 0;
  CString diameter;
  // The type 1 label is used without looking at the row's own type, in line with the menu, which
  // offers only type 1 here.
  if (FindRow(GetCurrentRowId(), toolType, diameter))
    name += u" - " + LoadText(m_resourceModule, kDrillToolType1Label) + u" " + diameter;
  return name;
}

// ---- tapping ----

HoleTappingOperationItem::HoleTappingOperationItem(mvmHoleInterface* hole, HMODULE resourceModule)
    : HoleOperationItem(hole, resourceModule) {}

int HoleTappingOperationItem::GetNodeKind() { return kHoleTappingOperationKind; }

int32_t HoleTappingOperationItem::GetCurrentRowId() const {
  int32_t id = 0;
  if (m_hole) m_hole->GetTappingRowId(id);
  return id;
}

void HoleTappingOperationItem::ApplyRow(int32_t rowId) {
  m_hole->SetTappingCost(-1.0);
  m_hole->SelectTappingRow(rowId);
}

// Gives the smallest tap worth offering, in the template's length unit, or 0 for no limit when the
// hole is not tapped, has no thread value or has no template. A hole diameter of 0.0085 m in a
// millimetre template gives 8.5, so a tap of 8 is left out and one of 10 stays.
double HoleTappingOperationItem::SmallestTapSize() const {
  MachiningBodyInterface* body = Body();
  if (!m_hole || !body || !m_hole->IsTapped() || !(m_hole->GetThreadValue() > 0.0) || !body->GetMachiningTemplate())
    return 0.0;
  return mvuConvertLength(kHoleOpMetre, body->GetTemplateLengthUnit(), m_hole->GetDiameter());
}

double HoleTappingOperationItem::OperationCost() const {
  double value = 0.0;
  m_hole->GetTappingCost(value);
  return value;
}

double HoleTappingOperationItem::OperationTime() const {
  double value = 0.0;
  m_hole->GetTappingTime(value);
  return value;
}

bool HoleTappingOperationItem::CostOverridden() const {
  bool value = false;
  m_hole->IsTappingCostOverridden(value);
  return value;
}

bool HoleTappingOperationItem::TimeOverridden() const {
  bool value = false;
  m_hole->IsTappingTimeOverridden(value);
  return value;
}

void HoleTappingOperationItem::StoreCost(double value) { m_hole->SetTappingCost(value); }
void HoleTappingOperationItem::StoreTime(double value) { m_hole->SetTappingTime(value); }

CString HoleTappingOperationItem::Formula() const {
  CString text;
  m_hole->GetTappingFormula(text);
  return text;
}

CString HoleTappingOperationItem::ImageTip() const {
  bool matched = true;
  m_hole->IsTappingDiameterMatched(matched);
  return matched ? CString() : LoadText(m_resourceModule, kDiameterMismatchTip);
}

void HoleTappingOperationItem::AppendToolMenus(mvcEventMenu& menu) {
  if (AppendToolType(menu, 5, LoadText(m_resourceModule, kTappingName), SmallestTapSize()) > 0 && GetShowValue())
    menu.AppendSeparator();
}

// Builds the name in steps: the plain operation name if the row is not found, then the thread size
// if the hole has one, then the tool's diameter. A thread value of 0.3937 inches is about 10.0 mm
// and appears as 10.
CString HoleTappingOperationItem::Name() const {
  CString name = LoadText(m_resourceModule, kTappingName);
  int32_t toolType = 0;
  CString diameter;
  if (!FindRow(GetCurrentRowId(), toolType, diameter)) return name;
  if (m_hole->IsTapped() && m_hole->GetThreadValue() > 0.0) {
    CString size;
    size.Format(u"%d", ThreadSizeInMillimetres(m_hole->GetThreadValue()));
    name += u" " + LoadText(m_resourceModule, kThreadLabel) + size;
  }
  return name + u" - " + LoadText(m_resourceModule, kTappingName) + u" " + diameter;
}

// ---- additional operation ----

HoleAdditionalOperationItem::HoleAdditionalOperationItem(mvmHoleInterface* hole, int32_t key, HMODULE resourceModule)
    : HoleOperationItem(hole, resourceModule), m_key(key) {}

int HoleAdditionalOperationItem::GetNodeKind() { return kHoleAdditionalOperationKind; }

// m_key tells the hole which of its additional operations is meant, so both calls pass it. It must
// stay apart from rowId, the newly chosen template row.
void HoleAdditionalOperationItem::ApplyRow(int32_t rowId) {
  m_hole->SetAdditionalOperationCost(m_key, -1.0);
  m_hole->SelectAdditionalOperationRow(m_key, rowId);
}

void HoleAdditionalOperationItem::RemoveOperation() {
  if (!m_hole) return;
  m_hole->RemoveAdditionalOperation(m_key);
  Recalculate();
}

double HoleAdditionalOperationItem::OperationCost() const {
  double value = 0.0;
  m_hole->GetAdditionalOperationCost(m_key, value);
  return value;
}

double HoleAdditionalOperationItem::OperationTime() const {
  double value = 0.0;
  m_hole->GetAdditionalOperationTime(m_key, value);
  return value;
}

bool HoleAdditionalOperationItem::CostOverridden() const {
  bool value = false;
  m_hole->IsAdditionalOperationCostOverridden(m_key, value);
  return value;
}

bool HoleAdditionalOperationItem::TimeOverridden() const {
  bool value = false;
  m_hole->IsAdditionalOperationTimeOverridden(m_key, value);
  return value;
}

void HoleAdditionalOperationItem::StoreCost(double value) { m_hole->SetAdditionalOperationCost(m_key, value); }
void HoleAdditionalOperationItem::StoreTime(double value) { m_hole->SetAdditionalOperationTime(m_key, value); }

CString HoleAdditionalOperationItem::Formula() const {
  CString text;
  m_hole->GetAdditionalOperationFormula(m_key, text);
  return text;
}

// m_key also serves as a template row id here. The tool type is read from that row, so the menu
// offers only tools of the same type; if the row cannot be found, no tools are offered at all.
void HoleAdditionalOperationItem::AppendToolMenus(mvcEventMenu& menu) {
  int32_t toolType = 0;
  CString diameter;
  if (!FindRow(m_key, toolType, diameter)) return;
  const unsigned label = HoleToolLabel(toolType);
  // A type without a label gets an empty caption rather than a load of text id 0.
  const CString caption = label ? LoadText(m_resourceModule, label) : CString();
  if (AppendToolType(menu, toolType, caption, 0.0) > 0 && GetShowValue()) menu.AppendSeparator();
}

// Operations the hole reports as fixed get no remove entry. ShowContextMenu calls this only
// outside time mode and when the menu is not limited to tool rows.
void HoleAdditionalOperationItem::AppendOwnEntries(mvcEventMenu& menu) {
  if (!m_hole->IsAdditionalOperationFixed(m_key))
    menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationText), this, &HoleAdditionalOperationItem::RemoveOperation);
}

// The name depends wholly on the template row: a missing row or a type other than 3, 4 or 5 gives
// an empty name. Only type 4 adds a space before the diameter; the other two join it directly to
// their text.
CString HoleAdditionalOperationItem::Name() const {
  int32_t toolType = 0;
  CString diameter;
  if (!FindRow(m_key, toolType, diameter)) return CString();
  switch (toolType) {
    case 3: return LoadText(m_resourceModule, kToolType3Name) + diameter;
    case 4: return LoadText(m_resourceModule, kToolType4Name) + u" " + diameter;
    case 5: return LoadText(m_resourceModule, kToolType5Name) + diameter;
    default: return CString();
  }
}

}  // namespace Weldment::Machining
