// Whether a report file is open in this process's stand-in word processor or spreadsheet program. Asking
// never starts either of them.
#pragma once

#include "base/CString.h"

namespace mrv::office {

// kind 0: a document of the running word processor whose full name is the path, exactly (case counts);
// kind 1: a workbook of the running spreadsheet program with the path's file name, from any folder;
// any other kind: false.
PLATFORM_API bool IsFileOpenInOffice(long kind, const CString& path);

}  // namespace mrv::office
