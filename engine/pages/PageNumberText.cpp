// Typed numbers and cost summaries of the custom-operation pages.
#include "PageNumberText.h"

#include <cmath>

#include "CostEntityInterface.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"
#include "mvuTypedNumber.h"

#include "base/WideCrt.h"

namespace Weldment {

namespace {

// Turns typed text into checked numbers and amounts into display text, without keeping any state.
// NormaliseNumberText rewrites the separators of a text in place. ReadTypedAmount and
// ReadTypedCount refuse bad input with an empty optional, whereas ParseCountText refuses nothing
// and clamps instead. FormatCostSummary builds its lines through FormatMoneyText.
const char16_t* const kSummaryBreak = u"\r\n\r\n";

bool StartsWithMinus(const CString& text) { return !text.IsEmpty() && text[0] == u'-'; }

}  // namespace

// Only the first character is looked at: ".5" becomes "0.5" under a decimal point, while "-.5"
// stays as it is.
bool PrefixLeadingZero(CString& text, bool decimalComma) {
  if (text.IsEmpty() || text[0] != (decimalComma ? u',' : u'.')) return false;
  text.Insert(0, u"0");
  return true;
}

// Compares with a copy, so true means the text differs from what was typed. With a decimal point
// ",5" becomes ".5" and then "0.5".
bool NormaliseNumberText(CString& text, bool decimalComma) {
  const CString before = text;
  if (decimalComma)
    text.Replace(u".", u",");
  else
    text.Replace(u",", u".");
  PrefixLeadingZero(text, decimalComma);
  return text != before;
}

std::optional<double> ReadTypedAmount(const CString& text, const UnitSystemInterface*) {
  // The one checked reading; a leading "-" is refused whatever follows, as the page's boxes always did.
  if (text.GetLength() > kMaxTypedNumberLength || StartsWithMinus(text)) return std::nullopt;
  const mvuTypedNumber read = mvuReadTypedNumber(text, kTypedAmountRange);
  if (!read) return std::nullopt;
  return read.value;
}

std::optional<int32_t> ReadTypedCount(const CString& text) {
  if (text.GetLength() > kMaxTypedNumberLength || StartsWithMinus(text) || !mvuIsInteger(text)) return std::nullopt;
  // Ten digits may still pass the 32-bit range.
  double value = 0.0;
  // A double holds integers of this size exactly, so the limit is sharp: 2147483647 passes and
  // 2147483648 is refused before the cast could overflow.
  for (int i = 0; i < text.GetLength(); ++i) value = value * 10.0 + (text[i] - u'0');
  if (value > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Reading stops at the first character that is no digit, so "12x" gives 12 and "x" gives 0.
int32_t ParseCountText(const CString& text) {
  int i = 0;
  const int length = text.GetLength();
  while (i < length && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
  bool negative = false;
  if (i < length && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamping at every digit keeps the 64-bit value from overflowing on long texts. The cap is
    // one above the positive maximum so that "-2147483648" can still be reached; the positive side
    // is cut after the sign is applied.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int32_t>(value);
}

CString IntText(int32_t value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

int32_t GetSetupDistributionCount(CostEntityInterface* owner, int32_t setupDistribution) {
  if (!owner) return 1;
  int32_t count = 1;
  if (setupDistribution == 0)
    count = owner->GetTotalQuantity();
  else if (setupDistribution == 1)
    count = owner->GetLotSize();
  return count == 0 ? 1 : count;
}

CString FormatMoneyText(const UnitSystemInterface* units, double value) {
  if (units) return units->Format(3, value, 2);
  return mvuFormatDouble(value, 2, true, -100000.0, 100000.0);
}

CString FormatCostSummary(const CostSummaryHeadings& headings, double setupShare, double operationCost,
                          const UnitSystemInterface* units, bool trailingBreaks) {
  CString caption = headings.setup + FormatMoneyText(units, setupShare);
  caption += kSummaryBreak;
  caption += headings.operation + FormatMoneyText(units, operationCost);
  caption += kSummaryBreak;
  // The total is formatted from the unrounded sum, so it may differ from the printed lines: 1.004
  // and 1.004 show as 1.00 each, but their sum 2.008 as 2.01.
  caption += headings.total + FormatMoneyText(units, setupShare + operationCost);
  if (trailingBreaks) caption += kSummaryBreak;
  return caption;
}

}  // namespace Weldment
