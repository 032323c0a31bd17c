// The turning page against its limits, each measured in the same run as its baseline:
// - showing the page of a machining template with 2,000, 6,000 and 20,000 turning cost rows (every row read
//   and written into the grid, its cells made editable or static by tool type and finish), next to the bare
//   SELECT of the same rows on a raw SQLite connection to the same file (ratio page time / SELECT time, and
//   the growth of the page's time over the sizes);
// - pasting a block of 50 to 500 rows x 5 numbers (H, Fr, S, depth, r) into as many stored rows, 10 of each
//   material (the check of every text, the cells, the writes and the one undo point), next to the bare
//   UPDATEs of the same values in one transaction on a copy of the file (ratio paste time / UPDATE time, and
//   the growth of the paste's time).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "TurnTab.h"
#include "grid/GridDefs.h"
#include "grid/mteCellArrayClipboardData.h"
#include "machining/MachiningTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kTurnPageClasses = 5;
constexpr int kTurnPageMaterialsPerClass = 10;
constexpr int kTurnPageMachines = 4;

// The page's rows: turning costs on the cylinder stock of their material, in table order.
constexpr const char* kTurnPageBareSelect =
    "SELECT TurnOperationCost.id, General.id, Material.id, Cylinder.id_stock_type, Machine.id, General.Name, "
    "Material.Name, Machine.Name, TurnOperationCost.tool_type, TurnOperationCost.surface_finish, "
    "TurnOperationCost.H, TurnOperationCost.Fr, TurnOperationCost.S, TurnOperationCost.depth, TurnOperationCost.r, "
    "TurnOperationCost.Comments FROM General, Specific, Material, StockType, Cylinder, Machine, TurnOperationCost "
    "WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id AND Cylinder.id_material = "
    "Material.id AND Cylinder.id_stock_type = StockType.id AND TurnOperationCost.id_operation = Machine.id AND "
    "TurnOperationCost.id_material = Cylinder.id_material AND TurnOperationCost.id_stock_type = "
    "Cylinder.id_stock_type;";
constexpr const char* kBareUpdate =
    "UPDATE TurnOperationCost SET H = ?1, Fr = ?2, S = ?3, depth = ?4, r = ?5 WHERE id = ?6;";

// A template file with `rows` turning rows of tool types 1 to 6 (finish 2 or 3) over 5 classes of
// `materialsPerClass` materials (50 materials unless told) and 4 lathes.
std::string TurnPageMakeTemplate(const std::string& name, int rows, int materialsPerClass = kTurnPageMaterialsPerClass) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_turn_page_" + name + "_" + std::to_string(rows) + "_" + std::to_string(getpid()) + ".mrvctm"))
                               .string();
  std::filesystem::remove(path);
  Weldment::MachiningTemplate t(nullptr);
  Weldment::MachiningTemplateInterface& store = t;
  const int32_t stockType = store.GetStockTypeId(3);
  for (int c = 0; c < kTurnPageClasses; ++c)
    for (int m = 0; m < materialsPerClass; ++m) {
      Weldment::mvmCylinderFullInfo cylinder;
      cylinder.material_db_name = u"Bench";
      cylinder.general_name = CString::FromUtf8("Class " + std::to_string(c));
      cylinder.specific_name = CString::FromUtf8("Material " + std::to_string(c) + "." + std::to_string(m));
      cylinder.name = cylinder.specific_name;
      cylinder.stock_type_id = stockType;
      cylinder.stock_type = 3;
      cylinder.cost = 1.0;
      store.AddCylinder(cylinder);
    }
  std::vector<int32_t> materials;
  for (int c = 0; c < kTurnPageClasses; ++c) {
    const int32_t classId = store.GetMaterialClassId(CString::FromUtf8("Class " + std::to_string(c)));
    auto reader = store.GetCylinderMaterialsOfClass(classId);
    while (auto row = reader ? reader->GetNext() : nullptr) materials.push_back(row->first);
  }
  std::vector<int32_t> machines;
  for (int i = 0; i < kTurnPageMachines; ++i) {
    Weldment::mvmMachineInfo machine;
    machine.name = CString::FromUtf8("Lathe " + std::to_string(i));
    machine.operation_type = 4;
    store.SetMachine(machine);
    machines.push_back(machine.id);
  }
  for (int i = 0; i < rows; ++i) {
    Weldment::mvmTurnMachineCostInfo cost;
    cost.material_id = materials[static_cast<size_t>(i) % materials.size()];
    cost.stock_type_id = stockType;
    cost.machine_id = machines[static_cast<size_t>(i) % machines.size()];
    cost.tool_type = 1 + i % 6;
    cost.surface_finish = 2 + i % 2;
    cost.H = 1.0 + 0.001 * i;
    cost.Fr = 0.05 + 0.0001 * (i % 100);
    cost.S = 100 + i % 300;
    cost.depth = 1 + 0.001 * i;
    cost.r = 0.4;
    cost.comments = CString::FromUtf8(i % 10 == 0 ? "checked" : "");
    store.SetTurnOperationCost(cost);
  }
  store.SaveAs(CString::FromUtf8(path), false, true);
  return path;
}

std::map<int64_t, std::string> g_showFiles, g_pasteFiles;
const std::string& ShowFile(int64_t rows) {
  return mrvbench::OfSize(g_showFiles, rows, [](int64_t n) { return TurnPageMakeTemplate("show", static_cast<int>(n)); });
}
// Apart from the shown pages' files: a paste writes its rows. The template grows by its materials, 10 rows
// of each: the stored triggers of a turning row's update rewrite every turning row of its material (the
// cylinder's update cascades to them), so that over the same 50 materials each write of 500 rows made 10
// rewrites and each of 50 rows one, and the paste grew n^1.2-1.3 in the rows of a material, not the page's.
const std::string& PasteFile(int64_t rows) {
  return mrvbench::OfSize(g_pasteFiles, rows, [](int64_t n) {
    const int perClass = std::max(1, static_cast<int>(n) / (10 * kTurnPageClasses));
    return TurnPageMakeTemplate("paste", static_cast<int>(n), perClass);
  });
}

// The English language module beside the program (its texts name the tool types and finishes).
HINSTANCE TurnPageEnglishModule() {
  static HINSTANCE module = [] {
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    CString error;
    return mrv::res::LoadResourceModule(
        CString::FromUtf8((folder / "lang/english/RatebookEditorResU.mrvres").string()), &error);
  }();
  return module;
}

// The page in a host window over an open template.
struct TurnPageOnTemplate {
  explicit TurnPageOnTemplate(const std::string& file)
      : t(nullptr, CString::FromUtf8(file), 1), page(nullptr, u"Turning", nullptr, TurnPageEnglishModule(), nullptr) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 700;
    layout.cy = 500;
    host.CreateIndirect(layout);
    page.Create(Weldment::Machining::TurnTab::kDialogId, &host);
    page.MoveWindow(0, 0, 1200, 600);
    page.ShowWindow(SW_HIDE);
    Weldment::MachiningTemplateInterface& store = t;
    page.SetTemplate(&store);
    if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);
  }
  ~TurnPageOnTemplate() { host.DestroyWindow(); }
  Weldment::MachiningTemplate t;
  CDialog host;
  Weldment::Machining::TurnTab page;
};

void BM_TurnPageShow(benchmark::State& state) {
  const auto rows = static_cast<size_t>(state.range(0));
  const std::string& file = ShowFile(state.range(0));
  TurnPageOnTemplate p(file);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  double pageSeconds = 0, baseSeconds = 0;
  size_t shown = 0, selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, kTurnPageBareSelect, -1, &s, nullptr);
    double sum = 0;
    selected = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++selected;
      for (int c = 0; c < 16; ++c)
        sum += (c >= 5 && c <= 7) || c == 15 ? sqlite3_column_bytes16(s, c) : sqlite3_column_double(s, c);
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    baseSeconds += Seconds(start);

    start = Clock::now();
    p.page.ShowWindow(SW_SHOW);
    pageSeconds += Seconds(start);
    shown = p.page.GetTurnGrid().GetRowCount();
    p.page.ShowWindow(SW_HIDE);
  }
  sqlite3_close(raw);
  if (shown != rows + 1 || selected != rows) state.SkipWithError("the page does not show every row");
  if (!TurnPageEnglishModule()) state.SkipWithError("no English language module beside the program");
  state.counters["rows"] = static_cast<double>(shown - 1);
  state.counters["show_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["select_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_bare_select"] = pageSeconds / baseSeconds;
}

void BM_TurnPagePasteBlock(benchmark::State& state) {
  const auto pasteRows = static_cast<int>(state.range(0));
  const std::string& file = PasteFile(state.range(0));
  const std::string copy = file + ".raw";
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  TurnPageOnTemplate p(file);
  p.page.ShowWindow(SW_SHOW);
  auto& grid = p.page.GetTurnGrid();
  std::vector<int> ids;
  for (ROWCOL r = 1; r <= static_cast<ROWCOL>(pasteRows); ++r) {
    int id = 0;
    grid.GetCellDBId(r, 0, id);
    ids.push_back(id);
  }
  sqlite3* raw = nullptr;
  sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(raw, kBareUpdate, -1, &update, nullptr);
  double pageSeconds = 0, baseSeconds = 0;
  int round = 0;
  bool allWritten = true;
  for (auto _ : state) {
    ++round;
    state.PauseTiming();
    // New values every round, so that every cell changes.
    Weldment::mteCellArrayClipboardData block;
    std::vector<std::vector<double>> values;
    for (int i = 0; i < pasteRows; ++i) {
      const double base = round * 10 + 0.001 * i;
      values.push_back({base + 1, 0.1 + 0.0001 * i, 200 + base, 2 + 0.001 * i, 0.5});
      Weldment::mteCellArrayClipboardData::Row row;
      for (double v : values.back()) {
        CString text;
        text.Format(u"%.4f", v);
        row.push_back(Weldment::ClipboardCell(text));
      }
      block.AddRow(row);
    }
    grid.SetCurrentCell(1, 6);
    grid.SelectRange(CGXRange(1, 6, pasteRows, 10));
    state.ResumeTiming();

    auto start = Clock::now();
    sqlite3_exec(raw, "BEGIN;", nullptr, nullptr, nullptr);
    for (int i = 0; i < pasteRows; ++i) {
      sqlite3_reset(update);
      for (int k = 0; k < 5; ++k) sqlite3_bind_double(update, k + 1, values[static_cast<size_t>(i)][static_cast<size_t>(k)]);
      sqlite3_bind_int(update, 6, ids[static_cast<size_t>(i)]);
      sqlite3_step(update);
    }
    sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
    baseSeconds += Seconds(start);

    start = Clock::now();
    p.page.OnPasteBlock(block);
    pageSeconds += Seconds(start);

    state.PauseTiming();
    Weldment::MachiningTemplateInterface& store = p.t;
    auto last = store.GetTurnCostById(ids.back());
    if (!last || std::abs(last->S - values.back()[2]) > 1e-6) allWritten = false;
    state.ResumeTiming();
  }
  sqlite3_finalize(update);
  sqlite3_close(raw);
  std::filesystem::remove(copy);
  if (!allWritten) state.SkipWithError("the paste did not write every row");
  state.counters["rows"] = pasteRows;
  state.counters["paste_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["updates_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_bare_updates"] = pageSeconds / baseSeconds;
}

}  // namespace

BENCHMARK(BM_TurnPageShow)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_TurnPagePasteBlock)
    ->Apply(mrvbench::GrowthSizes<500>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(3));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  for (const auto& [rows, file] : g_showFiles) std::filesystem::remove(file);
  for (const auto& [rows, file] : g_pasteFiles) std::filesystem::remove(file);
  return status;
}
