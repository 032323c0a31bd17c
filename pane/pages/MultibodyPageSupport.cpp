// Helpers of the multiple-selection and weldment pages.
#include "pages/MultibodyPageSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <string>

#include "PaneControls.h"
#include "PaneServices.h"
#include "MachiningTemplateInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"
#include "boxes/TemplateBoxes.h"
#include "ui/mfc/CWnd.h"

namespace Weldment {

// Lists the project's multibody templates, checks template paths on disk and feeds the results to
// the template box. SubTemplatePathOf finds one sub-template with the help of IsTemplateFileOf,
// and ShowSubTemplateRefs runs it for both kinds to set the box's error marks. An empty path is
// the common sign for "not found" between these functions. No state is kept here between calls:
// results are returned or go straight into the box.
std::vector<CString> MultibodyTemplateFiles() {
  std::vector<CString> paths;
  const auto engine = GetWeldmentPrj();
  if (!engine) return paths;
  std::list<CString> files;
  engine->GetTemplateFiles(u"mrvctc", files);
  paths.assign(files.begin(), files.end());
  return paths;
}

bool IsTemplateFileOf(const CString& path, const char16_t* extension) {
  if (path.IsEmpty()) return false;
  std::error_code error;
  const std::filesystem::path file(path.ToUtf8());
  // With an error code passed in, a path that cannot be examined gives false instead of an
  // exception. A folder named like a template is refused here as well.
  if (!std::filesystem::is_regular_file(file, error)) return false;
  return CString::FromUtf8(file.extension().string()).CompareNoCase(extension) == 0;
}

CString SubTemplatePathOf(WeldmentTemplateInterface& multibody, bool machining) {
  const char16_t* extension = machining ? u".mrvctm" : u".mrvcts";
  CString path;
  if (machining) {
    if (const auto sub = multibody.GetMachiningTemplate()) path = sub->GetTemplatePath();
  } else if (const auto sub = multibody.GetSheetMetalTemplate()) {
    path = sub->GetTemplatePath();
  }
  // The opened template's path counts only if it still names an existing file of the right kind;
  // otherwise the name kept in the template info is tried.
  if (IsTemplateFileOf(path, extension)) return path;
  const std::unique_ptr<WeldmentTemplateInfo> info = multibody.GetTemplateInfo();
  const CString reference = info ? (machining ? info->machining_template : info->sheetmetal_template) : CString();
  if (reference.IsEmpty()) return CString();
  const std::filesystem::path own(multibody.GetTemplatePath().ToUtf8());
  const std::filesystem::path named(reference.ToUtf8());
  // Only the stem of the recorded name is used. For a multibody template in C:/t and the reference
  // D:/old/plate.mrvcts, the candidate is plate.mrvcts in C:/t.
  const std::filesystem::path beside = own.parent_path() / named.stem();
  const CString candidate = CString::FromUtf8(beside.string()) + extension;
  return IsTemplateFileOf(candidate, extension) ? candidate : CString();
}

SubTemplateRefs ShowSubTemplateRefs(TaskpaneTemplateDialog& box, WeldmentTemplateInterface& multibody,
                                    const WeldmentTemplateInfo& row) {
  const CString sheetPath = SubTemplatePathOf(multibody, false);
  const CString machiningPath = SubTemplatePathOf(multibody, true);
  box.ShowSheetMetalError(sheetPath.IsEmpty());
  box.ShowMachiningError(machiningPath.IsEmpty());
  SubTemplateRefs refs;
  refs.sheetMetal = sheetPath.IsEmpty() ? row.sheetmetal_template : sheetPath;
  refs.machining = machiningPath.IsEmpty() ? row.machining_template : machiningPath;
  refs.complete = !sheetPath.IsEmpty() && !machiningPath.IsEmpty();
  return refs;
}

void ShowSubTemplateLists(TaskpaneTemplateDialog& box, const std::vector<CString>& sheetMetal,
                          const std::vector<CString>& machining, bool sheetMetalMismatch, bool machiningMismatch) {
  box.m_bSheetMetalPlaceholder = false;
  box.m_bMachiningPlaceholder = false;
  box.FillSheetMetalList(sheetMetal);
  box.FillMachiningList(machining);
  TemplateComboBox& sheetList = box.GetList(TaskpaneTemplateDialog::kSheetMetalList);
  TemplateComboBox& machiningList = box.GetList(TaskpaneTemplateDialog::kMachiningList);
  // An index of -1 leaves the list without a selection, so a mismatch does not look like a choice
  // of the first entry.
  sheetList.SetCurSel(sheetMetalMismatch ? -1 : 0);
  machiningList.SetCurSel(machiningMismatch ? -1 : 0);
  for (TemplateComboBox* list : {&sheetList, &machiningList}) {
    list->EnableWindow(FALSE);
    list->RedrawWindow();
  }
}

}  // namespace Weldment
