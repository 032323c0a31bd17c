// The thread's last error and the errno -> Win32 mapping.
#include "base/LastError.h"

#include <cerrno>

namespace {
// Keeps one Win32 error code per thread, so a failure on one thread never overwrites another's.
// Failed POSIX calls reach it through a translation from errno, which stores the code and also
// returns it.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

namespace mrv {

DWORD Win32ErrorFromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    // Several errno values share one code here, so the original errno cannot be recovered from the
    // result.
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBUSY:
    case ETXTBSY: return ERROR_BUSY;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case EFAULT: return ERROR_NOACCESS;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EIO: return ERROR_GEN_FAILURE;
    // An errno without a case still yields a failure code, never ERROR_SUCCESS.
    default: return ERROR_GEN_FAILURE;
  }
}

DWORD SetLastErrorFromErrno(int errnoValue) {
  DWORD code = Win32ErrorFromErrno(errnoValue);
  SetLastError(code);
  return code;
}

// Reads errno at the moment of the call, so it must come straight after the failing call, before
// another library call can change it.
DWORD SetLastErrorFromErrno() { return SetLastErrorFromErrno(errno); }

}  // namespace mrv
