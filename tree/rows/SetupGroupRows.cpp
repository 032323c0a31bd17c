// The setup-cost rows of a machined body's costing tree.
#include "SetupGroupRows.h"

#include <cmath>
#include <memory>

#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "SetupCostInfo.h"
#include "SheetMetalFolders.h"
#include "TemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"
#include "mvmCustomSetupGroupInterface.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmSetupGroupInterface.h"
#include "AdditiveMachineInfo.h"
#include "MoldMachineInfo.h"
#include "mvmMachineInfo.h"

#include "ui/mfc/MessageBoxes.h"

namespace Weldment::Machining {

namespace setuprows {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;

// Values of GetBodyType that the rows choose by. TakesGroupMoves, MachineName,
// SetupGroupMachineTip and the default entry in SetupCostItem's menu compare against them; a type
// not listed here takes no group moves and looks its machine up in the default branch of
// MachineName.
constexpr int32_t kMachiningBody = 1;
constexpr int32_t kWeldmentBody = 3;
constexpr int32_t kPlasticBody = 4;
constexpr int32_t kCastingBody = 5;
constexpr int32_t kAdditiveBody = 6;

// A menu call may come without a point; the menu then opens at a default CPoint instead of reading
// through null.
CPoint SetupMenuPoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }

// A null body counts as type 0, which matches neither constant, so the answer is false. Callers
// rely on this: once it answers true, the body they passed is not null.
bool TakesGroupMoves(MachiningBodyInterface* body) {
  const int32_t type = body ? body->GetBodyType() : 0;
  return type == kMachiningBody || type == kWeldmentBody;
}

// The name of the machine a group of `type` is set up on; empty when the template has no such machine.
CString MachineName(MachiningTemplateInterface& costing, int32_t type, int32_t machineId) {
  // The same id is looked up in a different machine table for each body type, so an id means
  // nothing without its type. Plastic and casting share the mold table, and the flag tells them
  // apart: true for type 4, false for type 5.
  switch (type) {
    case kPlasticBody:
    case kCastingBody:
      if (auto machine = costing.GetMoldMachine(machineId, type == kPlasticBody)) return machine->name;
      return CString();
    case kAdditiveBody:
      if (auto machine = costing.GetAdditiveMfgMachine(machineId)) return machine->name;
      return CString();
    default:
      if (auto machine = costing.GetMachine(machineId)) return machine->name;
      return CString();
  }
}

// Tells whether a cut group consists of end cuts alone, which lets SetupGroupMachineTip fall back
// to the end-cut machines. One member of another type is enough for false.
bool OnlyEndCuts(mvmBaseSetupGroupInterface& group) {
  std::list<mvcSetupCostInterface*> members;
  group.CollectSetups(members, 0);
  // Without this test an empty group would pass the loop and count as all end cuts.
  if (members.empty()) return false;
  for (mvcSetupCostInterface* member : members)
    if (member->GetType() != mvcSetupCostTypeEnum::EndCutSetup) return false;
  return true;
}
}  // namespace setuprows

// ---- folders ----

int SetupCostFolder::GetNodeKind() { return kSetupCostFolderKind; }

// Adds up the child counts of the sub-folders, not the sub-folders themselves: with counts of 2, 0
// and 3 the title reads "title (5)". A sub-folder without children is skipped, and a sum of 0
// leaves the bare title. The count is put together on each call, so m_displayTitle must stay free
// of it.
void SetupCostFolder::GetDisplayName(CString& out) {
  int count = 0;
  for (TreeViewNode* child : m_children)
    if (child && child->HasChildren()) count += child->GetChildCount();
  if (count > 0) out.Format(u"%s (%i)", static_cast<const char16_t*>(m_displayTitle), count);
  else out = m_displayTitle;
}

void SetupCostFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  // The expand or collapse entry is the only one here, and AddExpandEntry adds none for an empty
  // folder, so the method leaves before it would track a menu with no entries.
  if (!HasChildren()) return;
  mvcEventMenu menu;
  SheetMetal::AddExpandEntry(*this, menu, tree);
  menu.Track(tree, setuprows::SetupMenuPoint(screenPoint));
}

int OperationSetupCostSubFolder::GetNodeKind() { return kOperationSetupsFolderKind; }

void OperationSetupCostSubFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  // On other body types there is no menu at all, so expanding and resetting by menu are left out
  // together with the new group.
  if (!setuprows::TakesGroupMoves(m_body)) return;
  mvcEventMenu menu;
  menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kNewSetupGroupText), this,
                  &OperationSetupCostSubFolder::AddSetupGroup);
  SheetMetal::AddExpandEntry(*this, menu, tree);
  AddResetEntry(menu);
  menu.Track(tree, setuprows::SetupMenuPoint(screenPoint));
}

void OperationSetupCostSubFolder::AddSetupGroup() {
  // Checked again because the method is public and can be called without the menu. It also covers
  // the null body, as TakesGroupMoves answers false for it.
  if (!setuprows::TakesGroupMoves(m_body)) return;
  m_body->AddSetupGroup(0, mvuVec3d(), false);
  // The group is added first and the body recalculated afterwards, so the new costs already take
  // the changed grouping into account. The other commands that change a body keep this order.
  mrv::tree::rows::RecalculateAndTell(m_body, true);
}

int CustomSetupCostSubFolder::GetNodeKind() { return kCustomSetupsFolderKind; }

void CustomSetupCostSubFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  // Without a body or a template there is no reader and the list stays empty; the menu then goes
  // without its template sub-menu.
  std::shared_ptr<MachiningTemplateInterface> costing = m_body ? m_body->GetMachiningTemplate() : nullptr;
  std::vector<SetupCostInfo> rows;
  if (auto reader = costing ? costing->GetSetupCosts() : nullptr)
    while (std::unique_ptr<SetupCostInfo> row = reader->GetNext()) rows.push_back(*row);
  // The rows are read before the sub-menu is made, so that a template without setup costs leaves
  // no empty sub-menu behind.
  if (!rows.empty()) {
    HMENU sub = menu.AppendSubMenu(setuprows::LoadText(m_resourceModule, texts::kAddTemplateSetupCostText));
    // Each entry carries its row's id, which AddTemplateSetupCost passes on to the body. The names
    // serve only as labels, so two rows of the same name still add different setup costs.
    for (const SetupCostInfo& row : rows)
      menu.AppendItem(row.name, this, &CustomSetupCostSubFolder::AddTemplateSetupCost, row.id, sub);
  }
  menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kAddUserSetupCostText), this,
                  &CustomSetupCostSubFolder::AddUserSetupCost);
  SheetMetal::AddExpandEntry(*this, menu, tree);
  menu.Track(tree, setuprows::SetupMenuPoint(screenPoint));
}

void CustomSetupCostSubFolder::AddTemplateSetupCost(int32_t rowId) {
  if (!m_body) return;
  m_body->AddTemplateSetup(rowId);
  mrv::tree::rows::RecalculateAndTell(m_body, true);
}

void CustomSetupCostSubFolder::AddUserSetupCost() {
  if (!m_body) return;
  m_body->AddLocalSetup();
  mrv::tree::rows::RecalculateAndTell(m_body, true);
}

// ---- groups ----

SetupGroupItem::SetupGroupItem(TreeViewNode* parent, mvmBaseSetupGroupInterface* group, HMODULE resourceModule)
    : TreeViewNode(parent), m_group(group), m_resourceModule(resourceModule) {
  // Body() reads m_group, which the initializer list has already set. The template's detail
  // setting decides whether the row shows its value, and through GetShowValue also which entries
  // its menu offers; without a body or template the base class's setting stays.
  m_changed = true;
  if (MachiningBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

// Null as soon as the row has no group, which is the case after a successful DeleteGroup. The
// commands test it and then do nothing.
MachiningBodyInterface* SetupGroupItem::Body() const { return m_group ? m_group->GetBody() : nullptr; }

// Replaces whatever the list held; it does not append. The list receives the row pointers, and
// their ownership stays with the tree.
void SetupGroupItem::GetChildren(std::list<TreeViewNode*>& out) { out.assign(m_rows.begin(), m_rows.end()); }

void SetupGroupItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  // One point serves both the menu and the value editor: EditCost hands it to the tree, so that
  // the edit begins where the menu was opened.
  const CPoint point = setuprows::SetupMenuPoint(screenPoint);
  mvcEventMenu menu;
  // The entries deal with cost, so none is offered while the row shows times.
  if (m_group && !IsTimeMode()) {
    const bool costSet = m_group->HasUserSetupCost();
    // With values shown, a group with a user cost offers edit and remove, one without offers
    // enter. With values hidden only the removal of an existing user cost remains, since the user
    // could not see what is being entered.
    if (GetShowValue()) {
      menu.AppendItem(setuprows::LoadText(m_resourceModule, costSet ? texts::kEditOperationCostText : texts::kEnterOperationCostText),
                      this, &SetupGroupItem::EditCost, tree, point);
      if (costSet)
        menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kRemoveOperationCostText), this, &SetupGroupItem::ResetCost);
      // Only an empty group can be deleted, so no member loses its group this way. The name is
      // taken while the menu is built and travels with the command.
      if (m_group->IsEmpty())
        menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kDeleteSetupGroupText), this,
                        &SetupGroupItem::DeleteGroup, m_group->GetName());
      // A cost that is already 0 gets no entry for zeroing it.
      if (m_group->GetSetupCost() > 0.0) {
        menu.AppendSeparator();
        menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kZeroOperationCostText), this, &SetupGroupItem::ZeroCost);
      }
    } else if (costSet) {
      menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kRemoveOperationCostText), this, &SetupGroupItem::ResetCost);
    }
  }
  menu.Track(tree, point);
}

void SetupGroupItem::SelectInModel() {
  if (m_group) m_group->Select(false);
}

// The body looks the group up by its old name, so that name is read from the group and passed
// along with the new one. The rename itself goes through RenameInBody, which each derived row
// directs to its own group list. True tells the caller that the name stands, false that it was
// refused.
bool SetupGroupItem::SetName(const CString& name) {
  MachiningBodyInterface* body = Body();
  if (!m_group || !body) return false;
  // A name equal to the present one apart from case counts as accepted: no rename, no message and
  // no recalculation.
  if (name.CompareNoCase(m_group->GetName()) == 0) return true;
  CString trimmed = name;
  trimmed.Trim();
  // The trimmed copy serves only to refuse a name made of blanks, such as three spaces, before the
  // body is asked. The body receives the name as it was typed.
  const bool renamed = !trimmed.IsEmpty() && RenameInBody(*body, m_group->GetName(), name);
  if (!renamed) {
    AfxMessageBox(setuprows::LoadText(m_resourceModule, texts::kSetupGroupNameTakenText), MB_OK);
    return false;
  }
  mrv::tree::rows::RecalculateAndTell(body, true);
  return true;
}

void SetupGroupItem::GetName(CString& out) { out = m_group ? m_group->GetName() : CString(); }

void SetupGroupItem::SetValue(double cost) {
  // Closing the editor without a change must not turn a calculated cost into a user cost. With a
  // calculated cost of 12.5, entering 12.5 stores nothing, while 12.6 differs by more than 1e-8
  // and becomes the user cost. No recalculation happens here, unlike in ResetCost and ZeroCost.
  if (m_group && std::fabs(cost - m_group->GetSetupCost()) > 1e-8) m_group->SetUserSetupCost(cost);
}

double SetupGroupItem::GetValue() { return m_group ? m_group->GetSetupCost() : 0.0; }

void SetupGroupItem::GetValueHitText(CString& out) {
  out.Format(u"[%s]", static_cast<const char16_t*>(setuprows::FormatValue(3, GetValue(), 2)));
}

void SetupGroupItem::GetEditText(CString& out) { out = setuprows::FormatValue(12, GetValue(), 2); }

void SetupGroupItem::GetTime(double& minutes) { minutes = m_group ? m_group->GetSetupTime() : 0.0; }

void SetupGroupItem::SetTime(double minutes) {
  // The same tolerance as in SetValue keeps a calculated time from becoming a user time when it is
  // merely confirmed.
  if (m_group && std::fabs(minutes - m_group->GetSetupTime()) > 1e-8) m_group->SetUserSetupTime(minutes);
}

bool SetupGroupItem::IsValueOverridden() { return m_group && m_group->HasUserSetupCost(); }

void SetupGroupItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  // Only opens the tree's editor at the point; the cost itself is not changed here.
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void SetupGroupItem::ResetCost() {
  if (!m_group) return;
  // The value -1.0 takes the user cost back, where ZeroCost passes 0.0. The two must not be mixed
  // up: zero is a cost in its own right, which the row goes on showing as entered.
  m_group->SetUserSetupCost(-1.0);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

void SetupGroupItem::ZeroCost() {
  if (!m_group) return;
  m_group->SetUserSetupCost(0.0);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

// The name comes by value, so it stays valid while the group that supplied it is destroyed.
void SetupGroupItem::DeleteGroup(CString name) {
  // The body is fetched before the delete, because Body() goes through m_group and would answer
  // null afterwards; the recalculation at the end needs it.
  MachiningBodyInterface* body = Body();
  if (!body) return;
  // The group is gone after the delete: the row does not reach it again before the rebuild.
  if (DeleteInBody(*body, name)) m_group = nullptr;
  mrv::tree::rows::RecalculateAndTell(body, true);
}

int SetupCostOperationItem::GetNodeKind() { return kSetupCostOperationKind; }

CString SetupCostOperationItem::GetToolTip(int) {
  // In time mode the tooltip repeats the row's value text instead of naming a machine.
  if (IsTimeMode()) {
    CString text;
    GetValueText(text);
    return text;
  }
  const CString prefix = setuprows::LoadText(m_resourceModule, texts::kSetupMachinePrefixTip);
  // The order of the casts sorts the groups: a custom group shows its key after the prefix, a
  // plain setup group has its machine looked up, and a null or other group gives an empty tooltip,
  // since a cast of null yields null.
  if (auto* custom = dynamic_cast<mvmCustomSetupGroupInterface*>(m_group)) return prefix + custom->GetKey();
  auto* group = dynamic_cast<mvmSetupGroupInterface*>(m_group);
  if (!group) return CString();
  return SetupGroupMachineTip(*group, m_resourceModule,
                              prefix + setuprows::LoadText(m_resourceModule, texts::kTakesAllSetupsTip));
}

// Finds the machine in a fixed order: groups over several machines first, then cut groups outside
// weldments, then groups without a machine, then weldment cut groups, and the machine table of the
// body type last. Each step relies on the earlier ones having returned.
CString SetupGroupMachineTip(mvmSetupGroupInterface& group, HMODULE resourceModule, const CString& takesAll) {
  MachiningBodyInterface* body = group.GetBody();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  if (!costing) return CString();
  // A group that takes the setups of every machine is not set up on one.
  if (group.IsMultiMachine()) return takesAll;
  const CString prefix = setuprows::LoadText(resourceModule, texts::kSetupMachinePrefixTip);
  const int32_t type = body->GetBodyType();
  const int32_t machineId = group.GetMachineId();
  // Both 0 and -1 stand for no machine. The flag is only used after the cut branch below, which
  // looks its id up whatever the value.
  const bool noMachine = machineId == 0 || machineId == -1;
  // A cut group outside a weldment is named by the cut cost row for its id and the body's
  // material. If there is no such row, the id may belong to an end-cut machine, but that is tried
  // only when all members are end cuts. This branch returns in every case, so such a group never
  // gets the text for a missing machine.
  if (group.IsCutGroup() && type != setuprows::kWeldmentBody) {
    if (auto row = costing->GetCutOperationCostById(machineId, body->GetMaterialId())) return prefix + row->machine_name;
    if (setuprows::OnlyEndCuts(group))
      if (auto machine = costing->GetEndCutMachine(machineId)) return prefix + machine->name;
    return CString();
  }
  if (noMachine) return setuprows::LoadText(resourceModule, texts::kNoSetupMachineTip);
  // Only weldment bodies still get here with a cut group. With id 0 the line above has already
  // answered; with id 7 the end-cut machine 7 is named, or the tooltip stays empty if the template
  // has none.
  if (group.IsCutGroup()) {
    auto machine = costing->GetEndCutMachine(machineId);
    return machine ? prefix + machine->name : CString();
  }
  const CString name = setuprows::MachineName(*costing, type, machineId);
  // The prefix is left off when no machine was found, so that the tooltip does not show a label
  // with nothing behind it.
  return name.IsEmpty() ? CString() : prefix + name;
}

// Setup groups are held by the body under their names, in a list apart from the custom setup-cost
// groups. The custom row overrides the same two methods with the calls for its own list.
bool SetupCostOperationItem::RenameInBody(MachiningBodyInterface& body, const CString& oldName, const CString& newName) {
  return body.RenameSetupGroup(oldName, newName);
}

bool SetupCostOperationItem::DeleteInBody(MachiningBodyInterface& body, const CString& name) {
  return body.DeleteSetupGroup(name);
}

CustomSetupCostOperationItem::CustomSetupCostOperationItem(TreeViewNode* parent, mvmCustomSetupGroupInterface* group,
                                                           HMODULE resourceModule)
    : SetupGroupItem(parent, group, resourceModule), m_custom(group) {}

CString CustomSetupCostOperationItem::GetToolTip(int) {
  return m_custom ? setuprows::LoadText(m_resourceModule, texts::kSetupMachinePrefixTip) + m_custom->GetKey() : CString();
}

int CustomSetupCostOperationItem::GetNodeKind() { return kCustomSetupCostOperationKind; }

bool CustomSetupCostOperationItem::RenameInBody(MachiningBodyInterface& body, const CString& oldName,
                                                const CString& newName) {
  return body.RenameFeatureSetupGroup(oldName, newName);
}

// The group stands in the custom setup-cost list: the delete looks there.
bool CustomSetupCostOperationItem::DeleteInBody(MachiningBodyInterface& body, const CString& name) {
  return body.DeleteFeatureSetupGroup(name);
}

// ---- members ----

SetupCostFeatureItem::SetupCostFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* member,
                                           HMODULE resourceModule)
    : TreeViewNode(nullptr), m_member(member), m_resourceModule(resourceModule) {
  // The base class gets no parent; the tree receives it here with the row. Without a tree the row
  // is not inserted anywhere, and its values count as shown.
  if (tree) tree->InsertNode(this, parent);
  SetShowValue(tree ? tree->GetShowValues() : true);
}

// The row keeps no body of its own but asks the group row above it. Under a parent of another
// kind, or a group row that has let go of its group, the result is null and the commands do
// nothing.
MachiningBodyInterface* SetupCostFeatureItem::Body() const {
  auto* group = dynamic_cast<SetupGroupItem*>(m_parent);
  return group ? group->Body() : nullptr;
}

bool SetupCostFeatureItem::MayMoveToGroups() const { return setuprows::TakesGroupMoves(Body()); }

void SetupCostFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_member && body) {
    // Asks the body for the groups this member may go to; an empty answer leaves the sub-menu out.
    std::list<CString> names;
    body->GetSetupGroupChoices(m_member, names, false, false);
    if (!names.empty()) {
      HMENU sub = menu.AppendSubMenu(setuprows::LoadText(m_resourceModule, texts::kMoveToSetupText));
      for (const CString& name : names) menu.AppendItem(name, this, &SetupCostFeatureItem::MoveToGroup, name, sub);
    }
    // A group name on the member marks it as placed by the user. Without one it already stands in
    // its default place and there is nothing to return from.
    if (!m_member->GetGroupName().IsEmpty())
      menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kDefaultSetupText), this,
                      &SetupCostFeatureItem::ReturnToDefault);
    if (MayMoveToGroups())
      menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kNewSetupText), this, &SetupCostFeatureItem::MoveToNewGroup);
  }
  menu.Track(tree, setuprows::SetupMenuPoint(screenPoint));
}

void SetupCostFeatureItem::SelectInModel() {
  if (m_member) m_member->Select(false, false);
}

void SetupCostFeatureItem::GetName(CString& out) { out = m_member ? m_member->GetName() : CString(); }

int SetupCostFeatureItem::GetNodeKind() { return kSetupCostFeatureKind; }

// Accepts rows of plain setup groups only; custom setup-cost groups have another node kind and
// take SetupCostItem rows instead.
bool SetupCostFeatureItem::CanDropOn(TreeViewNode* target) {
  return target && m_member && target->GetNodeKind() == kSetupCostOperationKind && MayMoveToGroups();
}

bool SetupCostFeatureItem::DropOn(TreeViewNode* target) {
  MachiningBodyInterface* body = Body();
  // Dropping a member on the group it already stands in answers false, so it counts as no change.
  if (!CanDropOn(target) || !body || target == m_parent) return false;
  CString name;
  target->GetName(name);
  // The group is addressed by its name. The test stands before the removal, because a member taken
  // out first and then refused for an empty name would be left in no group.
  if (name.IsEmpty()) return false;
  body->RemoveFeatureFromSetupGroups(m_member);
  body->AddFeatureToSetupGroup(name, m_member, true);
  return true;
}

void SetupCostFeatureItem::MoveToGroup(CString name) {
  MachiningBodyInterface* body = Body();
  if (!body || !m_member) return;
  // Taken out of its present group before it is added to the new one, so that the member does not
  // stand in two groups and have its setup counted in both.
  body->RemoveFeatureFromSetupGroups(m_member);
  body->AddFeatureToSetupGroup(name, m_member, true);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void SetupCostFeatureItem::ReturnToDefault() {
  MachiningBodyInterface* body = Body();
  if (!body || !m_member) return;
  // Both steps are needed: clearing the name drops the wish for a certain group, and the removal
  // takes the member out of the one it stands in. The recalculation follows once both are done.
  m_member->SetGroupName(CString());
  body->RemoveFeatureFromSetupGroups(m_member);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void SetupCostFeatureItem::MoveToNewGroup() {
  MachiningBodyInterface* body = Body();
  // MayMoveToGroups is false for a null body, so the body needs no test of its own before it is
  // used below.
  if (!m_member || !MayMoveToGroups()) return;
  body->MoveFeatureToNewSetupGroup(m_member);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

// ---- setup costs of the custom setup-cost groups ----

SetupCostItem::SetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* member,
                             HMODULE resourceModule)
    : TreeViewNode(nullptr), m_member(member), m_resourceModule(resourceModule) {
  if (tree) tree->InsertNode(this, parent);
  // A custom setup the user defined shows its value even where the tree hides values; other setup
  // costs follow the tree's setting. Without a tree the value is shown.
  const bool ownDefinition = member && member->GetType() == mvcSetupCostTypeEnum::CustomSetup && member->IsUserDefined();
  SetShowValue(ownDefinition || !tree || tree->GetShowValues());
}

MachiningBodyInterface* SetupCostItem::Body() const {
  auto* group = dynamic_cast<SetupGroupItem*>(m_parent);
  return group ? group->Body() : nullptr;
}

// The group the row stands under is the one that holds its setup cost: the tree made the row from its members.
CString SetupCostItem::GroupName() const {
  auto* group = dynamic_cast<SetupGroupItem*>(m_parent);
  return group && group->GetGroup() ? group->GetGroup()->GetName() : CString();
}

void SetupCostItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_member && body) {
    // Setups of the CustomSetup type get no delete entry, and DeleteSetupCost refuses them as
    // well, so both conditions must be changed together.
    if (m_member->GetType() != mvcSetupCostTypeEnum::CustomSetup)
      menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kDeleteSetupCostText), this,
                      &SetupCostItem::DeleteSetupCost);
    const CString own = GroupName();
    std::list<CString> names;
    // The body leaves out the group named here, so the sub-menu lists only other groups. Without
    // an own name the question is not asked and there is nothing to move to.
    if (!own.IsEmpty()) body->GetOtherFeatureSetupGroupNames(own, names);
    if (!names.empty()) {
      HMENU sub = menu.AppendSubMenu(setuprows::LoadText(m_resourceModule, texts::kMoveToSetupText));
      for (const CString& name : names) menu.AppendItem(name, this, &SetupCostItem::MoveToGroup, name, sub);
    }
    // A weldment body places its setup costs by itself.
    if (body->GetBodyType() == setuprows::kMachiningBody && !m_member->GetGroupName().IsEmpty())
      menu.AppendItem(setuprows::LoadText(m_resourceModule, texts::kDefaultSetupText), this,
                      &SetupCostItem::ReturnToDefault);
  }
  menu.Track(tree, setuprows::SetupMenuPoint(screenPoint));
}

void SetupCostItem::SelectInModel() {
  if (m_member) m_member->Select(false, false);
}

bool SetupCostItem::SetName(const CString& name) {
  // The name goes straight to the setup cost, without a check for duplicates and without a
  // recalculation. The row itself reports CanRename as false.
  if (m_member) m_member->SetName(name);
  return true;
}

void SetupCostItem::GetName(CString& out) { out = m_member ? m_member->GetName() : CString(); }

void SetupCostItem::SetValue(double cost) {
  if (m_member) m_member->SetUserCost(cost);
}

double SetupCostItem::GetValue() { return m_member ? m_member->GetCost() : 0.0; }

bool SetupCostItem::IsValueOverridden() { return m_member && m_member->HasUserCost(); }

int SetupCostItem::GetNodeKind() { return kSetupCostItemKind; }

// Takes custom setup-cost groups only, the counterpart of the rule in SetupCostFeatureItem. The
// body type plays no part here.
bool SetupCostItem::CanDropOn(TreeViewNode* target) {
  return m_member && target && target->GetNodeKind() == kCustomSetupCostOperationKind;
}

bool SetupCostItem::DropOn(TreeViewNode* target) {
  MachiningBodyInterface* body = Body();
  // A drop on the group it stands in moves nothing.
  if (!CanDropOn(target) || !body || target == m_parent) return false;
  CString name;
  target->GetName(name);
  if (name.IsEmpty()) return false;
  // Unlike a member of a setup group, the setup cost is handed over in one call, with no removal
  // before it.
  body->AddToFeatureSetupGroup(name, m_member, true);
  return true;
}

void SetupCostItem::DeleteSetupCost() {
  MachiningBodyInterface* body = Body();
  if (!body || !m_member || m_member->GetType() == mvcSetupCostTypeEnum::CustomSetup) return;
  // The body's removal takes the setup cost out of its groups before it destroys it, template or user
  // setup cost alike; the row lets go of it at once.
  mvcSetupCostInterface* member = m_member;
  m_member = nullptr;
  // The call uses the local copy because the row's own pointer is already null. The body was
  // fetched at the start and does not depend on that pointer, so it can still be recalculated
  // afterwards.
  body->RemoveSetup(member);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void SetupCostItem::MoveToGroup(CString name) {
  MachiningBodyInterface* body = Body();
  if (!body || !m_member) return;
  body->AddToFeatureSetupGroup(name, m_member, true);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void SetupCostItem::ReturnToDefault() {
  MachiningBodyInterface* body = Body();
  if (!body || !m_member) return;
  m_member->SetGroupName(CString());
  mrv::tree::rows::RecalculateAndTell(body, true);
}

}  // namespace Weldment::Machining
