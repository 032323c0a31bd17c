// The rows of a machined body's chamfers (a feature row with its one milling pass) and fillets.
#include "ChamferRows.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningToolMenu.h"
#include "MillRows.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "TemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"

namespace Weldment::Machining {

namespace chamferrows {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;
using namespace Weldment::Machining::texts;


// Shows a machined body's chamfers and fillets as tree rows and carries the user's changes back to
// them. A chamfer's feature row handles setups and folder drops, while its child row handles the
// tool, cost and time of the pass; both point at the same chamfer. A fillet has a single row for
// its cost. For overrides, -1.0 removes the user's figure and 0.0 sets it to zero. Menu commands
// that change a setup, tool, cost or time end in RecalculateAndTell, whereas SetValue, SetTime and
// DropOn only pass the override on.
CPoint ChamferPoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }

MachiningBodyInterface* BodyOf(mvmFeatureInterface* feature) { return feature ? feature->GetBody() : nullptr; }

// The chamfer's tool kind: the flat end mill's text for tool type 1, the chamfer mill's otherwise.
unsigned ChamferToolText(int32_t toolType) { return toolType == 1 ? MillToolText(1) : kChamferToolText; }
}  // namespace chamferrows
using namespace chamferrows;

// ---- chamfer feature ----

ChamferFeatureItem::ChamferFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmChamferInterface* chamfer,
                                       HMODULE resourceModule)
    : TreeViewNode(nullptr), m_chamfer(chamfer), m_resourceModule(resourceModule) {
  // The row inserts itself first because the pass row is then inserted beneath it. Without a tree
  // no pass row is created at all.
  if (tree) {
    tree->InsertNode(this, parent);
    tree->InsertNode(new ChamferOperationItem(m_chamfer, m_resourceModule), this);
  }
  MachiningBodyInterface* body = m_chamfer ? m_chamfer->GetBody() : nullptr;
  // The feature row hides its value only for a protected copy of the template; the pass row below
  // uses the template's detailed-data setting instead. Without a body or template the base class's
  // setting stays.
  if (body)
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate()) SetShowValue(!costing->IsProtectedCopy());
}

// The key is the chamfer's address, so it identifies the chamfer rather than the row and holds
// only as long as that object lives.
uintptr_t ChamferFeatureItem::GetKey() { return reinterpret_cast<uintptr_t>(m_chamfer); }

CString ChamferFeatureItem::GetToolTip(int) {
  // In time mode a row with children repeats its value text; otherwise the tooltip is the
  // chamfer's cost text.
  if (IsTimeMode() && HasChildren()) {
    CString text;
    GetValueText(text);
    return text;
  }
  return m_chamfer ? m_chamfer->GetCostText() : CString();
}

void ChamferFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  MachiningBodyInterface* body = m_chamfer ? m_chamfer->GetBody() : nullptr;
  // Setups are offered only for a chamfer with a cost above zero. In the other cases the menu is
  // tracked without entries.
  if (body && m_chamfer->GetCost() > 0.0) {
    std::list<mvcSetupCostInterface*> members;
    m_chamfer->GetSetups(members);
    std::list<CString> names;
    if (!members.empty()) body->CollectSetupGroupNames(names, false, false);
    if (!names.empty()) {
      HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, MultiSelectionMenuBase::kSetupMenuText));
      for (const CString& name : names) {
        // The name serves twice, as the entry's label and as the argument handed to MoveToSetup
        // when the entry is picked.
        const uintptr_t id = menu.AppendItem(name, this, &ChamferFeatureItem::MoveToSetup, name, sub);
        // One member in the group is enough for a tick, so a chamfer with members in groups A and
        // B has both ticked.
        const bool inUse = std::any_of(members.begin(), members.end(), [&](mvcSetupCostInterface* member) {
          return body->GetSetupGroupNameOf(member) == name;
        });
        if (inUse) menu.CheckItem(sub, id);
      }
    }
  }
  menu.Track(tree, ChamferPoint(screenPoint));
}

void ChamferFeatureItem::MoveToSetup(CString name) {
  MachiningBodyInterface* body = m_chamfer ? m_chamfer->GetBody() : nullptr;
  if (!body) return;
  std::list<mvcSetupCostInterface*> members;
  m_chamfer->GetSetups(members);
  for (mvcSetupCostInterface* member : members) {
    // Members already in the chosen group are left as they are; the comparison ignores case.
    if (body->GetSetupGroupNameOf(member).CompareNoCase(name) == 0) continue;
    // Removal comes before adding, since in the opposite order it could take the member out of its
    // new group again.
    body->RemoveFeatureFromSetupGroups(member);
    body->AddFeatureToSetupGroup(name, member, true);
  }
  // Runs once after the loop, so moving several members costs one recalculation. It also runs when
  // no member had to move.
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void ChamferFeatureItem::SelectInModel() {
  if (m_chamfer) m_chamfer->SelectInModel(true);
}

// Reports success even without a chamfer, when nothing is renamed.
bool ChamferFeatureItem::SetName(const CString& name) {
  if (m_chamfer) m_chamfer->SetFeatureName(name);
  return true;
}

void ChamferFeatureItem::GetName(CString& out) { out = m_chamfer ? m_chamfer->GetName() : CString(); }
double ChamferFeatureItem::GetValue() { return m_chamfer ? m_chamfer->GetCost() : 0.0; }
void ChamferFeatureItem::GetTime(double& minutes) { minutes = m_chamfer ? m_chamfer->GetTime() : 0.0; }
int ChamferFeatureItem::GetNodeKind() { return kChamferFeatureKind; }

// Looks at the folder's kind alone. DropOn is stricter and also refuses a missing chamfer and the
// folder the row already lies in, so a target accepted here can still be refused there.
bool ChamferFeatureItem::CanDropOn(TreeViewNode* target) {
  if (!target) return false;
  const int kind = target->GetNodeKind();
  return kind == kMillOperationsFolderKind || kind == kNCAFolderKind;
}

bool ChamferFeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !m_chamfer) return false;
  const int kind = target->GetNodeKind();
  // On its own folder a drop would write the folder's value again and lose the user's cost.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind == kNCAFolderKind) {
    // The zero is stored as an override, so dropping the chamfer back on the mill operations
    // folder can undo it with -1.0.
    m_chamfer->SetCostOverride(0.0);
    return true;
  }
  if (kind == kMillOperationsFolderKind) {
    m_chamfer->SetCostOverride(-1.0);
    return true;
  }
  return false;
}

CString ChamferFeatureItem::GetImageName() {
  return m_chamfer && m_chamfer->IsMissingCostData() ? CString(u"WarningImage") : CString(u"ChamferFeature");
}

// ---- chamfer pass ----

ChamferOperationItem::ChamferOperationItem(mvmChamferInterface* chamfer, HMODULE resourceModule)
    : TreeViewNode(nullptr), m_chamfer(chamfer), m_resourceModule(resourceModule) {
  MachiningBodyInterface* body = m_chamfer ? m_chamfer->GetBody() : nullptr;
  // The setting made here also steers ShowContextMenu: with the value hidden, no entries for
  // entering, editing or zeroing a cost are offered.
  if (body)
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

CString ChamferOperationItem::GetToolTip(int part) {
  // Part 1 has a fixed text and needs no chamfer. Parts 2 and 3 explain the calculation, or say
  // that cost data is missing, and other parts have no tooltip.
  if (part == 1) return LoadText(m_resourceModule, FinishText(1));
  if ((part != 2 && part != 3) || !m_chamfer) return CString();
  return m_chamfer->HasCostData() ? m_chamfer->GetCalculationText() : LoadText(m_resourceModule, kNoCostDataText);
}

void ChamferOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = ChamferPoint(screenPoint);
  mvcEventMenu menu;
  if (m_chamfer && IsTimeMode()) {
    // A first time can be entered only when there is cost data, the same condition as in
    // IsTimeEditable. An existing override can be edited or removed without that test.
    if (!m_chamfer->IsTimeOverridden()) {
      if (m_chamfer->HasCostData())
        menu.AppendItem(LoadText(m_resourceModule, kEnterOperationTimeText), this, &ChamferOperationItem::EditTime, tree, point);
    } else {
      menu.AppendItem(LoadText(m_resourceModule, kEditOperationTimeText), this, &ChamferOperationItem::EditTime, tree, point);
      menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationTimeText), this, &ChamferOperationItem::SetTimeAndRecalculate,
                      -1.0);
    }
    // A time that is already zero gets no zero entry, and then no separator either.
    if (m_chamfer->GetTime() > 0.0) {
      menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, kZeroOperationTimeText), this, &ChamferOperationItem::SetTimeAndRecalculate,
                      0.0);
    }
  } else if (m_chamfer) {
    MachiningBodyInterface* body = m_chamfer->GetBody();
    int added = 0;
    // Machines are looked up by material class and material, so a body without a material gets no
    // tool submenus; the cost entries below are still offered.
    if (body && body->GetMaterialId() != 0) {
      std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
      const int32_t toolType = m_chamfer->GetToolType();
      const auto machines =
          MillToolMachines(costing.get(), body->GetMaterialClassId(), body->GetMaterialId(), toolType, 1);
      added = AppendToolSubMenus(menu, LoadText(m_resourceModule, ChamferToolText(toolType)), machines,
                                 m_chamfer->GetMillCostRowId(), BindToolRow(this, &ChamferOperationItem::PickRow));
    }
    // Both conditions are needed for a separator with entries on either side: tools were added
    // above, and a shown value adds at least one cost entry below.
    if (added > 0 && GetShowValue()) menu.AppendSeparator();
    const bool overridden = m_chamfer->IsCostOverridden();
    if (GetShowValue()) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditOperationCostText), this, &ChamferOperationItem::EditValue, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &ChamferOperationItem::SetCostAndRecalculate,
                        -1.0);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterOperationCostText), this, &ChamferOperationItem::EditValue, tree, point);
      }
      if (m_chamfer->GetCost() > 0.0)
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationCostText), this, &ChamferOperationItem::SetCostAndRecalculate,
                        0.0);
    } else if (overridden) {
      // With the value hidden, an override can still be removed but not edited, so the user can
      // get back to the calculated cost.
      menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &ChamferOperationItem::SetCostAndRecalculate,
                      -1.0);
    }
  }
  menu.Track(tree, point);
}

void ChamferOperationItem::SelectInModel() {
  if (m_chamfer) m_chamfer->SelectInModel(false);
}

// Renames the chamfer itself. The pass row's own text is built from its tool in GetDisplayName and
// does not use this name.
bool ChamferOperationItem::SetName(const CString& name) {
  if (m_chamfer) m_chamfer->SetFeatureName(name);
  return true;
}

void ChamferOperationItem::GetName(CString& out) { GetDisplayName(out); }

void ChamferOperationItem::GetDisplayName(CString& out) {
  if (!m_chamfer) {
    out.Empty();
    return;
  }
  // Tool type 1 takes the flat end mill's text and other types the chamfer mill's; the tool's
  // diameter follows after the dash.
  out = LoadText(m_resourceModule, ChamferToolText(m_chamfer->GetToolType())) + u" - Ø" +
        FormatValue(0, m_chamfer->GetToolDiameter(), 2);
}

void ChamferOperationItem::SetValue(double value) {
  // A value equal to the present cost is not stored, so it does not turn a calculated cost into an
  // override. With a cost of 12.5, a value of 12.5 is ignored and 12.51 is stored.
  if (m_chamfer && std::fabs(value - m_chamfer->GetCost()) > 1e-8) m_chamfer->SetCostOverride(value);
}

double ChamferOperationItem::GetValue() { return m_chamfer ? m_chamfer->GetCost() : 0.0; }

void ChamferOperationItem::GetValueHitText(CString& out) {
  // Format takes variable arguments, so the string is cast to a plain character pointer. The
  // temporary behind it lives until the statement ends, which covers the call.
  out.Format(u"[%s]", static_cast<const char16_t*>(FormatValue(3, GetValue(), 2)));
}

void ChamferOperationItem::GetEditText(CString& out) { out = FormatValue(12, GetValue(), 2); }
bool ChamferOperationItem::IsTimeEditable() { return m_chamfer && m_chamfer->HasCostData(); }
void ChamferOperationItem::GetTime(double& minutes) { minutes = m_chamfer ? m_chamfer->GetTime() : 0.0; }

void ChamferOperationItem::SetTime(double minutes) {
  // Same guard as in SetValue: with a time of 2.0, a value of 2.000000001 differs by about 1e-9
  // and is ignored.
  if (m_chamfer && std::fabs(minutes - m_chamfer->GetTime()) > 1e-8) m_chamfer->SetTimeOverride(minutes);
}

bool ChamferOperationItem::IsTimeOverridden() { return m_chamfer && m_chamfer->IsTimeOverridden(); }
bool ChamferOperationItem::IsValueOverridden() { return m_chamfer && m_chamfer->IsCostOverridden(); }
int ChamferOperationItem::GetNodeKind() { return kChamferOperationKind; }

// Does nothing without a chamfer or body. Callers store their change first, because the
// recalculation has to see it.
void ChamferOperationItem::Recalculate() {
  if (MachiningBodyInterface* body = m_chamfer ? m_chamfer->GetBody() : nullptr) mrv::tree::rows::RecalculateAndTell(body, true);
}

void ChamferOperationItem::PickRow(int32_t rowId) {
  if (!m_chamfer) return;
  m_chamfer->SelectCostRow(rowId);
  // An entered cost would otherwise hide the cost of the newly picked row. The override is removed
  // before the recalculation, and no time override is touched here.
  m_chamfer->SetCostOverride(-1.0);
  Recalculate();
}

void ChamferOperationItem::EditValue(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void ChamferOperationItem::EditTime(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginTimeEditAt(&screenPoint);
}

// Removing and zeroing both come here, with -1.0 and 0.0. Unlike SetValue, this stores the figure
// without comparing it to the present cost.
void ChamferOperationItem::SetCostAndRecalculate(double cost) {
  if (!m_chamfer) return;
  m_chamfer->SetCostOverride(cost);
  Recalculate();
}

// The time counterpart of SetCostAndRecalculate, again without the comparison made in SetTime.
void ChamferOperationItem::SetTimeAndRecalculate(double minutes) {
  if (!m_chamfer) return;
  m_chamfer->SetTimeOverride(minutes);
  Recalculate();
}

// ---- fillet ----

FilletFeatureItem::FilletFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmFilletInterface* fillet,
                                     HMODULE resourceModule)
    : TreeViewNode(nullptr), m_fillet(fillet), m_resourceModule(resourceModule) {
  // A fillet has no pass row beneath it, so this row carries the cost itself and, like the
  // chamfer's pass row, follows the template's detailed-data setting.
  if (tree) tree->InsertNode(this, parent);
  MachiningBodyInterface* body = m_fillet ? m_fillet->GetBody() : nullptr;
  if (body && body->GetMachiningTemplate()) SetShowValue(body->GetMachiningTemplate()->GetShowDetailedCostingData());
}

void FilletFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  MachiningBodyInterface* body = BodyOf(m_fillet);
  // BodyOf gives null for a missing fillet, so this test also covers the uses of m_fillet below.
  // Without a material class or material no menu appears, whereas the chamfer's pass row only
  // loses its tool submenus.
  if (!body || body->GetMaterialClassId() == 0 || body->GetMaterialId() == 0) return;
  const CPoint point = ChamferPoint(screenPoint);
  mvcEventMenu menu;
  // The entries concern cost alone; in time mode none are added.
  if (!IsTimeMode()) {
    const bool overridden = m_fillet->IsCostOverridden();
    if (GetShowValue()) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditOperationCostText), this, &FilletFeatureItem::EditValue, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &FilletFeatureItem::SetCostAndRecalculate,
                        -1.0);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterOperationCostText), this, &FilletFeatureItem::EditValue, tree, point);
      }
      if (m_fillet->GetCost() > 0.0)
        menu.AppendItem(LoadText(m_resourceModule, kZeroOperationCostText), this, &FilletFeatureItem::SetCostAndRecalculate,
                        0.0);
    } else if (overridden) {
      // As for the chamfer pass, a hidden value leaves only the removal of an override.
      menu.AppendItem(LoadText(m_resourceModule, kRemoveOperationCostText), this, &FilletFeatureItem::SetCostAndRecalculate,
                      -1.0);
    }
  }
  menu.Track(tree, point);
}

void FilletFeatureItem::SelectInModel() {
  if (m_fillet) m_fillet->SelectInModel(true);
}

bool FilletFeatureItem::SetName(const CString& name) {
  if (m_fillet) m_fillet->SetFeatureName(name);
  return true;
}

void FilletFeatureItem::GetName(CString& out) { out = m_fillet ? m_fillet->GetName() : CString(); }

// Passes each value on, even one equal to the present cost, unlike the chamfer pass with its
// tolerance.
void FilletFeatureItem::SetValue(double value) {
  if (m_fillet) m_fillet->SetCostOverride(value);
}

double FilletFeatureItem::GetValue() { return m_fillet ? m_fillet->GetCost() : 0.0; }
void FilletFeatureItem::GetEditText(CString& out) { out = FormatValue(12, GetValue(), 2); }
bool FilletFeatureItem::IsValueOverridden() { return m_fillet && m_fillet->IsCostOverridden(); }
int FilletFeatureItem::GetNodeKind() { return kFilletFeatureKind; }

// A fillet's home is the library features folder, where a chamfer's is the mill operations folder;
// both kinds of row accept the NCA folder.
bool FilletFeatureItem::CanDropOn(TreeViewNode* target) {
  if (!target) return false;
  const int kind = target->GetNodeKind();
  return kind == kLibraryFeaturesFolderKind || kind == kNCAFolderKind;
}

bool FilletFeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !m_fillet) return false;
  const int kind = target->GetNodeKind();
  // Refuses a drop on a folder of the kind the row is already in. A fillet with an entered cost of
  // 12.5 in the library features folder keeps it; without this test the -1.0 below would remove
  // it.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind == kNCAFolderKind) {
    m_fillet->SetCostOverride(0.0);
    return true;
  }
  if (kind == kLibraryFeaturesFolderKind) {
    m_fillet->SetCostOverride(-1.0);
    return true;
  }
  return false;
}

CString FilletFeatureItem::GetImageName() {
  return m_fillet && m_fillet->IsMissingCostData() ? CString(u"WarningImage") : CString(u"PunchFeatureImage");
}

void FilletFeatureItem::EditValue(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

// Stores the override before asking for the recalculation, and skips the latter when the fillet
// has no body.
void FilletFeatureItem::SetCostAndRecalculate(double cost) {
  if (!m_fillet) return;
  m_fillet->SetCostOverride(cost);
  if (MachiningBodyInterface* body = m_fillet->GetBody()) mrv::tree::rows::RecalculateAndTell(body, true);
}

}  // namespace Weldment::Machining
