// The general body's template choice: the file found by name in the templates folder when it moved, back
// to the last accepted template (else the project's first usable one) when the chosen one cannot be used
// or is too new, and the copy the body carries saved as a file when nothing else opens.
#include "GeneralBody.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <list>
#include <memory>
#include <system_error>

#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "OperationRateConversion.h"
#include "PartDoc.h"
#include "ProtectedTemplateManagerInterface.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "TemplateVersionException.h"
#include "WeldmentPrj.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment {

namespace {

constexpr int32_t kGeneralTemplateNewestVersion = 5;
constexpr UINT kGeneralUnusableTemplateText = 3271;
constexpr UINT kGeneralTooNewVersionText = 3129;
constexpr UINT kGeneralTooNewPathText = 3069;
constexpr UINT kGeneralCopyQuestionText = 3103;
constexpr UINT kGeneralCopyCaptionText = 3104;
constexpr UINT kGeneralCopyFailedText = 3721;

CString GeneralTemplateText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

void GeneralTemplateMessage(const CString& text) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowMessageBox(text, CString(), 1, 3, CString());
}

// Refused: the store would not open the file at all, which is how it turns away a newer template too.
enum class GeneralTemplateVerdict { Usable, Unusable, Refused, TooNew };

// Opens a machining template for use and says whether it may be used; a null template is unusable.
GeneralTemplateVerdict GeneralTemplateOpen(TemplateManagerInterface* manager, const CString& path,
                                           std::shared_ptr<MachiningTemplateInterface>& opened) {
  opened.reset();
  if (!manager || path.IsEmpty() || !mvuFileExists(path)) return GeneralTemplateVerdict::Unusable;
  try {
    opened = OpenMachiningTemplate(manager, 1, path);
  } catch (const TemplateVersionException&) {
    return GeneralTemplateVerdict::TooNew;
  } catch (const TemplateErrorException&) {
    return GeneralTemplateVerdict::Refused;
  }
  try {
    if (!opened || !opened->IsValidDocType()) {
      opened.reset();
      return GeneralTemplateVerdict::Unusable;
    }
    std::unique_ptr<mvmTemplateInfo> info = opened->GetTemplateInfo();
    if (!info) {
      opened.reset();
      return GeneralTemplateVerdict::Unusable;
    }
    if (info->version > kGeneralTemplateNewestVersion) {
      opened.reset();
      return GeneralTemplateVerdict::TooNew;
    }
  } catch (const TemplateVersionException&) {
    opened.reset();
    return GeneralTemplateVerdict::TooNew;
  } catch (const TemplateErrorException&) {
    opened.reset();
    return GeneralTemplateVerdict::Unusable;
  }
  return GeneralTemplateVerdict::Usable;
}

// Whether the file is a plain template database rather than a protected package (which is protected
// already).
bool GeneralTemplateIsPlainDatabase(const CString& path) {
  std::ifstream file(mrv::path::ToSystem(path), std::ios::binary);
  char start[15] = {};
  file.read(start, sizeof start);
  return file && std::string(start, sizeof start) == "SQLite format 3";
}

// Copies the file to `target`, made ready (protected when it must be) before it appears there: over the
// target through a private sibling when `replace`, so that the target is either the old file or the whole
// copy and a link in its place is replaced rather than followed; else only to a target that does not
// exist, never through a link.
bool GeneralTemplatePublish(const CString& source, const CString& target, bool replace,
                            const std::function<bool(const CString&)>& ready) {
  if (!replace) {
    if (!CopyToNewFile(source, target)) return false;
    if (ready(target)) return true;
    mvuDeleteFile(target);
    return false;
  }
  const CString folder = mrv::path::GetFolder(target);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const CString unique = mvuGetTempFileName(u"part");
    if (unique.IsEmpty()) return false;
    const CString sibling = mrv::path::Combine(folder, u"." + mrv::path::GetFileName(unique));
    if (!CopyToNewFile(source, sibling)) continue;
    std::error_code error;
    if (ready(sibling)) std::filesystem::rename(mrv::path::ToSystem(sibling), mrv::path::ToSystem(target), error);
    else error = std::make_error_code(std::errc::operation_canceled);
    if (!error) return true;
    mvuDeleteFile(sibling);
    return false;
  }
  return false;
}

}  // namespace

bool GeneralBody::SetTemplate(CString path, bool keepMaterial) {
  templateAccepted = true;
  if (path.IsEmpty()) return templ != nullptr;
  if (templ && path.CompareNoCase(templatePath) == 0) return true;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
  if (!manager) return false;
  CString found = path;
  if (!mvuFileExists(found)) mvuFindInTemplatesFolder(bridge->GetDataFolder(), found);
  if (fallbackTemplatePath.IsEmpty()) fallbackTemplatePath = found;
  const bool hadTemplate = templ != nullptr;
  const int32_t oldUnits = GetTemplateUnits();

  std::shared_ptr<MachiningTemplateInterface> opened;
  GeneralTemplateVerdict verdict = GeneralTemplateVerdict::Unusable;
  if (mvuFileExists(found)) {
    verdict = GeneralTemplateOpen(manager.get(), found, opened);
    if (verdict == GeneralTemplateVerdict::TooNew) {
      templateAccepted = false;
      CString detail;
      detail.Format(GeneralTemplateText(kGeneralTooNewPathText).GetString(), found.GetString());
      GeneralTemplateMessage(GeneralTemplateText(kGeneralTooNewVersionText) + u" " + detail);
    } else if (verdict != GeneralTemplateVerdict::Usable) {
      templateAccepted = verdict != GeneralTemplateVerdict::Refused;
      GeneralTemplateMessage(GeneralTemplateText(kGeneralUnusableTemplateText));
    }
  }

  if (verdict == GeneralTemplateVerdict::Usable) {
    templ = opened;
    templatePath = found;
    fallbackTemplatePath = found;
  } else if (!templ) {
    // Back to the last accepted template, never to the refused file itself, else the project's first
    // usable template.
    std::shared_ptr<MachiningTemplateInterface> previous;
    if (fallbackTemplatePath.CompareNoCase(found) != 0 &&
        GeneralTemplateOpen(manager.get(), fallbackTemplatePath, previous) == GeneralTemplateVerdict::Usable) {
      templ = previous;
      templatePath = fallbackTemplatePath;
    } else {
      std::list<CString> files;
      if (WeldmentPrj* project = PeekWeldmentPrj()) project->GetTemplateFiles(u"mrvctm", files);
      for (const CString& file : files) {
        if (file.CompareNoCase(found) == 0) continue;
        std::shared_ptr<MachiningTemplateInterface> candidate;
        if (GeneralTemplateOpen(manager.get(), file, candidate) != GeneralTemplateVerdict::Usable) continue;
        templ = candidate;
        templatePath = file;
        fallbackTemplatePath = file;
        break;
      }
    }
    if (!templ && part && part->IsSingleBody()) RestoreEmbeddedTemplate();
    if (!templ) return false;
  } else {
    // The template in use stays.
    return false;
  }

  ApplyTemplateNumberFormat();
  // The active body carries the user's rates, and the part's own definitions, into the new unit system.
  const int32_t newUnits = GetTemplateUnits();
  BodyInterface* active = configuration ? configuration->GetActiveBody() : nullptr;
  if (hadTemplate && newUnits != oldUnits && active && (active == this || active->IsSameBody(this))) {
    ConvertCustomOperationUnits(oldUnits, newUnits, customOperations);
    if (part) ConvertOperationDefinitionUnits(oldUnits, newUnits, *part);
  }
  // The same material is found again in the new template, by its names.
  const CString keptClass = stockMaterial.GetClassName();
  const CString keptMaterial = stockMaterial.GetMaterialName();
  if (keepMaterial) {
    stockMaterial.Reset();
  } else {
    ResetToTemplateDefaults(6);
  }
  if (!keptClass.IsEmpty() || !keptMaterial.IsEmpty()) SetMaterial(keptClass, keptMaterial, false);
  if (!materialValid || stockMaterial.GetMaterialId() == 0) ApplyDefaultMaterial();
  return verdict == GeneralTemplateVerdict::Usable;
}

bool GeneralBody::RestoreEmbeddedTemplate() {
  if (embeddedTemplatePath.IsEmpty() || !mvuFileExists(embeddedTemplatePath)) return true;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
  WeldmentPrj* project = PeekWeldmentPrj();
  const bool hostCommand = project && project->IsHostCommandFlagSet(CString());
  auto withoutTemplate = [this] {
    if (!templ) ResetToTemplateDefaults(1);
    return true;
  };
  if (!manager) return withoutTemplate();

  // A copy that cannot be used is not offered.
  std::unique_ptr<mvmTemplateInfo> info;
  {
    std::shared_ptr<MachiningTemplateInterface> embedded;
    GeneralTemplateOpen(manager.get(), embeddedTemplatePath, embedded);
    try {
      if (embedded) info = embedded->GetTemplateInfo();
    } catch (const TemplateErrorException&) {
    }
  }
  if (!info) return withoutTemplate();
  if (!hostCommand) {
    const int32_t answer = bridge->ShowMessageBox(GeneralTemplateText(kGeneralCopyQuestionText),
                                                  GeneralTemplateText(kGeneralCopyCaptionText), 6, 2, CString());
    if (answer != 1) return withoutTemplate();
  }

  // A copy of a protected template is protected before it appears under its name.
  auto ready = [&](const CString& file) {
    if (!info->protected_copy || !GeneralTemplateIsPlainDatabase(file)) return true;
    try {
      std::shared_ptr<ProtectedTemplateManagerInterface> protector = manager->GetProtectedTemplateManager();
      return protector && protector->ProtectTemplate(file) == 1;
    } catch (const TemplateErrorException&) {
      return false;
    }
  };
  // The copy goes to the user's own template folder under the body's name made safe, beside any file of
  // that name (numbered); or over the file the user chose in the dialog, which asked before replacing it.
  const CString folder = MachiningBody::GetWorkingCopyFolder();
  CString target;
  bool written = false;
  if (hostCommand) {
    const CString stem = u"miniTemplate_" + SafeFileNameComponent(name);
    target = mrv::path::Combine(folder, stem + u".mrvctm");
    written = !folder.IsEmpty() && GeneralTemplatePublish(embeddedTemplatePath, target, false, ready);
    for (int number = 2; !folder.IsEmpty() && !written && number < 1000; ++number) {
      CString numbered;
      numbered.Format(u"%s (%d).mrvctm", stem.GetString(), number);
      target = mrv::path::Combine(folder, numbered);
      if (!mvuFileExists(target)) written = GeneralTemplatePublish(embeddedTemplatePath, target, false, ready);
    }
  } else {
    CFileDialog dialog(FALSE, u"mrvctm", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       u"Machining templates (*.mrvctm)|*.mrvctm|All files (*.*)|*.*||");
    if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
    if (dialog.DoModal() != IDOK) return withoutTemplate();
    target = dialog.GetPathName();
    written = GeneralTemplatePublish(embeddedTemplatePath, target, true, ready);
  }
  if (!written) {
    CString message;
    message.Format(GeneralTemplateText(kGeneralCopyFailedText).GetString(), target.GetString());
    GeneralTemplateMessage(message);
    return withoutTemplate();
  }
  try {
    std::shared_ptr<MachiningTemplateInterface> opened = OpenMachiningTemplate(manager.get(), 1, target);
    if (opened) {
      templ = opened;
      const int32_t access = opened->GetAccessState();
      if (access >= 0 && access <= 2 && project) project->AddTemplatePath(target);
      templatePath = target;
      fallbackTemplatePath = target;
    }
  } catch (const TemplateErrorException&) {
    return false;
  }
  return withoutTemplate();
}

}  // namespace Weldment
