// The unused report name the report options dialog proposes ("<title>_Report <n>") in a folder already
// holding reports 1 to 1,000 of that title, against listing the folder's reports once
// (ratio_to_listing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "ReportOptionsDialog.h"
#include "mvuIDGenerator.h"
#include "mvuPathHelpers.h"

#include "base/CString.h"
#include "base/TempFiles.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

constexpr int kReports = 1000;

// Each round times the name search first and then one listing of the same folder. No round adds a
// file here, so the expected answer stays the same throughout.
void BM_UniqueReportName(benchmark::State& state) {
  // mkdtemp overwrites the six X characters in place, so the string must be writable; afterwards
  // it holds the real folder path.
  std::string pattern = mrv::GetPrivateTempFolder().ToUtf8() + "bench-report-names-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no folder for the reports");
    return;
  }
  // Opening the stream creates the file, and the temporary closes it at the end of the statement.
  for (int i = 1; i <= kReports; ++i) std::ofstream(pattern + "/block_Report " + std::to_string(i) + ".docx") << "";
  const CString folder = CString::FromUtf8(pattern.c_str());
  mvuIDGenerator names(true);
  double unique = 0, listing = 0;
  size_t found = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    const CString name = Weldment::ReportOptionsDialog::UniqueReportName(folder, u"block_Report", u".docx", names);
    unique += Seconds(start);
    // With 1 to 1000 taken, the answer must be "block_Report 1001". The check runs outside both
    // timed spans, and break still reaches the folder's removal below.
    if (name != CString::FromUtf8(("block_Report " + std::to_string(kReports + 1)).c_str())) {
      state.SkipWithError("not the first unused name");
      break;
    }
    start = Clock::now();
    std::vector<CString> listed;
    mvuListFilesWithExtension(folder, u"docx", listed);
    listing += Seconds(start);
    found += listed.size();
  }
  benchmark::DoNotOptimize(found);
  std::filesystem::remove_all(pattern);
  const double rounds = static_cast<double>(state.iterations());
  // Summed seconds become microseconds per round: 0.2 s over 200 rounds gives 1000.
  state.counters["unique_us"] = unique / rounds * 1e6;
  state.counters["listing_us"] = listing / rounds * 1e6;
  state.counters["ratio_to_listing"] = listing > 0 ? unique / listing : 0;
}

}  // namespace

BENCHMARK(BM_UniqueReportName)->Unit(benchmark::kMicrosecond)->Iterations(mrvbench::Rounds(200));

BENCHMARK_MAIN();
