// The molded body's cost run, its molded data and its stored tail.
#include "MoldedBody.h"

#include <list>

#include "AdditiveFeature.h"
#include "AssemblyInterface.h"
#include "CostEntityInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "MaterialManagerInterface.h"
#include "PricingNoticeText.h"
#include "WeldmentTemplateInterface.h"
#include "mvuPathHelpers.h"
#include "ConfigInterface.h"
#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "MachiningTemplateInterface.h"
#include "MachiningUsedData.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"
#include "TemplateErrorException.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupGroup.h"
#include "mvcSetupCostInterface.h"
#include "mvmTemplateInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// A new body starts with an AdditiveFeature that points back to it; SetProcessFeature can replace
// that feature later.
MoldedBody::MoldedBody(ConfigInterface* configuration, const mvuPersistentID& id)
    : GeneralBody(configuration, id), processFeature(std::make_unique<AdditiveFeature>(this)) {}

// The feature is rebuilt with this body as its owner, because a shared or plainly copied one would
// still refer to the source body. Where the source holds no AdditiveFeature, the copy has no
// feature at all, which is why the other methods test processFeature for null.
MoldedBody::MoldedBody(const MoldedBody& source, ConfigInterface* configuration, const mvuPersistentID& id)
    : GeneralBody(source, configuration, id), moldedData(source.moldedData), moldCostPerPart(source.moldCostPerPart) {
  if (auto* feature = dynamic_cast<AdditiveFeature*>(source.processFeature.get())) {
    processFeature = std::make_unique<AdditiveFeature>(*feature, this);
  }
}

MoldedBody::~MoldedBody() = default;

int32_t MoldedBody::GetLotSize() { return BodyLotSize(); }
void MoldedBody::SetLotSize(int32_t lotSize) { BodyLotSize() = lotSize; }

// With a waste fraction of 0.05, a host volume of 100 is reported as 105.
double MoldedBody::GetVolume() { return GeneralBody::GetVolume() * (1.0 + moldedData.wasteFraction); }

void MoldedBody::Recalculate(bool /*rebuildFeatures*/) {
  PartDoc* document = GetPartDoc();
  // A part that may not cost now only hears that its costs changed; the figures stay as they were.
  if (document && !document->ShouldCostNow()) {
    document->CostsChanged();
    return;
  }
  // The start is announced after the early return above, so that a run that is announced also
  // reaches ReadyChanged at the end.
  if (document) document->RecalculationStarted();
  RefreshCustomOperations();
  RevalidateRules();
  ApplyRules();
  CalculateCosts(true);
  // The owning configuration is recalculated after this body's costs have been run, so that it
  // works with the new figures and not those of the last run.
  if (ConfigInterface* owner = GetConfiguration()) owner->Recalculate(false);
  if (document) document->ReadyChanged(true);
}

// The second argument has no effect here: CalculateCosts updates the setup groups in any run that
// has a template.
void MoldedBody::ComputeCosts(bool refreshOperations, bool /*refreshSetups*/) { CalculateCosts(refreshOperations); }

// GeneralBody::SetTemplate calls this override when the material is not kept, so the feature drops
// its machine and values in the middle of a template change, before the molded data of the new
// template is taken.
void MoldedBody::ResetToTemplateDefaults(int32_t reason) {
  GeneralBody::ResetToTemplateDefaults(reason);
  if (processFeature) processFeature->ResetFeature();
}

void MoldedBody::CalculateCosts(bool resetCustomOperations) {
  GeneralBody::CalculateCosts(resetCustomOperations);
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return;
  const double carried = TakeCarriedTotalCost();
  // The previous total has to be recorded before SetTotalCost below replaces it. A carried total
  // above zero goes before the body's own current total.
  SetPreviousTotal(carried > 0.0 ? carried : GetTotalCost(false, nullptr));
  try {
    if (std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo()) {
      SetTemplateShopRate(info->shop_rate, info->override_shop_rate);
    }
  } catch (const TemplateErrorException&) {
    // The shop rate of the last run stays.
  }
  mvmStockMaterial* material = GetStockMaterial();
  material->Refresh();
  const double unitCost = material->GetCost();
  const double weight = GetStockWeight(false, nullptr);
  // Waste is charged as an extra share of the same weight: a unit cost of 2, a weight of 10 and a
  // waste fraction of 0.05 give 1 + 20 = 21.
  const double materialCost = unitCost * weight * moldedData.wasteFraction + unitCost * weight;

  double process = 0.0;
  // With the material missing the feature is not recalculated and the process counts as 0; custom
  // operations and setup groups are still summed.
  if (processFeature && !material->IsMissing()) {
    processFeature->Recalculate();
    if (mvcSetupCostInterface* setup = processFeature->GetSetup()) {
      // The setup is placed before the loop over the setup groups, so that the group it joins is
      // updated and summed with it in this same run.
      PlaceProcessSetup(setup, processFeature->GetMachineId(), static_cast<int32_t>(setup->GetType()));
    }
    process = processFeature->GetCost();
  }
  double manufacturing = process;
  for (CustomOperationInterface* operation : GetCustomOperations()) manufacturing += operation->GetCost();
  for (mvmSetupGroup* group : GetSetupGroupList()) {
    // The group is updated before its setup and handling costs are read; the custom setup groups
    // below are read as they stand.
    group->Update(0);
    manufacturing += group->GetSetupCost() + group->GetHandlingCost();
  }
  for (mvmCustomSetupGroup* group : GetCustomSetupGroupList()) {
    manufacturing += group->GetSetupCost() + group->GetHandlingCost();
  }
  // What the template's cost rules add is charged with the rest.
  for (CostCustomOperation* item : GetFixedCostOperations()) manufacturing += item->GetCost();
  if (manufacturing >= 0.0) SetManufacturingCost(manufacturing);
  // No parts to make shares no mold cost rather than dividing by zero.
  const int32_t quantity = GetTotalQuantity();
  // The share uses the total quantity, not the lot size: a mold price of 5000 over 1000 parts
  // gives 5 per part.
  moldCostPerPart = quantity > 0 ? moldedData.moldCost / quantity : 0.0;
  SetTotalCost(ComputeTotalCost(manufacturing, materialCost, moldCostPerPart));
  SetSetupTime(SumSetupTime());
}

PricingState MoldedBody::GetPricingState() {
  PricingState state = GeneralBody::GetPricingState();
  // A template without a stock data row for the mold style leaves the mold price at -1: no mold share.
  const int32_t type = GetBodyType();
  // A mold price of 0 counts as given and brings no notice; a negative one does.
  if (!state.notCosted && (type == 4 || type == 5) && GetMachiningTemplate() && moldedData.moldCost < 0.0)
    state.notices.push_back(PricingNoticeText(kNoMoldCostNotice));
  // The process's 0 for want of a machine, a time or the material's data is no price either.
  if (!state.notCosted && type != 2 && !HasCustomCost() && processFeature && GetMachiningTemplate()) {
    // An empty text from the feature means it has nothing to report, so no blank notice is added.
    const CString process = processFeature->GetNotPricedNotice();
    if (!process.IsEmpty()) state.notices.push_back(process);
  }
  return state;
}

bool MoldedBody::SetTemplate(CString path, bool keepMaterial) {
  const CString before = GetTemplatePath();
  const bool accepted = GeneralBody::SetTemplate(path, keepMaterial);
  // A template the choice fell back to brings its molded data as the chosen one would.
  const bool changed = GetTemplatePath().CompareNoCase(before) != 0;
  if (GetMachiningTemplate() && changed && !keepMaterial) TakeMoldedDataFromTemplate();
  return accepted;
}

CString GetAssemblyMachiningTemplatePath() {
  try {
    // The same assembly as the machined body's (ConfigurationData::GetAssemblyWeldmentTemplate).
    std::shared_ptr<WeldmentTemplateInterface> multibody = ConfigurationData::GetAssemblyWeldmentTemplate();
    std::shared_ptr<MachiningTemplateInterface> machining = multibody ? multibody->GetMachiningTemplate() : nullptr;
    return machining ? machining->GetTemplatePath() : CString();
  } catch (const TemplateErrorException&) {
    // A template error is treated as having no assembly template, so the caller gets an empty path
    // instead of an exception.
    return CString();
  }
}

void MoldedBody::ApplyCostingDefaults() {
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  PartDoc* document = GetPartDoc();
  const CString chosen = document && document->IsComponentPart() ? GetAssemblyMachiningTemplatePath()
                                                                  : defaults->GetMachiningTemplate();
  if (mvuFileExists(chosen)) {
    SetTemplate(chosen, false);
  } else {
    std::list<CString> files;
    project->GetTemplateFiles(u"mrvctm", files);
    // With no template files in the project the path is empty, and GeneralBody::SetTemplate then
    // loads nothing and just tells whether a template is already in use.
    SetTemplate(files.empty() ? CString() : files.front(), false);
  }
  CString materialClass;
  CString material;
  DefaultMaterialNames(materialClass, material);
  // The host's material library may know the material under its own class and spelling.
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (std::shared_ptr<MaterialManagerInterface> materials = bridge ? bridge->GetMaterialManager() : nullptr) {
    // When the library does not find the material, the default names are used unchanged.
    if (MaterialInterface* found = materials->FindMaterial(materialClass, material)) {
      materialClass = found->GetClassName();
      material = found->GetName();
    }
  }
  if (GetMachiningTemplate()) SetMaterial(materialClass, material, false);
  ConfigInterface* configuration = GetConfiguration();
  if (!configuration || !document) return;
  // The body takes the single-body quantity and lot size in a multibody part too; there the
  // configuration gets the multibody figures in addition.
  SetTotalQuantity(defaults->GetTotalNumberOfPartsForSingleBody());
  SetLotSize(defaults->GetLotSizeForSingleBody());
  if (!document->IsSingleBody()) {
    configuration->SetTotalQuantity(defaults->GetTotalNumberOfPartsForMultibody());
    configuration->SetLotSize(defaults->GetLotSizeForMultibody());
  }
}

void MoldedBody::ApplyDefaultsToComponent() {
  PartDoc* document = GetPartDoc();
  // Without the readiness test, an update from the host would overwrite the template, material and
  // quantities already set on a component's body.
  if (document && document->IsComponentPart() && !IsReadyForCosting()) ApplyCostingDefaults();
}

bool MoldedBody::IsSameHostBody(MoldedBody* other) {
  if (!other || !GetPartDoc() || !other->GetPartDoc()) return false;
  if (other == this) return true;
  // Each persistent id is resolved in its own body's part document, since the two bodies may
  // belong to different parts.
  CComPtr<Morvhost::IBody> mine = GetPartDoc()->GetHostBodyByPersistentId(GetPersistentId());
  CComPtr<Morvhost::IBody> theirs = other->GetPartDoc()->GetHostBodyByPersistentId(other->GetPersistentId());
  WeldmentPrj* project = PeekWeldmentPrj();
  if (!mine || !theirs || !project) return false;
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference without adding one, so the smart pointer releases the one
  // GetHostApplication returned.
  app.Attach(project->GetHostApplication());
  long same = 0;
  // A failed comparison counts as different bodies.
  return app && SUCCEEDED(app->IsSame(mine, theirs, &same)) && same == 1;
}

void MoldedBody::ChooseTemplateOnLoad() {
  GetHostBody();
  const CString stored = GetTemplatePath();
  // False also covers a fallback to another template inside SetTemplate; the project's first
  // template file is then asked for as well.
  if (!stored.IsEmpty() && SetTemplate(stored, false)) {
    if (!IsMaterialValid()) SetMaterial(u"", u"", false);
    RefreshHostBodyStamp();
    return;
  }
  std::list<CString> files;
  if (WeldmentPrj* project = PeekWeldmentPrj()) project->GetTemplateFiles(u"mrvctm", files);
  if (!files.empty()) SetTemplate(files.front(), false);
  RefreshHostBodyStamp();
}

bool MoldedBody::UpdateFromHost(bool mergeTemplateOperations) {
  ApplyDefaultsToComponent();
  GeneralBody::UpdateFromHost(mergeTemplateOperations);
  // The template has to be chosen before the recalculation, because CalculateCosts stops early
  // without one.
  ChooseTemplateOnLoad();
  Recalculate(true);
  return true;
}

// A setup a setup group holds is charged, and priced for another quantity, by that group.
bool MoldedBody::IsProcessSetupGrouped() {
  mvcSetupCostInterface* setup = processFeature ? processFeature->GetSetup() : nullptr;
  if (!setup) return false;
  for (mvmSetupGroup* group : GetSetupGroupList()) {
    if (group->Contains(setup)) return true;
  }
  return false;
}

double MoldedBody::ProcessSetupCost() {
  // A grouped setup gives 0 here, as its cost already comes in through the group's setup cost and
  // would otherwise be counted twice.
  return processFeature && !IsProcessSetupGrouped() ? processFeature->GetSetupCost() : 0.0;
}

double MoldedBody::ProcessSetupCostForQuantity(int32_t quantity) {
  return processFeature && !IsProcessSetupGrouped() ? processFeature->GetSetupCostForQuantity(quantity) : 0.0;
}

// The same division as in the cost run, for a quantity the caller asks about and without touching
// moldCostPerPart: a mold price of 5000 over 250 parts gives 20.
double MoldedBody::MoldCostForQuantity(int32_t quantity) {
  return quantity > 0 ? moldedData.moldCost / quantity : 0.0;
}

CString* MoldedBody::GetStockSizeText(CString* out) {
  if (out) *out = CString(u"NA");
  return out;
}

double MoldedBody::ProcessSetupMinutes() { return processFeature ? processFeature->GetSetupMinutes() : 0.0; }

void MoldedBody::FillUsedTemplateRows(MachiningUsedData& usage) {
  GeneralBody::FillUsedTemplateRows(usage);
  // Set after the general body has filled its rows, so the feature's machine replaces whatever
  // machine was entered there.
  if (processFeature) usage.machine_id = processFeature->GetMachineId();
}

void MoldedBody::WriteTail(mvuStreamWriter& writer) {
  // The order and types of these values must match ReadTail exactly, as nothing in the stream
  // marks the single fields.
  writer << moldedData.runnerSystem << moldedData.calculationMethod << moldedData.wallThickness
         << moldedData.cycleTime << moldedData.moldCost << moldedData.wasteFraction << moldedData.flag;
  writer << moldCostPerPart << (processFeature != nullptr);
  if (processFeature) processFeature->Write(writer);
}

void MoldedBody::ReadTail(mvuStreamReader& reader) {
  // Values are read into locals and assigned at the end, so that a failure on the way leaves
  // moldedData and moldCostPerPart as they were.
  MoldedData data;
  double perPart = 0.0;
  bool withFeature = false;
  reader >> data.runnerSystem >> data.calculationMethod >> data.wallThickness >> data.cycleTime >> data.moldCost >>
      data.wasteFraction >> data.flag >> perPart >> withFeature;
  // The feature's record carries no length: without a feature to read it into, the rest is lost.
  if (withFeature && !processFeature) CostingReadProblem::Throw(u"the molded body's process feature cannot be read");
  if (withFeature) processFeature->Read(reader);
  moldedData = data;
  moldCostPerPart = perPart;
}

}  // namespace Weldment
