// The stock material page's workbook exchange against its limits, measured in the same run, on a page of
// 20,000 stock rows (4,000 materials, each with a block, three plates and a cylinder; the import also on
// 2,000 and 6,000 rows, for its growth):
// - importing the page's own 20,000-row workbook (every row matched, none changed); next to reading the
//   same cells with libzip and pugixml alone (the sheet and its shared strings unzipped and parsed) and
//   the bare SELECTs of the 20,000 rows the page shows again after the import (an import reloads the page
//   from the template: the rows come back only through those SELECTs; over the reading alone the reload
//   was measured against nothing);
// - exporting the 2,000 to 20,000 rows; next to writing the same cells through the Office stand-in directly.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchEditorPage.h"
#include "BenchMaterialManager.h"
#include "StockMaterialExchange.h"
#include "StockMaterialTab.h"
#include "controls/mteEditorServices.h"
#include "machining/MachiningTemplate.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "ui/mfc/CDialog.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

const int kMaterials = static_cast<int>(mrvbench::Size(4000));
constexpr int kMaterialsPerClass = 20;
const int kRows = kMaterials * 5;

std::filesystem::path Scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("bench_material_workbooks_" + std::to_string(getpid()) + "_" + name);
}

void QuitRunning() {
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
}

// The template file of `rows` stock rows (a fifth as many materials), written once per run.
std::map<int64_t, std::string> g_files;
const std::string& TemplateFile(int64_t size = kRows) {
  return mrvbench::OfSize(g_files, size, [](int64_t rows) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    const std::string path = Scratch("template_" + std::to_string(rows) + ".mrvctm").string();
    std::filesystem::remove(path);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    for (int i = 0; i < rows / 5; ++i) {
      Weldment::mvmBlockFullInfo block;
      block.material_db_name = u"Bench";
      block.general_name = benchmaterials::BenchManager::ClassName(i / kMaterialsPerClass);
      block.specific_name = benchmaterials::BenchManager::MaterialName(i);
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

struct PageOnTemplate {
  explicit PageOnTemplate(const std::string& file)
      : manager(std::make_shared<benchmaterials::BenchManager>(kMaterials, kMaterialsPerClass)),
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
    page.ShowWindow(SW_SHOW);
  }
  ~PageOnTemplate() {
    host.DestroyWindow();
    Weldment::SetEditorServices({});
  }
  std::shared_ptr<benchmaterials::BenchManager> manager;
  Weldment::MachiningTemplate t;
  CDialog host;
  Weldment::Machining::StockMaterialTab page;
};

// One part of the package, unzipped; empty when the package has no such part.
std::string PartBytes(zip_t* archive, const char* name) {
  zip_stat_t stat;
  if (zip_stat(archive, name, 0, &stat) != 0) return {};
  std::string bytes(static_cast<size_t>(stat.size), '\0');
  if (zip_file_t* file = zip_fopen(archive, name, 0)) {
    zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
  }
  return bytes;
}

// The limit of an import: the first sheet's cells of columns B to G read with libzip and pugixml, shared
// strings resolved; answers how many of them hold something.
[[gnu::noinline]] size_t ReadBareCells(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return 0;
  const std::string sharedXml = PartBytes(archive, "xl/sharedStrings.xml");
  const std::string sheetXml = PartBytes(archive, "xl/worksheets/sheet1.xml");
  zip_close(archive);
  std::vector<std::string> shared;
  pugi::xml_document strings;
  if (!sharedXml.empty() && strings.load_buffer(sharedXml.data(), sharedXml.size()))
    for (pugi::xml_node si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().get());
  pugi::xml_document sheet;
  if (!sheet.load_buffer(sheetXml.data(), sheetXml.size())) return 0;
  size_t cells = 0;
  for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
    if (row.attribute("r").as_int() < 2) continue;
    for (pugi::xml_node c : row.children("c")) {
      const char column = c.attribute("r").value()[0];
      if (column < 'B' || column > 'G') continue;
      const std::string type = c.attribute("t").value();
      std::string text;
      if (type == "s") {
        const size_t index = static_cast<size_t>(c.child("v").text().as_ullong());
        if (index < shared.size()) text = shared[index];
      } else if (type == "inlineStr") {
        text = c.child("is").child("t").text().get();
      } else {
        text = c.child("v").text().get();
      }
      if (!text.empty()) ++cells;
    }
  }
  return cells;
}

// The limit of an export: the same cells written and saved through the Office stand-in's own calls.
void WriteStandInCells(const std::vector<Weldment::mteStockMaterialUIData>& records,
                       Weldment::Machining::StockMaterialTab& page, const CString& path) {
  auto book = mrv::office::ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = book->Sheet(1L);
  for (long column = 2; column <= 7; ++column) sheet->Cells(1, column).PutValue(CComVariant(CString(u"Title")));
  long row = 2;
  for (const Weldment::mteStockMaterialUIData& record : records) {
    sheet->Cells(row, 1).PutValue(CComVariant(static_cast<double>(row - 1)));
    sheet->Cells(row, 2).PutValue(CComVariant(record.className));
    sheet->Cells(row, 3).PutValue(CComVariant(record.materialName));
    sheet->Cells(row, 4).PutValue(CComVariant(record.userName));
    sheet->Cells(row, 5).PutValue(CComVariant(page.GetStockTypeName(record.stockKind)));
    if (record.stockKind == Weldment::Machining::StockMaterialTab::kPlate && record.thickness > 0.0)
      sheet->Cells(row, 6).PutValue(CComVariant(record.thickness));
    sheet->Cells(row, 7).PutValue(CComVariant(record.cost));
    ++row;
  }
  CComVariant missing;
  book->SaveAs(CComVariant(path), missing, missing);
}

void BM_StockPageWorkbookImport(benchmark::State& state) {
  const auto rows = static_cast<size_t>(state.range(0));
  PageOnTemplate p(TemplateFile(state.range(0)));
  const std::string book = Scratch("import.xlsx").string();
  CString message;
  if (!Weldment::Machining::ExportStockMaterials(p.page, CString::FromUtf8(book), message)) {
    state.SkipWithError("the page's workbook was not written");
    return;
  }
  QuitRunning();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(TemplateFile(state.range(0)).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  double pageSeconds = 0, baseSeconds = 0, readSeconds = 0;
  size_t cells = 0, selected = 0;
  CString summary;
  for (auto _ : state) {
    auto start = Clock::now();
    cells = ReadBareCells(book);
    readSeconds += Seconds(start);
    selected = benchpage::ReadStockPageRows(raw);
    baseSeconds += Seconds(start);

    start = Clock::now();
    summary = Weldment::Machining::ImportStockMaterials(p.page, CString::FromUtf8(book),
                                                        [](const std::vector<CString>&) { return 1; });
    pageSeconds += Seconds(start);
  }
  sqlite3_close(raw);
  state.counters["cells"] = static_cast<double>(cells);
  if (cells < 5u * rows || summary.IsEmpty()) state.SkipWithError("the workbook was not read whole");
  if (selected != rows) state.SkipWithError("the bare SELECTs missed rows");
  const auto rounds = static_cast<double>(state.iterations());
  state.counters["import_ms"] = 1000 * pageSeconds / rounds;
  state.counters["bare_read_ms"] = 1000 * readSeconds / rounds;
  state.counters["select_ms"] = 1000 * (baseSeconds - readSeconds) / rounds;
  state.counters["ratio_to_read_and_select"] = pageSeconds / baseSeconds;
  std::filesystem::remove(book);
}

void BM_StockPageWorkbookExport(benchmark::State& state) {
  PageOnTemplate p(TemplateFile(state.range(0)));
  const std::vector<Weldment::mteStockMaterialUIData> records = p.page.GetRowRecords();
  if (records.size() != static_cast<size_t>(state.range(0))) {
    state.SkipWithError("the page does not show every stock row");
    return;
  }
  const CString pagePath = CString::FromUtf8(Scratch("export.xlsx").string());
  const CString barePath = CString::FromUtf8(Scratch("cells.xlsx").string());
  double pageSeconds = 0, baseSeconds = 0;
  bool written = true;
  for (auto _ : state) {
    auto start = Clock::now();
    WriteStandInCells(records, p.page, barePath);
    baseSeconds += Seconds(start);

    start = Clock::now();
    CString message;
    written = Weldment::Machining::ExportStockMaterials(p.page, pagePath, message) && written;
    pageSeconds += Seconds(start);
    state.PauseTiming();
    QuitRunning();  // the user's copy of the export closes before the next round
    state.ResumeTiming();
  }
  if (!written) state.SkipWithError("the export failed");
  state.counters["export_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["stand_in_ms"] = 1000 * baseSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_stand_in_cells"] = pageSeconds / baseSeconds;
  std::filesystem::remove(pagePath.ToUtf8());
  std::filesystem::remove(barePath.ToUtf8());
}

}  // namespace

BENCHMARK(BM_StockPageWorkbookImport)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(3));
BENCHMARK(BM_StockPageWorkbookExport)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(3));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  for (const auto& [rows, file] : g_files) std::filesystem::remove(file);
  return status;
}
