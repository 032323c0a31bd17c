// The add-in library's registration into the registry store, as mrvregsvr runs it: every class with its
// ProgIDs, the add-in under the host's add-ins, written once however often it runs, and removed again
// without the host's own keys.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "AddinBridgeExport.h"
#include "AddinTestSupport.h"
#include "auCostManager.h"

#include "base/Registry.h"
#include "com/ClassFactory.h"
#include "com/LeakCheck.h"

namespace {

bool KeyExists(HKEY root, const char16_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

DWORD SubkeyCount(HKEY root, const char16_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD count = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  return count;
}

const char16_t kAddinKey[] = u"SOFTWARE\\Morvane\\MORVANE 2018\\AddIns\\{B4C1E6A2-8F35-4D7B-A092-3E6D1F5C8B27}";
const char16_t kAddIns[] = u"SOFTWARE\\Morvane\\MORVANE 2018\\AddIns";

TEST(DllRegisterServer, TwiceLeavesOneSetAndRemovalKeepsTheHostsKeys) {
  addintest::PrivateRegistry();
  const std::string library = addintest::EstimatorPluginLibrary();
  ASSERT_EQ(addintest::RunExport(library, "DllRegisterServer"), S_OK);
  ASSERT_EQ(addintest::RunExport(library, "DllRegisterServer"), S_OK);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kAddinKey));
  EXPECT_EQ(SubkeyCount(HKEY_LOCAL_MACHINE, kAddIns), 1u);
  for (const char16_t* progId : {u"zorAzedizaDuvoz.MvcAddin.26", u"zorAzedizaDuvoz.MvcAddin",
                                 u"zorAzedizaDuvoz.MvPartDoc.1", u"zorAzedizaDuvoz.ManipulatorHandler",
                                 u"zorAzedizaDuvoz.PropertyPageHandler.1"}) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << CString(progId).ToUtf8();
  }
  CLSID addin{};
  ASSERT_EQ(CLSIDFromProgID(u"zorAzedizaDuvoz.MvcAddin", &addin), S_OK);
  EXPECT_EQ(addin, mrvaddin::CLSID_MvcAddin);

  // The host loads the add-in from the store and runs its costing command on a sample part; its documents
  // still open when the add-in is unloaded close without reaching it.
  {
    const char* source = getenv("MRV_SOURCE_DIR");  // set by the test's registration with CTest
    ASSERT_NE(source, nullptr);
    const std::filesystem::path copy =
        std::filesystem::path(addintest::PrivateRegistry()) / "machined-block.mrvprt";
    std::filesystem::copy_file(std::filesystem::path(source) / "resources/samples/machined-block.mrvprt",
                               copy, std::filesystem::copy_options::overwrite_existing);
    CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
    std::string error;
    // Opened as a user opens it: the document becomes the active one, which the costing command takes up
    // (the host's OpenDocument alone activates nothing, and the engine then costs nothing).
    CComPtr<Morvhost::IModelDocument> opened;
    long openErrors = 0, openWarnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(copy.string())), Morvhost::mrvDocPART, 0, CComBSTR(u""), &openErrors,
                 &openWarnings, &opened);
    ASSERT_NE(opened, nullptr) << app->LastOpenError();
    CComPtr<Morvhost::HostDocument> part = Morvhost::HostDocument::FromModel(opened);
    opened.Release();
    std::vector<std::string> report;
    EXPECT_EQ(app->LoadAddins(report), 1);
    // A program driving the host in its own process reaches the connected add-in's bridge by its export.
    void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    auto bridgeOf = reinterpret_cast<mrvGetAddinBridgeFn>(dlsym(loaded, kGetAddinBridgeExport));
    ASSERT_NE(bridgeOf, nullptr);
    EXPECT_NE(bridgeOf(), nullptr);
    app->Announce();
    app->GoIdle();
    EXPECT_TRUE(app->PickMenuItem(1, u"&Run mrvCosting"));
    app->GoIdle();
    app->GoIdle();
    long errors = 0;
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(part->Save(&errors, &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    part.Release();
    app->UnloadAddins();
    EXPECT_EQ(bridgeOf(), nullptr) << "no add-in is connected";
    app->CloseAll();
    app->DeleteTaskpanes();
    dlclose(loaded);
    // The engine's costing data was saved with the part and is there when the file is opened again.
    CComPtr<Morvhost::HostApplication> reader = Morvhost::HostApplication::Create();
    CComPtr<Morvhost::HostDocument> reopened = reader->OpenDocument(CString::FromUtf8(copy.string()), error);
    ASSERT_NE(reopened, nullptr) << error;
    const auto stream = reopened->Description().streams.find("WELDMENT_STORAGE");
    ASSERT_NE(stream, reopened->Description().streams.end());
    EXPECT_GT(stream->second.size(), 100u);
    reopened.Release();
    reader->CloseAll();
  }

  ASSERT_EQ(addintest::RunExport(library, "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAddinKey));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kAddIns));
  CLSID gone{};
  EXPECT_EQ(CLSIDFromProgID(u"zorAzedizaDuvoz.MvcAddin", &gone), CO_E_CLASSSTRING);
  // A library that is not there registers nothing.
  EXPECT_EQ(addintest::RunExport("/nonexistent/libEstimatorPlugin.so", "DllRegisterServer"), E_FAIL);
}

TEST(auCostManager, TemplateKindsNameTheirExtensions) {
  const std::pair<long, const char16_t*> kinds[] = {{0, u"mrvctc"}, {1, u"mrvcts"}, {2, u"mrvctm"}, {7, u"mrvctc"}};
  for (const auto& [kind, extension] : kinds) EXPECT_EQ(auCostManager::ExtensionOf(kind), CString(extension)) << kind;
}

class auCostManagerTest : public com::LeakCheckedTest {};

TEST_F(auCostManagerTest, DispatchMembersWithoutAnEngineAnswerNeutrally) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComObject<MvcAddin>* addin = nullptr;
  ASSERT_EQ(CComObject<MvcAddin>::CreateInstance(&addin), S_OK);
  addin->AddRef();
  VARIANT_BOOL connected = VARIANT_FALSE;
  ASSERT_EQ(addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 4, &connected), S_OK);
  addintest::EventLog log;
  log.Follow(*addin, true);
  app->Announce();
  {
    CComPtr<IDispatch> manager;
    ASSERT_EQ(addin->GetCostManager(&manager), S_OK);
    // Made after notification 5: the announced pane is created before the pending events.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Created", "Pending"}));
    for (DISPID id : {1, 2}) {
      CComVariant result;
      DISPPARAMS none{};
      EXPECT_EQ(manager->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK) << id;
      EXPECT_TRUE(result.vt == VT_EMPTY || (result.vt == VT_DISPATCH && !result.pdispVal)) << id;
      // Read-only: refused whatever is put, an object of the property's own type too.
      CComVariant number(1), object;
      object.vt = VT_DISPATCH;
      object.pdispVal = nullptr;
      for (CComVariant* value : {&number, &object}) {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS put{value, &named, 1, 1};
        EXPECT_TRUE(FAILED(manager->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr)))
            << id;
      }
    }
    for (long kind : {0L, 1L, 2L, 7L}) {
      CComVariant argument(static_cast<int>(kind));
      DISPPARAMS one{&argument, nullptr, 1, 0};
      CComVariant count;
      ASSERT_EQ(manager->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &one, &count, nullptr, nullptr), S_OK);
      EXPECT_EQ(count.vt, VT_I4);
      CComQIPtr<ICostManager> vtable(manager);
      ASSERT_NE(vtable, nullptr);
      long direct = -1;
      vtable->GetTemplateCount(kind, &direct);
      EXPECT_EQ(direct, count.lVal) << kind;
      // Room for no name: nothing is written below the capacity.
      BSTR names[1] = {nullptr};
      vtable->CopyTemplatePathnames(kind, direct > 0 ? direct - 1 : 0, names);
      EXPECT_EQ(names[0], nullptr);
    }
    CComQIPtr<ICostManager> vtable(manager);
    CComPtr<IDispatch> model;
    EXPECT_EQ(vtable->get_CostingModel(&model), S_FALSE);  // no costing command yet
    EXPECT_EQ(model, nullptr);
    log.entries.clear();
    DISPPARAMS none{};
    ASSERT_EQ(manager->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(log.entries, std::vector<std::string>{"Pending"});
  }
  log.Follow(*addin, false);
  VARIANT_BOOL done = VARIANT_FALSE;
  addin->CloseTaskpane();
  addin->DisconnectFromHost(&done);
  addin->Release();
  app.Release();
}

}  // namespace
