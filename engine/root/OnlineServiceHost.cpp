// The online service host setting and its allow-list.
#include "OnlineServiceHost.h"

#include <string>

#include "SettingsRegistry.h"

namespace Weldment {

// Settles the service's host name from two settings under "Costing Options".
// EnsureOnlineServiceHostSetting fills in a missing or empty value; GetOnlineServiceHost strips
// the prefix, checks that a bare host name remains and looks it up in the semicolon-separated
// allow-list. A missing value gives the default quietly, while a value that fails either check
// gives it with a warning.
const char16_t kDefaultOnlineServiceHost[] = u"templates.morvane.com";

namespace {

const char16_t kServiceHostValue[] = u"MyMorvaneHost";
const char16_t kAllowedHostsValue[] = u"Allowed Service Hosts";
const char16_t kHttpsPrefix[] = u"https://";

// A host name, optionally with ":port" (1 to 5 digits).
bool IsBareHostName(const CString& hostPort) {
  CString host = hostPort;
  // Splits at the first colon, so "host:8443" passes but "host:80:1" fails, its port part "80:1"
  // not being all digits.
  const int colon = hostPort.Find(u':');
  if (colon >= 0) {
    const CString port = hostPort.Mid(colon + 1);
    if (port.IsEmpty() || port.GetLength() > 5) return false;
    for (int i = 0; i < port.GetLength(); ++i)
      if (port[i] < u'0' || port[i] > u'9') return false;
    host = hostPort.Left(colon);
  }
  if (host.IsEmpty()) return false;
  for (int i = 0; i < host.GetLength(); ++i) {
    const char16_t ch = host[i];
    const bool allowed = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                         ch == u'.' || ch == u'-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

void EnsureOnlineServiceHostSetting(const CString& registryRoot) {
  const CString key = registryRoot + u"Costing Options";
  CString value;
  if (ReadSettingString(key, kServiceHostValue, value) && !value.IsEmpty()) return;
  WriteSettingString(key, kServiceHostValue, CString(kHttpsPrefix) + kDefaultOnlineServiceHost);
}

CString GetOnlineServiceHost(const CString& registryRoot) {
  const CString key = registryRoot + u"Costing Options";
  CString host;
  if (!ReadSettingString(key, kServiceHostValue, host)) return kDefaultOnlineServiceHost;
  // Has to come before IsBareHostName, which would refuse the prefix for its colon and slashes.
  // Case is ignored.
  if (host.Left(static_cast<int>(std::char_traits<char16_t>::length(kHttpsPrefix))).CompareNoCase(kHttpsPrefix) == 0)
    host = host.Mid(static_cast<int>(std::char_traits<char16_t>::length(kHttpsPrefix)));
  CString allowed = kDefaultOnlineServiceHost;
  ReadSettingString(key, kAllowedHostsValue, allowed);
  if (IsBareHostName(host)) {
    int start = 0;
    // The start position turns negative when the entries run out. Whole entries are compared, port
    // included, so an entry "host" does not allow "host:8443".
    for (CString entry = allowed.Tokenize(u";", start); start >= 0; entry = allowed.Tokenize(u";", start))
      if (entry.Trim().CompareNoCase(host) == 0) return host;
  }
  CString text;
  text.Format(u"registry value \"%s\" under \"%s\" is not an allowed service host; using %s", kServiceHostValue,
              key.GetString(), kDefaultOnlineServiceHost);
  ReportSettingsWarning(text);
  return kDefaultOnlineServiceHost;
}

}  // namespace Weldment
