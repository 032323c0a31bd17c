// The specific object of a feature, by its type: sheet-metal data (sheet metal, flat pattern, bends), a
// body folder (cut lists, solid-body folders), a structural member, a weld bead, or a library feature / form
// tool. Answers only the interface of its role; values come from the geometry on each call.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"
#include "host/SheetBlankInterfaces.h"

namespace host {

class FeatureDataObject final
    : public GeometryObject<Morvhost::ISheetMetalFeatureData, Morvhost::IBodyFolder,
                            Morvhost::IStructuralMemberFeatureData, Morvhost::IWeldBead, Morvhost::ILibraryFeatureData,
                            Morvhost::IFlatPatternFeatureData> {
 public:
  enum class Role { SheetMetal, BodyFolder, StructuralMember, WeldBead, Library };

  // The object for the feature (one reference), or null when its type has none.
  static IDispatch* For(const std::shared_ptr<GeometryState>& state, const GeomFeature& feature);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;

  // ISheetMetalFeatureData
  HRESULT GetThickness(double* thickness) override;
  HRESULT GetBendRadius(double* radius) override;
  HRESULT GetFlatPatternSize(double* length, double* width) override;
  HRESULT GetBendCount(long* count) override;
  HRESULT GetBend(long index, double* values) override;
  // IBodyFolder
  HRESULT GetBodyCount(long* count) override;
  HRESULT GetBodies(VARIANT* bodies) override;
  HRESULT GetCutListType(long* type) override;
  HRESULT GetUpdateFlag(short* flag) override;
  HRESULT SetUpdateFlag(long value, short* taken) override;
  HRESULT UpdateFolder(VARIANT_BOOL* done) override;
  // IStructuralMemberFeatureData
  HRESULT GetProfilePath(BSTR* path) override;
  HRESULT GetLength(double* length) override;
  HRESULT GetDirection(double* xyz) override;
  // IWeldBead
  HRESULT GetName(BSTR* name) override;
  HRESULT GetSize(double* size) override;
  HRESULT GetBeadType(long* type) override;
  // ILibraryFeatureData
  HRESULT GetPath(BSTR* path) override;
  HRESULT GetInstanceCount(long* count) override;
  // IFlatPatternFeatureData ("FlatPattern" features)
  HRESULT GetFixedDirection(double* xyz) override;
  HRESULT GetReversed(VARIANT_BOOL* reversed) override;
  HRESULT GetPlane(Morvhost::ISurface** plane) override;
  HRESULT GetFaces(VARIANT* faces) override;

 private:
  FeatureDataObject(const std::shared_ptr<GeometryState>& state, int featureId, Role role);
  GeomFeature* Feature(HRESULT& hr);
  const SheetMetalData* SheetMetal(HRESULT& hr);
  const StructuralMember* Member(HRESULT& hr);
  const WeldBead* Bead(HRESULT& hr);
  std::vector<std::string> FolderBodies(const GeomFeature& f) const;
  // The flat pattern's body and the id of its reference face; null (hr E_FAIL) when there is none.
  const GeomBody* FlatPatternBody(int& referenceFace, HRESULT& hr);

  StateLink m_link;
  int m_featureId;
  Role m_role;
};

}  // namespace host
