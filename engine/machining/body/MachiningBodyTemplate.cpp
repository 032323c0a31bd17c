// The machined body's template: choosing and changing it (with the unit conversion of the margins), the
// update and refresh cycle, the feature rebuild and clearing of costing data, the working copy made from
// the document's template copy, the currency code and the template's custom operations; also the per-body
// costing options, template length conversions, the operation mask and the candidate machines, and the
// export of the shown removal volumes.
#include "MachiningBody.h"
#include "MachiningBodyRules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ConfigInterface.h"
#include "AssemblyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "MachiningTemplateInterface.h"
#include "MorvaneFeatureManager.h"
#include "OperationRateConversion.h"
#include "PartDoc.h"
#include "ProtectedTemplateManagerInterface.h"
#include "TemplateErrorException.h"
#include "TemplateFileCopies.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "TemplateReadSharing.h"
#include "UnitSystemInterface.h"
#include "WeldmentFactoryKeys.h"
#include "WeldmentPrj.h"
#include "mvmMachineInfo.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

#include "base/Path.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment {

namespace {

constexpr int32_t kBodyNewestTemplateVersion = 5;
constexpr UINT kBodyUnusableTemplateText = 3271;
constexpr UINT kBodyTooNewVersionText = 3129;
constexpr UINT kBodyTooNewPathText = 3069;
constexpr UINT kBodyWorkingCopyQuestionText = 3103;
constexpr UINT kBodyWorkingCopyCaptionText = 3104;
constexpr UINT kBodyWorkingCopyFailedText = 3721;
constexpr int kBodyTemplateMillimetre = 0, kBodyTemplateMetre = 2, kBodyTemplateInch = 3;

CString MachiningBodyEngineText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

void MachiningBodyShowMessage(const CString& text, int32_t kind) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowMessageBox(text, CString(), 1, kind, CString());
}

std::shared_ptr<TemplateManagerInterface> MachiningBodyTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

std::list<CString> MachiningBodyProjectTemplates() {
  std::list<CString> files;
  if (WeldmentPrj* project = PeekWeldmentPrj()) project->GetTemplateFiles(u"mrvctm", files);
  return files;
}

// The length unit of a template unit system: 0 inch, 1 millimetre; -1 for any other.
int MachiningBodyLengthUnit(int32_t units) { return units == 0 ? kBodyTemplateInch : units == 1 ? kBodyTemplateMillimetre : -1; }

int32_t MachiningBodyUnitsOf(MachiningTemplateInterface* chosen) {
  if (!chosen) return -1;
  try {
    std::unique_ptr<mvmTemplateInfo> info = TemplateReadSharing::TemplateInfoOf(*chosen);
    return info ? info->units : -1;
  } catch (const TemplateErrorException&) {
    return -1;
  }
}

// Whether the template store accepts the template for costing.
bool MachiningBodyIsUsable(MachiningTemplateInterface* chosen) {
  if (!chosen) return false;
  try {
    return chosen->IsValidDocType();
  } catch (const TemplateErrorException&) {
    return false;
  }
}

// The machine types that can do the operations of a mask, in order of preference: first the machines
// made for exactly those operations, then those that can do more.
const std::vector<int32_t>& MachiningBodyMachineTypesOfMask(int32_t mask) {
  static const std::vector<int32_t> none;
  static const std::vector<int32_t> table[8] = {
      {}, {1, 3, 5, 7}, {2, 3, 6, 7}, {3, 7, 2, 1, 6, 5}, {4, 6, 5, 7}, {5, 7, 4, 1, 3, 6}, {6, 7, 2, 3, 4, 5},
      {7, 3, 6, 5, 2, 1, 4}};
  return mask >= 1 && mask <= 7 ? table[mask] : none;
}

CString MachiningBodyTrimmed(const CString& text) {
  CString trimmed = text;
  trimmed.Trim();
  return trimmed;
}

}  // namespace

// ---- Template choice ----

std::list<CString> MachiningBody::GetAvailableTemplates() {
  std::list<CString> files;
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->GetTemplateFiles(u"mrvctm", files);
  return files;
}

bool MachiningBody::IsTemplateChangeInProgress() { return templateChangeInProgress; }

CString& MachiningBody::GetPreviousTemplatePath(CString& out) {
  out = previousTemplatePath;
  return out;
}

void MachiningBody::SetTemplateOriginalPath(const CString& path) {
  if (machiningTemplate) machiningTemplate->SetOriginalPath(path);
}

CString& MachiningBody::GetTemplateOriginalPath(CString& out) {
  if (machiningTemplate) out = machiningTemplate->GetOriginalPath();
  return out;
}

std::shared_ptr<MachiningTemplateInterface> MachiningBody::OpenTemplateQuietly(const CString& path) {
  if (path.IsEmpty() || !mvuFileExists(path)) return nullptr;
  std::shared_ptr<TemplateManagerInterface> manager = MachiningBodyTemplateManager();
  if (!manager) return nullptr;
  try {
    return OpenMachiningTemplate(manager.get(), 1, path);
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

void MachiningBody::ApplyTemplateNumberFormat() {
  if (!machiningTemplate) return;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<UnitSystemInterface> units = bridge ? bridge->GetUnitSystem() : nullptr;
  if (!units) return;
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    info = TemplateReadSharing::TemplateInfoOf(*machiningTemplate);
  } catch (const TemplateErrorException&) {
    return;
  }
  if (!info) return;
  units->SetUnitSystem(info->units, info->delimiter == 1 ? CString(u",") : CString(u"."), info->currency_code);
}

void MachiningBody::ConvertMarginUnits(int32_t newUnits) {
  int from = -1, to = -1;
  if (newUnits == 1) {
    from = kBodyTemplateInch;
    to = kBodyTemplateMillimetre;
  } else if (newUnits == 0) {
    from = kBodyTemplateMillimetre;
    to = kBodyTemplateInch;
  } else {
    return;
  }
  for (mvuVec3d* margins : {&blockOffsetsMinus, &blockOffsetsPlus, &plateOffsetsMinus, &plateOffsetsPlus}) {
    *margins = mvuVec3d(mvuConvertLength(from, to, margins->X()), mvuConvertLength(from, to, margins->Y()),
                        mvuConvertLength(from, to, margins->Z()));
  }
}

void MachiningBody::ResetDefaultMargins() {
  if (templateBlockMarginDefaults.size() != 6 || templateCylinderMarginDefaults.size() != 3) return;
  auto reset = [](mvuVec3d& margins, const double* defaults) {
    const double x = std::fabs(margins.X() - defaults[0]) < 1e-8 ? 0.0 : margins.X();
    const double y = std::fabs(margins.Y() - defaults[1]) < 1e-8 ? 0.0 : margins.Y();
    const double z = std::fabs(margins.Z() - defaults[2]) < 1e-8 ? 0.0 : margins.Z();
    margins = mvuVec3d(x, y, z);
  };
  reset(blockOffsetsMinus, templateBlockMarginDefaults.data());
  reset(blockOffsetsPlus, templateBlockMarginDefaults.data() + 3);
  if (std::fabs(2.0 * cylinderRadialMargin - templateCylinderMarginDefaults[0]) < 1e-8) cylinderRadialMargin = 0.0;
  if (std::fabs(cylinderMinusMargin - templateCylinderMarginDefaults[1]) < 1e-8) cylinderMinusMargin = 0.0;
  cylinderPlusMargin = 0.0;
}

bool MachiningBody::SetTemplate(CString path, bool keepMaterial) {
  templateChangeInProgress = true;
  // Whatever way the change ends, it is over: a flag left set would make the pane treat every later
  // edit as part of a template change.
  struct ChangeScope {
    bool& flag;
    ~ChangeScope() { flag = false; }
  } scope{templateChangeInProgress};

  const bool same = path.IsEmpty() || (machiningTemplate && path.CompareNoCase(templatePath) == 0);
  bool templateSet = false;
  if (same) {
    if (!keepMaterialOnTemplateChange && machiningTemplate) CopyMaterialFrom(nullptr);
  } else {
    templatePath = path;
    CString found = path;
    if (!mvuFileExists(found))
      if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) mvuFindInTemplatesFolder(bridge->GetDataFolder(), found);
    if (previousTemplatePath.IsEmpty()) previousTemplatePath = path;

    const int32_t oldUnits = MachiningBodyUnitsOf(machiningTemplate.get());
    std::shared_ptr<MachiningTemplateInterface> held = machiningTemplate;
    const CString heldPath = previousTemplatePath;
    // Back to the last template that was accepted: the one held when it is still that one, else opened
    // again, else the first usable template of the project.
    auto fallBack = [&] {
      machiningTemplate.reset();
      std::shared_ptr<MachiningTemplateInterface> previous =
          held && held->GetTemplatePath().CompareNoCase(heldPath) == 0 ? held : OpenTemplateQuietly(heldPath);
      if (MachiningBodyIsUsable(previous.get())) {
        machiningTemplate = previous;
      } else {
        for (const CString& file : MachiningBodyProjectTemplates()) {
          std::shared_ptr<MachiningTemplateInterface> candidate = OpenTemplateQuietly(file);
          if (!MachiningBodyIsUsable(candidate.get())) continue;
          machiningTemplate = candidate;
          previousTemplatePath = file;
          break;
        }
      }
      if (templatePath.CompareNoCase(previousTemplatePath) != 0) templatePath = previousTemplatePath;
    };

    if (mvuFileExists(found)) {
      std::shared_ptr<MachiningTemplateInterface> opened;
      bool refused = false;
      std::shared_ptr<TemplateManagerInterface> manager = MachiningBodyTemplateManager();
      try {
        opened = manager ? OpenMachiningTemplate(manager.get(), 1, found) : nullptr;
      } catch (const TemplateErrorException&) {
        // The store refuses a template it cannot read, a newer one among them.
        refused = true;
      }
      if (refused) {
        fallBack();
      } else if (!MachiningBodyIsUsable(opened.get())) {
        MachiningBodyShowMessage(MachiningBodyEngineText(kBodyUnusableTemplateText), 3);
        fallBack();
      } else {
        machiningTemplate = opened;
        machiningTemplate->SetOriginalPath(found);
        std::unique_ptr<mvmTemplateInfo> info;
        try {
          info = machiningTemplate->GetTemplateInfo();
        } catch (const TemplateErrorException&) {
        }
        if (info && info->version > kBodyNewestTemplateVersion) {
          CString detail;
          detail.Format(MachiningBodyEngineText(kBodyTooNewPathText).GetString(), found.GetString());
          MachiningBodyShowMessage(MachiningBodyEngineText(kBodyTooNewVersionText) + u" " + detail, 3);
          fallBack();
        } else if (path.CompareNoCase(previousTemplatePath) != 0) {
          previousTemplatePath = path;
        }
      }
    }

    if (machiningTemplate) {
      ResetDefaultMargins();
      const int32_t newUnits = MachiningBodyUnitsOf(machiningTemplate.get());
      if (oldUnits != -1 && newUnits != -1 && newUnits != oldUnits) {
        ConvertMarginUnits(newUnits);
        if (CostingOptionsManager* options = document ? document->GetCostingOptionsManager() : nullptr)
          options->GetDocumentOptions(document, newUnits);
        ConvertCustomOperationUnits(oldUnits, newUnits, customOperations);
      }
      ApplyTemplateNumberFormat();
      const CString className = stockMaterial.GetClassName();
      const CString materialName = stockMaterial.GetMaterialName();
      if (keepMaterial)
        stockMaterial.Reset();
      else
        ClearCostingData(6);
      ResolveMaterial(className, materialName, false);
      templateSet = true;
    }
  }

  if (machiningTemplate && (!keepMaterialOnTemplateChange || !HasMaterial())) SelectDefaultStockMaterial();
  if (machiningTemplate) {
    ApplyTemplateNumberFormat();
    // Offsets read from the document are taken up by the previews once a template gives their units.
    if (stockOffsetsLoaded) {
      stockOffsetsLoaded = false;
      ReapplyStockSettings();
    }
    const bool active = configuration && configuration->GetActiveBody() == this;
    if (active && document && !document->IsComponentPart())
      if (WeldmentPrj* project = PeekWeldmentPrj()) project->WatchTemplateFile(machiningTemplate->GetTemplatePath());
    // Once the material is known: the template's operations depend on its class.
    if (templateSet) SyncTemplateOperations();
  }
  return machiningTemplate != nullptr;
}

// ---- The update cycle ----

bool MachiningBody::EvaluateRuleTriggers() {
  const CString material = stockMaterial.GetMaterialName();
  if (!material.IsEmpty() && material != ruleMaterialName) {
    ruleTrigger9 = true;
    ruleMaterialName = material;
  }
  if (!ruleTrigger23) return false;
  ruleTrigger23 = false;
  return true;
}

void MachiningBody::RefreshFromModel(bool force) {
  ResolveHostBody();
  if (!templatePath.IsEmpty() && SetTemplate(templatePath, false)) {
    // A material that did not resolve last time is tried again, whatever the template change keeps.
    if (!keepMaterialOnTemplateChange || !IsMaterialResolved()) CopyMaterialFrom(nullptr);
  } else {
    const std::list<CString> files = MachiningBodyProjectTemplates();
    if (!files.empty()) SetTemplate(files.front(), false);
  }
  if (document && hostBody) {
    // The host keeps one change stamp per document; any change of the model may have changed the body.
    CComPtr<Morvhost::IModelDocument> model;
    document->GetModelDoc(model);
    long stamp = 0;
    if (model && SUCCEEDED(model->GetChangeStamp(&stamp))) {
      if (static_cast<int32_t>(stamp) != hostChangeStamp) force = true;
      hostChangeStamp = static_cast<int32_t>(stamp);
    }
  }
  if (stockType != 5 && (force || stockType != previousStockType)) {
    switch (stockType) {
      case 1: blockPreview.GetManager().Create(); break;
      case 2: platePreview.Reset(); break;
      case 3: cylinderPreview.GetManager().Create(); break;
      default: break;
    }
  }
  const bool full = EvaluateRuleTriggers() || force;
  AnalyseBody(full);
}

bool MachiningBody::Update(bool rebuildFeatures) {
  if (!document || document->ShouldCostNow()) {
    if (document && document->IsComponentPart() && !IsReadyForCosting(nullptr)) {
      InitialiseTemplateAndMaterial();
      DetermineStockType();
    }
    if (bodyType != -1) updated = true;
    if (!ResolveHostBody()) return false;
    RefreshFromModel(rebuildFeatures);
    if (IsCostingCancelled()) return true;
    if (!document->IsComponentPart() && document->IsSingleBody()) document->PostProgress(3);
    Recalculate(true);
    return true;
  }
  // The document does not cost yet: the body is made ready and the document asked to update later.
  sheetMetalAsPlate = bodyCategory == 0 && bodyType == 1 ? 1 : 0;
  if (templatePath.IsEmpty()) {
    const std::list<CString> files = MachiningBodyProjectTemplates();
    if (!files.empty()) SetTemplate(files.front(), false);
  }
  // Plate for every body would price the material of a block or a turned body at 0 when the template has
  // no plate of it: a body never costed takes the stock its shape and the template give; one costed before
  // keeps the stock it was costed on (a sheet-metal-shaped body stays on plate either way).
  if (!updated)
    DetermineStockType();
  else if (bodyCategory == 0)
    SetStockType(2);
  EvaluateRuleTriggers();
  RecalculateCustomOperations();
  document->RequestUpdate(CString());
  return false;
}

// Asked from outside a costing (the pane's stock choices): the recognition destroys features that the
// costing tree's rows still point at, so the document tells its views, which rebuild their rows. A
// costing rebuilds through RecognizeFeaturesAgain and tells once when it ends.
bool MachiningBody::RebuildFeatures() {
  const bool done = RecognizeFeaturesAgain();
  if (document) document->CostsChanged();
  return done;
}

bool MachiningBody::RecognizeFeaturesAgain() {
  if (featureManager && hostBody) {
    FeatureEntry& entry = featureManager->GetFeatureEntry(hostBody, configuration ? configuration->GetId() : 0);
    featureManager->SetCurrentEntry(&entry);
  }
  RecalculateCustomOperations();
  if (IsCostingCancelled()) return true;
  // The recognition pass reconciles every kind with the host's features, each step followed by a check
  // for a cancel, and for stock other than plate starts over with empty cut paths; a cancelled pass
  // leaves the lists as they were.
  if (GetDocumentWrapper()) {
    RecognizeFeatures();
  } else if (stockType != 2) {
    DestroyFeatureList(cutPaths);
    cutPathHoles.clear();
    cutPathMillings.clear();
  }
  if (IsCostingCancelled()) return true;
  lastAnalysisOption = analysisOption;
  return true;
}

void MachiningBody::ClearCostingData(unsigned flags) {
  const auto resetAll = [flags](auto& list) {
    for (auto* feature : list) feature->Reset(static_cast<int32_t>(flags));
  };
  resetAll(libraryFeatures);
  resetAll(holes);
  resetAll(faces);
  resetAll(chamfers);
  resetAll(cutPaths);
  resetAll(millingFeatures);
  resetAll(grooves);
  resetAll(endProfiles);
  resetAll(fillets);
  resetAll(formedFeatures);
  resetAll(endCuts);
  if (featureManager) featureManager->SetCurrentEntry(nullptr);
  templateBlockMarginDefaults.clear();
  templateCylinderMarginDefaults.clear();
  GetRules().Reset();
  stockMaterial.Reset();
}

void MachiningBody::SelectInModel() {
  if (!document || !GetHostBody()) return;
  auto select = [this]() -> HRESULT {
    CComPtr<IUnknown> target;
    if (!cutListItemName.IsEmpty())
      document->GetObjectByPersistentID(target, cutListItemId);
    else
      target = static_cast<IUnknown*>(hostBody.p);
    CComQIPtr<Morvhost::ISelectable> selectable(target);
    if (!selectable) return E_NOINTERFACE;
    VARIANT_BOOL done = VARIANT_FALSE;
    return selectable->Select(VARIANT_TRUE, 0, &done);
  };
  if (select() == RPC_E_DISCONNECTED) {
    ResolveHostBody();
    select();
  }
}

void MachiningBody::HideStockPreviews() {
  blockPreview.GetManager().Show(false);
  platePreview.GetManager().Show(false);
  cylinderPreview.GetManager().Show(false);
}

void MachiningBody::ReleaseStockPreviews() {
  blockPreview.GetManager().Clear();
  platePreview.GetManager().Clear();
  cylinderPreview.GetManager().Clear();
}

void MachiningBody::RebuildHostModel() {
  if (!document) return;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  if (!model) return;
  // The host answers a rebuild with "tree rebuilt", which the document takes as a change of the model and
  // costs the part once more at idle. The cost run's own rebuild is such a change only when it moved the
  // model's change stamp: the notice is held back and handed on just then, so that a typed value costs once.
  constexpr int32_t kTreeRebuilt = 58;
  const bool held = document->GetSuppressor().IsSuppressed(kTreeRebuilt);
  long before = 0, after = 0;
  const bool stamped = SUCCEEDED(model->GetChangeStamp(&before));
  if (!held) document->SuppressNotification(kTreeRebuilt);
  VARIANT_BOOL done = VARIANT_FALSE;
  model->Rebuild(0, &done);
  if (held) return;
  document->ResumeNotification(kTreeRebuilt);
  if (!stamped || FAILED(model->GetChangeStamp(&after)) || after != before) document->TakeTreeRebuilt();
}

// ---- Working copy, currency code and template custom operations ----

CString MachiningBody::GetWorkingCopyFolder() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return CString();
  }
  const CString folder = mrv::path::Combine(CString::FromUtf8(base), u"mrv/Costing templates");
  std::error_code error;
  std::filesystem::create_directories(mrv::path::ToSystem(folder), error);
  if (!mvuDirectoryExists(folder)) return CString();
  return folder;
}

bool MachiningBody::CreateTemplateWorkingCopy() {
  const CString embedded = workingTemplatePath;
  if (embedded.IsEmpty()) return true;
  std::shared_ptr<TemplateManagerInterface> manager = MachiningBodyTemplateManager();
  WeldmentPrj* project = PeekWeldmentPrj();
  const bool hostCommand = project && project->IsHostCommandFlagSet(CString());
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();

  auto resetWithoutTemplate = [this] {
    if (!machiningTemplate) ClearCostingData(1);
    return true;
  };
  if (!hostCommand) {
    const int32_t answer = bridge ? bridge->ShowMessageBox(MachiningBodyEngineText(kBodyWorkingCopyQuestionText),
                                                           MachiningBodyEngineText(kBodyWorkingCopyCaptionText), 6, 2,
                                                           CString())
                                  : 0;
    if (answer != 1) return resetWithoutTemplate();
  }

  // Where the copy goes: a name made from the host body's name inside the user's own template folder,
  // never beside the installed templates; or the file the user chose (the dialog asked before replacing).
  CString target;
  bool replace = false;
  const CString folder = GetWorkingCopyFolder();
  if (hostCommand) {
    if (folder.IsEmpty()) return resetWithoutTemplate();
    target = mrv::path::Combine(folder, u"miniTemplate_" + SafeFileNameComponent(bodyName) + u".mrvctm");
  } else {
    CFileDialog dialog(FALSE, u"mrvctm", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       u"Machining templates (*.mrvctm)|*.mrvctm|All files (*.*)|*.*||");
    if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
    if (dialog.DoModal() != IDOK) return resetWithoutTemplate();
    target = dialog.GetPathName();
    replace = true;
  }

  std::shared_ptr<MachiningTemplateInterface> source = OpenTemplateQuietly(embedded);
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    if (source) info = source->GetTemplateInfo();
  } catch (const TemplateErrorException&) {
  }
  source.reset();

  // Written under a private name first: the copy appears under its final name complete and, for a
  // protected template, already protected.
  int descriptor = -1;
  const CString temporary = ReserveTemplateTemporary(mrv::path::GetFolder(target), "~working-", ".mrvctm", descriptor);
  bool written = !temporary.IsEmpty() && info && CopyTemplateFileInto(embedded, descriptor);
  if (descriptor >= 0) close(descriptor);
  try {
    if (written && info->protected_copy && IsPlainTemplateDatabase(temporary)) {
      std::shared_ptr<ProtectedTemplateManagerInterface> protector = manager ? manager->GetProtectedTemplateManager() : nullptr;
      written = protector && protector->ProtectTemplate(temporary) == 1;
    }
  } catch (const TemplateErrorException&) {
    if (!temporary.IsEmpty()) mvuDeleteFile(temporary);
    return false;
  } catch (...) {
    written = false;
  }
  if (written) written = PublishTemplateCopy(temporary, target, replace, u".mrvctm");
  if (!written) {
    if (!temporary.IsEmpty()) mvuDeleteFile(temporary);
    CString message;
    message.Format(MachiningBodyEngineText(kBodyWorkingCopyFailedText).GetString(), target.GetString());
    MachiningBodyShowMessage(message, 3);
    return resetWithoutTemplate();
  }

  try {
    std::shared_ptr<MachiningTemplateInterface> opened = manager ? OpenMachiningTemplate(manager.get(), 1, target) : nullptr;
    if (opened) {
      machiningTemplate = opened;
      const int32_t access = opened->GetAccessState();
      if (access >= 0 && access <= 2 && project) project->AddTemplatePath(target);
      templatePath = target;
    }
  } catch (const TemplateErrorException&) {
    return false;
  }
  return resetWithoutTemplate();
}

bool MachiningBody::GetTemplateCurrencyCode(CString& code) {
  if (machiningTemplate) {
    try {
      if (std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo()) code = info->currency_code;
    } catch (const TemplateErrorException&) {
    }
    return true;
  }
  if (workingTemplatePath.IsEmpty() || !mvuFileExists(workingTemplatePath)) return false;
  std::shared_ptr<MachiningTemplateInterface> copy = OpenTemplateQuietly(workingTemplatePath);
  if (!copy) return false;
  try {
    std::unique_ptr<mvmTemplateInfo> info = copy->GetTemplateInfo();
    if (!info) return false;
    code = info->currency_code;
    return true;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

CString MachiningBody::GetOperationTemplateName(CustomOperationInterface* operation) const {
  return operation->GetDescription();
}

bool MachiningBody::IsOperationAutoAdded(CustomOperationInterface* operation) const {
  return operation->IsAlwaysIncluded();
}

void MachiningBody::SetOperationTemplateName(CustomOperationInterface* operation, const CString& name) {
  if (operation) operation->SetDescription(name);
}

bool MachiningBody::AppliesToMaterialClass(const CustomOperationInfo& row) {
  if (row.material_class.IsEmpty()) return true;
  CString classId;
  classId.Format(u"%d", stockMaterial.GetClassId());
  return mvuCommaListHas(row.material_class, classId);
}

CustomOperationInterface* MachiningBody::FindTemplateCustomOperation(const CustomOperationInfo& row) {
  const CString rowName = MachiningBodyTrimmed(row.name);
  for (CustomOperationInterface* operation : customOperations) {
    if (operation->IsUserDefined()) continue;
    if (MachiningBodyTrimmed(GetOperationTemplateName(operation)).CompareNoCase(rowName) != 0) continue;
    if (operation->GetKind() != row.type) continue;
    if (!IsOperationAutoAdded(operation) || row.always_include) return operation;
  }
  return nullptr;
}

void MachiningBody::SyncTemplateCustomOperations(CustomOperationList& kept) {
  if (!document || !machiningTemplate) return;
  std::vector<CustomOperationInfo> rows;
  try {
    auto reader = machiningTemplate->GetCustomOperations();
    while (reader)
      if (std::unique_ptr<CustomOperationInfo> row = reader->GetNext())
        rows.push_back(*row);
      else
        break;
  } catch (const TemplateErrorException&) {
    return;
  }
  for (const CustomOperationInfo& row : rows) {
    CustomOperationInterface* operation = FindTemplateCustomOperation(row);
    CustomOperationInterface* made = nullptr;
    if (!operation && row.always_include && row.type != static_cast<int32_t>(CustomOperationSelectionEnum::Assembly)) {
      made = document->CreateCustomOperation(row.type, this);
      // The document makes none yet: the factory stands in.
      if (!made) made = CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(row.type), this);
      operation = made;
    }
    if (!operation) continue;
    if (!AppliesToMaterialClass(row)) {
      if (made) CustomOperationFactory::Instance().DestroyOperation(made);
      continue;
    }
    kept.push_back(operation);
    SetOperationTemplateName(operation, row.name);
    operation->SetRate(row.cost);
    operation->SetTemplateOperationId(row.id);
    operation->SetSetupCostValue(row.setup_cost);
    operation->SetSetupDistribution(row.setup_distribution);
    const int32_t kind = row.type;
    if (kind == 2 || kind == 3 || kind == 7)
      if (auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation))
        geometric->SetUnitType(row.unit_type);
    if (made) {
      made->SetAlwaysIncluded(true);
      made->SetName(featureNames.NextName(row.name));
      AddCustomOperation(made);
    }
  }
}

// ---- Costing options, units, operation mask and machines ----

CostingOptionsInterface* MachiningBody::GetCostingOptions() {
  CostingOptionsManager* manager = document ? document->GetCostingOptionsManager() : nullptr;
  if (!manager || !machiningTemplate) return nullptr;
  const int32_t units = MachiningBodyUnitsOf(machiningTemplate.get());
  if (CostingOptions* own = manager->GetBodyOptions(this, units)) return own;
  if (CostingOptions* ofDocument = manager->GetDocumentOptions(document, units)) return ofDocument;
  WeldmentPrj* project = PeekWeldmentPrj();
  auto* defaultDocument = project ? dynamic_cast<BaseModelInterface*>(project->GetAssembly(false)) : nullptr;
  return defaultDocument ? manager->GetDocumentOptions(defaultDocument, units) : nullptr;
}

void MachiningBody::ApplyCostingOptions(CostingOptions* options) {
  CostingOptions chosen;
  if (options) {
    chosen = *options;
  } else {
    WeldmentPrj* project = PeekWeldmentPrj();
    chosen = project ? CostingOptions(project->GetRegistryRoot()) : CostingOptions();
    chosen.SetVolumeResetRequest(true);
  }
  const int32_t units = MachiningBodyUnitsOf(machiningTemplate.get());
  if (machiningTemplate) chosen.SetUnitSystem(units);
  CostingOptionsManager* manager = document ? document->GetCostingOptionsManager() : nullptr;
  if (!manager) return;
  const bool stored = manager->SetBodyOptions(this, chosen);
  Update(stored);
  if (CostingOptions* own = manager->GetBodyOptions(this, chosen.GetUnitSystem())) {
    own->SetVolumeResetRequest(false);
    own->SetVolumeRecalcRequest(false);
    own->SetVolumeRebuildRequest(false);
  }
}

int32_t MachiningBody::GetDefaultMachiningOperation() {
  CostingOptionsInterface* options = GetCostingOptions();
  const int32_t tool = options ? options->GetDefaultMachiningOperationTool() : 0;
  return tool >= 1 && tool <= 6 ? tool : 0;
}

void MachiningBody::SetCostingOptions(CostingOptionsInterface* options) {
  if (!options) {
    ApplyCostingOptions(nullptr);
    return;
  }
  // Options of another making cannot be copied as the body's own.
  if (auto* given = dynamic_cast<CostingOptions*>(options)) {
    CostingOptions copy = *given;
    ApplyCostingOptions(&copy);
  }
}

double MachiningBody::TemplateLengthToMetres(double value) {
  const int unit = MachiningBodyLengthUnit(GetTemplateUnits());
  return unit < 0 ? value : mvuConvertLength(unit, kBodyTemplateMetre, value);
}

double MachiningBody::MetresToTemplateLength(double value) {
  const int unit = MachiningBodyLengthUnit(GetTemplateUnits());
  return unit < 0 ? value : mvuConvertLength(kBodyTemplateMetre, unit, value);
}

double MachiningBody::ConvertTemplateLength(double value) {
  if (!machiningTemplate) return value;
  const int unit = MachiningBodyLengthUnit(MachiningBodyUnitsOf(machiningTemplate.get()));
  return unit < 0 ? value : mvuConvertLength(unit, kBodyTemplateMetre, value);
}

void MachiningBody::ResetHostChangeStamp() { hostChangeStamp = 0; }

int32_t MachiningBody::GetOperationMask() {
  bool milling = !millingFeatures.empty() || (!faces.empty() && stockType == 1);
  bool drilling = !holes.empty() || !patternedHoles.empty();
  bool turning = !grooves.empty() || !endProfiles.empty() || (!faces.empty() && stockType == 3);
  for (VolumeFeatureInterface* volume : volumeFeatures) {
    switch (volume->GetMachiningMethod()) {
      case 0: milling = true; break;
      case 1: drilling = true; break;
      case 2: turning = true; break;
      default: break;
    }
  }
  const int32_t mask = (drilling ? 1 : 0) + (milling ? 2 : 0) + (turning ? 4 : 0);
  return mask == 0 ? 8 : mask;
}

void MachiningBody::FillCandidateMachineIds(int32_t mask, std::vector<int32_t>& ids) {
  if (!machiningTemplate) return;
  const std::vector<int32_t>& types = MachiningBodyMachineTypesOfMask(mask);
  if (!types.empty()) GetMachineIdsForOperationType(ids, types.data(), types.size());
}

std::vector<int32_t>& MachiningBody::GetRequiredMachines(std::vector<int32_t>& out, bool refresh) {
  if (refresh) {
    candidateMachineIds.clear();
    FillCandidateMachineIds(GetOperationMask(), candidateMachineIds);
  }
  out = candidateMachineIds;
  return out;
}

// ---- Export of the removal volumes ----

bool MachiningBody::ExportShownVolumeBodies(const CString& path, bool open) {
  // A caller's whole path: its folder is the chosen folder, and an existing file is not replaced.
  return ExportRemovalVolumes(mrv::path::GetFolder(path), mrv::path::GetFileName(path), false, open);
}

bool MachiningBody::ExportRemovalVolumes(const CString& folder, const CString& fileName, bool overwrite, bool open) {
  if (folder.IsEmpty() || !mrv::path::IsSafeBaseName(fileName) || fileName.Find(u"..") >= 0) return false;
  const CString target = mrv::path::Combine(folder, fileName);
  if (!mrv::path::IsSamePath(mrv::path::GetFolder(mrv::path::Normalize(target)), mrv::path::Normalize(folder)))
    return false;
  if (!mvuDirectoryExists(folder)) return false;
  if (mvuFileExists(target) && !overwrite) return false;

  WeldmentPrj* project = PeekWeldmentPrj();
  CComPtr<Morvhost::IMorvApp> app;
  if (project) app.Attach(project->GetHostApplication());
  if (!app) return false;
  app->SuspendUpdates(0, VARIANT_TRUE);
  CComPtr<Morvhost::IModelDocument> active;
  app->GetActiveDoc(&active);
  for (auto& entry : volumeBodies) {
    auto shown = volumeBodyShown.emplace(entry.first, false).first;
    if (shown->second && entry.second) ShowBody(entry.second);
  }
  long errors = 0;
  VARIANT_BOOL saved = VARIANT_FALSE;
  const HRESULT result = active ? active->SaveAs(CComBSTR(target.GetString()), 0, 0, &errors, &saved) : E_FAIL;
  app->SuspendUpdates(-1, VARIANT_TRUE);
  // After a failed save there is no file to announce or open.
  if (FAILED(result) || !saved || errors != 0 || !mvuFileExists(target)) return false;
  if (open) {
    long openErrors = 0, warnings = 0;
    CComPtr<Morvhost::IModelDocument> opened;
    app->OpenDoc(CComBSTR(target.GetString()), 1, 1, CComBSTR(u""), &openErrors, &warnings, &opened);
  }
  return true;
}

}  // namespace Weldment
