// Display and point forms of grid numbers.
#include "mvuDecimalText.h"

#include <limits>

#include "base/WideCrt.h"
#include "mvuTextHelpers.h"

CString mvuDecimalText::Point(const CString& text) {
  CString point(text);
  return mvuCommaToPoint(point);
}

CString mvuDecimalText::Display(const CString& text, const CString& decimalSeparator, int decimals) {
  if (text.IsEmpty()) return text;
  const CString point = Point(text);
  double value = 0.0;
  if (swscanf(point.GetString(), u"%lf", &value) != 1) value = 0.0;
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
