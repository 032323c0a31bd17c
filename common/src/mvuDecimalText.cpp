// Display and point forms of grid numbers.
#include "mvuDecimalText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "base/FixedDecimal.h"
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

// The display form of a short plain decimal text ("-12.5", "800.000000000": below 10^6, at most 9
// decimals, "." as its point) rounded on its digits, or false for any other text. This gives what
// printing the double read from the text gives: the text is a whole multiple of 10^-9 away from every
// rounding boundary it does not sit on, the double at most half a unit in its last place (below 10^-10
// there) away from the text, so both fall on the same side. A text that sits exactly on a boundary
// (a tie, decided on the binary value) or is within 1e-8 of zero (shown as a plain zero) answers false.
bool RoundPlainDecimal(std::u16string_view text, std::u16string_view separator, int decimals, CString& shown) {
  constexpr size_t kSeparatorMax = 16;
  if (decimals < 0 || decimals > mrv::kScaledDecimalsMax || separator.size() > kSeparatorMax) return false;
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) ++at;
  uint64_t whole = 0;
  const size_t wholeStart = at;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    whole = whole * 10 + static_cast<uint64_t>(text[at] - u'0');
    if (whole >= 1000000) return false;
  }
  if (at == wholeStart) return false;
  std::u16string_view fraction;
  if (at < text.size()) {
    if (text[at] != u'.') return false;
    fraction = text.substr(at + 1);
    if (fraction.empty() || fraction.size() > 9) return false;
    for (char16_t ch : fraction)
      if (ch < u'0' || ch > u'9') return false;
  }
  // Within 1e-8 of zero: the whole part and the first eight decimals are zeros.
  if (whole == 0 && fraction.substr(0, 8).find_first_not_of(u'0') == std::u16string_view::npos) return false;
  uint64_t scaled = whole;
  for (int d = 0; d < decimals; ++d)
    scaled = scaled * 10 + (static_cast<size_t>(d) < fraction.size() ? static_cast<uint64_t>(fraction[d] - u'0') : 0);
  if (fraction.size() > static_cast<size_t>(decimals)) {
    // The dropped digits against half a unit of the last shown one: "5" and zeros is a tie.
    const std::u16string_view dropped = fraction.substr(static_cast<size_t>(decimals));
    if (dropped[0] == u'5' && dropped.find_first_not_of(u'0', 1) == std::u16string_view::npos) return false;
    if (dropped[0] >= u'5') ++scaled;
  }
  char digits[mrv::kScaledDecimalTextMax];
  const char* end = mrv::WriteScaledDecimal(digits, scaled, decimals);
  char16_t units[1 + mrv::kScaledDecimalTextMax + kSeparatorMax];
  size_t length = 0;
  if (negative) units[length++] = u'-';
  for (const char* c = digits; c != end; ++c) {
    if (*c == '.') {
      for (char16_t ch : separator) units[length++] = ch;
    } else {
      units[length++] = static_cast<char16_t>(*c);
    }
  }
  shown = CString(units, static_cast<int>(length));
  return true;
}

}  // namespace

CString mvuDecimalText::Display(const CString& text, const CString& decimalSeparator, int decimals) {
  if (text.IsEmpty()) return text;
  if (CString shown; RoundPlainDecimal(text.view(), decimalSeparator.view(), decimals, shown)) return shown;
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
