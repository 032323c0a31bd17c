// The part's report, baseline and costing entry points as the pane, the dashboard and the automation reach
// them: the report options dialog, the Word or Excel report of the part, the multibody report, the
// baseline of the current configuration, the start of costing with a multibody template and the pane's
// quantity and markup forwarders.
//
// Report names come from the document's path and from the report options the user typed: each is cut
// down to one file-name component before it is joined to its folder, so no name leaves its folder.
#include <utility>

#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "SheetMetalBodyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "ModelViewState.h"
#include "MultiBodyBaseline.h"
#include "PartDoc.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvuPathHelpers.h"

#include "base/Path.h"

namespace Weldment {

namespace {

constexpr const char16_t* kPartMultibodyTemplate = u"CostingReport_MultiBody.dot";
constexpr const char16_t* kPartBaselineUsageText = u"Set baseline clicked";
// The pane's page of a multibody part.
constexpr int kPartMultibodyPage = 2;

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

// A template the report folder holds; empty when the name is no file name.
CString PartReportTemplatePath(const CString& folder, const CString& name) {
  const CString file = ReduceToReportNameComponent(name);
  return file.IsEmpty() ? CString() : mrv::path::Combine(folder, file);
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

void TellReportNotWritten(const CString& text, const CString& detail) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowMessageBox(text, detail, 1, 1, CString());
}

}  // namespace

void PartDoc::SetReportBuilderFactory(ReportBuilderFactory factory) { PartReportBuilderFactory() = std::move(factory); }

void PartDoc::SetReportOptionsDialogFactory(ReportOptionsDialogFactory factory) {
  PartReportDialogFactory() = std::move(factory);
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

CString PartDoc::ProposeReportFolder(const CString& chosen, const CString& documentPath) {
  // A folder the user chose is kept while it is there; the document's folder otherwise.
  if (!chosen.IsEmpty() && mvuDirectoryExists(chosen)) return chosen;
  const CString folder = mrv::path::GetFolder(mrv::path::ToPosix(documentPath));
  return folder.IsEmpty() ? CString(u"/") : mrv::path::AddTrailingSeparator(folder);
}

void PartDoc::ShowReportOptions(double value) {
  ConfigurationData* current = GetCurrentConfiguration();
  BodyInterface* body = current ? current->GetActiveBody() : nullptr;
  ReportOptions* options = GetReportOptions();
  if (!options) return;

  const CString documentPath = ReportDocumentPath();
  options->OutputFolder = ProposeReportFolder(options->OutputFolder, documentPath);
  WeldmentPrj* project = GetWeldmentPrj();
  const CString activePath = project ? project->GetActiveDocPath() : CString();
  CString title = mrv::path::GetFileTitle(documentPath);
  if (title.IsEmpty()) title = mrv::path::GetFileTitle(activePath);
  options->OutputFileName = ReduceToReportNameComponent(title + u"_Report");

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
    const CString chosen = PartReportTemplatePath(folder, options->TemplateName);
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
    TellReportNotWritten(u"No report folder is set, so the report cannot be written.", CString());
    return;
  }
  const CString name = ReduceToReportNameComponent(mvuRemoveExtension(options->OutputFileName));
  // A folder that is no absolute path would put the report wherever the host happens to run.
  if (name.IsEmpty() || !mrv::path::IsAbsolute(mrv::path::ToPosix(options->OutputFolder))) {
    TellReportNotWritten(u"The report options name no output folder or file for the report; open the report "
                         u"options to choose them.",
                         options->OutputFolder + options->OutputFileName);
    return;
  }
  const CString templatePath = PartReportTemplatePath(folder, options->TemplateName);
  if (templatePath.IsEmpty()) {
    TellReportNotWritten(u"The report options name no report template.", options->TemplateName);
    return;
  }
  const CString outputPath = mrv::path::Combine(options->OutputFolder, name + PartReportExtension(options->ReportFormat));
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
  if (folder.IsEmpty() || name.IsEmpty()) return;
  if (PartCostReport* builder = ReportBuilder())
    builder->UpdateMultiBodyReport(mrv::path::Combine(folder, kPartMultibodyTemplate), name, value);
}

void PartDoc::GetMultibodyReportName(CString& name) {
  name = CString();
  const CString documentPath = ReportDocumentPath();
  const CString title = mrv::path::GetFileTitle(documentPath);
  if (title.IsEmpty()) return;
  const CString file = ReduceToReportNameComponent(title + u"_Multibody");
  if (!file.IsEmpty()) name = mrv::path::Combine(mrv::path::GetFolder(documentPath), file + u".docx");
}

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
  for (BodyInterface* body : current->GetBodies()) {
    auto* sheetMetal = dynamic_cast<SheetMetalBodyInterface*>(body);
    if (sheetMetal && sheetMetal->IsQuoteOnly()) return true;
  }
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
