// The cost manager's costing defaults as a script reaches them in the host: the automation library is
// loaded on first use, its object changes the running engine's defaults and writes them to the registry,
// and what it refuses leaves both as they were.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "AddinTestSupport.h"
#include "CostingDefaultsInterface.h"
#include "MvcAddin.h"
#include "WeldmentPrjInterface.h"

#include "base/Registry.h"
#include "com/Dispatch.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"
#include "host/HostApplication.h"
#include "ui/mfc/ModalRunner.h"

namespace {

std::set<std::u16string> ValueNames(const CString& path) {
  std::set<std::u16string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // RegEnumValueW takes the buffer size in this variable and overwrites it with the name's
    // length, without the terminating null, so it is set again for each value.
    DWORD length = 256;
    if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.insert(std::u16string(name, length));
  }
  RegCloseKey(key);
  return names;
}

CString ReadText(const CString& path, const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  // Zeroed so that a missing value reads as an empty string. The size passed on is in bytes: 512
  // for 256 characters.
  char16_t text[256] = {};
  DWORD size = sizeof text;
  DWORD type = 0;
  RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return CString(text);
}

TEST(auCostManager, CostingDefaultsChangeTheRunningEnginesDefaultsAndTheirRegistryGroup) {
  addintest::PrivateRegistry();
  mrv::mfc::ModalRunner::Reset();
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComObject<MvcAddin>* addin = nullptr;
  ASSERT_EQ(CComObject<MvcAddin>::CreateInstance(&addin), S_OK);
  addin->AddRef();
  VARIANT_BOOL connected = VARIANT_FALSE;
  ASSERT_EQ(addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 5, &connected), S_OK);
  app->Announce();
  app->GoIdle();
  ASSERT_EQ(addin->ShowTaskpane(), S_OK);
  app->GoIdle();
  ASSERT_NE(addin->GetBridge(), nullptr);
  std::shared_ptr<WeldmentPrjInterface> engine = addin->GetBridge()->GetEngine();
  ASSERT_TRUE(engine);
  // A plain pointer obtained from the engine, so the engine reference is held until the last
  // comparison is done.
  Weldment::CostingDefaultsInterface* defaults = engine->GetCostingDefaults();
  ASSERT_NE(defaults, nullptr);
  const CString key = engine->GetRegistryRoot() + u"Costing Options\\Costing Defaults";
  {
    // This block releases the manager and the defaults object before the add-in is disconnected.
    CComPtr<IDispatch> manager;
    ASSERT_EQ(addin->GetCostManager(&manager), S_OK);
    CComVariant object;
    ASSERT_EQ(com::DispatchInvoke(manager, u"CostingDefaults", DISPATCH_PROPERTYGET, nullptr, 0, &object), S_OK);
    ASSERT_EQ(object.vt, VT_DISPATCH);
    ASSERT_NE(object.pdispVal, nullptr);
    IDispatch* script = object.pdispVal;
    const std::set<std::u16string> before = ValueNames(key);

    const int lot = defaults->GetLotSizeForSingleBody();
    // A refusal is silent: a lot size of 0 and an unknown material class both answer S_OK, so only
    // the unchanged lot size and value names show that nothing was taken over.
    CComVariant zero(0);
    EXPECT_EQ(com::DispatchInvoke(script, u"LotSizeForSingleBody", DISPATCH_PROPERTYPUT, &zero, 1, nullptr), S_OK);
    CComVariant method(1), unknown(u"No such class");
    // The array holds plain copies that free nothing; the string still belongs to unknown, which
    // has to outlive the call.
    const VARIANT unknownClass[2] = {method, unknown};
    EXPECT_EQ(com::DispatchInvoke(script, u"SetMaterialClass", DISPATCH_METHOD, unknownClass, 2, nullptr), S_OK);
    EXPECT_EQ(defaults->GetLotSizeForSingleBody(), lot);
    EXPECT_EQ(ValueNames(key), before);

    // An accepted value has to show in three places: the engine, the registry, where it is stored
    // as the text "7", and the property read back.
    CComVariant seven(7);
    EXPECT_EQ(com::DispatchInvoke(script, u"LotSizeForSingleBody", DISPATCH_PROPERTYPUT, &seven, 1, nullptr), S_OK);
    EXPECT_EQ(defaults->GetLotSizeForSingleBody(), 7);
    EXPECT_EQ(ReadText(key, u"Lot size for single body"), CString(u"7"));
    CComVariant read;
    EXPECT_EQ(com::DispatchInvoke(script, u"LotSizeForSingleBody", DISPATCH_PROPERTYGET, nullptr, 0, &read), S_OK);
    EXPECT_EQ(read.lVal, 7);
    // Only the quantity group was written.
    for (const std::u16string& name : ValueNames(key))
      EXPECT_TRUE(before.count(name) || name.find(u"Lot size") == 0 || name.find(u"Total no") == 0)
          << CString(name.c_str()).ToUtf8();
  }
  engine.reset();  // the bridge frees the engine with the add-in
  VARIANT_BOOL done = VARIANT_FALSE;
  // The pane is closed while the add-in is still connected, and the add-in is released before the
  // application.
  addin->CloseTaskpane();
  addin->DisconnectFromHost(&done);
  addin->Release();
  app.Release();
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

}  // namespace
