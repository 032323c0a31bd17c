// A menu as a resource script gives it: items in order, each a command, a separator or a popup holding
// its own items. Command ids are shared by the root and every submenu.
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/Platform.h"
#include "base/WinTypes.h"

namespace mrv::res {

struct PLATFORM_API MenuItem {
  CString text;
  UINT id = 0;     // 0 for separators and popups
  UINT flags = 0;  // MF_* (MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, ...)
  std::vector<MenuItem> items;  // a popup's items

  bool IsPopup() const { return (flags & 0x10u) != 0; }       // MF_POPUP
  bool IsSeparator() const { return (flags & 0x800u) != 0; }  // MF_SEPARATOR
};

struct PLATFORM_API MenuLayout {
  std::vector<MenuItem> items;
};

}  // namespace mrv::res
