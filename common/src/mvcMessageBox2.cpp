// Line-feed breaking for the message box: each non-empty line stays whole.
#include "mvcMessageBox2.h"

#include <algorithm>

namespace {

std::vector<CString> NonEmptyLines(const CString& text) {
  std::vector<CString> lines;
  int start = 0;
  while (start <= text.GetLength()) {
    int feed = text.Find(u'\n', start);
    if (feed < 0) feed = text.GetLength();
    if (feed > start) lines.push_back(text.Mid(start, feed - start));
    start = feed + 1;
  }
  return lines;
}

}  // namespace

// Whole lines are measured, so the box grows to the longest line instead of wrapping it.
int mvcMessageBox2::MeasureMinTextWidth(const CString& strText, Gdiplus::Font* pFont) {
  int widest = 0;
  for (const CString& line : NonEmptyLines(strText)) widest = std::max(widest, TextWidth(line, pFont));
  return widest;
}

void mvcMessageBox2::BreakLines(const CString& strText, Gdiplus::Font* pFont, std::vector<CString>& lines) {
  (void)pFont;
  // No width check is needed: OnInitDialog has already widened the column by MeasureMinTextWidth.
  // Blank lines vanish, so two feeds between a and b still give two lines.
  lines = NonEmptyLines(strText);
}
