#include "SheetMetalBendRuleStep.h"

#include <algorithm>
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
  if (costing) RestoreBends(*costing, 0);
}

void SheetMetalBendRuleStep::RestoreBends(SheetMetalTemplateInterface& costing, int32_t ruleOperation) {
  ForEachBend(*m_body, [&](BendFeature& bend) {
    if (!bend.IsOperationSetByRule()) return;
    if (ruleOperation != 0 && bend.GetOperationId() != ruleOperation) return;
    int32_t id = costing.GetOperationIdByName(bend.GetPreviousOperationName());
    if (id == 0) id = costing.GetDefaultOperation(kDefaultBendOperationKind);
    bend.RestoreOperationFromRule(id);
  });
}

void SheetMetalBendRuleStep::Apply() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body ? m_body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  std::vector<int32_t> ruleIds;
  if (auto ids = costing->GetRuleIdsOfStructure(kBendRuleStructure)) {
    int32_t id = 0;
    while (ids->ReadNext(id)) ruleIds.push_back(id);
  }
  std::sort(ruleIds.begin(), ruleIds.end());
  const bool decimalComma = costing->GetDelimiter() == 1;
  for (int32_t ruleId : ruleIds) {
    if (ruleId < 1) break;
    std::unique_ptr<mvcRuleParametersInfo> parameters = costing->GetRuleParameters(ruleId);
    if (!parameters) continue;
    std::vector<CString> values;
    mvuSplitString(parameters->ParameterValues, u";", values);
    if (values.size() < 2) continue;
    // Only the bounds are numbers; an operation name keeps its commas.
    if (decimalComma) {
      values[0].Replace(u",", u".");
      values[1].Replace(u",", u".");
    }
    const double lower = ParseDouble(values[0]);
    const double upper = ParseDouble(values[1]);
    const double weight = m_body->GetStockWeight(false, nullptr);
    const int32_t operation = values.size() > 2 ? costing->GetOperationIdByName(values[2]) : 0;
    if (!(lower < weight && weight < upper)) {
      // Only what this rule set goes back: another rule that holds keeps its bends.
      RestoreBends(*costing, operation);
      continue;
    }
    if (operation == 0) continue;
    ForEachBend(*m_body, [&](BendFeature& bend) {
      const bool chosenAndPresent = bend.HasUserSelectedOperation() && costing->GetOperation(bend.GetOperationId());
      if (!chosenAndPresent) bend.SetOperationByRule(operation);
    });
  }
}

}  // namespace Weldment
