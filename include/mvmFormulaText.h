// The calculation text of a machining operation. A recalculation prices every pass, but the text is read
// only when shown, saved, reported or compared: the time-cost formula is kept as its numbers with a frozen
// copy of the unit system's answers and written on its first read, as it would have been written at the
// calculation. Any other text is kept as written.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "mrvExport.h"

#include "base/CString.h"

class UnitSystemInterface;
class mvuStreamReader;

namespace Weldment {

class MRV_EXPORT_CLASS mvmFormulaText {
 public:
  mvmFormulaText() = default;

  mvmFormulaText& operator=(const CString& text);
  mvmFormulaText& operator=(CString&& text);

  // The formula of FormatTimeCostFormula, written when first read. `units` is what the unit system
  // answered at the calculation (null: the numbers render bare, as without a unit system).
  void DeferTimeCost(std::shared_ptr<const UnitSystemInterface> units, double cost, double minutes, double rate1,
                     double rate2, double shopRate, bool shopRateApplied);

  const CString& Get() const {
    if (m_pending) Render();
    return m_text;
  }
  operator const CString&() const { return Get(); }

  void Empty();
  // A pending formula always has text.
  bool IsEmpty() const { return !m_pending && m_text.IsEmpty(); }

  friend bool operator==(const mvmFormulaText& a, const mvmFormulaText& b) { return a.Get() == b.Get(); }
  friend bool operator==(const mvmFormulaText& a, const CString& b) { return a.Get() == b; }

 private:
  struct TimeCost {
    double cost;
    double minutes;
    double rate1;
    double rate2;
    double shopRate;
    bool shopRateApplied;
  };

  void Render() const;

  mutable CString m_text;
  // Only the owner's thread reads a pass's text, as it is the one that calculates it.
  mutable bool m_pending = false;
  mutable std::shared_ptr<const UnitSystemInterface> m_units;
  TimeCost m_timeCost{};
};

mvuStreamReader& operator>>(mvuStreamReader& reader, mvmFormulaText& text);
std::ostream& operator<<(std::ostream& out, const mvmFormulaText& text);

}  // namespace Weldment
