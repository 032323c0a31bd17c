// Writing a copy of a template file beside its final name: a private file made first, filled and synced,
// then published under the final name, so that no half-written or unprotected copy ever stands there.
#pragma once

#include "base/CString.h"

namespace Weldment {

// A new file in `folder` named `prefix` + a random number + `extension`, made exclusively, privately
// (0600) and never through a link, open for writing in `descriptor`; its path, or empty (descriptor -1).
CString ReserveTemplateTemporary(const CString& folder, const char* prefix, const char* extension, int& descriptor);

// The whole of `source` written to the open `target`, then synced; false on any short read or write.
bool CopyTemplateFileInto(const CString& source, int target);

// A plain template database (not yet packed as a protected copy).
bool IsPlainTemplateDatabase(const CString& path);

// The temporary file under its final name: never over an existing file unless `replace`.
bool PublishTemplateFile(const CString& temporary, const CString& target, bool replace);

// As PublishTemplateFile; where `target` exists and may not be replaced, the next free numbered name
// "<stem> (n)<extension>" instead, and `target` becomes the name used.
bool PublishTemplateCopy(const CString& temporary, CString& target, bool replace, const char16_t* extension);

}  // namespace Weldment
