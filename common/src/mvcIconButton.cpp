// The icon button: rounded frame, 20 x 20 icon, caption, and a hover frame while the mouse is over it.
#include "mvcIconButton.h"

#include <algorithm>

#include "ControlSupport.h"
#include "mvcDPIScaling.h"
#include "mvcGuard.h"
#include "mvuTextFitting.h"
#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

// Draws a button from two flags, m_bHot and m_bPressed, which the mouse handlers set and DrawItem
// reads at the next repaint. The first mouse move over the button takes the mouse capture, so that
// moves outside it still arrive and can end the hover look; a lost capture, a cancelled mode or a
// click ends it too. SetIcon must run before the button shows anything, because DrawItem and
// GetPreferredWidth stop at a missing m_pIcon. A null bitmap is enough for that and gives a button
// with a caption only.
IMPLEMENT_DYNAMIC(mvcIconButton, CButton)

BEGIN_MESSAGE_MAP(mvcIconButton, CButton)
ON_MESSAGE(WM_MOUSEMOVE, &mvcIconButton::OnMouseMoveMsg)
ON_MESSAGE(WM_LBUTTONDOWN, &mvcIconButton::OnButtonDown)
ON_MESSAGE(WM_LBUTTONDBLCLK, &mvcIconButton::OnButtonDown)
ON_MESSAGE(WM_LBUTTONUP, &mvcIconButton::OnButtonUp)
ON_MESSAGE(WM_CAPTURECHANGED, &mvcIconButton::OnCaptureChangedMsg)
ON_MESSAGE(WM_CANCELMODE, &mvcIconButton::OnCancelModeMsg)
ON_MESSAGE(WM_DESTROY, &mvcIconButton::OnDestroyMsg)
ON_MESSAGE(WM_ERASEBKGND, &mvcIconButton::OnEraseBackground)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &mvcIconButton::OnClickedReflect)
END_MESSAGE_MAP()

namespace {
constexpr int kIconSize = 20;

// Measures in the DC the caption is drawn into, against the button's own width.
class DcTextMeasure : public mvuTextMeasureInterface {
 public:
  DcTextMeasure(HDC dc, const CRect& rect) : m_dc(dc), m_rect(rect) {}
  bool HasDeviceContext() const override { return m_dc != nullptr; }
  int GetTextWidth(const CString& text) const override {
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_dc, text, text.GetLength(), &size);
    return size.cx;
  }
  CRect GetWindowRect() const override { return m_rect; }

 private:
  HDC m_dc;
  CRect m_rect;
};
constexpr COLORREF kHotFrame = 0x6CCCFF;  // RGB 255, 204, 108
}  // namespace

mvcIconButton::mvcIconButton()
    : m_bHot(0),
      m_bPressed(0),
      m_brushNormal(::GetSysColor(COLOR_BTNFACE)),
      m_brushPressed(::GetSysColor(COLOR_BTNFACE)),
      m_brushDisabled(::GetSysColor(COLOR_BTNFACE)),
      m_bEllipsis(0),
      m_pToolTip(nullptr) {}

// Every call starts a new CBitmap, so the former icon goes even when the bitmap is null; the empty
// CBitmap left then counts as no icon while drawing.
void mvcIconButton::SetIcon(const std::shared_ptr<Gdiplus::Bitmap>& bitmap) {
  m_pIcon = std::make_unique<CBitmap>();
  if (!bitmap) return;
  std::unique_ptr<Gdiplus::Image> copy(bitmap->Clone());
  auto* copyBitmap = dynamic_cast<Gdiplus::Bitmap*>(copy.get());
  HBITMAP handle = nullptr;
  // Transparent pixels are blended onto a light grey, because DrawItem combines the icon with the
  // face by SRCAND: light pixels hardly change the face, dark ones show. The caller of GetHBITMAP
  // owns the handle, and m_pIcon takes it over.
  if (copyBitmap && copyBitmap->GetHBITMAP(Gdiplus::Color(0xFFF7F7F7), &handle) == Gdiplus::Ok && handle)
    m_pIcon->Attach(handle);
}

int mvcIconButton::iIconWidth() const {
  if (!m_pIcon || !m_pIcon->GetSafeHandle()) return 0;
  BITMAP info{};
  m_pIcon->GetBitmap(&info);
  return info.bmWidth;
}

// Caption width plus 2 plus the bitmap's own width: a caption of 60 and an icon of 20 give 82.
// Without a window the caption is measured in the DC's default font.
int mvcIconButton::GetPreferredWidth() {
  if (!m_pIcon) return 0;
  HDC screen = ::GetDC(m_hWnd);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ font = m_hWnd ? reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(dc, m_strText, m_strText.GetLength(), &size);
  if (old) ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(m_hWnd, screen);
  return size.cx + 2 + iIconWidth();
}

void mvcIconButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!m_pIcon || !lpDrawItemStruct) return;
  HDC dc = lpDrawItemStruct->hDC;
  CRect client;
  GetClientRect(&client);
  const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;

  // The saved state undoes the clip region, text colour and background mode at the end, so the
  // owner's DC comes back as it was.
  int saved = ::SaveDC(dc);
  HRGN region = ::CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, 3, 3);
  ::SelectClipRgn(dc, region);
  HBRUSH fill = !enabled ? HBRUSH(m_brushDisabled) : (m_bPressed ? HBRUSH(m_brushPressed) : HBRUSH(m_brushNormal));
  ::FillRgn(dc, region, fill);

  const bool hasBitmap = m_pIcon->GetSafeHandle() != nullptr;
  // The icon slot is 20 design pixels wide; the icon is copied at its own size (never more than the
  // slot), centred in it and in the button's height. Copying a whole slot from a smaller bitmap laid a
  // black band along the icon's edges.
  const int slot = mvcScaleX(kIconSize);
  if (hasBitmap) {
    BITMAP info{};
    m_pIcon->GetBitmap(&info);
    // A larger bitmap is cropped, not shrunk. At 96 DPI a 16-pixel icon in the 20-pixel slot
    // starts at 5 + (20 - 16) / 2 = 7.
    const int w = std::min<int>(info.bmWidth, slot), h = std::min<int>(info.bmHeight, slot);
    HDC iconDc = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(iconDc, m_pIcon->GetSafeHandle());
    ::BitBlt(dc, client.left + mvcScaleX(5) + (slot - w) / 2, client.top + (client.Height() - h) / 2, w, h, iconDc, 0,
             0, SRCAND);
    ::SelectObject(iconDc, old);
    ::DeleteDC(iconDc);
  }

  const int margin = mvcScaleX(5);
  // With an icon, 29 is the margin of 5, the slot of 20 and a gap of 4.
  RECT textRect = hasBitmap ? RECT{client.left + mvcScaleX(29), client.top + margin, client.right - margin, client.bottom - margin}
                            : RECT{client.left + margin, client.top + margin, client.right - margin, client.bottom - margin};
  const UINT format = (hasBitmap ? DT_LEFT : DT_CENTER) | DT_SINGLELINE | DT_VCENTER;
  CString caption = m_strText;
  if (m_bEllipsis) {
    DcTextMeasure measure(dc, client);
    caption = mvuFitTextWithEllipsis(&measure, m_strText, iIconWidth(), nullptr);
  }
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, caption, caption.GetLength(), &textRect, format);

  ::FrameRgn(dc, region, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), 1, 1);
  if (enabled && m_bHot && !m_bPressed) {
    HBRUSH hot = ::CreateSolidBrush(kHotFrame);
    // Set inside the black outline, which would otherwise be painted over.
    RECT inner{client.left + 1, client.top + 1, client.right - 2, client.bottom - 2};
    HRGN frame = ::CreateRectRgnIndirect(&inner);
    ::FrameRgn(dc, frame, hot, 2, 2);
    ::DeleteObject(frame);
    ::DeleteObject(hot);
  }
  ::RestoreDC(dc, saved);
  ::DeleteObject(region);
}

// UpdateWindow paints before returning, so after a click the hover frame is gone before the
// parent's handler runs.
void mvcIconButton::iRepaintNow() {
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_hWnd);
}

LRESULT mvcIconButton::OnMouseMoveMsg(WPARAM, LPARAM lParam) {
  LRESULT result = Default();
  CRect client;
  GetClientRect(&client);
  // Under capture the point can lie left of or above the client area; the cast to short keeps it
  // negative, 0xFFFB becoming -5.
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (m_bHot && !client.PtInRect(point)) {
    m_bHot = 0;
    // Cleared before the release: ReleaseCapture sends WM_CAPTURECHANGED at once, and that handler
    // repaints without touching m_bPressed.
    m_bPressed = 0;
    ::ReleaseCapture();
    Invalidate();
  } else if (!m_bHot) {
    m_bHot = 1;
    ::SetCapture(m_hWnd);
    Invalidate();
  }
  if (m_pToolTip && m_pToolTip->m_hWnd) {
    RelayMouseMoveToToolTip(m_pToolTip, m_hWnd, lParam);
    m_pToolTip->SendMessage(TTM_UPDATE, 0, 0);
  }
  return result;
}

LRESULT mvcIconButton::OnButtonDown(WPARAM, LPARAM) {
  // Returning without Default keeps the press from the base button, so no click follows.
  if (!mvcGuardPermitsInput()) return 0;
  m_bPressed = 1;
  Invalidate();
  return Default();
}

LRESULT mvcIconButton::OnButtonUp(WPARAM, LPARAM) {
  // Cleared before Default, in which the base button may send BN_CLICKED and so run the click's
  // handlers.
  m_bPressed = 0;
  Invalidate();
  return Default();
}

// Only a capture this button still holds is released: one another window took meanwhile stays with it.
LRESULT mvcIconButton::OnCaptureChangedMsg(WPARAM, LPARAM) {
  m_bHot = 0;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  iRepaintNow();
  return Default();
}

LRESULT mvcIconButton::OnCancelModeMsg(WPARAM, LPARAM) {
  m_bHot = 0;
  iRepaintNow();
  return Default();
}

LRESULT mvcIconButton::OnDestroyMsg(WPARAM, LPARAM) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  return Default();
}

LRESULT mvcIconButton::OnEraseBackground(WPARAM, LPARAM) { return TRUE; }

// The click still reaches the parent: the reflected handler only drops the hover look.
BOOL mvcIconButton::OnClickedReflect() {
  m_bHot = 0;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  iRepaintNow();
  return FALSE;
}
