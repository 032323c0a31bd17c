// The template's weight rules for bend operations (rule structure 11): while the body's weight lies
// strictly between a rule's bounds, the bends the user left alone take the rule's operation (of two rules
// that hold, the first); outside them, or on the next computation, they get back the operation they had
// before.
#pragma once

#include <cstdint>

namespace Weldment {

class SheetMetalBodyInterface;
class SheetMetalTemplateInterface;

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

 private:
  void RestoreBends(SheetMetalTemplateInterface& costing);
  // The operation of the first rule that holds; 0 when none does.
  int32_t RuleOperation(SheetMetalTemplateInterface& costing);

  SheetMetalBodyInterface* m_body;
};

}  // namespace Weldment
