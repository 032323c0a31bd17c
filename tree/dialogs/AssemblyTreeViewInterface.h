// What the two assembly tree dialogs share: the band with its buttons, cost or time display, the tree's
// selection and value handlers, the setup-cost, weld and operation rows, the template's show-values flag,
// selection by host names and the forwarding of the view's wheel and keys. The top-level dialog lists the
// components in folders by cost source; the nested one as a tree of parts and sub-assemblies.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "control/BaseDialogInterface.h"
#include "TreeViewController.h"
#include "mvcBitmapButton.h"

#include "base/CString.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/mfc/CDialog.h"

namespace Gdiplus {
class Bitmap;
}

namespace mrv::tree {
struct TreeDialogBand;
}

namespace Weldment {

class AssemblyInterface;

class AssemblyTreeViewInterface : public CDialog, public TreeViewController, public BaseDialogInterface {
 public:
  struct Controls {
    int tree;
    int time;
    int cost;
    int addOperation;
  };

  // The module handle is not used: every text comes from the tree's language module.
  AssemblyTreeViewInterface(UINT templateId, const Controls& controls, int folderCount, CWnd* parent, HMODULE module,
                            HMODULE treeResources);
  ~AssemblyTreeViewInterface() override;

  using CDialog::Create;
  // From the layout in the tree's language module, as a child of the parent given at construction.
  BOOL Create();

  // An assembly rebuilds the tree; anything else is ignored.
  void AttachModel(ModelInterface* model) override;
  void ShowBackButton(bool) override {}
  void LockRedraw(bool lock) override { LockTreeRedraw(lock); }

  virtual void Rebuild(AssemblyInterface* assembly) = 0;
  // Selects the component rows named by the host (any case; a row's "<n>" instance suffix is not compared).
  virtual void SelectByNames(const std::vector<CString>& names) = 0;
  // Sends the message straight to the tree and answers its result.
  LRESULT ForwardToTree(UINT message, WPARAM wParam, LPARAM lParam);
  // Time (true) or cost display of the tree and every folder.
  void SetDisplayMode(bool time);

  // A folder by the dialog's own folder number; null while it does not exist.
  TreeViewNode* GetFolder(int folder) const { return m_folders[static_cast<size_t>(folder)]; }
  bool IsCostChecked() const { return m_costButton.IsChecked() != 0; }
  bool IsTimeChecked() const { return m_timeButton.IsChecked() != 0; }

 protected:
  // The folders that exist now, in the tree's order.
  std::vector<TreeViewNode*> ExistingFolders() const;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnDestroy();
  void OnPaint();
  void OnTimeButton();
  void OnCostButton();

  // The tree stops drawing and forgets its caret before the folders are emptied.
  void BeginRebuild();
  // The weld beads, the configuration's setup costs and its custom and assembly operations.
  void AddAssemblyRows(AssemblyInterface* assembly, TreeViewNode* welding, TreeViewNode* setups,
                       TreeViewNode* operations, TreeViewNode* assemblyOperations);
  // The template's show-values flag to the buttons and every folder, then the tree drawn again.
  void FinishRebuild(AssemblyInterface* assembly);
  // Inserts a folder missing so far after `previous` (at the root's end when null); answers it.
  template <class Folder>
  TreeViewNode* EnsureFolder(TreeViewNode*& slot, unsigned text, TreeViewNode* previous);
  // The rows among `candidates` whose names match one of `names`, in the order of the names.
  void SelectMatching(const std::list<TreeViewNode*>& candidates, const std::vector<CString>& names);
  // The project's top-level assembly has at least one weld bead.
  static bool ProjectAssemblyHasWeldBeads();
  CString LoadFolderText(unsigned id) const;

  HMODULE m_treeModule;
  CToolTipCtrl m_toolTip;
  std::shared_ptr<Gdiplus::Bitmap> m_headerImage;
  mvcBitmapButton m_addOperationButton;
  mvcBitmapButton m_costButton;
  mvcBitmapButton m_timeButton;
  // By the dialog's folder numbers, in the tree's order.
  std::vector<TreeViewNode*> m_folders;

  DECLARE_MESSAGE_MAP()

 private:
  mrv::tree::TreeDialogBand Band();
  void Subscribe(bool add);
  void OnNodeToggled(TreeViewNode* node, bool expanded);
  void OnSelectionChanged(TreeViewNode* node, bool flag);
  void OnValueEdited(TreeViewNode* node, CString text);
  void OnMultiValueEdited(std::vector<TreeViewNode*> nodes, CString text);
  void OnNodeDropped(TreeViewNode* dragged, TreeViewNode* target);
  // Recalculates the assembly once after rows stored what the user gave them, and tells the pane.
  void RecalculateEditedAssembly();

  UINT m_templateId;
  Controls m_controls;
  CWnd* m_parent;
  bool m_subscribed = false;
};

template <class Folder>
TreeViewNode* AssemblyTreeViewInterface::EnsureFolder(TreeViewNode*& slot, unsigned text, TreeViewNode* previous) {
  if (!slot) {
    slot = new Folder(LoadFolderText(text), m_treeModule);
    if (previous) m_tree.InsertRootNodeAfter(slot, previous);
    else m_tree.InsertRootNode(slot);
  }
  return slot;
}

}  // namespace Weldment
