// Display form of grid numbers: the one implementation is mvuDecimalText's.
#include "mvuNumberText.h"

#include "mvuDecimalText.h"

mvuNumberText& mvuNumberText::Format() {
  m_text = mvuDecimalText::Display(m_text, m_decimalSeparator, m_precision);
  return *this;
}
