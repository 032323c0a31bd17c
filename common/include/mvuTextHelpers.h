// Number and text helpers shared by every user interface: number display, checks of typed numbers,
// splitting, name-prefix replacement, resource strings and the shared empty string.
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

// What CString::Format(u"%.<decimals>f", value) prints. Finite values with 0 to 40 decimals go through
// std::to_chars directly (the same digits: Format rounds the exact binary value half to even with it too),
// sparing the grids' fills the printf machinery for every number cell; anything else goes through Format.
CString mvuFixedText(double value, int decimals);

// Fixed notation with `precision` decimals; exponent notation outside [lower, upper]. With `strip`
// the exponent loses its leading zeros ("1.50E+05" becomes "1.50E+5"). Magnitudes below 1e-8 print as 0.
CString mvuFormatDouble(double value, int precision, bool strip, double lower, double upper);

// The text without its leading and trailing blanks.
inline CString mvuTrimmed(CString text) {
  text.Trim();
  return text;
}

// Whole-text matches of the number and integer patterns the edits accept.
bool mvuIsNumber(const CString& text);
bool mvuIsInteger(const CString& text);

// Clears `tokens`, then appends every non-empty token separated by runs of any of `delimiters`.
void mvuSplitString(const CString& text, const CString& delimiters, std::vector<CString>& tokens);
// Appends (without clearing) every non-empty token separated by ",".
void mvuSplitCommaList(const CString& text, std::vector<CString>& tokens);
// Whether the comma list holds `item`, each entry compared without its blanks: templates hold "3, 7" as
// well as "3,7" (the template editor writes both).
bool mvuCommaListHas(const CString& list, const CString& item);

// "Old - rest" becomes "New - rest" when the text begins with `oldPrefix` (ignoring case) followed by " - ".
CString mvuReplaceNamePrefix(const CString& text, const CString& oldPrefix, const CString& newPrefix);

// The string-table entry `id` of the resource module `module`; empty when there is none.
CString mvuLoadString(HINSTANCE module, UINT id);

// Makes `module` the current resource module while the scope lasts; the previous one comes back after.
class mvuResourceScope {
 public:
  explicit mvuResourceScope(HINSTANCE module);
  ~mvuResourceScope();
  mvuResourceScope(const mvuResourceScope&) = delete;
  mvuResourceScope& operator=(const mvuResourceScope&) = delete;

 private:
  HINSTANCE m_previous;
};

// One process-wide empty string, the default that text getters hand out by reference.
const CString& mvuEmptyString();

// When the text is not empty and holds no ".", every "," becomes "."; returns the text.
CString& mvuCommaToPoint(CString& text);
