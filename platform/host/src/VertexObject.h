// A vertex of a host body.
#pragma once

#include "BodyObject.h"

namespace host {

class VertexObject final : public GeometryObject<Morvhost::IVertex> {
 public:
  VertexObject(BodyObject* body, int id);
  HRESULT GetPoint(double* xyz) override;
  HRESULT CheckConnected() const override { return m_child.Body()->CheckConnected(); }

 private:
  BodyChild m_child;
  int m_id;
};

}  // namespace host
