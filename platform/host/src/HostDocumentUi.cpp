// The document's user-interface roles (and its selection edits): the display role (erasing temporary bodies, marking faces,
// highlights, redraws; each call recorded) and the panel role (split fraction, the view manager that makes
// feature-tree tabs). Both are answered by one small object that hands every other role back to the
// document, so identity queries still reach the document.
#include <algorithm>
#include <functional>
#include <string>

#include "HostMembers.h"
#include "HostVariants.h"
#include "host/AnnotationInterfaces.h"
#include "host/EntityCollectorInterface.h"
#include "host/MemberInterfaces.h"
#include "com/RefLedger.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/HostPanels.h"

namespace Morvhost {

namespace {

// An empty string means the object is null or does not answer IHostEntity; callers take it as a
// bad argument.
std::string KeyOf(IUnknown* object) {
  CComQIPtr<IHostEntity> entity(object);
  return entity ? entity->EntityKey() : std::string();
}

// Keeps no list of its own: the tabs it makes live in the document's DocumentUi, where CloseUi can
// reach them.
class HostViewManager final : public HostObject<IFeatureTreeViewManager> {
 public:
  explicit HostViewManager(HostDocument* document)
      : HostObject(document, "viewmanager", "Morvhost::FeatureTreeViewManager") {}

  HRESULT CreateFeatureTreeView(BSTR bitmapPath, BSTR progId, BSTR license, BSTR caption, long option,
                                IFeatureTreeView** view) override {
    if (!view) return E_POINTER;
    *view = nullptr;
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    HostDocument* doc = Document();
    // A document without an application still gets a tab, built with a null PanelWindows pointer.
    PanelWindows* windows = doc->Application() ? doc->Application()->GetPanelWindows() : nullptr;
    CComPtr<HostFeatureTreeView> tab;
    // Attach takes over the new object's first reference without adding another.
    tab.Attach(new HostFeatureTreeView(doc, windows, FromBstr(bitmapPath), FromBstr(caption), option));
    // A tab whose Create fails is not listed; the smart pointer releases it on the way out, and
    // *view stays null.
    if (HRESULT hr = tab->Create(progId, license); FAILED(hr)) return hr;
    // The list takes a reference of its own, and Detach below gives the caller the other one, so
    // either may let go first.
    doc->Ui().tabs.push_back(tab);
    *view = tab.Detach();
    return S_OK;
  }
  HRESULT GetViewCount(long* count) override {
    if (!count) return E_POINTER;
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    // Deleted tabs can still be in the list, so its size is not the answer: three tabs with one
    // deleted count as 2.
    const auto& tabs = Document()->Ui().tabs;
    *count = static_cast<long>(std::count_if(tabs.begin(), tabs.end(), [](auto& t) { return !t->IsDeleted(); }));
    return S_OK;
  }
};

// QueryUiRole makes a new one for each request it serves, so nothing lasting may be stored here;
// state belongs in the document's DocumentUi. The role holds a counted reference to the document,
// which therefore stays alive as long as a caller holds the role.
class DocumentUiRole final : public IModelDocDisplay, public IModelDocPanels, public IModelDocSelectionEdit {
 public:
  explicit DocumentUiRole(HostDocument* document) : m_document(document) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Each cast picks the base whose vtable the caller will use; the three interfaces sit at
    // different addresses in the object. An id not listed here, IUnknown included, goes to the
    // document, which counts the reference on whatever it returns, so that path must skip the
    // AddRef below.
    if (riid == IModelDocDisplay::kIID)
      *ppv = static_cast<IModelDocDisplay*>(this);
    else if (riid == IModelDocPanels::kIID)
      *ppv = static_cast<IModelDocPanels*>(this);
    else if (riid == IModelDocSelectionEdit::kIID)
      *ppv = static_cast<IModelDocSelectionEdit*>(this);
    else
      return static_cast<IModelDocument*>(m_document.p)->QueryInterface(riid, ppv);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // The new count is copied first because m_ref no longer exists once the object has deleted
    // itself.
    const ULONG left = --m_ref;
    if (left == 0) delete this;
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
    // No name is known to this role, so each id is set to DISPID_UNKNOWN; a null ids array is
    // tolerated.
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // ---- IModelDocDisplay ----
  HRESULT EraseTemporaryBody(IBody* body, long option) override {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    if (!body) return E_POINTER;
    VARIANT_BOOL temporary = VARIANT_FALSE;
    // A body that cannot say whether it is temporary is refused just like one that is not.
    if (FAILED(body->IsTemporaryBody(&temporary)) || !temporary) return E_INVALIDARG;
    Ui().calls.push_back("Erase " + std::to_string(option));
    // Hidden first so the body itself no longer says it is displayed, then off the list for good.
    body->Hide(static_cast<IModelDocument*>(m_document.p));
    m_document->RemoveFromDisplay(static_cast<const void*>(body));
    return S_OK;
  }
  HRESULT MarkFace(IDispatch* face, long mark, long option, int* state) override {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    const std::string key = FaceKey(face);
    if (key.empty()) return E_INVALIDARG;
    Ui().calls.push_back("Mark " + key);
    // A face has one entry at the most. Marking it with 1 and then with 2 leaves a single entry
    // with mark 2, and material values set in between are kept.
    MarkedFace* marked = Find(key);
    if (!marked) marked = &Ui().markedFaces.emplace_back();
    marked->key = key;
    marked->mark = mark;
    marked->option = option;
    if (state) *state = 0;
    return S_OK;
  }
  HRESULT UnmarkFace(IDispatch* face) override {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    const std::string key = FaceKey(face);
    if (key.empty()) return E_INVALIDARG;
    Ui().calls.push_back("Unmark " + key);
    auto& faces = Ui().markedFaces;
    // The size tells whether anything was removed: unmarking a face that was not marked is
    // recorded and answers S_FALSE.
    const size_t before = faces.size();
    std::erase_if(faces, [&](const MarkedFace& f) { return f.key == key; });
    return faces.size() < before ? S_OK : S_FALSE;
  }
  HRESULT SetFaceMaterialValues(IDispatch* face, const double* values, long count) override {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    // A negative count would make the range passed to assign invalid. A count of 0 is accepted and
    // empties the stored values, but values must be non-null even then.
    if (!values || count < 0 || count > 16) return E_INVALIDARG;
    // FaceKey gives an empty key for a foreign or null face. MarkFace refuses empty keys, so no
    // entry matches and the call ends in E_INVALIDARG.
    MarkedFace* marked = Find(FaceKey(face));
    if (!marked) return E_INVALIDARG;  // only a marked face carries display values
    marked->material.assign(values, values + count);
    return S_OK;
  }
  HRESULT HighlightEntity(IDispatch* entity, VARIANT_BOOL on) override {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    const std::string key = KeyOf(entity);
    if (key.empty()) return E_INVALIDARG;
    Ui().calls.push_back("Highlight " + key + (on ? " 1" : " 0"));
    auto& keys = Ui().highlighted;
    // Removed in both cases, then added again when turning on, so a key is listed once at the
    // most. Highlighting a second time only moves it to the end.
    std::erase(keys, key);
    if (on) keys.push_back(key);
    return S_OK;
  }
  HRESULT RedrawGraphics() override {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    Ui().calls.push_back("Redraw");
    return S_OK;
  }

  // ---- IModelDocPanels ----
  HRESULT GetSplitFraction(double* fraction) override {
    if (!fraction) return E_POINTER;
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    *fraction = Ui().splitFraction;
    return S_OK;
  }
  HRESULT SetSplitFraction(double fraction) override {
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    // Both ends, 0 and 1, are allowed. The test is written as a negated range so that NaN, for
    // which each comparison is false, is refused too.
    if (!(fraction >= 0 && fraction <= 1)) return E_INVALIDARG;
    Ui().splitFraction = fraction;
    return S_OK;
  }
  // ---- IModelDocSelectionEdit ----
  HRESULT DeleteSelection(long option, VARIANT_BOOL* done) override {
    (void)option;
    if (done) *done = VARIANT_FALSE;
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    // Names first: deleting one entity must not leave the others' objects to be asked afterwards.
    std::vector<CString> features, components;
    // Collects what is neither a feature nor a component, or would not give its name; these items
    // stay selected.
    std::vector<HostDocument::SelectedItem> kept;
    for (auto& item : m_document->Selection()) {
      BSTR name = nullptr;
      if (CComQIPtr<IFeature> feature(item.object); feature && SUCCEEDED(feature->GetName(&name)))
        features.emplace_back(name);
      else if (CComQIPtr<IComponent> component(item.object); component && SUCCEEDED(component->GetName(&name)))
        components.emplace_back(name);
      else
        kept.push_back(item);
      // Runs for each item whichever branch was taken; SysFreeString accepts null, so an item
      // without a name needs no special case.
      SysFreeString(name);
    }
    // The selection is cut down before the first delete, so handlers of the deletion events no
    // longer find the doomed items in it.
    m_document->Selection() = kept;
    // The answer is true only if nothing was kept and each delete worked. With two features and a
    // face selected, both features are deleted, the face is kept, done is false and the call still
    // returns S_OK.
    bool all = kept.empty();
    for (const CString& name : features)
      if (FAILED(m_document->DeleteFeature(name))) all = false;  // a feature deleted with its owner before
    for (const CString& name : components)
      if (FAILED(m_document->DeleteComponent(name))) all = false;
    if (done) *done = all ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT SelectFeatureWithPatterns(IFeature* feature, VARIANT_BOOL append, long mark, VARIANT_BOOL* done) override {
    if (done) *done = VARIANT_FALSE;
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    long id = 0;
    CComQIPtr<IHostEntity> entity(feature);
    // The checks come before the selection is touched, so a refused call leaves it as it was. The
    // id fetched here is what the patterns' seed lists are searched for.
    if (!feature || !entity || entity->Document() != m_document.p || FAILED(feature->GetID(&id))) return E_INVALIDARG;
    auto& selection = m_document->Selection();
    if (!append) selection.clear();
    selection.push_back({CComPtr<IDispatch>(feature), mark});
    std::vector<long> patterns;
    // A std::function because the lambda calls itself for nested features. With id 5, a pattern 9
    // whose seeds are 5 and 7 is collected; a further pattern seeded only by 9 is not, since just
    // the original id is compared.
    std::function<void(const std::vector<host::GeomFeature>&)> walk = [&](const std::vector<host::GeomFeature>& list) {
      for (const auto& f : list) {
        if (f.pattern && std::find(f.pattern->seeds.begin(), f.pattern->seeds.end(), id) != f.pattern->seeds.end())
          patterns.push_back(f.id);
        walk(f.subFeatures);
      }
    };
    walk(m_document->ActiveGeometry().features);
    // Ids can be turned into objects only through IPartDocument. If the document does not answer
    // it, the feature alone is selected and done is still true.
    CComQIPtr<IPartDocument> part(static_cast<IModelDocument*>(m_document.p));
    for (long patternId : patterns) {
      CComPtr<IFeature> pattern;
      if (part && SUCCEEDED(part->FeatureById(patternId, &pattern)) && pattern)
        selection.push_back({CComPtr<IDispatch>(pattern.p), mark});
    }
    if (done) *done = VARIANT_TRUE;
    return S_OK;
  }

  HRESULT GetViewManager(IFeatureTreeViewManager** manager) override {
    if (!manager) return E_POINTER;
    *manager = nullptr;
    if (HRESULT hr = Open(); FAILED(hr)) return hr;
    // The caller gets a success code with a null manager, so it must test the pointer and not just
    // the result.
    if (!m_document->Modes().flagA) return S_FALSE;  // no window, no tabs
    return m_document->GetEntity<IFeatureTreeViewManager>(
        "viewmanager", [&] { return new HostViewManager(m_document); }, manager);
  }

 private:
  // Private so that the object can end only through Release, not by an outside delete or on the
  // stack.
  ~DocumentUiRole() = default;
  // A role can outlast the closing of its document, so the calls that use the document ask this
  // first.
  HRESULT Open() const { return m_document->IsClosed() ? RPC_E_DISCONNECTED : S_OK; }
  DocumentUi& Ui() { return m_document->Ui(); }
  // A face of this document, by its entity key; empty for anything else.
  std::string FaceKey(IDispatch* face) const {
    CComQIPtr<IFace2> isFace(face);
    CComQIPtr<IHostEntity> entity(face);
    // The document check matters because keys are compared as plain text; a face of another
    // document must not be taken for one of this document.
    if (!isFace || !entity || entity->Document() != m_document.p) return std::string();
    return entity->EntityKey();
  }
  MarkedFace* Find(const std::string& key) {
    // The pointer returned goes into markedFaces and is good only until that list changes.
    for (auto& f : Ui().markedFaces)
      if (f.key == key) return &f;
    return nullptr;
  }

  CComPtr<HostDocument> m_document;
  // Starts at 1 for the creator; QueryUiRole gives that reference back.
  std::atomic<ULONG> m_ref{1};
  com::RefLedger::Token m_token{"Morvhost::DocumentUiRole"};
};

}  // namespace

DocumentUi& HostDocument::Ui() {
  // Created on first use, so a document whose interface was never touched has no state.
  if (!m_ui) m_ui = std::make_shared<DocumentUi>();
  return *m_ui;
}

HRESULT HostDocument::QueryUiRole(REFIID riid, void** ppv) {
  if (riid == IMemberCreation::kIID) return QueryMemberCreation(this, riid, ppv);
  if (riid == IModelDocAnnotations::kIID) return QueryAnnotations(this, riid, ppv);
  if (riid == IEntityCollector::kIID) return QueryEntityCollector(this, riid, ppv);
  // Unknown ids must stop here. The role's own QueryInterface would pass them back to the
  // document.
  if (riid != IModelDocDisplay::kIID && riid != IModelDocPanels::kIID && riid != IModelDocSelectionEdit::kIID)
    return E_NOINTERFACE;
  auto* role = new DocumentUiRole(this);
  HRESULT hr = role->QueryInterface(riid, ppv);
  // The count goes from 1 to 2 in QueryInterface and back to 1 here, leaving the caller as sole
  // owner. Had the query failed, this Release would delete the role.
  role->Release();
  return hr;
}

void HostDocument::CloseUi() {
  // Tests m_ui directly, because Ui() would create the state just to close it.
  if (!m_ui) return;
  // The tabs go with the document (raising 2 and 3); then the state is dropped, breaking the tabs' hold.
  std::shared_ptr<DocumentUi> ui = m_ui;
  // Walks a copy of the list: Close raises events, and a handler that changes ui->tabs must not
  // upset the loop. The copy also keeps each tab alive through its own Close.
  for (auto& tab : std::vector<CComPtr<HostFeatureTreeView>>(ui->tabs)) tab->Close();
  ui->active = nullptr;
  ui->tabs.clear();
  ui->markedFaces.clear();
  ui->highlighted.clear();
}

}  // namespace Morvhost
