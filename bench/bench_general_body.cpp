// The general body's work against its template, on a template of the store in memory.
// BM_GeneralRulePass/N: one check and application of N rules (a third add an operation, a third set the
// markup, a third add a fixed cost, all holding), against the bare queries the pass needs: the rule list
// once and each rule's parameters once (ratio_to_bare_queries; bare_queries beside it).
// BM_TemplateOperationMerge: merging 100 custom-operation rows into a body holding 100 operations made from
// them, against the same number of bare row reads (the row list once, each row by id once;
// ratio_to_bare_reads), with the operations made and destroyed per merge beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "GeneralBody.h"
#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"
#include "BenchClock.h"
#include "BenchRounds.h"

namespace {

using namespace Weldment;
typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

class BenchGeneralBody : public GeneralBody {
 public:
  BenchGeneralBody() : GeneralBody(nullptr, mvuPersistentID()) {}
  double GetPerPartExtraCost() override { return 0.0; }
};

// The engine's texts (the rules' base words, the generated names) through a bridge of its own.
struct BenchTemplate {
  // The bridge is put in place before the operations are registered and the template is made. The
  // manager already exists by then, as member initialisers run before this body.
  BenchTemplate() {
    bridge.engineResources = enginetest::EngineResources();
    SetProcessBridge(&bridge);
    RegisterCustomOperations();
    std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(1);
    // Ownership moves only if the cast succeeds: release() then stops the unique_ptr from deleting
    // the template a second time. If the cast fails, made deletes the object and machining stays
    // null, which both benchmarks check before going on.
    machining.reset(dynamic_cast<MachiningTemplateInterface*>(made.get()));
    if (machining) made.release();
  }
  // The template goes first, while the bridge is still set; the manager follows as a member, after
  // this body has run.
  ~BenchTemplate() {
    machining.reset();
    SetProcessBridge(nullptr);
  }
  // Members are destroyed in reverse order, so the bridge outlasts the manager, and the manager
  // outlasts the template it made.
  FakeBridge bridge;
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<MachiningTemplateInterface> machining;
};

// A stock material with class and material names, so that material conditions can be read.
void NameMaterial(GeneralBody& body) {
  // Writes a material record to one stream and lets the body read it back from another. The fields
  // have no names in the stream, so their order and types have to match what the stock material's
  // Read expects.
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // The version number, which ReadVersion takes off again below before the record itself is
    // read.
    writer << 15;
    // The class and material names have to be the ones the rules carry, "Aluminium;A356", or the
    // rules' conditions would not hold.
    writer << int32_t{3} << int32_t{8} << int32_t{0} << CString() << int32_t{0} << CString(u"Aluminium") << CString()
           << CString(u"A356") << 1.0 << 0.0 << 2000.0 << false << false << false;
    // Flushed before the bytes are taken from the stream, so that nothing is still waiting in the
    // writer.
    writer.Flush();
  }
  std::vector<uint8_t> bytes;
  GetMemoryStreamBytes(memory, &bytes);
  CComPtr<IStream> input;
  CreateMemoryStream(bytes.data(), bytes.size(), &input);
  mvuStreamReader reader(input);
  reader.ReadVersion();
  body.GetStockMaterial()->Read(reader);
}

// Stores the rule first, because its parameter row refers to it by the id that SetRule fills in.
// The values are one text with semicolons between its parts: class, material, then what the rule
// itself needs.
int32_t AddBenchRule(MachiningTemplateInterface& machining, int32_t structure, const CString& name,
                     const CString& values) {
  mvcRuleStructureInfo rule;
  rule.name = name;
  rule.category = 1;
  rule.structure = structure;
  machining.SetRule(rule);
  mvcRuleParametersInfo parameters;
  parameters.RuleID = rule.id;
  parameters.ParameterNumber = 1;
  parameters.ParameterNames = u"Values";
  parameters.ParameterType = 1;
  parameters.ParameterValues = values;
  machining.SetRuleParameter(parameters);
  return rule.id;
}

void BM_GeneralRulePass(benchmark::State& state) {
  const int rules = static_cast<int>(state.range(0));
  BenchTemplate store;
  if (!store.machining) {
    state.SkipWithError("the store made no machining template");
    return;
  }
  MachiningTemplateInterface& machining = *store.machining;
  for (int i = 0; i < rules; ++i) {
    const CString name = CString::FromUtf8("Rule " + std::to_string(i));
    const CString operation = CString::FromUtf8("Operation " + std::to_string(i));
    // Ten rules give four that add an operation (0, 3, 6, 9), three markups (1, 4, 7) and three
    // fixed costs (2, 5, 8).
    switch (i % 3) {
      case 0: {
        CustomOperationInfo row;
        row.name = operation;
        row.type = static_cast<int32_t>(CustomOperationSelectionEnum::Part);
        row.cost = 1.0;
        // The row is stored under the same name the rule gives as its third value, so the rule has
        // an operation to find.
        machining.SetCustomOperation(row);
        AddBenchRule(machining, 1, name, u"Aluminium;A356;" + operation);
        break;
      }
      case 1:
        AddBenchRule(machining, 2, name, u"Aluminium;A356;10;Total Cost");
        break;
      default:
        AddBenchRule(machining, 12, name, u"Aluminium;A356;2.5");
        break;
    }
  }
  BenchGeneralBody body;
  body.UseTemplate(store.machining, u"");
  NameMaterial(body);
  // Applied once before the clock starts, so the first timed round, like those after it, meets a
  // body that has been through its rules.
  body.ApplyRules();

  double pass = 0, bare = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    body.RevalidateRules();
    body.ApplyRules();
    pass += Seconds(start);

    // The bare side makes the same store queries with no checking or applying: the list once, then
    // one query for each id. The lengths are summed so that the parameters read are put to use.
    start = Clock::now();
    size_t read = 0;
    std::vector<int32_t> ids;
    if (auto reader = machining.GetRules()) {
      while (std::unique_ptr<mvcRuleStructureInfo> rule = reader->GetNext()) ids.push_back(rule->id);
    }
    for (int32_t id : ids) {
      if (std::unique_ptr<mvcRuleParametersInfo> parameters = machining.GetRuleParameters(id))
        read += static_cast<size_t>(parameters->ParameterValues.GetLength());
    }
    benchmark::DoNotOptimize(read);
    bare += Seconds(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["pass_ms"] = pass / rounds * 1e3;
  state.counters["bare_ms"] = bare / rounds * 1e3;
  // Worked out, not counted: one query for the list and one for each rule, so 201 for 200 rules.
  state.counters["bare_queries"] = static_cast<double>(rules + 1);
  state.counters["operations"] = static_cast<double>(body.GetCustomOperations().size());
  state.counters["cost_items"] = static_cast<double>(body.GetFixedCostOperations().size());
  state.counters["ratio_to_bare_queries"] = bare > 0 ? pass / bare : 0;
}
BENCHMARK(BM_GeneralRulePass)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));

// The part operations, counted on their way in and out.
CustomOperationFactory::Entry realPartEntry;
// Kept outside the functions because their arguments leave no room to pass a counter in. They run
// on through the whole process, so the benchmark works with differences.
uint64_t partsMade = 0;
uint64_t partsDestroyed = 0;

// Counts the call and passes it on to the entry saved in realPartEntry, which has to be filled
// before an operation is made this way.
CustomOperationInterface* CountedPartCreate(CostEntityInterface* owner) {
  ++partsMade;
  return realPartEntry.create(owner);
}
void CountedPartDestroy(CustomOperationInterface* operation) {
  ++partsDestroyed;
  realPartEntry.destroy(operation);
}
// A copy counts as made, just like a fresh operation, since it too ends in a destroy.
CustomOperationInterface* CountedPartCopy(CustomOperationInterface* source, CostEntityInterface* owner) {
  ++partsMade;
  return realPartEntry.createFrom(source, owner);
}

constexpr int kMergeRows = 100;

void BM_TemplateOperationMerge(benchmark::State& state) {
  BenchTemplate store;
  if (!store.machining) {
    state.SkipWithError("the store made no machining template");
    return;
  }
  MachiningTemplateInterface& machining = *store.machining;
  std::vector<int32_t> ids;
  for (int i = 0; i < kMergeRows; ++i) {
    CustomOperationInfo row;
    row.name = CString::FromUtf8("Finishing " + std::to_string(i));
    row.type = static_cast<int32_t>(CustomOperationSelectionEnum::Part);
    row.cost = 1.0 + i;
    row.always_include = true;
    machining.SetCustomOperation(row);
    // The id is there only after SetCustomOperation has stored the row; the bare reads use it
    // later.
    ids.push_back(row.id);
  }
  CustomOperationFactory::Entry counted;
  counted.create = &CountedPartCreate;
  counted.destroy = &CountedPartDestroy;
  counted.createFrom = &CountedPartCopy;
  // Exchange puts the counting entry in and hands back the one it replaces, which the counting
  // functions call and which is put back at the end.
  realPartEntry = CustomOperationFactory::Instance().Exchange(CustomOperationSelectionEnum::Part, counted);
  double made = 0, destroyed = 0;
  size_t held = 0;
  double merge = 0, bare = 0;
  {
    // The body lives in a block of its own so that it and the operations it holds are gone before
    // the factory's former entry returns.
    BenchGeneralBody body;
    body.UseTemplate(store.machining, u"");
    // This first merge is neither timed nor counted: it fills the body, so that each timed merge
    // meets operations already made from the same rows.
    body.MergeTemplateCustomOperations();
    for (auto _ : state) {
      // Readings from before the merge, so that only its own work is added. A merge that replaced
      // all 100 operations would add 100 to both sums, and one that kept them would add 0.
      const uint64_t madeBefore = partsMade;
      const uint64_t destroyedBefore = partsDestroyed;
      auto start = Clock::now();
      body.MergeTemplateCustomOperations();
      merge += Seconds(start);
      made += static_cast<double>(partsMade - madeBefore);
      destroyed += static_cast<double>(partsDestroyed - destroyedBefore);

      // Reads the same rows with no body involved: the list once, then each of the 100 rows by its
      // id, which makes 101 store calls.
      start = Clock::now();
      double sum = 0;
      if (auto reader = machining.GetCustomOperations()) {
        while (std::unique_ptr<CustomOperationInfo> row = reader->GetNext()) sum += row->cost;
      }
      for (int32_t id : ids) {
        if (std::unique_ptr<CustomOperationInfo> row = machining.GetCustomOperation(id)) sum += row->setup_cost;
      }
      benchmark::DoNotOptimize(sum);
      bare += Seconds(start);
    }
    // Has to be read here, as the body does not exist after the block.
    held = body.GetCustomOperations().size();
  }
  // The factory is shared by the process, and the benchmarks run in random order, so one that runs
  // after this has to find the former entry.
  CustomOperationFactory::Instance().Exchange(CustomOperationSelectionEnum::Part, realPartEntry);
  const double rounds = static_cast<double>(state.iterations());
  state.counters["merge_ms"] = merge / rounds * 1e3;
  state.counters["bare_ms"] = bare / rounds * 1e3;
  state.counters["operations_held"] = static_cast<double>(held);
  state.counters["made_per_merge"] = made / rounds;
  state.counters["destroyed_per_merge"] = destroyed / rounds;
  state.counters["ratio_to_bare_reads"] = bare > 0 ? merge / bare : 0;
}
BENCHMARK(BM_TemplateOperationMerge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
