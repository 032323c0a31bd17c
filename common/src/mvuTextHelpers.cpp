// Number and text helpers shared by every user interface.
#include "mvuTextHelpers.h"

#include "base/FixedDecimal.h"
#include "ui/res/ModuleState.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsAsciiDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

size_t SkipDigits(std::u16string_view text, size_t at) {
  while (at < text.size() && IsAsciiDigit(text[at])) ++at;
  return at;
}

bool IsOneOf(char16_t ch, const CString& set) { return set.Find(ch) >= 0; }

void AppendTokens(const CString& text, const CString& delimiters, std::vector<CString>& tokens) {
  const int length = text.GetLength();
  int i = 0;
  while (i < length) {
    while (i < length && IsOneOf(text[i], delimiters)) ++i;
    const int start = i;
    while (i < length && !IsOneOf(text[i], delimiters)) ++i;
    if (i > start) tokens.push_back(text.Mid(start, i - start));
  }
}

}  // namespace

CString mvuFixedText(double value, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > 40) {
    CString format;
    format.Format(u"%%.%df", decimals);
    CString text;
    text.Format(format, value);
    return text;
  }
  // A sign, 309 integer digits, the point and 40 decimals at most.
  char digits[360];
  char* at = digits;
  if (std::signbit(value)) *at++ = '-';
  // A grid's few decimals are worked out in integers, to the digits the general printer gives.
  uint64_t scaled = 0;
  if (mrv::ScaledDecimal(value, decimals, scaled))
    at = mrv::WriteScaledDecimal(at, scaled, decimals);
  else
    at = std::to_chars(at, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, decimals).ptr;
  char16_t units[sizeof digits];
  const int length = static_cast<int>(at - digits);
  for (int i = 0; i < length; ++i) units[i] = static_cast<char16_t>(digits[i]);
  return CString(units, length);
}

CString mvuFormatDouble(double value, int precision, bool strip, double lower, double upper) {
  // Tiny values, negative ones too, show as a plain zero rather than "-0.00" or an exponent.
  if (std::fabs(value) < 1e-8) return mvuFixedText(0.0, precision);
  if (value < lower || value > upper) {
    CString result;
    CString exponentFormat;
    exponentFormat.Format(u"%%.%dE", precision);
    result.Format(exponentFormat, value);
    if (strip) {
      const int e = result.ReverseFind(u'E');
      if (e >= 0) {
        const int digits = e + 2;  // after the exponent's sign
        int zeros = 0;
        while (digits + zeros < result.GetLength() && result[digits + zeros] == u'0') ++zeros;
        if (zeros > 0) result.Delete(digits, zeros);
      }
    }
    return result;
  }
  return mvuFixedText(value, precision);
}

// The patterns once read "(-[^\.]\d{0,}|\d+)..." and "(-\d?|\d+)": the first took any character after a
// minus ("-a", "--5", "-,") and the second refused "-12", so negative integers below -9 could not be typed.
// A minus is now followed by digits; a lone "-" stays an integer so that typing one can begin.
// Read as the patterns "-?\d+([.,]\d*)?([eE][+-]?\d+)?" and "-\d*|\d+", whole text, ASCII digits,
// scanned by hand: a regular-expression library costs more to compile than the whole rest of the file.
bool mvuIsNumber(const CString& text) {
  const std::u16string_view units = text.view();
  size_t at = 0;
  if (at < units.size() && units[at] == u'-') ++at;
  size_t end = SkipDigits(units, at);
  if (end == at) return false;
  at = end;
  if (at < units.size() && (units[at] == u'.' || units[at] == u',')) at = SkipDigits(units, at + 1);
  if (at < units.size() && (units[at] == u'e' || units[at] == u'E')) {
    ++at;
    if (at < units.size() && (units[at] == u'+' || units[at] == u'-')) ++at;
    end = SkipDigits(units, at);
    if (end == at) return false;
    at = end;
  }
  return at == units.size();
}

bool mvuIsInteger(const CString& text) {
  const std::u16string_view units = text.view();
  if (units.empty()) return false;
  const size_t start = units[0] == u'-' ? 1 : 0;
  return SkipDigits(units, start) == units.size();
}

void mvuSplitString(const CString& text, const CString& delimiters, std::vector<CString>& tokens) {
  tokens.clear();
  AppendTokens(text, delimiters, tokens);
}

void mvuSplitCommaList(const CString& text, std::vector<CString>& tokens) {
  AppendTokens(text, u",", tokens);
}

bool mvuCommaListHas(const CString& list, const CString& item) {
  std::vector<CString> entries;
  AppendTokens(list, u",", entries);
  for (const CString& entry : entries)
    if (mvuTrimmed(entry) == item) return true;
  return false;
}

CString mvuReplaceNamePrefix(const CString& text, const CString& oldPrefix, const CString& newPrefix) {
  const int n = oldPrefix.GetLength();
  if (text.GetLength() < n + 3) return text;
  if (text.Left(n).CompareNoCase(oldPrefix) != 0) return text;
  if (text.Mid(n, 3).CompareNoCase(u" - ") != 0) return text;
  return newPrefix + text.Mid(n);
}

mvuResourceScope::mvuResourceScope(HINSTANCE module) : m_previous(AfxGetResourceHandle()) {
  AfxSetResourceHandle(module);
}

mvuResourceScope::~mvuResourceScope() { AfxSetResourceHandle(m_previous); }

CString mvuLoadString(HINSTANCE module, UINT id) {
  // Each deliverable names its own language library here: it is the current resource module for the load,
  // also when the load throws.
  mvuResourceScope current(module);
  CString text;
  if (!text.LoadString(id)) text.Empty();
  return text;
}

const CString& mvuEmptyString() {
  static const CString empty;
  return empty;
}

CString& mvuCommaToPoint(CString& text) {
  if (!text.IsEmpty() && text.Find(u'.') < 0) text.Replace(u',', u'.');
  return text;
}
