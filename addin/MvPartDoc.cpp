// The part sink.
#include "MvPartDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ManipulatorHandler.h"
#include "MvTaskpaneEventHandler.h"
#include "MvcAddin.h"

#include "base/TempFiles.h"
#include "ui/res/ModuleState.h"

// Turns a part's host events into raises on the engine's face and ends the part's tracking when
// the host destroys it. Init holds the document and advises; each event then enters the module's
// state, keeps the sink alive and raises one list on m_face. A destroy with value 0 runs
// EndTracking, which unadvises and has the add-in take the sink out of its maps, and may then
// remove the shared temporary folder. The face also makes, hands out and closes the part's one
// costing tab.
BEGIN_DISPATCH_MAP(MvPartDoc, com::NoDispatchBase)
END_DISPATCH_MAP()

bool MvPartDoc::Init(Morvhost::IModelDocument* document, MvcAddin* owner) {
  m_document = document;
  m_owner = owner;
  // The library identity and version are set before the advise below, which relies on them;
  // without an owner the version stays as it was.
  m_libid = mrvaddin::LIBID_MorvhostTypes;
  if (owner) {
    m_wMajorVerNum = static_cast<WORD>(owner->GetHostMajorVersion());
    m_wMinorVerNum = static_cast<WORD>(owner->GetHostMinorVersion());
  }
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED) AtlThrow(E_FAIL);
  return document && SUCCEEDED(DispEventAdvise(document));
}

void MvPartDoc::FinalRelease() {
  // A tab still owned here is the engine's or the add-in's to close; it goes with the sink.
  m_tab.reset();
  m_document.Release();
}

void MvPartDoc::EndTracking() {
  // The unadvise comes first, so the host has no connection left to the sink when ForgetDocument
  // drops the add-in's reference. The document is the key the add-in's maps are searched by.
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED && m_document) DispEventUnadvise(m_document);
  if (m_owner) m_owner->ForgetDocument(m_document);
}

void MvPartDoc::DeleteTemporaryFolder() {
  const CString privateFolder = mrv::GetPrivateTempFolder();
  if (privateFolder.IsEmpty()) return;
  const std::string folder = (std::filesystem::path(privateFolder.ToUtf8()) / "ctmp").string();
  struct stat status {};
  // Only our own real folder: a link or somebody else's folder of that name is left alone.
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) return;
  // The error_code overload keeps a failed delete from throwing into the host's event call.
  std::error_code error;
  std::filesystem::remove_all(folder, error);  // removes links themselves, never what they point to
}

long MvPartDoc::OnDestroy(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The add-in drops its reference while this runs.
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.DestroyNotify(static_cast<int32_t>(value));
  // A nonzero value only reaches the subscribers: the part stays advised and tracked.
  if (value != 0) return 0;
  // Comes before the test below: ForgetDocument has then taken this part out of the maps, so
  // HasModelDocuments sees just the others.
  EndTracking();
  // The temporary folder is shared by the costed documents: it goes with the last of them.
  if (!m_owner || !m_owner->HasModelDocuments()) DeleteTemporaryFolder();
  return 0;
}

long MvPartDoc::OnEvent18(long, const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.ItemDeletedNotify(name);
  return 0;
}

long MvPartDoc::OnEvent16(long, const CString&) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.Notify16();
  return 0;
}

long MvPartDoc::OnEvent30(IDispatch*) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.ModelWorkNotify();
  return 0;
}

long MvPartDoc::OnEvent24(IDispatch* object) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  CComPtr<IDispatch> held(object);  // kept for the raise
  m_face.Notify24(held);
  return 0;
}

long MvPartDoc::OnEvent25(IDispatch* object1, IDispatch*) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  CComPtr<IDispatch> held(object1);
  m_face.Notify25(held);
  return 0;
}

long MvPartDoc::OnEvent6(const CString&) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.Notify6();
  return 0;
}

long MvPartDoc::OnEvent26(const CString&) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.Notify26(nullptr);
  return 0;
}

// Handlers without arguments differ only in the event number and the list raised; alive covers a
// subscriber that lets go of the sink during the raise.
#define MRV_PART_LIST_EVENT(number, list)            \
  long MvPartDoc::OnEvent##number() {                \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());     \
    CComPtr<IUnknown> alive(GetUnknown());           \
    m_face.list();                                   \
    return 0;                                        \
  }
MRV_PART_LIST_EVENT(11, ConfigurationChangedNotify)
MRV_PART_LIST_EVENT(9, SaveNotify)
MRV_PART_LIST_EVENT(20, Notify20)
MRV_PART_LIST_EVENT(5, Notify5)
MRV_PART_LIST_EVENT(42, Notify42)
MRV_PART_LIST_EVENT(58, TreeRebuiltNotify)
MRV_PART_LIST_EVENT(17, Notify17)
MRV_PART_LIST_EVENT(65, UpdatedNotify)
MRV_PART_LIST_EVENT(34, BodiesChangedNotify)
#undef MRV_PART_LIST_EVENT

long MvPartDoc::OnEvent70() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.Notify70(nullptr);
  return 0;
}

// ---- the engine's face ----

Morvhost::IModelDocument* MvPartDoc::EngineFace::GetHostDoc() {
  // The extra count is the caller's to release; with no document the answer is null.
  if (m_sink->m_document) m_sink->m_document.p->AddRef();
  return m_sink->m_document;
}

void MvPartDoc::EngineFace::CloseFeatureTreeTab() {
  if (!m_sink->m_tab) return;
  // The child is taken out before the tab is destroyed; the reset makes GetFeatureTreeTab answer
  // null and lets a later CreateFeatureTreeTab build anew.
  m_sink->m_tab->SetChild(nullptr);
  m_sink->m_tab->DestroyTab();
  m_sink->m_tab.reset();
}

::FeatureTreeView* MvPartDoc::EngineFace::CreateFeatureTreeTab(const CString& caption) {
  // An existing tab is returned as it is and the new caption is ignored; the sink keeps ownership,
  // so the pointer is good until CloseFeatureTreeTab or FinalRelease.
  if (!m_sink->m_tab) {
    m_sink->m_tab = std::make_unique<mrvaddin::FeatureTreeView>();
    m_sink->m_tab->CreateTab(m_sink->m_document, caption);
  }
  return m_sink->m_tab.get();
}

ManipulatorHandlerInterface* MvPartDoc::EngineFace::CreateManipulatorHandler() { return ManipulatorHandler::Create(); }

CString MvPartDoc::EngineFace::GetDocTitle() {
  CComBSTR title;
  if (!m_sink->m_document || FAILED(m_sink->m_document->GetTitle(&title))) return CString();
  return title.m_str ? CString(title.m_str) : CString();
}
