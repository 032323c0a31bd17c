// Number checks of cell texts.
#include "mteNumberText.h"

#include <array>
#include <charconv>
#include <cmath>

#include "base/WideCrt.h"

namespace Weldment {

namespace {

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

constexpr int kKeptThresholds = 16;

}  // namespace

bool mteNumberText::IsValidNumber() const {
  const char16_t separator = m_separator.IsEmpty() ? u'.' : m_separator[0];
  int separators = 0;
  for (char16_t ch : m_text.view()) {
    if (IsDigit(ch)) continue;
    if (ch == separator && ++separators == 1) continue;
    return false;
  }
  return true;
}

namespace {

// A plain decimal ("-12.5": digits on both sides of one point, if any) read as "%lf" reads it, with `comma`
// taken for the point; anything else answers false and goes to the scanner.
bool ReadPlainNumber(std::u16string_view text, bool comma, double& value) {
  char ascii[64];
  if (text.empty() || text.size() > sizeof ascii) return false;
  size_t at = 0, digits = 0;
  bool point = false;
  if (text[0] == u'-') ascii[at++] = '-';
  for (; at < text.size(); ++at) {
    char16_t ch = text[at];
    if (comma && ch == u',') ch = u'.';
    if (IsDigit(ch)) {
      ++digits;
    } else if (ch == u'.' && !point && digits > 0 && at + 1 < text.size()) {
      point = true;
    } else {
      return false;
    }
    ascii[at] = static_cast<char>(ch);
  }
  if (digits == 0) return false;
  const auto read = std::from_chars(ascii, ascii + text.size(), value);
  return read.ec == std::errc() && read.ptr == ascii + text.size();
}

}  // namespace

bool mteNumberText::IsBelowResolution(std::u16string_view number, std::u16string_view separator, int decimals) {
  double value = 0.0;
  const bool comma = separator == u",";
  if (!ReadPlainNumber(number, comma, value)) {
    CString text(number);
    if (comma) text.Replace(u',', u'.');
    if (swscanf(text.GetString(), u"%lf", &value) != 1) value = 0.0;
  }
  double threshold = 0.001;
  if (decimals < 0) {
    threshold = 1.0;
  } else if (decimals > 0 && decimals < kKeptThresholds) {
    // A paste checks every cell with the same few counts: their powers are worked out once.
    static const auto kept = [] {
      std::array<double, kKeptThresholds> powers{};
      for (int d = 1; d < kKeptThresholds; ++d) powers[static_cast<size_t>(d)] = std::pow(10.0, -(d + 1));
      return powers;
    }();
    threshold = kept[static_cast<size_t>(decimals)];
  } else if (decimals > 0) {
    threshold = std::pow(10.0, -(decimals + 1));
  }
  return threshold >= value;
}

// The length rules stay; every character must now be a digit ("abc" and "1.5e" once passed as integers
// because texts of 3 to 6 characters were only tested for being all zeros).
bool mteNumberText::IsValidIntegerText() const {
  const std::u16string_view text = m_text.view();
  for (char16_t ch : text)
    if (!IsDigit(ch)) return false;
  switch (text.size()) {
    case 1:
      return true;
    case 2:
      return text == u"00" || text[0] != u'0';
    case 3:
    case 4:
    case 5:
    case 6:
      return text.find_first_not_of(u'0') != std::u16string_view::npos;
    default:
      return false;
  }
}

bool mteNumberText::IsDigitsWithoutLeadingZero() const {
  const std::u16string_view text = m_text.view();
  if (text.empty() || text[0] == u'0') return false;
  for (char16_t ch : text)
    if (!IsDigit(ch)) return false;
  return true;
}

}  // namespace Weldment
