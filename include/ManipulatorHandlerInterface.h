// The add-in's drag-handle handler as the engine sees it: the COM object the host calls back when the user
// works a manipulator, and the three lists the engine subscribes to. The handler lives as long as
// references to its COM object exist (the host's, for each manipulator made with it, and the engine's).
#pragma once

#include "costingDelegateDefine.h"
#include "mrvExport.h"

struct IUnknown;

class MRV_EXPORT_CLASS ManipulatorHandlerInterface {
 public:
  virtual ~ManipulatorHandlerInterface() = default;
  // The handler's COM object with a reference the caller releases.
  virtual IUnknown* GetComObject() = 0;

  // A handle notification with the host's manipulator.
  costingDelegateDefine::delegate<void(IUnknown*)> ManipulatorNotify1;
  // The notification without argument.
  costingDelegateDefine::delegate<void()> ManipulatorNotify5;
  // A new value with the host's manipulator; the handler answers the host with false.
  costingDelegateDefine::delegate<void(IUnknown*, double)> ManipulatorNotify9;
};
