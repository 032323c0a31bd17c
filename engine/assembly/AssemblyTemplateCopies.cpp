// The assembly configuration's template copies.
#include "AssemblyTemplateCopies.h"

#include <filesystem>
#include <list>
#include <memory>

#include "AssemblyConfigurationData.h"
#include "AssemblyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "ProtectedTemplateManagerInterface.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "ui/mfc/CFolderPickerDialog.h"

namespace Weldment {

namespace {

// Fills in costing templates that an assembly or its parts lack. The run sorts the parts by
// whether their template is missing and asks the user. It then either copies the reduced templates
// into a picked folder or points everything at the project's first listed template. Each copy goes
// through the same steps: a checked target name, a question before replacing, protection carried
// over, and a reopening before anything is pointed at it. Failed names gather in m_failures and
// are shown once, after the last copy.
constexpr UINT kAtcCopyQuestionText = 3103;
constexpr UINT kAtcCopyQuestionDetail = 3546;
constexpr UINT kAtcReplaceQuestionText = 3547;
constexpr UINT kAtcCopyFailedText = 3548;

CString AtcEngineText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

std::shared_ptr<TemplateManagerInterface> AtcTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

// Without a project the flag counts as not set, so the user is asked.
bool AtcHostFlagSet() {
  WeldmentPrj* project = GetWeldmentPrj();
  return project && project->IsHostCommandFlagSet(CString());
}

// Carries the source's protection over to its copy; an unprotected source leaves the target as it
// was written.
void AtcProtectWhenProtected(TemplateInterface& source, const CString& target) {
  std::shared_ptr<TemplateManagerInterface> manager = AtcTemplateManager();
  if (!manager || !source.IsProtectedCopy()) return;
  if (std::shared_ptr<ProtectedTemplateManagerInterface> protector = manager->GetProtectedTemplateManager())
    protector->ProtectTemplate(target);
}

// Null means no manager, an empty path or no such file. Callers also guard against
// TemplateErrorException from the opening itself.
std::shared_ptr<WeldmentTemplateInterface> AtcOpenMultibody(const CString& path) {
  std::shared_ptr<TemplateManagerInterface> manager = AtcTemplateManager();
  if (!manager || path.IsEmpty() || !mvuFileExists(path)) return nullptr;
  return OpenMultibodyTemplate(manager.get(), 1, path);
}

// A part whose own template cannot be opened keeps what it has; the others still get theirs.
void AtcApplyToPart(ModelInterface* part, const CString& path, bool keepValues, bool recalculate) {
  try {
    part->ApplyTemplate(path, keepValues, recalculate);
  } catch (const TemplateErrorException&) {
  }
}

// Gives -1 when there is no separator, so adding 1 starts at the first character and takes the
// whole name. For "C:/a\b" the separators stand at 2 and 4, and 4 wins.
int AtcLastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

}  // namespace

// "..\old\Frame.mrvctc" gives "Frame.mrvctc", so folders in a stored name never steer the copy.
CString TemplateCopyName(const CString& storedName) {
  const CString name = storedName.Mid(AtcLastSeparator(storedName) + 1);
  if (name.IsEmpty() || name == u"." || name == u"..") return CString();
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 0x20 || name[i] == 0x7f) return CString();
  return name;
}

CString TemplateCopyTarget(const CString& folder, const CString& storedName) {
  namespace fs = std::filesystem;
  const CString name = TemplateCopyName(storedName);
  if (folder.IsEmpty() || name.IsEmpty()) return CString();
  std::error_code error;
  // Both sides of the later comparison are resolved, so a picked folder that is itself reached
  // through a link still matches its own contents. canonical also fails on a folder that does not
  // exist.
  const fs::path root = fs::canonical(mrv::path::ToSystem(folder), error);
  if (error || !fs::is_directory(root, error)) return CString();
  const CString target = mrv::path::Combine(folder, name);
  // A link already standing at the name counts by where it leads.
  const fs::path resolved = fs::weakly_canonical(mrv::path::ToSystem(target), error);
  if (error) return CString();
  // With root C:\Out, a target resolving to C:\Other\T gives "..\Other\T" and is turned down. One
  // on another drive gives an empty relative path and is turned down too.
  const fs::path relative = resolved.lexically_relative(root);
  if (relative.empty() || *relative.begin() == ".." || !relative.is_relative()) return CString();
  return target;
}

CString FileTitleWithoutExtension(const CString& path) {
  const CString name = path.Mid(AtcLastSeparator(path) + 1);
  // Only the last dot cuts: "Frame.v2.mrvctc" gives "Frame.v2".
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}

void AssemblyTemplateCopies::CopyComponentTemplates() {
  if (!m_owner.GetModel()) return;
  ComponentDocumentList parts;
  m_owner.CollectComponentsOfEveryLevel(parts, nullptr);
  if (parts.empty()) return;

  ComponentDocumentList missing, present;
  for (ModelInterface* part : parts) {
    // Null entries, parts with an assembly mark and parts in costing mode 1 land in neither list,
    // so nothing below touches them.
    if (!part || part->GetAssemblyMark() || part->GetCostingMode() == 1) continue;
    (part->IsTemplateMissing() ? missing : present).push_back(part);
  }

  // The assembly's own missing template is enough to ask, even when every part has one.
  if (!missing.empty() || !m_owner.HasCostingTemplate()) {
    const bool hostFlag = AtcHostFlagSet();
    int32_t answer = 1;
    if (!hostFlag) {
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      // Without a bridge the answer is 0, which takes the branch that uses the project's listed
      // template.
      answer = bridge ? bridge->ShowMessageBox(AtcEngineText(kAtcCopyQuestionText), AtcEngineText(kAtcCopyQuestionDetail),
                                               6, 2, CString())
                      : 0;
    }
    if (answer == 1) {
      // Under the host's command the user is not there to pick a folder: nothing is copied.
      if (!hostFlag) {
        CFolderPickerDialog picker;
        if (picker.DoModal() == IDOK && !picker.GetPathName().IsEmpty()) {
          const CString folder = picker.GetPathName();
          if (!m_owner.HasCostingTemplate()) CopyAssemblyTemplate(folder);
          for (ModelInterface* part : missing) CopyPartTemplate(part, folder);
          ReportFailures();
        }
      }
      // Reached after a cancelled picker, a failed copy or a run under the host's flag, whenever
      // the assembly still has no template.
      if (!m_owner.HasCostingTemplate()) m_owner.ValidateOperations(true);
    } else {
      std::list<CString> listed;
      if (WeldmentPrj* project = GetWeldmentPrj()) project->GetTemplateFiles(u"mrvctc", listed);
      const CString first = listed.empty() ? CString() : listed.front();
      if (!m_owner.HasCostingTemplate() && !first.IsEmpty()) {
        std::shared_ptr<WeldmentTemplateInterface> opened;
        try {
          opened = AtcOpenMultibody(first);
        } catch (const TemplateErrorException&) {
          opened.reset();
        }
        m_owner.UseCopiedTemplate(opened, first);
      }
      for (ModelInterface* part : missing) AtcApplyToPart(part, first, false, false);
    }
  }

  // Runs whatever was answered above: parts that had their template get the path their
  // configuration names applied again, this time with recalculation.
  for (ModelInterface* part : present) {
    if (part->GetCostingMode() == 2) continue;
    CString requested;
    part->GetConfigurationTemplatePath(requested);
    AtcApplyToPart(part, requested, false, true);
  }
}

void AssemblyTemplateCopies::CopyAssemblyTemplate(const CString& folder) {
  const CString mini = m_owner.GetMiniTemplatePath();
  if (mini.IsEmpty()) return;
  // The copy keeps the title of the template the configuration names, and takes the reduced copy's
  // title only when that one is empty.
  CString title = FileTitleWithoutExtension(m_owner.GetCostingTemplatePath());
  if (title.IsEmpty()) title = FileTitleWithoutExtension(mini);
  const CString target = TemplateCopyTarget(folder, title + u".mrvctc");
  if (target.IsEmpty()) {
    m_failures.push_back(title + u".mrvctc");
    return;
  }
  try {
    // Opened before copying, so a reduced copy that cannot be opened never reaches the folder. The
    // open source is also what tells whether the target needs protection.
    std::shared_ptr<WeldmentTemplateInterface> source = AtcOpenMultibody(mini);
    if (!source) return;
    const CopyOutcome outcome = CopyAsking(mini, target);
    if (outcome == CopyOutcome::Refused) {
      m_failures.push_back(target);
      return;
    }
    if (outcome == CopyOutcome::Copied) AtcProtectWhenProtected(*source, target);
    // The target is opened afresh and its type checked before the assembly uses it. This matters
    // most for a kept existing file, which may be something else under the same name.
    std::shared_ptr<WeldmentTemplateInterface> copy = AtcOpenMultibody(target);
    if (!copy || !copy->IsValidDocType()) {
      m_failures.push_back(target);
      return;
    }
    m_owner.UseCopiedTemplate(copy, target);
    if (WeldmentPrj* project = GetWeldmentPrj()) project->AddTemplatePath(target);
  } catch (const TemplateErrorException&) {
    m_failures.push_back(target);
  }
}

// True means the copy was made and opened. AtcApplyToPart swallows a template error, so a part
// that rejects the copy still returns true.
bool AssemblyTemplateCopies::CopyPartTemplate(ModelInterface* part, const CString& folder) {
  if (!part) return false;
  CString mini, requested;
  part->GetMiniTemplatePath(mini);
  part->GetConfigurationTemplatePath(requested);
  if (mini.IsEmpty()) {
    // The part's costing configuration copies its own templates.
    auto* partDocument = PartWrapperOf(part);
    return partDocument && partDocument->ExportTemplates(folder);
  }
  const CString target = TemplateCopyTarget(folder, requested);
  if (target.IsEmpty()) {
    // With no requested name, the reduced copy's path stands in, so that the report has something
    // to show.
    m_failures.push_back(requested.IsEmpty() ? mini : requested);
    return false;
  }
  try {
    std::shared_ptr<WeldmentTemplateInterface> source = AtcOpenMultibody(mini);
    if (!source || AtcHostFlagSet()) return false;
    const CopyOutcome outcome = CopyAsking(mini, target);
    if (outcome == CopyOutcome::Refused) {
      m_failures.push_back(target);
      return false;
    }
    // A file the user chose to keep is not newly protected, only one written just now.
    if (outcome == CopyOutcome::Copied) AtcProtectWhenProtected(*source, target);
    std::shared_ptr<WeldmentTemplateInterface> copy = AtcOpenMultibody(target);
    if (!copy || !copy->IsValidDocType()) {
      m_failures.push_back(target);
      return false;
    }
    if (WeldmentPrj* project = GetWeldmentPrj()) project->AddTemplatePath(target);
    AtcApplyToPart(part, target, false, true);
    return true;
  } catch (const TemplateErrorException&) {
    m_failures.push_back(target);
    return false;
  }
}

// KeptExisting is no failure: callers go on to open and use the file already there.
AssemblyTemplateCopies::CopyOutcome AssemblyTemplateCopies::CopyAsking(const CString& source, const CString& target) {
  if (mvuFileExists(target)) {
    CostingAppBridgeInterface* bridge = GetCostingAppBridge();
    CString question;
    question.Format(AtcEngineText(kAtcReplaceQuestionText).GetString(), target.GetString());
    const int32_t answer = bridge ? bridge->ShowMessageBox(question, CString(), 6, 2, CString()) : 0;
    // Any answer but 1 keeps the file, and so does a missing bridge.
    if (answer != 1) return CopyOutcome::KeptExisting;
    return CopyFileW(source.GetString(), target.GetString(), FALSE) ? CopyOutcome::Copied : CopyOutcome::Refused;
  }
  // TRUE makes the copy fail if a file has appeared at the target since the check, so nothing is
  // overwritten without a question.
  return CopyFileW(source.GetString(), target.GetString(), TRUE) ? CopyOutcome::Copied : CopyOutcome::Refused;
}

// Shows one name per line in a single message. The list is not emptied, so Failures() still
// returns it afterwards.
void AssemblyTemplateCopies::ReportFailures() {
  if (m_failures.empty()) return;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return;
  CString files;
  for (const CString& failure : m_failures) {
    if (!files.IsEmpty()) files += u"\n";
    files += failure;
  }
  bridge->ShowMessageBox(AtcEngineText(kAtcCopyFailedText), files, 1, 3, CString());
}

}  // namespace Weldment
