// Template rules that change how tools are chosen. A rule belongs to a structure (3 the drill of a hole,
// 4 and 6 the milling passes, 5 and 6 the turning passes, 22 the feed per surface finish); its parameter
// text is the first RuleParameters row of the rule, split at ";". The option and surface-finish words are
// compared, ignoring case, with the engine's language texts, so a rule is read in the language the
// template's editor wrote it in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/CString.h"

namespace Weldment {

class MachiningTemplateInterface;
class mvmDrillOperation;

// Resource ids of the option words of structures 3 to 6. The names follow the English words, which say
// what a drill rule does; each structure gives a word its own search, and for the turning rows of
// structures 5 and 6, 3542 takes the next row above the size (the smallest H above it).
enum mvmRuleOption : uint32_t {
  kRuleLargestAbove = 3541,
  kRuleSmallestBelow = 3542,
  kRuleNextAbove = 3543,
  kRuleNextBelow = 3544,
};

// The pieces of the single rule of the structure; nothing without a template, with no rule or with two
// or more rules of the structure, or when the rule has no parameter row.
std::optional<std::vector<CString>> FindChoiceRule(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                                   int32_t structure);

// The option word of a rule as its resource id (3541-3544); 0 for any other text.
uint32_t RuleOptionOf(const CString& text);

// The resource id of a surface finish's name (1: 3117, 2: 3233, 3: 3119); 0 for any other finish.
uint32_t SurfaceFinishTextId(int32_t surfaceFinish);

// Structure 3: may choose the drill of the drilling step instead of its ordinary search. True when it set
// the step's costRowId and machineId.
bool ApplyHoleRule(mvmDrillOperation& operation);

// Structure 22: the factor (1 when no rule matches) that the feed of a pass of the surface finish takes;
// every matching rule applies, so two rules multiply.
double FeedRuleFactor(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t surfaceFinish);

// Multiplies Fr by the feed rules of the surface finish.
void ApplyFeedRules(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t surfaceFinish,
                    double& Fr);

}  // namespace Weldment
