// A script's loop over the bodies of a part through the automation's late-bound calls: the body list once,
// then per body its name, the body activated by that name and its cost analysis's total read, each call an
// IDispatch::Invoke; next to the same engine calls made directly (the body list, each name, the same lookup
// by name, the activation and the total) on the same part (ratio_to_engine_calls), the best round of each
// side, the two sides taking turns at going first, at three sizes for the growth line. Beyond the dispatch,
// the script side does what its objects promise: each body object makes sure its body is still in the
// configuration's list before it answers (no object reaches a body that is gone), looking where it last found
// it while the list is unchanged, and each body and analysis handed out is a new object. Both sides look the
// name up in the body list's index of names (FindBodyNamed), which asks every body once after the list or a
// body's name changed, so neither side walks the list for each body. What the direct side skips is the
// late-bound call's own work, which the script side cannot: per body four calls, each finding its member by
// name and passing its arguments and result as VARIANTs, the name made a BSTR, two new objects (the body and
// its analysis) with their reference counts, and the body object's check that its body is still listed,
// against two virtual calls and a hashed lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "AutomationFakes.h"
#include "BodyNames.h"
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
      const Weldment::BodyList& bodies = configuration.GetBodies();
      const auto place = Weldment::FindBodyNamed(bodies, name.view());
      if (place == bodies.end()) continue;
      Weldment::BodyInterface* found = *place;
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
