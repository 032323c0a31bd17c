// Where a machined body's cost report is written. The body checks the place and the name and brackets the
// request with the document's report events; whoever writes reports registers here and makes the file.
#pragma once

#include "base/CString.h"

namespace Weldment {

class BodyInterface;

class MachiningBodyReportWriter {
 public:
  virtual ~MachiningBodyReportWriter() = default;
  // `folder` is checked and ends with a separator; `name` is a plain file name with its extension
  // (".docx" when `word`, ".xlsx" for Excel). True when the report was written.
  virtual bool WriteBodyReport(BodyInterface* body, const CString& folder, const CString& name, double value,
                               bool flag, bool word, bool flag2) = 0;

  // The process's writer, not owned; null when none is registered (nothing is written then).
  static void SetCurrent(MachiningBodyReportWriter* writer);
  static MachiningBodyReportWriter* Current();
};

}  // namespace Weldment
