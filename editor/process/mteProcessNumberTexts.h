// The two number texts the process pages compare and show: a double with nine decimals and an integer,
// both printed without the process locale (CString::Format), so "." is always the decimal point.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

// The value as "%.9f".
CString FormatDoubleFixed9(double value);
// The value as "%d".
CString FormatUInt(int32_t value);

}  // namespace Weldment
