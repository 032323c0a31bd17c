// `BodyRayProbe::ChainCurves` on N curves the host's modeller trimmed by a ray, as a probe gets them: the
// sides of octagons, shuffled and each turned at random, so that every octagon closes into one chain
// whatever order its sides come in. The floor (ratio_to_sorted_chaining) does the same work by the most
// direct means: one pass over the same curves asking each its end points and whether it is closed (the
// host calls the chaining needs), the end points rounded to the tolerance and sorted, and the chains
// walked by halving searches of that array, each chain's curves copied out; it looks a point up in its
// own rounded cell only, where the probe also looks in the neighbouring cells for points within the
// tolerance that round apart. The end-point pass alone is printed beside it (times_endpoint_pass): no
// floor, as it chains nothing. Chaining that grows near linearly keeps both flat from 10 to 10,000
// curves, where a rescan of the pool after every curve taken would grow them with the number of curves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "BodyRayProbe.h"
#include "host/GeometryObjects.h"
#include "host/ModelGeometry.h"
#include "BenchClock.h"
#include "BenchRounds.h"

namespace {

typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

constexpr int kSides = 8;

// ceil(n / 8) octagons of radius 4 mm side by side along x, 1 cm apart; the first n sides are kept.
host::GeomBody OctagonSides(int count) {
  host::GeomBody body;
  body.name = "Edges";
  body.kind = host::BodyKind::Other;
  std::vector<host::GeomEdge> edges;
  std::mt19937 random(7);
  for (int i = 0; i < count; ++i) {
    const int octagon = i / kSides, side = i % kSides;
    auto corner = [&](int k) {
      const double angle = 2 * std::numbers::pi * k / kSides;
      return host::Vec3{octagon * 0.01 + 0.004 * std::cos(angle), 0.004 * std::sin(angle), 0};
    };
    host::GeomEdge edge;
    edge.curve = host::CurveKind::Line;
    edge.start = corner(side);
    edge.end = corner(side + 1);
    if (random() % 2) std::swap(edge.start, edge.end);
    edge.length = std::hypot(edge.end.x - edge.start.x, edge.end.y - edge.start.y);
    edges.push_back(edge);
  }
  std::shuffle(edges.begin(), edges.end(), random);
  for (size_t i = 0; i < edges.size(); ++i) edges[i].id = static_cast<int>(i + 1);
  body.edges = edges;
  body.boxMax = {count / kSides * 0.01 + 0.01, 0.004, 0};
  body.boxMin = {-0.004, -0.004, 0};
  return body;
}

// The floor's chaining: end points rounded to the tolerance, sorted, and searched by halving.
struct SortedEnd {
  int64_t x, y, z;
  uint32_t curve;
  bool atEnd;
  bool operator<(const SortedEnd& o) const {
    return x != o.x ? x < o.x : y != o.y ? y < o.y : z != o.z ? z < o.z : curve < o.curve;
  }
};

size_t SortedChaining(const std::vector<CComPtr<Morvhost::ICurve>>& pool,
                      std::vector<std::vector<CComPtr<Morvhost::ICurve>>>& chains) {
  chains.clear();
  const size_t n = pool.size();
  std::vector<double> points(6 * n);
  std::vector<char> closed(n), taken(n, 0);
  std::vector<SortedEnd> ends;
  ends.reserve(2 * n);
  auto cell = [](double v) { return static_cast<int64_t>(std::llround(v * 1e5)); };
  for (size_t i = 0; i < n; ++i) {
    VARIANT_BOOL isClosed = VARIANT_FALSE;
    pool[i]->GetEndPoints(&points[6 * i]);
    pool[i]->IsClosed(&isClosed);
    closed[i] = isClosed == VARIANT_TRUE;
    for (int e = 0; e < 2; ++e) {
      const double* p = &points[6 * i + 3 * e];
      ends.push_back({cell(p[0]), cell(p[1]), cell(p[2]), static_cast<uint32_t>(i), e == 1});
    }
  }
  std::sort(ends.begin(), ends.end());
  auto next = [&](const double* p) -> size_t {
    const SortedEnd key{cell(p[0]), cell(p[1]), cell(p[2]), 0, false};
    for (auto it = std::lower_bound(ends.begin(), ends.end(), key);
         it != ends.end() && it->x == key.x && it->y == key.y && it->z == key.z; ++it)
      if (!taken[it->curve]) return it->curve;
    return n;
  };
  for (size_t first = 0; first < n; ++first) {
    if (taken[first]) continue;
    taken[first] = 1;
    std::vector<CComPtr<Morvhost::ICurve>> chain{pool[first]};
    const double* start = &points[6 * first];
    const double* free = &points[6 * first + 3];
    auto same = [&](const double* a, const double* b) {
      return cell(a[0]) == cell(b[0]) && cell(a[1]) == cell(b[1]) && cell(a[2]) == cell(b[2]);
    };
    while (!closed[first] && !same(free, start)) {
      const size_t curve = next(free);
      if (curve == n) break;
      taken[curve] = 1;
      chain.push_back(pool[curve]);
      free = same(&points[6 * curve + 3], free) ? &points[6 * curve] : &points[6 * curve + 3];
    }
    chains.push_back(std::move(chain));
  }
  return chains.size();
}

void BM_CurveChains(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // Each timing covers about 10,000 curves, so that the clock's own cost stays out of small pools.
  const int repeats = std::max(1, 10000 / count);
  host::HostGeometry geometry;
  geometry.bodies.push_back(OctagonSides(count));
  std::vector<CComPtr<Morvhost::ICurve>> pool;
  {
    host::GeometryModel model(geometry);
    // The probe chains the curves the modeller trimmed by its ray; a ray from behind every side keeps
    // each whole.
    CComPtr<Morvhost::IModeller> made;
    Morvhost::CreateModeller(nullptr, &made);
    CComQIPtr<Morvhost::IModeller3> modeller(made);
    CComPtr<Morvhost::IRay> ray;
    const double direction[3] = {1, 0, 0}, point[3] = {-1, 0, 0};
    modeller->CreateRayFrom(direction, point, &ray);
    CComPtr<Morvhost::IBody> body;
    model.BodyByName("Edges", &body);
    CComVariant list;
    body->GetEdges(&list);
    LONG upper = -1;
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(list.parray, &i, &item);
      CComQIPtr<Morvhost::IEdge> edge(item);
      CComPtr<Morvhost::ICurve> curve, trimmed;
      edge->GetCurve(&curve);
      modeller->TrimCurveByRays(curve, ray, ray, &trimmed);
      pool.push_back(trimmed);
    }
    body.Release();

    double chaining = 0, pass = 0, sorted = 0;
    size_t chains = 0, sortedChains = 0;
    for (auto _ : state) {
      auto start = Clock::now();
      for (int r = 0; r < repeats; ++r) {
        std::vector<Weldment::BodyRayProbe::Chain> made;
        Weldment::BodyRayProbe::ChainCurves(pool, made);
        chains = made.size();
        benchmark::DoNotOptimize(made.data());
      }
      chaining += Seconds(start);

      start = Clock::now();
      for (int r = 0; r < repeats; ++r) {
        double sum = 0;
        for (const auto& curve : pool) {
          double points[6] = {};
          VARIANT_BOOL closed = VARIANT_FALSE;
          curve->GetEndPoints(points);
          curve->IsClosed(&closed);
          sum += points[0] + points[4] + (closed == VARIANT_TRUE);
        }
        benchmark::DoNotOptimize(sum);
      }
      pass += Seconds(start);

      start = Clock::now();
      for (int r = 0; r < repeats; ++r) {
        std::vector<std::vector<CComPtr<Morvhost::ICurve>>> made;
        sortedChains = SortedChaining(pool, made);
        benchmark::DoNotOptimize(made.data());
      }
      sorted += Seconds(start);
    }
    const double rounds = static_cast<double>(state.iterations()) * repeats;
    state.counters["curves"] = static_cast<double>(pool.size());
    state.counters["chains"] = static_cast<double>(chains);
    state.counters["chaining_us"] = chaining / rounds * 1e6;
    state.counters["times_endpoint_pass"] = pass > 0 ? chaining / pass : 0;
    state.counters["ratio_to_sorted_chaining"] = sorted > 0 ? chaining / sorted : 0;
    if (sortedChains != chains) state.SkipWithError("the floor chained the curves otherwise");
    pool.clear();
  }
}

BENCHMARK(BM_CurveChains)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
