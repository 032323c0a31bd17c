// A face of a host body: its measures, surface, loops, edges and the features that made it.
#pragma once

#include "BodyObject.h"
#include "host/GeometryRoleInterfaces.h"

namespace host {

// What a measure of many faces reads of each, beside the reference count in the object's first cache line
// (GeometryObjectWith): the body (the face holds a reference on it), the id, and the area last read with
// the version of the body's faces it was read from. With the area in the second line a measure touched two
// lines a face, and at 50,000 faces they no longer stayed in the cache from one measure to the next.
// The version is kept in 32 bits: one past them is not kept at all, so a stale area is never taken.
struct FaceLead {
  FaceLead(BodyObject* owner, int faceId) : body(owner), id(faceId) { body->AddRef(); }
  ~FaceLead() { body->Release(); }
  FaceLead(const FaceLead&) = delete;
  FaceLead& operator=(const FaceLead&) = delete;

  BodyObject* body;
  int id;
  mutable uint32_t areaVersion = 0;  // 0: no area kept
  mutable double area = 0;
};

class FaceObject final : public GeometryObjectWith<FaceLead, Morvhost::IFace2, Morvhost::IEntity, Morvhost::IFace3> {
 public:
  FaceObject(BodyObject* body, int id);
  ~FaceObject() override;
  // Faces come from a pool of their own (FaceObject.cpp).
  static void* operator new(size_t size);
  static void operator delete(void* place, size_t size);

  HRESULT GetBody(Morvhost::IBody** body) override;
  HRESULT GetFeatureCount(long* count) override;
  HRESULT GetFeatures(VARIANT* features) override;
  HRESULT GetLoopCount(long* count) override;
  HRESULT GetLoops(VARIANT* loops) override;
  HRESULT GetFirstLoop(Morvhost::ILoop2** loop) override;
  HRESULT GetEdgeCount(long* count) override;
  HRESULT GetEdges(VARIANT* edges) override;
  HRESULT GetNextFace(Morvhost::IFace2** next) override;
  HRESULT GetArea(double* area) override;
  HRESULT Normal(double* xyz) override;
  HRESULT GetSurface(Morvhost::ISurface** surface) override;
  HRESULT GetBox(double* box) override;
  HRESULT GetFaceKind(long* kind) override;
  HRESULT IsSame(Morvhost::IFace2* other, VARIANT_BOOL* same) override;
  HRESULT GetId(long* id) override;
  HRESULT CheckConnected() const override { return Body()->CheckConnected(); }
  // IEntity: the component of the body.
  HRESULT GetComponent(Morvhost::IComponent** component) override { return Body()->GetComponent(component); }
  HRESULT GetEntityList(long option, VARIANT* entities) override;
  HRESULT GetTessTriangles(VARIANT* triangles) override;
  HRESULT GetMinimumDistance(Morvhost::IFace2* other, double* distance, double* pointHere, double* pointThere,
                             long* status) override;

  // IFace3 (GeometryFaceRoles.cpp): the owning feature object and attribute marks.
  HRESULT GetOwningFeature(Morvhost::IFeature** feature) override;
  HRESULT GetAttributeCount(long* count) override;
  HRESULT AddAttribute(BSTR name) override;
  HRESULT RemoveAttribute(BSTR name) override;
  HRESULT IsReferenceFace(VARIANT_BOOL* yes) override;

  // The face's area as `body` (its body's description, Body()->Data(), which a caller measuring many faces
  // finds once a body) describes it; false, as GetArea fails, when the body or the face is gone.
  bool AreaIn(const GeomBody* body, double& area) const;

  BodyObject* Body() const { return m_lead.body; }
  int Id() const { return m_lead.id; }

 private:
  // The face's description, or null with `hr` telling why.
  const GeomFace* Data(HRESULT& hr);
  std::vector<int> EdgeIds(const GeomFace& face) const;
  std::vector<const GeomFeature*> Features();
};

}  // namespace host
