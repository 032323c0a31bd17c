// Painting of the standard controls through WM_PRINTCLIENT into a memory DC: the parent's WM_CTLCOLOR*
// brush, the bar of a progress control, the highlight of a selected list item and the fonts labels use.
#include <gtest/gtest.h>

#include <algorithm>

#include "CtlTestSupport.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/ProgressControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/ctl/UpDownControl.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/WinGdi.h"

using namespace ctltest;
using uitest::Recorder;

namespace {

// Paints `control` into a bitmap of its client size and reads pixels from it.
class Capture {
 public:
  // The message is sent and not posted, so painting has finished when the constructor returns, and
  // At reads client coordinates directly. A capture is a snapshot: later changes to the control
  // need a new one. The bitmap is made from the screen DC because a new memory DC holds a
  // monochrome bitmap and would lose the colours.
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
  // The original bitmap goes back into the DC first, because a bitmap can't be deleted while it is
  // selected.
  ~Capture() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }
  // Rows from the first to the last holding a dark (text) pixel; 0 when there is none.
  int InkHeight(int width, int height) const {
    // Both start at -1 to mean "no ink yet". With dark pixels in rows 12 to 30 the result is 30 -
    // 12 + 1 = 19.
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        COLORREF c = At(x, y);
        // The three channels are summed, so a grey of 60 each (180) counts as ink and one of 70
        // each (210) does not.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    return first < 0 ? 0 : last - first + 1;
  }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

}  // namespace

TEST(ControlPainting, UsesTheParentsCtlColorBrushAndFillsTheBar) {
  HWND parent = MakeParent();
  // The parent's handler only lends this brush to the control, so it is deleted at the end of the
  // test, after the windows are gone.
  HBRUSH sky = ::CreateSolidBrush(0xFACE87);
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(sky);
    return std::nullopt;
  });
  // The text is empty so that the sampled pixel shows the background and not part of a letter.
  HWND label = MakeControl(u"Static", SS_LEFT, {10, 10, 110, 30}, parent, 1, u"");
  {
    Capture c(label);
    EXPECT_EQ(c.At(50, 10), 0xFACE87u);
  }
  Recorder::SetHandler(parent, nullptr);

  // The bar is 100 pixels wide and the default range is 0 to 100, so position 50 fills the left
  // half: x = 10 is inside the filled part and x = 90 is outside.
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
    // The column x = 90 lies well to the right of the one-letter texts. Row 24 falls in the second
    // item, which is selected, and row 8 in the first.
    EXPECT_EQ(c.At(90, 24), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(c.At(90, 8), ::GetSysColor(COLOR_WINDOW));
  }
  ::DestroyWindow(parent);
  ::DeleteObject(sky);
}

TEST(ControlPainting, LabelsAndCaptionsUseTheFontTheControlWasGiven) {
  HWND parent = MakeParent();
  // A negative height asks for a character height of 40 pixels, without the internal leading.
  HFONT big = ::CreateFontW(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
  struct Case {
    const char16_t* cls;
    DWORD style;
  };
  const Case cases[] = {{u"Static", SS_LEFT}, {u"Button", BS_PUSHBUTTON}, {u"Button", BS_AUTOCHECKBOX},
                        {u"Button", BS_GROUPBOX}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.cls[0] == u'S' ? "static " : "button ") << c.style);
    // "H" reaches up and "g" reaches below the baseline, so the ink covers nearly the whole height
    // of the font.
    HWND control = MakeControl(c.cls, c.style, {10, 10, 250, 90}, parent, ++id, u"Hg");
    int plain = 0, large = 0;
    {
      Capture capture(control);
      plain = capture.InkHeight(240, 80);
    }
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    {
      // The control is painted a second time because WM_SETFONT was sent after the first capture.
      Capture capture(control);
      large = capture.InkHeight(240, 80);
    }
    // Guards the comparison below: if the first capture held no ink at all, any large text would
    // pass it.
    EXPECT_GT(plain, 0);
    EXPECT_GT(large, plain + 10);
  }

  // Owner-drawn statics and buttons get a DC that already holds their font.
  HGDIOBJ seen[2] = {};
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg != WM_DRAWITEM) return std::nullopt;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    seen[dis->CtlType == ODT_BUTTON ? 1 : 0] = ::GetCurrentObject(dis->hDC, OBJ_FONT);
    return TRUE;
  });
  for (auto [cls, style] : {std::pair{u"Static", DWORD{SS_OWNERDRAW}}, std::pair{u"Button", DWORD{BS_OWNERDRAW}}}) {
    HWND control = MakeControl(cls, style, {10, 100, 110, 130}, parent, ++id);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    // Constructing the capture is the whole action: it makes the control paint, and the control
    // then sends WM_DRAWITEM to the parent.
    Capture capture(control);
  }
  EXPECT_EQ(seen[0], big);
  EXPECT_EQ(seen[1], big);
  Recorder::SetHandler(parent, nullptr);
  ::DestroyWindow(parent);
  ::DeleteObject(big);
}

TEST(ControlPainting, SpinArrowsAreMirrorImagesInsideOneOutline) {
  HWND parent = MakeParent();
  // Even and odd heights differ in how the halves divide. At 24 the upper half has 11 rows and the
  // lower 10; at 25 both have 11.
  for (int height : {24, 36, 25}) {
    SCOPED_TRACE(height);
    HWND spin = MakeControl(UPDOWN_CLASSW, 0, {10, 10, 26, 10 + height}, parent, 4);
    Capture c(spin);
    const int w = 16, mid = height / 2;
    const COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(c.At(0, mid - 3), line);             // the outline
    EXPECT_EQ(c.At(w / 2, mid), line);             // the divider, one pixel thick
    EXPECT_NE(c.At(w / 2, mid - 1), line);
    EXPECT_NE(c.At(w / 2, mid + 1), line);
    // The up half turned upside down is the down half.
    const int upTop = 1, upBottom = mid, downTop = mid + 1, downBottom = height - 1;
    // Only as many rows as the shorter half has can be compared.
    const int rows = std::min(upBottom - upTop, downBottom - downTop);
    int inkUp = 0, differing = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 1; x < w - 1; ++x) {
        // Rows are paired outwards from the divider, leaving out the extra row of a taller upper
        // half. At height 24, row 10 is compared with row 13 and row 1 with row 22. Arrow pixels
        // are recognised as pure black.
        const bool up = c.At(x, upBottom - 1 - y - (upBottom - upTop - rows)) == 0;
        const bool down = c.At(x, downTop + y) == 0;
        inkUp += up;
        differing += up != down;
      }
    // Two blank halves would also mirror each other, so some ink has to be present.
    EXPECT_GT(inkUp, 3);
    EXPECT_EQ(differing, 0);
    ::DestroyWindow(spin);
  }
  ::DestroyWindow(parent);
}

TEST(ControlPainting, ProgressShowsItsTroughAndOutlineApartFromTheWindow) {
  HWND parent = MakeParent();
  HWND bar = MakeControl(PROGRESS_CLASSW, 0, {10, 40, 110, 60}, parent, 2);
  ::SendMessageW(bar, PBM_SETPOS, 30, 0);
  // Position 30 of the default 0 to 100 fills about 30 of the 100 pixels, so x = 10 is filled and
  // x = 90 is empty.
  Capture c(bar);
  const COLORREF window = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_NE(c.At(0, 10), window);   // outline
  EXPECT_NE(c.At(90, 10), window);  // the empty trough
  EXPECT_NE(c.At(90, 10), c.At(0, 10));
  EXPECT_NE(c.At(10, 10), c.At(90, 10));  // filled part against trough
  ::DestroyWindow(parent);
}

TEST(ControlPainting, ControlsWithoutAFontDrawInTheRegularDialogFont) {
  HWND parent = MakeParent();
  struct Case {
    const char16_t* cls;
    DWORD style;
  } cases[] = {{u"Button", BS_PUSHBUTTON}, {u"Button", BS_AUTOCHECKBOX}, {u"Edit", 0}};
  int id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.cls[0] == u'E' ? "edit " : "button ") << c.style);
    // No WM_SETFONT follows, so the control has to choose its own font.
    HWND control = MakeControl(c.cls, c.style, {10, 10, 160, 40}, parent, ++id, u"Label");
    RECT rc{};
    ::GetClientRect(control, &rc);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // Recording has to begin before the paint message, as the test examines the drawing calls and
    // not the pixels.
    mrv::ui::DrawRecording::Start(dc);
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    int texts = 0;
    for (const mrv::ui::DrawCall& call : mrv::ui::DrawRecording::Calls(dc))
      if (call.op == "DrawText" && call.text == u"Label") {
        ++texts;
        EXPECT_EQ(call.fontWeight, FW_NORMAL);
      }
    // Exactly one matching call is required; with none, the weight check inside the loop would
    // never run and the test would pass without proving anything.
    EXPECT_EQ(texts, 1);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  ::DestroyWindow(parent);
}
