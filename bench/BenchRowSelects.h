// What the benchmarks against bare SELECTs share: a trace of the SELECTs a run starts and the rows they
// return, on every connection the store opens, and the limit they are measured against: the bare indexed
// SELECT by id of the same rows.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchrows {

struct SelectTrace {
  bool on = false;
  bool print = false;
  long selects = 0;
  std::vector<std::pair<std::string, sqlite3_int64>> rows;  // table and id of each row returned
};

inline SelectTrace& Trace() {
  static SelectTrace trace;
  return trace;
}

inline int TraceCallback(unsigned kind, void*, void* p, void* x) {
  SelectTrace& trace = Trace();
  if (!trace.on) return 0;
  auto* statement = static_cast<sqlite3_stmt*>(p);
  if (kind == SQLITE_TRACE_STMT) {
    const char* sql = static_cast<const char*>(x);
    if (sql && std::string(sql).rfind("SELECT", 0) == 0) {
      ++trace.selects;
      if (trace.print) std::printf("   %s\n", sql);
    }
  } else if (kind == SQLITE_TRACE_ROW) {
    // Every table whose id column the row carries (a join returns one row of each).
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const char* origin = sqlite3_column_origin_name(statement, i);
      const char* table = sqlite3_column_table_name(statement, i);
      if (origin && table && std::string(origin) == "id")
        trace.rows.emplace_back(table, sqlite3_column_int64(statement, i));
    }
  }
  return 0;
}

inline int TraceEveryConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &TraceCallback, nullptr);
  return SQLITE_OK;
}

// Reads every column of the row a statement stands on once, as a reader of the row would.
inline void ReadColumns(sqlite3_stmt* statement) {
  for (int i = 0; i < sqlite3_column_count(statement); ++i) {
    if (sqlite3_column_type(statement, i) == SQLITE_TEXT)
      benchmark::DoNotOptimize(sqlite3_column_text16(statement, i));
    else
      benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
  }
}

// Steps a statement to its end, every column of each row read once, and resets it; the rows returned.
inline size_t ReadAllRows(sqlite3_stmt* statement) {
  size_t rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    ++rows;
    ReadColumns(statement);
  }
  sqlite3_reset(statement);
  return rows;
}

// The limit: one prepared SELECT by id per table, on a connection of its own to the same file as the store
// reads it (a shared lock per statement), or on a copy of the file in memory.
class BareRowSelects {
 public:
  explicit BareRowSelects(const std::string& path, bool inMemory = false) {
    if (!inMemory) {
      sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
      return;
    }
    sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      if (sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", file, "main")) {
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
      }
    }
    sqlite3_close(file);
  }
  ~BareRowSelects() {
    for (auto& [table, statement] : m_statements) sqlite3_finalize(statement);
    sqlite3_close(m_db);
  }
  BareRowSelects(const BareRowSelects&) = delete;
  BareRowSelects& operator=(const BareRowSelects&) = delete;

  // Reads every row once, each column once; the number of rows found.
  size_t Run(const std::vector<std::pair<std::string, sqlite3_int64>>& rows) {
    size_t found = 0;
    for (const auto& [table, id] : rows) {
      sqlite3_stmt* statement = Statement(table);
      if (!statement) continue;
      sqlite3_bind_int64(statement, 1, id);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        ++found;
        ReadColumns(statement);
      }
      sqlite3_reset(statement);
    }
    return found;
  }

 private:
  sqlite3_stmt* Statement(const std::string& table) {
    auto it = m_statements.find(table);
    if (it != m_statements.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM \"" + table + "\" WHERE id = ?1";
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) statement = nullptr;
    m_statements[table] = statement;
    return statement;
  }

  sqlite3* m_db = nullptr;
  std::map<std::string, sqlite3_stmt*> m_statements;
};

// Measures `menu` (a callable that shows it once) against the bare SELECTs of the rows it reads from the
// template file at `path`: a first showing warms the store, a traced one lists the rows, then round by round
// the best of each. Sets ratio_to_bare_select, selects_per_menu, rows_per_menu and ms_per_menu; skips with an
// error when a row it read is not found.
template <class Menu>
void MeasureAgainstBareSelects(benchmark::State& state, const std::string& path, Menu&& menu) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  menu();
  SelectTrace& trace = Trace();
  trace = SelectTrace();
  trace.on = true;
  menu();
  trace.on = false;
  const std::vector<std::pair<std::string, sqlite3_int64>> rows = trace.rows;
  const long selects = trace.selects;
  BareRowSelects bare(path, false);
  double best = 1e9, bestBare = 1e9;
  size_t found = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    menu();
    best = std::min(best, seconds(start));
    start = Clock::now();
    found = bare.Run(rows);
    bestBare = std::min(bestBare, seconds(start));
  }
  state.counters["ratio_to_bare_select"] = bestBare > 0 ? best / bestBare : 0;
  state.counters["selects_per_menu"] = static_cast<double>(selects);
  state.counters["rows_per_menu"] = static_cast<double>(rows.size());
  state.counters["ms_per_menu"] = best * 1e3;
  if (found != rows.size() || rows.empty()) state.SkipWithError("the rows the menu read are not all in the file");
}

}  // namespace benchrows
