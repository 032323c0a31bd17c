// The add-in's wrapper of the host's task-pane view that holds the costing pane.
#pragma once

#include "costingDelegateDefine.h"
#include "mrvExport.h"

#include "ui/WinUserTypes.h"

class MRV_EXPORT_CLASS TaskpaneInterface {
 public:
  virtual ~TaskpaneInterface() = default;
  virtual void ShowView() = 0;
  // Puts the window into the pane control and sizes it.
  virtual void SetChild(HWND window) = 0;
  // The pane control's window; null when the view has no control.
  virtual HWND GetControl() = 0;

  // The host pane view's first and second notification.
  costingDelegateDefine::delegate<void()> PaneViewShown;
  costingDelegateDefine::delegate<void()> PaneViewHidden;
  costingDelegateDefine::delegate<void()> PaneViewThirdEvent;
};
