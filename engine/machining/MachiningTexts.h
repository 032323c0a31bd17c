// The texts the machined features, operations and setups show: the engine's resource texts by number and
// money as the unit system renders it.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

// The engine's resource text; empty when the bridge or the text is missing.
CString LoadEngineText(uint32_t id);

// A cost as money with `decimals` decimals and the currency of the unit system; empty without one.
CString FormatMoney(double value, int32_t decimals);

}  // namespace Weldment
