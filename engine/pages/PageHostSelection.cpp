// The host selection as the custom-operation pages drive it.
#include "PageHostSelection.h"

#include "HostModelCalls.h"
#include "ModelInterface.h"

namespace Weldment {

namespace pageselection {

namespace {

// The host raises its selection notification for our own select-all; that is no edit of the part.
constexpr int32_t kSelectionNotification = 5;
// Solid bodies of the part.
constexpr long kSolidBodies = 0;

// Replaces the host selection with whatever `collect` appends for each solid body. Without a
// document nothing happens; without a host document or bodies the list stays empty and the old
// selection is still cleared.
template <class Collect>
void SelectCollected(ModelInterface* document, Collect collect) {
  if (!document) return;
  CComPtr<Morvhost::IModelDocument> host;
  document->GetModelDoc(host);
  std::vector<CComPtr<IUnknown>> objects;
  if (host) {
    std::vector<CComPtr<Morvhost::IBody>> bodies;
    EnumeratePartBodies(host, kSolidBodies, 0, bodies);
    for (const CComPtr<Morvhost::IBody>& body : bodies) collect(body, objects);
  }
  // Suppress and resume must stay paired around both the clear and the select, so no early return
  // belongs between them.
  document->SuppressNotification(kSelectionNotification);
  document->ClearHostSelection();
  if (!objects.empty()) document->SelectHostEntities(objects);
  document->ResumeNotification(kSelectionNotification);
}

}  // namespace

// Unlike the select-all functions, this clears without suppressing the selection notification.
void Clear(ModelInterface* document) {
  if (document) document->ClearHostSelection();
}

// Without a document the result is an empty list, so callers can loop over it without a check of
// their own.
std::vector<CComPtr<IUnknown>> GetSelected(ModelInterface* document) {
  return document ? document->CollectHostEntities() : std::vector<CComPtr<IUnknown>>();
}

std::vector<CComPtr<IDispatch>> GetSelectedDispatches(ModelInterface* document) {
  return document ? document->CollectHostDispatches() : std::vector<CComPtr<IDispatch>>();
}

void SelectAllFaces(ModelInterface* document) {
  SelectCollected(document, [](Morvhost::IBody* body, std::vector<CComPtr<IUnknown>>& objects) {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(body, faces);
    // emplace_back builds a new smart pointer from the raw one and takes its own reference, so the
    // face outlives the local `faces` list.
    for (const auto& face : faces) objects.emplace_back(face.p);
  });
}

void SelectAllEdges(ModelInterface* document) {
  SelectCollected(document, [](Morvhost::IBody* body, std::vector<CComPtr<IUnknown>>& objects) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetEdges(body, edges);
    for (const auto& edge : edges) objects.emplace_back(edge.p);
  });
}

void SelectAllBodies(ModelInterface* document) {
  SelectCollected(document, [](Morvhost::IBody* body, std::vector<CComPtr<IUnknown>>& objects) {
    // The caller's loop holds the body during this call; the list adds a reference of its own.
    objects.emplace_back(body);
  });
}

void SelectAllComponents(ModelInterface* document) {
  if (!document) return;
  CComPtr<Morvhost::IModelDocument> host;
  document->GetModelDoc(host);
  // The query gives null for a document that is not an assembly; the list then stays empty and the
  // selection ends up cleared.
  CComQIPtr<Morvhost::IAssemblyDocument> assembly(host.p);
  std::vector<CComPtr<IUnknown>> objects;
  CComVariant list;
  // The type must match exactly before the array is read as dispatch pointers. `list` owns the
  // array and frees it on return, while the collected objects keep their own references.
  if (assembly && SUCCEEDED(assembly->GetComponents(VARIANT_TRUE, &list)) && list.vt == (VT_ARRAY | VT_DISPATCH) &&
      list.parray) {
    // These starting bounds make the loop run zero times if the bounds cannot be read; the upper
    // bound is inclusive.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &item)) && item) objects.emplace_back(item.p);
    }
  }
  document->SuppressNotification(kSelectionNotification);
  document->ClearHostSelection();
  if (!objects.empty()) document->SelectHostEntities(objects);
  document->ResumeNotification(kSelectionNotification);
}

}  // namespace pageselection

}  // namespace Weldment
