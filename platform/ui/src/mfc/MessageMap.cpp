// Searching message-map chains: a class's own entries first, then its base class's, as the maps link.
#include "ui/mfc/MessageMap.h"

#include "base/Module.h"

#include <cstddef>
#include <cstdint>

namespace mrv::mfc {

namespace {

const AFX_MSGMAP_ENTRY* SearchMessageEntry(const AFX_MSGMAP* map, UINT message) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (e->pnRegisteredMessage) {
        if (*e->pnRegisteredMessage == message && message != 0) return e;
      } else if (e->nMessage == message && message != WM_COMMAND && message != WM_NOTIFY &&
                 message != WM_REFLECT_BASE + WM_COMMAND && message != WM_REFLECT_BASE + WM_NOTIFY) {
        return e;
      }
    }
  }
  return nullptr;
}

// The answers of the last searches, by map and message, as the class library keeps them: a control of
// thirty entries that passes most of its messages on (a tree's inserts and deletes) searched its whole
// chain for each. The maps are constant tables, so an answer stays true; a registered message's number is
// known only once registered, so those are always searched.
struct CachedEntry {
  const AFX_MSGMAP* map = nullptr;
  UINT message = 0;
  const AFX_MSGMAP_ENTRY* entry = nullptr;
};
constexpr size_t kCachedEntries = 256;
constexpr UINT kFirstRegisteredMessage = 0xC000;

// On the heap: the layer's thread-locals sit in the static TLS block (a send reads one as initial-exec),
// whose spare room a module loaded later, as the add-in host loads it, is too small for the table. A window
// destroyed after the thread's table went is searched directly. The answers are forgotten when a module is
// unloaded: its maps' addresses may be another module's next.
struct EntryCache {
  CachedEntry* entries = nullptr;
  uint64_t unloads = 0;
  bool gone = false;
  EntryCache() = default;
  EntryCache(const EntryCache&) = delete;
  EntryCache& operator=(const EntryCache&) = delete;
  ~EntryCache() {
    delete[] entries;
    entries = nullptr;
    gone = true;
  }
};
thread_local EntryCache t_entryCache;

}  // namespace

const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
  // The root map alone (a wrapper class with no entries of its own) is quicker to search than the cache.
  if (!map || !map->pfnGetBaseMap || message >= kFirstRegisteredMessage) return SearchMessageEntry(map, message);
  EntryCache& cache = t_entryCache;
  const uint64_t unloads = CodeModulesUnloaded();
  if (!cache.entries) {
    if (cache.gone) return SearchMessageEntry(map, message);
    cache.entries = new CachedEntry[kCachedEntries];
    cache.unloads = unloads;
  } else if (cache.unloads != unloads) {
    for (size_t i = 0; i < kCachedEntries; ++i) cache.entries[i] = CachedEntry{};
    cache.unloads = unloads;
  }
  const uint64_t key = (reinterpret_cast<uintptr_t>(map) >> 4) ^ (static_cast<uint64_t>(message) << 20);
  CachedEntry& cached = cache.entries[(key * 0x9E3779B97F4A7C15ull) >> 56];
  if (cached.map == map && cached.message == message) return cached.entry;
  const AFX_MSGMAP_ENTRY* entry = SearchMessageEntry(map, message);
  cached = CachedEntry{map, message, entry};
  return entry;
}

const AFX_MSGMAP_ENTRY* FindCommandEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (e->pnRegisteredMessage || e->nMessage != message || e->nCode != code) continue;
      if (id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

}  // namespace mrv::mfc
