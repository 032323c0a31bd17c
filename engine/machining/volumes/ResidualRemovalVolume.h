// The residual removal volume of a machined body: the lumps of stock that must be removed but that no
// recognised feature accounts for, each priced later as a removal volume. The stock is cut by the part
// (or by a solid built from the part's faces without those of the recognised pockets, holes, chamfers and
// fillets), then every recognised feature's tool body is cut from the lumps. A feature whose tool body
// the host cannot cut is marked not machined and reported, never deleted with its user settings; fillets
// that lie on a residual lump are marked not machined.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "StockBooleans.h"

#include "base/CString.h"

namespace Weldment {

using HostFaceList = std::vector<CComPtr<Morvhost::IFace2>>;
// (feature name, feature kind): ordered by the name (case-sensitive), then the kind.
using FeatureToolKey = std::pair<CString, int32_t>;
struct FeatureToolKeyLess {
  bool operator()(const FeatureToolKey& a, const FeatureToolKey& b) const;
};
using FeatureToolBodyMap = std::map<FeatureToolKey, HostBodyList, FeatureToolKeyLess>;

// Files a tool body under the feature's key (kinds: 3 hole, 5 milling, 7 groove, 8 end profile, 11 chamfer).
void FileToolBody(FeatureToolBodyMap& map, const CString& name, int32_t kind, Morvhost::IBody* body);

// What the residual volume needs of the machined body beyond its stock.
class ResidualVolumeBody : public StockBooleanSource {
 public:
  virtual bool HasHostApplication() = 0;
  virtual CComPtr<Morvhost::IBody> GetPartBody() = 0;
  // The part's faces without those of the recognised pockets (with pocket recognition on), chamfers with
  // a tool body, holes and, unless `keepFillets`, fillets.
  virtual void GetSimplifiedFaces(bool keepFillets, HostFaceList& out) = 0;
  // Slot milling features that are machined or stand as a removal volume, under kind 5.
  virtual void FileSlotToolBodies(FeatureToolBodyMap& map) = 0;
  // The part-copy route's filing: holes, patterned holes, milling features and chamfers, and for
  // cylinder stock (kind 3) end profiles and grooves. Holes without a usable tool body are removed (marked
  // with a custom stock) by the body itself.
  virtual void FileFeatureToolBodies(int32_t stockKind, FeatureToolBodyMap& map) = 0;
  virtual void MarkFeatureNotMachined(const CString& name, int32_t kind) = 0;
  virtual void ClearMachinedFeatures() = 0;
  // Each fillet with its name and faces.
  virtual void GetFillets(std::vector<std::pair<CString, HostFaceList>>& out) = 0;
};

class ResidualRemovalVolume {
 public:
  // Fills `lumps`; false only without a host application.
  static bool CollectResidualRemovalVolumes(ResidualVolumeBody& body, HostBodyList& lumps);
  // Cuts every tool body from the lumps, each tool from the lumps there when its turn came (the pieces a
  // cut leaves go to the end for the next tools), so every walk ends. A feature whose cut the host refuses is marked not machined and
  // its name added to `failed`; its lump stays as it was.
  static void SubtractFeatureToolBodies(ResidualVolumeBody& body, HostBodyList& lumps, const FeatureToolBodyMap& map,
                                        std::vector<FeatureToolKey>& failed);
  static void SubtractFeatureToolBodiesFromCustomStock(ResidualVolumeBody& body, HostBodyList& lumps,
                                                       const FeatureToolBodyMap& map);
  static void MarkFilletsOnBody(ResidualVolumeBody& body, Morvhost::IBody* lump);
  static CComPtr<Morvhost::IBody> BuildBodyFromFaces(StockBooleanSource& source, const HostFaceList& faces);
};

}  // namespace Weldment
