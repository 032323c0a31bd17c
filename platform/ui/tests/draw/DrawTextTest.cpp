// Text layout and measurement: DrawText rectangles and breaks, ellipsis, prefixes, extents and metrics,
// in the fixed-advance mode (7 x 14) and with the bundled face.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "ui/WindowSystem.h"
#include "ui/draw/CDC.h"
#include "ui/draw/DrawRecording.h"

using drawtest::FixedAdvance;
using drawtest::MemoryCanvas;

namespace {

RECT CalcRect(HDC dc, const char16_t* text, int width, UINT format) {
  RECT r{10, 20, 10 + width, 20};
  DrawTextW(dc, text, -1, &r, format | DT_CALCRECT);
  return r;
}

}  // namespace

TEST(DrawTextW, CalcRectInFixedAdvanceMode) {
  FixedAdvance fixed;
  MemoryCanvas canvas(200, 100);
  struct Case {
    const char16_t* text;
    int width;
    UINT format;
    int expectWidth;
    int expectHeight;
  } cases[] = {
      {u"aaa bbb ccc", 70, DT_WORDBREAK, 49, 28},                // break at the space; trailing space dropped
      {u"aaaaaaaaaa", 70, DT_WORDBREAK, 70, 14},                 // exact fit stays on one line
      {u"aaaaaaaaaaaa", 70, DT_WORDBREAK, 84, 14},               // an overlong word stays whole and widens
      {u"aaaaaaaaaaaa", 70, DT_WORDBREAK | DT_EDITCONTROL, 70, 28},  // ... unless cut as an edit control cuts
      {u"aaa bbb ccc", 70, DT_WORDBREAK | DT_SINGLELINE, 77, 14},    // single line ignores word breaks
      {u"aaa bbb ccc", 70, 0, 77, 14},                           // no word break: one line per paragraph
      {u"a\nbb", 70, 0, 14, 28},
      {u"", 70, DT_WORDBREAK, 0, 14},                            // empty text is one empty line
      {u"&File", 70, DT_SINGLELINE, 28, 14},                     // the prefix is not drawn
      {u"&&x", 70, DT_SINGLELINE, 14, 14},                       // a doubled prefix is one "&"
      {u"&File", 70, DT_SINGLELINE | DT_NOPREFIX, 35, 14},
      {u"a\tb", 200, DT_EXPANDTABS | DT_SINGLELINE, 63, 14},     // tab to the next 8-character stop
      {u"ab\U0001F600", 70, DT_SINGLELINE, 28, 14},              // a surrogate pair counts two units
      {u"\u898B\u7A4D\u308A\u306E\u8A08\u7B97\u7D50\u679C", 35, DT_WORDBREAK, 35, 28},  // ideographs break anywhere
  };
  for (const auto& c : cases) {
    RECT r = CalcRect(canvas.dc, c.text, c.width, c.format);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, c.expectWidth) << "width of \"" << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << "\"";
    EXPECT_EQ(r.bottom - r.top, c.expectHeight) << "height, format " << std::hex << c.format;
  }
}

TEST(DrawTextW, EndEllipsisAtBoundaryWidths) {
  FixedAdvance fixed;
  MemoryCanvas canvas(200, 40);
  struct Case {
    const char16_t* text;
    int width;
    const char16_t* drawn;
  } cases[] = {
      {u"abcdefghij", 70, u"abcdefghij"},    // fits exactly
      {u"abcdefghij", 69, u"abcdef..."},     // one pixel short
      {u"abcdefghij", 21, u"..."},           // room for the ellipsis only
      {u"abcdefghij", 10, u"..."},           // not even that: the ellipsis alone
      {u"a\U0001F600bcd", 41, u"a..."},      // never half a surrogate pair
  };
  for (const auto& c : cases) {
    mrv::ui::DrawRecording::Start(canvas.dc);
    RECT r{0, 0, c.width, 14};
    DrawTextW(canvas.dc, c.text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    auto calls = mrv::ui::DrawRecording::Calls(canvas.dc);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, std::u16string(c.drawn)) << "width " << c.width;
  }
  mrv::ui::DrawRecording::Stop(canvas.dc);
}

TEST(DrawTextW, SameRectangleOnTwoRunsInBothModes) {
  const char16_t* text = u"The quick brown fox jumps over the lazy dog and keeps running";
  for (bool fixedMode : {true, false}) {
    if (fixedMode) mrv::ui::TextMeasure::SetFixedAdvance();
    MemoryCanvas canvas(300, 200);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, u"Segoe UI");
    HGDIOBJ old = SelectObject(canvas.dc, font);
    RECT first = CalcRect(canvas.dc, text, 120, DT_WORDBREAK);
    RECT second = CalcRect(canvas.dc, text, 120, DT_WORDBREAK);
    EXPECT_TRUE(EqualRect(&first, &second));
    EXPECT_GT(first.bottom - first.top, 14) << "wraps onto several lines";
    EXPECT_LE(first.right - first.left, 120);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    mrv::ui::TextMeasure::SetRealFonts();
  }
}

TEST(DrawTextW, VerticalCentreAndAlignmentPlaceTheText) {
  FixedAdvance fixed;
  MemoryCanvas canvas(100, 40);
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT r{0, 0, 100, 40};
  // Returns the offset from the top to the bottom of the text.
  EXPECT_EQ(DrawTextW(canvas.dc, u"ab", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT), 13 + 14);
  // Fixed mode draws blocks: the last cell (86..99) has ink, the first column has none.
  EXPECT_EQ(GetPixel(canvas.dc, 90, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 2, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, 90, 5), RGB(255, 255, 255));
}

TEST(GetTextExtentPoint32W, CountsUtf16UnitsInFixedMode) {
  FixedAdvance fixed;
  MemoryCanvas canvas(10, 10);
  SIZE s{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"ab\U0001F600", 4, &s));
  EXPECT_EQ(s.cx, 28);
  EXPECT_EQ(s.cy, 14);
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"", 0, &s));
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 14);
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc, u"x", -1, &s));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 14);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
}

TEST(GetTextMetricsW, RealFaceIsDeterministicAndKeepsTheRequestedName) {
  MemoryCanvas canvas(10, 10);
  struct Face {
    const char16_t* name;
  } faces[] = {{u"Segoe UI"}, {u"Tahoma"}, {u"MS Shell Dlg"}, {u"No Such Face"}};
  SIZE reference{};
  for (const auto& f : faces) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, f.name);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    char16_t face[LF_FACESIZE] = {};
    GetTextFaceW(canvas.dc, LF_FACESIZE, face);
    EXPECT_EQ(std::u16string(face), std::u16string(f.name));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 18);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    SIZE s{};
    GetTextExtentPoint32W(canvas.dc, u"Estimate 123", 12, &s);
    // Every face, known or not, is the one bundled face.
    if (reference.cx == 0) reference = s;
    EXPECT_EQ(s.cx, reference.cx) << std::string(f.name, f.name + 3);
    EXPECT_EQ(s.cy, tm.tmHeight);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
  }
  // Bold is wider than regular; a narrower lfWidth is narrower.
  auto width = [&](int weight, int lfWidth) {
    HFONT font = CreateFontW(-12, lfWidth, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    HGDIOBJ old = SelectObject(canvas.dc, font);
    SIZE s{};
    GetTextExtentPoint32W(canvas.dc, u"Estimate 123", 12, &s);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    return s.cx;
  };
  EXPECT_GT(width(FW_BOLD, 0), width(FW_NORMAL, 0));
  EXPECT_LT(width(FW_NORMAL, 4), width(FW_NORMAL, 0));
}

TEST(CFont, CreatePointFontFollowsTheDpi) {
  struct Case {
    int dpi;
    LONG height;
  } cases[] = {{96, -11}, {120, -13}, {144, -16}, {192, -21}};
  for (const auto& c : cases) {
    mrv::ui::WindowSystem::SetDpi(c.dpi);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, u"Segoe UI"));
    LOGFONTW lf{};
    ASSERT_EQ(font.GetLogFont(&lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, c.height) << c.dpi;
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Segoe UI");
    MemoryCanvas canvas(1, 1);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), c.dpi);
  }
  mrv::ui::WindowSystem::SetDpi(96);
}

namespace {

// The pixels a label leaves on a fresh white canvas in the given font.
std::vector<COLORREF> LabelPixels(const char16_t* text, int height, int weight) {
  MemoryCanvas canvas(120, 20);
  HFONT font = CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
  HGDIOBJ old = SelectObject(canvas.dc, font);
  TextOutW(canvas.dc, 2, 2, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
  std::vector<COLORREF> px;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) px.push_back(GetPixel(canvas.dc, x, y));
  SelectObject(canvas.dc, old);
  DeleteObject(font);
  return px;
}

}  // namespace

TEST(TextOutW, AKeptLabelDrawsAsFreshlyShapedInItsOwnFont) {
  const auto first = LabelPixels(u"Material cost", -12, FW_NORMAL);
  // The same text in other fonts is its own picture, not the kept one.
  EXPECT_NE(LabelPixels(u"Material cost", -12, FW_BOLD), first);
  EXPECT_NE(LabelPixels(u"Material cost", -15, FW_NORMAL), first);
  // Enough other labels to turn the kept ones over, then the first again.
  MemoryCanvas scratch(200, 20);
  for (int i = 0; i < 2100; ++i) {
    std::u16string t = u"Label ";
    for (int n = i; n; n /= 10) t.push_back(char16_t(u'0' + n % 10));
    TextOutW(scratch.dc, 0, 0, t.c_str(), static_cast<int>(t.size()));
  }
  EXPECT_EQ(LabelPixels(u"Material cost", -12, FW_NORMAL), first);
}

namespace {

// A label drawn on stripes of colours (so the text's blending shows), then `after` on the same DC, read back
// whole.
std::vector<COLORREF> LabelOverStripes(const std::u16string& text, const LOGFONTW& lf, COLORREF colour, RECT at,
                                       UINT format, const std::function<void(HDC)>& after = {}) {
  constexpr int kWidth = 200, kHeight = 40;
  MemoryCanvas canvas(kWidth, kHeight);
  const COLORREF stripes[] = {RGB(255, 255, 255), RGB(30, 60, 90), RGB(200, 180, 20), RGB(0, 0, 0)};
  for (int x = 0; x < kWidth; x += 3) {
    RECT r{x, 0, x + 3, kHeight};
    HBRUSH b = CreateSolidBrush(stripes[(x / 3) % 4]);
    FillRect(canvas.dc, &r, b);
    DeleteObject(b);
  }
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, colour);
  DrawTextW(canvas.dc, text.c_str(), static_cast<int>(text.size()), &at, format);
  if (after) after(canvas.dc);
  std::vector<COLORREF> px;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) px.push_back(GetPixel(canvas.dc, x, y));
  SelectObject(canvas.dc, old);
  DeleteObject(font);
  return px;
}

}  // namespace

TEST(DrawTextW, ARepeatedLabelDrawsTheSamePixelsAsItsFirstDraw) {
  // The first draw shapes and paints the glyphs; later draws of the same text in the same font may take a
  // kept coverage instead. Every case draws a text no other case draws, three times.
  struct Case {
    const char16_t* what;
    std::u16string text;
    int height;
    int weight;
    bool italic;
    bool underline;
    COLORREF colour;
    RECT at;
    UINT format;
  } cases[] = {
      {u"plain", u"Operation A - milling pocket", -12, FW_NORMAL, false, false, RGB(0, 0, 0), {4, 4, 156, 24},
       DT_SINGLELINE | DT_NOPREFIX},
      {u"coloured, bold, centred", u"Bold label 1", -15, FW_BOLD, false, false, RGB(24, 144, 255), {0, 0, 160, 40},
       DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX},
      {u"italic glyphs overlap", u"Italic fwy/fjord", -16, FW_NORMAL, true, false, RGB(250, 250, 250), {3, 5, 150, 35},
       DT_SINGLELINE | DT_NOPREFIX},
      {u"cut by its rectangle", u"Clipped through glyphs", -14, FW_NORMAL, false, false, RGB(128, 0, 64), {-7, -6, 61, 9},
       DT_SINGLELINE | DT_NOPREFIX},
      {u"partly off the canvas", u"Off the edge here", -12, FW_NORMAL, false, false, RGB(0, 0, 0), {110, 30, 300, 60},
       DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP},
      {u"end ellipsis", u"A label far too long for its cell", -12, FW_NORMAL, false, false, RGB(0, 100, 0),
       {2, 2, 90, 20}, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX},
      {u"prefix underline", u"&File name", -12, FW_NORMAL, false, false, RGB(0, 0, 0), {2, 2, 150, 20}, DT_SINGLELINE},
      {u"underlined font", u"Underlined face", -12, FW_NORMAL, false, true, RGB(0, 0, 0), {2, 2, 150, 20},
       DT_SINGLELINE | DT_NOPREFIX},
      {u"two lines", u"First line\nsecond line", -12, FW_NORMAL, false, false, RGB(90, 0, 0), {2, 2, 150, 40},
       DT_NOPREFIX},
      {u"two scripts", u"Cost \u05E2\u05DC\u05D5\u05EA total", -12, FW_NORMAL, false, false, RGB(0, 0, 0),
       {2, 2, 150, 20}, DT_SINGLELINE | DT_NOPREFIX},
      {u"a glyph the face lacks", u"Missing \uE000 glyph", -12, FW_NORMAL, false, false, RGB(0, 0, 0), {2, 2, 150, 20},
       DT_SINGLELINE | DT_NOPREFIX},
  };
  for (const auto& c : cases) {
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    lf.lfUnderline = c.underline;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Segoe UI", 9);
    const std::string what(c.what, c.what + std::char_traits<char16_t>::length(c.what));
    const auto first = LabelOverStripes(c.text, lf, c.colour, c.at, c.format);
    EXPECT_NE(std::count(first.begin(), first.end(), c.colour), 0) << what << ": nothing drawn";
    for (int again = 0; again < 2; ++again)
      EXPECT_TRUE(LabelOverStripes(c.text, lf, c.colour, c.at, c.format) == first) << what << ", draw " << again + 2;
  }
}

namespace {

// A text drawn at (4, 3) on stripes: plainly, or with a prefix underline under its first character, which
// takes the glyph path through the text's whole layout. The plain one gets the same underline drawn after it.
std::vector<COLORREF> FirstUnderlinedOverStripes(const std::u16string& number, const LOGFONTW& lf, COLORREF colour,
                                        bool throughLayout) {
  const RECT at{4, 3, 200, 40};
  if (throughLayout) return LabelOverStripes(u"&" + number, lf, colour, at, DT_SINGLELINE);
  return LabelOverStripes(number, lf, colour, at, DT_SINGLELINE | DT_NOPREFIX, [&](HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE first{};
    GetTextExtentPoint32W(dc, number.c_str(), 1, &first);
    const RECT line{at.left, at.top + tm.tmAscent + 1, at.left + first.cx, at.top + tm.tmAscent + 2};
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &line, b);
    DeleteObject(b);
  });
}

}  // namespace

TEST(DrawTextW, ANumberDrawsAndMeasuresAsItsWholeLayout) {
  // A line of digits is measured and covered from the digits alone; drawn first, its coverage is made that
  // way, and the same number drawn through its layout must give the same pixels. Every case's numbers are
  // drawn by no other test.
  struct Case {
    int height;
    int weight;
    bool italic;
    COLORREF colour;
  } cases[] = {{-12, FW_NORMAL, false, RGB(0, 0, 0)},
               {-16, FW_BOLD, false, RGB(24, 144, 255)},
               {-11, FW_NORMAL, true, RGB(250, 250, 250)},
               {-23, FW_NORMAL, false, RGB(128, 0, 64)}};
  const std::u16string numbers[] = {u"3", u"1111", u"80808", u"41970", u"9876543210123", u"6502650265"};
  for (const auto& c : cases) {
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Segoe UI", 9);
    LOGFONTW underlined = lf;
    underlined.lfUnderline = TRUE;
    for (const auto& n : numbers) {
      const std::string what = std::to_string(c.height) + " " + std::string(n.begin(), n.end());
      const auto plain = FirstUnderlinedOverStripes(n, lf, c.colour, false);
      EXPECT_TRUE(FirstUnderlinedOverStripes(n, lf, c.colour, true) == plain) << what;
      // An underlined face is always shaped whole, and its underline takes no width.
      MemoryCanvas canvas(1, 1);
      SIZE digits{}, whole{};
      HFONT font = CreateFontIndirectW(&lf), other = CreateFontIndirectW(&underlined);
      HGDIOBJ old = SelectObject(canvas.dc, font);
      GetTextExtentPoint32W(canvas.dc, n.c_str(), static_cast<int>(n.size()), &digits);
      SelectObject(canvas.dc, other);
      GetTextExtentPoint32W(canvas.dc, n.c_str(), static_cast<int>(n.size()), &whole);
      SelectObject(canvas.dc, old);
      DeleteObject(font);
      DeleteObject(other);
      EXPECT_EQ(digits.cx, whole.cx) << what;
      EXPECT_GT(digits.cx, 0) << what;
    }
  }
}

TEST(DrawTextW, ALabelFromItsKeptCoverageDrawsAsThroughItsLayout) {
  // A kept coverage goes onto the pixels eight at a time, the rest one by one: labels of every kind of length
  // (under one step, whole steps, steps and a rest), in colours that blend over every stripe, must give the
  // pixels their layout gives through Cairo. No other test draws these labels.
  const COLORREF colours[] = {RGB(0, 0, 0), RGB(24, 144, 255), RGB(250, 250, 250), RGB(128, 0, 64)};
  const int heights[] = {-11, -13, -17, -23};
  const std::u16string labels[] = {u"W", u"Bore", u"Tapped hole", u"Deburring edges 4x", u"Pocket 12 - roughing pass",
                                   u"Weld seam a5 / fillet, both sides, 240 mm"};
  for (int f = 0; f < 4; ++f) {
    LOGFONTW lf{};
    lf.lfHeight = heights[f];
    lf.lfWeight = f == 1 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f == 2;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Segoe UI", 9);
    for (const auto& label : labels) {
      const std::string what = std::to_string(heights[f]) + " " + std::string(label.begin(), label.end());
      const auto plain = FirstUnderlinedOverStripes(label, lf, colours[f], false);
      EXPECT_NE(std::count(plain.begin(), plain.end(), colours[f]), 0) << what << ": nothing drawn";
      EXPECT_TRUE(FirstUnderlinedOverStripes(label, lf, colours[f], true) == plain) << what;
    }
  }
}
