// The assembly's part row.
#include "PartItem.h"

#include <memory>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "FormulaTexts.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TemplateInterface.h"
#include "TreeViewDataType.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

}  // namespace

namespace partrows {

// Counts through the project assembly rather than the row's parent. With no part or no project
// assembly the count is 0, which makes the row's cost and time totals 0 as well.
int InstanceCount(PartInterface* part) {
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  return part && assembly ? assembly->GetComponentQuantity(part) : 0;
}

// Gives the minutes for one part, not for all its instances; PartItem::GetTime multiplies by the
// instance count. Excluded bodies are skipped, and a body that occurs several times counts that
// often: 3 minutes with a body count of 2 adds 6.
double PartTime(PartInterface* part) {
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return 0.0;
  double minutes = 0.0;
  for (BodyInterface* body : configuration->GetBodies())
    if (body && !body->IsExcluded()) minutes += body->GetTime() * body->GetBodyCount();
  return minutes;
}

void ShowInTaskpane(PartInterface* part) {
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (assembly) assembly->ShowInPane(mrv::tree::rows::ModelName(part), part && part->IsPartOverride());
}

// The current custom cost is passed to the prompt as its starting value. If the prompt returns
// false nothing is stored, so both the old cost and the old cost source remain. Otherwise the
// amount is stored as entered and the part is switched to that source.
void EnterPurchasedCost(PartInterface* part, HMODULE resourceModule) {
  if (!part) return;
  double value = part->GetCustomCost(nullptr);
  if (!mrv::tree::rows::AskValue(LoadText(resourceModule, kPurchasedCostCaption), value)) return;
  part->SetCustomCost(value, EnteredCost);
  part->SetComponentCostSource(EnteredCost);
}

// Excludes or includes a part together with the assembly's direct component parts of the same
// name, then recalculates once after the loop. Without a project assembly the mark is still set on
// the part itself, but nothing else is marked and nothing is recalculated.
void ApplyExcluded(PartInterface* part, bool excluded) {
  if (!part) return;
  part->SetInstanceMark(excluded, true);
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (!assembly) return;
  const CString name = mrv::tree::rows::ModelName(part);
  ComponentDocumentList parts;
  assembly->CollectDirectComponentDocuments(parts, nullptr);
  // The cast keeps a sub-assembly that shares the part's name from being marked along with it.
  for (ModelInterface* model : parts)
    if (dynamic_cast<PartInterface*>(model) && mrv::tree::rows::SameName(model, name)) model->SetInstanceMark(excluded, false);
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

// An empty reason text becomes nullopt, so callers can test for a reason or fall back to another
// text with value_or.
std::optional<CString> NotCostedTip(PartInterface* part) {
  const CString text = NotCostedBodiesText(part ? part->GetConfiguration(-1) : nullptr);
  if (text.IsEmpty()) return std::nullopt;
  return text;
}

CString NotCostedValueText(HMODULE resourceModule) {
  CString text;
  // The cast is needed because Format takes variable arguments, where the string object itself
  // must not stand in for a character pointer.
  text.Format(u"[%s]", static_cast<const char16_t*>(LoadText(resourceModule, kNotCostedValueText)));
  return text;
}

}  // namespace partrows

// Decides whether the row shows the "not costed" text instead of a number. `costed` is the part
// whose costing is examined and may differ from the row's own part. Excluded, disabled or
// overridden rows, and rows with a value above 0, keep their normal text; the body check comes
// last, once all of these have passed.
bool PartItem::ShowsNotCosted(PartInterface* costed) {
  if (!m_part || !costed || IsNoCost() || !IsEnabled() || IsValueOverridden()) return false;
  if (costed->HasConfigurationCostValue() || GetValue() > 0.0) return false;
  return partrows::NotCostedTip(costed).has_value();
}

PartItem::PartItem(TreeViewNode* parent, PartInterface* part, HMODULE resourceModule)
    : TreeViewNode(parent), m_part(part), m_resourceModule(resourceModule) {
  ConfigInterface* configuration = m_part ? m_part->GetConfiguration(-1) : nullptr;
  if (!configuration) return;
  // Without a configuration or a template the row keeps the show-value setting it got from
  // TreeViewNode.
  if (std::shared_ptr<TemplateInterface> costing = configuration->GetTemplate())
    SetShowValue(costing->GetShowDetailedCostingData());
}

int PartItem::GetInstanceCount() { return partrows::InstanceCount(m_part); }

int PartItem::GetConfigurationId() {
  ConfigInterface* configuration = m_part ? m_part->GetConfiguration(-1) : nullptr;
  return configuration ? configuration->GetId() : -1;
}

void PartItem::OpenPart() {
  if (m_part) m_part->OpenPartDocument(true, nullptr);
}

// The entry passes the opposite of the current state, fixed when the menu is built. ApplyExcluded
// is virtual, so the member pointer reaches a derived row's override; the same holds for the other
// overridden commands put in these menus.
void PartItem::AddExcludeCommand(mvcEventMenu& menu) {
  const bool excluded = IsNoCost();
  menu.AppendItem(LoadText(m_resourceModule, excluded ? kIncludeText : kExcludeText), static_cast<PartItem*>(this),
                  &PartItem::ApplyExcluded, !excluded);
}

// Offers edit and remove when a user cost exists, otherwise a single entry to type one. The remove
// entry is dropped when its text cannot be loaded, which avoids a blank menu line.
void PartItem::AddCostCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) {
  if (!m_part || !GetShowValue()) return;
  PartItem* self = this;
  if (m_part->HasConfigurationCostValue()) {
    menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), self, &PartItem::EditCost, tree, point);
    const CString reset = LoadText(m_resourceModule, kRemoveUserCostText);
    if (!reset.IsEmpty()) menu.AppendItem(reset, self, &PartItem::ResetCost);
  } else {
    menu.AppendItem(LoadText(m_resourceModule, kEnterCostText), self, &PartItem::EditCost, tree, point);
  }
}

void PartItem::ResetCost() {
  if (!m_part) return;
  // -1 is the "no user cost" value, whereas 0 is a real cost that a user can assign. SetValue
  // relies on the same distinction.
  m_part->SetConfigurationCostValue(-1.0);
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

void PartItem::EditCost(mvcTreeView* tree, CPoint point) {
  if (tree) tree->BeginValueEditAt(&point);
}

void PartItem::ApplyExcluded(bool excluded) { partrows::ApplyExcluded(m_part, excluded); }

void PartItem::ShowInTaskpane() {
  if (m_part) partrows::ShowInTaskpane(m_part);
}

void PartItem::AddShowInTaskpaneCommand(mvcEventMenu& menu) {
  if (!IsNoCost())
    menu.AppendItem(LoadText(m_resourceModule, kShowInPaneText), static_cast<PartItem*>(this), &PartItem::ShowInTaskpane);
}

// The flags are only ever raised to true, never cleared, so callers must set them to false first.
// Either pointer may be null if that answer isn't wanted. Currency names are compared without
// regard to case.
void PartItem::CompareTemplateWithAssembly(bool* sameCurrency, bool* sameUnits) {
  CString partCurrency, assemblyCurrency;
  int32_t partUnits = -1, assemblyUnits = -1;
  if (m_part) m_part->GetTemplateCurrencyInfo(partCurrency, partUnits, nullptr);
  if (AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly())
    assembly->GetTemplateCurrencyInfo(assemblyCurrency, assemblyUnits, nullptr);
  if (sameCurrency && partCurrency.CompareNoCase(assemblyCurrency) == 0) *sameCurrency = true;
  if (sameUnits && partUnits == assemblyUnits) *sameUnits = true;
}

// Builds the cost source submenu for `source`, which derived rows may choose differently from
// their own part, while the entries act on this row. The template and own-costing entries depend
// on the caller's flags; the entry for a typed cost is present in every case.
void PartItem::BuildCostSourceMenu(mvcEventMenu& menu, PartInterface* source, bool offerTemplate, bool offerOwn,
                                   mvcTreeView* tree, CPoint point) {
  if (!source) return;
  PartItem* self = this;
  const int32_t mode = source->GetCostingMode();
  int32_t purchasedSource = -1;
  source->GetCustomCost(&purchasedSource);
  HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, kSourceMenuText));
  uintptr_t templateEntry = 0, ownEntry = 0, propertyEntry = 0, listedEntry = 0;
  if (offerTemplate)
    templateEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceTemplateText), self, &PartItem::SetCostSource,
                                    AssemblyTemplate, sub);
  if (offerOwn)
    ownEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceOwnText), self, &PartItem::SetCostSource, OwnCosting, sub);
  // A property cost takes precedence over a listed purchased cost, so at most one of the two
  // entries appears. A property cost of 0 still counts as present.
  if (source->GetPropertyCost() > -1.0)
    propertyEntry = menu.AppendItem(LoadText(m_resourceModule, kSourcePropertyText), self, &PartItem::SetCostSource,
                                    PropertyCost, sub);
  else if (source->HasPurchasedCost())
    listedEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceListedText), self, &PartItem::SetCostSource,
                                  PurchasedComponentCost, sub);
  const uintptr_t enteredEntry =
      menu.AppendItem(LoadText(m_resourceModule, kSourceEnteredText), self, &PartItem::EnterPurchasedCost, tree, point, sub);
  // Mode 0 checks the template entry and mode 2 the own-costing entry; in other modes the
  // purchased source decides. An entry that was not offered still has id 0, so with mode 2 and
  // `offerOwn` false nothing is checked.
  uintptr_t checked = 0;
  if (mode == 0) checked = templateEntry;
  else if (mode == 2) checked = ownEntry;
  else if (purchasedSource == PropertyCost) checked = propertyEntry;
  else if (purchasedSource == PurchasedComponentCost) checked = listedEntry;
  else checked = enteredEntry;
  if (checked != 0) menu.CheckItem(sub, checked);
}

void PartItem::AddCostSourceMenu(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) {
  if (m_part) BuildCostSourceMenu(menu, m_part, true, m_part->HasStoredCostingData(), tree, point);
}

void PartItem::SetCostSource(CostSourceTypeEnum source) {
  if (m_part) m_part->SetComponentCostSource(source);
}

void PartItem::EnterPurchasedCost(mvcTreeView*, CPoint) { partrows::EnterPurchasedCost(m_part, m_resourceModule); }

void PartItem::GetName(CString& out) {
  // The part's name is read into `out` itself, which the tree hands over with room from the last row.
  out.Empty();
  if (m_part) m_part->GetName(out);
  mrv::tree::rows::AppendCount(out, GetInstanceCount());
}

double PartItem::GetValue() {
  if (!m_part || IsNoCost()) return 0.0;
  const double cost = m_part->GetCost(GetConfigurationId(), false);
  if (m_part->HasCustomCost() && m_part->GetCostingMode() == 1) return cost;
  return cost * GetInstanceCount();
}

// The typed value is the cost of all instances, while the part stores the cost of one: 120 typed
// on a row with 4 instances stores 30. A count of 0 skips the division, and -1 is passed on
// undivided because -0.25 would no longer mean "no user cost".
void PartItem::SetValue(double value) {
  if (!m_part) return;
  const int count = GetInstanceCount();
  if (count > 0 && value > -1.0) value /= count;
  m_part->SetConfigurationCostValue(value);
}

// Time for all instances: 6 minutes per part and 4 instances give 24.
void PartItem::GetTime(double& minutes) { minutes = m_part ? GetInstanceCount() * partrows::PartTime(m_part) : 0.0; }

bool PartItem::IsValueOverridden() { return m_part && m_part->HasConfigurationCostValue(); }

// The replacement text applies to cost display alone; in time mode the base class formats the
// value.
void PartItem::GetValueText(CString& out) {
  if (!IsTimeMode() && ShowsNotCosted(m_part)) {
    out = partrows::NotCostedValueText(m_resourceModule);
    return;
  }
  TreeViewNode::GetValueText(out);
}

// The first matching reason wins: differing units, then differing currency, then exclusion, then a
// missing cost. The per-unit formula appears when none of these apply.
CString PartItem::GetToolTip(int) {
  if (!m_part) return CString();
  bool sameCurrency = false, sameUnits = false;
  CompareTemplateWithAssembly(&sameCurrency, &sameUnits);
  if (!sameUnits) return LoadText(m_resourceModule, kOtherUnitsTip);
  if (!sameCurrency) return LoadText(m_resourceModule, kOtherCurrencyTip);
  if (IsNoCost()) return LoadText(m_resourceModule, kExcludedTip);
  const double cost = m_part->GetCost(GetConfigurationId(), false);
  // A part its template cannot cost says why rather than only that it has no cost.
  if (cost <= 0.0 && !m_part->HasConfigurationCostValue())
    return partrows::NotCostedTip(m_part).value_or(LoadText(m_resourceModule, kNoCostTip));
  const int count = GetInstanceCount();
  CString text;
  FormatPerUnitFormula(cost * count, count, text);
  return text;
}

CString PartItem::GetImageName() {
  if (!m_part) return CString();
  // A user cost suppresses this warning even when it is 0. Writing the test as a negated "greater
  // than" also catches a cost that is not a number.
  if (!(m_part->GetCost(GetConfigurationId(), false) > 0.0) && !m_part->HasConfigurationCostValue())
    return u"WarningImage";
  // Both flags must start as false, since the comparison leaves a mismatch untouched.
  bool sameCurrency = false, sameUnits = false;
  CompareTemplateWithAssembly(&sameCurrency, &sameUnits);
  return sameCurrency && sameUnits ? CString(u"PartCustomOperation") : CString(u"WarningImage");
}

// An excluded row keeps the open, cost and include entries but loses the cost source submenu and
// the task pane entry. AddCostCommands and AddCostSourceMenu are virtual, so nested rows fill
// these places with their own entries.
void PartItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  PartItem* self = this;
  mvcEventMenu menu;
  menu.AppendItem(LoadText(m_resourceModule, kOpenText), self, &PartItem::OpenPart);
  if (GetShowValue()) AddCostCommands(menu, tree, point);
  AddExcludeCommand(menu);
  if (!IsNoCost()) AddCostSourceMenu(menu, tree, point);
  AddShowInTaskpaneCommand(menu);
  menu.Track(tree, point);
}

void PartItem::SelectInModel() {
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (assembly && m_part) assembly->SelectComponentByName(mrv::tree::rows::ModelName(m_part));
}

// Marks this one part, without the same-named parts and without recalculating; ApplyExcluded does
// both.
void PartItem::SetNoCost(bool excluded) {
  if (m_part) m_part->SetInstanceMark(excluded, false);
}

bool PartItem::IsNoCost() { return m_part && m_part->GetInstanceMark(); }

int PartItem::GetNodeKind() { return kPartItem; }

bool PartItem::CanDropOn(TreeViewNode* target) {
  const int kind = target ? target->GetNodeKind() : -1;
  return kind == kPartsFolder || kind == kNoCostAssignedBodiesFolder;
}

bool PartItem::DropOn(TreeViewNode* target) {
  if (!target || !m_part) return false;
  const int kind = target->GetNodeKind();
  // Dropping a row onto a folder of the kind it already sits in changes nothing and reports false.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind != kNoCostAssignedBodiesFolder) return false;
  // The dialog recalculates once after the whole drop.
  m_part->SetConfigurationCostValue(0.0);
  return true;
}

// Editing starts from the total for the row, matching SetValue, which divides the typed total by
// the instance count.
void PartItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

}  // namespace Weldment
