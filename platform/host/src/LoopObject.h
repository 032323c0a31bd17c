// A loop of edges bounding a face of a host body.
#pragma once

#include "BodyObject.h"

namespace host {

class LoopObject final : public GeometryObject<Morvhost::ILoop2> {
 public:
  LoopObject(BodyObject* body, int faceId, int index);

  HRESULT IsOuter(VARIANT_BOOL* outer) override;
  HRESULT GetNext(Morvhost::ILoop2** next) override;
  HRESULT GetEdgeCount(long* count) override;
  HRESULT GetEdges(VARIANT* edges) override;
  HRESULT GetFace(Morvhost::IFace2** face) override;
  HRESULT CheckConnected() const override { return m_child.Body()->CheckConnected(); }

 private:
  const GeomLoop* Data(HRESULT& hr);

  BodyChild m_child;
  int m_faceId;
  int m_index;
};

}  // namespace host
