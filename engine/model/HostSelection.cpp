// Selecting host features and entities in the open host model, and collecting a host part's bodies, faces, edges.
#include "HostSelection.h"

#include "HostModelCalls.h"
#include "com/DispEvent.h"
#include "host/PatternInterfaces.h"

namespace {

bool SameTextNoCase(const CString& text, const char16_t* other) { return text.CompareNoCase(other) == 0; }

CString FeatureTypeName(Morvhost::IFeature* feature) {
  CComBSTR type;
  if (FAILED(feature->GetTypeName2(&type.m_str)) || !type.m_str) return CString();
  return CString(type.m_str);
}

// Accepts null, unlike FeatureTypeName, whose callers check the pointer first. A name that cannot
// be read comes back empty.
CString FeatureName(Morvhost::IFeature* feature) {
  CComBSTR name;
  if (!feature || FAILED(feature->GetName(&name.m_str)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// These names go with the six pattern roles that PatternSeeds tries. A new kind of pattern has to
// be added in both places: without its name here its seeds are never looked at, and without its
// role there none are found.
bool IsPatternTypeName(const CString& type) {
  static const char16_t* const kPatterns[] = {u"LPattern",      u"CirPattern",    u"MirrorPattern",
                                              u"TablePattern",  u"SketchPattern", u"CurvePattern"};
  for (const char16_t* pattern : kPatterns)
    if (SameTextNoCase(type, pattern)) return true;
  return false;
}

// False both when the definition does not have this role and when the host gives no seeds, which
// lets the caller simply try the next role.
template <class Data>
bool ReadSeeds(IDispatch* definition, CComVariant& seeds) {
  CComQIPtr<Data> data(definition);
  return data && SUCCEEDED(data->GetSeeds(&seeds));
}

// The seed features of a pattern, through whichever pattern role its definition answers.
std::vector<CComPtr<Morvhost::IFeature>> PatternSeeds(Morvhost::IFeature* pattern) {
  std::vector<CComPtr<Morvhost::IFeature>> out;
  CComPtr<IDispatch> definition;
  if (FAILED(pattern->GetDefinition(&definition)) || !definition) return out;
  CComVariant seeds;
  // The chain stops at the first role that delivers seeds, so the later ones are not asked. Only
  // when all of them fail does the list come back empty.
  if (!ReadSeeds<Morvhost::ILinearPatternFeatureData>(definition, seeds) &&
      !ReadSeeds<Morvhost::ICircularPatternFeatureData>(definition, seeds) &&
      !ReadSeeds<Morvhost::IMirrorPatternFeatureData>(definition, seeds) &&
      !ReadSeeds<Morvhost::ITablePatternFeatureData>(definition, seeds) &&
      !ReadSeeds<Morvhost::ISketchPatternFeatureData>(definition, seeds) &&
      !ReadSeeds<Morvhost::ICurvePatternFeatureData>(definition, seeds))
    return out;
  if (seeds.vt != (VT_ARRAY | VT_DISPATCH) || !seeds.parray) return out;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(seeds.parray, 1, &lower);
  SafeArrayGetUBound(seeds.parray, 1, &upper);
  // Null items and items that are not features are left out, so every seed in the result can be
  // used without a check.
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(seeds.parray, &i, &item)) || !item) continue;
    CComQIPtr<Morvhost::IFeature> seed(item);
    if (seed) out.emplace_back(seed.p);
  }
  return out;
}

// Adds to the selection and does not replace it, since the append argument is always true. Success
// takes both a call that went through and the host's own report that it selected the object.
bool SelectItself(IUnknown* object) {
  CComQIPtr<Morvhost::ISelectable> selectable(object);
  if (!selectable) return false;
  VARIANT_BOOL done = VARIANT_FALSE;
  return SUCCEEDED(selectable->Select(VARIANT_TRUE, 0, &done)) && done != VARIANT_FALSE;
}

// Builds the dispatch array (each element its own reference), hands it to the extension and destroys it.
void MultiSelect(Morvhost::IModelExtension* extension, const HostEntityList& entities, bool raise) {
  // This array has no owning wrapper, so each way out of the function after this point has to
  // destroy it by hand.
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(entities.size()));
  if (!array) {
    if (raise) AtlThrow(E_OUTOFMEMORY);
    return;
  }
  for (LONG i = 0; i < static_cast<LONG>(entities.size()); ++i) {
    CComQIPtr<IDispatch> item(entities[static_cast<size_t>(i)]);
    // The array takes its own reference to the element, so `item` may let go of its one at the end
    // of each pass.
    if (HRESULT hr = SafeArrayPutElement(array, &i, item.p); FAILED(hr)) {
      // Must come before the throw, which would otherwise leave the array and the references
      // stored so far behind.
      SafeArrayDestroy(array);
      if (raise) AtlThrow(hr);
      return;
    }
  }
  // A plain VARIANT on purpose: a CComVariant would destroy the array when it goes out of scope,
  // after the call below has already done so.
  VARIANT list;
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = array;
  long count = 0;
  extension->MultiSelect(list, VARIANT_TRUE, nullptr, &count);
  SafeArrayDestroy(array);
}

// `raise` matters only for failures while the array is built. A missing model, an empty list or a
// missing extension ends quietly either way.
void SelectThroughExtension(Morvhost::IModelDocument* model, const HostEntityList& entities, bool raise) {
  if (!model || entities.empty()) return;
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(model->Extension(&extension)) || !extension) return;
  MultiSelect(extension, entities, raise);
}

std::vector<CComPtr<Morvhost::IBody>> VisibleSolidBodies(Morvhost::IModelDocument* model) {
  std::vector<CComPtr<Morvhost::IBody>> bodies, visible;
  EnumeratePartBodies(model, 0, 0, bodies);
  for (CComPtr<Morvhost::IBody>& body : bodies) {
    VARIANT_BOOL shown = VARIANT_FALSE;
    // A body whose visibility the host does not tell counts as hidden.
    if (body && SUCCEEDED(body->GetVisible(&shown)) && shown != VARIANT_FALSE) visible.push_back(body);
  }
  return visible;
}

// Appends without clearing, so the face and edge collectors can call it once per body and keep the
// bodies' order. Null items are dropped.
template <class Item>
void AppendAll(std::vector<CComPtr<Item>>& items, HostEntityList& out) {
  for (CComPtr<Item>& item : items)
    if (item) out.emplace_back(static_cast<IUnknown*>(static_cast<IDispatch*>(item.p)));
}

}  // namespace

// A measure object is made on each call, even when the model stays the same. If the host creates
// none, the holder's measure becomes null, so the old one is not kept in its place.
void AttachHostModel(HostModelHolder& holder, Morvhost::IModelDocument* model) {
  if (holder.model.p != model) holder.model = model;
  if (!holder.model) return;
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(holder.model->Extension(&extension)) || !extension) return;
  CComPtr<Morvhost::IMeasure> measure;
  extension->CreateMeasure(&measure);
  holder.measure = measure;
}

void SelectHostFeature(Morvhost::IModelDocument* model, IUnknown* object, uint8_t append, uint8_t alsoPatterns) {
  CComQIPtr<Morvhost::IFeature> feature(object);
  if (!model || !feature) return;
  const CString type = FeatureTypeName(feature);
  // Weld subfolders are selected by name and kind through the extension; any other feature selects
  // itself. The pattern step belongs to the second way only.
  if (!SameTextNoCase(type, u"CosmeticWeldSubFolder")) {
    CComQIPtr<Morvhost::ISelectable> selectable(feature);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (selectable) selectable->Select(append == 1 ? VARIANT_TRUE : VARIANT_FALSE, 0, &done);
    // Has to follow the feature's own selection: the patterns are added to what is selected, and a
    // selection made afterwards without append would replace them.
    if (alsoPatterns == 1) SelectPatternInstances(model, feature);
    return;
  }
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(model->Extension(&extension)) || !extension) return;
  CComBSTR name(FeatureName(feature));
  CComBSTR kind(u"COSMETIC_WELD_SUBFOLDER");
  VARIANT_BOOL done = VARIANT_FALSE;
  extension->SelectByName(name, kind, 0, 0, 0, append != 0 ? VARIANT_TRUE : VARIANT_FALSE, 0, nullptr, 0, &done);
}

// Selects each pattern in the model that has this feature among its seeds, going through all
// features to find them. Patterns that only build on another pattern are not followed further.
void SelectPatternInstances(Morvhost::IModelDocument* model, Morvhost::IFeature* feature) {
  if (!model || !feature) return;
  const CString owner = FeatureName(feature);
  std::vector<CComPtr<Morvhost::IFeature>> features;
  GetModelFeatures(model, features);
  for (CComPtr<Morvhost::IFeature>& pattern : features) {
    if (!pattern || !IsPatternTypeName(FeatureTypeName(pattern))) continue;
    for (CComPtr<Morvhost::IFeature>& seed : PatternSeeds(pattern)) {
      // Seeds are matched by name and not by pointer, so the two features need not be the same
      // interface pointer.
      if (FeatureName(seed) != owner) continue;
      SelectItself(pattern);
      // One matching seed is enough; going on could select the same pattern again.
      break;
    }
  }
}

void SelectHostEntities(Morvhost::IModelDocument* model, const HostEntityList& entities) {
  SelectThroughExtension(model, entities, false);
}

// Differs from SelectHostEntities only when the array cannot be built: this one throws the error,
// the other returns without selecting.
void SelectHostEntitiesByArray(Morvhost::IModelDocument* model, const HostEntityList& entities) {
  SelectThroughExtension(model, entities, true);
}

// An entity that cannot be selected is passed over and the rest are still tried.
void SelectEachHostEntity(const HostEntityList& entities) {
  for (const CComPtr<IUnknown>& entity : entities) SelectItself(entity);
}

// Stops at the first entity that fails. Those before it stay selected, so a caller that wants all
// or nothing has to clear the selection itself. An empty list counts as success.
bool TrySelectEachHostEntity(const HostEntityList& entities) {
  for (const CComPtr<IUnknown>& entity : entities)
    if (!SelectItself(entity)) return false;
  return true;
}

namespace {

// The selected objects (any mark), then the bodies of the selections' components, into either list: each
// object comes from the host as a dispatch object and is kept with the host's reference.
template <class List>
List SelectedObjects(Morvhost::IModelDocument* model) {
  // Two passes over the same positions: first the selected objects that are not components, then
  // the bodies of the component the host names at each position. A failure before the first pass
  // gives an empty list.
  List out;
  CComPtr<Morvhost::ISelectionManager> selection;
  if (!model || FAILED(model->SelectionManager(&selection)) || !selection) return out;
  long count = 0;
  if (FAILED(selection->GetSelectedObjectCount(-1, &count))) return out;
  for (long i = 1; i <= count; ++i) {
    CComPtr<IDispatch> object;
    if (FAILED(selection->GetSelectedObject(i, -1, &object)) || !object) continue;
    // A selected component contributes its bodies below, not itself.
    CComQIPtr<Morvhost::IComponent> component(object);
    // Moves the host's reference into the list, with no extra count taken or given back.
    if (!component) out.emplace_back().Attach(object.Detach());
  }
  // Nothing removes repeats here: if the host names the same component at two positions, its
  // bodies are listed twice.
  for (long i = 1; i <= count; ++i) {
    CComPtr<Morvhost::IComponent> component;
    if (FAILED(selection->GetSelectedObjectComponent(i, -1, &component)) || !component) continue;
    CComQIPtr<Morvhost::IComponent2> bodies(component);
    CComPtr<Morvhost::IEnumBodies> enumerator;
    if (!bodies || FAILED(bodies->EnumBodies(0, &enumerator)) || !enumerator) continue;
    for (;;) {
      CComPtr<Morvhost::IBody> item;
      ULONG fetched = 0;
      if (FAILED(enumerator->Next(1, &item, &fetched)) || fetched == 0 || !item) break;
      out.emplace_back().Attach(item.Detach());
    }
  }
  return out;
}

}  // namespace

HostEntityList GetSelectedHostEntities(Morvhost::IModelDocument* model) {
  return SelectedObjects<HostEntityList>(model);
}

// The same walk as GetSelectedHostEntities, for callers that need dispatch pointers without
// querying each object again.
std::vector<CComPtr<IDispatch>> GetSelectedHostDispatches(Morvhost::IModelDocument* model) {
  return SelectedObjects<std::vector<CComPtr<IDispatch>>>(model);
}

HostEntityList CollectPartBodies(const HostModelHolder& holder) {
  HostEntityList out;
  std::vector<CComPtr<Morvhost::IBody>> bodies = VisibleSolidBodies(holder.model);
  AppendAll(bodies, out);
  return out;
}

HostEntityList CollectPartFaces(const HostModelHolder& holder) {
  HostEntityList out;
  // The vector returned by the call lives as long as the loop, so the references into it stay
  // valid. Faces are grouped by body, and hidden bodies add none.
  for (CComPtr<Morvhost::IBody>& body : VisibleSolidBodies(holder.model)) {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(body, faces);
    AppendAll(faces, out);
  }
  return out;
}

HostEntityList CollectPartEdges(const HostModelHolder& holder) {
  HostEntityList out;
  for (CComPtr<Morvhost::IBody>& body : VisibleSolidBodies(holder.model)) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetEdges(body, edges);
    AppendAll(edges, out);
  }
  return out;
}

HostEntityList CollectPartEdgesAndFaces(const HostModelHolder& holder) {
  // Edges come first and faces after them, each in body order. With 12 edges and 6 faces, the
  // faces begin at index 12.
  HostEntityList out = CollectPartEdges(holder);
  HostEntityList faces = CollectPartFaces(holder);
  out.insert(out.end(), faces.begin(), faces.end());
  return out;
}
