// The template's rules over a sheet-metal body: add a custom operation, set its markup, or add a cost.
#include "SheetMetalRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "CostCustomOperation.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "EngineAccessors.h"
#include "MachiningHelpers.h"
#include "SheetMetalBendRuleStep.h"
#include "SheetMetalBody.h"
#include "SheetMetalRuleRows.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcRuleStructureInfo.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// The rule keywords are the engine's language texts, as the template editor writes them.
constexpr UINT kSheetRuleTotalCostText = 3524;
constexpr UINT kSheetRuleMaterialCostText = 3530;

// None stands for structure numbers that no rule here acts on; SheetMetalConditionHolds answers
// false for it.
enum class SheetMetalRuleCondition { Material, Weight, Size, None };

// A structure number codes a condition together with an action: here it gives the condition, and
// ApplyRulesFrom picks the action. Structure 16, for example, is a weight condition here and a
// fixed cost there, so a new number has to be entered in both switches.
SheetMetalRuleCondition ConditionOf(int32_t structure) {
  switch (structure) {
    case 1: case 2: case 12: case 13: return SheetMetalRuleCondition::Material;
    case 14: case 15: case 16: case 17: return SheetMetalRuleCondition::Weight;
    case 18: case 19: case 20: case 21: return SheetMetalRuleCondition::Size;
    default: return SheetMetalRuleCondition::None;
  }
}

CString SheetMetalRuleText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

// The template's rules for one pass: the template's rule rows (kept between passes while the template
// stays as it was) with what a pass asks of the body and the engine once per rule: the body's weight and
// size and the rule keywords, none of which changes while the rules are applied.
class SheetMetalRuleBook {
 public:
  // Reads the template's rows or takes the kept ones, and may throw TemplateErrorException. The
  // entry points build the book before they touch the body, so a failed read leaves the body as it
  // was.
  explicit SheetMetalRuleBook(const std::shared_ptr<SheetMetalTemplateInterface>& costing)
      : m_costing(*costing), m_rows(SheetMetalRuleRows::Of(costing)) {}
  SheetMetalTemplateInterface& Template() { return m_costing; }
  // In the template's order, up to the first id below 1.
  std::vector<int32_t> IdsOf(int32_t structure) const {
    std::vector<int32_t> ids;
    for (const mvcRuleStructureInfo& rule : Rules()) {
      if (rule.structure != structure) continue;
      // The structure is tested first, so a low id under another structure does not end the list.
      // Ids 3, 0, 7 of one structure give just 3.
      if (rule.id < 1) break;
      ids.push_back(rule.id);
    }
    return ids;
  }
  bool HasRulesOf(int32_t structure) const { return !IdsOf(structure).empty(); }
  // 0 when the template has no such rule.
  int32_t StructureOf(int32_t ruleId) const {
    // Callers take the 0 as "the rule is gone", which they treat differently from a rule that
    // moved to another structure.
    const mvcRuleStructureInfo* rule = Find(ruleId);
    return rule ? rule->structure : 0;
  }
  CString NameOf(int32_t ruleId) const {
    const mvcRuleStructureInfo* rule = Find(ruleId);
    return rule ? rule->name : CString();
  }
  const SheetMetalRuleValues& SplitValuesOf(int32_t ruleId) const { return m_rows->ValuesOf(ruleId); }
  const std::vector<CString>& ValuesOf(int32_t ruleId) const { return m_rows->ValuesOf(ruleId).values; }
  const std::vector<mvcRuleStructureInfo>& Rules() const { return m_rows->Rules(); }
  double StockWeight(SheetMetalBody& body) {
    // Asked of the body at the first weight condition and then held for the life of the book, so
    // all weight rules of a pass compare with the same number. A weight of 0 is remembered too.
    if (!m_weight) m_weight = body.GetStockWeight(false, nullptr);
    return *m_weight;
  }
  double SizeMeasure(SheetMetalBody& body) {
    if (!m_size) m_size = body.GetRuleSizeMeasure(0);
    return *m_size;
  }
  const CString& Keyword(UINT id) {
    // The reference handed out stays valid while further keywords are added, because a std::map
    // does not move its elements.
    auto found = m_keywords.find(id);
    if (found == m_keywords.end()) found = m_keywords.emplace(id, SheetMetalRuleText(id)).first;
    return found->second;
  }

 private:
  const mvcRuleStructureInfo* Find(int32_t ruleId) const {
    // With duplicate ids the first row in the template's order wins, for the name as well as for
    // the structure.
    for (const mvcRuleStructureInfo& rule : Rules())
      if (rule.id == ruleId) return &rule;
    return nullptr;
  }
  // A reference, not a share: the entry points hold the shared_ptr in a local declared before the
  // book, so the template outlives it.
  SheetMetalTemplateInterface& m_costing;
  // The share keeps the rows alive even if the thread's store drops them during the pass;
  // references from ValuesOf and Rules depend on it.
  std::shared_ptr<const SheetMetalRuleRows> m_rows;
  std::optional<double> m_weight;
  std::optional<double> m_size;
  std::map<UINT, CString> m_keywords;
};

// The bends' weight rules on the pass's reading: every rule of the structure, as the template lists them.
class BookBendRules final : public BendRuleSource {
 public:
  BookBendRules(SheetMetalRuleBook& book, SheetMetalBody& body) : m_book(book), m_body(body) {}
  std::vector<int32_t> RuleIdsOf(int32_t structure) override {
    // Unlike IdsOf this does not stop at an id below 1: ids 3, 0, 7 come back as all three.
    std::vector<int32_t> ids;
    for (const mvcRuleStructureInfo& rule : m_book.Rules())
      if (rule.structure == structure) ids.push_back(rule.id);
    return ids;
  }
  const SheetMetalRuleValues& ValuesOf(int32_t ruleId) override { return m_book.SplitValuesOf(ruleId); }
  double StockWeight() override { return m_book.StockWeight(m_body); }

 private:
  SheetMetalRuleBook& m_book;
  SheetMetalBody& m_body;
};

bool SheetMetalConditionHolds(SheetMetalBody& body, SheetMetalRuleBook& book, SheetMetalRuleCondition condition,
                              const SheetMetalRuleValues& split) {
  const std::vector<CString>& values = split.values;
  // Values 0 and 1 carry the condition, either class and material name or lower and upper bound. A
  // rule with fewer holds for no body.
  if (values.size() < 2) return false;
  if (condition == SheetMetalRuleCondition::Material) {
    mvcMaterialDataInterface* material = body.GetMaterialData();
    return material && values[0].CompareNoCase(material->GetMaterialClassName()) == 0 &&
           values[1].CompareNoCase(material->GetMaterialName()) == 0;
  }
  if (condition == SheetMetalRuleCondition::Weight) {
    const double weight = book.StockWeight(body);
    // Both bounds are exclusive: with "5;10" a weight of 7.5 holds, while 5 and 10 do not. The
    // size condition below compares the same way.
    return split.lower < weight && weight < split.upper;
  }
  if (condition == SheetMetalRuleCondition::Size) {
    const double size = book.SizeMeasure(body);
    return split.lower < size && size < split.upper;
  }
  return false;
}

// Clearing the rule id matters as much as clearing the percentage: ApplyMarkUpRules lets a rule
// set a markup that is not applied just when this id is 0.
void ResetMarkUp(SheetMetalBody& body) {
  body.SetMarkUpApplied(false);
  body.SetMarkUpType(0);
  body.SetMarkUpPercent(0.0);
  body.SetMarkUpRuleId(0);
}

// The percentage is handed on as a fraction, 0.15 for 15 percent; CheckMarkUpRule compares it in
// the same unit.
void SetMarkUpFromRule(SheetMetalBody& body, int32_t type, double fraction, int32_t ruleId) {
  body.SetMarkUpApplied(true);
  body.SetMarkUpType(type);
  body.SetMarkUpPercent(fraction);
  body.SetMarkUpRuleId(ruleId);
}

double RulePercentOfBase(SheetMetalBody& body, SheetMetalRuleBook& book, const std::vector<CString>& values) {
  // The four values are the two of the condition, the percentage and the keyword of its base. Any
  // other count gives an amount of 0.
  if (values.size() != 4) return 0.0;
  // Manufacturing cost is the base for every keyword that is neither the total-cost nor the
  // material-cost text.
  double base = body.GetManufacturingCost();
  if (values[3].CompareNoCase(book.Keyword(kSheetRuleTotalCostText)) == 0)
    base = body.GetTotalCost(false, nullptr);
  else if (values[3].CompareNoCase(book.Keyword(kSheetRuleMaterialCostText)) == 0)
    base = body.GetMaterialCost();
  // With "0;10;5" followed by the total-cost text and a total of 200 this is 5 * 200 / 100 = 10.
  // The base is the body's cost at the time of the call.
  return ParseDouble(values[2]) * base / 100.0;
}

double RuleAmount(SheetMetalBody& body, SheetMetalRuleBook& book, const std::vector<CString>& values,
                  bool percentage) {
  if (percentage) return RulePercentOfBase(body, book, values);
  return values.size() >= 3 ? ParseDouble(values[2]) : 0.0;
}

// A cost made by a rule carries the rule's id as its own. IdsOf yields no id below 1, so entries
// with id 0 are never found by ApplyCostRules.
SheetMetalFixedCostList::iterator FindRuleCost(SheetMetalFixedCostList& list, int32_t ruleId) {
  return std::find_if(list.begin(), list.end(), [&](CostCustomOperation* op) { return op->GetId() == ruleId; });
}

CustomOperationInterface* FindRuleOperation(SheetMetalBody& body, int32_t ruleId) {
  for (CustomOperationInterface* operation : body.GetCustomOperations())
    if (operation->IsRuleApplied() && operation->GetRuleId() == ruleId) return operation;
  return nullptr;
}

// Makes the operation when the condition holds and the rule has none yet, and removes it when the
// condition fails. An existing operation is not compared with the rule's present text;
// RemoveStaleRuleOperations does that.
void ApplyCustomOperationRules(SheetMetalBody& body, SheetMetalRuleBook& book, int32_t structure) {
  SheetMetalTemplateInterface& costing = book.Template();
  for (int32_t id : book.IdsOf(structure)) {
    const std::vector<CString>& values = book.ValuesOf(id);
    const bool holds = SheetMetalConditionHolds(body, book, ConditionOf(structure), book.SplitValuesOf(id));
    CustomOperationInterface* operation = FindRuleOperation(body, id);
    if (!operation) {
      for (CustomOperationInterface* made : body.GetCustomOperations())
        if (made->IsRuleApplied()) made->ResolveSelection();
    }
    if (holds && !operation && values.size() >= 3) {
      // Value 2 is the operation's name, which the template resolves to a row id. An id of 0 or a
      // null row skips the rule without making anything.
      const int32_t rowId = costing.GetCustomOperationId(values[2]);
      if (rowId == 0) continue;
      if (std::unique_ptr<CustomOperationInfo> row = costing.GetCustomOperation(rowId))
        body.CreateCustomOperationFromRow(*row, true, id);
    } else if (!holds && operation) {
      body.RemoveCustomOperation(operation);
    }
  }
}

// Operations of rules that are gone, or that now name another operation, leave the body.
void RemoveStaleRuleOperations(SheetMetalBody& body, SheetMetalRuleBook& book, int32_t structure) {
  const std::vector<int32_t> ids = book.IdsOf(structure);
  // A copy, because RemoveCustomOperation changes the body's operations while this loop is still
  // walking them.
  const CustomOperationList operations = body.GetCustomOperations();
  for (CustomOperationInterface* operation : operations) {
    const int32_t ruleId = operation->GetRuleId();
    // An operation with neither a rule id nor the rule flag did not come from a rule and is left
    // alone.
    if (ruleId == 0 && !operation->IsRuleApplied()) continue;
    const int32_t own = book.StructureOf(ruleId);
    bool remove = false;
    if (own != structure && own != 0) {
      // A rule moved to the same action under another condition is revised by that structure's pass.
      bool others = false;
      // 1, 14 and 18 are the custom-operation structures for material, weight and size. If rule 7
      // is now a cost rule of structure 12, the pass for 14 drops its operation unless the
      // template has rules under 1 or 18.
      for (int32_t other : {1, 14, 18})
        if (other != structure && book.HasRulesOf(other)) others = true;
      remove = !others;
    } else if (std::find(ids.begin(), ids.end(), ruleId) == ids.end()) {
      remove = true;
    } else {
      const std::vector<CString>& values = book.ValuesOf(ruleId);
      // The description is checked against the name the rule gives now. Once the old operation is
      // gone, ApplyCustomOperationRules finds none for the rule and can make the newly named one.
      remove = values.size() < 3 || values[2].CompareNoCase(operation->GetDescription()) != 0;
    }
    if (remove) body.RemoveCustomOperation(operation);
  }
}

// Every rule that holds writes over the markup of the one before, so the last holding rule in the
// template's order decides.
void ApplyMarkUpRules(SheetMetalBody& body, SheetMetalRuleBook& book, int32_t structure) {
  for (int32_t id : book.IdsOf(structure)) {
    const std::vector<CString>& values = book.ValuesOf(id);
    if (SheetMetalConditionHolds(body, book, ConditionOf(structure), book.SplitValuesOf(id))) {
      // A markup that has a rule id but is not applied is not switched on again. If the id is this
      // rule's, the markup is reset instead, which leaves it open to a later rule that holds.
      if (body.IsMarkUpApplied() || body.GetMarkUpRuleId() == 0) {
        if (!body.IsMarkUpEditedByUser() && values.size() == 4) {
          const int32_t type = values[3].CompareNoCase(book.Keyword(kSheetRuleMaterialCostText)) == 0 ? 1
                               : values[3].CompareNoCase(book.Keyword(kSheetRuleTotalCostText)) == 0  ? 0
                                                                                                : -1;
          // The keyword is a language text: a template written under another language names neither.
          if (type == -1)
            std::fprintf(stderr, "EstimatorCore: markup rule %d: \"%s\" names no markup type of this language\n", id,
                         values[3].ToUtf8().c_str());
          // A "15" in the rule is stored as 0.15. A keyword that matched neither text still sets
          // the markup, with type -1.
          SetMarkUpFromRule(body, type, ParseDouble(values[2]) / 100.0, id);
        }
      } else if (body.GetMarkUpRuleId() == id) {
        ResetMarkUp(body);
      }
    } else if (body.GetMarkUpRuleId() == id) {
      ResetMarkUp(body);
    }
  }
}

// Adds missing costs and drops those whose condition fails, but leaves the amount of an existing
// one as it is; RefreshCostRuleOperations updates amounts.
void ApplyCostRules(SheetMetalBody& body, SheetMetalRuleBook& book, int32_t structure, bool percentage) {
  SheetMetalFixedCostList& list = body.GetFixedCostOperations();
  for (int32_t id : book.IdsOf(structure)) {
    const std::vector<CString>& values = book.ValuesOf(id);
    const bool holds = SheetMetalConditionHolds(body, book, ConditionOf(structure), book.SplitValuesOf(id));
    auto found = FindRuleCost(list, id);
    if (holds && found == list.end() && values.size() >= 3) {
      // The list holds raw pointers and owns them, so each removal has to delete the entry before
      // erasing it. A percentage rule with three values passes the check above but gets an amount
      // of 0, since its base needs a fourth.
      auto* made = new CostCustomOperation(RuleAmount(body, book, values, percentage), book.NameOf(id), id);
      made->SetOwner(&body);
      list.push_back(made);
    } else if (!holds && found != list.end()) {
      delete *found;
      list.erase(found);
    }
  }
}

void CheckMarkUpRule(SheetMetalBody& body, SheetMetalRuleBook& book, int32_t structure) {
  const int32_t ruleId = body.GetMarkUpRuleId();
  if (ruleId == 0) return;
  const int32_t own = book.StructureOf(ruleId);
  // A rule that now has another structure is left to the call for that structure. An own of 0 goes
  // on, finds no match below and ends in the reset.
  if (own != structure && own != 0) return;
  const std::vector<int32_t> ids = book.IdsOf(structure);
  // Just the structure's first rule can keep its markup here. One from a later rule is reset, and
  // ApplyMarkUpRules sets it again if its condition holds.
  if (!ids.empty() && ids.front() == ruleId) {
    // The tolerance is on fractions: for a rule of 15 percent a stored 0.152 counts as changed and
    // 0.1505 does not. With the id cleared, IsMarkUpEditedByUser is what keeps ApplyMarkUpRules
    // from overwriting the value.
    const std::vector<CString>& values = book.ValuesOf(ruleId);
    // The user changed a rule-made markup: it stays the user's.
    if (values.size() >= 3 && std::fabs(ParseDouble(values[2]) / 100.0 - body.GetMarkUpPercent()) > 0.001)
      body.SetMarkUpRuleId(0);
    return;
  }
  ResetMarkUp(body);
}

void RefreshCostRuleOperations(SheetMetalBody& body, SheetMetalRuleBook& book, int32_t structure, bool percentage) {
  SheetMetalFixedCostList& list = body.GetFixedCostOperations();
  if (list.empty()) return;
  const std::vector<int32_t> ids = book.IdsOf(structure);
  for (auto it = list.begin(); it != list.end();) {
    CostCustomOperation* operation = *it;
    const int32_t ruleId = operation->GetId();
    const int32_t own = ruleId != 0 ? book.StructureOf(ruleId) : 0;
    // A rule moved to another structure keeps its operation; that structure's pass revises it.
    if (ruleId == 0 || (own != structure && own != 0)) {
      ++it;
      continue;
    }
    if (std::find(ids.begin(), ids.end(), ruleId) == ids.end()) {
      delete operation;
      // erase returns the next entry, so this branch must not advance the iterator again.
      it = list.erase(it);
      continue;
    }
    const std::vector<CString>& values = book.ValuesOf(ruleId);
    // The rule's name is taken over just for an operation without a text of its own.
    if (!operation->HasText()) {
      const CString name = book.NameOf(ruleId);
      if (operation->GetDisplayText().CompareNoCase(name) != 0) operation->SetName(name);
    }
    const double amount = RuleAmount(body, book, values, percentage);
    // An overridden cost is kept whatever the rule says now, and a difference of up to 0.001 does
    // not count as a change.
    if (!operation->IsCostOverridden() && std::fabs(amount - operation->GetCost()) > 0.001) operation->SetCost(amount);
    ++it;
  }
}

}  // namespace

namespace {

void CleanUpRuleResultsFrom(SheetMetalBody& body, SheetMetalRuleBook& book) {
  // Removal comes first and the percentage amounts last, so their base costs are asked for after
  // stale operations have gone and the fixed amounts are up to date.
  for (int32_t structure : {14, 1, 18}) RemoveStaleRuleOperations(body, book, structure);
  if (body.GetMarkUpRuleId() != 0)
    for (int32_t structure : {2, 15, 19}) CheckMarkUpRule(body, book, structure);
  for (int32_t structure : {12, 16, 20}) RefreshCostRuleOperations(body, book, structure, false);
  for (int32_t structure : {13, 17, 21}) RefreshCostRuleOperations(body, book, structure, true);
}

// Each structure is handled once: a second pass over the same rules gives the same result.
void ApplyRulesFrom(SheetMetalBody& body, SheetMetalRuleBook& book) {
  // Structures run in the order of their first row: rows of 12, 1, 12, 2 give 12, 1, 2. The
  // template's order thus decides which costs exist when a percentage rule reads its base.
  std::vector<int32_t> structures;
  for (const mvcRuleStructureInfo& rule : book.Rules())
    if (std::find(structures.begin(), structures.end(), rule.structure) == structures.end())
      structures.push_back(rule.structure);
  for (int32_t structure : structures) {
    switch (structure) {
      case 1: case 14: case 18: ApplyCustomOperationRules(body, book, structure); break;
      case 2: case 15: case 19: ApplyMarkUpRules(body, book, structure); break;
      case 12: case 16: case 20: ApplyCostRules(body, book, structure, false); break;
      case 13: case 17: case 21: ApplyCostRules(body, book, structure, true); break;
      default: break;
    }
  }
}

}  // namespace

void CleanUpRuleResults(SheetMetalBody& body) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body.GetSheetMetalTemplate();
  if (!costing) return;
  SheetMetalRuleBook book(costing);
  CleanUpRuleResultsFrom(body, book);
}

// Applies without cleaning up: operations of deleted rules and outdated cost amounts stay as they
// are.
void ApplyRules(SheetMetalBody& body) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body.GetSheetMetalTemplate();
  if (!costing) return;
  SheetMetalRuleBook book(costing);
  ApplyRulesFrom(body, book);
}

// Cleaning has to come before applying, because the apply step takes an operation or cost with the
// rule's id as done and would keep an outdated one. Both steps share one book, so weight and size
// are asked for at most once.
void ApplyRulePass(SheetMetalBody& body) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body.GetSheetMetalTemplate();
  if (!costing) return;
  SheetMetalRuleBook book(costing);
  CleanUpRuleResultsFrom(body, book);
  ApplyRulesFrom(body, book);
}

void ApplyRulePassWithBends(SheetMetalBody& body) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body.GetSheetMetalTemplate();
  if (!costing) return;
  SheetMetalRuleBook book(costing);
  // The bend rules draw on the same book, so a stock weight first read there also serves the
  // weight conditions of the two later steps.
  BookBendRules bendRules(book, body);
  SheetMetalBendRuleStep(&body).Run(bendRules);
  CleanUpRuleResultsFrom(body, book);
  ApplyRulesFrom(body, book);
}

}  // namespace Weldment
