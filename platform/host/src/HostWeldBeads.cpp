// The details of a cosmetic weld bead: its weld symbol and its segments, from the model description.
// Answered by a role object of the bead's data object, which answers every other role itself.
#include <algorithm>

#include "FeatureObject.h"
#include "HostMembers.h"
#include "HostVariants.h"
#include "host/HostDocument.h"
#include "host/HostObject.h"
#include "host/WeldInterfaces.h"

namespace Morvhost {

namespace {

// Reads the bead anew on every call (the model may change between calls).
class BeadLink {
 public:
  BeadLink(HostDocument* doc, int featureId) : m_doc(static_cast<IModelDocument*>(doc)), m_document(doc), m_featureId(featureId) {}
  HRESULT Find(const host::WeldBead** bead) const {
    *bead = nullptr;
    if (m_document->IsClosed() || !m_document->Description().ActiveConfiguration()) return RPC_E_DISCONNECTED;
    host::HostGeometry& g = m_document->ActiveGeometry();
    host::GeomFeature* f = host::FindFeature(g, m_featureId).feature;
    if (f && g.weldment)
      for (const auto& b : g.weldment->beads)
        if (b.name == f->name) *bead = &b;
    return *bead ? S_OK : E_FAIL;
  }
  HostDocument* Document() const { return m_document; }
  int FeatureId() const { return m_featureId; }

 private:
  CComPtr<IModelDocument> m_doc;
  HostDocument* m_document;  // kept alive by m_doc
  int m_featureId;
};

class WeldSymbolObject final : public HostObject<IWeldSymbol> {
 public:
  WeldSymbolObject(HostDocument* doc, int featureId)
      : HostObject(doc, std::string(), "Morvhost::WeldSymbol"), m_link(doc, featureId) {}
  HRESULT GetWeldSize(double* size) override {
    if (!size) return E_POINTER;
    *size = 0;
    const host::WeldBead* b = nullptr;
    if (HRESULT hr = m_link.Find(&b); FAILED(hr)) return hr;
    *size = b->size;
    return S_OK;
  }
  HRESULT GetText(long item, BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    const host::WeldBead* b = nullptr;
    if (HRESULT hr = m_link.Find(&b); FAILED(hr)) return hr;
    if (item < 1 || item > 8) return E_INVALIDARG;
    const auto it = b->symbolTexts.find(static_cast<int>(item));
    return ReturnBstr(CString::FromUtf8(it == b->symbolTexts.end() ? std::string() : it->second), text);
  }

 private:
  BeadLink m_link;
};

class WeldSegmentObject final : public HostObject<IWeldSegment> {
 public:
  WeldSegmentObject(HostDocument* doc, int featureId, long index)
      : HostObject(doc, std::string(), "Morvhost::WeldSegment"), m_link(doc, featureId), m_index(index) {}
  HRESULT GetName(BSTR* name) override {
    const host::WeldSegment* s = nullptr;
    if (HRESULT hr = Find(&s); FAILED(hr)) return hr;
    return ReturnBstr(CString::FromUtf8(s->name), name);
  }
  HRESULT GetIndex(long* index) override {
    if (!index) return E_POINTER;
    *index = m_index;
    return S_OK;
  }
  HRESULT GetLength(double* length) override {
    if (!length) return E_POINTER;
    *length = 0;
    const host::WeldSegment* s = nullptr;
    if (HRESULT hr = Find(&s); FAILED(hr)) return hr;
    *length = s->length;
    return S_OK;
  }

 private:
  HRESULT Find(const host::WeldSegment** segment) const {
    const host::WeldBead* b = nullptr;
    if (HRESULT hr = m_link.Find(&b); FAILED(hr)) return hr;
    if (m_index < 0 || static_cast<size_t>(m_index) >= b->segments.size()) return E_FAIL;
    *segment = &b->segments[static_cast<size_t>(m_index)];
    return S_OK;
  }
  BeadLink m_link;
  long m_index;
};

class WeldBeadDetails final : public HostObject<IWeldBeadDetails> {
 public:
  WeldBeadDetails(HostDocument* doc, int featureId, IUnknown* owner)
      : HostObject(doc, std::string(), "Morvhost::WeldBeadDetails"), m_link(doc, featureId), m_owner(owner) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IWeldBeadDetails::kIID) return HostObject::QueryInterface(riid, ppv);
    return m_owner->QueryInterface(riid, ppv);
  }
  HRESULT GetWeldSymbol(IWeldSymbol** symbol) override {
    if (!symbol) return E_POINTER;
    *symbol = nullptr;
    const host::WeldBead* b = nullptr;
    if (HRESULT hr = m_link.Find(&b); FAILED(hr)) return hr;
    *symbol = new WeldSymbolObject(m_link.Document(), m_link.FeatureId());
    return S_OK;
  }
  HRESULT GetSegmentCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    const host::WeldBead* b = nullptr;
    if (HRESULT hr = m_link.Find(&b); FAILED(hr)) return hr;
    *count = static_cast<long>(b->segments.size());
    return S_OK;
  }
  HRESULT GetSegments(VARIANT* segments) override {
    if (!segments) return E_POINTER;
    VariantInit(segments);
    const host::WeldBead* b = nullptr;
    if (HRESULT hr = m_link.Find(&b); FAILED(hr)) return hr;
    if (b->segments.empty()) return S_OK;
    segments->vt = VT_ARRAY | VT_DISPATCH;
    segments->parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(b->segments.size()));
    for (LONG i = 0; i < static_cast<LONG>(b->segments.size()); ++i) {
      auto* segment = new WeldSegmentObject(m_link.Document(), m_link.FeatureId(), i);
      SafeArrayPutElement(segments->parray, &i, static_cast<IDispatch*>(segment));
      segment->Release();
    }
    return S_OK;
  }
  HRESULT GetBeadTypeText(BSTR symbolText, BSTR* type) override {
    std::u16string text = FromBstr(symbolText).GetString();
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return ReturnBstr(CString(text.substr(start).c_str()), type);
  }

 private:
  BeadLink m_link;
  CComPtr<IUnknown> m_owner;
};

}  // namespace

HRESULT QueryWeldBeadDetails(HostDocument* doc, int featureId, IUnknown* owner, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!doc || !owner) return E_NOINTERFACE;
  *out = static_cast<IWeldBeadDetails*>(new WeldBeadDetails(doc, featureId, owner));
  return S_OK;
}

}  // namespace Morvhost
