// The picture view: background fill, colour and greyed pictures by enabled state, the first picture kept,
// and the tooltip made once.
#include <gtest/gtest.h>

#include <memory>

#include "MemoryCanvas.h"
#include "mvcPictureView.h"
#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"
#include "ui/draw/WinGdi.h"

namespace {

// A single colour throughout means one pixel is enough to tell which picture was drawn, and
// whether in colour or grey.
std::shared_ptr<Gdiplus::Bitmap> SolidPictureBitmap(Gdiplus::ARGB argb) {
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(argb));
  return bitmap;
}

// The view is 40 x 40 on a 48 x 48 canvas, so everything it paints fits and the last pixel of its
// own area is at (39, 39).
struct PictureViewSetup : MemoryCanvas {
  PictureViewSetup() : MemoryCanvas(48, 48) {
    parent = ::CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
    created = view.Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), CWnd::FromHandle(parent), 7);
  }
  ~PictureViewSetup() {
    view.DestroyWindow();
    ::DestroyWindow(parent);
  }
  // Paints the view afresh into the canvas before reading, so a change of picture, background or
  // enabled state shows at once without waiting for a paint message. Coordinates are those of the
  // view's client area.
  COLORREF PixelAt(int x, int y) {
    ::SendMessageW(view.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    return ::GetPixel(dc, x, y);
  }
  HWND parent = nullptr;
  mvcPictureView view;
  BOOL created = FALSE;
};

}  // namespace

TEST(mvcPictureView, FillsBackgroundAndDrawsNothingMoreWithoutPicture) {
  PictureViewSetup s;
  ASSERT_TRUE(s.created);
  EXPECT_EQ(s.PixelAt(5, 5), RGB(0xF7, 0xF7, 0xF7));
  s.view.SetBackground(0xFF102030);
  // The background is given as ARGB, with red in the higher byte, while GetPixel returns a
  // COLORREF with red in the lowest. RGB puts the parts in the right order for the comparison.
  EXPECT_EQ(s.PixelAt(5, 5), RGB(0x10, 0x20, 0x30));
  // The far corner shows that the fill covers the whole view and not just the part near the
  // origin.
  EXPECT_EQ(s.PixelAt(39, 39), RGB(0x10, 0x20, 0x30));
}

TEST(mvcPictureView, DisabledShowsGreyedPictureEnabledShowsColour) {
  PictureViewSetup s;
  ASSERT_TRUE(s.created);
  s.view.SetPicture(SolidPictureBitmap(0xFFFF0000));
  EXPECT_EQ(s.PixelAt(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(s.PixelAt(20, 20), RGB(0xF7, 0xF7, 0xF7));  // outside the 16 x 16 picture at the origin
  s.view.EnableWindow(FALSE);
  const COLORREF grey = s.PixelAt(5, 5);
  // Equal red, green and blue parts are what makes the pixel grey. The exact shade is left open.
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_NE(grey, RGB(255, 0, 0));
  s.view.EnableWindow(TRUE);
  // The greyed look must not overwrite the colour picture, as enabling the view brings the red
  // back.
  EXPECT_EQ(s.PixelAt(5, 5), RGB(255, 0, 0));
}

TEST(mvcPictureView, SecondPictureDoesNotReplaceTheFirst) {
  PictureViewSetup s;
  ASSERT_TRUE(s.created);
  s.view.SetPicture(SolidPictureBitmap(0xFFFF0000));
  s.view.SetPicture(SolidPictureBitmap(0xFF0000FF));
  // Still red: the blue picture from the second call is ignored.
  EXPECT_EQ(s.PixelAt(5, 5), RGB(255, 0, 0));
}

TEST(mvcPictureView, FirstToolTipTextCreatesTipLaterCallsOnlyChangeText) {
  PictureViewSetup s;
  ASSERT_TRUE(s.created);
  // Creating the view makes no tooltip; the first text does.
  EXPECT_FALSE(s.view.IsToolTipCreated());
  s.view.SetToolTipText(u"Body type");
  ASSERT_TRUE(s.view.IsToolTipCreated());
  CToolTipCtrl& tip = s.view.GetToolTip();
  // Kept for the comparison after the second text: an equal handle means that the tooltip window
  // was not made again.
  const HWND tipWindow = tip.m_hWnd;
  EXPECT_EQ(tip.GetToolCount(), 1);
  EXPECT_EQ(tip.GetMaxTipWidth(), 0xFFFFFF);
  EXPECT_EQ(tip.GetTipBkColor(), RGB(215, 218, 222));
  CString text;
  tip.GetText(text, &s.view);
  EXPECT_EQ(text, CString(u"Body type"));

  s.view.SetToolTipText(u"Process");
  EXPECT_EQ(tip.m_hWnd, tipWindow);
  // Registering the view a second time would have raised this to 2.
  EXPECT_EQ(tip.GetToolCount(), 1);
  tip.GetText(text, &s.view);
  EXPECT_EQ(text, CString(u"Process"));
  EXPECT_EQ(s.view.GetToolTipText(), CString(u"Process"));
}

namespace {
// The tooltip's own window procedure, held while the recording one is in its place.
WNDPROC g_tipProc = nullptr;
int g_relayed = 0;
// Counts the relayed mouse messages and then passes every message on, so the tooltip goes on
// working as usual.
LRESULT CALLBACK RecordingTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TTM_RELAYEVENT) ++g_relayed;
  return ::CallWindowProcW(g_tipProc, hwnd, message, wParam, lParam);
}
}  // namespace

TEST(mvcPictureView, MouseMovesReachTheTipOnceItExists) {
  PictureViewSetup s;
  ASSERT_TRUE(s.created);
  // The counter is global and would otherwise carry over if the test ran more than once in a
  // process.
  g_relayed = 0;
  ::SendMessageW(s.view.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));  // no tip yet: nothing to relay
  s.view.SetToolTipText(u"Body type");
  const HWND tip = s.view.GetToolTip().m_hWnd;
  // SetWindowLongPtrW returns the procedure it replaces. The recording procedure needs it to
  // forward messages, and the test puts it back after the second move.
  g_tipProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingTipProc)));
  ::SendMessageW(s.view.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
  ::SetWindowLongPtrW(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tipProc));
  EXPECT_EQ(g_relayed, 2);  // the view's own relay and the subclassing tool's, as on Windows
}
