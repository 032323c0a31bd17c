// The private per-user temporary folder and unique files in it.
#include "base/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/LastError.h"
#include "base/Path.h"

namespace path = mrv::path;

namespace {

// Finds or creates a folder that belongs to the current user, and makes uniquely named files in
// it. Except when GetTempFileNameW is given a number, a name is claimed by creating the file
// exclusively, so two callers, even in different processes, cannot both obtain it; the file is
// left empty and closed for the caller to open by name. RandomBits supplies names and starting
// numbers from one generator per thread, so it needs no lock. GetTempFileNameW uses a folder its
// caller chooses instead of the private one.
uint64_t RandomBits() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine();
}

// stat follows links, so a link to a folder counts; an unset or empty variable does not.
bool IsFolder(const char* sysPath) {
  struct stat st {};
  return sysPath && *sysPath && stat(sysPath, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the file exclusively, never through a link, readable only by the user.
int CreateExclusive(const std::string& sysPath) {
  return open(sysPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

namespace mrv {

// The folder name ends in the effective user id, so under a shared parent users 1000 and 1001 get
// separate folders. The result ends in a slash, and callers append a file name directly.
CString OpenPrivateTempFolder(const CString& parent) {
  if (parent.IsEmpty()) return CString();
  const std::string folder = path::ToSystem(path::RemoveTrailingSeparator(parent)) + "/mrvcosting-" +
                             std::to_string(static_cast<unsigned long>(geteuid()));
  // After the first run the folder normally exists, so EEXIST goes on to the checks below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastErrorFromErrno();
    return CString();
  }
  // Whatever is there must be our own real folder: a planted link or someone else's folder would let
  // them read or replace what we write.
  struct stat st {};
  // lstat describes a link itself instead of its target, so a link fails the folder test that
  // follows.
  if (lstat(folder.c_str(), &st) != 0) {
    SetLastErrorFromErrno();
    return CString();
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return CString();
  }
  // Exactly 0700 whatever the umask made of it: closed to others, usable by us.
  if ((st.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) {
    SetLastErrorFromErrno();
    return CString();
  }
  return path::FromSystem(folder) + u'/';
}

CString GetPrivateTempFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  // The first variable that names a folder decides. If the private folder cannot be opened there,
  // the next place is not tried.
  if (IsFolder(runtime)) return OpenPrivateTempFolder(path::FromSystem(runtime));
  const char* tmp = getenv("TMPDIR");
  if (IsFolder(tmp)) return OpenPrivateTempFolder(path::FromSystem(tmp));
  return OpenPrivateTempFolder(CString(u"/tmp"));
}

CString CreateUniqueTempFile(const CString& extension, const CString& prefix) {
  CString ext = extension;
  if (!ext.IsEmpty() && ext[0] == u'.') ext = ext.Mid(1);
  if ((!ext.IsEmpty() && !path::IsSafeBaseName(ext)) || (!prefix.IsEmpty() && !path::IsSafeBaseName(prefix))) {
    SetLastError(ERROR_INVALID_NAME);
    return CString();
  }
  const CString folder = GetPrivateTempFolder();
  if (folder.IsEmpty()) return CString();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Sixteen hex digits for 64 bits, plus the terminator.
    char unique[17];
    snprintf(unique, sizeof unique, "%016llx", static_cast<unsigned long long>(RandomBits()));
    CString name = folder + prefix + CString::FromUtf8(unique);
    if (!ext.IsEmpty()) name += u'.' + ext;
    const int fd = CreateExclusive(path::ToSystem(name));
    if (fd >= 0) {
      close(fd);
      return name;
    }
    // Only a name already taken is worth another try with new random bits.
    if (errno != EEXIST) {
      SetLastErrorFromErrno();
      return CString();
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return CString();
}

}  // namespace mrv

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  const CString folder = mrv::GetPrivateTempFolder();
  if (folder.IsEmpty()) return 0;
  const DWORD length = static_cast<DWORD>(folder.GetLength());
  // A buffer that is too small stays untouched and the answer includes the terminator, while
  // success returns the length without it: a path of 20 units needs a buffer of 21.
  if (!lpBuffer || nBufferLength < length + 1) return length + 1;
  std::memcpy(lpBuffer, folder.GetString(), (length + 1) * sizeof(WCHAR));
  return length;
}

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (!lpPathName || !*lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const CString folder = path::AddTrailingSeparator(lpPathName);
  const CString prefix = CString(lpPrefixString).Left(3);
  if (!prefix.IsEmpty() && !path::IsSafeBaseName(prefix)) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  auto build = [&](UINT number) {
    char hex[16];
    snprintf(hex, sizeof hex, "%X.TMP", number & 0xFFFFu);
    return folder + prefix + CString::FromUtf8(hex);
  };
  auto deliver = [&](const CString& name) {
    std::memcpy(lpTempFileName, name.GetString(), (name.GetLength() + 1) * sizeof(WCHAR));
  };
  // 0xFFFF gives the longest name, so this one check covers the other numbers too and keeps
  // deliver within MAX_PATH units, terminator included.
  if (build(0xFFFF).GetLength() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  // A number from the caller only builds the name, from its low 16 bits; no file is created or
  // looked for. 0x12345 gives 2345.TMP.
  if (uUnique != 0) {
    deliver(build(uUnique));
    return uUnique & 0xFFFFu;
  }
  const UINT start = static_cast<UINT>(RandomBits() % 0xFFFFu) + 1;
  for (UINT i = 0; i < 0xFFFFu; ++i) {
    // Visits 1 to 0xFFFF once each, leaving out 0 because that result means failure. From start
    // 0xFFFF the second step gives (0xFFFE + 1) % 0xFFFF + 1 = 1.
    const UINT number = (start - 1 + i) % 0xFFFFu + 1;
    const CString name = build(number);
    const int fd = CreateExclusive(path::ToSystem(name));
    if (fd >= 0) {
      close(fd);
      deliver(name);
      return number;
    }
    if (errno != EEXIST) {
      // A missing folder is reported as Windows reports it.
      const DWORD code = mrv::Win32ErrorFromErrno(errno);
      SetLastError(code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ERROR_DIRECTORY : code);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
