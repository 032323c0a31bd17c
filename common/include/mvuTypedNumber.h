// The one reading of a number a user types (a costing tree's in-place editor, a pane box, a page) or a
// script puts through the automation: the whole text must be one number in the user's decimal form, finite
// and within the field's range; anything else is refused and nothing is stored. The message that says so
// names the field and the form the field takes.
#pragma once

#include "base/CString.h"

// The numbers a field takes, both ends included.
struct mvuNumberRange {
  double minimum;
  double maximum;
};

// The largest amount typed anywhere (a cost, a rate, a length, a time): far above any real figure, far
// enough below the largest double that sums and products of a body's costs stay finite.
inline constexpr double kMaxTypedAmount = 1e9;
// Costs, rates, lengths and times: none is negative (a negative user value means "none" to the engine).
inline constexpr mvuNumberRange kTypedAmountRange{0.0, kMaxTypedAmount};

// Quantities, lot sizes and other counts a user types: at least one, at most what an int holds.
inline constexpr mvuNumberRange kTypedCountRange{1.0, 2147483647.0};

enum class mvuNumberProblem {
  kNone,        // read and in range
  kNotANumber,  // empty, blanks, a lone sign or point, trailing text, two decimal marks, ...
  kOutOfRange,  // a number, but infinite, NaN or outside the field's range
};

struct mvuTypedNumber {
  double value = 0.0;  // the number when read; 0 otherwise
  mvuNumberProblem problem = mvuNumberProblem::kNotANumber;
  explicit operator bool() const { return problem == mvuNumberProblem::kNone; }
};

// Reads `text` as one number: blanks around it are ignored; an optional sign, digits with at most one
// decimal mark (the user's separator, or the other of "." and "," as the unit system reads it too), an
// optional exponent, and nothing else. No thousands separators: "1,000.50" is refused, not read as 1.
// The value must be finite and within `range`.
mvuTypedNumber mvuReadTypedNumber(const CString& text, const mvuNumberRange& range);
// Reads `text` as one whole number (a quantity, a lot size, a count): blanks around it are ignored; an
// optional sign and digits, and nothing else ("12a", "12.5" and "1e3" are refused). Within `range`.
mvuTypedNumber mvuReadTypedWholeNumber(const CString& text, const mvuNumberRange& range);
// A number handed over as a double (the automation's puts): finite and within `range`.
mvuTypedNumber mvuCheckTypedNumber(double value, const mvuNumberRange& range);

// The message telling that a text was refused: `format` (from the caller's language module) takes four
// "%s" in turn: the field, an example in the user's decimal form ("12.50" or "12,50"), the smallest and
// the largest number allowed.
CString mvuTypedNumberMessage(const CString& format, const CString& field, bool decimalComma,
                              const mvuNumberRange& range);
// The same message for a whole-number field: the example is "12".
CString mvuTypedWholeNumberMessage(const CString& format, const CString& field, const mvuNumberRange& range);
// A number as the message shows a range's end: fixed notation, no trailing zeros, the user's separator.
CString mvuTypedNumberText(double value, bool decimalComma);
