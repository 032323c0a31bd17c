// The body folders of a multibody part.
#include "BodyFolders.h"

#include <exception>
#include <memory>

#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TreeViewDataType.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment {

using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

int StructuralBodiesFolder::GetNodeKind() { return kStructuralBodiesFolder; }
int SheetMetalBodiesFolder::GetNodeKind() { return kSheetMetalBodiesFolder; }
// This folder reports the plain kind, which is why the structural and machined rows list kPlainRow
// among their drop targets.
int MachinedBodiesFolder::GetNodeKind() { return kPlainRow; }
int CustomBodiesFolder::GetNodeKind() { return kCustomBodiesFolder; }
int WeldingFolder::GetNodeKind() { return kWeldingFolder; }
// Gusset and end cap folders report the same kinds as the rows they hold, so the kind alone does
// not tell a folder from its rows.
int GussetsFolder::GetNodeKind() { return kGussetRow; }
int EndcapFolder::GetNodeKind() { return kEndcapRow; }
// The one kind on which DropBodyOn changes a body.
int NoCostAssignedBodiesFolder::GetNodeKind() { return kNoCostAssignedBodiesFolder; }
int CustomOperationsBodyFolder::GetNodeKind() { return kCustomOperationsBodyFolder; }
int SetupCostBodiesFolder::GetNodeKind() { return kSetupCostBodiesFolder; }

// Replaces the base menu without calling it, so this folder offers no expand, collapse or choice
// entries.
void CustomOperationsBodyFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  menu.AppendItem(LoadText(m_resourceModule, kAddCustomOperationText), this,
                  &CustomOperationsBodyFolder::AddCustomOperation);
  AddResetEntry(menu);
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

void CustomOperationsBodyFolder::AddCustomOperation() {
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  // The local shared pointer keeps the engine alive during the call. Without an engine the command
  // does nothing.
  if (std::shared_ptr<WeldmentPrjInterface> engine = bridge->GetEngine()) engine->ShowCustomOperationPage(true, nullptr);
}

// Reads the template of the current part's current configuration afresh on each call. A missing
// part, configuration or template gives an empty list.
std::vector<SetupCostInfo> SetupCostBodiesFolder::CollectSetupCosts() {
  std::vector<SetupCostInfo> setups;
  PartInterface* part = mrv::tree::rows::CurrentPart();
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  std::shared_ptr<WeldmentTemplateInterface> costing =
      configuration ? configuration->GetWeldmentTemplate() : nullptr;
  if (!costing) return setups;
  try {
    WeldmentReader<SetupCostInfo> reader = costing->GetSetupCosts();
    // One record is reused for all reads; push_back copies it, so later reads do not alter the
    // stored entries.
    SetupCostInfo record;
    while (reader && reader->ReadNext(record)) setups.push_back(record);
  } catch (const std::exception&) {
    // A template that cannot be read (the store throws its template errors) offers no setup costs; the
    // engine reports its templates itself.
  }
  return setups;
}

void SetupCostBodiesFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  const std::vector<SetupCostInfo> setups = CollectSetupCosts();
  // The submenu is left out when the template offers nothing, so it never opens empty.
  if (!setups.empty()) {
    HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, kSetupCostMenuText));
    for (const SetupCostInfo& setup : setups)
      menu.AppendItem(setup.name, this, &SetupCostBodiesFolder::AddSetupCost, static_cast<int>(setup.id), sub);
  }
  AddResetEntry(menu);
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

// Looks up the part and configuration again when the command runs instead of keeping pointers from
// when the menu was built. The setup must be added before the recalculation for the new sums to
// include it.
void SetupCostBodiesFolder::AddSetupCost(int setupId) {
  PartInterface* part = mrv::tree::rows::CurrentPart();
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return;
  configuration->AddTemplateSetup(setupId);
  mrv::tree::rows::RecalculateAndTell(configuration, true);
}

}  // namespace Weldment
