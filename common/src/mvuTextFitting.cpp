// Text width and end-ellipsis fitting.
#include "mvuTextFitting.h"

int mvuGetTextWidth(const mvuTextMeasureInterface* window, const CString& text) {
  if (window == nullptr || !window->HasDeviceContext()) return 0;
  return window->GetTextWidth(text);
}

// Tries prefixes from the longest down, so the first that fits keeps the most text. With 50
// available, a margin of 4 and an ellipsis of 6, a prefix may measure 40.
CString mvuFitTextWithEllipsis(const mvuTextMeasureInterface* window, const CString& text, int margin,
                               const CRect* rect) {
  if (window == nullptr || !window->HasDeviceContext()) return text;
  const int available = rect != nullptr ? rect->Width() : window->GetWindowRect().Width();
  const CString ellipsis = u"...";
  const int ellipsisWidth = window->GetTextWidth(ellipsis);
  if (window->GetTextWidth(text) + margin <= available) return text;
  // Prefixes shorter than one character are never tried; a one-character text becomes "..." alone.
  int n = text.GetLength() - 1;
  // Stops at n = 1 without measuring, so the result can still be wider than the space.
  for (; n > 1; --n) {
    if (window->GetTextWidth(text.Left(n)) + ellipsisWidth + margin <= available) break;
  }
  return text.Left(n > 0 ? n : 0) + ellipsis;
}
