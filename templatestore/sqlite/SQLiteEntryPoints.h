// The SQLite functions the store calls, as one table of entry points. The table is filled from the
// linked library at start-up (the manager binds it); an unbound table makes every opening fail cleanly
// instead of calling into nothing, and tests can bind a table with a function missing or replaced.
#pragma once

#include <sqlite3.h>

// In binding order; a lookup that misses a name stops the binding there.
#define MRV_SQLITE_ENTRY_POINTS(X) \
  X(sqlite3_prepare16_v2)          \
  X(sqlite3_close)                 \
  X(sqlite3_open16)                \
  X(sqlite3_column_type)           \
  X(sqlite3_column_count)          \
  X(sqlite3_column_int)            \
  X(sqlite3_column_int64)          \
  X(sqlite3_column_double)         \
  X(sqlite3_column_text16)         \
  X(sqlite3_column_bytes)          \
  X(sqlite3_finalize)              \
  X(sqlite3_step)                  \
  X(sqlite3_bind_text16)           \
  X(sqlite3_bind_null)             \
  X(sqlite3_bind_int)              \
  X(sqlite3_bind_double)           \
  X(sqlite3_reset)                 \
  X(sqlite3_clear_bindings)        \
  X(sqlite3_bind_parameter_count)  \
  X(sqlite3_bind_parameter_index)  \
  X(sqlite3_last_insert_rowid)     \
  X(sqlite3_backup_init)           \
  X(sqlite3_backup_step)           \
  X(sqlite3_backup_finish)         \
  X(sqlite3_errcode)               \
  X(sqlite3_errmsg16)              \
  X(sqlite3_sql)                   \
  X(sqlite3_db_config)             \
  X(sqlite3_db_handle)             \
  X(sqlite3_db_mutex)              \
  X(sqlite3_mutex_enter)           \
  X(sqlite3_mutex_leave)

namespace MvcSQLite {

struct SQLiteEntryPoints {
#define MRV_SQLITE_MEMBER(name) decltype(&::name) name = nullptr;
  MRV_SQLITE_ENTRY_POINTS(MRV_SQLITE_MEMBER)
#undef MRV_SQLITE_MEMBER
};

// Finds an entry point by name; null when the library has none of that name.
typedef void* (*SQLiteSymbolLookup)(const char* name);

// Looks every name up in order and stores the address; false at the first name that is missing (the
// table is then not ready). A null lookup clears the table and answers true.
bool BindSQLiteEntryPoints(SQLiteSymbolLookup lookup);
// The lookup into the SQLite library linked into the store.
void* LinkedSQLiteSymbol(const char* name);
// True when every entry point is bound.
bool SQLiteReady();
// The bound table; callers test SQLiteReady (or hold a connection, which implies it) first.
const SQLiteEntryPoints& SQLite();

}  // namespace MvcSQLite
