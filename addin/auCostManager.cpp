// The cost manager of the add-in's automation entry.
#include "auCostManager.h"

#include <dlfcn.h>

#include <list>

#include "MvcAddin.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "auCostingObjectExports.h"

#include "base/Module.h"
#include "com/OleException.h"
#include "ui/res/ModuleState.h"

// Serves automation callers in two ways that end in the same methods: by name through the dispatch
// map, or through the nested ICostManager part, which forwards to its outer object. Each request
// goes afresh from the add-in through its bridge, and a missing link gives a null object, an empty
// list or no action. The costing objects are built by exports of another library, looked up at run
// time. CopyTemplatePathnames is not in the dispatch map, so callers by name cannot reach it.
BEGIN_DISPATCH_MAP(auCostManager, CCmdTarget)
  DISP_PROPERTY_EX_ID(auCostManager, u"CostingModel", 1, GetCostingModel, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(auCostManager, u"CostingDefaults", 2, GetCostingDefaults, SetNotSupported, VT_DISPATCH)
  DISP_FUNCTION_ID(auCostManager, u"GetTemplateCount", 3, GetTemplateCount, VT_I4, VTS_I4)
  DISP_FUNCTION_ID(auCostManager, u"GetTemplatePathnames", 4, GetTemplatePathnames, VT_VARIANT, VTS_I4)
  DISP_FUNCTION_ID(auCostManager, u"WaitForUIUpdate", 5, WaitForUIUpdate, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(auCostManager, u"Close", 6, Close, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCostManager, CCmdTarget)
  INTERFACE_PART(auCostManager, __uuidof(ICostManager), CostManager)
END_INTERFACE_MAP()

namespace {

// The add-in calls nothing of the automation library directly, so the linker does not keep it among the
// add-in's libraries: it is loaded on first use when no library of the process has the export yet.
void* FindAutomationExport(const char* name) {
  if (void* found = ::dlsym(RTLD_DEFAULT, name)) return found;
  // The library stays loaded, since the address returned lies inside it and would dangle after a
  // release. Null means no library or no export, and the getters below pass that on as no object.
  HMODULE library = ::LoadLibraryW(u"EstimatorAutomation.dll");
  return library ? reinterpret_cast<void*>(::GetProcAddress(library, name)) : nullptr;
}

}  // namespace

auCostManager::auCostManager(MvcAddin* addin) : m_addin(addin) {
  // GetIDispatch works only on an object that has enabled automation, and Create calls it right
  // after construction.
  EnableAutomation();
  EnableConnections();
  if (m_addin) m_addin->OnHostEvent20();
}

IDispatch* auCostManager::Create(MvcAddin* addin) {
  auto* manager = new auCostManager(addin);
  // FALSE adds no reference, so the count of one from construction passes to the caller; TRUE
  // would add one that nobody gives back.
  return manager->GetIDispatch(FALSE);
}

CString auCostManager::ExtensionOf(long kind) {
  if (kind == 1) return u"mrvcts";
  if (kind == 2) return u"mrvctm";
  return u"mrvctc";
}

// The bridge is asked on every call and no copy is kept, so a count and a later list may differ.
// No bridge gives an empty list, just as no templates do.
std::list<CString> auCostManager::TemplateFiles(long kind) {
  std::list<CString> files;
  if (CostingAppBridgeInterface* bridge = m_addin ? m_addin->GetBridge() : nullptr)
    bridge->GetTemplateFiles(ExtensionOf(kind), files);
  return files;
}

LPDISPATCH auCostManager::GetCostingModel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingAppBridgeInterface* bridge = m_addin ? m_addin->GetBridge() : nullptr;
  // The shared pointer keeps the engine alive while the export works with the raw part pointer
  // taken from it.
  std::shared_ptr<WeldmentPrjInterface> engine = bridge ? bridge->GetEngine() : nullptr;
  Weldment::PartInterface* part = engine ? engine->GetCurrentPart() : nullptr;
  if (!part) return nullptr;
  // The automation library's constructor, when that library is loaded.
  auto create = reinterpret_cast<mrvCreateCostingPartFn>(FindAutomationExport(kCreateCostingPartExport));
  return create ? create(part) : nullptr;
}

// Needs an engine but no current part, so it can answer where GetCostingModel returns null. The
// export gets the shared pointer itself.
LPDISPATCH auCostManager::GetCostingDefaults() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingAppBridgeInterface* bridge = m_addin ? m_addin->GetBridge() : nullptr;
  std::shared_ptr<WeldmentPrjInterface> engine = bridge ? bridge->GetEngine() : nullptr;
  if (!engine) return nullptr;
  auto create = reinterpret_cast<mrvCreateCostingDefaultsFn>(FindAutomationExport(kCreateCostingDefaultsExport));
  return create ? create(engine) : nullptr;
}

long auCostManager::GetTemplateCount(long kind) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return static_cast<long>(TemplateFiles(kind).size());
}

VARIANT auCostManager::GetTemplatePathnames(long kind) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VARIANT names;
  VariantInit(&names);
  const std::list<CString> files = TemplateFiles(kind);
  // VariantInit has made the result VT_EMPTY, so no files means an empty variant, not an array of
  // length zero.
  if (files.empty()) return names;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(files.size()));
  if (!array) AfxThrowOleException(E_OUTOFMEMORY);
  LONG index = 0;
  for (const CString& file : files) {
    // SafeArrayPutElement stores its own copy of the string, so this one is freed each time round.
    // Three files fill indexes 0, 1 and 2.
    BSTR text = SysAllocString(file.GetString());
    SafeArrayPutElement(array, &index, text);
    SysFreeString(text);
    ++index;
  }
  names.vt = VT_ARRAY | VT_BSTR;
  names.parray = array;
  return names;
}

// All or nothing: with three files, a capacity of 2 writes nothing, while 5 fills entries 0 to 2
// and leaves the other two as they were. No count is reported back, so the caller has to tell from
// the entries. Each string written is the caller's to free with SysFreeString.
void auCostManager::CopyTemplatePathnames(long kind, long capacity, BSTR* names) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!names || !m_addin || !m_addin->GetBridge()) return;
  const std::list<CString> files = TemplateFiles(kind);
  // Below the caller's stated room nothing is written, so a short array is never overrun.
  if (files.empty() || capacity < static_cast<long>(files.size())) return;
  long index = 0;
  for (const CString& file : files) names[index++] = SysAllocString(file.GetString());
}

void auCostManager::WaitForUIUpdate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_addin) m_addin->OnHostEvent20();
}

void auCostManager::Close() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_addin) m_addin->CloseTaskpane();
}

// ---- ICostManager ----

ULONG auCostManager::XCostManager::AddRef() {
  // METHOD_PROLOGUE works out the outer manager from the address of this nested part and names it
  // pThis. The part has no count of its own, so a reference to it keeps the whole manager alive.
  METHOD_PROLOGUE(auCostManager, CostManager)
  return pThis->ExternalAddRef();
}
ULONG auCostManager::XCostManager::Release() {
  METHOD_PROLOGUE(auCostManager, CostManager)
  return pThis->ExternalRelease();
}
HRESULT auCostManager::XCostManager::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  return pThis->ExternalQueryInterface(&iid, ppvObj);
}
HRESULT auCostManager::XCostManager::GetTypeInfoCount(UINT* pctinfo) {
  // GetIDispatch(FALSE) lends the pointer without a reference, so this forwarder and the three
  // after it must not release it.
  METHOD_PROLOGUE(auCostManager, CostManager)
  return pThis->GetIDispatch(FALSE)->GetTypeInfoCount(pctinfo);
}
HRESULT auCostManager::XCostManager::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  return pThis->GetIDispatch(FALSE)->GetTypeInfo(iTInfo, lcid, ppTInfo);
}
HRESULT auCostManager::XCostManager::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  return pThis->GetIDispatch(FALSE)->GetIDsOfNames(riid, names, count, lcid, ids);
}
HRESULT auCostManager::XCostManager::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                            VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  return pThis->GetIDispatch(FALSE)->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
}
HRESULT auCostManager::XCostManager::GetTemplateCount(long kind, long* count) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  if (!count) return E_POINTER;
  *count = pThis->GetTemplateCount(kind);
  return S_OK;
}
HRESULT auCostManager::XCostManager::GetTemplatePathnames(long kind, VARIANT* names) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  if (!names) return E_POINTER;
  *names = pThis->GetTemplatePathnames(kind);
  return S_OK;
}
HRESULT auCostManager::XCostManager::CopyTemplatePathnames(long kind, long capacity, BSTR* names) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  pThis->CopyTemplatePathnames(kind, capacity, names);
  return S_OK;
}
HRESULT auCostManager::XCostManager::get_CostingModel(IDispatch** model) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  if (!model) return E_POINTER;
  *model = pThis->GetCostingModel();
  // S_FALSE passes the SUCCEEDED test, so callers must check the pointer as well as the result.
  return *model ? S_OK : S_FALSE;
}
HRESULT auCostManager::XCostManager::WaitForUIUpdate() {
  METHOD_PROLOGUE(auCostManager, CostManager)
  pThis->WaitForUIUpdate();
  return S_OK;
}
HRESULT auCostManager::XCostManager::Close() {
  METHOD_PROLOGUE(auCostManager, CostManager)
  pThis->Close();
  return S_OK;
}
HRESULT auCostManager::XCostManager::get_CostingDefaults(IDispatch** defaults) {
  METHOD_PROLOGUE(auCostManager, CostManager)
  if (!defaults) return E_POINTER;
  *defaults = pThis->GetCostingDefaults();
  return *defaults ? S_OK : S_FALSE;
}
