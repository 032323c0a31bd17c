// The grid window: the window class dialog layouts name, subclassing and initialisation, and the message
// map that hands paint, size, mouse, keyboard, wheel and scroll messages to the grid core.
#include "grid/CGXGridWnd.h"

#include <mutex>

#include "grid/CGXMouseWheelPlugin.h"
#include "ui/WinUser.h"
#include "ui/ctl/CScrollBar.h"
#include "ui/ctl/Cursors.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/CPaintDC.h"

namespace {
constexpr const char16_t* kGridClassName = u"GXWND";
}

void GXInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kGridClassName;
    ::RegisterClassExW(&wc);
  });
}

IMPLEMENT_DYNAMIC(CGXGridWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXGridWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SYSKEYDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_GETDLGCODE()
ON_WM_CAPTURECHANGED()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CGXGridWnd::CGXGridWnd() { GXInit(); }

CGXGridWnd::~CGXGridWnd() {
  m_gridGoing = true;
  if (m_pPlugin) m_pPlugin->UnPlug();
  // The window goes while the grid core still exists: its last messages reach a whole object.
  if (m_hWnd) DestroyWindow();
}

BOOL CGXGridWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  GXInit();
  if (!CWnd::Create(kGridClassName, u"", style | WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  SetGridWnd(this);
  return TRUE;
}

BOOL CGXGridWnd::Initialize() {
  if (!m_hWnd) return FALSE;
  SetGridWnd(this);
  CreateScrollBars();
  OnInitialUpdate();
  UpdateScrollbars();
  Redraw(GX_INVALIDATE);
  return TRUE;
}

void CGXGridWnd::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  SetGridWnd(this);
}

void CGXGridWnd::PostNcDestroy() {
  ForgetScrollBars();
  CWnd::PostNcDestroy();
}

void CGXGridWnd::OnPaint() {
  // The region as well as its box: a scroll by one row leaves the new row and the old current cell above
  // it to paint, not the two rows.
  HRGN update = ::CreateRectRgn(0, 0, 0, 0);
  if (update && ::GetUpdateRgn(m_hWnd, update, FALSE) == ERROR) {
    ::DeleteObject(update);
    update = nullptr;
  }
  {
    CPaintDC dc(this);
    const CRect dirty(dc.m_ps.rcPaint);
    OnGridDraw(&dc, &dirty, update);
  }
  if (update) ::DeleteObject(update);
}

BOOL CGXGridWnd::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers everything

void CGXGridWnd::OnSize(UINT, int, int) { OnGridSize(); }
void CGXGridWnd::OnLButtonDown(UINT flags, CPoint point) { OnGridLButtonDown(flags, point); }
void CGXGridWnd::OnLButtonUp(UINT flags, CPoint point) { OnGridLButtonUp(flags, point); }
void CGXGridWnd::OnLButtonDblClk(UINT flags, CPoint point) { OnGridLButtonDblClk(flags, point); }
void CGXGridWnd::OnMouseMove(UINT flags, CPoint point) { OnGridMouseMove(flags, point); }
void CGXGridWnd::OnRButtonDown(UINT flags, CPoint point) { OnGridRButtonDown(flags, point); }

void CGXGridWnd::OnRButtonUp(UINT flags, CPoint point) {
  OnGridRButtonUp(flags, point);
  Default();  // WM_CONTEXTMENU, as the default procedure sends it
}

void CGXGridWnd::OnKeyDown(UINT nChar, UINT repeat, UINT flags) {
  if (!OnGridKeyDown(nChar, repeat, flags)) Default();
}

BOOL CGXGridWnd::OnMouseWheel(UINT flags, short delta, CPoint point) { return OnGridMouseWheel(flags, delta, point); }

void CGXGridWnd::OnVScroll(UINT code, UINT, CScrollBar* bar) {
  OnGridScroll(SB_VERT, code, bar ? bar->m_hWnd : nullptr);
}
void CGXGridWnd::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  OnGridScroll(SB_HORZ, code, bar ? bar->m_hWnd : nullptr);
}

void CGXGridWnd::OnChar(UINT nChar, UINT repeat, UINT flags) {
  if (!OnGridChar(nChar, repeat, flags)) Default();
}

void CGXGridWnd::OnSysKeyDown(UINT nChar, UINT repeat, UINT flags) {
  if (!OnGridSysKeyDown(nChar, repeat, flags)) Default();
}

BOOL CGXGridWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL byLayer = CWnd::OnCommand(wParam, lParam);
  const BOOL byKit = CGXGridCore::OnCommand(wParam, lParam);
  return byLayer || byKit;
}

LRESULT CGXGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pPlugin) {
    LRESULT result = 0;
    if (m_pPlugin->HandleMessage(message, wParam, lParam, &result)) return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

UINT CGXGridWnd::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB; }

void CGXGridWnd::OnCaptureChanged(CWnd*) { CaptureLost(); }

void CGXGridWnd::OnKillFocus(CWnd* newWnd) {
  Default();
  OnFocusLeft(newWnd ? newWnd->m_hWnd : nullptr);
}
