// The table of SQLite entry points and its binding.
#include "sqlite/SQLiteEntryPoints.h"

#include <cstring>

namespace MvcSQLite {

namespace {

SQLiteEntryPoints g_entryPoints;
bool g_ready = false;

struct LinkedSymbol {
  const char* name;
  void* address;
};

const LinkedSymbol kLinkedSymbols[] = {
#define MRV_SQLITE_LINKED(name) {#name, reinterpret_cast<void*>(&::name)},
    MRV_SQLITE_ENTRY_POINTS(MRV_SQLITE_LINKED)
#undef MRV_SQLITE_LINKED
};

}  // namespace

bool BindSQLiteEntryPoints(SQLiteSymbolLookup lookup) {
  g_ready = false;
  if (!lookup) {
    g_entryPoints = SQLiteEntryPoints();
    return true;
  }
#define MRV_SQLITE_BIND(name)                                           \
  {                                                                     \
    void* address = lookup(#name);                                      \
    if (!address) return false;                                         \
    g_entryPoints.name = reinterpret_cast<decltype(&::name)>(address); \
  }
  MRV_SQLITE_ENTRY_POINTS(MRV_SQLITE_BIND)
#undef MRV_SQLITE_BIND
  g_ready = true;
  return true;
}

void* LinkedSQLiteSymbol(const char* name) {
  if (!name) return nullptr;
  for (const LinkedSymbol& symbol : kLinkedSymbols) {
    if (std::strcmp(symbol.name, name) == 0) return symbol.address;
  }
  return nullptr;
}

bool SQLiteReady() { return g_ready; }

const SQLiteEntryPoints& SQLite() { return g_entryPoints; }

}  // namespace MvcSQLite
