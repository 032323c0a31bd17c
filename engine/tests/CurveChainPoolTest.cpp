// Chaining the curves a ray hit by their end points: closed curves, the 1e-5 tolerance per component,
// the free end only, pool order at forks, loops that close, and the same chains as a plain rescan of
// the pool on large random sets near the tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "CurveChainPool.h"

using Weldment::CurveChainPool;
using Weldment::CurveEnds;

namespace {

using Chains = std::vector<std::vector<size_t>>;

// Makes an open curve, so that the cases only have to give its two end points.
CurveEnds ChainLine(mvuVec3d start, mvuVec3d end) { return {start, end, false}; }

// Takes chains until the pool is empty. BuildChain has to remove at least one curve per call or
// this would not end. The chains hold indices into the given list, so they can be compared
// directly with those of the rescan.
Chains AllChains(const std::vector<CurveEnds>& curves) {
  CurveChainPool pool(curves);
  Chains chains;
  while (!pool.Empty()) chains.push_back(pool.BuildChain());
  return chains;
}

// The pool rescanned from its beginning after every curve taken.
Chains RescannedChains(const std::vector<CurveEnds>& curves) {
  std::vector<size_t> pool;
  for (size_t i = 0; i < curves.size(); ++i) pool.push_back(i);
  Chains chains;
  while (!pool.empty()) {
    // The earliest curve left starts the next chain, which fixes the order of the chains as well
    // as their content.
    const size_t first = pool.front();
    pool.erase(pool.begin());
    std::vector<size_t> chain{first};
    if (!curves[first].closed) {
      const mvuVec3d start = curves[first].start;
      mvuVec3d freeEnd = curves[first].end;
      bool grown = true;
      // Comparing points is done with the tolerance, so a loop counts as closed when it returns
      // close to its start. Testing this before each search stops the chain even if another curve
      // touches that point.
      while (grown && !(freeEnd == start)) {
        grown = false;
        for (auto it = pool.begin(); it != pool.end(); ++it) {
          const CurveEnds& c = curves[*it];
          if (c.end == freeEnd || c.start == freeEnd) {
            // The end point is tested first, so a curve with both ends at the free end is walked
            // towards its start. The pool must decide this the same way to give equal chains.
            freeEnd = c.end == freeEnd ? c.start : c.end;
            chain.push_back(*it);
            pool.erase(it);
            grown = true;
            // Erasing has made the iterator invalid, so the scan must stop here. The next one
            // begins at the front, where a curve passed over before may now fit the new free end.
            break;
          }
        }
      }
    }
    chains.push_back(chain);
  }
  return chains;
}

TEST(CurveChainPool, ChainsCurvesEndToEnd) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const mvuVec3d o(0, 0, 0), x1(1, 0, 0), x2(2, 0, 0), x3(3, 0, 0);
  const struct {
    const char* what;
    std::vector<CurveEnds> curves;
    Chains chains;
  } cases[] = {
      {"a closed curve is a chain of its own, even where a line starts on it",
       {{x1, x1, true}, ChainLine(x1, x2)},
       {{0}, {1}}},
      {"ends less than 1e-5 apart join", {ChainLine(o, x1), ChainLine({1 + 0.9e-5, 0, 0}, x2)}, {{0, 1}}},
      {"a gap above 1e-5 starts a new chain", {ChainLine(o, x1), ChainLine({1 + 1.1e-5, 0, 0}, x2)}, {{0}, {1}}},
      {"the tolerance holds per component, not by distance",
       {ChainLine(o, x1), ChainLine({1 + 0.9e-5, 0.9e-5, -0.9e-5}, x2)},
       {{0, 1}}},
      {"a curve met at its end point is walked backwards",
       {ChainLine(o, x1), ChainLine(x2, x1), ChainLine(x2, x3)},
       {{0, 1, 2}}},
      {"at a fork the first curve in pool order wins",
       {ChainLine(o, x1), ChainLine({5, 5, 5}, {6, 6, 6}), ChainLine(x1, {1, 1, 0}), ChainLine(x1, {1, -1, 0})},
       {{0, 2}, {1}, {3}}},
      {"a loop ends back at its start though a curve still touches it",
       {ChainLine(o, x1), ChainLine(x1, {1, 1, 0}), ChainLine({0, 1, 0}, {1, 1, 0}), ChainLine({0, 1, 0}, o),
        ChainLine(o, {0, 0, 1})},
       {{0, 1, 2, 3}, {4}}},
      {"a chain grows at its free end only", {ChainLine(x1, x2), ChainLine(o, x1)}, {{0}, {1}}},
      {"an end point that is not a number meets nothing",
       {ChainLine(o, {nan, 0, 0}), ChainLine({nan, 0, 0}, x1)},
       {{0}, {1}}},
      {"far-out end points still meet", {ChainLine(o, {1e300, 0, 0}), ChainLine({1e300, 0, 0}, x1)}, {{0, 1}}},
      {"an empty pool gives no chain", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(AllChains(c.curves), c.chains) << c.what;
}

// Random polylines on a lattice, each end point moved by an amount around the tolerance, shuffled and
// turned at random, with closed curves among them: the cells must find exactly what a rescan finds.
TEST(CurveChainPool, SameChainsAsRescanningThePool) {
  // Both ends of a joint are moved separately, so the gap between them is a difference of two
  // entries: 0.99e-5 against 0.4e-5 leaves 0.59e-5 and joins, against -0.6e-5 it is 1.59e-5 and
  // does not.
  const double offsets[] = {0, 0, 0, 0.4e-5, -0.6e-5, 0.99e-5, -1.01e-5, 1.5e-5, 2e-5, -3e-5};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    // Vertices lie 1e-3 apart, far more than the largest gap of 5e-5 between two moved points, so
    // different vertices never meet. With only 343 of them for 3000 curves, forks are common.
    std::uniform_int_distribution<int> lattice(-3, 3), pick(0, 9), coin(0, 9);
    auto vertex = [&] { return mvuVec3d(lattice(random) * 1e-3, lattice(random) * 1e-3, lattice(random) * 1e-3); };
    auto moved = [&](const mvuVec3d& p) {
      return mvuVec3d(p.X() + offsets[pick(random)], p.Y() + offsets[pick(random)], p.Z() + offsets[pick(random)]);
    };
    std::vector<CurveEnds> curves;
    while (curves.size() < 3000) {
      mvuVec3d from = vertex();
      // Each polyline adds twelve curves, so 250 of them fill the set exactly.
      for (int i = 0; i < 12; ++i) {
        const mvuVec3d to = vertex();
        if (coin(random) == 0)
          curves.push_back({moved(from), moved(from), true});
        else
          curves.push_back(coin(random) < 5 ? ChainLine(moved(from), moved(to)) : ChainLine(moved(to), moved(from)));
        from = to;
      }
    }
    // Neighbours of a polyline end up far apart in the pool, so joining them takes a real search
    // and the pool order matters at forks.
    std::shuffle(curves.begin(), curves.end(), random);
    const Chains expected = RescannedChains(curves);
    EXPECT_EQ(AllChains(curves), expected) << "seed " << seed;
    size_t longest = 0;
    for (const auto& chain : expected) longest = std::max(longest, chain.size());
    // Guards the comparison itself: if hardly anything joined, both sides would agree without
    // testing the search.
    EXPECT_GT(longest, 5u) << "the set must chain, not only split";
  }
}

}  // namespace
