// The UI font face: "Tahoma" only for a Japanese user whose host is not set to English. The host setting
// is read once per process, so each case runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "GetUiFontFace.h"
#include "base/ProcessInfo.h"
#include "base/Registry.h"

namespace {

enum class HostSetting { NoKey, NoValue, English, NotEnglish };

// Runs in the child: a private registry, the given setting and language, then the face.
void CheckFace(HostSetting setting, LANGID language, const char16_t* expected) {
  std::string folder = (std::filesystem::temp_directory_path() / ("uifont-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  setenv("MRV_REGISTRY_DIR", folder.c_str(), 1);
  mrv::RegistryDropCachesForTesting();
  if (setting != HostSetting::NoKey) {
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Morvane\\MORVANE 2018\\General", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr);
    if (setting != HostSetting::NoValue) {
      DWORD value = setting == HostSetting::English ? 1 : 0;
      ::RegSetValueExW(key, u"Use English language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
    }
    ::RegCloseKey(key);
  }
  mrv::SetUserDefaultLangIDOverride(language);
  const bool ok = GetUiFontFace() == CString(expected);
  std::filesystem::remove_all(folder);
  std::exit(ok ? 0 : 1);
}

}  // namespace

TEST(GetUiFontFace, TahomaOnlyForJapaneseUsersOfANonEnglishHost) {
  const LANGID japanese = 0x0411;
  const LANGID english = 0x0409;
  struct Case {
    const char* name;
    HostSetting setting;
    LANGID language;
    const char16_t* face;
  };
  const Case cases[] = {
      {"Japanese, host not English", HostSetting::NotEnglish, japanese, u"Tahoma"},
      {"Japanese, value missing", HostSetting::NoValue, japanese, u"Tahoma"},
      {"Japanese, host English", HostSetting::English, japanese, u"Segoe UI"},
      {"Japanese, key missing", HostSetting::NoKey, japanese, u"Segoe UI"},
      {"English user", HostSetting::NotEnglish, english, u"Segoe UI"},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(CheckFace(c.setting, c.language, c.face), ::testing::ExitedWithCode(0), "");
  }
}
