// How many bytes a value of a simple VARTYPE takes: in a VARIANT's value and as a SAFEARRAY element.
#pragma once

#include <cstddef>

#include "com/Variant.h"

namespace com {

// 0 for a type that is not a single value (VT_EMPTY, VT_VARIANT, the array and reference flags, ...).
size_t ValueSize(VARTYPE vt);

}  // namespace com
