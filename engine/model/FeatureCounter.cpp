// How many instances of one host feature the model holds.
#include "FeatureCounter.h"

#include "HostModelCalls.h"
#include "host/PatternInterfaces.h"

namespace Weldment {

namespace {

// Counts a feature's instances by walking the model and evaluating the usable pattern features
// found there. GetInstanceCount stores the feature's name and starts Run, which hands features of
// the registered types to Visit and so to CountPattern; that method recurses through the pattern's
// seeds and leaves its products in m_patternCounts for the final sum. The name and the map are
// shared state, so one count must finish before another starts on the same object.
CString CounterFeatureText(Morvhost::IFeature* feature, HRESULT (Morvhost::IFeature::*query)(BSTR*)) {
  CComBSTR text;
  if (!feature || FAILED((feature->*query)(&text)) || !text.m_str) return CString();
  return CString(text.m_str);
}

std::vector<CComPtr<Morvhost::IFeature>> SeedFeatures(const VARIANT& seeds) {
  std::vector<CComPtr<Morvhost::IFeature>> out;
  if (seeds.vt != (VT_ARRAY | VT_DISPATCH) || !seeds.parray) return out;
  // The bounds start as an empty range, so an array whose bounds cannot be read yields no seeds.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(seeds.parray, 1, &lower);
  SafeArrayGetUBound(seeds.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(seeds.parray, &i, &item))) continue;
    CComQIPtr<Morvhost::IFeature> seed(item);
    // An element without the feature interface goes in as null; CountPattern skips such entries
    // before using them.
    out.push_back(CComPtr<Morvhost::IFeature>(seed.p));
  }
  return out;
}

// Seeds through the kind's count and array queries.
template <class Data>
std::vector<CComPtr<Morvhost::IFeature>> SeedsOf(Data* data) {
  long count = 0;
  if (!data || FAILED(data->GetSeedCount(&count)) || count <= 0) return {};
  CComVariant seeds;
  if (FAILED(data->GetSeeds(&seeds))) return {};
  return SeedFeatures(seeds);
}

enum class PatternKind { None, Linear, Circular, Mirror, Table, Sketch, Curve };

// Ignores case, while the visit set in Run matches exactly, so a seed reached by recursion can be
// recognised under a spelling that the pass itself would not visit.
PatternKind KindOf(const CString& typeName) {
  static const std::pair<const char16_t*, PatternKind> kKinds[] = {
      {u"LPattern", PatternKind::Linear},      {u"CirPattern", PatternKind::Circular},
      {u"MirrorPattern", PatternKind::Mirror}, {u"TablePattern", PatternKind::Table},
      {u"SketchPattern", PatternKind::Sketch}, {u"CurvePattern", PatternKind::Curve}};
  for (const auto& [name, kind] : kKinds)
    if (typeName.CompareNoCase(name) == 0) return kind;
  return PatternKind::None;
}

}  // namespace

void FeaturesPass::Run(Morvhost::IModelDocument* model) {
  m_passModel = model;
  if (!model) return;
  CComPtr<Morvhost::IFeature> feature;
  model->FirstFeature(&feature);
  while (feature) {
    CComPtr<IDispatch> specific;
    if (SUCCEEDED(feature->GetSpecificFeature2(&specific)) && specific) {
      // Body folders are reported before the usability test and whatever the visit set holds.
      if (CComQIPtr<Morvhost::IBodyFolder> folder(specific); folder) VisitBodyFolder(folder);
    }
    if (IsFeatureUsable(feature, false)) {
      const CString type = CounterFeatureText(feature, &Morvhost::IFeature::GetTypeName2);
      if (m_visitSet.count(type) && m_passModel)
        Visit(CounterFeatureText(feature, &Morvhost::IFeature::GetName), type, feature);
      // Sub-features are read only under a usable parent, and their own sub-features are not
      // entered.
      CComPtr<Morvhost::IFeature> sub;
      feature->GetFirstSubFeature(&sub);
      while (sub) {
        const CString subType = CounterFeatureText(sub, &Morvhost::IFeature::GetTypeName2);
        if (IsFeatureUsable(sub, false) && m_visitSet.count(subType) && m_passModel)
          Visit(CounterFeatureText(sub, &Morvhost::IFeature::GetName), subType, sub);
        // A new pointer for each step, because CComPtr's address operator expects an empty one and
        // would otherwise lose a reference.
        CComPtr<Morvhost::IFeature> next;
        if (FAILED(sub->GetNextSubFeature(&next))) break;
        sub = next;
      }
    }
    CComPtr<Morvhost::IFeature> next;
    if (FAILED(feature->GetNextFeature(&next))) break;
    feature = next;
  }
}

FeatureCounter::FeatureCounter() {
  for (const char16_t* name :
       {u"LPattern", u"CirPattern", u"MirrorPattern", u"TablePattern", u"SketchPattern", u"CurvePattern"})
    VisitSet().insert(name);
}

FeatureCounter::~FeatureCounter() = default;

void FeatureCounter::Attach(CComPtr<Morvhost::IMorvApp>& /*app*/, CComPtr<Morvhost::IModelDocument>& model) {
  m_model = model;
}

// Clear does nothing in this class, so just the model changes here; old counts stay until the next
// GetInstanceCount empties them.
void FeatureCounter::Reattach(CComPtr<Morvhost::IMorvApp>& /*app*/, CComPtr<Morvhost::IModelDocument>& model) {
  Clear();
  m_model = model;
}

void FeatureCounter::Visit(const CString& /*name*/, const CString& /*typeName*/, Morvhost::IFeature* feature) {
  CountPattern(feature);
}

// Starts from 1 for the feature itself and adds the products of the patterns not flagged as
// nested. The name must be set before Run, since CountPattern compares seed owners with it.
// Without a model the pass ends at once and the result is 1.
int FeatureCounter::GetInstanceCount(IUnknown* object) {
  m_patternCounts.clear();
  CComQIPtr<Morvhost::IFeature> feature(object);
  if (!feature) return 0;
  m_countedName = CounterFeatureText(feature, &Morvhost::IFeature::GetName);
  Run(m_model);
  int count = 1;
  for (const auto& [name, record] : m_patternCounts)
    if (!record.nested) count += record.count;
  return count;
}

// Returns the copies a pattern adds, without the seed itself. A null or non-pattern feature gives
// 0 before the pointer is used, which also ends the recursion at ordinary seeds.
int FeatureCounter::CountPattern(Morvhost::IFeature* pattern) {
  const PatternKind kind = KindOf(CounterFeatureText(pattern, &Morvhost::IFeature::GetTypeName2));
  if (kind == PatternKind::None) return 0;
  CComPtr<IDispatch> definition;
  pattern->GetDefinition(&definition);
  const CString name = CounterFeatureText(pattern, &Morvhost::IFeature::GetName);
  // Meeting a pattern again flags it as nested, and the final sum leaves it out because its count
  // is already a factor in the outer product. A pattern first reached as a seed is stored
  // unflagged and gets the flag when the pass comes to it.
  if (auto known = m_patternCounts.find(name); known != m_patternCounts.end()) {
    known->second.nested = true;
    if (known->second.count != -1) return known->second.count;
  }

  std::vector<CComPtr<Morvhost::IFeature>> seeds;
  // Declared ahead of both switches: the first reads seeds through these pointers, the second
  // instance counts. A mirror needs its data for the seeds alone.
  CComQIPtr<Morvhost::ILinearPatternFeatureData> linear;
  CComQIPtr<Morvhost::ICircularPatternFeatureData> circular;
  CComQIPtr<Morvhost::ITablePatternFeatureData> table;
  CComQIPtr<Morvhost::ISketchPatternFeatureData> sketch;
  CComQIPtr<Morvhost::ICurvePatternFeatureData> curve;
  switch (kind) {
    case PatternKind::Linear: linear = definition; seeds = SeedsOf(linear.p); break;
    case PatternKind::Circular: circular = definition; seeds = SeedsOf(circular.p); break;
    case PatternKind::Mirror:
      seeds = SeedsOf(CComQIPtr<Morvhost::IMirrorPatternFeatureData>(definition).p);
      break;
    case PatternKind::Table: table = definition; seeds = SeedsOf(table.p); break;
    case PatternKind::Sketch: sketch = definition; seeds = SeedsOf(sketch.p); break;
    case PatternKind::Curve: curve = definition; seeds = SeedsOf(curve.p); break;
    case PatternKind::None: break;
  }

  int running = 0;
  for (const auto& seed : seeds) {
    if (!seed) continue;
    CComPtr<Morvhost::IFeature> owner;
    seed->GetOwnerFeature(&owner);
    // A seed counts through its owner, never through its own name.
    if (CounterFeatureText(owner, &Morvhost::IFeature::GetName).CompareNoCase(m_countedName) == 0 && running == 0)
      running = 1;
    // The 1 is set only while the total is 0, so several seeds with the same owner are not counted
    // again. A seed that is itself a pattern adds its copies.
    running += CountPattern(seed);
  }

  long a = 0, b = 0, skipped = 0;
  int product = running;
  switch (kind) {
    case PatternKind::Linear: {
      short seedOnly = 0;
      if (linear) {
        linear->GetD1TotalInstances(&a);
        linear->GetD2TotalInstances(&b);
        linear->GetSkippedItemCount(&skipped);
        linear->GetD2PatternSeedOnly(&seedOnly);
      }
      const int32_t extra = seedOnly ? int32_t(a) + int32_t(b) - int32_t(skipped) - 1
                                     : int32_t(a) * int32_t(b) - int32_t(skipped) - 1;
      // For a full grid of 4 by 3 with 2 skipped, extra is 12 - 2 - 1 = 9; the seed's own place
      // comes off because GetInstanceCount starts from 1.
      product = running * extra;
      break;
    }
    case PatternKind::Circular:
      if (circular) {
        circular->GetTotalInstances(&a);
        circular->GetSkippedItemCount(&skipped);
      }
      // Six instances with one skipped give 6 - 1 - 1 = 4 copies, so a feature patterned just once
      // this way counts 5.
      product = running * (int32_t(a) - int32_t(skipped) - 1);
      break;
    // The product stays equal to running: one copy for each seed instance.
    case PatternKind::Mirror: break;
    case PatternKind::Table:
      if (table) table->GetValueCount(&a);
      // Ten values give 10 / 2 - 1 = 4 copies for each seed instance.
      product = running * (int32_t(a) / 2 - 1);
      break;
    case PatternKind::Sketch:
      if (sketch) {
        VARIANT_BOOL access = VARIANT_FALSE;
        sketch->AccessSelections(m_model, &access);
        CComPtr<Morvhost::ISketchPattern> placement;
        if (SUCCEEDED(sketch->GetSketch(&placement)) && placement) placement->GetInstanceCount(sketch, &a);
        sketch->ReleaseSelectionAccess();
      }
      product = running * int32_t(a);
      break;
    case PatternKind::Curve:
      if (curve) {
        curve->GetD1InstanceCount(&a);
        curve->GetD2InstanceCount(&b);
        curve->GetSkippedItemCount(&skipped);
      }
      product = running * (int32_t(a) * int32_t(b) - int32_t(skipped) - 1);
      break;
    case PatternKind::None: break;
  }
  m_patternCounts.emplace(name, PatternCount{product, false});
  return product;
}

}  // namespace Weldment
