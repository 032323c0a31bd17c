// The residual removal volume of a machined body (see ResidualRemovalVolume.h).
#include "ResidualRemovalVolume.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "HostBodyBox.h"
#include "HostModelCalls.h"
#include "MachiningHostCalls.h"

namespace Weldment {

using Morvhost::IBody;

namespace residual_volume_detail {

constexpr int32_t kFilletKind = 13;
constexpr double kResidualTiny = 1e-6;
constexpr double kSameVolume = 1e-12;

double LumpVolume(IBody* body) { return GetBodyVolume(body); }

// Equal bounding boxes within 1e-8: the host's own test for a face lying on another.
bool FaceBoxesMatch(Morvhost::IFace2* a, Morvhost::IFace2* b) {
  double boxA[6] = {}, boxB[6] = {};
  if (!GetHostFaceBox(a, boxA) || !GetHostFaceBox(b, boxB)) return false;
  for (int i = 0; i < 6; ++i)
    if (std::fabs(boxA[i] - boxB[i]) > 1e-8) return false;
  return true;
}

// Boxes apart by more than the host's tolerance: the tool cannot take anything from the lump, no Boolean
// needed to know it. A box the host would not give lets the pair through.
bool BoxesApart(const HostBodyBox& a, const HostBodyBox& b) {
  if (!a.known || !b.known) return false;
  for (int k = 0; k < 3; ++k)
    if (a.corners[k] > b.corners[k + 3] + 1e-6 || b.corners[k] > a.corners[k + 3] + 1e-6) return true;
  return false;
}

// Whether the box's extent in x makes an interval of numbers: if not, it is asked of every partner.
bool PlacedInX(const HostBodyBox& box) {
  return box.known && !std::isnan(box.corners[0]) && !std::isnan(box.corners[3]) &&
         box.corners[0] <= box.corners[3] + 1e-6;
}

// The lumps of one subtraction walk, each tool finding the lumps its box may meet through an index of the
// lumps' extents in x: a walk of every lump for every tool grew with the square of the tools, each cut
// leaving more lumps. The tools' boxes are known before the first cut, so the axis is cut at their ends
// into points and the open gaps between them, and each extent (with the tolerance BoxesApart adds to its
// high end) becomes a run of those cells that meets a tool's run exactly when the extents meet. A lump is
// filed by the cell it starts in and in a tree over the cells by the nodes its run covers: a tool asks the
// first for the lumps that start inside its run and walks the second from the cell it starts in for those
// that span it. The lumps are numbered as they come, which keeps the list's order: a cut lump leaves its
// place and its pieces go to the end.
class LumpWalk {
 public:
  LumpWalk(std::vector<HostBodyBox> toolBoxes, const HostBodyList& lumps) : m_tools(std::move(toolBoxes)) {
    for (const HostBodyBox& box : m_tools) {
      if (!PlacedInX(box)) continue;
      m_ends.push_back(box.corners[0]);
      m_ends.push_back(box.corners[3] + 1e-6);
    }
    std::sort(m_ends.begin(), m_ends.end());
    m_ends.erase(std::unique(m_ends.begin(), m_ends.end()), m_ends.end());
    const size_t cells = 2 * m_ends.size() + 1;
    while (m_leaves < cells) m_leaves *= 2;
    m_spanning.resize(2 * m_leaves);
    for (const auto& lump : lumps) Add(lump);
  }

  size_t LiveCount() const { return m_live; }
  IBody* Lump(size_t number) const { return m_lumps[number].body; }

  // The live lumps the tool of `turn` may meet, by number, in the list's order.
  void Visits(size_t turn, std::vector<size_t>& out) {
    out.clear();
    const HostBodyBox& tool = m_tools[turn];
    if (!PlacedInX(tool)) {
      for (size_t number = 0; number < m_lumps.size(); ++number)
        if (m_lumps[number].live) out.push_back(number);
    } else {
      const size_t first = Cell(tool.corners[0]), last = Cell(tool.corners[3] + 1e-6);
      for (size_t node = m_leaves + first; node > 0; node /= 2) TakeLive(m_spanning[node], out);
      for (auto it = m_starts.upper_bound(first); it != m_starts.end() && it->first <= last; ++it)
        out.push_back(it->second);
      TakeLive(m_unplaced, out);
      std::sort(out.begin(), out.end());
    }
    std::erase_if(out, [&](size_t number) { return BoxesApart(tool, m_lumps[number].box); });
  }

  // The lump a tool cut gives its place to the pieces, which go to the end.
  void Replace(size_t number, const HostBodyList& pieces) {
    Filed& cut = m_lumps[number];
    cut.live = false;
    cut.body = nullptr;
    if (cut.filedByStart) m_starts.erase(cut.start);
    --m_live;
    for (const auto& piece : pieces) Add(piece);
  }

  void TakeLumps(HostBodyList& out) {
    out.clear();
    for (auto& lump : m_lumps)
      if (lump.live) out.push_back(std::move(lump.body));
  }

 private:
  struct Filed {
    CComPtr<IBody> body;
    HostBodyBox box;
    bool live = true;
    bool filedByStart = false;
    std::multimap<size_t, size_t>::iterator start;
  };

  // The cell of x: 2k + 1 for the k-th end, 2k for the gap below it.
  size_t Cell(double x) const {
    const auto it = std::lower_bound(m_ends.begin(), m_ends.end(), x);
    const size_t k = static_cast<size_t>(it - m_ends.begin());
    return it != m_ends.end() && *it == x ? 2 * k + 1 : 2 * k;
  }

  void Add(IBody* body) {
    const size_t number = m_lumps.size();
    Filed& lump = m_lumps.emplace_back();
    lump.body = body;
    lump.box = HostBoxOf(body);
    ++m_live;
    if (!PlacedInX(lump.box)) {
      m_unplaced.push_back(number);
      return;
    }
    const size_t first = Cell(lump.box.corners[0]), last = Cell(lump.box.corners[3] + 1e-6);
    lump.start = m_starts.emplace(first, number);
    lump.filedByStart = true;
    for (size_t low = m_leaves + first, high = m_leaves + last + 1; low < high; low /= 2, high /= 2) {
      if (low & 1) m_spanning[low++].push_back(number);
      if (high & 1) m_spanning[--high].push_back(number);
    }
  }

  // Appends the live numbers of `filed`, dropping the dead ones so that each is passed over once.
  void TakeLive(std::vector<size_t>& filed, std::vector<size_t>& out) {
    std::erase_if(filed, [&](size_t number) { return !m_lumps[number].live; });
    out.insert(out.end(), filed.begin(), filed.end());
  }

  std::vector<HostBodyBox> m_tools;
  std::vector<double> m_ends;                   // the tools' ends in x, sorted, each once
  size_t m_leaves = 1;
  std::vector<std::vector<size_t>> m_spanning;  // a tree over the cells: the lumps whose runs cover a node
  std::multimap<size_t, size_t> m_starts;       // the live lumps by the cell their run starts in
  std::vector<size_t> m_unplaced;               // lumps without an interval in x
  std::vector<Filed> m_lumps;
  size_t m_live = 0;
};

// The boxes of the tools of `map`, one a turn: every tool but a missing one has a turn, in the map's order.
std::vector<HostBodyBox> ToolTurnBoxes(const FeatureToolBodyMap& map) {
  std::vector<HostBodyBox> boxes;
  for (const auto& entry : map)
    for (const CComPtr<IBody>& tool : entry.second)
      if (tool) boxes.push_back(HostBoxOf(tool));
  return boxes;
}

}  // namespace residual_volume_detail

using namespace residual_volume_detail;

bool FeatureToolKeyLess::operator()(const FeatureToolKey& a, const FeatureToolKey& b) const {
  const int order = a.first.Compare(b.first.GetString());
  if (order != 0) return order < 0;
  return a.second < b.second;
}

void FileToolBody(FeatureToolBodyMap& map, const CString& name, int32_t kind, IBody* body) {
  map[{name, kind}].push_back(CComPtr<IBody>(body));
}

CComPtr<IBody> ResidualRemovalVolume::BuildBodyFromFaces(StockBooleanSource& source, const HostFaceList& faces) {
  CComPtr<IBody> built;
  if (faces.empty()) return built;
  CComPtr<Morvhost::IModeller> modeller = source.GetModeller();
  if (!modeller) return built;
  std::vector<Morvhost::IFace2*> raw;
  for (const auto& face : faces) raw.push_back(face.p);
  for (long option : {2L, 1L}) {
    try {
      // Only a solid stands for the part: a sheet that encloses nothing would leave the whole stock as
      // residual material.
      if (SUCCEEDED(modeller->CreateBodyFromFaces(static_cast<long>(raw.size()), raw.data(), option, &built)) && built &&
          LumpVolume(built) > 0.0)
        return built;
    } catch (...) {
    }
    built = nullptr;
  }
  return built;
}

bool ResidualRemovalVolume::CollectResidualRemovalVolumes(ResidualVolumeBody& body, HostBodyList& lumps) {
  if (!body.HasHostApplication()) return false;
  FeatureToolBodyMap map;
  CComPtr<IBody> simplified;
  StockRemoval removal;
  const int32_t kind = body.GetCostingKind();
  if (kind == 1) {
    for (bool keepFillets : {false, true}) {
      HostFaceList faces;
      body.GetSimplifiedFaces(keepFillets, faces);
      simplified = BuildBodyFromFaces(body, faces);
      if (!simplified) continue;
      StockBooleans::CutPartFromBlockStock(body, simplified, removal);
      body.FileSlotToolBodies(map);
      break;
    }
  }
  if ((!simplified || kind == 3) && kind != 2) {
    CComPtr<IBody> partBody = body.GetPartBody();
    CComPtr<IBody> partCopy;
    if (partBody) partBody->Copy(&partCopy);
    bool fileTools = true;
    if (partCopy) {
      if (kind == 1) {
        StockBooleans::CutPartFromBlockStock(body, partCopy, removal);
      } else if (kind == 3) {
        StockBooleans::CutPartFromCylinderStock(body, partCopy, removal);
      } else if (kind == 5) {
        StockBooleans::CutPartFromCustomStock(body, partCopy, removal);
        if (!removal.removed) {
          // The stock cannot be cut, or the part takes nothing from it: nothing here is machined.
          body.ClearMachinedFeatures();
          fileTools = false;
        } else {
          MarkFilletsOnBody(body, body.GetCustomStockBody());
        }
      }
    }
    if (fileTools) body.FileFeatureToolBodies(kind, map);
  }
  for (auto& lump : removal.lumps) lumps.push_back(lump);
  if (kind == 5) {
    SubtractFeatureToolBodiesFromCustomStock(body, lumps, map);
  } else {
    std::vector<FeatureToolKey> failed;
    SubtractFeatureToolBodies(body, lumps, map, failed);
    for (const auto& lump : lumps) MarkFilletsOnBody(body, lump);
  }
  return true;
}

void ResidualRemovalVolume::SubtractFeatureToolBodies(ResidualVolumeBody& body, HostBodyList& lumps,
                                                      const FeatureToolBodyMap& map,
                                                      std::vector<FeatureToolKey>& failed) {
  LumpWalk walk(ToolTurnBoxes(map), lumps);
  std::vector<size_t> visits;
  size_t turn = 0;
  for (const auto& [key, tools] : map) {
    bool refused = false;
    for (const CComPtr<IBody>& tool : tools) {
      if (!tool) continue;
      const size_t thisTurn = turn++;
      if (refused) continue;
      // The pieces a tool leaves are its own remainder: cutting the same tool from them again removes
      // nothing on an exact host and only wastes Booleans, so each tool visits the lumps it found.
      walk.Visits(thisTurn, visits);
      for (size_t number : visits) {
        IBody* lump = walk.Lump(number);
        HostBodyList pieces;
        bool nothingRemoved = false;
        const long error = StockBooleans::CutHostBody(tool, lump, pieces, &nothingRemoved);
        if (error != 0) {
          // The feature keeps its costing and user settings; it is marked for the user to look at, and
          // the lump stays whole rather than with a partial answer beside it.
          body.MarkFeatureNotMachined(key.first, key.second);
          failed.push_back(key);
          refused = true;
          break;
        }
        // A cut only takes material away: one piece of the lump's volume is the lump untouched.
        if (nothingRemoved ||
            (pieces.size() == 1 && std::fabs(LumpVolume(pieces.front()) - LumpVolume(lump)) <= kSameVolume))
          continue;  // the tool does not touch this lump: it stays where it is, not appended again
        walk.Replace(number, pieces);
      }
    }
  }
  walk.TakeLumps(lumps);
}

void ResidualRemovalVolume::SubtractFeatureToolBodiesFromCustomStock(ResidualVolumeBody& body, HostBodyList& lumps,
                                                                     const FeatureToolBodyMap& map) {
  std::map<CString, int32_t> notAccounted;
  LumpWalk walk(ToolTurnBoxes(map), lumps);
  std::vector<size_t> visits;
  size_t turn = 0;
  for (const auto& [key, tools] : map) {
    for (const CComPtr<IBody>& tool : tools) {
      if (!tool) continue;
      const size_t thisTurn = turn++;
      const double u = LumpVolume(tool);
      bool accounted = false;
      if (walk.LiveCount() == 0) {
        notAccounted[key.first] = key.second;
        continue;
      }
      walk.Visits(thisTurn, visits);
      for (size_t number : visits) {
        CComPtr<IBody> lump = walk.Lump(number);
        HostBodyList pieces;
        bool nothingRemoved = false;
        const long error = StockBooleans::CutHostBody(tool, lump, pieces, &nothingRemoved);
        if (error != 0) continue;
        if (pieces.size() == 1 &&
            (nothingRemoved || std::fabs(LumpVolume(pieces.front()) - LumpVolume(lump)) <= kSameVolume))
          continue;
        if (pieces.empty()) {
          if (u - LumpVolume(lump) > kResidualTiny) continue;  // the tool reaches past the stock: the lump stays
          accounted = true;
        } else {
          double left = 0.0;
          for (const auto& piece : pieces) left += LumpVolume(piece);
          const double removed = LumpVolume(lump) - left;
          if (removed > kResidualTiny && u - removed > kResidualTiny) continue;
          accounted = true;
        }
        walk.Replace(number, pieces);
      }
      if (!accounted) notAccounted[key.first] = key.second;
    }
  }
  walk.TakeLumps(lumps);
  for (const auto& [name, kind] : notAccounted) body.MarkFeatureNotMachined(name, kind);
}

void ResidualRemovalVolume::MarkFilletsOnBody(ResidualVolumeBody& body, IBody* lump) {
  if (!lump) return;
  std::vector<std::pair<CString, HostFaceList>> fillets;
  body.GetFillets(fillets);
  if (fillets.empty()) return;
  HostFaceList lumpFaces;
  GetBodyFaces(lump, lumpFaces);
  std::set<CString> marked;
  for (const auto& [name, faces] : fillets) {
    bool onLump = faces.empty();
    for (const auto& face : faces) {
      for (const auto& lumpFace : lumpFaces) {
        if (FaceBoxesMatch(face, lumpFace)) {
          onLump = true;
          break;
        }
      }
      if (onLump) break;
    }
    if (onLump && marked.insert(name).second) body.MarkFeatureNotMachined(name, kFilletKind);
  }
}

}  // namespace Weldment
