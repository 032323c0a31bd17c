// The template's weight rules for bend operations (rule structure 11).
#include "SheetMetalBendRuleStep.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "BendFeature.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalRuleRows.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcRuleParametersInfo.h"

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

namespace {

// The template's rules read for the bends alone: every rule's values in one read of the parameter table
// (a statement per rule made the rules the larger part of a recalculation of a body with many bends).
class TemplateBendRules final : public BendRuleSource {
 public:
  TemplateBendRules(SheetMetalTemplateInterface& costing, SheetMetalBodyInterface& body)
      : m_costing(costing), m_body(body) {}
  std::vector<int32_t> RuleIdsOf(int32_t structure) override {
    std::vector<int32_t> ruleIds;
    if (auto ids = m_costing.GetRuleIdsOfStructure(structure)) {
      int32_t id = 0;
      while (ids->ReadNext(id)) ruleIds.push_back(id);
    }
    return ruleIds;
  }
  const SheetMetalRuleValues& ValuesOf(int32_t ruleId) override {
    if (!m_read) ReadParameters();
    auto [at, fresh] = m_values.try_emplace(ruleId);
    if (!fresh) return at->second;
    if (auto found = m_parameters.find(ruleId); found != m_parameters.end())
      at->second = SheetMetalRuleValues::Split(found->second, m_decimalComma);
    return at->second;
  }
  double StockWeight() override { return m_body.GetStockWeight(false, nullptr); }

 private:
  // A rule's values are its first parameter row, as the by-rule read finds it.
  void ReadParameters() {
    m_read = true;
    if (auto reader = m_costing.GetAllRuleParameters()) {
      mvcRuleParametersInfo parameters;
      while (reader->ReadNext(parameters)) m_parameters.try_emplace(parameters.RuleID, parameters.ParameterValues);
    }
    m_decimalComma = m_costing.GetDelimiter() == 1;
  }
  SheetMetalTemplateInterface& m_costing;
  SheetMetalBodyInterface& m_body;
  bool m_read = false;
  bool m_decimalComma = false;
  std::unordered_map<int32_t, CString> m_parameters;
  std::unordered_map<int32_t, SheetMetalRuleValues> m_values;
};

}  // namespace

// The first rule (by id) that holds decides. A rule text without bounds and an operation never holds.
int32_t SheetMetalBendRuleStep::RuleOperation(SheetMetalTemplateInterface& costing, BendRuleSource& rules) {
  std::vector<int32_t> ruleIds = rules.RuleIdsOf(kBendRuleStructure);
  std::sort(ruleIds.begin(), ruleIds.end());
  // An id below 1 ends the rules, and sorted it comes first.
  if (ruleIds.empty() || ruleIds.front() < 1) return 0;
  const double weight = rules.StockWeight();
  for (int32_t ruleId : ruleIds) {
    const SheetMetalRuleValues& rule = rules.ValuesOf(ruleId);
    if (rule.values.size() < 3) continue;
    if (!(rule.lower < weight && weight < rule.upper)) continue;
    if (const int32_t operation = costing.GetOperationIdByName(rule.values[2])) return operation;
  }
  return 0;
}

// With none holding, every bend a rule had set goes back.
void SheetMetalBendRuleStep::Apply() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body ? m_body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  TemplateBendRules rules(*costing, *m_body);
  const int32_t operation = RuleOperation(*costing, rules);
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
  TemplateBendRules rules(*costing, *m_body);
  RunOn(*costing, RuleOperation(*costing, rules));
}

void SheetMetalBendRuleStep::Run(BendRuleSource& rules) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body ? m_body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  RunOn(*costing, RuleOperation(*costing, rules));
}

void SheetMetalBendRuleStep::RunOn(SheetMetalTemplateInterface& costing, int32_t operation) {
  std::map<CString, int32_t> savedIds;
  auto savedId = [&](const CString& name) {
    auto [at, fresh] = savedIds.try_emplace(name, 0);
    if (fresh) at->second = costing.GetOperationIdByName(name);
    return at->second;
  };
  auto takesRule = [&](BendFeature& bend, int32_t current) {
    return operation != 0 && !(bend.HasUserSelectedOperation() && costing.GetOperation(current));
  };
  ForEachBend(*m_body, [&](BendFeature& bend) {
    if (bend.IsOperationSetByRule()) {
      const int32_t saved = savedId(bend.GetPreviousOperationName());
      const int32_t restored = saved != 0 ? saved : costing.GetDefaultOperation(kDefaultBendOperationKind);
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
