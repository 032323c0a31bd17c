// The trend indicator: arrows loaded from the add-in's dashboard images, painted off-screen on the
// background colour; a missing image leaves the background only.
#include <gtest/gtest.h>

#include "mvcUpDownPicture.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/WinGdi.h"

namespace {

// A module folder holding the up arrow (3x2, red) and no down arrow.
struct ImageFolder {
  // Builds the folder tree level by level, as the path grows by one part each time round. The
  // first part is empty, so the temporary folder itself is made before anything below it.
  ImageFolder() {
    folder = mvuGetTempFileName(u"dir");
    CString path = folder;
    for (const char16_t* part : {u"", u"/resources", u"/mrvCostCommon", u"/mrvDashboard"}) {
      path += part;
      mvuCreateDirectory(path);
    }
    // Width and height differ, and both are smaller than the 10x8 picture, so a stretched or
    // transposed image would show in the pixel checks.
    Gdiplus::Bitmap up(3, 2, PixelFormat32bppARGB);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) up.SetPixel(x, y, Gdiplus::Color(255, 255, 0, 0));
    CLSID png{};
    mvuGetEncoderClsid(u"image/png", &png);
    // A constructor cannot use gtest's fatal assertions, so the result is kept for each test to
    // assert.
    saved = up.Save((path + u"/upArrow.png").GetString(), &png, nullptr) == Gdiplus::Ok;
  }
  ~ImageFolder() { mvuDeleteFolder(folder); }
  CString folder;
  bool saved = false;
};

// A 10x8 picture printed into a black memory DC that records its calls.
struct PrintedPicture {
  explicit PrintedPicture(const CString& folder) : picture(folder) {
    parent = ::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    picture.Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 8), CWnd::FromHandle(parent));
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    bitmap = ::CreateCompatibleBitmap(screen, 10, 8);
    ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bitmap);
  }
  // The bitmap must be selected out of the DC before it can be deleted, hence the old object goes
  // back first.
  ~PrintedPicture() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    picture.DestroyWindow();
    ::DestroyWindow(parent);
  }
  void Print() {
    // Black differs from the backgrounds the tests use, so a pixel that is still black was not
    // painted.
    RECT all{0, 0, 10, 8};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    mrv::ui::DrawRecording::Start(dc);
    picture.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    // The calls are read before recording stops, and the stop keeps later use of the DC out of the
    // record.
    ops = mrv::ui::DrawRecording::Ops(dc);
    mrv::ui::DrawRecording::Stop(dc);
  }
  COLORREF Pixel(int x, int y) const { return ::GetPixel(dc, x, y); }
  mvcUpDownPicture picture;
  HWND parent = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  std::string ops;
};

}  // namespace

TEST(mvcUpDownPicture, WithoutTheAddInLoadedHasNoImages) {
  mvcUpDownPicture picture;
  EXPECT_EQ(picture.m_pUp, nullptr);
  EXPECT_EQ(picture.m_pDown, nullptr);
  EXPECT_EQ(picture.m_pCurrent, nullptr);
  // Opaque white as ARGB, the background seen around the arrow until SetBackground is called.
  EXPECT_EQ(picture.m_crBack, 0xFFFFFFFFu);
}

TEST(mvcUpDownPicture, PaintsNothingUntilAnArrowIsShown) {
  ImageFolder images;
  ASSERT_TRUE(images.saved);
  PrintedPicture printed(images.folder);
  ASSERT_NE(printed.picture.m_pUp, nullptr);
  EXPECT_EQ(printed.picture.m_pDown, nullptr);
  printed.Print();
  EXPECT_EQ(printed.ops, "");
  EXPECT_EQ(printed.Pixel(0, 0), RGB(0, 0, 0));
}

TEST(mvcUpDownPicture, UpArrowDrawnAtItsSizeOnTheBackgroundInOneCopy) {
  ImageFolder images;
  ASSERT_TRUE(images.saved);
  PrintedPicture printed(images.folder);
  printed.picture.ShowUp();
  // m_pCurrent is a plain pointer to the image m_pUp owns, so it must not outlive it.
  EXPECT_EQ(printed.picture.m_pCurrent, printed.picture.m_pUp.get());
  printed.Print();
  EXPECT_EQ(printed.ops, "BitBlt\n");
  EXPECT_EQ(printed.Pixel(0, 0), RGB(255, 0, 0));
  // The image covers x 0 to 2 and y 0 to 1: (2,1) is its last pixel and (3,0) the first one beside
  // it.
  EXPECT_EQ(printed.Pixel(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(printed.Pixel(3, 0), RGB(255, 255, 255));
  EXPECT_EQ(printed.Pixel(9, 7), RGB(255, 255, 255));

  printed.picture.SetBackground(0xFF00FF00);
  printed.Print();
  EXPECT_EQ(printed.Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(printed.Pixel(9, 7), RGB(0, 255, 0));
}

TEST(mvcUpDownPicture, MissingDownArrowLeavesTheBackground) {
  ImageFolder images;
  ASSERT_TRUE(images.saved);
  PrintedPicture printed(images.folder);
  // The colour is ARGB, so this is blue; read as a COLORREF the low byte would be red.
  printed.picture.SetBackground(0xFF0000FF);
  printed.picture.ShowDown();
  // A null current image does not stop the paint here: the background is still filled.
  EXPECT_EQ(printed.picture.m_pCurrent, nullptr);
  printed.Print();
  EXPECT_EQ(printed.Pixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(printed.Pixel(9, 7), RGB(0, 0, 255));
}
