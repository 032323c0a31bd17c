// The model view of the host's main window: `ModelViewPainter::Draw` of the machined block (its faces
// made into polygons, sorted far to near, shaded, filled and outlined) against bare Cairo filling the
// painter's own triangles, already projected, in one colour (ratio_to_bare_triangles).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/HostApplication.h"
#include "host/ModelViewPainter.h"
#include "BenchClock.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// Each iteration times both drawings back to back into one pixel buffer, so the two totals cover
// the same number of rounds. The camera keeps its default values throughout, which is why the
// projection can be done once, outside the timing.
void BM_ModelViewDraw(benchmark::State& state) {
  constexpr int kWidth = 640, kHeight = 480;
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  // The environment variable, when set, takes precedence over the root compiled in.
  const char* root = std::getenv("MRV_SOURCE_DIR");
  std::string error;
  CComPtr<Morvhost::HostDocument> document = app->OpenDocument(
      CString::FromUtf8(std::string(root ? root : MRV_SOURCE_ROOT) + "/resources/samples/machined-block.mrvprt"), error);
  if (!document) {
    state.SkipWithError(("the sample cannot be opened: " + error).c_str());
    return;
  }
  Morvhost::ModelViewPainter painter;
  painter.Load(document);
  const Morvhost::ViewCamera camera;
  // The same triangles, projected once as the painter projects them (turn, tilt, fit).
  std::vector<host::Vec3> triangles = painter.Triangles();
  // Starting from the first point rather than zero keeps the origin from stretching the box of a
  // model that lies away from it.
  host::Vec3 lo = triangles.empty() ? host::Vec3{} : triangles[0], hi = lo;
  for (const auto& p : triangles) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const double cy = std::cos(camera.yaw), sy = std::sin(camera.yaw), cp = std::cos(camera.pitch), sp = std::sin(camera.pitch);
  const double diagonal = std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) + (hi.z - lo.z) * (hi.z - lo.z));
  // The box diagonal is the same from every angle, so the scale does not depend on the camera:
  // 0.85 * 480 = 408 pixels, or 4.08 pixels per unit for a diagonal of 100.
  const double scale = 0.85 * std::min(kWidth, kHeight) / diagonal;
  std::vector<std::pair<double, double>> flat;
  for (const auto& p : triangles) {
    const double x = p.x * cy - p.y * sy, y = p.x * sy + p.y * cy;
    // Cairo's y grows downwards, hence the minus. The model's origin lands at (320, 240), and
    // depth is dropped because the bare fill does no sorting.
    flat.emplace_back(kWidth / 2.0 + x * scale, kHeight / 2.0 - (p.z * cp + y * sp) * scale);
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  double drawing = 0, bare = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    painter.Draw(reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4, camera);
    drawing += Seconds(start);
    start = Clock::now();
    // The surface borrows the vector's memory, so it is destroyed before the round ends. Its
    // set-up and release count towards the bare time.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.7, 0.75, 0.8);
    // Written as i + 2 < size, the test also holds for an empty list, where size - 2 would wrap
    // round.
    for (size_t i = 0; i + 2 < flat.size(); i += 3) {
      cairo_move_to(cr, flat[i].first, flat[i].second);
      cairo_line_to(cr, flat[i + 1].first, flat[i + 1].second);
      cairo_line_to(cr, flat[i + 2].first, flat[i + 2].second);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    bare += Seconds(start);
  }
  state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
  // Seconds to microseconds per round: 0.5 s over 1,000 rounds gives 500.
  state.counters["draw_us"] = drawing / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio_to_bare_triangles"] = bare > 0 ? drawing / bare : 0;
  document = nullptr;
  app->CloseAll();
}
// The benchmark's own time covers both drawings; draw_us holds the painter's share alone.
BENCHMARK(BM_ModelViewDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
