// Starting another program, as CreateProcessW does for the system: the program is run directly with an
// argument array, never through a shell, so an argument holding blanks, quotes or ";" reaches the program
// as the one argument it was.
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

namespace mrv {

struct ProcessStartResult {
  bool started = false;
  int processId = 0;
};

// Runs `program` (a path; no search on PATH) with argv[0] = `program` and `arguments` after it, in the
// caller's folder and environment. Fails with the last error ERROR_FILE_NOT_FOUND when the program is not
// there, ERROR_ACCESS_DENIED when it may not be run, or the error of the start. With `detached` the process
// is reaped in the background when it ends; otherwise the caller waits with WaitForProcess.
PLATFORM_API ProcessStartResult StartProcess(const CString& program, const std::vector<CString>& arguments,
                                             bool detached);

// Waits at most `timeoutMs` (INFINITE for no limit) for a process started without `detached`; true with
// its exit code (128 + signal number when a signal ended it) once it has ended.
PLATFORM_API bool WaitForProcess(int processId, DWORD timeoutMs, DWORD* exitCode);

}  // namespace mrv
