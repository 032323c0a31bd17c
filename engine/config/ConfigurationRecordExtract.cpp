// Extraction of a configuration's embedded templates into a folder as real template files: the
// multibody template and the templates the bodies carry in their own records.
//
// The target names come from the document (body names, stored template titles): each becomes one safe
// file-name component inside the chosen folder, and an existing file is never overwritten; the body is
// pointed at the file already there.
#include "ConfigurationData.h"

#include <list>
#include <memory>

#include "BodyInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "ProtectedTemplateManagerInterface.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "CostingAppBridgeInterface.h"
#include "base/Path.h"
#include "ui/mfc/CFolderPickerDialog.h"

namespace Weldment {

namespace {

constexpr UINT kExtractQuestion = 3103;
constexpr UINT kExtractCaption = 3496;

// Null when there is no bridge, or when the bridge hands back no manager; the callers test the
// pointer before opening anything.
std::shared_ptr<TemplateManagerInterface> ExtractionTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

// Marks a copied file as protected when the template it came from is a protected copy.
void ProtectWhenProtected(TemplateManagerInterface& manager, TemplateInterface& source, const CString& target) {
  if (!source.IsProtectedCopy()) return;
  if (std::shared_ptr<ProtectedTemplateManagerInterface> protector = manager.GetProtectedTemplateManager()) {
    protector->ProtectTemplate(target);
  }
}

}  // namespace

// Keeps the order of m_bodies. The pointers are borrowed: the list owns no body, so it must not
// outlive a change to m_bodies.
std::list<BodyInterface*> ConfigurationData::CollectBodiesWithMissingTemplate() {
  std::list<BodyInterface*> missing;
  for (BodyInterface* body : m_bodies) {
    if (!mvuFileExists(body->GetTemplatePath())) missing.push_back(body);
  }
  return missing;
}

// The result is true even when nothing was extracted. An empty folder does not stop the work:
// ExtractTemplates may then ask the user for one.
bool ConfigurationData::ExtractTemplatesTo(CString folder) {
  ExtractTemplates(folder);
  return true;
}

// Copies the body's embedded template to a file in the folder, then reopens the body on that file.
// Each early return leaves the body on the template it already uses.
void ConfigurationData::ExportBodyTemplate(BodyInterface* body, CString folder, bool componentWithFolder) {
  const CString working = body->GetWorkingTemplatePath();
  if (working.IsEmpty()) return;
  const CString fileName = mrv::path::GetFileName(body->GetTemplatePath());
  // A body "Plate" with the template file "steel.abc" asks for "Plate__steel.abc"; with
  // componentWithFolder it asks for "steel.abc" alone. Without the prefix, bodies whose templates
  // share a file name also share the one extracted file.
  const CString target =
      ExtractionTarget(folder, componentWithFolder ? fileName : CString(body->GetName()) + u"__" + fileName);
  std::shared_ptr<TemplateManagerInterface> manager = ExtractionTemplateManager();
  if (!manager) return;
  try {
    // Body type 0 opens as template kind 0 and every other type as kind 1; kind 2 is used for the
    // multibody template.
    const int32_t kind = body->GetBodyType() == 0 ? 0 : 1;
    // Opened before the copy, so an unreadable template leaves no file behind, and the opened
    // object tells whether the copy has to be protected.
    std::unique_ptr<TemplateInterface> opened = manager->OpenTemplate(kind, working);
    if (!opened) return;
    WeldmentPrj* project = GetWeldmentPrj();
    if (project && project->IsHostCommandFlagSet(CString())) return;
    // Protection is applied only to a file copied here; one that was already there keeps its
    // state.
    if (!mvuFileExists(target)) {
      if (!CopyToNewFile(working, target)) return;
      ProtectWhenProtected(*manager, *opened, target);
    }
    if (project) project->AddTemplatePath(target);
    body->OpenTemplateFile(target);
  } catch (const TemplateErrorException&) {
    // The body keeps its embedded template.
  }
}

// Extracts the multibody template first, then those of the bodies. If no multibody template is
// open afterwards, it falls back to the assembly's template and then to the project's first one.
void ConfigurationData::ExtractTemplates(CString folder) {
  std::list<BodyInterface*> missing = CollectBodiesWithMissingTemplate();
  // One body whose template file exists ends here. Three such bodies go on while no multibody
  // template is open, although nothing is missing.
  if (missing.empty() && (m_weldmentTemplate || m_bodies.size() < 2)) return;

  WeldmentPrj* project = GetWeldmentPrj();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  const bool silent = project && project->IsHostCommandFlagSet(CString());
  const bool component = m_model && m_model->IsComponentPart();
  const bool folderGiven = !folder.IsEmpty();
  bool declined = false;
  bool extract = true;
  if (!silent && !folderGiven && bridge) {
    const HMODULE resources = bridge->GetEngineResourceModule();
    const int32_t answer = bridge->ShowMessageBox(mvuLoadString(resources, kExtractQuestion),
                                                  mvuLoadString(resources, kExtractCaption), 6, 2, CString());
    // Stays false when no question was asked, so the assembly fallback below follows only a real
    // refusal.
    declined = answer != 1;
    extract = !declined;
  }
  // A silent run without a folder extracts nothing, and neither does a cancelled picker; both
  // still reach the fallbacks.
  if (extract && !folderGiven) {
    extract = false;
    if (!silent) {
      CFolderPickerDialog picker;
      if (picker.DoModal() == IDOK) {
        folder = picker.GetPathName();
        extract = !folder.IsEmpty();
      }
    }
  }

  if (extract) {
    std::shared_ptr<TemplateManagerInterface> manager = ExtractionTemplateManager();
    if (!m_weldmentTemplate && m_bodies.size() >= 2 && manager && !m_workingTemplatePath.IsEmpty()) {
      try {
        std::shared_ptr<TemplateInterface> working = manager->OpenTemplate(2, m_workingTemplatePath);
        if (working) {
          const CString title = mrv::path::GetFileTitle(m_templatePath);
          CString name = title + u".mrvctc";
          // The document "Frame" and the template title "Std" give "Frame__Std.mrvctc"; a
          // component gets "Std.mrvctc".
          if (!component && project) name = mrv::path::GetFileTitle(project->GetActiveDocPath()) + u"__" + name;
          const CString target = ExtractionTarget(folder, name);
          bool usable = mvuFileExists(target);
          if (!usable && CopyToNewFile(m_workingTemplatePath, target)) {
            ProtectWhenProtected(*manager, *working, target);
            usable = true;
          }
          if (usable) {
            // Opened from the extracted file, not the working copy. The path member changes only
            // once this has succeeded. dynamic_pointer_cast takes only a shared_ptr, hence the
            // explicit conversion.
            m_weldmentTemplate = std::dynamic_pointer_cast<WeldmentTemplateInterface>(
                std::shared_ptr<TemplateInterface>(manager->OpenTemplate(2, target)));
            if (m_weldmentTemplate) {
              if (project) project->AddTemplatePath(target);
              m_templatePath = target;
            }
          }
        }
      } catch (const TemplateErrorException&) {
        // The configuration keeps its embedded template.
      }
    }
    // Runs even when the multibody template could not be extracted.
    for (BodyInterface* body : missing) ExportBodyTemplate(body, folder, component && folderGiven);
  }

  if (m_weldmentTemplate) return;
  ClearCostingData(1);
  // Tested again after the call, so the fallbacks run only while there is still no template.
  if (m_weldmentTemplate) return;
  // A component whose user declined takes the assembly's template.
  if (declined && component) {
    if (std::shared_ptr<WeldmentTemplateInterface> assembly = GetAssemblyWeldmentTemplate()) {
      // If this file is missing or does not open, control falls through to the project's list,
      // whose first entry then replaces the path.
      m_templatePath = assembly->GetTemplatePath();
      if (mvuFileExists(m_templatePath)) {
        try {
          if (std::shared_ptr<TemplateManagerInterface> manager = ExtractionTemplateManager())
            m_weldmentTemplate = std::dynamic_pointer_cast<WeldmentTemplateInterface>(
                std::shared_ptr<TemplateInterface>(manager->OpenTemplate(2, m_templatePath)));
        } catch (const TemplateErrorException&) {
        }
      }
      if (m_weldmentTemplate) return;
    }
  }
  std::list<CString> templates;
  if (project) project->GetTemplateFiles(u".mrvctc", templates);
  // Also the way out without a project, since the list then stays empty.
  if (templates.empty()) return;
  m_templatePath = templates.front();
  if (!mvuFileExists(m_templatePath)) return;
  try {
    if (std::shared_ptr<TemplateManagerInterface> manager = ExtractionTemplateManager()) {
      m_weldmentTemplate = std::dynamic_pointer_cast<WeldmentTemplateInterface>(
          std::shared_ptr<TemplateInterface>(manager->OpenTemplate(2, m_templatePath)));
    }
  } catch (const TemplateErrorException&) {
  }
}

}  // namespace Weldment
