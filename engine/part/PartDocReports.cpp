// The part's report, baseline and costing entry points as the pane, the dashboard and the automation reach
// them: the report options dialog, the Word or Excel report of the part, the multibody report, the
// baseline of the current configuration, the start of costing with a multibody template and the pane's
// quantity and markup forwarders.
//
// Report names come from the document's path and from the report options the user typed: every report
// command takes its file and its template by the one rule of ReportPlaces, so no name leaves its folder.
#include <utility>

#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "ModelViewState.h"
#include "MultiBodyBaseline.h"
#include "PartDoc.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"

namespace Weldment {

namespace {

constexpr const char16_t* kPartMultibodyTemplate = u"CostingReport_MultiBody.dot";
constexpr const char16_t* kPartBaselineUsageText = u"Set baseline clicked";
// The pane's page of a multibody part.
constexpr int kPartMultibodyPage = 2;
constexpr UINT kNoReportFolderText = 3760;
constexpr UINT kNoReportTargetText = 3761;
constexpr UINT kNoReportTemplateText = 3762;
constexpr UINT kReportNotWrittenText = 3763;

PartDoc::ReportBuilderFactory& PartReportBuilderFactory() {
  static PartDoc::ReportBuilderFactory factory;
  return factory;
}

PartDoc::ReportOptionsDialogFactory& PartReportDialogFactory() {
  static PartDoc::ReportOptionsDialogFactory factory;
  return factory;
}

CString PartReportExtension(int format) {
  if (format == 0) return u".docx";
  if (format == 1) return u".xlsx";
  return CString();
}

CString PartReportFolder() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetReportFolder() : CString();
}

// Raises the document's report-started event now and its report-finished event on every way out.
class PartReportEvents {
 public:
  explicit PartReportEvents(PartDoc* part) : m_part(part) { m_part->ReportStarting(m_part); }
  ~PartReportEvents() { m_part->ReportFinished(m_part); }
  PartReportEvents(const PartReportEvents&) = delete;
  PartReportEvents& operator=(const PartReportEvents&) = delete;

 private:
  PartDoc* m_part;
};

}  // namespace

void PartDoc::SetReportBuilderFactory(ReportBuilderFactory factory) { PartReportBuilderFactory() = std::move(factory); }

void PartDoc::SetReportOptionsDialogFactory(ReportOptionsDialogFactory factory) {
  PartReportDialogFactory() = std::move(factory);
}

void PartDoc::TellReportNotWritten(UINT text, const CString& detail) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
    bridge->ShowMessageBox(mvuLoadString(EngineResources(), text), detail, 1, 1, CString());
}

PartCostReport* PartDoc::ReportBuilder() {
  if (!m_reportBuilder && PartReportBuilderFactory()) {
    m_reportBuilder = PartReportBuilderFactory()();
    if (m_reportBuilder) m_reportBuilder->InitPartReportTags(EngineResources(), this);
  }
  return m_reportBuilder.get();
}

CString PartDoc::ReportDocumentPath() {
  if (m_sink) {
    const CString title = m_sink->GetDocTitle();
    if (!title.IsEmpty()) return title;
  }
  CComBSTR path;
  if (m_hostDocument && SUCCEEDED(m_hostDocument->GetPathName(&path.m_str)) && path.m_str) return CString(path.m_str);
  return CString();
}

BodyInterface* PartDoc::ReportedBody() {
  // A part costed as one body is reported as that body; a multibody part (a weldment, bodies costed on
  // their own) by the part report, whichever of its bodies is active.
  ConfigurationData* current = GetCurrentConfiguration();
  return current && !IsComponentPart() ? SoleCostedBody(*current) : nullptr;
}

void PartDoc::ShowReportOptions(double value) {
  BodyInterface* body = ReportedBody();
  ReportOptions* options = GetReportOptions();
  if (!options) return;

  const CString documentPath = ReportDocumentPath();
  WeldmentPrj* project = GetWeldmentPrj();
  const CString activePath = project ? project->GetActiveDocPath() : CString();
  options->OutputFolder =
      ProposeReportFolder(options->OutputFolder, documentPath.IsEmpty() ? activePath : documentPath);
  CString title = mrv::path::GetFileTitle(documentPath);
  if (title.IsEmpty()) title = mrv::path::GetFileTitle(activePath);
  options->OutputFileName = SafeFileNameComponent(title + u"_Report");

  bool quoteEmpty = true;
  for (const CString& text : options->quoteText) quoteEmpty = quoteEmpty && text.IsEmpty();
  if (quoteEmpty && project) options->LoadFromRegistry(false, true, project->GetRegistryRoot());

  // Without a dialog to ask, the proposed folder and name stand as the user's answer: a first report
  // must not end silently with nothing written.
  CString kind = u"machining";
  bool sheetMetal = false;
  if (IsComponentPart()) {
    kind = u"Assembly";
  } else if (body) {
    if (body->GetBodyCategory() == 0) {
      kind = u"sheetmetal";
      sheetMetal = body->GetBodyType() == 1;
    }
  } else {
    kind = u"multibody";
  }
  std::unique_ptr<ReportOptionsDialogInterface> dialog =
      PartReportDialogFactory() ? PartReportDialogFactory()(*options, EngineResources()) : nullptr;
  if (dialog) {
    const CString shownName = options->OutputFileName + (options->ReportFormat == 1 ? u".xlsx" : u".docx");
    const CString shownPath =
        documentPath.IsEmpty() ? mrv::path::Combine(options->OutputFolder, mrv::path::GetFileTitle(activePath))
                               : documentPath;
    dialog->SetDocument(shownPath, shownName);
    dialog->SetDocumentKind(kind, sheetMetal);
    if (!dialog->Run()) return;
  } else if (!body) {
    // The template the dialog would offer first stands too, unless the part's own is still there (a
    // body's report commands choose their own).
    const CString folder = PartReportFolder();
    const CString chosen = ReportTemplatePath(folder, options->TemplateName);
    const CString proposed =
        chosen.IsEmpty() || !mvuFileExists(chosen)
            ? ProposeReportTemplate(folder, options->ReportFormat, kind, options->quoteReport != 0)
            : CString();
    if (!proposed.IsEmpty()) options->TemplateName = proposed;
  }
  if (body)
    body->GenerateReportWithOptions(value, options->showReportOnPublish == 0);
  else
    PublishReport(value, options->showReportOnPublish == 0);
}

void PartDoc::PublishReport(double value, bool quiet) {
  const PartReportEvents events(this);
  const CString folder = PartReportFolder();
  ReportOptions* options = GetReportOptions();
  if (folder.IsEmpty() || !options) {
    TellReportNotWritten(kNoReportFolderText, CString());
    return;
  }
  const CString outputPath =
      ReportOutputPath(options->OutputFolder, options->OutputFileName, PartReportExtension(options->ReportFormat));
  // A folder that is no absolute path would put the report wherever the host happens to run.
  if (outputPath.IsEmpty()) {
    TellReportNotWritten(kNoReportTargetText, options->OutputFolder + options->OutputFileName);
    return;
  }
  const CString templatePath = ReportTemplatePath(folder, options->TemplateName);
  if (templatePath.IsEmpty()) {
    TellReportNotWritten(kNoReportTemplateText, options->TemplateName);
    return;
  }
  CString currency;
  int32_t units = -1;
  bool showDetailed = true;
  GetTemplateCurrencyInfo(currency, units, &showDetailed);
  if (PartCostReport* builder = ReportBuilder())
    builder->CreateReport(templatePath, outputPath, value, quiet, options->ReportFormat == 0, showDetailed);
}

void PartDoc::PublishMultibodyReport(double value) {
  const PartReportEvents events(this);
  const CString folder = PartReportFolder();
  CString name;
  GetMultibodyReportName(name);
  if (folder.IsEmpty()) {
    TellReportNotWritten(kNoReportFolderText, CString());
    return;
  }
  if (name.IsEmpty() || !mvuFileExists(name)) {
    TellReportNotWritten(kReportNotWrittenText, name);
    return;
  }
  if (PartCostReport* builder = ReportBuilder())
    builder->UpdateMultiBodyReport(mrv::path::Combine(folder, kPartMultibodyTemplate), name, value);
}

void PartDoc::GetMultibodyReportName(CString& name) { name = ReportDocumentOfOptions(GetReportOptions()); }

CString PartDoc::GetMultibodyReportPath() {
  CString name;
  GetMultibodyReportName(name);
  return name;
}

bool PartDoc::GetReportData() {
  PartCostReport* builder = ReportBuilder();
  return builder && builder->GetReportData();
}

bool PartDoc::SendReport() {
  PartCostReport* builder = ReportBuilder();
  return builder && builder->SendReport();
}

bool PartDoc::HasReport() {
  BodyInterface* body = ReportedBody();
  return body ? body->ReportExists() : mvuFileExists(GetMultibodyReportPath());
}

void PartDoc::UpdateReport(double value) {
  if (BodyInterface* body = ReportedBody())
    body->GenerateReport(value);
  else
    PublishMultibodyReport(value);
}

bool PartDoc::MailReport() {
  BodyInterface* body = ReportedBody();
  return body ? body->EmailReport() : SendReport();
}

void PartDoc::SetBaseline() {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->SendUsageText(kPartBaselineUsageText);
  BaselineSetting(this);
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  // The picture is asked for only when a configuration can take it: nothing else would hold it.
  m_configurations.SetBaseline(GetCurrentConfiguration() ? TakeScreenshotBitmap(HostDocument(), app) : nullptr);
  BaselineSet(this);
}

bool PartDoc::GetBaselineTotal(double& total) {
  MultiBodyBaseline* baseline = GetBaseline();
  if (!baseline) return false;
  total = baseline->GetTotalCost();
  return true;
}

bool PartDoc::StartCosting(const CString& templatePath) {
  if (templatePath.Find(u".mrvctc") < 0) return false;
  WeldmentPrj* project = GetWeldmentPrj();
  return project && project->ApplyCostingTemplate(templatePath, kPartMultibodyPage);
}

// The pane's part page shows the project's current part: a value meant for another part is dropped.
bool PartDoc::ApplyTotalQuantity(int32_t quantity) {
  WeldmentPrj* project = GetWeldmentPrj();
  return project && project->GetCurrentPart() == this && project->ApplyTotalQuantity(quantity, kPartMultibodyPage);
}

bool PartDoc::ApplyLotSize(int32_t lotSize) {
  WeldmentPrj* project = GetWeldmentPrj();
  return project && project->GetCurrentPart() == this && project->ApplyLotSize(lotSize, kPartMultibodyPage);
}

bool PartDoc::ApplyMarkUpType(int32_t type) {
  WeldmentPrj* project = GetWeldmentPrj();
  WeldmentTaskpaneInterface* pane = project && project->GetCurrentPart() == this ? project->GetPane() : nullptr;
  return pane && pane->ApplyMarkUpType(type, kPartMultibodyPage);
}

// The pane applies every forwarded value as the user's entry.
bool PartDoc::ApplyMarkUpType(int32_t type, int32_t pageKind, bool /*asUserEntry*/) {
  WeldmentPrj* project = GetWeldmentPrj();
  WeldmentTaskpaneInterface* pane = project ? project->GetPane() : nullptr;
  return pane && pane->ApplyMarkUpType(type, pageKind);
}

bool PartDoc::ApplyMarkUpPercent(double percent) {
  WeldmentPrj* project = GetWeldmentPrj();
  WeldmentTaskpaneInterface* pane = project && project->GetCurrentPart() == this ? project->GetPane() : nullptr;
  return pane && pane->ApplyMarkUpPercent(percent, kPartMultibodyPage);
}

void PartDoc::UpdateCostBreakdown() {
  if (WeldmentPrj* project = GetWeldmentPrj()) project->UpdateCostBreakdown();
}

bool PartDoc::HasCostLockedBody() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  for (BodyInterface* body : current->GetBodies())
    if (body && body->IsCustomOperationLocked()) return true;
  return false;
}

bool PartDoc::IsQuoteOnly() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  for (BodyInterface* body : current->GetBodies())
    if (body && body->IsQuoteOnly()) return true;
  return false;
}

bool PartDoc::HasBodyWithoutCost() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  for (BodyInterface* body : current->GetBodies()) {
    if (!body || body->IsExcluded() || body->HasCustomCost()) continue;
    if (!body->HasTotalCost()) return true;
  }
  return false;
}

}  // namespace Weldment
