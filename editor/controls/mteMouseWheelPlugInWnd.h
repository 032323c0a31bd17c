// The mouse-wheel plug-in every editor grid plugs in when it is first shown. It adds nothing to the kit's
// plug-in; it exists so the grids name one class of their own.
#pragma once

#include "grid/CGXMouseWheelPlugin.h"

namespace Weldment {

class mteMouseWheelPlugInWnd : public CGXMouseWheelPlugin {
  DECLARE_DYNAMIC(mteMouseWheelPlugInWnd)

 public:
  mteMouseWheelPlugInWnd();

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
