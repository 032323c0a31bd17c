// The face name of the user interface of the editor and the shared controls: "Segoe UI", or "Tahoma" for
// a Japanese user whose host is not set to English.
#pragma once

#include <cstdint>

#include "base/CString.h"

CString GetUiFaceName();
// The host's major version whose settings key ("...\Morvane <revision + 1992>\General") holds the host's
// language choice; 26 until set. A new revision reads the choice again.
void SetUiFaceHostRevision(int32_t revision);
// Nonzero when the host is set to English, -1 while its settings key cannot be opened (asked again on the
// next call); the value read is kept for the rest of the process.
int IsEnglishUiForced();
