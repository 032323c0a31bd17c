// The custom operation and fixed-cost operation rows.
#include "CustomOperationItems.h"

#include <memory>

#include "AssemblyConfigInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostCustomOperation.h"
#include "CostEntityInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "EstimateTreeServices.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "SheetMetalRowKinds.h"
#include "TemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

constexpr int32_t kAssemblyOperationKind = 10;
constexpr int32_t kPerComponentUnit = 29;
constexpr unsigned kEditOperationText = 3008;
constexpr unsigned kDeleteOperationText = 3025;
constexpr unsigned kEditAssemblyOperationText = 3268;
constexpr unsigned kDeleteAssemblyOperationText = 3269;
constexpr unsigned kPerPartText = 3033;
}  // namespace

// Kinds 0 and 8 share an image, as do 9 and 10. Kind 6 and values outside the list, such as the -1
// that Kind() gives without an operation, get an empty name.
CString CustomOperationImage(int32_t kind) {
  switch (kind) {
    case 0:
    case 8: return u"PartCustomOperation";
    case 1: return u"WeightCustomOperation";
    case 2: return u"FaceCustomOperation";
    case 3: return u"EdgeCustomOperation";
    case 4: return u"StrokeCustomOperation";
    case 5: return u"TimeCustomOperation";
    case 7: return u"VolumeCustomOperation";
    case 9:
    case 10: return u"AssemblyCustomOperation";
    default: return CString();
  }
}

// The kind is the index into the table, so kind 2 gives text 3034. The bound of 10 must match the
// number of entries; when a kind is added, change both. Any other value gives 0. Kind 10, the
// assembly operation, has no entry because GetDisplayName returns before asking for one.
unsigned CustomOperationKindText(int32_t kind) {
  static constexpr unsigned texts[] = {3033, 3036, 3034, 3035, 3037, 3071, 3130, 3189, 3062, 3226};
  return kind >= 0 && kind < 10 ? texts[kind] : 0;
}

// ---- custom operation ----

CustomOperationItem::CustomOperationItem(mvcTreeView* tree, TreeViewNode* parent, CustomOperationInterface* operation,
                                         HMODULE resourceModule)
    : TreeViewNode(parent), m_resourceModule(resourceModule), m_operation(operation) {
  if (tree) tree->InsertNode(this, parent);
  // A user-defined operation doesn't take the template's show-value setting. Its menu doesn't need
  // it, as ShowContextMenu offers the cost commands to user-defined operations whatever the flag
  // says.
  if (!m_operation || m_operation->IsUserDefined()) return;
  if (CostEntityInterface* owner = m_operation->GetOwner())
    if (std::shared_ptr<TemplateInterface> costing = owner->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

CustomOperationItem::~CustomOperationItem() = default;

// -1 stands for no operation and lies outside the kinds handled here, so image, caption and time
// all fall to their empty cases.
int32_t CustomOperationItem::Kind() const { return m_operation ? m_operation->GetKind() : -1; }

CString CustomOperationItem::GetToolTip(int) { return m_operation ? m_operation->GetCostText() : CString(); }

void CustomOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  if (m_operation) {
    const bool overridden = m_operation->IsCostOverridden();
    // With the value shown, or for a user-defined operation, the user can enter a cost, or edit
    // and remove one already set. With the value hidden only an existing user cost can be removed.
    if (GetShowValue() || m_operation->IsUserDefined()) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &CustomOperationItem::EditCost, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CustomOperationItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &CustomOperationItem::EditCost, tree,
                        point);
      }
    } else if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CustomOperationItem::ResetCost);
    }
    // An operation that is always included can be neither edited on its page nor deleted, so it
    // gets the cost commands alone.
    if (!m_operation->IsAlwaysIncluded()) {
      const bool assembly = Kind() == kAssemblyOperationKind;
      menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, assembly ? kEditAssemblyOperationText : kEditOperationText), this,
                      &CustomOperationItem::OpenOperationPage);
      menu.AppendItem(LoadText(m_resourceModule, assembly ? kDeleteAssemblyOperationText : kDeleteOperationText), this,
                      &CustomOperationItem::RemoveFromConfiguration);
    }
  }
  menu.Track(tree, point);
}

void CustomOperationItem::SelectInModel() {
  if (m_operation) m_operation->ShowSelection(true);
}

// True is answered even when there is no operation to rename.
bool CustomOperationItem::SetName(const CString& name) {
  if (m_operation) m_operation->SetName(name);
  return true;
}

void CustomOperationItem::GetName(CString& out) { out = m_operation ? m_operation->GetName() : CString(); }

void CustomOperationItem::GetDisplayName(CString& out) {
  GetName(out);
  // An assembly operation shows its bare name; the others get their kind's text after it, which
  // GetName leaves out.
  if (!m_operation || Kind() == kAssemblyOperationKind) return;
  out += u" - ";
  out += LoadText(m_resourceModule, CustomOperationKindText(Kind()));
}

// Stores the user cost without recalculating, unlike ResetCost, which does both.
void CustomOperationItem::SetValue(double value) {
  if (m_operation) m_operation->SetCostOverride(value);
}

double CustomOperationItem::GetValue() { return m_operation ? m_operation->GetCost() : 0.0; }

void CustomOperationItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

// Only the assembly kind reports a time; the others answer 0. The stored time is in seconds and is
// given back in minutes.
void CustomOperationItem::GetTime(double& minutes) {
  minutes = 0.0;
  if (Kind() != kAssemblyOperationKind) return;
  auto* components = dynamic_cast<ComponentCustomOperationInterface*>(m_operation);
  if (!components) return;
  int32_t count = 1;
  const int32_t selected = static_cast<int32_t>(components->GetEntities().size());
  // Priced per component, the time counts once for each selected entity: 90 seconds with 4
  // selected gives 360 / 60 = 6 minutes. In another unit, or with nothing or one entity selected,
  // the count stays 1 and the same 90 seconds give 1.5 minutes.
  if (components->GetUnitType() == kPerComponentUnit && selected > 1) count = selected;
  minutes = components->GetTimeSeconds() * count / 60.0;
}

bool CustomOperationItem::IsValueOverridden() { return m_operation && m_operation->IsCostOverridden(); }

int CustomOperationItem::GetNodeKind() { return kCustomOperationItem; }

CString CustomOperationItem::GetImageName() { return CustomOperationImage(Kind()); }

void CustomOperationItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

// -1 removes the user cost. The owner is then recalculated; an operation without an owner just
// loses its user cost.
void CustomOperationItem::ResetCost() {
  if (!m_operation) return;
  m_operation->SetCostOverride(-1.0);
  if (CostEntityInterface* owner = m_operation->GetOwner()) mrv::tree::rows::RecalculateAndTell(owner, true);
}

// Does nothing without a bridge or an engine. The assembly kind has a page of its own, so the kind
// decides which one opens for this operation.
void CustomOperationItem::OpenOperationPage() {
  if (!m_operation) return;
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  std::shared_ptr<WeldmentPrjInterface> engine = bridge->GetEngine();
  if (!engine) return;
  if (Kind() == kAssemblyOperationKind) engine->ShowAssemblyOperationPage(false, m_operation);
  else engine->ShowCustomOperationPage(false, m_operation);
}

void CustomOperationItem::RemoveFromConfiguration() {
  if (!m_operation) return;
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge || !bridge->GetEngine()) return;
  // An assembly's operation skips the part. Otherwise the current part's configuration is used,
  // and the project's assembly configuration is looked up only when there is no part.
  PartInterface* part = m_ofAssembly ? nullptr : mrv::tree::rows::CurrentPart();
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  AssemblyConfigInterface* assembly = part ? nullptr : mrv::tree::rows::ProjectAssemblyConfiguration();
  // This test has to come before the row lets go of the operation: if no configuration is found,
  // the row must keep a working pointer.
  if (!configuration && !assembly) return;
  // The configuration destroys the operation: the row lets go of it first.
  CustomOperationInterface* operation = m_operation;
  // From here on the row's methods take their null branches, so the redraws and queries that a
  // recalculation may cause can't reach the destroyed operation. Only the local copy is handed to
  // the configuration.
  m_operation = nullptr;
  if (configuration) {
    configuration->RemoveCustomOperation(operation);
    mrv::tree::rows::RecalculateAndTell(configuration, true);
  } else {
    assembly->RemoveCustomOperation(operation);
    assembly->Recalculate(1);
  }
}

// ---- fixed-cost operation ----

CostCustomOperationItem::CostCustomOperationItem(mvcTreeView* tree, TreeViewNode* parent,
                                                 CostCustomOperationInterface* operation, HMODULE resourceModule)
    : TreeViewNode(parent), m_resourceModule(resourceModule), m_operation(operation) {
  if (tree) tree->InsertNode(this, parent);
  // The conditional covers a null operation, so a row without one keeps its show-value flag
  // unchanged. Unlike the custom operation above, no user-defined case is set apart here.
  if (CostEntityInterface* owner = m_operation ? m_operation->GetOwner() : nullptr)
    if (std::shared_ptr<TemplateInterface> costing = owner->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

CostCustomOperationItem::~CostCustomOperationItem() = default;

// Only a body can lock its fixed-cost operations. For another kind of owner, or none, the cast
// gives null and the row counts as unlocked.
bool CostCustomOperationItem::IsLocked() const {
  auto* body = dynamic_cast<BodyInterface*>(m_operation ? m_operation->GetOwner() : nullptr);
  return body && body->IsCustomOperationLocked();
}

CString CostCustomOperationItem::GetToolTip(int) { return m_operation ? m_operation->GetCostText() : CString(); }

void CostCustomOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  if (m_operation) {
    const bool overridden = m_operation->IsCostOverridden();
    // A locked row can lose its user cost but not gain or change one, and this holds whether or
    // not values are shown. An unlocked row offers its commands only while they are.
    if (IsLocked()) {
      if (overridden)
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CostCustomOperationItem::ResetCost);
    } else if (GetShowValue()) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &CostCustomOperationItem::EditCost, tree,
                        point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CostCustomOperationItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &CostCustomOperationItem::EditCost, tree,
                        point);
      }
    }
  }
  menu.Track(tree, point);
}

void CostCustomOperationItem::SelectInModel() {
  // The engine decides what a fixed cost shows; asked as the tree asks (appending), it changes nothing.
  if (m_operation) m_operation->ShowSelection(true);
}

bool CostCustomOperationItem::SetName(const CString& name) {
  if (m_operation) m_operation->SetText(name);
  return true;
}

void CostCustomOperationItem::GetName(CString& out) { out = m_operation ? m_operation->GetDisplayText() : CString(); }

// The per-part text is fixed here, as this row has no kind to choose a text by. It follows the
// name even when that is empty.
void CostCustomOperationItem::GetDisplayName(CString& out) {
  GetName(out);
  out += u" - ";
  out += LoadText(m_resourceModule, kPerPartText);
}

// Stores the cost only; recalculating is left to the caller.
void CostCustomOperationItem::SetValue(double value) {
  if (m_operation) m_operation->SetCostOverride(value);
}

double CostCustomOperationItem::GetValue() { return m_operation ? m_operation->GetCost() : 0.0; }

void CostCustomOperationItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

bool CostCustomOperationItem::IsValueOverridden() { return m_operation && m_operation->IsCostOverridden(); }

int CostCustomOperationItem::GetNodeKind() { return kCostCustomOperationItem; }

// Looks at the target's kind alone, so the answer doesn't depend on the operation or on a lock.
bool CostCustomOperationItem::CanDropOn(TreeViewNode* target) {
  return target && target->GetNodeKind() == kSheetMetalCustomOperationsFolder;
}

void CostCustomOperationItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

// Not tied to the lock: the menu offers this on locked rows too. The user cost must be removed
// before the owner is recalculated, or the old figure would be used again.
void CostCustomOperationItem::ResetCost() {
  if (!m_operation) return;
  m_operation->SetCostOverride(-1.0);
  if (CostEntityInterface* owner = m_operation->GetOwner()) mrv::tree::rows::RecalculateAndTell(owner, true);
}

}  // namespace Weldment
