// What the two face analyses keep per host body and side: the (part face, stock face) pairs of the last
// analysis and of the one before, each under a key (the allowance, or the measured distance), and the
// side's slab volume. Pairs of equal keys are all kept, in the order they were found. Each body's entry
// holds a reference to the body, so that no other body can take its address while the entry lives.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "FacingManagerInterface.h"
#include "mvuVec3d.h"

namespace Weldment {

// The faces of the stock preview's body, one reference each; nulls where the preview gave none.
std::vector<CComPtr<Morvhost::IFace2>> ReadStockFaces(StockBodyManagerInterface& stock);

struct FacingFacePair {
  CComPtr<IDispatch> partFace;
  CComPtr<IDispatch> stockFace;
};

// Key -> pair, smallest key first.
using FacingFaceMap = std::multimap<double, FacingFacePair>;

// Keys within this of zero (and of each other) count as equal.
constexpr double kFacingKeyTolerance = 1e-8;

// A face normal points along a side's direction when every component is within 1e-8 of it.
inline bool FacingNormalMatches(const mvuVec3d& normal, const mvuVec3d& direction) {
  constexpr double tolerance = 1e-8;
  return std::fabs(normal.X() - direction.X()) <= tolerance && std::fabs(normal.Y() - direction.Y()) <= tolerance &&
         std::fabs(normal.Z() - direction.Z()) <= tolerance;
}

template <size_t Sides>
class FacingSideTables {
 public:
  struct Entry {
    CComPtr<Morvhost::IBody> body;
    std::array<FacingFaceMap, Sides> current;
    std::array<FacingFaceMap, Sides> previous;
    std::array<double, Sides> volumes{};
  };

  // The body's entry, made empty when missing.
  Entry& Of(Morvhost::IBody* body) {
    auto [it, made] = m_entries.try_emplace(body);
    if (made) it->second.body = body;
    return it->second;
  }
  void Forget(Morvhost::IBody* body) { m_entries.erase(body); }
  size_t BodyCount() const { return m_entries.size(); }
  void Clear() { m_entries.clear(); }

  // Volumes to 0; the current pairs become the previous ones.
  static void Shift(Entry& entry) {
    entry.volumes.fill(0.0);
    for (size_t side = 0; side < Sides; ++side) {
      entry.previous[side] = std::move(entry.current[side]);
      entry.current[side].clear();
    }
  }

 private:
  std::map<Morvhost::IBody*, Entry> m_entries;
};

// True when the map's smallest key is above the tolerance.
inline bool HasFaceableKey(const FacingFaceMap& pairs) {
  return !pairs.empty() && pairs.begin()->first > kFacingKeyTolerance;
}

// Appends the part faces at the smallest key (and every key within the tolerance of it); nothing when the
// map is empty or the smallest key is zero. Answers whether any was appended.
inline bool AppendFirstKeyFaces(const FacingFaceMap& pairs, FacingFaceList& faces) {
  if (pairs.empty()) return false;
  const double first = pairs.begin()->first;
  if (std::fabs(first) <= kFacingKeyTolerance) return false;
  bool appended = false;
  for (const auto& [key, pair] : pairs) {
    if (std::fabs(key - first) >= kFacingKeyTolerance) break;
    faces.push_back(pair.partFace);
    appended = true;
  }
  return appended;
}

// Both analyses had a faceable first key: the side is not new.
inline bool IsKnownSide(const FacingFaceMap& current, const FacingFaceMap& previous) {
  return !current.empty() && !previous.empty() && std::fabs(current.begin()->first) > kFacingKeyTolerance &&
         std::fabs(previous.begin()->first) > kFacingKeyTolerance;
}

}  // namespace Weldment
