// PaneControl: the control that hosts the pane and tree windows. The library's module, its registry
// scripts (the control under its ProgID, the empty property page, the type library) and the server
// exports.
#include "PaneControlCtrl.h"

#include "ui/res/ModuleState.h"

namespace {

// NoRemove on CLSID matters because that key is shared by every COM class on the machine:
// unregistering takes out only the control's own subkey. The quotation marks belong to the ProgID
// key's name, so the ProgID value inside the class entry repeats them exactly. The TypeLib
// identifier must stay equal to the one in kTypeLibraryScript.
const char16_t kControlScript[] =
    u"HKCR {\n"
    u"  \"MVC.TASKPANE\".26 = s 'PaneControl Control' { CLSID = s '{4B6D8FA2-3C5E-4079-9B1D-2F406E8CAD13}' }\n"
    u"  NoRemove CLSID {\n"
    u"    ForceRemove {4B6D8FA2-3C5E-4079-9B1D-2F406E8CAD13} = s 'PaneControl Control' {\n"
    u"      ProgID = s '\"MVC.TASKPANE\".26'\n"
    u"      InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Apartment' }\n"
    u"      MiscStatus = s '0' { 1 = s '131473' }\n"
    u"      TypeLib = s '{3A5C7E91-2B4D-4F68-8A0C-1E3F5D7B9C02}'\n"
    u"      Version = s '26.0'\n"
    u"    }\n"
    u"  }\n"
    u"}\n";

const char16_t kPropPageScript[] =
    u"HKCR {\n"
    u"  PaneControl.PaneControlPropPage.1 = s 'PaneControl Property Page' {\n"
    u"    CLSID = s '{5C7E90B3-4D6F-418A-AC2E-30517F9DBE24}'\n"
    u"  }\n"
    u"  NoRemove CLSID {\n"
    u"    ForceRemove {5C7E90B3-4D6F-418A-AC2E-30517F9DBE24} = s 'PaneControl Property Page' {\n"
    u"      ProgID = s 'PaneControl.PaneControlPropPage.1'\n"
    u"      InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Apartment' }\n"
    u"    }\n"
    u"  }\n"
    u"}\n";

// The version subkey 26.0 pairs with the control's Version value, so the two change together.
const char16_t kTypeLibraryScript[] =
    u"HKCR { NoRemove TypeLib { ForceRemove {3A5C7E91-2B4D-4F68-8A0C-1E3F5D7B9C02} {\n"
    u"  26.0 = s 'PaneControl ActiveX Control module' { 0 { linux64 = s '%MODULE%' } }\n"
    u"} } }\n";

class CPaneControlModule : public CAtlDllModuleT<CPaneControlModule> {
 public:
  // The scripts are handed over while the static _AtlModule is being constructed, so they are in
  // place before an export uses the module. Number 1 is the one both registration exports name for
  // the type library.
  CPaneControlModule() {
    SetRegistryScript(200, kControlScript);
    SetRegistryScript(201, kPropPageScript);
    SetRegistryScript(1, kTypeLibraryScript);
  }
};
CPaneControlModule _AtlModule;

constexpr HRESULT kSelfRegTypeLib = static_cast<HRESULT>(0x80040200);
constexpr HRESULT kSelfRegClass = static_cast<HRESULT>(0x80040201);

}  // namespace

// These entries add the classes to the module's object map, which the registration and
// class-object calls below go through.
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_PaneControl, PaneControlCtrl)
OBJECT_ENTRY_AUTO(mrvaddin::CLSID_PaneControlPropPage, PaneControlPropPage)

MRV_EXTERN_C HRESULT DllRegisterServer() {
  // This comes first so that the library's own module state is current for the rest of the
  // function; the previous state returns on exit.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The type library goes first, and a failure here returns before a class is registered. The
  // caller gets the self-registration code for the stage that failed, not the underlying HRESULT.
  if (FAILED(_AtlModule.UpdateRegistryFromResource(1, TRUE))) return kSelfRegTypeLib;
  if (FAILED(_AtlModule.DllRegisterServer())) return kSelfRegClass;
  return S_OK;
}

MRV_EXTERN_C HRESULT DllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The order is the same as in registration, so a failure here returns with the class entries
  // untouched.
  if (FAILED(_AtlModule.UpdateRegistryFromResource(1, FALSE))) return kSelfRegTypeLib;
  if (FAILED(_AtlModule.DllUnregisterServer())) return kSelfRegClass;
  return S_OK;
}

MRV_EXTERN_C HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return _AtlModule.DllGetClassObject(rclsid, riid, ppv);
}

MRV_EXTERN_C HRESULT DllCanUnloadNow() { return _AtlModule.DllCanUnloadNow(); }
