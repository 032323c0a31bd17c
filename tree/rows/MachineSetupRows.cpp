// The machine setup rows of a machined body's costing tree.
#include "MachineSetupRows.h"

#include <memory>

#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "RowSupport.h"
#include "SetupGroupRows.h"
#include "SheetMetalFolders.h"
#include "TemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"
#include "mvmBaseSetupGroupInterface.h"
#include "mvmSetupGroupInterface.h"

namespace Weldment::Machining {

namespace {
// Shows the handling cost of one setup group as a tree row and lets the user override it, with the
// plain folder that holds such rows. The row keeps no cost of its own: reads go to the group, and
// so do writes. The removing and zeroing commands store their value in the group first and then
// recalculate the group's body, while SetValue only stores. A row without a group answers empty
// text and zero.
CPoint MachineSetupMenuPoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }
}  // namespace

int MachineSetupCostSubFolder::GetNodeKind() { return kMachineSetupsFolderKind; }

void MachineSetupCostSubFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  // Expanding or collapsing is the one entry here, so an empty folder opens no menu at all.
  if (!HasChildren()) return;
  mvcEventMenu menu;
  SheetMetal::AddExpandEntry(*this, menu, tree);
  menu.Track(tree, MachineSetupMenuPoint(screenPoint));
}

// Whether the row shows its value is read from the body's template once, at construction; a later
// change of the template's setting does not reach an existing row through this code.
MachineSetupCostItem::MachineSetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvmBaseSetupGroupInterface* group,
                                           HMODULE resourceModule)
    : TreeViewNode(nullptr), m_group(group), m_resourceModule(resourceModule) {
  if (tree) tree->InsertNode(this, parent);
  if (MachiningBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

MachiningBodyInterface* MachineSetupCostItem::Body() const { return m_group ? m_group->GetBody() : nullptr; }

CString MachineSetupCostItem::GetToolTip(int) {
  if (IsTimeMode()) {
    CString text;
    GetValueText(text);
    return text;
  }
  auto* group = dynamic_cast<mvmSetupGroupInterface*>(m_group);
  if (!group) return CString();
  return SetupGroupMachineTip(*group, m_resourceModule,
                              mrv::tree::rows::LoadText(m_resourceModule, texts::kTakesAllSetupsTip));
}

void MachineSetupCostItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = MachineSetupMenuPoint(screenPoint);
  mvcEventMenu menu;
  if (m_group) {
    const bool costSet = m_group->HasUserHandlingCost();
    const auto text = [this](unsigned id) { return mrv::tree::rows::LoadText(m_resourceModule, id); };
    // With values hidden there is nothing to edit, so the menu offers just the removal of an
    // existing user cost. With values shown, a user cost of 0.0 gives edit and remove but no zero
    // entry, and a calculated cost of 8.0 gives enter and zero.
    if (GetShowValue()) {
      menu.AppendItem(text(costSet ? texts::kEditOperationCostText : texts::kEnterOperationCostText), this,
                      &MachineSetupCostItem::EditCost, tree, point);
      if (costSet) menu.AppendItem(text(texts::kRemoveOperationCostText), this, &MachineSetupCostItem::ResetCost);
      if (m_group->GetHandlingCost() > 0.0) {
        menu.AppendSeparator();
        menu.AppendItem(text(texts::kZeroOperationCostText), this, &MachineSetupCostItem::ZeroCost);
      }
    } else if (costSet) {
      menu.AppendItem(text(texts::kRemoveOperationCostText), this, &MachineSetupCostItem::ResetCost);
    }
  }
  menu.Track(tree, point);
}

void MachineSetupCostItem::SelectInModel() {
  if (m_group) m_group->Select(false);
}

void MachineSetupCostItem::GetName(CString& out) { out = m_group ? m_group->GetName() : CString(); }

// Stores without recalculating, unlike ResetCost and ZeroCost, so the totals are left to the
// caller.
void MachineSetupCostItem::SetValue(double cost) {
  if (m_group) m_group->SetUserHandlingCost(cost);
}

double MachineSetupCostItem::GetValue() { return m_group ? m_group->GetHandlingCost() : 0.0; }

void MachineSetupCostItem::GetEditText(CString& out) { out = mrv::tree::rows::FormatValue(12, GetValue(), 2); }

void MachineSetupCostItem::GetTime(double& minutes) { minutes = m_group ? m_group->GetHandlingTime() : 0.0; }

bool MachineSetupCostItem::IsValueOverridden() { return m_group && m_group->HasUserHandlingCost(); }

void MachineSetupCostItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void MachineSetupCostItem::ResetCost() {
  if (!m_group) return;
  // -1.0 means "no user cost", which is why it differs from the 0.0 in ZeroCost: that is a real
  // user cost of nothing. The store must come before the recalculation, or the totals would still
  // use the old cost.
  m_group->SetUserHandlingCost(-1.0);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

void MachineSetupCostItem::ZeroCost() {
  if (!m_group) return;
  m_group->SetUserHandlingCost(0.0);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

}  // namespace Weldment::Machining
