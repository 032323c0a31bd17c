// The tree of an assembly shown nested: its parts with costing method, material and template, then its
// sub-assemblies with their parts (flattened, or level by level when the assembly expands all levels or
// the sub-assembly is itself shown nested), around them the setup costs, weld beads, custom and assembly
// operations.
#pragma once

#include "dialogs/AssemblyTreeViewInterface.h"

#include "AssemblyConfigInterface.h"

namespace Weldment {

class PartInterface;

class AssemblyNestedTreeViewDialog : public AssemblyTreeViewInterface {
 public:
  enum { IDD = 3236 };
  enum Folder {
    kSetupCostFolder,
    kComponentsFolder,
    kWeldingFolder,
    kCustomOperationsFolder,
    kAssemblyOperationsFolder,
    kFolderCount
  };

  AssemblyNestedTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources);

  void Rebuild(AssemblyInterface* assembly) override;
  void SelectByNames(const std::vector<CString>& names) override;

 protected:
  void OnAddOperationButton();
  DECLARE_MESSAGE_MAP()

 private:
  void CreateFolders();
  // Part rows of `shown` under the components folder.
  void AddPartItems(AssemblyInterface* shown, const ComponentDocumentList& parts, bool partshelfSwitch);
  void AddPartChildren(AssemblyInterface* shown, TreeViewNode* row, PartInterface* part);
  void AddSubassemblyItems(AssemblyInterface* shown, const SubAssemblyList& subs);
  // The rows below a sub-assembly's row: level by level, or its parts of every level flattened.
  void AddSubassemblyRows(AssemblyInterface* shown, AssemblyInterface* sub, TreeViewNode* row);
  void AddNestedParts(AssemblyInterface* shown, AssemblyInterface* sub, TreeViewNode* row,
                      const ComponentDocumentList& parts, bool partshelfSwitch);
  TreeViewNode* InsertPartRow(AssemblyInterface* owner, TreeViewNode* parent, PartInterface* part);
};

}  // namespace Weldment
