// The assembly sink.
#include "MvAssemblyDoc.h"

#include "MvcAddin.h"

#include "ui/res/ModuleState.h"

// Takes an assembly's host events and decides which engine list each one raises: a specific one,
// such as a rename or deletion, or the general change with a null component. The choice rests on
// the owner's running-command flags and on document counts taken around Rescan. Init must come
// first, since it stores document and owner and advises the sink; OnDestroy with 0 or
// DetachFromAddin ends the following. The engine calls in through EngineFace, which works on the
// sink's document and tab.
BEGIN_DISPATCH_MAP(MvAssemblyDoc, com::NoDispatchBase)
END_DISPATCH_MAP()

namespace {
// Host commands whose notifications the sink reads differently while they run.
constexpr int32_t kCommandEditInContext = 868;
constexpr int32_t kCommandInsertComponents = 575;
constexpr int32_t kCommandDeleteComponents = 1259;
constexpr int32_t kCommandDeleteOne = 16;
constexpr int32_t kCommandReplaceComponents = 3095;
constexpr int32_t kCommandSuppress = 14;
}  // namespace

// Opens each event handler. The self reference is needed because a subscriber or the owner's
// ForgetDocument may drop the last one while the handler still uses members.
#define MRV_ASSEMBLY_ENTRY                       \
  AFX_MANAGE_STATE(AfxGetStaticModuleState());   \
  CComPtr<IUnknown> alive(GetUnknown())

bool MvAssemblyDoc::Init(Morvhost::IModelDocument* document, MvcAddin* owner) {
  m_document = document;
  m_owner = owner;
  m_libid = mrvaddin::LIBID_MorvhostTypes;
  if (owner) {
    m_wMajorVerNum = static_cast<WORD>(owner->GetHostMajorVersion());
    m_wMinorVerNum = static_cast<WORD>(owner->GetHostMinorVersion());
  }
  // There is one cookie per sink; a second advise would overwrite it and the first connection
  // could no longer be ended.
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED) AtlThrow(E_FAIL);
  return document && SUCCEEDED(DispEventAdvise(document));
}

void MvAssemblyDoc::FinalRelease() {
  // The tab's destructor deletes it in the host, so it goes while the document is still held.
  m_tab.reset();
  m_document.Release();
}

// Without an owner each command counts as not running, so the filters below take their idle path.
bool MvAssemblyDoc::Running(int32_t command) const { return m_owner && m_owner->GetCommandState(command); }

void MvAssemblyDoc::Rescan() {
  if (m_owner) m_owner->ScanOpenDocuments();
}

long MvAssemblyDoc::OnDestroy(long value) {
  MRV_ASSEMBLY_ENTRY;
  m_face.DestroyNotify(static_cast<int32_t>(value));
  // Only 0 ends the following: a value of 1 is passed to the subscribers and the sink stays
  // advised.
  if (value != 0) return 0;
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED && m_document) DispEventUnadvise(m_document);
  if (m_owner) m_owner->ForgetDocument(m_document);
  return 0;
}

long MvAssemblyDoc::OnEvent11() {
  MRV_ASSEMBLY_ENTRY;
  Rescan();
  m_face.ConfigurationChangedNotify();
  return 0;
}

long MvAssemblyDoc::OnEvent24() {
  MRV_ASSEMBLY_ENTRY;
  Rescan();
  m_face.Notify24();
  return 0;
}

long MvAssemblyDoc::OnEvent36() {
  MRV_ASSEMBLY_ENTRY;
  Rescan();
  m_face.Notify36();
  return 0;
}

long MvAssemblyDoc::OnEvent25(long, const CString& name, long value2, long value3) {
  MRV_ASSEMBLY_ENTRY;
  Rescan();
  m_face.ComponentStateNotify(nullptr, name, static_cast<int16_t>(value2), static_cast<int16_t>(value3));
  return 0;
}

long MvAssemblyDoc::OnEvent19(long type, const CString& text1, const CString& text2) {
  MRV_ASSEMBLY_ENTRY;
  // Counted before Rescan so that growth shows: 3 parts before and 4 after raise the general
  // change, even when type says rename.
  const int32_t parts = m_owner ? m_owner->CountPartDocs() : 0;
  const int32_t assemblies = m_owner ? m_owner->CountAssemblyDocs() : 0;
  Rescan();
  const bool grew = m_owner && (m_owner->CountPartDocs() > parts || m_owner->CountAssemblyDocs() > assemblies);
  if (Running(kCommandInsertComponents) || grew)
    Changed();
  else if (type == 1)
    m_face.ConfigurationRenamedNotify(text1, text2);
  else if (type == 2)
    m_face.ComponentRenamedNotify(text1, text2);
  return 0;
}

long MvAssemblyDoc::OnEvent81(IDispatch* object) {
  MRV_ASSEMBLY_ENTRY;
  // During these commands the event is dropped altogether, not turned into a general change.
  if (Running(kCommandReplaceComponents) || Running(kCommandEditInContext) || Running(kCommandSuppress)) return 0;
  CComPtr<IDispatch> held(object);
  m_face.ComponentChangedNotify(held);
  return 0;
}

long MvAssemblyDoc::OnEvent18(long type, const CString& name) {
  MRV_ASSEMBLY_ENTRY;
  if (type != 2) {
    Changed();
    return 0;
  }
  Rescan();
  if (!Running(kCommandDeleteComponents) && !Running(kCommandInsertComponents))
    m_face.ComponentAddedNotify(name);
  else
    Changed();
  return 0;
}

long MvAssemblyDoc::OnEvent20(long type, const CString& name) {
  MRV_ASSEMBLY_ENTRY;
  if (type != 2) {
    Changed();
    return 0;
  }
  const bool deleting = Running(kCommandDeleteOne);
  const int32_t parts = !deleting && m_owner ? m_owner->CountPartDocs() : 0;
  Rescan();
  // With 3 parts before the rescan and 2 after, the named deletion is raised; 3 and 3 give the
  // general change unless kCommandDeleteOne runs. kCommandDeleteComponents forces the general
  // change in both cases.
  if (!Running(kCommandDeleteComponents) && (deleting || (m_owner && m_owner->CountPartDocs() < parts)))
    m_face.ComponentDeletedNotify(name);
  else
    Changed();
  return 0;
}

long MvAssemblyDoc::OnEvent14() {
  MRV_ASSEMBLY_ENTRY;
  if (m_owner) m_owner->SetCommandRunning(kCommandEditInContext, true);
  return 0;
}

long MvAssemblyDoc::OnEvent15(IDispatch* object, long value) {
  MRV_ASSEMBLY_ENTRY;
  // Ends the state OnEvent14 began, during which OnEvent81 stays silent. It is cleared first, so
  // subscribers to Notify15 already see the command as over.
  if (m_owner) m_owner->SetCommandRunning(kCommandEditInContext, false);
  CComPtr<IDispatch> held(object);
  m_face.Notify15(held, static_cast<int32_t>(value));
  return 0;
}

#define MRV_ASSEMBLY_LIST_EVENT(number, list) \
  long MvAssemblyDoc::OnEvent##number() {     \
    MRV_ASSEMBLY_ENTRY;                       \
    m_face.list();                            \
    return 0;                                 \
  }
MRV_ASSEMBLY_LIST_EVENT(86, Notify86)
MRV_ASSEMBLY_LIST_EVENT(9, SaveNotify)
MRV_ASSEMBLY_LIST_EVENT(42, Notify42)
MRV_ASSEMBLY_LIST_EVENT(35, Notify35)
#undef MRV_ASSEMBLY_LIST_EVENT

long MvAssemblyDoc::OnChanged() {
  MRV_ASSEMBLY_ENTRY;
  Changed();
  return 0;
}

long MvAssemblyDoc::OnEvent73(const CString& name, const CString& text2, const CString& text3) {
  MRV_ASSEMBLY_ENTRY;
  if (text2.IsEmpty() || text3.IsEmpty() || Running(kCommandReplaceComponents)) return 0;
  // A sub-assembly switched to another configuration changes the structure; a part only its figures.
  long type = 0;
  // If a lookup step fails, type stays 0 and the component is reported by name, like a part.
  if (CComQIPtr<Morvhost::IAssemblyDocument> assembly{m_document.p}) {
    CComPtr<Morvhost::IComponent> component;
    if (SUCCEEDED(assembly->GetComponentByName(CComBSTR(name), &component)) && component) {
      CComPtr<Morvhost::IModelDocument> model;
      if (SUCCEEDED(component->GetModelDoc(&model)) && model) model->GetType(&type);
    }
  }
  if (type == 2)
    Changed();
  else
    m_face.ComponentConfigurationNotify(name, text2, text3);
  return 0;
}

#undef MRV_ASSEMBLY_ENTRY

// ---- the engine's face ----

Morvhost::IModelDocument* MvAssemblyDoc::EngineFace::GetHostDoc() {
  // The caller receives its own reference and must release it; without a document the result is
  // null.
  if (m_sink->m_document) m_sink->m_document.p->AddRef();
  return m_sink->m_document;
}

void MvAssemblyDoc::EngineFace::CloseFeatureTreeTab() {
  if (!m_sink->m_tab) return;
  m_sink->m_tab->SetChild(nullptr);
  m_sink->m_tab->DestroyTab();
  m_sink->m_tab.reset();
}

::FeatureTreeView* MvAssemblyDoc::EngineFace::CreateFeatureTreeTab(const CString& caption) {
  if (!m_sink->m_tab) {
    // The object is kept even when no host tab came of it; its calls then do nothing, and
    // CreateTab is not run again until CloseFeatureTreeTab resets it.
    m_sink->m_tab = std::make_unique<mrvaddin::FeatureTreeView>();
    m_sink->m_tab->CreateTab(m_sink->m_document, caption);
  }
  return m_sink->m_tab.get();
}

CString MvAssemblyDoc::EngineFace::GetDocTitle() {
  CComBSTR title;
  if (!m_sink->m_document || FAILED(m_sink->m_document->GetTitle(&title))) return CString();
  return title.m_str ? CString(title.m_str) : CString();
}
