// A library feature of a machined body, priced per occurrence (see mvmLibraryFeature.h).
#include "mvmLibraryFeature.h"

#include "CostingOptionsInterface.h"
#include "FeatureCounter.h"
#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningHostCalls.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "ModelInterface.h"
#include "MorvaneFeatureManager.h"
#include "mvmLibraryFeatureCostInfo.h"
#include "mvmLibraryFeatureNameInfo.h"
#include "mvmStockMaterial.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Unknown.h"

namespace Weldment {

namespace library_feature_detail {

// Prices a library feature as its number of occurrences times a unit cost, and keeps it tied to
// its host feature. Recalculate takes the unit cost from the costing options or the machining
// template, then writes the formula text and updates the setups. RebindHostFeature resolves the
// stored persistent reference again and refreshes the quantity and library file title; it does not
// price, so its results reach the formula text only with the next Recalculate. Write and Read
// carry the state between sessions in one fixed field order.
constexpr uint32_t kCustomLibraryCostText = 3270;
constexpr int kLibraryCustomSinceVersion = 6;
constexpr int kLibraryPatternSinceVersion = 11;

mvmLibFeatInterface* CreateLibrary(MachiningBodyInterface* body, MorvaneFeatureManager* manager,
                                   FeatureCounter* counter, CComPtr<IDispatch>& feature) {
  return new mvmLibraryFeature(body, manager, counter, feature);
}

mvmLibFeatInterface* CloneLibrary(mvmLibFeatInterface* source, MachiningBodyInterface* body, MorvaneFeatureManager*,
                                  FeatureCounter*, CComPtr<IDispatch>&) {
  // A source of another class gives null here, so no copy is built from an object of the wrong
  // type.
  auto* library = dynamic_cast<mvmLibraryFeature*>(source);
  return library ? new mvmLibraryFeature(*library, body) : nullptr;
}

void DestroyLibrary(mvmLibFeatInterface* library) { delete library; }

const bool kLibraryRegistered = mvmLibraryFeature::Register();

}  // namespace library_feature_detail

using namespace library_feature_detail;

bool mvmLibraryFeature::Register() {
  // The function-local static runs the registration once; later calls return the first result
  // without registering the key again.
  static const bool registered = mvmLibraryFeatureFactory::Instance().Register(
      mvmFeatureTypeEnum::LibraryFeature, &CreateLibrary, &DestroyLibrary, &CloneLibrary);
  return registered;
}

mvmLibraryFeature::mvmLibraryFeature(MachiningBodyInterface* owner, MorvaneFeatureManager* manager,
                                     FeatureCounter* counter, IDispatch* feature)
    : hostFeature(feature), body(owner), featureManager(manager), featureCounter(counter) {
  (void)kLibraryRegistered;
  if (!feature) return;
  if (ModelInterface* model = Model()) model->GetPersistentID(featureRef, com::AsUnknown(feature));
  CComQIPtr<Morvhost::IFeature> hostFeatureRole(feature);
  if (hostFeatureRole) featureName = GetHostFeatureName(hostFeatureRole);
}

mvmLibraryFeature::mvmLibraryFeature(const mvmLibraryFeature& source, MachiningBodyInterface* owner)
    : quantity(source.quantity),
      costOverride(source.costOverride),
      unitCost(source.unitCost),
      vector(source.vector),
      featureName(source.featureName),
      libraryFileTitle(source.libraryFileTitle),
      templateFeatureName(source.templateFeatureName),
      formulaText(source.formulaText),
      hostFeature(source.hostFeature),
      featureRef(source.featureRef),
      libraryFeatureId(source.libraryFeatureId),
      body(owner),
      featureManager(source.featureManager),
      costMissing(source.costMissing),
      customCostUsed(source.customCostUsed),
      customCostState(source.customCostState),
      featureCounter(source.featureCounter),
      isPatterned(source.isPatterned) {
  // setupMode is a base class member, so it cannot stand in the initializer list above.
  setupMode = source.setupMode;
  CopySetups(*this, source);
}

mvmLibraryFeature::~mvmLibraryFeature() { ClearSetups(); }

ModelInterface* mvmLibraryFeature::Model() const { return body ? body->GetModel() : nullptr; }

double mvmLibraryFeature::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : setups) total += setup->GetTime();
  return total;
}

const CString& mvmLibraryFeature::SetName(const CString& name) {
  featureName = name;
  return featureName;
}

void mvmLibraryFeature::SelectInHost(bool append) {
  ModelInterface* model = Model();
  if (!model || !hostFeature) return;
  model->SelectFeature(com::AsUnknown(hostFeature.p), append ? 1 : 0, quantity > 1 ? 1 : 0);
}

// Pricing comes first because the formula text reads GetCost, which uses unitCost. The template
// price is refreshed even under a user cost, so dropping that cost falls back to a current value.
// With quantity 3 and unit cost 2.5 the cost is 7.5; a user cost of 0 counts as given and makes it
// 0.
void mvmLibraryFeature::Recalculate() {
  PriceFromTemplate();
  if (IsCostOverridden()) {
    FormatCurrency(formulaText, costOverride);
  } else {
    FormatLibraryFeatureCostFormula(formulaText, GetCost(), quantity);
  }
  RecalculateSetups(*this);
}

void mvmLibraryFeature::PriceFromTemplate() {
  if (CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr) {
    const bool customOn = options->GetUseCustomLibraryFeatureCost() == 1;
    // State 0 goes on to the template even while the options offer the custom cost. States -1 and
    // 1 both take it and return early, leaving libraryFeatureId untouched for a later template
    // pricing.
    if (customOn && (customCostState == -1 || customCostState == 1)) {
      customCostUsed = true;
      unitCost = options->GetCustomLibraryFeatureCost();
      costMissing = false;
      templateFeatureName = LoadEngineText(kCustomLibraryCostText);
      return;
    }
    // Once the options withdraw the custom cost, an explicit request for it falls back to
    // following the options.
    if (!customOn && customCostState == 1) customCostState = -1;
    customCostUsed = false;
  }
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  // Cleared before the early returns below, so a failed lookup leaves 0 and not the previous
  // price.
  unitCost = 0.0;
  if (!machiningTemplate || !material) {
    // Nothing to price from: the cost is missing rather than read from a template that is not there.
    costMissing = true;
    return;
  }
  const int32_t classId = material->GetClassId();
  const int32_t materialId = material->GetMaterialId();
  int32_t id = libraryFeatureId;
  // Id 0 means no row is chosen yet, and the file title finds one for the material. The id is
  // stored once its row exists, so later calls skip the title search until the id is set back to
  // 0.
  if (id == 0) id = machiningTemplate->GetLibraryFeatureIdOfMaterial(materialId, libraryFileTitle);
  std::unique_ptr<mvmLibraryFeatureNameInfo> row = machiningTemplate->GetLibraryFeature(id);
  if (!row) {
    costMissing = true;
    return;
  }
  templateFeatureName = row->name;
  libraryFeatureId = id;
  // The cost counts as missing until a matching price row turns up; a row priced at 0 still counts
  // as found.
  costMissing = true;
  if (mvmReader<mvmLibraryFeatureCostInfo> prices =
          machiningTemplate->GetLibraryFeatureCostTable(classId, materialId, libraryFeatureId)) {
    while (std::unique_ptr<mvmLibraryFeatureCostInfo> price = prices->GetNext()) {
      // Rows of other operations are passed over, and the first row with this id decides the
      // price.
      if (std::get<0>(*price).id_operation != libraryFeatureId) continue;
      unitCost = std::get<5>(*price);
      costMissing = false;
      break;
    }
  }
}

// Each failure returns false before the quantity and file title change. The host pointer, however,
// is already replaced when the feature manager turns out not to hold the feature.
bool mvmLibraryFeature::RebindHostFeature() {
  ModelInterface* model = Model();
  if (!model) return false;
  CComPtr<IUnknown> object;
  model->GetObjectByPersistentID(object, featureRef);
  CComQIPtr<Morvhost::IFeature> feature(object);
  if (!feature) return false;
  hostFeature = static_cast<IDispatch*>(feature.p);
  const bool found = featureManager && featureManager->DetachFeature(feature, featureRef);
  if (!found) return false;
  const long count = GetLibraryFeatureInstanceCount(feature);
  if (featureCounter) {
    const int instances = featureCounter->GetInstanceCount(object);
    // Without a positive count from the counter, the feature's own count stands alone and
    // isPatterned keeps its value. Otherwise the two multiply: 3 instances of a feature counting 2
    // give quantity 6 and mark it patterned.
    if (instances < 1) {
      quantity = count;
    } else {
      quantity = instances * count;
      isPatterned = instances > 1;
    }
  } else {
    quantity = count;
  }
  libraryFileTitle = mvuGetFileTitle(GetLibraryFeaturePath(feature), true, false, false);
  return true;
}

void mvmLibraryFeature::ResetOverrides(int32_t flags) {
  // -1 stands for no user cost, since any value from 0 up counts as one.
  if (!(flags & 2)) costOverride = -1.0;
  unitCost = 0.0;
  formulaText.Empty();
  // Forgetting the id makes the next template pricing search by file title again.
  libraryFeatureId = 0;
  customCostUsed = false;
  customCostState = -1;
}

void mvmLibraryFeature::SetHostSuppression(bool suppressed) {
  ModelInterface* model = Model();
  if (!model) return;
  CComPtr<IUnknown> object;
  // The feature is resolved through its persistent reference, not the held pointer; if that yields
  // no feature, nothing happens.
  model->GetObjectByPersistentID(object, featureRef);
  CComQIPtr<Morvhost::IFeature> feature(object);
  if (feature) SetHostFeatureSuppressed(feature, suppressed);
}

// The order here must match Read field by field. Neither the host pointer nor costMissing is
// written: RebindHostFeature restores the first, pricing the second.
mvuStreamWriter& mvmLibraryFeature::Write(mvuStreamWriter& writer) {
  WriteSetups(writer);
  featureRef.Write(writer);
  writer << quantity << costOverride << unitCost << featureName << libraryFileTitle << templateFeatureName
         << formulaText << libraryFeatureId;
  vector.Write(writer);
  writer << customCostUsed << customCostState << isPatterned;
  return writer;
}

mvuStreamReader& mvmLibraryFeature::Read(mvuStreamReader& reader) {
  ReadSetups(reader, *this);
  featureRef.Read(reader);
  reader >> quantity >> costOverride >> unitCost >> featureName >> libraryFileTitle >> templateFeatureName >>
      formulaText >> libraryFeatureId;
  vector.Read(reader);
  // Older streams end before these fields, so reading them regardless would consume data that
  // follows. A version 8 stream holds the custom cost fields but no pattern flag, and isPatterned
  // then keeps its present value.
  if (reader.GetVersion() >= kLibraryCustomSinceVersion) reader >> customCostUsed >> customCostState;
  if (reader.GetVersion() >= kLibraryPatternSinceVersion) reader >> isPatterned;
  return reader;
}

}  // namespace Weldment
