// A number as the template editor's grid shows it: the value text, the decimal separator to show, a text
// carried along, and the number of decimals.
#pragma once

#include "base/CString.h"

class mvuNumberText {
 public:
  mvuNumberText() = default;
  mvuNumberText(const CString& text, const CString& decimalSeparator, const CString& extra, int precision = 4)
      : m_text(text), m_decimalSeparator(decimalSeparator), m_extra(extra), m_precision(precision) {}

  // Rewrites the value text for display: read (a lone "," taken as "."), formatted with the record's
  // decimals, and shown with the record's decimal separator. An empty text stays empty.
  mvuNumberText& Format();

  CString m_text;
  CString m_decimalSeparator;
  CString m_extra;
  int m_precision = 4;
};
