// Activation: server libraries found through registrations, class objects of the process, ProgIDs,
// module locks, the running-object table and per-thread initialisation.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "ComTestSupport.h"
#include "com/AtlBase.h"
#include "com/Guid.h"
#include "com/OleDispatchDriver.h"
#include "com/SmartPtr.h"
#include "servers/calc/CalcServer.h"

namespace {

// Drives activation end to end: a calculator server and a separate client are loaded as shared
// libraries, and the server's registration is what connects them. The suite registers it once,
// then tests call it by ProgID through the client, create it by class id, and watch
// DllCanUnloadNow as objects and locks come and go. Widget covers the other route, a class object
// registered inside this process. Tests must release what they take, since the unload checks
// expect an idle server at the start.
typedef HRESULT (*ServerFn)();
// ProgID, member name, arguments, argument count, result. It must match the exported ClientInvoke,
// since dlsym does not check types.
typedef HRESULT (*ClientInvokeFn)(const char16_t*, const char16_t*, const VARIANT*, UINT, VARIANT*);

// Loads a test library from the program's folder; kept loaded for the run.
void* TestLibrary(const char* name) {
  const std::string path = comtest::BinFolder() + "/lib" + name + ".so";
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Non-fatal: a missing library is reported with dlerror and null is returned, which Export
  // passes on.
  EXPECT_NE(lib, nullptr) << dlerror();
  return lib;
}

// Gives null for a null library as well as a missing symbol, so callers assert on the pointer
// before calling it.
template <class F>
F Export(void* lib, const char* name) {
  return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

class CoCreateInstanceTest : public comtest::LeakCheck {
 protected:
  // Runs once before the suite's first test. PrivateRegistry comes ahead of DllRegisterServer,
  // which makes the registration the tests look up.
  static void SetUpTestSuite() {
    comtest::PrivateRegistry();
    void* server = TestLibrary("comtest_calc");
    auto reg = Export<ServerFn>(server, "DllRegisterServer");
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
  }
};

TEST_F(CoCreateInstanceTest, ClassRegisteredByOneLibraryIsCalledByNameFromAnother) {
  auto invoke = Export<ClientInvokeFn>(TestLibrary("comtest_client"), "ClientInvoke");
  ASSERT_NE(invoke, nullptr);

  // BSTR, I4, R8 and BOOL arguments, the R8 given as text and the I4 as a double.
  CComVariant args[] = {CComVariant(u"plate"), CComVariant(3.0), CComVariant(u"2.5"), CComVariant(true)};
  CComVariant text;
  ASSERT_EQ(invoke(CALC_PROGID, u"dEsCrIbE", args, 4, &text), S_OK);
  ASSERT_EQ(text.vt, VT_BSTR);
  // Converted on the way: 3.0 prints as the count 3, the text 2.5 as 2.50 and true as yes.
  EXPECT_EQ(CString(text.bstrVal), CString(u"plate|3|2.50|yes"));

  CComVariant sumArgs[] = {CComVariant(40), CComVariant(2)};
  CComVariant sum;
  ASSERT_EQ(invoke(CALC_PROGID_INDEPENDENT, u"ADD", sumArgs, 2, &sum), S_OK);
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 42);

  // Three commas make four items; the empty one between aluminium and brass is kept, hence upper
  // bound 3.
  CComVariant splitArgs[] = {CComVariant(u"steel,aluminium,,brass")};
  CComVariant parts;
  ASSERT_EQ(invoke(CALC_PROGID, u"split", splitArgs, 1, &parts), S_OK);
  ASSERT_EQ(parts.vt, VT_ARRAY | VT_BSTR);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(parts.parray, 1, &lower);
  SafeArrayGetUBound(parts.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  ASSERT_EQ(upper, 3);
  const char16_t* expected[] = {u"steel", u"aluminium", u"", u"brass"};
  for (LONG i = 0; i <= upper; ++i) {
    // SafeArrayGetElement hands back a copy of the string, so it is freed on each pass; the check
    // allows for an empty item coming as null.
    BSTR item = nullptr;
    ASSERT_EQ(SafeArrayGetElement(parts.parray, &i, &item), S_OK);
    EXPECT_EQ(CString(item ? item : u""), CString(expected[i]));
    SysFreeString(item);
  }

  // A wrong VARIANT type is refused by the server, not crashed on.
  CComVariant bad[] = {CComVariant(u"x"), CComVariant(u"not a count"), CComVariant(1.0), CComVariant(true)};
  CComVariant none;
  EXPECT_EQ(invoke(CALC_PROGID, u"Describe", bad, 4, &none), DISP_E_TYPEMISMATCH);
  // Same bad arguments, different error: the ProgID lookup fails before the type mismatch can
  // show.
  EXPECT_EQ(invoke(u"MrvTest.Nothing", u"Describe", bad, 4, &none), CO_E_CLASSSTRING);
}

TEST_F(CoCreateInstanceTest, ModuleLockFollowsLiveObjectsAndLockServer) {
  auto canUnload = Export<ServerFn>(TestLibrary("comtest_calc"), "DllCanUnloadNow");
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK);

  ICalcServer* calc = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CalcServer, nullptr, CLSCTX_ALL, &calc), S_OK);
  LONG sum = 0;
  EXPECT_EQ(calc->Add(2, 3, &sum), S_OK);
  EXPECT_EQ(sum, 5);
  // One live object is enough to hold the module; S_FALSE means it may not be unloaded.
  EXPECT_EQ(canUnload(), S_FALSE);
  calc->Release();
  EXPECT_EQ(canUnload(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_CalcServer, CLSCTX_INPROC_SERVER, nullptr, __uuidof(IClassFactory),
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(canUnload(), S_OK);  // a class object alone does not hold the module
  factory->LockServer(TRUE);
  EXPECT_EQ(canUnload(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(canUnload(), S_OK);
  // The refusal depends on a non-null outer, not on what it points to, so the factory itself is
  // passed.
  IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
  void* p = nullptr;
  EXPECT_EQ(factory->CreateInstance(outer, __uuidof(IUnknown), &p), CLASS_E_NOAGGREGATION);
  factory->Release();
}

TEST_F(CoCreateInstanceTest, UnknownClassesAndContextsAreNotRegistered) {
  const CLSID unknown = com_detail::ParseGuid("00000000-1111-2222-3333-444444444444");
  IUnknown* p = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, __uuidof(IUnknown), reinterpret_cast<void**>(&p)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  // The server is in-process only.
  EXPECT_EQ(CoCreateInstance(CLSID_CalcServer, nullptr, CLSCTX_LOCAL_SERVER, __uuidof(IUnknown),
                             reinterpret_cast<void**>(&p)),
            REGDB_E_CLASSNOTREG);

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"No.Such.Class", &clsid), CO_E_CLASSSTRING);
  LPOLESTR progId = nullptr;
  EXPECT_EQ(ProgIDFromCLSID(unknown, &progId), REGDB_E_CLASSNOTREG);
  // The returned string is task memory owned by the caller, hence CoTaskMemFree below.
  ASSERT_EQ(ProgIDFromCLSID(CLSID_CalcServer, &progId), S_OK);
  EXPECT_EQ(CString(progId), CString(CALC_PROGID));
  CoTaskMemFree(progId);
}

// An in-process class object as the Office stand-ins offer theirs.
class Widget : public IDispatchImpl<IDispatch>, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(Widget)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  long Answer() { return 42; }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(Widget, com::NoDispatchBase)
  DISP_FUNCTION(Widget, u"Answer", Answer, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

TEST_F(CoCreateInstanceTest, ProcessClassObjectsAndRunningObjects) {
  const CLSID clsid = com_detail::ParseGuid("7A7A7A7A-0000-4000-8000-000000000001");
  // Created at count 0; the AddRef below is this test's own reference, held until the last line.
  CComObjectNoLock<CComClassFactory>* factory = new CComObjectNoLock<CComClassFactory>();
  factory->m_pfnCreateInstance = &CComCreator<CComObject<Widget>>::CreateInstance;
  factory->AddRef();
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);

  ASSERT_EQ(com::RegisterProcessProgID(u"Widget.Application", clsid), S_OK);
  COleDispatchDriver driver;
  ASSERT_TRUE(driver.CreateDispatch(u"widget.application"));
  LONG fromDriver = 0;
  // Answer has no explicit id in the map; as its first entry it is called by id 1.
  driver.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &fromDriver, nullptr);
  EXPECT_EQ(fromDriver, 42);
  driver.ReleaseDispatch();
  EXPECT_EQ(com::RevokeProcessProgID(u"Widget.Application"), S_OK);

  IDispatch* widget = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, &widget), S_OK);
  CComVariant answer;
  EXPECT_EQ(DispatchCall(widget, u"answer", &answer), S_OK);
  EXPECT_EQ(answer.lVal, 42);

  IUnknown* running = nullptr;
  // Creating an object does not enter it in the running-object table; RegisterActiveObject does.
  EXPECT_EQ(GetActiveObject(clsid, nullptr, &running), MK_E_UNAVAILABLE);
  DWORD active = 0;
  ASSERT_EQ(RegisterActiveObject(widget, clsid, ACTIVEOBJECT_STRONG, &active), S_OK);
  ASSERT_EQ(GetActiveObject(clsid, nullptr, &running), S_OK);
  EXPECT_EQ(running, static_cast<IUnknown*>(widget));
  running->Release();
  EXPECT_EQ(RevokeActiveObject(active, nullptr), S_OK);
  // The token was used up by the first revoke.
  EXPECT_EQ(RevokeActiveObject(active, nullptr), E_INVALIDARG);
  widget->Release();

  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // With the class object revoked, the same call that worked above finds no class. widget was
  // released already and is just the out parameter here.
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, &widget), REGDB_E_CLASSNOTREG);
  factory->Release();
}

TEST(CoInitializeEx, CountsPerThreadAndKeepsTheFirstModel) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  // Two calls balance two successes: S_FALSE counts as one, RPC_E_CHANGED_MODE does not. At zero
  // the thread may pick another model.
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

}  // namespace
