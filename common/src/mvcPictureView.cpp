// The picture view: a plain and a greyed image list made from the first picture, a GDI+ background fill and
// a tooltip created on first use.
#include "mvcPictureView.h"

#include "ControlSupport.h"
#include "mvcBitmapButton.h"
#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/ImageList.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

// Shows one picture at the top left of a filled background, plain or greyed by whether the window
// is enabled at paint time. SetPicture turns the picture into two image lists, which iDraw reads
// for both painting and printing; a list that already holds an image is left alone, so later
// pictures change nothing once both are filled. The tooltip stands apart from this: it is created
// by the first SetToolTipText that succeeds and then fed by the mouse handler.
IMPLEMENT_DYNAMIC(mvcPictureView, CStatic)

BEGIN_MESSAGE_MAP(mvcPictureView, CStatic)
ON_MESSAGE(WM_PAINT, &mvcPictureView::OnPaintMsg)
ON_MESSAGE(WM_PRINTCLIENT, &mvcPictureView::OnPrintClient)
ON_MESSAGE(WM_MOUSEMOVE, &mvcPictureView::OnMouseMoveMsg)
END_MESSAGE_MAP()

namespace {

std::unique_ptr<CImageList> MakeList(int width, int height) {
  auto list = std::make_unique<CImageList>();
  list->Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 2);
  return list;
}

}  // namespace

mvcPictureView::mvcPictureView() : m_bTipCreated(0), m_argbBack(0xFFF7F7F7) {}

void mvcPictureView::SetPicture(const std::shared_ptr<Gdiplus::Bitmap>& pPicture) {
  if (!pPicture) return;
  const int width = static_cast<int>(pPicture->GetWidth());
  const int height = static_cast<int>(pPicture->GetHeight());
  if (!m_pNormalImages) m_pNormalImages = MakeList(width, height);
  if (!m_pDisabledImages) m_pDisabledImages = MakeList(width, height);
  if (m_pNormalImages->GetImageCount() == 0) {
    CBitmap plain;
    // The image list copies the pixels on Add, so plain may delete its handle when the block ends.
    plain.Attach(BitmapHandleOf(*pPicture, 0xFF000000));
    m_pNormalImages->Add(&plain, static_cast<CBitmap*>(nullptr));
  }
  if (m_pDisabledImages->GetImageCount() == 0) {
    // No greyed copy leaves the list empty: a disabled view then shows only its background, and
    // the next SetPicture tries again.
    if (std::unique_ptr<Gdiplus::Bitmap> grey = mvcBitmapButton::MakeGreyedCopy(*pPicture)) {
      CBitmap greyed;
      greyed.Attach(BitmapHandleOf(*grey, 0xFF000000));
      m_pDisabledImages->Add(&greyed, static_cast<CBitmap*>(nullptr));
    }
  }
}

void mvcPictureView::SetToolTipText(const CString& strTip) {
  m_strTip = strTip;
  if (m_bTipCreated) {
    m_toolTip.UpdateTipText(m_strTip, this);
    return;
  }
  // A failed Create leaves m_bTipCreated at 0, so the next call tries again with the new text.
  if (!m_toolTip.Create(this)) return;
  // Setting a maximum width also lets the tip show line breaks.
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(RGB(215, 218, 222));
  m_toolTip.AddTool(this, m_strTip);
  m_bTipCreated = 1;
}

LRESULT mvcPictureView::OnPaintMsg(WPARAM, LPARAM) {
  CPaintDC dc(this);
  iDraw(dc.m_hDC);
  return 0;
}

// Printing the client area (snapshots, tests) draws as the screen does.
LRESULT mvcPictureView::OnPrintClient(WPARAM wParam, LPARAM) {
  if (wParam) iDraw(reinterpret_cast<HDC>(wParam));
  return 0;
}

void mvcPictureView::iDraw(HDC hdc) {
  CRect area;
  GetClientRect(&area);
  {
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::SolidBrush back{Gdiplus::Color(m_argbBack)};
    graphics.FillRectangle(&back, 0, 0, area.Width(), area.Height());
  }
  CImageList* list = IsWindowEnabled() ? m_pNormalImages.get() : m_pDisabledImages.get();
  if (!list || list->GetImageCount() == 0) return;
  ::ImageList_Draw(list->GetSafeHandle(), 0, hdc, 0, 0, ILD_TRANSPARENT);
}

LRESULT mvcPictureView::OnMouseMoveMsg(WPARAM wParam, LPARAM lParam) {
  LRESULT result = Default();
  if (m_bTipCreated && m_toolTip.m_hWnd) {
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Hands the move on so that the tip can time its appearance.
    m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  return result;
}
