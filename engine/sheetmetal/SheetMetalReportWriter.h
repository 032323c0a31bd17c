// Where a sheet-metal body's cost report is made: the report record of the report side of the engine
// (Word and Excel reports, the Word template fill, the e-mail). The body checks the place and the name and
// brackets each request with the document's report events; whoever writes reports registers here.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

class BodyInterface;
class SheetMetalBodyInterface;

class SheetMetalReportWriter {
 public:
  virtual ~SheetMetalReportWriter() = default;
  // `folder` is checked and ends with a separator; `name` is a plain file name with its extension (".docx"
  // when `word`, ".xlsx" for Excel). `other` is the body a comparison runs against (may be null).
  virtual bool Generate(SheetMetalBodyInterface* body, const CString& folder, const CString& name, double value,
                        bool flag, BodyInterface* other, bool word, bool detailed) = 0;
  // Fills the Word template into the report file `target`; `callerBody` as for Generate, so that the
  // report of a forwarding machined body is refreshed as that body's.
  virtual bool FillWordTemplate(SheetMetalBodyInterface* body, const CString& wordTemplate, const CString& target,
                                double value, BodyInterface* callerBody) = 0;
  virtual int32_t Send(SheetMetalBodyInterface* body) = 0;

  // The process's writer, not owned; null when none is registered (nothing is made then).
  static void SetCurrent(SheetMetalReportWriter* writer);
  static SheetMetalReportWriter* Current();
};

}  // namespace Weldment
