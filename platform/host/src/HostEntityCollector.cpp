// The document's entity collector (IEntityCollector): the faces, edges and solid bodies of a part's
// visible solid bodies, and the selected objects by selection type and mark. Each call reads the model and
// the selection as they are then.
#include <vector>

#include "HostMembers.h"
#include "HostVariants.h"
#include "host/EntityCollectorInterface.h"
#include "host/GeometryInterfaces.h"
#include "host/HostDocument.h"
#include "host/HostObject.h"

namespace Morvhost {

namespace {

// The dispatches of an array variant, each with a reference of its own; the variant is cleared.
void TakeDispatches(VARIANT& array, std::vector<IDispatch*>& out) {
  std::vector<IDispatch*> items;
  if (DispatchesOf(array, &items))
    for (IDispatch* item : items)
      if (item) {
        item->AddRef();
        out.push_back(item);
      }
  VariantClear(&array);
}

class EntityCollectorRole final : public HostObject<IEntityCollector> {
 public:
  explicit EntityCollectorRole(HostDocument* doc)
      : HostObject(doc, std::string(), "Morvhost::EntityCollector"), m_doc(static_cast<IModelDocument*>(doc)), m_document(doc) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IEntityCollector::kIID) return HostObject::QueryInterface(riid, ppv);
    return m_doc->QueryInterface(riid, ppv);  // every other role is the document's
  }

  HRESULT GetCollection(long number, long type, long mark, VARIANT* entities) override {
    if (!entities) return E_POINTER;
    VariantInit(entities);
    if (number < 1 || number > 5) return E_INVALIDARG;
    if (m_document->IsClosed()) return RPC_E_DISCONNECTED;
    std::vector<IDispatch*> found;
    if (number == 5) {
      for (const HostDocument::SelectedItem& item : m_document->Selection()) {
        if (!item.object || (mark != -1 && item.mark != mark)) continue;
        CComQIPtr<IHostEntity> entity(item.object);
        if (type != -1 && (!entity || entity->SelectType() != type)) continue;
        item.object.p->AddRef();
        found.push_back(item.object.p);
      }
      return ReturnDispatchArray(found, entities);
    }
    CComQIPtr<IPartDocument> part(m_doc);
    VARIANT bodies;
    VariantInit(&bodies);
    if (part) part->GetBodies(0, VARIANT_TRUE, &bodies);
    std::vector<IDispatch*> solids;
    TakeDispatches(bodies, solids);
    std::vector<IDispatch*> faces, edges;
    for (IDispatch* object : solids) {
      CComQIPtr<IBody> body(object);
      if (!body) continue;
      VARIANT list;
      if (number != 2 && number != 3) {
        VariantInit(&list);
        body->GetFaces(&list);
        TakeDispatches(list, faces);
      }
      if (number == 2 || number == 4) {
        VariantInit(&list);
        body->GetEdges(&list);
        TakeDispatches(list, edges);
      }
    }
    if (number == 3) {
      found.swap(solids);
    } else {
      for (IDispatch* object : solids) object->Release();
      found.swap(faces);
      found.insert(found.end(), edges.begin(), edges.end());
    }
    return ReturnDispatchArray(found, entities);
  }

 private:
  CComPtr<IModelDocument> m_doc;
  HostDocument* m_document;  // kept alive by m_doc
};

}  // namespace

HRESULT QueryEntityCollector(HostDocument* doc, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid != IEntityCollector::kIID) return E_NOINTERFACE;
  *out = static_cast<IEntityCollector*>(new EntityCollectorRole(doc));
  return S_OK;
}

}  // namespace Morvhost
