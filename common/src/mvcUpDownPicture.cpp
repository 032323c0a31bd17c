// The trend indicator picture.
#include "mvcUpDownPicture.h"

#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "base/Path.h"
#include "ui/WinUser.h"
#include "ui/draw/GdiplusGraphics.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

// Loads both arrow bitmaps at construction and paints the one m_pCurrent points to. ShowUp and
// ShowDown only switch that pointer, so the change appears at the next paint. WM_PAINT and
// WM_PRINTCLIENT both draw through PaintTo.
IMPLEMENT_DYNAMIC(mvcUpDownPicture, CStatic)

BEGIN_MESSAGE_MAP(mvcUpDownPicture, CStatic)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, &mvcUpDownPicture::OnPrintClient)
END_MESSAGE_MAP()

namespace {

std::unique_ptr<Gdiplus::Bitmap> LoadArrow(const CString& moduleFolder, const CString& relative) {
  // Without a folder the arrow stays null, and PaintTo then fills only the background.
  if (moduleFolder.IsEmpty()) return nullptr;
  return std::unique_ptr<Gdiplus::Bitmap>(mvuLoadBitmapCopy(mrv::path::Combine(moduleFolder, relative)));
}

}  // namespace

mvcUpDownPicture::mvcUpDownPicture() : mvcUpDownPicture(mvuGetModuleFolder(u"EstimatorPlugin.dll")) {}

mvcUpDownPicture::mvcUpDownPicture(const CString& moduleFolder)
    : m_pUp(LoadArrow(moduleFolder, u"resources/mrvCostCommon/mrvDashboard/upArrow.png")),
      m_pDown(LoadArrow(moduleFolder, u"resources/mrvCostCommon/mrvDashboard/downarrow.png")) {}

void mvcUpDownPicture::ShowUp() {
  // Borrowed from m_pUp, which keeps ownership.
  m_pCurrent = m_pUp.get();
  m_bArrowShown = true;
}

void mvcUpDownPicture::ShowDown() {
  m_pCurrent = m_pDown.get();
  m_bArrowShown = true;
}

void mvcUpDownPicture::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (dc) PaintTo(dc);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT mvcUpDownPicture::OnPrintClient(WPARAM wParam, LPARAM) {
  if (HDC dc = reinterpret_cast<HDC>(wParam)) PaintTo(dc);
  return 0;
}

void mvcUpDownPicture::PaintTo(HDC hdc) {
  if (!m_bArrowShown) return;
  RECT rc{};
  ::GetClientRect(m_hWnd, &rc);
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return;
  // Drawn off-screen first so the arrow never flickers over a bare background.
  HDC memory = ::CreateCompatibleDC(hdc);
  if (!memory) return;
  // Made from hdc, not memory: a new memory DC holds a monochrome bitmap, and a bitmap compatible
  // with it would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(hdc, width, height);
  if (!bitmap) {
    ::DeleteDC(memory);
    return;
  }
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  {
    // The inner block ends this object before the DC is copied from and deleted.
    Gdiplus::Graphics graphics(memory);
    graphics.Clear(Gdiplus::Color(m_crBack));
    // The explicit pixel size stops GDI+ from scaling by the image's stored resolution; a 16 by 16
    // bitmap covers 16 by 16 pixels.
    if (m_pCurrent)
      graphics.DrawImage(m_pCurrent, 0, 0, static_cast<INT>(m_pCurrent->GetWidth()),
                         static_cast<INT>(m_pCurrent->GetHeight()));
  }
  ::BitBlt(hdc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}
