// The configuration's multibody template: applying one (and offering its sheet-metal and machining
// templates to the bodies), the default template of a new multibody part, resolving the stored template
// on read, and the template-based answers (currency, number format, unit conversions).
//
// A template's sub-template references are resolved in memory only: the template file is never made
// writable or rewritten to repair them (the file may be read-only on purpose, and is chosen by stored or
// user data).
#include <algorithm>
#include <filesystem>
#include <list>

#include "ConfigurationData.h"

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"

#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "OperationRateConversion.h"
#include "ProtectedTemplateManagerInterface.h"
#include "PartInterface.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "UnitSystemInterface.h"
#include "WeldmentFactoryKeys.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// ApplyTemplate refuses a template whose version is this or higher: 4 is taken, 5 is not.
constexpr int32_t kFirstRefusedVersion = 5;
constexpr UINT kWrongDocumentTypeText = 3271;
constexpr UINT kTooNewVersionText = 3129;
constexpr UINT kTooNewPathText = 3069;
// Codes for the mvuConvert functions, not the units value stored in a template: 0 is millimetre
// here but inch there. LengthUnitOf translates between the two, so never pass a template's units
// value straight to a conversion.
constexpr int kTemplateMetre = 2, kTemplateInch = 3, kTemplateMillimetre = 0;

std::shared_ptr<TemplateManagerInterface> StoreTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

CString EngineMessageText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

void ShowTemplateMessage(const CString& text) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowMessageBox(text, CString(), 1, 3, CString());
}

// Empty without a project. The order matters to the callers: ApplyTemplate takes the first file
// that opens as a valid template, ApplyDefaultTemplate simply the first.
std::list<CString> ProjectMultibodyTemplates() {
  std::list<CString> files;
  if (WeldmentPrj* project = GetWeldmentPrj()) project->GetTemplateFiles(u"mrvctc", files);
  return files;
}

// The unit of a template's units value (0 inch, 1 mm); -1 for any other.
int LengthUnitOf(int32_t units) { return units == 0 ? kTemplateInch : units == 1 ? kTemplateMillimetre : -1; }

// Turns a path whose file is gone into "no sub-template", so that ApplyTemplate neither hands it
// to a body nor remembers it.
CString ExistingPathOrEmpty(const CString& path) { return !path.IsEmpty() && mvuFileExists(path) ? path : CString(); }

}  // namespace

std::shared_ptr<WeldmentTemplateInterface> ConfigurationData::GetAssemblyWeldmentTemplate() {
  // The project's assembly, the document the engine costs (GetAssembly with false), never the host's active
  // document: while all components are costed the host activates each part in turn, and a machined
  // component would then miss the assembly's template. Every body kind asks here.
  WeldmentPrj* project = PeekWeldmentPrj();
  AssemblyInterface* assembly = project ? project->GetAssembly(false) : nullptr;
  // The assembly's configuration is costed like any entity, with the multibody template as its own.
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  CostEntityInterface* current = configuration ? configuration->AsCostEntity() : nullptr;
  // Null at any missing link of the chain, and also when the assembly's configuration holds a
  // template of another type, since the cast then fails.
  return current ? std::dynamic_pointer_cast<WeldmentTemplateInterface>(current->GetTemplate()) : nullptr;
}

// Opens the template, falls back to another if it is unsuitable, then offers its sub-templates to
// the bodies. The result tells whether sub-templates were offered, not whether the template was
// applied: applying the same one again returns false. A refusal for the version shows in
// m_templateAccepted.
bool ConfigurationData::ApplyTemplate(CString path, bool forceBodies, bool extract) {
  m_templateAccepted = true;
  // Must be read before the reset below: GetTemplateUnits answers from m_weldmentTemplate and
  // would give -1 afterwards, which skips the conversion of the rates.
  const int32_t previousUnits = GetTemplateUnits();
  m_weldmentTemplate.reset();
  // Kept even when the file turns out to be missing or unsuitable; m_templatePath is the one that
  // follows the template in use.
  if (!path.IsEmpty()) m_storedTemplatePath = path;

  std::shared_ptr<TemplateManagerInterface> manager = StoreTemplateManager();
  if (mvuFileExists(path)) {
    m_weldmentTemplate = OpenMultibodyTemplate(manager.get(), 1, path);
  } else {
    // The search gets a copy, so that `path` keeps the requested text, which is compared with
    // m_templatePath and stored there below.
    CString found = path;
    CostingAppBridgeInterface* bridge = GetCostingAppBridge();
    if (bridge && mvuFindInTemplatesFolder(bridge->GetDataFolder(), found))
      m_weldmentTemplate = OpenMultibodyTemplate(manager.get(), 1, found);
  }
  // A component part passes the template's folder with its final slash: "/a/b/T.mrvctc" gives
  // "/a/b/". Without a slash ReverseFind gives -1 and the folder is empty, as it is for other
  // parts.
  if (extract) ExtractTemplates(m_model && m_model->IsComponentPart() ? path.Left(path.ReverseFind(u'/') + 1) : CString());

  // Set when `path` was rejected for its document type. It keeps the later comparison from storing
  // the rejected path as m_templatePath.
  bool fellBack = false;
  if (m_weldmentTemplate && !m_weldmentTemplate->IsValidDocType()) {
    ShowTemplateMessage(EngineMessageText(kWrongDocumentTypeText));
    fellBack = true;
    m_weldmentTemplate.reset();
    // The configuration's earlier template is tried first, and the project's files only if that
    // one does not open or is invalid too.
    if (!m_templatePath.IsEmpty() && mvuFileExists(m_templatePath))
      m_weldmentTemplate = OpenMultibodyTemplate(manager.get(), 1, m_templatePath);
    if (!m_weldmentTemplate || !m_weldmentTemplate->IsValidDocType()) {
      m_weldmentTemplate.reset();
      for (const CString& file : ProjectMultibodyTemplates()) {
        auto candidate = OpenMultibodyTemplate(manager.get(), 1, file);
        if (!candidate || !candidate->IsValidDocType()) continue;
        m_weldmentTemplate = candidate;
        m_templatePath = file;
        break;
      }
    }
  }
  // With no template open, m_templatePath, the remembered sub-template paths and the bodies stay
  // as they were.
  if (!m_weldmentTemplate) return false;

  auto info = m_weldmentTemplate->GetTemplateInfo();
  // The stored rates follow a change of unit system, and so do the document's own definitions.
  if (previousUnits != -1 && info && info->units != previousUnits) {
    // Needs both unit systems, for example 0 (inch) before and 1 (mm) now. Without an earlier
    // template the previous value is -1, and there is nothing to convert from.
    ConvertCustomOperationUnits(previousUnits, info->units, m_customOperations);
    if (m_model) ConvertOperationDefinitionUnits(previousUnits, info->units, *m_model);
  }
  bool isNew = false;
  if (m_templatePath.IsEmpty()) {
    m_templatePath = path;
    // The configuration's first template counts as new, so the bodies take its sub-templates
    // whatever they have now.
    isNew = true;
  }
  if (info && info->version >= kFirstRefusedVersion) {
    // Stays false even if an earlier template is reopened below, so a caller can tell that the
    // requested one was turned down.
    m_templateAccepted = false;
    CString detail;
    detail.Format(EngineMessageText(kTooNewPathText).GetString(), path.GetString());
    ShowTemplateMessage(EngineMessageText(kTooNewVersionText) + u" " + detail);
    m_weldmentTemplate.reset();
    if (mvuFileExists(m_templatePath)) m_weldmentTemplate = OpenMultibodyTemplate(manager.get(), 1, m_templatePath);
    if (!m_weldmentTemplate) return false;
  } else if (!fellBack && path != m_templatePath) {
    m_templatePath = path;
    isNew = true;
  }

  // Resolved only now, because SubTemplatePath reads m_weldmentTemplate and the fallbacks above
  // may have replaced it.
  const CString sheetMetalPath = ExistingPathOrEmpty(SubTemplatePath(false));
  const CString machiningPath = ExistingPathOrEmpty(SubTemplatePath(true));
  // Watches the path the open template reports, which need not be `path` when the file was found
  // through the data folder.
  if (WeldmentPrj* project = GetWeldmentPrj()) project->WatchTemplateFile(m_weldmentTemplate->GetTemplatePath());

  // Two empty paths count as equal, so a template without sub-templates can also be "the same
  // again". A remembered path whose file has since gone compares as changed.
  const bool sameAgain = !isNew && sheetMetalPath.CompareNoCase(m_sheetMetalTemplatePath) == 0 &&
                         machiningPath.CompareNoCase(m_machiningTemplatePath) == 0;
  if (sameAgain) return false;
  bool offered = false;
  if (!sheetMetalPath.IsEmpty() || !machiningPath.IsEmpty()) {
    // A new template overrides what each body has; otherwise only bodies without a template or
    // still on the old one follow.
    const bool force = forceBodies || isNew;
    for (BodyInterface* body : m_bodies) {
      // Sheet-metal bodies take the sheet-metal template, the other kinds from 1 to 6 the
      // machining one. Custom cost bodies and kinds outside that range take neither.
      const int32_t kind = body->GetClassKind();
      if (kind == static_cast<int32_t>(BodyTypeEnum::SheetMetalBody))
        ApplySubTemplateToBody(body, m_sheetMetalTemplatePath, sheetMetalPath, force);
      else if (kind != static_cast<int32_t>(BodyTypeEnum::CustomCostBody) && kind >= 1 && kind <= 6)
        ApplySubTemplateToBody(body, m_machiningTemplatePath, machiningPath, force);
    }
    offered = true;
  }
  // Updated only after the loop, which needs the old paths to recognise the bodies that still
  // follow them. An empty result keeps the remembered path.
  if (!sheetMetalPath.IsEmpty()) m_sheetMetalTemplatePath = sheetMetalPath;
  if (!machiningPath.IsEmpty()) m_machiningTemplatePath = machiningPath;
  ApplyTemplateNumberFormat();
  if (!forceBodies) ClearCostingData(6);
  return offered;
}

// The sub-template the multibody template refers to; when the store cannot find it, a file of the same
// title and the sub-template's extension beside the multibody template.
CString ConfigurationData::SubTemplatePath(bool machining) {
  // The result may name a file that does not exist, when the store's answer is missing and no
  // replacement is found; ApplyTemplate therefore filters it through ExistingPathOrEmpty.
  if (!m_weldmentTemplate) return CString();
  CString path;
  if (machining) {
    if (auto sub = m_weldmentTemplate->GetMachiningTemplate()) path = sub->GetTemplatePath();
  } else if (auto sub = m_weldmentTemplate->GetSheetMetalTemplate()) {
    path = sub->GetTemplatePath();
  }
  if (!path.IsEmpty() && mvuFileExists(path)) return path;
  auto info = m_weldmentTemplate->GetTemplateInfo();
  if (!info) return path;
  const CString reference = machining ? info->machining_template : info->sheetmetal_template;
  if (reference.IsEmpty()) return path;
  const CString own = m_weldmentTemplate->GetTemplatePath();
  CString folder = own.Left(own.ReverseFind(u'/') + 1);
  // For "/t/Weld.mrvctc" with a machining reference titled "Mill" this is "/t/Mill.mrvctm". The
  // folder stored in the reference plays no part.
  CString candidate = folder + mvuGetFileTitle(reference, true, false, false) + (machining ? u".mrvctm" : u".mrvcts");
  return mvuFileExists(candidate) ? candidate : path;
}

// Without `force`, a body changes only if it has no template or its current one stands for the old
// path, by title or as the extracted copy of a protected template. A template chosen separately
// for the body is thus kept. An empty new path changes nothing.
void ConfigurationData::ApplySubTemplateToBody(BodyInterface* body, const CString& oldPath, const CString& newPath,
                                               bool force) {
  if (!body || newPath.IsEmpty()) return;
  const CString current = body->GetTemplatePath();
  bool take = force || current.IsEmpty();
  if (!take) {
    // Titles are compared without folder or case, so a body still follows when its copy of the old
    // template lies in another folder.
    take = mvuGetFileTitle(current, true, false, false).CompareNoCase(mvuGetFileTitle(oldPath, true, false, false)) == 0;
    if (!take) {
      std::shared_ptr<TemplateManagerInterface> manager = StoreTemplateManager();
      std::shared_ptr<ProtectedTemplateManagerInterface> protectedManager =
          manager ? manager->GetProtectedTemplateManager() : nullptr;
      // A body may hold the extracted copy of a protected template, whose path need not share the
      // old title, so the manager is asked where that copy lies.
      if (protectedManager) take = protectedManager->GetExtractedPath(oldPath).CompareNoCase(current) == 0;
    }
  }
  if (take) body->SetTemplate(newPath, false);
}

void ConfigurationData::ApplyDefaultTemplate() {
  WeldmentPrj* project = GetWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  const bool component = m_model && m_model->IsComponentPart();
  CString path = component ? defaults->GetAssemblyTemplate() : defaults->GetMultiBodyTemplate();
  // If the project has no files either, the missing path still goes to ApplyTemplate, which looks
  // for it in the data folder.
  if (!mvuFileExists(path)) {
    std::list<CString> files = ProjectMultibodyTemplates();
    if (!files.empty()) path = files.front();
  }
  ApplyTemplate(path, false, true);
  // Set whatever ApplyTemplate returned, since false there can also mean that nothing had to
  // change.
  m_totalQuantity = component ? defaults->GetTotalNumberOfAssemblies() : defaults->GetTotalNumberOfPartsForMultibody();
  m_lotSize = component ? defaults->GetLotSizeForAssembly() : defaults->GetLotSizeForMultibody();
}

// Follows sub-template references that now resolve elsewhere while the multibody template stays
// the same. Each kind needs both a new and a remembered path, and bodies are not forced, so
// separately chosen templates survive.
void ConfigurationData::RefreshSubTemplates(int32_t) {
  if (!m_weldmentTemplate) return;
  const CString machiningPath = SubTemplatePath(true);
  if (!machiningPath.IsEmpty() && !m_machiningTemplatePath.IsEmpty() &&
      machiningPath.CompareNoCase(m_machiningTemplatePath) != 0) {
    for (BodyInterface* body : m_bodies)
      if (body->GetClassKind() != static_cast<int32_t>(BodyTypeEnum::SheetMetalBody))
        ApplySubTemplateToBody(body, m_machiningTemplatePath, machiningPath, false);
    // After the loop, for the same reason as in ApplyTemplate: the bodies are matched against the
    // old path.
    m_machiningTemplatePath = machiningPath;
  }
  const CString sheetMetalPath = SubTemplatePath(false);
  if (!sheetMetalPath.IsEmpty() && !m_sheetMetalTemplatePath.IsEmpty() &&
      sheetMetalPath.CompareNoCase(m_sheetMetalTemplatePath) != 0) {
    for (BodyInterface* body : m_bodies)
      if (body->GetClassKind() == static_cast<int32_t>(BodyTypeEnum::SheetMetalBody))
        ApplySubTemplateToBody(body, m_sheetMetalTemplatePath, sheetMetalPath, false);
    m_sheetMetalTemplatePath = sheetMetalPath;
  }
}

// Compares only the sub-template paths of a freshly opened copy with those of the open template; a
// change of rates or currency alone is not reported. False also covers a file that cannot be
// opened.
bool ConfigurationData::IsTemplateChangedOnDisk() {
  if (!m_weldmentTemplate) return false;
  try {
    std::shared_ptr<TemplateManagerInterface> manager = StoreTemplateManager();
    auto fresh = OpenMultibodyTemplate(manager.get(), 1, m_weldmentTemplate->GetTemplatePath());
    if (!fresh) return false;
    // A missing sub-template counts as an empty path, so adding or removing one is a change.
    auto pathOf = [](auto sub) { return sub ? sub->GetTemplatePath() : CString(); };
    return pathOf(fresh->GetSheetMetalTemplate()).CompareNoCase(pathOf(m_weldmentTemplate->GetSheetMetalTemplate())) != 0 ||
           pathOf(fresh->GetMachiningTemplate()).CompareNoCase(pathOf(m_weldmentTemplate->GetMachiningTemplate())) != 0;
  } catch (const std::exception&) {  // the store's TemplateErrorException; the engine does not link the store
    return false;
  }
}

// Asks the open template, or else the working template file. `code` is written only when the
// result is true, and no exception leaves the method.
bool ConfigurationData::GetCurrencyCode(CString& code) {
  std::shared_ptr<WeldmentTemplateInterface> source = m_weldmentTemplate;
  try {
    if (!source && !m_workingTemplatePath.IsEmpty() && mvuFileExists(m_workingTemplatePath)) {
      std::shared_ptr<TemplateManagerInterface> manager = StoreTemplateManager();
      // Held only for this answer: m_weldmentTemplate stays empty, so the unit conversions still
      // see no template.
      source = OpenMultibodyTemplate(manager.get(), 2, m_workingTemplatePath);
    }
    if (!source) return false;
    auto info = source->GetTemplateInfo();
    if (!info) return false;
    code = info->currency_code;
    return true;
  } catch (...) {
    return false;
  }
}

void ConfigurationData::ApplyTemplateNumberFormat() {
  if (!m_weldmentTemplate) return;
  auto info = m_weldmentTemplate->GetTemplateInfo();
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!info || !units) return;
  // Delimiter 1 is a comma and 0 a point; any other value passes an empty separator.
  const CString separator = info->delimiter == 1 ? CString(u",") : info->delimiter == 0 ? CString(u".") : CString();
  units->SetUnitSystem(info->units, separator, info->currency_code);
}

std::shared_ptr<TemplateInterface> ConfigurationData::GetTemplate() { return m_weldmentTemplate; }

// -1 means that the units are unknown. The conversions below then return their input unchanged,
// and ApplyTemplate converts no rates.
int32_t ConfigurationData::GetTemplateUnits() {
  if (!m_weldmentTemplate) return -1;
  auto info = m_weldmentTemplate->GetTemplateInfo();
  return info ? info->units : -1;
}

// 0.0254 m becomes 1 for an inch template and 25.4 for a millimetre one; without known units it
// stays 0.0254.
double ConfigurationData::ToTemplateLength(double metres) {
  const int unit = LengthUnitOf(GetTemplateUnits());
  return unit < 0 ? metres : mvuConvertLength(kTemplateMetre, unit, metres);
}

// The unit codes are those of lengths, and mvuConvertArea applies them squared: 1 square metre is
// 1,000,000 square millimetres.
double ConfigurationData::ToTemplateArea(double squareMetres) {
  const int unit = LengthUnitOf(GetTemplateUnits());
  return unit < 0 ? squareMetres : mvuConvertArea(kTemplateMetre, unit, squareMetres);
}

double ConfigurationData::ToTemplateVolume(double cubicMetres) {
  const int unit = LengthUnitOf(GetTemplateUnits());
  return unit < 0 ? cubicMetres : mvuConvertVolume(kTemplateMetre, unit, cubicMetres);
}

// The inverse of ToTemplateLength: 1 in an inch template gives 0.0254 m.
double ConfigurationData::FromTemplateLength(double value) {
  const int unit = LengthUnitOf(GetTemplateUnits());
  return unit < 0 ? value : mvuConvertLength(unit, kTemplateMetre, value);
}

}  // namespace Weldment

namespace Weldment {

// Decides whether a stored path may be opened on read: it must be an existing regular file below
// one of the bridge's template folders or the data folder's own.
bool ConfigurationData::IsInTemplateFolders(const CString& path) {
  namespace fs = std::filesystem;
  if (path.IsEmpty() || !mvuFileExists(path)) return false;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return false;
  std::list<CString> folders;
  bridge->GetTemplateFolders(folders);
  const CString dataFolder = bridge->GetDataFolder();
  if (!dataFolder.IsEmpty()) folders.push_back(dataFolder + u"/Costing templates");
  std::error_code error;
  // Resolves links and ".." first, so a link inside a template folder is judged by where it leads.
  const fs::path file = fs::canonical(fs::path(path.ToUtf8()), error);
  if (error || !fs::is_regular_file(file, error)) return false;
  for (const CString& folder : folders) {
    const fs::path root = fs::canonical(fs::path(folder.ToUtf8()), error);
    // A folder that does not exist or cannot be resolved is skipped, and the others still count.
    if (error) continue;
    // Compares whole components, not text: against "/t", "/t/a/x" gives "a/x" and is inside, while
    // "/t2/x" gives "../t2/x" and is not, though the text begins alike.
    const fs::path relative = file.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..") return true;
  }
  return false;
}

// Reopens the template named by the record and sets the configuration's own paths. Unlike
// ApplyTemplate it offers nothing to the bodies and converts no rates.
void ConfigurationData::ResolveTemplateOnRead(int32_t version) {
  std::shared_ptr<TemplateManagerInterface> manager = StoreTemplateManager();
  if (!manager) return;
  // From version 11 on, or without a model, the bodies need no look. An older record qualifies
  // only with legacy body data and no host body of kind 2; a part with no bodies passes.
  bool usable = version >= 11 || !m_model;
  if (!usable && m_model->IsLegacyBodyData()) {
    CComPtr<Morvhost::IModelDocument> document;
    m_model->GetModelDoc(document);
    std::vector<CComPtr<Morvhost::IBody>> hostBodies;
    EnumeratePartBodies(document, -1, 0, hostBodies);
    usable = std::none_of(hostBodies.begin(), hostBodies.end(),
                          [](const CComPtr<Morvhost::IBody>& body) { return GetHostBodyKind(body) == 2; });
  }
  if (!usable || !IsInTemplateFolders(m_templatePath)) return;
  m_weldmentTemplate = OpenMultibodyTemplate(manager.get(), 1, m_templatePath);
  if (!m_weldmentTemplate) return;
  // A copy again, so that m_templatePath stays intact for the lookup below if the search fails.
  CString found = m_templatePath;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (bridge && mvuFindInTemplatesFolder(bridge->GetDataFolder(), found)) {
    m_templatePath = found;
  } else if (bridge) {
    std::list<CString> known;
    bridge->GetTemplateFiles(u"mrvctc", known);
    // Only a path the bridge does not list already is added to the project; the comparison is
    // exact, including case.
    if (std::find(known.begin(), known.end(), m_templatePath) == known.end())
      if (WeldmentPrj* project = GetWeldmentPrj()) project->AddTemplatePath(m_templatePath);
  }
  // Needs the template opened above. These are the old paths by which a later ApplyTemplate or
  // RefreshSubTemplates recognises the bodies to update.
  m_sheetMetalTemplatePath = SubTemplatePath(false);
  m_machiningTemplatePath = SubTemplatePath(true);
}

}  // namespace Weldment
