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

// Looked up beside the table, not part of it: a library without it serves as well.
constexpr char kConfigName[] = "sqlite3_config";

// The library's own tally of its memory takes a global lock on every allocation and free, a tenth of the
// time of opening a template (most of it spent parsing its schema); nothing here reads the tally. It can
// only be switched off before the library's first use, so the first binding tries once and a library
// already in use keeps counting.
void StopMemoryTally(SQLiteSymbolLookup lookup) {
  static const bool tried = [lookup] {
    typedef int (*Config)(int, ...);
    if (auto config = reinterpret_cast<Config>(lookup(kConfigName))) config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)tried;
}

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
  StopMemoryTally(lookup);
  g_ready = true;
  return true;
}

void* LinkedSQLiteSymbol(const char* name) {
  if (!name) return nullptr;
  for (const LinkedSymbol& symbol : kLinkedSymbols) {
    if (std::strcmp(symbol.name, name) == 0) return symbol.address;
  }
  if (std::strcmp(name, kConfigName) == 0) return reinterpret_cast<void*>(&::sqlite3_config);
  return nullptr;
}

bool SQLiteReady() { return g_ready; }

const SQLiteEntryPoints& SQLite() { return g_entryPoints; }

}  // namespace MvcSQLite
