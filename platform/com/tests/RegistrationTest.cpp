// Self-registration of a server library and the registrar's scripts: keys written and removed,
// delete-before-write, parents kept, replacements that cannot change a script's structure.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "ComTestSupport.h"
#include "base/Registry.h"
#include "com/ClassFactory.h"
#include "com/Registrar.h"
#include "servers/calc/CalcServer.h"

namespace {

// Runs a server library's DllRegisterServer and DllUnregisterServer, and registrar scripts given
// as text, then reads the registry to see what was written or removed. The server tests look up
// the exports with dlsym in one library loaded for the suite and share one private registry. Each
// of them therefore registers first and does not count on another test having run, and the
// unregistering test registers again at its end. The two small readers open and close their own
// key on each query.
typedef HRESULT (*ServerFn)();

// A failure to open for whatever reason counts as absent.
bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The text of a value ("" for the default), or "<none>".
std::u16string Text(HKEY root, const std::u16string& path, const char16_t* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
  // Zero-filled, so text shorter than the buffer ends in a NUL even if the stored value has none.
  std::vector<char16_t> buffer(1024, 0);
  // The registry counts in bytes: 1024 units are 2048 bytes.
  DWORD size = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
  DWORD type = 0;
  LSTATUS s = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(key);
  if (s != ERROR_SUCCESS) return u"<none>";
  // Shows the low 16 bits of the number as one character, so it reads as a digit only for 0 to 9:
  // 0 gives "dword:0".
  if (type == REG_DWORD) return u"dword:" + std::u16string(1, static_cast<char16_t>(u'0' + buffer[0]));
  return buffer.data();
}

class DllRegisterServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    comtest::PrivateRegistry();
    const std::string path = comtest::BinFolder() + "/libcomtest_calc.so";
    s_lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(s_lib, nullptr);
  }
  HRESULT Call(const char* name) {
    auto fn = reinterpret_cast<ServerFn>(dlsym(s_lib, name));
    // A missing export becomes E_FAIL, so the caller's assertion fails instead of a null pointer
    // being called.
    return fn ? fn() : E_FAIL;
  }
  static void* s_lib;
};
void* DllRegisterServerTest::s_lib = nullptr;

// Relative to HKEY_CLASSES_ROOT. The macro is a string literal that the compiler joins to the one
// before it.
const std::u16string kClassKey = u"CLSID\\" CALC_CLSID_TEXT;
const std::u16string kAddIns = u"SOFTWARE\\MrvTestVendor\\Test 2018\\AddIns";

TEST_F(DllRegisterServerTest, WritesTheClassProgIdsAndAddInKeys) {
  ASSERT_EQ(Call("DllRegisterServer"), S_OK);
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, kClassKey), u"CalcServer Class");
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, kClassKey + u"\\ProgID"), CALC_PROGID);
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, kClassKey + u"\\VersionIndependentProgID"), CALC_PROGID_INDEPENDENT);
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey + u"\\Programmable"));
  const std::u16string module = Text(HKEY_CLASSES_ROOT, kClassKey + u"\\InprocServer32");
  EXPECT_NE(module.find(u"/libcomtest_calc.so"), std::u16string::npos);
  // The registered module path must be absolute, so that loading it does not depend on the current
  // folder.
  EXPECT_EQ(module[0], u'/');
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, kClassKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, CALC_PROGID u"\\CLSID"), CALC_CLSID_TEXT);
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, CALC_PROGID_INDEPENDENT u"\\CurVer"), CALC_PROGID);
  // The key's default value is a number, while Title beside it is text.
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kAddIns + u"\\" CALC_CLSID_TEXT), u"dword:0");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kAddIns + u"\\" CALC_CLSID_TEXT, u"Title"), u"Calc");

  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(CALC_PROGID_INDEPENDENT, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_CalcServer);
}

TEST_F(DllRegisterServerTest, RegisteringTwiceLeavesOneSetOfKeys) {
  ASSERT_EQ(Call("DllRegisterServer"), S_OK);
  // Leftovers of an older registration below the keys the script removes first.
  HKEY stray = nullptr;
  // The stray key is not one the script names, so it goes away only if the whole class key is
  // deleted before it is written again.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (kClassKey + u"\\Stale").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &stray, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stray);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kAddIns + u"\\" CALC_CLSID_TEXT u"\\Old").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &stray, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stray);
  ASSERT_EQ(Call("DllRegisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey + u"\\Stale"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAddIns + u"\\" CALC_CLSID_TEXT u"\\Old"));
  // The removal must not take the new keys with it: they are written after the delete.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey + u"\\InprocServer32"));
}

TEST_F(DllRegisterServerTest, UnregisteringRemovesOwnKeysAndKeepsParents) {
  ASSERT_EQ(Call("DllRegisterServer"), S_OK);
  ASSERT_EQ(Call("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, CALC_PROGID));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, CALC_PROGID_INDEPENDENT));
  // Other classes and add-ins register below these parents, so deleting them would unregister
  // those too.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kAddIns));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAddIns + u"\\" CALC_CLSID_TEXT));
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(CALC_PROGID, &clsid), CO_E_CLASSSTRING);
  IUnknown* p = nullptr;
  // The library is still loaded in the process, yet creation must fail, because the class is
  // looked up in the registry.
  EXPECT_EQ(CoCreateInstance(CLSID_CalcServer, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IUnknown),
                             reinterpret_cast<void**>(&p)),
            REGDB_E_CLASSNOTREG);
  ASSERT_EQ(Call("DllRegisterServer"), S_OK);  // leave it registered for other tests
}

TEST(CRegObject, ReplacementsStayInsideTheirWord) {
  comtest::PrivateRegistry();
  CRegObject registrar;
  // A replacement holding quotes, braces and "=" must not open keys of its own.
  registrar.AddReplacement(u"Module", u"/opt/it's {odd} = path");
  // NoRemove keeps MrvRegTest when the script is undone, while Plain goes. Plain gets the
  // replacement as its default value and a second value, Other, in which "%%" stands for one
  // percent sign.
  const char16_t* script = u"HKCU { NoRemove MrvRegTest { Plain = s '%MODULE%' { val Other = s '100%%' } } }";
  ASSERT_EQ(registrar.StringRegister(script), S_OK);
  EXPECT_EQ(Text(HKEY_CURRENT_USER, u"MrvRegTest\\Plain"), u"/opt/it's {odd} = path");
  EXPECT_EQ(Text(HKEY_CURRENT_USER, u"MrvRegTest\\Plain", u"Other"), u"100%");
  // Unregistering reads the same script, with the replacement still set on the registrar.
  ASSERT_EQ(registrar.StringUnregister(script), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"MrvRegTest\\Plain"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"MrvRegTest"));
}

TEST(CRegObject, BadScriptsWriteNothing) {
  comtest::PrivateRegistry();
  CRegObject registrar;
  // No replacements are added to this registrar, so %UNKNOWN% has nothing to stand for.
  const char16_t* bad[] = {
      u"HKCU { MrvBad1 = s '%UNKNOWN%' }",         // unknown replacement
      u"HKCU { MrvBad2 = s 'unterminated }",        // open quote
      u"HKCU { MrvBad3 { val X = q '1' } }",        // unknown value type
      u"HKXX { MrvBad4 }",                          // unknown root
      u"HKCU { MrvBad5 = d 'twelve' }",             // not a number
      u"HKCU { MrvBad6 {",                          // unclosed
  };
  for (const char16_t* script : bad) {
    EXPECT_EQ(registrar.StringRegister(script), E_INVALIDARG) << CString(script).ToUtf8();
  }
  // MrvBad6 is named before its script breaks off, so writing while still reading would leave it
  // behind. MrvBad4 is left out because its root does not exist and there is no place to look for
  // it.
  for (const char16_t* key : {u"MrvBad1", u"MrvBad2", u"MrvBad3", u"MrvBad5", u"MrvBad6"})
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key)) << CString(key).ToUtf8();
}

}  // namespace
