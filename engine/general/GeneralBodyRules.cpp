// The template rules of a general body: conditions on the material, the weight or the largest size, and
// actions that add a custom operation, set the markup, or add a fixed or percentage cost. A pass first
// drops what rules that changed or went had made, then applies every rule again; applying twice changes
// nothing more.
//
// Rule words (the cost and markup bases) are compared with the engine's language texts, as the rule editor
// writes them.
#include "GeneralBody.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "MachiningHelpers.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "TemplateErrorException.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// The base words of markups and percentage costs.
constexpr uint32_t kGeneralRuleTotalCostText = 3524;
constexpr uint32_t kGeneralRuleMaterialCostText = 3530;
// One tolerance serves two scales. For costs it is an amount; for the markup it is compared with a
// fraction, where 0.001 means a tenth of a percentage point: 0.15 and 0.1505 count as the same,
// 0.15 and 0.152 do not.
constexpr double kRuleSameAmount = 0.001;

// None marks a structure this code does not handle; its condition does not hold and ApplyRules
// passes over it.
enum class GeneralRuleCondition { Material, Weight, Size, None };
enum class GeneralRuleAction { Operation, MarkUp, FixedCost, PercentageCost, None };

struct GeneralRuleKind {
  GeneralRuleCondition condition;
  GeneralRuleAction action;
};

// Splits a template's structure number into what is tested and what is done, three conditions for
// each of four actions. RevalidateRules and RevalidateOperationRules list the same numbers by
// hand, so a structure added here has to be added there too, or its results are applied but not
// checked again.
GeneralRuleKind GeneralRuleKindOf(int32_t structure) {
  switch (structure) {
    case 1: return {GeneralRuleCondition::Material, GeneralRuleAction::Operation};
    case 14: return {GeneralRuleCondition::Weight, GeneralRuleAction::Operation};
    case 18: return {GeneralRuleCondition::Size, GeneralRuleAction::Operation};
    case 2: return {GeneralRuleCondition::Material, GeneralRuleAction::MarkUp};
    case 15: return {GeneralRuleCondition::Weight, GeneralRuleAction::MarkUp};
    case 19: return {GeneralRuleCondition::Size, GeneralRuleAction::MarkUp};
    case 12: return {GeneralRuleCondition::Material, GeneralRuleAction::FixedCost};
    case 16: return {GeneralRuleCondition::Weight, GeneralRuleAction::FixedCost};
    case 20: return {GeneralRuleCondition::Size, GeneralRuleAction::FixedCost};
    case 13: return {GeneralRuleCondition::Material, GeneralRuleAction::PercentageCost};
    case 17: return {GeneralRuleCondition::Weight, GeneralRuleAction::PercentageCost};
    case 21: return {GeneralRuleCondition::Size, GeneralRuleAction::PercentageCost};
    default: return {GeneralRuleCondition::None, GeneralRuleAction::None};
  }
}

// Inside a pass the words are loaded once for all its rules.
bool GeneralRuleIsWord(const CString& text, uint32_t id, TemplateRuleSnapshot* pass) {
  const CString word = pass ? pass->EngineText(id) : LoadEngineText(id);
  // An empty engine text matches nothing; without this test a missing text would equal an empty
  // parameter and select a base by accident.
  return !word.IsEmpty() && text.CompareNoCase(word) == 0;
}

// The rule's parameters: its first parameter row split at ";" without empty parts; with the decimal-comma
// delimiter the two bounds take "." for ",". Inside a pass the rows come from its snapshot.
std::vector<CString> GeneralRuleParameters(MachiningTemplateInterface& machiningTemplate, TemplateRuleSnapshot* pass,
                                           int32_t ruleId) {
  std::vector<CString> parameters;
  // Outside a pass this pointer keeps the row alive while row points into it; inside a pass it
  // stays empty and the row belongs to the snapshot.
  std::unique_ptr<mvcRuleParametersInfo> read;
  const mvcRuleParametersInfo* row = nullptr;
  if (pass) {
    row = pass->Parameters(ruleId);
  } else {
    read = machiningTemplate.GetRuleParameters(ruleId);
    row = read.get();
  }
  // A rule without a parameter row gives an empty list. Callers test the size before they index,
  // so such a rule counts as one whose condition does not hold.
  if (!row) return parameters;
  mvuSplitString(row->ParameterValues, u";", parameters);
  if ((pass ? pass->Delimiter() : machiningTemplate.GetDelimiter()) == 1) {
    // With delimiter 1, "1,5;20,0;Paint" becomes "1.5", "20.0" and "Paint". Parts after the second
    // keep their commas.
    for (size_t i = 0; i < parameters.size() && i < 2; ++i) parameters[i].Replace(u",", u".");
  }
  return parameters;
}

// The order of the ids matters to callers: RevalidateMarkUpRules compares the markup's rule with
// the first id, and ApplyRules applies the rules in this order.
std::vector<int32_t> GeneralRuleIdsOf(MachiningTemplateInterface& machiningTemplate, TemplateRuleSnapshot* pass,
                                      int32_t structure) {
  if (pass) return pass->IdsOfKind(structure);
  std::vector<int32_t> ids;
  if (auto reader = machiningTemplate.GetRulesOfStructure(structure)) {
    while (std::unique_ptr<mvcRuleStructureInfo> rule = reader->GetNext()) ids.push_back(rule->id);
  }
  return ids;
}

// Callers take 0 to mean that the template no longer has the rule.
int32_t GeneralRuleStructureOf(MachiningTemplateInterface& machiningTemplate, TemplateRuleSnapshot* pass,
                               int32_t ruleId) {
  return pass ? pass->KindOf(ruleId) : machiningTemplate.GetRuleStructure(ruleId);
}

CString GeneralRuleNameOf(MachiningTemplateInterface& machiningTemplate, TemplateRuleSnapshot* pass, int32_t ruleId) {
  return pass ? pass->NameOf(ruleId) : machiningTemplate.GetRuleName(ruleId);
}

}  // namespace

// The first two parameters hold the condition: class and material name, or a lower and an upper
// bound. Both names must match, ignoring case. Both bounds are exclusive, so with "5;10" a weight
// of 5 or 10 fails and 7 holds.
bool GeneralBody::RuleConditionHolds(int32_t structure, const std::vector<CString>& parameters) {
  if (parameters.size() < 2) return false;
  switch (GeneralRuleKindOf(structure).condition) {
    case GeneralRuleCondition::Material:
      return parameters[0].CompareNoCase(stockMaterial.GetClassName()) == 0 &&
             parameters[1].CompareNoCase(stockMaterial.GetMaterialName()) == 0;
    case GeneralRuleCondition::Weight: {
      const double weight = GetStockWeight(false, nullptr);
      return weight > ParseDouble(parameters[0]) && weight < ParseDouble(parameters[1]);
    }
    case GeneralRuleCondition::Size: {
      const double size = GetLargestSize();
      return size > ParseDouble(parameters[0]) && size < ParseDouble(parameters[1]);
    }
    default:
      return false;
  }
}

// The amount of a cost rule: p2, or p2 per cent of the base p3 names. A percentage rule without its base
// word costs 0.
double GeneralBody::RuleCostAmount(const std::vector<CString>& parameters, bool percentage) {
  // Parameters 0 and 1 belong to the condition, so the amount is the third part and a percentage's
  // base word the fourth.
  if (parameters.size() < 3) return 0.0;
  const double value = ParseDouble(parameters[2]);
  if (!percentage) return value;
  if (parameters.size() != 4) return 0.0;
  // Manufacturing cost is the base for any fourth part that is neither of the two words below.
  // With a value of 10 and the material word, a material cost of 250 gives 10 * 250 / 100 = 25.
  double base = GetManufacturingCost();
  if (GeneralRuleIsWord(parameters[3], kGeneralRuleTotalCostText, PassRules())) base = GetTotalCost(false, nullptr);
  if (GeneralRuleIsWord(parameters[3], kGeneralRuleMaterialCostText, PassRules())) base = GetMaterialCost();
  return value * base / 100.0;
}

// ---- Re-validation ----

void GeneralBody::RevalidateRules() {
  if (!templ) return;
  // The guard has a name so that it lives to the end of the method; the helpers below reach the
  // pass's snapshot through PassRules() and read the template directly when that returns null.
  const TemplateRulePass once(rulePass, templ);
  try {
    // Operations, markup and fixed costs are brought up to date first. Percentage costs come last
    // because RuleCostAmount takes their base from the body's costs at the moment of the call.
    for (int32_t structure : {14, 1, 18}) RevalidateOperationRules(structure);
    if (markUpRuleId != 0) {
      for (int32_t structure : {2, 15, 19}) RevalidateMarkUpRules(structure);
    }
    for (int32_t structure : {12, 16, 20}) RevalidateCostRules(structure, false);
    for (int32_t structure : {13, 17, 21}) RevalidateCostRules(structure, true);
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now leaves the rules' results as they are.
  }
}

// Drops operations whose rule has gone from the template or now names a different operation. It
// does not test the rule's condition; ApplyOperationRule does that.
void GeneralBody::RevalidateOperationRules(int32_t structure) {
  const std::vector<int32_t> own = GeneralRuleIdsOf(*templ, PassRules(), structure);
  bool othersHaveRules = false;
  for (int32_t other : {14, 1, 18}) {
    if (other != structure && !GeneralRuleIdsOf(*templ, PassRules(), other).empty()) othersHaveRules = true;
  }
  std::vector<CustomOperationInterface*> gone;
  for (CustomOperationInterface* operation : customOperations) {
    // An operation with neither a rule id nor the rule flag was not made by a rule and is left
    // alone.
    if (operation->GetRuleId() == 0 && !operation->IsRuleApplied()) continue;
    const int32_t ruleStructure = GeneralRuleStructureOf(*templ, PassRules(), operation->GetRuleId());
    if (ruleStructure != structure && ruleStructure != 0) {
      if (!othersHaveRules) gone.push_back(operation);
      continue;
    }
    // A rule that has gone reports structure 0, gets past the test above and is caught here,
    // because its id is not among this structure's rules.
    if (std::find(own.begin(), own.end(), operation->GetRuleId()) == own.end()) {
      gone.push_back(operation);
      continue;
    }
    // The third part names the operation the rule adds. If the rule read "2;8;Paint" and now reads
    // "2;8;Coat", the operation described as Paint goes, and ApplyRules can add the new one.
    const std::vector<CString> parameters = GeneralRuleParameters(*templ, PassRules(), operation->GetRuleId());
    if (parameters.size() < 3 || parameters[2].CompareNoCase(operation->GetDescription()) != 0) {
      gone.push_back(operation);
    }
  }
  // Removal waits until the loop over customOperations is done, so the list is not changed while
  // it is being walked.
  for (CustomOperationInterface* operation : gone) RemoveCustomOperation(operation);
}

void GeneralBody::RevalidateMarkUpRules(int32_t structure) {
  if (markUpRuleId == 0) return;
  const int32_t ruleStructure = GeneralRuleStructureOf(*templ, PassRules(), markUpRuleId);
  // A markup from another structure is left to the call for that structure. Structure 0 goes on,
  // so that the markup of a deleted rule is cleared below.
  if (ruleStructure != structure && ruleStructure != 0) return;
  const std::vector<int32_t> ids = GeneralRuleIdsOf(*templ, PassRules(), structure);
  // Only the first rule of the structure keeps its markup here: with rules 4 and 9, a markup set
  // by 9 is cleared, and ApplyRules decides afresh.
  if (ids.empty() || ids.front() != markUpRuleId) {
    ClearMarkUp();
    return;
  }
  // The parameter is in per cent, the body's markup a fraction. A rule value of 15 gives 0.15;
  // against a body value of 0.20 the difference of 0.05 exceeds the tolerance and the link to the
  // rule is cut, while the markup itself stays.
  const std::vector<CString> parameters = GeneralRuleParameters(*templ, PassRules(), markUpRuleId);
  // The user changed the markup the rule had set: it is the user's now.
  if (parameters.size() >= 3 && std::fabs(ParseDouble(parameters[2]) / 100.0 - GetMarkUpPercent()) > kRuleSameAmount) {
    markUpRuleId = 0;
  }
}

// Removes costs whose rule has gone and recomputes the others of this structure. An item's id is
// the id of the rule that made it. Items of other structures are passed over until their own call,
// and the condition is left to ApplyCostRule.
void GeneralBody::RevalidateCostRules(int32_t structure, bool percentage) {
  for (auto it = ruleCostOperations.begin(); it != ruleCostOperations.end();) {
    CostCustomOperation* item = *it;
    const int32_t ruleStructure = GeneralRuleStructureOf(*templ, PassRules(), item->GetId());
    if (ruleStructure == 0) {
      // erase returns the next position, so this branch must not advance the iterator again. The
      // list owns its items, which is why the removed one is deleted here through the saved
      // pointer.
      it = ruleCostOperations.erase(it);
      delete item;
      continue;
    }
    // An overridden cost is kept, even when the rule's amount has changed since.
    if (ruleStructure == structure && !item->IsCostOverridden()) {
      const std::vector<CString> parameters = GeneralRuleParameters(*templ, PassRules(), item->GetId());
      if (parameters.size() >= 3) {
        const double amount = RuleCostAmount(parameters, percentage);
        if (std::fabs(amount - item->GetCost()) > kRuleSameAmount) item->SetCost(amount);
      }
    }
    ++it;
  }
}

// ---- Application ----

void GeneralBody::ApplyRules() {
  if (!templ) return;
  const TemplateRulePass once(rulePass, templ);
  try {
    std::vector<int32_t> structures;
    if (TemplateRuleSnapshot* pass = PassRules()) {
      structures = pass->KindsInTableOrder();
    } else if (auto reader = templ->GetRules()) {
      while (std::unique_ptr<mvcRuleStructureInfo> rule = reader->GetNext()) structures.push_back(rule->structure);
    }
    // Every rule of a structure is applied when the first of them is read; applying a structure again
    // would change nothing more, so each structure is applied once, in the order its first rule comes.
    std::vector<int32_t> applied;
    // For structures 2, 14, 2, 30 in table order, all rules of 2 are applied, then all of 14; the
    // second 2 is skipped as done and 30 as unknown.
    for (int32_t structure : structures) {
      const GeneralRuleKind kind = GeneralRuleKindOf(structure);
      if (kind.action == GeneralRuleAction::None) continue;
      if (std::find(applied.begin(), applied.end(), structure) != applied.end()) continue;
      applied.push_back(structure);
      for (int32_t id : GeneralRuleIdsOf(*templ, PassRules(), structure)) {
        const std::vector<CString> parameters = GeneralRuleParameters(*templ, PassRules(), id);
        switch (kind.action) {
          case GeneralRuleAction::Operation: ApplyOperationRule(id, parameters, structure); break;
          case GeneralRuleAction::MarkUp: ApplyMarkUpRule(id, parameters, structure); break;
          case GeneralRuleAction::FixedCost: ApplyCostRule(id, parameters, structure, false); break;
          case GeneralRuleAction::PercentageCost: ApplyCostRule(id, parameters, structure, true); break;
          default: break;
        }
      }
    }
  } catch (const TemplateErrorException&) {
    // The rules applied so far stay; the next pass takes up the rest.
  }
}

void GeneralBody::ApplyOperationRule(int32_t ruleId, const std::vector<CString>& parameters, int32_t structure) {
  if (parameters.size() < 3) return;
  // The rule id links an operation to its rule, so there is at most one search hit to act on: it
  // is removed when the condition fails and left as it is when the condition holds. That makes
  // repeated passes harmless.
  auto made = std::find_if(customOperations.begin(), customOperations.end(),
                           [&](CustomOperationInterface* operation) { return operation->GetRuleId() == ruleId; });
  if (made == customOperations.end()) {
    for (CustomOperationInterface* operation : customOperations) {
      if (operation->IsRuleApplied()) LinkOperationGeometry(operation);
    }
  }
  if (!RuleConditionHolds(structure, parameters)) {
    if (made != customOperations.end()) RemoveCustomOperation(*made);
    return;
  }
  if (made != customOperations.end()) return;
  // An id of 0 means the template has no operation of that name. The rule then adds nothing, and
  // neither does one whose row or type gives no operation.
  const int32_t rowId = templ->GetCustomOperationId(parameters[2]);
  std::unique_ptr<CustomOperationInfo> row = rowId != 0 ? templ->GetCustomOperation(rowId) : nullptr;
  if (!row) return;
  CustomOperationInterface* operation = CreateTemplateOperation(row->type);
  if (!operation) return;
  FillFromTemplateRow(operation, *row);
  operation->SetRuleApplied(true);
  operation->SetRuleId(ruleId);
  LinkOperationGeometry(operation);
  AddCustomOperation(operation);
  const CString ruleName = GeneralRuleNameOf(*templ, PassRules(), ruleId);
  auto record = std::find_if(ruleRecords.begin(), ruleRecords.end(),
                             [&](const GeneralRuleRecord& entry) { return entry.name == ruleName; });
  // Records are found by rule name, so two rules of the same name share one. insert returns the
  // new position, which is needed because the old end iterator is no longer valid.
  if (record == ruleRecords.end()) record = ruleRecords.insert(ruleRecords.end(), GeneralRuleRecord{ruleName, true, {}});
  record->applied = true;
  // The name is read after the operation has joined the body, so the record holds the name it has
  // there; ReadRuleRecords later matches on exactly this text.
  record->operationNames.insert(operation->GetName());
}

void GeneralBody::ApplyMarkUpRule(int32_t ruleId, const std::vector<CString>& parameters, int32_t structure) {
  const bool holds = RuleConditionHolds(structure, parameters);
  // The rule may set the markup if no rule holds it yet, or if it is still switched on. A rule's
  // markup that was switched off is not turned on again, one set by the user is not replaced, and
  // all four parts must be present.
  if (holds && (markUpApplied || markUpRuleId == 0) && !markUpSetByUser && parameters.size() == 4) {
    markUpApplied = true;
    // The type stays -1 when the fourth part is neither word; 1 stands for the material cost and 0
    // for the total cost.
    int32_t type = -1;
    if (GeneralRuleIsWord(parameters[3], kGeneralRuleMaterialCostText, PassRules())) type = 1;
    if (GeneralRuleIsWord(parameters[3], kGeneralRuleTotalCostText, PassRules())) type = 0;
    markUpType = type;
    // Per cent to fraction: "12.5" is stored as 0.125.
    SetMarkUpPercent(ParseDouble(parameters[2]) / 100.0);
    markUpRuleId = ruleId;
    return;
  }
  // Clears a markup only if this very rule had set it, so a rule that fails does not take away
  // another rule's markup.
  if (markUpRuleId == ruleId && (!holds || !markUpApplied)) ClearMarkUp();
}

void GeneralBody::ApplyCostRule(int32_t ruleId, const std::vector<CString>& parameters, int32_t structure,
                                bool percentage) {
  auto made = std::find_if(ruleCostOperations.begin(), ruleCostOperations.end(),
                           [&](CostCustomOperation* item) { return item->GetId() == ruleId; });
  if (!RuleConditionHolds(structure, parameters)) {
    if (made != ruleCostOperations.end()) {
      // Deleted before the erase, because the iterator can no longer be used afterwards.
      delete *made;
      ruleCostOperations.erase(made);
    }
    return;
  }
  // An existing item is left alone, since RevalidateCostRules is what updates its amount. This
  // keeps a second pass from adding the same cost twice.
  if (made != ruleCostOperations.end() || parameters.size() < 3) return;
  const CString ruleName = GeneralRuleNameOf(*templ, PassRules(), ruleId);
  // The rule id becomes the item's id, by which this method and RevalidateCostRules find the
  // item's rule again. The body owns the item once it is in the list.
  auto* item = new CostCustomOperation(RuleCostAmount(parameters, percentage), ruleName, ruleId);
  item->SetOwner(this);
  ruleCostOperations.push_back(item);
}

}  // namespace Weldment
