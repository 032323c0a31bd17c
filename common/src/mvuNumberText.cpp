// Display form of grid numbers.
#include "mvuNumberText.h"

#include <limits>

#include "mvuTextHelpers.h"
#include "base/WideCrt.h"

mvuNumberText& mvuNumberText::Format() {
  if (m_text.IsEmpty()) return *this;
  mvuCommaToPoint(m_text);
  double value = 0.0;
  swscanf(m_text.GetString(), u"%lf", &value);
  CString shown = mvuFormatDouble(value, m_precision, false, 1e-8, std::numeric_limits<double>::max());
  if (shown.Find(u'.') > 0) {
    shown.Replace(u".", m_decimalSeparator);
  } else if (shown.Find(u',') > 0) {
    shown.Replace(u",", m_decimalSeparator);
  }
  m_text = shown;
  return *this;
}
