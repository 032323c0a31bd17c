// The rows of a machined body's removal volumes.
#include "VolumeRows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <list>
#include <memory>

#include "CostingAppBridgeInterface.h"
#include "CostingOptionsInterface.h"
#include "EstimateTreeServices.h"
#include "FeatureRowMenus.h"
#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "MillRows.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TemplateInterface.h"
#include "TurnRows.h"
#include "WeldmentPrjInterface.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"
#include "mvmCostPerVolumeDialog.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmFeatureInterface.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTurnMachineCostInfo.h"
#include "mvuPathHelpers.h"
#include "mvuUnitConversion.h"

#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment::Machining {

namespace volumerows {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;
using namespace Weldment::Machining::texts;

// These numbers are compared with what GetCalculationType answers. They pick the tool lists, the
// machine readers and the drop rules below, so they have to keep matching the feature's own
// numbering.
constexpr int32_t kMilling = 0;
constexpr int32_t kHoleMaking = 1;
constexpr int32_t kTurning = 2;

// A null pointer falls back to a default CPoint, so the context menus can pass their argument on
// unchecked.
CPoint VolumePoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }

// Volume tool types 5, 6, 8-11 are the turning tool types 1-6.
constexpr int32_t kTurnVolumeToolTypes[] = {5, 6, 8, 9, 10, 11};

// The answer is the position in the table plus one: volume type 8 stands at index 2 and gives
// turning type 3. A number that is not in the table, such as 7 or a milling type, gives 0.
int32_t TurnToolTypeOfVolume(int32_t volumeToolType) {
  const auto* found = std::find(std::begin(kTurnVolumeToolTypes), std::end(kTurnVolumeToolTypes), volumeToolType);
  return found == std::end(kTurnVolumeToolTypes) ? 0 : static_cast<int32_t>(found - std::begin(kTurnVolumeToolTypes)) + 1;
}

// The inverse of TurnToolTypeOfVolume: turning type 3 reads index 2 and gives 8. The range test
// guards the table access, and anything outside 1-6 becomes 7, the number this code uses where no
// tool type is known.
int32_t VolumeToolTypeOfTurn(int32_t turnToolType) {
  return turnToolType >= 1 && turnToolType <= 6 ? kTurnVolumeToolTypes[turnToolType - 1] : 7;
}

// The template tool types of a calculation type's tool submenus, in order.
std::vector<int32_t> TemplateToolTypesOf(int32_t calculationType) {
  // Template tool types count from 1 within each calculation type, while volume tool types are one
  // shared numbering. The same number therefore names different tools per family, and the two
  // kinds must not be mixed. An unknown calculation type gives an empty list, so no tool submenu
  // is built.
  switch (calculationType) {
    case kMilling: return {1, 2, 3};
    case kHoleMaking: return {1, 2};
    case kTurning: return {1, 2, 3, 4, 5, 6};
    default: return {};
  }
}

// Shifts a template tool type into the volume numbering to reuse its texts: milling 1-3 becomes
// 0-2, hole making 1-2 becomes 3-4. Turning types go to TurnToolText unshifted, since that
// function already counts from 1.
unsigned TemplateToolText(int32_t calculationType, int32_t toolType) {
  switch (calculationType) {
    case kMilling: return VolumeToolText(toolType - 1);
    case kHoleMaking: return VolumeToolText(toolType + 2);
    case kTurning: return TurnToolText(toolType);
    default: return 0;
  }
}

}  // namespace volumerows
using namespace volumerows;

// Types 0-4 have their own texts; everything else goes through the turning table. Type 7 is not in
// that table, so it reaches TurnToolText as 0 and has no text.
unsigned VolumeToolText(int32_t volumeToolType) {
  switch (volumeToolType) {
    case 0: return kFlatEndMillVolumeText;
    case 1: return kBullNoseMillVolumeText;
    case 2: return kBallMillVolumeText;
    case 3: return kDrillVolumeText;
    case 4: return kLongDrillVolumeText;
    default: return TurnToolText(TurnToolTypeOfVolume(volumeToolType));
  }
}

// These are volume tool types, the numbers ChooseToolType hands to SetToolType. The turning list
// repeats kTurnVolumeToolTypes, so a change to one needs the same change in the other.
std::vector<int32_t> VolumeToolTypesOf(int32_t calculationType) {
  switch (calculationType) {
    case kMilling: return {0, 1, 2};
    case kHoleMaking: return {3, 4};
    case kTurning: return {5, 6, 8, 9, 10, 11};
    default: return {};
  }
}

// Joins folder, document title, middle part and a fixed _1. With folder C:/jobs, title Frame,
// middle Volumes and extension .abc the result is C:/jobs/Frame_Volumes_1.abc. The slash is added
// only when the folder does not already end in either kind.
CString ProposedVolumesFileName(const CString& folder, const CString& documentPath, const CString& middle,
                                const CString& extension) {
  CString name = folder;
  // An empty folder gets no slash; otherwise the name of a document without a path would start at
  // the root of the drive.
  if (!name.IsEmpty() && name.Right(1) != u"/" && name.Right(1) != u"\\") name += u"/";
  return name + mvuGetFileTitle(documentPath, true, false, false) + u"_" + middle + u"_1" + extension;
}

// Proposes a file next to the active document, lets the user change it and exports to the chosen
// path. Cancelling leaves without an export or a message; only a failed export is reported.
void SaveRemovalVolumes(MachiningBodyInterface* body, HMODULE resourceModule) {
  if (!body) return;
  std::shared_ptr<WeldmentPrjInterface> project = mrv::tree::rows::Project();
  const CString documentPath = project ? project->GetActiveDocPath() : CString();
  CString folder = documentPath;
  // Paths may mix both separators, so the later one wins: in C:/a\b.x they stand at 2 and 4, and
  // the folder becomes C:/a. With neither present both searches give -1 and the folder is left
  // empty.
  const int slash = std::max(folder.ReverseFind(u'/'), folder.ReverseFind(u'\\'));
  folder = slash >= 0 ? folder.Left(slash) : CString();
  const CString extension = LoadText(resourceModule, kVolumesFileExtensionText);
  const CString proposed = ProposedVolumesFileName(folder, documentPath, LoadText(resourceModule, kVolumesFileNameText),
                                                   extension);
  CString filter = LoadText(resourceModule, kVolumesFileFilterText);
  CFileDialog dialog(FALSE, extension, proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  // Without the customizable dialog there is no check box to offer: nothing is shown.
  if (FAILED(dialog.AddCheckButton(kVolumesOpenCheckText, LoadText(resourceModule, kVolumesOpenCheckText), FALSE)))
    return;
  if (dialog.DoModal() != IDOK) return;
  BOOL open = FALSE;
  // The check box is read after the dialog was confirmed, so it holds the user's final choice; it
  // starts unchecked.
  dialog.GetCheckButtonState(kVolumesOpenCheckText, open);
  if (!body->ExportShownVolumeBodies(dialog.GetPathName(), open != FALSE))
    AfxMessageBox(LoadText(resourceModule, kVolumesNotSavedText), MB_OK);
}

// Shared by the feature row, which passes finish 0, and the pass rows, which pass their own
// finish.
void EditVolumeCostPerVolume(VolumeFeatureInterface* feature, int32_t finish) {
  if (!feature) return;
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  const HMODULE module = bridge->GetTreeViewResourceModule();
  // Declared before the dialog so that it is destroyed after it and covers both its construction
  // and its modal run.
  mrv::tree::rows::ResourceModuleScope scope(module);
  mvmCostPerVolumeDialog dialog(feature, finish, module);
  dialog.DoModal();
}

// ---- feature ----

VolumeFeatureItem::VolumeFeatureItem(mvcTreeView* tree, TreeViewNode* parent, VolumeFeatureInterface* feature,
                                     HMODULE resourceModule)
    : TreeViewNode(parent), m_resourceModule(resourceModule), m_feature(feature) {
  // The row itself goes into the tree before its passes, because they are inserted with this row
  // as their parent. Without a tree no pass rows are created at all.
  if (tree) tree->InsertNode(this, parent);
  if (!m_feature) return;
  if (tree) {
    const bool holeMaking = m_feature->GetCalculationType() == kHoleMaking;
    // A hole-making feature gets a single row whatever its operation count says. For the others a
    // count outside 1-3 creates no standard rows, while the added operations below are still
    // listed.
    const int32_t count = holeMaking ? 1 : m_feature->GetOperationCount();
    if (count >= 1 && count <= 3)
      for (int32_t finish = 1; finish <= count; ++finish)
        tree->InsertNode(new VolumeOperationItem(finish, m_feature, m_resourceModule), this);
    if (!holeMaking) {
      std::vector<std::pair<int32_t, int32_t>> added;
      m_feature->GetAdditionalOperations(added);
      for (auto& [key, finish] : added)
        tree->InsertNode(new VolumeAdditionalOperationItem(key, finish, m_feature, m_resourceModule), this);
    }
  }
  // A protected template copy hides the feature's value. Without a body or a template the row
  // keeps its default setting.
  if (MachiningBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate()) SetShowValue(!costing->IsProtectedCopy());
}

MachiningBodyInterface* VolumeFeatureItem::Body() const { return m_feature ? m_feature->GetBody() : nullptr; }

// Used by the menu commands after they have changed the feature. The drop and SetOperationId
// change it without coming here, so a caller of those has to see to the recalculation.
void VolumeFeatureItem::Recalculate(MachiningBodyInterface* body) {
  if (body) mrv::tree::rows::RecalculateAndTell(body, true);
}

// The feature's address is the key, so it stays the same for as long as the row holds that feature
// and becomes 0 after ForgetFeature.
uintptr_t VolumeFeatureItem::GetKey() { return reinterpret_cast<uintptr_t>(m_feature); }

CString VolumeFeatureItem::GetToolTip(int part) {
  if (!m_feature) return CString();
  // The warning replaces the volume text for part 1 only; the other parts show the volume even
  // while a warning is set.
  if (part == 1 && m_feature->HasWarning()) return LoadText(m_resourceModule, kVolumeWarningTip);
  return m_feature->GetVolumeText();
}

// Built anew each time from the feature's current state, so check marks and offered entries follow
// it. A row without a feature or body still calls Track, with an empty menu.
void VolumeFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_feature && body) {
    std::list<int32_t> finishes;
    m_feature->GetAddableFinishes(finishes);
    AppendFinishSubMenu(menu, m_resourceModule, std::list<int>(finishes.begin(), finishes.end()), &FinishText, this,
                        &VolumeFeatureItem::AddFinish);
    std::list<mvcSetupCostInterface*> members;
    m_feature->GetSetups(members);
    AppendSetupSubMenu(menu, m_resourceModule, body, members, this, &VolumeFeatureItem::MoveToSetup);
    const int32_t calculation = m_feature->GetCalculationType();
    // A body without a template offers no machines (the template is not asked).
    std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
    const int32_t materialId = body->GetMaterialId();
    if (costing && materialId != 0) {
      // Any calculation type other than hole making and turning reads the milling machines. A
      // material id of 0 means there is nothing to look up, and the machine submenu is left out.
      mvmIdNameReader reader = calculation == kHoleMaking ? costing->GetDrillMachinesOfMaterial(materialId)
                               : calculation == kTurning  ? costing->GetTurnMachinesOfMaterial(materialId)
                                                          : costing->GetMillMachinesOfMaterial(materialId);
      std::vector<int32_t> inUse;
      m_feature->GetMachineIds(inUse);
      AppendMachineSubMenu(menu, m_resourceModule, ReadIdNameRows(reader.get()), inUse, this,
                           &VolumeFeatureItem::ChooseMachine);
    }
    menu.AppendSeparator();
    HMENU tools = menu.AppendSubMenu(LoadText(m_resourceModule, kVolumeToolMenuText));
    HMENU current = menu.AppendNestedSubMenu(tools, LoadText(m_resourceModule, kVolumeToolTypesText));
    const bool perVolume = m_feature->IsCostPerVolume();
    // A tool type is ticked only when the feature's own type is in force. With cost per volume, or
    // when the feature does not use its own type, the list shows no tick.
    const bool checkTool = !perVolume && m_feature->UsesFeatureToolType();
    for (int32_t toolType : VolumeToolTypesOf(calculation)) {
      const uintptr_t id = menu.AppendItem(LoadText(m_resourceModule, VolumeToolText(toolType)), this,
                                           &VolumeFeatureItem::ChooseToolType, toolType, current);
      if (checkTool && toolType == m_feature->GetToolType()) menu.CheckItem(current, id);
    }
    const uintptr_t perVolumeId = menu.AppendItem(LoadText(m_resourceModule, mrv::tree::rows::texts::kCostPerVolumeText), this,
                                                  &VolumeFeatureItem::EditCostPerVolume, tools);
    // Exactly one of the two entries of the tool menu is ticked: cost per volume, or the submenu
    // of tool types. A submenu has no command id, so its handle is used to name it.
    if (perVolume) menu.CheckItem(tools, perVolumeId);
    else menu.CheckItem(tools, reinterpret_cast<uintptr_t>(current));
    // The two families the feature is not in now. Their entries call the same ChooseToolType as
    // the feature's own list: a milling feature given volume type 3 is thereby switched to the
    // drill.
    const std::vector<int32_t> others = calculation == kMilling     ? std::vector<int32_t>{kHoleMaking, kTurning}
                                        : calculation == kHoleMaking ? std::vector<int32_t>{kTurning, kMilling}
                                                                     : std::vector<int32_t>{kHoleMaking, kMilling};
    for (int32_t family : others) {
      const unsigned caption = family == kMilling ? kToMillingToolsText
                               : family == kHoleMaking ? kToHoleToolsText : kToTurningToolsText;
      HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, caption));
      for (int32_t toolType : VolumeToolTypesOf(family))
        menu.AppendItem(LoadText(m_resourceModule, VolumeToolText(toolType)), this, &VolumeFeatureItem::ChooseToolType,
                        toolType, sub);
    }
    menu.AppendSeparator();
    menu.AppendItem(LoadText(m_resourceModule, kSaveVolumesText), this, &VolumeFeatureItem::SaveVolumes);
    // Only link kind 2 can be unlinked; Unlink tests the same condition again before it acts.
    if (m_feature->GetLinkKind() == 2) {
      menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, kUnlinkVolumeText), this, &VolumeFeatureItem::Unlink);
    }
  }
  menu.Track(tree, VolumePoint(screenPoint));
}

void VolumeFeatureItem::SelectInModel() {
  if (m_feature) m_feature->ShowVolume();
}

// Answers true even when there is no feature to rename.
bool VolumeFeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->Rename(name);
  return true;
}

void VolumeFeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }
double VolumeFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }

// In time mode a feature priced per volume shows an empty cell. GetTime is not affected and still
// reports the feature's time to whoever sums it.
void VolumeFeatureItem::GetValueText(CString& out) {
  if (IsTimeMode() && m_feature && m_feature->IsCostPerVolume()) {
    out.Empty();
    return;
  }
  TreeViewNode::GetValueText(out);
}

void VolumeFeatureItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetTime() : 0.0; }
int VolumeFeatureItem::GetNodeKind() { return kVolumeFeatureKind; }

// Looks only at the kind of the target, so it can accept a drop that DropOn then refuses, for
// example one onto the folder the feature already lies in.
bool VolumeFeatureItem::CanDropOn(TreeViewNode* target) {
  if (!target) return false;
  const int kind = target->GetNodeKind();
  return kind == kHoleOperationsFolderKind || kind == kMillOperationsFolderKind || kind == kTurnOperationsFolderKind ||
         kind == kNCAFolderKind;
}

// Writes the three standard finishes regardless of how many the feature has, then the added
// operations by their own number. 0.0 makes the passes free, and -1.0 takes the override away
// again. The feature must not be null; DropOn checks that first.
void VolumeFeatureItem::SetAllCosts(double cost) {
  for (int32_t finish = 1; finish <= 3; ++finish) m_feature->SetOperationCostOverride(finish, cost);
  std::vector<std::pair<int32_t, int32_t>> added;
  m_feature->GetAdditionalOperations(added);
  for (auto& [key, finish] : added) m_feature->SetOperationCostOverride(finish, cost);
}

// Decides by the kinds of the old and the new folder and by the feature's calculation type. It
// changes only costs or the tool type and does not recalculate. False means that nothing was
// changed.
bool VolumeFeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !m_feature) return false;
  const int to = target->GetNodeKind();
  // A row without a parent gets -1, which matches no folder in the rules, so the drop ends in
  // false.
  const int from = m_parent ? m_parent->GetNodeKind() : -1;
  if (from == to) return false;
  // The rules of one family's folder: a drop from it onto another family's folder switches the tool type,
  // onto the no-cost folder zeroes the costs; a drop from the no-cost folder back onto it clears them.
  // Answers nothing when the feature lies in neither folder, so the next family's rules apply.
  struct Rules {
    int folder;
    int32_t toHoles, toMills, toTurning;  // the tool type a drop onto that folder sets; -1 none
    bool clearFirstOnly;
  };
  const auto apply = [&](const Rules& rules) -> std::optional<bool> {
    // Leaving a family folder. A milling feature dropped on the hole folder takes toHoles of the
    // milling rules, 3, the drill; dropped on the turning folder it takes 5, outside turning.
    if (from == rules.folder) {
      if (to == kNCAFolderKind) {
        SetAllCosts(0.0);
        return true;
      }
      const int32_t toolType = to == kHoleOperationsFolderKind   ? rules.toHoles
                               : to == kMillOperationsFolderKind ? rules.toMills
                               : to == kTurnOperationsFolderKind ? rules.toTurning
                                                                 : -1;
      // Reached when the target is none of the three operation folders. The -1 a family holds for
      // its own folder is never read, since equal kinds have already left above.
      if (toolType < 0) return false;
      m_feature->SetToolType(toolType);
      return true;
    }
    if (from == kNCAFolderKind) {
      // A feature leaves the no-cost folder only for the folder of the first rules in its order. A
      // milling feature dropped from there onto the turning folder is refused and keeps its zero
      // costs.
      if (to != rules.folder) return false;
      // Hole making shows a single pass, so clearing finish 1 is enough there; the other families
      // clear their standard and added passes.
      if (rules.clearFirstOnly) m_feature->SetOperationCostOverride(1, -1.0);
      else SetAllCosts(-1.0);
      return true;
    }
    return std::nullopt;
  };
  // The three numbers are volume tool types, the first of each family: 3 drill, 0 flat end mill, 5
  // outside turning.
  const Rules holes{kHoleOperationsFolderKind, -1, 0, 5, true};
  const Rules mills{kMillOperationsFolderKind, 3, -1, 5, false};
  const Rules turning{kTurnOperationsFolderKind, 3, 0, -1, false};
  std::vector<const Rules*> order;
  // Lists the families whose folder the feature may lie in, its own first. A hole-making feature
  // found in the milling folder gets no answer from the hole rules and is then handled by the
  // milling ones.
  switch (m_feature->GetCalculationType()) {
    case kHoleMaking: order = {&holes, &mills, &turning}; break;
    case kMilling: order = {&mills, &turning}; break;
    case kTurning: order = {&turning}; break;
    default: return false;
  }
  // The test asks whether there is an answer, not whether it is true: a refusal is an answer as
  // well and stops the search.
  for (const Rules* rules : order)
    if (std::optional<bool> answer = apply(*rules)) return *answer;
  return false;
}

CString VolumeFeatureItem::GetImageName() {
  if (!m_feature) return CString();
  if (m_feature->HasWarning()) return u"WarningImage";
  return m_feature->GetLinkKind() == 2 ? u"VolumeSlotFeature" : u"VolumeFeature";
}

// Stores the machine without recalculating; ChooseMachine is the variant for the menu and
// recalculates afterwards.
void VolumeFeatureItem::SetOperationId(int machineId) {
  if (m_feature) m_feature->SetMachine(machineId);
}

int VolumeFeatureItem::GetOperationId() {
  std::vector<int32_t> machines;
  if (m_feature) m_feature->GetMachineIds(machines);
  return SingleMachineId(machines);
}

std::vector<std::pair<int, CString>> VolumeFeatureItem::GetChoices() {
  std::vector<std::pair<int32_t, CString>> machines;
  if (m_feature) m_feature->GetMachines(machines);
  return MachineChoices(machines);
}

void VolumeFeatureItem::AddFinish(int32_t finish) {
  if (!m_feature) return;
  m_feature->AddOperation(finish);
  Recalculate(Body());
}

// Differs from MoveToSetup only in the last argument.
void VolumeFeatureItem::AssignSetup(const CString& name) { MoveFeatureToSetupGroup(m_feature, name, false); }

void VolumeFeatureItem::MoveToSetup(CString name) { MoveFeatureToSetupGroup(m_feature, name, true); }

void VolumeFeatureItem::ChooseMachine(int32_t machineId) {
  if (!m_feature) return;
  SetOperationId(machineId);
  Recalculate(Body());
}

// Picking a tool type also ends pricing per volume. Both settings are made before the single
// recalculation, so it sees them together.
void VolumeFeatureItem::ChooseToolType(int32_t toolType) {
  if (!m_feature) return;
  m_feature->SetToolType(toolType);
  m_feature->SetUseCostPerVolume(false);
  Recalculate(Body());
}

void VolumeFeatureItem::EditCostPerVolume() { EditVolumeCostPerVolume(m_feature, 0); }

void VolumeFeatureItem::SaveVolumes() { SaveRemovalVolumes(Body(), m_resourceModule); }

// Clears the pointer here and in the pass rows, added ones included because they derive from
// VolumeOperationItem. The rows stay in the tree, and their null checks then make them answer with
// empty or zero values.
void VolumeFeatureItem::ForgetFeature() {
  m_feature = nullptr;
  std::list<TreeViewNode*> children;
  GetChildren(children);
  for (TreeViewNode* child : children)
    if (auto* operation = dynamic_cast<VolumeOperationItem*>(child)) operation->ForgetFeature();
}

// The order matters. Body and feature are saved first, because Body() gives null once the feature
// is forgotten. The rows let go of the feature before the body reverts it, so none of them can use
// the pointer during or after that step.
void VolumeFeatureItem::Unlink() {
  MachiningBodyInterface* body = Body();
  if (!m_feature || !body || m_feature->GetLinkKind() != 2) return;
  VolumeFeatureInterface* feature = m_feature;
  ForgetFeature();
  body->RevertVolumeFeature(feature);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

// ---- operations ----

VolumeOperationItem::VolumeOperationItem(int32_t finish, VolumeFeatureInterface* feature, HMODULE resourceModule)
    : MachiningPassItem(resourceModule), m_feature(feature), m_finish(finish) {
  m_changed = true;
  if (MachiningBodyInterface* body = PassBody())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

MachiningBodyInterface* VolumeOperationItem::PassBody() const { return m_feature ? m_feature->GetBody() : nullptr; }
bool VolumeOperationItem::CostPerVolume() const { return m_feature && m_feature->IsCostPerVolume(); }

CString VolumeOperationItem::GetToolTip(int part) {
  if (part == 1) return LoadText(m_resourceModule, FinishText(m_finish));
  if ((part != 2 && part != 3) || !m_feature) return CString();
  // Status 0 is the normal case and shows the formula. Status 3 has a text for finishes 2 and 3
  // only and is empty for the others; a status not listed falls back to the missing cost data
  // text.
  switch (m_feature->GetOperationStatus(m_finish)) {
    case 0: return m_feature->GetOperationFormula(m_finish);
    case 2: return LoadText(m_resourceModule, kNoVolumeShareTip);
    case 3:
      return m_finish == 2   ? LoadText(m_resourceModule, kSemiFinishNoVolumeTip)
             : m_finish == 3 ? LoadText(m_resourceModule, kFinishNoVolumeTip)
                             : CString();
    default: return LoadText(m_resourceModule, kNoCostDataText);
  }
}

int32_t VolumeOperationItem::CaptionToolType() { return m_feature ? m_feature->GetToolType() : 7; }

// The name is either the rate per volume or the tool's text with a size. The tool type starts from
// CaptionToolType and is replaced by that of the template row in use, when one is found.
void VolumeOperationItem::GetName(CString& out) {
  out.Empty();
  if (!m_feature) return;
  MachiningBodyInterface* body = PassBody();
  if (CostPerVolume()) {
    // The rate is shown per the volume unit its caption names (quantity kind 14: per in3 for inch, per cm3
    // for millimetre settings); per mm3 under a cm3 caption it read a thousand times too small and rounded
    // to 0.00.
    double value = m_feature->GetCostPerVolume(m_finish);
    // Without options, or with a unit system other than 0 and 1, the rate is shown as stored.
    if (CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr) {
      if (options->GetUnitSystem() == 0) value = mvuConvertPerVolume(2, 3, value);
      else if (options->GetUnitSystem() == 1) value = mvuConvertPerVolume(2, 1, value);
    }
    out = LoadText(m_resourceModule, mrv::tree::rows::texts::kCostPerVolumeText) + u" - " + FormatValue(14, value, 2);
    return;
  }
  int32_t toolType = CaptionToolType();
  // Negative means no template row was found; a size of 0 that does come from a row is still
  // printed.
  double size = -1.0;
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  const int32_t rowId = CurrentRow();
  if (costing && rowId != 0) {
    const int32_t materialId = body->GetMaterialId();
    switch (m_feature->GetCalculationType()) {
      case kMilling:
        if (auto row = costing->GetMillCostByIdAndMaterial(rowId, materialId)) {
          size = row->D;
          // Converts the row's template type to a volume type, 3 becoming 2, the ball mill. A type
          // outside 1-3 keeps the caption type chosen before.
          if (row->tool_type >= 1 && row->tool_type <= 3) toolType = row->tool_type - 1;
        }
        break;
      case kHoleMaking:
        if (auto row = costing->GetDrillCostByIdAndMaterial(rowId, materialId)) {
          size = row->D;
          // Template types 1 and 2 become volume types 3 and 4. An added pass takes only the size
          // from the row and keeps the type from CaptionToolType, as it does for turning below.
          if (!IsAdditional() && (row->tool_type == 1 || row->tool_type == 2)) toolType = row->tool_type + 2;
        }
        break;
      case kTurning:
        if (auto row = costing->GetTurnCostByIdAndMaterial(rowId, materialId)) {
          size = row->H;
          if (!IsAdditional()) toolType = VolumeToolTypeOfTurn(row->tool_type);
        }
        break;
      default: break;
    }
  }
  out = LoadText(m_resourceModule, VolumeToolText(toolType));
  if (size >= 0.0) out += u" - Ø" + FormatValue(0, size, 2);
}

double VolumeOperationItem::GetValue() { return m_feature ? m_feature->GetOperationCost(m_finish) : 0.0; }

void VolumeOperationItem::GetValueText(CString& out) {
  if (IsTimeMode() && CostPerVolume()) {
    out.Empty();
    return;
  }
  TreeViewNode::GetValueText(out);
}

// The time can be edited only while the status is 0, the same test the context menu makes before
// it offers the edit.
bool VolumeOperationItem::IsTimeEditable() { return m_feature && m_feature->GetOperationStatus(m_finish) == 0; }
void VolumeOperationItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetOperationTime(m_finish) : 0.0; }
bool VolumeOperationItem::IsTimeOverridden() { return m_feature && m_feature->IsOperationTimeOverridden(m_finish); }
bool VolumeOperationItem::IsValueOverridden() { return m_feature && m_feature->IsOperationCostOverridden(m_finish); }
int VolumeOperationItem::GetNodeKind() { return kVolumeOperationKind; }
int32_t VolumeOperationItem::CurrentRow() { return m_feature ? m_feature->GetOperationToolId(m_finish) : 0; }

CString VolumeOperationItem::GetImageName() {
  // Comes before the status test, so a hole-making pass has the plain image whatever its status.
  if (m_feature && m_feature->GetCalculationType() != kMilling && m_feature->GetCalculationType() != kTurning)
    return u"RoutingOperation";
  if (m_feature && m_feature->GetOperationStatus(m_finish) != 0) return u"WarningImage";
  const CString image = MachiningPassItem::GetImageName();
  return image.IsEmpty() ? CString(u"RoutingOperation") : image;
}

// The cost, time, row and offset setters address the pass by m_finish and only store. ChooseRow
// shows the full sequence, a store followed by Recalculate.
void VolumeOperationItem::StoreCost(double cost) {
  if (m_feature) m_feature->SetOperationCostOverride(m_finish, cost);
}
void VolumeOperationItem::StoreTime(double minutes) {
  if (m_feature) m_feature->SetOperationTimeOverride(m_finish, minutes);
}
void VolumeOperationItem::StoreRow(int32_t rowId) {
  if (m_feature) m_feature->SetOperationTool(m_finish, rowId);
}
double VolumeOperationItem::ReadOffset() { return m_feature ? m_feature->GetEffectiveOffset(m_finish) : 0.0; }
void VolumeOperationItem::StoreOffset(double offset) {
  if (m_feature) m_feature->SetCustomOffset(m_finish, offset);
}
bool VolumeOperationItem::OffsetOverridden() { return m_feature && m_feature->HasCustomOffset(m_finish); }

void VolumeOperationItem::ChooseRow(int32_t rowId) {
  if (!m_feature) return;
  StoreRow(rowId);
  Recalculate();
}

void VolumeOperationItem::EditCostPerVolume() { EditVolumeCostPerVolume(m_feature, m_finish); }

void VolumeOperationItem::SelectInModel() {
  if (m_feature) m_feature->ShowVolume();
}

// Answers how many submenus were added, so that callers place a separator only when something
// stands above it. Milling and turning machines are also looked up by finish, drilling ones by
// tool type alone.
int VolumeOperationItem::AddToolMenus(mvcEventMenu& menu) {
  MachiningBodyInterface* body = PassBody();
  if (!m_feature || !body) return 0;
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  const int32_t calculation = m_feature->GetCalculationType();
  const int32_t classId = body->GetMaterialClassId(), materialId = body->GetMaterialId();
  int added = 0;
  for (int32_t toolType : TemplateToolTypesOf(calculation)) {
    const std::vector<ToolMenuMachine> machines =
        calculation == kMilling     ? MillToolMachines(costing.get(), classId, materialId, toolType, m_finish)
        : calculation == kHoleMaking ? DrillToolMachines(costing.get(), classId, materialId, toolType)
                                     : TurnToolMachines(costing.get(), classId, materialId, toolType, m_finish);
    added += AppendToolSubMenus(menu, LoadText(m_resourceModule, TemplateToolText(calculation, toolType)), machines,
                                CurrentRow(), BindToolRow(this, &VolumeOperationItem::ChooseRow));
  }
  return added;
}

// Cost per volume takes the place of the tool submenus. In time mode such a pass has no time
// commands either, which leaves the cost per volume entry alone in the menu.
void VolumeOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = VolumePoint(screenPoint);
  mvcEventMenu menu;
  // Typed as the base class so that the object and &MachiningPassItem::ZeroCost name the same
  // class when both are handed to AppendItem.
  MachiningPassItem* self = this;
  if (m_feature) {
    const bool perVolume = CostPerVolume();
    if (perVolume) menu.AppendItem(LoadText(m_resourceModule, mrv::tree::rows::texts::kCostPerVolumeText), this, &VolumeOperationItem::EditCostPerVolume);
    else if (AddToolMenus(menu) > 0 && GetShowValue()) menu.AppendSeparator();
    if (IsTimeMode()) {
      if (!perVolume) {
        AddTimeEditCommands(menu, tree, point, m_feature->GetOperationStatus(m_finish) == 0);
        AddZeroTimeCommand(menu, true);
      }
    } else {
      AddCostEditCommands(menu, tree, point);
      if (OffersOffset()) {
        menu.AppendSeparator();
        AddOffsetCommands(menu);
      }
      // Zeroing is offered only when there is a cost above 0 and the row may show it.
      if (GetValue() > 0.0 && GetShowValue())
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationCostText), self, &MachiningPassItem::ZeroCost);
    }
  }
  menu.Track(tree, point);
}

// ---- added operations ----

VolumeAdditionalOperationItem::VolumeAdditionalOperationItem(int32_t key, int32_t finish, VolumeFeatureInterface* feature,
                                                             HMODULE resourceModule)
    : VolumeOperationItem(feature ? finish : 1, feature, resourceModule), m_key(key) {
  // The base constructor has just set this to true, so it can be reset only here, in the body that
  // runs afterwards.
  m_changed = false;
}

CString VolumeAdditionalOperationItem::GetToolTip(int part) {
  if (part == 0) return LoadText(m_resourceModule, kNoCostDataText);
  return VolumeOperationItem::GetToolTip(part);
}

int VolumeAdditionalOperationItem::GetNodeKind() { return kVolumeAdditionalOperationKind; }

// The operation's own tool type comes first; 7 means it has none, and the feature's type is used
// instead. With an own type of 4 the caption names the long drill even on a feature set to 3.
int32_t VolumeAdditionalOperationItem::CaptionToolType() {
  if (!m_feature) return 7;
  const int32_t own = m_feature->GetOperationToolType(m_finish);
  return own != 7 ? own : m_feature->GetToolType();
}

CString VolumeAdditionalOperationItem::GetImageName() {
  if (!m_feature) return u"RoutingOperation";
  // Here the status is tested first, so an added hole-making pass can show the warning, which a
  // standard one cannot.
  if (m_feature->GetOperationStatus(m_finish) != 0) return u"WarningImage";
  const CString image = MachiningPassItem::GetImageName();
  return image.IsEmpty() ? CString(u"RoutingOperation") : image;
}

// The feature finds the operation by m_finish, the same number the inherited cost, time and row
// setters pass.
void VolumeAdditionalOperationItem::Remove() {
  if (!m_feature) return;
  m_feature->RemoveAdditionalOperation(m_finish);
  Recalculate();
}

// Differs from the standard pass menu in three ways: the tool submenus and the cost per volume
// entry appear only in cost mode, the time edit is enabled whatever the status, and the pass can
// be removed.
void VolumeAdditionalOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = VolumePoint(screenPoint);
  mvcEventMenu menu;
  MachiningPassItem* self = this;
  if (m_feature) {
    const bool perVolume = CostPerVolume();
    if (IsTimeMode()) {
      if (!perVolume) {
        AddTimeEditCommands(menu, tree, point, true);
        AddZeroTimeCommand(menu, true);
      }
    } else {
      if (perVolume) {
        // The cast makes the object's type match the class of the method pointer, which belongs to
        // the base row.
        menu.AppendItem(LoadText(m_resourceModule, mrv::tree::rows::texts::kCostPerVolumeText), static_cast<VolumeOperationItem*>(this),
                        &VolumeOperationItem::EditCostPerVolume);
        menu.AppendSeparator();
      } else if (AddToolMenus(menu) > 0) {
        menu.AppendSeparator();
      }
      AddCostEditCommands(menu, tree, point);
      if (GetShowValue() && GetValue() > 0.0)
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationCostText), self, &MachiningPassItem::ZeroCost);
      if (OffersOffset()) {
        menu.AppendSeparator();
        AddOffsetCommands(menu);
      }
      // Outside the conditions above, so in cost mode a pass can be removed even when its value is
      // hidden or zero.
      menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationText), this, &VolumeAdditionalOperationItem::Remove);
    }
  }
  menu.Track(tree, point);
}

}  // namespace Weldment::Machining
