// CFile over a POSIX descriptor and the MFC exception family it throws.
#include "base/CFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileSystem.h"
#include "base/LastError.h"
#include "base/Path.h"

namespace path = mrv::path;

namespace {

// These serve as case labels in OsErrorToException next to the ERROR_ macros. A macro with an
// equal value, such as ERROR_TOO_MANY_OPEN_FILES, cannot be added there as well, because duplicate
// labels do not compile.
constexpr LONG kErrorTooManyOpenFiles = 4;
constexpr LONG kErrorCurrentDirectory = 16;
constexpr LONG kErrorSeek = 25;
constexpr LONG kErrorHandleDiskFull = 39;
constexpr LONG kErrorNegativeSeek = 131;

// The result may point into `name`'s own text, so it is good only while that string lives
// unchanged.
const char16_t* DisplayName(const CString& name) { return name.IsEmpty() ? u"an unnamed file" : name.GetString(); }

// Fixes a relative name against the working directory of the moment, so a later change of
// directory does not alter what the file reports as its path. If getcwd fails, the relative name
// is merely normalized.
CString FullPath(const CString& name) {
  CString full = name;
  if (!path::IsAbsolute(name)) {
    // With a null buffer and size 0, getcwd allocates the result itself; it has to go back through
    // free().
    if (char* cwd = getcwd(nullptr, 0)) {
      full = path::Combine(path::FromSystem(cwd), name);
      free(cwd);
    }
  }
  return path::Normalize(full);
}

}  // namespace

// --- CException ---

CException::~CException() = default;

// Handlers call this instead of `delete`, because a caught exception may be a static object. After
// the call the pointer must not be used.
void CException::Delete() noexcept {
  if (m_bAutoDelete) delete this;
}

// Empty here, which makes GetErrorMessage return FALSE for a class that does not override it.
CString CException::MessageText() const { return CString(); }

CString CException::GetErrorMessage() const { return MessageText(); }

// Copies at most nMaxError - 1 units and always terminates a usable buffer: "Out of memory." with
// nMaxError 4 gives "Out". The return value tells whether there is a message, not whether it
// fitted.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  const CString text = MessageText();
  if (lpszError && nMaxError > 0) {
    const UINT n = std::min<UINT>(static_cast<UINT>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, text.GetString(), n * sizeof(TCHAR));
    lpszError[n] = 0;
  }
  return text.IsEmpty() ? FALSE : TRUE;
}

CString CMemoryException::MessageText() const { return CString(u"Out of memory."); }

// --- CFileException ---

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : CException(TRUE), m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

// Folds many system codes into the few causes callers switch on; an unlisted code becomes
// genericException. The Throw functions keep the original code in m_lOsError, so the detail is not
// lost.
int CFileException::OsErrorToException(LONG lOsError) noexcept {
  switch (lOsError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY: return badPath;
    case kErrorTooManyOpenFiles: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case kErrorCurrentDirectory: return removeCurrentDir;
    case kErrorSeek:
    case kErrorNegativeSeek: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_DISK_FULL:
    case kErrorHandleDiskFull: return diskFull;
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_CANTREAD:
    case ERROR_CANTWRITE: return hardIO;
    default: return genericException;
  }
}

int CFileException::ErrnoToException(int nErrno) noexcept {
  return OsErrorToException(static_cast<LONG>(mrv::Win32ErrorFromErrno(nErrno)));
}

// The exception is allocated on the heap with auto-delete on, so whoever catches the pointer owns
// it and releases it with Delete().
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The errno value is first turned into a Win32 code, which is stored and also decides the cause,
// so both fields agree.
void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  throw new CFileException(ErrnoToException(nErrno), static_cast<LONG>(mrv::Win32ErrorFromErrno(nErrno)),
                           lpszFileName);
}

// Worded from m_cause alone; m_lOsError does not show in the text.
CString CFileException::MessageText() const {
  const char16_t* name = DisplayName(m_strFileName);
  CString text;
  switch (m_cause) {
    case none: text = u"No error occurred."; break;
    case fileNotFound: text = CString(name) + u" was not found."; break;
    case badPath: text = CString(name) + u" contains an invalid path."; break;
    case tooManyOpenFiles: text = CString(name) + u" could not be opened: too many files are open."; break;
    case accessDenied: text = CString(u"Access to ") + name + u" was denied."; break;
    case invalidFile: text = CString(u"An invalid file handle was used with ") + name + u"."; break;
    case removeCurrentDir: text = CString(name) + u" could not be removed: it is the current folder."; break;
    case directoryFull: text = CString(name) + u" could not be created: the folder is full."; break;
    case badSeek: text = CString(u"A seek failed on ") + name + u"."; break;
    case hardIO: text = CString(u"A hardware I/O error was reported while accessing ") + name + u"."; break;
    case sharingViolation: text = CString(u"A sharing violation occurred while accessing ") + name + u"."; break;
    case lockViolation: text = CString(u"A locking violation occurred while accessing ") + name + u"."; break;
    case diskFull: text = CString(u"The disk is full while accessing ") + name + u"."; break;
    case endOfFile: text = CString(u"An attempt was made to access ") + name + u" past its end."; break;
    default: text = CString(u"An unexpected error occurred while accessing ") + name + u"."; break;
  }
  return text;
}

// Takes the cause as given and does not check it against lOsError; ThrowOsError derives it
// instead.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowMemoryException() {
  // One static object, never freed by Delete(), so that throwing needs no memory.
  static CMemoryException s_memoryException;
  // Each throw hands out the same object, so a handler must not change it or expect one of its
  // own.
  throw &s_memoryException;
}

// --- CFile ---

CFile::CFile() noexcept : m_fd(-1) {}

// Open reports into a local object, and a heap copy of it is thrown. The destructor does not run
// after a throwing constructor, which is fine here because a failed Open has already closed its
// descriptor.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_fd(-1) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) {
    throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
  }
}

// Uses Abort because a destructor must not throw. An error from the final close is lost this way;
// call Close() first to hear of it.
CFile::~CFile() { Abort(); }

// Any file already open is closed first, even if the new open then fails. Failure is reported by
// FALSE, the last-error value and, if given, pError; nothing is thrown for it here.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  Abort();
  auto fail = [&](DWORD code) {
    SetLastError(code);
    if (pError) {
      pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
      pError->m_lOsError = static_cast<LONG>(code);
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  };
  if (!lpszFileName || !*lpszFileName) return fail(ERROR_INVALID_NAME);

  // Keeps the descriptor from being inherited by programs started through exec.
  int flags = O_CLOEXEC;
  // The low two bits select the access mode; a value matching none of the three is refused before
  // the file system is touched.
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: return fail(ERROR_INVALID_PARAMETER);
  }
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    // modeCreate empties an existing file unless modeNoTruncate is also set. Without modeCreate a
    // missing file is an error and modeNoTruncate has no effect.
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  const CString name(lpszFileName);
  const std::string sys = path::ToSystem(name);
  const int fd = open(sys.c_str(), flags, 0666);
  if (fd < 0) return fail(mrv::Win32ErrorForPath(errno, name));
  struct stat st {};
  // Linux lets a folder be opened for reading, so the check has to be made on the descriptor
  // afterwards.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // Windows does not open a folder as a file.
    close(fd);
    return fail(ERROR_ACCESS_DENIED);
  }
  // The name disappears right away, not at close: the data lives on until the last descriptor is
  // closed, but nothing can open the file by that name meanwhile.
  if ((nOpenFlags & osDeleteOnClose) && unlink(sys.c_str()) != 0) {
    // Saved first, since close() may overwrite errno.
    const int err = errno;
    close(fd);
    return fail(mrv::Win32ErrorForPath(err, name));
  }
  // Set only after each check has passed, so a failed open leaves the object closed.
  m_fd = fd;
  m_strFileName = FullPath(name);
  return TRUE;
}

void CFile::ThrowErrno(int nErrno) const { CFileException::ThrowErrno(nErrno, m_strFileName); }

// Keeps reading until nCount bytes are in or the file ends, so a short count means end of file,
// and 0 for a nonzero request means nothing was left. An error midway throws, and the count read
// so far is not reported.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowFileException(CFileException::genericException, ERROR_INVALID_PARAMETER, m_strFileName);
  char* out = static_cast<char*>(lpBuf);
  UINT total = 0;
  while (total < nCount) {
    const ssize_t n = read(m_fd, out + total, nCount - total);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before any data arrived; trying again loses nothing.
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    total += static_cast<UINT>(n);
  }
  return total;
}

// Loops because write() may accept only part: if 6 of 10 bytes go out, the next round sends the
// other 4. When it throws, earlier parts may already be in the file.
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowFileException(CFileException::genericException, ERROR_INVALID_PARAMETER, m_strFileName);
  const char* data = static_cast<const char*>(lpBuf);
  while (nCount > 0) {
    const ssize_t n = write(m_fd, data, nCount);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    data += n;
    nCount -= static_cast<UINT>(n);
  }
}

// Returns the new position counted from the start, whatever nFrom was. A position past the end is
// accepted; the file does not grow until something is written there.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  int whence = SEEK_SET;
  switch (nFrom) {
    case begin: whence = SEEK_SET; break;
    case current: whence = SEEK_CUR; break;
    case end: whence = SEEK_END; break;
    default: AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
  }
  const off_t position = lseek(m_fd, static_cast<off_t>(lOff), whence);
  if (position < 0) {
    // `whence` is valid by now, so EINVAL concerns the offset, as with Seek(-1, begin). It gets
    // badSeek explicitly rather than the general errno mapping.
    if (errno == EINVAL) AfxThrowFileException(CFileException::badSeek, kErrorNegativeSeek, m_strFileName);
    ThrowErrno(errno);
  }
  return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  struct stat st {};
  if (fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  // Moving by 0 from the current place reports the position without changing it.
  const off_t position = lseek(m_fd, 0, SEEK_CUR);
  if (position < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(position);
}

// The file position stays where it was, even if that is now past the end. Bytes added by growing
// read as zero.
void CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  if (ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (m_fd < 0) return;
  // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe, and is not
  // treated as an error.
  if (fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno(errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  // Cleared before close(), so that if the error below is thrown the object already counts as
  // closed and the destructor does not close the same number again, which could by then belong to
  // another file.
  m_fd = -1;
  // After EINTR Linux has already released the descriptor, so the call is neither repeated nor
  // reported.
  if (close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

// The non-throwing way to close: the result of close() is ignored. m_strFileName is kept, so the
// name can still be asked for afterwards.
void CFile::Abort() noexcept {
  if (m_fd < 0) return;
  close(m_fd);
  m_fd = -1;
}

CString CFile::GetFileName() const { return path::GetFileName(m_strFileName); }

CString CFile::GetFileTitle() const { return path::GetFileTitle(m_strFileName); }

void CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFileW(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

// The exception names the old file, even when the new name caused the failure.
void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!MoveFileW(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}
