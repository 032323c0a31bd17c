// The casting material page against its limits, measured in the same run, with material databases of
// 2,000 materials in 200 classes behind it:
// - showing the page of a machining template with 2,000 casting materials: the rows read, the filter lists
//   and each row's material looked up; next to the bare GetCastingMaterials read of the same rows; and with
//   200 and 600 (the databases as small) for the growth of the page's time;
// - importing a workbook of 1,000 to 10,000 rows (every row a cost of one of the page's materials, a fifth as
//   many) on that page; next to reading the same workbook's cells through the spreadsheet wrapper alone; and
//   the growth of the import's time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "BenchMaterialManager.h"
#include "CastingMaterialTab.h"
#include "controls/mteEditorServices.h"
#include "machining/MachiningTemplate.h"
#include "mvuExcelWorkbook.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

const int kMaterials = static_cast<int>(mrvbench::Size(2000));
constexpr int kMaterialsPerClass = 10;
// A workbook's rows for each material of the page it is imported on.
constexpr int kSheetRowsPerMaterial = 5;

std::filesystem::path Scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("bench_casting_page_" + std::to_string(getpid()) + "_" + name);
}

// The template file of `materials` casting materials (the first of the databases'), written once per run.
std::map<int64_t, std::string> g_files;
const std::string& TemplateFile(int64_t size = kMaterials) {
  return mrvbench::OfSize(g_files, size, [](int64_t materials) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    const std::string path = Scratch("template_" + std::to_string(materials) + ".mrvctm").string();
    std::filesystem::remove(path);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    for (int i = 0; i < materials; ++i) {
      Weldment::mvmCastingMaterialInfo m;
      m.material.material_db_name = u"Bench";
      m.material.general_name = benchmaterials::BenchManager::ClassName(i / kMaterialsPerClass);
      m.material.specific_name = benchmaterials::BenchManager::MaterialName(i);
      m.material.name = m.material.specific_name;
      m.cost = 1.0 + i;
      store.AddCastingMaterial(m);
    }
    store.SaveAs(CString::FromUtf8(path), false, true);
    return path;
  });
}

// The workbook of `rows` rows naming the first fifth as many of the template's materials in turn, the cost
// of each read last; written once per run.
std::map<int64_t, std::string> g_workbooks;
const std::string& WorkbookFile(int64_t size) {
  return mrvbench::OfSize(g_workbooks, size, [](int64_t sheetRows) {
    const auto rows = static_cast<int>(sheetRows);
    const std::string path = Scratch("costs_" + std::to_string(rows) + ".xlsx").string();
    mvuExcelWorkbook book(CString::FromUtf8(path), 1);
    book.ConnectAndOpen();
    for (int r = 0; r < rows; ++r) {
      const int i = r % (rows / kSheetRowsPerMaterial);
      const CString name = benchmaterials::BenchManager::MaterialName(i);
      book.SetCellText(r + 2, 1, CString::FromUtf8(std::to_string(r + 1)));
      book.SetCellText(r + 2, 2, benchmaterials::BenchManager::ClassName(i / kMaterialsPerClass));
      book.SetCellText(r + 2, 3, name);
      book.SetCellText(r + 2, 4, name);
      book.SetCellText(r + 2, 5, CString::FromUtf8(std::to_string(2 + r) + ".5"));
    }
    book.Save();
    book.CloseWorkbook();
    book.Quit();
    return path;
  });
}

struct PageOnTemplate {
  // The databases hold the template's materials: a smaller template stands for a smaller shop.
  explicit PageOnTemplate(const std::string& file, int materials = kMaterials)
      : manager(std::make_shared<benchmaterials::BenchManager>(materials, kMaterialsPerClass)),
        t(nullptr, CString::FromUtf8(file), 1),
        page(nullptr, u"Casting", nullptr, benchpage::EnglishEditorTexts(), nullptr) {
    Weldment::SetEditorServices({nullptr, manager, nullptr, nullptr});
    GXInit();
    benchpage::CreateHostWindow(host, 700, 500);
    page.Create(Weldment::Machining::CastingMaterialTab::kDialogId, &host);
    page.MoveWindow(0, 0, 1000, 600);
    page.ShowWindow(SW_HIDE);
    page.SetTemplate(&t);
    Weldment::MachiningTemplateInterface& store = t;
    if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);
  }
  ~PageOnTemplate() {
    host.DestroyWindow();
    Weldment::SetEditorServices({});
  }
  std::shared_ptr<benchmaterials::BenchManager> manager;
  Weldment::MachiningTemplate t;
  CDialog host;
  Weldment::Machining::CastingMaterialTab page;
};

void BM_CastingPageShow(benchmark::State& state) {
  PageOnTemplate p(TemplateFile(state.range(0)), static_cast<int>(state.range(0)));
  Weldment::MachiningTemplateInterface& store = p.t;
  benchpage::ShowAgainstSelect(
      state, p.page, static_cast<size_t>(state.range(0)),
      [&store] {
        // Read as the page reads them: into one kept record.
        size_t rows = 0;
        Weldment::mvmCastingMaterialInfo info;
        if (auto reader = store.GetCastingMaterials(0, 0))
          while (reader->ReadNext(info)) ++rows;
        return rows;
      },
      [&p] { return static_cast<size_t>(p.page.GetGrid().GetRowCount()); });
}

void BM_CastingImport(benchmark::State& state) {
  const auto sheetRows = static_cast<int>(state.range(0));
  const int materials = sheetRows / kSheetRowsPerMaterial;
  const CString path = CString::FromUtf8(WorkbookFile(sheetRows));
  PageOnTemplate p(TemplateFile(materials), materials);
  p.page.ShowWindow(SW_SHOW);
  double pageSeconds = 0, baseSeconds = 0;
  size_t cells = 0;
  CString summary;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      mvuExcelWorkbook book(path, 0);
      book.SetDecimalSeparator(u".");
      book.ConnectAndOpen();
      std::vector<CString> sheets;
      book.GetSheetNames(sheets);
      book.SelectSheet(1);
      cells = 0;
      for (int row = 2; row < sheetRows + 2; ++row)
        for (int column = 2; column <= 5; ++column) cells += book.GetCellText(row, column).IsEmpty() ? 0 : 1;
      book.CloseWorkbook();
      book.Quit();
    }
    baseSeconds += Seconds(start);

    start = Clock::now();
    summary = p.page.ImportMaterials(path, [](const std::vector<CString>&) { return 1; });
    pageSeconds += Seconds(start);
  }
  state.counters["cells"] = static_cast<double>(cells);
  if (cells != 4u * static_cast<size_t>(sheetRows) || summary.IsEmpty())
    state.SkipWithError("the workbook was not read whole");
  state.counters["import_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["read_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_workbook_read"] = pageSeconds / baseSeconds;
}

}  // namespace

// Fifteen short runs of each size in random order, the median read: run in turn, one run a size read n^0.86
// to n^1.22 between tables as slow spells took one size or another, and five runs of three shows still
// n^1.03-1.16 (the machine's speed moved 40 % from one run of the small size to the next).
BENCHMARK(BM_CastingPageShow)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(15));
BENCHMARK(BM_CastingImport)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2));

int main(int argc, char** argv) {
  if (const int failed = mrvbench::MainInRandomOrder(argc, argv)) return failed;
  for (const auto& [materials, file] : g_files) std::filesystem::remove(file);
  for (const auto& [rows, file] : g_workbooks) std::filesystem::remove(file);
  return 0;
}
