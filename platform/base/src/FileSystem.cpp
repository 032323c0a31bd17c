// Win32 file-system calls over POSIX: listings with case-blind wildcards in a stable order, attributes
// from the mode bits and the name, and folder trees deleted without ever following a link.
#include "base/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "base/CaseFold.h"
#include "base/LastError.h"
#include "base/Path.h"

#ifndef ERROR_NOT_SAME_DEVICE
// Defined only where the included headers lack it; MoveFileExW reports it when a rename would
// cross file systems and copying is not possible.
#define ERROR_NOT_SAME_DEVICE 17L
#endif

namespace {

namespace path = mrv::path;

// DeleteTreeAt skips these names, as following them would make it recurse into the folder itself
// or climb to its parent.
bool IsDotName(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// The POSIX leading-dot convention stands for the hidden attribute. DeleteTreeAt also relies on
// this test to leave hidden folders alone.
bool IsHiddenName(const std::string& name) { return !name.empty() && name[0] == '.' && name != "." && name != ".."; }

// The last component of a system path, trailing separators ignored.
std::string LastComponent(const std::string& sysPath) {
  // For "/a/b/" the end moves back to 4, the separator is found at 2 and the result is "b". For
  // "/" the result is empty.
  size_t end = sysPath.size();
  while (end > 1 && sysPath[end - 1] == '/') --end;
  const size_t slash = sysPath.rfind('/', end - 1);
  return slash == std::string::npos ? sysPath.substr(0, end) : sysPath.substr(slash + 1, end - slash - 1);
}

// Read-only follows the owner's write bit alone, whoever the calling user is. Anything that is
// neither a folder nor a regular file, such as a socket or device, is marked as system.
DWORD AttributesFromStat(const struct stat& st, const std::string& name) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (S_ISREG(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  } else {
    attributes |= FILE_ATTRIBUTE_SYSTEM;
  }
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (IsHiddenName(name)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

// Attributes of the entry itself (a link is described, not followed); false when it does not exist.
bool AttributesOf(const std::string& sysPath, DWORD& attributes, struct stat* own = nullptr) {
  struct stat st {};
  // On failure errno is left for the caller to translate.
  if (lstat(sysPath.c_str(), &st) != 0) return false;
  if (own) *own = st;
  const std::string name = LastComponent(sysPath);
  if (S_ISLNK(st.st_mode)) {
    attributes = FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target {};
    // The target is consulted only to add the directory bit, so a link to a folder looks like a
    // folder. A dangling link still succeeds, with the reparse bit alone or with hidden.
    if (stat(sysPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsHiddenName(name)) attributes |= FILE_ATTRIBUTE_HIDDEN;
    return true;
  }
  attributes = AttributesFromStat(st, name);
  return true;
}

// Sets the error and yields false, so that a call can fail in a single return statement.
bool Fail(DWORD code) {
  SetLastError(code);
  return false;
}

BOOL FailPath(int err, const CString& p) {
  SetLastError(mrv::Win32ErrorForPath(err, p));
  return FALSE;
}

// "*" any run, "?" one unit; both texts already folded.
bool MatchFolded(std::u16string_view pattern, std::u16string_view name) {
  // starP remembers the last "*" passed and starN the place in the name where its run ends at
  // present. Keeping just the last star is enough and avoids recursion.
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      // On a mismatch the last star takes one more unit and matching restarts behind it. With
      // "*ab" and "aab", "b" fails against the second "a", the star grows to cover the first "a",
      // and "ab" then matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// Folds unit by unit, so the length stays the same and "?" still stands for one unit.
std::u16string Folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& ch : out) ch = CaseFold::Fold(ch);
  return out;
}

// Windows lets a pattern ending in ".*" match names without any extension ("*.*" matches everything).
bool MatchWildcard(const std::u16string& foldedPattern, std::u16string_view name) {
  const std::u16string foldedName = Folded(name);
  if (MatchFolded(foldedPattern, foldedName)) return true;
  // Retries without the last two units: "readme.*" becomes "readme" and so matches a file of just
  // that name.
  if (foldedPattern.size() >= 2 && foldedPattern.compare(foldedPattern.size() - 2, 2, u".*") == 0) {
    return MatchFolded(std::u16string_view(foldedPattern).substr(0, foldedPattern.size() - 2), foldedName);
  }
  return false;
}

// A listed name as shown (UTF-16) and as stored on disk (bytes that need not be valid UTF-8).
struct Entry {
  CString name;
  // Paths for later system calls are built from these bytes, since the converted name may not lead
  // back to the same file.
  std::string raw;
};

bool ListOrder(const Entry& a, const Entry& b) {
  // Puts "." first and ".." second, ahead of all other names.
  auto rank = [](const CString& s) { return s == u"." ? 0 : (s == u".." ? 1 : 2); };
  if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
  const int c = a.name.CompareNoCase(b.name);
  // Names that differ only in case, which a POSIX folder can hold side by side, fall back to a
  // case-sensitive comparison so that their order is fixed.
  return c != 0 ? c < 0 : a.name < b.name;
}

// Sorted names in `folder` matching `pattern`, "." and ".." included when they match. On failure
// returns false with errno set.
bool ReadMatches(const std::string& sysFolder, const CString& pattern, std::vector<Entry>& names) {
  DIR* dir = opendir(sysFolder.c_str());
  if (!dir) return false;
  const std::u16string foldedPattern = Folded(pattern.view());
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    CString name = CString::FromUtf8(entry->d_name);
    // Both forms are copied out at once, because the next readdir may overwrite the entry.
    if (MatchWildcard(foldedPattern, name.view())) names.push_back(Entry{std::move(name), entry->d_name});
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), ListOrder);
  return true;
}

// One running search. The names are a snapshot taken by FindFirstFileW, `next` is the index of the
// following one, and the object's address serves as the handle.
struct FindState {
  std::string sysFolder;
  std::vector<Entry> names;
  size_t next = 0;
};

// Guards the set, not the states in it: FillNext advances a state outside the lock, so a search
// handle must be used by one thread at a time.
std::mutex g_findMutex;
// Holds the open searches, each from FindFirstFileW until FindClose deletes it.
std::set<FindState*> g_findStates;

// Compares only the pointer value and never dereferences the handle, so a closed or made-up one
// yields null.
FindState* LookUpFind(HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto it = g_findStates.find(static_cast<FindState*>(handle));
  return it == g_findStates.end() ? nullptr : *it;
}

void CopyFindName(const CString& name, WCHAR (&out)[MAX_PATH]) {
  // A name longer than MAX_PATH - 1 units is cut to leave room for the terminator.
  const size_t n = std::min<size_t>(static_cast<size_t>(name.GetLength()), MAX_PATH - 1);
  std::copy_n(name.GetString(), n, out);
  out[n] = 0;
}

// Fills the next entry that still exists; false at the end.
bool FillNext(FindState& state, WIN32_FIND_DATAW& data) {
  while (state.next < state.names.size()) {
    // The cursor moves before the entry is examined, so one deleted since the snapshot is passed
    // over and not tried again.
    const Entry& entry = state.names[state.next++];
    const CString& name = entry.name;
    const std::string sysPath = state.sysFolder + "/" + entry.raw;
    DWORD attributes = 0;
    struct stat st {};
    if (!AttributesOf(sysPath, attributes, &st)) continue;
    if (name == u"." || name == u"..") attributes &= ~FILE_ATTRIBUTE_HIDDEN;
    // Clears the fields that are not filled below. It runs only once an entry is found, so the
    // caller's data stays untouched at the end of the list.
    memset(&data, 0, sizeof data);
    data.dwFileAttributes = attributes;
    // The stat structure has no creation time; the time of the last status change is given in its
    // place.
    data.ftCreationTime = mrv::FileTimeFromUnixTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data.ftLastAccessTime = mrv::FileTimeFromUnixTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data.ftLastWriteTime = mrv::FileTimeFromUnixTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    // Folders and links report size 0. A 5 GiB file, 0x140000000 bytes, gives high part 1 and low
    // part 0x40000000.
    if (S_ISREG(st.st_mode)) {
      const uint64_t size = static_cast<uint64_t>(st.st_size);
      data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
      data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    CopyFindName(name, data.cFileName);
    return true;
  }
  return false;
}

// Splits a listing request into its folder (system form) and its last-component pattern.
void SplitPattern(const CString& request, std::string& sysFolder, CString& pattern) {
  const int sep = path::FindLastSeparator(request);
  if (sep < 0) {
    sysFolder = ".";
  } else if (sep == 0) {
    sysFolder = "/";
  } else {
    sysFolder = path::ToSystem(request.Left(sep));
  }
  pattern = request.Mid(sep + 1);
}

bool WriteAll(int fd, const char* data, size_t size) {
  // write may take only part of the data, so the loop goes on with the rest, and starts again when
  // a signal interrupts it. On false, errno holds the cause.
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Deletes the entries of an open folder, then the folder `name` inside `parentFd`. Links are removed as
// entries; hidden and system folders stay. true when the folder is gone.
bool DeleteTreeAt(int parentFd, const std::string& name) {
  struct stat st {};
  // Working relative to an open parent folder keeps the recursion in the tree it entered, even if
  // a folder higher up is renamed meanwhile.
  if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode) || IsHiddenName(name)) return false;
  // O_NOFOLLOW makes the open fail if the folder has been exchanged for a link since the check
  // above.
  const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // On success the stream owns fd and closedir closes it; only when fdopendir fails must fd be
  // closed here.
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  // Names are gathered first, because POSIX leaves open what readdir returns once entries are
  // removed during the scan.
  std::vector<std::string> children;
  while (dirent* entry = readdir(dir)) {
    if (!IsDotName(entry->d_name)) children.emplace_back(entry->d_name);
  }
  for (const std::string& child : children) {
    struct stat cst {};
    if (fstatat(fd, child.c_str(), &cst, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(cst.st_mode)) {
      // The result is not needed: whatever stays behind keeps this folder from being empty, and
      // the final unlinkat then fails.
      DeleteTreeAt(fd, child);
    } else if (!(S_ISREG(cst.st_mode) && !(cst.st_mode & S_IWUSR))) {
      // A read-only file stays, as DeleteFile leaves it on Windows.
      unlinkat(fd, child.c_str(), 0);
    }
  }
  // Must follow the loop, as it also closes fd, which the calls on the children use.
  closedir(dir);
  return unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

namespace mrv {

DWORD Win32ErrorForPath(int errnoValue, const CString& p) {
  // Windows distinguishes a missing file from a missing folder, while ENOENT covers both. For
  // "a/b.txt" the result is ERROR_FILE_NOT_FOUND if "a" is a folder and ERROR_PATH_NOT_FOUND if it
  // is not.
  if (errnoValue == ENOENT) {
    CString folder = path::GetFolder(path::RemoveTrailingSeparator(p));
    if (folder.IsEmpty()) folder = u".";
    struct stat st {};
    const bool folderThere = stat(path::ToSystem(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  }
  return Win32ErrorFromErrno(errnoValue);
}

bool DeleteFolderTree(const CString& folder) {
  if (folder.IsEmpty()) return false;
  const CString trimmed = path::RemoveTrailingSeparator(folder);
  // The root has no parent to delete it from and is refused, as is a last component of "." or ".."
  // below, which would name a folder other than the one written.
  if (trimmed == u"/") return false;
  CString parent = path::GetFolder(trimmed);
  if (parent.IsEmpty()) parent = u".";
  const std::string name = path::GetFileName(trimmed).ToUtf8();
  if (name.empty() || IsDotName(name.c_str())) return false;
  // Links on the way to the parent are followed; the last component is not, since DeleteTreeAt
  // refuses a link there.
  const int parentFd = open(path::ToSystem(parent).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return false;
  const bool removed = DeleteTreeAt(parentFd, name);
  close(parentFd);
  return removed;
}

bool CreateFolderTree(const CString& folder) {
  const std::string sys = path::ToSystem(path::Normalize(folder));
  if (sys.empty()) return false;
  // Creates one level at a time: "/a/b/c" tries "/a", then "/a/b", and when no separator is left
  // the whole path. The search starts at 1 to skip the root separator.
  for (size_t pos = sys.find('/', 1);; pos = sys.find('/', pos + 1)) {
    const std::string prefix = sys.substr(0, pos);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) break;
    if (pos == std::string::npos) break;
  }
  struct stat st {};
  // This check alone decides the result. An existing folder counts as success, and a plain file in
  // its place, which mkdir also reports as EEXIST, does not.
  return stat(sys.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListFolder(const CString& folder, const CString& pattern, bool foldersOnly, std::vector<CString>& names) {
  const std::string sysFolder = folder.IsEmpty() ? std::string(".") : path::ToSystem(folder);
  std::vector<Entry> found;
  // Matches are appended to `names`, so what the caller had there stays; on failure it is left
  // unchanged.
  if (!ReadMatches(sysFolder, pattern, found)) return false;
  for (Entry& entry : found) {
    if (entry.name == u"." || entry.name == u"..") continue;
    if (foldersOnly) {
      struct stat st {};
      // Uses stat, not lstat, so a link to a folder is listed as a folder and a dangling link is
      // dropped.
      if (stat((sysFolder + "/" + entry.raw).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    }
    names.push_back(std::move(entry.name));
  }
  return true;
}

}  // namespace mrv

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (!AttributesOf(path::ToSystem(lpFileName), attributes)) {
    // Called only to set the error; its FALSE would be 0 here, which means no attributes and not
    // failure.
    FailPath(errno, lpFileName);
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributes;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  if (!lpFileName || !*lpFileName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string sys = path::ToSystem(lpFileName);
  struct stat st {};
  // Follows links, as chmod below does, so mode and change concern the same file.
  if (stat(sys.c_str(), &st) != 0) return FailPath(errno, lpFileName);
  mode_t mode = st.st_mode & 07777;
  // Only the read-only attribute has an effect; the others are accepted and ignored. Setting it
  // turns 0644 into 0444, and clearing it gives the write bit back to the owner alone.
  if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    mode &= ~static_cast<mode_t>(S_IWUSR);
  } else {
    mode |= S_IWUSR;
  }
  // chmod is skipped when nothing changes, so the call can succeed on a file the user does not
  // own.
  if (mode != (st.st_mode & 07777) && chmod(sys.c_str(), mode) != 0) return FailPath(errno, lpFileName);
  return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto state = std::make_unique<FindState>();
  CString pattern;
  SplitPattern(lpFileName, state->sysFolder, pattern);
  if (pattern.IsEmpty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!ReadMatches(state->sysFolder, pattern, state->names)) {
    const int err = errno;
    // A missing folder is a path error here; ERROR_FILE_NOT_FOUND is kept for a folder that exists
    // but holds no match.
    SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : mrv::Win32ErrorFromErrno(err));
    return INVALID_HANDLE_VALUE;
  }
  if (!FillNext(*state, *lpFindFileData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The state is registered only after its first entry is filled; until then the unique_ptr frees
  // it on every early return.
  std::lock_guard<std::mutex> lock(g_findMutex);
  FindState* raw = state.release();
  g_findStates.insert(raw);
  return raw;
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  FindState* state = LookUpFind(hFindFile);
  if (!state || !lpFindFileData) return Fail(ERROR_INVALID_HANDLE);
  // The search stays open after its last entry, so the caller still has to call FindClose.
  if (!FillNext(*state, *lpFindFileData)) return Fail(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  FindState* state = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_findMutex);
    auto it = g_findStates.find(static_cast<FindState*>(hFindFile));
    // A second close of the same handle ends here, before the delete.
    if (it == g_findStates.end()) return Fail(ERROR_INVALID_HANDLE);
    state = *it;
    g_findStates.erase(it);
  }
  delete state;
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, const _SECURITY_ATTRIBUTES* /*lpSecurityAttributes*/) {
  if (!lpPathName || !*lpPathName) return Fail(ERROR_PATH_NOT_FOUND);
  // Creates only the last level, unlike CreateFolderTree; the process umask reduces the mode.
  if (mkdir(path::ToSystem(lpPathName).c_str(), 0777) != 0) {
    const int err = errno;
    if (err == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    if (err == ENOENT || err == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND);
    return FailPath(err, lpPathName);
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, const _SECURITY_ATTRIBUTES* lpSecurityAttributes) {
  if (!lpPathName) return Fail(ERROR_PATH_NOT_FOUND);
  return CreateDirectoryW(CString::FromUtf8(lpPathName), lpSecurityAttributes);
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  if (!lpPathName || !*lpPathName) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string sys = path::ToSystem(lpPathName);
  struct stat st {};
  if (lstat(sys.c_str(), &st) != 0) return FailPath(errno, lpPathName);
  // rmdir refuses a link, so a link to a folder is unlinked instead and the target with its
  // contents stays. A dangling link or one to a file gives ERROR_DIRECTORY.
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (stat(sys.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return Fail(ERROR_DIRECTORY);
    if (unlink(sys.c_str()) != 0) return FailPath(errno, lpPathName);
    return TRUE;
  }
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  if (rmdir(sys.c_str()) != 0) {
    const int err = errno;
    // POSIX allows either code for a folder that is not empty.
    if (err == ENOTEMPTY || err == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
    return FailPath(err, lpPathName);
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  if (!lpFileName || !*lpFileName) return Fail(ERROR_FILE_NOT_FOUND);
  const std::string sys = path::ToSystem(lpFileName);
  struct stat st {};
  if (lstat(sys.c_str(), &st) != 0) return FailPath(errno, lpFileName);
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // unlink asks for write permission on the folder, not on the file, so the Windows rule for
  // read-only files has to be applied here. A link is not a regular file and is removed itself.
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(sys.c_str()) != 0) return FailPath(errno, lpFileName);
  return TRUE;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  // Without flags an existing target makes the move fail, and so does a target on another file
  // system.
  return MoveFileExW(lpExistingFileName, lpNewFileName, 0);
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::string from = path::ToSystem(lpExistingFileName);
  const std::string to = path::ToSystem(lpNewFileName);
  struct stat source {};
  // Looks at the entry itself, because rename moves a link and not its target.
  if (lstat(from.c_str(), &source) != 0) return FailPath(errno, lpExistingFileName);
  const bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat target {};
  if (lstat(to.c_str(), &target) == 0) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    // Even with MOVEFILE_REPLACE_EXISTING neither a folder nor a read-only file is replaced.
    if (S_ISDIR(target.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (S_ISREG(target.st_mode) && !(target.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  }
  // RENAME_NOREPLACE lets the kernel refuse a target that appeared after the lstat above, where a
  // plain rename would overwrite it.
  int rc = replace ? rename(from.c_str(), to.c_str())
                   : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without no-replace renames: the check above is the best there is.
    rc = rename(from.c_str(), to.c_str());
  }
  if (rc == 0) return TRUE;
  const int err = errno;
  if (err == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (err == EXDEV) {
    // Across file systems the move becomes a copy and a delete, which needs the caller's flag and
    // a regular file as source; folders and links are refused.
    if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(source.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    // The source is deleted only once the copy is complete. If that deletion fails, the call
    // reports failure and both files exist.
    if (!CopyFileW(lpExistingFileName, lpNewFileName, replace ? FALSE : TRUE)) return FALSE;
    if (unlink(from.c_str()) != 0) return FailPath(errno, lpExistingFileName);
    return TRUE;
  }
  // The source was found above, so the error is judged by the new name: ENOENT then usually means
  // that its folder is missing.
  return FailPath(err, lpNewFileName);
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::string from = path::ToSystem(lpExistingFileName);
  const std::string to = path::ToSystem(lpNewFileName);
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailPath(errno, lpExistingFileName);
  struct stat source {};
  // Opening a folder for reading succeeds on POSIX, so it has to be refused here.
  if (fstat(in, &source) != 0 || S_ISDIR(source.st_mode)) {
    close(in);
    return Fail(ERROR_ACCESS_DENIED);
  }
  struct stat target {};
  if (lstat(to.c_str(), &target) == 0) {
    if (bFailIfExists) {
      close(in);
      return Fail(ERROR_FILE_EXISTS);
    }
    if (S_ISDIR(target.st_mode) || (S_ISREG(target.st_mode) && !(target.st_mode & S_IWUSR))) {
      close(in);
      return Fail(ERROR_ACCESS_DENIED);
    }
  }
  CString folder = path::GetFolder(lpNewFileName);
  if (folder.IsEmpty()) folder = u".";
  // The copy is written beside the target so that the final rename stays within one file system.
  // Until then an existing target keeps its old contents.
  std::string temp = path::ToSystem(folder) + "/.mrvcopy-XXXXXX";
  // mkostemp writes the chosen name into the string, and the rename and unlink below use it.
  const int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    const int err = errno;
    close(in);
    return err == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailPath(err, lpNewFileName);
  }
  bool ok = true;
  int err = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      err = errno;
      break;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      err = errno;
      break;
    }
  }
  if (ok) {
    // mkostemp creates the file for its owner only, so the source's permissions are set here. The
    // open descriptor stays writable even if they are read-only.
    fchmod(out, source.st_mode & 0777);
    // Set after the last write, which would otherwise renew the modification time.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    futimens(out, times);
    // Forces the data to disk before the rename, so that a crash should not leave the target's
    // name on incomplete contents.
    if (fsync(out) != 0) {
      ok = false;
      err = errno;
    }
  }
  // close can report a late write error; an earlier error is kept in preference to it.
  if (close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  close(in);
  if (ok) {
    // With bFailIfExists, a target created while the copy ran is left alone and comes back as
    // EEXIST. A link as target is replaced itself, not written through.
    const int rc = bFailIfExists ? renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
                                 : rename(temp.c_str(), to.c_str());
    if (rc != 0) {
      ok = false;
      err = errno;
    }
  }
  if (!ok) {
    unlink(temp.c_str());
    if (err == EEXIST) return Fail(ERROR_FILE_EXISTS);
    return Fail(mrv::Win32ErrorFromErrno(err));
  }
  return TRUE;
}

BOOL PathFileExistsW(LPCWSTR pszPath) {
  if (!pszPath || !*pszPath) return FALSE;
  struct stat st {};
  // Follows links, so a dangling link does not exist here although GetFileAttributesW describes
  // it.
  return stat(path::ToSystem(pszPath).c_str(), &st) == 0 ? TRUE : FALSE;
}

BOOL PathIsDirectoryW(LPCWSTR pszPath) {
  if (!pszPath || !*pszPath) return FALSE;
  struct stat st {};
  return stat(path::ToSystem(pszPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

namespace {

// Copies a result into a caller's buffer by the Win32 length rules.
DWORD CopyOut(const CString& text, LPWSTR buffer, DWORD size) {
  const DWORD length = static_cast<DWORD>(text.GetLength());
  // For "/tmp", a size of 5 copies the text and returns 4, while a size of 4 writes nothing and
  // returns 5, the room needed with the terminator. A result below the given size therefore means
  // success.
  if (!buffer || size < length + 1) return length + 1;
  std::memmove(buffer, text.GetString(), (length + 1) * sizeof(WCHAR));
  return length;
}

}  // namespace

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  CString name(lpFileName);
  CString full = name;
  if (!path::IsAbsolute(name)) {
    // With a null buffer getcwd allocates the text itself, hence the free below.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) {
      SetLastError(mrv::Win32ErrorFromErrno(errno));
      return 0;
    }
    full = path::Combine(path::FromSystem(cwd), name);
    free(cwd);
  }
  full = path::Normalize(full);
  if (path::HasTrailingSeparator(name)) full = path::AddTrailingSeparator(full);
  const DWORD result = CopyOut(full, lpBuffer, nBufferLength);
  // Only a completed copy returns the bare length, so the pointer is never set into an unfilled
  // buffer. It is null when the path ends in a separator.
  if (lpFilePart && lpBuffer && result == static_cast<DWORD>(full.GetLength())) {
    const int sep = path::FindLastSeparator(full);
    *lpFilePart = sep + 1 < full.GetLength() ? lpBuffer + sep + 1 : nullptr;
  }
  return result;
}

DWORD GetLongPathNameW(LPCWSTR lpszShortPath, LPWSTR lpszLongPath, DWORD cchBuffer) {
  if (!lpszShortPath || !*lpszShortPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  CString text(lpszShortPath);
  struct stat st {};
  // The path must exist, unlike for GetFullPathNameW, which works on the text alone.
  if (stat(path::ToSystem(text).c_str(), &st) != 0) {
    SetLastError(mrv::Win32ErrorForPath(errno, text));
    return 0;
  }
  return CopyOut(path::ToPosix(text), lpszLongPath, cchBuffer);
}
