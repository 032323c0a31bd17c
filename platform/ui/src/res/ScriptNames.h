// The symbolic names resource scripts may use without defining them: window, dialog and control styles,
// and virtual keys for accelerators. Values are the Win32 ones, so layouts hold what Windows templates hold.
#pragma once

#include <string_view>

#include "base/WinTypes.h"

namespace mrv::res {

bool LookupStyleName(std::string_view name, DWORD& value);
bool LookupVirtualKey(std::string_view name, WORD& value);

}  // namespace mrv::res
