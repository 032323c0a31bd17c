// The curves a ray probe hit, by their end points, taken out of the pool chain by chain. A chain starts
// at the first curve left in the pool and grows at its free end only: the first curve left (in pool
// order) whose end or start point meets the free end (each component within 1e-5, `mvuVec3d::operator==`)
// is appended, and the free end moves to that curve's other point. A curve that reports itself closed is a
// chain of its own when it starts one; a chain ends when its free end is back at its start or nothing
// continues it. End points sit in a grid of cells four times the tolerance wide, so finding the next
// curve looks at a few cells instead of rescanning the pool: hit sets of thousands of curves chain in linear
// time, with the same chains a rescan would give.
#pragma once

#include <cstddef>
#include <cstdint>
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
  // One end point of a curve.
  struct CellEntry {
    uint32_t curve;
    bool atEnd;
  };
  // A cell of the open-addressed table: its end points are m_entries[begin, end), in pool order.
  struct Cell {
    static constexpr uint32_t kUnused = 0xFFFFFFFFu;
    CellKey key{};
    uint32_t begin = kUnused;
    uint32_t end = 0;
    bool Used() const { return begin != kUnused; }
  };

  const mvuVec3d& PointOf(const CellEntry& entry) const;
  size_t SlotOf(const CellKey& key) const;
  // The first curve left in the pool that meets `point` at either end; npos when none.
  size_t FindContinuation(const mvuVec3d& point);
  // The first live entry of entries[begin, end) meeting `point`; taken curves met on the way are dropped
  // from the range, whose end moves back.
  size_t FirstMatchIn(std::vector<CellEntry>& entries, uint32_t begin, uint32_t& end, const mvuVec3d& point);
  void Take(size_t curve);

  std::vector<CurveEnds> m_curves;
  std::vector<char> m_taken;
  size_t m_left = 0;
  size_t m_next = 0;  // no curve before it is left
  std::vector<Cell> m_cells;  // a power of two long
  std::vector<CellEntry> m_entries;
  // End points too far out for a cell number (huge or not finite): compared one by one.
  std::vector<CellEntry> m_outside;
  uint32_t m_outsideEnd = 0;
};

}  // namespace Weldment
