// The machined body's template rules: the rule rows of its machining template that add custom operations,
// set the markup, add fixed or percentage costs, give stock allowances, mill holes above a diameter, switch
// to plate stock under a dimension or add operations to holes by their annotated size tolerance. The
// companion reads the rules and writes the body's rule state (markup rule, rule-made operations and costs,
// the allowances applied, the milled holes, the plate switch and the hole-rule caches).
//
// A rule's values are its parameter row split at ";" with empty pieces dropped. A value that has to be a
// number and is not one makes the rule skipped (named on stderr); the others still apply. Keywords of the
// markup and percentage rules and of the hole operations are compared, ignoring case, with the engine's
// language texts, so a template is read in the language its editor wrote it in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "TemplateRuleSnapshot.h"

#include "base/CString.h"
#include "com/Dispatch.h"

namespace Weldment {

class MachiningBody;
class MachiningTemplateInterface;
class mvmHoleFeature;

class MachiningBodyRules {
 public:
  // Rule kinds (the rule's structure).
  enum Kind : int32_t {
    kMaterialOperation = 1,
    kMaterialMarkup = 2,
    kHoleMilling = 7,
    kBlockAllowance = 8,
    kCylinderAllowance = 9,
    kPlateAllowance = 10,
    kMaterialFixedCost = 12,
    kMaterialPercentageCost = 13,
    kMassOperation = 14,
    kMassMarkup = 15,
    kMassFixedCost = 16,
    kMassPercentageCost = 17,
    kDimensionOperation = 18,
    kDimensionMarkup = 19,
    kDimensionFixedCost = 20,
    kDimensionPercentageCost = 21,
    kPlateStock = 23,
    kHoleOperation = 24,
  };

  explicit MachiningBodyRules(MachiningBody& body);

  // ---- The body's life cycle; each catches the template's errors, leaving the state as it got ----
  // Before a cost run: refresh and apply the operation, markup and cost rules, then kinds 24, 7 and 23.
  void BeforeCostRun();
  // After a cost run: percentage costs follow the new totals.
  void AfterCostRun();
  // The body's reset: rule markup off, rule-milled holes back, allowances and plate switch forgotten.
  void Reset();
  // After an analysis of the stock: the pending allowance, plate-stock and hole-milling rules.
  void ApplyPendingRules();

  // ---- Reading the rules ----
  bool GetFirstRuleValues(int32_t kind, std::vector<CString>& values);
  int32_t CountRulesOfKind(int32_t kind);
  void NormaliseDecimalCommas(std::vector<CString>& values);
  bool IsMaterialRuleMet(const std::vector<CString>& values);
  bool IsValueInTextRange(const std::vector<CString>& values);
  bool IsLargestDimensionInRange(const std::vector<CString>& values);

  // ---- Operation, markup and cost rules ----
  void ApplyRules();
  void RefreshRuleResults();
  void ApplyCustomOperationRules(int32_t kind);
  void PruneRuleOperations(int32_t kind);
  void ApplyMarkupRules(int32_t kind);
  void CheckMarkupRule(int32_t kind);
  void ApplyCostRules(int32_t kind, bool percentage);
  void RefreshRuleCosts(int32_t kind, bool percentage);
  double PercentageCost(const std::vector<CString>& values);
  void SetRuleMarkup(int32_t type, double fraction, int32_t ruleId);
  void ClearRuleMarkup();
  void ForgetLegacyMarkup();

  // ---- Stock rules ----
  bool ApplyStockAllowanceRule(int32_t kind);
  bool ApplyBlockAllowances(const std::vector<CString>& values);
  bool ApplyCylinderAllowances(const std::vector<CString>& values);
  bool ApplyPlateAllowance(double allowance);
  void CheckBlockAllowances();
  void CheckCylinderAllowances();
  void CheckPlateAllowance();
  void UndoBlockAllowances();
  void UndoCylinderAllowances();
  void UndoPlateAllowance();
  bool ApplyPendingRule(int32_t kind);
  bool ApplyHoleMillingRule(const CString& value);
  void ApplyHoleMillingRuleIfChanged();
  bool IsHoleAboveMillThreshold(const CString& value, mvmHoleFeature* hole);
  bool RecheckMilledHoles();
  // flags bit 2: a milled hole with a cost override that is still above the threshold stays milled.
  void RevertRuleMilledHoles(unsigned flags);
  bool ApplyPlateStockRule(const CString& value);
  void ApplyPlateStockRuleIfChanged();
  void ResetRuleState();

  // ---- Hole operation rules ----
  void ApplyHoleOperationRules();
  // The rule's additions taken off every hole of `holes` (all of the body's when null); the cache entry goes.
  void RemoveHoleRule(int32_t ruleId, const std::vector<mvmHoleFeature*>* holes = nullptr);
  void PruneHoleOperationRules();
  bool ApplyHoleRuleToHoles(const std::vector<CString>& values, int32_t ruleId,
                            const std::vector<mvmHoleFeature*>& holes);
  void GetHoleTolerance(const std::vector<IDispatch*>& faces, double& first, double& second);
  bool HoleToleranceChanged(mvmHoleFeature* hole, const std::vector<double>& values);
  bool AddHoleRuleOperation(mvmHoleFeature* hole, const CString& text, int32_t ruleId);
  const std::map<CString, std::vector<double>>& GetHoleToleranceCache() const { return holeToleranceCache; }

  // A length in millimetres as the unit system shows it with two decimals, read back.
  static double RoundLengthForDisplay(double millimetres);

 private:
  std::shared_ptr<MachiningTemplateInterface> Template() const;
  // Inside a pass (RefreshRuleResults, ApplyRules, the cost runs) the rule rows come from its snapshot.
  TemplateRuleSnapshot* PassRules() const;
  int32_t RuleKind(int32_t ruleId);
  CString RuleName(int32_t ruleId);
  // The rule ids of a kind in table order, up to the first id below 1.
  std::vector<int32_t> RuleIdsOfKind(int32_t kind);
  // The rule's values; false when it has no parameter row.
  bool ReadRuleValues(int32_t ruleId, std::vector<CString>& values);
  // The values that must be numbers for the kind are numbers; otherwise the rule is named on stderr.
  bool AreRuleNumbersValid(int32_t kind, int32_t ruleId, const std::vector<CString>& values);
  bool IsConditionMet(int32_t kind, const std::vector<CString>& values);
  // The body's stock sizes in metres (block three, cylinder diameter and length, plate three).
  std::vector<double> StockSizesInMetres();
  // The hole-milling value in millimetres, rounded as shown; 0 for a template of another unit system.
  double MillThresholdMillimetres(const CString& value);
  std::vector<mvmHoleFeature*> BodyHoles();
  std::vector<mvmHoleFeature*> AllHoles();

  MachiningBody& body;
  // Hole name -> the tolerance for which a rule's operation was last added (one entry at most).
  std::map<CString, std::vector<double>> holeToleranceCache;
  TemplateRulePassSlot pass;
};

}  // namespace Weldment
