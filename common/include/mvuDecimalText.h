// A number as the editor's grids and pages show it: the value text, the decimal separator to show, a text
// carried along (always empty in the editor) and the number of decimals. Every number cell of every page
// goes through this one record, so all of them print and read numbers alike.
#pragma once

#include "base/CString.h"

class mvuDecimalText {
 public:
  mvuDecimalText() = default;
  mvuDecimalText(const CString& text, const CString& decimalSeparator, const CString& extra, int decimals = 4)
      : m_text(text), m_decimalSeparator(decimalSeparator), m_extra(extra), m_decimals(decimals) {}

  // The display form: empty stays empty; otherwise the point form is read ("%lf", 0 when it holds no
  // number), printed in fixed notation with the record's decimals (magnitudes below 1e-8 print as zero;
  // negative values print like positive ones) and its "." (else ",") after the first character is
  // replaced by the record's separator. The record keeps the result.
  CString ToDisplayText();
  // The point form: when the text is not empty and holds no ".", every "," becomes "." (nothing else is
  // touched: no trimming, no thousands separators). The record keeps the result.
  CString ToPointText();

  const CString& GetText() const { return m_text; }

  // The display form of a text without keeping a record.
  static CString Display(const CString& text, const CString& decimalSeparator, int decimals);
  // The point form of a text.
  static CString Point(const CString& text);

 private:
  CString m_text;
  CString m_decimalSeparator;
  CString m_extra;
  int m_decimals = 4;
};
