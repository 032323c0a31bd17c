// Where a machined body's cost report is written. The body checks the place and the name and brackets the
// request with the document's report events; whoever writes reports registers here and makes the file.
#pragma once

#include <functional>
#include <memory>

#include "base/CString.h"

namespace Weldment {

class BodyInterface;
class GeneralCostReport;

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

// The maker of a body's report builder, which the body keeps for its refresh and mail commands; none: no
// report is refreshed and mail goes straight to the mail link.
using GeneralCostReportFactory = std::function<std::unique_ptr<GeneralCostReport>()>;
void SetGeneralCostReportFactory(GeneralCostReportFactory factory);

class PartDoc;

// The report commands every machining-style body (machined, weldment, cast, plastic, printed) shares. The
// body hands in its document, its name and the builder it keeps (made on first use, freed by the body).
// The report document the document's report options name, which the update and mail commands work on;
// empty before the options name one.
CString BodyReportPath(PartDoc* document);
// The report as the document's report options ask for it, in the folder they name.
void WriteBodyReportFromOptions(BodyInterface* body, PartDoc* document, double value, bool closeAfterSave,
                                bool detailed);
// The body's report written again from the machining report template.
void RefreshBodyReport(BodyInterface* body, PartDoc* document, GeneralCostReport*& builder, double value);
// The body's report offered as a new mail, else as a mail link; false when it was never written.
bool MailBodyReport(BodyInterface* body, PartDoc* document, GeneralCostReport*& builder);

}  // namespace Weldment
