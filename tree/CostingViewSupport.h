// What the part and the assembly views share. Their window: a child of the host's costing tab, or a hidden
// window of its own without one. Their wheel and keys: they go to the tree the view shows, whatever
// window has the focus; every view registers itself and one message hook serves them all, so a message is
// forwarded by one view at most and a view that goes leaves the others forwarding.
#pragma once

#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

class CDialog;
class CWnd;

namespace mrv::tree {

// Makes the view's window (the library's own layout) under `parent` and shows it when there is a tab.
void CreateCostingViewWindow(CDialog& view, CWnd* parent);
// A view of that class under `parent`; null when its window could not be made.
template <class View>
View* MakeCostingView(CWnd* parent) {
  auto* view = new View(parent);
  if (view->GetSafeHwnd()) return view;
  delete view;
  return nullptr;
}

class ForwardingView {
 public:
  virtual ~ForwardingView() = default;
  // The view's own window; null before it is made.
  virtual HWND ForwardingWindow() = 0;
  // Hands the message to the shown tree; false when no tree is shown.
  virtual bool ForwardToShownTree(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The hook is installed for the calling thread with the first view and removed with the last.
void RegisterForwardingView(ForwardingView* view);
void UnregisterForwardingView(ForwardingView* view);

}  // namespace mrv::tree
