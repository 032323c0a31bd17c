// The annotation chain of a document: manager, data set, items; each dimension item answers its feature
// object (type and faces, the document's own face objects) and its tolerance, from the model description
// read anew on every call.
#include "GeometryBridge.h"
#include "HostMembers.h"
#include "HostVariants.h"
#include "com/RefLedger.h"
#include "host/AnnotationInterfaces.h"
#include "host/GeometryInterfaces.h"
#include "host/HostDocument.h"

namespace Morvhost {

namespace {

// IUnknown and a nameless IDispatch over the interfaces a small object answers.
template <class First, class... Rest>
class AnnotationObject : public First, public Rest... {
 public:
  AnnotationObject(HostDocument* doc, const char* kind) : m_doc(static_cast<IModelDocument*>(doc)), m_document(doc), m_token(kind) {}
  virtual ~AnnotationObject() = default;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IUnknown::kIID || riid == IDispatch::kIID || riid == First::kIID)
      *ppv = static_cast<First*>(this);
    else
      ((riid == Rest::kIID && Offers(riid) && !*ppv ? (*ppv = static_cast<Rest*>(this), 0) : 0), ...);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  virtual bool Offers(REFIID) const { return true; }
  HRESULT Open() const {
    return m_document->IsClosed() || !m_document->Description().ActiveConfiguration() ? RPC_E_DISCONNECTED : S_OK;
  }
  CComPtr<IModelDocument> m_doc;
  HostDocument* m_document;  // kept alive by m_doc

 private:
  ULONG m_ref = 1;
  com::RefLedger::Token m_token;
};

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
    for (const auto& ref : a->faces)
      if (CComPtr<IDispatch> face = FaceObject(ref)) found.push_back(face);
    if (found.empty()) return S_OK;
    faces->vt = VT_ARRAY | VT_DISPATCH;
    faces->parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(found.size()));
    for (LONG i = 0; i < static_cast<LONG>(found.size()); ++i)
      SafeArrayPutElement(faces->parray, &i, found[static_cast<size_t>(i)].p);
    return S_OK;
  }

 private:
  using Annotation = host::Annotation;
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
    for (LONG i = 0; list.vt == (VT_ARRAY | VT_DISPATCH) && i < static_cast<LONG>(list.parray->rgsabound[0].cElements) && !face; ++i) {
      IDispatch* item = nullptr;
      SafeArrayGetElement(list.parray, &i, &item);
      CComQIPtr<IBody> body(item);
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
        face.Attach(f);
      }
      VariantClear(&faces);
    }
    VariantClear(&list);
    return face;
  }
  size_t m_index;
};

class DimensionItem final : public AnnotationObject<IDimensionItem, IDimensionTolerance, ILimitTolerance> {
 public:
  DimensionItem(HostDocument* doc, size_t index) : AnnotationObject(doc, "Morvhost::DimensionItem"), m_index(index) {}
  HRESULT GetFeatureObject(IAnnotatedObject** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    const host::Annotation* a = nullptr;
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

 protected:
  bool Offers(REFIID riid) const override {
    if (riid != ILimitTolerance::kIID) return true;
    const host::Annotation* a = nullptr;
    return SUCCEEDED(Find(&a)) && a->limit;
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

HRESULT QueryAnnotations(HostDocument* doc, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid != IModelDocAnnotations::kIID || doc->Description().type != mrvDocPART) return E_NOINTERFACE;
  *out = static_cast<IModelDocAnnotations*>(new AnnotationsRole(doc));
  return S_OK;
}

}  // namespace Morvhost
