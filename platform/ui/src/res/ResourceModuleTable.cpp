// Resource module handles: a data module's handle is the address of its module object, registered here,
// so any handle is checked before use and a code library's handle (a loader handle) is told apart.
#include "ResourceModuleTable.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/FileSystem.h"
#include "base/LastError.h"
#include "base/Module.h"
#include "base/Path.h"
#include "ui/res/ResourceDefs.h"
#include "ui/res/ResourceScriptError.h"
#include "ui/res/Resources.h"

namespace mrv::res {

namespace {

// One file, one key: the resolved path, so "a/../b.mrvres" and a link to it are the same module.
std::string FileKey(const CString& path) {
  const std::string file = path::ToSystem(path);
  char* resolved = realpath(file.c_str(), nullptr);
  if (!resolved) return file;
  std::string key(resolved);
  free(resolved);
  return key;
}

}  // namespace

ResourceModuleTable& ResourceModuleTable::Instance() {
  static ResourceModuleTable* table = new ResourceModuleTable();  // lives as long as the process
  return *table;
}

HINSTANCE ResourceModuleTable::Load(const CString& pathIn, CString* error) {
  if (error) error->Empty();
  const CString path = path::ToPosix(pathIn);
  if (path.IsEmpty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!PathFileExistsW(path) || PathIsDirectoryW(path)) {
    if (error) *error = u"cannot find the resource module " + path;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const std::string key = FileKey(path);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [handle, loaded] : m_loaded) {
      if (loaded.key == key) {
        ++loaded.references;
        return handle;
      }
    }
  }
  std::shared_ptr<ResourceModule> module;
  try {
    module = ResourceModule::Load(path);
  } catch (const ResourceScriptError& e) {
    if (error) *error = CString::FromUtf8(e.what());
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // Another thread may have loaded the same file meanwhile; keep one.
  for (auto& [handle, loaded] : m_loaded) {
    if (loaded.key == key) {
      ++loaded.references;
      return handle;
    }
  }
  HINSTANCE handle = reinterpret_cast<HINSTANCE>(module.get());
  m_loaded[handle] = Loaded{std::move(module), key, 1};
  return handle;
}

bool ResourceModuleTable::Free(HINSTANCE handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_loaded.find(handle);
  if (found == m_loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (--found->second.references == 0) m_loaded.erase(found);
  return true;
}

HINSTANCE ResourceModuleTable::Find(const CString& path) {
  const std::string key = FileKey(path::ToPosix(path));
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& [handle, loaded] : m_loaded) {
    if (loaded.key == key) return handle;
  }
  return nullptr;
}

bool ResourceModuleTable::IsLoaded(HINSTANCE handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_loaded.count(handle) != 0;
}

std::shared_ptr<const ResourceModule> ResourceModuleTable::Resolve(HINSTANCE handle) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_loaded.find(handle);
    if (found != m_loaded.end()) return found->second.module;
  }
  // A code library (or the program): its own resource module beside it.
  std::vector<WCHAR> buffer(4096);
  const DWORD length = GetModuleFileNameW(handle, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return nullptr;
  const CString library(buffer.data(), static_cast<int>(length));
  const std::string libraryKey = library.ToUtf8();

  std::lock_guard<std::mutex> lock(m_mutex);
  const auto known = m_own.find(libraryKey);
  if (known != m_own.end()) return known->second;
  std::shared_ptr<const ResourceModule> module;
  const CString own = OwnResourceModulePath(library);
  if (PathFileExistsW(own) && !PathIsDirectoryW(own)) {
    try {
      module = ResourceModule::Load(own);
    } catch (const ResourceScriptError& e) {
      // Nobody asked for this file by name, so nobody else can report it; the library runs without it.
      std::fprintf(stderr, "resource module not loaded: %s\n", e.what());
    }
  }
  m_own[libraryKey] = module;
  return module;
}

std::shared_ptr<const ResourceModule> ResourceModuleTable::FindOwner(const void* resource) {
  const auto* entry = static_cast<const RawResource*>(resource);
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& [handle, loaded] : m_loaded) {
    if (loaded.module->Owns(entry)) return loaded.module;
  }
  for (const auto& [library, module] : m_own) {
    if (module && module->Owns(entry)) return module;
  }
  return nullptr;
}

}  // namespace mrv::res
