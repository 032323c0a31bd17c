// A script's loop over the bodies of a part through the automation's late-bound calls: the body list once,
// then per body its name, the body activated by that name and its cost analysis's total read, each call an
// IDispatch::Invoke; next to the same engine calls made directly (the body list, each name, the same lookup
// by name, the activation and the total) on the same part (ratio_to_engine_calls), the best round of each
// side, the two sides taking turns at going first, at three sizes for the growth line. Beyond the dispatch,
// the script side does what its objects promise: each body object makes sure its body is still in the
// configuration's list before it answers (no object reaches a body that is gone), looking where it last found
// it while the list is unchanged, and each body and analysis handed out is a new object. The lookup by name is
// a walk on both sides: a body's name may be the host's answer of the moment, and two bodies may answer the
// same name (the members of a cut list answer its name; a body whose name is refreshed only at its updates
// may still answer a name the host has since given another), so a place kept from an earlier lookup and
// checked against the name now still misses an earlier body that took the name since: the first body in
// order that has the name is known only by asking each body before it. That walk is the quadratic part
// both sides share.
#include <benchmark/benchmark.h>

#include <string>

#include "AutomationFakes.h"
#include "BenchRounds.h"
#include "auCostingPart.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"

namespace {

using autotest::Call;

void BM_ScriptBodyLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  autotest::FakePart engine;
  for (int i = 0; i < count; ++i) engine.Add(CString::FromUtf8("Body " + std::to_string(i)).GetString(), 1);
  Weldment::ConfigInterface& configuration = *engine.configuration;
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(&engine));
  double sum = 0.0;
  const auto script = [&] {
    CComVariant bodies = Call(part, u"GetBodies");
    IDispatch** elements = nullptr;
    if (bodies.vt != (VT_ARRAY | VT_DISPATCH) ||
        FAILED(SafeArrayAccessData(bodies.parray, reinterpret_cast<void**>(&elements))))
      return;
    for (int i = 0; i < count; ++i) {
      CComVariant name = Call(elements[i], u"GetName");
      LONG status = 1;
      CComVariant byRef;
      byRef.vt = VT_I4 | VT_BYREF;
      byRef.plVal = &status;
      CComVariant body = Call(part, u"ActivateBody", name, byRef);
      if (body.vt != VT_DISPATCH || !body.pdispVal) continue;
      CComVariant analysis = Call(body.pdispVal, u"GetCostAnalysis");
      if (analysis.vt == VT_DISPATCH && analysis.pdispVal)
        sum += Call(analysis.pdispVal, u"GetTotalCostToManufacture").dblVal;
    }
    SafeArrayUnaccessData(bodies.parray);
    engine.log.clear();
  };
  const auto direct = [&] {
    for (Weldment::BodyInterface* body : Weldment::BodyList(configuration.GetBodies())) {
      const CString name = body->GetName();
      Weldment::BodyInterface* found = nullptr;
      for (Weldment::BodyInterface* candidate : configuration.GetBodies())
        // Compared as the script side compares them, as views unit for unit.
        if (candidate->GetName().view() == name.view()) {
          found = candidate;
          break;
        }
      if (!found) continue;
      engine.ActivateBody(found, true);
      sum += found->GetTotalCost(false, nullptr);
    }
    engine.log.clear();
  };
  double automated = 0.0, bare = 0.0;
  const int rounds = mrvbench::SmokeRun() ? 1 : 5;
  const auto keepBest = [](double& best, int round, const auto& work) {
    const double seconds = mrvbench::BestSeconds(1, work);
    if (round == 0 || seconds < best) best = seconds;
  };
  for (auto _ : state) {
    // Each side goes first in every other round: neither runs only on the caches the other left warm.
    for (int round = 0; round < rounds; ++round) {
      const bool bareFirst = round % 2 == 1;
      if (bareFirst) keepBest(bare, round, direct);
      keepBest(automated, round, script);
      if (!bareFirst) keepBest(bare, round, direct);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["bodies"] = count;
  state.counters["ms_per_loop"] = automated * 1e3;
  state.counters["ratio_to_engine_calls"] = bare > 0 ? automated / bare : 0;
}

BENCHMARK(BM_ScriptBodyLoop)->Apply(mrvbench::GrowthSizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
