// The machined body's rule pass (the refresh of what the rules made, then every rule applied) with 10, 30 and
// 100 fixed-cost rules of one kind on a real machining template, against reading the same rule rows alone
// (the ids of the kind and each rule's parameter row, through the same template). Counters per round:
// pass_ms and read_ms, the template's rule queries of each, the cost operations the rules made, and
// ratio_to_reading_the_rules (pass time over reading time, both measured in the same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchRounds.h"
#include "BenchPartHost.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "MachiningBody.h"
#include "MachiningBodyRules.h"
#include "MachiningTemplateForwarder.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrj.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmMaterialFullInfo.h"

#include "host/TestModelBuilder.h"

namespace {

// A steady clock can't step backwards, so the difference between two readings is a usable duration
// even if the system time is adjusted.
typedef std::chrono::steady_clock RulesClock;
double RulesSeconds(RulesClock::time_point start) {
  return std::chrono::duration<double>(RulesClock::now() - start).count();
}

// Counts the rule queries the body makes of its template.
class CountingTemplate : public Weldment::tests::ForwardingMachiningTemplate {
 public:
  using ForwardingMachiningTemplate::ForwardingMachiningTemplate;
  // Only ever grows; a caller takes the value before and after a stretch of work and uses the
  // difference.
  uint64_t queries = 0;
  // The count is of calls, not rows: a reader that goes on to yield 100 rows still adds one, since
  // its GetNext doesn't pass through here.
  Weldment::mvmReader<Weldment::mvcRuleStructureInfo> GetRules() override {
    ++queries;
    return ForwardingMachiningTemplate::GetRules();
  }
  Weldment::mvmReader<Weldment::mvcRuleStructureInfo> GetRulesOfStructure(int32_t kind) override {
    ++queries;
    return ForwardingMachiningTemplate::GetRulesOfStructure(kind);
  }
  Weldment::mvmReader<int32_t> GetRuleIdsOfStructure(int32_t kind) override {
    ++queries;
    return ForwardingMachiningTemplate::GetRuleIdsOfStructure(kind);
  }
  std::unique_ptr<Weldment::mvcRuleParametersInfo> GetRuleParameters(int32_t id) override {
    ++queries;
    return ForwardingMachiningTemplate::GetRuleParameters(id);
  }
  Weldment::mvmReader<Weldment::mvcRuleParametersInfo> GetAllRuleParameters() override {
    ++queries;
    return ForwardingMachiningTemplate::GetAllRuleParameters();
  }
  int32_t GetRuleStructure(int32_t id) override {
    ++queries;
    return ForwardingMachiningTemplate::GetRuleStructure(id);
  }
  CString GetRuleName(int32_t id) override {
    ++queries;
    return ForwardingMachiningTemplate::GetRuleName(id);
  }
  int32_t GetDelimiter() override {
    ++queries;
    return ForwardingMachiningTemplate::GetDelimiter();
  }
};

class RulesBenchBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  // Sets the stock fields directly instead of going through a material choice. The class and
  // material names must equal the first two parts of the rules' parameter values, "Steel;C45;...",
  // and the id must be that of the material stored in the same template.
  void Prepare(std::shared_ptr<Weldment::MachiningTemplateInterface> rules, int32_t materialId) {
    stockType = 1;
    machiningTemplate = std::move(rules);
    stockMaterial.SetClass(0, u"Steel");
    stockMaterial.SetMaterial(materialId, u"C45");
  }
};

// The template, part and body are set up once, then every round times the pass and the bare read
// back to back on the same counting template. The benchmark's own time covers both halves, so the
// separate figures exist only in the counters.
void BM_BodyRulePass(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  benchparthost::UsePrivateRegistry("bench-rules");
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02});
  benchparthost::BenchPart opened(builder);

  // The deleter hands the manager back to the store's own destroy function rather than to a plain
  // delete.
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(1);
  std::shared_ptr<Weldment::MachiningTemplateInterface> store(
      dynamic_cast<Weldment::MachiningTemplateInterface*>(made.release()));
  // Leaves before the process add-in is set, so there is nothing to reset on this path.
  if (!store) {
    state.SkipWithError("the store made no machining template");
    return;
  }
  Weldment::mvmMaterialFullInfo material;
  material.name = material.specific_name = u"C45";
  material.general_name = u"Steel";
  material.density = 7850.0;
  store->SetMaterial(material, 0, 1);
  for (int i = 0; i < count; ++i) {
    Weldment::mvcRuleStructureInfo rule;
    rule.name.Format(u"Handling %d", i + 1);
    rule.category = 0;
    // The same kind as the one the bare read asks for below; change both together, or the two
    // sides no longer cover the same rules.
    rule.structure = 12;
    store->SetRule(rule);
    Weldment::mvcRuleParametersInfo row;
    // The rule's id is read only after SetRule, so the rule has to be stored before its parameter
    // row.
    row.RuleID = rule.id;
    row.ParameterNumber = 0;
    // The last part differs from rule to rule: the first gets "Steel;C45;1", the tenth
    // "Steel;C45;10".
    row.ParameterValues.Format(u"Steel;C45;%d", i + 1);
    store->SetRuleParameter(row);
  }
  auto counting = std::make_shared<CountingTemplate>(store);

  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::SetProcessAddin(&opened.addin);
  double pass = 0, read = 0;
  uint64_t passQueries = 0, readQueries = 0;
  size_t operations = 0;
  {
    // These objects live in an inner block so that they are destroyed, body first and project
    // last, before the process add-in and bridge are set to null.
    Weldment::WeldmentPrj project(&bridge, &opened.addin);
    Weldment::PartDoc part(&opened.sink, CComPtr<Morvhost::IComponent>());
    Weldment::ConfigurationData configuration(1, &part);
    RulesBenchBody body(&configuration, part.GetPersistentIdOfHostBody(opened.hostBody));
    body.Prepare(counting, material.id);
    for (auto _ : state) {
      uint64_t before = counting->queries;
      auto start = RulesClock::now();
      // In the first round no earlier pass has left results to refresh; later rounds refresh what
      // the round before made. The average holds both cases.
      body.GetRules().RefreshRuleResults();
      body.GetRules().ApplyRules();
      pass += RulesSeconds(start);
      passQueries += counting->queries - before;
      // Read after the clock has been stopped; the counter reports the last round's number.
      operations = body.GetFixedCostOperations().size();

      before = counting->queries;
      start = RulesClock::now();
      size_t rows = 0;
      // One query for the ids and one for each id's row: 10 listed rules cost 11 queries, 100 cost
      // 101. A null reader leaves the row count at 0.
      if (auto ids = counting->GetRuleIdsOfStructure(12))
        while (std::unique_ptr<int32_t> id = ids->GetNext())
          if (counting->GetRuleParameters(*id)) ++rows;
      read += RulesSeconds(start);
      readQueries += counting->queries - before;
      benchmark::DoNotOptimize(rows);
    }
    body.ClearFixedCostOperations();
  }
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);

  const double rounds = static_cast<double>(state.iterations());
  state.counters["pass_ms"] = pass / rounds * 1e3;
  state.counters["read_ms"] = read / rounds * 1e3;
  state.counters["pass_template_queries"] = static_cast<double>(passQueries) / rounds;
  state.counters["read_template_queries"] = static_cast<double>(readQueries) / rounds;
  state.counters["cost_operations"] = static_cast<double>(operations);
  // Both sums span the same rounds, so their number cancels out.
  state.counters["ratio_to_reading_the_rules"] = read > 0 ? pass / read : 0;
}

}  // namespace

// The iteration count is fixed because the counters average over the rounds, the first one
// included.
BENCHMARK(BM_BodyRulePass)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
