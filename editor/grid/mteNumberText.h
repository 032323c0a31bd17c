// Checks of cell texts as numbers: the classification of clipboard cells, the resolution check of pasted
// values and the integer check of the thickness pages. A text with its decimal separator ("." or ",").
#pragma once

#include <string_view>

#include "base/CString.h"

namespace Weldment {

class mteNumberText {
 public:
  mteNumberText(const CString& text, const CString& decimalSeparator) : m_text(text), m_separator(decimalSeparator) {}

  // Digits and at most one separator, nothing else (no sign, exponent, space or thousands separator); the
  // empty text passes.
  bool IsValidNumber() const;
  // Whether the value is at or below the resolution of `decimals` decimals: 0.001 for 0 decimals, 1 for a
  // negative count, else 10^-(decimals + 1). A text that does not read counts as 0.
  bool IsBelowResolution(int decimals) const { return IsBelowResolution(m_text.view(), m_separator.view(), decimals); }
  // The same check of a text read in place.
  static bool IsBelowResolution(std::u16string_view text, std::u16string_view separator, int decimals);
  // One digit; "00" or two digits not starting with 0; 3 to 6 digits not all zeros. Letters never pass.
  bool IsValidIntegerText() const;
  // Every character a digit and the first not 0.
  bool IsDigitsWithoutLeadingZero() const;

 private:
  CString m_text;
  CString m_separator;
};

}  // namespace Weldment
