// The assembly's report and pack-and-go commands: the report options and the Word or Excel report built by
// the assembly report builder, and the archive of the assembly with its component documents, the templates
// used at every level, the last report and the stock model files.
#include <sys/stat.h>

#include <algorithm>

#include "AssemblyDoc.h"
#include "CostReport.h"
#include "CostingAppBridgeInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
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

constexpr UINT kAssemblyPackCaption = 3613;
constexpr UINT kAssemblyPackUnsaved = 3615;
constexpr UINT kAssemblyPackFailed = 3616;

AssemblyDoc::CostReportFactory& AdrReportMaker() {
  static AssemblyDoc::CostReportFactory maker;
  return maker;
}

AssemblyDoc::ReportOptionsAsker& AdrOptionsAsker() {
  static AssemblyDoc::ReportOptionsAsker asker;
  return asker;
}

HMODULE AdrEngineResources() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetEngineResourceModule() : nullptr;
}

bool AdrIsFolder(const CString& path) {
  struct stat info {};
  return !path.IsEmpty() && ::stat(mrv::path::ToSystem(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const char16_t* AdrReportExtension(const ReportOptions& options) {
  return options.ReportFormat == 1 ? u".xlsx" : u".docx";
}

void AdrSortUnique(std::list<CString>& names) {
  names.remove_if([](const CString& name) { return name.IsEmpty(); });
  names.sort();
  names.unique();
}

}  // namespace

void AssemblyDoc::SetCostReportFactory(CostReportFactory factory) { AdrReportMaker() = std::move(factory); }

void AssemblyDoc::SetReportOptionsAsker(ReportOptionsAsker asker) { AdrOptionsAsker() = std::move(asker); }

CostReport* AssemblyDoc::GetCostReport() {
  if (!m_costReport && AdrReportMaker()) {
    m_costReport = AdrReportMaker()();
    if (m_costReport) m_costReport->Initialize(AdrEngineResources(), this);
  }
  return m_costReport.get();
}

CString AssemblyDoc::DocumentPath() {
  CComBSTR path;
  if (CComPtr<Morvhost::IModelDocument> document = HostDocument()) document->GetPathName(&path.m_str);
  if (path.m_str && path.m_str[0]) return CString(path.m_str);
  return m_sink ? m_sink->GetDocTitle() : CString();
}

CString AssemblyDoc::GetDefaultReportName() {
  const CString title = mrv::path::GetFileTitle(DocumentPath());
  if (title.IsEmpty()) return CString();
  return SafeFileNameComponent(title + u"_Assembly.docx");
}

void AssemblyDoc::ShowReportOptions(double quantity) {
  ReportOptions* options = GetReportOptions();
  if (!options) return;
  const CString path = DocumentPath();
  // A folder the user chose and that is still there is kept.
  if (!AdrIsFolder(options->OutputFolder)) {
    const CString folder = mrv::path::GetFolder(path);
    options->OutputFolder = folder.IsEmpty() ? CString(u"/") : folder;
  }
  WeldmentPrj* project = PeekWeldmentPrj();
  const CString activePath = project ? project->GetActiveDocPath() : CString();
  CString title = mrv::path::GetFileTitle(path);
  if (title.IsEmpty()) title = mrv::path::GetFileTitle(activePath);
  const CString reportName = SafeFileNameComponent(title + u"_Report");
  options->OutputFileName = reportName;
  const bool noQuote = std::all_of(std::begin(options->quoteText), std::end(options->quoteText),
                                   [](const CString& text) { return text.IsEmpty(); });
  if (noQuote && project) options->LoadFromRegistry(false, true, project->GetRegistryRoot());

  const CString documentPath =
      path.IsEmpty() ? mrv::path::Combine(options->OutputFolder, mrv::path::GetFileTitle(activePath)) : path;
  // Without a dialog to ask, the proposed folder and name stand as the user's answer: a first report
  // must not end silently with nothing written.
  if (AdrOptionsAsker()) {
    if (!AdrOptionsAsker()(*options, reportName + AdrReportExtension(*options), documentPath, u"assembly")) return;
  } else {
    // The template the dialog would offer first stands too, unless the assembly's own is still there.
    CostingAppBridgeInterface* bridge = GetCostingAppBridge();
    const CString folder = bridge ? bridge->GetReportFolder() : CString();
    const CString chosen = SafeFileNameComponent(options->TemplateName);
    const CString proposed =
        chosen.IsEmpty() || !mvuFileExists(mrv::path::Combine(folder, chosen))
            ? ProposeReportTemplate(folder, options->ReportFormat, u"Assembly", options->quoteReport != 0)
            : CString();
    if (!proposed.IsEmpty()) options->TemplateName = proposed;
  }
  PublishReport(quantity, options->showReportOnPublish == 0);
}

void AssemblyDoc::PublishReport(double quantity, bool hidden) {
  ReportStarting(this);
  ReportOptions* options = GetReportOptions();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  const CString reportFolder = bridge ? bridge->GetReportFolder() : CString();
  const CString name = options ? mrv::path::RemoveExtension(options->OutputFileName) : CString();
  if (options && !reportFolder.IsEmpty() && !name.IsEmpty()) {
    // Names from the options stay one file name inside their folders.
    const CString templatePath = mrv::path::Combine(reportFolder, SafeFileNameComponent(options->TemplateName));
    const CString outputPath =
        mrv::path::Combine(options->OutputFolder, SafeFileNameComponent(name + AdrReportExtension(*options)));
    if (CostReport* report = GetCostReport())
      report->BuildAssemblyReport(templatePath, outputPath, quantity, hidden, options->ReportFormat != 1);
  } else if (bridge) {
    bridge->ShowMessageBox(reportFolder.IsEmpty() ? CString(u"No report folder is set, so the report cannot be written.")
                                                  : CString(u"The report options name no file for the report; open "
                                                            u"the report options to choose one."),
                           CString(), 1, 1, CString());
  }
  ReportFinished(this);
}

std::list<CString>& AssemblyDoc::GetTemplateNames(std::list<CString>& names) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    names.splice(names.end(), configuration->GetTemplatePaths());
  AdrSortUnique(names);
  return names;
}

std::list<CString> AssemblyDoc::CollectPackTemplateFiles() {
  ComponentDocumentList parts;
  SubAssemblyList subAssemblies;
  CollectComponentDocuments(parts, &subAssemblies);
  std::list<CString> names;
  for (ModelInterface* part : parts)
    if (auto* wrapper = dynamic_cast<PartInterface*>(part)) wrapper->GetTemplateNames(names);
  for (AssemblyInterface* sub : subAssemblies)
    if (auto* wrapper = dynamic_cast<AssemblyDoc*>(sub)) wrapper->GetTemplateNames(names);
  GetTemplateNames(names);
  AdrSortUnique(names);
  return names;
}

std::list<CString> AssemblyDoc::CollectStockModelFiles() {
  ComponentDocumentList components;
  GetAllComponents(components);
  std::list<CString> files;
  for (ModelInterface* component : components) {
    auto* part = dynamic_cast<PartInterface*>(component);
    if (!part) continue;
    const int32_t mode = part->GetCostingMode();
    if (mode == 0 || mode == 2) part->GetStockModelFiles(files);
  }
  AdrSortUnique(files);
  return files;
}

CString AssemblyDoc::GetReportFilePath() {
  ReportOptions* options = GetReportOptions();
  if (!options || !AdrIsFolder(options->OutputFolder)) return CString();
  return PackAndGoArchivePath(options->OutputFolder,
                              SafeFileNameComponent(options->OutputFileName + AdrReportExtension(*options)));
}

void AssemblyDoc::PackAndGo() {
  const HMODULE resources = AdrEngineResources();
  const CString caption = mvuLoadString(resources, kAssemblyPackCaption);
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
  const CString archive = PackAndGoArchivePath(
      dialog.GetFolder(), PackAndGoArchiveName(SafeFileNameComponent(dialog.GetArchiveName())));
  const std::vector<CString> files =
      BuildPackAndGoFileList(archive, CollectPackTemplateFiles(), dialog.GetExtraFile(), CollectStockModelFiles());
  if (!PackAndGoWithFiles(HostDocument(), files))
    MessageBoxW(nullptr, mvuLoadString(resources, kAssemblyPackFailed).GetString(), caption.GetString(),
                MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace Weldment
