// The report wrappers measured against the calls they make, made on the Office stand-in directly in the
// same run, rounds of the two in turn (ratio_to_stand_in, pair_ratio_to_stand_in): the wrappers' own share
// of a report's time.
//  - 300 placeholders marked as tags and a one-row table filled to 1,000 rows through mvuWordDocument;
//  - a 1,000 x 20 sheet written cell by cell through mvuExcelWorkbook.
// And the ten costliest of 10,000 components picked by the report's collector, against sorting their
// 10,000 costs read once beforehand (ratio_to_sort).
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchRounds.h"
#include "CostSummaries.h"
#include "PartInterface.h"
#include "mvuExcelWorkbook.h"
#include "mvuWordDocument.h"

#include "base/TempFiles.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"
#include "../engine/tests/AssemblyTestSupport.h"

namespace {

using namespace mrv::office;
typedef std::chrono::steady_clock Clock;

constexpr int kPlaceholders = 300;
constexpr int kTableRows = 1000;
constexpr int kSheetRows = 1000;
constexpr int kSheetColumns = 20;

CComVariant Int(int value) { return CComVariant(value, VT_INT); }

// A template with 300 placeholders of 100 keys over 300 paragraphs and a two-cell table under "<rows/>".
CString WriteTemplate() {
  std::string body;
  for (int i = 0; i < kPlaceholders; ++i) {
    body += "<w:p><w:r><w:t xml:space=\"preserve\">Field " + std::to_string(i) + ": </w:t></w:r><w:r><w:t>&lt;key" +
            std::to_string(i % 100) + "/&gt;</w:t></w:r></w:p>";
  }
  body += "<w:p><w:r><w:t>&lt;rows/&gt;</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol "
          "w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>";
  Package package;
  package.SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  package.SetRelationships("", {{"rId1", rel::kOfficeDocument, "word/document.xml", false}});
  package.Set("word/document.xml",
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body +
                  "</w:body></w:document>");
  package.SetOverride("word/document.xml",
                      "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
  const CString path = mrv::CreateUniqueTempFile(u".dotx", u"bch");
  package.Write(path);
  return path;
}

CString Key(int i) {
  CString key;
  key.Format(u"key%d", i);
  return key;
}

CString Placeholder(int i) { return u"<" + Key(i) + u"/>"; }

// The seconds of a fill through the wrapper, closing included; filled is false when the template could not
// be opened, its table found or a placeholder was left. Reading the whole document back for that check
// is the benchmark's, not the wrapper's, work: its time is left out.
double FillThroughWrapper(benchmark::State& state, const CString& templatePath, bool& filled) {
  double checking = 0;
  const auto start = Clock::now();
  {
    mvuWordDocument word;
    filled = word.Connect() && word.OpenDocument(templatePath);
    if (filled) {
      for (int i = 0; i < 100; ++i) word.MarkTags(Placeholder(i), Key(i));
      word.MarkTags(u"<rows/>", u"rows");
      for (int i = 0; i < 100; ++i) word.ReplaceAllTagText(Key(i), u"42.00", 0);
      filled = word.GoToTag(u"rows");
      if (filled) {
        for (int row = 0; row < kTableRows; ++row) {
          word.TypeText(u"Part", 1);
          word.TypeText(u"12.50", 1);
        }
      }
      state.PauseTiming();
      const auto check = Clock::now();
      filled = filled && word.Document()->DebugText().Find(u"<key") < 0;
      checking = std::chrono::duration<double>(Clock::now() - check).count();
      state.ResumeTiming();
      word.CloseDocument();
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count() - checking;
}

void FillOnStandIn(const CString& templatePath) {
  const CComVariant missing = MissingArgument();
  auto application = WordApplication::Start();
  const int slash = templatePath.ReverseFind(u'/');
  application->ChangeFileOpenDirectory(templatePath.Left(slash + 1));
  auto document = application->Documents().Add(CComVariant(templatePath.Mid(slash + 1)));
  WordSelection& selection = application->Selection();
  const auto mark = [&](const CString& text, const CString& tag) {
    for (int counter = 0; selection.Find().Execute(text, false, 1); ++counter) {
      selection.Delete(missing, missing);
      CString name;
      name.Format(u"%s%d", tag.GetString(), counter);
      document->Bookmarks().Add(name);
    }
  };
  for (int i = 0; i < 100; ++i) mark(Placeholder(i), Key(i));
  mark(u"<rows/>", u"rows");
  for (int i = 0; i < 100; ++i) {
    for (int index = 0;; ++index) {
      CString name;
      name.Format(u"%s%d", Key(i).GetString(), index);
      if (!document->Bookmarks().Exists(name)) break;
      selection.GoTo(Int(kWdGoToBookmark), missing, missing, CComVariant(name));
      selection.MoveRight(Int(kWdWord), missing, Int(kWdExtend));
      if (selection.CharactersCount() == 1) selection.MoveLeft(missing, missing, missing);
      selection.TypeText(u"42.00");
    }
  }
  selection.GoTo(Int(kWdGoToBookmark), missing, missing, CComVariant(u"rows0"));
  selection.MoveDown(Int(kWdLine), missing, missing);
  for (int row = 0; row < kTableRows; ++row) {
    selection.PutText(u"Part");
    selection.MoveRight(Int(kWdCell), missing, missing);
    selection.PutText(u"12.50");
    selection.MoveRight(Int(kWdCell), missing, missing);
  }
  document->Close(missing, missing, missing);
}

template <typename Run>
double Seconds(Run run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The wrapper's and the stand-in's rounds in turn (mrvbench::TimeInTurn); wrapperRound answers its seconds,
// bareRound is timed here. ratio_to_stand_in is the mean round against the mean round;
// pair_ratio_to_stand_in the median of each wrapper round against the stand-in round beside it, where the
// best against the best swings with the one luckiest round of either side.
template <typename WrapperRound, typename BareRound>
void AlternateRounds(benchmark::State& state, WrapperRound wrapperRound, BareRound bareRound) {
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(state, wrapperRound, [&] { return Seconds(bareRound); });
  const std::vector<double>& wrapper = timed.measured;
  const std::vector<double>& bare = timed.floor;
  if (wrapper.empty()) return;
  const double rounds = static_cast<double>(wrapper.size());
  state.counters["stand_in_ms"] = timed.FloorTotal() / rounds * 1e3;
  state.counters["best_ms"] = *std::min_element(wrapper.begin(), wrapper.end()) * 1e3;
  state.counters["best_stand_in_ms"] = *std::min_element(bare.begin(), bare.end()) * 1e3;
  state.counters["ratio_to_stand_in"] = timed.MeasuredTotal() / timed.FloorTotal();
  state.counters["pair_ratio_to_stand_in"] = mrvbench::MedianRatio(wrapper, bare);
}

void BM_ReportWordMarkAndFill(benchmark::State& state) {
  const CString templatePath = WriteTemplate();
  bool filled = true;
  AlternateRounds(
      state,
      [&] {
        bool roundFilled = false;
        const double seconds = FillThroughWrapper(state, templatePath, roundFilled);
        filled = filled && roundFilled;
        return seconds;
      },
      [&] { FillOnStandIn(templatePath); });
  if (!filled) state.SkipWithError("the report template was not filled");
  if (auto running = WordApplication::GetRunning()) running->Quit();
  unlink(templatePath.ToUtf8().c_str());
}

void BM_ReportExcelSheet(benchmark::State& state) {
  const auto fillThroughWrapper = [] {
    mvuExcelWorkbook book(u"", 1);
    book.ConnectAndOpen();
    for (int row = 1; row <= kSheetRows; ++row)
      for (int column = 1; column <= kSheetColumns; ++column) book.SetCellText(row, column, u"Steel S235");
    book.Quit();
  };
  const auto fillOnStandIn = [] {
    auto application = ExcelApplication::Start();
    auto workbook = application->Workbooks().Add();
    auto sheet = workbook->Sheet(1);
    for (int row = 1; row <= kSheetRows; ++row)
      for (int column = 1; column <= kSheetColumns; ++column)
        sheet->Range(mvuExcelWorkbook::GetCellAddress(row, column)).PutValue(CComVariant(u"Steel S235"));
    workbook->Close(CComVariant(false), MissingArgument(), MissingArgument());
  };
  AlternateRounds(state, [&] { return Seconds(fillThroughWrapper); }, fillOnStandIn);
  if (auto running = ExcelApplication::GetRunning()) running->Quit();
}

// A component part whose cost is known: the collector reads its name and its cost, nothing else is costed.
class RankedPart : public Weldment::PartInterface {
 public:
  RankedPart(CString key, double cost) : key(std::move(key)), cost(cost) {}
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return true; }
  int32_t GetDocType() override { return 1; }
  CString& GetName(CString& text) override { return text = key; }
  double GetCost(int32_t, bool) override { return cost; }
  CString key;
  double cost;
};

class RankedConfiguration : public assemblytest::FakeAssemblyConfiguration {
 public:
  explicit RankedConfiguration(Weldment::AssemblyInterface* owner) : FakeAssemblyConfiguration(1), owner(owner) {}
  Weldment::AssemblyInterface* GetOwnerAssembly() override { return owner; }
  Weldment::AssemblyInterface* owner;
};

void BM_ReportTopTenParts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  assemblytest::QuietAssembly assembly;
  RankedConfiguration configuration(&assembly);
  std::vector<std::unique_ptr<RankedPart>> parts;
  std::vector<double> costs;
  uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double cost = (seed >> 8) / 1000.0;
    CString key;
    key.Format(u"Part%d [Default]", i);
    parts.push_back(std::make_unique<RankedPart>(key, cost));
    configuration.distinctParts.push_back(parts.back().get());
    costs.push_back(cost);
  }
  auto sortCosts = [&] {
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end(), std::greater<double>());
    benchmark::DoNotOptimize(sorted.data());
  };
  double total = 0, bare = 1e9;
  int64_t rounds = 0;
  for (auto _ : state) {
    total += Seconds([&] {
      std::vector<Weldment::TopPartRow> rows;
      Weldment::CollectTopTenParts(configuration, rows);
      if (rows.size() != 10 && count >= 10) state.SkipWithError("not ten rows");
      benchmark::DoNotOptimize(rows.data());
    });
    ++rounds;
  }
  for (int run = 0; run < 20; ++run) bare = std::min(bare, Seconds(sortCosts));
  state.counters["sort_ms"] = bare * 1e3;
  state.counters["ratio_to_sort"] = rounds ? (total / static_cast<double>(rounds)) / bare : 0;
}

}  // namespace

// One second of the wrapper's rounds and as many of the stand-in's between them.
BENCHMARK(BM_ReportWordMarkAndFill)->Unit(benchmark::kMillisecond)->MinTime(mrvbench::Seconds(1.0));
BENCHMARK(BM_ReportExcelSheet)->Unit(benchmark::kMillisecond)->MinTime(mrvbench::Seconds(1.0));
BENCHMARK(BM_ReportTopTenParts)
    ->Apply(mrvbench::GrowthSizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(200));

BENCHMARK_MAIN();
