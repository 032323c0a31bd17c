// The link text: painted blue (black when disabled), the hand cursor, clicks reported to the parent.
#include <gtest/gtest.h>

#include <vector>

#include "TestWindows.h"
#include "mvcStaticTextControl.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/Cursors.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/WinGdi.h"

using mrv::ui::TestInput;

namespace {

// Each test puts a link control under a parent window whose procedure stores every WM_USER + 109
// message in g_clicks, so a simulated click can be checked by its two parameters. Painting is
// checked by sending WM_PRINTCLIENT with a recorded memory DC and reading the attributes of the
// DrawText call instead of pixels. g_clicks is shared by the whole file, so the fixture empties it
// when it is built, and it resets TestInput when it goes.
struct Click {
  WPARAM x;
  LPARAM y;
};
std::vector<Click> g_clicks;

LRESULT StaticTextParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 109) {
    g_clicks.push_back({wParam, lParam});
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeStaticTextParent() {
  return CreateTestWindow(u"mvcStaticTextControlTestParent", StaticTextParentProc, 300, 100);
}

// Prints the control into a recording memory DC and answers its DrawText call.
mrv::ui::DrawCall PrintedText(HWND control) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 40);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  mrv::ui::DrawRecording::Start(dc);
  ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  // Stays default-constructed when the control draws no text, so the caller's comparisons fail;
  // with several DrawText calls the last one wins.
  mrv::ui::DrawCall text;
  for (const auto& call : mrv::ui::DrawRecording::Calls(dc))
    if (call.op == "DrawText") text = call;
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return text;
}

struct StaticTextFixture {
  StaticTextFixture() : parent(MakeStaticTextParent()) {
    link.Create(u"Open template", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 150, 30), CWnd::FromHandle(parent),
                100);
    link.CreateFonts();
    g_clicks.clear();
  }
  ~StaticTextFixture() {
    // The window goes while its C++ object is still alive, and before the parent would take it
    // along.
    link.DestroyWindow();
    ::DestroyWindow(parent);
    TestInput::Reset();
  }
  HWND parent;
  mvcStaticTextControl link;
};

}  // namespace

TEST(mvcStaticTextControl, DrawsUnderlinedBlueOrBlackWhenDisabled) {
  StaticTextFixture f;
  mrv::ui::DrawCall text = PrintedText(f.link.m_hWnd);
  EXPECT_EQ(text.text, u"Open template");
  EXPECT_EQ(text.color, RGB(0, 0, 255));
  EXPECT_EQ(text.bkMode, TRANSPARENT);
  EXPECT_EQ(text.flags, static_cast<UINT>(DT_WORDBREAK | DT_NOCLIP));
  // The control spans x from 10 to 150, so the text gets the full client width of 140.
  EXPECT_EQ(text.rect.right - text.rect.left, 140);

  f.link.EnableWindow(FALSE);
  EXPECT_EQ(PrintedText(f.link.m_hWnd).color, RGB(0, 0, 0));

  f.link.EnableWindow(TRUE);
  f.link.SetTextColor(RGB(200, 10, 10));
  EXPECT_EQ(PrintedText(f.link.m_hWnd).color, RGB(200, 10, 10));
}

TEST(mvcStaticTextControl, HandCursorAndTextHitFollowThePaint) {
  StaticTextFixture f;
  const POINT inside = TestInput::ScreenPoint(f.link.m_hWnd, POINT{20, 5});
  EXPECT_FALSE(f.link.IsCursorOverText());  // never painted
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  TestInput::MouseMoveAt(inside);
  EXPECT_EQ(mrv::ui::StandardCursorId(::GetCursor()), 32649u);  // the hand, even before the first paint

  // Called only for its side effect: the text hit test answered false before any paint and needs
  // this one.
  PrintedText(f.link.m_hWnd);
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  TestInput::MouseMoveAt(TestInput::ScreenPoint(f.link.m_hWnd, POINT{30, 6}));
  EXPECT_EQ(mrv::ui::StandardCursorId(::GetCursor()), 32649u);
  EXPECT_TRUE(f.link.IsCursorOverText());
}

TEST(mvcStaticTextControl, ClickIsReportedToTheParentWithItsPosition) {
  StaticTextFixture f;
  f.link.SetLinkId(7);
  EXPECT_EQ(f.link.GetLinkId(), 7);
  TestInput::Click(f.link.m_hWnd, POINT{12, 4});
  ASSERT_EQ(g_clicks.size(), 1u);
  // The client position arrives as x in wParam and y in lParam, not packed into one value.
  EXPECT_EQ(g_clicks[0].x, 12u);
  EXPECT_EQ(g_clicks[0].y, 4);
}
