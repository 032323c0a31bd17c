// The block facing analysis of a part with N faces (the block's six and N - 6 planar steps spread over the
// six sides, none at the allowance), timed with its host distance queries counted, against a plain loop
// over the same faces that asks each its kind and normal (ratio_to_face_loop): the least host work any
// analysis of the faces does. Both are timed by the thread's processor time.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "HostModelCalls.h"
#include "MachiningHostCalls.h"
#include "StockBodyManagerInterface.h"
#include "mvmFacingManager.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

// The thread's processor time: the machine is shared, and wall-clock rounds swing with its load.
struct FacingAnalysisClock {
  // Gives seconds that mean something only as the difference of two readings on the same thread;
  // work that a call hands to another thread is not counted.
  static double now() {
    timespec at{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) * 1e-9;
  }
};
double FacingAnalysisSeconds(double start) { return FacingAnalysisClock::now() - start; }

// Block stock with 2 mm on every side, its faces those of a modeller box.
class BenchStock : public Weldment::StockBodyManagerInterface {
 public:
  CComPtr<Morvhost::IBody> body;
  mvuVec3d allowance{0.002, 0.002, 0.002};
  // The corners are those of the part, not of the stock: with the allowance on both sides the
  // stock measures 0.1 + 2 * 0.002 = 0.104 by 0.064 by 0.024. GetStockSize and the box made in
  // BM_FacingAnalysis repeat these figures, so a change to one has to be made in all.
  mvuVec3d low{0, 0, 0}, high{0.1, 0.06, 0.02};
  int32_t GetFaceCount() override {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(body, faces);
    return static_cast<int32_t>(faces.size());
  }
  // Detach passes each reference on to the caller, who has to release it. If the body has fewer
  // than count faces, the slots left over in out stay as they were.
  void GetFaces(int32_t count, Morvhost::IFace2** out) override {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(body, faces);
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(faces.size()); ++i) out[i] = faces[i].Detach();
  }
  void GetMinusOffsets(mvuVec3d& value) override { value = allowance; }
  void GetPlusOffsets(mvuVec3d& value) override { value = allowance; }
  void GetStockSize(mvuVec3d& value) override { value = mvuVec3d(0.104, 0.064, 0.024); }
  void GetAxisDirection(mvuVec3d& value) override { value = mvuVec3d(); }
  void GetAxisPoint(mvuVec3d& value) override { value = mvuVec3d(); }
  void GetBodySize(mvuVec3d& value) override { value = mvuVec3d(0.1, 0.06, 0.02); }
  void GetBoundingBox(mvuVec3d& minimum, mvuVec3d& maximum) override {
    minimum = low;
    maximum = high;
  }
};

// Appends faceCount - 6 faces to the built block; a count of 6 or less returns the block as built.
host::GeomBody SteppedBlock(int faceCount) {
  host::GeomBody block = host::TestModelBuilder().Block("Part", {0, 0, 0}, {0.1, 0.06, 0.02}).Build().bodies[0];
  for (int i = 0; i + 6 < faceCount; ++i) {
    // The sides go round as +x, -x, +y, -y, +z, -z, so side / 2 picks the axis and an even side
    // faces its positive end. For i = 7 the side is 1 and the inset 0.0002: a face at x = 0.0002
    // with its normal along -x.
    const int side = i % 6;
    const double sign = side % 2 == 0 ? 1.0 : -1.0;
    // The whole-number division moves the inset on after each turn of six, so no two steps on one
    // side share a plane. With 1000 faces the last i is 993 and the inset 1e-4 * 166 = 0.0166,
    // still within the 0.02 thickness.
    const double inset = 1e-4 * (i / 6 + 1);
    host::Vec3 normal, lo{0.01, 0.01, 0.005}, hi{0.02, 0.02, 0.01};
    switch (side / 2) {
      case 0:
        normal.x = sign;
        lo.x = hi.x = sign > 0 ? 0.1 - inset : inset;
        break;
      case 1:
        normal.y = sign;
        lo.y = hi.y = sign > 0 ? 0.06 - inset : inset;
        break;
      default:
        normal.z = sign;
        lo.z = hi.z = sign > 0 ? 0.02 - inset : inset;
        break;
    }
    host::GeomEdge edge;
    // Taken before the push, so each step gets an id one higher than the last; the face's loop
    // names the edge by it.
    edge.id = static_cast<int>(block.edges.size()) + 100;
    edge.start = lo;
    edge.end = hi;
    block.edges.push_back(edge);
    host::GeomFace face;
    face.id = static_cast<int>(block.faces.size()) + 100;
    face.normal = normal;
    face.origin = lo;
    face.area = 1e-4;
    face.loops.push_back(host::GeomLoop{true, {edge.id}});
    block.faces.push_back(face);
  }
  return block;
}

void BM_FacingAnalysis(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(host::TestModelBuilder().Body(SteppedBlock(count)).Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  CComPtr<Morvhost::IBody> body;
  ULONG fetched = 0;
  bodies->Next(1, &body, &fetched);
  auto stock = std::make_unique<BenchStock>();
  // The box has to agree with BenchStock's figures: 0.05 -/+ 0.052 gives x from -0.002 to 0.102,
  // and a base at z = -0.002 with height 0.024 ends at 0.022, which is 2 mm beyond the part each
  // way.
  stock->body = Weldment::CreateTemporaryBoxBody(app, mvuVec3d(0.05, 0.03, -0.002), mvuVec3d(0, 0, 1), 0.104, 0.064,
                                                 0.024);
  // The lambda holds app by reference, so app has to stay alive and set for as long as the manager
  // may ask for it.
  Weldment::mvmFacingManager manager([&app] { return CComPtr<Morvhost::IMorvApp>(app.p); });

  double analysis = 0, plain = 0;
  size_t queries = 0, faced = 0, plainFaces = 0;
  for (auto _ : state) {
    auto start = FacingAnalysisClock::now();
    benchmark::DoNotOptimize(manager.Analyze(model, body, stock.get()));
    analysis += FacingAnalysisSeconds(start);
    queries = manager.GetDistanceQueryCount();
    Weldment::FacingFaceList faces;
    double volume = 0;
    manager.GetSideFaces(Weldment::StockSidePlusZ, faces, volume);
    faced = faces.size();

    start = FacingAnalysisClock::now();
    std::vector<CComPtr<Morvhost::IFace2>> partFaces;
    GetBodyFaces(body, partFaces);
    // Set back to zero in each round, so the faces counter shows one round's count and not a sum.
    plainFaces = 0;
    for (const CComPtr<Morvhost::IFace2>& face : partFaces) {
      // The normal is asked only of faces whose kind is 2, so a face of another kind costs this
      // loop a single host call.
      if (Weldment::GetHostFaceKind(face) == 2 && Weldment::GetFaceNormal(face)) ++plainFaces;
    }
    benchmark::DoNotOptimize(plainFaces);
    plain += FacingAnalysisSeconds(start);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["analysis_ms"] = analysis / rounds * 1e3;
  state.counters["us_per_face"] = analysis / rounds / count * 1e6;
  state.counters["distance_queries"] = static_cast<double>(queries);
  state.counters["faces"] = static_cast<double>(plainFaces);
  state.counters["top_faces"] = static_cast<double>(faced);
  // Both totals cover the same number of rounds, so their quotient is also the ratio of the means.
  state.counters["ratio_to_face_loop"] = plain > 0 ? analysis / plain : 0;
  // ForgetBody takes the body itself, so it comes before the pointer is cleared. The stock's box
  // and the body are then let go before the application closes its documents.
  manager.ForgetBody(body);
  stock.reset();
  body = nullptr;
  app->CloseAll();
}

// If the analysis grows in step with the faces, us_per_face stays level from 100 to 1000; a rise
// shows faster growth.
BENCHMARK(BM_FacingAnalysis)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
