// The general body's report commands: the machined body's, with the show-details setting of the body's
// template (shown when it has none).
#include <memory>

#include "GeneralBody.h"
#include "MachiningBodyReportWriter.h"
#include "MachiningTemplateInterface.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"

namespace Weldment {

CString GeneralBody::GetReportPath() { return BodyReportPath(part); }

bool GeneralBody::ReportExists() { return mvuFileExists(GetReportPath()); }

void GeneralBody::GenerateReport(double value) { RefreshBodyReport(this, part, reportBuilder, value); }

void GeneralBody::GenerateReportWithOptions(double value, bool closeAfterSave) {
  bool detailed = true;
  if (std::shared_ptr<MachiningTemplateInterface> source = GetMachiningTemplate())
    if (std::unique_ptr<mvmTemplateInfo> info = source->GetTemplateInfo())
      detailed = info->show_detailed_costing_data != 0;
  WriteBodyReportFromOptions(this, part, value, closeAfterSave, detailed);
}

bool GeneralBody::EmailReport() { return MailBodyReport(this, part, reportBuilder); }

}  // namespace Weldment
