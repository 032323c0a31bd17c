// Resource modules as Win32 modules. A module handle given to these calls is either a resource module
// loaded as data (LoadResourceModule: a handle of its own, registered here) or a code library's handle
// from base's LoadLibraryW / GetModuleHandleW (null = the program); a code library's resources are its own
// resource module file beside it ("libRatebookEditor.so" -> "RatebookEditor.mrvres"), read on first use.
// Both kinds may be held as HINSTANCE, for instance as the current resource handle.
#pragma once

#include <optional>

#include "base/CString.h"
#include "base/Platform.h"
#include "base/WinTypes.h"
#include "ui/res/AcceleratorTable.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/MenuLayout.h"
#include "ui/res/ResourceDefs.h"

// Copies string `uID` into lpBuffer (cut to cchBufferMax - 1 units, always terminated) and returns its
// length; 0 and an empty buffer when the module has no such string. cchBufferMax 0: lpBuffer receives a
// read-only pointer to the text, valid while the module stays loaded.
PLATFORM_API int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
// lpName and lpType: MAKEINTRESOURCE(n), "#n" or a name (compared ignoring case).
PLATFORM_API HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
PLATFORM_API HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
PLATFORM_API LPVOID LockResource(HGLOBAL hResData);
PLATFORM_API DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Obsolete on Windows and a no-op there: the data lives as long as the module. Always FALSE.
PLATFORM_API BOOL FreeResource(HGLOBAL hResData);

namespace mrv::res {

// The extension of resource module files.
inline constexpr char16_t kResourceModuleExtension[] = u".mrvres";
// The language whose modules stand in when a language lacks one.
inline constexpr char16_t kDefaultLanguage[] = u"english";

// Loads a resource module file as data (what LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE) does
// on Windows). A module already loaded from the same file is the same handle, with one more reference.
// Null when the file is missing (ERROR_FILE_NOT_FOUND) or its script is wrong (ERROR_BAD_FORMAT, and
// the message naming file, line and expectation in *error).
PLATFORM_API HINSTANCE LoadResourceModule(const CString& path, CString* error = nullptr);
// Drops one reference; the module goes when the last one does. FALSE for a handle that is not one.
PLATFORM_API BOOL FreeResourceModule(HINSTANCE module);
// The resource module loaded from that file, without taking a reference; null when none is.
PLATFORM_API HINSTANCE FindResourceModule(const CString& path);
PLATFORM_API bool IsResourceModule(HINSTANCE module);
// The file of a resource module handle, or of a code library's own resource module; "" when none.
PLATFORM_API CString GetResourceModulePath(HINSTANCE module);

// The own resource module file of a code library or program: its folder, its name without a "lib" prefix
// and without ".so..." / ".dll" / ".exe", and the resource module extension.
PLATFORM_API CString OwnResourceModulePath(const CString& libraryPath);
// A Windows resource library name as the file it is here ("EstimatePaneResU.dll" -> "EstimatePaneResU.mrvres").
PLATFORM_API CString ResourceModuleFileName(const CString& windowsName);
// <moduleFolder>/lang/<language>/<library>ResU.mrvres; library as "EstimatePane", "EstimatePane.dll" or
// "libEstimatePane.so".
PLATFORM_API CString LanguageModulePath(const CString& moduleFolder, const CString& language,
                                        const CString& library);
// The language module of a library: the one of `language` when its file exists, else the English one;
// null when neither exists or the found one cannot be read. Loaded once per process and kept.
PLATFORM_API HINSTANCE LoadLanguageModule(const CString& moduleFolder, const CString& language,
                                          const CString& library);

// The parsed layouts by name (MAKEINTRESOURCE(n), "#n" or a name); empty when the module has none.
PLATFORM_API std::optional<DialogLayout> GetDialogLayout(HINSTANCE module, LPCWSTR name);
PLATFORM_API std::optional<MenuLayout> GetMenuLayout(HINSTANCE module, LPCWSTR name);
PLATFORM_API std::optional<AcceleratorTable> GetAcceleratorTable(HINSTANCE module, LPCWSTR name);

}  // namespace mrv::res
