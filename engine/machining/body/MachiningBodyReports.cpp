// The machined body's report commands: the report file the document's report options name, its refresh
// from the machining report template, the report as the options ask for it, and the report sent by mail.
//
// The update and mail commands work on the file the generate command wrote: the options' folder and name,
// by the one rule every report command follows (ReportPlaces). The mail link carries the report's path in its subject: the subject is
// percent-encoded, so no character of a path adds or replaces a field of the link, and the mail handler
// is started with an argument vector, never through a shell.
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "GeneralCostReport.h"
#include "MachiningBody.h"
#include "MachiningBodyReportWriter.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "ReportOptions.h"
#include "ReportMailer.h"
#include "ReportPlaces.h"
#include "SheetMetalBody.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "base/Process.h"

namespace Weldment {

namespace {

constexpr const char16_t* kMachiningReportTemplate = u"CostingReport_Machining.dot";
constexpr const char16_t* kMachiningUpdateUsageText = u"Update Report Clicked";
constexpr UINT kMachiningMailSubjectText = 3051;
constexpr UINT kMachiningNoReportText = 3107;
constexpr UINT kMachiningNotWrittenText = 3763;

GeneralCostReportFactory& MachiningReportBuilderFactory() {
  static GeneralCostReportFactory factory;
  return factory;
}

HMODULE MachiningReportResources() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetEngineResourceModule() : nullptr;
}

// Raises the document's report-started event now and its report-finished event on every way out.
class MachiningReportEvents {
 public:
  explicit MachiningReportEvents(PartDoc* document) : m_document(document) {
    if (m_document) m_document->ReportStarting(m_document);
  }
  ~MachiningReportEvents() {
    if (m_document) m_document->ReportFinished(m_document);
  }
  MachiningReportEvents(const MachiningReportEvents&) = delete;
  MachiningReportEvents& operator=(const MachiningReportEvents&) = delete;

 private:
  PartDoc* m_document;
};

// The body's builder, made on first use and kept by the body; null without a maker.
GeneralCostReport* MachiningReportBuilder(GeneralCostReport*& builder, BodyInterface* body) {
  if (!builder && MachiningReportBuilderFactory()) {
    std::unique_ptr<GeneralCostReport> made = MachiningReportBuilderFactory()();
    if (made) made->Init(MachiningReportResources(), body);
    builder = made.release();
  }
  return builder;
}

}  // namespace

void SetGeneralCostReportFactory(GeneralCostReportFactory factory) {
  MachiningReportBuilderFactory() = std::move(factory);
}

void MachiningBody::Free(GeneralCostReport* report) { delete report; }

CString BodyReportPath(PartDoc* document) { return document ? ReportDocumentOfOptions(document->GetReportOptions()) : CString(); }

void RefreshBodyReport(BodyInterface* body, PartDoc* document, GeneralCostReport*& builder, double value) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (bridge) bridge->SendUsageText(kMachiningUpdateUsageText);
  const MachiningReportEvents events(document);
  const CString folder = ReportTemplateFolder();
  const CString reportPath = body ? BodyReportPath(document) : CString();
  if (folder.IsEmpty()) return;
  if (reportPath.IsEmpty() || !mvuFileExists(reportPath)) {
    if (bridge)
      bridge->ShowMessageBox(mvuLoadString(MachiningReportResources(), kMachiningNotWrittenText), reportPath, 1, 1,
                             CString());
    return;
  }
  if (GeneralCostReport* made = MachiningReportBuilder(builder, body))
    made->WriteReport(mrv::path::Combine(folder, kMachiningReportTemplate), reportPath, value);
}

bool MailBodyReport(BodyInterface* body, PartDoc* document, GeneralCostReport*& builder) {
  const HMODULE resources = MachiningReportResources();
  CString subject = mvuLoadString(resources, kMachiningMailSubjectText);
  const CString reportPath = body ? BodyReportPath(document) : CString();
  if (reportPath.IsEmpty() || !mvuFileExists(reportPath)) {
    if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
      bridge->ShowMessageBox(mvuLoadString(resources, kMachiningNoReportText), CString(), 1, 1, CString());
    return false;
  }
  GeneralCostReport* made = MachiningReportBuilder(builder, body);
  if (made && made->MailWithAttachment(reportPath)) return true;
  subject.Replace(u"<1>", reportPath);
  // A link no handler took sends nothing: the user is not told it went.
  return ReportMailer::OpenMailLink(subject);
}

CString MachiningBody::GetReportPath() { return BodyReportPath(document); }

bool MachiningBody::ReportExists() { return mvuFileExists(GetReportPath()); }

void MachiningBody::GenerateReport(double value) {
  // A sheet-metal-shaped body machined from plate was reported through its sheet-metal body: its report
  // is refreshed there, as this body's.
  if (sheetMetalAsPlate != 0 && bodyCategory == 0)
    if (auto* sheetMetal = dynamic_cast<SheetMetalBody*>(GetSheetMetalBody())) {
      sheetMetal->GenerateWordReport(value, this);
      return;
    }
  RefreshBodyReport(this, document, reportBuilder, value);
}

void MachiningBody::GenerateReportWithOptions(double value, bool flag) {
  ReportOptions* options = document ? document->GetReportOptions() : nullptr;
  if (sheetMetalAsPlate != 0 && bodyCategory == 0 && options && options->ReportFormat == 0) {
    // A sheet-metal-shaped body machined from plate reports as the sheet-metal body it also is.
    if (auto* sheetMetal = dynamic_cast<SheetMetalBody*>(GetSheetMetalBody()))
      sheetMetal->GenerateReport(value, flag, this);
    else
      GenerateReport(value, flag, true);
    return;
  }
  bool detailed = true;
  if (machiningTemplate)
    if (std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo())
      detailed = info->show_detailed_costing_data != 0;
  GenerateReport(value, flag, detailed);
}

bool MachiningBody::EmailReport() { return MailBodyReport(this, document, reportBuilder); }

}  // namespace Weldment
