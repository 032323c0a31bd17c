// The curves a ray probe hit, by their end points, taken out of the pool chain by chain.
#include "CurveChainPool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Weldment {

namespace {

constexpr double kChainTolerance = 1e-5;  // that of mvuVec3d::operator==
constexpr double kChainPerCell = 1 / (4 * kChainTolerance);
// Two points that compare equal lie less than a quarter cell apart; the rest of the margin absorbs
// rounding.
constexpr double kChainReach = 0.3;
// Cell borders off round coordinates, so that points on the axes or on a millimetre grid do not all lie
// on a border and make every look-up visit the cells on both sides.
constexpr double kChainShift = 0.3819660112501051;
// Beyond 40,000 km a cell number would carry rounding errors near the reach's margin.
constexpr double kChainCellLimit = 1e12;
constexpr size_t kNoCurve = std::numeric_limits<size_t>::max();
constexpr uint32_t kNoCell = std::numeric_limits<uint32_t>::max();

int64_t ChainFloor(double value) {
  const int64_t truncated = static_cast<int64_t>(value);
  return truncated - (value < static_cast<double>(truncated) ? 1 : 0);
}

bool ChainCellOf(const mvuVec3d& point, int64_t cell[3]) {
  const double values[3] = {point.X(), point.Y(), point.Z()};
  for (int k = 0; k < 3; ++k) {
    const double scaled = values[k] * kChainPerCell + kChainShift;
    if (!(std::fabs(scaled) < kChainCellLimit)) return false;
    cell[k] = ChainFloor(scaled);
  }
  return true;
}

// The cells a point's matches may lie in, per axis. One cell of margin past the limit: a point just inside
// it may still meet one just outside.
bool ChainCellRange(double value, int64_t& low, int64_t& high) {
  const double scaled = value * kChainPerCell + kChainShift;
  if (!(std::fabs(scaled) < kChainCellLimit + 1)) return false;
  low = ChainFloor(scaled - kChainReach);
  high = ChainFloor(scaled + kChainReach);
  return true;
}

size_t ChainCellHash(int64_t x, int64_t y, int64_t z) {
  uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
               static_cast<uint64_t>(z) * 0x165667B19E3779F9ull;
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  return static_cast<size_t>(h);
}

}  // namespace

CurveChainPool::CurveChainPool(std::vector<CurveEnds> curves)
    : m_curves(std::move(curves)), m_taken(m_curves.size(), 0), m_left(m_curves.size()) {
  const size_t points = m_curves.size() * 2;
  size_t size = 16;
  while (size < points) size *= 2;
  m_cells.resize(size);

  // Count the points of each cell, give each cell its range, then place the points in pool order.
  std::vector<uint32_t> cellOfPoint(points, kNoCell);
  for (size_t p = 0; p < points; ++p) {
    const CurveEnds& c = m_curves[p / 2];
    int64_t xyz[3];
    if (!ChainCellOf(p % 2 ? c.end : c.start, xyz)) continue;
    const CellKey key{xyz[0], xyz[1], xyz[2]};
    size_t slot = ChainCellHash(key.x, key.y, key.z) & (size - 1);
    while (m_cells[slot].Used() && !(m_cells[slot].key == key)) slot = (slot + 1) & (size - 1);
    Cell& cell = m_cells[slot];
    cell.begin = 0;
    cell.key = key;
    ++cell.end;
    cellOfPoint[p] = static_cast<uint32_t>(slot);
  }
  uint32_t next = 0;
  for (Cell& cell : m_cells) {
    if (!cell.Used()) continue;
    cell.begin = next;
    next += cell.end;
    cell.end = cell.begin;
  }
  m_entries.resize(next);
  for (size_t p = 0; p < points; ++p) {
    const CellEntry entry{static_cast<uint32_t>(p / 2), p % 2 == 1};
    if (cellOfPoint[p] == kNoCell)
      m_outside.push_back(entry);
    else
      m_entries[m_cells[cellOfPoint[p]].end++] = entry;
  }
  m_outsideEnd = static_cast<uint32_t>(m_outside.size());
}

const mvuVec3d& CurveChainPool::PointOf(const CellEntry& entry) const {
  return entry.atEnd ? m_curves[entry.curve].end : m_curves[entry.curve].start;
}

size_t CurveChainPool::SlotOf(const CellKey& key) const {
  const size_t mask = m_cells.size() - 1;
  for (size_t slot = ChainCellHash(key.x, key.y, key.z) & mask;; slot = (slot + 1) & mask) {
    if (!m_cells[slot].Used()) return kNoCurve;
    if (m_cells[slot].key == key) return slot;
  }
}

void CurveChainPool::Take(size_t curve) {
  m_taken[curve] = 1;
  --m_left;
  while (m_next < m_curves.size() && m_taken[m_next]) ++m_next;
}

size_t CurveChainPool::FirstMatchIn(std::vector<CellEntry>& entries, uint32_t begin, uint32_t& end,
                                    const mvuVec3d& point) {
  uint32_t kept = begin, i = begin;
  size_t found = kNoCurve;
  for (; i < end; ++i) {
    if (m_taken[entries[i].curve]) continue;
    entries[kept++] = entries[i];
    if (PointOf(entries[i]) == point) {
      found = entries[i].curve;
      ++i;
      break;
    }
  }
  if (kept != i) {
    std::move(entries.begin() + i, entries.begin() + end, entries.begin() + kept);
    end -= i - kept;
  }
  return found;
}

size_t CurveChainPool::FindContinuation(const mvuVec3d& point) {
  size_t best = m_outside.empty() ? kNoCurve : FirstMatchIn(m_outside, 0, m_outsideEnd, point);
  int64_t low[3], high[3];
  const double values[3] = {point.X(), point.Y(), point.Z()};
  for (int k = 0; k < 3; ++k)
    if (!ChainCellRange(values[k], low[k], high[k])) return best;  // only far-out points can meet it
  for (int64_t x = low[0]; x <= high[0]; ++x)
    for (int64_t y = low[1]; y <= high[1]; ++y)
      for (int64_t z = low[2]; z <= high[2]; ++z) {
        const size_t slot = SlotOf(CellKey{x, y, z});
        if (slot == kNoCurve) continue;
        const size_t found = FirstMatchIn(m_entries, m_cells[slot].begin, m_cells[slot].end, point);
        if (found < best) best = found;
      }
  return best;
}

std::vector<size_t> CurveChainPool::BuildChain() {
  std::vector<size_t> chain;
  if (Empty()) return chain;
  const size_t first = m_next;
  Take(first);
  chain.push_back(first);
  if (m_curves[first].closed) return chain;

  const mvuVec3d start = m_curves[first].start;
  mvuVec3d freeEnd = m_curves[first].end;
  while (!(freeEnd == start) && !Empty()) {
    const size_t next = FindContinuation(freeEnd);
    if (next == kNoCurve) break;
    Take(next);
    chain.push_back(next);
    // A curve met at its end point is walked backwards.
    freeEnd = m_curves[next].end == freeEnd ? m_curves[next].start : m_curves[next].end;
  }
  return chain;
}

}  // namespace Weldment
