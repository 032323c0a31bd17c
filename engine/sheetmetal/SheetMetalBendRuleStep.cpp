// The template's weight rules for bend operations (rule structure 11).
#include "SheetMetalBendRuleStep.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "BendFeature.h"
#include "MachiningHelpers.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcRuleParametersInfo.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

constexpr int32_t kBendRuleStructure = 11;
constexpr int32_t kDefaultBendOperationKind = 4;

template <class Visit>
void ForEachBend(SheetMetalBodyInterface& body, Visit visit) {
  for (mvcFeatureInterface* feature : body.GetFeatures())
    if (auto* bend = dynamic_cast<BendFeature*>(feature)) visit(*bend);
}

}  // namespace

void SheetMetalBendRuleStep::Restore() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body ? m_body->GetSheetMetalTemplate() : nullptr;
  if (costing) RestoreBends(*costing);
}

void SheetMetalBendRuleStep::RestoreBends(SheetMetalTemplateInterface& costing) {
  ForEachBend(*m_body, [&](BendFeature& bend) {
    if (!bend.IsOperationSetByRule()) return;
    int32_t id = costing.GetOperationIdByName(bend.GetPreviousOperationName());
    if (id == 0) id = costing.GetDefaultOperation(kDefaultBendOperationKind);
    bend.RestoreOperationFromRule(id);
  });
}

// The first rule (by id) that holds decides. A rule text without bounds and an operation never holds.
// Every rule's values come from one read of the parameter table: a statement per rule made the rules the
// larger part of a recalculation of a body with many bends. A template without bend rules is read no
// further.
int32_t SheetMetalBendRuleStep::RuleOperation(SheetMetalTemplateInterface& costing) {
  std::vector<int32_t> ruleIds;
  if (auto ids = costing.GetRuleIdsOfStructure(kBendRuleStructure)) {
    int32_t id = 0;
    while (ids->ReadNext(id)) ruleIds.push_back(id);
  }
  std::sort(ruleIds.begin(), ruleIds.end());
  // An id below 1 ends the rules, and sorted it comes first.
  if (ruleIds.empty() || ruleIds.front() < 1) return 0;
  // A rule's values are its first parameter row, as the by-rule read finds it.
  std::unordered_map<int32_t, CString> valuesOf;
  if (auto reader = costing.GetAllRuleParameters()) {
    mvcRuleParametersInfo parameters;
    while (reader->ReadNext(parameters))
      if (std::binary_search(ruleIds.begin(), ruleIds.end(), parameters.RuleID))
        valuesOf.try_emplace(parameters.RuleID, parameters.ParameterValues);
  }
  const bool decimalComma = costing.GetDelimiter() == 1;
  const double weight = m_body->GetStockWeight(false, nullptr);
  std::vector<CString> values;
  for (int32_t ruleId : ruleIds) {
    auto found = valuesOf.find(ruleId);
    if (found == valuesOf.end()) continue;
    mvuSplitString(found->second, u";", values);
    if (values.size() < 3) continue;
    // Only the bounds are numbers; an operation name keeps its commas.
    if (decimalComma) {
      values[0].Replace(u",", u".");
      values[1].Replace(u",", u".");
    }
    const double lower = ParseDouble(values[0]);
    const double upper = ParseDouble(values[1]);
    if (!(lower < weight && weight < upper)) continue;
    if (const int32_t operation = costing.GetOperationIdByName(values[2])) return operation;
  }
  return 0;
}

// With none holding, every bend a rule had set goes back.
void SheetMetalBendRuleStep::Apply() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body ? m_body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  const int32_t operation = RuleOperation(*costing);
  if (operation == 0) {
    RestoreBends(*costing);
    return;
  }
  ForEachBend(*m_body, [&](BendFeature& bend) {
    const bool chosenAndPresent = bend.HasUserSelectedOperation() && costing->GetOperation(bend.GetOperationId());
    if (!chosenAndPresent) bend.SetOperationByRule(operation);
  });
}

void SheetMetalBendRuleStep::Run() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body ? m_body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  const int32_t operation = RuleOperation(*costing);
  std::map<CString, int32_t> savedIds;
  auto savedId = [&](const CString& name) {
    auto [at, fresh] = savedIds.try_emplace(name, 0);
    if (fresh) at->second = costing->GetOperationIdByName(name);
    return at->second;
  };
  auto takesRule = [&](BendFeature& bend, int32_t current) {
    return operation != 0 && !(bend.HasUserSelectedOperation() && costing->GetOperation(current));
  };
  ForEachBend(*m_body, [&](BendFeature& bend) {
    if (bend.IsOperationSetByRule()) {
      const int32_t saved = savedId(bend.GetPreviousOperationName());
      const int32_t restored = saved != 0 ? saved : costing->GetDefaultOperation(kDefaultBendOperationKind);
      // Given back and taken again, it would end where it is: its saved name found and the rule's operation.
      if (saved != 0 && bend.GetOperationId() == operation && takesRule(bend, restored)) return;
      bend.RestoreOperationFromRule(restored);
      if (takesRule(bend, restored)) bend.SetOperationByRule(operation);
      return;
    }
    if (takesRule(bend, bend.GetOperationId())) bend.SetOperationByRule(operation);
  });
}

}  // namespace Weldment
