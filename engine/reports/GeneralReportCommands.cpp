// The general report's commands: generate (a document or a workbook), update (always a document) and mail,
// each on a short-lived report object made from copies of the body's report tables.
#include <memory>

#include "AddinInterface.h"
#include "BodyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "PartReportValues.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "EngineAccessors.h"
#include "GeneralReport.h"
#include "GeneralReportTags.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PartInterface.h"
#include "ReportMailer.h"
#include "WeldmentPrj.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"

namespace Weldment {

namespace {

constexpr UINT kCommandNoReportText = 3107;
constexpr UINT kCommandOtherBaselineText = 3490;

CString CommandActiveDocumentPath() {
  WeldmentPrj* project = PeekWeldmentPrj();
  return project ? project->GetActiveDocPath() : CString();
}

// The templates a report options record that names none is written from.
constexpr const char16_t* kCommandDocumentTemplate = u"CostingReport_Machining.dot";
constexpr const char16_t* kCommandWorkbookTemplate = u"CostingReport_Machining.xlt";


void CommandAdoptInto(GeneralReportDocument& document, const GeneralBodyReport& report) {
  document.body = report.body;
  document.AdoptTagMaps(report.resourceModule, report.owner, report.singleKeys, report.currentKeys, report.baseKeys,
                        report.singleIds, report.currentIds, report.baseIds);
}

// A baseline taken of another kind of body (a machined body's beside a casting, say) has none of the
// figures the report sets side by side: the report is refused before anything is opened or written. The
// body's own kind counts, also while a user-entered total makes it a custom-cost body (type 2).
bool CommandBaselineFits(GeneralBodyReport& report) {
  MachiningBodyInterface* body = report.body;
  MachiningBaselineInterface* baseline = body ? body->GetBaseline() : nullptr;
  if (!baseline) return true;
  const int32_t stored = baseline->GetBodyType();
  if (stored < 0 || stored == 2 || stored == body->GetBodyType() || stored == body->GetClassKind()) return true;
  report.ShowMessage(kCommandOtherBaselineText, body->GetName());
  return false;
}

}  // namespace

bool IsDetailedCostingShown(MachiningBodyInterface& body) {
  if (std::shared_ptr<MachiningTemplateInterface> templ = body.GetMachiningTemplate())
    if (std::unique_ptr<mvmTemplateInfo> info = templ->GetTemplateInfo()) return info->show_detailed_costing_data != 0;
  return true;
}

bool GenerateGeneralReport(GeneralBodyReport& report, const CString& templatePath, const CString& outputPath,
                           double referenceCost, bool closeAfterSave, bool asDocument, bool detailed) {
  if (!CommandBaselineFits(report)) return false;
  if (asDocument) {
    GeneralReportDocument document(CommandActiveDocumentPath());
    CommandAdoptInto(document, report);
    return document.GenerateFromTemplate(templatePath, outputPath, referenceCost, closeAfterSave, detailed);
  }
  CostReportWorkbook workbook;
  workbook.body = report.body;
  workbook.AdoptTagMaps(report.resourceModule, report.owner, report.currentIdsByTag, report.baseIdsByTag);
  return WriteGeneralReportWorkbook(workbook, templatePath, outputPath, referenceCost, closeAfterSave, detailed);
}

bool UpdateGeneralReport(GeneralBodyReport& report, const CString& templatePath, const CString& reportPath,
                         double referenceCost) {
  if (!CommandBaselineFits(report)) return false;
  GeneralReportDocument document(CommandActiveDocumentPath());
  CommandAdoptInto(document, report);
  return document.UpdateExistingReport(templatePath, reportPath, referenceCost);
}

bool EmailGeneralReport(GeneralBodyReport& report) {
  if (ReportMailer::MailReportFile(report.resourceModule, report.body ? report.body->GetReportPath() : CString())) return true;
  report.ShowMessage(kCommandNoReportText, CString());
  return false;
}

GeneralBodyReport::GeneralBodyReport() = default;
GeneralBodyReport::~GeneralBodyReport() = default;

void GeneralBodyReport::Init(HMODULE resources, BodyInterface* reported) {
  body = dynamic_cast<MachiningBodyInterface*>(reported);
  InitGeneralReportTags(*this, resources, body ? body->GetPartDocument() : nullptr);
}

bool GeneralBodyReport::WriteReport(const CString& templatePath, const CString& reportPath, double value) {
  return UpdateGeneralReport(*this, templatePath, reportPath, value);
}

bool GeneralBodyReport::MailWithAttachment(const CString& reportPath) { return ReportMailer::MailWithOutlook(reportPath); }

bool GeneralReportWriter::WriteBodyReport(BodyInterface* body, const CString& folder, const CString& name,
                                          double value, bool flag, bool word, bool flag2) {
  if (!body) return false;
  auto* machined = dynamic_cast<MachiningBodyInterface*>(body);
  PartInterface* part = machined ? machined->GetPartDocument() : nullptr;
  ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
  CString templateName = options ? options->TemplateName : CString();
  if (templateName.IsEmpty()) templateName = word ? kCommandDocumentTemplate : kCommandWorkbookTemplate;
  // The options name a template of the template folder, never a path elsewhere.
  const CString templatePath = ReportTemplatePath(ReportTemplateFolder(), templateName);
  if (templatePath.IsEmpty()) return false;
  // The engine's texts as the bridge hands them out: the module the last report's tags recorded is none
  // before a session's first report, and the texts would then come from whichever module is current.
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  HMODULE resources = bridge ? bridge->GetEngineResourceModule() : nullptr;
  GeneralBodyReport report;
  report.Init(resources ? resources : ReportResourceModule(), body);
  return GenerateGeneralReport(report, templatePath, mrv::path::Combine(folder, name), value, flag, word, flag2);
}

void InstallGeneralReportCommands() {
  static GeneralReportWriter writer;
  MachiningBodyReportWriter::SetCurrent(&writer);
  SetGeneralCostReportFactory([] { return std::make_unique<GeneralBodyReport>(); });
}

}  // namespace Weldment
