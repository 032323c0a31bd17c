// The assembly's report and pack-and-go commands: the report options and the Word or Excel report built by
// the assembly report builder, and the archive of the assembly with its component documents, the templates
// used at every level, the last report and the stock model files.
#include <algorithm>

#include "AssemblyDoc.h"
#include "CostReport.h"
#include "CostingAppBridgeInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "ReportMailer.h"
#include "PackAndGoDialog.h"
#include "PackAndGoFiles.h"
#include "PartInterface.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/mfc/CWaitCursor.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace {

// Text ids, looked up in the engine's resource module. The pack-and-go texts go to plain message
// boxes, the others to the bridge's message box.
constexpr UINT kAssemblyPackCaption = 3613;
constexpr UINT kAssemblyPackUnsaved = 3615;
constexpr UINT kAssemblyPackFailed = 3616;
constexpr UINT kAssemblyNoReportToMailText = 3107;
constexpr UINT kAssemblyNoReportFolderText = 3760;
constexpr UINT kAssemblyNoReportTargetText = 3761;
constexpr UINT kAssemblyNoReportTemplateText = 3762;
constexpr UINT kAssemblyReportNotWrittenText = 3763;
constexpr UINT kAssemblyNotCostedText = 3764;

// A static inside the function is built on first use, so a setter may run during start-up whatever
// the order of initialization. The reference lets the setter replace the stored factory.
AssemblyDoc::CostReportFactory& AdrReportMaker() {
  static AssemblyDoc::CostReportFactory maker;
  return maker;
}

AssemblyDoc::ReportOptionsAsker& AdrOptionsAsker() {
  static AssemblyDoc::ReportOptionsAsker asker;
  return asker;
}

// Null without a bridge; callers pass it on to the text loading unchanged.
HMODULE AdrEngineResources() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetEngineResourceModule() : nullptr;
}

// Only format 1 is a workbook; any other value gives a document. PublishReport makes the same
// split when it calls the builder, so the two must change together.
const char16_t* AdrReportExtension(const ReportOptions& options) {
  return options.ReportFormat == 1 ? u".xlsx" : u".docx";
}

// The sort has to come before unique, which drops only neighbouring duplicates. For example b, an
// empty name, a, b becomes a, b.
void AdrSortUnique(std::list<CString>& names) {
  names.remove_if([](const CString& name) { return name.IsEmpty(); });
  names.sort();
  names.unique();
}

}  // namespace

// A report object that GetCostReport has already made is kept, so a new factory serves only
// wrappers that have none yet.
void AssemblyDoc::SetCostReportFactory(CostReportFactory factory) { AdrReportMaker() = std::move(factory); }

// Storing an empty asker makes ShowReportOptions go ahead with its own proposals.
void AssemblyDoc::SetReportOptionsAsker(ReportOptionsAsker asker) { AdrOptionsAsker() = std::move(asker); }

// Made on first use and then kept by the wrapper, which owns it. If there is no factory or it
// returns null, nothing is remembered and the next call tries again.
CostReport* AssemblyDoc::GetCostReport() {
  if (!m_costReport && AdrReportMaker()) {
    m_costReport = AdrReportMaker()();
    if (m_costReport) m_costReport->Initialize(AdrEngineResources(), this);
  }
  return m_costReport.get();
}

// Falls back to the sink's title for a document without a path, so the result may be a bare title
// or empty. Callers must not take it for an existing file.
CString AssemblyDoc::DocumentPath() {
  CComBSTR path;
  if (CComPtr<Morvhost::IModelDocument> document = HostDocument()) document->GetPathName(&path.m_str);
  if (path.m_str && path.m_str[0]) return CString(path.m_str);
  return m_sink ? m_sink->GetDocTitle() : CString();
}

CString AssemblyDoc::GetDefaultReportName() {
  // A title of Frame gives Frame_Assembly.docx. An empty title gives an empty name rather than a
  // bare suffix.
  const CString title = mrv::path::GetFileTitle(DocumentPath());
  if (title.IsEmpty()) return CString();
  return SafeFileNameComponent(title + u"_Assembly.docx");
}

void AssemblyDoc::ShowReportOptions(double quantity) {
  ReportOptions* options = GetReportOptions();
  if (!options) return;
  const CString path = DocumentPath();
  WeldmentPrj* project = PeekWeldmentPrj();
  // The active document's path stands in when this assembly has none, for the folder here and for
  // the title and document path below.
  const CString activePath = project ? project->GetActiveDocPath() : CString();
  // A folder the user chose and that is still there is kept.
  options->OutputFolder = ProposeReportFolder(options->OutputFolder, path.IsEmpty() ? activePath : path);
  CString title = mrv::path::GetFileTitle(path);
  if (title.IsEmpty()) title = mrv::path::GetFileTitle(activePath);
  const CString reportName = SafeFileNameComponent(title + u"_Report");
  // Set anew on each call, unlike the folder, so a name from an earlier run is replaced. It
  // carries no extension: Frame gives Frame_Report, and the format adds the ending later.
  options->OutputFileName = reportName;
  const bool noQuote = std::all_of(std::begin(options->quoteText), std::end(options->quoteText),
                                   [](const CString& text) { return text.IsEmpty(); });
  // One filled quote text is enough to skip the registry, so texts already entered are not
  // overwritten.
  if (noQuote && project) options->LoadFromRegistry(false, true, project->GetRegistryRoot());

  const CString documentPath =
      path.IsEmpty() ? mrv::path::Combine(options->OutputFolder, mrv::path::GetFileTitle(activePath)) : path;
  // Without a dialog to ask, the proposed folder and name stand as the user's answer: a first report
  // must not end silently with nothing written.
  if (AdrOptionsAsker()) {
    // The asker works on the live options. When it declines no report is written, but the folder
    // and name proposed above stay in them.
    if (!AdrOptionsAsker()(*options, reportName + AdrReportExtension(*options), documentPath, u"assembly")) return;
  } else {
    // The template the dialog would offer first stands too, unless the assembly's own is still there.
    CostingAppBridgeInterface* bridge = GetCostingAppBridge();
    const CString folder = bridge ? bridge->GetReportFolder() : CString();
    const CString chosen = ReportTemplatePath(folder, options->TemplateName);
    const CString proposed =
        chosen.IsEmpty() || !mvuFileExists(chosen)
            ? ProposeReportTemplate(folder, options->ReportFormat, u"Assembly", options->quoteReport != 0)
            : CString();
    // If nothing can be proposed the old name stays, and PublishReport shows its template message
    // should no path come of it.
    if (!proposed.IsEmpty()) options->TemplateName = proposed;
  }
  PublishReport(quantity, options->showReportOnPublish == 0);
}

// Checks what a report needs, shows at most one message, and builds only when nothing is missing.
// ReportStarting and ReportFinished enclose every outcome, so an early return must not be added
// between them.
void AssemblyDoc::PublishReport(double quantity, bool hidden) {
  ReportStarting(this);
  ReportOptions* options = GetReportOptions();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  const CString reportFolder = bridge ? bridge->GetReportFolder() : CString();
  const CString outputPath =
      options ? ReportOutputPath(options->OutputFolder, options->OutputFileName, AdrReportExtension(*options))
              : CString();
  const CString templatePath = options ? ReportTemplatePath(reportFolder, options->TemplateName) : CString();
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  // A report of an assembly never costed would print every figure as 0.00.
  UINT problem = 0;
  // The first problem found wins: an assembly without a total is reported before a missing folder,
  // target or template.
  if (!configuration || !configuration->HasTotalCost())
    problem = kAssemblyNotCostedText;
  else if (reportFolder.IsEmpty())
    problem = kAssemblyNoReportFolderText;
  else if (outputPath.IsEmpty())
    problem = kAssemblyNoReportTargetText;
  else if (templatePath.IsEmpty())
    problem = kAssemblyNoReportTemplateText;
  if (problem != 0) {
    if (bridge) bridge->ShowMessageBox(mvuLoadString(AdrEngineResources(), problem), CString(), 1, 1, CString());
  } else if (CostReport* report = GetCostReport()) {
    // Null options cannot get here, because they leave outputPath empty and that already counts as
    // a problem. If no report object can be made, nothing is written and ReportFinished is still
    // raised.
    report->BuildAssemblyReport(templatePath, outputPath, quantity, hidden, options->ReportFormat != 1);
  }
  ReportFinished(this);
}

bool AssemblyDoc::HasReport() { return mvuFileExists(GetReportFilePath()); }

void AssemblyDoc::UpdateReport(double quantity) {
  // The assembly's report has no refresh of its own: it is written again over the file the options name.
  if (!HasReport()) {
    if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
      bridge->ShowMessageBox(mvuLoadString(AdrEngineResources(), kAssemblyReportNotWrittenText), GetReportFilePath(),
                             1, 1, CString());
    return;
  }
  ReportOptions* options = GetReportOptions();
  // Without options the report counts as not hidden, and PublishReport then stops at its own
  // checks.
  PublishReport(quantity, options && options->showReportOnPublish == 0);
}

// One text covers every reason for which the mailer returns false, a missing report among them.
bool AssemblyDoc::MailReport() {
  const HMODULE resources = AdrEngineResources();
  if (ReportMailer::MailReportFile(resources, GetReportFilePath())) return true;
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
    bridge->ShowMessageBox(mvuLoadString(resources, kAssemblyNoReportToMailText), CString(), 1, 1, CString());
  return false;
}

// Adds to what the caller's list already holds, then sorts the whole list, so names from several
// documents can be gathered by repeated calls.
std::list<CString>& AssemblyDoc::GetTemplateNames(std::list<CString>& names) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    names.splice(names.end(), configuration->GetTemplatePaths());
  AdrSortUnique(names);
  return names;
}

// Gathers from the parts, the sub-assemblies and this assembly into one list. A template used on
// several levels is reduced to a single entry at the end, so it is packed once.
std::list<CString> AssemblyDoc::CollectPackTemplateFiles() {
  ComponentDocumentList parts;
  SubAssemblyList subAssemblies;
  CollectComponentDocuments(parts, &subAssemblies);
  std::list<CString> names;
  for (ModelInterface* part : parts)
    if (part) part->GetTemplateNames(names);
  for (AssemblyInterface* sub : subAssemblies)
    if (sub) sub->GetTemplateNames(names);
  GetTemplateNames(names);
  AdrSortUnique(names);
  return names;
}

std::list<CString> AssemblyDoc::CollectStockModelFiles() {
  ComponentDocumentList components;
  GetAllComponents(components);
  std::list<CString> files;
  for (ModelInterface* component : components) {
    auto* part = PartWrapperOf(component);
    if (!part) continue;
    const int32_t mode = part->GetCostingMode();
    // Only parts in costing mode 0 or 2 contribute stock model files; components that are not
    // parts were passed over above.
    if (mode == 0 || mode == 2) part->GetStockModelFiles(files);
  }
  AdrSortUnique(files);
  return files;
}

// Built from the current options exactly as PublishReport builds its target. After a change of
// format from 0 to 1, HasReport therefore looks for the .xlsx file even if a .docx was written
// earlier.
CString AssemblyDoc::GetReportFilePath() {
  ReportOptions* options = GetReportOptions();
  return options ? ReportOutputPath(options->OutputFolder, options->OutputFileName, AdrReportExtension(*options))
                 : CString();
}

void AssemblyDoc::PackAndGo() {
  const HMODULE resources = AdrEngineResources();
  const CString caption = mvuLoadString(resources, kAssemblyPackCaption);
  // Refused before the dialog opens, so the user is not asked for a folder and name in vain.
  if (!IsSaved()) {
    MessageBoxW(nullptr, mvuLoadString(resources, kAssemblyPackUnsaved).GetString(), caption.GetString(),
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  WeldmentPrj* project = PeekWeldmentPrj();
  PackAndGoDialog dialog(resources, DocumentPath(), project ? project->GetActiveDocPath() : CString(),
                         GetReportFilePath());
  if (!dialog.Ask()) return;

  CWaitCursor wait;
  // The typed name is cleaned before the folder is joined to it, so characters unfit for a file
  // name do not reach the path.
  const CString archive = PackAndGoArchivePath(
      dialog.GetFolder(), PackAndGoArchiveName(SafeFileNameComponent(dialog.GetArchiveName())));
  // The lists are collected only after the dialog is accepted, under the wait cursor, since they
  // visit every component document.
  const std::vector<CString> files =
      BuildPackAndGoFileList(archive, CollectPackTemplateFiles(), dialog.GetExtraFile(), CollectStockModelFiles());
  // Only a failure is reported; a finished archive gives no message.
  if (!PackAndGoWithFiles(HostDocument(), files))
    MessageBoxW(nullptr, mvuLoadString(resources, kAssemblyPackFailed).GetString(), caption.GetString(),
                MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace Weldment
