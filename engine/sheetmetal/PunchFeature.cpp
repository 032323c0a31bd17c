// A punch of a sheet-metal body: the operation of its tool, its hits, texts, record and registration.
#include "PunchFeature.h"

#include "CostingOptionsInterface.h"
#include "EngineFactories.h"
#include "FeatureCounter.h"
#include "FormulaText.h"
#include "MachiningHostCalls.h"
#include "ModelInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Prices a punch by its hits and plugs its kind into the sheet-metal feature factory through the
// create, copy and destroy functions here. RebindHostFeature finds the host feature again and
// counts the hits, ChooseDefaultOperation matches the tool's file title to a template operation,
// and UpdateCostText shows the count times the cost. Once RecordInBody has marked the punch as
// recorded, rebinding stops. Write and Read carry the operation and cost data but not the count.
mvcFeatureInterface* CreateSheetMetalPunch(SheetMetalBodyInterface* body, MorvaneFeatureManager* manager,
                                           FeatureCounter* counter, CComPtr<IDispatch> feature) {
  return new PunchFeature(body, manager, counter, feature);
}
// The factory signature supplies a manager, counter and feature, but a copy ignores them and works
// from its source. A source of another kind gives null.
mvcFeatureInterface* CopySheetMetalPunch(mvcFeatureInterface* source, SheetMetalBodyInterface* body,
                                         MorvaneFeatureManager*, FeatureCounter*, CComPtr<IDispatch>) {
  auto* punch = dynamic_cast<PunchFeature*>(source);
  return punch ? new PunchFeature(*punch, body) : nullptr;
}
void DestroySheetMetalPunch(mvcFeatureInterface* punch) { delete punch; }

// Initialising this constant registers the kind at load time, before anyone asks the factory for a
// punch.
const bool kSheetMetalPunchRegistered = PunchFeature::Register();

// A null feature, a failed call and a null string all give an empty name, so callers need no error
// path of their own.
CString PunchTypeName(Morvhost::IFeature* feature) {
  CComBSTR type;
  if (!feature || FAILED(feature->GetTypeName2(&type)) || !type.m_str) return CString();
  return CString(type.m_str);
}

}  // namespace

PunchFeature::PunchFeature(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry,
                           FeatureCounter* featureCounter, CComPtr<IDispatch> feature)
    : SheetMetalFeatureBase(body, featureEntry, featureCounter, feature) {}

PunchFeature::PunchFeature(const PunchFeature& source, SheetMetalBodyInterface* body)
    : SheetMetalFeatureBase(source, body) {}

bool PunchFeature::Register() {
  // The local static runs the registration once; later calls only return the first result.
  static const bool registered = SheetMetalFeatureFactory::Instance().Register(
      mvcFeatureTypeEnum::Punch, &CreateSheetMetalPunch, &DestroySheetMetalPunch, &CopySheetMetalPunch);
  (void)kSheetMetalPunchRegistered;
  return registered;
}

SheetMetalFeatureBase::OptionsCost PunchFeature::GetOptionsCost(CostingOptionsInterface& options) const {
  return {options.GetUseCustomLibraryFeatureCost(), options.GetCustomLibraryFeatureCost()};
}

// The tool's file title names the operation. The lookup is an exact match blind to ASCII letter case, so
// a title holding "%" or "_" finds only the operation of that very name.
void PunchFeature::ChooseDefaultOperation(SheetMetalTemplateInterface& costing) {
  const CString type = PunchTypeName(hostFeature);
  if (type != u"FormToolInstance" && type != u"LibraryFeature") return;
  const CString path = GetLibraryFeaturePath(hostFeature);
  if (path.IsEmpty()) return;
  // An id of 0 means no such operation, and then the operation chosen earlier stays.
  if (const int32_t id = costing.GetOperationIdByName(mvuGetFileTitle(path, true, false, false))) operationId = id;
}

void PunchFeature::UpdateCostText() {
  costText.Empty();
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  // The text was emptied first, so a template with a nonzero input method leaves it blank. A body
  // without a template still gets its text.
  if (costing && costing->GetInputMethod() != 0) return;
  // Six hits at 0.5 each are shown as 3.0. The formula is left out for a user cost and for a
  // protected copy.
  FormatCurrency(costText, count * cost);
  if (!HasUserCost() && !IsProtectedCopy()) FormatPerFeatureCostFormula(costText, count * cost, count);
}

void PunchFeature::Select(bool append) {
  if (ModelInterface* model = body ? body->GetModel() : nullptr)
    model->SelectFeature(hostFeature, append ? 1 : 0, count > 1 ? 1 : 0);
}

bool PunchFeature::RebindHostFeature() {
  if (recordedInBody) return false;
  CComPtr<Morvhost::IFeature> host = ResolveHostFeature();
  bool found = false;
  if (host) {
    found = DetachFromFeatureEntry(host);
    if (found) {
      const long perInstance = GetLibraryFeatureInstanceCount(host);
      const int32_t hits = perInstance > 0 ? static_cast<int32_t>(perInstance) : 1;
      const int instances = featureCounter ? featureCounter->GetInstanceCount(host) : 0;
      // A pattern multiplies the hits: 3 instances of 4 hits give 12. Without a counter, or with a
      // count of 0, the hits of the single feature stand.
      count = instances >= 1 ? instances * hits : hits;
    }
    CComBSTR text;
    hostFeatureName = SUCCEEDED(host->GetName(&text)) && text.m_str ? CString(text.m_str) : CString();
  }
  // Stored even when null, so an unresolved punch does not keep pointing at its former host
  // feature.
  hostFeature = host;
  return found;
}

void PunchFeature::RecordInBody() {
  // Set before the call so that the punch already reads as recorded while the body adds the
  // entity; the body's answer then replaces it.
  recordedInBody = true;
  recordedInBody = body ? body->AddTrackedEntity(persistentId) : true;
}

bool PunchFeature::IsLibraryFeaturePunch() {
  return hostFeature && PunchTypeName(hostFeature).CompareNoCase(u"FormToolInstance") != 0;
}

mvuStreamWriter& PunchFeature::Write(mvuStreamWriter& writer) {
  writer << name << operationId << userCost;
  persistentId.Write(writer);
  writer << operationName << cost << usesCustomCost << customCostRule;
  return writer;
}

// Fields joined the record over time, so each group is read only from versions that hold it. A
// version 4 record yields the operation name and cost, while the custom cost fields keep their
// present values.
mvuStreamReader& PunchFeature::Read(mvuStreamReader& reader) {
  reader >> name >> operationId >> userCost;
  persistentId.Read(reader);
  if (reader.GetVersion() > 2) reader >> operationName >> cost;
  if (reader.GetVersion() > 5) reader >> usesCustomCost >> customCostRule;
  return reader;
}

}  // namespace Weldment
