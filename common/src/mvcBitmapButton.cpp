// The picture button: a plain and a greyed image list made once from a 32-bit bitmap, frames from the
// owner-draw service, hover reported to the parent.
#include "mvcBitmapButton.h"

#include <algorithm>

#include "ControlSupport.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItem.h"
#include "mvcGuard.h"
#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"
#include "ui/draw/ImageList.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

IMPLEMENT_DYNAMIC(mvcBitmapButton, CButton)

BEGIN_MESSAGE_MAP(mvcBitmapButton, CButton)
ON_MESSAGE(WM_MOUSEMOVE, &mvcBitmapButton::OnMouseMoveMsg)
ON_MESSAGE(WM_MOUSELEAVE, &mvcBitmapButton::OnMouseLeaveMsg)
ON_MESSAGE(WM_CAPTURECHANGED, &mvcBitmapButton::OnCaptureChangedMsg)
ON_MESSAGE(WM_LBUTTONDBLCLK, &mvcBitmapButton::OnGuardedDoubleClick)
ON_MESSAGE(WM_ERASEBKGND, &mvcBitmapButton::OnEraseBackground)
END_MESSAGE_MAP()

namespace {
constexpr UINT kMsgMouseOver = WM_USER + 105;
constexpr UINT kMsgMouseOff = WM_USER + 106;
}  // namespace

mvcBitmapButton::mvcBitmapButton()
    : m_pToolTip(nullptr), m_crBack(0), m_bChecked(0), m_bCaptured(0), m_bTracking(0) {}

std::unique_ptr<Gdiplus::Bitmap> mvcBitmapButton::MakeGreyedCopy(Gdiplus::Bitmap& bitmap) {
  if (bitmap.GetPixelFormat() != PixelFormat32bppARGB) return nullptr;
  std::unique_ptr<Gdiplus::Image> copy(bitmap.Clone());
  std::unique_ptr<Gdiplus::Bitmap> grey(dynamic_cast<Gdiplus::Bitmap*>(copy.get()));
  if (!grey) return nullptr;
  copy.release();
  const Gdiplus::Rect all(0, 0, static_cast<INT>(grey->GetWidth()), static_cast<INT>(grey->GetHeight()));
  Gdiplus::BitmapData data;
  if (grey->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok)
    return nullptr;
  for (UINT y = 0; y < data.Height; ++y) {
    BYTE* row = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    for (UINT x = 0; x < data.Width; ++x) {
      BYTE* px = row + x * 4;  // blue, green, red, alpha
      const BYTE g = static_cast<BYTE>(0.299 * px[2] + 0.587 * px[1] + 0.114 * px[0]);
      px[0] = px[1] = px[2] = g;
      px[3] = static_cast<BYTE>(px[3] * 0.4);
    }
  }
  grey->UnlockBits(&data);
  return grey;
}

void mvcBitmapButton::SetImage(const std::shared_ptr<Gdiplus::Bitmap>& bitmap, COLORREF crBack) {
  m_crBack = crBack;
  if (!bitmap) return;
  m_hBitmap.DeleteObject();
  m_hBitmap.Attach(BitmapHandleOf(*bitmap, 0xFF000000));
  const int width = static_cast<int>(bitmap->GetWidth());
  const int height = static_cast<int>(bitmap->GetHeight());
  if (!m_pNormalImages) {
    m_pNormalImages = std::make_unique<CImageList>();
    m_pNormalImages->Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 2);
  }
  if (!m_pDisabledImages) {
    m_pDisabledImages = std::make_unique<CImageList>();
    m_pDisabledImages->Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 2);
  }
  if (m_pNormalImages->GetImageCount() == 0 && m_pDisabledImages->GetImageCount() == 0) {
    if (std::unique_ptr<Gdiplus::Bitmap> grey = MakeGreyedCopy(*bitmap)) {
      // The copies lie on the button's background: a handle flattens the alpha, and transparent pixels laid
      // on black showed as a black square around the picture.
      const Gdiplus::ARGB back = 0xFF000000u | (GetRValue(m_crBack) << 16) | (GetGValue(m_crBack) << 8) | GetBValue(m_crBack);
      CBitmap plain;
      plain.Attach(BitmapHandleOf(*bitmap, back));
      m_pNormalImages->Add(&plain, static_cast<CBitmap*>(nullptr));
      CBitmap greyed;
      greyed.Attach(BitmapHandleOf(*grey, back));
      m_pDisabledImages->Add(&greyed, static_cast<CBitmap*>(nullptr));
    }
  }
  // The content is the square it paints (the button size for this DPI), not the bare picture: a window of
  // the picture's size cut that square off and showed the picture off centre.
  const int side = std::max({mvcGetButtonSize(), width, height});
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void mvcBitmapButton::SetChecked(int checked) {
  m_bChecked = checked ? 1 : 0;
  if (m_hWnd) Invalidate();
}

void mvcBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct) return;
  HDC dc = lpDrawItemStruct->hDC;
  CRect area(lpDrawItemStruct->rcItem);
  BITMAP info{};
  if (m_hBitmap.GetSafeHandle() && m_hBitmap.GetBitmap(&info)) {
    area.right = std::min<LONG>(area.right, area.left + info.bmWidth);
    area.bottom = std::min<LONG>(area.bottom, area.top + info.bmHeight);
  }
  const int side = std::max<int>({mvcGetButtonSize(), info.bmWidth, info.bmHeight});
  area.right = area.left + side;
  area.bottom = area.top + side;

  std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem();
  // Without the service the background given to SetImage stays (the face colour), never black.
  if (drawItem) m_crBack = mvcColorRefFromArgb(drawItem->GetHostColor3());
  HBRUSH back = ::CreateSolidBrush(m_crBack);
  ::FillRect(dc, &area, back);
  ::DeleteObject(back);

  const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
  if (drawItem) {
    const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) || m_bChecked;
    drawItem->DrawItem(dc, area, !enabled, pressed, m_bTracking != 0, m_bChecked != 0, 0, 0, 0, 0);
  } else {
    DrawPlainButtonFrame(dc, area, (lpDrawItemStruct->itemState & ODS_SELECTED) || m_bChecked || m_bTracking);
  }
  CImageList* list = enabled ? m_pNormalImages.get() : m_pDisabledImages.get();
  if (list && list->GetImageCount() > 0) {
    // The lists hold images of the bitmap's size.
    const int w = info.bmWidth;
    const int h = info.bmHeight;
    ::ImageList_Draw(list->GetSafeHandle(), 0, dc, area.left + (area.Width() - w) / 2,
                     area.top + (area.Height() - h) / 2, ILD_TRANSPARENT);
  }
}

LRESULT mvcBitmapButton::OnMouseMoveMsg(WPARAM, LPARAM lParam) {
  LRESULT result = Default();
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
    m_bTracking = 1;
  }
  CRect client;
  GetClientRect(&client);
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (!m_bCaptured) {
    ::SetCapture(m_hWnd);
    m_bCaptured = 1;
    Invalidate();
  } else if (!client.PtInRect(point)) {
    Invalidate();
    m_bCaptured = 0;
    ::ReleaseCapture();
  }
  RelayMouseMoveToToolTip(m_pToolTip, m_hWnd, lParam);
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, kMsgMouseOver, 0, reinterpret_cast<LPARAM>(m_hWnd));
  return result;
}

LRESULT mvcBitmapButton::OnMouseLeaveMsg(WPARAM, LPARAM) {
  m_bTracking = 0;
  Invalidate();
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, kMsgMouseOff, 0, reinterpret_cast<LPARAM>(m_hWnd));
  return 0;
}

// Only a capture this button still holds is released: one another window took meanwhile stays with it.
LRESULT mvcBitmapButton::OnCaptureChangedMsg(WPARAM, LPARAM) {
  Invalidate();
  m_bCaptured = 0;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  return Default();
}

LRESULT mvcBitmapButton::OnGuardedDoubleClick(WPARAM, LPARAM) {
  if (!mvcGuardPermitsInput()) return 0;
  return Default();
}

LRESULT mvcBitmapButton::OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
