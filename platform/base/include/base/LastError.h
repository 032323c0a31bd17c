// The calling thread's last Win32 error, as SetLastError/GetLastError keep it, and the mapping from
// errno to the Win32 codes callers test for.
#pragma once

#include "base/WinTypes.h"

PLATFORM_API DWORD GetLastError();
PLATFORM_API void SetLastError(DWORD dwErrCode);

namespace mrv {

// The Win32 code nearest to a POSIX errno value; ERROR_GEN_FAILURE when there is no near one.
PLATFORM_API DWORD Win32ErrorFromErrno(int errnoValue);

// Sets the thread's last error from errno (or the given value) and returns the Win32 code.
PLATFORM_API DWORD SetLastErrorFromErrno(int errnoValue);
PLATFORM_API DWORD SetLastErrorFromErrno();

}  // namespace mrv
