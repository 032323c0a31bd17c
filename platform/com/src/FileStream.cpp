// The file stream over a POSIX descriptor, and SHCreateStreamOnFileEx. Failures are reported with the
// Win32 codes Windows gives for the same case (missing file, missing folder, no permission, disk full).
#include "com/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "base/CString.h"
#include "com/ClassFactory.h"

namespace {

// Lets ENOENT be split into a missing file and a missing folder. A name without a slash lies in
// the current directory, which counts as present; for "/x" the parent is the root itself.
bool ParentExists(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

HRESULT FromErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return HRESULT_FROM_WIN32(ParentExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    case ENOTDIR:
      return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return E_ACCESSDENIED;
    case EEXIST:
      return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    case ENAMETOOLONG:
      return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    case ENOSPC:
      return STG_E_MEDIUMFULL;
    case ENOMEM:
      return E_OUTOFMEMORY;
    default:
      return E_FAIL;
  }
}

// The Unix epoch itself becomes 116444736000000000 ticks, which needs 64 bits and is therefore
// split into two halves.
FILETIME ToFileTime(const struct timespec& t) {
  // FILETIME counts 100 ns steps from 1601-01-01; the Unix epoch is 11644473600 s later.
  const uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + t.tv_nsec / 100;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

// The access mode is a number in the low two bits, not a set of flags, so it is compared as a
// whole. Open refuses the value 3 before it gets here.
int AccessFlags(DWORD mode) {
  switch (mode & 3) {
    case STGM_WRITE: return O_WRONLY;
    case STGM_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

}  // namespace

FileStream::FileStream(int fd, std::string path, DWORD mode)
    : StreamObject("FileStream"), m_fd(fd), m_path(std::move(path)), m_mode(mode) {}

// The stream owns its descriptor, so nobody else may close it.
FileStream::~FileStream() { ::close(m_fd); }

// STGM_CREATE takes precedence over fCreate: it empties an existing file, while fCreate alone
// fails if the file exists. With neither, the file must already be there.
HRESULT FileStream::Open(LPCWSTR path, DWORD grfMode, BOOL fCreate, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  if (!path || !*path) return E_INVALIDARG;
  if ((grfMode & 3) == 3) return STG_E_INVALIDFUNCTION;
  std::string file = CString(path).ToUtf8();
  int flags = AccessFlags(grfMode) | O_CLOEXEC;
  if (grfMode & STGM_CREATE)
    flags |= O_CREAT | O_TRUNC;  // create, or empty an existing file
  else if (fCreate)
    flags |= O_CREAT | O_EXCL;  // a new file only
  const int fd = ::open(file.c_str(), flags, 0666);
  if (fd < 0) return FromErrno(errno, file);
  struct stat st;
  // POSIX lets a directory be opened read-only, so that case has to be caught after the open.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return E_ACCESSDENIED;
  }
  *ppstm = new FileStream(fd, std::move(file), grfMode);
  return S_OK;
}

// Keeps reading until cb bytes have arrived or the file ends, since one read may return less.
// Asking for 100 bytes with 30 left yields S_OK and a count of 30, so callers must check the count
// to notice the end.
HRESULT FileStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  if ((m_mode & 3) == STGM_WRITE) return STG_E_ACCESSDENIED;
  ULONG done = 0;
  while (done < cb) {
    const ssize_t n = ::read(m_fd, static_cast<uint8_t*>(pv) + done, cb - done);
    if (n < 0) {
      // A signal interrupted the call before anything was transferred, so it is simply repeated.
      if (errno == EINTR) continue;
      if (pcbRead) *pcbRead = done;
      return STG_E_READFAULT;
    }
    if (n == 0) break;
    done += static_cast<ULONG>(n);
  }
  if (pcbRead) *pcbRead = done;
  return S_OK;
}

// Repeats partial writes until all of cb is written. On failure the count still tells how much
// went out before it, and the file position has moved by that much.
HRESULT FileStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  if ((m_mode & 3) == STGM_READ) return STG_E_ACCESSDENIED;
  ULONG done = 0;
  while (done < cb) {
    const ssize_t n = ::write(m_fd, static_cast<const uint8_t*>(pv) + done, cb - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (pcbWritten) *pcbWritten = done;
      return errno == ENOSPC || errno == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
    }
    done += static_cast<ULONG>(n);
  }
  if (pcbWritten) *pcbWritten = done;
  return S_OK;
}

HRESULT FileStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  int whence;
  switch (dwOrigin) {
    case STREAM_SEEK_SET: whence = SEEK_SET; break;
    case STREAM_SEEK_CUR: whence = SEEK_CUR; break;
    case STREAM_SEEK_END: whence = SEEK_END; break;
    default: return STG_E_INVALIDFUNCTION;
  }
  // lseek refuses a position before the start and leaves the old one.
  const off_t at = ::lseek(m_fd, static_cast<off_t>(dlibMove.QuadPart), whence);
  if (at < 0) return STG_E_INVALIDFUNCTION;
  if (plibNewPosition) plibNewPosition->QuadPart = static_cast<ULONGLONG>(at);
  return S_OK;
}

HRESULT FileStream::SetSize(ULARGE_INTEGER libNewSize) {
  if ((m_mode & 3) == STGM_READ) return STG_E_ACCESSDENIED;
  // A larger size would not fit the signed off_t and could turn negative in the cast below.
  if (libNewSize.QuadPart > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max())) return STG_E_MEDIUMFULL;
  if (::ftruncate(m_fd, static_cast<off_t>(libNewSize.QuadPart)) != 0)
    return errno == ENOSPC || errno == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
  return S_OK;
}

// A read-only stream has written nothing, so there is nothing to flush.
HRESULT FileStream::Commit(DWORD) {
  if ((m_mode & 3) == STGM_READ) return S_OK;
  return ::fsync(m_fd) == 0 ? S_OK : STG_E_WRITEFAULT;
}

// Unless STATFLAG_NONAME is given, the caller receives pwcsName and must free it with
// CoTaskMemFree. The name is the path given at opening, even if the file has been renamed since.
HRESULT FileStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  std::memset(pstatstg, 0, sizeof(STATSTG));
  struct stat st;
  if (::fstat(m_fd, &st) != 0) return STG_E_ACCESSDENIED;
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = static_cast<ULONGLONG>(st.st_size);
  pstatstg->mtime = ToFileTime(st.st_mtim);
  pstatstg->ctime = ToFileTime(st.st_ctim);
  pstatstg->atime = ToFileTime(st.st_atim);
  pstatstg->grfMode = m_mode;
  if (!(grfStatFlag & STATFLAG_NONAME)) {
    const CString name = CString::FromUtf8(m_path);
    // The terminator is counted too: "a.txt" has 5 units, so 6 times 2 gives 12 bytes.
    const size_t bytes = (static_cast<size_t>(name.GetLength()) + 1) * sizeof(OLECHAR);
    pstatstg->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (!pstatstg->pwcsName) return STG_E_INSUFFICIENTMEMORY;
    std::memcpy(pstatstg->pwcsName, name.GetString(), bytes);
  }
  return S_OK;
}

HRESULT FileStream::Clone(IStream** ppstm) {
  if (!ppstm) return STG_E_INVALIDPOINTER;
  *ppstm = nullptr;
  // Through /proc, the clone reaches this very file even if its name has changed since.
  const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
  // Opening anew gives the clone its own file position, where dup would share one. Only the access
  // mode is passed on, because repeating the creation flags could empty the file.
  const int fd = ::open(self.c_str(), AccessFlags(m_mode) | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno, m_path);
  const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
  // The clone starts where this stream stands now; later moves of either do not affect the other.
  if (at < 0 || ::lseek(fd, at, SEEK_SET) < 0) {
    ::close(fd);
    return STG_E_INVALIDFUNCTION;
  }
  *ppstm = new FileStream(fd, m_path, m_mode);
  return S_OK;
}

HRESULT SHCreateStreamOnFileEx(LPCWSTR pszFile, DWORD grfMode, DWORD, BOOL fCreate, IStream* pstmTemplate,
                               IStream** ppstm) {
  if (pstmTemplate) {
    if (ppstm) *ppstm = nullptr;
    return E_INVALIDARG;  // must be null, as on Windows
  }
  return FileStream::Open(pszFile, grfMode, fCreate, ppstm);
}

HRESULT SHCreateStreamOnFileW(LPCWSTR pszFile, DWORD grfMode, IStream** ppstm) {
  // Because fCreate is set only together with STGM_CREATE, the new-file-only branch in Open is not
  // reached from here.
  return FileStream::Open(pszFile, grfMode, (grfMode & STGM_CREATE) != 0, ppstm);
}
