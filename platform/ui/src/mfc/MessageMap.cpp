// Searching message-map chains: a class's own entries first, then its base class's, as the maps link.
#include "ui/mfc/MessageMap.h"

namespace mrv::mfc {

const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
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
