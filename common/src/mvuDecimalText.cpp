// Display and point forms of grid numbers.
#include "mvuDecimalText.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "base/WideCrt.h"
#include "mvuTextHelpers.h"

CString mvuDecimalText::Point(const CString& text) {
  CString point(text);
  mvuCommaToPoint(point);
  return point;
}

namespace {

// A plain decimal text ("-12.5", "0.000100000"), read as "%lf" reads it but without the scanf machinery:
// both round the decimal value correctly to the nearest double. Anything else (blanks, a sign "+", an
// exponent, a point without digits after it, a text that does not end with the number) answers false and
// goes to the scanner.
bool ReadPlainDecimal(std::u16string_view text, double& value) {
  char ascii[64];
  if (text.empty() || text.size() > sizeof ascii) return false;
  size_t at = 0, digits = 0, decimals = 0;
  bool point = false;
  if (text[0] == u'-') ascii[at++] = '-';
  for (; at < text.size(); ++at) {
    const char16_t ch = text[at];
    if (ch >= u'0' && ch <= u'9') {
      ++(point ? decimals : digits);
    } else if (ch == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
    ascii[at] = static_cast<char>(ch);
  }
  if (digits == 0 || (point && decimals == 0)) return false;
  const auto read = std::from_chars(ascii, ascii + text.size(), value);
  return read.ec == std::errc() && read.ptr == ascii + text.size();
}

}  // namespace

CString mvuDecimalText::Display(const CString& text, const CString& decimalSeparator, int decimals) {
  if (text.IsEmpty()) return text;
  // The text is its own point form unless a comma stands for the point: a grid fill shows tens of
  // thousands of numbers, and a copy of a text of 8 characters or more is an allocation.
  std::optional<CString> converted;
  if (text.Find(u'.') < 0 && text.Find(u',') >= 0) converted = Point(text);
  const CString& point = converted ? *converted : text;
  double value = 0.0;
  if (!ReadPlainDecimal(point.view(), value) && swscanf(point.GetString(), u"%lf", &value) != 1) value = 0.0;
  // The lower bound once was 1e-8, which sent every negative value into exponent notation ("-3,00E+00");
  // a negative number now prints in fixed notation like a positive one.
  const double largest = std::numeric_limits<double>::max();
  CString shown = mvuFormatDouble(value, decimals, false, -largest, largest);
  // Position 0 is never the decimal point of a printed number; a "," there is not one either.
  if (shown.Find(u'.', 1) > 0) {
    if (decimalSeparator != u".") shown.Replace(u".", decimalSeparator);
  } else if (shown.Find(u',', 1) > 0) {
    shown.Replace(u",", decimalSeparator);
  }
  return shown;
}

CString mvuDecimalText::ToDisplayText() {
  m_text = Display(m_text, m_decimalSeparator, m_decimals);
  return m_text;
}

CString mvuDecimalText::ToPointText() {
  m_text = Point(m_text);
  return m_text;
}
