// The residual removal volume of a machined body (see ResidualRemovalVolume.h).
#include "ResidualRemovalVolume.h"

#include <cmath>
#include <set>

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
// needed to know it.
bool BoxesApart(IBody* a, IBody* b) {
  double boxA[6] = {}, boxB[6] = {};
  if (FAILED(a->GetBodyBox(boxA)) || FAILED(b->GetBodyBox(boxB))) return false;
  for (int k = 0; k < 3; ++k)
    if (boxA[k] > boxB[k + 3] + 1e-6 || boxB[k] > boxA[k + 3] + 1e-6) return true;
  return false;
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
  for (const auto& [key, tools] : map) {
    bool refused = false;
    for (const CComPtr<IBody>& tool : tools) {
      if (!tool || refused) continue;
      // The pieces a tool leaves are its own remainder: cutting the same tool from them again removes
      // nothing on an exact host and only wastes Booleans, so each tool visits the lumps it found.
      size_t unvisited = lumps.size();
      for (size_t i = 0; unvisited > 0; --unvisited) {
        if (BoxesApart(tool, lumps[i])) {
          ++i;
          continue;
        }
        HostBodyList pieces;
        bool nothingRemoved = false;
        const long error = StockBooleans::CutHostBody(tool, lumps[i], pieces, &nothingRemoved);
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
            (pieces.size() == 1 && std::fabs(LumpVolume(pieces.front()) - LumpVolume(lumps[i])) <= kSameVolume)) {
          // The tool does not touch this lump: it stays where it is, not appended again.
          ++i;
          continue;
        }
        lumps.erase(lumps.begin() + static_cast<std::ptrdiff_t>(i));
        for (auto& piece : pieces) lumps.push_back(piece);
      }
    }
  }
}

void ResidualRemovalVolume::SubtractFeatureToolBodiesFromCustomStock(ResidualVolumeBody& body, HostBodyList& lumps,
                                                                     const FeatureToolBodyMap& map) {
  std::map<CString, int32_t> notAccounted;
  for (const auto& [key, tools] : map) {
    for (const CComPtr<IBody>& tool : tools) {
      if (!tool) continue;
      const double u = LumpVolume(tool);
      bool accounted = false;
      if (lumps.empty()) {
        notAccounted[key.first] = key.second;
        continue;
      }
      size_t unvisited = lumps.size();
      for (size_t i = 0; unvisited > 0; --unvisited) {
        CComPtr<IBody> lump = lumps[i];
        if (BoxesApart(tool, lump)) {
          ++i;
          continue;
        }
        HostBodyList pieces;
        bool nothingRemoved = false;
        const long error = StockBooleans::CutHostBody(tool, lump, pieces, &nothingRemoved);
        if (error != 0) {
          ++i;
          continue;
        }
        if (pieces.size() == 1 &&
            (nothingRemoved || std::fabs(LumpVolume(pieces.front()) - LumpVolume(lump)) <= kSameVolume)) {
          ++i;
          continue;
        }
        if (pieces.empty()) {
          if (u - LumpVolume(lump) > kResidualTiny) {
            ++i;  // the tool reaches past the stock: the lump stays as it was
            continue;
          }
          accounted = true;
        } else {
          double left = 0.0;
          for (const auto& piece : pieces) left += LumpVolume(piece);
          const double removed = LumpVolume(lump) - left;
          if (removed > kResidualTiny && u - removed > kResidualTiny) {
            ++i;
            continue;
          }
          accounted = true;
        }
        lumps.erase(lumps.begin() + static_cast<std::ptrdiff_t>(i));
        for (auto& piece : pieces) lumps.push_back(piece);
      }
      if (!accounted) notAccounted[key.first] = key.second;
    }
  }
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
