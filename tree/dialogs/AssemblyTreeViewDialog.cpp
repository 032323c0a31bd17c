// Folders keep a fixed order; the parts-shelf folder goes when there is nothing of the shelf to show, the
// welding folder comes with the project's first weld bead and then stays.
#include "dialogs/AssemblyTreeViewDialog.h"

#include "AssemblyFolders.h"
#include "AssemblyInterface.h"
#include "BodyFolders.h"
#include "BodyInterface.h"
#include "CaptionItems.h"
#include "ConfigInterface.h"
#include "CustomPartItems.h"
#include "PartInterface.h"
#include "PartItem.h"
#include "RowSupport.h"
#include "WeldmentPrjInterface.h"

#include "ui/WinUser.h"

namespace Weldment {

namespace {

// Sorts an assembly's parts into folders by how each part is costed and builds the rows below
// them. Rebuild settles which folders exist, empties them, places the parts one by one and lets
// the base class add weld, setup and operation rows, all between BeginRebuild and FinishRebuild,
// which switch drawing off and on. The folder nodes live on in m_folders from one rebuild to the
// next, while the rows below them are made anew, so a row pointer must not be kept across a
// rebuild.
constexpr AssemblyTreeViewInterface::Controls kTopControls{3213, 3214, 3215, 3216};

}  // namespace

// These ids must stay equal to the time, cost and addOperation entries of kTopControls: the base
// class binds the buttons through that struct, while the clicks are routed by the literals here.
BEGIN_MESSAGE_MAP(AssemblyTreeViewDialog, AssemblyTreeViewInterface)
  ON_BN_CLICKED(3214, &AssemblyTreeViewDialog::OnTimeButton)
  ON_BN_CLICKED(3215, &AssemblyTreeViewDialog::OnCostButton)
  ON_BN_CLICKED(3216, &AssemblyTreeViewDialog::OnAddOperationButton)
END_MESSAGE_MAP()

AssemblyTreeViewDialog::AssemblyTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources)
    : AssemblyTreeViewInterface(IDD, kTopControls, kFolderCount, parent, module, treeResources) {}

void AssemblyTreeViewDialog::OnAddOperationButton() {
  if (AreUpdatesSuspended()) {
    LockedClick();
    return;
  }
  if (std::shared_ptr<WeldmentPrjInterface> project = mrv::tree::rows::Project())
    project->ShowCustomOperationPage(false, nullptr);
}

bool AssemblyTreeViewDialog::HasPartshelfPartsToShow(AssemblyInterface* assembly) {
  // Rebuild hands the same GetProjectValue test to PlacePart as partshelfSwitch, so folder and
  // rows go by one setting.
  if (!mrv::tree::rows::ProjectAssembly() || !assembly->GetProjectValue()) return false;
  ComponentDocumentList parts;
  assembly->CollectComponentDocuments(parts, nullptr);
  for (ModelInterface* model : parts)
    if (auto* part = dynamic_cast<PartInterface*>(model); part && part->IsPartOverride()) return true;
  return false;
}

void AssemblyTreeViewDialog::CreateFolders(AssemblyInterface* assembly) {
  // EnsureFolder answers the slot's node whether it was just made or already there, so last always
  // names the folder before the next one. That is how a folder first needed in a later rebuild
  // still lands in its place.
  TreeViewNode* last = EnsureFolder<SetupCostBodiesFolder>(m_folders[kSetupCostFolder], 3015, nullptr);
  last = EnsureFolder<PartsFolder>(m_folders[kPartsFolder], 3209, last);
  last = EnsureFolder<CustomPartsFolder>(m_folders[kCustomPartsFolder], 3210, last);
  if (HasPartshelfPartsToShow(assembly)) {
    last = EnsureFolder<PartshelfPartsFolder>(m_folders[kPartshelfFolder], 3219, last);
  } else if (TreeViewNode*& shelf = m_folders[kPartshelfFolder]) {
    // The slot has to be nulled with the removal: EnsureFolder creates a folder only for a null
    // slot, and ExistingFolders would go on handing out the removed node. Here last stays on the
    // custom parts folder, so the next folder follows that one.
    m_tree.RemoveNode(shelf);
    shelf = nullptr;
  }
  if (ProjectAssemblyHasWeldBeads() || m_folders[kWeldingFolder])
    last = EnsureFolder<WeldingFolder>(m_folders[kWeldingFolder], 3018, last);
  last = EnsureFolder<CustomOperationsBodyFolder>(m_folders[kCustomOperationsFolder], 3019, last);
  last = EnsureFolder<AssemblyOperationsFolder>(m_folders[kAssemblyOperationsFolder], 3267, last);
  EnsureFolder<NoCostAssignedBodiesFolder>(m_folders[kNoCostFolder], 3118, last);
}

void AssemblyTreeViewDialog::PlacePart(PartInterface* part, bool partshelfSwitch) {
  const bool partshelf = part->IsPartOverride();
  TreeViewNode* folder = nullptr;
  TreeViewNode* row = nullptr;
  bool costed = false;
  if (part->GetInstanceMark()) {
    // With the switch off, a marked shelf part gets no row at all, not even in the no-cost folder.
    if (partshelf && !partshelfSwitch) return;
    folder = m_folders[kNoCostFolder];
    row = new NoCostPartItem(folder, part, m_treeModule);
  } else {
    const int32_t mode = part->GetCostingMode();
    const bool hasCost = part->HasConfigurationCost() || part->HasCost(false, false);
    // A single body without cost is enough to fail this test. A part in mode 2 with a cost but one
    // uncosted body falls through to the next branch and lands in the no-cost folder; mode 1 never
    // gets in here.
    if ((mode == 0 || mode == 2) && !part->HasBodyWithoutCost() && hasCost) {
      folder = m_folders[kPartsFolder];
      row = new PartItem(folder, part, m_treeModule);
      costed = true;
    } else if (mode != 1) {
      folder = m_folders[kNoCostFolder];
      row = new NoCostPartItem(folder, part, m_treeModule);
    } else if (partshelf) {
      // The switch alone does not prove the folder exists, because CreateFolders also wants a
      // project assembly and an override part among the component documents. Without the folder
      // the part is left out.
      if (!partshelfSwitch || !m_folders[kPartshelfFolder]) return;
      folder = m_folders[kPartshelfFolder];
      row = new CustomPartItem(folder, part, m_treeModule);
    } else {
      folder = m_folders[kCustomPartsFolder];
      row = new CustomPartItem(folder, part, m_treeModule);
    }
  }
  row->SetName(mrv::tree::rows::ModelName(part));
  m_tree.InsertNode(row, folder);
  if (!costed) return;
  m_tree.InsertNode(new CostingMethodItem(nullptr, part, m_treeModule), row);
  ConfigInterface* configuration = part->GetConfiguration(-1);
  // Stays null without a configuration or with an empty body list, and the part then gets no
  // material row.
  BodyInterface* first = configuration && !configuration->GetBodies().empty() ? configuration->GetBodies().front() : nullptr;
  if (part->IsSingleBody() && first && first->GetBodyType() != 2)
    m_tree.InsertNode(new MaterialItem(part, m_treeModule), row);
  m_tree.InsertNode(new TemplateItem(nullptr, part, m_treeModule), row);
}

void AssemblyTreeViewDialog::Rebuild(AssemblyInterface* assembly) {
  if (!assembly || !m_tree.GetSafeHwnd()) return;
  BeginRebuild();
  CreateFolders(assembly);
  // The folders are emptied after CreateFolders and before the parts are placed; otherwise each
  // rebuild would add a second set of rows.
  for (TreeViewNode* folder : ExistingFolders()) m_tree.DeleteChildNodes(folder);
  const bool partshelfSwitch = assembly->GetProjectValue() != 0;
  ComponentDocumentList components;
  assembly->GetAllComponents(components);
  assembly->SortComponentsByName(components);
  for (ModelInterface* component : components)
    if (auto* part = dynamic_cast<PartInterface*>(component)) PlacePart(part, partshelfSwitch);
  AddAssemblyRows(assembly, m_folders[kWeldingFolder], m_folders[kSetupCostFolder], m_folders[kCustomOperationsFolder],
                  m_folders[kAssemblyOperationsFolder]);
  FinishRebuild(assembly);
}

void AssemblyTreeViewDialog::SelectByNames(const std::vector<CString>& names) {
  std::list<TreeViewNode*> rows;
  for (Folder slot : {kPartsFolder, kCustomPartsFolder, kPartshelfFolder})
    if (TreeViewNode* folder = m_folders[slot]) {
      std::list<TreeViewNode*> children;
      folder->GetChildren(children);
      rows.insert(rows.end(), children.begin(), children.end());
    }
  SelectMatching(rows, names);
}

}  // namespace Weldment
