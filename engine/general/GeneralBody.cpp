// The general body's life cycle, figures, quantities, markup, units and setup lists.
#include "GeneralBody.h"

#include "ModelMaterialCheck.h"

#include <algorithm>
#include <cmath>

#include "BodyCostSummary.h"
#include "ConfigInterface.h"
#include "CostCustomOperation.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "CustomSetupCost.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "FormulaText.h"
#include "GeneralCostReport.h"
#include "HostModelCalls.h"
#include "MachiningTemplateInterface.h"
#include "ModelMaterialCheck.h"
#include "MorvaneBodyManager.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "PricingNoticeText.h"
#include "TemplateErrorException.h"
#include "TemplateOpeners.h"
#include "TemplateVersionException.h"
#include "UnpricedFeatureNotices.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvmCastingMaterialInfo.h"
#include "mvmPlasticMaterialInfo.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"
#include "mvuUnitConversion.h"

#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentTemplateInterface.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Template markups closer to zero than this count as no markup. The tests use the absolute value,
// so the limit holds for discounts too.
constexpr double kGeneralMarkUpEpsilon = 1e-8;

// Host body kinds: 1 sheet metal, 2 structural or weldment; every other kind is costed as a solid.
int32_t GeneralBodyCategoryOfHostKind(long kind) {
  if (kind == 1) return 0;
  if (kind == 2) return 3;
  return 1;
}

// Template units 0 inch, 1 millimetre as converter codes; -1 for anything else.
int32_t GeneralBodyUnitCode(int32_t units) {
  // The two numberings differ, so a template unit must not go to the converter directly: template
  // unit 0 is inches, while converter code 0 is millimetres.
  if (units == 0) return 3;
  if (units == 1) return 0;
  return -1;
}

Gdiplus::Bitmap* GeneralBodyClonePicture(Gdiplus::Bitmap* picture) {
  // Each body deletes its own pictures, so a copied body needs bitmaps of its own; sharing the
  // pointer would delete one bitmap twice.
  if (!picture) return nullptr;
  return picture->Clone(0, 0, static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()),
                        picture->GetPixelFormat());
}

}  // namespace

// ---- Life cycle ----

GeneralBody::GeneralBody(ConfigInterface* owner, const mvuPersistentID& id)
    : persistentId(id), configuration(owner), stockMaterial(this) {
  // A model that is not a PartDoc leaves part null, and then no host body is looked up either.
  part = owner ? dynamic_cast<PartDoc*>(owner->GetModel()) : nullptr;
  if (part) hostBody = part->GetHostBodyByPersistentId(persistentId);
  if (hostBody) {
    VARIANT_BOOL visible = -1;
    // The body counts as hidden only when the host answers and says so; a failed call counts as
    // shown. A hidden body is shown from here on, and the destructor puts it back to
    // initiallyShown.
    initiallyShown = !(SUCCEEDED(hostBody->GetVisible(&visible)) && visible == VARIANT_FALSE);
    if (!initiallyShown) ShowHostBody(true);
    CComBSTR hostName;
    if (SUCCEEDED(hostBody->GetName(&hostName)) && hostName.m_str) name = CString(hostName.m_str);
    bodyCategory = GeneralBodyCategoryOfHostKind(GetHostBodyKind(hostBody));
    double values[12] = {};
    // Element 3 is the volume, as in GetVolume. The cached value serves GetStockWeight when no
    // host body is bound.
    cachedVolume = SUCCEEDED(hostBody->GetMassProperties(0.0, values)) ? values[3] : 0.0;
  }
  // This needs both part and hostBody, so it must follow their lookup; without them it returns at
  // once.
  ReadCutListData();
}

GeneralBody::GeneralBody(const GeneralBody& source, ConfigInterface* owner, const mvuPersistentID& id)
    : enabledKinds(source.enabledKinds),
      lastCalculated(source.lastCalculated),
      name(*this, source.name),
      persistentId(id),
      configuration(owner),
      bodyCategory(source.bodyCategory),
      bodyKind(source.bodyKind),
      templ(source.templ),
      templatePath(source.templatePath),
      embeddedTemplatePath(source.embeddedTemplatePath),
      fallbackTemplatePath(source.fallbackTemplatePath),
      templateAccepted(source.templateAccepted),
      spareText2(source.spareText2),
      totalCost(source.totalCost),
      materialCost(source.materialCost),
      manufacturingCost(source.manufacturingCost),
      markUpCost(source.markUpCost),
      setupTime(source.setupTime),
      setupTimeOverride(source.setupTimeOverride),
      totalCostOverride(source.totalCostOverride),
      previousTotalCost(source.previousTotalCost),
      carriedTotalCost(source.carriedTotalCost),
      templateShopRate(source.templateShopRate),
      customShopRate(source.customShopRate),
      materialValid(source.materialValid),
      materialPickedByUser(source.materialPickedByUser),
      hostBodyStamp(source.hostBodyStamp),
      customShopRateSwitch(source.customShopRateSwitch),
      markUpType(source.markUpType),
      markUpValue(source.markUpValue),
      materialMarkUpValue(source.materialMarkUpValue),
      templateOverridesShopRate(source.templateOverridesShopRate),
      idGenerator(source.idGenerator),
      stockMaterial(source.stockMaterial, this),
      cutListName(source.cutListName),
      cutListItemId(source.cutListItemId),
      cutListCount(source.cutListCount),
      isCopy(true),
      bodyQuantity(source.bodyQuantity),
      bodyLotSize(source.bodyLotSize),
      cachedVolume(source.cachedVolume),
      markUpRuleId(source.markUpRuleId),
      initiallyShown(source.initiallyShown),
      shown(source.shown),
      hiddenByUser(source.hiddenByUser),
      markUpApplied(source.markUpApplied),
      userModified(source.userModified),
      templateMarkUpApplied(source.templateMarkUpApplied),
      picture1(GeneralBodyClonePicture(source.picture1)),
      picture2(GeneralBodyClonePicture(source.picture2)),
      markUpSetByUser(source.markUpSetByUser) {
  // The copy can have another owner and another id than the source, so its part and host body are
  // looked up afresh.
  part = owner ? dynamic_cast<PartDoc*>(owner->GetModel()) : nullptr;
  if (part) hostBody = part->GetHostBodyByPersistentId(persistentId);
  // The lists own their objects, so the objects are cloned one by one. Copied pointers would be
  // destroyed twice, once by each body's ReleaseLists. An operation that yields no clone is left
  // out.
  for (CustomOperationInterface* operation : source.customOperations) {
    if (CustomOperationInterface* copy = CloneCustomOperation(operation, this)) customOperations.push_back(copy);
  }
  for (mvcSetupCostInterface* setup : source.localSetups) {
    // Just the setup's type is passed on. The new setup comes from the same factory that
    // ReleaseLists later hands it back to.
    if (mvcSetupCostInterface* copy = mvmLocalSetupFactory::Instance().Create(setup->GetType(), CString())) {
      localSetups.push_back(copy);
    }
  }
  for (mvmSetupGroup* group : source.setupGroups) setupGroups.push_back(group->Clone(this));
  for (mvmCustomSetupGroup* group : source.customSetupGroups) customSetupGroups.push_back(group->Clone(this));
}

GeneralBody::~GeneralBody() {
  // A copy never changed the host's visibility, so it has none to give back.
  if (!isCopy && hostBody) SetHostVisible(initiallyShown, HasNoActiveBody());
  if (part) {
    // Options are stored under this body's pointer, so the entry has to go while that pointer
    // still means this body.
    if (CostingOptionsManager* options = part->GetCostingOptionsManager()) options->RemoveBodyOptions(this);
  }
  ReleaseLists();
  delete reportBuilder;
  delete picture1;
  delete picture2;
  ClearFixedCostOperations();
}

// Objects go back the way they came: groups are deleted directly, while local and template setups
// each return to their own factory. Clearing each list leaves no dead pointers, so a second call
// finds nothing to release.
void GeneralBody::ReleaseLists() {
  for (mvmSetupGroup* group : setupGroups) delete group;
  setupGroups.clear();
  for (mvmCustomSetupGroup* group : customSetupGroups) delete group;
  customSetupGroups.clear();
  for (CustomOperationInterface* operation : customOperations) DestroyCustomOperation(operation);
  customOperations.clear();
  for (mvcSetupCostInterface* setup : localSetups) mvmLocalSetupFactory::Instance().Destroy(setup);
  localSetups.clear();
  for (mvcSetupCostInterface* setup : templateSetups) mvmTemplateSetupFactory::Instance().Destroy(setup);
  templateSetups.clear();
}

void GeneralBody::ShowHostBody(bool show) {
  if (!hostBody) return;
  // HideBody takes the opposite sense, so showing passes VARIANT_FALSE. Here shown changes only
  // when the host accepts the call, whereas SetHostVisible records the request first.
  if (SUCCEEDED(hostBody->HideBody(show ? VARIANT_FALSE : VARIANT_TRUE))) shown = show;
}

CComPtr<Morvhost::IBody> GeneralBody::GetHostBody() {
  // A bound body is returned as it is. Otherwise the persistent id is tried before the name, and a
  // match by name replaces persistentId so that id and body agree again.
  if (hostBody || !part) return hostBody;
  hostBody = part->GetHostBodyByPersistentId(persistentId);
  if (hostBody) return hostBody;
  CComPtr<Morvhost::IBody> found;
  part->FindBodyByName(found, GetDisplayName());
  if (found) {
    hostBody = found;
    persistentId = part->GetPersistentIdOfHostBody(found);
  }
  return hostBody;
}

// Without a configuration the answer is false, the same as when some body is active.
bool GeneralBody::HasNoActiveBody() { return configuration && !configuration->GetActiveBody(); }

void GeneralBody::GetSetupGroupLists(std::list<mvmBaseSetupGroupInterface*>& setupGroupsOut,
                                     std::list<mvmBaseSetupGroupInterface*>& otherGroups,
                                     std::list<mvmCustomSetupGroupInterface*>& customGroups) {
  setupGroupsOut.assign(setupGroups.begin(), setupGroups.end());
  // This body adds nothing to the second list, but clears it so that the caller keeps no old
  // entries. The groups handed out in the other two stay owned by the body.
  otherGroups.clear();
  customGroups.assign(customSetupGroups.begin(), customSetupGroups.end());
}

void GeneralBody::SetHostVisible(bool visible, bool partnersShown) {
  shown = visible;
  // The scope lasts to the end of the method, so it covers the cut-list partners below as well as
  // the body itself.
  DocumentQuietScope quiet(part, {30, 58, 65});  // the host's model changed, tree rebuilt, updated
  if (CComPtr<Morvhost::IBody> body = GetHostBody()) body->HideBody(visible ? VARIANT_FALSE : VARIANT_TRUE);
  if (cutListName.IsEmpty() || !part) return;
  // Without a project the option counts as set.
  WeldmentPrj* project = PeekWeldmentPrj();
  // With the option set, partners follow partnersShown; otherwise they follow this body. For
  // visible true and partnersShown false, the partners are hidden in the first case and shown in
  // the second.
  const bool partnersFollowArgument = !project || project->IsCutListOptionSet();
  const bool partnersVisible = partnersFollowArgument ? partnersShown : visible;
  MorvaneBodyManager::HostBodies partners;
  part->GetBodyManager().CollectCutListBodies(cutListName, persistentId, partners, true);
  for (const CComPtr<Morvhost::IBody>& partner : partners) {
    if (partner) partner->HideBody(partnersVisible ? VARIANT_FALSE : VARIANT_TRUE);
  }
}

void GeneralBody::ApplyInitialVisibility() {
  // SetHostVisible overwrites shown, so the value is kept aside and put back.
  // ApplyCurrentVisibility can then return to the state from before this call.
  const bool current = shown;
  SetHostVisible(initiallyShown, HasNoActiveBody());
  shown = current;
}

void GeneralBody::ApplyCurrentVisibility() { SetHostVisible(shown, HasNoActiveBody()); }

void GeneralBody::SetHiddenByUser(bool hidden) {
  hiddenByUser = hidden;
  // Hiding the body hides its partners whatever the cut-list option says. On showing it again, the
  // option decides whether they follow the body or wait until no body is active.
  SetHostVisible(!hidden, !hidden && HasNoActiveBody());
}

WeldmentTaskpaneInterface* GeneralBody::GetPaneForForwarding() {
  BodyInterface* active = configuration ? configuration->GetActiveBody() : nullptr;
  // The pane works on the configuration's active body, so another body gets null. The forwarding
  // methods that follow then do nothing or return false.
  if (active != this) return nullptr;
  WeldmentPrj* project = PeekWeldmentPrj();
  return project ? project->GetPane() : nullptr;
}

void GeneralBody::ApplyTotalQuantity(int32_t quantity) {
  if (WeldmentTaskpaneInterface* pane = GetPaneForForwarding()) pane->ApplyTotalQuantity(quantity, 1);
}

void GeneralBody::ApplyLotSize(int32_t lotSize) {
  if (WeldmentTaskpaneInterface* pane = GetPaneForForwarding()) pane->ApplyLotSize(lotSize, 1);
}

void GeneralBody::ApplyMarkUpType(int32_t type) {
  if (WeldmentTaskpaneInterface* pane = GetPaneForForwarding()) pane->ApplyMarkUpType(type, 1);
}

bool GeneralBody::ApplyCostingTemplate(CString path) {
  // A path that does not contain the extension .mrvctm is refused before the pane is looked up.
  if (path.Find(CString(u".") + u"mrvctm") < 0) return false;
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding();
  return pane && pane->ApplyCostingTemplate(path, 1);
}

bool GeneralBody::SetCurrentMaterialClass(const CString& className) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding();
  return pane && pane->ApplyMaterialClass(className, 1);
}

bool GeneralBody::SetCurrentMaterial(const CString& materialName) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding();
  return pane && pane->ApplyMaterial(materialName, 1);
}

bool GeneralBody::ApplyShopRateApplied(bool applied) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding();
  return pane && pane->ApplyShopRateApplied(applied ? 1 : 0);
}

bool GeneralBody::SetShopRate(double rate) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding();
  return pane && pane->ApplyShopRate(rate);
}

bool GeneralBody::ApplyMarkUpPercent(double value) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding();
  return pane && pane->ApplyMarkUpPercent(value, 1);
}

bool GeneralBody::ResetShopRate() {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding();
  return pane && pane->ResetShopRate();
}

void GeneralBody::ReadCutListData() {
  if (!part || !hostBody) return;
  double memberLength = 0.0;
  int32_t structuralKind = 0;
  int32_t count = 1;
  GetBodyCutListInfo(part->GetBodyManager(), persistentId, cutListItemId, cutListName, count, memberLength,
                     structuralKind);
  // GetCostText multiplies the body's cost by this count, so it is kept at 1 or more: a count of 0
  // would turn a cost of 25 into 0.
  cutListCount = count < 1 ? 1 : count;
  memberKind = structuralKind;
}

// ---- Figures ----

bool GeneralBody::IsReadyForCosting(IUnknown*) {
  // A template alone is not enough: the material class and the material must both be chosen, and
  // an id of 0 means not chosen.
  return templ && stockMaterial.GetClassId() != 0 && stockMaterial.GetMaterialId() != 0;
}

double GeneralBody::GetTotalCost(bool calculated, CString* currency) {
  if (currency) {
    std::shared_ptr<MachiningTemplateInterface> source = templ;
    try {
      // Without a loaded template the embedded one is opened just to read its currency. It stays
      // in a local pointer, so asking for a price does not change templ.
      if (!source && !embeddedTemplatePath.IsEmpty() && mvuFileExists(embeddedTemplatePath)) {
        CostingAppBridgeInterface* bridge = GetCostingAppBridge();
        std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
        if (manager) source = OpenMachiningTemplate(manager.get(), 2, embeddedTemplatePath);
      }
      if (source) {
        if (std::unique_ptr<mvmTemplateInfo> info = source->GetTemplateInfo()) *currency = info->currency_code;
      }
    } catch (const TemplateErrorException&) {
      // The currency text stays as it was.
    }
  }
  // The user's figure wins unless the caller asks for the calculated one. A calculated total below
  // zero is returned as 0, while the override is returned as it stands.
  if (!calculated && IsTotalCostOverridden()) return totalCostOverride;
  return totalCost >= 0.0 ? totalCost : 0.0;
}

PricingState GeneralBody::GetPricingState() {
  PricingState state;
  std::vector<CString>& notices = state.notices;
  // A custom cost, or a total the user typed over the computed one, is the user's figure: nothing of the
  // template's stands behind it.
  if (GetBodyType() == 2 || IsTotalCostOverridden()) return state;
  if (!templ) {
    state.notCosted = true;
    notices.push_back(PricingNoticeText(kNoMachiningTemplateNotice));
    return state;
  }
  CComPtr<Morvhost::IModelDocument> model;
  if (part) part->GetModelDoc(model);
  // For body kind 2 the class kind decides which materials apply. SetMaterial and the default
  // material methods make the same choice, so a change here belongs there too.
  const int32_t kind = GetBodyKind() == 2 ? GetClassKind() : GetBodyKind();
  // A material the user picked is the one to price, whatever the model names.
  const CString modelMaterial = materialPickedByUser ? CString() : ModelMaterialName(model, GetHostBody());
  const CString standIn = StandInMaterialNotice(*templ, kind, modelMaterial, stockMaterial.GetMaterialName());
  // Figures of a material standing in for the model's are no figures of the body: nothing more to say.
  if (!standIn.IsEmpty()) {
    state.notCosted = true;
    notices.push_back(standIn);
    return state;
  }
  // Unlike the cases above, this one does not return, so a missing material price and unpriced
  // features can be reported together. A material cost the user overrode needs no notice.
  if (stockMaterial.IsCostMissing() && !stockMaterial.IsCostOverridden()) {
    state.materialNotPriced = true;
    notices.push_back(PricingNoticeText(kNoMaterialPriceNotice, NoticeMaterial(stockMaterial.GetMaterialName())));
  }
  // A weldment member's machined features are priced from the template's rows as a machined body's are.
  NoticeUnpricedFeatures(*this, notices);
  return state;
}

namespace {
template <class List>
mvmFeatureInterface* FeatureNamed(const List& list, const CString& name) {
  // Null entries are skipped, and the first match in list order wins.
  for (auto* feature : list)
    if (feature && feature->GetName() == name) return feature;
  return nullptr;
}
}  // namespace

void GeneralBody::SelectFeatureByName(const CString& name, bool append) {
  // The lists are searched in this fixed order, so a hole wins over a mill feature of the same
  // name. A name found nowhere leaves the selection as it was, even when append is false.
  mvmFeatureInterface* found = FeatureNamed(GetHoleFeatures(), name);
  if (!found) found = FeatureNamed(GetMillFeatures(), name);
  if (!found) found = FeatureNamed(GetChamferFeatures(), name);
  if (!found) found = FeatureNamed(GetFilletFeatures(), name);
  if (!found) found = FeatureNamed(GetEndCutFeatures(), name);
  if (!found) found = FeatureNamed(GetVolumeFeatures(), name);
  if (found) found->Select(append, false);
}

double GeneralBody::GetSetupCostShare() {
  double share = 0.0;
  // Setup and handling both count: a group with 12 of setup and 3 of handling adds 15.
  for (mvmSetupGroup* group : setupGroups) share += group->GetSetupCost() + group->GetHandlingCost();
  for (mvmCustomSetupGroup* group : customSetupGroups) share += group->GetSetupCost() + group->GetHandlingCost();
  return share;
}

double GeneralBody::GetMarkUpPercent() {
  // The value is a fraction, not a percentage: ComputeTotalCost stores 10 percent as 0.1. Type 0
  // applies to the whole sum and type 1 to the material alone; another type means no markup.
  if (markUpType == 0) return markUpValue;
  if (markUpType == 1) return materialMarkUpValue;
  return 0.0;
}

void GeneralBody::SetMarkUpPercent(double value) {
  // Each type has its own field, so switching the type and back finds the earlier value. Under a
  // type other than 0 or 1 nothing is stored.
  if (markUpType == 0) markUpValue = value;
  if (markUpType == 1) materialMarkUpValue = value;
}

int32_t GeneralBody::GetTotalQuantity() {
  if (!part) return 1;
  // A single-body part keeps the quantity on the body; in a multibody part it comes from the
  // configuration. Without a part or a configuration it is 1. The lot size follows the same rule.
  if (part->IsSingleBody()) return bodyQuantity;
  return configuration ? configuration->GetTotalQuantity() : 1;
}

int32_t GeneralBody::GetLotSize() {
  if (!part) return 1;
  if (part->IsSingleBody()) return bodyLotSize;
  return configuration ? configuration->GetLotSize() : 1;
}

void GeneralBody::SetTotalQuantity(int32_t quantity) {
  if (!part) return;
  // The value is written where GetTotalQuantity reads it. In a multibody part that is the
  // configuration, so its other general bodies see the new quantity too.
  if (part->IsSingleBody()) {
    bodyQuantity = quantity;
  } else if (configuration) {
    configuration->SetTotalQuantity(quantity);
  }
}

void GeneralBody::SetLotSize(int32_t lotSize) {
  if (!part) return;
  if (part->IsSingleBody()) {
    bodyLotSize = lotSize;
  } else if (configuration) {
    configuration->SetLotSize(lotSize);
  }
}

bool GeneralBody::IsShopRateApplied() {
  // The switch has three states: -1 leaves the decision to the template, while 0 and 1 override
  // it. SetShopRateApplied writes just 0 or 1, so it cannot bring the template's choice back.
  return customShopRateSwitch == -1 ? templateOverridesShopRate : customShopRateSwitch == 1;
}

bool GeneralBody::SetShopRateApplied(bool applied) {
  customShopRateSwitch = applied ? 1 : 0;
  return applied;
}

double GeneralBody::TakeCarriedTotalCost() {
  // The value can be taken once. CopySettingsFrom sets it, and a second call here returns 0.
  const double carried = carriedTotalCost;
  carriedTotalCost = 0.0;
  return carried;
}

double GeneralBody::ComputeTotalCost(double manufacturing, double material, double extra) {
  double templateMarkUp = 0.0;
  int32_t templateType = 0;
  try {
    templateMarkUp = templ ? templ->GetMarkupDiscount() : 0.0;
  } catch (const TemplateErrorException&) {
    templateMarkUp = 0.0;
  }
  // A markup that came from the template is dropped when the template no longer has one. The flag
  // limits this to such markups, so one set in another way stays.
  if (templateMarkUpApplied && std::fabs(templateMarkUp) < kGeneralMarkUpEpsilon) {
    markUpType = 0;
    markUpApplied = false;
    markUpValue = templateMarkUp;
    templateMarkUpApplied = false;
  }
  // A negative extra counts as 0, so it cannot lower the total.
  const double extraAdded = extra > 0.0 ? extra : 0.0;
  // A body without a part keeps no stored-costing flag: it never takes the template's markup over.
  const bool stored = !part || part->HasCostingData();
  // The template's markup is taken over once; markUpApplied is then set, and later calls take the
  // general path below. A discount passes the test as well: at type 0, -10 becomes -0.1 and turns
  // a sum of 150 into 135.
  if (!stored && !markUpApplied && std::fabs(templateMarkUp) > kGeneralMarkUpEpsilon) {
    templateMarkUpApplied = true;
    try {
      // templ cannot be null here, because templateMarkUp differs from 0 only when templ supplied
      // it.
      templateType = templ->GetMarkupDiscountType();
    } catch (const TemplateErrorException&) {
      templateType = 0;
    }
    if (templateType == 0 || templateType == 1) markUpType = templateType;
    markUpApplied = true;
    // The template gives percent and the body keeps a fraction. With 10 percent, manufacturing 100
    // and material 50, type 1 adds 0.1 * 50 = 5 for a total of 155, and type 0 adds 0.1 * 150 = 15
    // for 165.
    const double fraction = templateMarkUp / 100.0;
    // The value lands in the field that markUpType selects, so the type has to be set before this
    // call.
    SetMarkUpPercent(fraction);
    materialCost = material;
    if (templateType == 1) {
      markUpCost = fraction * material;
      return markUpCost + manufacturing + material + extraAdded;
    }
    const double sum = manufacturing + material + extraAdded;
    markUpCost = fraction * sum;
    return sum + markUpCost;
  }
  double materialMarkUp = 0.0;
  // A material markup enters the sum here, while a type 0 markup is added after the sum is
  // complete. One body has just one of them, so the same inputs give 155 or 165 again, as in the
  // first-time branch.
  if (markUpApplied && markUpType == 1) {
    materialMarkUp = GetMarkUpPercent() * material;
    markUpCost = materialMarkUp;
  }
  materialCost = material;
  const double sum = materialMarkUp + manufacturing + material + extraAdded;
  if (!markUpApplied || markUpType != 0) return sum;
  markUpCost = markUpValue * sum;
  return sum + markUpCost;
}

double GeneralBody::SumSetupTime() {
  double minutes = 0.0;
  for (mvmSetupGroup* group : setupGroups) minutes += group->GetHandlingTime();
  // A negative handling time of a custom group counts as 0, so it cannot reduce the time of the
  // others.
  for (mvmCustomSetupGroup* group : customSetupGroups) minutes += std::max(0.0, group->GetHandlingTime());
  minutes += ProcessSetupMinutes();
  for (mvcSetupCostInterface* setup : localSetups) minutes += setup->GetTime();
  return minutes;
}

void GeneralBody::GetCostSummary(BodyCostSummary& out) {
  out.materialClass = stockMaterial.GetClassName();
  out.materialName = stockMaterial.GetMaterialName();
  out.templatePath = templatePath;
  out.totalQuantity = GetTotalQuantity();
  out.lotSize = GetLotSize();
  out.materialCost = materialCost;
  out.manufacturingCost = manufacturingCost;
  out.markUpCost = markUpCost;
  // The total honours the user's override while the manufacturing and markup figures above are the
  // stored ones, so with an override the parts need not add up to it.
  out.totalCost = GetTotalCost(false, nullptr);
  out.shopRate = GetShopRate();
}

double GeneralBody::GetTotalCostForQuantity(int32_t quantity) {
  // The setup costs are exchanged and the rest is kept. Their present sum is taken out of
  // manufacturing and their sum at the asked quantity is added: manufacturing 100 with 20 of setup
  // that becomes 5, plus material 50, gives 80 + 5 + 50 = 135.
  double manufacturing = GetManufacturingCost();
  const double material = GetMaterialCost();
  double current = 0.0;
  double atQuantity = 0.0;
  for (mvmSetupGroup* group : setupGroups) {
    current += group->GetSetupCost();
    atQuantity += group->GetCostForQuantity(quantity);
  }
  for (CustomOperationInterface* operation : customOperations) {
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts()) {
      current += setup->GetCost();
      atQuantity += setup->GetCostForQuantity(quantity);
    }
  }
  const bool molded = bodyKind == 4 || bodyKind == 5;
  // The process setup of the molded kinds is exchanged in the same way: it comes out at any
  // quantity, but goes back in only for a quantity above 0.
  if (molded) manufacturing -= ProcessSetupCost();
  manufacturing -= current;
  double moldShare = 0.0;
  // No parts made shares no mold cost and no process setup.
  if (molded && quantity > 0) {
    moldShare = MoldCostForQuantity(quantity);
    manufacturing += ProcessSetupCostForQuantity(quantity);
  }
  const double total = moldShare + atQuantity + manufacturing + material;
  // The markup rules are those of ComputeTotalCost. For a total of 135 with material 50 and a
  // fraction of 0.1, type 1 gives 140 and type 0 gives 148.5.
  if (!markUpApplied) return total;
  if (markUpType == 1) return total + GetMarkUpPercent() * material;
  if (markUpType == 0) return total + GetMarkUpPercent() * total;
  return total;
}

CString* GeneralBody::GetCostText(CString* out) {
  if (!out) return out;
  const double total = GetTotalCost(false, nullptr);
  // A cut-list body shows its cost as a share of the whole item: 4 bodies at 25 are given to the
  // formula as 100 over 4. An overridden total is shown as a plain amount.
  if (cutListName.IsEmpty() || IsTotalCostOverridden()) {
    FormatCurrency(*out, total);
    return out;
  }
  CString formula;
  FormatPerUnitCostFormula(formula, cutListCount * total, cutListCount);
  *out = formula;
  return out;
}

ModelInterface* GeneralBody::GetModel() { return part; }
PartInterface* GeneralBody::GetPartDocument() { return part; }

std::shared_ptr<TemplateInterface> GeneralBody::GetTemplate() { return templ; }

void GeneralBody::UseTemplate(std::shared_ptr<MachiningTemplateInterface> machiningTemplate, const CString& path) {
  // templ must be set before ApplyTemplateNumberFormat, which reads it. A null template clears the
  // old one but leaves the number format alone.
  templ = std::move(machiningTemplate);
  templatePath = path;
  templateAccepted = true;
  if (templ) ApplyTemplateNumberFormat();
}

void GeneralBody::CopySettingsFrom(BodyInterface* other, bool sameKind) {
  auto* machined = dynamic_cast<MachiningBodyInterface*>(other);
  // The cast is tested first, so a null body stops here before it is used. Bodies of different
  // categories pass nothing on to each other.
  if (!machined || other->GetBodyCategory() != GetBodyCategory()) return;
  auto* general = dynamic_cast<GeneralBody*>(other);
  bool withMaterial = true;
  // The material is taken over when sameKind is false. When it is true, it is taken only from a
  // general body of type 3 with the same body kind; otherwise this body keeps its own.
  if (!sameKind) {
    if (general) {
      userModified = general->userModified;
      hiddenByUser = general->hiddenByUser;
    }
  } else if (other->GetBodyType() == 3) {
    bodyCategory = 3;
    withMaterial = general && general->GetBodyKind() == GetBodyKind();
  } else {
    withMaterial = false;
  }
  if (withMaterial) {
    if (mvmStockMaterial* source = machined->GetStockMaterial()) {
      // The class is set before the material, as in SetMaterial. An id of 0 is skipped, so a
      // source without a choice does not clear the one made here.
      if (source->GetClassId() != 0) stockMaterial.SetClassId(source->GetClassId());
      if (source->GetMaterialId() != 0) {
        stockMaterial.SetMaterialId(source->GetMaterialId());
        stockMaterial.SetUserCost(source->GetUserCost());
      }
    }
  }
  const CString otherTemplate = other->GetTemplatePath();
  if (!otherTemplate.IsEmpty()) SetTemplate(otherTemplate, false);
  if (general && general->IsTotalCostOverridden()) totalCostOverride = general->totalCostOverride;
  // This includes a total the user typed over the other body's, and waits here for
  // TakeCarriedTotalCost.
  carriedTotalCost = other->GetTotalCost(false, nullptr);
  CostingOptionsManager* manager = part ? part->GetCostingOptionsManager() : nullptr;
  if (sameKind && manager) {
    if (auto* options = dynamic_cast<CostingOptions*>(other->GetCostingOptions())) {
      // A general body without options of its own answers with the document's. Storing a copy
      // gives this body its own set in either case.
      const CostingOptions copy = *options;
      manager->SetBodyOptions(this, copy);
    }
  }
}

CostingOptionsInterface* GeneralBody::GetCostingOptions() {
  CostingOptionsManager* manager = part ? part->GetCostingOptionsManager() : nullptr;
  if (!manager || !templ) return nullptr;
  const int32_t units = GetTemplateUnits();
  // The body's own options win, and the document's serve a body that has none. Both are asked for
  // in the template's units, which is why a missing template gives null.
  if (CostingOptions* own = manager->GetBodyOptions(this, units)) return own;
  return manager->GetDocumentOptions(part, units);
}

bool GeneralBody::SetMaterial(const CString& materialClass, const CString& material, bool /*flag*/) {
  int32_t classId = stockMaterial.GetClassId();
  int32_t materialId = stockMaterial.GetMaterialId();
  if (!templ) return materialId != 0;
  // The names are looked up only while no material is set. With a material id already there, the
  // steps below just set the class again and refresh the stock.
  if (materialId == 0) {
    if (materialClass.IsEmpty() && material.IsEmpty()) {
      // The host document's material is matched by the template choice, which reads the host.
      materialValid = false;
    } else {
      try {
        const int32_t kind = bodyKind == 2 ? GetClassKind() : bodyKind;
        std::unique_ptr<mvmMaterialFullInfo> found;
        // Kinds 4 and 5 have a lookup by name here. For another kind, found stays null and both
        // ids stay as they were.
        if (kind == 4) {
          auto row = templ->GetPlasticMaterial(materialClass, material);
          if (row) found = std::make_unique<mvmMaterialFullInfo>(row->material);
        } else if (kind == 5) {
          auto row = templ->GetCastingMaterial(materialClass, material);
          if (row) found = std::make_unique<mvmMaterialFullInfo>(row->material);
        }
        if (found) {
          classId = found->general_id;
          materialId = found->id;
        }
      } catch (const TemplateErrorException&) {
        // Not found: the ids stay as they were.
      }
    }
  }
  if (classId != 0) {
    stockMaterial.SetClassId(classId);
    if (materialId != 0 && materialId != stockMaterial.GetMaterialId()) stockMaterial.SetMaterialId(materialId);
    stockMaterial.Refresh();
  }
  materialValid = classId != 0;
  return materialValid;
}

void GeneralBody::DefaultMaterialNames(CString& materialClass, CString& material) {
  materialClass.Empty();
  material.Empty();
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  // A kind not listed here leaves both names empty, and ApplyDefaultMaterial then falls back to
  // the first material the template offers for that kind.
  switch (GetBodyKind() == 2 ? GetClassKind() : GetBodyKind()) {
    case 3:
      materialClass = defaults->GetStructuralMemberMaterialClass();
      material = defaults->GetStructuralMemberMaterialName();
      break;
    case 4:
      materialClass = defaults->GetPlasticMaterialClass();
      material = defaults->GetPlasticMaterialName();
      break;
    case 5:
      materialClass = defaults->GetCastingMaterialClass();
      material = defaults->GetCastingMaterialName();
      break;
    case 6:
      materialClass = defaults->GetAdditiveMaterialClass();
      material = defaults->GetAdditiveMaterialName();
      break;
    default:
      break;
  }
}

void GeneralBody::ApplyDefaultMaterial() {
  if (!templ) return;
  const int32_t kind = GetBodyKind() == 2 ? GetClassKind() : GetBodyKind();
  CString defaultClass;
  CString defaultMaterial;
  DefaultMaterialNames(defaultClass, defaultMaterial);
  try {
    const int32_t wanted = defaultClass.IsEmpty() ? 0 : templ->GetMaterialClassId(defaultClass);
    std::vector<int32_t> classes;
    if (mvmIdNameReader reader = templ->GetMaterialClassesOfType(kind)) {
      std::pair<int32_t, CString> row;
      while (reader->ReadNext(row)) classes.push_back(row.first);
    }
    // These settings belong together. Clearing materialPickedByUser lets GetPricingState compare
    // the default with the model's material and report it when it merely stands in.
    const auto take = [&](int32_t classId, int32_t materialId) {
      stockMaterial.SetClassId(classId);
      stockMaterial.SetMaterialId(materialId);
      stockMaterial.Refresh();
      materialValid = true;
      materialPickedByUser = false;
    };
    // The default class must also be offered for this body's kind. If it is not, or holds no
    // material of the default name, the first material of the first offered class is taken
    // instead.
    if (wanted != 0 && std::find(classes.begin(), classes.end(), wanted) != classes.end()) {
      if (mvmIdNameReader reader = templ->GetSpecificsOfClassAndType(wanted, kind)) {
        std::pair<int32_t, CString> row;
        while (reader->ReadNext(row)) {
          if (row.second == defaultMaterial) {
            take(wanted, row.first);
            return;
          }
        }
      }
    }
    if (classes.empty()) return;
    if (mvmIdNameReader reader = templ->GetMaterialsOfClassAndType(classes.front(), kind)) {
      std::pair<int32_t, CString> row;
      if (reader->ReadNext(row)) take(classes.front(), row.first);
    }
  } catch (const TemplateErrorException&) {
    // No default material from a template that cannot be read now.
  }
}

void GeneralBody::ApplyTemplateNumberFormat() {
  if (!templ) return;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<UnitSystemInterface> units = bridge ? bridge->GetUnitSystem() : nullptr;
  if (!units) return;
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    info = templ->GetTemplateInfo();
  } catch (const TemplateErrorException&) {
    return;
  }
  if (!info) return;
  // The unit system comes from the application bridge and not from this body, so the template
  // applied last decides the format. Delimiter 1 gives a comma, and another value gives a point.
  units->SetUnitSystem(info->units, info->delimiter == 1 ? CString(u",") : CString(u"."), info->currency_code);
}

// ---- Weight, volume and units ----

double GeneralBody::GetVolume() {
  // The host is asked at each call. A result of 0 can mean a missing body or a failed call, and
  // cachedVolume is not used in its place.
  if (!hostBody) return 0.0;
  double values[12] = {};
  return SUCCEEDED(hostBody->GetMassProperties(0.0, values)) ? values[3] : 0.0;
}

double GeneralBody::GetStockWeight(bool documentUnits, double* out) {
  int32_t units = -1;
  if (documentUnits) {
    // Document units come from the configuration's weldment template, the others from the body's
    // own machining template, and the two can differ. Without template info the units are -1 and
    // the weight is not converted.
    std::shared_ptr<WeldmentTemplateInterface> multibody = configuration ? configuration->GetWeldmentTemplate() : nullptr;
    std::unique_ptr<WeldmentTemplateInfo> info = multibody ? multibody->GetTemplateInfo() : nullptr;
    units = info ? info->units : -1;
  } else {
    units = GetTemplateUnits();
  }
  // The body's own volume: a molded kind's volume with waste would count the waste twice.
  double volume = cachedVolume;
  // The qualified name keeps a derived class's override out of this call. The cached volume is
  // used only when no host body is bound.
  if (hostBody) volume = GeneralBody::GetVolume();
  double weight = stockMaterial.GetDensity() * volume;
  // Just an inch template converts the weight. A density of 7800 and a volume of 0.001 give 7.8,
  // which a millimetre template keeps.
  if (units == 0) weight = mvuConvertMass(2, 3, weight);
  if (out) *out = weight;
  return weight;
}

int32_t GeneralBody::GetTemplateUnits() {
  // No template, no template info and a failed read all give -1, so callers cannot tell them
  // apart.
  if (!templ) return -1;
  try {
    std::unique_ptr<mvmTemplateInfo> info = templ->GetTemplateInfo();
    return info ? info->units : -1;
  } catch (const TemplateErrorException&) {
    return -1;
  }
}

double GeneralBody::ToTemplateLength(double metres) {
  const int32_t code = GeneralBodyUnitCode(GetTemplateUnits());
  // Unknown units give 0 here, while ToTemplateLengthUnits returns the metres unchanged, so the
  // two cannot be swapped. 0.0254 metres gives 1 in an inch template and 25.4 in a millimetre one.
  return code < 0 ? 0.0 : mvuConvertLength(2, code, metres);
}

double GeneralBody::ToTemplateArea(double squareMetres) {
  const int32_t units = GetTemplateUnits();
  // Two cases are kept apart: units of -1 give 0, while other units without a converter code
  // return the area unchanged. In a millimetre template 0.01 square metres gives 10,000.
  if (units == -1) return 0.0;
  const int32_t code = GeneralBodyUnitCode(units);
  return code < 0 ? squareMetres : mvuConvertArea(2, code, squareMetres);
}

double GeneralBody::FromTemplateLength(double value) {
  const int32_t units = GetTemplateUnits();
  // The split is the same as in ToTemplateArea: 0 for units of -1, the value itself for units
  // without a code. In a millimetre template 25.4 gives 0.0254 metres.
  if (units == -1) return 0.0;
  const int32_t code = GeneralBodyUnitCode(units);
  return code < 0 ? value : mvuConvertLength(code, 2, value);
}

double GeneralBody::ToTemplateVolume(double cubicMetres) {
  const int32_t code = GeneralBodyUnitCode(GetTemplateUnits());
  // Without a converter code the volume comes back in cubic metres, also for units of -1, where
  // ToTemplateArea gives 0.
  return code < 0 ? cubicMetres : mvuConvertVolume(2, code, cubicMetres);
}

double GeneralBody::ToTemplateLengthUnits(double metres) {
  int32_t units = -1;
  try {
    // The units are read with GetUnits and not from the template info that GetTemplateUnits uses.
    // A failed read leaves the length in metres.
    units = templ ? templ->GetUnits() : -1;
  } catch (const TemplateErrorException&) {
    units = -1;
  }
  const int32_t code = GeneralBodyUnitCode(units);
  return code < 0 ? metres : mvuConvertLength(2, code, metres);
}

double GeneralBody::FromTemplateLengthUnits(double value) {
  int32_t units = -1;
  try {
    units = templ ? templ->GetUnits() : -1;
  } catch (const TemplateErrorException&) {
    units = -1;
  }
  const int32_t code = GeneralBodyUnitCode(units);
  return code < 0 ? value : mvuConvertLength(code, 2, value);
}

// ---- Names, selection, pictures ----

const CString& GeneralBody::GetDisplayName() { return cutListName.IsEmpty() ? name.Text() : cutListName; }

std::vector<int32_t>& GeneralBody::GetSelectedIds(std::vector<int32_t>& out, bool replace) {
  // Without replace the ids are appended and duplicates stay, so one list can gather the ids of
  // several bodies.
  if (replace) out.clear();
  out.insert(out.end(), selectedIds.begin(), selectedIds.end());
  return out;
}

// The part keeps no busy flag yet: no feature walk of a general body waits on the host.
bool GeneralBody::IsPartBusy() { return false; }

void GeneralBody::SetPictureA(Gdiplus::Bitmap* picture) {
  // The body takes ownership of the picture. Setting the same bitmap again must not delete it,
  // hence the comparison; null removes the picture.
  if (picture1 != picture) delete picture1;
  picture1 = picture;
}

void GeneralBody::SetPictureB(Gdiplus::Bitmap* picture) {
  if (picture2 != picture) delete picture2;
  picture2 = picture;
}

// ---- Custom operations, setup groups, rule cost operations ----

void GeneralBody::AddCustomOperation(CustomOperationInterface* operation) {
  // The body owns the operation from here on and destroys it in RemoveCustomOperation or
  // ReleaseLists.
  if (operation) customOperations.push_back(operation);
}

bool GeneralBody::RemoveCustomOperation(CustomOperationInterface* operation) {
  const auto found = std::find(customOperations.begin(), customOperations.end(), operation);
  if (found == customOperations.end()) return false;
  customOperations.erase(found);
  // Both values are read before the operation is destroyed, because the definition is released
  // after that.
  const bool userDefined = operation->IsUserDefined();
  const CString definition = operation->GetDescription();
  // Rule records refer to operations by name, so the name is erased while the operation can still
  // supply it.
  for (GeneralRuleRecord& record : ruleRecords) record.operationNames.erase(operation->GetName());
  DestroyCustomOperation(operation);
  // The document's definition goes with its last user operation; template rows are no definitions of it.
  if (userDefined && part) part->ReleaseCustomOperationDefinition(definition);
  return true;
}

CString GeneralBody::GetSetupGroupNameOf(const mvcSetupCostInterface* setup) {
  // Setup groups are searched before custom ones, and an empty text means that no group holds the
  // setup.
  for (mvmSetupGroup* group : setupGroups) {
    if (group->Contains(setup)) return group->GetName();
  }
  for (mvmCustomSetupGroup* group : customSetupGroups) {
    if (group->Contains(setup)) return group->GetName();
  }
  return CString();
}

void GeneralBody::RemoveFeatureFromSetupGroups(const mvcSetupCostInterface* setup) {
  auto* member = const_cast<mvcSetupCostInterface*>(setup);
  // The loops do not stop at the first match, so the setup leaves each group that contains it.
  for (mvmSetupGroup* group : setupGroups) {
    if (group->Contains(setup)) group->RemoveSetup(member);
  }
  for (mvmCustomSetupGroup* group : customSetupGroups) {
    if (group->Contains(setup)) group->RemoveSetup(member);
  }
}

bool GeneralBody::DeleteSetupGroup(const CString& groupName) {
  for (auto it = setupGroups.begin(); it != setupGroups.end(); ++it) {
    if ((*it)->GetName() != groupName) continue;
    // A group that still holds setups is not deleted, and it ends the search: a custom group of
    // the same name is then not tried.
    if (!(*it)->IsEmpty()) return false;
    delete *it;
    // Erasing invalidates the iterator, so the method returns at once and does not continue the
    // loop.
    setupGroups.erase(it);
    return true;
  }
  for (auto it = customSetupGroups.begin(); it != customSetupGroups.end(); ++it) {
    if ((*it)->GetName() != groupName) continue;
    if (!(*it)->IsEmpty()) return false;
    delete *it;
    customSetupGroups.erase(it);
    return true;
  }
  return false;
}

void GeneralBody::ClearFixedCostOperations() {
  // The body owns these operations. Clearing the list after deleting them lets the destructor call
  // this again without deleting anything twice.
  for (CostCustomOperation* operation : ruleCostOperations) delete operation;
  ruleCostOperations.clear();
}

}  // namespace Weldment
