// The host's language choice is read from the key of the host revision in use, once it could be read;
// a key that is not there yet (the host not started once) is asked again on the next call.
#include "GetUiFaceName.h"

#include <mutex>

#include "mvuRegistry.h"

#include "base/ProcessInfo.h"
#include "base/Registry.h"

namespace {

std::mutex g_faceMutex;
int32_t g_revision = 26;
int g_englishForced = -1;

}  // namespace

void SetUiFaceHostRevision(int32_t revision) {
  std::lock_guard<std::mutex> lock(g_faceMutex);
  if (revision == g_revision) return;
  g_revision = revision;
  g_englishForced = -1;
}

int IsEnglishUiForced() {
  std::lock_guard<std::mutex> lock(g_faceMutex);
  if (g_englishForced != -1) return g_englishForced;
  const CString keyPath = mvuGetHostRegistryRoot(static_cast<uint16_t>(g_revision)) + u"General";
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD type = 0;
  if (::RegQueryValueExW(key, u"Use English language", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS)
    value = 0;
  ::RegCloseKey(key);
  g_englishForced = static_cast<int>(value);
  return g_englishForced;
}

CString GetUiFaceName() {
  if (PRIMARYLANGID(::GetUserDefaultLangID()) == LANG_JAPANESE && IsEnglishUiForced() == 0) return u"Tahoma";
  return u"Segoe UI";
}
