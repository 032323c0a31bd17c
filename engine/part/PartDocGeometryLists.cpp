// The part's geometry as automatic custom operations measure it: the faces, edges and solid bodies of the
// part's visible solid bodies, in the host's order.
#include "PartDoc.h"

#include "HostModelCalls.h"

namespace Weldment {

namespace {

std::vector<CComPtr<Morvhost::IBody>> PartDocVisibleSolidBodies(Morvhost::IModelDocument* document) {
  std::vector<CComPtr<Morvhost::IBody>> bodies, visible;
  EnumeratePartBodies(document, 0, 0, bodies);
  for (CComPtr<Morvhost::IBody>& body : bodies) {
    VARIANT_BOOL shown = VARIANT_FALSE;
    if (SUCCEEDED(body->GetVisible(&shown)) && shown != VARIANT_FALSE) visible.push_back(body);
  }
  return visible;
}

template <class Item>
void PartDocAppendAsDispatch(std::vector<CComPtr<Item>>& items, std::vector<CComPtr<IDispatch>>& out) {
  for (CComPtr<Item>& item : items)
    if (item) out.emplace_back(static_cast<IDispatch*>(item.p));
}

}  // namespace

std::vector<CComPtr<IDispatch>> PartDoc::GetAllFaces() {
  std::vector<CComPtr<IDispatch>> out;
  for (CComPtr<Morvhost::IBody>& body : PartDocVisibleSolidBodies(m_hostDocument)) {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(body, faces);
    PartDocAppendAsDispatch(faces, out);
  }
  return out;
}

std::vector<CComPtr<IDispatch>> PartDoc::GetAllEdges() {
  std::vector<CComPtr<IDispatch>> out;
  for (CComPtr<Morvhost::IBody>& body : PartDocVisibleSolidBodies(m_hostDocument)) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetEdges(body, edges);
    PartDocAppendAsDispatch(edges, out);
  }
  return out;
}

std::vector<CComPtr<IDispatch>> PartDoc::GetAllFacesAndEdges() {
  std::vector<CComPtr<IDispatch>> out = GetAllFaces();
  std::vector<CComPtr<IDispatch>> edges = GetAllEdges();
  out.insert(out.end(), edges.begin(), edges.end());
  return out;
}

std::vector<CComPtr<IDispatch>> PartDoc::GetAllSolidBodies() {
  std::vector<CComPtr<Morvhost::IBody>> bodies = PartDocVisibleSolidBodies(m_hostDocument);
  std::vector<CComPtr<IDispatch>> out;
  PartDocAppendAsDispatch(bodies, out);
  return out;
}

}  // namespace Weldment
