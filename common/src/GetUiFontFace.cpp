// The host's language choice is read once; the user's language is asked on every call.
#include "GetUiFontFace.h"

#include "base/ProcessInfo.h"
#include "base/Registry.h"

namespace {

// True when the host is set to English, or when its settings key cannot be opened.
bool HostUsesEnglish() {
  static const bool english = [] {
    CString keyPath;
    keyPath.Format(u"Software\\Morvane\\%s\\General", u"MORVANE 2018");
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (::RegQueryValueExW(key, u"Use English language", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
      value = 0;
    ::RegCloseKey(key);
    return value != 0;
  }();
  return english;
}

}  // namespace

CString GetUiFontFace() {
  if (PRIMARYLANGID(::GetUserDefaultLangID()) == LANG_JAPANESE && !HostUsesEnglish()) return u"Tahoma";
  return u"Segoe UI";
}
