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
void PartDocAppendEntities(std::vector<CComPtr<Item>>& items, std::vector<CComPtr<IUnknown>>& out) {
  for (CComPtr<Item>& item : items)
    if (item) out.emplace_back(static_cast<IUnknown*>(item.p));
}

}  // namespace

std::vector<CComPtr<IUnknown>> PartDoc::GetAllFaces() {
  std::vector<CComPtr<IUnknown>> out;
  for (CComPtr<Morvhost::IBody>& body : PartDocVisibleSolidBodies(m_hostDocument)) {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(body, faces);
    PartDocAppendEntities(faces, out);
  }
  return out;
}

std::vector<CComPtr<IUnknown>> PartDoc::GetAllEdges() {
  std::vector<CComPtr<IUnknown>> out;
  for (CComPtr<Morvhost::IBody>& body : PartDocVisibleSolidBodies(m_hostDocument)) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetEdges(body, edges);
    PartDocAppendEntities(edges, out);
  }
  return out;
}

std::vector<CComPtr<IUnknown>> PartDoc::GetAllFacesAndEdges() {
  std::vector<CComPtr<IUnknown>> out = GetAllFaces();
  std::vector<CComPtr<IUnknown>> edges = GetAllEdges();
  out.insert(out.end(), edges.begin(), edges.end());
  return out;
}

std::vector<CComPtr<IUnknown>> PartDoc::GetAllSolidBodies() {
  std::vector<CComPtr<Morvhost::IBody>> bodies = PartDocVisibleSolidBodies(m_hostDocument);
  std::vector<CComPtr<IUnknown>> out;
  PartDocAppendEntities(bodies, out);
  return out;
}

}  // namespace Weldment
