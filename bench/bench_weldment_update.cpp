// BM_WeldmentUpdate/N: N structural members (50, 150 and 500) of one part (tubes with their two end cuts, one
// cut list), each member's weldment body updated from the host once per round: the cut list, the host's
// member data and profile, the recognition of its machined features, the feature lists and the cost run on a
// template of the store in memory. The limit (ratio_to_bare_walk, best round against best round) is the bare
// walk of the same members through the host's interfaces: each body's member type, its member feature and
// profile path, and its cut-list facts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchPartHost.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelCalls.h"
#include "MachiningTemplateInterface.h"
#include "MorvaneBodyManager.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "StructuralMemberProfiles.h"
#include "TemplateManagerInterface.h"
#include "WeldmentBody.h"
#include "WeldmentPrj.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

typedef std::chrono::steady_clock WeldmentClock;
// Elapsed time since start in seconds; the clock is monotonic, so a change of the system time
// cannot distort a round.
double WeldmentSeconds(WeldmentClock::time_point start) {
  return std::chrono::duration<double>(WeldmentClock::now() - start).count();
}

// Drains the host's enumerator into a vector that holds its own reference to each body. A model
// that is no part document leaves the enumerator null, so the loop is skipped and the result is
// empty.
std::vector<CComPtr<Morvhost::IBody>> AllBodies(Morvhost::IModelDocument* model) {
  std::vector<CComPtr<Morvhost::IBody>> out;
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  if (part) part->EnumBodies(-1, &bodies);
  while (bodies) {
    CComPtr<Morvhost::IBody> body;
    ULONG fetched = 0;
    // Either a status other than S_OK or a count of zero ends the walk, so a null body is not
    // stored for an exhausted enumerator.
    if (bodies->Next(1, &body, &fetched) != S_OK || fetched == 0) break;
    out.push_back(body);
  }
  return out;
}

void BM_WeldmentUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  benchparthost::UsePrivateRegistry("bench-weldment-update");
  host::TestModelBuilder builder;
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back("Tube" + std::to_string(i));
    // Members lie 0.1 apart and each is 0.001 longer than the one before, so no two lengths agree:
    // member 3 starts at y = 0.3 with length 1.003.
    builder.Member(names.back(), "C:/profiles/weldment profiles/iso/square tube/40 x 40 x 2.mrvlfp",
                   {0, 0.1 * i, 0}, {1, 0, 0}, 1.0 + 0.001 * i, 0.04, 0.04, 0.002);
  }
  builder.CutList("Tubes", 3, names);
  benchparthost::BenchPart opened(builder);

  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  Weldment::SetProcessAddin(&opened.addin);
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  {
    std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(1);
    // The cast pointer becomes the owner of the same object, so made must let go of it straight
    // after, or it would be deleted twice. If the cast fails, machining is empty and made still
    // deletes the template.
    std::shared_ptr<Weldment::MachiningTemplateInterface> machining(
        dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get()));
    if (machining) made.release();
    Weldment::WeldmentPrj project(&bridge, &opened.addin);
    Weldment::PartDoc part(&opened.sink, CComPtr<Morvhost::IComponent>());
    Weldment::ConfigurationData configuration(1, &part);
    part.GetBodyManager().RefreshCutLists(true);
    const std::vector<CComPtr<Morvhost::IBody>> hostBodies = AllBodies(opened.model);
    std::vector<std::unique_ptr<Weldment::WeldmentBody>> bodies;
    // One body is pushed for each host body in the same order; the bare walk below relies on
    // bodies[i] and hostBodies[i] being the same member.
    for (const CComPtr<Morvhost::IBody>& hostBody : hostBodies) {
      bodies.push_back(
          std::make_unique<Weldment::WeldmentBody>(&configuration, part.GetPersistentIdOfHostBody(hostBody)));
      bodies.back()->UseTemplate(machining, u"");
    }
    // One update of every body before the clock runs keeps the cost of a first update out of the
    // measured rounds.
    for (auto& body : bodies) body->UpdateFromHost(true);

    // Start values far above a real round, so the first measured round replaces them.
    double best = 1e9, bestBare = 1e9;
    size_t walked = 0;
    for (auto _ : state) {
      auto start = WeldmentClock::now();
      for (auto& body : bodies) body->UpdateFromHost(true);
      best = std::min(best, WeldmentSeconds(start));

      start = WeldmentClock::now();
      // The sum restarts each round and only gives the calls' results a use, so the compiler
      // cannot drop them. A body without a member feature adds a path length of zero.
      walked = 0;
      for (size_t i = 0; i < hostBodies.size(); ++i) {
        Morvhost::IBody* hostBody = hostBodies[i];
        const long kind = GetBodyMemberTypeCode(hostBody);
        CComPtr<Morvhost::IFeature> member;
        CString path;
        if (FindMemberFeature(hostBody, member) && member) GetMemberProfilePath(member, path);
        mvuPersistentID folderId;
        CString folderName;
        int32_t members = 1;
        double length = 0.0;
        int32_t structural = 0;
        Weldment::GetBodyCutListInfo(part.GetBodyManager(), bodies[i]->GetPersistentId(), folderId, folderName,
                                     members, length, structural);
        walked += static_cast<size_t>(kind) + static_cast<size_t>(path.GetLength()) + static_cast<size_t>(members);
      }
      benchmark::DoNotOptimize(walked);
      bestBare = std::min(bestBare, WeldmentSeconds(start));
    }
    size_t endCuts = 0;
    for (auto& body : bodies) endCuts += body->GetEndCutFeatures().size();
    state.counters["members"] = static_cast<double>(bodies.size());
    // An average over the bodies found: 100 end cuts on 50 members give 2. Without bodies it
    // reports 0 instead of dividing by zero.
    state.counters["end_cuts_per_member"] = bodies.empty() ? 0 : static_cast<double>(endCuts) / bodies.size();
    state.counters["ms_per_update"] = best * 1e3;
    state.counters["ms_bare"] = bestBare * 1e3;
    state.counters["ratio_to_bare_walk"] = bestBare > 0 ? best / bestBare : 0;
    if (bodies.size() != static_cast<size_t>(count)) state.SkipWithError("the part holds another number of members");
    // The bodies were built on the address of configuration, so they go while it and the part are
    // still alive.
    bodies.clear();
  }
  // The add-in pointer refers to a member of the local opened, so the process-wide pointers are
  // cleared before the locals go, and after the block above has destroyed the objects built on
  // them.
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);
}

BENCHMARK(BM_WeldmentUpdate)->Apply(mrvbench::GrowthSizes<500>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));

}  // namespace

BENCHMARK_MAIN();
