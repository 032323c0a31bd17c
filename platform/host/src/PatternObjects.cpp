// Pattern definition data and sensors (see PatternObjects.h).
#include "PatternObjects.h"

#include "FeatureObject.h"

namespace host {

namespace {

// Without a state or a document the call is simply not noted, so recording never makes a method
// fail.
void RecordCall(GeometryState* state, const std::string& call) {
  if (state && state->doc) state->doc->Modes().Record(call);
}

}  // namespace

// The key joins the prefix P: with the feature id, so feature 12 is P:12. Sensors use S:, which
// keeps the two kinds apart under the same id. The type name is fixed here and decides which role
// QueryInterface answers.
PatternDataObject::PatternDataObject(const std::shared_ptr<GeometryState>& state, int featureId, std::string typeName)
    : GeometryObject("Morvhost.PatternData"), m_link(state, "P:" + std::to_string(featureId)),
      m_featureId(featureId), m_typeName(std::move(typeName)) {
  m_link.Register(Unknown());
}

// Answers null for a feature that is no pattern. Otherwise the object already registered for the
// feature is reused, so repeated calls meet the same object and its access flag.
IDispatch* PatternDataObject::For(const std::shared_ptr<GeometryState>& state, const GeomFeature& feature) {
  if (!IsPatternType(feature.typeName)) return nullptr;
  auto* object = FindStable<PatternDataObject>(state.get(), "P:" + std::to_string(feature.id));
  // An object made for another pattern type would answer the wrong role, so the reference just
  // found is given back and a new object takes its place.
  if (object && object->m_typeName != feature.typeName) {
    object->Release();
    object = nullptr;
  }
  if (!object) object = new PatternDataObject(state, feature.id, feature.typeName);
  // IDispatch is reached through several bases, so the cast must name one. It is the base
  // QueryInterface uses for IUnknown and IDispatch, whatever the pattern's type.
  return static_cast<Morvhost::ILinearPatternFeatureData*>(object);
}

HRESULT PatternDataObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const std::string& t = m_typeName;
  // COM compares objects by their IUnknown pointer, so this must give the same base on every call.
  if (riid == IUnknown::kIID || riid == IDispatch::kIID)
    *ppv = static_cast<Morvhost::ILinearPatternFeatureData*>(this);
  else if (riid == Morvhost::IHostEntity::kIID)
    *ppv = static_cast<Morvhost::IHostEntity*>(this);
  else if (t == "LPattern" && riid == Morvhost::ILinearPatternFeatureData::kIID)
    *ppv = static_cast<Morvhost::ILinearPatternFeatureData*>(this);
  else if (t == "CirPattern" && riid == Morvhost::ICircularPatternFeatureData::kIID)
    *ppv = static_cast<Morvhost::ICircularPatternFeatureData*>(this);
  else if (t == "MirrorPattern" && riid == Morvhost::IMirrorPatternFeatureData::kIID)
    *ppv = static_cast<Morvhost::IMirrorPatternFeatureData*>(this);
  else if (t == "TablePattern" && riid == Morvhost::ITablePatternFeatureData::kIID)
    *ppv = static_cast<Morvhost::ITablePatternFeatureData*>(this);
  else if (t == "SketchPattern" && riid == Morvhost::ISketchPatternFeatureData::kIID)
    *ppv = static_cast<Morvhost::ISketchPatternFeatureData*>(this);
  else if (t == "CurvePattern" && riid == Morvhost::ICurvePatternFeatureData::kIID)
    *ppv = static_cast<Morvhost::ICurvePatternFeatureData*>(this);
  if (!*ppv) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// Finds the feature anew on each call, so edits and deletions show at once. A null answer always
// comes with a failure in hr: RPC_E_DISCONNECTED when the link or its state is gone, E_FAIL when
// the feature is.
const PatternData* PatternDataObject::Data(HRESULT& hr) {
  if (!m_link.Connected() || !m_link.State()) {
    hr = RPC_E_DISCONNECTED;
    return nullptr;
  }
  GeomFeature* f = FindFeature(*m_link.State()->Data(), m_featureId).feature;
  // Static, because its address is handed to the caller and must outlive this call.
  static const PatternData kEmpty{};
  hr = f ? S_OK : E_FAIL;
  if (!f) return nullptr;
  // A pattern the description gives no data for is one instance of no seed.
  return f->pattern ? &*f->pattern : &kEmpty;
}

// Shared body of the count getters; the member pointer picks the field. The output is zeroed
// before the lookup, so a failed call leaves 0 and not an old value.
HRESULT PatternDataObject::Count(long* out, int PatternData::*field) {
  if (!out) return E_POINTER;
  *out = 0;
  HRESULT hr;
  const PatternData* p = Data(hr);
  if (!p) return hr;
  *out = p->*field;
  return S_OK;
}

void PatternDataObject::Record(const std::string& call) { RecordCall(m_link.State(), call); }

HRESULT PatternDataObject::GetSeedCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  HRESULT hr;
  const PatternData* p = Data(hr);
  if (!p) return hr;
  *count = static_cast<long>(p->seeds.size());
  return S_OK;
}

HRESULT PatternDataObject::GetSeeds(VARIANT* seeds) {
  if (!seeds) return E_POINTER;
  // VariantInit marks the variant empty without freeing what it held, so the caller must pass one
  // that owns nothing.
  VariantInit(seeds);
  HRESULT hr;
  const PatternData* p = Data(hr);
  if (!p) return hr;
  std::vector<IDispatch*> items;
  for (int id : p->seeds)
    items.push_back(static_cast<Morvhost::IFeature*>(FeatureObject::ForId(m_link.SharedState(), id)));
  return MakeDispatchArray(items, seeds);
}

// These getters are different roles' names for a few fields. In a pattern of 4 by 3, with count1
// at 4 and count2 at 3, the first-direction, total and value counts all answer 4 and the
// second-direction ones 3.
HRESULT PatternDataObject::GetD1TotalInstances(long* count) { return Count(count, &PatternData::count1); }
HRESULT PatternDataObject::GetD2TotalInstances(long* count) { return Count(count, &PatternData::count2); }
HRESULT PatternDataObject::GetSkippedItemCount(long* count) { return Count(count, &PatternData::skipped); }
HRESULT PatternDataObject::GetTotalInstances(long* count) { return Count(count, &PatternData::count1); }
HRESULT PatternDataObject::GetValueCount(long* count) { return Count(count, &PatternData::count1); }
HRESULT PatternDataObject::GetD1InstanceCount(long* count) { return Count(count, &PatternData::count1); }
HRESULT PatternDataObject::GetD2InstanceCount(long* count) { return Count(count, &PatternData::count2); }

// The flag is a plain 1 or 0 in a short, not VARIANT_TRUE, which is -1.
HRESULT PatternDataObject::GetD2PatternSeedOnly(short* flag) {
  if (!flag) return E_POINTER;
  *flag = 0;
  HRESULT hr;
  const PatternData* p = Data(hr);
  if (!p) return hr;
  *flag = p->seedOnly ? 1 : 0;
  return S_OK;
}

// The model argument is ignored. Access is a single flag and not a count: a second call succeeds
// and is recorded again, yet one release ends it for everyone holding this object.
HRESULT PatternDataObject::AccessSelections(IDispatch*, VARIANT_BOOL* done) {
  if (!done) return E_POINTER;
  HRESULT hr;
  *done = VARIANT_FALSE;
  // The feature must still exist before access is granted; on failure the flag keeps its earlier
  // value.
  if (!Data(hr)) return hr;
  m_accessed = true;
  *done = VARIANT_TRUE;
  Record("AccessSelections " + std::to_string(m_featureId));
  return S_OK;
}

HRESULT PatternDataObject::ReleaseSelectionAccess() {
  // A release without access is S_FALSE and leaves no entry in the call list. The feature is not
  // looked up, so access can be ended even after it is gone.
  if (!m_accessed) return S_FALSE;
  m_accessed = false;
  Record("ReleaseSelectionAccess " + std::to_string(m_featureId));
  return S_OK;
}

HRESULT PatternDataObject::GetSketch(Morvhost::ISketchPattern** sketch) {
  if (!sketch) return E_POINTER;
  *sketch = nullptr;
  HRESULT hr;
  // The data itself is not needed; the lookup only makes sure that the feature is still there.
  if (!Data(hr)) return hr;
  *sketch = this;
  // The sketch is this same object in another role, so the caller's reference to it also keeps the
  // pattern data alive.
  AddRef();
  return S_OK;
}

// The host counts a sketch's placements only while the pattern's selections are accessed.
HRESULT PatternDataObject::GetInstanceCount(Morvhost::ISketchPatternFeatureData*, long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  // Tested before the feature is looked up, so a call without access gives E_UNEXPECTED even when
  // the link is gone. The pattern argument is not used.
  if (!m_accessed) return E_UNEXPECTED;
  return Count(count, &PatternData::count1);
}

// ---- sensors ----

SensorObject::SensorObject(const std::shared_ptr<GeometryState>& state, int featureId)
    : GeometryObject("Morvhost.Sensor"), m_link(state, "S:" + std::to_string(featureId)), m_featureId(featureId) {
  m_link.Register(Unknown());
}

IDispatch* SensorObject::For(const std::shared_ptr<GeometryState>& state, const GeomFeature& feature) {
  if (feature.typeName != "Sensor") return nullptr;
  // The object found is returned as it is, with no check of its type as patterns need, because a
  // sensor has only one role.
  if (auto* existing = FindStable<SensorObject>(state.get(), "S:" + std::to_string(feature.id))) return existing;
  return new SensorObject(state, feature.id);
}

// Follows the same rule as the pattern's Data: a null answer comes with the failure to return in
// hr.
GeomFeature* SensorObject::Feature(HRESULT& hr) {
  if (!m_link.Connected() || !m_link.State()) {
    hr = RPC_E_DISCONNECTED;
    return nullptr;
  }
  GeomFeature* f = FindFeature(*m_link.State()->Data(), m_featureId).feature;
  hr = f ? S_OK : E_FAIL;
  return f;
}

HRESULT SensorObject::GetSensorType(long* type) {
  if (!type) return E_POINTER;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  *type = f->sensorType.value_or(0);
  return S_OK;
}

// Nothing is computed here: the update succeeds once it is noted in the document's call list. The
// entry carries the feature's name, where the pattern calls carry its id.
HRESULT SensorObject::UpdateSensor(VARIANT_BOOL* done) {
  if (!done) return E_POINTER;
  *done = VARIANT_FALSE;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  RecordCall(m_link.State(), "UpdateSensor " + f->name);
  *done = VARIANT_TRUE;
  return S_OK;
}

}  // namespace host
