#include "CurveChainPool.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Weldment {

namespace {

constexpr double kChainTolerance = 1e-5;  // that of mvuVec3d::operator==
constexpr double kChainCell = 2 * kChainTolerance;
// Cell numbers stay far inside int64 and exact in a double.
constexpr double kChainCellLimit = 1e15;
constexpr size_t kNoCurve = std::numeric_limits<size_t>::max();

bool ChainCellRange(double value, int64_t& low, int64_t& high) {
  const double scaled = value / kChainCell;
  // Two cells of margin: a point just inside the limit may still meet one just outside it.
  if (!(std::fabs(scaled) < kChainCellLimit + 2)) return false;
  // Two points that compare equal lie less than half a cell apart; the extra quarter absorbs rounding.
  low = static_cast<int64_t>(std::floor(scaled - 0.75));
  high = static_cast<int64_t>(std::floor(scaled + 0.75));
  return true;
}

bool ChainCellOf(const mvuVec3d& point, int64_t cell[3]) {
  const double values[3] = {point.X(), point.Y(), point.Z()};
  for (int k = 0; k < 3; ++k) {
    const double scaled = values[k] / kChainCell;
    if (!(std::fabs(scaled) < kChainCellLimit)) return false;
    cell[k] = static_cast<int64_t>(std::floor(scaled));
  }
  return true;
}

}  // namespace

size_t CurveChainPool::CellKeyHash::operator()(const CellKey& key) const {
  uint64_t h = static_cast<uint64_t>(key.x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(key.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(key.z) + 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

CurveChainPool::CurveChainPool(std::vector<CurveEnds> curves)
    : m_curves(std::move(curves)), m_taken(m_curves.size(), false), m_left(m_curves.size()) {
  m_cells.reserve(m_curves.size() * 2);
  for (size_t i = 0; i < m_curves.size(); ++i) {
    Place(i, false);
    Place(i, true);
  }
}

const mvuVec3d& CurveChainPool::PointOf(const CellEntry& entry) const {
  return entry.atEnd ? m_curves[entry.curve].end : m_curves[entry.curve].start;
}

void CurveChainPool::Place(size_t curve, bool atEnd) {
  const CellEntry entry{curve, atEnd};
  int64_t cell[3];
  if (ChainCellOf(PointOf(entry), cell))
    m_cells[CellKey{cell[0], cell[1], cell[2]}].push_back(entry);
  else
    m_outside.push_back(entry);
}

void CurveChainPool::Take(size_t curve) {
  m_taken[curve] = true;
  --m_left;
  while (m_next < m_curves.size() && m_taken[m_next]) ++m_next;
}

size_t CurveChainPool::FirstMatchIn(std::vector<CellEntry>& cell, const mvuVec3d& point) {
  size_t kept = 0, i = 0, found = kNoCurve;
  for (; i < cell.size(); ++i) {
    if (m_taken[cell[i].curve]) continue;
    cell[kept++] = cell[i];
    if (PointOf(cell[i]) == point) {
      found = cell[i].curve;
      ++i;
      break;
    }
  }
  cell.erase(cell.begin() + static_cast<std::ptrdiff_t>(kept), cell.begin() + static_cast<std::ptrdiff_t>(i));
  return found;
}

size_t CurveChainPool::FindContinuation(const mvuVec3d& point) {
  size_t best = FirstMatchIn(m_outside, point);
  int64_t low[3], high[3];
  const double values[3] = {point.X(), point.Y(), point.Z()};
  for (int k = 0; k < 3; ++k)
    if (!ChainCellRange(values[k], low[k], high[k])) return best;  // only far-out points can meet it
  for (int64_t x = low[0]; x <= high[0]; ++x)
    for (int64_t y = low[1]; y <= high[1]; ++y)
      for (int64_t z = low[2]; z <= high[2]; ++z) {
        auto cell = m_cells.find(CellKey{x, y, z});
        if (cell == m_cells.end()) continue;
        const size_t found = FirstMatchIn(cell->second, point);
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
