// The rows of a machined body's milled features.
#include "MillRows.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include "CostingAppBridgeInterface.h"
#include "CostingOptionsInterface.h"
#include "EstimateTreeServices.h"
#include "FeatureRowMenus.h"
#include "MachiningBodyInterface.h"
#include "MachiningFolders.h"
#include "MachiningTemplateInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningToolMenu.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "TemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"
#include "mvmMillMachineCostInfo.h"


namespace Weldment::Machining {

namespace millrows {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;
using namespace Weldment::Machining::texts;

// Builds the rows of a milled feature, one per standard pass and one per added pass, and carries
// their commands to the feature. The feature row creates its pass rows in its constructor; a
// standard pass is addressed by finish and tool type, an added one by its key. Rows keep no costs
// of their own: they ask the feature each time, and answer zero, false or empty text without one.
// Menu commands change the feature or body first and recalculate the body afterwards, whereas
// drops and setup assignments leave the recalculation to their caller.
constexpr int32_t kFromHoleMode = 2;
constexpr int32_t kWeldmentBodyType = 3;

// Lets the menus open and the edit commands be bound even when no screen point was given.
CPoint PassPoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }

// Without a body the id is 0, the same value the tool and machine menus treat as no material.
int32_t MaterialId(MachiningBodyInterface* body) { return body ? body->GetMaterialId() : 0; }
int32_t MaterialClassId(MachiningBodyInterface* body) { return body ? body->GetMaterialClassId() : 0; }

}  // namespace millrows
using namespace millrows;

// Also handed to AppendFinishSubMenu as a function, so the submenu and the pass tooltips take
// their finish names from the same place. An unknown finish gives 0.
unsigned FinishText(int32_t finish) {
  switch (finish) {
    case 1: return 3420;
    case 2: return 3421;
    case 3: return 3422;
    default: return 0;
  }
}

// The ids follow directly on the three finish texts: tool type 1 gives 3423 and type 4 gives 3426.
// Any other type gives 0.
unsigned MillToolText(int32_t toolType) { return toolType >= 1 && toolType <= 4 ? 3422 + toolType : 0; }

// ---- feature ----

MillFeatureItem::MillFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmMillingFeatInterface* feature,
                                 HMODULE resourceModule)
    : TreeViewNode(parent), m_resourceModule(resourceModule), m_feature(feature) {
  // The row must be in the tree before its passes, because they are inserted with this row as
  // their parent. It is inserted even when there is no feature.
  if (tree) tree->InsertNode(this, parent);
  if (!m_feature) return;
  if (tree) {
    const int32_t level = m_feature->GetFinishLevel();
    const bool secondTool = m_feature->GetRadiusForToolType2() > 0.0;
    // A level of 2 with a second tool radius above 0 makes four rows: finishes 1 and 2 for tool
    // type 1, then the same for type 2. A level outside 1 to 3 makes no standard rows, but the
    // added passes below are still listed.
    if (level >= 1 && level <= 3) {
      for (int32_t toolType = 1; toolType <= (secondTool ? 2 : 1); ++toolType)
        for (int32_t finish = 1; finish <= level; ++finish)
          tree->InsertNode(new MillOperationItem(m_feature, finish, toolType, m_resourceModule), this);
    }
    std::list<int> keys;
    m_feature->GetAdditionalOperationKeys(keys);
    for (int key : keys) tree->InsertNode(new MillAdditionalOperationItem(m_feature, key, m_resourceModule), this);
  }
  // A protected template copy hides the feature's cost. Without a body or template the flag keeps
  // the value the base class gave it.
  if (MachiningBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate()) SetShowValue(!costing->IsProtectedCopy());
}

MachiningBodyInterface* MillFeatureItem::Body() const { return m_feature ? m_feature->GetBody() : nullptr; }

// The feature's address serves as the key, so a row rebuilt on the same feature object gets the
// same key.
uintptr_t MillFeatureItem::GetKey() { return reinterpret_cast<uintptr_t>(m_feature); }

CString MillFeatureItem::GetToolTip(int) {
  // In time mode a row with passes shows its value text; otherwise the feature's own cost text is
  // used.
  if (IsTimeMode() && HasChildren()) {
    CString text;
    GetValueText(text);
    return text;
  }
  return m_feature ? m_feature->GetCostText() : CString();
}

void MillFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_feature && body) {
    // The setup submenu is offered only for a feature that costs something.
    if (m_feature->GetCost() > 0.0) {
      std::list<mvcSetupCostInterface*> members;
      m_feature->GetSetups(members);
      AppendSetupSubMenu(menu, m_resourceModule, body, members, this, &MillFeatureItem::MoveToSetup);
    }
    std::list<int> finishes;
    m_feature->GetAddableFinishes(finishes);
    AppendFinishSubMenu(menu, m_resourceModule, finishes, &FinishText, this, &MillFeatureItem::AddFinish);
    // The way back to hole costing exists only for a feature that came from a hole; CostAsHole
    // tests the mode again when it runs.
    if (m_feature->GetCostingMode() == kFromHoleMode) {
      menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, kCostAsHoleText), this, &MillFeatureItem::CostAsHole);
    }
    const int32_t costingKind = body->GetCostingKind();
    // CostAsVolume itself checks only that the feature is a slot, so the tests on cost, removal
    // volume, costing kind and body type are made here alone. A new caller of that command has to
    // make them itself.
    if (m_feature->IsSlot() && m_feature->GetCost() > 0.0 && m_feature->GetRemovalVolume() > 0.0 && costingKind != 2 &&
        costingKind != 5 && body->GetBodyType() != millrows::kWeldmentBodyType) {
      menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, kCostAsVolumeText), this, &MillFeatureItem::CostAsVolume);
    }
    std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
    const int32_t materialId = MaterialId(body);
    if (costing && materialId != 0) {
      std::vector<int32_t> inUse;
      m_feature->GetSetupMachineIds(inUse);
      // The template's reader is a temporary that is gone after this statement, so the submenu is
      // built from the rows ReadIdNameRows returns.
      AppendMachineSubMenu(menu, m_resourceModule, ReadIdNameRows(costing->GetMillMachinesOfMaterial(materialId).get()),
                           inUse, this, &MillFeatureItem::ChooseMachine);
    }
  }
  menu.Track(tree, PassPoint(screenPoint));
}

void MillFeatureItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(true);
}

bool MillFeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->SetFeatureName(name);
  // The name counts as accepted even when there is no feature to take it.
  return true;
}

void MillFeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }
double MillFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }
void MillFeatureItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetTime() : 0.0; }
int MillFeatureItem::GetNodeKind() { return kMillFeatureKind; }

bool MillFeatureItem::CanDropOn(TreeViewNode* target) {
  if (!target || !m_feature) return false;
  switch (target->GetNodeKind()) {
    case kMillOperationsFolderKind:
    case kNCAFolderKind: return true;
    // A hole folder accepts only features that were converted from holes. DropOn repeats this
    // test, so the two must be changed together.
    case kHoleOperationsFolderKind: return m_feature->GetCostingMode() == kFromHoleMode;
    default: return false;
  }
}

bool MillFeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !m_feature) return false;
  const int kind = target->GetNodeKind();
  // A drop on the kind of folder the row already sits in is refused. Otherwise, letting go of a
  // row over its own mill folder would wipe the costs the user typed.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind == kNCAFolderKind || kind == kMillOperationsFolderKind) {
    // Zero forces every pass to cost nothing, which is what IsNoCostFeature looks for; -1.0 drops
    // the overrides so that the passes are costed again.
    const double cost = kind == kNCAFolderKind ? 0.0 : -1.0;
    // All six pairs of finish and tool type are written, whether or not the constructor made a row
    // for them. With a finish level of 1, the pairs for finishes 2 and 3 are set as well.
    for (int32_t finish = 1; finish <= 3; ++finish)
      for (int32_t toolType = 1; toolType <= 2; ++toolType) m_feature->SetOperationCost(finish, toolType, cost);
    std::list<int> keys;
    m_feature->GetAdditionalOperationKeys(keys);
    for (int key : keys) m_feature->SetAdditionalOperationCost(key, cost);
    return true;
  }
  if (kind == kHoleOperationsFolderKind && m_feature->GetCostingMode() == kFromHoleMode) {
    // Unlike CostAsHole, this passes false and does not recalculate.
    if (MachiningBodyInterface* body = Body()) body->RevertMillFeatureToHole(m_feature, false);
    return true;
  }
  return false;
}

CString MillFeatureItem::GetImageName() {
  if (!m_feature) return CString();
  // Missing cost data outranks the kind of feature, so the warning image replaces the slot, volume
  // or pocket image.
  if (m_feature->IsMissingCostData()) return u"WarningImage";
  switch (m_feature->GetMillKind()) {
    case 2: return u"SlotFeature";
    case 3: return u"VolumeFeature";
    default: return u"PocketFeature";
  }
}

void MillFeatureItem::SetOperationId(int machineId) {
  if (m_feature) m_feature->SetMachine(machineId);
}

int MillFeatureItem::GetOperationId() {
  if (!m_feature) return 0;
  std::vector<int32_t> machines;
  m_feature->GetSetupMachineIds(machines);
  // One machine can be named only when the setups agree on it: a single id 7 gives 7, while ids 7
  // and 9, or none at all, give 0.
  return machines.size() == 1 ? machines.front() : 0;
}

std::vector<std::pair<int, CString>> MillFeatureItem::GetChoices() {
  std::vector<std::pair<int, CString>> choices;
  if (!m_feature) return choices;
  std::vector<std::pair<int32_t, CString>> machines;
  m_feature->GetMachines(machines);
  for (auto& [id, name] : machines) choices.emplace_back(id, name);
  return choices;
}

// Only moves the setups. MoveToSetup is the menu's way in and adds the recalculation.
void MillFeatureItem::AssignSetup(const CString& name) {
  if (!m_feature) return;
  std::list<mvcSetupCostInterface*> members;
  m_feature->GetSetups(members);
  MoveSetupsToGroup(Body(), members, name);
}

void MillFeatureItem::MoveToSetup(CString name) {
  MachiningBodyInterface* body = Body();
  if (!m_feature || !body) return;
  std::list<mvcSetupCostInterface*> members;
  m_feature->GetSetups(members);
  // Without setups there is nothing to move, and the body is spared a recalculation.
  if (members.empty()) return;
  AssignSetup(name);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void MillFeatureItem::AddFinish(int32_t finish) {
  if (!m_feature) return;
  // Adds the pass to the feature only; no row is inserted here, since pass rows are made in the
  // constructor.
  m_feature->AddAdditionalOperation(finish);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

void MillFeatureItem::CostAsHole() {
  MachiningBodyInterface* body = Body();
  // The command can also be reached without the menu, so the origin of the feature is tested again
  // before the body is changed.
  if (!m_feature || !body || m_feature->GetCostingMode() != kFromHoleMode) return;
  body->RevertMillFeatureToHole(m_feature, true);
  // The body was fetched before the conversion, so this step no longer goes through the feature.
  // It passes false, where the other commands of this row pass true.
  mrv::tree::rows::RecalculateAndTell(body, false);
}

void MillFeatureItem::CostAsVolume() {
  MachiningBodyInterface* body = Body();
  if (!m_feature || !body || !m_feature->IsSlot()) return;
  // The feature is not used again after this call; the recalculation needs only the body fetched
  // above.
  body->ConvertMillToVolumeFeature(m_feature);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void MillFeatureItem::ChooseMachine(int32_t machineId) {
  if (!m_feature) return;
  m_feature->SetMachine(machineId);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

bool MillFeatureItem::IsNoCostFeature(mvmMillingFeatInterface* feature, NCAFolder* folder) {
  if (!feature) return false;
  MachiningBodyInterface* body = feature->GetBody();
  // Stays false when the body or its options are absent, so undetermined slots are then left out.
  bool showUndetermined = false;
  if (body)
    if (CostingOptionsInterface* options = body->GetCostingOptions())
      showUndetermined = options->GetShowUndeterminedSlotsInNCAFolder() != 0;
  const bool weldment = body && body->GetBodyType() == millrows::kWeldmentBodyType;
  // A slot without a removal volume is left out unless the option asks for it or the body is a
  // weldment. Leaving here also skips the folder warning below.
  if (!weldment && feature->IsSlot() && !showUndetermined && !feature->HasRemovalVolume()) return false;
  // A cost of zero is not enough: a feature whose costing is switched off gives false.
  const bool result = feature->GetCost() <= 0.0 && feature->IsCostingEnabled();
  // The warning is set apart from the answer, and only ever switched on, so one feature with
  // missing data is enough to mark the folder. Callers that want just the answer pass a null
  // folder.
  if (folder && feature->IsMissingCostData() && feature->IsCostingEnabled()) folder->SetWarning(true);
  return result;
}

// ---- passes ----

MillPassItem::MillPassItem(mvmMillingFeatInterface* feature, HMODULE resourceModule)
    : MachiningPassItem(resourceModule), m_feature(feature) {
  // Passes follow the template's setting for detailed costing data, while the feature row looks at
  // whether the template is a protected copy. A feature can therefore show its cost while its
  // passes hide theirs.
  MachiningBodyInterface* body = m_feature ? m_feature->GetBody() : nullptr;
  if (body)
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

MachiningBodyInterface* MillPassItem::PassBody() const { return m_feature ? m_feature->GetBody() : nullptr; }

void MillPassItem::AddToolMenus(mvcEventMenu& menu, bool separatorAfter) {
  const int32_t toolType = ToolType();
  // Tool submenus exist for types 1 and 2 only; passes with another tool type get none.
  if (toolType != 1 && toolType != 2) return;
  MachiningBodyInterface* body = m_feature ? m_feature->GetBody() : nullptr;
  if (!body) return;
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  // A null template needs no test here, because MillToolMachines answers it with an empty list and
  // no submenu is added.
  const std::vector<ToolMenuMachine> machines =
      MillToolMachines(costing.get(), MaterialClassId(body), MaterialId(body), toolType, Finish());
  // Type 2 has no tool name in its caption, so a machine named "M1" appears as "Ø (M1)".
  const CString toolText = toolType == 1 ? LoadText(m_resourceModule, MillToolText(1)) : CString(u"Ø");
  // BindToolRow deduces its class from both the object and the method. The method belongs to the
  // base class, so the object has to be passed as a base pointer or the two deductions conflict.
  MachiningPassItem* self = this;
  const int added = AppendToolSubMenus(menu, toolText, machines, CurrentRow(), BindToolRow(self, &MachiningPassItem::PickRow));
  if (added > 0 && separatorAfter) menu.AppendSeparator();
}

void MillPassItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = PassPoint(screenPoint);
  mvcEventMenu menu;
  MachiningPassItem* self = this;
  if (m_feature) {
    // The separator is wanted only when something will follow it: an added pass has its remove
    // command, and shown values bring the cost commands.
    AddToolMenus(menu, IsAdditional() || GetShowValue());
    if (IsTimeMode()) {
      const bool offsetSet = OffsetOverridden();
      const bool timeSet = IsTimeOverridden();
      // In time mode the two overrides shut each other out. With only the offset set, the menu has
      // edit and reset for the offset and nothing for entering a time; with only the time set, it
      // is the other way round. With neither set, both can be entered.
      if (!offsetSet) {
        if (timeSet) {
          menu.AppendItem(LoadText(m_resourceModule, kEditOperationTimeText), self, &MachiningPassItem::EditTime, tree, point);
          menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationTimeText), self, &MachiningPassItem::ResetTime);
        } else {
          menu.AppendItem(LoadText(m_resourceModule, kEnterOperationTimeText), self, &MachiningPassItem::EditTime, tree, point);
        }
      }
      if (!timeSet) AddOffsetCommands(menu);
      if (IsAdditional()) menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationText), this, &MillPassItem::Remove);
      if (OffersZeroTime()) {
        menu.AppendSeparator();
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationTimeText), self, &MachiningPassItem::ZeroTime);
      }
    } else {
      AddCostEditCommands(menu, tree, point);
      AddOffsetCommands(menu);
      if (IsAdditional()) menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationText), this, &MillPassItem::Remove);
      // A zero command makes sense only for a cost that is above zero and visible to the user.
      if (GetValue() > 0.0 && GetShowValue())
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationCostText), self, &MachiningPassItem::ZeroCost);
    }
  }
  menu.Track(tree, point);
}

void MillPassItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(false);
}

void MillPassItem::GetName(CString& out) {
  out = LoadText(m_resourceModule, MillToolText(ToolType()));
  MachiningBodyInterface* body = m_feature ? m_feature->GetBody() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  const int32_t rowId = CurrentRow();
  // Row id 0 means that no tool row is chosen, so the name stays the bare tool text.
  if (!costing || rowId == 0) return;
  // The row is looked up by id together with the material. When the template has no such pair, the
  // size is left off the name.
  if (std::unique_ptr<mvmMillMachineCostInfo> row = costing->GetMillCostByIdAndMaterial(rowId, MaterialId(body)))
    out += u" - Ø" + FormatValue(0, row->D, 2);
}

void MillPassItem::Remove() {
  // Only an added pass has a key to remove. On a standard pass the cast gives null and the method
  // does nothing; the menu offers the command just for added passes.
  auto* additional = dynamic_cast<MillAdditionalOperationItem*>(this);
  if (!m_feature || !additional) return;
  m_feature->RemoveAdditionalOperation(additional->GetOperationKey());
  Recalculate();
}

// ---- standard pass ----

MillOperationItem::MillOperationItem(mvmMillingFeatInterface* feature, int32_t finish, int32_t toolType,
                                     HMODULE resourceModule)
    : MillPassItem(feature, resourceModule), m_finish(finish), m_toolType(toolType) {
  m_changed = true;
}

CString MillOperationItem::GetToolTip(int part) {
  // Part 1 explains the finish, parts 2 and 3 share the text of the operation, and other parts
  // have no tooltip.
  if (part == 1) return LoadText(m_resourceModule, FinishText(m_finish));
  if ((part != 2 && part != 3) || !m_feature) return CString();
  const int32_t status = m_feature->GetOperationStatus(m_finish, m_toolType);
  // Status 5 has a text of its own and must be tested before the general case, which would
  // otherwise report it as merely not costed. Only status 1 goes on to the cost data and the
  // operation's text.
  if (status == 5) return LoadText(m_resourceModule, kNoToolFitsText);
  if (status != 1) return LoadText(m_resourceModule, kNotCostedText);
  if (!m_feature->HasOperationCostData(m_finish, m_toolType)) return LoadText(m_resourceModule, kNoCostDataText);
  CString text = m_feature->GetOperationText(m_finish, m_toolType);
  // The fallback note is added for tool type 1 only, on a new line that starts with an asterisk.
  if (m_toolType == 1 && m_feature->UsesFallbackTool(m_finish, m_toolType))
    text += u"\r\n*" + LoadText(m_resourceModule, kFallbackToolText);
  return text;
}

double MillOperationItem::GetValue() { return m_feature ? m_feature->GetOperationCost(m_finish, m_toolType) : 0.0; }
// A time can be edited only where the pass has cost data.
bool MillOperationItem::IsTimeEditable() { return m_feature && m_feature->HasOperationCostData(m_finish, m_toolType); }
void MillOperationItem::GetTime(double& minutes) {
  minutes = m_feature ? m_feature->GetOperationTime(m_finish, m_toolType) : 0.0;
}
bool MillOperationItem::IsTimeOverridden() {
  return m_feature && m_feature->IsOperationTimeOverridden(m_finish, m_toolType);
}
bool MillOperationItem::IsValueOverridden() {
  return m_feature && m_feature->IsOperationCostOverridden(m_finish, m_toolType);
}
// An italic name tells the user that the offset is no longer the calculated one.
bool MillOperationItem::ShowsNameItalic() { return OffsetOverridden(); }
int MillOperationItem::GetNodeKind() { return kMillOperationKind; }
int32_t MillOperationItem::CurrentRow() { return m_feature ? m_feature->GetOperationRowId(m_finish, m_toolType) : 0; }

// The reset value -1.0 and the zero cost pass through here unchanged, so the feature is what tells
// them from an ordinary cost.
void MillOperationItem::StoreCost(double cost) {
  if (m_feature) m_feature->SetOperationCost(m_finish, m_toolType, cost);
}
void MillOperationItem::StoreTime(double minutes) {
  if (m_feature) m_feature->SetOperationTime(m_finish, m_toolType, minutes);
}
void MillOperationItem::StoreRow(int32_t rowId) {
  if (m_feature) m_feature->SelectOperationRow(m_finish, m_toolType, rowId);
}
double MillOperationItem::ReadOffset() { return m_feature ? m_feature->GetOperationOffset(m_finish, m_toolType) : 0.0; }
void MillOperationItem::StoreOffset(double offset) {
  if (m_feature) m_feature->SetOperationOffset(m_finish, m_toolType, offset);
}
bool MillOperationItem::OffsetOverridden() {
  return m_feature && m_feature->IsOperationOffsetOverridden(m_finish, m_toolType);
}
bool MillOperationItem::OffersZeroTime() { return m_feature && m_feature->GetTime() > 0.0; }

// ---- added finishing pass ----

MillAdditionalOperationItem::MillAdditionalOperationItem(mvmMillingFeatInterface* feature, int32_t key,
                                                         HMODULE resourceModule)
    : MillPassItem(feature, resourceModule), m_key(key) {}

CString MillAdditionalOperationItem::GetToolTip(int part) {
  if (part == 1) return LoadText(m_resourceModule, FinishText(Finish()));
  if ((part != 2 && part != 3) || !m_feature) return CString();
  // The order differs from the standard pass: missing cost data is reported first, whatever the
  // status. A pass with status 5 and no cost data shows the text for missing data here.
  if (!m_feature->HasAdditionalOperationCostData(m_key)) return LoadText(m_resourceModule, kNoCostDataText);
  if (m_feature->GetAdditionalOperationStatus(m_key) == 1) return m_feature->GetAdditionalOperationText(m_key);
  return LoadText(m_resourceModule, kNotCostedText);
}

double MillAdditionalOperationItem::GetValue() { return m_feature ? m_feature->GetAdditionalOperationCost(m_key) : 0.0; }
void MillAdditionalOperationItem::GetTime(double& minutes) {
  minutes = m_feature ? m_feature->GetAdditionalOperationTime(m_key) : 0.0;
}
bool MillAdditionalOperationItem::IsTimeOverridden() {
  return m_feature && m_feature->IsAdditionalOperationTimeOverridden(m_key);
}
bool MillAdditionalOperationItem::IsValueOverridden() {
  return m_feature && m_feature->IsAdditionalOperationCostOverridden(m_key);
}
bool MillAdditionalOperationItem::ShowsNameItalic() { return OffsetOverridden(); }
int MillAdditionalOperationItem::GetNodeKind() { return kMillAdditionalOperationKind; }
// Read from the feature by key on each call, where a standard pass holds its finish as a member.
// Without a feature the 0 leads to no image name and no finish text.
int32_t MillAdditionalOperationItem::Finish() { return m_feature ? m_feature->GetAdditionalOperationFinish(m_key) : 0; }
int32_t MillAdditionalOperationItem::ToolType() {
  // A tool type of 0 makes AddToolMenus return without adding anything.
  return m_feature ? m_feature->GetAdditionalOperationToolType(m_key) : 0;
}

void MillAdditionalOperationItem::StoreCost(double cost) {
  // The key is the only link between this row and its pass, so every read and write has to use the
  // one given at construction.
  if (m_feature) m_feature->SetAdditionalOperationCost(m_key, cost);
}
void MillAdditionalOperationItem::StoreTime(double minutes) {
  if (m_feature) m_feature->SetAdditionalOperationTime(m_key, minutes);
}
void MillAdditionalOperationItem::StoreRow(int32_t rowId) {
  if (m_feature) m_feature->SelectAdditionalOperationRow(m_key, rowId);
}
double MillAdditionalOperationItem::ReadOffset() { return m_feature ? m_feature->GetAdditionalOperationOffset(m_key) : 0.0; }
void MillAdditionalOperationItem::StoreOffset(double offset) {
  if (m_feature) m_feature->SetAdditionalOperationOffset(m_key, offset);
}
bool MillAdditionalOperationItem::OffsetOverridden() {
  return m_feature && m_feature->IsAdditionalOperationOffsetOverridden(m_key);
}
bool MillAdditionalOperationItem::OffersZeroTime() {
  return m_feature && m_feature->GetAdditionalOperationTime(m_key) > 0.0;
}

}  // namespace Weldment::Machining
