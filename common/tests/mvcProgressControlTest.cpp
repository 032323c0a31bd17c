// The progress bar with text: the text is drawn after the bar, transparent, into the given rectangle.
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "mvcProgressControl.h"
#include "ui/WinUser.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/WinGdi.h"

namespace {

HWND MakeProgressParent() {
  return CreateTestWindow(u"mvcProgressControlTestParent", ::DefWindowProcW, 300, 100);
}

// Prints the control into a recording memory DC and answers the calls made.
std::vector<mrv::ui::DrawCall> Print(HWND control) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 20);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  mrv::ui::DrawRecording::Start(dc);
  ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  std::vector<mrv::ui::DrawCall> calls = mrv::ui::DrawRecording::Calls(dc);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return calls;
}

}  // namespace

TEST(mvcProgressControl, DrawsItsTextOverTheBar) {
  HWND parent = MakeProgressParent();
  mvcProgressControl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), CWnd::FromHandle(parent), 1));
  bar.SetRange32(0, 100);
  bar.SetPos(60);

  std::vector<mrv::ui::DrawCall> plain = Print(bar.m_hWnd);
  ASSERT_FALSE(plain.empty());
  for (const auto& call : plain) EXPECT_NE(call.op, "DrawText");  // no text: a plain bar

  bar.SetText(u"Costing bodies", CRect(60, 2, 140, 18));
  std::vector<mrv::ui::DrawCall> withText = Print(bar.m_hWnd);
  ASSERT_EQ(withText.size(), plain.size() + 1);
  const mrv::ui::DrawCall& text = withText.back();  // after the bar, so it stays visible over it
  EXPECT_EQ(text.op, "DrawText");
  EXPECT_EQ(text.text, u"Costing bodies");
  EXPECT_EQ(text.bkMode, TRANSPARENT);
  EXPECT_EQ(text.flags, 0u);
  EXPECT_EQ(text.rect.left, 60);
  EXPECT_EQ(text.rect.top, 2);

  ::SendMessageW(bar.m_hWnd, WM_PAINT, 0, 0);  // the screen paint takes the same path
  bar.DestroyWindow();
  ::DestroyWindow(parent);
}
