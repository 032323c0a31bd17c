// The Win32 file-system calls the system makes (listing, attributes, folders, delete, move, copy, full
// names) over POSIX. Paths may use "\" or "/". Failures answer as Win32 does and set the thread's last
// error to the Win32 code mapped from errno.
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/Time.h"
#include "base/WinTypes.h"

struct _SECURITY_ATTRIBUTES;

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

// Attributes from the file itself: DIRECTORY; READONLY when the owner may not write; HIDDEN for a name
// starting with "."; SYSTEM for anything that is neither a file nor a folder (devices, sockets, pipes);
// REPARSE_POINT for a symbolic link (which is not followed; DIRECTORY is added when it points at a
// folder); ARCHIVE for a plain file. INVALID_FILE_ATTRIBUTES when the path does not exist.
PLATFORM_API DWORD GetFileAttributesW(LPCWSTR lpFileName);
// READONLY clears or restores the owner's write permission; the other attributes cannot be expressed
// on this file system and are accepted without effect.
PLATFORM_API BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);

// Listing of "folder/pattern": "*" and "?" wildcards, matched ignoring case; "*.*" matches every name.
// Entries come sorted by name ignoring case ("." and ".." first, as Windows lists them), so a listing
// does not depend on the order of the directory on disk. INVALID_HANDLE_VALUE when nothing matches
// (ERROR_FILE_NOT_FOUND) or the folder cannot be read.
PLATFORM_API HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
PLATFORM_API BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
PLATFORM_API BOOL FindClose(HANDLE hFindFile);

// One folder (mode 0777 less the umask); the parent must exist (ERROR_PATH_NOT_FOUND), and an existing
// entry gives ERROR_ALREADY_EXISTS.
PLATFORM_API BOOL CreateDirectoryW(LPCWSTR lpPathName, const _SECURITY_ATTRIBUTES* lpSecurityAttributes);
// The "ANSI" form; the ANSI code page is UTF-8.
PLATFORM_API BOOL CreateDirectoryA(LPCSTR lpPathName, const _SECURITY_ATTRIBUTES* lpSecurityAttributes);
// An empty folder, or a symbolic link to a folder (the link goes, not what it points at).
PLATFORM_API BOOL RemoveDirectoryW(LPCWSTR lpPathName);
// A file or a symbolic link; a folder gives ERROR_ACCESS_DENIED, and so does a read-only file, as on
// Windows.
PLATFORM_API BOOL DeleteFileW(LPCWSTR lpFileName);
// Fails with ERROR_ALREADY_EXISTS when the new name exists.
PLATFORM_API BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
// MOVEFILE_REPLACE_EXISTING replaces an existing file (never a folder); MOVEFILE_COPY_ALLOWED copies a
// file across file systems.
PLATFORM_API BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
// Copies contents and permissions. The copy is written beside the target and renamed over it, so a
// failed copy leaves an existing target as it was. bFailIfExists: ERROR_FILE_EXISTS when the target
// exists. A read-only target is not replaced (ERROR_ACCESS_DENIED).
PLATFORM_API BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);

PLATFORM_API BOOL PathFileExistsW(LPCWSTR pszPath);
PLATFORM_API BOOL PathIsDirectoryW(LPCWSTR pszPath);

// The absolute, normalised form of a name (relative to the current folder), without touching the file
// system. Returns the length without the terminator, or the buffer size needed (with it) when the buffer
// is too small; *lpFilePart points at the file name within the buffer.
PLATFORM_API DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart);
// There are no short names here: the path itself (with "/"), when it exists; 0 and ERROR_FILE_NOT_FOUND
// when it does not. Same length rules as GetFullPathNameW.
PLATFORM_API DWORD GetLongPathNameW(LPCWSTR lpszShortPath, LPWSTR lpszLongPath, DWORD cchBuffer);

namespace mrv {

// Deletes a folder with everything in it, never following a symbolic link (a link is removed, not what
// it points at). A hidden (dot-named) or system folder is refused, at the top and below: it stays, and
// so do the folders above it. true when the folder itself is gone.
PLATFORM_API bool DeleteFolderTree(const CString& folder);

// Creates the folder and any missing parents; true when it exists as a folder afterwards.
PLATFORM_API bool CreateFolderTree(const CString& folder);

// Sorted names in `folder` matching `pattern` (the FindFirstFileW rules) without "." and "..".
PLATFORM_API bool ListFolder(const CString& folder, const CString& pattern, bool foldersOnly,
                             std::vector<CString>& names);

// The Win32 code for errno after a call on `path`: a missing entry whose folder exists is
// ERROR_FILE_NOT_FOUND, one whose folder is missing ERROR_PATH_NOT_FOUND.
PLATFORM_API DWORD Win32ErrorForPath(int errnoValue, const CString& path);

}  // namespace mrv
