// The header button: picture over a textured or themed background, frames from the owner-draw service.
#include "mvcHeaderButton.h"

#include "ControlSupport.h"
#include "mvcDrawItem.h"
#include "ui/WinUser.h"

// Draws a button in layers and tracks whether the cursor is over it. DrawItem lays down the
// texture or plain colour, then the service's frame, the picture, a plain frame if there is no
// service, and the caption last. The mouse handlers keep m_bHot and invalidate the button when it
// changes, and the next DrawItem reads it.
IMPLEMENT_DYNAMIC(mvcHeaderButton, mvcBaseButton)

BEGIN_MESSAGE_MAP(mvcHeaderButton, mvcBaseButton)
ON_MESSAGE(WM_MOUSEMOVE, &mvcHeaderButton::OnHeaderMouseMove)
ON_MESSAGE(WM_MOUSELEAVE, &mvcHeaderButton::OnMouseLeaveMsg)
END_MESSAGE_MAP()

mvcHeaderButton::mvcHeaderButton() : m_bHot(0) {}

void mvcHeaderButton::SetImages(const std::shared_ptr<Gdiplus::Image>& image,
                                const std::shared_ptr<Gdiplus::Image>& texture) {
  m_pImage = image;
  m_pTexture = texture;
}

void mvcHeaderButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct) return;
  const RECT& item = lpDrawItemStruct->rcItem;
  const Gdiplus::Rect area(item.left, item.top, item.right - item.left, item.bottom - item.top);
  std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem();
  Gdiplus::Graphics graphics(lpDrawItemStruct->hDC);
  if (m_pTexture) {
    // The brush repeats the texture where the button is larger than the picture.
    Gdiplus::TextureBrush brush(m_pTexture.get());
    graphics.FillRectangle(&brush, area);
  } else {
    // GDI+ takes the theme's ARGB colour as it is; without the service the system face colour.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    Gdiplus::SolidBrush brush(drawItem ? Gdiplus::Color(drawItem->GetHostColor3())
                                       : Gdiplus::Color(255, GetRValue(face), GetGValue(face), GetBValue(face)));
    graphics.FillRectangle(&brush, area);
  }
  if (drawItem) {
    // Pressed wins over hot, and a button at rest gets no frame from the service.
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
      drawItem->DrawItem(lpDrawItemStruct->hDC, item, false, true, false, false, 0, 0, 0, 0);
    else if (m_bHot)
      drawItem->DrawItem(lpDrawItemStruct->hDC, item, false, false, true, false, 0, 0, 0, 0);
  }
  // The picture is stretched to the whole button, whatever its own proportions.
  if (m_pImage) graphics.DrawImage(m_pImage.get(), area.X, area.Y, area.Width, area.Height);
  if (!drawItem) DrawPlainButtonFrame(lpDrawItemStruct->hDC, item, (lpDrawItemStruct->itemState & ODS_SELECTED) || m_bHot);
  // The caption over the picture, so a header reads without one and a missing picture leaves the name.
  CString caption;
  GetWindowText(caption);
  if (!caption.IsEmpty()) {
    HDC dc = lpDrawItemStruct->hDC;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    // WM_GETFONT returns null when no font was set, so a stock font steps in. Font, mode and
    // colour are restored afterwards because the device context is borrowed.
    HGDIOBJ oldFont = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(
        dc, drawItem ? mvcColorRefFromArgb(drawItem->GetHostColor1()) : ::GetSysColor(COLOR_BTNTEXT));
    RECT text = item;
    ::DrawTextW(dc, caption.GetString(), caption.GetLength(), &text,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
  }
}

LRESULT mvcHeaderButton::OnHeaderMouseMove(WPARAM wParam, LPARAM lParam) {
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  // A window holding the mouse capture also receives moves from outside itself, so the real cursor
  // position decides.
  if (::WindowFromPoint(cursor) == m_hWnd) {
    if (!m_bHot) {
      m_bHot = 1;
      Invalidate();
      TRACKMOUSEEVENT track{};
      track.cbSize = sizeof(track);
      track.dwFlags = TME_LEAVE;
      // A leave request is used up by one WM_MOUSELEAVE, so it is made again each time the button
      // turns hot.
      track.hwndTrack = m_hWnd;
      ::TrackMouseEvent(&track);
    }
  } else if (m_bHot) {
    m_bHot = 0;
    Invalidate();
  }
  return OnMouseMoveMsg(wParam, lParam);
}

LRESULT mvcHeaderButton::OnMouseLeaveMsg(WPARAM, LPARAM) {
  // Without this reset the next move would find the button still hot and neither repaint it nor
  // ask for another leave message.
  m_bHot = 0;
  Invalidate();
  return 0;
}
