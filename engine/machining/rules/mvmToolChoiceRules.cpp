// Reading the tool-choice and feed rules of a machining template.
#include "mvmToolChoiceRules.h"

#include <cmath>

#include "EngineAccessors.h"
#include "MachiningHelpers.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "UnitSystemInterface.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmCostingRun.h"
#include "mvmHoleOperations.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Lets a machining template's rules pick the drill cost row of a hole and scale the feed of a
// pass. ApplyHoleRule gets the text pieces of a structure's only rule from FindChoiceRule, which
// keeps them in the costing run's cache. It reads the first piece as a tolerance and, when no row
// lies within it, turns the second into a search through RuleOptionOf. FeedRuleFactor instead
// walks every rule id of its structure and multiplies the percentages that match the surface
// finish. Both need exactly two non-empty pieces; otherwise a hole rule reports false and a feed
// rule is skipped.
constexpr int32_t kHoleRuleStructure = 3;
constexpr int32_t kFeedRuleStructure = 22;
constexpr double kSameDiameter = 1e-8;

// The non-empty pieces of the rule's first parameter row; nothing without one.
std::optional<std::vector<CString>> RulePieces(MachiningTemplateInterface& machiningTemplate, int32_t ruleId) {
  std::unique_ptr<mvcRuleParametersInfo> parameters = machiningTemplate.GetRuleParameters(ruleId);
  if (!parameters) return std::nullopt;
  std::vector<CString> pieces;
  mvuSplitString(parameters->ParameterValues, u";", pieces);
  return pieces;
}

bool IsTwoPieces(const std::vector<CString>& pieces) {
  return pieces.size() == 2 && !pieces[0].IsEmpty() && !pieces[1].IsEmpty();
}

// An engine text that loads empty matches nothing, so an empty piece cannot pass for an option
// word.
bool SameText(const CString& text, uint32_t resourceId) {
  const CString word = LoadEngineText(resourceId);
  return !word.IsEmpty() && text.CompareNoCase(word) == 0;
}

// The hole's diameter in the engine's unit system: inches for code 0, millimetres for 1, else 0.
double DiameterInEngineUnits(double metres) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return 0.0;
  // The result is compared with the rule's tolerance and the rows' D, neither of which is
  // converted. A hole of 0.01 m gives 10 for code 1 and about 0.3937 for code 0.
  switch (units->GetUnitSystem()) {
    case 0:
      return mvuConvertLength(2, 3, metres);
    case 1:
      return mvuConvertLength(2, 0, metres);
    default:
      return 0.0;
  }
}

}  // namespace

std::optional<std::vector<CString>> FindChoiceRule(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                                   int32_t structure) {
  typedef std::optional<std::vector<CString>> Pieces;
  // The function always returns a non-null pointer, even when it found no rule, so "no rule" is
  // itself a result that can be cached. The structure is passed along because one template can
  // have a rule for each structure.
  const std::shared_ptr<const Pieces> pieces = mvmCostingRun::Cached<Pieces>(
      machiningTemplate, mvmCostingRun::Kind::ChoiceRule, structure, [structure](MachiningTemplateInterface& t) {
        auto found = std::make_shared<Pieces>();
        mvmReader<mvcRuleStructureInfo> rules = t.GetRulesOfStructure(structure);
        if (!rules) return std::shared_ptr<const Pieces>(std::move(found));
        std::unique_ptr<mvcRuleStructureInfo> first = rules->GetNext();
        // None, or two or more: no rule applies.
        if (first && !rules->GetNext()) *found = RulePieces(t, first->id);
        return std::shared_ptr<const Pieces>(std::move(found));
      });
  return pieces ? *pieces : std::nullopt;
}

// Tries the four words in turn and returns the first that matches. Callers must handle 0, which
// also stands for an empty text.
uint32_t RuleOptionOf(const CString& text) {
  for (uint32_t id : {kRuleLargestAbove, kRuleSmallestBelow, kRuleNextAbove, kRuleNextBelow})
    if (SameText(text, id)) return id;
  return 0;
}

uint32_t SurfaceFinishTextId(int32_t surfaceFinish) {
  switch (surfaceFinish) {
    case 1:
      return 3117;
    case 2:
      return 3233;
    case 3:
      return 3119;
    default:
      return 0;
  }
}

// On false neither costRowId nor machineId has been touched, so the caller can still run its
// ordinary search.
bool ApplyHoleRule(mvmDrillOperation& operation) {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = operation.GetTemplate();
  const std::optional<std::vector<CString>> pieces = FindChoiceRule(machiningTemplate, kHoleRuleStructure);
  if (!pieces || !IsTwoPieces(*pieces) || !operation.GetHole()) return false;

  const double d = DiameterInEngineUnits(operation.GetHole()->GetDiameter());
  // The tolerance applies on both sides: with d = 10 and o = 0.5 the rows from 9.5 to 10.5 are
  // asked for.
  const double o = ParseDouble((*pieces)[0]);
  const int32_t materialId = operation.GetMaterialId();

  std::vector<mvmDrillMachineCostInfo> inRange;
  // Rows of kDrillTool are collected first, so the scan for an exact diameter below prefers them
  // to equal rows of kDrillToolFallback.
  for (int32_t toolType : {kDrillTool, kDrillToolFallback}) {
    if (mvmReader<mvmDrillMachineCostInfo> rows =
            machiningTemplate->GetDrillCostsInDiameterRange(materialId, toolType, d - o, d + o)) {
      while (std::unique_ptr<mvmDrillMachineCostInfo> row = rows->GetNext()) inRange.push_back(*row);
    }
  }

  std::unique_ptr<mvmDrillMachineCostInfo> taken;
  std::unique_ptr<mvmDrillMachineCostInfo> a, b;
  if (!inRange.empty()) {
    for (const mvmDrillMachineCostInfo& row : inRange) {
      if (std::fabs(row.D - d) <= kSameDiameter) {
        taken = std::make_unique<mvmDrillMachineCostInfo>(row);
        break;
      }
    }
    // Rows in range without an exact match lead to a search below d, whatever option the rule
    // names. It starts at d itself, and the tolerance sets no lower limit on what it may return.
    if (!taken) {
      a = machiningTemplate->FindDrillCostBelowDiameter(materialId, kDrillTool, d, false);
      b = machiningTemplate->FindDrillCostBelowDiameter(materialId, kDrillToolFallback, d, false);
    }
  } else {
    // Runs the rule's option for one tool type. The two "next" options start at the edge of the
    // tolerance, the other two at the diameter: with d = 10 and o = 0.5, next below starts from
    // 9.5 and next above from 10.5. An unknown option gives null for both tool types, and the rule
    // then reports false.
    auto find = [&](int32_t toolType) -> std::unique_ptr<mvmDrillMachineCostInfo> {
      switch (RuleOptionOf((*pieces)[1])) {
        case kRuleNextBelow:
          return machiningTemplate->FindDrillCostBelowDiameter(materialId, toolType, d - o, false);
        case kRuleNextAbove:
          return machiningTemplate->FindDrillCostAboveDiameter(materialId, toolType, d + o, true);
        case kRuleLargestAbove:
          return machiningTemplate->FindDrillCostAboveDiameter(materialId, toolType, d, false);
        case kRuleSmallestBelow:
          return machiningTemplate->FindDrillCostBelowDiameter(materialId, toolType, d, true);
        default:
          return nullptr;
      }
    };
    a = find(kDrillTool);
    b = find(kDrillToolFallback);
  }
  // With a at 9.5 and b at 9.8, b is taken; with both at 9.5, a is taken.
  if (!taken) {
    // A tool type 1 drill alone never decides; equal drills of both types take type 1.
    if (a && b && std::fabs(a->D - b->D) <= kSameDiameter) taken = std::move(a);
    else if (b) taken = std::move(b);
    else return false;
  }
  operation.costRowId = taken->id;
  operation.machineId = taken->machine_id;
  return true;
}

double FeedRuleFactor(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t surfaceFinish) {
  double factor = 1.0;
  if (!machiningTemplate) return factor;
  const std::shared_ptr<const std::vector<int32_t>> ids =
      mvmCostingRun::RuleIdsOfStructure(machiningTemplate, kFeedRuleStructure);
  // The finish's name is loaded only for a template with feed rules: every pass of every feature asks.
  if (ids->empty() || ids->front() < 1) return factor;
  const uint32_t finishText = SurfaceFinishTextId(surfaceFinish);
  // A finish without a text id leaves the name empty; every rule is then skipped and the factor
  // stays 1.
  const CString finishName = finishText ? LoadEngineText(finishText) : CString();
  for (int32_t id : *ids) {
    // An id below 1 ends the list, so ids after it are not read.
    if (id < 1) break;
    const std::optional<std::vector<CString>> pieces = RulePieces(*machiningTemplate, id);
    if (!pieces || !IsTwoPieces(*pieces) || finishName.IsEmpty()) continue;
    // The second piece is a percentage: matching rules of 80 and 110 give 0.8 * 1.1 = 0.88.
    if ((*pieces)[0].CompareNoCase(finishName) == 0) factor *= ParseDouble((*pieces)[1]) / 100.0;
  }
  return factor;
}

// Changes Fr in place, so a second call for the same pass would apply the factor twice.
void ApplyFeedRules(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t surfaceFinish,
                    double& Fr) {
  Fr *= FeedRuleFactor(machiningTemplate, surfaceFinish);
}

}  // namespace Weldment
