// An assembly configuration of N part instances of D distinct parts (every instance a direct component),
// timed while it refreshes its component lists and while it recalculates, each against the floor of that
// work over the same wrappers. The refresh finds each instance's part: its floor looks every instance's key
// up among the distinct parts and reads its figures through its configuration (ratio_to_lookup_floor). The
// recalculation finds each instance's part through the memo the refresh left it: its floor is the same pass
// with each instance's distinct part found beforehand (ratio_to_memo_floor), which skips the memo's look-up
// and the lists, counts and figures the product keeps; the look-up floor is printed beside it
// (times_lookup_floor), as the memo floor is beside the refresh's (times_memo_pass). Beside both, one pass
// summing the same figures over a plain vector of the instances (times_plain_vector, no floor: it calls
// nothing). Named by D, then N (BM_AssemblyRecalculate/D/N), so that the table reads the growth in N at
// each D (see RollupSizes) from passes made after the caches were written over (cold_ms_per_run), as a
// recalculation follows the user's other work. In the warm loop 1,000 instances stay in a core's own cache
// and 20,000 do not, so the warm time (ms_per_run, still printed) measured the caches and the neighbours:
// the memo floor's cost an instance grew 3-5x from 1,000 to 20,000 instances on a busy machine, and the
// product's with it. Cold, a small assembly carries the pass's cold code and its distinct parts' records, so
// its line reads below n^1. fastest_ms and floor_fastest_ms are the fastest warm rounds the ratios are
// taken from. A wrapper here is 256 bytes, the part interface's unbound events a pointer each
// (1.4 kB when each event held its lists inline, which spread 20,000 wrappers over 27 MB, some 6,800
// pages): at 20,000 instances the lines a pass reads of them, three or four an instance, outgrow the
// second-level cache only. The product walks the configuration's list of the wrappers, whose nodes come
// from the list node pool and lie side by side; the floors walk a vector of them. Beside it, a
// purchased-price refresh of 100, 300 and 1,000 components against a template table of five rows a component:
// the rows it reads per component looked up (rows_per_lookup) and its time against what it needs done
// directly (ratio_to_indexed_lookups): the table's rows read once by a bare SELECT into a hash table, in the
// first round as the refresh's first read, and the look-ups in it every round; and the refresh's own time
// (refresh_ms), which grows no faster than linearly in the components.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRounds.h"
#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "BenchAssemblyHost.h"
#include "BenchPartHost.h"
#include "ConfigurationData.h"
#include "PartInterface.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "../engine/tests/FakeBridge.h"

#include "com/Stream.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

class TemplateBridge : public FakeBridge {
 public:
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

class Figures : public Weldment::ConfigurationData {
 public:
  Figures(double material, double manufacturing)
      : ConfigurationData(1, nullptr), material(material), manufacturing(manufacturing) {}
  double GetMaterialCost() override { return material; }
  double GetManufacturingCost() override { return manufacturing; }
  double GetMarkUpCost() override { return 0.0; }
  double GetOperationsCost() override { return 0.0; }
  // The part's total is its two shares, so that the roll-up's total can be checked against the plain sum.
  double GetTotalCost(bool, CString*) override { return material + manufacturing; }
  double material, manufacturing;
};

// A component part with what the lists and the roll-up read.
class RollupPart : public Weldment::PartInterface {
 public:
  RollupPart(CString key, Figures* figures) : key(std::move(key)), figures(figures) {}
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return true; }
  int32_t GetDocType() override { return 1; }
  CString& GetName(CString& text) override { return text = key; }
  bool GetAssemblyMark() override { return repeated; }
  void SetAssemblyMark(bool value) override { repeated = value; }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override { mode = value; }
  void SetCustomCost(double value, int32_t from) override {
    customCost = value;
    source = from;
  }
  double GetCustomCost(int32_t* from) override {
    if (from) *from = source;
    return customCost;
  }
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return figures; }
  Weldment::ConfigInterface* GetConfiguration(int32_t index) override { return index == -1 ? figures : nullptr; }
  double GetCost(int32_t id, bool) override {
    return id == -1 ? customCost : figures->material + figures->manufacturing;
  }
  bool HasConfigurationCost() override { return true; }

  CString key;
  Figures* figures;
  bool repeated = false;
  int32_t mode = 0, source = -1;
  double customCost = -1.0;
};

std::vector<uint8_t> RecordWithTemplate(const std::vector<uint8_t>& copy) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    Weldment::AssemblyConfigurationData blank(0, nullptr);
    mvuStreamWriter writer(memory);
    writer << 15;
    blank.Write(writer);
    writer.Flush();
  }
  std::vector<uint8_t> plain;
  GetMemoryStreamBytes(memory, &plain);
  // The version and an empty name numbering come before the embedded template's byte count, which the
  // copy's count and bytes replace. The record is sized once and filled in place: after an insert at the end of
  // a vector just built to size, gcc 12 took the empty move of the elements behind it for a read past the end.
  const size_t at = 4 + 1 + 4;
  if (plain.size() < at + 4) throw std::runtime_error("blank assembly configuration record: shorter than its header");
  const size_t rest = plain.size() - (at + 4);
  const int32_t count = static_cast<int32_t>(copy.size());
  std::vector<uint8_t> record(at + sizeof count + copy.size() + rest);
  uint8_t* out = record.data();
  std::memcpy(out, plain.data(), at);
  std::memcpy(out + at, &count, sizeof count);
  if (!copy.empty()) std::memcpy(out + at + sizeof count, copy.data(), copy.size());
  if (rest) std::memcpy(out + at + sizeof count + copy.size(), plain.data() + at + 4, rest);
  return record;
}

// A top assembly with one configuration of `instances` part wrappers, instance i of distinct part i % D.
struct RollupAssembly : benchparthost::BenchAssembly<TemplateBridge> {
  RollupAssembly(int instances, int distinct, const std::vector<uint8_t>* record = nullptr) {
    benchparthost::UsePrivateRegistry("bench_assembly_rollup");
    Open(u"/virtual/bench-rollup.mrvasm", 0);
    if (record) {
      CComPtr<IStream> input;
      CreateMemoryStream(record->data(), record->size(), &input);
      mvuStreamReader reader(input);
      reader.ReadVersion();
      configuration->Read(reader);
    }
    for (int d = 0; d < distinct; ++d) figures.push_back(std::make_unique<Figures>(1.0 + d % 7, 0.5 + d % 3));
    for (int i = 0; i < instances; ++i) {
      const int d = i % distinct;
      configuration->GetPartWrappers().push_back(
          new RollupPart(CString::FromUtf8("part-" + std::to_string(d) + " [Default]"), figures[d].get()));
      plain.push_back({d, figures[d]->material, figures[d]->manufacturing});
    }
  }
  ~RollupAssembly() { Close(); }

  struct PlainInstance {
    int distinct;
    double material, manufacturing;
  };

  std::vector<std::unique_ptr<Figures>> figures;
  std::vector<PlainInstance> plain;
};

// The same figures summed in one pass: instance counts per distinct part and the two shares.
[[gnu::noinline]] double PlainPass(const std::vector<RollupAssembly::PlainInstance>& plain, std::vector<int>& counts) {
  std::fill(counts.begin(), counts.end(), 0);
  double sum = 0.0;
  for (const auto& instance : plain) {
    ++counts[static_cast<size_t>(instance.distinct)];
    sum += instance.material + instance.manufacturing;
  }
  return sum;
}

// The floor of both: what the roll-up cannot do without for each instance, done bare over the same wrappers.
// Its key read through the wrapper into a kept buffer, looked up case-folded among the distinct parts' keys
// (the same hashing and comparing the product's index does), its mark set, its configuration asked for and
// the configuration's two shares read: a hash look-up and six virtual calls an instance, summed per distinct
// part. Neither the index nor the table of figures is built in the pass: both exist before it.
struct FloorEntry {
  int count = 0;
  double sum = 0.0;
};
using FloorIndex = std::unordered_map<std::u16string, FloorEntry, Weldment::FoldedKeyHash, Weldment::FoldedKeyEqual>;

[[gnu::noinline]] double FloorPass(std::vector<Weldment::ModelInterface*>& wrappers, FloorIndex& index, CString& scratch) {
  // The marks it sets are the refresh's own (the first instance of a part unmarked, the rest marked).
  for (auto& [key, entry] : index) entry = FloorEntry{};
  double total = 0.0;
  for (Weldment::ModelInterface* wrapper : wrappers) {
    Weldment::PartInterface* part = wrapper ? wrapper->AsPart() : nullptr;
    if (!part) continue;
    auto slot = index.find(part->GetName(scratch).view());
    if (slot == index.end()) continue;
    part->SetAssemblyMark(slot->second.count > 0);
    ++slot->second.count;
    Weldment::ConfigInterface* configuration = part->GetConfiguration(-1);
    if (!configuration) continue;
    const double cost = configuration->GetMaterialCost() + configuration->GetManufacturingCost();
    slot->second.sum += cost;
    total += cost;
  }
  return total;
}

// The same pass with each instance's distinct part found beforehand (as a memo of the last look-up would
// give it): the mark set, the configuration asked for and its two shares read. The recalculation's floor.
[[gnu::noinline]] double MemoPass(std::vector<Weldment::ModelInterface*>& wrappers, std::vector<FloorEntry*>& slots,
                                  FloorIndex& index) {
  for (auto& [key, entry] : index) entry = FloorEntry{};
  double total = 0.0;
  for (size_t i = 0; i < wrappers.size(); ++i) {
    Weldment::PartInterface* part = wrappers[i] ? wrappers[i]->AsPart() : nullptr;
    FloorEntry* slot = slots[i];
    if (!part || !slot) continue;
    part->SetAssemblyMark(slot->count > 0);
    ++slot->count;
    Weldment::ConfigInterface* configuration = part->GetConfiguration(-1);
    if (!configuration) continue;
    const double cost = configuration->GetMaterialCost() + configuration->GetManufacturingCost();
    slot->sum += cost;
    total += cost;
  }
  return total;
}

// Three a run, each after a 64 MB sweep of some 11 ms: the median of the five runs' medians is read.
constexpr int kColdRounds = 3;

void RunAgainstPlainPass(benchmark::State& state, bool recalculate) {
  const int distinct = static_cast<int>(state.range(0));
  const int instances = static_cast<int>(state.range(1));
  RollupAssembly fixture(instances, distinct);
  fixture.configuration->RefreshComponentLists(fixture.assembly);
  std::vector<int> counts(static_cast<size_t>(distinct));
  std::vector<Weldment::ModelInterface*> wrappers(fixture.configuration->GetPartWrappers().begin(),
                                                  fixture.configuration->GetPartWrappers().end());
  FloorIndex index;
  CString scratch;
  for (Weldment::ModelInterface* wrapper : wrappers) index.try_emplace(std::u16string(wrapper->GetName(scratch).view()));
  std::vector<FloorEntry*> slots;
  for (Weldment::ModelInterface* wrapper : wrappers) {
    auto it = index.find(wrapper->GetName(scratch).view());
    slots.push_back(it == index.end() ? nullptr : &it->second);
  }
  // One pass before the clock: the first after the fixture's refresh ran at about twice a later one's time,
  // which the mean of 13 rounds at 20,000 instances held at a 15 times greater weight than that of 200 at
  // 1,000.
  if (recalculate) fixture.configuration->Recalculate(int32_t{1});
  else fixture.configuration->RefreshComponentLists(fixture.assembly);
  double ours = 0, plain = 0, checksum = 0, floorSum = 0;
  double fastestOurs = 0, fastestFloor = 0, fastestMemo = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (recalculate) fixture.configuration->Recalculate(int32_t{1});
    else fixture.configuration->RefreshComponentLists(fixture.assembly);
    const double took = Seconds(start);
    ours += took;
    if (fastestOurs == 0 || took < fastestOurs) fastestOurs = took;
    start = Clock::now();
    checksum = PlainPass(fixture.plain, counts);
    benchmark::DoNotOptimize(checksum);
    benchmark::DoNotOptimize(counts.data());
    plain += Seconds(start);
    start = Clock::now();
    floorSum = FloorPass(wrappers, index, scratch);
    benchmark::DoNotOptimize(floorSum);
    const double floor = Seconds(start);
    if (fastestFloor == 0 || floor < fastestFloor) fastestFloor = floor;
    start = Clock::now();
    benchmark::DoNotOptimize(MemoPass(wrappers, slots, index));
    const double memo = Seconds(start);
    if (fastestMemo == 0 || memo < fastestMemo) fastestMemo = memo;
  }
  // The cold rounds the growth is read from, outside the benchmark's time: a recalculation or a refresh
  // follows the user's other work, which leaves the caches holding other things. The memo floor's one cold
  // pass is for comparison only.
  std::vector<double> coldOurs;
  for (int round = 0; round < kColdRounds; ++round) {
    mrvbench::EmptyCaches();
    const auto start = Clock::now();
    if (recalculate) fixture.configuration->Recalculate(int32_t{1});
    else fixture.configuration->RefreshComponentLists(fixture.assembly);
    coldOurs.push_back(Seconds(start));
  }
  mrvbench::EmptyCaches();
  const auto coldStart = Clock::now();
  benchmark::DoNotOptimize(MemoPass(wrappers, slots, index));
  const double coldMemo = Seconds(coldStart);
  const double roundCount = static_cast<double>(state.iterations());
  state.counters["cold_ms_per_run"] = mrvbench::Median(coldOurs) * 1e3;
  state.counters["cold_memo_ms"] = coldMemo * 1e3;
  state.counters["us_per_instance"] = ours / roundCount / instances * 1e6;
  state.counters["ms_per_run"] = ours / roundCount * 1e3;
  state.counters["distinct_parts"] = static_cast<double>(fixture.configuration->GetDistinctParts().size());
  if (recalculate) state.counters["total_minus_plain"] = fixture.configuration->GetTotalCost() - checksum;
  state.counters["times_plain_vector"] = plain > 0 ? ours / plain : 0;
  // The fastest round of each: a pass of a tenth of a millisecond taken off its core by a busy machine
  // swung a ratio of sums from 0.1 to 5 between runs.
  const double toLookup = fastestFloor > 0 ? fastestOurs / fastestFloor : 0;
  const double toMemo = fastestMemo > 0 ? fastestOurs / fastestMemo : 0;
  state.counters[recalculate ? "times_lookup_floor" : "ratio_to_lookup_floor"] = toLookup;
  state.counters[recalculate ? "ratio_to_memo_floor" : "times_memo_pass"] = toMemo;
  state.counters["floor_minus_plain"] = floorSum - checksum;
  state.counters["fastest_ms"] = fastestOurs * 1e3;
  state.counters["floor_fastest_ms"] = fastestFloor * 1e3;
  state.counters["memo_fastest_ms"] = fastestMemo * 1e3;
}

void BM_AssemblyRefreshComponentLists(benchmark::State& state) { RunAgainstPlainPass(state, false); }
void BM_AssemblyRecalculate(benchmark::State& state) { RunAgainstPlainPass(state, true); }

void BM_AssemblyPurchasedPriceRefresh(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int tableRows = 5 * components;
  std::vector<uint8_t> copy;
  {
    TemplateBridge maker;
    std::unique_ptr<TemplateInterface> created = maker.manager->CreateTemplate(2);
    auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
    for (int r = 0; multibody && r < tableRows; ++r) {
      Weldment::PurchasedComponentInfo row;
      row.component_name = CString::FromUtf8("part-" + std::to_string(r));
      row.config_name = u"Default";
      row.cost = 1.0 + r % 11;
      multibody->SetPurchasedComponent(row);
    }
    if (multibody) copy = multibody->ExportUsedDataToBuffer(Weldment::WeldmentUsedData());
  }
  const std::vector<uint8_t> record = RecordWithTemplate(copy);
  RollupAssembly fixture(components, components, &record);
  fixture.configuration->RefreshComponentLists(fixture.assembly);
  // The bare connection to the file the embedded copy became and its SELECT, prepared before the clock as
  // the refresh's connection is open before it.
  sqlite3* bare = nullptr;
  sqlite3_stmt* select = nullptr;
  const CString file = fixture.configuration->GetMiniTemplatePath();
  if (sqlite3_open_v2(file.ToUtf8().c_str(), &bare, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(bare, "SELECT component_name, config_name, cost FROM PurchasedComponent", -1, &select,
                         nullptr) != SQLITE_OK) {
    state.SkipWithError("the template copy's purchased components do not read");
    sqlite3_close(bare);
    return;
  }
  std::unordered_map<std::u16string, double> index;
  auto readIndex = [&] {
    CString key;
    while (sqlite3_step(select) == SQLITE_ROW) {
      key = static_cast<const char16_t*>(sqlite3_column_text16(select, 0));
      key += u" [";
      key += static_cast<const char16_t*>(sqlite3_column_text16(select, 1));
      key += u']';
      key.MakeLower();
      index.try_emplace(std::u16string(key.view()), sqlite3_column_double(select, 2));
    }
    sqlite3_reset(select);
  };
  // Read once before the clock, so that its pages are in the connection's cache as the store's connection
  // has them from opening the copy.
  readIndex();
  index.clear();
  std::vector<std::u16string> keys;
  for (int c = 0; c < components; ++c) keys.emplace_back(CString::FromUtf8("part-" + std::to_string(c) + " [default]").GetString());

  double ours = 0, lookups = 0, laterOurs = 0, laterLookups = 0;
  uint64_t rows = 0;
  bool first = true;
  for (auto _ : state) {
    for (Weldment::ModelInterface* part : fixture.configuration->GetPartWrappers()) static_cast<RollupPart*>(part)->customCost = -1;
    const uint64_t before = fixture.configuration->GetPurchasedRowsRead();
    auto start = Clock::now();
    fixture.configuration->RefreshPartComponentCosts();
    const double refresh = Seconds(start);
    ours += refresh;
    rows += fixture.configuration->GetPurchasedRowsRead() - before;
    start = Clock::now();
    if (index.empty()) readIndex();
    double sum = 0;
    for (const auto& key : keys) {
      auto it = index.find(key);
      if (it != index.end()) sum += it->second;
    }
    benchmark::DoNotOptimize(sum);
    const double looked = Seconds(start);
    lookups += looked;
    if (!first) {
      laterOurs += refresh;
      laterLookups += looked;
    }
    first = false;
  }
  sqlite3_finalize(select);
  sqlite3_close(bare);
  const double rounds = static_cast<double>(state.iterations());
  double priced = 0;
  for (Weldment::ModelInterface* part : fixture.configuration->GetPartWrappers())
    if (static_cast<RollupPart*>(part)->source == 3) ++priced;
  state.counters["components_priced"] = priced;
  state.counters["rows_per_lookup"] = static_cast<double>(rows) / rounds / components;
  state.counters["ratio_to_indexed_lookups"] = lookups > 0 ? ours / lookups : 0;
  state.counters["refresh_ms"] = ours / rounds * 1e3;
  // After the first round's read of the table: each refresh against the look-ups alone.
  state.counters["later_rounds_over_lookups"] = laterLookups > 0 ? laterOurs / laterLookups : 0;
}

// The warm time is the mean of some 10-20 ms of rounds, the growth's cold time the median of three passes;
// the table reads the median of five such runs of each size taken in random order among the program's other
// runs. At 5 rounds, 0.04-0.08 ms each at 1,000 instances,
// one run of each size, the growth to 20,000 swung from n^0.81 to n^1.34 for the same build: a busy
// machine's slow spells of a few hundred milliseconds took one size whole and not the next, and the
// smallest size's time itself came in two kinds (0.021 or 0.035 ms at 100 parts) from one run of the
// program to the next.
template <int64_t Instances, int64_t RoundCount>
void RollupSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({100, Instances})
      ->Args({1000, Instances})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(mrvbench::Rounds(RoundCount))
      ->Repetitions(mrvbench::Rounds(5));
}
BENCHMARK(BM_AssemblyRefreshComponentLists)->Apply(RollupSizes<1000, 200>);
BENCHMARK(BM_AssemblyRefreshComponentLists)->Apply(RollupSizes<5000, 50>);
BENCHMARK(BM_AssemblyRefreshComponentLists)->Apply(RollupSizes<20000, 13>);
BENCHMARK(BM_AssemblyRecalculate)->Apply(RollupSizes<1000, 200>);
BENCHMARK(BM_AssemblyRecalculate)->Apply(RollupSizes<5000, 50>);
BENCHMARK(BM_AssemblyRecalculate)->Apply(RollupSizes<20000, 13>);
// Five runs too, their median read: in random order among the roll-up's runs, one of them alone met the
// cache a 20,000-instance run left behind.
BENCHMARK(BM_AssemblyPurchasedPriceRefresh)
    ->Apply(mrvbench::GrowthSizes<1000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

// The runs in random order (see RollupSizes); a command line's own choice comes after and wins.
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
