// The curves a ray probe hit, by their end points, taken out of the pool chain by chain. A chain starts
// at the first curve left in the pool and grows at its free end only: the first curve left (in pool
// order) whose end or start point meets the free end (each component within 1e-5, `mvuVec3d::operator==`)
// is appended, and the free end moves to that curve's other point. A curve that reports itself closed is a
// chain of its own when it starts one; a chain ends when its free end is back at its start or nothing
// continues it. End points sit in a grid of cells twice the tolerance wide, so finding the next curve
// looks at a few cells instead of rescanning the pool: hit sets of thousands of curves chain in linear
// time, with the same chains a rescan would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mvuVec3d.h"

namespace Weldment {

struct CurveEnds {
  mvuVec3d start;
  mvuVec3d end;
  bool closed = false;
};

class CurveChainPool {
 public:
  explicit CurveChainPool(std::vector<CurveEnds> curves);

  bool Empty() const { return m_left == 0; }
  // Takes the next chain out of the pool: positions in the list given, in chain order. Empty when the
  // pool is.
  std::vector<size_t> BuildChain();

 private:
  struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
  };
  struct CellKeyHash {
    size_t operator()(const CellKey& key) const;
  };
  // One end point of a curve in a cell; the entries of a cell stay in pool order.
  struct CellEntry {
    size_t curve;
    bool atEnd;
  };

  const mvuVec3d& PointOf(const CellEntry& entry) const;
  void Place(size_t curve, bool atEnd);
  // The first curve left in the pool that meets `point` at either end; npos when none.
  size_t FindContinuation(const mvuVec3d& point);
  // The first live entry of the cell meeting `point`; removed curves met on the way are dropped from it.
  size_t FirstMatchIn(std::vector<CellEntry>& cell, const mvuVec3d& point);
  void Take(size_t curve);

  std::vector<CurveEnds> m_curves;
  std::vector<bool> m_taken;
  size_t m_left = 0;
  size_t m_next = 0;  // no curve before it is left
  std::unordered_map<CellKey, std::vector<CellEntry>, CellKeyHash> m_cells;
  // End points too far out for a cell number (huge or not finite): compared one by one.
  std::vector<CellEntry> m_outside;
};

}  // namespace Weldment
