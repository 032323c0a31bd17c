// The host name of the online costing service. "MyMorvaneHost" is a per-user value anyone can change, so
// it is only taken as a bare host name that the allow-list setting "Allowed Service Hosts" names; the
// list's default holds the shipped service host. Downloads always use https with verified certificates.
#pragma once

#include "base/CString.h"

namespace Weldment {

extern const char16_t kDefaultOnlineServiceHost[];

// Writes "https://" and the shipped host as "MyMorvaneHost" under the root's "Costing Options" when the
// value is missing or empty; leaves any other value alone.
void EnsureOnlineServiceHostSetting(const CString& registryRoot);
// The configured host when it is a bare, allowed host name (optionally with ":port") (an "https://" prefix is accepted); else the
// shipped host, with a warning naming the value.
CString GetOnlineServiceHost(const CString& registryRoot);

}  // namespace Weldment
