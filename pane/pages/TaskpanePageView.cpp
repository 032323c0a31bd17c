// The window of a task pane body page.
#include "pages/TaskpanePageView.h"

#include "mvcClientTaskpaneLayoutManager.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"

namespace Weldment {

IMPLEMENT_DYNAMIC(TaskpanePageView, CFormView)

BEGIN_MESSAGE_MAP(TaskpanePageView, CFormView)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, &TaskpanePageView::OnPrintMessage)
END_MESSAGE_MAP()

TaskpanePageView::TaskpanePageView(UINT templateId) : CFormView(templateId) {}

TaskpanePageView::~TaskpanePageView() = default;

void TaskpanePageView::OnDestroy() {
  OnPageDestroy();
  CFormView::OnDestroy();
}

void TaskpanePageView::OnSize(UINT nType, int cx, int cy) {
  if (m_bSizing) return;
  m_bSizing = true;
  CFormView::OnSize(nType, cx, cy);
  if (m_layout) {
    // The layout's own arranging sends the size again: boxes already of the width are not moved and
    // repainted one by one, as the arranging repaints them all once itself.
    if (!iBoxesHaveWidth(cx)) m_layout->SetWidth(cx);
    SetScrollSizes(MM_TEXT, CSize(0, m_layout->GetTotalHeight()));
  }
  m_bSizing = false;
}

bool TaskpanePageView::iBoxesHaveWidth(int width) const {
  POINT origin{0, 0};
  ::ClientToScreen(GetSafeHwnd(), &origin);
  for (HWND box = ::GetWindow(GetSafeHwnd(), GW_CHILD); box; box = ::GetWindow(box, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(box, &r);
    if (r.right - r.left != width || r.left != origin.x) return false;
  }
  return true;
}

void TaskpanePageView::OnPaint() {
  CPaintDC dc(this);
  m_backgroundBrush.DeleteObject();
  m_backgroundBrush.CreateSolidBrush(PageBackColour());
  CRect client;
  GetClientRect(&client);
  dc.FillRect(&client, &m_backgroundBrush);
}

LRESULT TaskpanePageView::OnPrintMessage(WPARAM wParam, LPARAM /*lParam*/) {
  CRect client;
  GetClientRect(&client);
  CBrush brush;
  brush.CreateSolidBrush(PageBackColour());
  ::FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(brush.GetSafeHandle()));
  return 0;
}

BOOL TaskpanePageView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Enter and Escape inside a box must not end the page.
  if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return TRUE;
  return CFormView::OnCommand(wParam, lParam);
}

}  // namespace Weldment
