// A scrolled view stand-in: a dialog whose content scrolls by its own scroll bars over a total size.
#include "ui/mfc/CScrollView.h"

#include <algorithm>
#include <vector>

#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/Paint.h"

namespace {
// Scrolls a dialog's content by moving its child windows, with m_totalSize as the full extent and
// m_position as the offset now shown. Bar messages and the wheel work out an unclamped target and
// hand it to ScrollToPosition, which clamps it, shifts the children and sets the thumbs. A new
// total or window size goes through UpdateBars, which resets both ranges and then clamps the old
// position again. The form view at the end builds such a view from a dialog template, replacing
// the template's style with the caller's.
constexpr int kLine = 16;
}

IMPLEMENT_DYNAMIC(CScrollView, CDialog)

BEGIN_MESSAGE_MAP(CScrollView, CDialog)
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() = default;
CScrollView::CScrollView(UINT nIDTemplate) : CDialog(nIDTemplate) {}
CScrollView::~CScrollView() = default;

void CScrollView::SetScrollSizes(int /*nMapMode*/, SIZE sizeTotal) {
  // Negative extents count as zero, which leaves nothing to scroll on that axis.
  m_totalSize = CSize(std::max<LONG>(0, sizeTotal.cx), std::max<LONG>(0, sizeTotal.cy));
  // Before the window exists only the size is stored; the bars are first set by a later OnSize or
  // SetScrollSizes.
  if (m_hWnd) UpdateBars();
}

void CScrollView::ScrollToPosition(POINT pt) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The largest offset puts the content's far edge on the client's edge: a total of 500 in a
  // client of 200 gives 300, so a request for 400 ends at 300. Content smaller than the client
  // gives 0.
  const int maxX = std::max(0, static_cast<int>(m_totalSize.cx) - client.Width());
  const int maxY = std::max(0, static_cast<int>(m_totalSize.cy) - client.Height());
  CPoint target(std::clamp(static_cast<int>(pt.x), 0, maxX), std::clamp(static_cast<int>(pt.y), 0, maxY));
  // The children move against the scroll direction: going from 0 to 48 gives dy = -48, so they
  // move up.
  const int dx = m_position.x - target.x, dy = m_position.y - target.y;
  m_position = target;
  if (dx || dy) {
    // The handles are gathered before any child moves, so the walk along the siblings doesn't
    // depend on what the moves set off.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      children.push_back(child);
    for (HWND child : children) {
      RECT r{};
      ::GetWindowRect(child, &r);
      // SetWindowPos takes a child's place in its parent's client coordinates, while GetWindowRect
      // answers in screen coordinates.
      POINT origin{r.left, r.top};
      ::ScreenToClient(m_hWnd, &origin);
      ::SetWindowPos(child, nullptr, origin.x + dx, origin.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  ::SetScrollPos(m_hWnd, SB_HORZ, m_position.x, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, m_position.y, TRUE);
}

void CScrollView::UpdateBars() {
  CRect client;
  GetClientRect(&client);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // The range is inclusive, hence total - 1. With a total of 500 and a page of 200 the bar's last
  // position is 499 - 200 + 1 = 300, the same limit ScrollToPosition clamps to.
  info.nMax = std::max(0, static_cast<int>(m_totalSize.cy) - 1);
  info.nPage = static_cast<UINT>(std::max(0, client.Height()));
  info.nPos = m_position.y;
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  info.nMax = std::max(0, static_cast<int>(m_totalSize.cx) - 1);
  info.nPage = static_cast<UINT>(std::max(0, client.Width()));
  info.nPos = m_position.x;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
  // The range may have shrunk under the position.
  ScrollToPosition(m_position);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  UpdateBars();
}

// Gives the raw target for a scroll code; it may be negative or past the end, as both callers pass
// it to ScrollToPosition. SB_BOTTOM can therefore answer the whole total, and unknown codes such
// as SB_ENDSCROLL keep the position.
int CScrollView::iNewPosition(int bar, UINT code, UINT thumb) const {
  CRect client;
  GetClientRect(&client);
  const bool vertical = bar == SB_VERT;
  const int pos = vertical ? m_position.y : m_position.x;
  const int page = vertical ? client.Height() : client.Width();
  const int total = vertical ? m_totalSize.cy : m_totalSize.cx;
  switch (code) {
    case SB_TOP: return 0;
    case SB_BOTTOM: return total;
    case SB_LINEUP: return pos - kLine;
    case SB_LINEDOWN: return pos + kLine;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return static_cast<int>(thumb);
    default: return pos;
  }
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  ScrollToPosition(CPoint(m_position.x, iNewPosition(SB_VERT, nSBCode, nPos)));
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  ScrollToPosition(CPoint(iNewPosition(SB_HORZ, nSBCode, nPos), m_position.y));
}

BOOL CScrollView::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
  // One notch away from the user, 120, gives -3 lines and so moves the view 48 pixels up.
  const int lines = -zDelta * 3 / WHEEL_DELTA;
  ScrollToPosition(CPoint(m_position.x, m_position.y + lines * kLine));
  return TRUE;
}

// ---- CFormView ----

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate) : CScrollView(nIDTemplate), m_nIDTemplate(nIDTemplate) {}
CFormView::~CFormView() = default;

BOOL CFormView::Create(CWnd* pParentWnd, UINT nID, DWORD dwStyle, const RECT& rect) {
  // Both fields are stored before the dialog is created because LoadLayout reads them to replace
  // the template's style.
  m_dwStyle = dwStyle;
  m_bStyleGiven = true;
  if (!CDialog::Create(m_nIDTemplate, pParentWnd)) return FALSE;
  SetDlgCtrlID(static_cast<int>(nID));
  // An empty or reversed width leaves the window where the dialog creation put it.
  if (!(dwStyle & WS_MAXIMIZE) && rect.right > rect.left)
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  else if (dwStyle & WS_MAXIMIZE && pParentWnd && pParentWnd->m_hWnd) {
    // A maximised child fills its parent's client area.
    RECT parent{};
    ::GetClientRect(pParentWnd->m_hWnd, &parent);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, parent.right, parent.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Shown last, so the window first appears at its final place and size.
  if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

// Without a preceding Create the template's own style stays, and a layout that failed to load is
// passed on empty.
std::optional<mrv::res::DialogLayout> CFormView::LoadLayout() const {
  std::optional<mrv::res::DialogLayout> layout = CScrollView::LoadLayout();
  // The view is a child without a frame of its own, whatever the layout says; it shows when asked.
  if (layout && m_bStyleGiven) layout->style = (m_dwStyle & ~(WS_VISIBLE | WS_MAXIMIZE)) | WS_CHILD | DS_CONTROL;
  return layout;
}
