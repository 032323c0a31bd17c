// The costing tree of one machined, weldment, structural, molded or printed body: its setup costs, the
// process of a molded or printed body, cut paths, mill, turn and hole operations, end cuts, bends, custom
// operations, library features and the features without cost, under a band with the back, add-operation,
// cost and time buttons and the body's name. Every edit made in the tree goes to its row and recalculates
// the body once; two or more selected rows get one menu for all of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "control/BaseDialogInterface.h"
#include "MultiHoleMenuManager.h"
#include "MultiMillFeatureMenuManager.h"
#include "MultiSelectionMenu.h"
#include "MultiSelectionMenuManager.h"
#include "MultiTurnMenuManager.h"
#include "MultiVolumeMenuManager.h"
#include "TreeViewController.h"
#include "costingDelegateDefine.h"
#include "mvcBitmapButton.h"
#include "mvcHeaderButton.h"
#include "mvcStaticWithBackground.h"

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/mfc/CDialog.h"

namespace Gdiplus {
class Image;
}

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

class MachiningTreeViewDialog : public CDialog, public TreeViewController, public Weldment::BaseDialogInterface {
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
  // The narrowest the dialog is laid out; a narrower size snaps back.
  static constexpr int kMinimumWidth = 200;

  // Raised by the back button while updates are not suspended.
  costingDelegateDefine::delegate<void()> BackRequested;

  // module: the part view's resource handle (kept, not used); treeResources: every text and the tree.
  MachiningTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources);
  ~MachiningTreeViewDialog() override;

  // A part's active body, when it is costed as a machining body; anything else attaches nothing.
  void AttachModel(ModelInterface* model) override;
  void ShowBackButton(bool show) override;
  void LockRedraw(bool lock) override;
  // Builds the tree of the body, or refreshes it; null keeps the tree as it is and holds no body.
  void AttachBody(MachiningBodyInterface* body);

  MachiningBodyInterface* GetBody() const { return m_body; }
  // The part view's resource handle given at construction.
  HMODULE GetViewModule() const { return m_module; }
  bool IsBackButtonShown() const { return m_backButtonShown; }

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

  // True when no node's value is exactly 0 (also for none).
  static bool AllValuesNonZero(std::vector<TreeViewNode*> nodes);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnDestroy();
  void OnPaint();
  void OnTimeButton();
  void OnCostButton();
  void OnBackButton();
  void OnAddOperationButton();

  DECLARE_MESSAGE_MAP()

 private:
  using NodeList = std::vector<TreeViewNode*>;

  void LoadButtonImages();
  void LayoutControls();
  void SetDisplayMode(bool time);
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
  void Recalculate();

  void OnSelectionChanged(TreeViewNode* node, bool multi);
  void OnValueEdited(TreeViewNode* node, CString text);
  void OnTimeEdited(TreeViewNode* node, double minutes);
  void OnNodeToggled(TreeViewNode* node, bool expanded);
  void OnNodeDropped(TreeViewNode* dragged, TreeViewNode* target);
  void OnRenameRejected();
  void OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point);
  void OnMultiValueEdited(NodeList nodes, CString text);

  // The selection menus.
  void AddMenuStep(mvcEventMenu& menu, MenuStep step, const NodeList& nodes);
  void AddValueCommands(mvcEventMenu& menu, const NodeList& nodes);
  void AddHoleOperationCommands(mvcEventMenu& menu, const NodeList& nodes);
  void AddCutByPathCommand(mvcEventMenu& menu, const NodeList& nodes);
  void BeginValueEdit(CPoint screenPoint);
  void ResetUserValues(NodeList nodes);
  void SetValuesToZero(NodeList nodes);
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
  HMODULE m_module;
  CPoint m_menuPoint;
  std::shared_ptr<Gdiplus::Image> m_legendImage;
  MultiHoleMenuManager m_holeMenus;
  MultiMillFeatureMenuManager m_millMenus;
  MultiVolumeMenuManager m_volumeMenus;
  MultiSelectionMenuManager m_selectionMenus;
  MultiTurnMenuManager m_turnMenus;
  mvcHeaderButton m_backButton;
  mvcBitmapButton m_costButton;
  mvcBitmapButton m_timeButton;
  mvcBitmapButton m_addOperationButton;
  mvcStaticWithBackground m_caption;
  int m_backButtonSize = 0;
  bool m_backButtonShown = true;
  CToolTipCtrl m_toolTip;
};

}  // namespace Machining
}  // namespace Weldment
