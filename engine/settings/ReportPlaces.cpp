// Where a report goes and which template it is made from.
#include "ReportPlaces.h"

#include <filesystem>
#include <system_error>

#include "AddinInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "ReportOptions.h"
#include "mvuPathHelpers.h"

#include "base/Path.h"

namespace Weldment {

CString ReportTemplateFolder() {
  if (AddinInterface* addin = GetAddinInterface()) {
    const CString folder = addin->GetReportFolder();
    if (!folder.IsEmpty()) return folder;
  }
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) return bridge->GetReportFolder();
  return CString();
}

CString ProposeReportFolder(const CString& chosen, const CString& documentPath) {
  if (!chosen.IsEmpty() && mrv::path::IsAbsolute(mrv::path::ToPosix(chosen)) && mvuDirectoryExists(chosen))
    return mrv::path::AddTrailingSeparator(chosen);
  CString folder = mrv::path::GetFolder(mrv::path::ToPosix(documentPath));
  if (folder.IsEmpty() && !documentPath.IsEmpty()) folder = u".";
  if (folder.IsEmpty()) return u"/";
  if (!mrv::path::IsAbsolute(folder)) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(mrv::path::ToSystem(folder), error);
    if (error) return u"/";
    folder = mrv::path::Normalize(mrv::path::FromSystem(absolute.string()));
  }
  return mrv::path::AddTrailingSeparator(folder);
}

CString ReportOutputPath(const CString& folder, const CString& name, const CString& extension) {
  const CString title = mrv::path::RemoveExtension(name);
  // A name of dots and blanks only ("..") names no file.
  if (title.SpanIncluding(u". ").GetLength() == title.GetLength()) return CString();
  if (!mrv::path::IsAbsolute(mrv::path::ToPosix(folder))) return CString();
  return mrv::path::Combine(mrv::path::Normalize(folder), SafeFileNameComponent(title) + extension);
}

CString ReportDocumentOfOptions(const ReportOptions* options) {
  return options ? ReportOutputPath(options->OutputFolder, options->OutputFileName, u".docx") : CString();
}

CString ReportTemplatePath(const CString& reportFolder, const CString& templateName) {
  if (reportFolder.IsEmpty() || templateName.IsEmpty()) return CString();
  return mrv::path::Combine(reportFolder, SafeFileNameComponent(templateName));
}

std::vector<CString> ListReportTemplates(const CString& folder, const CString& extension, const CString& kind,
                                         bool quote) {
  constexpr const char16_t* kQuoteWord = u"costingreport_simple_estimate";
  std::vector<CString> listed;
  if (folder.IsEmpty()) return listed;
  std::vector<CString> names;
  mvuListFilesWithExtension(folder, extension, names);
  CString lowerKind = kind;
  lowerKind.MakeLower();
  const bool assembly = lowerKind == u"assembly";
  // A body's report (machined, sheet metal) carries its quote layout in its own template. A part's and an
  // assembly's quote is a template of its own, and each is offered for its own kind only: a part's report
  // finds none of its fields in an assembly's quote, nor the other way round.
  const bool quoteTemplates = quote && lowerKind != u"machining" && lowerKind != u"sheetmetal";
  for (const CString& name : names) {
    CString lower = name;
    lower.MakeLower();
    if ((lower.Find(kQuoteWord) >= 0) != quoteTemplates) continue;
    if (quoteTemplates ? (lower.Find(u"assembly") >= 0) != assembly : lower.Find(lowerKind) < 0) continue;
    if (assembly && !quote && lower.Find(u"ecotrace") == 0) continue;
    listed.push_back(name);
  }
  return listed;
}

CString ProposeReportTemplate(const CString& folder, int format, const CString& kind, bool quote) {
  const std::vector<CString> listed = ListReportTemplates(folder, format == 1 ? u"xlt" : u"dot", kind, quote);
  return listed.empty() ? CString() : listed.front();
}

}  // namespace Weldment
