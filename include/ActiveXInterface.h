// The pane control as the add-in sees it: a window of the host's panel into which another library's
// window (the engine's pane, a costing tree) is put and kept filling the panel.
#pragma once

#include "mrvExport.h"

#include "ui/WinUserTypes.h"

class MRV_EXPORT_CLASS ActiveXInterface {
 public:
  virtual ~ActiveXInterface() = default;
  // Puts `window` into the control (null takes the current one out) and sizes it to the control.
  virtual void SetChild(HWND window) = 0;
  // The control's own window, the parent of what it holds; null while the host gave it no panel window.
  virtual HWND GetControl() = 0;
};

// The most recently made pane control still alive; null (after telling the user the registration is
// broken) when there is none. Exported by PaneControl.
MRV_EXTERN_C ActiveXInterface* GetTaskpaneView();
