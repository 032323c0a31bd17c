// Painting of the standard controls through WM_PRINTCLIENT into a memory DC: the parent's WM_CTLCOLOR*
// brush, the bar of a progress control and the highlight of a selected list item.
#include <gtest/gtest.h>

#include "CtlTestSupport.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/ProgressControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/WinGdi.h"

using namespace ctltest;
using uitest::Recorder;

namespace {

// Paints `control` into a bitmap of its client size and reads pixels from it.
class Capture {
 public:
  explicit Capture(HWND control) {
    RECT rc{};
    ::GetClientRect(control, &rc);
    HDC screen = ::GetDC(nullptr);
    m_dc = ::CreateCompatibleDC(screen);
    m_bitmap = ::CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    ::ReleaseDC(nullptr, screen);
    m_old = ::SelectObject(m_dc, m_bitmap);
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_dc), 0);
  }
  ~Capture() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

}  // namespace

TEST(ControlPainting, UsesTheParentsCtlColorBrushAndFillsTheBar) {
  HWND parent = MakeParent();
  HBRUSH sky = ::CreateSolidBrush(0xFACE87);
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(sky);
    return std::nullopt;
  });
  HWND label = MakeControl(u"Static", SS_LEFT, {10, 10, 110, 30}, parent, 1, u"");
  {
    Capture c(label);
    EXPECT_EQ(c.At(50, 10), 0xFACE87u);
  }
  Recorder::SetHandler(parent, nullptr);

  HWND bar = MakeControl(PROGRESS_CLASSW, 0, {10, 40, 110, 60}, parent, 2);
  ::SendMessageW(bar, PBM_SETPOS, 50, 0);
  ::SendMessageW(bar, PBM_SETBARCOLOR, 0, 0x90EE90);
  {
    Capture c(bar);
    EXPECT_EQ(c.At(10, 10), 0x90EE90u);
    EXPECT_NE(c.At(90, 10), 0x90EE90u);
  }

  HWND list = MakeControl(u"ListBox", 0, {150, 10, 250, 110}, parent, 3);
  for (auto* t : {u"a", u"b"}) ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  ::SendMessageW(list, LB_SETCURSEL, 1, 0);
  {
    Capture c(list);
    EXPECT_EQ(c.At(90, 24), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(c.At(90, 8), ::GetSysColor(COLOR_WINDOW));
  }
  ::DestroyWindow(parent);
  ::DeleteObject(sky);
}
