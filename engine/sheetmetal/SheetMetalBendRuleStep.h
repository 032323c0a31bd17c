// The template's weight rules for bend operations (rule structure 11): while the body's weight lies
// strictly between a rule's bounds, the bends the user left alone take the rule's operation (of two rules
// that hold, the first); outside them, or on the next computation, they get back the operation they had
// before.
#pragma once

#include <cstdint>
#include <vector>

namespace Weldment {

class SheetMetalBodyInterface;
class SheetMetalTemplateInterface;
struct SheetMetalRuleValues;

// A reading of the template's rules the bends' rules can share with the other rules of a computation.
class BendRuleSource {
 public:
  // As the template lists them.
  virtual std::vector<int32_t> RuleIdsOf(int32_t structure) = 0;
  // The rule's first parameter row split at ";", its bounds (values 0 and 1) with decimal points.
  virtual const SheetMetalRuleValues& ValuesOf(int32_t ruleId) = 0;
  virtual double StockWeight() = 0;

 protected:
  ~BendRuleSource() = default;
};

class SheetMetalBendRuleStep {
 public:
  explicit SheetMetalBendRuleStep(SheetMetalBodyInterface* body) : m_body(body) {}

  // Bends a rule had set get their previous operation again (the template's default bend when the
  // template no longer has an operation of that name).
  void Restore();
  void Apply();
  // Restore, then Apply, ending in the same bends; a bend that keeps the rule's operation is not
  // rebuilt, and each saved operation name is looked up once.
  void Run();
  // Run on the rules as `rules` read them.
  void Run(BendRuleSource& rules);

 private:
  void RestoreBends(SheetMetalTemplateInterface& costing);
  void RunOn(SheetMetalTemplateInterface& costing, int32_t operation);
  // The operation of the first rule that holds; 0 when none does.
  int32_t RuleOperation(SheetMetalTemplateInterface& costing, BendRuleSource& rules);

  SheetMetalBodyInterface* m_body;
};

}  // namespace Weldment
