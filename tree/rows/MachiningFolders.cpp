// The root folders of a machined body's costing tree that hold no features of their own kind.
#include "MachiningFolders.h"

#include <cmath>
#include <memory>

#include "BodyInterface.h"
#include "CostEntityInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "EstimateTreeServices.h"
#include "MachiningBodyInterface.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "SheetMetalFolders.h"
#include "TemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"

namespace Weldment::Machining {

namespace machiningfolders {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

// Gives the root folders of a machined body's costing tree their kinds and menus, and implements
// two kinds of row: custom operations, and bends or hems without cost. The rows work on an engine
// object they point to, and without one they offer no entries and show no text. Menu commands that
// reset or zero a feature's cost, or delete an operation, change the engine object first and then
// recalculate the body. SetValue and DropOn of a feature row only store, so recalculating after
// them is up to the caller.
constexpr unsigned kEditOperationText = 3008;
constexpr unsigned kDeleteOperationText = 3025;
constexpr int32_t kMachinedBendType = 14;

CPoint PointOf(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }
}  // namespace machiningfolders
using namespace machiningfolders;

// ---- folders ----

int CustomOperationsFolder::GetNodeKind() { return kCustomOperationsFolderKind; }

void CustomOperationsFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  menu.AppendItem(LoadText(m_resourceModule, kAddCustomOperationText), this, &CustomOperationsFolder::AddCustomOperation);
  AddResetEntry(menu);
  menu.Track(tree, PointOf(screenPoint));
}

// Only opens the engine's page; no operation and no row is created here. The command ends quietly
// when the bridge has no engine, and the shared pointer keeps the engine alive during the call.
void CustomOperationsFolder::AddCustomOperation() {
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  if (std::shared_ptr<WeldmentPrjInterface> engine = bridge->GetEngine()) engine->ShowCustomOperationPage(true, nullptr);
}

int LibraryFeaturesFolder::GetNodeKind() { return kLibraryFeaturesFolderKind; }
int MillOperationsFolder::GetNodeKind() { return kMillOperationsFolderKind; }
int BendsFolder::GetNodeKind() { return kBendsFolderKind; }
int CutPathesFolder::GetNodeKind() { return kCutPathesFolderKind; }

void CutPathesFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_body || !HasChildren()) return;
  mvcEventMenu menu;
  SheetMetal::AddExpandEntry(*this, menu, tree);
  menu.Track(tree, PointOf(screenPoint));
}

int NCAFolder::GetNodeKind() { return kNCAFolderKind; }

void NCAFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!HasChildren()) return;
  mvcEventMenu menu;
  SheetMetal::AddExpandEntry(*this, menu, tree);
  menu.Track(tree, PointOf(screenPoint));
}

// The count is taken from the child rows at each call, so it follows insertions and removals
// without being stored. Three rows under the caption "X" give "X (3)"; an empty folder shows the
// bare caption.
void NCAFolder::GetDisplayName(CString& out) {
  const int count = GetChildCount();
  if (count > 0) out.Format(u"%s (%i)", static_cast<const char16_t*>(m_caption), count);
  else out = m_caption;
}

CString NCAFolder::GetImageName() { return m_hasWarning ? CString(u"WarningImage") : BaseFolder::GetImageName(); }

// ---- custom operation ----

void CustomOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = PointOf(screenPoint);
  mvcEventMenu menu;
  if (CustomOperationInterface* operation = GetOperation()) {
    HMODULE module = GetResourceModule();
    // The commands inherited from the base class have member pointers of the base's type, so their
    // receiver is passed as a base pointer to match. RemoveFromBody is declared in this class and
    // takes `this`.
    Weldment::CustomOperationItem* self = this;
    const bool overridden = operation->IsCostOverridden();
    bool costEntries = false;
    // Hidden values suppress the cost entries only for operations that are not user defined; a
    // user-defined one can always have its cost edited here. In the suppressed case an existing
    // override can still be removed.
    if (!GetShowValue() && !operation->IsUserDefined()) {
      if (overridden) menu.AppendItem(LoadText(module, kRemoveUserCostText), self, &CustomOperationItem::ResetCost);
    } else {
      costEntries = true;
      if (overridden) {
        menu.AppendItem(LoadText(module, kEditUserCostText), self, &CustomOperationItem::EditCost, tree, point);
        menu.AppendItem(LoadText(module, kRemoveUserCostText), self, &CustomOperationItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(module, kEnterSetupCostText), self, &CustomOperationItem::EditCost, tree, point);
      }
    }
    if (!operation->IsRuleApplied() && !operation->IsAlwaysIncluded()) {
      // The separator divides the cost entries from the operation entries; a lone removal entry,
      // added while values are hidden, gets none.
      if (costEntries) menu.AppendSeparator();
      menu.AppendItem(LoadText(module, kEditOperationText), self, &CustomOperationItem::OpenOperationPage);
      menu.AppendItem(LoadText(module, kDeleteOperationText), this, &CustomOperationItem::RemoveFromBody);
    }
  }
  menu.Track(tree, point);
}

void CustomOperationItem::GetDisplayName(CString& out) {
  GetName(out);
  if (!GetOperation()) return;
  const int32_t kind = GetOperation()->GetKind();
  out += u" - ";
  // Only kinds 0 to 5 and 7 have a text to look up: 7 passes all three tests, while 6, 8 and
  // negative kinds stop here. GetImageName applies the same limits, so keep the two in step when a
  // kind is added.
  if (kind == 6 || kind > 7 || kind < 0) return;
  out += LoadText(GetResourceModule(), CustomOperationKindText(kind));
}

CString CustomOperationItem::GetImageName() {
  if (!GetOperation()) return CString();
  const int32_t kind = GetOperation()->GetKind();
  // The conditional operator binds more loosely than `||`, so all three tests together decide
  // between the empty name and the image.
  return kind == 6 || kind > 7 || kind < 0 ? CString() : CustomOperationImage(kind);
}

// The order matters. The owner is read while the row still has its operation, then the row lets go
// of it before the body removes it, so that the row is not left pointing at a removed object. The
// recalculation comes last, to leave the operation out of the totals. If the owner is not a
// BodyInterface, nothing changes and the row keeps its operation.
void CustomOperationItem::RemoveFromBody() {
  CustomOperationInterface* operation = GetOperation();
  if (!operation) return;
  auto* body = dynamic_cast<BodyInterface*>(operation->GetOwner());
  if (!body) return;
  ForgetOperation();
  body->RemoveCustomOperation(operation);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

// ---- bend or hem ----

FeatureItem::FeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFormedFeatureInterface* feature,
                         HMODULE resourceModule)
    : TreeViewNode(parent), m_feature(feature), m_resourceModule(resourceModule) {
  if (tree) tree->InsertNode(this, parent);
  // A row without a feature is still inserted, but there is no body to ask for the template's
  // setting, so its show flag stays as the base class set it.
  if (!m_feature) return;
  if (MachiningBodyInterface* body = m_feature->GetBody())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

CString FeatureItem::GetToolTip(int) { return m_feature ? m_feature->GetCostText() : CString(); }

void FeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = PointOf(screenPoint);
  mvcEventMenu menu;
  if (m_feature) {
    const bool overridden = m_feature->IsCostOverridden();
    // Enter or edit depends on the override, zeroing on the cost. An override of 5.0 gives edit,
    // remove and zero; an override of 0.0 gives edit and remove; a calculated 5.0 gives enter and
    // zero. With values hidden, only removing an override remains.
    if (GetShowValue()) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &FeatureItem::EditCost, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &FeatureItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &FeatureItem::EditCost, tree, point);
      }
      if (m_feature->GetCost() > 0.0)
        menu.AppendItem(LoadText(m_resourceModule, kZeroCostText), this, &FeatureItem::ZeroCost);
    } else if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &FeatureItem::ResetCost);
    }
  }
  menu.Track(tree, point);
}

void FeatureItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(true);
}

bool FeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->SetFeatureName(name);
  return true;
}

void FeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }

void FeatureItem::GetDisplayName(CString& out) {
  GetName(out);
  if (!m_feature) return;
  const CString detail = m_feature->GetDetailText();
  // The separator is added only between two non-empty parts, so a feature without detail text
  // shows its name alone, and one without a name stays empty.
  if (!out.IsEmpty() && !detail.IsEmpty()) out += u" - " + detail;
}

// The tolerance keeps an unchanged entry from turning a calculated cost into an override: with a
// cost of 12.5, entering 12.5 stores nothing, while 12.6 differs by 0.1 and is stored.
void FeatureItem::SetValue(double value) {
  if (m_feature && std::fabs(value - m_feature->GetCost()) > 1e-8) m_feature->SetCostOverride(value);
}

double FeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }

void FeatureItem::GetValueHitText(CString& out) {
  out.Format(u"[%s]", static_cast<const char16_t*>(mrv::tree::rows::FormatValue(3, GetValue(), 2)));
}

void FeatureItem::GetEditText(CString& out) { out = mrv::tree::rows::FormatValue(12, GetValue(), 2); }

bool FeatureItem::IsValueOverridden() { return m_feature && m_feature->IsCostOverridden(); }

int FeatureItem::GetNodeKind() { return kGenericFeatureKind; }

bool FeatureItem::CanDropOn(TreeViewNode* target) { return target && target->GetNodeKind() == kBendsFolderKind; }

// Stricter than CanDropOn, which looks at the target alone: a row whose parent already has the
// target's kind is refused here too. An accepted drop clears the override with -1.0, and the row
// itself is not moved here; true tells the caller that the feature changed.
bool FeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !m_feature) return false;
  const int kind = target->GetNodeKind();
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind != kBendsFolderKind) return false;
  m_feature->SetCostOverride(-1.0);
  return true;
}

CString FeatureItem::GetImageName() {
  if (!m_feature) return CString();
  // Every type other than kMachinedBendType gets the hem image, so a new formed type shown by this
  // row would look like a hem until it has a case of its own.
  return static_cast<int32_t>(m_feature->GetFeatureType()) == kMachinedBendType ? CString(u"BendItemImage")
                                                                                  : CString(u"HemItemImage");
}

void FeatureItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

// Shared by ResetCost and ZeroCost. It has no tolerance test like the one in SetValue, so the
// value is stored even when it equals the current cost: zeroing a calculated 0.0 would still
// record an override. The body is recalculated after the store so that the totals pick up the new
// value.
void FeatureItem::StoreCost(double cost) {
  if (!m_feature) return;
  m_feature->SetCostOverride(cost);
  if (MachiningBodyInterface* body = m_feature->GetBody()) mrv::tree::rows::RecalculateAndTell(body, true);
}

// -1.0 drops the override and lets the calculated cost apply again, whereas the 0.0 of ZeroCost is
// itself an override. Passing 0.0 here would fix the cost at nothing instead of releasing it.
void FeatureItem::ResetCost() { StoreCost(-1.0); }
void FeatureItem::ZeroCost() { StoreCost(0.0); }

}  // namespace Weldment::Machining
