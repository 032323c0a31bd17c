// The stock material page against its limits, measured in the same run, with material databases of 1,000
// materials behind it:
// - showing the page of a machining template with 500, 1,500 and 5,000 stock rows (100 to 1,000 materials,
//   each with a block, three plates and a cylinder): the rows read, the filter lists, each row's material
//   looked up, and the editability pass with its five cost-use queries per material; next to the bare
//   SELECTs of the same rows on a raw SQLite connection to the same file, and the growth of the page's time;
// - committing one changed cost of a block row on those pages; next to the bare UPDATE of that cost,
//   prepared once on a raw connection to a copy of the file, and the growth of the commit's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "BenchMaterialManager.h"
#include "MaterialManagerInterface.h"
#include "StockMaterialTab.h"
#include "controls/mteEditorServices.h"
#include "grid/GridDefs.h"
#include "machining/MachiningTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kStockPageMaterials = 1000;  // the material databases' and the largest page's
constexpr int kStockPageMaterialsPerClass = 20;
constexpr int kRowsPerMaterial = 5;  // a block, three plates, a cylinder
constexpr int kRows = kStockPageMaterials * kRowsPerMaterial;

constexpr const char* kBareUpdate =
    "UPDATE Block SET id_material = ?1, id_stock_type = ?2, cost = ?3 WHERE id_material = ?1 AND id_stock_type = ?2;";

// Material databases of 1,000 materials.
struct BenchManager : benchmaterials::BenchManager {
  BenchManager() : benchmaterials::BenchManager(kStockPageMaterials, kStockPageMaterialsPerClass) {}
};

// The template file of `rows` stock rows, written once per run.
std::map<int64_t, std::string> g_stockPageFiles;
const std::string& StockPageTemplateFile(int64_t rows) {
  return mrvbench::OfSize(g_stockPageFiles, rows, [](int64_t size) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_stock_page_" + std::to_string(getpid()) + "_" + std::to_string(size) + ".mrvctm"))
                                 .string();
    std::filesystem::remove(path);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    for (int i = 0; i < size / kRowsPerMaterial; ++i) {
      Weldment::mvmBlockFullInfo block;
      block.material_db_name = u"Bench";
      block.general_name = BenchManager::ClassName(i / kStockPageMaterialsPerClass);
      block.specific_name = BenchManager::MaterialName(i);
      block.name = block.specific_name;
      block.stock_type_id = store.GetStockTypeId(1);
      block.stock_type = 1;
      block.cost = 1.0 + i;
      store.AddBlock(block);
      for (int k = 1; k <= 3; ++k) {
        Weldment::mvmPlateFullInfo plate;
        static_cast<Weldment::mvmMaterialFullInfo&>(plate) = block;
        plate.stock_type_id = store.GetStockTypeId(2);
        plate.stock_type = 2;
        plate.thickness = k;
        plate.cost = 2.0 + i;
        store.AddPlate(plate);
      }
      Weldment::mvmCylinderFullInfo cylinder;
      static_cast<Weldment::mvmMaterialFullInfo&>(cylinder) = block;
      cylinder.stock_type_id = store.GetStockTypeId(3);
      cylinder.stock_type = 3;
      cylinder.cost = 3.0 + i;
      store.AddCylinder(cylinder);
    }
    store.SaveAs(CString::FromUtf8(path), false, true);
    return path;
  });
}

struct StockPageOnTemplate {
  explicit StockPageOnTemplate(const std::string& file)
      : manager(std::make_shared<BenchManager>()),
        t(nullptr, CString::FromUtf8(file), 1),
        page(nullptr, u"Stock", nullptr, benchpage::EnglishEditorTexts(), nullptr) {
    Weldment::SetEditorServices({nullptr, manager, nullptr, nullptr});
    GXInit();
    benchpage::CreateHostWindow(host, 700, 500);
    page.Create(Weldment::Machining::StockMaterialTab::kDialogId, &host);
    page.MoveWindow(0, 0, 1000, 600);
    page.ShowWindow(SW_HIDE);
    page.SetTemplate(&t);
    Weldment::MachiningTemplateInterface& store = t;
    if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);
  }
  ~StockPageOnTemplate() {
    host.DestroyWindow();
    Weldment::SetEditorServices({});
  }
  std::shared_ptr<BenchManager> manager;
  Weldment::MachiningTemplate t;
  CDialog host;
  Weldment::Machining::StockMaterialTab page;
};

void BM_StockPageShow(benchmark::State& state) {
  const std::string& file = StockPageTemplateFile(state.range(0));
  StockPageOnTemplate p(file);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  benchpage::ShowAgainstSelect(
      state, p.page, static_cast<size_t>(state.range(0)), [raw] { return benchpage::ReadStockPageRows(raw); },
      [&p] { return static_cast<size_t>(p.page.GetGrid().GetRowCount()); });
  sqlite3_close(raw);
}

void BM_StockRowCommit(benchmark::State& state) {
  const std::string& file = StockPageTemplateFile(state.range(0));
  // The page works on the template; the baseline on a copy of the same file.
  const std::string copy = file + ".raw";
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  StockPageOnTemplate p(file);
  p.page.ShowWindow(SW_SHOW);
  auto& grid = p.page.GetGrid();
  std::optional<Weldment::mteStockMaterialUIData> record;
  p.page.GetRowRecord(1, record);
  if (!record || record->stockKind != Weldment::Machining::StockMaterialTab::kBlock) {
    state.SkipWithError("the first row is not a block");
    return;
  }
  sqlite3* raw = nullptr;
  sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(raw, "BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(raw, kBareUpdate, -1, &update, nullptr);
  double pageSeconds = 0, baseSeconds = 0;
  int i = 0;
  bool stored = true;
  for (auto _ : state) {
    ++i;
    const double cost = 100.0 + i;
    auto start = Clock::now();
    sqlite3_reset(update);
    sqlite3_bind_int(update, 1, record->id_material);
    sqlite3_bind_int(update, 2, record->stockTypeId);
    sqlite3_bind_double(update, 3, cost);
    sqlite3_step(update);
    baseSeconds += Seconds(start);

    state.PauseTiming();
    grid.SetValueRange(CGXRange(1, 6), CString::FromUtf8(std::to_string(100 + i) + ".0000"));
    state.ResumeTiming();
    start = Clock::now();
    stored = p.page.CommitRow(1, 1) && stored;
    pageSeconds += Seconds(start);
  }
  sqlite3_exec(raw, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_finalize(update);
  sqlite3_close(raw);
  std::filesystem::remove(copy);
  if (!stored) state.SkipWithError("a commit was not stored");
  state.counters["commit_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["update_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_bare_update"] = pageSeconds / baseSeconds;
}

}  // namespace

BENCHMARK(BM_StockPageShow)
    ->Apply(mrvbench::GrowthSizes<kRows>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_StockRowCommit)
    ->Apply(mrvbench::GrowthSizes<kRows>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(10))
    ->Repetitions(mrvbench::Rounds(3));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  for (const auto& [rows, file] : g_stockPageFiles) std::filesystem::remove(file);
  return status;
}
