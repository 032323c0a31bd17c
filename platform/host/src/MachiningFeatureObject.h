// A recognised machining feature: a hole, milling feature, turning feature, chamfer or fillet, or end cut,
// answering its kind's interface from the recognition run that found it.
#pragma once

#include "GeometryObject.h"
#include "RecognitionSession.h"
#include "host/FeatureDocumentInterface.h"
#include "host/MachiningInterfaces.h"

namespace host {

// Gives all feature kinds one class, which carries every interface and decides at run time which
// of them to answer. Kind and id are fixed at construction and select a record in the shared
// recognition session. The private finders turn them into a record pointer, or null when the kind
// differs, and the public getters build on that. Method names that several interfaces share, such
// as GetFaceCount, therefore have a single body that serves whichever kind the object has.
class MachiningFeatureObject final
    : public GeometryObject<MVInternalLib::IMachiningFeatureHole, MVInternalLib::IMachiningMillingFeature,
                            MVInternalLib::IMachiningTurningFeature, MVInternalLib::IMachiningFeatureChamfer,
                            MVInternalLib::IWeldmentEndCutFeature, MVInternalLib::IRecognizedItem,
                            MVInternalLib::IMachiningFeatureDocument> {
 public:
  // Each value pairs with one finder below and with the interfaces that QueryInterface allows; a
  // new kind needs both.
  enum class Kind { Hole, Milling, Turning, Chamfer, EndCut };

  MachiningFeatureObject(std::shared_ptr<RecognitionSession> session, Kind kind, int id);
  // Goes through one fixed base, so the address is the same for every kind. QueryInterface relies
  // on this for IUnknown and IDispatch.
  IDispatch* AsDispatch() { return static_cast<MVInternalLib::IMachiningFeatureHole*>(this); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override;

  // Shared names: each answers for the kind of this object.
  HRESULT GetFaceCount(long* count) override;
  // Fails for end cuts, which have no face list, after nulling the entries.
  HRESULT GetFaces(long count, Morvhost::IFace2** faces) override;
  HRESULT GetRemovalBodyId(long* id) override;
  HRESULT GetDepth(double* depth) override;
  HRESULT GetId(long* id) override;
  HRESULT GetDirection(double* x, double* y, double* z) override;

  // IRecognizedItem, answered by holes (also sub-holes) and milling features: the id; no members.
  HRESULT IsChamfer(VARIANT_BOOL* chamfer) override;
  HRESULT GetMemberCount(long* count) override;
  // The caller supplies an array of count entries, all of which come back null.
  HRESULT GetMembers(long count, MVInternalLib::IRecognizedItem** members) override;
  // IMachiningFeatureHole
  HRESULT GetVolumeId(long* id) override;
  HRESULT GetAxis(double* x, double* y, double* z) override;
  HRESULT GetHoleType(long* type) override;
  HRESULT GetCounterDiameter(double* diameter) override;
  HRESULT GetCounterDepth(double* depth) override;
  HRESULT GetDiameter(double* diameter) override;
  HRESULT GetNoProfileCut(VARIANT_BOOL* flag) override;
  HRESULT IsTapped(VARIANT_BOOL* tapped) override;
  HRESULT GetThreadDiameter(double* diameter) override;
  HRESULT IsCompound(VARIANT_BOOL* compound) override;
  HRESULT GetSubFeatureCount(long* count) override;
  // Entries past the last sub-hole come back null; GetSubFeatureCount gives the size needed.
  HRESULT GetSubFeatures(long count, MVInternalLib::IMachiningFeatureHole** holes) override;
  // IMachiningMillingFeature
  HRESULT GetCornerRadius(double* radius) override;
  HRESULT GetFloorRadius(double* radius) override;
  HRESULT IsOpen(VARIANT_BOOL* open) override;
  HRESULT GetMillingType(long* type) override;
  HRESULT GetSecondRadius(double* radius) override;
  // IMachiningTurningFeature
  HRESULT GetSecondBodyId(long* id) override;
  HRESULT GetOuterRadius(double* radius) override;
  HRESULT GetTurningKind(long* kind) override;
  HRESULT GetTurningType(long* type) override;
  HRESULT GetNestedHoleId(long* id) override;
  HRESULT GetGrooveLength(double* length) override;
  HRESULT GetGrooveInteger(long* value) override;
  // IMachiningFeatureChamfer
  HRESULT GetApproachDirection(double* x, double* y, double* z) override;
  // IWeldmentEndCutFeature
  HRESULT GetCutLength(double* length) override;
  HRESULT GetCutArea(double* area) override;
  // IMachiningFeatureDocument, answered by milling features
  HRESULT SetModelDocument(Morvhost::IModelDocument* document) override;
  HRESULT GetModelDocument(Morvhost::IModelDocument** document) override;

 private:
  // The finders return null for another kind or an unknown id, so test the result before use.
  const RecognisedHole* Hole() const;
  const RecognisedMilling* Milling() const;
  const RecognisedTurning* Turning() const;
  const RecognisedChamfer* Chamfer() const;
  const RecognisedEndCut* EndCut() const;
  const std::vector<int>* FaceIds() const;

  // Shared with the recogniser: a feature keeps its records after the recogniser has dropped the
  // session or started another.
  std::shared_ptr<RecognitionSession> m_session;
  Kind m_kind;
  int m_id;
  CComPtr<Morvhost::IModelDocument> m_document;  // a milling feature's, as handed over
};

}  // namespace host
