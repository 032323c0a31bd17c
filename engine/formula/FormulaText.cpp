// Calculation texts of costs (see FormulaText.h). Values with a unit go through the unit system's value
// kinds; unit texts alone through its unit kinds, a numbering of their own.
#include "FormulaText.h"

#include <memory>
#include <utility>

#include "EngineAccessors.h"
#include "UnitSystemInterface.h"
#include "mvmFormulaText.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace formula_text {

// Value kinds of UnitSystemInterface::Format.
enum ValueKind : int32_t {
  // These numbers go to the unit system as plain integers, so they must keep matching its
  // numbering. The gaps are part of it: letting the compiler renumber the entries would show
  // values in the wrong unit.
  kLength = 0,
  kMass = 1,
  kArea = 2,
  kMoney = 3,
  kMoneyPerLength = 6,
  kMoneyPerMass = 7,
  kMoneyPerArea = 8,
  kMoneyPerPart = 9,
  kMoneyPerItem = 10,
  kMoneyPerHour = 11,
  kPlain = 12,
  kVolume = 13,
  kMoneyPerVolume = 14,
  kMoneyPerPiece = 15,
  kMoneyPerAssembly = 17,
};

// Unit kinds of UnitSystemInterface::GetUnitSymbol.
enum UnitKind : int32_t {
  // The same number means different things in the two enums: 3 is kMoney as a value kind but
  // kUnitItem here, and 7 is kMoneyPerMass there but kUnitMoney here. Both are passed as int32_t,
  // so the compiler does not catch a mix-up.
  kUnitLength = 0,
  kUnitPart = 2,
  kUnitItem = 3,
  kUnitLot = 6,
  kUnitMoney = 7,
  kUnitMinute = 9,
  kUnitHour = 10,
  kUnitSecond = 12,
  kUnitVolume = 17,
  kUnitAssembly = 27,
};

// Passed with both signs as the range for mvuFormatDouble, so zero and small values lie inside it;
// FormatVolumeCostFormula raises the lower bound to get exponent notation.
constexpr double kFixedLimit = 100000.0;

// The engine's unit system lives as long as the engine; without one (a test of another room, a torn-down
// engine) numbers still render, bare.
class Renderer {
 public:
  // m_units is initialized from m_held, which works because m_held is declared first; swapping the
  // two fields would read an unconstructed pointer.
  Renderer() : m_held(GetUnitSystem()), m_units(m_held.get()) {}
  // Through the given unit system (a frozen one), or bare without one.
  explicit Renderer(const UnitSystemInterface* units) : m_units(units) {}

  CString Value(int32_t kind, double value, int32_t decimals) const {
    if (m_units) return m_units->Format(kind, value, decimals);
    return mvuFormatDouble(value, decimals, true, -kFixedLimit, kFixedLimit);
  }
  // Gives a number without any unit. With `display` false the text skips the unit system's
  // ToDisplayNumberText even when there is a unit system.
  CString Number(double value, int32_t decimals, bool display = true) const {
    CString text = mvuFormatDouble(value, decimals, true, -kFixedLimit, kFixedLimit);
    return display && m_units ? m_units->ToDisplayNumberText(text) : text;
  }
  CString Unit(int32_t kind) const { return m_units ? m_units->GetUnitSymbol(kind) : CString(); }
  // Without a unit system a rate shrinks to a bare slash, while a single unit becomes empty text.
  CString Rate(int32_t a, int32_t b) const { return m_units ? m_units->GetRateUnitSymbol(a, b) : CString(u"/"); }
  CString Money4(double cost) const { return Value(kMoney, cost, 4); }

 private:
  std::shared_ptr<UnitSystemInterface> m_held;
  // Not owned when the renderer was built from a given unit system: m_held is then empty, and the
  // caller must keep the unit system alive while the renderer is in use.
  const UnitSystemInterface* m_units;
};

CString Count(int32_t count) {
  CString text;
  text.Format(u"%d", count);
  return text;
}

// A count of 0 would divide into an infinite unit cost; it is shown as 1, as the option summaries do.
int32_t NonZeroCount(int32_t count) { return count == 0 ? 1 : count; }

// Picks the unit from the unrounded minutes: 0.5 becomes 30.00 seconds, 10 stays 10.00 minutes and
// 90 becomes 1.50 hours. Zero takes the seconds branch.
CString Duration(const Renderer& r, double minutes) {
  // Below 60 minutes the duration stays in minutes, so 59.5 reads "59.50" minutes and not "0.99" hours.
  double value = minutes;
  int32_t unit = kUnitMinute;
  if (minutes < 1.0) {
    value = minutes * 60.0;
    unit = kUnitSecond;
  } else if (minutes >= 60.0) {
    value = minutes / 60.0;
    unit = kUnitHour;
  }
  return r.Value(kPlain, value, 2) + u" " + r.Unit(unit);
}

// The caller passes seconds per length; unlike Duration, no other time unit is chosen for large or
// small values.
CString TimePerLength(const Renderer& r, double timePerLength) {
  return r.Value(kPlain, timePerLength, 2) + u" " + r.Rate(kUnitSecond, kUnitLength);
}

void Equals(CString& text, const CString& cost, const CString& value) { text.Format(u"%s = %s", cost, value); }

void EqualsProduct(CString& text, const CString& cost, const CString& a, const CString& b) {
  text.Format(u"%s = %s * %s", cost, a, b);
}

// total = count <between> * total/count, the per-unit family.
void PerUnit(CString& text, const Renderer& r, double total, int32_t count, const CString& between, int32_t kind,
             int32_t decimals) {
  // The unit cost is derived here, so the product gives back the total: 12 over 3 shows 3 * 4, and
  // 12 over 0 shows 1 * 12.
  const int32_t n = NonZeroCount(count);
  text = r.Money4(total) + u" = " + Count(n) + u" " + between + u" * " + r.Value(kind, total / n, decimals);
}

}  // namespace formula_text

using namespace formula_text;

void FormatCurrency(CString& text, double cost) { text = Renderer().Money4(cost); }

void FormatPartCostFormula(CString& text, double cost, double valuePerPart) {
  Renderer r;
  Equals(text, r.Money4(cost), r.Value(kMoneyPerPart, valuePerPart, 4));
}

void FormatAssemblyCostFormula(CString& text, double cost, double valuePerAssembly) {
  Renderer r;
  Equals(text, r.Money4(cost), r.Value(kMoneyPerAssembly, valuePerAssembly, 4));
}

void FormatLengthCostFormula(CString& text, double cost, double length, double rate) {
  Renderer r;
  EqualsProduct(text, r.Value(kMoney, cost, 2), r.Value(kLength, length, 2), r.Value(kMoneyPerLength, rate, 2));
}

void FormatAreaCostFormula(CString& text, double cost, double area, double rate) {
  Renderer r;
  EqualsProduct(text, r.Value(kMoney, cost, 2), r.Value(kArea, area, 2), r.Value(kMoneyPerArea, rate, 2));
}

void FormatWeightCostFormula(CString& text, double cost, double mass, double rate) {
  Renderer r;
  EqualsProduct(text, r.Money4(cost), r.Value(kMass, mass, 2), r.Value(kMoneyPerMass, rate, 4));
}

// The rate stands before the count here, the other way round from the component and per-unit
// texts.
void FormatStrokeCostFormula(CString& text, double cost, int32_t count, double rate) {
  Renderer r;
  EqualsProduct(text, r.Money4(cost), r.Value(kMoneyPerItem, rate, 4), Count(count));
}

void FormatTimeOperationCostFormula(CString& text, double cost, double minutes, double rate) {
  Renderer r;
  EqualsProduct(text, r.Money4(cost), Duration(r, minutes), r.Value(kMoneyPerHour, rate, 4));
}

void FormatComponentCostFormula(CString& text, double cost, int32_t count, double valuePerComponent) {
  Renderer r;
  // Two blanks before the asterisk: the unit slot between them is empty.
  text = r.Money4(cost) + u" = " + Count(count) + u" " + u" * " + r.Value(kMoneyPerPart, valuePerComponent, 4);
}

// Shows seconds against an hourly rate, hence the written-out division: 4 operations of 30 seconds
// at 60 per hour read 4 * 60 * (30/3600), which matches a cost of 2. The "hr" is fixed text and
// does not come from the unit system.
void FormatAssemblyOperationCostFormula(CString& text, double cost, double rate, int32_t count, double seconds) {
  Renderer r;
  text = r.Money4(cost) + u" = " + Count(count) + u" * " + r.Value(kMoneyPerHour, rate, 2) + u" * (" +
         r.Value(kPlain, seconds, 2) + u"/3600) hr";
}

void FormatPerUnitCostFormula(CString& text, double total, int32_t count) {
  Renderer r;
  PerUnit(text, r, total, count, CString(), kMoneyPerPiece, 4);
}

void FormatPerFeatureCostFormula(CString& text, double total, int32_t count) {
  Renderer r;
  PerUnit(text, r, total, count, r.Unit(kUnitItem), kMoneyPerItem, 4);
}

// Same text as FormatPerFeatureCostFormula, but with the cost per item at 2 decimals instead of 4.
void FormatLibraryFeatureCostFormula(CString& text, double total, int32_t count) {
  Renderer r;
  PerUnit(text, r, total, count, r.Unit(kUnitItem), kMoneyPerItem, 2);
}

// `cost` is the share already spread by the caller and `setupValue` the whole setup. A setup of
// 100 over a lot of 20 reads 5 = (100 per lot) / (20 lots). The counts are printed as given,
// without the zero guard of the per-unit texts, so TemplateSetupCost::Update switches to
// distribution 2 before passing a lot or quantity below 1 that would be the divisor.
void FormatSetupCostPerPartFormula(CString& text, double cost, double setupValue, int32_t lotSize,
                                   int32_t totalQuantity, int32_t distribution, uint8_t perAssembly) {
  Renderer r;
  const CString value = r.Value(kPlain, setupValue, 4);
  CString dividend, divisor;
  if (distribution == 1) {
    dividend.Format(u"%s %s", value, r.Rate(kUnitMoney, kUnitLot));
    divisor.Format(u"%s %s", Count(lotSize), r.Unit(kUnitLot));
  } else if (distribution == 0) {
    dividend.Format(u"%s %s", value, r.Rate(kUnitMoney, kUnitItem));
    divisor.Format(u"%s %s", Count(totalQuantity), r.Unit(kUnitItem));
  } else {
    // Exactly 1 selects the assembly; other nonzero values still read as per part.
    const int32_t unit = perAssembly == 1 ? kUnitAssembly : kUnitPart;
    dividend.Format(u"%s %s", value, r.Rate(kUnitMoney, unit));
    divisor.Format(u"1 %s", r.Unit(unit));
  }
  text.Format(u"%s = (%s) / (%s)", r.Money4(cost), dividend, divisor);
}

// Takes the undivided cost and works out the share itself, unlike the setup formula above: 50 with
// a count of 4 shows 12.5 = 50 / 4. A count of 0 is shown and divided as 1.
void FormatSetupCostShareFormula(CString& text, double cost, int32_t count) {
  Renderer r;
  const int32_t n = NonZeroCount(count);
  text = r.Money4(cost / n) + u" = " + r.Value(kMoney, cost, 2) + u" / " + Count(n) + u" " +
         r.Rate(kUnitLot, kUnitMoney);
}

// Hours are printed as given, always in the hour unit and without display conversion, instead of
// going through Duration. The divisor is only shown, since `cost` arrives already computed.
void FormatLotSetupCostFormula(CString& text, double cost, double rate1, double rate2, double hours,
                               int32_t divisor) {
  Renderer r;
  text.Format(u"%s = ((%s + %s) * %s %s) / %s", r.Money4(cost), r.Value(kMoneyPerHour, rate1, 2),
              r.Value(kMoneyPerHour, rate2, 2), r.Number(hours, 2, false), r.Unit(kUnitHour), Count(divisor));
}

void FormatSumTimesValueFormula(CString& text, double cost, double rate1, double rate2, double minutes) {
  Renderer r;
  text = r.Money4(cost) + u" = (" + r.Value(kMoneyPerHour, rate1, 4) + u" + " + r.Value(kMoneyPerHour, rate2, 4) +
         u") * " + Duration(r, minutes);
}

namespace {

// Shared by the immediate and the deferred builders, so both give the same text for the same
// renderer. A cost of 15 for 10 minutes reads 10 * 90 at a shop rate of 90, or 10 * (60 + 30) with
// separate rates.
void TimeCostFormula(CString& text, const Renderer& r, double cost, double minutes, double rate1, double rate2,
                     double shopRate, uint8_t shopRateApplied) {
  if (shopRateApplied)
    text.Format(u"%s = %s * %s", r.Money4(cost), Duration(r, minutes), r.Value(kMoneyPerHour, shopRate, 4));
  else
    text.Format(u"%s = %s * (%s + %s)", r.Money4(cost), Duration(r, minutes), r.Value(kMoneyPerHour, rate1, 4),
                r.Value(kMoneyPerHour, rate2, 4));
}

}  // namespace

void FormatTimeCostFormula(CString& text, double cost, double minutes, double rate1, double rate2, double shopRate,
                           uint8_t shopRateApplied) {
  TimeCostFormula(text, Renderer(), cost, minutes, rate1, rate2, shopRate, shopRateApplied);
}

// mvmFormulaText::Render ends up here with its frozen unit system, possibly null. The pointer is
// used only during the call.
void FormatTimeCostFormulaWithUnits(CString& text, const UnitSystemInterface* units, double cost, double minutes,
                                    double rate1, double rate2, double shopRate, uint8_t shopRateApplied) {
  TimeCostFormula(text, Renderer(units), cost, minutes, rate1, rate2, shopRate, shopRateApplied);
}

void FormatTimeCostFormula(mvmFormulaText& text, double cost, double minutes, double rate1, double rate2,
                           double shopRate, uint8_t shopRateApplied) {
  // A unit system that cannot freeze its answers may answer otherwise by the first read: written now.
  std::shared_ptr<const UnitSystemInterface> frozen;
  // With no unit system at all, `frozen` stays null and the text is still deferred; it then
  // renders bare numbers, even if a unit system exists by the time it is read.
  if (const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem()) {
    frozen = units->GetFormatSnapshot();
    if (!frozen) {
      CString now;
      FormatTimeCostFormulaWithUnits(now, units.get(), cost, minutes, rate1, rate2, shopRate, shopRateApplied);
      // Assigning a finished text also clears any calculation still pending in `text`, so an older
      // deferred one cannot overwrite it on the next read.
      text = std::move(now);
      return;
    }
  }
  // Only the factors and the snapshot are stored; the text is built in mvmFormulaText::Render,
  // which then lets the snapshot go.
  text.DeferTimeCost(std::move(frozen), cost, minutes, rate1, rate2, shopRate, shopRateApplied != 0);
}

// Time is shown as length times seconds per length: length 2 at 30 seconds per length is one
// minute, so a rate of 60 per hour matches a cost of 1.
void FormatCutPathTimeCostFormula(CString& text, double cost, double length, double timePerLength, double rate1,
                                  double rate2, double shopRate, uint8_t shopRateApplied) {
  Renderer r;
  if (shopRateApplied)
    text.Format(u"%s = %s * %s * %s", r.Money4(cost), r.Value(kLength, length, 2), TimePerLength(r, timePerLength),
                r.Value(kMoneyPerHour, shopRate, 4));
  else
    text.Format(u"%s = %s * %s * (%s + %s)", r.Money4(cost), r.Value(kLength, length, 2),
                TimePerLength(r, timePerLength), r.Value(kMoneyPerHour, rate1, 4), r.Value(kMoneyPerHour, rate2, 4));
}

void FormatCutCostFormula(CString& text, double cost, double quantity, int32_t count, int32_t method,
                          double addedCost, int32_t unitKind, double rate) {
  Renderer r;
  CString middle;
  if (method == 1) {
    // The caller chooses the unit as a unit kind, which Value cannot take, so number and symbol
    // are rendered separately and joined here.
    middle = r.Number(quantity, 2) + u" " + r.Unit(unitKind) + u" * " + r.Number(rate, 4) + u" " +
             r.Rate(kUnitMoney, unitKind);
  } else if (method == 2) {
    const int32_t n = NonZeroCount(count);
    middle = Count(n) + u" " + r.Unit(kUnitItem) + u" * " + r.Value(kMoneyPerItem, cost / n, 4);
  }
  const CString total = r.Value(kMoney, cost, 2);
  // A zero or negative added cost leaves the extra term out.
  if (addedCost > 0)
    text.Format(u"%s = (%s) + %s ", total, middle, r.Value(kMoney, addedCost, 2));
  else
    text.Format(u"%s = %s", total, middle);
}

void FormatCutTimeCostFormula(CString& text, double cost, double quantity, int32_t count, int32_t method,
                              double timePerUnit, double rate1, double rate2, double addedCost, int32_t unitKind) {
  Renderer r;
  const CString time = r.Value(kPlain, timePerUnit, 2);
  CString quantityText, timeText;
  if (method == 1) {
    quantityText = r.Number(quantity, 2) + u" " + r.Unit(unitKind);
    timeText = time + u" " + r.Rate(kUnitSecond, unitKind);
  } else if (method == 2) {
    // The count is printed as it is, 0 included, because nothing is divided by it here.
    quantityText = Count(count) + u" " + r.Unit(kUnitItem);
    timeText = time + u" " + r.Rate(kUnitSecond, kUnitItem);
  } else {
    timeText = time + u" ";
  }
  const CString first = r.Value(kMoneyPerHour, rate1, 2);
  const CString second = r.Value(kMoneyPerHour, rate2, 2);
  if (addedCost > 0)
    text.Format(u"%s = %s * %s * (%s + %s) + %s", r.Money4(cost), quantityText, timeText, first, second,
                r.Value(kMoney, addedCost, 2));
  else
    text.Format(u"%s = %s * %s * (%s + %s)", r.Money4(cost), quantityText, timeText, first, second);
}

// Same shape as the length text, but cost and rate carry 4 decimals instead of 2.
void FormatWeldBeadCostFormula(CString& text, double cost, double length, double rate) {
  Renderer r;
  EqualsProduct(text, r.Money4(cost), r.Value(kLength, length, 2), r.Value(kMoneyPerLength, rate, 4));
}

void FormatVolumeCostFormula(CString& text, double cost, double volume, double rate, uint8_t smallInScientific) {
  Renderer r;
  CString volumeText;
  // At 4 fixed decimals a volume of 0.00002 would read as 0.0000. Raising the lower bound to
  // 0.0001 puts it outside the fixed range, so it appears with an exponent. This path does not go
  // through Value, so the unit is appended by hand; zero takes it too.
  if (smallInScientific && volume < 0.0001)
    volumeText = mvuFormatDouble(volume, 4, true, 0.0001, kFixedLimit) + u" " + r.Unit(kUnitVolume);
  else
    volumeText = r.Value(kVolume, volume, 4);
  EqualsProduct(text, r.Money4(cost), volumeText, r.Value(kMoneyPerVolume, rate, 4));
}

void FormatVolume(CString& text, double volume) { text = Renderer().Value(kVolume, volume, 4); }

CString FormatDuration(double minutes) { return Duration(Renderer(), minutes); }

CString FormatTimePerLength(double timePerLength) { return TimePerLength(Renderer(), timePerLength); }

}  // namespace Weldment
