// The row of a cast, plastic or printed body's process.
#include "ProcessRows.h"

#include <memory>
#include <utility>
#include <vector>

#include "AdditiveMachineInfo.h"
#include "GeneralBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MoldMachineInfo.h"
#include "ProcessFeatureInterface.h"
#include "RowSupport.h"
#include "TemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment::Machining {

namespace processrows {
using mrv::tree::rows::LoadText;
using namespace Weldment::Machining::texts;

// Lets the user pick the machine of a body's process and override the cost, with the row keeping
// no figures of its own. Display calls read the process feature each time, and the body that owns
// the feature leads to the template and its machine lists. Changes go the other way: a menu
// command stores a machine or a cost in the feature, then recalculates the body. The body kinds
// below decide which machine list is offered and which image is shown. A row without a feature
// answers with empty text, zero or no action.
constexpr int32_t kPlasticBody = 4;
constexpr int32_t kCastingBody = 5;
constexpr int32_t kPrintedBody = 6;

// Drains the reader into id and name pairs in the order it delivers them. A null reader gives an
// empty list, so the callers need no test of their own. One row object is reused for every read,
// which works because its id and name are copied into the list before the next read.
template <class Row>
std::vector<std::pair<int32_t, CString>> ReadMachineRows(mvmReader<Row> reader) {
  std::vector<std::pair<int32_t, CString>> machines;
  Row row;
  while (reader && reader->ReadNext(row)) machines.emplace_back(row.id, row.name);
  return machines;
}

}  // namespace processrows
using namespace processrows;

// The base is built without a parent and the parent is set in the body. Whether the row shows its
// value follows the template's setting; without a body or a template the base's own default stays.
AdditiveFeatureItem::AdditiveFeatureItem(TreeViewNode* parent, ProcessFeatureInterface* feature, HMODULE resourceModule)
    : TreeViewNode(nullptr), m_feature(feature), m_resourceModule(resourceModule) {
  SetParent(parent);
  if (GeneralBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

// Drops the pointer without deleting it, since the row does not own the feature.
AdditiveFeatureItem::~AdditiveFeatureItem() { m_feature = nullptr; }

// A result that is not null also proves that the feature is not null, and GetImageName relies on
// this when it uses the feature after testing only the body.
GeneralBodyInterface* AdditiveFeatureItem::Body() const { return m_feature ? m_feature->GetOwnerBody() : nullptr; }

// Reads at most one row, because one machine is enough for the answer. The template is asked anew
// on each call and nothing is cached. No body, no template or a null reader all count as no
// machines.
bool AdditiveFeatureItem::HasPrintingMachines() const {
  GeneralBodyInterface* body = Body();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  if (!costing) return false;
  mvmReader<AdditiveMachineInfo> reader = costing->GetAdditiveMfgMachines();
  AdditiveMachineInfo row;
  return reader && reader->ReadNext(row);
}

CString AdditiveFeatureItem::GetToolTip(int part) {
  if (!m_feature) return CString();
  // Parts 2 and 3 explain the figure with its formula. Part 1 carries the warnings below, and any
  // other part gets no tooltip.
  if (part == 2 || part == 3) return m_feature->GetCostFormulaText();
  if (part != 1) return CString();
  if (!HasPrintingMachines()) return LoadText(m_resourceModule, kNoAdditiveMachineTip);
  if (m_feature->HasExtentWarning()) return LoadText(m_resourceModule, kProcessExtentTip);
  // Its 0.00 is no price: the row says why.
  return m_feature->GetNotPricedNotice();
}

void AdditiveFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_feature) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  GeneralBodyInterface* body = Body();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  if (costing) {
    const int32_t kind = body->GetBodyType();
    std::vector<std::pair<int32_t, CString>> machines;
    // The flag is true for a plastic body and false for a casting, so both kinds share one call.
    // Any other kind than these and the printed one leaves the list empty, and the menu then has
    // no machine entries.
    if (kind == processrows::kPlasticBody || kind == processrows::kCastingBody)
      machines = ReadMachineRows(costing->GetMoldMachines(kind == processrows::kPlasticBody));
    else if (kind == processrows::kPrintedBody)
      machines = ReadMachineRows(costing->GetAdditiveMfgMachines());
    const int32_t current = m_feature->GetMachineId();
    for (const auto& [id, name] : machines) {
      // The returned command id is needed to set the check mark on the entry just added, when its
      // machine is the feature's current one.
      const uintptr_t command = menu.AppendItem(name, this, &AdditiveFeatureItem::ChooseMachine, id);
      if (id == current) menu.CheckItem(nullptr, command);
    }
  }
  // With values shown, the user can enter a cost, or edit and remove one already set. With values
  // hidden, there is no entry for typing a cost, but one already set can still be removed.
  const bool costSet = m_feature->IsCostOverridden();
  if (GetShowValue()) {
    menu.AppendSeparator();
    menu.AppendItem(LoadText(m_resourceModule, costSet ? kEditOperationCostText : kEnterOperationCostText), this,
                    &AdditiveFeatureItem::EditCost, tree, point);
    if (costSet) menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &AdditiveFeatureItem::ResetCost);
  } else if (costSet) {
    menu.AppendSeparator();
    menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &AdditiveFeatureItem::ResetCost);
  }
  menu.Track(tree, point);
}

void AdditiveFeatureItem::SelectInModel() {
  if (m_feature) m_feature->SelectInHost();
}

void AdditiveFeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetProcessName() : CString(); }

void AdditiveFeatureItem::SetValue(double cost) {
  if (m_feature) m_feature->SetCostOverride(cost);
}

double AdditiveFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }

void AdditiveFeatureItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

// Without a feature, the caller's minutes stay as they were and are not set to zero.
void AdditiveFeatureItem::GetTime(double& minutes) {
  if (m_feature) minutes = m_feature->GetProcessMinutes();
}

bool AdditiveFeatureItem::IsValueOverridden() { return m_feature && m_feature->IsCostOverridden(); }

CString AdditiveFeatureItem::GetImageName() {
  GeneralBodyInterface* body = Body();
  if (!body) return CString();
  // Tested before the body kind, so a process without a price shows the warning image whatever its
  // kind.
  if (!m_feature->GetNotPricedNotice().IsEmpty()) return u"WarningImage";
  switch (body->GetBodyType()) {
    case processrows::kPlasticBody: return u"InjectionMoldingImage";
    case processrows::kCastingBody: return u"CastMoldingImage";
    case processrows::kPrintedBody:
      return m_feature->HasExtentWarning() || !HasPrintingMachines() ? u"WarningImage" : u"AdditiveMfgImage";
    default: return CString();
  }
}

// The machine id is stored first, the process data is updated next, and the body is recalculated
// last, so that the new cost rests on the chosen machine. Without a body the choice is stored and
// nothing is recalculated.
void AdditiveFeatureItem::ChooseMachine(int32_t machineId) {
  if (!m_feature) return;
  m_feature->SetMachineId(machineId);
  if (GeneralBodyInterface* body = Body()) {
    m_feature->UpdateProcessData(0);
    mrv::tree::rows::RecalculateAndTell(body, true);
  }
}

// Opens the tree's value editor at the point and stores nothing here; the typed cost arrives later
// through SetValue.
void AdditiveFeatureItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void AdditiveFeatureItem::ResetCost() {
  if (!m_feature) return;
  // The value -1.0 takes the user's cost away. Zero would not do, because it can be entered as a
  // real cost.
  m_feature->SetCostOverride(-1.0);
  if (GeneralBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, true);
}

}  // namespace Weldment::Machining
