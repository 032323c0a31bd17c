// The assembly configuration's multibody template: the choice of a file with its fall-backs, the rates
// that follow a change of units, the referenced sheet-metal and machining templates, the template handed
// down to the components, and the defaults of a new configuration.
//
// A requested path (it may come from a document) is opened only when it is the path in use, a template
// the engine lists, or a file inside the configured template folders; otherwise the file of that name in
// "Costing templates" is taken, and when nothing opens the copy the document carries serves. References
// to sub-templates are resolved in memory: no template file is ever written here, read-only or not.
#include "AssemblyConfigurationData.h"

#include <list>
#include <memory>

#include "AssemblyDoc.h"
#include "AssemblyInterface.h"
#include "AssemblyTemplateCopies.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "OperationRateConversion.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/mfc/CWaitCursor.h"

namespace Weldment {

namespace {

constexpr int32_t kAdtFirstRefusedVersion = 5;
constexpr UINT kAdtWrongDocumentTypeText = 3271;
constexpr UINT kAdtTooNewVersionText = 3129;
constexpr UINT kAdtTooNewPathText = 3069;
constexpr int32_t kAdtAssemblyOperationKind = 10;

std::shared_ptr<TemplateManagerInterface> AdtTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

CString AdtEngineText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

void AdtShowMessage(const CString& text) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowMessageBox(text, CString(), 1, 3, CString());
}

std::list<CString> AdtListedMultibodyTemplates() {
  std::list<CString> files;
  if (WeldmentPrj* project = GetWeldmentPrj()) project->GetTemplateFiles(u"mrvctc", files);
  return files;
}

bool AdtMayOpen(const CString& path, const CString& inUse) {
  if (path.IsEmpty() || !mvuFileExists(path)) return false;
  if (!inUse.IsEmpty() && mrv::path::IsSamePath(path, inUse)) return true;
  if (IsConfiguredTemplatePath(path, u"mrvctc")) return true;
  for (const CString& listed : AdtListedMultibodyTemplates())
    if (mrv::path::IsSamePath(listed, path)) return true;
  return false;
}

std::shared_ptr<WeldmentTemplateInterface> AdtOpen(const CString& path) {
  std::shared_ptr<TemplateManagerInterface> manager = AdtTemplateManager();
  if (!manager || path.IsEmpty() || !mvuFileExists(path)) return nullptr;
  return OpenMultibodyTemplate(manager.get(), 1, path);
}

// A template that cannot be read counts as not valid, so the next candidate gets its turn.
bool AdtIsValid(const std::shared_ptr<WeldmentTemplateInterface>& candidate) {
  try {
    return candidate && candidate->IsValidDocType();
  } catch (const TemplateErrorException&) {
    return false;
  }
}

int32_t AdtUnitsOf(const std::shared_ptr<WeldmentTemplateInterface>& opened) {
  if (!opened) return -1;
  auto info = opened->GetTemplateInfo();
  return info ? info->units : -1;
}

// The sub-template's file as the store resolves it; when it does not, the file beside the multibody
// template named by the reference (a bare name as it is, any other by its title and the kind's
// extension), when that opens as a template of the kind.
CString AdtReferencedPath(WeldmentTemplateInterface& multibody, const WeldmentTemplateInfo& info, bool machining) {
  try {
    CString resolved;
    if (machining) {
      if (auto sub = multibody.GetMachiningTemplate()) resolved = sub->GetTemplatePath();
    } else if (auto sub = multibody.GetSheetMetalTemplate()) {
      resolved = sub->GetTemplatePath();
    }
    if (!resolved.IsEmpty() && mvuFileExists(resolved)) return resolved;
  } catch (const TemplateErrorException&) {
    // A reference the store refuses (a path rather than a name) is looked for beside the template.
  }
  const CString reference = machining ? info.machining_template : info.sheetmetal_template;
  if (reference.IsEmpty()) return CString();
  const CString folder = mrv::path::GetFolder(multibody.GetTemplatePath());
  const bool bare = reference.Find(u'/') < 0 && reference.Find(u'\\') < 0;
  CString name = bare ? reference : FileTitleWithoutExtension(reference);
  if (name.IsEmpty()) return CString();
  if (!bare) name += machining ? u".mrvctm" : u".mrvcts";
  const CString candidate = TemplateCopyTarget(folder, name);
  if (candidate.IsEmpty() || !mvuFileExists(candidate)) return CString();
  std::shared_ptr<TemplateManagerInterface> manager = AdtTemplateManager();
  try {
    if (machining) {
      auto opened = OpenMachiningTemplate(manager.get(), 1, candidate);
      return opened && opened->IsValidDocType() ? candidate : CString();
    }
    auto opened = OpenSheetMetalTemplate(manager.get(), 1, candidate);
    return opened && opened->IsValidDocType() ? candidate : CString();
  } catch (const TemplateErrorException&) {
    return CString();
  }
}

CString AdtExistingOrEmpty(const CString& path) { return !path.IsEmpty() && mvuFileExists(path) ? path : CString(); }

// The document's own definitions follow the change of units as the configuration's operations do; an
// assembly operation's value is a time and its rate an hourly one, so it keeps both.
void AdtConvertDefinitions(ModelInterface* document, int32_t fromUnits, int32_t toUnits) {
  const bool toImperial = fromUnits == 1 && toUnits == 0;
  const bool toMetric = fromUnits == 0 && toUnits == 1;
  if (!document || (!toImperial && !toMetric)) return;
  for (const CustomOperationInfo& definition : document->GetCustomOperations()) {
    if (definition.type == kAdtAssemblyOperationKind) continue;
    const double converted = toImperial ? ConvertRateToImperial(definition.cost, definition.unit_type)
                                        : ConvertRateToMetric(definition.cost, definition.unit_type);
    // A unit without a conversion answers 0: such a rate means the same in both systems.
    if (converted == 0.0 && definition.cost != 0.0) continue;
    document->UpdateCustomOperationDefinition(definition.name, definition.name, converted, definition.type,
                                              definition.setup_cost, definition.setup_distribution,
                                              definition.unit_type);
  }
}

}  // namespace

bool AssemblyConfigurationData::ApplyTemplate(const CString& path, bool quiet) { return SetCostingTemplate(path, quiet); }

bool AssemblyConfigurationData::SetCostingTemplate(const CString& path, bool quiet) {
  CWaitCursor wait;
  m_templateAccepted = true;
  const std::shared_ptr<WeldmentTemplateInterface> previous = m_costingTemplate;
  const CString previousPath = m_templatePath;
  m_costingTemplate.reset();
  if (!path.IsEmpty()) m_requestedTemplatePath = path;

  bool changed = false;
  try {
    CString opened;
    if (AdtMayOpen(path, m_templatePath)) {
      opened = path;
    } else {
      CString found = path;
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      if (!path.IsEmpty() && bridge && mvuFindInTemplatesFolder(bridge->GetDataFolder(), found)) opened = found;
    }
    if (!opened.IsEmpty()) {
      try {
        m_costingTemplate = AdtOpen(opened);
      } catch (const TemplateErrorException&) {
        // A file the store refuses (damaged, or made by a newer version) is not taken; the one in use stays.
        m_templateAccepted = false;
        m_costingTemplate = previous;
        return false;
      }
    }

    AssemblyTemplateCopies(*this).CopyComponentTemplates();

    bool fellBack = false;
    if (m_costingTemplate && !AdtIsValid(m_costingTemplate)) {
      AdtShowMessage(AdtEngineText(kAdtWrongDocumentTypeText));
      fellBack = true;
      m_costingTemplate.reset();
      if (AdtMayOpen(m_templatePath, m_templatePath)) m_costingTemplate = AdtOpen(m_templatePath);
      if (!AdtIsValid(m_costingTemplate)) {
        m_costingTemplate.reset();
        for (const CString& file : AdtListedMultibodyTemplates()) {
          std::shared_ptr<WeldmentTemplateInterface> candidate;
          try {
            candidate = AdtOpen(file);
          } catch (const TemplateErrorException&) {
            continue;
          }
          if (!AdtIsValid(candidate)) continue;
          m_costingTemplate = candidate;
          m_templatePath = file;
          break;
        }
      }
    }

    if (m_costingTemplate) {
      auto info = m_costingTemplate->GetTemplateInfo();
      if (info && info->version >= kAdtFirstRefusedVersion) {
        // Too new to be priced with: the template in use before stays, or none does.
        m_templateAccepted = false;
        CString detail;
        detail.Format(AdtEngineText(kAdtTooNewPathText).GetString(), path.GetString());
        AdtShowMessage(AdtEngineText(kAdtTooNewVersionText) + u" " + detail);
        m_costingTemplate.reset();
        m_templatePath = previousPath;
        if (previous) {
          m_costingTemplate = previous;
        } else if (AdtMayOpen(m_templatePath, m_templatePath)) {
          m_costingTemplate = AdtOpen(m_templatePath);
          if (!AdtIsValid(m_costingTemplate)) m_costingTemplate.reset();
        }
        if (m_costingTemplate) info = m_costingTemplate->GetTemplateInfo();
      } else if (!fellBack && !opened.IsEmpty()) {
        // The file actually opened is the one in use: a name found in "Costing templates" is that file.
        m_templatePath = opened;
      }
      changed = m_templatePath != previousPath;

      if (m_costingTemplate && previous) {
        const int32_t from = AdtUnitsOf(previous), to = AdtUnitsOf(m_costingTemplate);
        if (from != to) {
          AssemblyOperationsHelper(*this).ConvertOperationRates(from, to);
          AdtConvertDefinitions(m_ownerDocument, from, to);
        }
      }
    }
  } catch (const TemplateErrorException&) {
    m_costingTemplate.reset();
  }

  if (!m_costingTemplate) {
    // The copy the document carries keeps pricing the assembly until a template file is chosen.
    try {
      if (!m_miniTemplatePath.IsEmpty() && mvuFileExists(m_miniTemplatePath)) {
        std::shared_ptr<TemplateManagerInterface> manager = AdtTemplateManager();
        m_costingTemplate = OpenMultibodyTemplate(manager.get(), 2, m_miniTemplatePath);
      }
    } catch (const TemplateErrorException&) {
      m_costingTemplate.reset();
    }
    return false;
  }

  CString sheetMetalPath, machiningPath;
  try {
    if (auto info = m_costingTemplate->GetTemplateInfo()) {
      sheetMetalPath = AdtExistingOrEmpty(AdtReferencedPath(*m_costingTemplate, *info, false));
      machiningPath = AdtExistingOrEmpty(AdtReferencedPath(*m_costingTemplate, *info, true));
    }
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now names no sub-templates.
  }
  if (WeldmentPrj* project = GetWeldmentPrj()) project->WatchTemplateFile(m_costingTemplate->GetTemplatePath());

  bool result = false;
  if (changed || sheetMetalPath.CompareNoCase(m_sheetMetalTemplatePath.GetString()) != 0 ||
      machiningPath.CompareNoCase(m_machiningTemplatePath.GetString()) != 0)
    result = !sheetMetalPath.IsEmpty() || !machiningPath.IsEmpty();
  if (!sheetMetalPath.IsEmpty()) m_sheetMetalTemplatePath = sheetMetalPath;
  if (!machiningPath.IsEmpty()) m_machiningTemplatePath = machiningPath;

  ApplyTemplateNumberFormat();
  AssemblyOperationsHelper(*this).SyncOperationsWithTemplate();
  if (!quiet) ValidateOperations(true);
  return result;
}

bool AssemblyConfigurationData::SetTemplateQuietly(const CString& path) {
  if (!AdtMayOpen(path, m_templatePath)) return false;
  try {
    std::shared_ptr<WeldmentTemplateInterface> opened = AdtOpen(path);
    if (!opened) return false;
    m_requestedTemplatePath = path;
    m_costingTemplate = std::move(opened);
    return true;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

void AssemblyConfigurationData::ApplyTemplateNumberFormat() {
  if (!m_costingTemplate) return;
  std::unique_ptr<WeldmentTemplateInfo> info;
  try {
    info = m_costingTemplate->GetTemplateInfo();
  } catch (const TemplateErrorException&) {
    return;
  }
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!info || !units) return;
  const CString separator = info->delimiter == 1 ? CString(u",") : info->delimiter == 0 ? CString(u".") : CString();
  units->SetUnitSystem(info->units, separator, info->currency_code);
}

void AssemblyConfigurationData::CollectComponentsOfEveryLevel(ComponentDocumentList& parts,
                                                              SubAssemblyList* subAssemblies) {
  parts.insert(parts.end(), m_partComponents.begin(), m_partComponents.end());
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    if (!sub) continue;
    if (subAssemblies) subAssemblies->push_back(sub);
    sub->CollectComponentDocuments(parts, subAssemblies);
  }
}

void AssemblyConfigurationData::PropagateCostingTemplate(const CString& path, bool flag) {
  if (!m_ownerDocument) return;
  ComponentDocumentList parts;
  SubAssemblyList subs;
  CollectComponentsOfEveryLevel(parts, &subs);
  // Mode 2 components keep what their saved costing data says.
  for (ModelInterface* part : parts) {
    if (!part || part->GetCostingMode() == 2) continue;
    try {
      part->ApplyTemplate(path, flag, false);
    } catch (const TemplateErrorException&) {
      // A part that cannot take the template keeps its own; the others still get it.
    }
  }
  for (AssemblyInterface* sub : subs) {
    if (!sub || sub->GetCostingMode() == 2) continue;
    if (auto* configuration = dynamic_cast<AssemblyConfigurationData*>(sub->GetCurrentConfiguration()))
      configuration->SetTemplateQuietly(path);
  }
}

void AssemblyConfigurationData::ApplyCostingDefaults() {
  // Without a running engine (a stored property read) there are no defaults to apply.
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  const CString chosen = defaults->GetAssemblyTemplate();
  if (!chosen.IsEmpty() && mvuFileExists(chosen)) {
    SetCostingTemplate(chosen, false);
  } else {
    const std::list<CString> listed = AdtListedMultibodyTemplates();
    SetCostingTemplate(listed.empty() ? chosen : listed.front(), false);
  }
  SetTotalQuantity(defaults->GetTotalNumberOfAssemblies());
  SetLotSize(defaults->GetLotSizeForAssembly());
}

bool AssemblyConfigurationData::GetTemplateCurrencyCode(CString& code) {
  std::shared_ptr<WeldmentTemplateInterface> costing = m_costingTemplate;
  if (!costing && !m_miniTemplatePath.IsEmpty() && mvuFileExists(m_miniTemplatePath)) {
    try {
      std::shared_ptr<TemplateManagerInterface> manager = AdtTemplateManager();
      costing = OpenMultibodyTemplate(manager.get(), 2, m_miniTemplatePath);
    } catch (const TemplateErrorException&) {
      costing.reset();
    }
  }
  std::unique_ptr<WeldmentTemplateInfo> info = costing ? costing->GetTemplateInfo() : nullptr;
  if (!info) return false;
  code = info->currency_code;
  return true;
}

bool AssemblyConfigurationData::ReportFileExists() {
  auto* document = dynamic_cast<AssemblyDoc*>(m_ownerDocument);
  const CString path = document ? document->GetReportFilePath() : CString();
  return !path.IsEmpty() && mvuFileExists(path);
}

void AssemblyConfigurationData::UseCopiedTemplate(std::shared_ptr<WeldmentTemplateInterface> opened,
                                                  const CString& path) {
  m_costingTemplate = std::move(opened);
  m_templatePath = path;
}

}  // namespace Weldment
