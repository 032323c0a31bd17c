// A test in-process server: one dual class, registered by script with %MODULE%, a ProgID and an add-in
// key below parents that unregistration keeps.
#include "CalcServer.h"

#include <string>
#include <vector>

#include "com/AtlBase.h"

namespace {

// The two ProgID keys carry no prefix, so unregistration deletes them, while NoRemove keeps shared
// parents such as CLSID and AddIns. ForceRemove deletes an existing key with its subkeys before
// writing it anew, so no stale values survive a second registration. %CLSID% and %TITLE% are
// filled from the entries in UpdateRegistry.
const char16_t kScript[] =
    u"HKCR\n"
    u"{\n"
    u"  MrvTest.Calc.1 = s 'CalcServer Class'\n"
    u"  {\n"
    u"    CLSID = s '%CLSID%'\n"
    u"  }\n"
    u"  MrvTest.Calc = s 'CalcServer Class'\n"
    u"  {\n"
    u"    CLSID = s '%CLSID%'\n"
    u"    CurVer = s 'MrvTest.Calc.1'\n"
    u"  }\n"
    u"  NoRemove CLSID\n"
    u"  {\n"
    u"    ForceRemove {6B1A44C2-3E1D-4B5A-9C61-0D2F7A1B9E01} = s 'CalcServer Class'\n"
    u"    {\n"
    u"      ProgID = s 'MrvTest.Calc.1'\n"
    u"      VersionIndependentProgID = s 'MrvTest.Calc'\n"
    u"      ForceRemove Programmable\n"
    u"      InprocServer32 = s '%MODULE%'\n"
    u"      {\n"
    u"        val ThreadingModel = s 'Apartment'\n"
    u"      }\n"
    u"    }\n"
    u"  }\n"
    u"}\n"
    u"HKLM\n"
    u"{\n"
    u"  NoRemove SOFTWARE { NoRemove MrvTestVendor { NoRemove '%TITLE%' { NoRemove AddIns {\n"
    u"    ForceRemove '%CLSID%' = d '0' { val Description = s 'Calc' val Title = s 'Calc' }\n"
    u"  } } } }\n"
    u"}\n";

// The script is set in the constructor under 101, the number UpdateRegistry asks for; the two must
// stay equal.
class CCalcModule : public CAtlDllModuleT<CCalcModule> {
 public:
  CCalcModule() { SetRegistryScript(101, kScript); }
};

CCalcModule _AtlModule;

}  // namespace

// The single-thread model counts references without interlocked operations, which fits the
// Apartment threading model the script registers.
class CalcServer : public IDispatchImpl<ICalcServer>,
                   public CComObjectRootEx<CComSingleThreadModel>,
                   public CComCoClass<CalcServer, &CLSID_CalcServer> {
 public:
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister) {
    // The null pair ends the list.
    const _ATL_REGMAP_ENTRY entries[] = {{u"CLSID", CALC_CLSID_TEXT}, {u"TITLE", u"Test 2018"}, {nullptr, nullptr}};
    return _AtlModule.UpdateRegistryFromResource(101, bRegister, entries);
  }

  BEGIN_COM_MAP(CalcServer)
  COM_INTERFACE_ENTRY(ICalcServer)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (!sum) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }
  HRESULT Describe(BSTR name, LONG count, double value, VARIANT_BOOL flag, BSTR* text) override {
    if (!text) return E_POINTER;
    CString out;
    // A null BSTR counts as an empty string, so it prints as nothing. For "x", 3, 1.5 and a true
    // flag the text is "x|3|1.50|yes".
    out.Format(u"%s|%d|%.2f|%s", name ? name : u"", static_cast<int>(count), value, flag ? u"yes" : u"no");
    *text = SysAllocString(out.GetString());
    return S_OK;
  }
  HRESULT Split(BSTR text, VARIANT* parts) override {
    if (!parts) return E_POINTER;
    std::u16string all(text ? text : u"");
    std::vector<std::u16string> items;
    size_t start = 0;
    // Each pass takes the text up to the next comma and restarts just after it. "a,,b" has commas
    // at 1 and 2, giving "a" and "".
    for (size_t comma; (comma = all.find(u',', start)) != std::u16string::npos; start = comma + 1)
      items.push_back(all.substr(start, comma - start));
    // The tail is added even when empty, so the array has at least one element: an empty or null
    // text gives one empty string.
    items.push_back(all.substr(start));
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
      BSTR item = SysAllocString(items[i].c_str());
      SafeArrayPutElement(array, &i, item);
      // SafeArrayPutElement stores its own copy of the string, so this one must be freed here.
      SysFreeString(item);
    }
    // VariantInit doesn't release earlier contents, so the caller passes a variant that owns
    // nothing; afterwards the caller owns the array.
    VariantInit(parts);
    parts->vt = VT_ARRAY | VT_BSTR;
    parts->parray = array;
    return S_OK;
  }

  DECLARE_DISPATCH_MAP()
};

// The trailing out pointer of each method appears as the return type, not in the argument list:
// Add's sum is the VT_I4. A changed signature must be changed here too.
BEGIN_DISPATCH_MAP(CalcServer, com::NoDispatchBase)
  DISP_FUNCTION_ID(CalcServer, u"Add", 1, Add, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CalcServer, u"Describe", 2, Describe, VT_BSTR, VTS_BSTR VTS_I4 VTS_R8 VTS_BOOL)
  DISP_FUNCTION_ID(CalcServer, u"Split", 3, Split, VT_VARIANT, VTS_BSTR)
END_DISPATCH_MAP()

OBJECT_ENTRY_AUTO(CLSID_CalcServer, CalcServer)

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return _AtlModule.DllGetClassObject(rclsid, riid, ppv);
}
STDAPI DllCanUnloadNow() { return _AtlModule.DllCanUnloadNow(); }
STDAPI DllRegisterServer() { return _AtlModule.DllRegisterServer(); }
STDAPI DllUnregisterServer() { return _AtlModule.DllUnregisterServer(); }
