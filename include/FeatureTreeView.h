// The add-in's costing tab in the host's feature-tree area, as the engine's wrappers see it: the wrapper
// puts its costing tree's window into it and activates or deactivates it with the pane.
#pragma once

#include "costingDelegateDefine.h"
#include "mrvExport.h"

#include "ui/WinUserTypes.h"

class MRV_EXPORT_CLASS FeatureTreeView {
 public:
  virtual ~FeatureTreeView() = default;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  // Puts the window into the tab (null takes the child out).
  virtual void SetChild(HWND window) = 0;
  // The tab's control, whose window is the costing tree's parent; null when the tab has none.
  virtual HWND GetControl() = 0;

  // Raised by the host's tab notifications; the assembly wrapper handles the first.
  costingDelegateDefine::delegate<void()> FirstTabEvent;
  costingDelegateDefine::delegate<void()> SecondTabEvent;
};
