// The sheet-metal thickness page against its limits, measured in the same run, best round against best
// round:
// - showing the page (grid, editability, entry row) on 300 materials x 200 thicknesses with 200, 600 and
//   2,000 material costs, next to the bare SELECT of those priced rows prepared once (ratio_to_bare_select,
//   and the growth of the page's time);
// - importing a workbook of 2,000 to 20,000 lines (a quarter of them changed costs of the page's rows, the
//   rest new material costs) into a page of a quarter as many rows, next to opening the same workbook and
//   reading the same cells with the Office stand-in alone, its zip and XML reading (ratio_to_open_and_read,
//   and the growth of the import's time).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "ThicknessTab.h"
#include "com/Variant.h"
#include "grid/GridDefs.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/mfc/ModalContext.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

struct Made {
  std::unique_ptr<Weldment::SheetMetalTemplate> store;
  std::vector<int32_t> materials, thicknesses;
};

// materials x thicknesses, of 10 classes; the first `priced` pairings get a sheet price.
Made ThicknessPageMakeTemplate(int materials, int thicknesses, int priced) {
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  Made made;
  made.store = std::make_unique<Weldment::SheetMetalTemplate>(nullptr);
  Weldment::SheetMetalTemplateInterface& store = *made.store;
  Weldment::mvcTemplateInfo info;
  store.GetTemplateInfo(info);
  info.units = 1;
  info.delimiter = 0;
  store.SetTemplateInfo(info);
  for (int i = 0; i < materials; ++i) {
    Weldment::mvcMaterialFullInfo material;
    material.name = CString::FromUtf8("Material " + std::to_string(i));
    material.specific_name = material.name;
    material.general_name = CString::FromUtf8("Class " + std::to_string(i % 10));
    material.material_db_name = u"morvane materials";
    store.SetMaterial(material, 0);
    made.materials.push_back(material.id);
  }
  for (int i = 0; i < thicknesses; ++i) {
    Weldment::ThicknessTuple thickness{0, 0.5 + 0.125 * i};
    store.SetMetricThickness(thickness);
    made.thicknesses.push_back(std::get<0>(thickness));
  }
  for (int n = 0; n < priced; ++n) {
    const Weldment::mvcMaterialCostKey key{made.materials[static_cast<size_t>(n / thicknesses)],
                                           made.thicknesses[static_cast<size_t>(n % thicknesses)], 1000, 2000};
    store.SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 2, 1.5 + n % 9}, Weldment::mvcMaterialCostKey{});
  }
  store.PushUndoPoint();
  return made;
}

// A shown page of the template in a window of its own.
struct ShownPage {
  explicit ShownPage(Weldment::SheetMetalTemplate& store) : page(nullptr, u"Thicknesses", &store, benchpage::EnglishEditorTexts(), nullptr) {
    GXInit();
    benchpage::CreateHostWindow(host, 900, 700);
    page.Create(Weldment::SheetMetal::ThicknessTab::kDialogId, &host);
    page.MoveWindow(0, 0, 880, 680);
    Weldment::mvcTemplateInfo info;
    static_cast<Weldment::SheetMetalTemplateInterface&>(store).GetTemplateInfo(info);
    page.ApplyGeneralSettings(info);
    page.ShowWindow(SW_SHOW);
  }
  ~ShownPage() { host.DestroyWindow(); }
  CDialog host;
  Weldment::SheetMetal::ThicknessTab page;
};

void BM_ThicknessPageShow(benchmark::State& state) {
  const auto priced = static_cast<int>(state.range(0));
  Made made = ThicknessPageMakeTemplate(static_cast<int>(mrvbench::Size(300)), static_cast<int>(mrvbench::Size(200)), priced);
  sqlite3* db = made.store->Frame().Working();
  ShownPage shown(*made.store);
  sqlite3_stmt* bare = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT M.id, T.id, MC.x_dimension, MC.y_dimension, G.id, G.name, M.name, T.value, "
                     "MC.id_stock_type, MC.cost FROM MaterialCost AS MC JOIN Material AS M ON M.id = MC.material_id "
                     "JOIN Thickness AS T ON T.id = MC.thickness_id JOIN Specific AS S ON M.specific_id = S.id JOIN "
                     "General AS G ON S.general_id = G.id ORDER BY G.name, M.name;",
                     -1, &bare, nullptr);
  double bestPage = 1e9, bestBare = 1e9;
  int selected = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    selected = static_cast<int>(benchpage::ReadEveryRow(bare, 10, [](int c) { return (c == 5 || c == 6); }));
    sqlite3_reset(bare);
    bestBare = std::min(bestBare, Seconds(start));
    start = Clock::now();
    shown.page.FillGrids();
    bestPage = std::min(bestPage, Seconds(start));
  }
  sqlite3_finalize(bare);
  // The store's reader of the priced rows, which the page reads through.
  auto probe = Clock::now();
  int pricedRead = 0;
  for (auto reader = static_cast<Weldment::SheetMetalTemplateInterface&>(*made.store).GetPricedMaterialCostTableFor(0, 0, 0, 0);
       reader->GetNext();)
    ++pricedRead;
  state.counters["store_read_ms"] = 1000 * Seconds(probe);
  state.counters["priced_read"] = pricedRead;
  const ROWCOL rows = shown.page.GetGrid().GetRowCount();
  if (selected != priced || rows != static_cast<ROWCOL>(priced) + 1) state.SkipWithError("the page does not hold the priced rows");
  state.counters["rows"] = selected;
  state.counters["show_ms"] = 1000 * bestPage;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_select"] = bestPage / bestBare;
}

constexpr int kImportMaterials = 50;

// The page's thicknesses for `lines` imported lines: a quarter of the lines change the cost of its rows
// (50 materials x lines / 200 thicknesses), the rest are new: the same 50 materials at three times as many
// further thicknesses.
int PageThicknesses(int lines) { return std::max(1, lines / (4 * kImportMaterials)); }

void WriteImport(const std::string& path, int lines) {
  auto book = mrv::office::ExcelWorkbook::CreateNew(u"in", 1);
  auto sheet = book->Sheet(1);
  for (int n = 0; n < lines; ++n) {
    const long line = n + 2;
    const int material = n % kImportMaterials;
    const int thickness = n / kImportMaterials;
    sheet->Cells(line, 2).PutValue(CComVariant(CString::FromUtf8("Class " + std::to_string(material % 10))));
    sheet->Cells(line, 3).PutValue(CComVariant(CString::FromUtf8("Material " + std::to_string(material))));
    sheet->Cells(line, 4).PutValue(CComVariant(0.5 + 0.125 * thickness));
    sheet->Cells(line, 5).PutValue(CComVariant(CString(u"Sheet")));
    sheet->Cells(line, 6).PutValue(CComVariant(1000.0));
    sheet->Cells(line, 7).PutValue(CComVariant(2000.0));
    sheet->Cells(line, 8).PutValue(CComVariant(20.0 + n % 7));
  }
  book->SaveAs(CComVariant(CString::FromUtf8(path)), CComVariant(), CComVariant());
}

void BM_ThicknessPageImport(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const int thicknesses = PageThicknesses(lines);
  const std::string path = (std::filesystem::temp_directory_path() / "bench_thickness_import.xlsx").string();
  WriteImport(path, lines);
  double bestImport = 1e9, bestRead = 1e9;
  size_t rowsAfter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Made made = ThicknessPageMakeTemplate(kImportMaterials, thicknesses, kImportMaterials * thicknesses);
    ShownPage shown(*made.store);
    shown.page.FillGrids();
    state.ResumeTiming();

    auto start = Clock::now();
    {
      auto application = mrv::office::ExcelApplication::Start();
      auto book = application->Workbooks().Open(CString::FromUtf8(path), true);
      auto sheet = book->Sheet(1);
      size_t bytes = 0;
      for (long line = 2; line <= lines + 2; ++line)
        for (long column = 2; column <= 8; ++column) {
          const CComVariant text = sheet->Cells(line, column).Text();
          bytes += text.vt == VT_BSTR ? CString(text.bstrVal).GetLength() : 0;
        }
      benchmark::DoNotOptimize(bytes);
      application->Quit();
    }
    bestRead = std::min(bestRead, Seconds(start));

    mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& ctx) { ctx.End(IDOK); });
    start = Clock::now();
    shown.page.ImportFrom(CString::FromUtf8(path));
    bestImport = std::min(bestImport, Seconds(start));
    rowsAfter = shown.page.GetGridRows().size();
  }
  mrv::mfc::ModalRunner::Reset();
  std::filesystem::remove(path);
  // The page's rows, and the imported lines beyond them.
  if (rowsAfter != static_cast<size_t>(lines))
    state.SkipWithError("the import did not give every row");
  state.counters["rows_after"] = static_cast<double>(rowsAfter);
  state.counters["import_ms"] = 1000 * bestImport;
  state.counters["read_ms"] = 1000 * bestRead;
  state.counters["ratio_to_open_and_read"] = bestImport / bestRead;
}

}  // namespace

// Five runs of each size in random order, the median read: with one run of each size in turn, a busy
// machine's slow spell once took the largest whole (n^1.21).
BENCHMARK(BM_ThicknessPageShow)
    ->Apply(mrvbench::GrowthSizes<2000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
// Three runs of each size in random order, the median read: one run a size read the ratio of 2,000 lines
// between 7.6 and 10.1 as a busy machine's slow spell fell on one side or the other.
BENCHMARK(BM_ThicknessPageImport)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(3));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
