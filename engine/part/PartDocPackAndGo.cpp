// Pack and Go of a costed part: the destination asked in the dialog, then the part, the templates it uses,
// the last report and the stock model files handed to the host's packing pass.
#include <sys/stat.h>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "PackAndGoDialog.h"
#include "PackAndGoFiles.h"
#include "PartDoc.h"
#include "ReportOptions.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/mfc/CWaitCursor.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace {

constexpr UINT kPartPackCaption = 3613;
constexpr UINT kPartPackUnsaved = 3615;
constexpr UINT kPartPackFailed = 3616;

bool IsPartPackFolder(const CString& path) {
  // The order of the tests matters: an empty path is refused before it reaches the system, and the
  // mode is read only after stat has filled it.
  struct stat info {};
  return !path.IsEmpty() && ::stat(mrv::path::ToSystem(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The last report's file, when its folder is there.
CString LastReportFile(ReportOptions* options) {
  if (!options || !IsPartPackFolder(options->OutputFolder)) return CString();
  // Format 0 gives a .docx name and any other value .xlsx. Just the folder has been looked up, so
  // the name may be that of a file that is not there.
  return PackAndGoArchivePath(options->OutputFolder, options->OutputFileName) +
         (options->ReportFormat == 0 ? u".docx" : u".xlsx");
}

}  // namespace

std::list<CString>& PartDoc::GetTemplateNames(std::list<CString>& names) {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return names;
  // The names are added to what the caller's list already holds, and the whole list is then
  // sorted. Sorting must come first because unique drops equal neighbours only: b, a, b becomes a,
  // b, b and then a, b.
  names.splice(names.end(), CollectTemplateNames(current->GetWeldmentTemplate(), current->GetBodies(), IsSingleBody()));
  names.sort();
  names.unique();
  return names;
}

void PartDoc::PackAndGo() {
  const HINSTANCE resources = EngineResources();
  const CString caption = mvuLoadString(resources, kPartPackCaption);
  // Unsaved data ends the command before the dialog is shown, so the user is not asked for a
  // destination that would go unused.
  if (!IsDataSaved()) {
    MessageBoxW(nullptr, mvuLoadString(resources, kPartPackUnsaved).GetString(), caption.GetString(),
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CComBSTR path;
  if (m_hostDocument) m_hostDocument->GetPathName(&path.m_str);
  WeldmentPrj* project = PeekWeldmentPrj();
  // Each of the paths may be empty: the document's when the host gives none, the active one
  // without a project, and the report's when its folder is missing.
  PackAndGoDialog dialog(resources, path.m_str ? CString(path.m_str) : CString(),
                         project ? project->GetActiveDocPath() : CString(), LastReportFile(GetReportOptions()));
  if (!dialog.Ask()) return;

  // Made after the dialog is answered, so that the user does not choose under a wait cursor. It
  // lasts until the method returns and thus covers the packing.
  CWaitCursor wait;
  const CString archive = PackAndGoArchivePath(dialog.GetFolder(), PackAndGoArchiveName(dialog.GetArchiveName()));
  std::list<CString> templates;
  std::list<CString> stockFiles;
  // Both calls fill lists that start empty and hand them back sorted and without duplicates, so a
  // template or stock file used by several bodies is listed once.
  GetTemplateNames(templates);
  GetStockModelFiles(stockFiles);
  const std::vector<CString> files = BuildPackAndGoFileList(archive, templates, dialog.GetExtraFile(), stockFiles);
  if (!PackAndGoWithFiles(m_hostDocument, files))
    MessageBoxW(nullptr, mvuLoadString(resources, kPartPackFailed).GetString(), caption.GetString(),
                MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace Weldment
