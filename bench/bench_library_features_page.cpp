// The library features page against its limits, measured in the same run, on a machining template with
// 2,000 stock materials in 20 classes and 300 library features, 5 % of the pairs priced:
// - showing the page (both grids loaded, the priced pairs listed) next to the bare SELECT of the priced
//   pairs on a raw SQLite connection to the same file, also with 30 and 90 features for the growth of the
//   page's time in the features (their priced pairs grow with them; the 2,000 materials stay);
// - opening the cost table entry row's class combo with no filter next to one bare open-pair query, on the
//   same three templates, and the growth of the combo's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "BenchRounds.h"
#include "LibraryFeaturesTab.h"
#include "controls/mteGridCmb.h"
#include "machining/MachiningTemplate.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvmBlockFullInfo.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// The classes and the materials per class multiply to the stock of every template: 20 x 100 =
// 2,000 materials, whatever the number of features. BM_LibraryFeaturesClassCombo also expects
// exactly this number of classes in the combo.
constexpr int kLibraryFeaturesPageClasses = 20;
constexpr int kLibraryFeaturesPageMaterialsPerClass = 100;
const int kFeatures = static_cast<int>(mrvbench::Size(300));
// One pair in 20 gets a cost: 2,000 x 300 / 20 = 30,000 pairs on the full template, 3,000 with 30
// features. As 300 is a multiple of 20, the priced pairs there fall on the same 15 features (0,
// 20, ... 280) for each material and the other 285 stay open, so every class keeps open pairs for
// the combo to offer.
constexpr int kPricedEvery = 20;  // 5 %

// The inner joins drop a cost whose material or feature is gone, and the threshold drops zero
// costs; the fixture's 2.5 passes. The order of the columns matters to the reading loop, which
// takes 3 to 5 as text and the rest as numbers.
constexpr const char* kPricedPairs =
    "SELECT Material.id, LibraryFeature.id, General.id, General.name, Material.name, LibraryFeature.name, "
    "LibraryFeatureCost.cost FROM LibraryFeatureCost JOIN Material ON Material.id = LibraryFeatureCost.id_material "
    "JOIN LibraryFeature ON LibraryFeature.id = LibraryFeatureCost.id_operation JOIN Specific ON "
    "Material.specific_id = Specific.id JOIN General ON Specific.general_id = General.id WHERE "
    "LibraryFeatureCost.cost > 1e-8 ORDER BY General.name, Material.name;";

// LibraryFeature is joined without a condition, so each material meets each feature; the left join
// then leaves a null cost where the pair has no cost row. EXISTS lets SQLite stop at the first
// such pair.
constexpr const char* kOpenPair =
    "SELECT EXISTS( SELECT 1 FROM Material JOIN Specific ON Material.specific_id = Specific.id JOIN General ON "
    "Specific.general_id = General.id JOIN LibraryFeature LEFT JOIN LibraryFeatureCost ON Material.id = "
    "LibraryFeatureCost.id_material AND LibraryFeature.id = LibraryFeatureCost.id_operation WHERE "
    "LibraryFeatureCost.Cost IS NULL);";

struct LibraryFeaturesPageFixture {
  std::string path;
  // Counted while the costs are stored, so that the benchmark can check the rows of the page and
  // of the SELECT against it.
  int priced = 0;
};

// The template of `features` library features, written once per run.
std::map<int64_t, LibraryFeaturesPageFixture> g_libraryFeaturesPageFiles;
const LibraryFeaturesPageFixture& LibraryFeaturesPageTemplateFile(int64_t size = kFeatures) {
  // OfSize keeps the fixtures in the map by feature count, and the lambda builds the one asked
  // for. The building happens before the timed loops, since both benchmarks fetch their fixture
  // first.
  return mrvbench::OfSize(g_libraryFeaturesPageFiles, size, [](int64_t featureCount) {
    // The SQLite functions have to be bound before the template below is constructed.
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    LibraryFeaturesPageFixture made;
    // The process id and the feature count keep the files of parallel runs and of the three sizes
    // apart.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_library_features_page_" + std::to_string(getpid()) + "_" +
                               std::to_string(featureCount) + ".mrvctm"))
                                 .string();
    // A file left by an earlier process with the same id would otherwise be in the way of the
    // save.
    std::filesystem::remove(path);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    // The same 1 selects the type again when the materials are read back, so the blocks added here
    // are the ones found there.
    const int32_t blockType = store.GetStockTypeId(1);
    std::vector<int32_t> materials;
    for (int c = 0; c < kLibraryFeaturesPageClasses; ++c)
      for (int m = 0; m < kLibraryFeaturesPageMaterialsPerClass; ++m) {
        Weldment::mvmBlockFullInfo block;
        block.material_db_name = u"Bench";
        block.general_name = CString::FromUtf8("Class " + std::to_string(c));
        block.specific_name = CString::FromUtf8("Material " + std::to_string(c) + "." + std::to_string(m));
        block.name = block.specific_name;
        block.stock_type_id = blockType;
        block.cost = 1.0;
        store.AddBlock(block);
      }
    // The material ids are collected by walking the classes, then the materials of each. A null
    // result ends its loop at once; with no materials no pair would be priced.
    auto classes = store.GetMaterialClasses();
    while (auto cls = classes ? classes->GetNext() : nullptr) {
      auto ofClass = store.GetMaterialsOfClassAndType(cls->first, 1);
      while (auto row = ofClass ? ofClass->GetNext() : nullptr) materials.push_back(row->first);
    }
    std::vector<int32_t> features;
    for (int f = 0; f < featureCount; ++f) {
      Weldment::mvmLibraryFeatureNameInfo feature;
      feature.name = CString::FromUtf8("Feature " + std::to_string(f));
      feature.setup_cost = 1.0;
      feature.setup_distribution = 0;
      store.SetLibraryFeature(feature);
      // The id is read only after SetLibraryFeature, which fills it in; the cost keys below need
      // it.
      features.push_back(feature.id);
    }
    size_t pair = 0;
    for (int32_t material : materials)
      for (int32_t feature : features)
        if (pair++ % kPricedEvery == 0) {
          Weldment::mvmLibraryFeatureCostId key;
          key.id_material = material;
          key.id_operation = feature;
          store.SetLibraryFeatureCost(Weldment::mvmLibraryFeatureCostInfo(key, 0, u"", u"", u"", 2.5),
                                      Weldment::mvmLibraryFeatureCostId{});
          ++made.priced;
        }
    store.SaveAs(CString::FromUtf8(path), false, true);
    made.path = path;
    return made;
  });
}

// Members are built in the order declared and destroyed in reverse, so the page goes before its
// host and the template outlives both.
struct PageOnTemplate {
  explicit PageOnTemplate(const LibraryFeaturesPageFixture& fixture)
      : t(nullptr, CString::FromUtf8(fixture.path), 1),
        page(nullptr, u"Library features", nullptr, nullptr, nullptr) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 700;
    layout.cy = 500;
    host.CreateIndirect(layout);
    page.Create(Weldment::Machining::LibraryFeaturesTab::kDialogId, &host);
    page.MoveWindow(0, 0, 1000, 600);
    // The page is hidden before it gets its template, so that the later SW_SHOW, which the
    // benchmark times, is a real change from hidden to shown.
    page.ShowWindow(SW_HIDE);
    Weldment::MachiningTemplateInterface& store = t;
    page.SetTemplate(&store);
    if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);
  }
  ~PageOnTemplate() { host.DestroyWindow(); }
  Weldment::MachiningTemplate t;
  CDialog host;
  Weldment::Machining::LibraryFeaturesTab page;
};

void BM_LibraryFeaturesPageShow(benchmark::State& state) {
  const LibraryFeaturesPageFixture& fixture = LibraryFeaturesPageTemplateFile(state.range(0));
  PageOnTemplate f(fixture);
  sqlite3* raw = nullptr;
  // A read-only open does not create a file, so the fixture must have been saved by now.
  sqlite3_open_v2(fixture.path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  double pageSeconds = 0, baseSeconds = 0;
  size_t shown = 0, selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    sqlite3_stmt* s = nullptr;
    // Preparing is inside the timed part, so the floor includes parsing and planning the statement
    // in every round.
    sqlite3_prepare_v2(raw, kPricedPairs, -1, &s, nullptr);
    double sum = 0;
    selected = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++selected;
      // Every column is fetched, as a page must do to show it; the three names are asked for in
      // UTF-16. The sum gives the values a use, so the reads are not optimized away.
      for (int c = 0; c < 7; ++c) sum += c >= 3 && c <= 5 ? sqlite3_column_bytes16(s, c) : sqlite3_column_double(s, c);
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    baseSeconds += Seconds(start);

    start = Clock::now();
    f.page.ShowWindow(SW_SHOW);
    pageSeconds += Seconds(start);
    // Read outside the timed part. Hiding the page afterwards makes the next round show it anew.
    shown = f.page.GetGrid().GetRowCount();
    f.page.ShowWindow(SW_HIDE);
  }
  sqlite3_close(raw);
  // The grid has one row more than the priced pairs, the entry row: 30,000 pairs give 30,001 rows.
  if (shown != static_cast<size_t>(fixture.priced) + 1 || selected != static_cast<size_t>(fixture.priced))
    state.SkipWithError("the page does not show every priced pair");
  state.counters["pairs"] = static_cast<double>(selected);
  state.counters["show_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["select_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  // Both sums cover the same rounds, so their quotient is also the ratio of the means.
  state.counters["ratio_to_bare_select"] = pageSeconds / baseSeconds;
}

void BM_LibraryFeaturesClassCombo(benchmark::State& state) {
  const LibraryFeaturesPageFixture& fixture = LibraryFeaturesPageTemplateFile(state.range(0));
  PageOnTemplate f(fixture);
  f.page.ShowWindow(SW_SHOW);
  auto& grid = f.page.GetGrid();
  // The page was shown first, so the grid is filled and its last row, numbered by the row count,
  // is the entry row.
  const ROWCOL entry = grid.GetRowCount();
  Weldment::mteGridCmb* combo = grid.GetClassCombo();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(fixture.path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  double comboSeconds = 0, baseSeconds = 0;
  int offered = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, kOpenPair, -1, &s, nullptr);
    int open = 0;
    if (sqlite3_step(s) == SQLITE_ROW) open = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(open);
    baseSeconds += Seconds(start);

    start = Clock::now();
    // The two calls together are what is timed as opening the combo, for column 1 of the entry
    // row.
    combo->Init(entry, 1);
    combo->NotifySelectionChanged();
    comboSeconds += Seconds(start);
    // One item of the list is not a class: 21 items mean 20 classes.
    offered = combo->GetCount() - 1;
  }
  sqlite3_close(raw);
  if (offered != kLibraryFeaturesPageClasses) state.SkipWithError("the combo does not offer every class");
  state.counters["classes"] = offered;
  state.counters["combo_ms"] = 1000 * comboSeconds / static_cast<double>(state.iterations());
  state.counters["query_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_open_pair_query"] = comboSeconds / baseSeconds;
}

}  // namespace

// With a fixed number of iterations the library does not search for one itself, which would repeat
// these slow rounds many more times.
BENCHMARK(BM_LibraryFeaturesPageShow)
    ->Apply(mrvbench::GrowthSizes<300>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_LibraryFeaturesClassCombo)
    ->Apply(mrvbench::GrowthSizes<300>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(3));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  // The files are removed only after all benchmarks have run, since those of the same size share
  // one file.
  for (const auto& [features, fixture] : g_libraryFeaturesPageFiles) std::filesystem::remove(fixture.path);
  return status;
}
