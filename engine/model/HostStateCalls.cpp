// Host calls on features: their type names, whether they count (suppressed or failed) and a model's feature list.
#include "HostModelCalls.h"
#include "host/SensorInterfaces.h"

namespace {

// An empty string stands for a null feature, a failed call and a null name alike, so callers
// compare the result with a type name without testing for failure first.
CString FeatureTypeNameOf(Morvhost::IFeature* feature) {
  CComBSTR name;
  if (!feature || FAILED(feature->GetTypeName2(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// The three state queries: both flags and the code must be 0.
bool FeatureStatePasses(Morvhost::IFeature* feature) {
  // The results of the three calls are not tested. The starting values are the passing ones, so a
  // query that fails without writing its output counts as passed. The feature must not be null;
  // IsFeatureUsable tests that before each call.
  VARIANT_BOOL frozen = VARIANT_FALSE, rolledBack = VARIANT_FALSE;
  long code = 0;
  feature->IsFrozen(&frozen);
  feature->GetErrorCode(&code);
  feature->IsRolledBack(&rolledBack);
  return !frozen && code == 0 && !rolledBack;
}

std::vector<CString> BstrArray(const VARIANT& names) {
  std::vector<CString> out;
  if (names.vt != (VT_ARRAY | VT_BSTR) || !names.parray) return out;
  // The starting bounds 0 and -1 describe an empty array, so the loop runs zero times if the
  // bounds cannot be read. Bounds 0 and 2 reserve 3 places.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(names.parray, 1, &lower);
  SafeArrayGetUBound(names.parray, 1, &upper);
  out.reserve(static_cast<size_t>(std::max<LONG>(0, upper - lower + 1)));
  for (LONG i = lower; i <= upper; ++i) {
    // SafeArrayGetElement hands out a copy of the string that the caller must free. SysFreeString
    // accepts null, so a failed read needs no branch of its own. A null element is kept as an
    // empty string.
    BSTR text = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(names.parray, &i, &text))) out.emplace_back(text ? text : u"");
    SysFreeString(text);
  }
  return out;
}

}  // namespace

// Walks the host's chain from the first feature and appends to the list without clearing it. A
// null next feature ends the walk.
void GetModelFeatures(Morvhost::IModelDocument* model, std::vector<CComPtr<Morvhost::IFeature>>& features) {
  if (!model) return;
  CComPtr<Morvhost::IFeature> feature;
  model->FirstFeature(&feature);
  while (feature) {
    features.push_back(feature);
    CComPtr<Morvhost::IFeature> next;
    // A failed step ends the walk but keeps the features gathered so far.
    if (FAILED(feature->GetNextFeature(&next))) break;
    feature = next;
  }
}

// A feature is usable when it and its direct parents pass the state queries; parents of parents
// are not visited. A null feature counts as usable, and so does a passing one whose parents cannot
// be read.
bool IsFeatureUsable(Morvhost::IFeature* feature, bool skipMateGroups) {
  if (!feature) return true;
  if (!FeatureStatePasses(feature)) return false;
  CComVariant parents;
  if (FAILED(feature->GetParents(&parents))) return true;
  if (parents.vt != (VT_ARRAY | VT_DISPATCH) || !parents.parray) return true;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(parents.parray, 1, &lower);
  SafeArrayGetUBound(parents.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(parents.parray, &i, &item))) continue;
    CComQIPtr<Morvhost::IFeature> parent(item);
    if (!parent) continue;
    // This test comes before the parent's state is read, so a mate group with an error code of 1,
    // say, does not make the feature unusable when skipMateGroups is set.
    if (skipMateGroups && FeatureTypeNameOf(parent) == u"MateGroup") continue;
    if (!FeatureStatePasses(parent)) return false;
  }
  return true;
}

// Gives the first match in the array's order, or null when the body is null, a host call fails or
// no feature has that type.
CComPtr<Morvhost::IFeature> FindFlatPatternFeature(Morvhost::IBody* body) {
  if (!body) return nullptr;
  long count = 0;
  if (FAILED(body->GetFeatureCount(&count))) return nullptr;
  CComVariant list;
  if (FAILED(body->GetFeatures(&list)) || list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return nullptr;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(list.parray, &i, &item))) continue;
    CComQIPtr<Morvhost::IFeature> feature(item);
    if (feature && FeatureTypeNameOf(feature) == u"FlatPattern") return CComPtr<Morvhost::IFeature>(feature.p);
  }
  return nullptr;
}

// The object is only a condition for the update: the call goes to the model's feature manager and
// is not told about the object. A model without an active configuration is left alone.
void RefreshFeatureTree(Morvhost::IModelDocument* model, IUnknown* object) {
  if (!model || !object || !GetActiveConfiguration(model)) return;
  CComPtr<Morvhost::IFeatureManager> manager;
  if (FAILED(model->FeatureManager(&manager)) || !manager) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  manager->UpdateFeatureTree(&done);
}

CComPtr<Morvhost::IConfiguration> GetActiveConfiguration(Morvhost::IModelDocument* model) {
  if (!model) return nullptr;
  CComPtr<Morvhost::IConfigurationManager> manager;
  if (FAILED(model->ConfigurationManager(&manager)) || !manager) return nullptr;
  CComPtr<Morvhost::IConfiguration> active;
  manager->GetActiveConfiguration(&active);
  return active;
}

// Adds to the set without clearing it, so ids from several models can be gathered in one set and
// equal ids merge. Names that give no configuration are skipped.
void GetConfigurationIds(Morvhost::IModelDocument* model, std::set<long>& ids) {
  if (!model) return;
  CComVariant names;
  if (FAILED(model->GetConfigurationNames(&names))) return;
  for (const CString& name : BstrArray(names)) {
    CComPtr<Morvhost::IConfiguration> configuration;
    CComBSTR text(name);
    if (FAILED(model->GetConfigurationByName(text, &configuration)) || !configuration) continue;
    long id = 0;
    if (SUCCEEDED(configuration->GetId(&id))) ids.insert(id);
  }
}

// An empty name means the active configuration. The caller's id is written only on success, so a
// value set before the call serves as the default.
void GetConfigurationId(Morvhost::IModelDocument* model, const CString& name, long& id) {
  if (!model) return;
  CComPtr<Morvhost::IConfiguration> configuration;
  if (name.IsEmpty()) {
    configuration = GetActiveConfiguration(model);
  } else {
    CComBSTR text(name);
    model->GetConfigurationByName(text, &configuration);
  }
  long found = 0;
  if (configuration && SUCCEEDED(configuration->GetId(&found))) id = found;
}

void GetOtherConfigurationNames(Morvhost::IModelDocument* model, std::vector<CString>& names) {
  names.clear();
  if (!model) return;
  CComVariant all;
  if (FAILED(model->GetConfigurationNames(&all))) return;
  std::vector<CString> hostNames = BstrArray(all);
  names.reserve(hostNames.size());
  CString activeName;
  // Tells "the active name was read" from "no name is known". When it stays false, every name is
  // kept. With A, B and C in the model and B active, the result is A and C.
  bool hasActive = false;
  if (CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model); active) {
    CComBSTR text;
    hasActive = SUCCEEDED(active->GetName(&text));
    if (text.m_str) activeName = CString(text.m_str);
  }
  for (CString& name : hostNames)
    if (!hasActive || name.Compare(activeName) != 0) names.push_back(std::move(name));
}

// Tests only the frozen flag, unlike FeatureStatePasses, so a sensor that is rolled back or has an
// error code still counts.
bool IsSensorFeature(Morvhost::IFeature* feature) {
  if (!feature) return false;
  VARIANT_BOOL frozen = VARIANT_FALSE;
  feature->IsFrozen(&frozen);
  if (frozen) return false;
  return FeatureTypeNameOf(feature) == u"Sensor";
}

void UpdateCostingSensors(Morvhost::IModelDocument* model) {
  if (!model) return;
  CComPtr<Morvhost::IFeatureManager> manager;
  if (FAILED(model->FeatureManager(&manager)) || !manager) return;
  long count = 0;
  CComVariant list;
  // The list is requested only after a count above 0, and the loop then takes its range from the
  // array's own bounds.
  if (FAILED(manager->GetFeatureCount(VARIANT_FALSE, &count)) || count <= 0 ||
      FAILED(manager->GetFeatures(VARIANT_FALSE, &list)) || list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray)
    return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(list.parray, &i, &item))) continue;
    CComQIPtr<Morvhost::IFeature> feature(item);
    // IsSensorFeature answers false for null, so items that are not features drop out here too.
    if (!IsSensorFeature(feature)) continue;
    CComPtr<IDispatch> specific;
    feature->GetSpecificFeature2(&specific);
    CComQIPtr<Morvhost::ISensor> sensor(specific);
    long type = -1;
    if (!sensor || FAILED(sensor->GetSensorType(&type)) || type != 7) continue;
    VARIANT_BOOL done = VARIANT_FALSE;
    sensor->UpdateSensor(&done);
    // The tree is updated after each matching sensor, not once at the end: three matching sensors
    // give three updates.
    CComPtr<Morvhost::IFeatureManager> again;
    if (SUCCEEDED(model->FeatureManager(&again)) && again) again->UpdateFeatureTree(&done);
  }
}

// False covers several cases: no body, no flat pattern feature, a failed query, or a flat pattern
// that is not rolled back.
bool QueryFlatPatternState(Morvhost::IBody* body) {
  CComPtr<Morvhost::IFeature> flat = FindFlatPatternFeature(body);
  VARIANT_BOOL flag = VARIANT_FALSE;
  return flat && SUCCEEDED(flat->IsRolledBack(&flag)) && flag;
}

bool IsActiveConfigurationFlagSet(Morvhost::IModelDocument* model) {
  CComQIPtr<Morvhost::IConfiguration2> second(GetActiveConfiguration(model));
  VARIANT_BOOL flag = VARIANT_FALSE;
  // Only VARIANT_TRUE, which is -1, counts here, whereas IsPartFlagSet and QueryModelStateFlag
  // take any nonzero value.
  return second && SUCCEEDED(second->GetConfigurationFlag(&flag)) && flag == VARIANT_TRUE;
}

bool IsPartFlagSet(Morvhost::IModelDocument* model) {
  // Going through the part interface first makes the answer false for a model that is not a part.
  // QueryModelStateFlag has no such step.
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComQIPtr<Morvhost::IModelDocModes> modes(part);
  VARIANT_BOOL flag = VARIANT_FALSE;
  return modes && SUCCEEDED(modes->GetPartFlag(&flag)) && flag;
}

bool QueryModelStateFlag(Morvhost::IModelDocument* model) {
  CComQIPtr<Morvhost::IModelDocModes> modes(model);
  VARIANT_BOOL flag = VARIANT_FALSE;
  return modes && SUCCEEDED(modes->GetModelStateFlag(&flag)) && flag;
}
