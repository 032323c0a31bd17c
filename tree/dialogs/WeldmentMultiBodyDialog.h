// The body list of a multibody or weldment part: its bodies sorted into folders, its welds, custom
// operations and setup costs, cost or time display, and one menu for several selected bodies, setup costs
// or custom operations. Every change goes to the row and then recalculates the current configuration; the
// engine's events make the part view rebuild the list.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <vector>

#include "control/BaseDialogInterface.h"
#include "TreeViewController.h"
#include "mvcBitmapButton.h"

#include "base/CString.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/mfc/CDialog.h"

namespace mrv::tree {
struct TreeDialogBand;
}

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class BodyInterface;
class PartInterface;

class WeldmentMultiBodyDialog : public CDialog, public TreeViewController, public BaseDialogInterface {
 public:
  enum { IDD = 3005 };
  enum Folder {
    kSheetMetalFolder,
    kMachinedFolder,
    kStructuralFolder,
    kSetupCostFolder,
    kCustomBodiesFolder,
    kCustomOperationsFolder,
    kNoCostFolder,
    kWeldingFolder,
    kGussetsFolder,
    kEndcapsFolder,
    kFolderCount
  };
  // What a selection of several rows is, and so which menu it gets.
  enum class Selection { None, MachinedBodies, SheetMetalBodies, StructuralOrCustomBodies, SetupCosts, CustomOperations, NoCostBodies };
  using NodeList = mvcTreeView::NodeList;

  // The module handle is not used: every text comes from the tree's language module.
  WeldmentMultiBodyDialog(CWnd* parent, HMODULE module, HMODULE treeResources);
  ~WeldmentMultiBodyDialog() override;

  using CDialog::Create;
  // From the layout in the tree's language module, as a child of the parent given at construction.
  BOOL Create();

  void AttachModel(ModelInterface* model) override;
  void ShowBackButton(bool) override {}
  void LockRedraw(bool lock) override { LockTreeRedraw(lock); }

  // Selects the body rows named (any case; a structural row also by its name without " (count)").
  void SelectByNames(const std::vector<CString>& names);
  // Time (true) or cost display of every row, as the two buttons switch it.
  void SetTimeDisplay(bool time);
  // The rows and the whole list rebuilt from the part.
  void Rebuild(PartInterface* part);

  static Selection ClassifySelection(const NodeList& nodes);
  // The menu for several selected rows at the screen point; nothing for a selection that has none.
  void ShowSelectionMenu(NodeList nodes, mvcTreeView* tree, CPoint point);

  TreeViewNode* GetFolder(Folder folder) const { return m_folders[folder]; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnDestroy();
  void OnPaint();
  void OnTimeButton();
  void OnCostButton();
  void OnAddOperationButton();

  DECLARE_MESSAGE_MAP()

 private:
  void OnSelectionChanged(TreeViewNode* node, bool flag);
  void OnNodeDoubleClicked(TreeViewNode* node);
  void OnValueEdited(TreeViewNode* node, CString text);
  void OnTimeEdited(TreeViewNode* node, double minutes);
  void OnNodeToggled(TreeViewNode* node, bool expanded);
  void OnNodeDropped(TreeViewNode* node, TreeViewNode* target);
  void OnRenameRejected();
  void OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point);
  void OnMultiValueEdited(NodeList nodes, CString text);

  void OnBeginValueEdit(CPoint point);
  void OnRemoveUserValues(NodeList nodes);
  void OnSetNoCost(NodeList nodes, bool noCost);
  void OnConfigurationNoCost(NodeList nodes);
  void OnZeroValues(NodeList nodes);

  void Subscribe(bool add);
  void CreateFolders();
  void PlaceBody(BodyInterface* body);
  void RemoveEmptyFolders();
  void Recalculate();
  void LoadImages();
  mrv::tree::TreeDialogBand Band();

  CWnd* m_parent;
  HMODULE m_treeModule;
  CToolTipCtrl m_toolTip;
  std::shared_ptr<Gdiplus::Bitmap> m_headerImage;
  mvcBitmapButton m_addOperationButton;
  mvcBitmapButton m_costButton;
  mvcBitmapButton m_timeButton;
  std::array<TreeViewNode*, kFolderCount> m_folders{};
  bool m_subscribed = false;
  // The rows of a folder as SelectByNames last read them, kept so that the next read reuses their links.
  std::list<TreeViewNode*> m_rowsRead;
};

}  // namespace Weldment
