// An edge of a host body: its curve, length, end vertices and the faces it bounds.
#pragma once

#include "BodyObject.h"
#include "host/GeometryRoleInterfaces.h"

namespace host {

class EdgeObject final : public GeometryObject<Morvhost::IEdge, Morvhost::IEntity, Morvhost::IEdge2> {
 public:
  EdgeObject(BodyObject* body, int id);

  HRESULT GetCurve(Morvhost::ICurve** curve) override;
  HRESULT GetLength(double* length) override;
  HRESULT GetStartVertex(Morvhost::IVertex** vertex) override;
  HRESULT GetEndVertex(Morvhost::IVertex** vertex) override;
  HRESULT GetTwoAdjacentFaces(Morvhost::IFace2** first, Morvhost::IFace2** second) override;
  HRESULT GetBody(Morvhost::IBody** body) override;
  HRESULT GetId(long* id) override;
  HRESULT CheckConnected() const override { return m_child.Body()->CheckConnected(); }
  // IEntity: the component of the body.
  HRESULT GetComponent(Morvhost::IComponent** component) override { return m_child.Body()->GetComponent(component); }
  HRESULT GetEntityList(long option, VARIANT* entities) override;
  // IEdge2 (GeometryEdgeRoles.cpp): parameters by arc length from the start point.
  HRESULT GetEndParameters(double* start, double* end, VARIANT_BOOL* closed) override;
  HRESULT GetLengthBetween(double first, double second, double* length) override;
  HRESULT Evaluate(double parameter, double* xyz) override;
  HRESULT GetRelatedObject(IDispatch** object) override;

 private:
  const GeomEdge* Data(HRESULT& hr);

  BodyChild m_child;
  int m_id;
};

}  // namespace host
