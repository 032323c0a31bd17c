// The pane control and its window.
#include "PaneControlCtrl.h"

#include <algorithm>
#include <vector>

#include "ui/WinUser.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace {

// Holds another library's window inside the host's panel and keeps it filling the space.
// AttachPanel makes the control's own window in the panel, SetChild puts the foreign window into
// that, WindowProc passes size changes to ResizeChild, and DetachPanel takes the child out before
// the window goes. AttachPanel has to come before SetChild, since a child given earlier is
// remembered but not put into the window. Controls join a shared list on construction and leave it
// on final release; GetTaskpaneView answers from it.
const char16_t kPaneControlClass[] = u"MrvPaneControl";

// Controls alive, oldest first: the add-in asks for the newest, and a destroyed one is never answered.
std::vector<PaneControlCtrl*>& LiveControls() {
  static std::vector<PaneControlCtrl*> controls;
  return controls;
}

bool RegisterPaneControlClass(WNDPROC procedure) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = kPaneControlClass;
  // A failure leaves the flag false, so the next AttachPanel tries again.
  registered = ::RegisterClassW(&windowClass) != 0;
  return registered;
}

}  // namespace

BEGIN_DISPATCH_MAP(PaneControlCtrl, com::NoDispatchBase)
  DISP_FUNCTION_ID(PaneControlCtrl, u"AboutBox", -552, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

bool IsWow64OrAmd64() { return sizeof(void*) == 8; }

HRESULT PaneControlCtrl::FinalConstruct() {
  LiveControls().push_back(this);
  return S_OK;
}

void PaneControlCtrl::FinalRelease() {
  // The host may have detached already; a second DetachPanel then finds no child and no window and
  // does nothing.
  DetachPanel();
  auto& controls = LiveControls();
  controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
}

HRESULT WINAPI PaneControlCtrl::UpdateRegistry(BOOL bRegister) {
  if (!_pAtlModule) return E_UNEXPECTED;
  return _pAtlModule->UpdateRegistryFromResource(200, bRegister);
}

HRESULT WINAPI PaneControlPropPage::UpdateRegistry(BOOL bRegister) {
  if (!_pAtlModule) return E_UNEXPECTED;
  return _pAtlModule->UpdateRegistryFromResource(201, bRegister);
}

void PaneControlCtrl::SetChild(HWND window) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A null window just empties the control, and the same window again is only refitted. IsWindow
  // is asked because the old child's owner may have destroyed it meanwhile.
  const HWND old = m_child;
  if (old && window != old) {
    if (::IsWindow(old)) {
      ::ShowWindow(old, SW_HIDE);
      ::SetParent(old, nullptr);
    }
  }
  m_child = window;
  if (window && window != old && m_window) {
    ::SetParent(window, m_window);
    ::ShowWindow(window, SW_SHOW);
  }
  ResizeChild();
}

void PaneControlCtrl::ResizeChild() {
  if (!m_window || !::IsWindow(m_window)) return;
  RECT rect{};
  ::GetWindowRect(m_window, &rect);
  // The rectangle is in screen coordinates, so only its differences count: left 100 and right 400
  // give a width of 300.
  if (m_child && ::IsWindow(m_child))
    ::MoveWindow(m_child, 0, 0, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

HRESULT PaneControlCtrl::AttachPanel(LONG_PTR window, long width, long height) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const HWND panel = reinterpret_cast<HWND>(window);
  // Without a panel window (a host without windows) the control has none either.
  if (!panel || m_window) return S_OK;
  if (!RegisterPaneControlClass(&PaneControlCtrl::WindowProc)) return E_FAIL;
  // The last argument reaches WM_CREATE as lpCreateParams and links window to control. That
  // message arrives before this call returns, while m_window is still null.
  m_window = ::CreateWindowExW(0, kPaneControlClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, panel,
                               nullptr, nullptr, this);
  return m_window ? S_OK : E_FAIL;
}

HRESULT PaneControlCtrl::PanelResized(long width, long height) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_window) ::MoveWindow(m_window, 0, 0, width, height, TRUE);
  return S_OK;
}

HRESULT PaneControlCtrl::DetachPanel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // What the control holds belongs to another library: it is taken out, never destroyed with the panel.
  if (m_child && ::IsWindow(m_child)) {
    ::ShowWindow(m_child, SW_HIDE);
    ::SetParent(m_child, nullptr);
  }
  m_child = nullptr;
  if (m_window) {
    const HWND window = m_window;
    // Both links are cut before DestroyWindow, so messages sent during destruction find no control
    // to act on.
    m_window = nullptr;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    ::DestroyWindow(window);
  }
  return S_OK;
}

LRESULT CALLBACK PaneControlCtrl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<PaneControlCtrl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      // Children are not painted over by their parents.
      if (HWND parent = ::GetParent(window))
        ::SetWindowLongPtrW(parent, GWL_STYLE, ::GetWindowLongPtrW(parent, GWL_STYLE) | WS_CLIPCHILDREN);
      ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
      return 0;
    }
    case WM_SIZE: {
      const LRESULT result = ::DefWindowProcW(window, message, wParam, lParam);
      if (control && control->m_window) {
        // The posted message carries no size: ResizeChild measures the window when it runs, so
        // after several changes the child still ends at the current size.
        if (IsWow64OrAmd64())
          ::PostMessageW(window, kResizeMessage, 0, 0);
        else
          control->ResizeChild();
      }
      return result;
    }
    case WM_ERASEBKGND:
      return 1;
    case kResizeMessage:
      if (control) control->ResizeChild();
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- the export ----

MRV_EXTERN_C ActiveXInterface* GetTaskpaneView() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto& controls = LiveControls();
  if (controls.empty()) {
    AfxMessageBox(u"Usually this message indicates problem with Costing registration.");
    return nullptr;
  }
  // The pointer is not counted and is good only while that control lives. Of two live controls the
  // second made is returned, and the first again once the second is released.
  return controls.back();
}
