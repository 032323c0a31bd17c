// The checked reading of typed numbers.
#include "mvuTypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

namespace {

bool IsTypedBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == 0xA0; }
bool IsTypedDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Appends the digits starting at `at` to `out`; answers where they end.
size_t TakeTypedDigits(std::u16string_view text, size_t at, std::string& out) {
  for (; at < text.size() && IsTypedDigit(text[at]); ++at) out += static_cast<char>(text[at]);
  return at;
}

// The text as a plain ASCII number ("-0.5e3"), or empty when it is no number of the accepted form.
std::string NormaliseTypedNumber(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsTypedBlank(text[begin])) ++begin;
  while (end > begin && IsTypedBlank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  std::string number;
  size_t at = 0;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
    if (text[at] == u'-') number += '-';
    ++at;
  }
  std::string whole, fraction;
  at = TakeTypedDigits(text, at, whole);
  const bool mark = at < text.size() && (text[at] == u'.' || text[at] == u',');
  if (mark) at = TakeTypedDigits(text, at + 1, fraction);
  // A lone sign or mark, or a text that starts with neither digits nor a mark, is no number.
  if (whole.empty() && fraction.empty()) return {};
  number += whole.empty() ? std::string("0") : whole;
  if (!fraction.empty()) number += "." + fraction;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    std::string exponent = "e";
    ++at;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
      if (text[at] == u'-') exponent += '-';
      ++at;
    }
    const size_t digits = exponent.size();
    at = TakeTypedDigits(text, at, exponent);
    if (exponent.size() == digits) return {};
    number += exponent;
  }
  // Anything left ("12abc", a second mark as in "1,000.50", a unit) makes the whole text no number.
  if (at != text.size()) return {};
  return number;
}

CString FormatTypedNumberMessage(const CString& format, const CString& field, const CString& example,
                                 bool decimalComma, const mvuNumberRange& range) {
  const CString minimum = mvuTypedNumberText(range.minimum, decimalComma);
  const CString maximum = mvuTypedNumberText(range.maximum, decimalComma);
  CString message;
  message.Format(format, field.GetString(), example.GetString(), minimum.GetString(), maximum.GetString());
  return message;
}

}  // namespace

mvuTypedNumber mvuCheckTypedNumber(double value, const mvuNumberRange& range) {
  mvuTypedNumber result;
  if (!std::isfinite(value) || value < range.minimum || value > range.maximum) {
    result.problem = mvuNumberProblem::kOutOfRange;
    return result;
  }
  result.value = value + 0.0;  // "-0" is stored as 0
  result.problem = mvuNumberProblem::kNone;
  return result;
}

mvuTypedNumber mvuReadTypedNumber(const CString& text, const mvuNumberRange& range) {
  const std::string number = NormaliseTypedNumber(text.view());
  if (number.empty()) return {};
  double value = 0.0;
  const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    mvuTypedNumber result;
    result.problem = mvuNumberProblem::kOutOfRange;  // "1e400", and "1e-400" with it: no number a user means
    return result;
  }
  if (read.ec != std::errc() || read.ptr != number.data() + number.size()) return {};
  return mvuCheckTypedNumber(value, range);
}

mvuTypedNumber mvuReadTypedWholeNumber(const CString& text, const mvuNumberRange& range) {
  // A mark or an exponent anywhere makes the text no whole number, even where its value is one ("12.0").
  for (const char16_t ch : text.view())
    if (ch == u'.' || ch == u',' || ch == u'e' || ch == u'E') return {};
  const std::string number = NormaliseTypedNumber(text.view());
  if (number.empty()) return {};
  double value = 0.0;
  const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    mvuTypedNumber result;
    result.problem = mvuNumberProblem::kOutOfRange;
    return result;
  }
  if (read.ec != std::errc() || read.ptr != number.data() + number.size()) return {};
  return mvuCheckTypedNumber(value, range);
}

CString mvuTypedNumberText(double value, bool decimalComma) {
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
  if (decimalComma)
    for (char& ch : text)
      if (ch == '.') ch = ',';
  return CString::FromUtf8(text);
}

CString mvuTypedNumberMessage(const CString& format, const CString& field, bool decimalComma,
                              const mvuNumberRange& range) {
  return FormatTypedNumberMessage(format, field, decimalComma ? u"12,50" : u"12.50", decimalComma, range);
}

CString mvuTypedWholeNumberMessage(const CString& format, const CString& field, const mvuNumberRange& range) {
  return FormatTypedNumberMessage(format, field, u"12", false, range);
}
