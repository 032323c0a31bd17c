// Precompiled once per target and force-included in each of its sources: the standard headers and the
// platform headers that most sources include. A platform header is taken only where the target can see it,
// so a layer low in the stack never gets the headers of the layers above it. Sources keep their own
// includes: this only makes them cheap.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if __has_include("base/CString.h")
#include "base/CString.h"
#include "base/LastError.h"
#include "base/Path.h"
#include "base/WinTypes.h"
#endif
#if __has_include("com/SmartPtr.h")
#include "com/SmartPtr.h"
#include "com/Variant.h"
#endif
#if __has_include("ui/WinUser.h")
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/CWnd.h"
#include "ui/res/Resources.h"
#endif
