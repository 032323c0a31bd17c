// The setup cost row.
#include "SetupCostItem.h"

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "ConfigInterface.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TreeViewDataType.h"
#include "WeldmentFactoryKeys.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"

#include <cmath>

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

// Shows one setup cost and lets the user override, zero, rename or remove it. What is allowed
// depends on the setup's kind and on whether the row belongs to an assembly. The cost is read from
// the setup at each call, and menu commands change the setup first and recalculate afterwards. The
// recalculation goes to the assembly for an assembly's row, and otherwise to the current part's
// configuration. After a removal the row holds no setup, and its methods then answer with empty
// text, zero or no action.
constexpr int32_t kLocalKind = static_cast<int32_t>(mvcSetupCostTypeEnum::LocalSetup);
constexpr int32_t kTemplateKind = static_cast<int32_t>(mvcSetupCostTypeEnum::TemplateSetup);
constexpr int32_t kCustomKind = static_cast<int32_t>(mvcSetupCostTypeEnum::CustomSetup);
}  // namespace

// The current part comes first. If it has no configuration, nothing is recalculated and the
// assembly is not tried; the assembly gets its turn only when there is no current part.
void RecalculateCurrentConfiguration() {
  if (PartInterface* part = mrv::tree::rows::CurrentPart()) {
    if (ConfigInterface* configuration = part->GetConfiguration(-1)) mrv::tree::rows::RecalculateAndTell(configuration, true);
    return;
  }
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

SetupCostItem::SetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* setup,
                             HMODULE resourceModule)
    : TreeViewNode(parent), m_setup(setup), m_resourceModule(resourceModule) {
  // The row enters the tree here, during construction, so the creator must not insert it again.
  if (tree) tree->InsertNode(this, parent);
  // A custom setup defined by the user shows its value even when the tree hides values. Other rows
  // follow the tree's setting, and without a tree they keep the base's default.
  if (m_setup && Kind() == kCustomKind && m_setup->IsUserDefined()) SetShowValue(true);
  else if (tree) SetShowValue(tree->GetShowValues());
}

// The setup is not deleted here, because the row only refers to it.
SetupCostItem::~SetupCostItem() = default;

// Gives -1 when the row has no setup, so callers can compare kinds without testing the pointer
// first.
int32_t SetupCostItem::Kind() const { return m_setup ? static_cast<int32_t>(m_setup->GetType()) : -1; }

CString SetupCostItem::GetToolTip(int) { return m_setup ? m_setup->GetCostText() : CString(); }

void SetupCostItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  if (m_setup) {
    const bool overridden = m_setup->HasUserCost();
    if (GetShowValue()) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &SetupCostItem::EditCost, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &SetupCostItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &SetupCostItem::EditCost, tree, point);
      }
      const int32_t kind = Kind();
      // Only template and local setups of a part can be removed. For a custom setup or an
      // assembly's row the menu offers a zero cost instead, which keeps the setup in place.
      if (!m_ofAssembly && (kind == kTemplateKind || kind == kLocalKind))
        menu.AppendItem(LoadText(m_resourceModule, kRemoveSetupText), this, &SetupCostItem::RemoveSetup);
      else
        menu.AppendItem(LoadText(m_resourceModule, kZeroCostText), this, &SetupCostItem::ZeroCost);
    } else if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &SetupCostItem::ResetCost);
    }
  }
  menu.Track(tree, point);
}

void SetupCostItem::SelectInModel() {
  if (m_setup) m_setup->Select(false, false);
}

// The name is stored for a local setup only, yet the result is true in every case, so it does not
// tell whether the name changed.
bool SetupCostItem::SetName(const CString& name) {
  if (m_setup && Kind() == kLocalKind) m_setup->SetName(name);
  return true;
}

void SetupCostItem::GetName(CString& out) { out = m_setup ? m_setup->GetName() : CString(); }

void SetupCostItem::SetValue(double value) {
  // An unchanged value must not become a user cost. With a cost of 25.0, typing 25 gives a
  // difference of 0 and stores nothing, while 25.01 is stored. The tolerance absorbs rounding
  // noise. No recalculation is started here.
  if (m_setup && std::fabs(value - m_setup->GetCost()) > 1e-8) m_setup->SetUserCost(value);
}

double SetupCostItem::GetValue() { return m_setup ? m_setup->GetCost() : 0.0; }

void SetupCostItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

void SetupCostItem::GetValueText(CString& out) {
  // Cleared first, so that a row in time mode or without a setup leaves no old text with the
  // caller.
  out.Empty();
  // Setup rows show no time.
  if (IsTimeMode() || !m_setup) return;
  TreeViewNode::GetValueText(out);
}

bool SetupCostItem::CanRename() { return Kind() == kLocalKind; }

bool SetupCostItem::IsValueOverridden() { return m_setup && m_setup->HasUserCost(); }

int SetupCostItem::GetNodeKind() { return kSetupCostItem; }

CString SetupCostItem::GetImageName() { return u"SetupCostItem"; }

void SetupCostItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void SetupCostItem::ResetCost() {
  if (!m_setup) return;
  // The value -1.0 takes the user's cost away, so the setup's own cost counts again after the
  // recalculation.
  m_setup->SetUserCost(-1.0);
  Recalculate();
}

void SetupCostItem::ZeroCost() {
  if (!m_setup) return;
  // Zero is a cost like any other here, unlike the -1.0 of ResetCost, and the setup stays in the
  // list.
  m_setup->SetUserCost(0.0);
  Recalculate();
}

void SetupCostItem::Recalculate() {
  if (m_ofAssembly) mrv::tree::rows::RecalculateProjectAssembly(1);
  else RecalculateCurrentConfiguration();
}

void SetupCostItem::RemoveSetup() {
  if (m_ofAssembly) return;
  PartInterface* part = mrv::tree::rows::CurrentPart();
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!m_setup || !configuration) return;
  // The pointer and the kind are both saved before the member is cleared: the remover needs the
  // pointer, and Kind would return -1 afterwards.
  mvcSetupCostInterface* setup = m_setup;
  const int32_t kind = Kind();
  if (kind != kTemplateKind && kind != kLocalKind) return;
  // The remover destroys the setup: the row lets go of it first.
  m_setup = nullptr;
  // Each kind has its own remover, so the saved kind picks the call. The recalculation follows the
  // removal so that the total no longer contains this setup.
  if (kind == kTemplateKind) configuration->RemoveSetup(setup);
  else configuration->RemoveLocalSetup(setup);
  mrv::tree::rows::RecalculateAndTell(configuration, true);
}

}  // namespace Weldment
