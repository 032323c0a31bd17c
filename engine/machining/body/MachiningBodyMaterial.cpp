// The machined body's material (found in the template by names or from the host's material), its shop rate,
// custom cost, exclusion and host visibility, the copy of settings from another body, and the conversions
// to the template's units.
#include "MachiningBody.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "FormulaText.h"
#include "HostModelCalls.h"
#include "NotificationScopes.h"
#include "MachiningTemplateInterface.h"
#include "MaterialManagerInterface.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "WeldmentPrj.h"
#include "mvmTemplateInfo.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Set by ResolveMaterial when the body ends up without a material id.
constexpr int32_t kMaterialNoStock = -1;
constexpr int32_t kMaterialPlateStock = 2;
constexpr int32_t kMaterialBarStock = 4;
constexpr int32_t kMaterialCustomStock = 5;
constexpr int32_t kMaterialStructuralCategory = 3;
constexpr int32_t kMaterialNotifyMaterial = 65;
constexpr int32_t kMaterialNotifyModel = 34;

// Template units 0 inch and 1 millimetre as unit codes of the conversions; -1 for anything else.
int32_t MaterialUnitCodeOf(int32_t units) {
  if (units == 0) return 3;
  if (units == 1) return 0;
  return -1;
}

// A null BSTR becomes empty text, so callers need only test IsEmpty().
CString MaterialText(const CComBSTR& text) { return CString(text.m_str ? text.m_str : u""); }

// The class the bridge's material manager files the host material under; empty when it knows none.
CString MaterialClassOfHostMaterial(const CString& database, const CString& material) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<MaterialManagerInterface> manager = bridge ? bridge->GetMaterialManager() : nullptr;
  if (!manager) return CString();
  // The lookup by reference takes the database into account; the fallback goes by material name
  // alone.
  MaterialInterface* found = manager->FindMaterialByReference(CString(), material, database);
  if (!found) found = manager->FindMaterialByName(material);
  return found ? found->GetClassName() : CString();
}

// The ids of the host material in the template. A class the material manager did not name is taken from
// the template: the first of its classes that holds the material in that database.
std::unique_ptr<std::pair<int32_t, int32_t>> MaterialIdsOfHostMaterial(MachiningTemplateInterface& machiningTemplate,
                                                                       const CString& database,
                                                                       const CString& className,
                                                                       const CString& material) {
  // In the returned pair, first is the class id and second the material id.
  if (!className.IsEmpty()) return machiningTemplate.GetMaterialIds(database, className, material);
  if (mvmIdNameReader classes = machiningTemplate.GetMaterialClasses()) {
    std::pair<int32_t, CString> row;
    while (classes->ReadNext(row)) {
      std::unique_ptr<std::pair<int32_t, int32_t>> ids = machiningTemplate.GetMaterialIds(database, row.second, material);
      // A pair with class id 0 counts as no match, and the search moves on to the next class.
      if (ids && ids->first != 0) return ids;
    }
  }
  return nullptr;
}

}  // namespace

// ---- Host body ----

template <class Call>
HRESULT MachiningBody::CallHostBody(Call call) {
  // The call may run twice, so whatever is passed in must be repeatable: it has to reset its
  // outputs before filling them, as ReadHostMaterial does. Results other than RPC_E_DISCONNECTED
  // go straight back, failures included.
  CComPtr<Morvhost::IBody> body = GetHostBody();
  if (!body) return E_POINTER;
  HRESULT hr = call(body.p);
  if (hr != RPC_E_DISCONNECTED) return hr;
  // The host rebuilt its objects: fetch the body again by its id and try once more.
  hostBody.Release();
  body = ResolveHostBody();
  // If the body cannot be found again, the caller gets the original disconnect error.
  return body ? call(body.p) : hr;
}

void MachiningBody::RefreshHostBodyInfo() {
  ResolveHostBody();
  if (!hostBody) return;
  const CComPtr<Morvhost::IBody> body = hostBody;
  CComBSTR name;
  // A failed or null name leaves the earlier bodyName in place.
  if (SUCCEEDED(body->GetName(&name)) && name.m_str) bodyName = MaterialText(name);
  if (document) {
    int32_t structuralKind = 0;
    double memberLength = 0.0;
    CString listName;
    GetBodyCutListInfo(document->GetBodyManager(), persistentId, cutListItemId, listName, bodyCount, memberLength,
                       structuralKind);
    // Assigned even when empty, so a body that has left its cut list loses the old name.
    // SetHostVisible and GetCostText take an empty name to mean that there are no cut-list bodies
    // to consider.
    cutListItemName = listName;
    // The body itself counts, so the quantity is at least 1.
    if (bodyCount < 1) bodyCount = 1;
    memberKind = structuralKind;
  }
  // A structural member (host kind 2) is costed as one whatever it was before.
  if (GetHostBodyKind(body) == 2) bodyCategory = kMaterialStructuralCategory;
}

void MachiningBody::RefreshHostBodyState() {
  ResolveHostBody();
  long stamp = 0;
  // Without a body or a readable stamp, the last known stamp stays.
  if (hostBody && SUCCEEDED(hostBody->GetUpdateStamp(&stamp))) hostChangeStamp = static_cast<int32_t>(stamp);
}

// Compares the two host objects by asking the host application, since two different pointers may
// stand for one body. Whatever prevents the question from being asked, such as an unresolved body
// or no project, answers false.
bool MachiningBody::IsSameBody(BodyInterface* other) {
  auto* machined = dynamic_cast<MachiningBody*>(other);
  if (!machined || other->GetBodyType() != GetBodyType()) return false;
  if (other == this) return true;
  CComPtr<Morvhost::IBody> mine = ResolveHostBody();
  CComPtr<Morvhost::IBody> theirs = machined->ResolveHostBody();
  WeldmentPrj* project = PeekWeldmentPrj();
  if (!mine || !theirs || !project) return false;
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference without adding one, so GetHostApplication must hand out a
  // reference that the caller owns.
  app.Attach(project->GetHostApplication());
  long same = 0;
  return app && SUCCEEDED(app->IsSame(mine, theirs, &same)) && same == 1;
}

// ---- Visibility and exclusion ----

void MachiningBody::SetHostVisible(bool visible, bool cutListToo) {
  // Recorded before the host is asked, so this holds the requested state even if the host call
  // fails.
  currentHostVisible = visible;
  // The scope lasts to the end of the method, so it also covers the cut-list bodies changed in the
  // loop below.
  DocumentQuietScope quiet(document, {30, 58, 65});  // the host's model changed, tree rebuilt, updated
  CallHostBody([visible](Morvhost::IBody* body) { return body->HideBody(visible ? VARIANT_FALSE : VARIANT_TRUE); });
  if (cutListItemName.IsEmpty() || !document) return;
  // The project keeps no cut-list display option yet: only without a project does the cut-list rule apply.
  const bool cutListRule = PeekWeldmentPrj() == nullptr;
  // With no project, SetHostVisible(true, false) shows this body but hides the collected cut-list
  // bodies; with a project they follow visible and cutListToo has no effect.
  const bool membersVisible = cutListRule ? cutListToo : visible;
  MorvaneBodyManager::HostBodies members;
  document->GetBodyManager().CollectCutListBodies(cutListItemName, persistentId, members, true);
  for (const CComPtr<Morvhost::IBody>& member : members) {
    if (member) member->HideBody(membersVisible ? VARIANT_FALSE : VARIANT_TRUE);
  }
}

void MachiningBody::SetExcluded(bool value) {
  excluded = value;
  // Stays false when there is no configuration. Including the body therefore asks for its cut list
  // too only when a configuration exists and has no active body; excluding it never does.
  const bool noActiveBody = configuration && !configuration->GetActiveBody();
  SetHostVisible(!value, !value && noActiveBody);
}

// Makes the initial state the current one as well, unlike ApplyInitialVisibility.
void MachiningBody::RestoreHostVisibility() { SetHostVisible(initialHostVisible, false); }

void MachiningBody::ApplyInitialVisibility() {
  // SetHostVisible overwrites currentHostVisible, so the value is saved and put back.
  // ApplyCurrentVisibility can then return the host to the state it had before.
  const bool current = currentHostVisible;
  SetHostVisible(initialHostVisible, false);
  currentHostVisible = current;
}

void MachiningBody::ApplyCurrentVisibility() { SetHostVisible(currentHostVisible, false); }

// ---- Material ----

bool MachiningBody::ReadHostMaterial(CString& database, CString& className, CString& material) {
  CComPtr<Morvhost::IModelDocument> model;
  if (document) document->GetModelDoc(model);
  CComPtr<Morvhost::IConfiguration> active = model ? GetActiveConfiguration(model) : nullptr;
  CComBSTR configurationName;
  if (active) active->GetName(&configurationName);
  // Empty when the model has no active configuration; the body is still asked with that empty
  // name.
  const CString configurationText = MaterialText(configurationName);
  // The body's own material first, then the part's.
  CComBSTR hostDatabase, hostName;
  CallHostBody([&](Morvhost::IBody* body) {
    // CallHostBody may repeat this lambda, and a CComBSTR must be empty before its address is
    // passed as an output.
    hostDatabase.Empty();
    hostName.Empty();
    return body->GetMaterialPropertyName(configurationText.GetString(), &hostDatabase, &hostName);
  });
  material = MaterialText(hostName);
  database = MaterialText(hostDatabase);
  if (material.IsEmpty() && model) GetActiveMaterial(model, material, database);
  // className is left untouched here. ResolveMaterial ignores the result and relies on its texts
  // having started empty.
  if (material.IsEmpty()) return false;
  className = MaterialClassOfHostMaterial(database, material);
  return true;
}

// Needs a template, and lets TemplateErrorException through to ResolveMaterial, which then sets
// the same zeros as a thickness that was not found.
void MachiningBody::FitPlateThicknessToMaterial() {
  double length = 0.0, width = 0.0, bodyThickness = 0.0, stockThickness = 0.0;
  GetPlateDimensions(&length, &width, &bodyThickness, &stockThickness);
  // The body's measured thickness comes first; the stock's is used only when the body gives none
  // above 0.
  const double wanted = bodyThickness > 0.0 ? bodyThickness : stockThickness;
  int32_t id = 0;
  double value = 0.0;
  if (std::unique_ptr<std::pair<int32_t, double>> plate =
          machiningTemplate->GetPlateThickness(stockMaterial.GetMaterialId(), wanted)) {
    id = plate->first;
    value = plate->second;
  }
  SetPlateThicknessValue(value);
  SetPlateThicknessId(id);
}

// Settles the class id, the material id and then the stock type. A material id already held wins
// and no lookup is made; otherwise the given names are used, or the host's material when both
// names are empty. Template errors are caught at each lookup, so a failed one falls through to the
// next step.
void MachiningBody::ResolveMaterial(const CString& className, const CString& materialName, bool keepPlateLayout) {
  int32_t classId = stockMaterial.GetClassId();
  int32_t materialId = stockMaterial.GetMaterialId();
  if (!machiningTemplate) return;

  if (materialId == 0) {
    if (className.IsEmpty() && materialName.IsEmpty()) {
      CString database, hostClass, hostMaterial;
      ReadHostMaterial(database, hostClass, hostMaterial);
      // Stays false unless a class is found, in which case the end of the method sets it.
      materialResolved = false;
      try {
        std::unique_ptr<std::pair<int32_t, int32_t>> ids =
            MaterialIdsOfHostMaterial(*machiningTemplate, database, hostClass, hostMaterial);
        if (ids && ids->first != 0) {
          classId = ids->first;
          materialId = ids->second;
          // The model's own material: nobody's pick.
          if (materialId != 0) materialPickedByUser = false;
        }
      } catch (const TemplateErrorException&) {
        // The ids keep their values.
      }
      // The material itself was not found, so at least its class is looked up. The body can then
      // have a class with material id 0.
      if (classId == 0) {
        try {
          classId = machiningTemplate->GetMaterialClassIdInDatabase(database, hostClass);
        } catch (const TemplateErrorException&) {
          classId = 0;
        }
        if (classId != 0) stockMaterial.SetClassId(classId);
      }
    } else {
      try {
        // Both names together give both ids. If they match nothing, the class name alone gives
        // only the class, and the material id stays 0.
        if (std::unique_ptr<mvmStockMaterialFullInfo> stock =
                machiningTemplate->GetStockMaterialByNames(className, materialName)) {
          materialId = stock->material_id;
          classId = stock->general_id;
        } else if (std::unique_ptr<mvmStockMaterialFullInfo> byClass =
                       machiningTemplate->GetStockMaterialByClassName(className)) {
          classId = byClass->general_id;
        }
      } catch (const TemplateErrorException&) {
        // The ids keep their values.
      }
    }
  }

  // Without a class nothing is written to stockMaterial, and a stock type is kept only if a
  // material id is still held.
  if (classId == 0) {
    materialResolved = false;
    if (materialId == 0) SetStockType(kMaterialNoStock);
    return;
  }
  stockMaterial.SetClassId(classId);

  // Runs only for a newly found material. A body that already held its id skips the stock type,
  // plate and refresh steps, so its stock choices stay as they are.
  if (materialId != 0 && materialId != stockMaterial.GetMaterialId()) {
    stockMaterial.SetMaterialId(materialId);
    std::vector<int32_t> offered;
    try {
      if (mvmReader<mvmStockTypeEnum> types = machiningTemplate->GetStockTypesOfMaterial(materialId)) {
        while (std::unique_ptr<mvmStockTypeEnum> type = types->GetNext()) offered.push_back(*type);
      }
    } catch (const TemplateErrorException&) {
      // A list cut short by an error is dropped whole, so the stock type is not judged against
      // half of the offers.
      offered.clear();
    }
    if (!offered.empty()) {
      const int32_t current = GetStockType();
      // With types 1 and 2 offered, a body on 4 moves to 1 and a body on 2 stays. Custom stock (5)
      // is kept whatever the template offers.
      if (current != kMaterialCustomStock && std::find(offered.begin(), offered.end(), current) == offered.end())
        SetStockType(offered.front());
      // Tested on the stock type as it stands after the switch above, so a body just moved to
      // plate gets a thickness too.
      if (GetStockType() == kMaterialPlateStock && !keepPlateLayout) {
        try {
          FitPlateThicknessToMaterial();
        } catch (const TemplateErrorException&) {
          // An old thickness would belong to the previous material, so a failed lookup clears both
          // the value and the id.
          SetPlateThicknessValue(0.0);
          SetPlateThicknessId(0);
        }
      }
    }
    // The names, density and cost follow the new material.
    stockMaterial.Refresh();
  }
  // Means that a class was found, not necessarily a material: with class 3 and material 0 the body
  // counts as resolved but gets stock type -1. HasMaterial is the test for both ids.
  materialResolved = true;
  if (materialId == 0) SetStockType(kMaterialNoStock);
}

void MachiningBody::CopyMaterialFrom(MachiningBodyInterface* other) {
  // No other body means resolving from what this body holds or from the host's material.
  if (!other) {
    ResolveMaterial(CString(), CString(), false);
    return;
  }
  mvmStockMaterial* source = other->GetStockMaterial();
  if (!source) return;
  // Copies, as resolving may change the other body's material when it is this one.
  const CString className = source->GetClassName();
  const CString materialName = source->GetMaterialName();
  ResolveMaterial(className, materialName, false);
}

bool MachiningBody::HasMaterial() { return stockMaterial.GetClassId() != 0 && stockMaterial.GetMaterialId() != 0; }

// Answers 0 for a usable material, 1 for no template and 2 when the class or material id is
// missing.
int32_t MachiningBody::CheckMaterial(void*) {
  if (!machiningTemplate) return 1;
  return HasMaterial() ? 0 : 2;
}

CString MachiningBody::GetMaterialClass() { return stockMaterial.GetClassName(); }
int32_t MachiningBody::GetMaterialId() { return stockMaterial.GetMaterialId(); }
int32_t MachiningBody::GetMaterialClassId() { return stockMaterial.GetClassId(); }
CString MachiningBody::GetMaterialName() { return stockMaterial.GetMaterialName(); }

void MachiningBody::SetHostMaterial(int32_t, CString material, CString database) {
  if (!document || !GetHostBody()) return;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  if (!model) return;
  // The early returns all come before this point, so each suppressed notification is resumed
  // below. A new exit in between would leave them suppressed.
  document->SuppressNotification(kMaterialNotifyMaterial);
  document->SuppressNotification(kMaterialNotifyModel);
  ApplyHostMaterial(model, hostBody, database, material, true);
  document->ResumeNotification(kMaterialNotifyMaterial);
  document->ResumeNotification(kMaterialNotifyModel);
}

// Copies only what the source really has: zero ids, an empty template path or an absent custom
// cost leave this body's own values standing. Without withMaterial, the ids, the user cost and the
// picked-by-user mark are left alone.
void MachiningBody::CopyStockMaterialFrom(MachiningBodyInterface* other, bool withMaterial) {
  mvmStockMaterial* source = other ? other->GetStockMaterial() : nullptr;
  if (!source) return;
  if (withMaterial) {
    if (source->GetClassId() != 0) stockMaterial.SetClassId(source->GetClassId());
    if (source->GetMaterialId() != 0) {
      stockMaterial.SetMaterialId(source->GetMaterialId());
      stockMaterial.SetUserCost(source->GetUserCost());
      materialPickedByUser = other->IsMaterialPickedByUser();
    }
  }
  const CString otherTemplate = other->GetTemplatePath();
  if (!otherTemplate.IsEmpty()) SetTemplate(otherTemplate, false);
  if (other->HasCustomCost()) customCost = other->GetCustomCost();
  pendingReferenceCost = other->GetTotalCost(false, nullptr);
}

void MachiningBody::CopySettingsFrom(BodyInterface* other, bool settingsOnly) {
  auto* source = dynamic_cast<MachiningBodyInterface*>(other);
  // Both bodies must be of the same category, so a structural member never takes settings from a
  // plain body or the reverse.
  if (!source || other == this || source->GetBodyCategory() != GetBodyCategory()) return;
  if (settingsOnly) {
    CopyStockMaterialFrom(source, false);
    CostingOptionsManager* manager = document ? document->GetCostingOptionsManager() : nullptr;
    if (manager) {
      // The options are fetched in the source's template units. They are copied after
      // CopyStockMaterialFrom, which may have changed this body's template.
      if (CostingOptions* options = manager->GetBodyOptions(source, source->GetTemplateUnits()))
        manager->SetBodyOptions(this, *options);
    }
    return;
  }
  updated = source->IsMarkedUpdated();
  bodyCategory = source->GetBodyCategory();
  // Sets the field directly, so unlike SetExcluded it does not change what the host shows.
  excluded = source->IsExcluded();
  CopyStockMaterialFrom(source, true);
  // A structural member keeps its own stock type, and bar stock is not passed on from the source.
  if (bodyCategory != kMaterialStructuralCategory && source->GetStockType() != kMaterialBarStock)
    SetStockType(source->GetStockType());
}

// ---- Shop rate ----

double MachiningBody::GetShopRate() { return HasCustomShopRate() ? customShopRate : templateShopRate; }
// The switch has three states: -1 follows the template, 1 applies the rate and 0 does not.
bool MachiningBody::IsShopRateApplied() { return shopRateSwitch == -1 ? templateShopRateApplied : shopRateSwitch == 1; }
// A rate of 0 is a real custom rate. Any negative value passed to SetCustomShopRate brings the
// template's rate back.
bool MachiningBody::HasCustomShopRate() { return customShopRate >= 0.0; }
void MachiningBody::SetCustomShopRate(double rate) { customShopRate = rate; }

// Leaves the switch at 0 or 1, so from here on the template's own setting no longer decides.
bool MachiningBody::SetShopRateApplied(bool applied) {
  shopRateSwitch = applied ? 1 : 0;
  return shopRateSwitch == 1;
}

// ---- Cost settings ----

void MachiningBody::SetCustomCost(double value, bool resetImport) {
  customCost = value;
  // In the three fields below -1 stands for none. Without the reset, imported figures and the
  // custom density outlive the new cost.
  if (!resetImport) return;
  importedCostIndex = -1;
  importedCost = -1.0;
  customDensity = -1.0;
}

// The seven positions of the tool options; anything else is none.
void MachiningBody::SetDefaultTool(int32_t index) { defaultTool = index >= 0 && index <= 6 ? index : -1; }

// A negative rate is none: no rate prices a body below nothing.
void MachiningBody::SetRate(double rate) { optionRate = rate >= 0.0 ? rate : -1.0; }

void MachiningBody::UseCalculatedCost() {
  // The type is reset along with the cost because GetPricingState goes by the body type, not by
  // customCost, when it decides whether to give notices.
  bodyType = static_cast<int32_t>(BodyTypeEnum::MachiningBody);
  customCost = -1.0;
}

CString* MachiningBody::GetCostText(CString* out) {
  if (!out) return out;
  const double total = GetTotalCost(false, nullptr);
  if (cutListItemName.IsEmpty()) {
    FormatCurrency(*out, total);
    return out;
  }
  const int32_t count = bodyCount < 1 ? 1 : bodyCount;
  CString formula;
  // The total is for one body: at 12.5 with 4 bodies, the formula is given 50 and the count 4, and
  // its text is put in square brackets.
  FormatPerUnitCostFormula(formula, count * total, count);
  *out = u"[";
  *out += formula;
  *out += u"]";
  return out;
}

// ---- Units ----

double MachiningBody::ToTemplateLength(double metres) {
  if (!machiningTemplate) return 0.0;
  const int32_t code = MaterialUnitCodeOf(GetTemplateUnits());
  // Code 2 is metres, so 0.0254 gives 1 in an inch template. Unknown units give 0 here, whereas
  // areas and volumes come back unconverted.
  return code < 0 ? 0.0 : mvuConvertLength(2, code, metres);
}

double MachiningBody::ToTemplateArea(double squareMetres) {
  if (!machiningTemplate) return 0.0;
  const int32_t code = MaterialUnitCodeOf(GetTemplateUnits());
  // With unknown units the caller gets square metres back, so the result is in template units only
  // when those are 0 or 1.
  return code < 0 ? squareMetres : mvuConvertArea(2, code, squareMetres);
}

double MachiningBody::ToTemplateVolume(double cubicMetres) {
  if (!machiningTemplate) return 0.0;
  const int32_t code = MaterialUnitCodeOf(GetTemplateUnits());
  return code < 0 ? cubicMetres : mvuConvertVolume(2, code, cubicMetres);
}

// Uses the same codes as MaterialUnitCodeOf, except that units other than millimetres are reported
// as inches (3) instead of -1.
int32_t MachiningBody::GetTemplateLengthUnit() { return GetTemplateUnits() == 1 ? 0 : 3; }

}  // namespace Weldment
