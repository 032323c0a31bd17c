// A wheel goes to the first view whose window holds the cursor; a key only when it is meant for a view's
// own window or its tab (the host's windows keep their shortcuts), and the target then never sees it.
#include "CostingViewSupport.h"

#include <algorithm>
#include <vector>

#include "base/Threads.h"
#include "ui/WinUser.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"

namespace mrv::tree {

namespace {

std::vector<ForwardingView*> g_views;
HHOOK g_hook = nullptr;

bool PointInWindow(HWND window, LPARAM lParam) {
  RECT r{};
  if (!window || !::GetWindowRect(window, &r)) return false;
  const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}

void Blank(MSG& msg) {
  msg.message = 0;
  msg.wParam = 0;
  msg.lParam = 0;
}

LRESULT CALLBACK ViewMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  if (code >= 0 && wParam == PM_REMOVE && msg) {
    if (msg->message == WM_MOUSEWHEEL) {
      for (ForwardingView* view : g_views) {
        if (!PointInWindow(view->ForwardingWindow(), msg->lParam)) continue;
        view->ForwardToShownTree(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
        break;  // one view takes it; the message itself goes on
      }
    } else if (msg->message == WM_KEYDOWN && msg->hwnd) {
      for (ForwardingView* view : g_views) {
        const HWND window = view->ForwardingWindow();
        if (!window || (msg->hwnd != window && msg->hwnd != ::GetParent(window))) continue;
        if (view->ForwardToShownTree(WM_KEYDOWN, msg->wParam, msg->lParam)) Blank(*msg);
        break;
      }
    }
  }
  return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

// A child of its tab; without a tab window a window of its own (a child needs a parent to be made).
mrv::res::DialogLayout ViewLayout(bool child) {
  mrv::res::DialogLayout layout;
  layout.extended = true;
  layout.cx = 320;
  layout.cy = 456;
  layout.style = (child ? WS_CHILD | DS_CONTROL : WS_POPUP) | DS_SETFONT;
  layout.font.pointSize = 8;
  layout.font.face = u"Segoe UI";
  return layout;
}

}  // namespace

void CreateCostingViewWindow(CDialog& view, CWnd* parent) {
  const bool tab = parent && parent->GetSafeHwnd();
  view.CreateIndirect(ViewLayout(tab), parent);
  if (!view.GetSafeHwnd()) return;
  ::SetParent(view.GetSafeHwnd(), tab ? parent->GetSafeHwnd() : nullptr);
  // Without a tab window there is no place to show the view: a window of its own would cover the host's.
  if (tab) view.ShowWindow(SW_SHOW);
}

void RegisterForwardingView(ForwardingView* view) {
  if (!view || std::find(g_views.begin(), g_views.end(), view) != g_views.end()) return;
  g_views.push_back(view);
  if (!g_hook) g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, ViewMessageHook, nullptr, ::GetCurrentThreadId());
}

void UnregisterForwardingView(ForwardingView* view) {
  g_views.erase(std::remove(g_views.begin(), g_views.end(), view), g_views.end());
  if (g_views.empty() && g_hook) {
    ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
}

}  // namespace mrv::tree
