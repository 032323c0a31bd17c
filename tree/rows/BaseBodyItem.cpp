// The body row base.
#include "BaseBodyItem.h"

#include <memory>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "MachiningBodyInterface.h"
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

BaseBodyItem::BaseBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule)
    : TreeViewNode(parent), m_body(body), m_resourceModule(resourceModule) {
  // The flag is set here only for machining bodies. Because this runs in the constructor, a
  // SetChanged override in a derived row would not be called.
  if (m_body && m_body->GetBodyType() == kMachiningType) SetChanged(true);
}

BaseBodyItem::~BaseBodyItem() = default;

// Derived rows call this from their constructors, after the base has stored m_body. If the body,
// its configuration or the template is missing, the flag keeps the value it had.
void BaseBodyItem::ShowValueFromTemplate() {
  ConfigInterface* configuration = m_body ? m_body->GetConfiguration() : nullptr;
  if (!configuration) return;
  if (std::shared_ptr<TemplateInterface> costing = configuration->GetTemplate())
    SetShowValue(!costing->IsProtectedCopy());
}

void BaseBodyItem::Activate() {
  if (!m_body) return;
  // A custom-cost body in a no-cost row is left alone. The kind comes from the virtual
  // GetNodeKind, so the derived row decides.
  if (GetNodeKind() == kNoCostBodyItem && m_body->GetBodyType() == kCustomCostType) return;
  ConfigInterface* configuration = m_body->GetConfiguration();
  // The cast gives null when the model is not a part, and activation then does nothing.
  auto* part = configuration ? dynamic_cast<PartInterface*>(configuration->GetModel()) : nullptr;
  if (part) part->ActivateBody(m_body, true);
}

// Dereferences m_body without a test, so callers must check it first. A total of 0 with a user
// cost present does not count as lacking: someone chose that figure.
bool BaseBodyItem::LacksCost() { return m_body->GetTotalCost(false, nullptr) <= 0.0 && !m_body->HasCustomCost(); }

// The order of the tests decides which reason is shown: an excluded body whose total is 0 reports
// the exclusion, not the missing cost. The cost text appears only when none of the three reasons
// applies.
CString BaseBodyItem::GetToolTip(int) {
  if (!m_body) return CString();
  if (m_body->IsExcluded()) return LoadText(m_resourceModule, kExcludedTip);
  if (m_body->GetCostsPending() != 0) return LoadText(m_resourceModule, kBodyProblemTip);
  if (LacksCost()) return LoadText(m_resourceModule, kNoCostTip);
  CString text;
  m_body->GetCostText(&text);
  return text;
}

void BaseBodyItem::AddExcludeEntry(mvcEventMenu& menu) {
  const bool excluded = m_body && m_body->IsExcluded();
  // One entry serves both directions. The caption names the opposite of the current state and
  // !excluded is bound as the argument, so an included body gets the exclude caption and
  // ApplyExcluded(true).
  menu.AppendItem(LoadText(m_resourceModule, excluded ? kIncludeText : kExcludeText),
                  static_cast<BaseBodyItem*>(this), &BaseBodyItem::ApplyExcluded, !excluded);
}

void BaseBodyItem::AddRefreshEntry(mvcEventMenu& menu) {
  if (m_body && m_body->IsHostBodyValid() && !m_body->IsExcluded())
    menu.AppendItem(LoadText(m_resourceModule, kRefreshText), static_cast<BaseBodyItem*>(this),
                    &BaseBodyItem::RefreshBody);
}

// An excluded body gets no cost entries, only the one to include it again. While values are
// hidden, a cost cannot be entered, but an existing user cost can still be removed.
void BaseBodyItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  if (m_body && !m_body->IsExcluded()) {
    const bool overridden = m_body->HasCustomCost();
    if (GetShowValue()) {
      if (overridden) {
        const unsigned edit = m_body->GetBodyType() == kCustomCostType ? kEnterCostText : kEditUserCostText;
        menu.AppendItem(LoadText(m_resourceModule, edit), this, &BaseBodyItem::EditCost, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &BaseBodyItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterCostText), this, &BaseBodyItem::EditCost, tree, point);
      }
    } else if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &BaseBodyItem::ResetCost);
    }
  }
  AddExcludeEntry(menu);
  AddRefreshEntry(menu);
  menu.Track(tree, point);
}

void BaseBodyItem::SelectInModel() {
  if (m_body) m_body->SelectInModel();
}

void BaseBodyItem::GetName(CString& out) { out = m_body ? m_body->GetName() : CString(); }

// The value must go through unchanged, negatives too: the folder reset passes -1.0 here to remove
// a user cost.
void BaseBodyItem::SetValue(double value) {
  if (m_body) m_body->SetCustomCost(value, true);
}

// The calculated total is for one body and is multiplied by the number of identical bodies; a user
// cost already stands for the whole row. With a total of 12.5 and 4 bodies the row shows 50, while
// a user cost of 30 stays 30.
double BaseBodyItem::GetValue() {
  if (!m_body || m_body->IsExcluded()) return 0.0;
  const double total = m_body->GetTotalCost(false, nullptr);
  return m_body->HasCustomCost() ? total : total * m_body->GetBodyCount();
}

void BaseBodyItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

void BaseBodyItem::GetTime(double& minutes) { minutes = m_body ? m_body->GetTime() : 0.0; }

bool BaseBodyItem::IsTimeEditable() { return m_body && m_body->GetBodyType() == kMachiningType; }

void BaseBodyItem::SetTime(double minutes) {
  if (!m_body || m_body->GetBodyType() != kMachiningType) return;
  if (auto* machining = dynamic_cast<MachiningBodyInterface*>(m_body)) machining->SetTimeOverride(minutes);
}

bool BaseBodyItem::IsTimeOverridden() { return m_body && m_body->HasTimeOverride(); }

bool BaseBodyItem::IsValueOverridden() { return m_body && m_body->HasCustomCost(); }

// Sets the flag without recalculating, unlike ApplyExcluded, so a caller that needs new sums must
// ask for them.
void BaseBodyItem::SetNoCost(bool excluded) {
  if (m_body) m_body->SetExcluded(excluded);
}

bool BaseBodyItem::IsNoCost() { return m_body && m_body->IsExcluded(); }

void BaseBodyItem::MarkUpdatePending() {
  ConfigInterface* configuration = m_body ? m_body->GetConfiguration() : nullptr;
  auto* part = configuration ? dynamic_cast<PartInterface*>(configuration->GetModel()) : nullptr;
  if (part) part->SetBodyUpdatePending(true);
}

void BaseBodyItem::SetConfigurationNoCost() { MarkUpdatePending(); }

void BaseBodyItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void BaseBodyItem::ResetCost() {
  if (!m_body) return;
  // -1.0 means "no user cost", whereas 0.0 is a real user cost of nothing. The value is cleared
  // before the recalculation so that the new sums no longer use it.
  m_body->SetCustomCost(-1.0, false);
  if (ConfigInterface* configuration = m_body->GetConfiguration()) mrv::tree::rows::RecalculateAndTell(configuration, true);
}

// Excluding a body recalculates its whole configuration. So does including one that has no known
// total or that carries a user cost.
void BaseBodyItem::ApplyExcluded(bool excluded) {
  if (!m_body) return;
  m_body->SetExcluded(excluded);
  // A body whose cost is already known comes back by refreshing only itself.
  if (!excluded && m_body->HasTotalCost() && !m_body->HasCustomCost()) {
    m_body->RefreshFromModel(true);
    return;
  }
  if (ConfigInterface* configuration = m_body->GetConfiguration()) mrv::tree::rows::RecalculateAndTell(configuration, true);
}

void BaseBodyItem::RefreshBody() {
  if (!m_body) return;
  // The part is marked before the recalculation starts, and the body itself is recalculated, not
  // its configuration.
  MarkUpdatePending();
  mrv::tree::rows::RecalculateAndTell(m_body, false);
}

bool BaseBodyItem::DropBodyOn(TreeViewNode* target) {
  if (!target || !m_body) return false;
  const int kind = target->GetNodeKind();
  // A row that already sits in a folder of the target's kind is refused first, so dropping a
  // no-cost row onto its own folder does not write the 0 again.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind != kNoCostAssignedBodiesFolder) return false;
  m_body->SetCustomCost(0.0, false);
  return true;
}

}  // namespace Weldment
