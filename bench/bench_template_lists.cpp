// The names of the 1,000 to 10,000 materials of one class of a sheet-metal template as a script's VARIANT array
// (auTemplateLists::GetMaterials), against the bare loop over the store's reader of the same rows with the
// same class lookup, and the growth of the list's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "RatebookStore.h"
#include "SheetMetalSampleTemplate.h"
#include "SheetMetalTemplateInterface.h"
#include "auTemplateLists.h"

#include "base/TempFiles.h"
#include "com/Variant.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;

using mrv::bench::Seconds;

void BM_TemplateListsGetMaterials(benchmark::State& state) {
  const long materials = static_cast<long>(state.range(0));
  std::string folder = mrv::GetPrivateTempFolder().ToUtf8() + "bench-template-lists-XXXXXX";
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string path = folder + "/materials.mrvcts";
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), RatebookStore_Destroy);
  sqlite3* db = nullptr;
  const std::string sql =
      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(materials) +
      ") INSERT INTO Material (id, specific_id, name) SELECT i, 1, 'Material ' || i FROM n;";
  if (!sheetmetalsample::WriteSampleTemplate(*manager, CString::FromUtf8(path)) ||
      sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("the template could not be written");
    return;
  }
  sqlite3_close(db);
  {
    auto sheet = std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(
        std::shared_ptr<TemplateInterface>(manager->OpenTemplate(0, CString::FromUtf8(path))));
    double listSeconds = 0, bareSeconds = 0;
    long listed = 0, read = 0;
    for (auto _ : state) {
      const auto start = Clock::now();
      {
        auTemplateLists lists(sheet);
        VARIANT names;
        VariantInit(&names);
        lists.GetMaterials(u"Steel", &names, 1);
        LONG upper = -1;
        if (names.vt == (VT_ARRAY | VT_BSTR)) SafeArrayGetUBound(names.parray, 1, &upper);
        listed = upper + 1;
        VariantClear(&names);
      }
      listSeconds += Seconds(start);
      state.PauseTiming();
      const auto bareStart = Clock::now();
      {
        auto reader = sheet->GetMaterialsOfClass(sheet->GetMaterialClassId(u"Steel"));
        Weldment::IdNamePair row;
        read = 0;
        while (reader && reader->ReadNext(row)) {
          benchmark::DoNotOptimize(row.second.GetString());
          ++read;
        }
      }
      bareSeconds += Seconds(bareStart);
      state.ResumeTiming();
    }
    if (listed != materials || read != materials)
      state.SkipWithError("the list and the reader did not give every material");
    state.counters["ratio_to_bare_reader"] = listSeconds / bareSeconds;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// Three short runs of each size in random order, the median read: one run of each size in turn read n^1.00
// to n^1.15 as the machine's speed moved between the sizes (the list of 1,000 takes a quarter of a
// millisecond).
BENCHMARK(BM_TemplateListsGetMaterials)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.06))
    ->Repetitions(mrvbench::Rounds(3));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
