// The machined body's template rules: reading the rule rows, the operation, markup and cost rules, and
// the stock rules (allowances, hole milling, plate stock). The hole operation rules are in
// MachiningBodyHoleRules.cpp.
#include "MachiningBodyRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CostCustomOperation.h"
#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "EngineAccessors.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "MachiningHelpers.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "TemplateErrorException.h"
#include "UnitSystemInterface.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvmTemplateInfo.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

constexpr uint32_t kRuleTotalCostText = 3524;
constexpr uint32_t kRuleMaterialCostText = 3530;
constexpr int32_t kRuleLengthKind = 0;
// Unit codes of mvuConvertLength. MachiningBodyHoleRules.cpp passes the same codes as plain
// numbers.
constexpr int32_t kRuleMillimetre = 0;
constexpr int32_t kRuleMetre = 2;
constexpr int32_t kRuleInch = 3;
// Absolute tolerance for values that count as equal although they went through a conversion or a
// multiplication.
constexpr double kRuleSameValue = 1e-8;
// Measured on the fraction, not on the percentage: 0.001 is a tenth of a percentage point.
constexpr double kRuleMarkupChanged = 0.001;
constexpr double kRuleCostChanged = 0.001;

// Inside a pass the words are loaded once for all its rules.
bool BodyRuleTextIs(const CString& text, uint32_t id, TemplateRuleSnapshot* pass = nullptr) {
  const CString word = pass ? pass->EngineText(id) : LoadEngineText(id);
  // An engine text that could not be loaded is empty and must not match an empty rule value.
  return !word.IsEmpty() && text.CompareNoCase(word) == 0;
}

// A number as "%lf" reads it: leading blanks, then at least one character of a number.
bool BodyRuleValueIsNumber(const CString& text) {
  // The string has to outlive the two pointers into it. A number followed by other text passes, so
  // "12 mm" is accepted, while "mm 12" and an empty value are not.
  const std::string utf8 = text.ToUtf8();
  const char* start = utf8.c_str();
  char* end = nullptr;
  std::strtod(start, &end);
  return end != start;
}

// The positions of the values that must be numbers for the kind (those present are checked).
std::vector<size_t> BodyRuleNumberPositions(int32_t kind) {
  // The positions follow the layout of the values. A material rule starts with class and material
  // name, so its third value alone is a number; an operation rule ends with the operation's name,
  // so its two bounds are numbers; a mass or dimension markup has two bounds and a percentage. A
  // kind not listed has nothing to check and is accepted by AreRuleNumbersValid.
  switch (kind) {
    case MachiningBodyRules::kMaterialMarkup:
    case MachiningBodyRules::kMaterialFixedCost:
    case MachiningBodyRules::kMaterialPercentageCost:
      return {2};
    case MachiningBodyRules::kMassOperation:
    case MachiningBodyRules::kDimensionOperation:
    case MachiningBodyRules::kHoleOperation:
      return {0, 1};
    case MachiningBodyRules::kMassMarkup:
    case MachiningBodyRules::kMassFixedCost:
    case MachiningBodyRules::kMassPercentageCost:
    case MachiningBodyRules::kDimensionMarkup:
    case MachiningBodyRules::kDimensionFixedCost:
    case MachiningBodyRules::kDimensionPercentageCost:
      return {0, 1, 2};
    case MachiningBodyRules::kHoleMilling:
    case MachiningBodyRules::kPlateAllowance:
    case MachiningBodyRules::kPlateStock:
      return {0};
    case MachiningBodyRules::kBlockAllowance:
      return {0, 1, 2, 3, 4, 5};
    case MachiningBodyRules::kCylinderAllowance:
      return {0, 1, 2};
    default:
      return {};
  }
}

// These three tests use plain numbers where the rest of the code uses the kind constants. If a
// constant is renumbered, these must follow, because IsConditionMet answers false for a kind that
// none of them recognises.
bool BodyRuleIsMaterialKind(int32_t kind) { return kind == 1 || kind == 2 || kind == 12 || kind == 13; }
bool BodyRuleIsMassKind(int32_t kind) { return kind >= 14 && kind <= 17; }
bool BodyRuleIsDimensionKind(int32_t kind) { return kind >= 18 && kind <= 21; }

}  // namespace

// Keeps a reference to the body and does not own it, so the body must outlive this object. The
// body holds it as its companion, created in GetRules.
MachiningBodyRules::MachiningBodyRules(MachiningBody& owner) : body(owner) {}

// Returns a shared pointer by value, so a method that stores it keeps the template alive until it
// returns, even if the body is given another template meanwhile.
std::shared_ptr<MachiningTemplateInterface> MachiningBodyRules::Template() const { return body.machiningTemplate; }

// The rule rows already read in the current pass. Callers take null to mean that there is no pass
// and then read the template directly.
TemplateRuleSnapshot* MachiningBodyRules::PassRules() const { return pass.For(body.machiningTemplate.get()); }

// Needs a template: without a snapshot the template is used unchecked, so callers test it first.
// They take a result of 0 as a kind that is not known and then go by the list of rule ids.
int32_t MachiningBodyRules::RuleKind(int32_t ruleId) {
  if (TemplateRuleSnapshot* snapshot = PassRules()) return snapshot->KindOf(ruleId);
  return Template()->GetRuleStructure(ruleId);
}

CString MachiningBodyRules::RuleName(int32_t ruleId) {
  if (TemplateRuleSnapshot* snapshot = PassRules()) return snapshot->NameOf(ruleId);
  return Template()->GetRuleName(ruleId);
}

// ---- The body's life cycle ----

void MachiningBodyRules::BeforeCostRun() {
  // The order matters: results of rules that are gone or changed are cleared first, then the rules
  // are applied to what is left, and the hole, milling and plate rules follow. A template error
  // ends the sequence at that point, and the steps already done stay.
  if (!Template()) return;
  try {
    {
      // The braces limit this pass to the two calls below; the steps after them run once it has
      // ended.
      const TemplateRulePass once(pass, Template());
      RefreshRuleResults();
      ApplyRules();
    }
    ApplyHoleOperationRules();
    ApplyHoleMillingRuleIfChanged();
    ApplyPlateStockRuleIfChanged();
    PruneHoleOperationRules();
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now leaves the rule results as they are.
  }
}

void MachiningBodyRules::AfterCostRun() {
  if (!Template()) return;
  try {
    // Conditions and percentage costs depend on the body's weight and costs, so both steps are
    // repeated once the run is over. The hole, milling and plate rules are not applied again here.
    const TemplateRulePass once(pass, Template());
    RefreshRuleResults();
    ApplyRules();
  } catch (const TemplateErrorException&) {
  }
}

// Brings the rule results back to a starting state so that the next pass applies the rules afresh.
// The stored rule values after the catch are cleared even if the template could not be read.
void MachiningBodyRules::Reset() {
  try {
    // Must come before the legacy record is emptied below, because it compares the body's markup
    // with that record.
    ForgetLegacyMarkup();
    // Only a markup a rule set goes: the user's own markup is not the rules' to switch off, and the next
    // rule pass sets a rule's markup again.
    if (body.markupRuleId != 0) ClearRuleMarkup();
    body.legacyMarkupRule = LegacyMarkupRule();
    RefreshRuleResults();
    body.markupUserOverride = false;
    // With flags 0, converted holes are turned back even if the user has overridden their cost.
    RevertRuleMilledHoles(0);
  } catch (const TemplateErrorException&) {
  }
  // The allowances are forgotten, not undone: offsets already on the stock stay. With the record
  // gone, the next check finds a difference from the rule and applies it again.
  body.ruleBlockAllowances.clear();
  body.ruleCylinderAllowances.clear();
  body.rulePlateAllowance = 0.0;
  body.ruleMillHoleDiameter = 0.0;
  ResetRuleState();
}

void MachiningBodyRules::ApplyPendingRules() {
  // Works off the refresh flags of the stock and hole-milling rules. A flag is cleared when its
  // rule could be applied; otherwise it stays set and the next call tries again.
  if (!Template()) return;
  try {
    // Looks the flag up with find, so that asking about a kind does not insert an entry for it.
    auto pending = [this](int32_t kind) {
      auto flag = body.refreshFlags.find(kind);
      return flag != body.refreshFlags.end() && flag->second;
    };
    // Pairs each allowance kind with the stock type it belongs to: 1 block, 3 cylinder, 2 plate. A
    // flag whose stock type is not the current one is left set until the body has that stock.
    const std::pair<int32_t, int32_t> allowances[] = {
        {kBlockAllowance, 1}, {kCylinderAllowance, 3}, {kPlateAllowance, 2}};
    for (const auto& [kind, stock] : allowances)
      if (pending(kind) && body.stockType == stock && ApplyStockAllowanceRule(kind)) body.refreshFlags[kind] = false;
    // These checks run without any flag, so a rule that was edited or deleted in the template
    // takes effect here too.
    CheckBlockAllowances();
    CheckCylinderAllowances();
    CheckPlateAllowance();
    if (pending(kPlateStock) && ApplyPendingRule(kPlateStock)) {
      body.refreshFlags[kPlateStock] = false;
      // The stock changed kind: the next refresh analyses the body again.
      body.ruleTrigger23 = true;
    }
    if (pending(kHoleMilling)) {
      // Holes converted earlier may no longer be above the threshold, so they are checked again
      // after the rule has been applied. On this path the flag stays set.
      if (!body.convertedMillingFeatures.empty()) {
        ApplyPendingRule(kHoleMilling);
        RecheckMilledHoles();
      } else if (ApplyPendingRule(kHoleMilling)) {
        body.refreshFlags[kHoleMilling] = false;
      }
    }
  } catch (const TemplateErrorException&) {
  }
}

// ---- Reading the rules ----

std::vector<int32_t> MachiningBodyRules::RuleIdsOfKind(int32_t kind) {
  // Gives the ids in the template's order, from the pass snapshot if there is one and from the
  // template otherwise. Both paths must give the same list, since callers do not know which one
  // was used.
  std::vector<int32_t> ids;
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return ids;
  if (TemplateRuleSnapshot* snapshot = PassRules()) {
    for (int32_t id : snapshot->IdsOfKind(kind)) {
      // An id below 1 ends the list and is not merely skipped: 4, 9, 0, 12 gives 4 and 9.
      if (id < 1) break;
      ids.push_back(id);
    }
    return ids;
  }
  mvmReader<int32_t> reader = rules->GetRuleIdsOfStructure(kind);
  if (!reader) return ids;
  while (std::unique_ptr<int32_t> id = reader->GetNext()) {
    if (*id < 1) break;
    ids.push_back(*id);
  }
  return ids;
}

// Splits the rule's parameter text at the semicolons, so "10;20;Deburr" gives three values. The
// output is cleared first, so after a false result it is empty. Without a snapshot the template is
// used unchecked; callers test it beforehand.
bool MachiningBodyRules::ReadRuleValues(int32_t ruleId, std::vector<CString>& values) {
  values.clear();
  if (TemplateRuleSnapshot* snapshot = PassRules()) {
    const mvcRuleParametersInfo* row = snapshot->Parameters(ruleId);
    if (!row) return false;
    mvuSplitString(row->ParameterValues, u";", values);
    return true;
  }
  std::unique_ptr<mvcRuleParametersInfo> row = Template()->GetRuleParameters(ruleId);
  if (!row) return false;
  mvuSplitString(row->ParameterValues, u";", values);
  return true;
}

// Checks the values that must be numbers for the kind and reports the first bad one, so that a
// mistyped rule is skipped instead of being applied with a wrong number.
bool MachiningBodyRules::AreRuleNumbersValid(int32_t kind, int32_t ruleId, const std::vector<CString>& values) {
  for (size_t position : BodyRuleNumberPositions(kind)) {
    // A missing value is not an error here; the callers test the number of values before they use
    // them.
    if (position >= values.size() || BodyRuleValueIsNumber(values[position])) continue;
    CString name;
    // The name serves the message alone. If the template cannot give it, the message is written
    // without it and the rule is still rejected.
    try {
      name = RuleName(ruleId);
    } catch (const TemplateErrorException&) {
    }
    // The position is printed counting from 1: a bad value at index 0 is reported as value 1.
    std::fprintf(stderr, "EstimatorCore: rule \"%s\" (id %d) skipped: value %zu \"%s\" is not a number\n",
                 name.ToUtf8().c_str(), ruleId, position + 1, values[position].ToUtf8().c_str());
    return false;
  }
  return true;
}

// For kinds where the first rule alone counts. True guarantees at least one value, so callers may
// read values[0] without a check. If the first rule is unreadable or invalid the answer is false;
// a later rule does not take its place.
bool MachiningBodyRules::GetFirstRuleValues(int32_t kind, std::vector<CString>& values) {
  values.clear();
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return false;
  int32_t firstId = 0;
  if (TemplateRuleSnapshot* snapshot = PassRules()) {
    const std::vector<int32_t>& ids = snapshot->IdsOfKind(kind);
    if (ids.empty()) return false;
    firstId = ids.front();
  } else {
    mvmReader<mvcRuleStructureInfo> reader = rules->GetRulesOfStructure(kind);
    std::unique_ptr<mvcRuleStructureInfo> first = reader ? reader->GetNext() : nullptr;
    if (!first) return false;
    firstId = first->id;
  }
  if (!ReadRuleValues(firstId, values)) return false;
  // Clearing the values makes an invalid rule look like no rule at all, so the allowance checks
  // then undo what it had set.
  if (!AreRuleNumbersValid(kind, firstId, values)) values.clear();
  return !values.empty();
}

int32_t MachiningBodyRules::CountRulesOfKind(int32_t kind) { return static_cast<int32_t>(RuleIdsOfKind(kind).size()); }

// For a template whose delimiter setting is 1, "1,5" becomes "1.5" in the first two values, where
// mass and dimension rules keep their bounds. Callers do this before the numbers are checked and
// parsed.
void MachiningBodyRules::NormaliseDecimalCommas(std::vector<CString>& values) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return;
  TemplateRuleSnapshot* snapshot = PassRules();
  if ((snapshot ? snapshot->Delimiter() : rules->GetDelimiter()) != 1) return;
  for (size_t i = 0; i < values.size() && i < 2; ++i) values[i].Replace(u",", u".");
}

// The first value is the material class and the second the material name. Both must match the
// stock material, without regard to case.
bool MachiningBodyRules::IsMaterialRuleMet(const std::vector<CString>& values) {
  if (values.size() < 2) return false;
  return body.stockMaterial.GetClassName().CompareNoCase(values[0]) == 0 &&
         body.stockMaterial.GetMaterialName().CompareNoCase(values[1]) == 0;
}

// Tests the stock's mass against the two bounds, both excluded: with "2;5" a mass of 2 or 5 does
// not meet the rule, a mass of 3 does.
bool MachiningBodyRules::IsValueInTextRange(const std::vector<CString>& values) {
  if (values.size() < 2) return false;
  const double mass = body.GetStockWeight(false, nullptr);
  return ParseDouble(values[0]) < mass && mass < ParseDouble(values[1]);
}

bool MachiningBodyRules::IsLargestDimensionInRange(const std::vector<CString>& values) {
  if (values.size() < 2) return false;
  const std::vector<double> sizes = StockSizesInMetres();
  const double largest = sizes.empty() ? 0.0 : *std::max_element(sizes.begin(), sizes.end());
  // The rule's bounds are in the template's length unit, the sizes in metres: one unit before comparing.
  const double lower = body.ConvertTemplateLength(ParseDouble(values[0]));
  const double upper = body.ConvertTemplateLength(ParseDouble(values[1]));
  // Strict, but a bound equal to the size save for the conversion's last digits counts as equal.
  return largest - lower > 1e-9 && upper - largest > 1e-9;
}

// Picks the test that fits the rule's family. The operation, markup and cost rules share it, so a
// change here affects all three. A kind outside the families is never met.
bool MachiningBodyRules::IsConditionMet(int32_t kind, const std::vector<CString>& values) {
  if (BodyRuleIsMaterialKind(kind)) return IsMaterialRuleMet(values);
  if (BodyRuleIsMassKind(kind)) return IsValueInTextRange(values);
  if (BodyRuleIsDimensionKind(kind)) return IsLargestDimensionInRange(values);
  return false;
}

// Sizes of the current stock, as many as its shape has. For a stock type other than 1, 2 or 3 the
// list is empty, so a caller must check before taking a largest or smallest value.
std::vector<double> MachiningBodyRules::StockSizesInMetres() {
  mvuVec3d size(0, 0, 0);
  switch (body.stockType) {
    case 1:
      body.blockPreview.GetStockSize(size);
      return {size.X(), size.Y(), size.Z()};
    case 2:
      body.platePreview.GetStockSize(size);
      return {size.X(), size.Y(), size.Z()};
    case 3:
      // The cylinder's size is its radius and its length.
      body.cylinderPreview.GetStockSize(size);
      // The diameter is what counts as a size: radius 0.05 and length 0.2 give 0.1 and 0.2.
      return {2.0 * size.X(), size.Y()};
    default:
      return {};
  }
}

// ---- Operation, markup and cost rules ----

void MachiningBodyRules::ApplyRules() {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return;
  // The cost run methods already have a pass open around this call; opening one here as well gives
  // a direct caller the snapshot too.
  const TemplateRulePass once(pass, rules);
  // An applier works on every rule of its kind, so each kind runs once, in the order of its last rule: the
  // kind whose rule comes last in the table still applies last (its markup wins), without reading every
  // rule of the kind again for each of them.
  std::vector<int32_t> kinds;
  // Moves the kind to the end if it is already listed. For a table with kinds 14, 18, 14 the list
  // becomes 14, then 14 and 18, then 18 and 14, so kind 18 is applied before kind 14.
  auto take = [&kinds](int32_t kind) {
    kinds.erase(std::remove(kinds.begin(), kinds.end(), kind), kinds.end());
    kinds.push_back(kind);
  };
  if (TemplateRuleSnapshot* snapshot = PassRules()) {
    for (int32_t kind : snapshot->KindsInTableOrder()) take(kind);
  } else if (mvmReader<mvcRuleStructureInfo> reader = rules->GetRules()) {
    while (std::unique_ptr<mvcRuleStructureInfo> rule = reader->GetNext()) take(rule->structure);
  }
  for (int32_t kind : kinds) {
    switch (kind) {
      case kMaterialOperation:
      case kMassOperation:
      case kDimensionOperation:
        ApplyCustomOperationRules(kind);
        break;
      case kMaterialMarkup:
      case kMassMarkup:
      case kDimensionMarkup:
        ApplyMarkupRules(kind);
        break;
      case kMaterialFixedCost:
      case kMassFixedCost:
      case kDimensionFixedCost:
        ApplyCostRules(kind, false);
        break;
      case kMaterialPercentageCost:
      case kMassPercentageCost:
      case kDimensionPercentageCost:
        ApplyCostRules(kind, true);
        break;
      // Hole, allowance, milling and plate kinds end up here because they have their own methods.
      default:
        break;
    }
  }
}

// Brings earlier rule results in line with the template without creating new ones; ApplyRules does
// that afterwards. Fixed costs are refreshed before percentage costs, whose base is read from the
// body's costs at that moment.
void MachiningBodyRules::RefreshRuleResults() {
  if (!Template()) return;
  const TemplateRulePass once(pass, Template());
  for (int32_t kind : {kMassOperation, kMaterialOperation, kDimensionOperation}) PruneRuleOperations(kind);
  // CheckMarkupRule passes over kinds other than that of the bound rule, and once it has released
  // the markup the remaining calls return at once.
  if (body.markupRuleId != 0)
    for (int32_t kind : {kMaterialMarkup, kMassMarkup, kDimensionMarkup}) CheckMarkupRule(kind);
  for (int32_t kind : {kMaterialFixedCost, kMassFixedCost, kDimensionFixedCost}) RefreshRuleCosts(kind, false);
  for (int32_t kind : {kMaterialPercentageCost, kMassPercentageCost, kDimensionPercentageCost})
    RefreshRuleCosts(kind, true);
}

// Keeps at most one operation per rule: it is added when the condition becomes true and removed
// when it no longer holds. A rule that is still met and already has its operation changes nothing,
// so repeated passes do not add duplicates.
void MachiningBodyRules::ApplyCustomOperationRules(int32_t kind) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return;
  for (int32_t id : RuleIdsOfKind(kind)) {
    std::vector<CString> values;
    if (!ReadRuleValues(id, values)) continue;
    NormaliseDecimalCommas(values);
    if (!AreRuleNumbersValid(kind, id, values)) continue;
    const bool met = IsConditionMet(kind, values);
    CustomOperationInterface* made = nullptr;
    for (CustomOperationInterface* operation : body.customOperations)
      if (operation->IsRuleApplied() && operation->GetRuleId() == id) made = operation;
    if (!made)
      for (CustomOperationInterface* operation : body.customOperations)
        if (operation->IsRuleApplied()) body.RefreshOperationGeometry(operation->GetKind(), operation);
    // The third value is the operation's name in the template. If no entry is found under it, no
    // operation is added.
    if (met && !made && values.size() >= 3) {
      const int32_t entryId = rules->GetCustomOperationId(values[2]);
      if (std::unique_ptr<CustomOperationInfo> entry = rules->GetCustomOperation(entryId))
        body.AddTemplateOperation(*entry, id);
    } else if (!met && made) {
      // Safe against iterator trouble because the loops over the operation list have ended by now.
      body.RemoveCustomOperation(made);
    }
  }
}

// Removes operations whose rule has gone or now names another operation. It expects one of the
// three operation kinds, so that `others` holds exactly the two remaining ones, which are indexed
// below.
void MachiningBodyRules::PruneRuleOperations(int32_t kind) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return;
  const std::vector<int32_t> ids = RuleIdsOfKind(kind);
  std::vector<int32_t> others;
  for (int32_t family : {kMaterialOperation, kMassOperation, kDimensionOperation})
    if (family != kind) others.push_back(family);
  // Operations to remove are gathered first, since RemoveCustomOperation changes the list being
  // walked.
  std::vector<CustomOperationInterface*> doomed;
  for (CustomOperationInterface* operation : body.customOperations) {
    const int32_t ruleId = operation->GetRuleId();
    // An operation with no rule id and no rule mark was not made by a rule and is left alone.
    if (ruleId == 0 && !operation->IsRuleApplied()) continue;
    const int32_t ruleKind = RuleKind(ruleId);
    if (ruleKind != kind && ruleKind != 0) {
      // Another kind of the family: it goes only when that family has no rule left at all.
      if (std::find(others.begin(), others.end(), ruleKind) != others.end() && CountRulesOfKind(others[0]) == 0 &&
          CountRulesOfKind(others[1]) == 0)
        doomed.push_back(operation);
      continue;
    }
    // An operation stays while its rule exists and still names it. If the rule's third value
    // changes from "Deburr" to "Polish", the operation goes here and ApplyCustomOperationRules can
    // add the new one. If the rule's values cannot be read, the operation is kept.
    bool keep = false;
    if (std::find(ids.begin(), ids.end(), ruleId) != ids.end()) {
      std::vector<CString> values;
      if (!ReadRuleValues(ruleId, values))
        keep = true;
      else
        keep = values.size() >= 3 && values[2].CompareNoCase(body.GetOperationTemplateName(operation)) == 0;
    }
    if (!keep) doomed.push_back(operation);
  }
  for (CustomOperationInterface* operation : doomed) body.RemoveCustomOperation(operation);
}

// Goes through the rules in order, and each one that is met sets the markup anew, so among several
// rules the last one met decides. A rule that is no longer met clears the markup only if it is the
// one that set it.
void MachiningBodyRules::ApplyMarkupRules(int32_t kind) {
  if (!Template()) return;
  for (int32_t id : RuleIdsOfKind(kind)) {
    std::vector<CString> values;
    if (!ReadRuleValues(id, values)) continue;
    NormaliseDecimalCommas(values);
    if (!AreRuleNumbersValid(kind, id, values)) continue;
    if (IsConditionMet(kind, values)) {
      // A markup the user has overridden is not touched, nor is one that is bound to a rule but
      // switched off. The rule needs all four values: two for the condition, the percentage and
      // the word for its base.
      if ((body.markupApplied || body.markupRuleId == 0) && !body.markupUserOverride && values.size() == 4) {
        const int32_t type = BodyRuleTextIs(values[3], kRuleMaterialCostText, PassRules()) ? 1
                             : BodyRuleTextIs(values[3], kRuleTotalCostText, PassRules())  ? 0
                                                                                            : -1;
        // The rule holds a percentage and the body a fraction: 15 is passed on as 0.15.
        SetRuleMarkup(type, ParseDouble(values[2]) / 100.0, id);
      }
      if (!body.markupApplied && body.markupRuleId == id) ClearRuleMarkup();
    } else if (body.markupRuleId == id) {
      ClearRuleMarkup();
    }
  }
}

// Records the rule's id along with the markup, so that later passes can tell it from the user's
// own. With type -1, given when the base word was not recognised, no percentage is set.
void MachiningBodyRules::SetRuleMarkup(int32_t type, double fraction, int32_t ruleId) {
  body.SetMarkUpApplied(true);
  body.SetMarkUpType(type);
  if (type == 0 || type == 1) body.SetMarkUpPercent(fraction);
  body.markupRuleId = ruleId;
}

void MachiningBodyRules::ClearRuleMarkup() {
  body.SetMarkUpApplied(false);
  body.SetMarkUpType(0);
  body.SetMarkUpPercent(0.0);
  body.markupRuleId = 0;
}

// Checks whether the markup still belongs to the rule it is bound to. Either it is cleared,
// because the rule is not the first of its kind, or it is left in place but released, because its
// value no longer agrees with the rule.
void MachiningBodyRules::CheckMarkupRule(int32_t kind) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  const int32_t bound = body.markupRuleId;
  if (!rules || bound == 0) return;
  const std::vector<int32_t> ids = RuleIdsOfKind(kind);
  if (ids.empty()) return;
  const int32_t boundKind = RuleKind(bound);
  // A rule of another kind is dealt with in the call for that kind. A kind of 0 means it could not
  // be told, so the id list decides.
  if (boundKind != kind && boundKind != 0) return;
  if (ids.front() != bound) {
    ClearRuleMarkup();
    return;
  }
  std::vector<CString> values;
  if (!ReadRuleValues(bound, values) || values.size() < 3) return;
  // With a rule value of 15 and a markup of 0.15 the binding stays. At 0.20 the difference of 0.05
  // exceeds the limit, so the rule id is dropped while the markup itself remains.
  const double current = body.markupType == 0 || body.markupType == 1 ? body.GetMarkUpPercent() : 0.0;
  // The user changed the markup a rule set: it stays, no longer the rule's.
  if (std::fabs(ParseDouble(values[2]) / 100.0 - current) > kRuleMarkupChanged) body.markupRuleId = 0;
}

// Creates a cost entry when a rule's condition is met and deletes it when it is not. An existing
// entry keeps its amount here; RefreshRuleCosts is what updates it.
void MachiningBodyRules::ApplyCostRules(int32_t kind, bool percentage) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules) return;
  for (int32_t id : RuleIdsOfKind(kind)) {
    std::vector<CString> values;
    if (!ReadRuleValues(id, values)) continue;
    NormaliseDecimalCommas(values);
    if (!AreRuleNumbersValid(kind, id, values)) continue;
    const bool met = IsConditionMet(kind, values);
    // The entry carries the rule's id as its own, which is how it is found again and why a rule
    // has no second entry.
    auto found = std::find_if(body.ruleCostOperations.begin(), body.ruleCostOperations.end(),
                              [id](CostCustomOperation* operation) { return operation->GetId() == id; });
    const bool exists = found != body.ruleCostOperations.end();
    if (met && !exists && values.size() >= 3) {
      const double cost = percentage ? PercentageCost(values) : ParseDouble(values[2]);
      // The body's list holds this as a plain pointer, so whoever takes an entry out of the list
      // must also delete it, as is done below and in RefreshRuleCosts.
      auto* operation = new CostCustomOperation(cost, RuleName(id), id);
      operation->SetOwner(&body);
      body.ruleCostOperations.push_back(operation);
    } else if (!met && exists) {
      CostCustomOperation* operation = *found;
      // Taken out of the list before it is deleted, so that the list never holds a pointer to a
      // deleted entry.
      body.ruleCostOperations.erase(found);
      delete operation;
    }
  }
}

// Takes the percentage from the cost named by the fourth value: the total cost, the material cost
// or, for any other word, the manufacturing cost. 10 percent of a base of 250 gives 25. With a
// number of values other than four the cost is 0.
double MachiningBodyRules::PercentageCost(const std::vector<CString>& values) {
  if (values.size() != 4) return 0.0;
  const double percent = ParseDouble(values[2]);
  double base = 0.0;
  if (BodyRuleTextIs(values[3], kRuleTotalCostText, PassRules()))
    base = body.GetTotalCost(false, nullptr);
  else if (BodyRuleTextIs(values[3], kRuleMaterialCostText, PassRules()))
    base = body.GetMaterialCost();
  else
    base = body.GetManufacturingCost();
  return percent * base / 100.0;
}

void MachiningBodyRules::RefreshRuleCosts(int32_t kind, bool percentage) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules || body.ruleCostOperations.empty()) return;
  const std::vector<int32_t> ids = RuleIdsOfKind(kind);
  // The iterator is advanced by hand because erase already returns the next position; a step in
  // the loop header would skip an entry after each removal.
  for (auto it = body.ruleCostOperations.begin(); it != body.ruleCostOperations.end();) {
    CostCustomOperation* operation = *it;
    const int32_t id = operation->GetId();
    // Id 0 marks an entry without a rule, so its kind is not looked up and the entry is left as it
    // is.
    const int32_t ruleKind = id != 0 ? RuleKind(id) : -1;
    if (id == 0 || (ruleKind != kind && ruleKind != 0)) {
      ++it;
      continue;
    }
    // The rule is no longer in the template, so its entry leaves the list and is deleted.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
      it = body.ruleCostOperations.erase(it);
      delete operation;
      continue;
    }
    std::vector<CString> values;
    ReadRuleValues(id, values);
    NormaliseDecimalCommas(values);
    const CString name = RuleName(id);
    // The entry follows a renamed rule unless it has a text of its own.
    if (!operation->HasText() && operation->GetDisplayText().CompareNoCase(name) != 0) operation->SetName(name);
    const double cost = percentage ? PercentageCost(values) : (values.size() >= 3 ? ParseDouble(values[2]) : 0.0);
    // An amount the user has overridden is kept. Differences up to the limit are ignored, so a
    // recomputed 25.0004 does not replace 25.
    if (!operation->IsCostOverridden() && std::fabs(cost - operation->GetCost()) > kRuleCostChanged)
      operation->SetCost(cost);
    ++it;
  }
}

// Switches off the markup recorded as a legacy rule's, but only while the body still has exactly
// that markup for the same material. If the material, the type or the value has changed since, the
// markup is left alone.
void MachiningBodyRules::ForgetLegacyMarkup() {
  const LegacyMarkupRule& legacy = body.legacyMarkupRule;
  if (legacy.markupKind.IsEmpty()) return;
  int32_t index = -1;
  double value = 0.0;
  if (BodyRuleTextIs(legacy.markupKind, kRuleTotalCostText)) {
    index = 0;
    value = body.markupPercent0;
  } else if (BodyRuleTextIs(legacy.markupKind, kRuleMaterialCostText)) {
    index = 1;
    value = body.markupPercent1;
  }
  if (legacy.materialName.IsEmpty() || legacy.materialName != body.stockMaterial.GetMaterialName()) return;
  // The record holds a percentage and the body a fraction, so 0.15 is compared as 15; the
  // tolerance absorbs the rounding of that multiplication.
  if (std::fabs(legacy.percentage - value * 100.0) < kRuleSameValue && index == body.markupType) {
    body.SetMarkUpApplied(false);
    body.SetMarkUpType(0);
    body.SetMarkUpPercent(0.0);
  }
}

// ---- Stock allowance rules ----

bool MachiningBodyRules::ApplyStockAllowanceRule(int32_t kind) {
  // Passes the first rule of the kind to the method for its stock, provided the number of values
  // fits. False leaves the refresh flag set in ApplyPendingRules.
  std::vector<CString> values;
  if (!GetFirstRuleValues(kind, values)) return false;
  if (kind == kBlockAllowance && values.size() == 6) return ApplyBlockAllowances(values);
  if (kind == kCylinderAllowance && values.size() == 3) return ApplyCylinderAllowances(values);
  if (kind == kPlateAllowance && values.size() == 1) return ApplyPlateAllowance(ParseDouble(values[0]));
  return false;
}

// The values alternate between the minus and plus side of each axis: 1;2;3;4;5;6 gives minus
// offsets 1, 3, 5 and plus offsets 2, 4, 6.
bool MachiningBodyRules::ApplyBlockAllowances(const std::vector<CString>& values) {
  if (values.size() != 6) return false;
  // Zeros stand for a rule that was seen but not yet put on a block. CheckBlockAllowances finds
  // them different from a rule with other values and applies it once the stock is a block.
  if (body.ruleBlockAllowances.empty()) body.ruleBlockAllowances.assign(6, 0.0);
  if (body.stockType != 1) return true;
  double x[6];
  for (size_t i = 0; i < 6; ++i) x[i] = ParseDouble(values[i]);
  mvuVec3d minus(x[0], x[2], x[4]);
  mvuVec3d plus(x[1], x[3], x[5]);
  body.SetStockOffsetsMinus(&minus);
  body.SetStockOffsetsPlus(&plus);
  // Stored in the rule's own order, which UndoBlockAllowances relies on when it picks the values
  // by index.
  body.ruleBlockAllowances.assign(x, x + 6);
  return true;
}

bool MachiningBodyRules::ApplyCylinderAllowances(const std::vector<CString>& values) {
  if (values.size() != 3) return false;
  if (body.ruleCylinderAllowances.empty()) body.ruleCylinderAllowances.assign(3, 0.0);
  if (body.stockType != 3) return true;
  const double x[3] = {ParseDouble(values[0]), ParseDouble(values[1]), ParseDouble(values[2])};
  const bool shown = body.cylinderPreviewShown;
  if (shown) body.ShowCylinderPreview(false);
  // The first value applies to the diameter, so half of it goes on the radius: 6 gives a radial
  // offset of 3. The value is stored unhalved and is therefore compared with the doubled offset
  // when it is undone.
  body.SetCylinderRadialOffset(x[0] / 2.0);
  body.SetCylinderPlusLength(x[1]);
  body.SetCylinderMinusLength(x[2]);
  // Follows the offsets because the radius has to be worked out from the new ones. A visible
  // preview is hidden before the change and shown again after it.
  body.UpdateCylinderStockRadius();
  if (shown) body.ShowCylinderPreview(true);
  body.ruleCylinderAllowances.assign(x, x + 3);
  return true;
}

// Chooses the plate for the part's thickness plus the allowance: thickness 10 and allowance 2 ask
// for 12. If the material has no such plate, nothing is changed or recorded, and the next check
// tries again.
bool MachiningBodyRules::ApplyPlateAllowance(double allowance) {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules || body.stockType != 2) return false;
  double length = 0.0, width = 0.0, thickness = 0.0, stock = 0.0;
  body.GetPlateDimensions(&length, &width, &thickness, &stock);
  std::unique_ptr<std::pair<int32_t, double>> plate =
      rules->GetPlateThickness(body.stockMaterial.GetMaterialId(), thickness + allowance);
  if (!plate) return false;
  body.SetPlateThicknessId(plate->first);
  body.rulePlateAllowance = allowance;
  return true;
}

// Compares the rule with the values last applied. An unchanged rule does nothing, so offsets the
// user has edited since are not overwritten; a changed rule is applied again; a rule that is gone
// is undone and forgotten.
void MachiningBodyRules::CheckBlockAllowances() {
  std::vector<CString> values;
  if (GetFirstRuleValues(kBlockAllowance, values)) {
    if (values.size() != 6) return;
    std::vector<double> wanted;
    for (const CString& value : values) wanted.push_back(ParseDouble(value));
    // An exact comparison is enough, as both sides come from parsing the rule's text in the same
    // way.
    if (body.ruleBlockAllowances == wanted) return;
    ApplyBlockAllowances(values);
    return;
  }
  if (body.ruleBlockAllowances.empty()) return;
  UndoBlockAllowances();
  body.ruleBlockAllowances.clear();
}

void MachiningBodyRules::CheckCylinderAllowances() {
  std::vector<CString> values;
  // Follows the same three cases as the block: unchanged, changed or gone, with three values in
  // place of six.
  if (GetFirstRuleValues(kCylinderAllowance, values)) {
    if (values.size() != 3) return;
    std::vector<double> wanted;
    for (const CString& value : values) wanted.push_back(ParseDouble(value));
    if (body.ruleCylinderAllowances == wanted) return;
    ApplyCylinderAllowances(values);
    return;
  }
  if (body.ruleCylinderAllowances.empty()) return;
  UndoCylinderAllowances();
  body.ruleCylinderAllowances.clear();
}

// A single number serves as the record here, with 0 meaning that no plate allowance is in force.
// If the rule is gone, the plate is chosen again without the allowance.
void MachiningBodyRules::CheckPlateAllowance() {
  std::vector<CString> values;
  if (GetFirstRuleValues(kPlateAllowance, values)) {
    if (values.size() != 1) return;
    const double allowance = ParseDouble(values[0]);
    if (std::fabs(body.rulePlateAllowance - allowance) > kRuleSameValue) ApplyPlateAllowance(allowance);
    return;
  }
  if (body.rulePlateAllowance > kRuleSameValue) {
    UndoPlateAllowance();
    body.rulePlateAllowance = 0.0;
  }
}

void MachiningBodyRules::UndoBlockAllowances() {
  const std::vector<double>& stored = body.ruleBlockAllowances;
  // On another stock type there is nothing to undo; the caller forgets the stored values in any
  // case.
  if (stored.size() != 6 || body.stockType != 1) return;
  mvuVec3d minus, plus;
  body.GetStockOffsetsMinus(&minus);
  body.GetStockOffsetsPlus(&plus);
  // Only what still equals the rule's value goes: an offset the user changed since is the user's.
  auto undo = [](double value, double ruleValue) { return std::fabs(value - ruleValue) < kRuleSameValue ? 0.0 : value; };
  // With a stored value of 2, an offset that is still 2 becomes 0, while one the user has set to 5
  // stays 5.
  mvuVec3d newMinus(undo(minus.X(), stored[0]), undo(minus.Y(), stored[2]), undo(minus.Z(), stored[4]));
  mvuVec3d newPlus(undo(plus.X(), stored[1]), undo(plus.Y(), stored[3]), undo(plus.Z(), stored[5]));
  body.SetStockOffsetsMinus(&newMinus);
  body.SetStockOffsetsPlus(&newPlus);
}

void MachiningBodyRules::UndoCylinderAllowances() {
  const std::vector<double>& stored = body.ruleCylinderAllowances;
  if (stored.size() != 3 || body.stockType != 3) return;
  // The stored value is for the diameter, hence the doubled offset on the other side of the
  // comparison.
  if (std::fabs(body.GetCylinderRadialOffsetTwice() - stored[0]) < kRuleSameValue) body.SetCylinderRadialOffset(0.0);
  if (std::fabs(body.GetCylinderPlusLength() - stored[1]) < kRuleSameValue) body.SetCylinderPlusLength(0.0);
  body.SetCylinderMinusLength(0.0);
  body.UpdateCylinderStockRadius();
}

// Looks the plate up again for the bare thickness. If none is found, the current plate stays.
void MachiningBodyRules::UndoPlateAllowance() {
  std::shared_ptr<MachiningTemplateInterface> rules = Template();
  if (!rules || body.stockType != 2) return;
  double length = 0.0, width = 0.0, thickness = 0.0, stock = 0.0;
  body.GetPlateDimensions(&length, &width, &thickness, &stock);
  if (auto plate = rules->GetPlateThickness(body.stockMaterial.GetMaterialId(), thickness))
    body.SetPlateThicknessId(plate->first);
}

// ---- Hole-milling and plate-stock rules ----

bool MachiningBodyRules::ApplyPendingRule(int32_t kind) {
  if (kind != kHoleMilling && kind != kPlateStock) return false;
  std::vector<CString> values;
  if (!GetFirstRuleValues(kind, values)) return false;
  // Reading values[0] is allowed because GetFirstRuleValues answers true only with at least one
  // value.
  return kind == kHoleMilling ? ApplyHoleMillingRule(values[0]) : ApplyPlateStockRule(values[0]);
}

// Rounds a length to two decimals by formatting it as the user sees it and reading the text back.
// Use the result only against other results of this method, since it follows the user's unit
// system. Without one it rounds directly: 12.346 becomes 12.35.
double MachiningBodyRules::RoundLengthForDisplay(double millimetres) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units && units->GetUnitSystem() != -1) {
    const CString text = units->Format(kRuleLengthKind, millimetres, 2);
    if (!text.IsEmpty()) return units->ParseNumber(text);
  }
  return std::round(millimetres * 100.0) / 100.0;
}

// Converts the rule's threshold to millimetres before rounding, so that it can be set against a
// hole's diameter: 0.5 in an inch template (units 0) is 12.7, and in a millimetre template (units
// 1) the number is used as it stands.
double MachiningBodyRules::MillThresholdMillimetres(const CString& value) {
  int32_t units = -1;
  if (!body.GetTemplateUnits(units)) return 0.0;
  const double number = ParseDouble(value);
  if (units == 0) return RoundLengthForDisplay(mvuConvertLength(kRuleInch, kRuleMillimetre, number));
  if (units == 1) return RoundLengthForDisplay(number);
  return 0.0;
}

bool MachiningBodyRules::IsHoleAboveMillThreshold(const CString& value, mvmHoleFeature* hole) {
  if (value.IsEmpty() || !hole) return false;
  const double diameter = RoundLengthForDisplay(mvuConvertLength(kRuleMetre, kRuleMillimetre, hole->GetDiameter()));
  // Strictly above, after rounding both sides. Where rounding is to hundredths of a millimetre, a
  // hole of 12.003 counts as 12.00 and is not above a threshold of 12, while one of 12.01 is.
  return diameter - MillThresholdMillimetres(value) > kRuleSameValue;
}

// Converts the holes above the threshold to milling, first the body's own and then those in
// patterns. True means that at least one hole was converted; releasing a hole from its pattern
// does not count.
bool MachiningBodyRules::ApplyHoleMillingRule(const CString& value) {
  if (value.IsEmpty()) return false;
  bool converted = false;
  // A hole is left as it is if the user excluded it, if it carries the large-hole mark, if its
  // drilling is skipped or if it is not included.
  auto millable = [&](mvmHoleFeature* hole) {
    return hole && IsHoleAboveMillThreshold(value, hole) && !hole->IsExcludedByUser() && !hole->GetLargeHoleMark() &&
           !hole->IsDrillingSkipped() && hole->IsIncluded();
  };
  // BodyHoles returns a copy, so the loop does not depend on what MillHole does to the body's
  // list.
  for (mvmHoleFeature* hole : BodyHoles()) {
    if (millable(hole) && body.MillHole(hole, true)) converted = true;
  }
  // Kept in the template's unit, as written in the rule, because ApplyHoleMillingRuleIfChanged
  // compares it with the rule's number.
  body.ruleMillHoleDiameter = ParseDouble(value);
  std::vector<mvmHoleFeature*> released;
  for (mvmPatternedHoleInterface* item : body.patternedHoles) {
    auto* pattern = dynamic_cast<mvmPatternedHole*>(item);
    if (!pattern) continue;
    std::vector<mvmHoleFeature*> members;
    pattern->GetHoles(members);
    for (mvmHoleFeature* hole : members) {
      // A member with a removal body can be milled where it is. One without it is taken out of the
      // pattern instead.
      if (hole->GetRemovalBody()) {
        if (millable(hole) && body.MillHole(hole, true)) converted = true;
      } else if (pattern->RemoveHole(hole, 0)) {
        // The pattern gives the hole up: the body's list takes it, so that it keeps an owner.
        released.push_back(hole);
      }
    }
  }
  // Added after the loop over the body's holes has run, so released holes are not considered for
  // milling in this call.
  for (mvmHoleFeature* hole : released) body.holes.push_back(hole);
  return converted;
}

void MachiningBodyRules::ApplyHoleMillingRuleIfChanged() {
  std::vector<CString> values;
  if (GetFirstRuleValues(kHoleMilling, values)) {
    if (values.size() != 1) return;
    const double threshold = ParseDouble(values[0]);
    // The same threshold as last time means there is nothing to do, which spares the holes a
    // conversion in each cost run.
    if (std::fabs(body.ruleMillHoleDiameter - threshold) <= kRuleSameValue) return;
    body.ruleMillHoleDiameter = threshold;
    // Applying mills the holes that a lower threshold now reaches, and the recheck turns back
    // those that a higher one no longer does. Going from 20 to 10 needs the first, from 10 to 20
    // the second.
    ApplyHoleMillingRule(values[0]);
    RecheckMilledHoles();
    return;
  }
  // With no usable rule left, all converted holes go back to drilling.
  if (!body.convertedMillingFeatures.empty()) RevertRuleMilledHoles(0);
}

// Turns converted holes back to drilling when their diameter is no longer above the current
// threshold. True means that at least one was turned back.
bool MachiningBodyRules::RecheckMilledHoles() {
  std::vector<CString> values;
  if (!GetFirstRuleValues(kHoleMilling, values) || values.size() != 1) return false;
  const double threshold = body.ConvertTemplateLength(ParseDouble(values[0]));
  // Gathered first, so that UnmillHole does not change the milling list while it is being walked.
  std::vector<mvmMillingFeature*> back;
  for (mvmMillingFeatInterface* item : body.millingFeatures) {
    auto* milling = dynamic_cast<mvmMillingFeature*>(item);
    if (!milling) continue;
    // Matched by name, not by pointer, because an entry may be a separate copy of the feature in
    // the milling list.
    const bool converted = std::any_of(body.convertedMillingFeatures.begin(), body.convertedMillingFeatures.end(),
                                       [&](mvmMillingFeatInterface* entry) { return entry->GetName() == milling->GetName(); });
    // Twice the corner radius is the hole's diameter. A radius of 0.006 against a threshold of
    // 0.012 leaves 0, so the hole is turned back: a diameter equal to the threshold is not above
    // it, as in IsHoleAboveMillThreshold.
    if (converted && 2.0 * milling->GetCornerRadius() - threshold < kRuleSameValue && milling->GetHoleMode() == 2)
      back.push_back(milling);
  }
  for (mvmMillingFeature* milling : back) body.UnmillHole(milling, false);
  return !back.empty();
}

void MachiningBodyRules::RevertRuleMilledHoles(unsigned flags) {
  std::vector<CString> values;
  // Bit 2 of the flags keeps holes whose cost the user has overridden, as long as a rule exists
  // and they are above its threshold. The rule is read only if the bit is set, and values[0] below
  // is used only if that reading succeeded.
  const bool keepOverridden = (flags & 2u) != 0 && GetFirstRuleValues(kHoleMilling, values);
  MillingFeatureList& converted = body.convertedMillingFeatures;
  // Works from a copy, since both UnmillHole and the removal below can shorten the list.
  const std::vector<mvmMillingFeatInterface*> entries(converted.begin(), converted.end());
  auto listed = [](const MillingFeatureList& list, mvmMillingFeatInterface* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  for (mvmMillingFeatInterface* entry : entries) {
    // An entry whose feature an earlier one turned back has left the list already (and is gone).
    if (!listed(converted, entry)) continue;
    // The name and the ownership are settled before UnmillHole is called, because the entry may no
    // longer exist afterwards.
    const CString name = entry->GetName();
    // A record read from a document holds its own copy of the entry, not in the milling list.
    const bool ownCopy = !listed(body.millingFeatures, entry);
    std::vector<mvmMillingFeature*> named;
    for (mvmMillingFeatInterface* item : body.millingFeatures)
      if (auto* milling = dynamic_cast<mvmMillingFeature*>(item); milling && milling->GetName() == name)
        named.push_back(milling);
    bool kept = false;
    for (mvmMillingFeature* milling : named) {
      if (keepOverridden && milling->HasCostOverride() && IsHoleAboveMillThreshold(values[0], milling->GetHoleFeature())) {
        kept = true;
        continue;
      }
      body.UnmillHole(milling, false);
    }
    // UnmillHole may already have taken the entry out, so the list is searched again before the
    // entry is touched.
    if (kept || !listed(converted, entry)) continue;
    converted.remove(entry);
    // Only a separate copy is destroyed here. An entry that is also in the milling list is not
    // this method's to delete.
    if (ownCopy) mvmMillFeatFactory::Instance().Destroy(entry);
  }
}

// Changes the stock to a plate when the rule's thickness is greater than the smallest stock size.
// With 25 in a millimetre template, 0.025 is above a smallest side of 0.02 and the stock changes;
// with a smallest side of 0.03 it does not.
bool MachiningBodyRules::ApplyPlateStockRule(const CString& value) {
  if (value.IsEmpty()) return false;
  // Recorded even if the test below fails, so ApplyPlateStockRuleIfChanged does not try again
  // until the rule's value changes.
  body.plateThreshold = ParseDouble(value);
  const std::vector<double> sizes = StockSizesInMetres();
  // The stock type is tested first because the size list can be empty for other types, and an
  // empty list has no smallest element to read.
  const double smallest =
      body.stockType == 1 || body.stockType == 3 ? *std::min_element(sizes.begin(), sizes.end()) : 0.0;
  // The rule's value is in the template's length unit, the sizes in metres; a value equal to the size but
  // for the unit conversion's last digits is not greater.
  if (!(body.ConvertTemplateLength(body.plateThreshold) - smallest > 1e-9)) return false;
  // Must be read before SetStockType replaces it; ResetRuleState uses it to bring the earlier
  // stock back.
  body.platePreviousStockType = body.stockType;
  body.SetStockType(2);
  return true;
}

void MachiningBodyRules::ApplyPlateStockRuleIfChanged() {
  std::vector<CString> values;
  if (!GetFirstRuleValues(kPlateStock, values) || values.size() != 1) return;
  // As in ApplyPendingRules, a changed stock type sets the trigger that has the body analysed
  // again.
  if (std::fabs(body.plateThreshold - ParseDouble(values[0])) > kRuleSameValue && ApplyPlateStockRule(values[0]))
    body.ruleTrigger23 = true;
}

void MachiningBodyRules::ResetRuleState() {
  // With the threshold back at 0, the next check sees a plate rule with any other value as changed
  // and tries it again.
  body.plateThreshold = 0.0;
  body.holeRuleCache.clear();
  // -1 means that no rule has changed the stock type. It is set again after restoring, so a second
  // reset does not switch the stock once more.
  if (body.platePreviousStockType != -1) {
    body.SetStockType(body.platePreviousStockType);
    body.platePreviousStockType = -1;
  }
}

// The body's own holes, without the members of patterns. The result is a new list of pointers the
// body still owns, so it can be walked while body.holes changes.
std::vector<mvmHoleFeature*> MachiningBodyRules::BodyHoles() {
  std::vector<mvmHoleFeature*> out;
  for (mvmHoleInterface* item : body.holes)
    if (auto* hole = dynamic_cast<mvmHoleFeature*>(item)) out.push_back(hole);
  return out;
}

std::vector<mvmHoleFeature*> MachiningBodyRules::AllHoles() {
  std::vector<mvmHoleFeature*> out = BodyHoles();
  // Relies on GetHoles adding to the list it is given: one that cleared it first would lose the
  // body's holes and the earlier patterns.
  for (mvmPatternedHoleInterface* item : body.patternedHoles)
    if (auto* pattern = dynamic_cast<mvmPatternedHole*>(item)) pattern->GetHoles(out);
  return out;
}

// ---- The body's companion ----

MachiningBodyRules& MachiningBody::GetRules() {
  // Created at the first call and kept from then on, so the state a rule object holds, such as
  // holeToleranceCache, lasts from one cost run to the next.
  if (!ruleCompanion) ruleCompanion = std::make_shared<MachiningBodyRules>(*this);
  return *ruleCompanion;
}

}  // namespace Weldment
