// The formula builders over the library's unit system.
#include "FormulaTexts.h"

#include "EstimateTreeServices.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"

namespace {

// Zero and negative counts become 1, so the division in PerUnit can't give inf or NaN: 0 and -3
// both give 1, while 5 stays 5.
int32_t CountForDivision(int32_t count) { return count < 1 ? 1 : count; }

// Without a unit system the amount becomes an empty text, so a formula then keeps only its count
// and its signs.
CString FormatKind(const UnitSystemInterface* units, int kind, double value) {
  return units ? units->Format(kind, value, 4) : CString();
}

// The count printed is the one divided by, so both sides agree: a total of 12 with a count of 4
// gives 12 = 4  * 3, each amount in its own kind's format. The two literals after the count make
// the double space.
void PerUnit(double total, int32_t count, int perUnitKind, CString& text) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  const int32_t shown = CountForDivision(count);
  CString number;
  number.Format(u"%d", shown);
  text = FormatKind(units.get(), 3, total) + u" = " + number + u" " + u" * " +
         FormatKind(units.get(), perUnitKind, total / static_cast<double>(shown));
}

}  // namespace

void FormatPerUnitFormula(double total, int32_t count, CString& text) { PerUnit(total, count, 9, text); }

void FormatPerUnitFormula17(double total, int32_t count, CString& text) { PerUnit(total, count, 17, text); }

// Nothing is divided here: the total and both parts are printed as the caller gives them, and only
// the count is raised to at least 1.
void FormatSumPerUnitFormula(double total, double first, double second, int32_t count, CString& text) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  CString number;
  number.Format(u"%d", CountForDivision(count));
  const CString unit7 = units ? units->GetUnitSymbol(7) : CString();
  const CString unit27 = units ? units->GetUnitSymbol(27) : CString();
  text = FormatKind(units.get(), 3, total) + u" = " + number + u" " + u" * ( " + FormatKind(units.get(), 12, first) +
         u" + " + FormatKind(units.get(), 12, second) + u" ) " + unit7 + u"/" + unit27;
}

void GetOperationKindText(HMODULE resources, int kind, CString& text) {
  switch (kind) {
    case 1: text = mvuLoadString(resources, 3089); break;
    case 2: text = mvuLoadString(resources, 3076); break;
    case 3: text = mvuLoadString(resources, 3078); break;
    default: break;
  }
}
