// An icon of a language module as a window icon: the module keeps the icon file whole (an icon group
// whose images are PNG), and the largest image of the file becomes the icon.
#pragma once

#include "ui/draw/WinGdi.h"

namespace Weldment {

// The icon `id` of `module`, or null when the module has none or its file holds no readable PNG image.
// The caller destroys it with DestroyIcon. GDI+ must be started.
HICON mteLoadModuleIcon(HINSTANCE module, UINT id);

}  // namespace Weldment
