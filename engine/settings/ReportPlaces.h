// Checks on where a report goes. The folder and file names come from the document's report options and
// the body's name, both outside input.
#pragma once

#include <vector>

#include "base/CString.h"

namespace Weldment {

// A name the report options give may name one folder or file only: no separator, no drive, no parent.
bool IsPlainReportNameComponent(const CString& text);

// Whether `path` stays inside `folder` once links and ".." are resolved.
bool IsInsideReportFolder(const CString& folder, const CString& path);

// A report file name made from a document's name or a body's name, as one component: separators, ":" and
// control characters become "_". Empty when nothing usable is left ("", "." or "..").
CString ReduceToReportNameComponent(const CString& text);

// The report template the report options propose for a kind of document ("multibody", "Assembly", ...):
// the first file, in name order, of the report folder with the format's extension ("dot" for a document,
// "xlt" for a workbook) whose name holds the kind, case ignored (an assembly's leaves out names beginning
// with "ecotrace"); for a quote, the first whose name holds "costingreport_simple_estimate". Empty when
// the folder has none.
CString ProposeReportTemplate(const CString& folder, int format, const CString& kind, bool quote);
// Every report template of the folder with the extension ("dot" or "xlt") that the same rules offer for
// the kind, in name order.
std::vector<CString> ListReportTemplates(const CString& folder, const CString& extension, const CString& kind,
                                         bool quote);

}  // namespace Weldment
