// GDI+ Graphics: fills and blending on images, images drawn at size and stretched, texture and gradient
// brushes, strings laid out with a format, measuring, and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "DrawTestSupport.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/Gdiplus.h"

using namespace Gdiplus;
using drawtest::FixedAdvance;
using drawtest::MemoryCanvas;

namespace {

// The drawing tests paint into a small bitmap or memory DC through Graphics and then read single
// pixels back, so each result is judged by its colour at coordinates picked to tell right from
// wrong placement. PixelAt reads through the bitmap itself and does not touch the Graphics that
// drew. The text tests work with a fixed advance of 7 pixels and a line of 14, which makes widths
// and line breaks exact numbers. The last tests check font lookup and conversion and the startup
// token without drawing.
ARGB PixelAt(Bitmap& b, int x, int y) {
  Color c;
  b.GetPixel(x, y, &c);
  return c.GetValue();
}

}  // namespace

TEST(Graphics, FillsBlendOverImagePixelsAndKeepUntouchedOnesExact) {
  Bitmap bmp(10, 10, PixelFormat32bppARGB);
  bmp.SetPixel(9, 9, Color(0x7D, 1, 2, 3));
  Graphics g(&bmp);
  ASSERT_EQ(g.Clear(Color(0xFFFFFFFF)), Ok);
  // Clear overwrites the whole bitmap, so the translucent pixel is set after it. Its small
  // channels reveal a needless trip through premultiplied colour: 1 * 125 / 255 rounds to 0 and
  // could not come back as 1.
  bmp.SetPixel(9, 9, Color(0x7D, 1, 2, 3));
  SolidBrush half(Color(0x80, 0, 0, 255));
  ASSERT_EQ(g.FillRectangle(&half, 0, 0, 5, 5), Ok);
  ARGB p = PixelAt(bmp, 2, 2);
  EXPECT_EQ(p >> 24, 0xFFu);
  // Alpha 0x80 is 128, so white keeps 255 - 128 = 127 of its red under the blue fill; the
  // tolerance of 1 leaves room for rounding.
  EXPECT_NEAR(int((p >> 16) & 0xFF), 127, 1);
  EXPECT_EQ(p & 0xFF, 0xFFu);
  EXPECT_EQ(PixelAt(bmp, 5, 5), 0xFFFFFFFFu) << "the fill covers [0, 5)";
  EXPECT_EQ(PixelAt(bmp, 9, 9), 0x7D010203u) << "an untouched translucent pixel keeps its value";
}

TEST(Graphics, DrawImageAtNaturalSizeAndStretched) {
  Bitmap arrow(2, 2, PixelFormat32bppARGB);
  arrow.SetPixel(0, 0, Color(255, 255, 0, 0));
  arrow.SetPixel(1, 0, Color(255, 0, 255, 0));
  arrow.SetPixel(0, 1, Color(0, 0, 0, 0));
  arrow.SetPixel(1, 1, Color(255, 0, 0, 255));
  Bitmap canvas(10, 10, PixelFormat32bppARGB);
  Graphics g(&canvas);
  g.Clear(Color(0xFFFFFFFF));
  ASSERT_EQ(g.DrawImage(&arrow, 1, 1), Ok);
  EXPECT_EQ(PixelAt(canvas, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(canvas, 2, 2), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(canvas, 1, 2), 0xFFFFFFFFu) << "transparent pixel shows the background";
  // Doubled without blending, each source pixel becomes a 2 x 2 block: red covers 4..5 and blue
  // 6..7 in both directions. A smoothing mode could mix colours at the block edges.
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  ASSERT_EQ(g.DrawImage(&arrow, Rect(4, 4, 4, 4)), Ok);
  EXPECT_EQ(PixelAt(canvas, 4, 4), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(canvas, 5, 5), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(canvas, 7, 7), 0xFF0000FFu);
  // Negative coordinates are clipped, not refused.
  EXPECT_EQ(g.DrawImage(&arrow, -1, -1), Ok);
  // With the origin at -1, only source pixel (1, 1) falls on the canvas, at (0, 0), and it is
  // blue.
  EXPECT_EQ(PixelAt(canvas, 0, 0), 0xFF0000FFu);
}

// The source is drawn once before the change and once after it, so pixels kept from the first
// drawing would show as a stale red at (1, 0). Each case changes the bitmap by a different route,
// and column 2 must stay red in all of them.
TEST(Graphics, AnImageDrawnAgainShowsEveryChangeMadeToItSince) {
  struct Case {
    const char* change;
    std::function<void(Bitmap&)> apply;
    ARGB at10, at20;  // the canvas at (1, 0) and (2, 0) after the second drawing
  };
  const ARGB red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
  const Case cases[] = {
      {"SetPixel", [](Bitmap& b) { b.SetPixel(1, 0, Color(blue)); }, blue, red},
      {"LockBits write",
       [](Bitmap& b) {
         Rect r(1, 0, 1, 1);
         BitmapData d;
         // The lock covers one pixel, so Scan0 points at (1, 0) and not at the start of the
         // bitmap. A failing ASSERT leaves only this lambda; the test then goes on to the second
         // drawing.
         ASSERT_EQ(b.LockBits(&r, ImageLockModeWrite, PixelFormat32bppARGB, &d), Ok);
         *static_cast<ARGB*>(d.Scan0) = green;
         ASSERT_EQ(b.UnlockBits(&d), Ok);
       },
       green, red},
      {"a fill by its own Graphics",
       [](Bitmap& b) {
         Graphics g(&b);
         SolidBrush brush{Color(blue)};
         ASSERT_EQ(g.FillRectangle(&brush, 1, 0, 1, 1), Ok);
       },
       blue, red},
      // Column 0 is blue: drawn one pixel to the right onto itself, columns 1 and 2 take columns 0 and 1.
      {"itself drawn onto itself",
       [](Bitmap& b) {
         Graphics g(&b);
         // Source and target overlap here. Copying in place from left to right would carry the
         // blue of column 0 on into column 2, which is why the case expects red there.
         ASSERT_EQ(g.DrawImage(&b, 1, 0), Ok);
       },
       blue, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Bitmap source(4, 1, PixelFormat32bppARGB);
    for (int x = 0; x < 4; ++x) source.SetPixel(x, 0, Color(x == 0 ? blue : red));
    Bitmap canvas(4, 1, PixelFormat32bppARGB);
    Graphics g(&canvas);
    ASSERT_EQ(g.DrawImage(&source, 0, 0), Ok);
    ASSERT_EQ(PixelAt(canvas, 1, 0), red);
    c.apply(source);
    ASSERT_EQ(g.DrawImage(&source, 0, 0), Ok);
    EXPECT_EQ(PixelAt(canvas, 1, 0), c.at10);
    EXPECT_EQ(PixelAt(canvas, 2, 0), c.at20);
  }
}

TEST(TextureBrush, TilesTheImageWithItsTransform) {
  Bitmap tile(2, 1, PixelFormat32bppARGB);
  tile.SetPixel(0, 0, Color(255, 255, 0, 0));
  tile.SetPixel(1, 0, Color(255, 0, 0, 255));
  TextureBrush brush(&tile, WrapModeTile);
  Bitmap canvas(6, 2, PixelFormat32bppARGB);
  Graphics g(&canvas);
  // The tile is 2 wide and 1 high, so the colour depends on x modulo 2 alone: x 3 gives column 1,
  // blue, and x 4 gives column 0, red.
  ASSERT_EQ(g.FillRectangle(&brush, 0, 0, 6, 2), Ok);
  EXPECT_EQ(PixelAt(canvas, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(canvas, 3, 1), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(canvas, 4, 1), 0xFFFF0000u);
  // The tile's origin moves to x 1, so canvas column 0 lies at tile column -1, which wraps round
  // to column 1.
  brush.TranslateTransform(1, 0);
  g.FillRectangle(&brush, 0, 0, 6, 2);
  EXPECT_EQ(PixelAt(canvas, 0, 0), 0xFF0000FFu) << "shifted by one";
  // The rotation would otherwise combine with the translation, and pixel (0, 0) would come out
  // red. On its own, the half turn takes the pixel centre (0.5, 0.5) to (-0.5, -0.5), again the
  // blue column.
  brush.ResetTransform();
  brush.RotateTransform(180);
  g.FillRectangle(&brush, 0, 0, 6, 2);
  EXPECT_EQ(PixelAt(canvas, 0, 0), 0xFF0000FFu) << "turned half way";
}

TEST(LinearGradientBrush, VerticalGradientRunsTopToBottom) {
  Bitmap canvas(4, 100, PixelFormat32bppARGB);
  Graphics g(&canvas);
  LinearGradientBrush brush(Rect(0, 0, 4, 100), Color(255, 0, 0, 0), Color(255, 200, 100, 0),
                            LinearGradientModeVertical);
  ASSERT_EQ(g.FillRectangle(&brush, 0, 0, 4, 100), Ok);
  // Red climbs from 0 to 200 over 100 rows, about 2 a row: near 0 in row 0, near 100 in row 50 and
  // near 199 in row 99.
  ARGB top = PixelAt(canvas, 2, 0), middle = PixelAt(canvas, 2, 50), bottom = PixelAt(canvas, 2, 99);
  EXPECT_LT((top >> 16) & 0xFF, 5u);
  EXPECT_NEAR(int((middle >> 16) & 0xFF), 100, 4);
  EXPECT_GT((bottom >> 16) & 0xFF, 195u);
  EXPECT_EQ(PixelAt(canvas, 0, 50), middle) << "constant along a row";
  Color colors[2];
  brush.GetLinearColors(colors);
  EXPECT_EQ(colors[1].GetValue(), 0xFFC86400u);
}

TEST(Graphics, DrawStringPlacesLinesByAlignmentAndTrimsWithEllipsis) {
  FixedAdvance fixed;
  MemoryCanvas canvas(200, 100);
  // Recording has to be on before the first string is drawn, since the checks further down expect
  // both strings among the calls.
  mrv::ui::DrawRecording::Start(canvas.dc);
  Graphics g(canvas.dc);
  Font font(FontFamily::GenericSansSerif(), 8, FontStyleBold, UnitPoint);
  ASSERT_EQ(font.GetLastStatus(), Ok);
  SolidBrush black(Color(255, 0, 0, 0));
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  ASSERT_EQ(g.DrawString(u"abcd", -1, &font, RectF(0, 0, 100, 40), &format, &black), Ok);
  // Four 7-pixel cells centred in 100: 36..64; one 14-pixel line centred in 40: 13..27.
  EXPECT_EQ(GetPixel(canvas.dc, 40, 20), RGB(0, 0, 0));
  // x 30 lies left of the text's start at 36, and y 10 in the next check lies above the line's top
  // at 13.
  EXPECT_EQ(GetPixel(canvas.dc, 30, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, 40, 10), RGB(255, 255, 255));
  StringFormat trimmed(StringFormatFlagsNoWrap);
  trimmed.SetTrimming(StringTrimmingEllipsisCharacter);
  // The dots count towards the width: "abcd..." is 7 cells, 49 pixels, and fits in 50, while one
  // more letter would need 56.
  ASSERT_EQ(g.DrawString(u"abcdefghij", 10, &font, RectF(0, 50, 50, 20), &trimmed, &black), Ok);
  auto calls = mrv::ui::DrawRecording::Calls(canvas.dc);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, u"abcd");
  EXPECT_EQ(calls[1].text, u"abcd...");
  EXPECT_EQ(calls[1].fontFace, u"Microsoft Sans Serif") << "the GDI+ font is recorded";
  EXPECT_EQ(calls[1].fontWeight, FW_BOLD);
  // 8 points at 96 DPI are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the minus sign marks a
  // character height rather than a cell height.
  EXPECT_EQ(calls[1].fontHeight, -11);
  mrv::ui::DrawRecording::Stop(canvas.dc);
}

TEST(Graphics, MeasureStringWrapsInTheLayoutWidth) {
  FixedAdvance fixed;
  Bitmap bmp(10, 10);
  Graphics g(&bmp);
  Font font(u"Segoe UI", 10, FontStyleRegular, UnitPixel);
  RectF box;
  INT fitted = 0, lines = 0;
  // The whole text needs 11 * 7 = 77 pixels and breaks at 70, leaving "aaa bbb" (49) above "ccc"
  // (21). The box takes the wider line and two line heights, and the layout height of 0 sets no
  // limit.
  ASSERT_EQ(g.MeasureString(u"aaa bbb ccc", -1, &font, RectF(0, 0, 70, 0), nullptr, &box, &fitted, &lines), Ok);
  EXPECT_EQ(box.Width, 49.0f);
  EXPECT_EQ(box.Height, 28.0f);
  EXPECT_EQ(lines, 2);
  SizeF size;
  // A layout width of 0 means unbounded, so the three letters stay on one line of 21 pixels.
  ASSERT_EQ(g.MeasureString(u"abc", 3, &font, SizeF(0, 0), nullptr, &size), Ok);
  EXPECT_EQ(size.Width, 21.0f);
  // Without a font: nothing measured.
  EXPECT_EQ(g.MeasureString(u"abc", 3, nullptr, PointF(0, 0), &box), InvalidParameter);
  // The box still held 49 x 28 from the first measurement, so these zeros show that the refused
  // call clears its output.
  EXPECT_EQ(box.Width, 0.0f);
  EXPECT_EQ(box.Height, 0.0f);
}

TEST(Graphics, NonFiniteRectanglesAreRefusedAndDrawNothing) {
  Bitmap bmp(4, 4, PixelFormat32bppARGB);
  Graphics g(&bmp);
  g.Clear(Color(0xFFFFFFFF));
  SolidBrush red(Color(255, 255, 0, 0));
  float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // NaN compares false with every number, so a plain test such as width <= 0 would let it through;
  // it takes an explicit finiteness check to refuse it.
  EXPECT_EQ(g.FillRectangle(&red, RectF(0, 0, nan, 4)), InvalidParameter);
  EXPECT_EQ(g.FillRectangle(&red, RectF(0, 0, inf, 4)), InvalidParameter);
  Font font(u"Tahoma", 8);
  EXPECT_EQ(g.DrawString(u"x", 1, &font, RectF(nan, 0, 4, 4), nullptr, &red), InvalidParameter);
  EXPECT_EQ(PixelAt(bmp, 1, 1), 0xFFFFFFFFu);
  // The last call on g was the refused DrawString, and its status is still there to read. The fill
  // that follows shows that an error does not block later drawing.
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(g.FillRectangle(&red, 0, 0, 2, 2), Ok) << "later calls still draw";
  EXPECT_EQ(PixelAt(bmp, 1, 1), 0xFFFF0000u);
}

TEST(FontFamily, UnknownFamiliesFailSoCallersFallBack) {
  FontFamily known(u"Segoe UI");
  EXPECT_EQ(known.GetLastStatus(), Ok);
  FontFamily unknown(u"Nonexistent Family");
  EXPECT_EQ(unknown.GetLastStatus(), FontFamilyNotFound);
  Font fallback(unknown.GetLastStatus() == Ok ? &unknown : FontFamily::GenericSansSerif(), 10);
  EXPECT_EQ(fallback.GetLastStatus(), Ok);
  LOGFONTW lf{};
  ASSERT_EQ(fallback.GetLogFontW(nullptr, &lf), Ok);
  // 10 * 96 / 72 = 13.33 rounds to 13.
  EXPECT_EQ(lf.lfHeight, -13) << "10 points at 96 DPI";
  // A GDI font converts with its face and size.
  HFONT hfont = CreateFontW(-16, 0, 0, 0, FW_BOLD, 1, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  Font fromGdi(nullptr, hfont);
  // The GDI height of -16 is taken as 16 pixels, not points, hence UnitPixel below. FW_BOLD and
  // the italic argument of 1 turn into the two style bits.
  EXPECT_EQ(fromGdi.GetSize(), 16.0f);
  EXPECT_EQ(fromGdi.GetUnit(), UnitPixel);
  EXPECT_EQ(fromGdi.GetStyle(), FontStyleBold | FontStyleItalic);
  DeleteObject(hfont);
}

TEST(GdiplusStartup, GivesATokenAndRefusesUnknownVersions) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  EXPECT_NE(token, 0u);
  GdiplusShutdown(token);
  input.GdiplusVersion = 7;
  // The refused start leaves nothing running, so no shutdown is paired with it.
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
}
