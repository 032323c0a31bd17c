// The user's temporary folder and unique temporary files. The folder is private to the user (mode 0700,
// owned by the user, checked without following links) so that no one else can plant or read what the
// system leaves there; fixed names inside it are therefore safe.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"

// The private temporary folder with a trailing "/". It is "mrvcosting-<uid>" under $XDG_RUNTIME_DIR,
// else $TMPDIR, else /tmp, created on first use. Returns the length without the terminator, the size
// needed (with it) when the buffer is too small, and 0 when the folder cannot be made safe (a link,
// someone else's folder, a file in its place).
PLATFORM_API DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);

// "<folder>/<up to 3 prefix characters><hex number>.TMP". With uUnique 0 the number is chosen and the
// file is created empty (exclusively, mode 0600, never through a link), and the number is returned;
// otherwise the name is only built from uUnique. The buffer holds MAX_PATH units. 0 on failure.
PLATFORM_API UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName);

namespace mrv {

// The private temporary folder (trailing "/"), "" when it cannot be made safe.
PLATFORM_API CString GetPrivateTempFolder();
// The private folder under a given parent; the test seam of GetPrivateTempFolder.
PLATFORM_API CString OpenPrivateTempFolder(const CString& parent);

// Creates a new empty file (exclusively, mode 0600) with a unique name ending in `extension` (with or
// without its ".") in the private temporary folder and returns its path; "" on failure. `prefix` starts
// the name when given.
PLATFORM_API CString CreateUniqueTempFile(const CString& extension, const CString& prefix = CString());

}  // namespace mrv
