// The seven body rows.
#include "BodyItems.h"

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TreeViewDataType.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;


// The drop rules of the rows share this test. A null target matches nothing, so the callers need
// no check of their own.
bool KindIsOneOf(TreeViewNode* target, std::initializer_list<int> kinds) {
  if (!target) return false;
  const int kind = target->GetNodeKind();
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}
}  // namespace

// ---- structural members ----

StructuralBodyItem::StructuralBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : BaseBodyItem(parent, body, resourceModule) {
  // The base constructor does not set the show-value flag from the template, so each derived row
  // does it here, once m_body is in place.
  ShowValueFromTemplate();
}
int StructuralBodyItem::GetNodeKind() { return kStructuralBodyItem; }
CString StructuralBodyItem::GetImageName() {
  // The m_body test must come first because LacksCost dereferences the pointer.
  return m_body && LacksCost() ? CString(u"WarningImage") : CString(u"WeldmentCostingPP");
}
// Appends the number of identical bodies with no space before the bracket, so "Tube" with 4 bodies
// reads "Tube(4)". The text is empty without a body.
void StructuralBodyItem::GetName(CString& out) {
  out.Empty();
  if (!m_body) return;
  out = m_body->GetName() + u"(" + mvuFormatDouble(m_body->GetBodyCount(), 0, true, -100000.0, 100000.0) + u")";
}
// The folder caption adds these numbers up. A row without a body counts as one.
int StructuralBodyItem::GetMemberCount() { return m_body ? m_body->GetBodyCount() : 1; }
// The body's address serves as the key: two rows for the same body share it, and it means nothing
// once the body is gone.
uintptr_t StructuralBodyItem::GetKey() { return reinterpret_cast<uintptr_t>(m_body); }
// Being allowed as a target does not mean the drop changes anything: DropBodyOn still returns
// false for a plain row and acts only on the no-cost folder.
bool StructuralBodyItem::CanDropOn(TreeViewNode* target) {
  return KindIsOneOf(target, {kPlainRow, kNoCostAssignedBodiesFolder});
}
bool StructuralBodyItem::DropOn(TreeViewNode* target) { return DropBodyOn(target); }

// ---- machined bodies ----

MachinedBodyItem::MachinedBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : BaseBodyItem(parent, body, resourceModule) {
  ShowValueFromTemplate();
}
int MachinedBodyItem::GetNodeKind() { return kMachinedBodyItem; }
CString MachinedBodyItem::GetImageName() {
  return m_body && LacksCost() ? CString(u"WarningImage") : CString(u"MachinedBody");
}
int MachinedBodyItem::GetMemberCount() { return m_body ? m_body->GetBodyCount() : 1; }
bool MachinedBodyItem::CanDropOn(TreeViewNode* target) {
  return KindIsOneOf(target, {kPlainRow, kNoCostAssignedBodiesFolder});
}
bool MachinedBodyItem::DropOn(TreeViewNode* target) { return DropBodyOn(target); }

// ---- sheet-metal bodies ----

SheetMetalBodyItem::SheetMetalBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : BaseBodyItem(parent, body, resourceModule) {
  ShowValueFromTemplate();
}
int SheetMetalBodyItem::GetNodeKind() { return kSheetMetalBodyItem; }
CString SheetMetalBodyItem::GetImageName() {
  // The warning comes before the choice by type, so a machining body without a cost shows the
  // warning and not the operation image.
  if (m_body && LacksCost()) return u"WarningImage";
  return m_body && m_body->GetBodyType() == kMachiningType ? CString(u"PartCustomOperation")
                                                           : CString(u"SheetMetalBody");
}
bool SheetMetalBodyItem::CanDropOn(TreeViewNode* target) {
  return KindIsOneOf(target, {kSheetMetalBodiesFolder, kNoCostAssignedBodiesFolder});
}
bool SheetMetalBodyItem::DropOn(TreeViewNode* target) { return DropBodyOn(target); }

// ---- custom-cost bodies ----

CustomBodyItem::CustomBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : BaseBodyItem(parent, body, resourceModule) {
  ShowValueFromTemplate();
}
int CustomBodyItem::GetNodeKind() { return kCustomBodyItem; }
CString CustomBodyItem::GetImageName() { return u"PartCustomOperation"; }

// Unlike the base row, this never multiplies by the body count: a calculated total of 10 with 4
// bodies shows 10, where the base would show 40.
double CustomBodyItem::GetValue() {
  if (!m_body || m_body->IsExcluded()) return 0.0;
  return m_body->HasCustomCost() ? m_body->GetCustomCost() : m_body->GetTotalCost(false, nullptr);
}

void CustomBodyItem::SetValue(double value) {
  if (m_body) m_body->SetCustomCost(value, false);
}

// Needs an imported cost as well as the user's. A body with only an entered cost does not count as
// overridden, so the folder's reset passes over it and the entered cost stays.
bool CustomBodyItem::IsValueOverridden() { return m_body && m_body->HasImportedCost() && m_body->HasCustomCost(); }

// Does not make the body the active one as the base does. It marks the part first and then
// recalculates the whole configuration.
void CustomBodyItem::Activate() {
  if (!m_body) return;
  MarkUpdatePending();
  // The configuration's sums, with the body's entered cost, announced to the pane and the tree.
  if (ConfigInterface* configuration = m_body->GetConfiguration()) configuration->Recalculate(true);
}

void CustomBodyItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  // Pairs the BaseBodyItem methods with a pointer of their own class; the reset entry uses this
  // because its method belongs to CustomBodyItem.
  BaseBodyItem* self = this;
  mvcEventMenu menu;
  // With values hidden, neither editing nor removal is offered, while the base menu still allows
  // removal.
  if (GetShowValue()) {
    if (m_body && m_body->GetBodyType() == kCustomCostType && m_body->HasCustomCost()) {
      menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), self, &BaseBodyItem::EditCost, tree, point);
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CustomBodyItem::ResetCustomCost);
    } else {
      menu.AppendItem(LoadText(m_resourceModule, kEnterCostText), self, &BaseBodyItem::EditCost, tree, point);
    }
  }
  AddExcludeEntry(menu);
  AddRefreshEntry(menu);
  menu.Track(tree, point);
}

void CustomBodyItem::ResetCustomCost() {
  if (!m_body) return;
  m_body->SetCustomCost(-1.0, false);
  if (ConfigInterface* configuration = m_body->GetConfiguration()) mrv::tree::rows::RecalculateAndTell(configuration, true);
}

// Takes its own folder kind where the structural and machined rows take the plain one.
bool CustomBodyItem::CanDropOn(TreeViewNode* target) {
  return KindIsOneOf(target, {kCustomBodiesFolder, kNoCostAssignedBodiesFolder});
}
bool CustomBodyItem::DropOn(TreeViewNode* target) { return DropBodyOn(target); }

// ---- bodies without an assigned cost ----

NoCostBodyItem::NoCostBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : BaseBodyItem(parent, body, resourceModule) {
  ShowValueFromTemplate();
}
int NoCostBodyItem::GetNodeKind() { return kNoCostBodyItem; }
// These rows never show the warning image, since a missing cost is expected here. Without a body
// both values are -1 and the result is OtherBody; so is a machining body whose class kind is 2.
CString NoCostBodyItem::GetImageName() {
  const int32_t type = m_body ? m_body->GetBodyType() : -1;
  if (type == kSheetMetalType) return u"SheetMetalBody";
  const int32_t classKind = m_body ? m_body->GetClassKind() : -1;
  if (type == kMachiningType && (classKind == 0 || classKind == 1)) return u"MachinedBody";
  return u"OtherBody";
}
// Editing is refused only for an excluded body; a row without a body still answers true.
bool NoCostBodyItem::IsValueEditable() { return !m_body || !m_body->IsExcluded(); }

void NoCostBodyItem::SetValue(double value) {
  if (!m_body) return;
  // A body not ready for costing is switched to a custom cost first, and only then is the value
  // stored.
  if (!m_body->IsReadyForCosting()) m_body->UseCustomCost();
  m_body->SetCustomCost(value, false);
}

// Only custom-cost bodies get the shorter menu, which has no entries to remove a cost or refresh.
// A row without a body goes to the base menu, so m_body can be used freely after this test.
void NoCostBodyItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_body || m_body->GetBodyType() != kCustomCostType) {
    BaseBodyItem::ShowContextMenu(tree, screenPoint);
    return;
  }
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  BaseBodyItem* self = this;
  mvcEventMenu menu;
  if (!m_body->IsExcluded() && GetShowValue())
    menu.AppendItem(LoadText(m_resourceModule, kEnterCostText), self, &BaseBodyItem::EditCost, tree, point);
  AddExcludeEntry(menu);
  menu.Track(tree, point);
}

// ---- gussets and end caps ----

GussetFeatureItem::GussetFeatureItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : BaseBodyItem(parent, body, resourceModule) {
  ShowValueFromTemplate();
}
// The same kind as GussetsFolder, so code that tests for kGussetRow meets both the folder and its
// rows.
int GussetFeatureItem::GetNodeKind() { return kGussetRow; }
CString GussetFeatureItem::GetImageName() {
  return m_body && LacksCost() ? CString(u"WarningImage") : CString(u"WeldmentGusset");
}
// Feeds the gusset folder's caption, which counts bodies and not rows.
int GussetFeatureItem::GetMemberCount() { return m_body ? m_body->GetBodyCount() : 1; }

EndcapFeatureItem::EndcapFeatureItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : BaseBodyItem(parent, body, resourceModule) {
  ShowValueFromTemplate();
}
int EndcapFeatureItem::GetNodeKind() { return kEndcapRow; }
CString EndcapFeatureItem::GetImageName() {
  return m_body && LacksCost() ? CString(u"WarningImage") : CString(u"WeldmentEndCap");
}
// Counted in the same way for the end cap folder: two rows of 4 and 2 bodies make its caption end
// in "(6)".
int EndcapFeatureItem::GetMemberCount() { return m_body ? m_body->GetBodyCount() : 1; }

}  // namespace Weldment
