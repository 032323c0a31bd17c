// The face name of the user-interface fonts: "Tahoma" where a Japanese user runs the host in Japanese.
#pragma once

#include "base/CString.h"

CString GetUiFontFace();
