// Hole operation rules of the machined body's template: a rule adds a further drilling step (boring,
// counterboring, reaming) to every costed hole whose size tolerance, as annotated in the host model, meets
// the rule's range. The tolerance is read from the model's dimension annotations on the hole's faces.
#include "MachiningBodyRules.h"

#include <algorithm>

#include "EngineAccessors.h"
#include "MachiningBody.h"
#include "MachiningHelpers.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "PartDoc.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvcRuleStructureInfo.h"
#include "mvmHoleFeature.h"
#include "mvmPatternedHole.h"
#include "mvuUnitConversion.h"

#include "host/AnnotationInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

namespace {

// Ids of the engine words that the third value of a hole rule is compared with; HoleRuleToolType
// turns the matching word into a tool type.
constexpr uint32_t kHoleRuleReamingText = 3586;
constexpr uint32_t kHoleRuleCounterboringText = 3585;
constexpr uint32_t kHoleRuleBoringText = 3584;
// An annotation counts for a hole when its GetType gives one of these two values; GetHoleTolerance
// passes over the others.
constexpr long kHoleRuleSizeType = 7;
constexpr long kHoleRuleDiameterType = 15;
constexpr long kHoleRuleUnusedTolerance = 8;

// Copies a host array into owning pointers. A variant that is not exactly an array of dispatch
// pointers gives an empty list, so callers need no check of their own. An element may still be
// null, which is why callers test the result of each interface query.
std::vector<CComPtr<IDispatch>> HoleRuleItems(const VARIANT& list) {
  std::vector<CComPtr<IDispatch>> items;
  if (list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return items;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  // Both bounds are inclusive: 0 and 2 read three elements. The preset upper bound of -1 keeps the
  // loop from running when the bounds cannot be read.
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &item))) items.push_back(item);
  }
  return items;
}

// Gives the tool type of the operation word, compared without regard to case. A word that matches
// none of the texts gives 0, which AddHoleRuleOperation hands on to the drill lookup.
int32_t HoleRuleToolType(const CString& text) {
  const std::pair<uint32_t, int32_t> texts[] = {
      {kHoleRuleReamingText, 3}, {kHoleRuleCounterboringText, 5}, {kHoleRuleBoringText, 4}};
  for (const auto& [id, type] : texts) {
    const CString word = LoadEngineText(id);
    // A text that failed to load must not match an empty rule value, hence the test for an empty
    // word.
    if (!word.IsEmpty() && text.CompareNoCase(word) == 0) return type;
  }
  return 0;
}

}  // namespace

// Goes through the hole rules one at a time: a rule whose values changed since they were cached
// first loses its steps on all holes, then it is applied to the body's own holes and to the
// members of the patterns. holeRuleCache keeps the values a rule was last applied with.
void MachiningBodyRules::ApplyHoleOperationRules() {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return;
  for (int32_t id : RuleIdsOfKind(kHoleOperation)) {
    std::vector<CString> values;
    if (!ReadRuleValues(id, values) || !AreRuleNumbersValid(kHoleOperation, id, values)) continue;
    if (auto cached = body.holeRuleCache.find(id); cached != body.holeRuleCache.end()) {
      const std::vector<CString>& before = cached->second;
      bool same = before.size() == values.size();
      // The values are compared as text, so "10" and "10.0" count as a change. The loop stops at
      // the first difference.
      for (size_t i = 0; same && i < values.size(); ++i) same = before[i].CompareNoCase(values[i]) == 0;
      // This erases the cache entry that `cached` and `before` refer to, so neither may be used
      // after it. It also clears the way for the emplace below, which does not overwrite an
      // existing entry.
      if (!same) RemoveHoleRule(id);
    }
    bool added = ApplyHoleRuleToHoles(values, id, BodyHoles());
    for (mvmPatternedHoleInterface* item : body.patternedHoles) {
      auto* pattern = dynamic_cast<mvmPatternedHole*>(item);
      if (!pattern) continue;
      std::vector<mvmHoleFeature*> members;
      pattern->GetHoles(members);
      // The call stands alone in the condition so that each pattern is worked on; joining it to
      // `added` with a short-circuiting "or" would skip the patterns after the first success.
      if (ApplyHoleRuleToHoles(values, id, members)) added = true;
    }
    // A rule that added no step is not cached, and PruneHoleOperationRules looks at cached rules
    // alone.
    if (added) body.holeRuleCache.emplace(id, values);
  }
}

// Takes the rule's steps off the given holes, or off all holes of the body and its patterns when
// `holes` is null. The cache entry goes in both cases. The row ids are gathered before the first
// removal, since removing changes what the hole would list.
void MachiningBodyRules::RemoveHoleRule(int32_t ruleId, const std::vector<mvmHoleFeature*>* holes) {
  const std::vector<mvmHoleFeature*> all = holes ? *holes : AllHoles();
  for (mvmHoleFeature* hole : all) {
    std::vector<int32_t> rows;
    hole->GetAdditionalRowIdsOfRule(ruleId, rows);
    for (int32_t row : rows) hole->RemoveAdditionalOperation(row);
  }
  body.holeRuleCache.erase(ruleId);
}

// Takes back the steps of cached rules that the template no longer holds.
void MachiningBodyRules::PruneHoleOperationRules() {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return;
  std::vector<int32_t> ids;
  if (mvmReader<mvcRuleStructureInfo> reader = rules->GetRulesOfStructure(kHoleOperation))
    while (std::unique_ptr<mvcRuleStructureInfo> rule = reader->GetNext()) ids.push_back(rule->id);
  // The ids are gathered first because RemoveHoleRule erases from holeRuleCache, which would
  // invalidate the iterator of a loop still walking it.
  std::vector<int32_t> gone;
  for (const auto& [id, values] : body.holeRuleCache)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) gone.push_back(id);
  for (int32_t id : gone) RemoveHoleRule(id);
}

// Works on one list of holes. The values are the lower bound, the upper bound and the operation
// word; the result is true when at least one hole received a step.
bool MachiningBodyRules::ApplyHoleRuleToHoles(const std::vector<CString>& values, int32_t ruleId,
                                              const std::vector<mvmHoleFeature*>& holes) {
  if (values.size() < 3) return false;
  bool added = false;
  // Two ranges meet when each begins no later than the other ends. With rule bounds 0.05 and 0.20,
  // a tolerance of 0.10 to 0.30 passes (0.05 <= 0.30 and 0.10 <= 0.20), while 0.25 to 0.30 fails
  // because 0.25 > 0.20.
  const double lower = RoundLengthForDisplay(ParseDouble(values[0]));
  const double upper = RoundLengthForDisplay(ParseDouble(values[1]));
  for (mvmHoleFeature* hole : holes) {
    if (!hole || !hole->IsIncluded()) continue;
    std::vector<IDispatch*> faces;
    hole->GetFaces(faces);
    // GetHoleTolerance leaves both at exactly 0.0 when it finds nothing, and the test below takes
    // that for no tolerance. An annotated tolerance of 0 and 0 falls into the same case.
    double first = 0.0, second = 0.0;
    GetHoleTolerance(faces, first, second);
    // The hole hands out one reference per face.
    for (IDispatch* face : faces) face->Release();
    if (first == 0.0 && second == 0.0) {
      // No tolerance on the hole (or none readable): the rule's steps leave it, but not the other holes.
      std::vector<int32_t> rows;
      hole->GetAdditionalRowIdsOfRule(ruleId, rows);
      for (int32_t row : rows) hole->RemoveAdditionalOperation(row);
      continue;
    }
    // The old step goes before the range is tested: if the new tolerance still meets the range the
    // step is added again below, otherwise the hole stays without it.
    if (HoleToleranceChanged(hole, {first, second})) {
      std::vector<int32_t> rows;
      hole->GetAdditionalRowIdsOfRule(ruleId, rows);
      for (int32_t row : rows) hole->RemoveAdditionalOperation(row);
    }
    // The tolerance band meets the rule's range, bounds included, as the user reads both.
    if (lower <= RoundLengthForDisplay(second) && RoundLengthForDisplay(first) <= upper &&
        AddHoleRuleOperation(hole, values[2], ruleId)) {
      // One entry per hole: emptying the cache first made every other hole look unchanged on the next pass,
      // so a changed tolerance there kept the step it no longer earns.
      holeToleranceCache[hole->GetName()] = {first, second};
      added = true;
    }
  }
  return added;
}

// Looks through the model's annotations for a size or diameter dimension that touches one of the
// faces and reads its tolerance. The outputs are written on success alone, so the caller must set
// them beforehand. The faces stay the caller's to release.
void MachiningBodyRules::GetHoleTolerance(const std::vector<IDispatch*>& faces, double& first, double& second) {
  PartDoc* document = body.GetDocument();
  WeldmentPrj* project = PeekWeldmentPrj();
  if (!document || !project) return;
  // The project hands out a reference of its own.
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes that reference over without adding one; a plain assignment would add a second and
  // the first would never be released.
  app.Attach(project->GetHostApplication());
  if (!app) return;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  CComQIPtr<Morvhost::IModelDocAnnotations> annotated(model.p);
  if (!annotated) return;
  CComPtr<Morvhost::IAnnotationManager> manager;
  if (FAILED(annotated->GetAnnotationManager(&manager)) || !manager) return;
  CComPtr<IDispatch> dataSet;
  CComBSTR all(u"");
  if (FAILED(manager->GetDataSet(all, -1, &dataSet)) || !dataSet) return;
  CComQIPtr<Morvhost::IAnnotationList> list(dataSet);
  if (!list) return;
  CComVariant items;
  if (FAILED(list->GetItems(&items))) return;
  // Faces that do not offer the face interface are left out. If none remain, no annotation can
  // match and the outputs stay as they were.
  std::vector<CComPtr<Morvhost::IFace2>> holeFaces;
  for (IDispatch* face : faces)
    if (CComQIPtr<Morvhost::IFace2> host(face); host) holeFaces.emplace_back(host.p);
  for (const CComPtr<IDispatch>& item : HoleRuleItems(items)) {
    CComQIPtr<Morvhost::IDimensionItem> dimension(item);
    if (!dimension) continue;
    CComPtr<Morvhost::IAnnotatedObject> object;
    if (FAILED(dimension->GetFeatureObject(&object)) || !object) continue;
    CComVariant itemFaces;
    if (FAILED(object->GetFaces(&itemFaces))) continue;
    // One face shared by the annotation and the hole is enough. The host decides whether two faces
    // are the same; the pointers are not compared.
    bool touches = false;
    for (const CComPtr<IDispatch>& other : HoleRuleItems(itemFaces)) {
      CComQIPtr<Morvhost::IFace2> otherFace(other);
      for (const CComPtr<Morvhost::IFace2>& face : holeFaces) {
        VARIANT_BOOL same = VARIANT_FALSE;
        if (otherFace && SUCCEEDED(face->IsSame(otherFace, &same)) && same == VARIANT_TRUE) touches = true;
      }
    }
    long type = 0;
    // The touch test comes first, so the type is asked only of annotations that lie on the hole.
    if (!touches || FAILED(object->GetType(&type)) || (type != kHoleRuleSizeType && type != kHoleRuleDiameterType))
      continue;
    CComQIPtr<Morvhost::IDimensionTolerance> tolerance(item);
    if (!tolerance || CComQIPtr<Morvhost::ILimitTolerance>(item)) continue;
    long kind = 0;
    if (FAILED(tolerance->GetKind(&kind)) || kind == kHoleRuleUnusedTolerance) continue;
    // Read into locals so that a failed call cannot leave half a result in the outputs. The search
    // goes on after a match, so with several fitting annotations the last one counts.
    double a = 0.0, b = 0.0;
    if (SUCCEEDED(tolerance->GetValues(&a, &b))) {
      first = a;
      second = b;
    }
  }
}

// A hole without a cached tolerance counts as unchanged. The values are compared exactly: cached
// 0.1 and 0.2 against 0.1 and 0.25 is a change at the second value.
bool MachiningBodyRules::HoleToleranceChanged(mvmHoleFeature* hole, const std::vector<double>& values) {
  if (!hole) return false;
  auto cached = holeToleranceCache.find(hole->GetName());
  if (cached == holeToleranceCache.end()) return false;
  for (size_t i = 0; i < values.size(); ++i)
    if (i >= cached->second.size() || cached->second[i] != values[i]) return true;
  return false;
}

// Looks up the drill row for the hole's material, tool type and diameter and adds it as a step
// marked with the rule's id, by which the step is found again for removal. False means that no
// step was added, and the caller then caches no tolerance.
bool MachiningBodyRules::AddHoleRuleOperation(mvmHoleFeature* hole, const CString& text, int32_t ruleId) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules || !hole) return false;
  // The hole's diameter in the template's unit: the drill rows are written in it, whatever the user reads.
  double diameter = 0.0;
  int32_t units = -1;
  if (body.GetTemplateUnits(units)) {
    // GetDiameter is in metres. A diameter of 0.0127 becomes 12.7 for a millimetre template (units
    // 1) and 0.5 for an inch template (units 0).
    if (units == 1) diameter = mvuConvertLength(2, 0, hole->GetDiameter());
    if (units == 0) diameter = mvuConvertLength(2, 3, hole->GetDiameter());
  }
  std::unique_ptr<mvmDrillMachineCostInfo> row =
      rules->FindDrillCostBelowDiameter(body.stockMaterial.GetMaterialId(), HoleRuleToolType(text), diameter, false);
  if (!row) return false;
  hole->AddAdditionalOperation(row->id, ruleId);
  return true;
}

}  // namespace Weldment
