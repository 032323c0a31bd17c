// The turned-stock refit (`PreviewBodyCylinderManager::BuildBody(true)`: axis from the faces, two enclosing
// radii by Boolean bisection, the tessellation scans) on a stepped shaft of N triangles, with the number of
// Booleans asked, against the shaft's radius taken in one plain loop over the same triangle corners
// (ratio_to_analytic). The host tessellates each cylindrical step into 48 triangles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "BenchRounds.h"
#include "PreviewBodyCylinderManager.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

constexpr double kRadius = 0.02;
constexpr double kStep = 0.002;

// Steps along Z of radius kRadius, every second one a groove of 0.9 kRadius; plane caps at both ends.
host::GeomBody SteppedShaft(int steps) {
  // Edge and face ids tie the solid together: step i owns circles 2i+1 (lower) and 2i+2 (upper)
  // and side face i+3, since face ids 1 and 2 are kept for the caps. Changing one numbering means
  // changing the loops that refer to it.
  host::GeomBody body;
  body.name = "Shaft";
  body.kind = host::BodyKind::Other;
  const double length = steps * kStep;
  body.boxMin = {-kRadius, -kRadius, 0};
  body.boxMax = {kRadius, kRadius, length};
  for (int i = 0; i < steps; ++i) {
    // The last step is never a groove, so that both ends match the caps of kRadius. With 20 steps,
    // i = 19 is odd but stays at full radius, next to the full step 18.
    const double r = i % 2 == 1 && i + 1 < steps ? 0.9 * kRadius : kRadius;
    body.volume += std::numbers::pi * r * r * kStep;
    body.area += 2 * std::numbers::pi * r * kStep;
    for (int end = 0; end < 2; ++end) {
      host::GeomEdge edge;
      edge.id = 2 * i + end + 1;
      edge.curve = host::CurveKind::Circle;
      edge.centre = {0, 0, (i + end) * kStep};
      edge.axis = {0, 0, 1};
      edge.radius = r;
      edge.length = 2 * std::numbers::pi * r;
      body.edges.push_back(edge);
    }
    host::GeomFace side;
    side.id = i + 3;
    side.surface = host::SurfaceKind::Cylinder;
    side.normal = {0, 0, 1};
    side.radius = r;
    side.area = 2 * std::numbers::pi * r * kStep;
    side.loops = {{true, {2 * i + 1}}, {false, {2 * i + 2}}};
    body.faces.push_back(side);
  }
  host::GeomFace bottom;
  bottom.id = 1;
  bottom.normal = {0, 0, -1};
  bottom.area = std::numbers::pi * kRadius * kRadius;
  bottom.loops = {{true, {1}}};
  // The top cap keeps the bottom's area and replaces its id, normal, origin and loop; its one edge
  // is the upper circle of the last step, 2 * steps.
  host::GeomFace top = bottom;
  top.id = 2;
  top.normal = {0, 0, 1};
  top.origin = {0, 0, length};
  top.loops = {{true, {2 * steps}}};
  body.faces.push_back(bottom);
  body.faces.push_back(top);
  return body;
}

void BM_CylinderRefit(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  // Integer division rounds down: 1000 gives 20 steps, which is 960 side triangles. The triangles
  // counter therefore reports what was really collected, not the argument.
  const int steps = triangles / 48;
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(host::TestModelBuilder().Body(SteppedShaft(steps)).Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  CComPtr<Morvhost::IBody> body;
  ULONG fetched = 0;
  bodies->Next(1, &body, &fetched);

  // The same corners as one plain array, as the host hands them out.
  std::vector<float> corners;
  {
    CComVariant list;
    body->GetFaces(&list);
    // Starting at -1 leaves the loop below without a pass if the bound can't be read.
    LONG upper = -1;
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(list.parray, &i, &item);
      CComQIPtr<Morvhost::IFace2> face(item);
      CComVariant mesh;
      if (!face || face->GetTessTriangles(&mesh) != S_OK) continue;
      float* data = nullptr;
      SafeArrayAccessData(mesh.parray, reinterpret_cast<void**>(&data));
      // The array is flat, three floats to a corner and nine to a triangle. The copy has to be
      // made before the unaccess, after which the pointer may no longer be used.
      corners.insert(corners.end(), data, data + mesh.parray->rgsabound[0].cElements);
      SafeArrayUnaccessData(mesh.parray);
    }
  }

  PreviewBodyCylinderManager manager;
  manager.Attach(nullptr, app, model, body, true);
  manager.Create();
  double refit = 0, analytic = 0, radius = 0, plainRadius = 0;
  long booleans = 0;
  for (auto _ : state) {
    // The manager's count runs on over its life, so a round's Booleans are the difference. The
    // counter reports the last round's.
    const long before = manager.GetBooleanCount();
    auto start = Clock::now();
    manager.BuildBody(true);
    refit += Seconds(start);
    booleans = manager.GetBooleanCount() - before;
    radius = manager.GetBodyRadius();

    start = Clock::now();
    double reach = 0;
    // The shaft is built around the Z axis, so a corner's distance from it is the hypotenuse of x
    // and y, and z is skipped. The refit has to find that axis itself.
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
      reach = std::max(reach, std::hypot(static_cast<double>(corners[i]), static_cast<double>(corners[i + 1])));
    // Keeps the compiler from dropping the plain loop, which would make the ratio meaningless.
    benchmark::DoNotOptimize(reach);
    plainRadius = reach;
    analytic += Seconds(start);
  }
  // Both sums run over all the iterations, so refit_ms is a mean for one refit. The time the
  // framework prints covers the refit and the plain loop together.
  const double rounds = static_cast<double>(state.iterations());
  state.counters["triangles"] = static_cast<double>(corners.size() / 9);
  state.counters["refit_ms"] = refit / rounds * 1e3;
  state.counters["booleans"] = static_cast<double>(booleans);
  // Compares the last round's two results, so a fast refit that lands on a wrong radius shows up
  // here.
  state.counters["radius_error"] = std::fabs(radius - plainRadius);
  state.counters["ratio_to_analytic"] = analytic > 0 ? refit / analytic : 0;
  // The manager is cleared while its body and document are still open; the body references go
  // next, and only then are the documents closed.
  manager.Clear();
  body = nullptr;
  bodies = nullptr;
  app->CloseAll();
}

BENCHMARK(BM_CylinderRefit)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
