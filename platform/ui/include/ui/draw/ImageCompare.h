// Test support for picture checks: two image files compared pixel by pixel within a per-channel tolerance.
#pragma once

#include <filesystem>
#include <string>

#include "base/WinTypes.h"

namespace mrv::ui {

class PLATFORM_API ImageCompare {
 public:
  // Empty when the two files match; otherwise what differs (unreadable file, size, or the count of pixels
  // off by more than `tolerance` in a colour channel and where the first one is). GDI+ must be started.
  static std::string Compare(const std::filesystem::path& actual, const std::filesystem::path& expected,
                             int tolerance);
};

}  // namespace mrv::ui
