// Panels as platform/ui child windows of one frame window; a panel window only contains: it paints its
// background and leaves sizing its content to the control that lives in it.
#include "host/PanelWindowsUi.h"

#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/WinGdi.h"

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

namespace {

void Fill(HDC dc, RECT rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

// A square with a minus, and a plus while the row is collapsed, centred in the box: 9 pixels at 96 DPI, kept
// odd so the signs sit on its middle lines.
void PanelWindowsUi::DrawExpandGlyph(LONG_PTR hdc, long left, long top, long right, long bottom, bool expanded) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  if (!dc) return;
  const int half = (MulDiv(9, mrv::ui::WindowSystem::Dpi(), 96) | 1) / 2;
  const int cx = static_cast<int>((left + right) / 2), cy = static_cast<int>((top + bottom) / 2);
  const RECT box{cx - half, cy - half, cx + half + 1, cy + half + 1};
  Fill(dc, box, RGB(255, 255, 255));
  HBRUSH frame = CreateSolidBrush(RGB(145, 145, 145));
  FrameRect(dc, &box, frame);
  DeleteObject(frame);
  Fill(dc, RECT{cx - half + 2, cy, cx + half - 1, cy + 1}, RGB(60, 60, 60));
  if (!expanded) Fill(dc, RECT{cx, cy - half + 2, cx + 1, cy + half - 1}, RGB(60, 60, 60));
}

// The light blue band with a darker edge that marks a selected row; a row not selected gets nothing.
void PanelWindowsUi::DrawSelection(LONG_PTR hdc, long left, long top, long right, long bottom, long state) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  if (!dc || !(state & 0x0002)) return;  // TVIS_SELECTED
  const RECT band{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
  Fill(dc, band, RGB(204, 232, 255));
  HBRUSH edge = CreateSolidBrush(RGB(153, 209, 255));
  FrameRect(dc, &band, edge);
  DeleteObject(edge);
}

}  // namespace Morvhost
