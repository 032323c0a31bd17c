// The purchased-cost and no-cost part rows of the assembly.
#include "CustomPartItems.h"

#include <memory>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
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


// The show-value flag of a part row: clear for a part whose template is a protected copy.
void ShowValueOfPart(TreeViewNode& row, PartInterface* part) {
  // A null part, or a part without a configuration or a template, leaves the flag as the base
  // class set it, so both part rows can call this from their constructors without testing first.
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return;
  if (std::shared_ptr<TemplateInterface> costing = configuration->GetTemplate()) row.SetShowValue(!costing->IsProtectedCopy());
}

// The components are found by model name and not by pointer, so an empty name is turned away
// before it reaches the assembly. Outside an assembly project the call does nothing.
void SelectPartComponents(PartInterface* part) {
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  const CString name = mrv::tree::rows::ModelName(part);
  if (assembly && part && !name.IsEmpty()) assembly->SelectComponentByName(name);
}
}  // namespace

// ---- purchased parts ----

CustomPartItem::CustomPartItem(TreeViewNode* parent, PartInterface* part, HMODULE resourceModule)
    : TreeViewNode(parent), m_part(part), m_resourceModule(resourceModule) {
  ShowValueOfPart(*this, m_part);
}

void CustomPartItem::GetName(CString& out) {
  out = mrv::tree::rows::ModelName(m_part);
  // The instance count belongs to an assembly, so without one the caption stays the bare model
  // name. With one, a part named Bracket that occurs four times reads "Bracket (4)".
  if (!mrv::tree::rows::ProjectAssembly()) return;
  CString count;
  count.Format(u" (%d)", partrows::InstanceCount(m_part));
  out += count;
}

double CustomPartItem::GetValue() {
  // The instance mark is what excluding a part sets. An excluded part counts as 0 here even while
  // it still has a cost of its own.
  if (!m_part || m_part->GetInstanceMark()) return 0.0;
  return m_part->GetCost(-1, false) * partrows::InstanceCount(m_part);
}

void CustomPartItem::SetValue(double value) {
  if (!m_part) return;
  const int count = partrows::InstanceCount(m_part);
  // This is the inverse of GetValue: 120 typed for 4 instances is stored as 30 and shown again as
  // 120. Values of -1.0 and below pass undivided, because -1.0 is the marker that ResetEnteredCost
  // stores and a quarter of it would be read as a number. The count test avoids a division by
  // zero.
  if (count > 0 && value > -1.0) value /= count;
  m_part->SetEnteredCost(value);
}

bool CustomPartItem::IsValueOverridden() { return m_part && m_part->HasEnteredCost(); }

CString CustomPartItem::GetToolTip(int) {
  if (!m_part) return CString();
  // Exclusion is tested before the cost, so an excluded part without a cost reports the exclusion
  // and not the missing cost.
  if (m_part->GetInstanceMark()) return LoadText(m_resourceModule, kExcludedTip);
  const double cost = m_part->GetCost(-1, false);
  // A cost of 0 alone does not mean that the cost is missing; the part must also say that it has
  // none.
  if (cost <= 0.0 && !m_part->HasCost(false, false)) return LoadText(m_resourceModule, kNoCostTip);
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (!assembly) return CString();
  const int count = assembly->GetComponentQuantity(m_part);
  CString text;
  // The formula gets the total first and then the count, so a part costing 30 that occurs 4 times
  // passes 120 and 4.
  FormatPerUnitFormula(cost * count, count, text);
  return text;
}

CString CustomPartItem::GetImageName() {
  if (!m_part) return CString();
  // The warning stands for a missing cost, as in the tooltip, and comes before the choice by kind
  // of part.
  if (!(m_part->GetCost(-1, false) > 0.0) && !m_part->HasCost(false, false)) return u"WarningImage";
  return m_part->IsPartOverride() ? CString(u"PartshelfPart") : CString(u"PartCustomOperation");
}

void CustomPartItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  // A part costed from a protected copy has its show-value flag cleared, and so is offered no
  // command that opens or removes its cost.
  if (m_part && GetShowValue()) {
    if (m_part->GetCostingMode() == 1 && m_part->HasEnteredCost()) {
      menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &CustomPartItem::EditCost, tree, point);
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CustomPartItem::ResetEnteredCost);
    } else {
      menu.AppendItem(LoadText(m_resourceModule, kEnterCostText), this, &CustomPartItem::EditCost, tree, point);
    }
  }
  // The same flag picks the caption and, negated, becomes the command's argument, so the entry
  // toggles the state seen when the menu was opened.
  const bool excluded = m_part && m_part->GetInstanceMark();
  if (m_part)
    menu.AppendItem(LoadText(m_resourceModule, excluded ? kIncludeText : kExcludeText), this,
                    &CustomPartItem::ApplyExcluded, !excluded);
  // An excluded part gets neither the cost source menu nor the pane command; it has to be included
  // first.
  if (m_part && !excluded) {
    const bool partshelf = m_part->IsPartOverride();
    const int32_t mode = m_part->GetCostingMode();
    int32_t source = -1;
    m_part->GetCustomCost(&source);
    HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, kSourceMenuText));
    // An entry that is not added keeps the id 0, which the check mark step below relies on.
    uintptr_t templateEntry = 0, ownEntry = 0, propertyEntry = 0, listedEntry = 0;
    if (!partshelf)
      templateEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceTemplateText), this,
                                      &CustomPartItem::SetCostSource, AssemblyTemplate, sub);
    if (!partshelf && m_part->HasStoredCostingData())
      ownEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceOwnText), this, &CustomPartItem::SetCostSource,
                                 OwnCosting, sub);
    // A property cost hides the listed cost, so at most one of the two is offered. A property cost
    // of 0 still counts as present, since only -1.0 and below mean that there is none.
    if (m_part->GetPropertyCost() > -1.0)
      propertyEntry = menu.AppendItem(LoadText(m_resourceModule, kSourcePropertyText), this,
                                      &CustomPartItem::SetCostSource, PropertyCost, sub);
    else if (m_part->HasPurchasedCost())
      listedEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceListedText), this,
                                    &CustomPartItem::SetCostSource, PurchasedComponentCost, sub);
    const uintptr_t enteredEntry = menu.AppendItem(LoadText(m_resourceModule, kSourceEnteredText), this,
                                                   &CustomPartItem::EnterPurchasedCost, tree, point, sub);
    // The costing mode decides before the source does: modes 0 and 2 check the template and own
    // entries whatever the source says, and the source is looked at only for other modes. What
    // matches nothing falls back to the entered cost.
    uintptr_t checked = enteredEntry;
    if (mode == 0) checked = templateEntry;
    else if (mode == 2) checked = ownEntry;
    else if (source == PropertyCost) checked = propertyEntry;
    else if (source == PurchasedComponentCost) checked = listedEntry;
    // The current source may have no entry in this menu. For example, a partshelf part in mode 0
    // has no template entry, so its id is 0 and nothing is checked.
    if (checked != 0) menu.CheckItem(sub, checked);
    menu.AppendItem(LoadText(m_resourceModule, kShowInPaneText), this, &CustomPartItem::ShowInTaskpane);
  }
  menu.Track(tree, point);
}

void CustomPartItem::EditCost(mvcTreeView* tree, CPoint point) {
  if (tree) tree->BeginValueEditAt(&point);
}

void CustomPartItem::ResetEnteredCost() {
  if (!m_part) return;
  // -1.0 removes the entered cost, whereas 0.0 would be kept as a price of nothing. The assembly
  // is recalculated here because this runs as a menu command, not as part of a drop.
  m_part->SetEnteredCost(-1.0);
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

void CustomPartItem::ApplyExcluded(bool excluded) {
  if (!m_part) return;
  m_part->SetInstanceMark(excluded, true);
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

void CustomPartItem::SetCostSource(CostSourceTypeEnum source) {
  if (m_part) m_part->SetComponentCostSource(source);
}

void CustomPartItem::EnterPurchasedCost(mvcTreeView*, CPoint) { partrows::EnterPurchasedCost(m_part, m_resourceModule); }

void CustomPartItem::ShowInTaskpane() {
  if (m_part) partrows::ShowInTaskpane(m_part);
}

void CustomPartItem::SelectInModel() { SelectPartComponents(m_part); }

bool CustomPartItem::CanDropOn(TreeViewNode* target) {
  const int kind = target ? target->GetNodeKind() : -1;
  // The partshelf folder is accepted as a target, but DropOn changes nothing there and returns
  // false.
  return kind == kPartshelfPartsFolder || kind == kNoCostAssignedBodiesFolder;
}

bool CustomPartItem::DropOn(TreeViewNode* target) {
  if (!target || !m_part) return false;
  const int kind = target->GetNodeKind();
  // A drop onto a folder of the kind that already holds the row is no change, so it must not be
  // reported as one.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind != kNoCostAssignedBodiesFolder) return false;
  // The dialog recalculates once after the whole drop.
  m_part->SetEnteredCost(0.0);
  return true;
}

// The editor starts from the total of all instances, the same quantity that SetValue divides
// again.
void CustomPartItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

int CustomPartItem::GetNodeKind() { return kCustomPartItem; }

// ---- parts without a cost ----

NoCostPartItem::NoCostPartItem(TreeViewNode*, PartInterface* part, HMODULE resourceModule)
    : TreeViewNode(nullptr), m_part(part), m_resourceModule(resourceModule) {
  ShowValueOfPart(*this, m_part);
}

// No warning image is used here, unlike in CustomPartItem: a missing cost is the normal state of
// these rows.
CString NoCostPartItem::GetImageName() {
  if (!m_part) return u"OtherBody";
  return m_part->IsPartOverride() ? CString(u"PartshelfPart") : CString(u"PartCustomOperation");
}

// The row stores no typed value, so it opens no editor: one that took a cost and dropped it lost the edit.
bool NoCostPartItem::IsValueEditable() { return false; }

void NoCostPartItem::SelectInModel() { SelectPartComponents(m_part); }

void NoCostPartItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  const bool excluded = m_part && m_part->GetInstanceMark();
  menu.AppendItem(LoadText(m_resourceModule, excluded ? kIncludeText : kExcludeText), this,
                  &NoCostPartItem::ApplyExcluded, !excluded);
  if (m_part) menu.AppendItem(LoadText(m_resourceModule, kShowInPaneText), this, &NoCostPartItem::ShowInTaskpane);
  menu.Track(tree, point);
}

void NoCostPartItem::ApplyExcluded(bool excluded) {
  if (!m_part) return;
  // The mark is set before the assembly is looked for, so the part keeps it even when there is no
  // assembly to update.
  m_part->SetInstanceMark(excluded, true);
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (!assembly) return;
  // Only an included part needs a cost. The component lists are refreshed after the recompute and
  // before the documents are collected below.
  if (!excluded && !m_part->HasConfigurationCost()) {
    m_part->RecomputeWith(true, true);
    assembly->RefreshComponentLists(assembly);
  }
  const CString name = mrv::tree::rows::ModelName(m_part);
  ComponentDocumentList parts;
  // Other documents of the same name among the direct components get the same mark, so that the
  // instances of one part agree. The cast passes over components that are not parts.
  assembly->CollectDirectComponentDocuments(parts, nullptr);
  for (ModelInterface* model : parts)
    if (dynamic_cast<PartInterface*>(model) && mrv::tree::rows::SameName(model, name)) model->SetInstanceMark(excluded, false);
  // The recalculation comes last and once, when all marks are in place; an earlier one would count
  // some instances with their old state.
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

void NoCostPartItem::ShowInTaskpane() {
  if (m_part) partrows::ShowInTaskpane(m_part);
}

int NoCostPartItem::GetNodeKind() { return kNoCostPartItem; }

}  // namespace Weldment
