// Folders are made on the first build and never removed; the welding folder only once the project's
// top-level assembly (not the one shown) has weld beads.
#include "dialogs/AssemblyNestedTreeViewDialog.h"

#include "AssemblyFolders.h"
#include "AssemblyInterface.h"
#include "BodyFolders.h"
#include "BodyInterface.h"
#include "CaptionItems.h"
#include "ConfigInterface.h"
#include "NestedItems.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "WeldmentPrjInterface.h"

#include "ui/WinUser.h"

namespace Weldment {

namespace {

// Fills the tree of one assembly with its parts and subassemblies, nested as deep as the settings
// ask. Rebuild drives it: it makes sure the folders exist, empties them, then adds parts,
// subassemblies and the assembly's other rows between BeginRebuild and FinishRebuild.
// Subassemblies are walked recursively, and the assembly on display is handed down the whole way
// because its settings decide what the lower levels list. The folders in m_folders are the shared
// anchor points for the rows.
constexpr AssemblyTreeViewInterface::Controls kNestedControls{3213, 3233, 3234, 3232};

// A parts-shelf part's stored cost, else its current configuration's (0 without one).
double NestedPartCost(PartInterface* part) {
  if (part->IsPartOverride()) return part->GetCustomCost(nullptr);
  ConfigInterface* configuration = part->GetConfiguration(-1);
  return configuration ? part->GetCost(configuration->GetId(), false) : 0.0;
}

// Either setting is enough. It is asked again for each subassembly reached, so when only the outer
// one rolls up by level, an inner one can still be listed flat.
bool ListsEveryLevel(AssemblyInterface* shown, AssemblyInterface* sub) {
  return shown->ExpandsAllLevels() || sub->IsRollUpByLevel();
}

}  // namespace

BEGIN_MESSAGE_MAP(AssemblyNestedTreeViewDialog, AssemblyTreeViewInterface)
  ON_BN_CLICKED(3233, &AssemblyNestedTreeViewDialog::OnTimeButton)
  ON_BN_CLICKED(3234, &AssemblyNestedTreeViewDialog::OnCostButton)
  ON_BN_CLICKED(3232, &AssemblyNestedTreeViewDialog::OnAddOperationButton)
END_MESSAGE_MAP()

AssemblyNestedTreeViewDialog::AssemblyNestedTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources)
    : AssemblyTreeViewInterface(IDD, kNestedControls, kFolderCount, parent, module, treeResources) {}

void AssemblyNestedTreeViewDialog::OnAddOperationButton() {
  // Without a project the button does nothing; the shared pointer keeps the project alive during
  // the call.
  if (std::shared_ptr<WeldmentPrjInterface> project = mrv::tree::rows::Project())
    project->ShowCustomOperationPage(false, nullptr);
}

void AssemblyNestedTreeViewDialog::CreateFolders() {
  // Each call receives the folder before it, which carries the folder order along. When the
  // welding folder is left out, `last` is still the components folder and the custom operations
  // follow that.
  TreeViewNode* last = EnsureFolder<SetupCostBodiesFolder>(m_folders[kSetupCostFolder], 3015, nullptr);
  last = EnsureFolder<AssemblyComponentsFolder>(m_folders[kComponentsFolder], 3235, last);
  if (ProjectAssemblyHasWeldBeads()) last = EnsureFolder<WeldingFolder>(m_folders[kWeldingFolder], 3018, last);
  last = EnsureFolder<CustomOperationsBodyFolder>(m_folders[kCustomOperationsFolder], 3019, last);
  EnsureFolder<AssemblyOperationsFolder>(m_folders[kAssemblyOperationsFolder], 3267, last);
}

void AssemblyNestedTreeViewDialog::Rebuild(AssemblyInterface* assembly) {
  if (!assembly || !m_tree.GetSafeHwnd()) return;
  BeginRebuild();
  CreateFolders();
  // This deletes the old row nodes too, so no pointer to a part or subassembly row may be kept
  // across a rebuild.
  for (TreeViewNode* folder : ExistingFolders()) m_tree.DeleteChildNodes(folder);
  AddPartItems(assembly, assembly->GetTopLevelParts(), assembly->GetProjectValue() != 0);
  AddSubassemblyItems(assembly, assembly->GetTopLevelSubAssemblies());
  AddAssemblyRows(assembly, m_folders[kWeldingFolder], m_folders[kSetupCostFolder], m_folders[kCustomOperationsFolder],
                  m_folders[kAssemblyOperationsFolder]);
  FinishRebuild(assembly);
}

// `owner` is the assembly whose list the part came from: the shown one for top-level parts, the
// subassembly for nested ones. The tree control owns the new row once it is inserted, so callers
// may hang children on the returned pointer but must not delete it.
TreeViewNode* AssemblyNestedTreeViewDialog::InsertPartRow(AssemblyInterface* owner, TreeViewNode* parent,
                                                         PartInterface* part) {
  auto* row = new NestedPartItem(owner, parent, part, m_treeModule);
  row->SetName(mrv::tree::rows::ModelName(part));
  m_tree.InsertNode(row, parent);
  return row;
}

void AssemblyNestedTreeViewDialog::AddPartItems(AssemblyInterface* shown, const ComponentDocumentList& parts,
                                                bool partshelfSwitch) {
  for (ModelInterface* model : parts) {
    auto* part = dynamic_cast<PartInterface*>(model);
    if (!part) continue;
    const bool partshelf = part->IsPartOverride();
    // Parts-shelf parts appear only when the project value is not 0, and they get no child rows.
    if (partshelf && !partshelfSwitch) continue;
    TreeViewNode* row = InsertPartRow(shown, m_folders[kComponentsFolder], part);
    if (!partshelf) AddPartChildren(shown, row, part);
  }
}

void AssemblyNestedTreeViewDialog::AddPartChildren(AssemblyInterface* shown, TreeViewNode* row, PartInterface* part) {
  const int32_t mode = part->GetCostingMode();
  // A row without a positive value stays bare unless the mode is 1.
  if (row->GetValue() <= 0.0 && mode != 1) return;
  PartInterface* model = part;
  const double cost = NestedPartCost(part);
  // Mode 0 with a row value of 12 gets the method row, perhaps a material row, and the template
  // row. Mode 1 with a cost of 5 skips this block and gets the template row alone.
  if (cost < 0.0 || mode == 0 || mode == 2) {
    m_tree.InsertNode(new CostingMethodItem(nullptr, part, m_treeModule), row);
    ConfigInterface* configuration = part->GetConfiguration(-1);
    if (!configuration) {
      // A part without a current configuration is swapped for its resolved one, which the material
      // and template rows then use. If that fails too, `first` ends up null and no material row is
      // added.
      if (auto* resolved = dynamic_cast<PartInterface*>(shown->ResolvePartWrapper(part))) model = resolved;
      configuration = model->GetConfiguration(-1);
    }
    BodyInterface* first =
        configuration && !configuration->GetBodies().empty() ? configuration->GetBodies().front() : nullptr;
    if (model->IsSingleBody() && first && first->GetBodyType() != 2)
      m_tree.InsertNode(new MaterialItem(model, m_treeModule), row);
  }
  m_tree.InsertNode(new TemplateItem(nullptr, model, m_treeModule), row);
}

void AssemblyNestedTreeViewDialog::AddSubassemblyItems(AssemblyInterface* shown, const SubAssemblyList& subs) {
  for (AssemblyInterface* sub : subs) {
    if (!sub) continue;
    auto* row = new NestedAssemblyItem(shown, sub, m_treeModule);
    // The row goes in before its contents, because they are inserted beneath it.
    m_tree.InsertNode(row, m_folders[kComponentsFolder]);
    AddSubassemblyRows(shown, sub, row);
  }
}

void AssemblyNestedTreeViewDialog::AddSubassemblyRows(AssemblyInterface* shown, AssemblyInterface* sub,
                                                      TreeViewNode* row) {
  const bool partshelfSwitch = shown->GetProjectValue() != 0;
  // Say this subassembly holds part p and an inner subassembly with part q. Level by level, p and
  // a row for the inner one appear here, with q under that row. Otherwise the collected parts go
  // straight under this row and no inner subassembly gets a row.
  if (!ListsEveryLevel(shown, sub)) {
    ComponentDocumentList parts;
    sub->GetAllComponents(parts);
    AddNestedParts(shown, sub, row, parts, partshelfSwitch);
    return;
  }
  AddNestedParts(shown, sub, row, sub->GetTopLevelParts(), partshelfSwitch);
  for (AssemblyInterface* inner : sub->GetTopLevelSubAssemblies()) {
    // Skipping an inner subassembly here also leaves out everything below it, since the recursion
    // is not entered.
    if (!inner || !inner->IsShownAsComponent()) continue;
    auto* innerRow = new NestedAssemblyItem(sub, inner, m_treeModule);
    m_tree.InsertNode(innerRow, row);
    AddSubassemblyRows(shown, inner, innerRow);
  }
}

void AssemblyNestedTreeViewDialog::AddNestedParts(AssemblyInterface* shown, AssemblyInterface* sub, TreeViewNode* row,
                                                  const ComponentDocumentList& parts, bool partshelfSwitch) {
  for (ModelInterface* model : parts) {
    auto* part = dynamic_cast<PartInterface*>(model);
    if (!part) continue;
    if (part->IsPartOverride()) {
      // Below the top level a parts-shelf part needs two settings, the shown assembly's own switch
      // as well as the project value.
      if (shown->ShowsPartshelfInSubassemblies() && partshelfSwitch) InsertPartRow(sub, row, part);
      continue;
    }
    AddPartChildren(shown, InsertPartRow(sub, row, part), part);
  }
}

void AssemblyNestedTreeViewDialog::SelectByNames(const std::vector<CString>& names) {
  std::list<TreeViewNode*> rows;
  // Before the first build there may be no folder; the list then stays empty and nothing can
  // match.
  if (TreeViewNode* folder = m_folders[kComponentsFolder]) folder->GetChildren(rows);
  SelectMatching(rows, names);
}

}  // namespace Weldment
