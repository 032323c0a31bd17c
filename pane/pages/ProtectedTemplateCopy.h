// Turning a downloaded manufacturer template into a protected copy without exposing the original: the
// file is copied into a private folder beside it, flagged and protected there, then renamed over the
// original in one step. Any failure leaves the original as it was.
#pragma once

#include <filesystem>

#include "base/CString.h"

class TemplateManagerInterface;

namespace Weldment {

// True when the template at `path` was replaced by its protected copy.
bool MakeProtectedCopy(const CString& path, TemplateManagerInterface& manager);

// Creates `to` with the bytes of `from`; an existing file or link at `to` is never opened or followed.
bool CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace Weldment
