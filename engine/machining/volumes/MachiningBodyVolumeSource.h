// The machined body as the removal-volume matching and the residual volume see it: its volume list and
// kept bodies, its names, its stock solids and the tool bodies of its recognised features. The body makes
// one for each volume update; the kept bodies go back to the body when it ends.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "RemovalVolumeMatcher.h"
#include "ResidualRemovalVolume.h"

namespace Weldment {

class MachiningBody;

class MachiningBodyVolumeSource final : public RemovalVolumeOwner, public ResidualVolumeBody {
 public:
  explicit MachiningBodyVolumeSource(MachiningBody& body);
  ~MachiningBodyVolumeSource() override;
  MachiningBodyVolumeSource(const MachiningBodyVolumeSource&) = delete;
  MachiningBodyVolumeSource& operator=(const MachiningBodyVolumeSource&) = delete;

  // ---- RemovalVolumeOwner ----
  VolumeFeatureList& GetVolumeFeatures() override;
  VolumeBodyMap& GetVolumeBodyMap() override { return m_bodies; }
  bool IsCancelRequested() override;
  bool HasBodyGeometryChanged() override;
  CString NextVolumeName(bool restart) override;
  VolumeFeature* MakeVolumeFeature() override;
  void DestroyVolumeFeature(VolumeFeatureInterface* feature) override;
  void GetPartFaces(HostFaceList& out) override;
  bool IsSameFace(Morvhost::IFace2* a, Morvhost::IFace2* b) override;
  bool FacesCoincide(Morvhost::IFace2* part, Morvhost::IFace2* removal) override;
  CComPtr<Morvhost::IBody> GetHostBody() override;
  bool HasTemplate() override;
  int32_t GetVolumeToolKind() override;
  void SetWholeVolumeRate(double rate) override;
  CString NextMillingVolumeName() override;

  // ---- ResidualVolumeBody ----
  bool HasHostApplication() override;
  CComPtr<Morvhost::IBody> GetPartBody() override;
  void GetSimplifiedFaces(bool keepFillets, HostFaceList& out) override;
  void FileSlotToolBodies(FeatureToolBodyMap& map) override;
  void FileFeatureToolBodies(int32_t stockKind, FeatureToolBodyMap& map) override;
  void MarkFeatureNotMachined(const CString& name, int32_t kind) override;
  void ClearMachinedFeatures() override;
  void GetFillets(std::vector<std::pair<CString, HostFaceList>>& out) override;

  // ---- StockBooleanSource ----
  int32_t GetCostingKind() override;
  CComPtr<Morvhost::IModeller> GetModeller() override;
  // The part's box as the block preview measured it: the faces outside it are the facing features'.
  bool GetBlockStockCorners(mvuVec3d& minimum, mvuVec3d& maximum) override;
  bool GetCylinderStock(CylinderStockGeometry& out) override;
  CComPtr<Morvhost::IBody> GetCustomStockBody() override;
  bool IsSimpleCosting() override;
  bool CountsRadialMargin() override;

 private:
  // Files the tool bodies of machined holes; the names of holes without a usable one go to `unresolved`.
  void FileHoleToolBodies(const std::vector<class mvmHoleInterface*>& holes, bool customStock,
                          FeatureToolBodyMap& map, std::vector<CString>& unresolved);
  bool PocketRecognitionOn();

  MachiningBody& m_body;
  VolumeBodyMap m_bodies;
};

}  // namespace Weldment
