// The text a stored number shows in a grid cell, without the nine-decimal text in between.
#include "mteStoredNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

namespace Weldment {

CString mteStoredNumberText(double value, const CString& decimalSeparator, int decimals) {
  // Display reads the nine-decimal print back in place when it is a plain decimal of 64 characters at most
  // (from_chars, as here) and through the scanner otherwise: those few go the long way.
  char nine[64];
  char* end = nine;
  if (std::isfinite(value)) {
    if (std::signbit(value)) *end++ = '-';
    const auto printed = std::to_chars(end, nine + sizeof nine, std::fabs(value), std::chars_format::fixed, 9);
    end = printed.ec == std::errc() ? printed.ptr : nullptr;
  } else {
    end = nullptr;
  }
  if (!end) return mvuDecimalText::Display(mvuFixedText(value, 9), decimalSeparator, decimals);
  double read = 0.0;
  std::from_chars(nine, end, read);
  const double largest = std::numeric_limits<double>::max();
  CString shown = mvuFormatDouble(read, decimals, false, -largest, largest);
  // As Display ends: a printed number's point becomes the separator.
  if (shown.Find(u'.', 1) > 0) {
    if (decimalSeparator != u".") shown.Replace(u".", decimalSeparator);
  } else if (shown.Find(u',', 1) > 0) {
    shown.Replace(u",", decimalSeparator);
  }
  return shown;
}

}  // namespace Weldment
