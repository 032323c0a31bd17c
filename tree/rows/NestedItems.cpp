// The nested part and sub-assembly rows.
#include "NestedItems.h"

#include <list>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "CaptionItems.h"
#include "ConfigInterface.h"
#include "FormulaTexts.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TreeViewDataType.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;
using mrv::tree::rows::ModelName;
using mrv::tree::rows::SameName;


// The project assembly's part models of that name, as it lists its components directly.
std::list<PartInterface*> SameNamedParts(const CString& name) {
  // Empty when there is no project assembly. No sub-assembly list is requested, and models that
  // aren't parts are dropped by the cast.
  std::list<PartInterface*> found;
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (!assembly) return found;
  ComponentDocumentList parts;
  assembly->CollectDirectComponentDocuments(parts, nullptr);
  for (ModelInterface* model : parts)
    if (auto* part = dynamic_cast<PartInterface*>(model); part && SameName(part, name)) found.push_back(part);
  return found;
}

// Only ever sets the results to true, so callers must start them as false. Either pointer may be
// null if that answer isn't wanted. Currency names are compared without regard to case, so "eur"
// matches "EUR".
void CompareWithProjectAssembly(ModelInterface* model, bool* sameCurrency, bool* sameUnits) {
  CString ownCurrency, assemblyCurrency;
  int32_t ownUnits = -1, assemblyUnits = -1;
  if (model) model->GetTemplateCurrencyInfo(ownCurrency, ownUnits, nullptr);
  if (AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly())
    assembly->GetTemplateCurrencyInfo(assemblyCurrency, assemblyUnits, nullptr);
  if (sameCurrency && ownCurrency.CompareNoCase(assemblyCurrency) == 0) *sameCurrency = true;
  if (sameUnits && ownUnits == assemblyUnits) *sameUnits = true;
}

// The time of one sub-assembly: its parts' times by their instances, and its sub-assemblies' the same way.
double AssemblyTime(AssemblyInterface* assembly, int depth = 0) {
  // Adds up recursively, each level multiplied by its count within the level above. Four instances
  // of a 3 minute part and two of a 5 minute sub-assembly make 4 * 3 + 2 * 5 = 22 minutes.
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  // The depth limit ends the recursion if assemblies contain one another in a ring; the test in
  // the loop below catches only an assembly listed directly within itself. Levels deeper than 64
  // add no time.
  if (!configuration || depth > 64) return 0.0;
  double minutes = 0.0;
  for (ModelInterface* model : configuration->GetTopLevelParts())
    if (auto* part = dynamic_cast<PartInterface*>(model))
      minutes += partrows::PartTime(part) * configuration->GetTopLevelPartInstanceCount(part);
  for (AssemblyInterface* sub : configuration->GetTopLevelSubAssemblies())
    if (sub && sub != assembly) minutes += AssemblyTime(sub, depth + 1) * configuration->GetSubAssemblyInstanceCount(sub);
  return minutes;
}
}  // namespace

// ---- nested part ----

NestedPartItem::NestedPartItem(AssemblyInterface* parentAssembly, TreeViewNode* parent, PartInterface* part,
                               HMODULE resourceModule)
    : PartItem(parent, part, resourceModule), m_parentAssembly(parentAssembly) {
  // A part whose cost is already contained in an enclosing assembly's price gets a disabled row.
  SetEnabled(!(part && part->IsCoveredByAssembly()));
  if (m_parentAssembly && m_parentAssembly->GetCurrentConfiguration()) {
    CString currency;
    int32_t units = -1;
    // Starts from the row's present setting, so that stays in force if the call doesn't write the
    // flag. The currency and units are fetched only because the call returns them together.
    bool showDetails = GetShowValue();
    m_parentAssembly->GetTemplateCurrencyInfo(currency, units, &showDetails);
    SetShowValue(showDetails);
  }
}

// Costs, time and the configuration id are taken from this resolved part, while exclusion and menu
// conditions mostly look at m_part itself. Callers check m_part for null first.
PartInterface* NestedPartItem::Representative() {
  return ResolvePart(m_part);
}

// Counts by name when the project groups both same parts and nested parts, or when the parent
// assembly groups same parts itself; otherwise only this component's own quantity counts. A
// missing project, parent or part gives 0, which also makes the row's value and time 0.
int NestedPartItem::GetInstanceCount() {
  AssemblyInterface* project = mrv::tree::rows::ProjectAssembly();
  if (!project || !m_parentAssembly || !m_part) return 0;
  const bool byName = (project->IsGroupingSameParts() && project->IsGroupingNestedParts()) ||
                      m_parentAssembly->IsGroupingSameParts();
  return byName ? m_parentAssembly->CountInstancesByName(m_part) : m_parentAssembly->GetComponentQuantity(m_part);
}

int NestedPartItem::GetConfigurationId() {
  if (!m_part) return -1;
  ConfigInterface* configuration = Representative()->GetConfiguration(-1);
  return configuration ? configuration->GetId() : -1;
}

// Drops the custom cost and sets costing mode 2 on this part and on the project's parts of the
// same name, then recalculates once for all of them.
void NestedPartItem::ResetCost() {
  if (!m_part) return;
  std::list<PartInterface*> parts = SameNamedParts(ModelName(m_part));
  // The name lookup covers only what the project lists directly, so a part that sits deeper has to
  // be added by hand. If it is in the list already, it merely receives the same values twice.
  parts.push_front(m_part);
  for (PartInterface* part : parts) {
    part->SetCustomCost(-1.0, -1);
    part->SetCostingMode(2);
  }
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

// Marks this part and its namesakes together, so the same part isn't excluded in one place and
// counted in another. The recalculation waits until all the marks are set.
void NestedPartItem::ApplyExcluded(bool excluded) {
  if (!m_part) return;
  std::list<PartInterface*> parts = SameNamedParts(ModelName(m_part));
  parts.push_front(m_part);
  for (PartInterface* part : parts) part->SetInstanceMark(excluded, false);
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

void NestedPartItem::AddShowInTaskpaneCommand(mvcEventMenu& menu) {
  // The handler is a PartItem method, so the object is passed as a PartItem pointer to match it.
  if (m_part)
    menu.AppendItem(LoadText(m_resourceModule, kShowInPaneText), static_cast<PartItem*>(this), &PartItem::ShowInTaskpane);
}

void NestedPartItem::CompareTemplateWithAssembly(bool* sameCurrency, bool* sameUnits) {
  // Without a part a null model is passed on, because Representative() is meant for a part that
  // exists.
  CompareWithProjectAssembly(m_part ? Representative() : nullptr, sameCurrency, sameUnits);
}

// Entering and editing a purchased cost run the same PartItem::EditCost; the caption differs, and
// the remove command appears only when there is a cost to remove.
void NestedPartItem::AddCostCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) {
  if (!m_part) return;
  PartItem* self = this;
  if (m_part->HasPurchasedCost()) {
    menu.AppendItem(LoadText(m_resourceModule, kEditPurchasedCostText), self, &PartItem::EditCost, tree, point);
    menu.AppendItem(LoadText(m_resourceModule, kRemovePurchasedCostText), self, &PartItem::ResetCost);
  } else {
    menu.AppendItem(LoadText(m_resourceModule, kEnterPurchasedCostText), self, &PartItem::EditCost, tree, point);
  }
}

void NestedPartItem::AddCostSourceMenu(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) {
  if (!m_part) return;
  // Prefers this part if it has a configuration and falls back to the representative. Both
  // conditions passed to the menu are read from the chosen one, so they describe the same model.
  PartInterface* source = m_part->GetConfiguration(-1) ? m_part : Representative();
  BuildCostSourceMenu(menu, source, !source->IsPartOverride(), source->HasStoredCostingData(), tree, point);
}

// Stores the source on the representative and doesn't recalculate.
void NestedPartItem::SetCostSource(CostSourceTypeEnum source) {
  if (m_part) Representative()->SetComponentCostSource(source);
}

void NestedPartItem::EnterPurchasedCost(mvcTreeView*, CPoint) {
  if (m_part) partrows::EnterPurchasedCost(Representative(), m_resourceModule);
}

// The representative's cost for its configuration times the instance count: 7.5 each for four
// instances gives 30. An excluded part counts as 0.
double NestedPartItem::GetValue() {
  if (!m_part || IsNoCost()) return 0.0;
  return Representative()->GetCost(GetConfigurationId(), false) * GetInstanceCount();
}

void NestedPartItem::SetValue(double) {
  // The cost of a nested part is its representative's; it is not typed here.
}

void NestedPartItem::GetTime(double& minutes) {
  minutes = 0.0;
  if (!m_part) return;
  // Only parts costed by their operations, modes 0 and 2, have a time. A part with a purchased
  // price (mode 1) keeps the 0 set above.
  const int32_t mode = m_part->GetCostingMode();
  if (mode == 0 || mode == 2) minutes = GetInstanceCount() * partrows::PartTime(Representative());
}

// A custom cost counts as an override only while costing mode 1 is in force; one stored under
// another mode isn't reported.
bool NestedPartItem::IsValueOverridden() {
  if (!m_part || m_part->IsPartOverride() || m_part->GetCostingMode() != 1) return false;
  return Representative()->HasCustomCost();
}

void NestedPartItem::GetValueText(CString& out) {
  // Puts a text in place of a figure that would look like a real cost. The time view keeps the
  // ordinary number.
  if (m_part && !IsTimeMode() && ShowsNotCosted(Representative())) {
    out = partrows::NotCostedValueText(m_resourceModule);
    return;
  }
  TreeViewNode::GetValueText(out);
}

// The first condition that holds decides the tip: other units, other currency, no cost, the cost
// formula and finally the excluded text. The two template tips need a positive value, so a part
// without cost gets the tip for its real state instead.
CString NestedPartItem::GetToolTip(int) {
  if (!m_part) return CString();
  bool sameCurrency = false, sameUnits = false;
  CompareTemplateWithAssembly(&sameCurrency, &sameUnits);
  // A part override isn't measured against the project's template, so both comparisons count as
  // passed.
  if (m_part->IsPartOverride()) sameCurrency = sameUnits = true;
  const double value = GetValue();
  if (!sameUnits && value > 0.0) return LoadText(m_resourceModule, kOtherUnitsTip);
  if (!sameCurrency && value > 0.0) return LoadText(m_resourceModule, kOtherCurrencyTip);
  if (!IsNoCost() && IsEnabled()) {
    // Written as a negation so that a value that is not a number also ends here and not in the
    // formula. A specific reason from NotCostedTip comes before the general text.
    if (!(value > 0.0)) return partrows::NotCostedTip(Representative()).value_or(LoadText(m_resourceModule, kNoCostTip));
    CString text;
    // Takes the total, not the unit cost: for four instances at 7.5 it receives 30 and 4.
    FormatPerUnitFormula(value, GetInstanceCount(), text);
    return text;
  }
  return LoadText(m_resourceModule, kExcludedTip);
}

// The order of the tests is the priority of the images. A part override and an exclusion come
// before any warning, and a purchased price is recognised before the templates are compared, so a
// purchased part keeps its image even if its currency or units differ.
CString NestedPartItem::GetImageName() {
  if (!m_part) return CString();
  if (m_part->IsPartOverride()) return u"PartshelfPart";
  const double value = GetValue();
  if (value == 0.0 && IsNoCost()) return u"ExcludedPart";
  PartInterface* representative = Representative();
  if (ShowsNotCosted(representative)) return u"WarningImage";
  if (value != 0.0 && representative->GetCustomCost(nullptr) > 0.0 && representative->GetCostingMode() == 1)
    return u"PurchasedPart";
  bool sameCurrency = false, sameUnits = false;
  CompareTemplateWithAssembly(&sameCurrency, &sameUnits);
  return sameCurrency && sameUnits ? CString(u"PartCustomOperation") : CString(u"WarningImage");
}

// A part covered by an assembly's price gets no menu. Opening is offered in modes 0 and 2 only,
// and the cost source needs a row that is enabled and not excluded.
void NestedPartItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_part || m_part->IsCoveredByAssembly()) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  PartItem* self = this;
  const bool excluded = IsNoCost();
  const int32_t mode = m_part->GetCostingMode();
  mvcEventMenu menu;
  if (!excluded && (mode == 0 || mode == 2))
    menu.AppendItem(LoadText(m_resourceModule, kOpenText), self, &PartItem::OpenPart);
  // Added for excluded parts too, as long as the row is enabled; the cost entries below also
  // require that the part isn't excluded.
  if (IsEnabled()) AddExcludeCommand(menu);
  if (!excluded && IsEnabled()) AddCostSourceMenu(menu, tree, point);
  AddShowInTaskpaneCommand(menu);
  if (!excluded && IsEnabled() && m_part->HasConfigurationCostValue()) {
    menu.AppendSeparator();
    menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &NestedPartItem::ClearUserValues);
  }
  menu.Track(tree, point);
}

// Replaces both user-entered values with -1.0 on the parts found by name, followed by a single
// recalculation.
void NestedPartItem::ClearUserValues() {
  if (!m_part) return;
  for (PartInterface* part : SameNamedParts(ModelName(m_part))) {
    part->SetConfigurationCostValue(-1.0);
    part->SetEnteredCost(-1.0);
  }
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

// The components are gathered from the parent assembly, but the selection is made in the project.
// The test is by model name and the selection by component name, so each matching component is
// selected.
void NestedPartItem::SelectInModel() {
  AssemblyInterface* project = mrv::tree::rows::ProjectAssembly();
  if (!project || !m_parentAssembly || !m_part) return;
  const CString name = ModelName(m_part);
  ComponentDocumentList parts;
  m_parentAssembly->CollectDirectComponentDocuments(parts, nullptr);
  for (ModelInterface* model : parts)
    if (dynamic_cast<PartInterface*>(model) && SameName(model, name)) project->SelectComponentByName(model->GetComponentName());
}

int NestedPartItem::GetNodeKind() { return kNestedPartItem; }

// ---- sub-assembly ----

NestedAssemblyItem::NestedAssemblyItem(AssemblyInterface* parentAssembly, AssemblyInterface* assembly,
                                       HMODULE resourceModule)
    : TreeViewNode(nullptr), m_parentAssembly(parentAssembly), m_assembly(assembly), m_resourceModule(resourceModule) {
  if (!m_assembly) return;
  // A row inside an assembly that already carries a price is disabled, as with nested parts.
  if (m_assembly->IsCoveredByAssembly()) SetEnabled(false);
  const bool excluded = IsExcluded();
  // Looks only at whether some purchased price is stored: entered, from a property or from the
  // purchased table. Whether it is in use depends on the costing mode tested below.
  const bool purchased = m_assembly->HasEnteredCost() || m_assembly->GetComponentCost(AssemblyCostProperty) > 0.0 ||
                         m_assembly->GetComponentCost(AssemblyCostPurchasedTable) > 0.0;
  // An exclusion covers the components whatever the mode; a purchased price does so only in mode
  // 1. The rows of nested parts and sub-assemblies read this flag in their constructors, so they
  // must be built after this row to come out disabled.
  if ((purchased || excluded) && (m_assembly->GetCostingMode() == 1 || excluded)) MarkCovered(m_assembly, true);
}

// Sets or clears the covered flag on the parts and sub-assemblies collected from the given
// assembly, but not on that assembly itself, so its own row stays usable.
void NestedAssemblyItem::MarkCovered(AssemblyInterface* assembly, bool covered) {
  if (!assembly) return;
  ComponentDocumentList parts;
  SubAssemblyList subs;
  assembly->CollectComponentDocuments(parts, &subs);
  for (ModelInterface* part : parts)
    if (part) part->SetCoveredByAssembly(covered);
  for (AssemblyInterface* sub : subs)
    if (sub) sub->SetCoveredByAssembly(covered);
}

int NestedAssemblyItem::InstanceCount() {
  return m_parentAssembly && m_assembly ? m_parentAssembly->GetSubAssemblyInstanceCount(m_assembly) : 0;
}

// Either flag is enough, which is why the methods that include an assembly again must clear both.
bool NestedAssemblyItem::IsExcluded() {
  return m_assembly && (m_assembly->GetExclusionFlag() || m_assembly->GetInstanceMark());
}

// Searches the project's CollectComponentDocuments list, not the direct one SameNamedParts uses.
// Without a project or an assembly the list is empty, so loops over it do nothing.
std::list<AssemblyInterface*> NestedAssemblyItem::SameNamed() {
  std::list<AssemblyInterface*> found;
  AssemblyInterface* project = mrv::tree::rows::ProjectAssembly();
  if (!project || !m_assembly) return found;
  const CString name = ModelName(m_assembly);
  ComponentDocumentList parts;
  SubAssemblyList subs;
  project->CollectComponentDocuments(parts, &subs);
  for (AssemblyInterface* sub : subs)
    if (SameName(sub, name)) found.push_back(sub);
  return found;
}

void NestedAssemblyItem::GetName(CString& out) {
  out = ModelName(m_assembly);
  const int count = InstanceCount();
  // The count is appended as "(3)" for three instances and left out when it is 0.
  if (count > 0) {
    CString suffix;
    suffix.Format(u"(%d)", count);
    out += suffix;
  }
}

// In mode 1 the first price found wins: the entered cost, then the property, then the purchased
// table. With three instances, an entered 20 and a property of 15 the row shows 60.
double NestedAssemblyItem::GetValue() {
  if (!m_assembly || IsExcluded()) return 0.0;
  const int count = InstanceCount();
  const bool purchased = m_assembly->GetCostingMode() == 1;
  if (purchased && m_assembly->HasEnteredCost()) return count * m_assembly->GetComponentCost(AssemblyCostEntered);
  const double property = m_assembly->GetComponentCost(AssemblyCostProperty);
  if (purchased && property > 0.0) return count * property;
  const double listed = m_assembly->GetComponentCost(AssemblyCostPurchasedTable);
  if (purchased && listed > 0.0) return count * listed;
  AssemblyConfigInterface* configuration = m_assembly->GetCurrentConfiguration();
  // Reached in the other modes, and in mode 1 when none of the three prices is there. Without a
  // current configuration, -1 is passed as its id.
  return count * m_assembly->GetCost(configuration ? configuration->GetConfigurationId() : -1, false);
}

void NestedAssemblyItem::SetValue(double value) {
  if (!m_assembly) return;
  // The editor showed the cost of all instances; storing the typed total per instance would multiply it
  // again on the next reading.
  const int count = InstanceCount();
  // A typed 60 for three instances is stored as 20. Values of -1 and below are passed on
  // undivided, and a count of 0 skips the division.
  if (count > 0 && value > -1.0) value /= count;
  StoreEnteredCost(value);
}

// Takes a cost for one instance and doesn't recalculate, so a caller that needs fresh totals must
// do that afterwards, as EnterPurchasedCost does.
void NestedAssemblyItem::StoreEnteredCost(double perInstance) {
  if (!m_assembly) return;
  // Written to this assembly directly as well, because SameNamed is empty when there is no project
  // assembly.
  m_assembly->SetComponentCost(perInstance, AssemblyCostEntered);
  m_assembly->SetCostingMode(1);
  for (AssemblyInterface* sub : SameNamed()) {
    sub->SetComponentCost(perInstance, AssemblyCostEntered);
    sub->SetCostingMode(1);
    // The price now stands for the whole sub-assembly, so its components are marked as covered.
    MarkCovered(sub, true);
  }
}

// For all instances, as the cost beside it (GetValue).
void NestedAssemblyItem::GetTime(double& minutes) {
  if (!m_assembly) return;
  // A purchased sub-assembly has no working time. Otherwise the time for one is multiplied here:
  // 22 minutes and two instances give 44.
  minutes = m_assembly->GetCostingMode() == 1 ? 0.0 : InstanceCount() * AssemblyTime(m_assembly);
}

// A stored price alone isn't enough; with mode 0 or 2 the row is costed from its components and
// doesn't count as overridden. GetImageName relies on this for the purchased image.
bool NestedAssemblyItem::IsValueOverridden() {
  if (!m_assembly) return false;
  const bool purchased = m_assembly->GetComponentCost(AssemblyCostProperty) > 0.0 ||
                         m_assembly->GetComponentCost(AssemblyCostPurchasedTable) > 0.0 || m_assembly->HasEnteredCost();
  return purchased && m_assembly->GetCostingMode() == 1;
}

CString NestedAssemblyItem::GetToolTip(int) {
  if (!m_assembly) return CString();
  bool sameCurrency = false, sameUnits = false;
  CompareWithProjectAssembly(m_assembly, &sameCurrency, &sameUnits);
  // Differing units or currency are reported first, even for an excluded sub-assembly and whatever
  // its cost.
  if (!sameUnits) return LoadText(m_resourceModule, kOtherUnitsTip);
  if (!sameCurrency) return LoadText(m_resourceModule, kOtherCurrencyTip);
  if (IsExcluded() || !IsEnabled()) return LoadText(m_resourceModule, kExcludedTip);
  const int count = InstanceCount();
  const bool mode1 = m_assembly->GetCostingMode() == 1;
  const double property = m_assembly->GetComponentCost(AssemblyCostProperty);
  const double listed = m_assembly->GetComponentCost(AssemblyCostPurchasedTable);
  CString text;
  if (m_assembly->HasEnteredCost() || (mode1 && (property > 0.0 || listed > 0.0))) {
    double value = m_assembly->GetComponentCost(AssemblyCostEntered);
    // Follows the order used for the value: the entered cost if positive, then the property, then
    // the purchased table.
    if (!(value > 0.0)) value = property > 0.0 ? property : listed;
    if (count != 0) FormatPerUnitFormula(count * value, count, text);
    return text;
  }
  AssemblyConfigInterface* configuration = m_assembly->GetCurrentConfiguration();
  const double cost = m_assembly->GetCost(configuration ? configuration->GetConfigurationId() : -1, false);
  // Splits the unit cost into the assembly's own operations and the rest, its components. A cost
  // of 50 with 8 for operations and two instances passes 100, 42, 8 and 2 to the formula; a count
  // of 0 leaves the tip empty.
  const double own = m_assembly->GetOperationsCost(0);
  if (count != 0) FormatSumPerUnitFormula(cost * count, cost - own, own, count, text);
  return text;
}

CString NestedAssemblyItem::GetImageName() {
  if (!m_assembly) return CString();
  if (IsExcluded()) return u"ExcludedAssembly";
  if (IsValueOverridden()) return u"PurchasedAssembly";
  return u"AssemblyCustomOperation";
}

// The entries depend on three things: exclusion, whether the row is enabled, and the costing mode.
// Assemblies covered by an enclosing price get no menu.
void NestedAssemblyItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_assembly || m_assembly->IsCoveredByAssembly()) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  const bool excluded = IsExcluded();
  const int32_t mode = m_assembly->GetCostingMode();
  mvcEventMenu menu;
  if (!excluded && (mode == 0 || mode == 2))
    menu.AppendItem(LoadText(m_resourceModule, kOpenText), this, &NestedAssemblyItem::OpenAssembly);
  if (IsEnabled()) {
    // One entry serves both directions: the caption names the opposite of the present state, and
    // the handler is bound to that same opposite.
    menu.AppendItem(LoadText(m_resourceModule, excluded ? kIncludeText : kExcludeText), this,
                    &NestedAssemblyItem::ApplyExcluded, !excluded);
  }
  if (IsEnabled() && !excluded) {
    const double property = m_assembly->GetComponentCost(AssemblyCostProperty);
    const double listed = m_assembly->GetComponentCost(AssemblyCostPurchasedTable);
    const bool entered = m_assembly->HasEnteredCost();
    HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, kAssemblySourceMenuText));
    const uintptr_t templateEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceTemplateText), this,
                                                    &NestedAssemblyItem::UseComponentCosts, sub);
    // At most one stored price is offered, the property before the purchased table. The id stays 0
    // if neither is positive.
    uintptr_t purchasedEntry = 0;
    if (property > 0.0)
      purchasedEntry = menu.AppendItem(LoadText(m_resourceModule, kSourcePropertyText), this,
                                       &NestedAssemblyItem::UsePurchasedCost, sub);
    else if (listed > 0.0)
      purchasedEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceListedText), this,
                                       &NestedAssemblyItem::UsePurchasedCost, sub);
    const uintptr_t enteredEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceEnteredText), this,
                                                   &NestedAssemblyItem::EnterPurchasedCost, sub);
    // The entered cost is the starting choice. Modes 0 and 2 move the check to the component
    // costs, and in mode 1 a stored price without an entered cost moves it to the purchased entry.
    // That last test needs the same positive price that created the entry, so its id can't be 0
    // there.
    uintptr_t checked = enteredEntry;
    if (mode == 0 || mode == 2) checked = templateEntry;
    else if ((property > 0.0 || listed > 0.0) && !entered) checked = purchasedEntry;
    menu.CheckItem(sub, checked);
  }
  if (!excluded)
    menu.AppendItem(LoadText(m_resourceModule, kShowAssemblyInPaneText), this, &NestedAssemblyItem::ShowInTaskpane);
  menu.Track(tree, point);
}

void NestedAssemblyItem::OpenAssembly() {
  if (m_assembly) m_assembly->OpenAsDocument(true);
}

// Sets both flags because IsExcluded is true if either is set; clearing just one would leave the
// assembly excluded. The components follow through MarkCovered, and the recalculation comes last
// so that it sees all the changes.
void NestedAssemblyItem::ApplyExcluded(bool excluded) {
  if (!mrv::tree::rows::ProjectAssembly()) return;
  for (AssemblyInterface* sub : SameNamed()) {
    sub->SetExclusionFlag(excluded);
    sub->SetInstanceMark(excluded, false);
    MarkCovered(sub, excluded);
  }
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

void NestedAssemblyItem::ShowInTaskpane() {
  if (AssemblyInterface* project = mrv::tree::rows::ProjectAssembly()) project->ShowInPane(CString(), false);
}

void NestedAssemblyItem::UseComponentCosts() {
  if (!mrv::tree::rows::ProjectAssembly()) return;
  for (AssemblyInterface* sub : SameNamed()) {
    // Decided for each namesake separately: mode 2 if it has stored costing data, otherwise 0. Its
    // components are uncovered as well, since their costs count again.
    sub->SetCostingMode(sub->HasStoredCostingData() ? 2 : 0);
    MarkCovered(sub, false);
  }
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

// The prices are read once from this row's assembly and written to its namesakes, so all of them
// carry the same one. The property goes before the purchased table, as in the menu.
void NestedAssemblyItem::UsePurchasedCost() {
  if (!m_assembly || !mrv::tree::rows::ProjectAssembly()) return;
  const double property = m_assembly->GetComponentCost(AssemblyCostProperty);
  const double listed = m_assembly->GetComponentCost(AssemblyCostPurchasedTable);
  for (AssemblyInterface* sub : SameNamed()) {
    sub->SetCostingMode(1);
    if (property > 0.0) sub->SetComponentCost(property, AssemblyCostProperty);
    else if (listed > 0.0) sub->SetComponentCost(listed, AssemblyCostPurchasedTable);
  }
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

// Asks for the cost of one instance and stores it undivided, unlike SetValue, which receives the
// total of all instances. Cancelling the dialog leaves before anything is changed.
void NestedAssemblyItem::EnterPurchasedCost() {
  if (!m_assembly) return;
  double value = m_assembly->GetComponentCost(AssemblyCostEntered);
  // A negative stored value means that no cost was entered, so the dialog starts at 0.
  if (value < 0.0) value = 0.0;
  if (!mrv::tree::rows::AskValue(LoadText(m_resourceModule, kAssemblyCostCaption), value)) return;
  StoreEnteredCost(value);
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

// If the project groups same parts, the search uses the parent's CollectComponentDocuments list,
// otherwise only its direct components. Each match is selected in the project by its component
// name.
void NestedAssemblyItem::SelectInModel() {
  AssemblyInterface* project = mrv::tree::rows::ProjectAssembly();
  if (!project || !m_parentAssembly || !m_assembly) return;
  ComponentDocumentList parts;
  SubAssemblyList subs;
  if (project->IsGroupingSameParts()) m_parentAssembly->CollectComponentDocuments(parts, &subs);
  else m_parentAssembly->CollectDirectComponentDocuments(parts, &subs);
  const CString name = ModelName(m_assembly);
  for (AssemblyInterface* sub : subs)
    if (SameName(sub, name)) project->SelectSubAssemblyByName(sub->GetComponentName());
}

// Changes this assembly alone: unlike ApplyExcluded it doesn't reach namesakes, cover the
// components or recalculate, so that is left to the caller.
void NestedAssemblyItem::SetMarked(bool excluded) {
  if (!m_assembly) return;
  m_assembly->SetExclusionFlag(excluded);
  m_assembly->SetInstanceMark(excluded, false);
}

bool NestedAssemblyItem::IsMarked() { return IsExcluded(); }

// Puts the total of all instances into the editor, which is the reason SetValue divides by the
// count.
void NestedAssemblyItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

int NestedAssemblyItem::GetNodeKind() { return kNestedAssemblyItem; }

}  // namespace Weldment
