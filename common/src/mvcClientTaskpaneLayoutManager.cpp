// Vertical stacking of a page's section boxes.
#include "mvcClientTaskpaneLayoutManager.h"

#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CWnd.h"

namespace {
// Stacks registered windows downwards inside an owner window. Register fills the list, and its
// order is the stacking order; the pointers are not owned, so each window object must outlive its
// use here. Arrange measures the windows in owner coordinates, moves the shown ones up or down,
// then makes the owner lay itself out and repaint.
constexpr int kGap = 9;

// Reads the window's own style bit, so a box still counts while one of its parents is hidden.
bool IsShown(CWnd* pWnd) { return (pWnd->GetStyle() & WS_VISIBLE) != 0; }
}  // namespace

mvcClientTaskpaneLayoutManager::mvcClientTaskpaneLayoutManager(CWnd* pOwner) : m_pOwner(pOwner) {}

mvcClientTaskpaneLayoutManager::~mvcClientTaskpaneLayoutManager() = default;

void mvcClientTaskpaneLayoutManager::Register(CWnd* pWnd) {
  if (pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd())) m_windows.push_back(pWnd);
}

RECT mvcClientTaskpaneLayoutManager::iRectInOwner(CWnd* pWnd) const {
  RECT rc{};
  pWnd->GetWindowRect(&rc);
  if (m_pOwner != nullptr) m_pOwner->ScreenToClient(&rc);
  return rc;
}

int mvcClientTaskpaneLayoutManager::SetWidth(int width) {
  for (CWnd* pWnd : m_windows) {
    const RECT rc = iRectInOwner(pWnd);
    pWnd->MoveWindow(0, rc.top, width, rc.bottom - rc.top, TRUE);
    pWnd->Invalidate(TRUE);
    pWnd->UpdateWindow();
  }
  return width;
}

// The first window stays put and anchors the rest. The result leaves the gaps out: shown heights
// of 100 and 50 return 150, while GetTotalHeight, adding 9 to each, gives 168.
int mvcClientTaskpaneLayoutManager::Arrange() {
  if (m_windows.empty()) return 0;
  const RECT first = iRectInOwner(m_windows.front());
  const int left = first.left;
  int sum = first.bottom - first.top;
  int previousBottom = first.bottom;
  for (size_t i = 1; i < m_windows.size(); ++i) {
    CWnd* pWnd = m_windows[i];
    if (!IsShown(pWnd)) continue;
    const RECT rc = iRectInOwner(pWnd);
    const int height = rc.bottom - rc.top;
    const int top = previousBottom + kGap;
    // No repaint per move; the RedrawWindow below paints the owner and its children together.
    pWnd->MoveWindow(left, top, (rc.right - rc.left) - left, height, FALSE);
    previousBottom = top + height;
    sum += height;
  }
  if (m_pOwner != nullptr) {
    RECT client{};
    m_pOwner->GetClientRect(&client);
    m_pOwner->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    m_pOwner->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  return sum;
}

int mvcClientTaskpaneLayoutManager::GetTotalHeight() const {
  int total = 0;
  for (CWnd* pWnd : m_windows) {
    if (!IsShown(pWnd)) continue;
    RECT rc{};
    pWnd->GetWindowRect(&rc);
    total += (rc.bottom - rc.top) + kGap;
  }
  return total;
}
