// Formula-text throughput: 10,000 rounds of four builders (time cost, setup per part, cut cost by count,
// volume cost) under the bridge's unit system with a decimal comma, against CString::Format of the same
// numbers into texts of the same shape (ratio_to_format).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "FormulaText.h"
#include "NeutralBridge.h"
#include "UnitSystem.h"

#include "base/CString.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// Each round makes four texts on either side, so one iteration of the benchmark makes 40,000 with
// the builders and 40,000 with Format.
constexpr int kRounds = 10000;

// Only the resource module matters to the unit system.
class ResourceBridge : public NeutralBridge {
 public:
  // The path starts from the source directory set at build time. The error text is dropped, so a
  // failed load shows only in the handle returned.
  HMODULE GetBridgeResourceModule() override {
    CString error;
    return mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) + "/resources/lang/english/StudioLinkResU.mrvres"),
        &error);
  }
};

// Repeats after 97 values, from 1.0 up to 1 + 96 * 0.37 = 36.52; i = 100 gives the value of i = 3,
// 2.11. Both loops call it with the same i and so format the same numbers.
double Value(int i) { return 1.0 + (i % 97) * 0.37; }

void BM_FormulaText(benchmark::State& state) {
  ResourceBridge bridge;
  // The unit system is given the bridge's address, so the bridge is declared first and outlives
  // this pointer.
  auto units = std::make_shared<UnitSystem>(&bridge);
  units->SetUnitSystem(1, u",", u"EUR");
  Weldment::SetProcessUnitSystem(units);

  double builders = 0, format = 0;
  size_t length = 0;
  for (auto _ : state) {
    CString text;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      const double v = Value(i);
      Weldment::FormatTimeCostFormula(text, v * 3, v * 7, 40.0, 20.0, 60.0, 0);
      length += static_cast<size_t>(text.GetLength());
      Weldment::FormatSetupCostPerPartFormula(text, v, v * 20, 20, 100, 1, 0);
      length += static_cast<size_t>(text.GetLength());
      Weldment::FormatCutCostFormula(text, v * 5, v * 100, 3, 2, 0.0, 0, v);
      length += static_cast<size_t>(text.GetLength());
      Weldment::FormatVolumeCostFormula(text, v, v * 1e-5, 1000.0, 1);
      length += static_cast<size_t>(text.GetLength());
    }
    builders += Seconds(start);

    start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      const double v = Value(i);
      text.Format(u"%.4f EUR = %.2f min * (%.4f EUR/hr + %.4f EUR/hr)", v * 3, v * 7, 40.0, 20.0);
      length += static_cast<size_t>(text.GetLength());
      text.Format(u"%.4f EUR = (%.4f EUR/deg) / (%d deg)", v, v * 20, 20);
      length += static_cast<size_t>(text.GetLength());
      // The price of one item is worked out here so that the text adds up: for v = 1 it reads 5.00
      // = 3 * 1.6667.
      text.Format(u"%.2f EUR = %d item * %.4f EUR/item", v * 5, 3, v * 5 / 3);
      length += static_cast<size_t>(text.GetLength());
      text.Format(u"%.4f EUR = %.4E cm³ * %.4f EUR/cm³", v, v * 1e-5, 1000.0);
      length += static_cast<size_t>(text.GetLength());
    }
    format += Seconds(start);
  }
  benchmark::DoNotOptimize(length);
  // Takes the unit system out of the process-wide slot before the local bridge it points to goes
  // out of scope.
  Weldment::SetProcessUnitSystem(nullptr);
  // The texts of one side only: five iterations give 5 * 10,000 * 4 = 200,000, the divisor for
  // both per-text times.
  const double texts = static_cast<double>(state.iterations()) * kRounds * 4;
  state.counters["builder_us_per_text"] = builders / texts * 1e6;
  state.counters["format_us_per_text"] = format / texts * 1e6;
  state.counters["ratio_to_format"] = format > 0 ? builders / format : 0;
  // The library sets this count against the time of the whole loop, which holds both sides; the
  // builders' own speed is in builder_us_per_text.
  state.SetItemsProcessed(static_cast<int64_t>(texts));
}

}  // namespace

BENCHMARK(BM_FormulaText)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(5));

BENCHMARK_MAIN();
