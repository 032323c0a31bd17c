// The mill page against its limits, each measured in the same run as its baseline:
// - showing the page of a machining template with 2,000, 6,000 and 20,000 milling cost rows (every row read
//   and written into the grid, its cells made editable or static), next to the bare SELECT of the same rows,
//   in the same order, on a raw SQLite connection to the same file (ratio page time / SELECT time; the
//   sizes show how the page grows);
// - committing one typed entry row into a table of 50,000 milling rows (the duplicate test, the INSERT, the
//   undo point and the fresh entry row), next to the bare EXISTS query and INSERT the commit needs, prepared
//   on a raw connection to a copy of the same file (ratio commit time / EXISTS + INSERT time).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "MillTab.h"
#include "controls/mteFilterCombobox.h"
#include "grid/GridDefs.h"
#include "grid/mteAttributeIds.h"
#include "machining/MachiningTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "mvuTextHelpers.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

const int kCommitRows = static_cast<int>(mrvbench::Size(50000));
constexpr int kMillPageClasses = 5;
constexpr int kMillPageMaterialsPerClass = 10;
constexpr int kMillPageMachines = 4;

// The page's rows: milling costs on the block stock of their material, in table order.
constexpr const char* kMillPageBareSelect =
    "SELECT MillOperationCost.id, General.id, Material.id, Block.id_stock_type, Machine.id, General.Name, "
    "Material.Name, Machine.Name, MillOperationCost.tool_type, MillOperationCost.surface_finish, "
    "MillOperationCost.D, MillOperationCost.Fr, MillOperationCost.S, MillOperationCost.depth, MillOperationCost.r, "
    "MillOperationCost.tool_engagement_ratio, MillOperationCost.Comments FROM General, Specific, Material, "
    "StockType, Block, Machine, MillOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = "
    "General.id AND Block.id_material = Material.id AND Block.id_stock_type = StockType.id AND "
    "MillOperationCost.id_operation = Machine.id AND MillOperationCost.id_material = Block.id_material AND "
    "MillOperationCost.id_stock_type = Block.id_stock_type;";

// The duplicate test of a new row with r, and the row's INSERT.
constexpr const char* kBareExists =
    "SELECT EXISTS( SELECT 1 FROM General, Specific, Material, StockType, Block, Machine, MillOperationCost WHERE "
    "Material.specific_id = Specific.id AND Specific.general_id = General.id AND Block.id_material = Material.id AND "
    "Block.id_stock_type = StockType.id AND MillOperationCost.id_operation = Machine.id AND "
    "MillOperationCost.id_material = Block.id_material AND MillOperationCost.id_stock_type = Block.id_stock_type "
    "AND ABS(MillOperationCost.D - ?1) <= 0.0001 AND ABS(MillOperationCost.Fr - ?2) <= 0.0001 AND "
    "ABS(MillOperationCost.S - ?3) <= 0.0001 AND ABS(MillOperationCost.depth - ?4) <= 0.0001 AND "
    "ABS(MillOperationCost.r - ?5) <= 0.0001 AND ABS(MillOperationCost.tool_engagement_ratio - ?6) <= 0.01 AND "
    "General.id = ?7 AND Material.id = ?8 AND Machine.id = ?9 AND MillOperationCost.tool_type = ?10 AND "
    "MillOperationCost.surface_finish = ?11);";
constexpr const char* kBareInsert =
    "INSERT INTO MillOperationCost (id_material, id_stock_type, id_operation, tool_type, surface_finish, D, Fr, S, "
    "depth, r, tool_engagement_ratio, Comments) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12);";

struct MillPageFixture {
  std::string path;
  int32_t classId = 0, materialId = 0, machineId = 0, stockType = 0;
};

// A template file with `rows` milling rows spread over 50 materials and 4 machines, written once per size.
MillPageFixture MakeTemplate(int rows) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  MillPageFixture f;
  f.path = (std::filesystem::temp_directory_path() /
            ("bench_mill_page_" + std::to_string(rows) + "_" + std::to_string(getpid()) + ".mrvctm"))
               .string();
  std::filesystem::remove(f.path);
  Weldment::MachiningTemplate t(nullptr);
  Weldment::MachiningTemplateInterface& store = t;
  f.stockType = store.GetStockTypeId(1);
  for (int c = 0; c < kMillPageClasses; ++c)
    for (int m = 0; m < kMillPageMaterialsPerClass; ++m) {
      Weldment::mvmBlockFullInfo block;
      block.material_db_name = u"Bench";
      block.general_name = CString::FromUtf8("Class " + std::to_string(c));
      block.specific_name = CString::FromUtf8("Material " + std::to_string(c) + "." + std::to_string(m));
      block.name = block.specific_name;
      block.stock_type_id = f.stockType;
      block.cost = 1.0;
      store.AddBlock(block);
    }
  std::vector<std::pair<int32_t, int32_t>> materials;  // (class, material)
  for (int c = 0; c < kMillPageClasses; ++c) {
    const int32_t classId = store.GetMaterialClassId(CString::FromUtf8("Class " + std::to_string(c)));
    auto reader = store.GetBlockMaterialsOfClass(classId);
    while (auto row = reader ? reader->GetNext() : nullptr) materials.emplace_back(classId, row->first);
  }
  std::vector<int32_t> machines;
  for (int i = 0; i < kMillPageMachines; ++i) {
    Weldment::mvmMachineInfo machine;
    machine.name = CString::FromUtf8("Mill " + std::to_string(i));
    machine.operation_type = 2;
    store.SetMachine(machine);
    machines.push_back(machine.id);
  }
  for (int i = 0; i < rows; ++i) {
    Weldment::mvmMillMachineCostInfo cost;
    cost.material_id = materials[static_cast<size_t>(i) % materials.size()].second;
    cost.stock_type_id = f.stockType;
    cost.machine_id = machines[static_cast<size_t>(i) % machines.size()];
    cost.tool_type = 1 + i % 4;
    cost.surface_finish = cost.tool_type == 4 ? 1 : 1 + i % 3;
    cost.D = 1.0 + 0.001 * i;
    cost.Fr = 0.05 + 0.0001 * (i % 100);
    cost.S = 500 + i % 700;
    cost.depth = 1 + i % 5;
    cost.r = cost.surface_finish == 1 ? 0 : 0.5;
    cost.tool_engagement_ratio = 10 + i % 90;
    cost.comments = CString::FromUtf8(i % 10 == 0 ? "checked" : "");
    store.SetMillOperationCost(cost);
  }
  f.classId = materials[0].first;
  f.materialId = materials[0].second;
  f.machineId = machines[0];
  store.SaveAs(CString::FromUtf8(f.path), false, true);
  return f;
}

std::map<int, MillPageFixture>& ShowFixtures() {
  static std::map<int, MillPageFixture> fixtures;
  return fixtures;
}
const MillPageFixture& ShowFixture(int rows) {
  auto it = ShowFixtures().find(rows);
  if (it == ShowFixtures().end()) it = ShowFixtures().emplace(rows, MakeTemplate(rows)).first;
  return it->second;
}
const MillPageFixture& CommitFixture() {
  static const MillPageFixture f = MakeTemplate(kCommitRows);
  return f;
}

// The English language module beside the program (its texts name the tool types and finishes).
HINSTANCE EnglishModule() {
  static HINSTANCE module = [] {
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    CString error;
    return mrv::res::LoadResourceModule(
        CString::FromUtf8((folder / "lang/english/RatebookEditorResU.mrvres").string()), &error);
  }();
  return module;
}

// The page in a host window over an open template.
struct MillPageOnTemplate {
  explicit MillPageOnTemplate(const std::string& file)
      : t(nullptr, CString::FromUtf8(file), 1), page(nullptr, u"Milling", nullptr, EnglishModule(), nullptr) {
    GXInit();
    benchpage::CreateHostWindow(host, 700, 500);
    page.Create(Weldment::Machining::MillTab::kDialogId, &host);
    page.MoveWindow(0, 0, 1200, 600);
    page.ShowWindow(SW_HIDE);
    Weldment::MachiningTemplateInterface& store = t;
    page.SetTemplate(&store);
    if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);
  }
  ~MillPageOnTemplate() { host.DestroyWindow(); }
  Weldment::MachiningTemplate t;
  CDialog host;
  Weldment::Machining::MillTab page;
};

void BM_MillPageShow(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string& file = ShowFixture(rows).path;
  MillPageOnTemplate p(file);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  benchpage::ShowAgainstSelect(
      state, p.page, static_cast<size_t>(rows),
      [raw] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, kMillPageBareSelect, -1, &s, nullptr);
        const size_t rows = benchpage::ReadEveryRow(s, 17, [](int c) { return (c >= 5 && c <= 7) || c == 16; });
        sqlite3_finalize(s);
        return rows;
      },
      [&p] { return static_cast<size_t>(p.page.GetMillGrid().GetRowCount()); });
  sqlite3_close(raw);
}

void BM_MillEntryRowCommit(benchmark::State& state) {
  const MillPageFixture& f = CommitFixture();
  // The page works on the template; the baseline on a copy of the same file.
  const std::string copy = f.path + ".raw";
  std::filesystem::copy_file(f.path, copy, std::filesystem::copy_options::overwrite_existing);
  MillPageOnTemplate p(f.path);
  p.page.ShowWindow(SW_SHOW);
  // Only the rows of one machine that has none are shown: the grid holds the entry row alone.
  auto& grid = p.page.GetMillGrid();
  Weldment::MachiningTemplateInterface& store = p.t;
  Weldment::mvmMachineInfo empty;
  empty.name = u"Mill new";
  empty.operation_type = 2;
  store.SetMachine(empty);
  store.PushUndoPoint();
  p.page.RefreshFilterList(Weldment::Machining::MillTab::kMachineFilter);
  Weldment::mteFilterCombobox* machines = p.page.GetFilterCombo(Weldment::Machining::MillTab::kMachineFilter);
  machines->SetCurSel(machines->FindStringExact(-1, u"Mill new"));
  machines->SetRememberedData(static_cast<DWORD_PTR>(empty.id));
  p.page.OnFilterChanged(Weldment::Machining::MillTab::kMachineFilter);

  sqlite3* raw = nullptr;
  sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(raw, "BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* exists = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw, kBareExists, -1, &exists, nullptr);
  sqlite3_prepare_v2(raw, kBareInsert, -1, &insert, nullptr);
  double pageSeconds = 0, baseSeconds = 0;
  int i = 0;
  const int rowsBefore = [&] {
    int n = 0;
    auto reader = store.GetMillOperationCostTable(0, 0, 0, 0, 0);
    while (reader && reader->GetNext()) ++n;
    return n;
  }();
  for (auto _ : state) {
    ++i;
    const double D = 900000.0 + i;
    const double numbers[] = {D, 0.1, 1000, 2, 0.5, 50};
    auto start = Clock::now();
    sqlite3_reset(exists);
    for (int k = 0; k < 6; ++k) sqlite3_bind_double(exists, k + 1, numbers[k]);
    sqlite3_bind_int(exists, 7, f.classId);
    sqlite3_bind_int(exists, 8, f.materialId);
    sqlite3_bind_int(exists, 9, f.machineId);
    sqlite3_bind_int(exists, 10, 1);
    sqlite3_bind_int(exists, 11, 2);
    const bool found = sqlite3_step(exists) == SQLITE_ROW && sqlite3_column_int(exists, 0) == 1;
    if (!found) {
      sqlite3_reset(insert);
      sqlite3_bind_int(insert, 1, f.materialId);
      sqlite3_bind_int(insert, 2, f.stockType);
      sqlite3_bind_int(insert, 3, f.machineId);
      sqlite3_bind_int(insert, 4, 1);
      sqlite3_bind_int(insert, 5, 2);
      for (int k = 0; k < 6; ++k) sqlite3_bind_double(insert, k + 6, numbers[k]);
      sqlite3_bind_text(insert, 12, "", -1, SQLITE_STATIC);
      sqlite3_step(insert);
    }
    baseSeconds += Seconds(start);

    // The entry row as typing leaves it just before the ratio is accepted.
    state.PauseTiming();
    const ROWCOL row = grid.GetRowCount();
    grid.SetValueRange(CGXRange(row, 1), u"Class 0");
    grid.SetCellDBId(row, 1, Weldment::mteAttGridIdDB, f.classId);
    grid.SetValueRange(CGXRange(row, 2), u"Material 0.0");
    grid.SetCellDBId(row, 2, Weldment::mteAttGridIdDB, f.materialId);
    grid.SetValueRange(CGXRange(row, 3), u"Mill 0");
    grid.SetCellDBId(row, 3, Weldment::mteAttGridIdDB, f.machineId);
    grid.SetValueRange(CGXRange(row, 4), mvuLoadString(EnglishModule(), 4158));
    grid.SetValueRange(CGXRange(row, 5), p.page.GetKindText(2));
    const char16_t* texts[] = {nullptr, u"0.1000", u"1000.0000", u"2.0000", u"0.5000", u"50.00"};
    CString dText;
    dText.Format(u"%.4f", D);
    grid.SetValueRange(CGXRange(row, 6), dText);
    for (ROWCOL c = 7; c <= 11; ++c) grid.SetValueRange(CGXRange(row, c), texts[c - 6]);
    grid.SetEditedRow(row);
    state.ResumeTiming();

    start = Clock::now();
    if (p.page.ValidateRow(row, 0) == 0) p.page.CommitEditedRow(row);
    pageSeconds += Seconds(start);
  }
  sqlite3_finalize(exists);
  sqlite3_finalize(insert);
  sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  std::filesystem::remove(copy);
  int rowsAfter = 0;
  auto reader = store.GetMillOperationCostTable(0, 0, 0, 0, 0);
  while (reader && reader->GetNext()) ++rowsAfter;
  if (!EnglishModule()) state.SkipWithError("no English language module beside the program");
  if (rowsAfter != rowsBefore + static_cast<int>(state.iterations()))
    state.SkipWithError("the page did not store every committed row");
  state.counters["rows"] = rowsBefore;
  state.counters["commit_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["exists_insert_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_exists_insert"] = pageSeconds / baseSeconds;
}

}  // namespace

BENCHMARK(BM_MillPageShow)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(3));
// A hundred commits of some 0.3-1 ms: at 20, the bare queries (0.1-0.2 ms each) swung the ratio from 3.6x to 8.9x.
BENCHMARK(BM_MillEntryRowCommit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(100))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  for (const auto& [rows, fixture] : ShowFixtures()) std::filesystem::remove(fixture.path);
  std::filesystem::remove(CommitFixture().path);
  return status;
}
