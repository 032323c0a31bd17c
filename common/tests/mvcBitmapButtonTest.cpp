// The picture button: the greyed copy's pixel formula, the disabled look, hover reports to the parent and
// the guarded double click.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MemoryCanvas.h"
#include "TestWindows.h"
#include "mvcBitmapButton.h"
#include "mvcGuard.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace {

// Checks a picture button at two levels: the greyed copy as a plain pixel calculation, and the
// window with its drawing, hover reports and guarded double click. Solid bitmaps make each
// expected colour computable by hand. The setup joins a memory canvas with a parent and a button,
// so DrawCentre can call DrawItem directly and read the result back, while the parent logs the
// hover and command messages with their lParam.
std::vector<std::pair<UINT, LPARAM>> g_bitmapButtonParentMessages;

LRESULT CALLBACK BitmapButtonParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 105 || message == WM_USER + 106 || message == WM_COMMAND)
    g_bitmapButtonParentMessages.emplace_back(message, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

std::shared_ptr<Gdiplus::Bitmap> SolidButtonBitmap(Gdiplus::ARGB argb) {
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(argb));
  return bitmap;
}

struct BitmapButtonSetup : MemoryCanvas {
  // The canvas is the base class, so its dc exists before the button and outlives it.
  BitmapButtonSetup() : MemoryCanvas(48, 48) {
    g_bitmapButtonParentMessages.clear();
    parent = CreateTestWindow(u"mvcBitmapButtonTestParent", BitmapButtonParentProc, 300, 100);
    created = button.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 50),
                            CWnd::FromHandle(parent), 9);
  }
  ~BitmapButtonSetup() {
    mvcClearGuard();
    button.DestroyWindow();
    ::DestroyWindow(parent);
  }
  // The colour at the centre of the drawn button.
  COLORREF DrawCentre() {
    // itemState stays zero for each drawing, so the disabled look has to come from the state of
    // the window and not from ODS_DISABLED.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 16, 16};
    button.DrawItem(&dis);
    // One pixel inside the 16 x 16 item rectangle is enough, since the test pictures have a single
    // colour.
    return ::GetPixel(dc, 12, 12);
  }
  HWND parent = nullptr;
  mvcBitmapButton button;
  BOOL created = FALSE;
};

class BitmapButtonThrowingGuard : public mvcGuardUiInterface {
 public:
  // Throws the template exception, so the button must answer with the template reaction, the one
  // counted here.
  void Check() override { throw TemplateIsNotSafe(); }
  void OnEnvironmentNotSafe() override {}
  void OnTemplateNotSafe() override { ++calls; }
  int calls = 0;
};

}  // namespace

TEST(mvcBitmapButton, GreyedCopyFormulaAndOnly32Bit) {
  auto source = SolidButtonBitmap(0xC8649632);  // alpha 200, red 100, green 150, blue 50
  std::unique_ptr<Gdiplus::Bitmap> grey = mvcBitmapButton::MakeGreyedCopy(*source);
  ASSERT_NE(grey, nullptr);
  Gdiplus::Color pixel;
  grey->GetPixel(3, 3, &pixel);
  // 0.299 x 100 + 0.587 x 150 + 0.114 x 50 = 123.65; 200 x 0.4 = 80
  EXPECT_EQ(pixel.GetValue(), 0x507B7B7Bu);
  source->GetPixel(3, 3, &pixel);
  EXPECT_EQ(pixel.GetValue(), 0xC8649632u);  // the source is left as it was

  Gdiplus::Bitmap rgb(4, 4, PixelFormat24bppRGB);
  // Other formats are not converted but give a null pointer, so a caller has to test the result.
  EXPECT_EQ(mvcBitmapButton::MakeGreyedCopy(rgb), nullptr);
}

TEST(mvcBitmapButton, DisabledShowsGreyedImageOnTheButtonBackground) {
  BitmapButtonSetup f;
  ASSERT_TRUE(f.created);
  f.button.SetImage(SolidButtonBitmap(0xFF649632), 0xF7F7F7);
  const COLORREF enabled = f.DrawCentre();
  // The picture is opaque, so its colour must arrive exactly, with nothing of the background in
  // it.
  EXPECT_EQ(enabled, RGB(100, 150, 50));
  f.button.EnableWindow(FALSE);
  const COLORREF disabled = f.DrawCentre();
  // Both the grey and the background have equal channels, so their blend must have them too.
  EXPECT_EQ(GetRValue(disabled), GetGValue(disabled));
  EXPECT_EQ(GetGValue(disabled), GetBValue(disabled));
  // 0.4 x 123 + 0.6 x 247 = 197.4; the tolerance of 3 allows for rounding while blending.
  EXPECT_NEAR(GetRValue(disabled), 197, 3);  // 40 % of the grey (123) over the light background (247)
}

TEST(mvcBitmapButton, ReportsMouseOverAndOffToParent) {
  BitmapButtonSetup f;
  ASSERT_TRUE(f.created);
  // Both messages are sent by hand, so the result does not depend on where the real pointer is.
  f.button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
  f.button.SendMessage(WM_MOUSELEAVE, 0, 0);
  const LPARAM self = reinterpret_cast<LPARAM>(f.button.m_hWnd);
  // Exactly two entries: hovering must not produce a WM_COMMAND, which the parent would log as
  // well.
  ASSERT_EQ(g_bitmapButtonParentMessages.size(), 2u);
  EXPECT_EQ(g_bitmapButtonParentMessages[0], std::make_pair(UINT(WM_USER + 105), self));
  EXPECT_EQ(g_bitmapButtonParentMessages[1], std::make_pair(UINT(WM_USER + 106), self));
  ::ReleaseCapture();
}

TEST(mvcBitmapButton, GuardRefusingSwallowsDoubleClick) {
  BitmapButtonSetup f;
  ASSERT_TRUE(f.created);
  BitmapButtonThrowingGuard guard;
  mvcSetGuard(&guard);
  // Sent without a press before it, so the one reaction counted comes from the double click
  // itself.
  f.button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
  EXPECT_EQ(guard.calls, 1);
  EXPECT_EQ(f.button.GetState() & BST_PUSHED, 0u);
}
