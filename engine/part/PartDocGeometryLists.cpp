// The part's geometry as automatic custom operations measure it: the faces, edges and solid bodies of the
// part's visible solid bodies, in the host's order.
#include "PartDoc.h"

#include "HostSelection.h"

namespace Weldment {

std::vector<CComPtr<IUnknown>> PartDoc::GetAllFaces() { return ::CollectPartFaces(m_hostModel); }

std::vector<CComPtr<IUnknown>> PartDoc::GetAllEdges() { return ::CollectPartEdges(m_hostModel); }

std::vector<CComPtr<IUnknown>> PartDoc::GetAllFacesAndEdges() {
  std::vector<CComPtr<IUnknown>> out = GetAllFaces();
  std::vector<CComPtr<IUnknown>> edges = GetAllEdges();
  out.insert(out.end(), edges.begin(), edges.end());
  return out;
}

std::vector<CComPtr<IUnknown>> PartDoc::GetAllSolidBodies() { return ::CollectPartBodies(m_hostModel); }

}  // namespace Weldment
