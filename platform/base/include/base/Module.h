// Loaded libraries as Win32 modules: handles by the Windows module names the system uses (mapped to our
// shared-object names through one table), their file names, dynamic loading, and the machine folders the
// system asks for by CSIDL. A module handle is the dynamic loader's handle of the library, or, for a
// resource library loaded as data, the handle the resource layer gives it.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "base/WinTypes.h"

typedef INT_PTR (*FARPROC)();

#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100u
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020u
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040u

#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PROGRAM_FILES_COMMON 0x002b
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

// A loaded library by name ("EstimatorCore.dll", a .so name, or a path); null = the program itself. A path
// also finds a resource library loaded from it as data. Null with ERROR_MOD_NOT_FOUND when it is not
// loaded. Nothing is loaded and no reference is taken.
PLATFORM_API HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// The full path of a loaded library (null = the program), with "/". Returns the length without the
// terminator; when the buffer is too small the text is cut, nSize is returned and the last error is
// ERROR_INSUFFICIENT_BUFFER. 0 for an unknown handle.
PLATFORM_API DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
// Loads (or takes another reference to) a library; a bare name is looked for beside the program's
// libraries and on the loader's search path, never in the current folder.
PLATFORM_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// With LOAD_LIBRARY_AS_DATAFILE (or _EXCLUSIVE, or LOAD_LIBRARY_AS_IMAGE_RESOURCE) the file is a resource
// library: "lang/german/StudioLinkResU.dll" loads the resource module "lang/german/StudioLinkResU.mrvres"
// through the loader the resource layer installs (null with ERROR_MOD_NOT_FOUND when none is installed).
// Loading the same file again gives the same handle with one more reference.
PLATFORM_API HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// Null with ERROR_PROC_NOT_FOUND when the library has no such export (ERROR_INVALID_HANDLE for a resource
// library loaded as data).
PLATFORM_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
PLATFORM_API BOOL FreeLibrary(HMODULE hLibModule);

// The machine folders the system asks for: CSIDL_COMMON_APPDATA is $MRV_COMMON_APPDATA, else the first
// of $XDG_DATA_DIRS, else /usr/local/share; CSIDL_PROGRAM_FILES_COMMON is $MRV_PROGRAM_FILES_COMMON, else
// $MRV_INSTALL_ROOT/lib, else /usr/local/lib. pszPath holds MAX_PATH units. Other folders: E_INVALIDARG.
PLATFORM_API HRESULT SHGetFolderPathW(void* hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);

namespace mrv {

// The file name a Windows module name stands for here ("EstimatorCore.dll" -> "libEstimatorCore.so");
// names outside the table, and paths, are kept as they are (only the file name part is mapped).
PLATFORM_API CString MapModuleName(const CString& windowsName);
// The module holding an address (a function or a static of it); null when none.
PLATFORM_API HMODULE GetModuleOfAddress(const void* address);

// Resource libraries are files of the resource layer, which sits above this one; it installs these
// routines when it is loaded. Each takes the library's Windows name or path ("...ResU.dll") as given.
struct DataModuleLoader {
  HMODULE (*load)(const CString& path);     // a new reference; null (with the last error set) on failure
  HMODULE (*find)(const CString& path);     // the module loaded from that file, no reference; null if none
  bool (*free)(HMODULE module);             // false when the handle is not a resource library
  CString (*fileName)(HMODULE module);      // its file; "" when the handle is not a resource library
};
// The loader stays installed until replaced; null removes it.
PLATFORM_API void SetDataModuleLoader(const DataModuleLoader* loader);
// The full path, and the folder, of the module holding an address; "" when none.
PLATFORM_API CString GetModulePathOfAddress(const void* address);
PLATFORM_API CString GetModuleFolderOfAddress(const void* address);
// Changes whenever a code module is unloaded (FreeLibrary, COM's unused libraries), so that what remembers
// addresses of a module's tables knows they may be gone or another module's.
PLATFORM_API uint64_t CodeModulesUnloaded();
PLATFORM_API void NoteCodeModuleUnloaded();

}  // namespace mrv
