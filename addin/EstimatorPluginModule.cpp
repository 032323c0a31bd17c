// EstimatorPlugin: the COM add-in the host loads. The library's module, its object map (the add-in, the
// document sinks, the panel sinks, the drag-handle and page handlers, in registration order) and the
// server exports.
#include "AddinBridgeExport.h"
#include "AddinRegistryScripts.h"
#include "ManipulatorHandler.h"
#include "MvAssemblyDoc.h"
#include "MvDrawingDoc.h"
#include "MvPartDoc.h"
#include "MvTaskpaneEventHandler.h"
#include "MvTreeViewHandler.h"
#include "MvcAddin.h"
#include "PropertyPageHandler.h"

#include "ui/res/ModuleState.h"

#include <type_traits>

namespace {

class CEstimatorPluginModule : public CAtlDllModuleT<CEstimatorPluginModule> {
 public:
  CEstimatorPluginModule() {
    for (const mrvaddin::RegistryScript& script : mrvaddin::kAddinScripts) SetRegistryScript(script.id, script.text);
  }
};
CEstimatorPluginModule _AtlModule;

// The page handler's class entry: it is made by the add-in itself and registered here.
struct PropertyPageHandlerClass {
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister) {
    return _pAtlModule ? _pAtlModule->UpdateRegistryFromResource(4069, bRegister) : E_UNEXPECTED;
  }
  typedef CComCreator<CComObject<PropertyPageHandler>> _CreatorClass;
};

}  // namespace

OBJECT_ENTRY_AUTO(mrvaddin::CLSID_MvcAddin, MvcAddin)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_MvPartDoc, MvPartDoc)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_MvAssemblyDoc, MvAssemblyDoc)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_MvDrawingDoc, MvDrawingDoc)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_CostingTaskpane, MvTaskpaneEventHandler)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_CostingTreeView, MvTreeViewHandler)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_ManipulatorHandler, ManipulatorHandler)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_PropertyPageHandler, PropertyPageHandlerClass)

MRV_EXTERN_C HRESULT DllRegisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const HRESULT hr = _AtlModule.DllRegisterServer();
  if (FAILED(hr)) return hr;
  // The type library comes after every class.
  return _AtlModule.UpdateRegistryFromResource(1, TRUE);
}

MRV_EXTERN_C HRESULT DllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const HRESULT hr = _AtlModule.DllUnregisterServer();
  const HRESULT library = _AtlModule.UpdateRegistryFromResource(1, FALSE);
  return FAILED(hr) ? hr : library;
}

MRV_EXTERN_C HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return _AtlModule.DllGetClassObject(rclsid, riid, ppv);
}

MRV_EXTERN_C HRESULT DllCanUnloadNow() { return _AtlModule.DllCanUnloadNow(); }

// The connected add-in's bridge, for a program that drives the host in its own process.
MRV_EXTERN_C CostingAppBridgeInterface* mrvGetAddinBridge() {
  static_assert(std::is_same_v<decltype(&mrvGetAddinBridge), mrvGetAddinBridgeFn>);
  MvcAddin* addin = GetConnectedAddin();
  return addin ? addin->GetBridge() : nullptr;
}
