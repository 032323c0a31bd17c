// Typed numbers and cost summaries of the custom-operation pages: the separator the user's unit system
// expects, a "0" before a bare separator, the checks a typed rate, cost, time or count passes before it
// reaches an operation, and the three-line cost summary the options show while the user types.
#pragma once

#include <cstdint>
#include <optional>

#include "base/CString.h"

class UnitSystemInterface;

namespace Weldment {

class CostEntityInterface;

// Longer texts are no number a user means; they are refused before parsing.
constexpr int kMaxTypedNumberLength = 32;

// With a non-empty text whose first character is the separator in use, puts "0" in front.
bool PrefixLeadingZero(CString& text, bool decimalComma);
// Every "." becomes "," under a decimal comma, every "," becomes "." otherwise, then PrefixLeadingZero;
// true when the text changed.
bool NormaliseNumberText(CString& text, bool decimalComma);

// A typed rate, cost or time through the one checked reading (mvuReadTypedNumber: the whole text, finite,
// from 0 to kMaxTypedAmount), not longer than kMaxTypedNumberLength. A leading "-" is refused whatever
// follows ("-5", "-a" alike). Either decimal mark is read, as the unit system reads them.
std::optional<double> ReadTypedAmount(const CString& text, const UnitSystemInterface* units);
// A typed count: a whole-text integer (mvuIsInteger) without sign.
std::optional<int32_t> ReadTypedCount(const CString& text);
// The C run time's reading of an integer: leading blanks, an optional sign, digits; 0 for none.
int32_t ParseCountText(const CString& text);

// The integer as decimal text.
CString IntText(int32_t value);

// The number of parts a setup cost is spread over: 0 the owner's total quantity, 1 its lot size, other
// values 1; 1 without an owner, and a count of 0 becomes 1.
int32_t GetSetupDistributionCount(CostEntityInterface* owner, int32_t setupDistribution);

// A money amount as the unit system writes it (2 decimals); plain fixed notation without one.
CString FormatMoneyText(const UnitSystemInterface* units, double value);

struct CostSummaryHeadings {
  CString setup;      // setup cost per part
  CString operation;  // operation cost
  CString total;
};

// Setup line, operation line and total line, "\r\n" twice between them; with trailingBreaks twice after
// the last line as well.
CString FormatCostSummary(const CostSummaryHeadings& headings, double setupShare, double operationCost,
                          const UnitSystemInterface* units, bool trailingBreaks);

}  // namespace Weldment
