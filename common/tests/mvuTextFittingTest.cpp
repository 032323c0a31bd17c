// Text width and end-ellipsis fitting, measured with a fixed advance per UTF-16 unit.
#include <gtest/gtest.h>

#include "mvuTextFitting.h"

namespace {

// Checks text measuring and shortening on a fake window where each UTF-16 unit is 7 wide, so the
// expected strings follow from arithmetic and not from an installed font. The window rectangle
// starts at 10 instead of 0, so code that took the right edge for the width would cut too late.
// Without a device context or a window, the tests expect width 0 and the text unshortened.
class FixedAdvanceWindow : public mvuTextMeasureInterface {
 public:
  FixedAdvanceWindow(int width, bool hasDc = true) : m_width(width), m_hasDc(hasDc) {}
  bool HasDeviceContext() const override { return m_hasDc; }
  int GetTextWidth(const CString& text) const override { return 7 * text.GetLength(); }
  CRect GetWindowRect() const override { return CRect(10, 10, 10 + m_width, 30); }

 private:
  int m_width;
  bool m_hasDc;
};

}  // namespace

TEST(mvuGetTextWidth, MeasuresOrZeroWithoutDeviceContext) {
  FixedAdvanceWindow window(100);
  EXPECT_EQ(mvuGetTextWidth(&window, u"abc"), 21);
  FixedAdvanceWindow noDc(100, false);
  EXPECT_EQ(mvuGetTextWidth(&noDc, u"abc"), 0);
  EXPECT_EQ(mvuGetTextWidth(nullptr, u"abc"), 0);
}

TEST(mvuFitTextWithEllipsis, Table) {
  struct Case {
    int windowWidth;
    const char16_t* text;
    int margin;
    const char16_t* expected;
  };
  // The available width is the window width less the margin: 70 - 7 = 63 holds 6 + 3 units.
  const Case cases[] = {
      {70, u"abcdefghij", 0, u"abcdefghij"},     // fits exactly
      {69, u"abcdefghij", 0, u"abcdef..."},      // 7 + 3 units = 70 > 69, 6 + 3 = 63
      {62, u"abcdefghij", 0, u"abcde..."},
      {70, u"abcdefghij", 7, u"abcdef..."},      // the margin counts
      {10, u"abcdefghij", 0, u"a..."},           // never fewer than one character
      {0, u"ab", 0, u"a..."},
      {0, u"a", 0, u"..."},                      // a single character gives way to the ellipsis
  };
  for (const Case& c : cases) {
    FixedAdvanceWindow window(c.windowWidth);
    EXPECT_EQ(mvuFitTextWithEllipsis(&window, c.text, c.margin, nullptr), CString(c.expected))
        << CString(c.text).ToUtf8() << " in " << c.windowWidth;
  }
}

TEST(mvuFitTextWithEllipsis, GivenRectangleOrNoDeviceContext) {
  FixedAdvanceWindow window(1000);
  // 42 wide holds 3 + 3 units; the window's own 1000 would leave the text whole.
  const CRect narrow(0, 0, 42, 10);
  EXPECT_EQ(mvuFitTextWithEllipsis(&window, u"abcdefghij", 0, &narrow), CString(u"abc..."));
  FixedAdvanceWindow noDc(1, false);
  EXPECT_EQ(mvuFitTextWithEllipsis(&noDc, u"abcdefghij", 0, nullptr), CString(u"abcdefghij"));
  EXPECT_EQ(mvuFitTextWithEllipsis(nullptr, u"abcdefghij", 0, nullptr), CString(u"abcdefghij"));
}
