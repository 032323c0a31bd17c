// Opens and closes a template 1,000 times (for reading and for editing) and runs the undo point cycle
// (write, push, undo, redo) 1,000 to 10,000 times through the template store (each cycle leaves one more
// undo point behind: the growth of the cycles' time), each reported as a ratio to the same statements run
// on a bare SQLite connection in the same run.
#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include "BenchRounds.h"
#include "TestTemplate.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "BenchClock.h"

namespace {

const int kOpens = static_cast<int>(mrvbench::Size(1000));
constexpr int kCycles = 10000;

typedef std::chrono::steady_clock Clock;

using mrv::bench::Seconds;

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int ReadInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int value = 0;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) value += sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

// A current test-kind template file with some materials.
std::string MakeFile() {
  std::string path = "/tmp/mrv-bench-store-" + std::to_string(getpid()) + ".mrvctt";
  std::remove(path.c_str());
  Weldment::TestTemplate created(Weldment::TestTemplate::Kind());
  for (int i = 0; i < 50; ++i) created.AddMaterial(CString::FromUtf8("Material " + std::to_string(i)));
  created.Frame().PushUndoPoint();
  created.SaveAs(CString::FromUtf8(path), false, true);
  return path;
}

// What opening does, on bare connections: the file connection reads the header, the working
// connection (a second one on the file, or a copy for editing) reads the version and the tables.
void BareOpen(const std::string& path, bool edit) {
  sqlite3* file = nullptr;
  sqlite3* working = nullptr;
  sqlite3_open(path.c_str(), &file);
  Exec(file, "PRAGMA recursive_triggers = OFF; PRAGMA foreign_keys = OFF;");
  if (edit) {
    sqlite3_open("", &working);
    Exec(working, "PRAGMA recursive_triggers = OFF; PRAGMA foreign_keys = OFF;");
    sqlite3_backup* backup = sqlite3_backup_init(working, "main", file, "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    ReadInt(file, "SELECT read_only FROM Template;");
    Exec(file, "BEGIN IMMEDIATE;");
    Exec(working, "SAVEPOINT x0;");
  } else {
    ReadInt(file, "SELECT version FROM Template;");
    sqlite3_open(path.c_str(), &working);
    Exec(working, "PRAGMA recursive_triggers = OFF; PRAGMA foreign_keys = OFF;");
  }
  ReadInt(file, "SELECT doc_type FROM Template;");
  ReadInt(working, "SELECT version FROM Template;");
  ReadInt(working, "SELECT count(name) FROM sqlite_master WHERE type = 'table';");
  if (edit) Exec(file, "COMMIT;");
  sqlite3_close(working);
  sqlite3_close(file);
}

void BM_TemplateOpenClose(benchmark::State& state) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  const bool edit = state.range(0) != 0;
  const std::string path = MakeFile();
  const CString widePath = CString::FromUtf8(path);
  for (int i = 0; i < kOpens / 10; ++i) BareOpen(path, edit);  // warm the file cache
  double baseline = 0;
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kOpens; ++i) BareOpen(path, edit);
    baseline += Seconds(start);
    start = Clock::now();
    for (int i = 0; i < kOpens; ++i) {
      Weldment::TestTemplate t(Weldment::TestTemplate::Kind(), widePath, edit ? Weldment::OpenEdit : Weldment::OpenRead);
      benchmark::DoNotOptimize(t.Frame().GetAccessState());
    }
    total += Seconds(start);
    ++rounds;
  }
  std::remove(path.c_str());
  state.counters["bare_ms"] = rounds ? baseline / rounds * 1e3 : 0;
  state.counters["ratio_to_bare"] = baseline > 0 ? total / baseline : 0;
}

// The undo cycle's statements on a bare in-memory copy: the write, a savepoint, the rollback, the
// write again and its savepoint.
double BareUndoCycle(const std::string& path, int cycles) {
  sqlite3* file = nullptr;
  sqlite3* working = nullptr;
  sqlite3_open(path.c_str(), &file);
  sqlite3_open("", &working);
  sqlite3_backup* backup = sqlite3_backup_init(working, "main", file, "main");
  sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  Exec(working, "SAVEPOINT x0;");
  auto write = [&](int i) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare16_v2(working, u"UPDATE Material SET name = @name WHERE id = @id;", -1, &statement, nullptr);
    const std::u16string name = u"Renamed " + CString::FromUtf8(std::to_string(i)).str();
    sqlite3_bind_text16(statement, sqlite3_bind_parameter_index(statement, "@name"), name.c_str(),
                        static_cast<int>(2 * name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, sqlite3_bind_parameter_index(statement, "@id"), 1 + i % 50);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
  };
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < cycles; ++i) {
    const int depth = i;
    write(i);
    Exec(working, ("SAVEPOINT x" + std::to_string(depth + 1) + ";").c_str());
    Exec(working, ("ROLLBACK TO x" + std::to_string(depth) + ";").c_str());
    write(i);
    Exec(working, ("SAVEPOINT x" + std::to_string(depth + 1) + ";").c_str());
  }
  const double seconds = Seconds(start);
  sqlite3_close(working);
  sqlite3_close(file);
  return seconds;
}

void BM_TemplateUndoCycle(benchmark::State& state) {
  const auto cycles = static_cast<int>(state.range(0));
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  const std::string path = MakeFile();
  const CString widePath = CString::FromUtf8(path);
  double baseline = 0;
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    baseline += BareUndoCycle(path, cycles);
    Weldment::TestTemplate t(Weldment::TestTemplate::Kind(), widePath, Weldment::OpenEdit);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < cycles; ++i) {
      t.RenameMaterial(1 + i % 50, CString::FromUtf8("Renamed " + std::to_string(i)));
      t.Frame().PushUndoPoint();
      t.Frame().Undo();
      t.Frame().Redo();
    }
    total += Seconds(start);
    ++rounds;
  }
  std::remove(path.c_str());
  state.counters["bare_ms"] = rounds ? baseline / rounds * 1e3 : 0;
  state.counters["cycles_ms"] = rounds ? total / rounds * 1e3 : 0;
  state.counters["ratio_to_bare"] = baseline > 0 ? total / baseline : 0;
}

}  // namespace

BENCHMARK(BM_TemplateOpenClose)->Arg(0)->Arg(1)->ArgNames({"edit"})->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));
// One run of each size: the bare cycles at 10,000 take most of a second a round (each savepoint they leave
// open is walked by every later write), and the three sizes take about as long as the largest alone did.
BENCHMARK(BM_TemplateUndoCycle)
    ->Apply(mrvbench::GrowthSizes<kCycles>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
