// The text a stored number shows in a grid cell, without the nine-decimal text in between.
#include "mteStoredNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "base/FixedDecimal.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// `scaled` / 10^decimals printed with `decimals` decimals after `separator`, behind a minus when `negative`.
CString FixedText(bool negative, uint64_t scaled, int decimals, const CString& separator) {
  char16_t digits[24];  // 2^63 has 19 digits, the decimals at most 9 more
  int at = 24;
  uint64_t rest = scaled;
  for (int d = 0; d < decimals; ++d) {
    digits[--at] = static_cast<char16_t>(u'0' + rest % 10);
    rest /= 10;
  }
  const int fractionStart = at;
  do {
    digits[--at] = static_cast<char16_t>(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  const std::u16string_view point = decimals > 0 ? separator.view() : std::u16string_view();
  char16_t text[64];
  if (1 + (24 - at) + point.size() > sizeof text / sizeof text[0]) {
    CString joined = negative ? CString(u"-") : CString();
    joined += CString(digits + at, fractionStart - at);
    joined += CString(point.data(), static_cast<int>(point.size()));
    return joined + CString(digits + fractionStart, 24 - fractionStart);
  }
  size_t length = 0;
  if (negative) text[length++] = u'-';
  for (int i = at; i < fractionStart; ++i) text[length++] = digits[i];
  for (char16_t ch : point) text[length++] = ch;
  for (int i = fractionStart; i < 24; ++i) text[length++] = digits[i];
  return CString(text, static_cast<int>(length));
}

}  // namespace

CString mteStoredNumberText(double value, const CString& decimalSeparator, int decimals) {
  // The nine-decimal print's digits, read back as Display reads them: below 2^53 they are a whole number
  // that the division by 10^9 rounds to the same double from_chars finds in the text.
  uint64_t nine = 0;
  if (decimals >= 0 && decimals <= 9 && mrv::ScaledDecimal(value, 9, nine) && nine < (1ull << 53)) {
    const double read = std::copysign(static_cast<double>(nine) / 1e9, value);
    // As mvuFormatDouble prints it: a value within 1e-8 of zero as a plain zero.
    const bool zero = std::fabs(read) < 1e-8;
    uint64_t shown = 0;
    if (zero || mrv::ScaledDecimal(read, decimals, shown))
      return FixedText(!zero && std::signbit(read), zero ? 0 : shown, decimals, decimalSeparator);
  }
  return mvuDecimalText::Display(mvuFixedText(value, 9), decimalSeparator, decimals);
}

}  // namespace Weldment
