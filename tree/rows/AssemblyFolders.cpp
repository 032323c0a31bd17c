// The assembly folders.
#include "AssemblyFolders.h"

#include <memory>

#include "CostingAppBridgeInterface.h"
#include "CustomPartItems.h"
#include "EstimateTreeServices.h"
#include "NestedItems.h"
#include "PartItem.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TreeViewDataType.h"
#include "WeldmentPrjInterface.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment {

using namespace mrv::tree::rows::texts;

// Folder captions are worked out afresh on each request by adding up the instances of the direct
// child rows, so no count is stored that could go stale. The parts folders share one counting
// routine and differ in the row kind they pass to it and the node kind they report. The components
// folder counts by row class instead, and the operations folder counts nothing but offers a menu
// whose command leads to the engine's operation page.
InstanceCountingFolder::InstanceCountingFolder(const CString& caption, HMODULE resourceModule, int countedKind)
    : BaseFolder(caption, resourceModule), title(caption), m_countedKind(countedKind) {}

void InstanceCountingFolder::GetDisplayName(CString& out) {
  int count = 0;
  for (TreeViewNode* child : m_children) {
    // The kind test comes before the casts, so a row of another kind adds nothing even if its
    // class would match.
    if (!child || child->GetNodeKind() != m_countedKind) continue;
    if (auto* part = dynamic_cast<PartItem*>(child)) count += part->GetInstanceCount();
    else if (auto* custom = dynamic_cast<CustomPartItem*>(child)) count += partrows::InstanceCount(custom->GetPart());
  }
  // Two rows with 2 and 3 instances give "title (5)"; a sum of zero leaves the bare title. The
  // stored title is never changed, so counts cannot pile up in it.
  if (count > 0) out.Format(u"%s (%i)", static_cast<const char16_t*>(title), count);
  else out.Format(u"%s", static_cast<const char16_t*>(title));
}

PartsFolder::PartsFolder(const CString& caption, HMODULE resourceModule)
    : InstanceCountingFolder(caption, resourceModule, kPartItem) {}
int PartsFolder::GetNodeKind() { return kPartsFolder; }

CustomPartsFolder::CustomPartsFolder(const CString& caption, HMODULE resourceModule)
    : InstanceCountingFolder(caption, resourceModule, kCustomPartItem) {}
int CustomPartsFolder::GetNodeKind() { return kCustomPartsFolder; }

// Counts the same row kind as CustomPartsFolder, so only GetNodeKind tells the two apart.
PartshelfPartsFolder::PartshelfPartsFolder(const CString& caption, HMODULE resourceModule)
    : InstanceCountingFolder(caption, resourceModule, kCustomPartItem) {}
int PartshelfPartsFolder::GetNodeKind() { return kPartshelfPartsFolder; }

int AssemblyComponentsFolder::GetNodeKind() { return kAssemblyComponentsFolder; }

void AssemblyComponentsFolder::GetDisplayName(CString& out) {
  int count = 0;
  for (TreeViewNode* child : m_children) {
    // A null child needs no test of its own, because dynamic_cast of null yields null.
    if (auto* part = dynamic_cast<NestedPartItem*>(child)) count += part->GetInstanceCount();
    else if (auto* assembly = dynamic_cast<NestedAssemblyItem*>(child)) count += assembly->InstanceCount();
  }
  if (count > 0) out.Format(u"%s (%i)", static_cast<const char16_t*>(title), count);
  else out.Format(u"%s", static_cast<const char16_t*>(title));
}

int AssemblyOperationsFolder::GetNodeKind() { return kAssemblyOperationsFolder; }

void AssemblyOperationsFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  menu.AppendItem(mrv::tree::rows::LoadText(m_resourceModule, kAddAssemblyOperationText), this,
                  &AssemblyOperationsFolder::AddAssemblyOperation);
  AddResetEntry(menu);
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

void AssemblyOperationsFolder::AddAssemblyOperation() {
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  // The local shared_ptr keeps the engine alive during the call; without an engine nothing opens.
  if (std::shared_ptr<WeldmentPrjInterface> engine = bridge->GetEngine()) engine->ShowAssemblyOperationPage(true, nullptr);
}

}  // namespace Weldment
