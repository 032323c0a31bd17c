// The sheet-metal report's commands: generate (a document or a workbook), update (always a document) and
// mail, each on a short-lived report object made from copies of the body's report tables, and the writer
// the sheet-metal body's report commands reach.
#include "BodyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "PartReportValues.h"
#include "ReportMailer.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalReport.h"
#include "WeldmentPrj.h"

#include "base/Path.h"

namespace Weldment {

namespace {

// Each command makes a fresh report object, registers the tags on it for the given body and hands
// it to a free function, which copies its tables into the document or workbook object that does
// the work. Since these objects live on the stack, a command leaves no report state behind for the
// next one. A null body ends a command before any tags are registered.
constexpr const char16_t* kSmCommandDocumentTemplate = u"CostingReport_SheetMetal.dot";
constexpr const char16_t* kSmCommandWorkbookTemplate = u"CostingReport_SheetMetal.xlt";

// The engine's language resources, which the bridge hands out; the report's recorded module without one.
HMODULE SmReportResources() {
  // The fallback covers two cases: there is no bridge, or the bridge has no resource module to
  // give.
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  HMODULE module = bridge ? bridge->GetEngineResourceModule() : nullptr;
  return module ? module : ReportResourceModule();
}

// Without a project the path is empty, and the document object is built with that empty path.
CString SmActiveDocumentPath() {
  WeldmentPrj* project = PeekWeldmentPrj();
  return project ? project->GetActiveDocPath() : CString();
}

}  // namespace

// The document gets the key tables and the maps from id to key, because it writes at known places.
// The workbook gets the maps from tag to id, because it looks up what it finds in the cells.
// `callerBody` goes to the document alone, so a workbook prints the sheet-metal body's own
// figures.
bool GenerateSheetMetalReport(SheetMetalCostReport& report, const CString& templatePath, const CString& outputPath,
                              double referenceCost, bool closeAfterSave, BodyInterface* callerBody, bool asDocument,
                              bool detailed) {
  if (asDocument) {
    SheetMetalDocumentReport document(SmActiveDocumentPath());
    document.AdoptTagMaps(report.resourceModule, report.body, report.singleKeys, report.currentKeys, report.baseKeys,
                          report.singleIds, report.currentIds, report.baseIds);
    return document.GenerateFromTemplate(templatePath, outputPath, referenceCost, closeAfterSave, callerBody, detailed);
  }
  SheetMetalWorkbookReport workbook;
  workbook.AdoptTagMaps(report.resourceModule, report.body, report.currentIdsByTag, report.baseIdsByTag);
  return workbook.Generate(templatePath, outputPath, referenceCost, closeAfterSave, detailed);
}

bool UpdateSheetMetalReport(SheetMetalCostReport& report, const CString& templatePath, const CString& reportPath,
                            double referenceCost, BodyInterface* callerBody) {
  SheetMetalDocumentReport document(SmActiveDocumentPath());
  document.AdoptTagMaps(report.resourceModule, report.body, report.singleKeys, report.currentKeys, report.baseKeys,
                        report.singleIds, report.currentIds, report.baseIds);
  return document.UpdateExistingReport(templatePath, reportPath, referenceCost, callerBody);
}

// A missing body is passed to the mailer as an empty path. The message appears when the mailer
// answers false.
bool SendSheetMetalReportByMail(SheetMetalCostReport& report) {
  if (ReportMailer::MailReportFile(report.resourceModule, report.body ? report.body->GetReportPath() : CString()))
    return true;
  report.ShowMessage(kSheetMetalNoReportText);
  return false;
}

// A template name set in the part's options comes first; the built-in name for a document or a
// workbook is used when that name is empty or the part has no options. When no template path is
// found the command answers false without a message of its own.
bool SheetMetalReportCommands::Generate(SheetMetalBodyInterface* body, const CString& folder, const CString& name,
                                        double value, bool flag, BodyInterface* other, bool word, bool detailed) {
  if (!body) return false;
  PartInterface* part = body->GetPartDocument();
  ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
  CString templateName = options ? options->TemplateName : CString();
  if (templateName.IsEmpty()) templateName = word ? kSmCommandDocumentTemplate : kSmCommandWorkbookTemplate;
  const CString templatePath = ReportTemplatePath(ReportTemplateFolder(), templateName);
  if (templatePath.IsEmpty()) return false;
  SheetMetalCostReport report;
  InitSheetMetalReportTags(report, SmReportResources(), body);
  return GenerateSheetMetalReport(report, templatePath, mrv::path::Combine(folder, name), value, flag, other, word,
                                  detailed);
}

// Both paths are used as given: no template is chosen from the part's options and no folder is
// added.
bool SheetMetalReportCommands::FillWordTemplate(SheetMetalBodyInterface* body, const CString& wordTemplate,
                                                const CString& target, double value, BodyInterface* callerBody) {
  if (!body) return false;
  SheetMetalCostReport report;
  InitSheetMetalReportTags(report, SmReportResources(), body);
  return UpdateSheetMetalReport(report, wordTemplate, target, value, callerBody);
}

// The yes or no of the mail step becomes 1 or 0, and a null body counts as 0.
int32_t SheetMetalReportCommands::Send(SheetMetalBodyInterface* body) {
  if (!body) return 0;
  SheetMetalCostReport report;
  InitSheetMetalReportTags(report, SmReportResources(), body);
  return SendSheetMetalReportByMail(report) ? 1 : 0;
}

// The writer keeps a pointer to this object, so it is static; a local one would be gone when the
// function returns. A second call installs the same object again.
void InstallSheetMetalReportCommands() {
  static SheetMetalReportCommands commands;
  SheetMetalReportWriter::SetCurrent(&commands);
}

}  // namespace Weldment
