// The annotation chain of a document: manager, data set, items; each dimension item answers its feature
// object (type and faces, the document's own face objects) and its tolerance, from the model description
// read anew on every call.
#include "GeometryBridge.h"
#include "HostMembers.h"
#include "HostVariants.h"
#include "host/AnnotationInterfaces.h"
#include "host/GeometryInterfaces.h"
#include "host/HostDocument.h"
#include "host/HostObject.h"

namespace Morvhost {

namespace {

// The annotation objects read the model description anew on every call, from the document they hold.
template <class First, class... Rest>
class AnnotationObject : public HostObject<First, Rest...> {
 public:
  AnnotationObject(HostDocument* doc, const char* kind)
      : HostObject<First, Rest...>(doc, std::string(), kind),
        m_doc(static_cast<IModelDocument*>(doc)),
        m_document(doc) {}

 protected:
  // Called before the geometry is read. A client can keep an annotation object after the document
  // was closed, and then gets RPC_E_DISCONNECTED, as it does when there is no active
  // configuration.
  HRESULT Open() const {
    return m_document->IsClosed() || !m_document->Description().ActiveConfiguration() ? RPC_E_DISCONNECTED : S_OK;
  }
  CComPtr<IModelDocument> m_doc;
  HostDocument* m_document;  // kept alive by m_doc
};

// Stands for an annotation by its index, not by a pointer. Find looks the entry up on each call,
// so the object follows whatever the active geometry holds at that index and answers E_FAIL once
// the list is too short.
class AnnotatedObject final : public AnnotationObject<IAnnotatedObject> {
 public:
  AnnotatedObject(HostDocument* doc, size_t index) : AnnotationObject(doc, "Morvhost::AnnotatedObject"), m_index(index) {}
  HRESULT GetType(long* type) override {
    if (!type) return E_POINTER;
    const Annotation* a = nullptr;
    if (HRESULT hr = Find(&a); FAILED(hr)) return hr;
    *type = a->type;
    return S_OK;
  }
  HRESULT GetFaces(VARIANT* faces) override {
    if (!faces) return E_POINTER;
    VariantInit(faces);
    const Annotation* a = nullptr;
    if (HRESULT hr = Find(&a); FAILED(hr)) return hr;
    std::vector<CComPtr<IDispatch>> found;
    // References that lead to no face object are left out, so the array can be shorter than the
    // annotation's own list. With none left, the result stays VT_EMPTY and the call still
    // succeeds.
    for (const auto& ref : a->faces)
      if (CComPtr<IDispatch> face = FaceObject(ref)) found.push_back(face);
    if (found.empty()) return S_OK;
    faces->vt = VT_ARRAY | VT_DISPATCH;
    faces->parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(found.size()));
    // SafeArrayPutElement adds a reference for the array, so the ones in found are released as
    // usual when it goes.
    for (LONG i = 0; i < static_cast<LONG>(found.size()); ++i)
      SafeArrayPutElement(faces->parray, &i, found[static_cast<size_t>(i)].p);
    return S_OK;
  }

 private:
  using Annotation = host::Annotation;
  // The pointer leads into the document's own description; callers use it within the one call and
  // do not keep it.
  HRESULT Find(const Annotation** a) const {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    const auto& list = m_document->ActiveGeometry().annotations;
    if (m_index >= list.size()) return E_FAIL;
    *a = &list[m_index];
    return S_OK;
  }
  // The document's face object: the body's faces come in the order the body lists them.
  CComPtr<IDispatch> FaceObject(const host::FaceRef& ref) const {
    const auto& bodies = m_document->ActiveGeometry().bodies;
    // First the face's place is taken from the description: with face ids 12, 15 and 18, a
    // reference to 15 gives position 1. The loop further down then takes the face object at that
    // place from the body of the same name, so both lists must keep the same order. No match gives
    // null.
    long position = -1;
    for (const auto& b : bodies)
      if (b.name == ref.body)
        for (size_t i = 0; i < b.faces.size(); ++i)
          if (b.faces[i].id == ref.face) position = static_cast<long>(i);
    if (position < 0) return nullptr;
    VARIANT list;
    VariantInit(&list);
    bridge::GetBodies(m_document, -1, VARIANT_FALSE, &list);
    CComPtr<IDispatch> face;
    // The type test comes first because parray must not be read in an empty variant. The walk ends
    // at the first face found.
    for (LONG i = 0; list.vt == (VT_ARRAY | VT_DISPATCH) && i < static_cast<LONG>(list.parray->rgsabound[0].cElements) && !face; ++i) {
      IDispatch* item = nullptr;
      SafeArrayGetElement(list.parray, &i, &item);
      CComQIPtr<IBody> body(item);
      // SafeArrayGetElement returned a counted reference; body holds its own by now, so this one
      // is given back.
      if (item) item->Release();
      BSTR name = nullptr;
      if (!body || FAILED(body->GetName(&name)) || CString(name).ToUtf8() != ref.body) {
        SysFreeString(name);
        continue;
      }
      SysFreeString(name);
      VARIANT faces;
      VariantInit(&faces);
      if (SUCCEEDED(body->GetFaces(&faces)) && faces.vt == (VT_ARRAY | VT_DISPATCH) &&
          position < static_cast<long>(faces.parray->rgsabound[0].cElements)) {
        IDispatch* f = nullptr;
        LONG at = position;
        SafeArrayGetElement(faces.parray, &at, &f);
        // Attach takes over the reference from SafeArrayGetElement, so the face outlives the
        // clearing of the array.
        face.Attach(f);
      }
      VariantClear(&faces);
    }
    VariantClear(&list);
    return face;
  }
  size_t m_index;
};

// One annotation in up to three roles: the item, its tolerance and, for a limit tolerance, its
// limits. Limits are the same two stored values as the tolerance's, so GetLimits just forwards to
// GetValues.
class DimensionItem final : public AnnotationObject<IDimensionItem, IDimensionTolerance, ILimitTolerance> {
 public:
  DimensionItem(HostDocument* doc, size_t index) : AnnotationObject(doc, "Morvhost::DimensionItem"), m_index(index) {}
  HRESULT GetFeatureObject(IAnnotatedObject** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    const host::Annotation* a = nullptr;
    // The entry is not used, only shown to exist, so that no object is handed out for an index
    // that is already gone.
    if (HRESULT hr = Find(&a); FAILED(hr)) return hr;
    *object = new AnnotatedObject(m_document, m_index);
    return S_OK;
  }
  HRESULT GetKind(long* kind) override {
    if (!kind) return E_POINTER;
    const host::Annotation* a = nullptr;
    if (HRESULT hr = Find(&a); FAILED(hr)) return hr;
    *kind = a->toleranceKind;
    return S_OK;
  }
  HRESULT GetValues(double* first, double* second) override {
    if (!first || !second) return E_POINTER;
    const host::Annotation* a = nullptr;
    if (HRESULT hr = Find(&a); FAILED(hr)) return hr;
    *first = a->value1;
    *second = a->value2;
    return S_OK;
  }
  HRESULT GetLimits(double* lower, double* upper) override { return GetValues(lower, upper); }

  // Only a limit tolerance answers the limit role.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == ILimitTolerance::kIID) {
      const host::Annotation* a = nullptr;
      if (!ppv) return E_POINTER;
      *ppv = nullptr;
      // A closed document or an index past the end also ends in E_NOINTERFACE here; the error from
      // Find is not passed on.
      if (FAILED(Find(&a)) || !a->limit) return E_NOINTERFACE;
    }
    return AnnotationObject::QueryInterface(riid, ppv);
  }

 private:
  HRESULT Find(const host::Annotation** a) const {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    const auto& list = m_document->ActiveGeometry().annotations;
    if (m_index >= list.size()) return E_FAIL;
    *a = &list[m_index];
    return S_OK;
  }
  size_t m_index;
};

class AnnotationDataSet final : public AnnotationObject<IAnnotationList> {
 public:
  explicit AnnotationDataSet(HostDocument* doc) : AnnotationObject(doc, "Morvhost::AnnotationDataSet") {}
  HRESULT GetItems(VARIANT* items) override {
    if (!items) return E_POINTER;
    VariantInit(items);
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    const size_t count = m_document->ActiveGeometry().annotations.size();
    if (!count) return S_OK;
    items->vt = VT_ARRAY | VT_DISPATCH;
    items->parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(count));
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
      auto* item = new DimensionItem(m_document, static_cast<size_t>(i));
      // The array takes a reference of its own, so the creator's is released next. The inner cast
      // picks IDimensionItem among the class's interfaces as the way to IDispatch.
      SafeArrayPutElement(items->parray, &i, static_cast<IDispatch*>(static_cast<IDimensionItem*>(item)));
      item->Release();
    }
    return S_OK;
  }
};

class AnnotationManager final : public AnnotationObject<IAnnotationManager> {
 public:
  explicit AnnotationManager(HostDocument* doc) : AnnotationObject(doc, "Morvhost::AnnotationManager") {}
  HRESULT GetDataSet(BSTR name, long index, IDispatch** dataSet) override {
    if (!dataSet) return E_POINTER;
    *dataSet = nullptr;
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    if (!FromBstr(name).IsEmpty() || index != -1) return S_FALSE;  // only the set of every annotation
    *dataSet = static_cast<IAnnotationList*>(new AnnotationDataSet(m_document));
    return S_OK;
  }
};

// A separate object that adds the annotation interface to a document. Queries for other
// interfaces, IUnknown among them, go to the document, so a client comparing IUnknown pointers
// sees the role and the document as one object.
class AnnotationsRole final : public AnnotationObject<IModelDocAnnotations> {
 public:
  explicit AnnotationsRole(HostDocument* doc) : AnnotationObject(doc, "Morvhost::AnnotationsRole") {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IModelDocAnnotations::kIID) return AnnotationObject::QueryInterface(riid, ppv);
    return m_doc->QueryInterface(riid, ppv);  // every other role is the document's
  }
  HRESULT GetAnnotationManager(IAnnotationManager** manager) override {
    if (!manager) return E_POINTER;
    *manager = nullptr;
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    *manager = new AnnotationManager(m_document);
    return S_OK;
  }
};

}  // namespace

// Makes a new role object for each query, and its first reference goes to the caller. Only part
// documents have the role. The document must not be null, since its description is read without a
// check.
HRESULT QueryAnnotations(HostDocument* doc, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid != IModelDocAnnotations::kIID || doc->Description().type != mrvDocPART) return E_NOINTERFACE;
  *out = static_cast<IModelDocAnnotations*>(new AnnotationsRole(doc));
  return S_OK;
}

}  // namespace Morvhost
