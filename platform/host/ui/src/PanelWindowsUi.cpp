// Panels as platform/ui child windows of one frame window; a panel window only contains: it paints its
// background and leaves sizing its content to the control that lives in it.
#include "host/PanelWindowsUi.h"

#include "ui/WinUser.h"

namespace Morvhost {

namespace {
constexpr const char16_t* kPanelClass = u"MorvanePanel";
constexpr const char16_t* kFrameClass = u"MorvaneFrame";

void RegisterOnce(const char16_t* name) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}
}  // namespace

PanelWindowsUi::PanelWindowsUi() {
  RegisterOnce(kFrameClass);
  RegisterOnce(kPanelClass);
  m_frame = CreateWindowExW(0, kFrameClass, u"Morvane", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1024, 768,
                            nullptr, nullptr, nullptr, nullptr);
}

PanelWindowsUi::~PanelWindowsUi() {
  if (m_frame && IsWindow(m_frame)) DestroyWindow(m_frame);
}

LONG_PTR PanelWindowsUi::CreatePanel(const CString& caption, long width, long height) {
  if (!m_frame) return 0;
  HWND panel = CreateWindowExW(0, kPanelClass, caption.GetString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               static_cast<int>(width), static_cast<int>(height), m_frame, nullptr, nullptr, nullptr);
  return reinterpret_cast<LONG_PTR>(panel);
}

void PanelWindowsUi::SizePanel(LONG_PTR panel, long width, long height) {
  HWND window = reinterpret_cast<HWND>(panel);
  if (IsWindow(window))
    SetWindowPos(window, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PanelWindowsUi::DestroyPanel(LONG_PTR panel) {
  HWND window = reinterpret_cast<HWND>(panel);
  if (IsWindow(window)) DestroyWindow(window);
}

}  // namespace Morvhost
