// The tree of a top-level assembly: its components sorted by name in folders by cost source (costed,
// custom cost, parts shelf, no cost), its weld beads, setup costs, custom and assembly operations.
#pragma once

#include "dialogs/AssemblyTreeViewInterface.h"

namespace Weldment {

class PartInterface;

class AssemblyTreeViewDialog : public AssemblyTreeViewInterface {
 public:
  enum { IDD = 3212 };
  // In the tree's order.
  enum Folder {
    kSetupCostFolder,
    kPartsFolder,
    kCustomPartsFolder,
    kPartshelfFolder,
    kWeldingFolder,
    kCustomOperationsFolder,
    kAssemblyOperationsFolder,
    kNoCostFolder,
    kFolderCount
  };

  AssemblyTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources);

  void Rebuild(AssemblyInterface* assembly) override;
  void SelectByNames(const std::vector<CString>& names) override;

 protected:
  void OnAddOperationButton();
  DECLARE_MESSAGE_MAP()

 private:
  void CreateFolders(AssemblyInterface* assembly);
  static bool HasPartshelfPartsToShow(AssemblyInterface* assembly);
  void PlacePart(PartInterface* part, bool partshelfSwitch);
};

}  // namespace Weldment
