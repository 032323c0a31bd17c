// The texts the machined features, operations and setups show: the engine's resource texts by number and
// money as the unit system renders it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/CString.h"

class UnitSystemInterface;

namespace Weldment {

// The engine's resource text; empty when the bridge or the text is missing.
CString LoadEngineText(uint32_t id);

// A cost as money with `decimals` decimals and the currency of the unit system; empty without one.
CString FormatMoney(double value, int32_t decimals);

// FormatMoney's text, kept with what it was written from: written again only when the value, the decimals
// or the unit system's format changed (a recalculation mostly prices to the same cost). A unit system that
// cannot freeze its format has it written every time.
class MoneyText {
 public:
  const CString& Format(double value, int32_t decimals);

 private:
  // The unit system's frozen format the text was written in; null: write again.
  std::shared_ptr<const UnitSystemInterface> m_format;
  double m_value = 0.0;
  int32_t m_decimals = 0;
  CString m_text;
};

}  // namespace Weldment
