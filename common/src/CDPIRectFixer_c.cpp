// Rescales a live dialog designed for 96 DPI.
#include "CDPIRectFixer_c.h"

#include <vector>

#include "CDPIHelper_c.h"
#include "base/Geometry.h"
#include "ui/WinUser.h"
#include "ui/WinUserDefs.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/CDialog.h"

// The constructors do the whole job, and their argument order picks it: template id first widens
// static and button controls whose text no longer fits, template id second rescales the dialog and
// its controls. Both go through iPrepare, which stops them at 96 DPI or less, or without a window
// or layout. Layout items are then paired with live child windows by id and order, so the controls
// must already exist.
CDPIRectFixer_c::CDPIRectFixer_c(int templateId, CDialog* dialog) {
  if (iPrepare(templateId, dialog)) iAdjustDialogControls();
}

CDPIRectFixer_c::CDPIRectFixer_c(CDialog* dialog, int templateId) {
  if (!iPrepare(templateId, dialog)) return;
  if (iIsScalingValid()) {
    iAdjustDialogRect();
    iAdjustDialogItemsRect();
  }
}

CDPIRectFixer_c::CDPIRectFixer_c(CDialog* dialog, UINT* ids, UINT count) {
  if (dialog && ids && count && dialog->GetSafeHwnd()) CDPIHelper_c::get();
}

CDPIRectFixer_c::~CDPIRectFixer_c() { delete m_pTemplate; }

bool CDPIRectFixer_c::iPrepare(int templateId, CDialog* dialog) {
  const CDPIHelper_c* helper = CDPIHelper_c::get();
  if (!helper) return false;
  m_iDpi = helper->getDPI_inUse();
  if (m_iDpi <= 96 || !dialog || !dialog->GetSafeHwnd()) return false;
  m_hWnd = dialog->GetSafeHwnd();
  m_pDialog = dialog;
  // The 1 parses the layout at once, so its sizes and items are filled before they are read.
  m_pTemplate = new DPIDialogTemplate_c(static_cast<UINT>(templateId), 1);
  // Without its layout there is nothing to scale from; moving the dialog to an empty rectangle would
  // make it vanish.
  return m_pTemplate->IsFound();
}

// MulDiv rounds to the nearest integer: at 144 DPI, 101 gives 151.5 and so 152.
int CDPIRectFixer_c::iScaled(int value) const { return ::MulDiv(value, m_iDpi, 96); }

// Looks at start and its later siblings only. Ids are compared as 16 bits because the layout's are
// cut to a WORD, so a label with id -1 is 0xFFFF on both sides.
HWND CDPIRectFixer_c::iFindItemWindow(HWND start, const DPIDlgItem_c& item) {
  for (HWND hwnd = start; hwnd; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT)) {
    if (static_cast<WORD>(::GetDlgCtrlID(hwnd)) == item.m_wId) return hwnd;
  }
  return nullptr;
}

int CDPIRectFixer_c::iAdjustDialogControls() {
  HWND start = ::GetWindow(m_hWnd, GW_CHILD);
  for (DPIDlgItem_c* item = m_pTemplate->GetFirstItem(); item; item = m_pTemplate->GetNextItem()) {
    HWND control = iFindItemWindow(start, *item);
    // The children follow the layout's order; once one is missing the rest cannot be paired safely.
    if (!control) break;
    // Searching on from behind this window pairs controls that share an id in turn, instead of
    // finding the first one again.
    start = ::GetWindow(control, GW_HWNDNEXT);
    if (item->m_bClassIsName || (item->m_wClass != mrv::res::kClassStatic && item->m_wClass != mrv::res::kClassButton))
      continue;

    RECT window{};
    ::GetWindowRect(control, &window);
    const int length = ::GetWindowTextLengthW(control);
    if (length <= 0) continue;
    std::vector<WCHAR> text(static_cast<size_t>(length) + 1);
    ::GetWindowTextW(control, text.data(), length + 1);

    HDC dc = ::GetDC(control);
    if (!dc) continue;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    RECT measured{window.left, window.top, window.right, window.bottom};
    ::DrawTextW(dc, text.data(), -1, &measured, DT_CALCRECT);
    if (oldFont) ::SelectObject(dc, oldFont);
    ::ReleaseDC(control, dc);

    // Check boxes draw their box before the text.
    if (item->m_dwStyle & 0x2u) measured.right += ::GetSystemMetrics(SM_CXMENUCHECK) + 4;
    // Controls are only ever widened: one 80 pixels wide with 95 pixels of text becomes 95, and
    // takes the measured height too.
    if (measured.right - measured.left <= window.right - window.left) continue;
    POINT topLeft{measured.left, measured.top};
    ::ScreenToClient(::GetParent(control), &topLeft);
    ::MoveWindow(control, topLeft.x, topLeft.y, measured.right - measured.left, measured.bottom - measured.top, TRUE);
  }
  return 1;
}

// Scales while the values are still dialog units; MapDialogRect then makes pixels of them by the
// dialog's font. Frame and menu come last, as a layout describes the client area.
int CDPIRectFixer_c::iAdjustDialogRect() {
  RECT rect{iScaled(m_pTemplate->m_iX), iScaled(m_pTemplate->m_iY), iScaled(m_pTemplate->m_iCx),
            iScaled(m_pTemplate->m_iCy)};
  ::MapDialogRect(m_hWnd, &rect);
  // A child dialog is placed in its parent's client area; a pop-up one on the screen.
  HWND parent = ::GetParent(m_hWnd);
  if (parent && !(::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD)) {
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    ::ClientToScreen(parent, &topLeft);
    ::ClientToScreen(parent, &bottomRight);
    rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  ::AdjustWindowRectEx(&rect, m_pTemplate->m_dwStyle, m_pTemplate->m_bHasMenu, m_pTemplate->m_dwExStyle);
  ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  return 1;
}

// Rectangles come from the live windows, the layout giving only id, order and class, so a second
// run would scale the controls again.
int CDPIRectFixer_c::iAdjustDialogItemsRect() {
  HWND start = ::GetWindow(m_hWnd, GW_CHILD);
  for (DPIDlgItem_c* item = m_pTemplate->GetFirstItem(); item; item = m_pTemplate->GetNextItem()) {
    HWND control = iFindItemWindow(start, *item);
    if (!control) break;
    start = ::GetWindow(control, GW_HWNDNEXT);

    RECT rect{};
    ::GetWindowRect(control, &rect);
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    ::ScreenToClient(m_hWnd, &topLeft);
    ::ScreenToClient(m_hWnd, &bottomRight);
    rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ::InvalidateRect(m_hWnd, &rect, TRUE);

    // Edges are scaled rather than widths, so controls that share an edge still share it after
    // rounding. At 120 DPI, 10 to 52 becomes 13 to 65, which is 52 wide; scaling the width 42
    // would give 53.
    const int left = iScaled(rect.left), top = iScaled(rect.top);
    if (!item->m_bClassIsName && item->m_wClass == mrv::res::kClassComboBox) {
      // A combo box's window height includes its drop-down list; its size is left as it is.
      ::MoveWindow(control, left, top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
      continue;
    }
    ::MoveWindow(control, left, top, iScaled(rect.right) - left, iScaled(rect.bottom) - top, TRUE);
  }
  return 1;
}

// Fails when a control reaches the right or bottom edge, and the dialog is then left as it is.
// Width 200 at 144 DPI gives 300: a right edge of 199 gives 299 and passes, 200 gives 300 and
// fails.
int CDPIRectFixer_c::iIsScalingValid() {
  const int width = iScaled(m_pTemplate->m_iWidth);
  const int height = iScaled(m_pTemplate->m_iHeight);
  for (const auto& item : m_pTemplate->m_listItems) {
    if (iScaled(item->m_rcItem.right) >= width || iScaled(item->m_rcItem.bottom) >= height) return 0;
  }
  return 1;
}
