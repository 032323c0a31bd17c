// The process's resource modules: those loaded as data, by handle and file, with reference counts, and
// the own resource modules of code libraries, read once on first use and kept for the process.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/res/ResourceModule.h"

namespace mrv::res {

class ResourceModuleTable {
 public:
  static ResourceModuleTable& Instance();

  HINSTANCE Load(const CString& path, CString* error);
  bool Free(HINSTANCE handle);
  HINSTANCE Find(const CString& path);
  bool IsLoaded(HINSTANCE handle);
  // The module a handle stands for: a loaded resource module, or a code library's own module. Null
  // when it has none.
  std::shared_ptr<const ResourceModule> Resolve(HINSTANCE handle);
  // The module holding a resource entry handed out earlier; null when none does (a stale or made-up
  // handle).
  std::shared_ptr<const ResourceModule> FindOwner(const void* resource);

 private:
  struct Loaded {
    std::shared_ptr<ResourceModule> module;
    std::string key;
    int references = 0;
  };

  std::mutex m_mutex;
  std::map<HINSTANCE, Loaded> m_loaded;
  std::map<std::string, std::shared_ptr<const ResourceModule>> m_own;  // by library file; null = none
};

}  // namespace mrv::res
