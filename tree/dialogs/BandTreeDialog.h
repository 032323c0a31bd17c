// What the body tree dialogs share: the band over the tree with the back, add-operation, cost and time
// buttons and the body's name, its layout (never narrower than 200 pixels) and paint, the switch between
// cost and time display, the tree's events with typed values refused when they are no number, and the
// value commands of the selection menus. A dialog names its controls, its folders and the entity it
// recalculates, and builds its own menu for several selected rows.
#pragma once

#include <memory>
#include <vector>

#include "TreeViewController.h"
#include "base/CString.h"
#include "base/WinTypes.h"
#include "control/BaseDialogInterface.h"
#include "costingDelegateDefine.h"
#include "mvcBitmapButton.h"
#include "mvcHeaderButton.h"
#include "mvcStaticWithBackground.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/mfc/CDialog.h"

namespace Gdiplus {
class Image;
}

class mvcEventMenu;

namespace Weldment {

class CostEntityInterface;

class BandTreeDialog : public CDialog, public TreeViewController, public Weldment::BaseDialogInterface {
 public:
  struct ControlIds {
    int tree;
    int back;
    int time;
    int cost;
    int caption;
    int addOperation;
  };
  // The texts of the value commands: enter, edit, reset (remove) and set to zero.
  struct ValueCommandTexts {
    unsigned enter;
    unsigned edit;
    unsigned reset;
    unsigned zero;
    // A separator between the enter command and set-to-zero.
    bool separatorAfterEnter;
  };
  // The narrowest the dialog is laid out; a narrower size snaps back.
  static constexpr int kMinimumWidth = 200;

  // Raised by the back button while updates are not suspended.
  costingDelegateDefine::delegate<void()> BackRequested;

  ~BandTreeDialog() override;

  void ShowBackButton(bool show) override;
  void LockRedraw(bool lock) override;

  // The part view's resource handle given at construction.
  HMODULE GetViewModule() const { return m_module; }
  bool IsBackButtonShown() const { return m_backButtonShown; }

  // True when no node's value is exactly 0 (also for none).
  static bool AllValuesNonZero(std::vector<TreeViewNode*> nodes);

 protected:
  using NodeList = std::vector<TreeViewNode*>;

  // module: the part view's resource handle (kept, not used); treeResources: every text and the tree.
  BandTreeDialog(UINT templateId, const ControlIds& ids, CWnd* parent, HMODULE module, HMODULE treeResources);

  // The folders that exist now (null entries allowed) and the entity edits recalculate (null: none).
  virtual std::vector<TreeViewNode*> ExistingFolders() = 0;
  virtual CostEntityInterface* EditedEntity() = 0;
  virtual void OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point) = 0;
  // Set to zero from the value commands: the selected rows' values.
  virtual void SetValuesToZero(NodeList nodes);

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

  void LayoutControls();
  void SetDisplayMode(bool time);
  // The buttons after a rebuild: time only with times and detailed data, cost only with detailed data;
  // cost display forced (and its button pressed) whenever time display is not offered.
  void ApplyDisplayButtons(bool hasTimes, bool showDetailed);
  // Ends a rebuild: the time button and the tree redrawn, the tree's redraw resumed.
  void FinishRebuild();
  // Recalculates the edited entity (`full` as the caller's change needs) and tells the part's listeners.
  void Recalculate(bool full = true);
  // A body's own run ends with its configuration's figures, raising no event of its part: the part's
  // listeners (the pane's dashboard among them) are told here that its costs changed.
  static void RecalculateAndTell(CostEntityInterface* entity, bool full);

  void AppendValueCommands(mvcEventMenu& menu, const NodeList& nodes, const ValueCommandTexts& texts);
  void BeginValueEdit(CPoint screenPoint);
  void ResetUserValues(NodeList nodes);

  // A template that cannot be read (the store's error, caught by its base: the tree does not link the
  // store) is told once.
  static void ReportTemplateError(const std::exception& error);

  DECLARE_MESSAGE_MAP()

 protected:
  HMODULE m_module;
  CPoint m_menuPoint;
  mvcHeaderButton m_backButton;
  mvcBitmapButton m_costButton;
  mvcBitmapButton m_timeButton;
  mvcBitmapButton m_addOperationButton;
  mvcStaticWithBackground m_caption;

 private:
  void LoadButtonImages();
  void OnSelectionChanged(TreeViewNode* node, bool multi);
  void OnValueEdited(TreeViewNode* node, CString text);
  void OnTimeEdited(TreeViewNode* node, double minutes);
  void OnNodeToggled(TreeViewNode* node, bool expanded);
  void OnNodeDropped(TreeViewNode* dragged, TreeViewNode* target);
  void OnRenameRejected();
  void OnMultiContextMenuEvent(NodeList nodes, mvcTreeView* tree, CPoint point);
  void OnMultiValueEdited(NodeList nodes, CString text);
  int BandHeight() const;

  ControlIds m_ids;
  std::shared_ptr<Gdiplus::Image> m_legendImage;
  int m_backButtonSize = 0;
  bool m_backButtonShown = true;
  CToolTipCtrl m_toolTip;
};

}  // namespace Weldment
