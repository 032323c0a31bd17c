// The header button: background from the texture or the theme, the theme's pressed and hover frames,
// the picture over the whole face, and the hover state following the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MemoryCanvas.h"
#include "mvcDrawItem.h"
#include "mvcHeaderButton.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/WinGdi.h"

namespace {

// One DrawItem call reduced to its four state arguments, so a test can check which look was asked
// for without reading pixels.
struct Frame {
  bool disabled, pressed, hover, checked;
};

// Takes the place of the theme's drawing service. DrawItem2 and DrawItem3 leave no trace, so the
// size of frames counts DrawItem calls alone.
class RecordingDrawItem : public mvcDrawItemInterface {
 public:
  void DrawItem(HDC, const RECT&, short disabled, short pressed, short hover, short checked, long, short, short,
                short) override {
    frames.push_back({disabled != 0, pressed != 0, hover != 0, checked != 0});
  }
  void DrawItem2(HDC, const RECT&, short, short) override {}
  void DrawItem3(HDC, const RECT&, short, short) override {}
  uint32_t GetHostColor3() override { return 0xFF102030; }
  void RefreshHostSettings(VARIANT*, VARIANT) override {}
  uint32_t GetHostColor1() override { return 0xFF000000; }
  std::vector<Frame> frames;
};

// The button is 40 x 24, the same size as the canvas, so one rectangle at the origin covers its
// whole face in Draw.
struct HeaderSetup : MemoryCanvas {
  HeaderSetup() : MemoryCanvas(40, 24) {
    mrv::ui::TestInput::Reset();
    parent = ::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
    created = button.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 34),
                            CWnd::FromHandle(parent), 3);
  }
  ~HeaderSetup() {
    // The service is set globally, not per button. Without this reset it would stay set for the
    // next test, and the test that draws without a service depends on there being none.
    SetDrawItem(nullptr);
    button.DestroyWindow();
    ::DestroyWindow(parent);
  }
  // Calls the button's DrawItem directly with a hand-filled structure, so no paint message is
  // involved. The operations must be read before Stop ends the recording.
  std::string Draw(UINT state) {
    mrv::ui::DrawRecording::Start(dc);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = dc;
    dis.itemState = state;
    dis.rcItem = RECT{0, 0, 40, 24};
    button.DrawItem(&dis);
    std::string ops = mrv::ui::DrawRecording::Ops(dc);
    mrv::ui::DrawRecording::Stop(dc);
    return ops;
  }
  HWND parent = nullptr;
  mvcHeaderButton button;
  BOOL created = FALSE;
};

}  // namespace

TEST(mvcHeaderButton, FramesFollowPressedAndHotState) {
  HeaderSetup f;
  ASSERT_TRUE(f.created);
  auto service = std::make_shared<RecordingDrawItem>();
  SetDrawItem(service);
  f.button.SetImages(std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB), nullptr);

  f.Draw(0);
  EXPECT_TRUE(service->frames.empty());
  f.Draw(ODS_SELECTED);
  ASSERT_EQ(service->frames.size(), 1u);
  EXPECT_TRUE(service->frames[0].pressed);
  EXPECT_FALSE(service->frames[0].hover);

  // Hover comes from the mouse position and not from the item state: the next Draw passes 0 and
  // still has to produce a hover frame.
  mrv::ui::TestInput::MouseMoveAt(mrv::ui::TestInput::ScreenPoint(f.button.m_hWnd));
  EXPECT_TRUE(f.button.IsHot());
  f.Draw(0);
  ASSERT_EQ(service->frames.size(), 2u);
  EXPECT_TRUE(service->frames[1].hover);
  EXPECT_FALSE(service->frames[1].pressed);

  // Leaving the button drops the hover look.
  mrv::ui::TestInput::MouseMoveAt(mrv::ui::TestInput::ScreenPoint(f.parent, POINT{200, 60}));
  // Point (200, 60) of the parent lies outside the button, which covers 10 to 50 across and 10 to
  // 34 down.
  EXPECT_FALSE(f.button.IsHot());
}

TEST(mvcHeaderButton, DrawsBackgroundThenPictureWithoutService) {
  HeaderSetup f;
  ASSERT_TRUE(f.created);
  f.button.SetImages(std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB), nullptr);
  std::string ops = f.Draw(ODS_SELECTED);  // no service: no frame, and nothing fails
  size_t fill = ops.find("FillRectangle");
  size_t image = ops.find("DrawImage");
  // Both searches are checked before the comparison, because npos is the largest size_t: with a
  // missing picture, "fill before image" would pass by itself.
  ASSERT_NE(fill, std::string::npos) << ops;
  ASSERT_NE(image, std::string::npos) << ops;
  EXPECT_LT(fill, image);
}
