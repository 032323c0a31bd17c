// The icon button: nothing painted before it has an icon, the icon and caption layout, the hover frame,
// its preferred width, and clicks through the guard.
#include <gtest/gtest.h>

#include <vector>

#include "FixedTextScope.h"
#include "MemoryCanvas.h"
#include "TestWindows.h"
#include "mvcGuard.h"
#include "mvcIconButton.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/TextMeasure.h"
#include "ui/draw/WinGdi.h"

namespace {

// A global, because the window procedure has no way to reach the setup object. The setup sets it
// back to 0 before creating the windows.
int g_commands = 0;

LRESULT CALLBACK IconButtonParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) ++g_commands;
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The fixed text scope makes caption widths predictable at 7 pixels a character, which the
// expected numbers below build on. The button is as large as the canvas, 120 x 26.
struct IconButtonSetup : MemoryCanvas, FixedTextScope {
  IconButtonSetup() : MemoryCanvas(120, 26) {
    mrv::ui::TestInput::Reset();
    g_commands = 0;
    parent = CreateTestWindow(u"mvcIconButtonTestParent", IconButtonParentProc, 300, 100);
    created = button.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 130, 36),
                            CWnd::FromHandle(parent), 5);
  }
  ~IconButtonSetup() {
    // A test's guard is a local declared after the setup, so it is already destroyed when this
    // runs. Clearing it first keeps the messages sent by DestroyWindow from reaching a dead
    // object.
    mvcClearGuard();
    button.DestroyWindow();
    ::DestroyWindow(parent);
  }
  // The item state stays 0 here, so a pressed or hovered look in the result can come only from
  // what the button remembers of its own mouse messages.
  std::vector<mrv::ui::DrawCall> Draw() {
    mrv::ui::DrawRecording::Start(dc);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 120, 26};
    button.DrawItem(&dis);
    std::vector<mrv::ui::DrawCall> calls = mrv::ui::DrawRecording::Calls(dc);
    mrv::ui::DrawRecording::Stop(dc);
    return calls;
  }
  static std::shared_ptr<Gdiplus::Bitmap> Icon() {
    return std::make_shared<Gdiplus::Bitmap>(20, 20, PixelFormat32bppARGB);
  }
  HWND parent = nullptr;
  mvcIconButton button;
  BOOL created = FALSE;
};

int Count(const std::vector<mrv::ui::DrawCall>& calls, const std::string& op) {
  int n = 0;
  for (const auto& call : calls) n += call.op == op;
  return n;
}

// Refuses by throwing from Check, and counts how often the refusal is reported back through
// OnEnvironmentNotSafe.
class IconButtonThrowingGuard : public mvcGuardUiInterface {
 public:
  void Check() override { throw EnvironmentIsNotSafe(); }
  void OnEnvironmentNotSafe() override { ++calls; }
  void OnTemplateNotSafe() override {}
  int calls = 0;
};

}  // namespace

TEST(mvcIconButton, PaintsNothingBeforeSetIcon) {
  IconButtonSetup f;
  ASSERT_TRUE(f.created);
  f.button.SetText(u"Print");
  EXPECT_TRUE(f.Draw().empty());
  // A caption alone is not enough: both the painting and the width wait for SetIcon.
  EXPECT_EQ(f.button.GetPreferredWidth(), 0);
}

TEST(mvcIconButton, IconCaptionAndFrameLayout) {
  IconButtonSetup f;
  ASSERT_TRUE(f.created);
  f.button.SetText(u"Print");
  f.button.SetIcon(IconButtonSetup::Icon());
  // Five characters at 7 pixels make 35, plus 2 and the 20-pixel icon: 57.
  EXPECT_EQ(f.button.GetPreferredWidth(), 5 * 7 + 2 + 20);

  std::vector<mrv::ui::DrawCall> calls = f.Draw();
  // Both pointers lead into calls, so that vector must stay alive and unchanged while they are
  // used. If an operation occurs twice, the last one is kept.
  const mrv::ui::DrawCall* blit = nullptr;
  const mrv::ui::DrawCall* text = nullptr;
  for (const auto& call : calls) {
    if (call.op == "BitBlt") blit = &call;
    if (call.op == "DrawText") text = &call;
  }
  ASSERT_NE(blit, nullptr);
  EXPECT_EQ(blit->rect.left, 5);
  // Equal space above and below the icon: (26 - 20) / 2 = 3.
  EXPECT_EQ(blit->rect.top, 3);
  EXPECT_EQ(blit->rop, int(SRCAND));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, u"Print");
  // The icon's left edge 5 plus its width 20 leaves a gap of 4 before the caption.
  EXPECT_EQ(text->rect.left, 29);
  EXPECT_EQ(text->rect.top, 5);
  EXPECT_EQ(text->bkMode, TRANSPARENT);
  EXPECT_EQ(text->color, RGB(0, 0, 0));
  EXPECT_EQ(text->flags & DT_CENTER, 0u);
  // Taken as the baseline, so the hover checks compare against it and do not depend on how many
  // frames the plain look draws.
  const int plainFrames = Count(calls, "FrameRgn");

  // Hovered: a second, highlighted frame.
  f.button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(Count(f.Draw(), "FrameRgn"), plainFrames + 1);
  // Pressed: no hover frame.
  f.button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(Count(f.Draw(), "FrameRgn"), plainFrames);
  f.button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ::ReleaseCapture();
}

TEST(mvcIconButton, EllipsisKeepsTheIconWidthFree) {
  IconButtonSetup f;
  ASSERT_TRUE(f.created);
  f.button.SetText(u"Export the cost report");  // 22 x 7 px in 120 px less the 20-px icon
  f.button.SetIcon(IconButtonSetup::Icon());
  f.button.SetEllipsis(1);
  int texts = 0;
  for (const auto& call : f.Draw()) {
    if (call.op != "DrawText") continue;
    ++texts;
    // The result has 14 characters, 98 pixels, and fits the 100 that remain beside the icon. One
    // more character would need 105.
    EXPECT_EQ(call.text, u"Export the ...");
  }
  // Without this count the loop would also pass if no text were drawn at all.
  EXPECT_EQ(texts, 1);
}

TEST(mvcIconButton, WithoutBitmapTheCaptionIsCentred) {
  IconButtonSetup f;
  ASSERT_TRUE(f.created);
  f.button.SetText(u"Print");
  f.button.SetIcon(nullptr);
  // SetIcon with null still counts as setting the icon: the width is now 35 + 2 = 37, where it was
  // 0 before the call.
  EXPECT_EQ(f.button.GetPreferredWidth(), 5 * 7 + 2);
  for (const auto& call : f.Draw()) {
    EXPECT_NE(call.op, "BitBlt");
    if (call.op == "DrawText") {
      EXPECT_EQ(call.rect.left, 5);
      EXPECT_NE(call.flags & DT_CENTER, 0u);
    }
  }
}

TEST(mvcIconButton, ClickReachesParentUnlessGuardRefuses) {
  IconButtonSetup f;
  ASSERT_TRUE(f.created);
  f.button.SetIcon(IconButtonSetup::Icon());
  mrv::ui::TestInput::Click(f.button.m_hWnd);
  EXPECT_EQ(g_commands, 1);
  // A finished click must have given the mouse capture back, or later mouse input would still go
  // to the button.
  EXPECT_EQ(::GetCapture(), nullptr);

  IconButtonThrowingGuard guard;
  mvcSetGuard(&guard);
  f.button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  f.button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // The count stays at the 1 from the first click, so the refused press and release sent no
  // command.
  EXPECT_EQ(g_commands, 1);
  EXPECT_EQ(guard.calls, 1);
  // A refusal must not leave the button looking pressed either.
  EXPECT_EQ(f.button.GetState() & BST_PUSHED, 0u);
}
