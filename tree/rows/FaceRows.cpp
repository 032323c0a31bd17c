// The rows of a machined body's faced sides.
#include "FaceRows.h"

#include <list>
#include <memory>

#include "FeatureRowMenus.h"
#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "MillRows.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "TemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTurnMachineCostInfo.h"

namespace Weldment::Machining {

namespace facerows {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;

// A costing kind and a tool type that merely share the number 3. They are compared with different
// things, so one can change without the other.
constexpr int32_t kFaceTurnedKind = 3;
constexpr int32_t kFaceToolType = 3;

CPoint FaceMenuPoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }

// A null body counts as milled, so callers get the milling image or text without testing first.
bool IsTurnedBody(MachiningBodyInterface* body) { return body && body->GetCostingKind() == kFaceTurnedKind; }
}  // namespace facerows
using namespace facerows;

unsigned FaceToolText(int32_t costingKind) {
  return costingKind == kFaceTurnedKind ? texts::kFaceTurnToolText : texts::kFaceMillToolText;
}

// ---- feature ----

FaceFeatureItem::FaceFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFaceFeatInterface* feature,
                                 HMODULE resourceModule)
    : TreeViewNode(parent), m_resourceModule(resourceModule), m_feature(feature) {
  m_changed = true;
  // The row goes into the tree before its children, because they are inserted under it.
  if (tree) tree->InsertNode(this, parent);
  if (!m_feature) return;
  if (tree) {
    const int32_t level = m_feature->GetFinishLevel();
    // The finish level tells how many standard passes there are, counted from finish 1: level 2
    // makes rows for finishes 1 and 2. A level outside 1 to 3 makes none.
    if (level >= 1 && level <= 3)
      for (int32_t finish = 1; finish <= level; ++finish)
        tree->InsertNode(new FaceOperationItem(m_feature, finish, m_resourceModule), this);
    // Added passes follow the standard ones and are known by key, not by finish, since one may
    // have the same finish as a standard pass.
    std::list<int> keys;
    m_feature->GetAdditionalOperationKeys(keys);
    for (int key : keys) tree->InsertNode(new FaceAdditionalOperationItem(m_feature, key, m_resourceModule), this);
  }
  // This stands outside the tree test, so the flag is also set for a row that is built without a
  // tree.
  if (MachiningBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate()) SetShowValue(!costing->IsProtectedCopy());
}

MachiningBodyInterface* FaceFeatureItem::Body() const { return m_feature ? m_feature->GetBody() : nullptr; }

// The feature's address serves as the key, so a new row for the same feature gets the same key. It
// holds only as long as the feature object lives.
uintptr_t FaceFeatureItem::GetKey() { return reinterpret_cast<uintptr_t>(m_feature); }

CString FaceFeatureItem::GetToolTip(int) {
  // In time mode a row with passes shows its value text, as the feature's cost text would not fit
  // the figures on screen.
  if (IsTimeMode() && HasChildren()) {
    CString text;
    GetValueText(text);
    return text;
  }
  return m_feature ? m_feature->GetCostText() : CString();
}

void FaceFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_feature && body) {
    // The setups are offered only for a feature that has a cost.
    if (m_feature->GetCost() > 0.0) {
      std::list<mvcSetupCostInterface*> setups;
      m_feature->GetSetups(setups);
      AppendSetupSubMenu(menu, m_resourceModule, body, setups, this, &FaceFeatureItem::MoveToSetup);
    }
    std::list<int> finishes;
    m_feature->GetAddableFinishes(finishes);
    AppendFinishSubMenu(menu, m_resourceModule, finishes, &FinishText, this, &FaceFeatureItem::AddFinish);
    menu.AppendSeparator();
    menu.AppendItem(LoadText(m_resourceModule, texts::kCostAsEndCutText), this, &FaceFeatureItem::CostAsEndCut);
    menu.AppendSeparator();
    // The same machines the folder's choice offers: the feature prices its passes on them.
    std::vector<std::pair<int32_t, CString>> machines;
    // Without a material the list stays empty, and the submenu is built from no machines.
    if (body->GetMaterialId() != 0) m_feature->GetMachines(machines);
    std::vector<int32_t> inUse;
    m_feature->GetSetupMachineIds(inUse);
    AppendMachineSubMenu(menu, m_resourceModule, machines, inUse, this, &FaceFeatureItem::ChooseMachine);
  }
  menu.Track(tree, FaceMenuPoint(screenPoint));
}

void FaceFeatureItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(true);
}

bool FaceFeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->SetFeatureName(name);
  return true;
}

void FaceFeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }
double FaceFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }
void FaceFeatureItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetTime() : 0.0; }
int FaceFeatureItem::GetNodeKind() { return kFaceFeatureKind; }

bool FaceFeatureItem::CanDropOn(TreeViewNode* target) {
  if (!target || !m_feature) return false;
  const int kind = target->GetNodeKind();
  return kind == kMillOperationsFolderKind || kind == kNCAFolderKind;
}

bool FaceFeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !m_feature) return false;
  const int kind = target->GetNodeKind();
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind != kNCAFolderKind && kind != kMillOperationsFolderKind) return false;
  // The target folder decides the value written to the passes: 0.0 prices them at nothing in the
  // no-cost folder, and -1.0 replaces such a price when the feature goes back to the milling
  // operations.
  const double cost = kind == kNCAFolderKind ? 0.0 : -1.0;
  // All three finishes are written, whatever the finish level, and then the added passes by key. A
  // feature of level 2 with one added pass therefore gets four writes. Skipping the added ones
  // would leave them with their old cost in the new folder.
  for (int32_t finish = 1; finish <= 3; ++finish) m_feature->SetOperationCost(finish, cost);
  std::list<int> keys;
  m_feature->GetAdditionalOperationKeys(keys);
  for (int key : keys) m_feature->SetAdditionalOperationCost(key, cost);
  return true;
}

CString FaceFeatureItem::GetImageName() {
  if (!m_feature) return CString();
  // Missing cost data outranks the kind of body, so the warning shows for turned and milled faces
  // alike.
  if (m_feature->IsMissingCostData()) return u"WarningImage";
  return IsTurnedBody(Body()) ? u"TurnFacing" : u"FaceFeature";
}

void FaceFeatureItem::SetOperationId(int machineId) {
  // This only stores the machine; ChooseMachine is the menu's way, which recalculates as well.
  if (m_feature) m_feature->SetMachine(machineId);
}

int FaceFeatureItem::GetOperationId() {
  if (!m_feature) return 0;
  std::vector<int32_t> machines;
  m_feature->GetSetupMachineIds(machines);
  // One id can stand for the feature only if its setups name exactly one machine. A list of 12
  // gives 12, while 12 and 15, or an empty list, give 0.
  return machines.size() == 1 ? machines.front() : 0;
}

std::vector<std::pair<int, CString>> FaceFeatureItem::GetChoices() {
  std::vector<std::pair<int32_t, CString>> machines;
  if (m_feature) m_feature->GetMachines(machines);
  // The range constructor converts each pair to the element type of the result. A row without a
  // feature returns an empty list.
  return {machines.begin(), machines.end()};
}

void FaceFeatureItem::AssignSetup(const CString& name) {
  if (!m_feature) return;
  std::list<mvcSetupCostInterface*> setups;
  m_feature->GetSetups(setups);
  // The setups are regrouped without a recalculation, so a caller that assigns several rows can
  // recalculate once at the end. MoveToSetup adds that step for a single row.
  MoveSetupsToGroup(Body(), setups, name);
}

void FaceFeatureItem::MoveToSetup(CString name) {
  MachiningBodyInterface* body = Body();
  if (!body) return;
  AssignSetup(name);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void FaceFeatureItem::AddFinish(int32_t finish) {
  if (!m_feature) return;
  // No row is inserted here: the rows of added passes are made in the constructor from the
  // feature's keys, so the new pass appears when the feature's row is built again.
  m_feature->AddAdditionalOperation(finish);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

void FaceFeatureItem::CostAsEndCut() {
  MachiningBodyInterface* body = Body();
  // A body is found only through a feature, so this test covers a null feature too.
  if (!body) return;
  body->ConvertFaceToEndCut(m_feature);
  // The body was fetched before the conversion, so this step does not go through the feature that
  // was just converted.
  mrv::tree::rows::RecalculateAndTell(body, false);
}

void FaceFeatureItem::ChooseMachine(int32_t machineId) {
  if (!m_feature) return;
  m_feature->SetMachine(machineId);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

// ---- passes ----

FacePassItem::FacePassItem(mvmFaceFeatInterface* feature, HMODULE resourceModule)
    : MachiningPassItem(resourceModule), m_feature(feature) {
  m_changed = true;
}

MachiningBodyInterface* FacePassItem::PassBody() const { return m_feature ? m_feature->GetBody() : nullptr; }

void FacePassItem::AddToolMenus(mvcEventMenu& menu) {
  MachiningBodyInterface* body = PassBody();
  // The machines are looked up by material class and material, so without a material there is
  // nothing to ask for.
  if (!body || body->GetMaterialId() == 0) return;
  // The shared pointer is kept for the whole method, because the lookups below work on the raw
  // pointer taken from it.
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  const int32_t classId = body->GetMaterialClassId();
  const int32_t materialId = body->GetMaterialId();
  const bool turned = IsTurnedBody(body);
  // The body's kind chooses between lathes and mills, and the tool type and the pass's finish
  // narrow the list. The submenu caption follows from the same costing kind, so the two agree.
  const std::vector<ToolMenuMachine> machines =
      turned ? TurnToolMachines(costing.get(), classId, materialId, kFaceToolType, Finish())
             : MillToolMachines(costing.get(), classId, materialId, kFaceToolType, Finish());
  MachiningPassItem* self = this;
  // The row in use goes along with the machines, and a choice comes back through PickRow of the
  // pass base class.
  const int added = AppendToolSubMenus(menu, LoadText(m_resourceModule, FaceToolText(body->GetCostingKind())), machines,
                                       CurrentRow(), BindToolRow(self, &MachiningPassItem::PickRow));
  // The separator is added only below tool submenus, so the menu does not start with a line when
  // there are none.
  if (added > 0) menu.AppendSeparator();
}

void FacePassItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = FaceMenuPoint(screenPoint);
  mvcEventMenu menu;
  // The shared commands are members of the base class, so they are bound through a base pointer;
  // Remove belongs to this class and is bound through this.
  MachiningPassItem* self = this;
  if (m_feature) {
    AddToolMenus(menu);
    // Times and costs are edited in separate modes, so the menu holds the commands of one of them.
    // Offsets and the removal of an added pass are found in the cost mode.
    if (IsTimeMode()) {
      // An overridden time can be edited or removed. Otherwise a time can be entered, and only
      // where the pass offers that.
      if (IsTimeOverridden()) {
        menu.AppendItem(LoadText(m_resourceModule, texts::kEditOperationTimeText), self, &MachiningPassItem::EditTime,
                        tree, point);
        menu.AppendItem(LoadText(m_resourceModule, texts::kRemoveOperationTimeText), self, &MachiningPassItem::ResetTime);
      } else if (OffersTimeEntry()) {
        menu.AppendItem(LoadText(m_resourceModule, texts::kEnterOperationTimeText), self, &MachiningPassItem::EditTime,
                        tree, point);
      }
      double minutes = 0.0;
      GetTime(minutes);
      // A time that is already 0 needs no command to make it 0.
      if (minutes > 0.0) {
        menu.AppendSeparator();
        menu.AppendItem(LoadText(m_resourceModule, texts::kZeroOperationTimeText), self, &MachiningPassItem::ZeroTime);
      }
    } else {
      AddCostEditCommands(menu, tree, point);
      // A hidden value gets no zero command, and neither does one that is 0 or less.
      if (GetShowValue() && GetValue() > 0.0)
        menu.AppendItem(LoadText(m_resourceModule, texts::kZeroOperationCostText), self, &MachiningPassItem::ZeroCost);
      AddOffsetCommands(menu);
      if (IsAdditional())
        menu.AppendItem(LoadText(m_resourceModule, texts::kRemoveOperationText), this, &FacePassItem::Remove);
    }
  }
  menu.Track(tree, point);
}

void FacePassItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(false);
}

void FacePassItem::GetName(CString& out) {
  // The text is emptied first, so that the early return without a template leaves no earlier
  // content of the caller's string.
  out.Empty();
  MachiningBodyInterface* body = PassBody();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  if (!costing) return;
  out = LoadText(m_resourceModule, FaceToolText(body->GetCostingKind()));
  const int32_t rowId = CurrentRow();
  // Row id 0 means that no cost row is chosen; the caption is then the tool text without a
  // diameter.
  if (rowId == 0) return;
  const int32_t materialId = body->GetMaterialId();
  // Turned and milled rows are held in separate tables, so the body's kind must pick the table
  // before the id means anything. The lookup hands over its own copy to this scope, and if it
  // finds no row the diameter is left out.
  if (IsTurnedBody(body)) {
    if (std::unique_ptr<mvmTurnMachineCostInfo> row = costing->GetTurnCostByIdAndMaterial(rowId, materialId))
      out += u" - Ø" + FormatValue(0, row->H, 2);
  } else if (std::unique_ptr<mvmMillMachineCostInfo> row = costing->GetMillCostByIdAndMaterial(rowId, materialId)) {
    out += u" - Ø" + FormatValue(0, row->D, 2);
  }
}

void FacePassItem::Remove() {
  // A standard pass has no key and cannot be removed, so the cast fails for it and nothing
  // happens.
  auto* additional = dynamic_cast<FaceAdditionalOperationItem*>(this);
  if (!m_feature || !additional) return;
  m_feature->RemoveAdditionalOperation(additional->GetOperationKey());
  // The recalculation follows the removal, so that the totals are worked out without the pass.
  Recalculate();
}

// ---- standard pass ----

FaceOperationItem::FaceOperationItem(mvmFaceFeatInterface* feature, int32_t finish, HMODULE resourceModule)
    : FacePassItem(feature, resourceModule), m_finish(finish) {
  // A standard pass follows the template's setting for detailed costing data, while the feature
  // and its added passes go by whether the template is a protected copy.
  if (MachiningBodyInterface* body = PassBody())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

CString FaceOperationItem::GetToolTip(int part) {
  // Part 1 is answered from the finish alone and so works without a feature. Parts 2 and 3 share
  // the pass's text, and other parts have no tooltip.
  if (part == 1) return LoadText(m_resourceModule, FinishText(m_finish));
  if ((part != 2 && part != 3) || !m_feature) return CString();
  // Missing data is reported before the pass's text is asked for.
  if (!m_feature->HasOperationCostData(m_finish)) return LoadText(m_resourceModule, texts::kNoCostDataText);
  return m_feature->GetOperationText(m_finish);
}

double FaceOperationItem::GetValue() { return m_feature ? m_feature->GetOperationCost(m_finish) : 0.0; }
// A time can be typed only for a finish that has cost data; OffersTimeEntry gives the same answer
// to the context menu.
bool FaceOperationItem::IsTimeEditable() { return m_feature && m_feature->HasOperationCostData(m_finish); }
void FaceOperationItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetOperationTime(m_finish) : 0.0; }
bool FaceOperationItem::IsTimeOverridden() { return m_feature && m_feature->IsOperationTimeOverridden(m_finish); }
bool FaceOperationItem::IsValueOverridden() { return m_feature && m_feature->IsOperationCostOverridden(m_finish); }
int FaceOperationItem::GetNodeKind() { return kFaceOperationKind; }
// 0 stands for no row, which GetName takes as a caption without a diameter.
int32_t FaceOperationItem::CurrentRow() { return m_feature ? m_feature->GetOperationCostRowId(m_finish) : 0; }

void FaceOperationItem::StoreCost(double cost) {
  // The store methods write one finish of the feature and do not recalculate by themselves.
  if (m_feature) m_feature->SetOperationCost(m_finish, cost);
}
void FaceOperationItem::StoreTime(double minutes) {
  if (m_feature) m_feature->SetOperationTime(m_finish, minutes);
}
void FaceOperationItem::StoreRow(int32_t rowId) {
  if (m_feature) m_feature->SetOperationCostRow(m_finish, rowId);
}
double FaceOperationItem::ReadOffset() { return m_feature ? m_feature->GetOperationOffset(m_finish) : 0.0; }
void FaceOperationItem::StoreOffset(double offset) {
  if (m_feature) m_feature->SetOperationOffset(m_finish, offset);
}
bool FaceOperationItem::OffsetOverridden() { return m_feature && m_feature->IsOperationOffsetOverridden(m_finish); }
bool FaceOperationItem::OffersTimeEntry() { return IsTimeEditable(); }

// ---- added pass ----

FaceAdditionalOperationItem::FaceAdditionalOperationItem(mvmFaceFeatInterface* feature, int32_t key,
                                                         HMODULE resourceModule)
    : FacePassItem(feature, resourceModule),
      m_finish(feature ? feature->GetAdditionalOperationFinish(key) : 0),
      m_key(key) {
  // As for the feature row, the values are hidden for a protected copy. Without a body or a
  // template the flag stays as it was.
  if (MachiningBodyInterface* body = PassBody())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate()) SetShowValue(!costing->IsProtectedCopy());
}

CString FaceAdditionalOperationItem::GetToolTip(int part) {
  // The finish is asked from the feature again by key, not taken from the copy made at
  // construction.
  if (part == 1) return m_feature ? LoadText(m_resourceModule, FinishText(m_feature->GetAdditionalOperationFinish(m_key))) : CString();
  if ((part != 2 && part != 3) || !m_feature) return CString();
  // Unlike a standard pass, an added one has no test for missing cost data here; its own text is
  // shown as it is.
  return m_feature->GetAdditionalOperationText(m_key);
}

double FaceAdditionalOperationItem::GetValue() { return m_feature ? m_feature->GetAdditionalOperationCost(m_key) : 0.0; }
void FaceAdditionalOperationItem::GetTime(double& minutes) {
  minutes = m_feature ? m_feature->GetAdditionalOperationTime(m_key) : 0.0;
}
bool FaceAdditionalOperationItem::IsTimeOverridden() {
  return m_feature && m_feature->IsAdditionalOperationTimeOverridden(m_key);
}
bool FaceAdditionalOperationItem::IsValueOverridden() {
  return m_feature && m_feature->IsAdditionalOperationCostOverridden(m_key);
}
int FaceAdditionalOperationItem::GetNodeKind() { return kFaceAdditionalOperationKind; }

void FaceAdditionalOperationItem::StoreCost(double cost) {
  // The key selects the pass. Writing by finish would reach the standard pass of that finish
  // instead.
  if (m_feature) m_feature->SetAdditionalOperationCost(m_key, cost);
}
void FaceAdditionalOperationItem::StoreTime(double minutes) {
  if (m_feature) m_feature->SetAdditionalOperationTime(m_key, minutes);
}
void FaceAdditionalOperationItem::StoreRow(int32_t rowId) {
  // The chosen cost row is kept with this pass alone, so two passes of the same finish can use
  // different tools.
  if (m_feature) m_feature->SetAdditionalOperationCostRow(m_key, rowId);
}
// The added pass's own offset, by key: the standard pass of the same finish is another pass.
double FaceAdditionalOperationItem::ReadOffset() {
  return m_feature ? m_feature->GetAdditionalOperationOffset(m_key) : 0.0;
}
void FaceAdditionalOperationItem::StoreOffset(double offset) {
  if (m_feature) m_feature->SetAdditionalOperationOffset(m_key, offset);
}
bool FaceAdditionalOperationItem::OffsetOverridden() {
  return m_feature && m_feature->IsAdditionalOperationOffsetOverridden(m_key);
}

}  // namespace Weldment::Machining
