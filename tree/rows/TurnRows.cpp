// The rows of a turned body's end profiles and grooves.
#include "TurnRows.h"

#include <list>
#include <memory>

#include "FeatureRowMenus.h"
#include "MachiningBodyInterface.h"
#include "MachiningFolders.h"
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
#include "mvmTurnMachineCostInfo.h"

namespace Weldment::Machining {

namespace turnrows {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;
using namespace Weldment::Machining::texts;

// Copies the caller's point so that the menu code can hold it by value. A null pointer gives a
// default-constructed point, which lets a row open its menu without a click position.
CPoint TurnPoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }

}  // namespace turnrows
using namespace turnrows;

// Maps the tool type numbers 1 to 6 to their caption ids. Any other number gives 0, which the two
// narrowing helpers below also use for a type that does not belong to their feature.
unsigned TurnToolText(int32_t toolType) {
  switch (toolType) {
    case 1: return kTurningToolText;
    case 2: return kBoringToolText;
    case 3: return kFaceTurnToolText;
    case 4: return kOutsideGroovingToolText;
    case 5: return kInsideGroovingToolText;
    case 6: return kFaceGroovingToolText;
    default: return 0;
  }
}

// End profiles accept only types 1 and 2, so 4, a grooving tool, gives 0 here although
// TurnToolText knows it.
unsigned EndProfileToolText(int32_t toolType) { return toolType == 1 || toolType == 2 ? TurnToolText(toolType) : 0; }
// Grooves accept only types 4 to 6. Type 3, the face turning tool, falls between the two helpers
// and gets its caption from TurnToolText alone.
unsigned GrooveToolText(int32_t toolType) { return toolType >= 4 && toolType <= 6 ? TurnToolText(toolType) : 0; }

// ---- feature ----

TurnFeatureItem::TurnFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFeatureInterface* feature,
                                 mvmTurnedRowsInterface* rows, HMODULE resourceModule)
    : TreeViewNode(parent), m_resourceModule(resourceModule), m_feature(feature), m_rows(rows) {
  // The row joins the tree while only its base part is constructed. The derived constructors add
  // the pass rows afterwards, when this row is already in place as their parent.
  if (tree) tree->InsertNode(this, parent);
  // The feature's value is shown unless the template is a protected copy. Without a body or a
  // template the inherited setting stays.
  if (MachiningBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate()) SetShowValue(!costing->IsProtectedCopy());
}

// Adds the child rows in two groups: standard passes numbered from 1, then one row for each added
// operation id. The derived constructors choose the row classes and the tool type, so this step is
// shared by end profiles and grooves.
template <class Operation, class Additional, class Feature>
void TurnFeatureItem::InsertPassRows(mvcTreeView* tree, Feature* feature, int32_t toolType) {
  if (!tree || !feature) return;
  const int32_t count = feature->GetOperationCount();
  // Only counts from 1 to 3 produce standard rows. A count of 2 gives finishes 1 and 2, while 0 or
  // 4 gives no standard row at all; the added operations below are listed in either case.
  if (count >= 1 && count <= 3)
    for (int32_t finish = 1; finish <= count; ++finish)
      tree->InsertNode(new Operation(finish, feature, toolType, m_resourceModule), this);
  std::list<int> keys;
  feature->GetAdditionalOperationIds(keys);
  for (int key : keys) tree->InsertNode(new Additional(key, feature, m_resourceModule), this);
}

MachiningBodyInterface* TurnFeatureItem::Body() const { return m_feature ? m_feature->GetBody() : nullptr; }

// The feature's address serves as the key, so a row rebuilt for the same feature object has the
// same key. It identifies nothing once that object is gone, so it must not be stored beyond it.
uintptr_t TurnFeatureItem::GetKey() { return reinterpret_cast<uintptr_t>(m_feature); }

// In time mode a row with children shows its own value text. In all other cases the tip is the
// cost text of the rows interface, whichever part of the row is pointed at.
CString TurnFeatureItem::GetToolTip(int) {
  if (IsTimeMode() && HasChildren()) {
    CString text;
    GetValueText(text);
    return text;
  }
  return m_rows ? m_rows->GetCostText() : CString();
}

// Builds the menu from what the feature allows at this moment. If the feature, its rows interface
// or its body is absent, no entry is added, but Track is still called with the empty menu.
void TurnFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_feature && m_rows && body) {
    // Moving to another setup is offered only for a feature that costs something. The setups it
    // already belongs to are passed along to the submenu builder.
    if (m_feature->GetCost() > 0.0) {
      std::list<mvcSetupCostInterface*> members;
      m_feature->GetSetups(members);
      AppendSetupSubMenu(menu, m_resourceModule, body, members, this, &TurnFeatureItem::MoveToSetup);
    }
    std::list<int> finishes;
    m_rows->GetAvailableAdditionalOperations(finishes);
    AppendFinishSubMenu(menu, m_resourceModule, finishes, &FinishText, this, &TurnFeatureItem::AddFinish);
    menu.AppendSeparator();
    std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
    const int32_t materialId = body->GetMaterialId();
    // Machines are looked up by material, so a body with material id 0 gets no machine submenu.
    if (costing && materialId != 0) {
      std::vector<int32_t> inUse;
      m_rows->GetMachineIds(inUse);
      // The raw pointer from get() is used only inside this statement, while the temporary that
      // holds the query result is still alive. Splitting the call would need a named variable to
      // keep the result.
      AppendMachineSubMenu(menu, m_resourceModule, ReadIdNameRows(costing->GetTurnMachinesOfMaterial(materialId).get()),
                           inUse, this, &TurnFeatureItem::ChooseMachine);
    }
    // The derived class decides whether this entry appears. An end profile offers it when it has a
    // setup cost.
    if (OffersSeparateSetup())
      menu.AppendItem(LoadText(m_resourceModule, kSeparateSetupText), this, &TurnFeatureItem::OnSeparateSetup);
  }
  menu.Track(tree, TurnPoint(screenPoint));
}

void TurnFeatureItem::SelectInModel() {
  if (m_rows) m_rows->SelectInModel(1);
}

void TurnFeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }
double TurnFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }
void TurnFeatureItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetTime() : 0.0; }

// Answers by folder kind alone and accepts the turning operations folder and the no-cost folder.
// It also accepts the kind of folder the row is already in; DropOn is the one that turns that
// down.
bool TurnFeatureItem::CanDropOn(TreeViewNode* target) {
  if (!target) return false;
  const int kind = target->GetNodeKind();
  return kind == kTurnOperationsFolderKind || kind == kNCAFolderKind;
}

// Moves the feature between folders by writing cost overrides instead of reparenting the row. It
// returns false before changing anything when the target is unsuitable, and it does not
// recalculate, so that is left to the caller.
bool TurnFeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !m_rows) return false;
  const int kind = target->GetNodeKind();
  // Compares kinds, not folder objects, so a drop on a folder of the same kind as the current
  // parent does nothing.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind != kNCAFolderKind && kind != kTurnOperationsFolderKind) return false;
  // The no-cost folder stores 0 as the override and the turning folder stores -1. The same value
  // goes to the standard finishes 1 to 3 and to every added operation.
  const double cost = kind == kNCAFolderKind ? 0.0 : -1.0;
  for (int32_t finish = 1; finish <= 3; ++finish) m_rows->SetOperationCostOverride(finish, 1, cost);
  std::list<int> keys;
  m_rows->GetAdditionalOperationIds(keys);
  for (int key : keys) m_rows->SetAdditionalOperationCostOverride(key, cost);
  return true;
}

// Stores the machine without recalculating, unlike ChooseMachine, which the menu uses. A caller
// that needs fresh costs has to trigger the recalculation itself.
void TurnFeatureItem::SetOperationId(int machineId) {
  if (m_rows) m_rows->SetMachine(machineId);
}

std::vector<std::pair<int, CString>> TurnFeatureItem::GetChoices() {
  std::vector<std::pair<int32_t, CString>> machines;
  if (m_rows) m_rows->GetMachineChoices(machines);
  return MachineChoices(machines);
}

// Shares its helper with MoveToSetup below and differs only in the last argument: the menu command
// passes true, this call passes false.
void TurnFeatureItem::AssignSetup(const CString& name) { MoveFeatureToSetupGroup(m_feature, name, false); }

void TurnFeatureItem::MoveToSetup(CString name) { MoveFeatureToSetupGroup(m_feature, name, true); }

// Menu command: the operation is added first and the body recalculated after it, so the new pass
// is part of the result. Without a body the operation is still added, but nothing is recalculated.
void TurnFeatureItem::AddFinish(int32_t finish) {
  if (!m_rows) return;
  m_rows->AddAdditionalOperation(finish);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

void TurnFeatureItem::ChooseMachine(int32_t machineId) {
  if (!m_rows) return;
  m_rows->SetMachine(machineId);
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

// Tells whether a feature belongs among those without a cost: it must be costable, included and
// priced at 0 or less. An included feature that costs 12 gives false.
bool TurnFeatureItem::IsNoCostCandidate(mvmTurnedRowsInterface* rows, mvmFeatureInterface* feature, NCAFolder* folder) {
  if (!rows || !feature) return false;
  // This side effect does not depend on the answer. An included feature with an unpriced operation
  // marks the folder with a warning even when the function then returns false. A null folder skips
  // the marking.
  if (folder && rows->HasNoPricedOperation() && rows->IsFeatureIncluded()) folder->SetWarning(true);
  return rows->IsCostable() && rows->IsFeatureIncluded() && feature->GetCost() <= 0.0;
}

// The same object is passed twice to the base, once as the feature and once as the rows interface,
// so both base pointers refer to one end profile.
EndProfileFeatureItem::EndProfileFeatureItem(mvcTreeView* tree, TreeViewNode* parent,
                                             EndProfileFeatureInterface* feature, HMODULE resourceModule)
    : TurnFeatureItem(tree, parent, feature, feature, resourceModule), m_profile(feature) {
  // Turns the side into a tool type for the passes: side 1 (inside) gives 2, the boring tool, and
  // side 2 (outside) gives 1, the turning tool. A null feature or another side gives 0, for which
  // there is no tool caption.
  const int32_t side = feature ? feature->GetTurningSide() : 0;
  InsertPassRows<EndProfileOperationItem, EndProfileAdditionalOperation>(tree, feature,
                                                                          side == 1 ? 2 : side == 2 ? 1 : 0);
}

int EndProfileFeatureItem::GetNodeKind() { return kEndProfileFeatureKind; }

// Uses the same side numbers as the constructor, 2 for outside and 1 for inside. The two must be
// changed together, or the image and the tool caption would disagree.
CString EndProfileFeatureItem::GetImageName() {
  switch (m_profile ? m_profile->GetTurningSide() : 0) {
    case 2: return u"OD_Turning";
    case 1: return u"ID_Turning";
    default: return CString();
  }
}

int EndProfileFeatureItem::GetOperationId() {
  std::vector<int32_t> machines;
  if (m_profile) m_profile->GetMachineIds(machines);
  return SingleMachineId(machines);
}

bool EndProfileFeatureItem::OffersSeparateSetup() { return m_profile && m_profile->GetSetupCost() != nullptr; }

// Splits the end profile's setup off through the body and then recalculates. The flag is false
// here, whereas adding a finish or choosing a machine passes true.
void EndProfileFeatureItem::SeparateSetup() {
  MachiningBodyInterface* body = Body();
  if (!m_profile || !body) return;
  body->SeparateEndProfileSetup(m_profile);
  mrv::tree::rows::RecalculateAndTell(body, false);
}

GrooveFeatureItem::GrooveFeatureItem(mvcTreeView* tree, TreeViewNode* parent, GrooveFeatureInterface* feature,
                                     HMODULE resourceModule)
    : TurnFeatureItem(tree, parent, feature, feature, resourceModule), m_groove(feature) {
  // A groove states its tool type itself, so unlike an end profile it needs no mapping from the
  // side. A null feature passes 0, and InsertPassRows then adds nothing.
  InsertPassRows<GrooveOperationItem, GrooveAdditionalOperation>(tree, feature,
                                                                  feature ? feature->GetFeatureToolType() : 0);
}

int GrooveFeatureItem::GetNodeKind() { return kGrooveFeatureKind; }

CString GrooveFeatureItem::GetImageName() {
  if (!m_groove) return CString();
  // The warning is tested before the side, so a groove with an unpriced operation shows it in
  // place of the inside or outside image.
  if (m_groove->HasNoPricedOperation()) return u"WarningImage";
  switch (m_groove->GetTurningSide()) {
    case 2: return u"OD_Groove";
    case 1: return u"ID_Groove";
    default: return CString();
  }
}

// ---- passes ----

TurnPassItem::TurnPassItem(mvmFeatureInterface* feature, mvmTurnedRowsInterface* rows, HMODULE resourceModule)
    : MachiningPassItem(resourceModule), m_feature(feature), m_rows(rows) {
  // Pass rows follow the template's setting for detailed costing data, while the feature row above
  // them follows the protected-copy test. A feature's value can therefore be visible while its
  // passes hide theirs.
  if (MachiningBodyInterface* body = PassBody())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

MachiningBodyInterface* TurnPassItem::PassBody() const { return m_feature ? m_feature->GetBody() : nullptr; }

// Adds the tool submenus that match this pass's tool type and finish as well as the body's
// material. The current row id is passed in along with the machines, and a pick returns through
// PickRow.
void TurnPassItem::AddToolMenus(mvcEventMenu& menu) {
  MachiningBodyInterface* body = PassBody();
  if (!body || !OffersToolMenus()) return;
  const int32_t toolType = ToolType();
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  const std::vector<ToolMenuMachine> machines =
      TurnToolMachines(costing.get(), body->GetMaterialClassId(), body->GetMaterialId(), toolType, Finish());
  // PickRow is a member of MachiningPassItem, so it is bound through a pointer of that type.
  MachiningPassItem* self = this;
  const int added = AppendToolSubMenus(menu, LoadText(m_resourceModule, ToolText(toolType)), machines, CurrentRow(),
                                       BindToolRow(self, &MachiningPassItem::PickRow));
  // The separator follows only if a submenu was really added; otherwise the menu would open with a
  // line.
  if (added > 0) menu.AppendSeparator();
}

// Builds the menu for time mode or cost mode. An offset and a fixed value exclude each other:
// while one is set, the commands for the other are left out. With an offset set and no fixed time,
// for example, only the offset commands appear. Without a rows interface the menu stays empty.
void TurnPassItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = TurnPoint(screenPoint);
  mvcEventMenu menu;
  MachiningPassItem* self = this;
  if (m_rows) {
    AddToolMenus(menu);
    const bool offsetSet = OffsetOverridden();
    if (IsTimeMode()) {
      const bool timeSet = IsTimeOverridden();
      if (!offsetSet) AddTimeEditCommands(menu, tree, point, true);
      if (!timeSet) AddOffsetCommands(menu);
      if (IsAdditional())
        menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationText), this, &TurnPassItem::RemoveAdded);
      if (OffersZeroTime()) {
        // The added pass's zero-time entry follows its remove entry directly.
        if (!IsAdditional()) menu.AppendSeparator();
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationTimeText), self, &MachiningPassItem::ZeroTime);
      }
    } else {
      if (!offsetSet) AddCostEditCommands(menu, tree, point);
      if (!IsValueOverridden()) AddOffsetCommands(menu);
      if (IsAdditional())
        menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationText), this, &TurnPassItem::RemoveAdded);
      // Zeroing is offered only if there is a cost to remove and the row is allowed to show it.
      if (GetValue() > 0.0 && GetShowValue())
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationCostText), self, &MachiningPassItem::ZeroCost);
    }
  }
  menu.Track(tree, point);
}

// The menu binds this method on the shared base, but only an added pass can be removed. The cast
// finds that class and does nothing for a standard pass.
void TurnPassItem::RemoveAdded() {
  if (auto* added = dynamic_cast<TurnAdditionalOperationItem*>(this)) added->Remove();
}

void TurnPassItem::SelectInModel() {
  if (m_rows) m_rows->SelectInModel(IsAdditional() ? 1 : 0);
}

// Starts with the tool's caption and, when the template has a cost row for the chosen tool and the
// body's material, appends that row's H after a diameter sign. Without a template, or with row id
// 0, the caption stands alone.
void TurnPassItem::GetName(CString& out) {
  out = LoadText(m_resourceModule, ToolText(ToolType()));
  MachiningBodyInterface* body = PassBody();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  const int32_t rowId = CurrentRow();
  if (!costing || rowId == 0) return;
  // The body needs no test of its own here: a template can only have come from a body that exists.
  if (std::unique_ptr<mvmTurnMachineCostInfo> row = costing->GetTurnCostByIdAndMaterial(rowId, body->GetMaterialId()))
    out += u" - Ø" + FormatValue(0, row->H, 2);
}

// ---- standard pass ----

TurnOperationItem::TurnOperationItem(int32_t finish, mvmFeatureInterface* feature, mvmTurnedRowsInterface* rows,
                                     int32_t toolType, HMODULE resourceModule)
    : TurnPassItem(feature, rows, resourceModule), m_finish(finish), m_toolType(toolType) {
  m_changed = true;
}

// Part 1 explains the finish, parts 2 and 3 explain the cost, and any other part has no tip.
CString TurnOperationItem::GetToolTip(int part) {
  if (part == 1) return LoadText(m_resourceModule, FinishText(m_finish));
  if ((part != 2 && part != 3) || !m_rows) return CString();
  // The checks run from the more basic obstacle to the lesser one: first a state other than 1,
  // then a pass that was not computed. The formula is requested only after both have passed.
  if (m_rows->GetOperationState(m_finish, m_toolType) != 1) return LoadText(m_resourceModule, kTurnRowMissingTip);
  if (!m_rows->IsOperationComputed(m_finish, m_toolType)) return LoadText(m_resourceModule, kNoCostDataText);
  return m_rows->GetOperationFormula(m_finish, m_toolType);
}

// The row keeps no cost of its own. Finish and tool type together select the pass in the rows
// interface, so an outside end profile with three passes reads (1, 1), (2, 1) and (3, 1).
double TurnOperationItem::GetValue() { return m_rows ? m_rows->GetOperationCost(m_finish, m_toolType) : 0.0; }
// A time can be edited only on a pass that was computed.
bool TurnOperationItem::IsTimeEditable() { return m_rows && m_rows->IsOperationComputed(m_finish, m_toolType); }
void TurnOperationItem::GetTime(double& minutes) {
  minutes = m_rows ? m_rows->GetOperationTime(m_finish, m_toolType) : 0.0;
}
bool TurnOperationItem::IsTimeOverridden() {
  return m_rows && m_rows->IsOperationTimeOverridden(m_finish, m_toolType);
}
bool TurnOperationItem::IsValueOverridden() {
  return m_rows && m_rows->IsOperationCostOverridden(m_finish, m_toolType);
}
int32_t TurnOperationItem::CurrentRow() { return m_rows ? m_rows->GetOperationToolId(m_finish, m_toolType) : 0; }

void TurnOperationItem::StoreCost(double cost) {
  if (m_rows) m_rows->SetOperationCostOverride(m_finish, m_toolType, cost);
}
void TurnOperationItem::StoreTime(double minutes) {
  if (m_rows) m_rows->SetOperationTimeOverride(m_finish, m_toolType, minutes);
}
void TurnOperationItem::StoreRow(int32_t rowId) {
  if (m_rows) m_rows->SetOperationTool(m_finish, m_toolType, rowId);
}
double TurnOperationItem::ReadOffset() { return m_rows ? m_rows->GetOperationOffset(m_finish, m_toolType) : 0.0; }
void TurnOperationItem::StoreOffset(double offset) {
  if (m_rows) m_rows->SetOperationOffsetOverride(m_finish, m_toolType, offset);
}
bool TurnOperationItem::OffsetOverridden() {
  return m_rows && m_rows->IsOperationOffsetOverridden(m_finish, m_toolType);
}
bool TurnOperationItem::OffersZeroTime() { return m_feature && m_feature->GetTime() > 0.0; }

EndProfileOperationItem::EndProfileOperationItem(int32_t finish, EndProfileFeatureInterface* feature,
                                                 int32_t toolType, HMODULE resourceModule)
    : TurnOperationItem(finish, feature, feature, toolType, resourceModule) {}
int EndProfileOperationItem::GetNodeKind() { return kEndProfileOperationKind; }
unsigned EndProfileOperationItem::ToolText(int32_t toolType) const { return EndProfileToolText(toolType); }

GrooveOperationItem::GrooveOperationItem(int32_t finish, GrooveFeatureInterface* feature, int32_t toolType,
                                         HMODULE resourceModule)
    : TurnOperationItem(finish, feature, feature, toolType, resourceModule) {}
int GrooveOperationItem::GetNodeKind() { return kGrooveOperationKind; }
unsigned GrooveOperationItem::ToolText(int32_t toolType) const { return GrooveToolText(toolType); }

// ---- added pass ----

TurnAdditionalOperationItem::TurnAdditionalOperationItem(int32_t key, mvmFeatureInterface* feature,
                                                         mvmTurnedRowsInterface* rows, HMODULE resourceModule)
    : TurnPassItem(feature, rows, resourceModule), m_key(key) {}

// Unlike a standard pass, an added one returns its formula for every part of the row and makes no
// check for missing data.
CString TurnAdditionalOperationItem::GetToolTip(int) {
  return m_rows ? m_rows->GetAdditionalOperationFormula(m_key) : CString();
}

// An added pass is found by its key alone, so no finish or tool type is passed in this and the
// following calls.
double TurnAdditionalOperationItem::GetValue() { return m_rows ? m_rows->GetAdditionalOperationCost(m_key) : 0.0; }
void TurnAdditionalOperationItem::GetTime(double& minutes) {
  minutes = m_rows ? m_rows->GetAdditionalOperationTime(m_key) : 0.0;
}
bool TurnAdditionalOperationItem::IsTimeOverridden() {
  return m_rows && m_rows->IsAdditionalOperationTimeOverridden(m_key);
}
bool TurnAdditionalOperationItem::IsValueOverridden() {
  return m_rows && m_rows->IsAdditionalOperationCostOverridden(m_key);
}
// Finish and tool type are read from the operation at each call, whereas a standard pass receives
// its own in the constructor. Without a rows interface both are 0.
int32_t TurnAdditionalOperationItem::Finish() { return m_rows ? m_rows->GetAdditionalOperationSurfaceFinish(m_key) : 0; }
int32_t TurnAdditionalOperationItem::ToolType() { return m_rows ? m_rows->GetAdditionalOperationToolType(m_key) : 0; }

// The operation is removed before the recalculation, so the new totals no longer contain it.
// Afterwards the key no longer names the operation this row was made for.
void TurnAdditionalOperationItem::Remove() {
  if (!m_rows) return;
  m_rows->RemoveAdditionalOperation(m_key);
  Recalculate();
}

void TurnAdditionalOperationItem::StoreCost(double cost) {
  if (m_rows) m_rows->SetAdditionalOperationCostOverride(m_key, cost);
}
void TurnAdditionalOperationItem::StoreTime(double minutes) {
  if (m_rows) m_rows->SetAdditionalOperationTimeOverride(m_key, minutes);
}
void TurnAdditionalOperationItem::StoreRow(int32_t rowId) {
  if (m_rows) m_rows->SetAdditionalOperationCostRowId(m_key, rowId);
}
// Its own offset: starting from the standard pass's would store that one as the added pass's.
double TurnAdditionalOperationItem::ReadOffset() {
  return m_rows ? m_rows->GetAdditionalOperationOffset(m_key) : 0.0;
}
void TurnAdditionalOperationItem::StoreOffset(double offset) {
  if (m_rows) m_rows->SetAdditionalOperationOffsetOverride(m_key, offset);
}
bool TurnAdditionalOperationItem::OffsetOverridden() {
  return m_rows && m_rows->IsAdditionalOperationOffsetOverridden(m_key);
}
// Tests the time of this added pass alone, where a standard pass tests the time of its feature.
bool TurnAdditionalOperationItem::OffersZeroTime() {
  return m_rows && m_rows->GetAdditionalOperationTime(m_key) > 0.0;
}

EndProfileAdditionalOperation::EndProfileAdditionalOperation(int32_t key, EndProfileFeatureInterface* feature,
                                                             HMODULE resourceModule)
    : TurnAdditionalOperationItem(key, feature, feature, resourceModule) {}
int EndProfileAdditionalOperation::GetNodeKind() { return kEndProfileAdditionalOperationKind; }
unsigned EndProfileAdditionalOperation::ToolText(int32_t toolType) const { return EndProfileToolText(toolType); }

}  // namespace Weldment::Machining

namespace Weldment {

GrooveAdditionalOperation::GrooveAdditionalOperation(int32_t key, GrooveFeatureInterface* feature,
                                                     HMODULE resourceModule)
    : Machining::TurnAdditionalOperationItem(key, feature, feature, resourceModule) {}
int GrooveAdditionalOperation::GetNodeKind() { return Machining::kGrooveAdditionalOperationKind; }
unsigned GrooveAdditionalOperation::ToolText(int32_t toolType) const { return Machining::GrooveToolText(toolType); }

// Appends the not-saved notice to the inherited name, so it follows the tool caption and any
// diameter.
void GrooveAdditionalOperation::GetName(CString& out) {
  Machining::TurnAdditionalOperationItem::GetName(out);
  out += LoadText(m_resourceModule, Machining::texts::kGrooveAddedNotSavedText);
}

// Puts the formula first and the notice on a line below it. If the formula is empty, the notice
// stands alone without a leading line break.
CString GrooveAdditionalOperation::GetToolTip(int part) {
  const CString formula = Machining::TurnAdditionalOperationItem::GetToolTip(part);
  const CString notice = LoadText(m_resourceModule, Machining::texts::kGrooveAddedNotSavedTip);
  return formula.IsEmpty() ? notice : formula + u"\r\n" + notice;
}

}  // namespace Weldment
