// The online costing service's client credentials. They are the user's, not the program's: read from a
// per-user settings file that only its owner may read, and never written to a log, message or exception.
#pragma once

#include <vector>

#include "base/CString.h"

namespace Weldment {

// "$XDG_CONFIG_HOME/mrvcosting/online-service.conf" (default "~/.config/mrvcosting/...").
CString GetOnlineServiceSettingsPath();

// The request header lines the settings file gives ("Name: value", one per setting it holds). The file is
// refused (no lines; `error` names the file and the problem) unless it is a regular file, not a link,
// owned by the user, with mode 0600, at most 4 KiB, and every value is free of control characters.
std::vector<CString> ReadOnlineServiceHeaders(const CString& path, CString* error);

}  // namespace Weldment
