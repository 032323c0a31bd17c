// The editor grids' mouse-wheel plug-in: the kit's, under a class of the editor's own.
#include "controls/mteMouseWheelPlugInWnd.h"

#include "ui/mfc/MessageMap.h"

namespace Weldment {

IMPLEMENT_DYNAMIC(mteMouseWheelPlugInWnd, CGXMouseWheelPlugin)

BEGIN_MESSAGE_MAP(mteMouseWheelPlugInWnd, CGXMouseWheelPlugin)
END_MESSAGE_MAP()

mteMouseWheelPlugInWnd::mteMouseWheelPlugInWnd() = default;

}  // namespace Weldment
