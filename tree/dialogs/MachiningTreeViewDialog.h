// The costing tree of one machined, weldment, structural, molded or printed body: its setup costs, the
// process of a molded or printed body, cut paths, mill, turn and hole operations, end cuts, bends, custom
// operations, library features and the features without cost, under a band with the back, add-operation,
// cost and time buttons and the body's name. Every edit made in the tree goes to its row and recalculates
// the body once; two or more selected rows get one menu for all of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BandTreeDialog.h"
#include "MultiHoleMenuManager.h"
#include "MultiMillFeatureMenuManager.h"
#include "MultiSelectionMenu.h"
#include "MultiSelectionMenuManager.h"
#include "MultiTurnMenuManager.h"
#include "MultiVolumeMenuManager.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class BaseFolder;
class MachiningBodyInterface;
class ModelInterface;

namespace Machining {

class BendsFolder;
class CustomOperationsFolder;
class CustomSetupCostSubFolder;
class CutPathesFolder;
class EndCutFeaturesFolder;
class HoleOperationsFolder;
class LibraryFeaturesFolder;
class MachineSetupCostSubFolder;
class MillOperationsFolder;
class NCAFolder;
class OperationSetupCostSubFolder;
class SetupCostFolder;
class TurnOperationsFolder;

class MachiningTreeViewDialog : public BandTreeDialog {
 public:
  enum { IDD = 3007 };
  enum ControlId : int {
    kTreeId = 3020,
    kBackButtonId = 3021,
    kTimeButtonId = 3022,
    kCostButtonId = 3023,
    kCaptionId = 3025,
    kAddOperationButtonId = 3026,
  };
  // module: the part view's resource handle (kept, not used); treeResources: every text and the tree.
  MachiningTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources);
  ~MachiningTreeViewDialog() override;

  // A part's active body, when it is costed as a machining body; anything else attaches nothing.
  void AttachModel(ModelInterface* model) override;
  // Builds the tree of the body, or refreshes it; null keeps the tree as it is and holds no body.
  void AttachBody(MachiningBodyInterface* body);

  MachiningBodyInterface* GetBody() const { return m_body; }

  // A name split into the text before its trailing digits and those digits without leading zeros (empty:
  // none or all zeros). The first character always stays in the prefix: "12" is "1" and 2.
  struct NameParts {
    CString prefix;
    CString digits;
  };
  static NameParts SplitTrailingNumber(const CString& name);
  // The natural order of setup groups and their members: prefixes without regard to case, then the
  // trailing numbers, then the whole names; a strict weak ordering for any names (Setup2 < setup3 < Setup10).
  static bool CompareNamesNaturally(const CString& a, const CString& b);
  // The positions of the names in that order (equal names keep their order); each name is split once.
  static std::vector<size_t> NaturalOrder(const std::vector<CString>& names);

 protected:
  std::vector<TreeViewNode*> ExistingFolders() override;
  CostEntityInterface* EditedEntity() override;
  void OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point) override;
  // Editable rows and their direct children.
  void SetValuesToZero(NodeList nodes) override;

  DECLARE_MESSAGE_MAP()

 private:
  void CreateMissingFolders(int32_t bodyType);
  void ClearFolders();
  void FillOperationSetups();
  void FillCustomSetups();
  void FillMachineSetups();
  void FillProcessFolder();
  void AddFeatureItems(int32_t bodyType);
  // Removes the folder when it holds no row and clears the pointer.
  template <class Folder>
  void RemoveIfEmpty(Folder*& folder);
  void ApplyTemplateFlags();

  // The selection menus.
  void AddMenuStep(mvcEventMenu& menu, MenuStep step, const NodeList& nodes);
  void AddValueCommands(mvcEventMenu& menu, const NodeList& nodes);
  void AddHoleOperationCommands(mvcEventMenu& menu, const NodeList& nodes);
  void AddCutByPathCommand(mvcEventMenu& menu, const NodeList& nodes);
  void CutHolesByPath(NodeList nodes);

  SetupCostFolder* m_setupCostFolder = nullptr;
  CutPathesFolder* m_cutPathFolder = nullptr;
  LibraryFeaturesFolder* m_libraryFolder = nullptr;
  MillOperationsFolder* m_millFolder = nullptr;
  TurnOperationsFolder* m_turnFolder = nullptr;
  CustomOperationsFolder* m_customOperationsFolder = nullptr;
  NCAFolder* m_noCostFolder = nullptr;
  HoleOperationsFolder* m_holeFolder = nullptr;
  MachineSetupCostSubFolder* m_machineSetupsFolder = nullptr;
  OperationSetupCostSubFolder* m_operationSetupsFolder = nullptr;
  CustomSetupCostSubFolder* m_customSetupsFolder = nullptr;
  BendsFolder* m_bendsFolder = nullptr;
  Weldment::BaseFolder* m_processFolder = nullptr;
  EndCutFeaturesFolder* m_endCutFolder = nullptr;
  MachiningBodyInterface* m_body = nullptr;
  MultiHoleMenuManager m_holeMenus;
  MultiMillFeatureMenuManager m_millMenus;
  MultiVolumeMenuManager m_volumeMenus;
  MultiSelectionMenuManager m_selectionMenus;
  MultiTurnMenuManager m_turnMenus;
};

}  // namespace Machining
}  // namespace Weldment
