// The cut-plate stock page against its limit, measured in the same run: showing the page of a machining
// template with 2,000, 6,000 and 20,000 cutting times (every row read and written into the grid), next to the
// bare SELECT of the same rows, in the same order, on a raw SQLite connection to the same file. Reports the
// ratio (page time / SELECT time) and, over the sizes, the growth of the page's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "CutPlateStockTab.h"
#include "machining/MachiningTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "grid/GridDefs.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// These counts give 5 x 10 x 8 = 400 plates, and with 4 machines 1,600 different pairs of plate
// and machine. Larger sizes therefore repeat pairs.
constexpr int kClasses = 5;
constexpr int kMaterialsPerClass = 10;
constexpr int kThicknesses = 8;
constexpr int kMachines = 4;

// The page's rows: cutting times on the plates of their material, by class then material.
constexpr const char* kBareSelect =
    "SELECT CutOperationCost.id, General.id, Material.id, Plate.id_stock_type, Plate.id_thickness, "
    "CutOperation.id, General.name, Specific.name, Material.name, CutOperation.name, Thickness.value, "
    "CutOperationCost.time_per_cut_length FROM General, Specific, Material, StockType, Plate, CutOperation, "
    "Thickness, CutOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id "
    "AND Plate.id_material = Material.id AND Plate.id_thickness = Thickness.id AND Plate.id_stock_type = "
    "StockType.id AND CutOperationCost.id_operation = CutOperation.id AND CutOperationCost.id_stock_type = "
    "Plate.id_stock_type AND CutOperationCost.id_material = Plate.id_material AND CutOperationCost.id_thickness = "
    "Plate.id_thickness ORDER BY General.name, Material.name;";

// The template file, written once per run.
std::map<int64_t, std::string> g_files;
// Builds the template through the store's own setters, in the order its ids require: materials,
// plates, machines, then the cutting times that refer to all three. The path ends up in g_files,
// from which main deletes the file.
const std::string& TemplateFile(int64_t size) {
  return mrvbench::OfSize(g_files, size, [](int64_t rows) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    // The process id and the row count in the name keep concurrent runs and the different sizes
    // apart. Removing a file that does not exist is not an error.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_cut_plate_page_" + std::to_string(getpid()) + "_" + std::to_string(rows) + ".mrvctm"))
                                 .string();
    std::filesystem::remove(path);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    // Plates and cutting times must both carry this id, because the SELECT joins them on stock
    // type, material and thickness together.
    const int32_t plateType = store.GetStockTypeId(2);
    struct Plate {
      int32_t material, thickness;
    };
    std::vector<Plate> plates;
    for (int c = 0; c < kClasses; ++c)
      for (int m = 0; m < kMaterialsPerClass; ++m) {
        Weldment::mvmMaterialFullInfo material;
        material.material_db_name = u"Bench";
        material.general_name = CString::FromUtf8("Class " + std::to_string(c));
        material.specific_name = CString::FromUtf8("Material " + std::to_string(c) + "." + std::to_string(m));
        material.name = material.specific_name;
        store.SetMaterial(material, 0, 1);
        for (int k = 0; k < kThicknesses; ++k) {
          Weldment::mvmPlateFullInfo plate;
          // Copied after SetMaterial, so the plate also takes the id the store wrote into the
          // material.
          static_cast<Weldment::mvmMaterialFullInfo&>(plate) = material;
          plate.stock_material_id = material.id;
          plate.stock_type_id = plateType;
          plate.stock_type = 2;
          plate.cost = 1.0;
          plate.thickness = 1.0 + k;
          store.AddPlate(plate);
          // The thickness is given to AddPlate as a value, and its id is read back from the same
          // struct for the cutting times.
          plates.push_back({material.id, plate.thickness_id});
        }
      }
    std::vector<int32_t> machines;
    for (int i = 0; i < kMachines; ++i) {
      Weldment::mvmCutMachineInfo machine;
      machine.name = CString::FromUtf8("Cutter " + std::to_string(i));
      store.SetCutOperation(machine);
      machines.push_back(machine.id);
    }
    for (int i = 0; i < rows; ++i) {
      const Plate& plate = plates[static_cast<size_t>(i) % plates.size()];
      Weldment::mvmCutMachineCostInfo cost;
      cost.material_id = plate.material;
      cost.thickness_id = plate.thickness;
      cost.stock_type_id = plateType;
      // The plate changes with each row and the machine after every 400 rows: row 850 gets plate
      // 50 and Cutter 2. Row 1,600 is back at plate 0 and Cutter 0, differing from row 0 only in
      // its time, 2.1 instead of 0.5. The row check in the benchmark needs such repeats to be kept
      // as separate rows.
      cost.machine_id = machines[static_cast<size_t>(i / static_cast<int>(plates.size())) % machines.size()];
      cost.time_per_cut_length = 0.5 + 0.001 * i;
      store.SetCutOperationCost(cost);
    }
    store.SaveAs(CString::FromUtf8(path), false, true);
    return path;
  });
}

// Each round times the SELECT first and the page second, so both sums cover the same number of
// rounds on the same file.
void BM_CutPlatePageShow(benchmark::State& state) {
  const std::string& file = TemplateFile(state.range(0));
  GXInit();
  // Declared before the dialog and the page, so it is destroyed after them; the page is handed a
  // pointer to this store.
  Weldment::MachiningTemplate t(nullptr, CString::FromUtf8(file), 1);
  Weldment::MachiningTemplateInterface& store = t;
  CDialog host;
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_VISIBLE;
  layout.cx = 700;
  layout.cy = 500;
  host.CreateIndirect(layout);
  Weldment::Machining::CutPlateStockTab page(nullptr, u"Cut plate", nullptr, nullptr, nullptr);
  page.Create(Weldment::Machining::CutPlateStockTab::kDialogId, &host);
  page.MoveWindow(0, 0, 1000, 600);
  // Hidden before it gets its template, so that the first timed show starts from the same state as
  // the later ones.
  page.ShowWindow(SW_HIDE);
  page.SetTemplate(&store);
  if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);

  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  double pageSeconds = 0, baseSeconds = 0;
  size_t shown = 0, selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    // Preparing and finalizing lie inside the timed span, so the limit includes compiling the SQL
    // in each round.
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, kBareSelect, -1, &s, nullptr);
    double sum = 0;
    selected = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++selected;
      // Columns 6 to 9 are the four names, fetched as UTF-16 text through their byte length; the
      // ids and numbers are read as doubles. The sum gives every value a use, so the reads cannot
      // be optimized away.
      for (int c = 0; c < 12; ++c)
        sum += c >= 6 && c <= 9 ? sqlite3_column_bytes16(s, c) : sqlite3_column_double(s, c);
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    baseSeconds += Seconds(start);

    start = Clock::now();
    page.ShowWindow(SW_SHOW);
    pageSeconds += Seconds(start);
    // Counting the rows and hiding the page come after the clock is read, so neither adds to the
    // page's time.
    shown = page.GetGrid().GetRowCount();
    page.ShowWindow(SW_HIDE);
  }
  // Each round has finalized its own statement by now; sqlite3_close would refuse to close a
  // connection that still has one open.
  sqlite3_close(raw);
  host.DestroyWindow();
  // The grid has one row more than the data, so 20,000 cutting times must give 20,001 grid rows
  // and 20,000 selected rows. A cutting time whose plate or machine did not join would lower the
  // second count.
  if (shown != static_cast<size_t>(state.range(0)) + 1 || selected != static_cast<size_t>(state.range(0))) state.SkipWithError("the page does not show every row");
  // Converted to double before the subtraction, so an empty grid would give -1 and not wrap around
  // as an unsigned number.
  state.counters["rows"] = static_cast<double>(shown) - 1;
  state.counters["show_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["select_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  // A ratio of the summed times, which equals the ratio of the two averages above, not of the best
  // rounds.
  state.counters["ratio_to_bare_select"] = pageSeconds / baseSeconds;
}

}  // namespace

BENCHMARK(BM_CutPlatePageShow)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(5));

// The files are deleted only after the last benchmark has run, because repetitions of a size share
// one file. The status is kept so that the clean-up does not change the exit code.
int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  for (const auto& [rows, file] : g_files) std::filesystem::remove(file);
  return status;
}
