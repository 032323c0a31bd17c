// The editor's UI face: "Tahoma" only for a Japanese user of a host not set to English, read from the
// key of the host revision; a key that is missing is asked again on the next call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "GetUiFaceName.h"
#include "base/ProcessInfo.h"
#include "base/Registry.h"

namespace {

struct RegistryScope {
  RegistryScope() {
    folder = (std::filesystem::temp_directory_path() / ("uiface-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    setenv("MRV_REGISTRY_DIR", folder.c_str(), 1);
    mrv::RegistryDropCachesForTesting();
  }
  ~RegistryScope() {
    mrv::SetUserDefaultLangIDOverride(0);
    SetUiFaceHostRevision(26);
    std::filesystem::remove_all(folder);
    mrv::RegistryDropCachesForTesting();
  }
  std::string folder;
};

void WriteSetting(const char16_t* key, bool withValue, DWORD value) {
  HKEY h = nullptr;
  ::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  if (withValue)
    ::RegSetValueExW(h, u"Use English language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  ::RegCloseKey(h);
}

int g_nextRevision = 40;  // each case a revision of its own, so nothing cached leaks between cases

}  // namespace

TEST(GetUiFaceName, TahomaOnlyForJapaneseUsersOfANonEnglishHost) {
  RegistryScope registry;
  enum Setting { NoKey, NoValue, English, NotEnglish };
  struct Case {
    const char* name;
    Setting setting;
    LANGID language;
    const char16_t* face;
  } cases[] = {
      {"Japanese, host not English", NotEnglish, 0x0411, u"Tahoma"},
      {"Japanese, value missing counts as not English", NoValue, 0x0411, u"Tahoma"},
      {"Japanese, host English", English, 0x0411, u"Segoe UI"},
      {"Japanese, key missing", NoKey, 0x0411, u"Segoe UI"},
      {"English user of a non-English host", NotEnglish, 0x0409, u"Segoe UI"},
  };
  for (const Case& c : cases) {
    const int revision = g_nextRevision++;
    CString key;
    key.Format(u"Software\\Morvane\\Morvane %i\\General", revision + 1992);
    if (c.setting != NoKey) WriteSetting(key, c.setting != NoValue, c.setting == English ? 1 : 0);
    SetUiFaceHostRevision(revision);
    mrv::SetUserDefaultLangIDOverride(c.language);
    EXPECT_EQ(GetUiFaceName(), CString(c.face)) << c.name;
  }
}

TEST(GetUiFaceName, ReadsTheKeyOfTheHostRevisionAndAsksAgainWhileItIsMissing) {
  RegistryScope registry;
  mrv::SetUserDefaultLangIDOverride(0x0411);
  // Only the revision's own key counts: the fixed key of another release is not read.
  WriteSetting(u"Software\\Morvane\\MORVANE 2018\\General", true, 1);
  SetUiFaceHostRevision(32);
  EXPECT_EQ(IsEnglishUiForced(), -1);
  EXPECT_EQ(GetUiFaceName(), CString(u"Segoe UI"));
  WriteSetting(u"Software\\Morvane\\Morvane 2024\\General", true, 0);
  EXPECT_EQ(GetUiFaceName(), CString(u"Tahoma"));
  // Read once it is there: a later change is not seen in this process.
  WriteSetting(u"Software\\Morvane\\Morvane 2024\\General", true, 1);
  EXPECT_EQ(GetUiFaceName(), CString(u"Tahoma"));
}
