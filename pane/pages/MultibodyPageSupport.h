// What the multiple-selection and weldment pages share: the multibody template files the project lists,
// the check a template path from a document or a template row must pass before it is added, opened or
// handed to the editor, and the strict reading of a number typed into a field.
#pragma once

#include <memory>
#include <vector>

#include "base/CString.h"

class CWnd;

namespace Weldment {

class TaskpaneTemplateDialog;
class WeldmentTemplateInterface;
struct WeldmentTemplateInfo;

// The project's multibody template files ("mrvctc"), in the project's order; empty without a project.
std::vector<CString> MultibodyTemplateFiles();

// An existing regular file whose extension is `extension` (".mrvctc", any case).
bool IsTemplateFileOf(const CString& path, const char16_t* extension);

// The sub-template a multibody template names, as the engine resolves it: the file the store opens, else a
// regular file of the same title and the sub-template's extension beside the multibody template. Empty
// when neither exists (the sub-template is missing).
CString SubTemplatePathOf(WeldmentTemplateInterface& multibody, bool machining);

// The two sub-templates a multibody template names, as the template box shows them: the resolved file, or
// the row's name when it is missing (then marked so in the box).
struct SubTemplateRefs {
  CString sheetMetal;
  CString machining;
  bool complete = false;  // both sub-templates exist
};
SubTemplateRefs ShowSubTemplateRefs(TaskpaneTemplateDialog& box, WeldmentTemplateInterface& multibody,
                                    const WeldmentTemplateInfo& row);

// Fills the two sub-template lists, selects their first entry unless the kind's templates mismatch, and
// leaves both choices disabled (the bodies' selection enables them).
void ShowSubTemplateLists(TaskpaneTemplateDialog& box, const std::vector<CString>& sheetMetal,
                          const std::vector<CString>& machining, bool sheetMetalMismatch, bool machiningMismatch);

// A body's template against the row's: no mismatch when it is a working copy of the row's template, a
// mismatch when its path is another, else `current` unchanged.
template <class SubTemplate>
bool SubTemplateMismatch(const std::shared_ptr<SubTemplate>& bodyTemplate, const CString& bodyPath,
                         const CString& rowPath, bool current) {
  if (bodyTemplate && bodyTemplate->GetOriginalPath().CompareNoCase(rowPath) == 0) return false;
  if (bodyPath.CompareNoCase(rowPath) != 0) return true;
  return current;
}


}  // namespace Weldment
