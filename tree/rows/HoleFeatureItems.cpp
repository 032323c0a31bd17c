// The hole rows of a machined body's costing tree.
#include "HoleFeatureItems.h"

#include <algorithm>
#include <exception>
#include <list>
#include <memory>

#include "CostingOptionsInterface.h"
#include "HoleOperationItems.h"
#include "MachiningRowTexts.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"
#include "mvmPatternedHoleInterface.h"
#include "mvmStockMaterial.h"

namespace Weldment::Machining {

namespace {
using mrv::tree::rows::LoadText;
using namespace texts;

// Builds the costing tree's rows for single holes, hole patterns and pattern members, and turns
// their menu commands and drops into changes on the hole, pattern and body interfaces. The rows
// keep only the interface pointer and ask it for name, cost and time on each call. A row enters
// the tree first and its operation or member rows follow beneath it. Menu commands change the
// model and then recalculate the body, while drops, AssignSetup and SetOperationId leave the
// recalculation to the caller. A pattern row adds operations and moves setups for its enabled
// members only, but a drop reaches every member.
constexpr int32_t kMachinedBodyType = 1;
constexpr int32_t kWeldmentBodyType = 3;

// One nested tool sub-menu to build: the tool type asked of the costing template and the string
// resource that captions it.
struct HoleToolGroup {
  int32_t toolType;
  unsigned caption;
};

// Accepts a null body, so the row commands can pass Body() on unchecked.
void RecalculateHoleBody(MachiningBodyInterface* body, bool flag) {
  if (body) mrv::tree::rows::RecalculateAndTell(body, flag);
}

// The caller gets its own list, so regrouping the setups while looping over it does not disturb
// the loop. It is empty for a null hole.
std::list<mvcSetupCostInterface*> HoleSetupMembers(mvmHoleInterface* hole) {
  std::list<mvcSetupCostInterface*> members;
  if (hole) hole->GetSetups(members);
  return members;
}

std::list<CString> HoleSetupNames(MachiningBodyInterface* body) {
  std::list<CString> names;
  if (body) body->CollectSetupGroupNames(names, false, false);
  return names;
}

// Every setup member of the hole whose group is not the named one (any case) goes into that group.
void MoveHoleMembers(MachiningBodyInterface* body, mvmHoleInterface* hole, const CString& name) {
  if (!body) return;
  for (mvcSetupCostInterface* member : HoleSetupMembers(hole)) {
    // A setup already in the group is left alone, so choosing its present group does not take it
    // out and put it back.
    if (body->GetSetupGroupNameOf(member).CompareNoCase(name) == 0) continue;
    // Leaving the old groups has to come first; done after the add, it would take the setup out of
    // the new group as well.
    body->RemoveFeatureFromSetupGroups(member);
    body->AddFeatureToSetupGroup(name, member, true);
  }
}

// Writes one value over the tapping, drill and center drill costs and the cost of each additional
// operation, whether or not the hole has a tapping or center drill row. The drops pass 0.0 for the
// kNCAFolderKind folder and -1.0 for the hole operations folder. The hole must not be null.
void SetHoleUserCosts(mvmHoleInterface* hole, double value) {
  hole->SetTappingCost(value);
  hole->SetDrillCost(value);
  hole->SetCenterDrillCost(value);
  std::vector<int32_t> keys;
  hole->GetAdditionalOperationKeys(keys);
  for (int32_t key : keys) hole->SetAdditionalOperationCost(key, value);
}

// Tells whether the row already hangs under a node of the target's kind. Kinds are compared, not
// pointers, so a second folder of the same kind counts as the same place; a missing parent or
// target gives false.
bool HoleParentHasKind(TreeViewNode* node, TreeViewNode* target) {
  TreeViewNode* parent = node->GetParent();
  return parent && target && parent->GetNodeKind() == target->GetNodeKind();
}

std::vector<std::pair<int32_t, CString>> DrillMachines(MachiningBodyInterface* body) {
  mvmStockMaterialInterface* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  // Material id 0 counts as no material, so a body without an assigned material has no machines to
  // offer.
  if (!material || material->GetMaterialId() == 0 || !costing) return {};
  try {
    return ReadIdNameRows(costing->GetDrillMachinesOfMaterial(material->GetMaterialId()).get());
  } catch (const std::exception&) {
    // A failed query reads as an empty list: the menu then opens without its machine sub-menu
    // instead of the exception leaving the menu code.
    return {};
  }
}

// Tool submenu 3077: a nested submenu per group and machine with rows, made when the first one is needed
// (or at once with `always`). Rows whose id is in `dropped` are left out; `bare` entries show no comments.
void AppendAdditionalToolMenu(mvcEventMenu& menu, HMODULE module, MachiningBodyInterface* body,
                              const std::vector<HoleToolGroup>& groups, const std::vector<int32_t>& dropped, bool bare,
                              bool always, const ToolEntryAppender& append) {
  mvmStockMaterialInterface* material = body ? body->GetStockMaterial() : nullptr;
  if (!material || material->GetMaterialId() == 0) return;
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  // With `always` the sub-menu appears even when no tool row is found, but only if the material
  // has at least one drilling machine.
  if (always && DrillMachines(body).empty()) return;
  // All groups are gathered before the parent sub-menu is made, because only then is it known
  // whether there is anything to put in it.
  std::vector<std::vector<ToolMenuMachine>> grouped;
  bool anyRows = false;
  for (const HoleToolGroup& group : groups) {
    std::vector<ToolMenuMachine> machines =
        DrillToolMachines(costing.get(), material->GetClassId(), material->GetMaterialId(), group.toolType);
    for (ToolMenuMachine& machine : machines) {
      // The hole menus pass the hole's additional operation keys as `dropped`, so a tool row
      // already added is not offered twice: rows 11, 12 and 13 with key 12 leave 11 and 13.
      std::erase_if(machine.rows, [&](const ToolMenuRow& row) {
        return std::find(dropped.begin(), dropped.end(), row.id) != dropped.end();
      });
      if (bare)
        for (ToolMenuRow& row : machine.rows) row.comments.Empty();
      anyRows = anyRows || !machine.rows.empty();
    }
    // Pushed even when empty, because the loop below pairs grouped[i] with groups[i] by index.
    grouped.push_back(std::move(machines));
  }
  if (!anyRows && !always) return;
  HMENU parent = menu.AppendSubMenu(LoadText(module, kAddOperationMenuText));
  for (size_t i = 0; i < groups.size(); ++i)
    AppendToolSubMenus(menu, LoadText(module, groups[i].caption), grouped[i], std::nullopt, append, parent);
}

// Setup submenu 3074 over the body's group names; `inGroup` tells which names carry a check mark.
template <class T, class InGroup>
void AppendHoleSetupMenu(mvcEventMenu& menu, HMODULE module, MachiningBodyInterface* body, InGroup inGroup,
                         T* object, void (T::*method)(CString)) {
  const std::list<CString> names = HoleSetupNames(body);
  if (names.empty()) return;
  HMENU sub = menu.AppendSubMenu(LoadText(module, kMoveToSetupText));
  for (const CString& name : names) {
    // The first name is the caption, the second the argument bound to the command, so each entry
    // moves to its own group. The returned id is needed to set the check mark.
    const uintptr_t command = menu.AppendItem(name, object, method, name, sub);
    if (inGroup(name)) menu.CheckItem(sub, command);
  }
}

// Machine submenu 3137: the material's drilling machines, those in `used` checked.
template <class T>
void AppendHoleMachineMenu(mvcEventMenu& menu, HMODULE module, MachiningBodyInterface* body,
                           const std::vector<int32_t>& used, T* object, void (T::*method)(int32_t)) {
  const std::vector<std::pair<int32_t, CString>> machines = DrillMachines(body);
  if (machines.empty()) return;
  HMENU sub = menu.AppendSubMenu(LoadText(module, kMachineSubMenuText));
  for (const auto& [id, name] : machines) {
    const uintptr_t command = menu.AppendItem(name, object, method, id, sub);
    // Several ids may be in use at once, and each one listed gets its own check mark.
    if (std::find(used.begin(), used.end(), id) != used.end()) menu.CheckItem(sub, command);
  }
}

// One setup in the group is enough, so a hole with setups in two groups has both names checked.
// The body must not be null once the hole has setups; AppendHoleSetupMenu keeps to this, since a
// null body yields no names to test.
bool HoleMemberInGroup(MachiningBodyInterface* body, mvmHoleInterface* hole, const CString& name) {
  for (mvcSetupCostInterface* member : HoleSetupMembers(hole))
    if (body->GetSetupGroupNameOf(member) == name) return true;
  return false;
}

// Only an option value of 0 forbids milling; a missing body or missing options count as allowed.
bool HoleMillingAllowed(MachiningBodyInterface* body) {
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  return !options || options->GetHoleMillingOption() != 0;
}

// Needs a cut path name, because CutWithPlate hands that name to the body, and a hole that is not
// cut with the plate yet.
bool HoleCanCutWithPlate(mvmHoleInterface* hole) {
  return hole && !hole->GetCutPathName().IsEmpty() && !hole->IsCutWithPlate();
}

CString HoleImage(bool missing) { return missing ? CString(u"WarningImage") : CString(u"HoleFeature"); }

// Always adds the drill row, then the HoleCDrillOperationItem row for counter kinds 1 and 2, the
// tapping row for a tapped hole, and one row per additional key. A tapped hole of counter kind 1
// with two keys gets 1 + 1 + 1 + 2 = 5 rows. Without a tree nothing is created, since nothing
// would own the rows.
void InsertHoleOperations(mvcTreeView* tree, TreeViewNode* row, mvmHoleInterface* hole, HMODULE module) {
  if (!tree || !hole) return;
  tree->InsertNode(new HoleDrillOperationItem(hole, module), row);
  const int32_t counter = hole->GetCounterKind();
  if (counter == 1 || counter == 2) tree->InsertNode(new HoleCDrillOperationItem(hole, module), row);
  if (hole->IsTapped()) tree->InsertNode(new HoleTappingOperationItem(hole, module), row);
  std::vector<int32_t> keys;
  hole->GetAdditionalOperationKeys(keys);
  for (int32_t key : keys) tree->InsertNode(new HoleAdditionalOperationItem(hole, key, module), row);
}

// Values are hidden when the costing template is a protected copy. Without a body or template the
// row's show-value setting is left as it was.
void ShowValueUnlessProtected(TreeViewNode& row, MachiningBodyInterface* body) {
  if (std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr)
    row.SetShowValue(!costing->IsProtectedCopy());
}

}  // namespace

// ---- hole ----

HoleFeatureItem::HoleFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmHoleInterface* hole,
                                 HMODULE resourceModule)
    : TreeViewNode(nullptr), m_hole(hole), m_resourceModule(resourceModule) {
  // The row has to be in the tree before its operation rows can be inserted under it.
  if (tree) tree->InsertNode(this, parent);
  InsertHoleOperations(tree, this, m_hole, m_resourceModule);
  ShowValueUnlessProtected(*this, Body());
}

HoleFeatureItem::~HoleFeatureItem() = default;

MachiningBodyInterface* HoleFeatureItem::Body() const { return m_hole ? m_hole->GetBody() : nullptr; }

// The key is the hole's address, so it identifies the hole and not the row: a rebuilt row for the
// same hole object answers the same key.
uintptr_t HoleFeatureItem::GetKey() { return reinterpret_cast<uintptr_t>(m_hole); }

CString HoleFeatureItem::GetToolTip(int) {
  // In time mode a row with children shows its own value text as the tip; otherwise the tip is the
  // hole's cost text.
  if (IsTimeMode() && HasChildren()) {
    CString text;
    GetValueText(text);
    return text;
  }
  return m_hole ? m_hole->GetCostText() : CString();
}

bool HoleFeatureItem::SetName(const CString& name) {
  if (m_hole) m_hole->SetHoleName(name);
  return true;
}

void HoleFeatureItem::GetName(CString& out) { out = m_hole ? m_hole->GetName() : CString(); }

double HoleFeatureItem::GetValue() { return m_hole ? m_hole->GetCost() : 0.0; }

void HoleFeatureItem::GetTime(double& minutes) {
  // Without a hole the caller's value stays untouched, so it should be set before the call.
  if (m_hole) minutes = m_hole->GetTime();
}

int HoleFeatureItem::GetNodeKind() { return kHoleFeatureKind; }

CString HoleFeatureItem::GetImageName() { return HoleImage(m_hole && m_hole->IsMissingCostData()); }

std::vector<std::pair<int, CString>> HoleFeatureItem::GetChoices() {
  std::vector<std::pair<int32_t, CString>> machines;
  if (m_hole) m_hole->GetMachines(machines);
  return {machines.begin(), machines.end()};
}

// Answers a machine only when the hole uses exactly one: ids {7} give 7, while {7, 9} and an empty
// list give 0.
int HoleFeatureItem::GetOperationId() {
  const std::vector<int32_t> ids = m_hole ? m_hole->GetMachineIds() : std::vector<int32_t>();
  return ids.size() == 1 ? ids.front() : 0;
}

// Does not recalculate, unlike SetMachine, so a caller that sets several rows can recalculate once
// at the end.
void HoleFeatureItem::SetOperationId(int machineId) {
  if (m_hole) m_hole->SetMachine(machineId);
}

// Judges the target's kind alone. DropOn is stricter and also refuses a target of the same kind as
// the row's present parent.
bool HoleFeatureItem::CanDropOn(TreeViewNode* target) {
  const int kind = target ? target->GetNodeKind() : -1;
  return kind == kHoleOperationsFolderKind || kind == kMillOperationsFolderKind || kind == kNCAFolderKind;
}

bool HoleFeatureItem::DropOn(TreeViewNode* target) {
  // Answering false for a folder of the present kind leaves the costs as they are and reports that
  // nothing was moved.
  if (!m_hole || !target || HoleParentHasKind(this, target)) return false;
  switch (target->GetNodeKind()) {
    case kNCAFolderKind: SetHoleUserCosts(m_hole, 0.0); return true;
    case kHoleOperationsFolderKind: SetHoleUserCosts(m_hole, -1.0); return true;
    // The hole is converted to a mill feature here instead of having its costs rewritten. This is
    // the change CostAsMill makes, without its recalculation.
    case kMillOperationsFolderKind:
      if (MachiningBodyInterface* body = Body()) body->ConvertHoleToMillFeature(m_hole, false);
      return true;
    default: return false;
  }
}

bool HoleFeatureItem::CanCutWithPlate() const { return HoleCanCutWithPlate(m_hole); }

// Leaves the recalculation to the caller, which lets several holes be moved before one
// recalculation; MoveToSetup is the version for a single row.
void HoleFeatureItem::AssignSetup(CString name) { MoveHoleMembers(Body(), m_hole, name); }

void HoleFeatureItem::MoveToSetup(CString name) {
  AssignSetup(name);
  RecalculateHoleBody(Body(), true);
}

// Target of the tool entries built in ShowContextMenu: the chosen tool row's id is added to the
// hole as an additional operation.
void HoleFeatureItem::AddOperation(int32_t rowId) {
  if (!m_hole) return;
  m_hole->AddAdditionalOperation(rowId);
  RecalculateHoleBody(Body(), true);
}

void HoleFeatureItem::CostAsMill() {
  // The body is reached through the hole, so it is fetched before the conversion and the
  // recalculation does not need m_hole again.
  MachiningBodyInterface* body = Body();
  if (!body) return;
  body->ConvertHoleToMillFeature(m_hole, false);
  mrv::tree::rows::RecalculateAndTell(body, false);
}

// Offered on the compound hole itself; JoinCompound is the way back and is offered on a hole that
// has a compound hole.
void HoleFeatureItem::SplitCompound() {
  MachiningBodyInterface* body = Body();
  if (!body) return;
  body->SplitCompoundHole(m_hole);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void HoleFeatureItem::JoinCompound() {
  MachiningBodyInterface* body = Body();
  if (!body) return;
  body->JoinCompoundHole(m_hole);
  mrv::tree::rows::RecalculateAndTell(body, false);
}

void HoleFeatureItem::CostAsEndProfile() {
  MachiningBodyInterface* body = Body();
  if (!body) return;
  body->RevertHoleToEndProfile(m_hole);
  mrv::tree::rows::RecalculateAndTell(body, false);
}

void HoleFeatureItem::CutWithPlate() {
  MachiningBodyInterface* body = Body();
  if (!body) return;
  // Both changes must precede the recalculation, so that it prices the hole with drilling no
  // longer forced and its cut path in use.
  m_hole->SetForceDrilling(false);
  body->SetCutPathUsed(m_hole->GetCutPathName());
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void HoleFeatureItem::SetMachine(int32_t machineId) {
  if (!m_hole) return;
  m_hole->SetMachine(machineId);
  RecalculateHoleBody(Body(), true);
}

void HoleFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_hole) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  MachiningBodyInterface* body = Body();
  mvcEventMenu menu;
  std::vector<int32_t> keys;
  m_hole->GetAdditionalOperationKeys(keys);
  // An added operation of type 4 blocks all three tool groups, and type 4 itself is offered only
  // for a plain hole without added operations of types 3, 4 or 5. An untapped plain hole with none
  // of these is offered 3, 4 and 5; once a type 3 operation is added, 3 and 5 remain; once a type
  // 4 one is added, none do.
  const bool has3 = m_hole->HasAdditionalOperationOfToolType(3);
  const bool has4 = m_hole->HasAdditionalOperationOfToolType(4);
  const bool has5 = m_hole->HasAdditionalOperationOfToolType(5);
  std::vector<HoleToolGroup> groups;
  if (!has4) groups.push_back({3, kToolType3Caption});
  if (m_hole->GetCounterKind() == 0 && !m_hole->IsCompoundHole() && !has3 && !has4 && !has5)
    groups.push_back({4, kToolType4Caption});
  if (!m_hole->IsTapped() && !has4) groups.push_back({5, kToolType5Caption});
  AppendAdditionalToolMenu(menu, m_resourceModule, body, groups, keys, false, false,
                           BindToolRow(this, &HoleFeatureItem::AddOperation));
  // A hole that costs nothing, or has no setup to move, gets no setup sub-menu.
  if (m_hole->GetCost() > 0.0 && !HoleSetupMembers(m_hole).empty())
    AppendHoleSetupMenu(
        menu, m_resourceModule, body, [&](const CString& name) { return HoleMemberInGroup(body, m_hole, name); }, this,
        &HoleFeatureItem::MoveToSetup);
  menu.AppendSeparator();
  if (!m_hole->IsCutWithPlate() && HoleMillingAllowed(body))
    menu.AppendItem(LoadText(m_resourceModule, kCostAsMillText), this, &HoleFeatureItem::CostAsMill);
  // Splitting, joining and the return to the end profile are offered on machined bodies only.
  if (body && body->GetBodyType() == kMachinedBodyType) {
    if (m_hole->IsCompoundHole()) {
      menu.AppendItem(LoadText(m_resourceModule, kSplitCompoundText), this, &HoleFeatureItem::SplitCompound);
    } else if (mvmHoleInterface* compound = m_hole->GetCompoundHole()) {
      // One excluded sub-hole is enough to withhold the join command. An empty list would pass,
      // since none_of is true for it.
      std::vector<mvmHoleInterface*> subHoles;
      compound->GetSubHoles(subHoles);
      if (std::none_of(subHoles.begin(), subHoles.end(), [](mvmHoleInterface* sub) { return sub->IsExcluded(); }))
        menu.AppendItem(LoadText(m_resourceModule, kJoinCompoundText), this, &HoleFeatureItem::JoinCompound);
    }
    if (m_hole->BelongsToEndProfile())
      menu.AppendItem(LoadText(m_resourceModule, kCostAsEndProfileText), this, &HoleFeatureItem::CostAsEndProfile);
  }
  if (CanCutWithPlate())
    menu.AppendItem(LoadText(m_resourceModule, kCutWithPlateText), this, &HoleFeatureItem::CutWithPlate);
  AppendHoleMachineMenu(menu, m_resourceModule, body, m_hole->GetMachineIds(), this, &HoleFeatureItem::SetMachine);
  menu.Track(tree, point);
}

// ---- hole operations folder ----

HoleOperationsFolder::HoleOperationsFolder(HMODULE resourceModule)
    : BaseFolder(LoadText(resourceModule, kHoleOperationsFolderText), resourceModule) {}

int HoleOperationsFolder::GetNodeKind() { return kHoleOperationsFolderKind; }

// ---- pattern ----

namespace {

// Includes the holes whose costing is disabled; EnabledMembers filters them out.
std::vector<mvmHoleInterface*> PatternMembers(mvmPatternedHoleInterface* pattern) {
  std::vector<mvmHoleInterface*> members;
  if (pattern) pattern->GetHoles(members);
  return members;
}

bool HasEnabledMember(mvmPatternedHoleInterface* pattern) {
  const std::vector<mvmHoleInterface*> members = PatternMembers(pattern);
  return std::any_of(members.begin(), members.end(), [](mvmHoleInterface* hole) { return hole->IsCostingEnabled(); });
}

}  // namespace

// Together with IsNoCostPattern this sorts patterns: with an enabled member, a cost of 12.5 is
// costed and 0.0 is no-cost, and without one a pattern is neither. HasEnabledMember is false for a
// null pattern, so it must stay the first operand to guard GetCost.
bool PatternedHoleFeatureItem::IsCostedPattern(mvmPatternedHoleInterface* pattern) {
  return HasEnabledMember(pattern) && pattern->GetCost() > 0.0;
}

bool PatternedHoleFeatureItem::IsNoCostPattern(mvmPatternedHoleInterface* pattern) {
  // Written as the negation of the test above, so that every cost, even a NaN, falls on exactly
  // one side.
  return HasEnabledMember(pattern) && !(pattern->GetCost() > 0.0);
}

PatternedHoleFeatureItem::PatternedHoleFeatureItem(mvcTreeView* tree, TreeViewNode* folder,
                                                   mvmPatternedHoleInterface* pattern, HMODULE resourceModule)
    : TreeViewNode(folder), m_resourceModule(resourceModule), m_pattern(pattern) {
  if (tree) tree->InsertNode(this, folder);
  const std::vector<mvmHoleInterface*> members = PatternMembers(m_pattern);
  // Counts from 1 and only over members with costing enabled, so a disabled member leaves no gap
  // in the positions. The pointer from new is not kept, because the member row's constructor
  // inserts itself into the tree.
  int position = 0;
  // The tree owns the member rows; without one there is nothing to hold them.
  for (mvmHoleInterface* member : members)
    if (tree && member->IsCostingEnabled())
      new PatternedHoleSubFeatureItem(tree, this, member, ++position, static_cast<int>(members.size()),
                                      m_resourceModule);
  ShowValueUnlessProtected(*this, Body());
}

PatternedHoleFeatureItem::~PatternedHoleFeatureItem() = default;

MachiningBodyInterface* PatternedHoleFeatureItem::Body() const { return m_pattern ? m_pattern->GetBody() : nullptr; }

// Read from the pattern anew on each call, so a member whose costing is switched off drops out of
// the count in the name, the image and later commands.
std::vector<mvmHoleInterface*> PatternedHoleFeatureItem::EnabledMembers() const {
  std::vector<mvmHoleInterface*> members = PatternMembers(m_pattern);
  std::erase_if(members, [](mvmHoleInterface* hole) { return !hole->IsCostingEnabled(); });
  return members;
}

void PatternedHoleFeatureItem::SelectInModel() {
  if (m_pattern) m_pattern->SelectInModel(true);
}

bool PatternedHoleFeatureItem::SetName(const CString& name) {
  if (m_pattern) m_pattern->SetName(name);
  return true;
}

// A pattern named Bore with eight holes, six of them enabled, reads "Bore (6)". The casts give
// Format a plain character pointer and an int, as %s and %i expect.
void PatternedHoleFeatureItem::GetName(CString& out) {
  out.Empty();
  if (m_pattern)
    out.Format(u"%s (%i)", static_cast<const char16_t*>(m_pattern->GetName()),
               static_cast<int>(EnabledMembers().size()));
}

void PatternedHoleFeatureItem::GetDisplayName(CString& out) { GetName(out); }

double PatternedHoleFeatureItem::GetValue() { return m_pattern ? m_pattern->GetCost() : 0.0; }

void PatternedHoleFeatureItem::GetTime(double& minutes) {
  if (m_pattern) minutes = m_pattern->GetTime();
}

int PatternedHoleFeatureItem::GetNodeKind() { return kPatternedHoleFeatureKind; }

// One enabled member with missing cost data is enough for the warning image; disabled members do
// not count.
CString PatternedHoleFeatureItem::GetImageName() {
  const std::vector<mvmHoleInterface*> members = EnabledMembers();
  return HoleImage(
      std::any_of(members.begin(), members.end(), [](mvmHoleInterface* hole) { return hole->IsMissingCostData(); }));
}

// Unlike a single hole, a pattern is not accepted by the mill operations folder.
bool PatternedHoleFeatureItem::CanDropOn(TreeViewNode* target) {
  const int kind = target ? target->GetNodeKind() : -1;
  return kind == kHoleOperationsFolderKind || kind == kNCAFolderKind;
}

bool PatternedHoleFeatureItem::DropOn(TreeViewNode* target) {
  if (!m_pattern || !target || HoleParentHasKind(this, target)) return false;
  const int kind = target->GetNodeKind();
  // Other kinds have to be turned away here, because the loop below treats whatever is not
  // kNCAFolderKind as the hole operations folder.
  if (kind != kNCAFolderKind && kind != kHoleOperationsFolderKind) return false;
  // Disabled members are written too, so one that is enabled later carries the same user costs as
  // the others.
  for (mvmHoleInterface* member : PatternMembers(m_pattern))
    SetHoleUserCosts(member, kind == kNCAFolderKind ? 0.0 : -1.0);
  return true;
}

// Adds the same tool row to each enabled member and recalculates once after the loop, not once per
// hole.
void PatternedHoleFeatureItem::AddOperation(int32_t rowId) {
  for (mvmHoleInterface* member : EnabledMembers()) member->AddAdditionalOperation(rowId);
  RecalculateHoleBody(Body(), true);
}

void PatternedHoleFeatureItem::MoveToSetup(CString name) {
  MachiningBodyInterface* body = Body();
  for (mvmHoleInterface* member : EnabledMembers()) MoveHoleMembers(body, member, name);
  RecalculateHoleBody(body, true);
}

// Goes through the pattern as a whole, not member by member as AddOperation and MoveToSetup do.
void PatternedHoleFeatureItem::SetMachine(int32_t machineId) {
  if (!m_pattern) return;
  m_pattern->SetMachine(machineId);
  RecalculateHoleBody(Body(), true);
}

void PatternedHoleFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_pattern) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  MachiningBodyInterface* body = Body();
  mvcEventMenu menu;
  // No ids are dropped, so a tool row that some member already uses stays on offer, and `always`
  // keeps the sub-menu even without tool rows. Tool type 4 is not offered for patterns.
  AppendAdditionalToolMenu(menu, m_resourceModule, body, {{3, kToolType3Caption}, {5, kToolType5Caption}}, {}, false,
                           true, BindToolRow(this, &PatternedHoleFeatureItem::AddOperation));
  const std::vector<mvmHoleInterface*> members = EnabledMembers();
  // A group is checked as soon as one enabled member has a setup in it, so several groups can be
  // checked when the members are spread out.
  AppendHoleSetupMenu(
      menu, m_resourceModule, body,
      [&](const CString& name) {
        return std::any_of(members.begin(), members.end(),
                           [&](mvmHoleInterface* hole) { return HoleMemberInGroup(body, hole, name); });
      },
      this, &PatternedHoleFeatureItem::MoveToSetup);
  AppendHoleMachineMenu(menu, m_resourceModule, body, m_pattern->GetMachineIds(), this,
                        &PatternedHoleFeatureItem::SetMachine);
  menu.Track(tree, point);
}

// ---- pattern member ----

PatternedHoleSubFeatureItem::PatternedHoleSubFeatureItem(mvcTreeView* tree, TreeViewNode* parent,
                                                         mvmHoleInterface* hole, int position, int memberCount,
                                                         HMODULE resourceModule)
    : TreeViewNode(parent),
      m_position(position),
      m_memberCount(memberCount),
      m_resourceModule(resourceModule),
      m_hole(hole) {
  if (tree) tree->InsertNode(this, parent);
  InsertHoleOperations(tree, this, m_hole, m_resourceModule);
  ShowValueUnlessProtected(*this, m_hole ? m_hole->GetBody() : nullptr);
}

PatternedHoleSubFeatureItem::~PatternedHoleSubFeatureItem() = default;

bool PatternedHoleSubFeatureItem::SetName(const CString& name) {
  if (m_hole) m_hole->SetHoleName(name);
  return true;
}

// Position 2 of 6 for a hole named Bore reads "Bore (2/6)"; GetDisplayName gives the bare name.
// The text is emptied first, so a row without a hole does not hand back the caller's old text.
void PatternedHoleSubFeatureItem::GetName(CString& out) {
  out.Empty();
  if (m_hole)
    out.Format(u"%s (%i/%i)", static_cast<const char16_t*>(m_hole->GetName()), m_position, m_memberCount);
}

void PatternedHoleSubFeatureItem::GetDisplayName(CString& out) { out = m_hole ? m_hole->GetName() : CString(); }

double PatternedHoleSubFeatureItem::GetValue() { return m_hole ? m_hole->GetCost() : 0.0; }

void PatternedHoleSubFeatureItem::GetTime(double& minutes) {
  if (m_hole) minutes = m_hole->GetTime();
}

int PatternedHoleSubFeatureItem::GetNodeKind() { return kPatternedHoleSubFeatureKind; }

CString PatternedHoleSubFeatureItem::GetImageName() { return HoleImage(m_hole && m_hole->IsMissingCostData()); }

bool PatternedHoleSubFeatureItem::CanCutWithPlate() const { return HoleCanCutWithPlate(m_hole); }

// This and the commands below need a hole; ShowContextMenu, which binds them, returns early when
// there is no hole or no body.
void PatternedHoleSubFeatureItem::AddOperation(int32_t rowId) {
  m_hole->AddAdditionalOperation(rowId);
  RecalculateHoleBody(m_hole->GetBody(), true);
}

void PatternedHoleSubFeatureItem::MoveToSetup(CString name) {
  MoveHoleMembers(m_hole->GetBody(), m_hole, name);
  RecalculateHoleBody(m_hole->GetBody(), true);
}

void PatternedHoleSubFeatureItem::SetMachine(int32_t machineId) {
  m_hole->SetMachine(machineId);
  RecalculateHoleBody(m_hole->GetBody(), true);
}

void PatternedHoleSubFeatureItem::CostAsMill() {
  m_hole->GetBody()->ConvertHoleToMillFeature(m_hole, false);
  RecalculateHoleBody(m_hole->GetBody(), true);
}

void PatternedHoleSubFeatureItem::CutWithPlate() {
  m_hole->SetForceDrilling(false);
  m_hole->GetBody()->SetCutPathUsed(m_hole->GetCutPathName());
  RecalculateHoleBody(m_hole->GetBody(), true);
}

void PatternedHoleSubFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  MachiningBodyInterface* body = m_hole ? m_hole->GetBody() : nullptr;
  if (!body) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  std::vector<int32_t> keys;
  m_hole->GetAdditionalOperationKeys(keys);
  // A tapped member is offered type 3 only, an untapped one types 3 and 5. Unlike in the pattern's
  // menu, rows already added to this hole are left out and the entries show no comments.
  std::vector<HoleToolGroup> groups{{3, kToolType3Caption}};
  if (!m_hole->IsTapped()) groups.push_back({5, kToolType5Caption});
  AppendAdditionalToolMenu(menu, m_resourceModule, body, groups, keys, true, false,
                           BindToolRow(this, &PatternedHoleSubFeatureItem::AddOperation));
  // The machine sub-menu depends on this condition too, unlike in the single hole's menu: a member
  // without cost or setups gets neither sub-menu.
  if (m_hole->GetCost() > 0.0 && !HoleSetupMembers(m_hole).empty()) {
    AppendHoleSetupMenu(
        menu, m_resourceModule, body, [&](const CString& name) { return HoleMemberInGroup(body, m_hole, name); }, this,
        &PatternedHoleSubFeatureItem::MoveToSetup);
    menu.AppendSeparator();
    AppendHoleMachineMenu(menu, m_resourceModule, body, m_hole->GetMachineIds(), this,
                          &PatternedHoleSubFeatureItem::SetMachine);
  }
  menu.AppendSeparator();
  // Milling is withheld on weldment bodies, and elsewhere only when the body's options switch hole
  // milling off.
  if (body->GetBodyType() != kWeldmentBodyType && HoleMillingAllowed(body))
    menu.AppendItem(LoadText(m_resourceModule, kCostAsMillText), this, &PatternedHoleSubFeatureItem::CostAsMill);
  if (CanCutWithPlate())
    menu.AppendItem(LoadText(m_resourceModule, kCutWithPlateText), this, &PatternedHoleSubFeatureItem::CutWithPlate);
  menu.Track(tree, point);
}

}  // namespace Weldment::Machining
