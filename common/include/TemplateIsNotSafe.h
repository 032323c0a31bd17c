// Thrown by the input guard when the current template allows no input now.
#pragma once

#include "base/Platform.h"

// Default visibility: thrown in one library and caught in another.
class PLATFORM_API TemplateIsNotSafe {};
