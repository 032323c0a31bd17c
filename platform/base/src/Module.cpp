// Win32 modules over the dynamic loader. A module handle is the loader's handle, which glibc makes the
// library's link_map; handles are checked against the loaded list before use, so a stale or made-up
// handle gives an error instead of a crash. Resource libraries loaded as data are the resource layer's
// modules, reached through the loader it installs.
#include "base/Module.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileSystem.h"
#include "base/LastError.h"
#include "base/Path.h"

namespace path = mrv::path;

namespace {

struct ModuleName {
  const char16_t* windows;
  const char16_t* ours;
};

// The Windows module names the system asks for, and the files they are here.
const ModuleName kModuleNames[] = {
    {u"EstimatorPlugin.dll", u"libEstimatorPlugin.so"},
    {u"PaneControl.dll", u"libPaneControl.so"},
    {u"StudioLink.dll", u"libStudioLink.so"},
    {u"EstimatorCore.dll", u"libEstimatorCore.so"},
    {u"EstimateTree.dll", u"libEstimateTree.so"},
    {u"EstimatePane.dll", u"libEstimatePane.so"},
    {u"EstimatorAutomation.dll", u"libEstimatorAutomation.so"},
    {u"RatebookEditor.dll", u"libRatebookEditor.so"},
    {u"RatebookStore.dll", u"libRatebookStore.so"},
    {u"RatebookStudio.exe", u"RatebookStudio"},
    {u"System.Data.SQLite.dll", u"libsqlite3.so.0"},
};

void* MainHandle() {
  static void* handle = dlopen(nullptr, RTLD_LAZY);
  return handle;
}

// The program's file, read once: like a library, the program stays the file it was started from, and a
// module's folder is asked for often (a part's read asks once for each body). Never freed, as the table below.
const std::string& ExecutablePath() {
  static const std::string* const path = [] {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return new std::string(n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string());
  }();
  return *path;
}

std::string RealPath(const char* name) {
  if (!name || !*name) return std::string();
  char* resolved = realpath(name, nullptr);
  if (!resolved) return name;
  std::string result(resolved);
  free(resolved);
  return result;
}

// The resolved file of a loaded library's (or the program's) absolute name, resolved once: a lookup by
// path compares the wanted file with every loaded library, and resolving each of them again (a readlink
// per folder of its path) made one lookup cost hundreds of system calls. A library stays the file it was
// loaded from, so the first answer holds while the process runs; a relative name depends on the current
// folder and is resolved each time, into `relative`. The table is never freed, so a lookup from a static
// destructor at exit still finds it.
const std::string& LoadedRealPath(const std::string& name, std::string& relative) {
  static std::mutex* const lock = new std::mutex;
  static auto* const resolved = new std::unordered_map<std::string, std::string>;
  if (name.empty() || name.front() != '/') return relative = RealPath(name.c_str());
  std::lock_guard<std::mutex> guard(*lock);
  auto found = resolved->find(name);
  if (found == resolved->end()) found = resolved->emplace(name, RealPath(name.c_str())).first;
  // Entries are never changed or removed, so the reference stays good after the lock.
  return found->second;
}

// The loaded library a handle stands for, null when it is not one of them.
link_map* FindLoaded(const void* handle) {
  link_map* map = nullptr;
  if (!handle || dlinfo(MainHandle(), RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  while (map && map->l_prev) map = map->l_prev;
  for (; map; map = map->l_next) {
    if (map == handle) return map;
  }
  return nullptr;
}

std::string PathOfMap(const link_map* map) {
  if (!map || map == MainHandle() || !map->l_name || !*map->l_name) return ExecutablePath();
  std::string relative;
  return LoadedRealPath(map->l_name, relative);
}

std::string BaseName(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::atomic<const mrv::DataModuleLoader*> g_dataModuleLoader{nullptr};

const mrv::DataModuleLoader* DataLoader() { return g_dataModuleLoader.load(std::memory_order_acquire); }

constexpr DWORD kDataFileFlags =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

bool IsFile(const std::string& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

namespace mrv {

CString MapModuleName(const CString& windowsName) {
  const CString name = path::GetFileName(windowsName);
  for (const ModuleName& entry : kModuleNames) {
    if (name.CompareNoCase(entry.windows) == 0) {
      const CString folder = path::GetFolder(windowsName);
      return folder.IsEmpty() ? CString(entry.ours) : path::Combine(folder, entry.ours);
    }
  }
  return path::ToPosix(windowsName);
}

HMODULE GetModuleOfAddress(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!address || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map) {
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(map);
}

CString GetModulePathOfAddress(const void* address) {
  HMODULE module = GetModuleOfAddress(address);
  if (!module) return CString();
  return path::FromSystem(PathOfMap(reinterpret_cast<link_map*>(module)));
}

CString GetModuleFolderOfAddress(const void* address) { return path::GetFolder(GetModulePathOfAddress(address)); }

void SetDataModuleLoader(const DataModuleLoader* loader) { g_dataModuleLoader.store(loader, std::memory_order_release); }

namespace {
std::atomic<uint64_t> g_codeModulesUnloaded{0};
}

uint64_t CodeModulesUnloaded() { return g_codeModulesUnloaded.load(std::memory_order_acquire); }
void NoteCodeModuleUnloaded() { g_codeModulesUnloaded.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace mrv

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (!lpModuleName) return reinterpret_cast<HMODULE>(MainHandle());
  const std::string wanted = path::ToSystem(mrv::MapModuleName(lpModuleName));
  const bool byPath = wanted.find('/') != std::string::npos;
  const std::string wantedKey = byPath ? RealPath(wanted.c_str()) : wanted;

  const std::string program = ExecutablePath();
  std::string relative;
  if (byPath ? LoadedRealPath(program, relative) == wantedKey : BaseName(program) == wantedKey) {
    return reinterpret_cast<HMODULE>(MainHandle());
  }
  link_map* map = nullptr;
  if (dlinfo(MainHandle(), RTLD_DI_LINKMAP, &map) == 0) {
    while (map && map->l_prev) map = map->l_prev;
    for (; map; map = map->l_next) {
      if (!map->l_name || !*map->l_name) continue;
      if (byPath ? LoadedRealPath(map->l_name, relative) == wantedKey : BaseName(map->l_name) == wantedKey) {
        return reinterpret_cast<HMODULE>(map);
      }
    }
  }
  // Only a path names a resource library: its bare name says nothing about which language's file it is.
  if (const mrv::DataModuleLoader* loader = DataLoader(); loader && byPath) {
    if (HMODULE data = loader->find(lpModuleName)) return data;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  std::string file;
  if (!hModule || hModule == MainHandle()) {
    file = ExecutablePath();
  } else {
    link_map* map = FindLoaded(hModule);
    if (map) {
      file = PathOfMap(map);
    } else if (const mrv::DataModuleLoader* loader = DataLoader()) {
      file = path::ToSystem(loader->fileName(hModule));
    }
    if (file.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  }
  if (file.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const CString text = path::FromSystem(file);
  const DWORD length = static_cast<DWORD>(text.GetLength());
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (length < nSize) {
    std::memcpy(lpFilename, text.GetString(), (length + 1) * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return length;
  }
  std::memcpy(lpFilename, text.GetString(), (nSize - 1) * sizeof(WCHAR));
  lpFilename[nSize - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, nullptr, 0); }

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE /*hFile*/, DWORD dwFlags) {
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwFlags & kDataFileFlags) {
    // Data only: nothing of the file runs, so a resource library never reaches the dynamic loader.
    const mrv::DataModuleLoader* loader = DataLoader();
    if (!loader) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    return loader->load(lpLibFileName);
  }
  const std::string file = path::ToSystem(mrv::MapModuleName(lpLibFileName));
  void* handle = nullptr;
  if (file.find('/') == std::string::npos) {
    // The program's own libraries first, as Windows looks in the application folder first.
    static const int anchor = 0;
    const std::string beside = path::ToSystem(mrv::GetModuleFolderOfAddress(&anchor)) + "/" + file;
    if (IsFile(beside)) handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  void* handle = hModule ? static_cast<void*>(hModule) : MainHandle();
  if (handle != MainHandle() && !FindLoaded(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Export ordinals (values below 0x10000 in place of a name) do not exist here.
  if (!lpProcName || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(handle, lpProcName);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule || hLibModule == MainHandle()) return TRUE;
  if (!FindLoaded(hLibModule)) {
    if (const mrv::DataModuleLoader* loader = DataLoader(); loader && loader->free(hLibModule)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const bool closed = dlclose(hLibModule) == 0;
  mrv::NoteCodeModuleUnloaded();
  if (!closed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HRESULT SHGetFolderPathW(void* /*hwnd*/, int csidl, HANDLE /*hToken*/, DWORD /*dwFlags*/, LPWSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  pszPath[0] = 0;
  auto fromEnv = [](const char* name) -> std::string {
    const char* value = getenv(name);
    return value && *value ? std::string(value) : std::string();
  };
  std::string folder;
  switch (csidl & 0xFF) {
    case CSIDL_COMMON_APPDATA:
      folder = fromEnv("MRV_COMMON_APPDATA");
      if (folder.empty()) {
        const std::string dirs = fromEnv("XDG_DATA_DIRS");
        folder = dirs.substr(0, dirs.find(':'));
      }
      if (folder.empty()) folder = "/usr/local/share";
      break;
    case CSIDL_PROGRAM_FILES_COMMON:
      folder = fromEnv("MRV_PROGRAM_FILES_COMMON");
      if (folder.empty() && !fromEnv("MRV_INSTALL_ROOT").empty()) folder = fromEnv("MRV_INSTALL_ROOT") + "/lib";
      if (folder.empty()) folder = "/usr/local/lib";
      break;
    default:
      return E_INVALIDARG;
  }
  const CString text = path::RemoveTrailingSeparator(path::FromSystem(folder));
  if (text.GetLength() >= MAX_PATH) return E_FAIL;
  if ((csidl & CSIDL_FLAG_CREATE) && !mrv::CreateFolderTree(text)) return E_FAIL;
  std::memcpy(pszPath, text.GetString(), (text.GetLength() + 1) * sizeof(WCHAR));
  return S_OK;
}
