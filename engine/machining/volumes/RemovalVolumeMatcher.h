// Matching the host's removal bodies of a machined body to its removal volume features across recosts, so
// that a volume keeps its name and the user's settings: by shape, by the part faces it produces when the
// geometry changed, by a unique overlap, else as a new feature. The work runs on a copy and is committed
// at the end, so a cancel leaves the volumes as they were. Also the first build of the volumes, the
// library-feature suppression around the removal-body query, and the removal rate's units.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <set>
#include <vector>

#include "MachiningBodyInterface.h"
#include "StockBooleans.h"
#include "VolumeBodyMap.h"
#include "VolumeFeature.h"

#include "base/CString.h"

namespace Weldment {

// What the matching needs of the machined body.
class RemovalVolumeOwner {
 public:
  virtual ~RemovalVolumeOwner() = default;
  virtual VolumeFeatureList& GetVolumeFeatures() = 0;
  virtual VolumeBodyMap& GetVolumeBodyMap() = 0;
  virtual bool IsCancelRequested() = 0;
  virtual bool HasBodyGeometryChanged() = 0;
  // The base name of text 3124, a blank and the next number; `restart` first forgets the counter.
  virtual CString NextVolumeName(bool restart) = 0;
  // A new removal volume through the feature factory (key 12); null when the factory makes none.
  virtual VolumeFeature* MakeVolumeFeature() = 0;
  virtual void DestroyVolumeFeature(VolumeFeatureInterface* feature) = 0;
  virtual void GetPartFaces(HostFaceList& out) = 0;
  // The host's identity of two faces, and whether a face of a removal body lies on a part face.
  virtual bool IsSameFace(Morvhost::IFace2* a, Morvhost::IFace2* b) = 0;
  virtual bool FacesCoincide(Morvhost::IFace2* part, Morvhost::IFace2* removal) = 0;
  // For the whole-volume costing and the volumes made from milling features.
  virtual CComPtr<Morvhost::IBody> GetHostBody() { return nullptr; }
  virtual bool HasTemplate() { return false; }
  // -1 when none was chosen.
  virtual int32_t GetVolumeToolKind() { return -1; }
  virtual void SetWholeVolumeRate(double /*rate*/) {}
  // Sets the stored removed volume and lets the material data refresh.
  virtual void SetStoredRemovedVolume(double /*volume*/) {}
  // The base name of text 3235 with the next number.
  virtual CString NextMillingVolumeName() { return NextVolumeName(false); }
};

class RemovalVolumeMatcher {
 public:
  explicit RemovalVolumeMatcher(RemovalVolumeOwner& owner) : m_owner(owner) {}

  // False when the owner's cancel flag stopped it; the volumes are then as they were.
  bool MatchRemovalVolumes(const HostBodyList& removalBodies, bool bodyFlag, double minimumVolume);
  // The first build: one feature per body of at least the minimum volume, numbered from 1 when there are
  // none yet, each given its body's faces. With `rebuild` (the document rebuilds) the volumes there were go
  // first and no faces are taken. A cancel keeps the features made so far.
  void CreateVolumeFeatures(const HostBodyList& bodies, bool bodyFlag, double minimumVolume, bool rebuild = false);

  // One removal volume for the whole host body, named, kept with the host body, appended and priced; null
  // without a template or a feature.
  VolumeFeature* AddWholeVolume();
  // The cost and time of AddWholeVolume's volume, which then goes with every other volume; {-1, 0}
  // without a template or a feature. The machine rate of its pass is kept.
  std::pair<double, double> CostWholeVolume();
  // A removal volume standing for the milling feature's removal body; the milling feature leaves costing.
  VolumeFeature* MakeVolumeFromMilling(mvmMillingFeatInterface* milling);
  // Gives a volume made from a milling feature back to it (link mode 2 only).
  void RemoveVolumeFromMilling(VolumeFeature* volume);

  // Part face -> removal-body face, for every pair that coincides.
  void CollectCoincidentFaces(Morvhost::IBody* removalBody, std::vector<std::pair<CComPtr<Morvhost::IFace2>,
                                                                                  CComPtr<Morvhost::IFace2>>>& out);
  // Among the candidates the only one whose kept body overlaps the removal body; -1 for none or several.
  int32_t FindUniqueOverlap(Morvhost::IBody* removalBody, const std::vector<VolumeFeature*>& candidates);

  // Boolean calls the matching made (for the benchmarks).
  long GetBooleanCalls() const { return m_booleanCalls; }

 private:
  RemovalVolumeOwner& m_owner;
  long m_booleanCalls = 0;
};

// Runs `work` with the body's library features switched off. The suppressions are recorded in one host
// undo record; undoing it restores them, and only a record that holds a suppression is undone, so an
// empty record never costs the user an earlier edit. When the host keeps no record or restores nothing,
// the features are switched on one by one.
class LibraryFeatureSwitch {
 public:
  virtual ~LibraryFeatureSwitch() = default;
  // Answers how many host features were switched off.
  virtual int SuppressAll() = 0;
  virtual void UnsuppressAll() = 0;
  virtual void RefreshHostBody() = 0;
};
void RunWithLibraryFeaturesSuppressed(Morvhost::IModelDocument* model, LibraryFeatureSwitch& features,
                                      const std::function<void()>& work);

// The removal rate per volume, given and answered per cubic unit of the template's units (0 inch, 1
// millimetre), kept per cubic metre; no value for other unit systems.
std::optional<double> RemovalRateToStored(double value, int32_t templateUnits);
double RemovalRateFromStored(double stored, int32_t templateUnits);

}  // namespace Weldment
