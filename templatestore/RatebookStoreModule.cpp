// RatebookStore: the template store (costing templates as SQLite databases). Its exports make and free
// the template manager. The library remembers the managers it made, so that freeing a pointer it did not
// make (another library's object, one freed already, a stray value) is refused without touching it.
#include <exception>
#include <mutex>
#include <set>

#include "RatebookStore.h"
#include "TemplateManager.h"

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<TemplateManagerInterface*>& MadeManagers() {
  static std::set<TemplateManagerInterface*> made;
  return made;
}

}  // namespace

TemplateManagerInterface* RatebookStore_Create() {
  try {
    auto manager = std::make_unique<Weldment::TemplateManager>();
    std::lock_guard<std::mutex> lock(RegistryMutex());
    MadeManagers().insert(manager.get());
    return manager.release();
  } catch (...) {
    return nullptr;
  }
}

void RatebookStore_Destroy(TemplateManagerInterface* manager) {
  if (!manager) return;
  try {
    {
      std::lock_guard<std::mutex> lock(RegistryMutex());
      if (MadeManagers().erase(manager) == 0) return;
    }
    delete manager;
  } catch (...) {
  }
}
