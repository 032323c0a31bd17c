// A tracked menu read as the user sees it: its root entries' texts in order, "-" for a separator, "*" after
// a checked entry; the first entry whose text starts with a given prefix is picked (none: dismissed).
#pragma once

#include <string>
#include <vector>

#include "base/CString.h"
#include "ui/WinUser.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"

namespace menutest {

inline void ReadMenuPicking(std::vector<std::string>& entries, const std::string& prefix) {
  mrv::ui::PopupMenuScript::Expect([&entries, prefix](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    UINT pick = 0;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char16_t buffer[256] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
      const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      const std::string text = CString(buffer).ToUtf8();
      entries.push_back((state & MF_SEPARATOR) ? "-" : text + ((state & MF_CHECKED) ? "*" : ""));
      if (!pick && !prefix.empty() && text.rfind(prefix, 0) == 0) pick = ::GetMenuItemID(menu, i);
    }
    return pick;
  });
}

}  // namespace menutest
