// A machining operation's calculation text, written on its first read (see mvmFormulaText.h).
#include "mvmFormulaText.h"

#include <ostream>
#include <utility>

#include "FormulaText.h"
#include "mvuStreamReader.h"

namespace Weldment {

mvmFormulaText& mvmFormulaText::operator=(const CString& text) {
  m_text = text;
  m_pending = false;
  m_units.reset();
  return *this;
}

mvmFormulaText& mvmFormulaText::operator=(CString&& text) {
  m_text = std::move(text);
  m_pending = false;
  m_units.reset();
  return *this;
}

void mvmFormulaText::DeferTimeCost(std::shared_ptr<const UnitSystemInterface> units, double cost, double minutes,
                                   double rate1, double rate2, double shopRate, bool shopRateApplied) {
  m_units = std::move(units);
  m_timeCost = {cost, minutes, rate1, rate2, shopRate, shopRateApplied};
  m_pending = true;
}

void mvmFormulaText::Empty() {
  m_text.Empty();
  m_pending = false;
  m_units.reset();
}

void mvmFormulaText::Render() const {
  const TimeCost& f = m_timeCost;
  FormatTimeCostFormulaWithUnits(m_text, m_units.get(), f.cost, f.minutes, f.rate1, f.rate2, f.shopRate,
                                 f.shopRateApplied);
  m_pending = false;
  m_units.reset();
}

mvuStreamReader& operator>>(mvuStreamReader& reader, mvmFormulaText& text) {
  // A reader that reads nothing leaves the text as it was, as it leaves a CString.
  CString read = text.Get();
  reader >> read;
  text = std::move(read);
  return reader;
}

std::ostream& operator<<(std::ostream& out, const mvmFormulaText& text) { return out << text.Get(); }

}  // namespace Weldment
