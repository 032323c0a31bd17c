// A multibody page showing only its caption.
#include "WeldmentBlankTab.h"

#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/ctl/StaticControl.h"

namespace Weldment {

// Builds the page layout in memory instead of loading a dialog resource: a 400 by 260 child dialog
// with one left-aligned text, the page title, whose id 0xFFFF is the usual Win32 id for labels.
std::optional<mrv::res::DialogLayout> WeldmentBlankTab::LoadLayout() const {
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_CLIPCHILDREN;
  layout.cx = 400;
  layout.cy = 260;
  mrv::res::DialogItem caption;
  caption.className = u"Static";
  caption.id = 0xFFFF;
  caption.title = m_title;
  caption.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
  caption.x = 7;
  caption.y = 7;
  caption.cx = 300;
  caption.cy = 10;
  layout.items.push_back(caption);
  return layout;
}

}  // namespace Weldment
