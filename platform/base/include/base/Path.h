// The one place where the system takes paths apart and puts them together. Stored documents and
// templates hold Windows paths, so "\" and "/" are both separators on input; what we write uses "/".
// Splits use the last separator of either kind, and a "." in a folder name is never an extension.
#pragma once

#include <string>

#include "base/CString.h"

namespace mrv::path {

PLATFORM_API bool IsSeparator(char16_t ch) noexcept;
// Index of the last "\" or "/", -1 when there is none.
PLATFORM_API int FindLastSeparator(const CString& path) noexcept;

// Every "\" becomes "/"; nothing else changes.
PLATFORM_API CString ToPosix(const CString& path);
// "\" as "/", runs of separators as one, "." components dropped and ".." folded into its parent where
// there is one ("/.." stays "/", a relative path keeps its leading ".."). A trailing separator is dropped
// except for the root. "" stays "".
PLATFORM_API CString Normalize(const CString& path);

// The part before the last separator ("" when there is none; "/" for "/name").
PLATFORM_API CString GetFolder(const CString& path);
// The part after the last separator (the whole text when there is none).
PLATFORM_API CString GetFileName(const CString& path);
// The file name without its extension.
PLATFORM_API CString GetFileTitle(const CString& path);
// The file name's extension with its "." (".mrvctm"), "" when the name has no "."; "." and ".." have none.
PLATFORM_API CString GetExtension(const CString& path);
// The path without the file name's extension.
PLATFORM_API CString RemoveExtension(const CString& path);
// The path with the file name's extension replaced (or added); `extension` with or without its ".".
PLATFORM_API CString RenameExtension(const CString& path, const CString& extension);

// folder + one "/" + name: trailing separators of the folder and leading ones of the name are dropped,
// so the name never turns the result into an absolute path. An empty side gives the other one.
PLATFORM_API CString Combine(const CString& folder, const CString& name);

PLATFORM_API bool HasTrailingSeparator(const CString& path) noexcept;
// Exactly one "/" at the end (trailing "\" and "/" replaced); "" stays "".
PLATFORM_API CString AddTrailingSeparator(const CString& path);
// No separator at the end, except that the root "/" stays.
PLATFORM_API CString RemoveTrailingSeparator(const CString& path);

PLATFORM_API bool IsAbsolute(const CString& path) noexcept;

// Same path once both are normalised, ignoring case with the system's fixed fold.
PLATFORM_API bool IsSamePath(const CString& a, const CString& b);
// <0, 0, >0 of the normalised texts ignoring case.
PLATFORM_API int CompareNoCase(const CString& a, const CString& b);

// A name that stays inside the folder it is joined to: not "", ".", "..", no separator and no NUL.
PLATFORM_API bool IsSafeBaseName(const CString& name) noexcept;

// The path as the OS takes it (UTF-8 with "/"), and back.
PLATFORM_API std::string ToSystem(const CString& path);
PLATFORM_API CString FromSystem(const std::string& path);

}  // namespace mrv::path
