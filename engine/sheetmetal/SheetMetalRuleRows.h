// The sheet-metal template's rule rows as the body's rules read them: every rule row in the template's order
// and every rule's first parameter row, split at ";" with its bounds read as numbers. Every recalculation of
// a body applies all the rules again, and on a template that did not change it would read and split the
// same rows each time; so the rows read from a template are kept on the thread for the next recalculation,
// which takes them only while the template's content stamp is the same. A template that cannot tell its
// stamp keeps nothing, a changed one is read again, and another template (or one made later at the same
// address) is never taken for the one that was read.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mvcRuleStructureInfo.h"

#include "base/CString.h"

namespace Weldment {

class SheetMetalTemplateInterface;

// One rule's values. The bounds (values 0 and 1) of a decimal-comma template are read with points.
struct SheetMetalRuleValues {
  std::vector<CString> values;
  // Values 0 and 1 as numbers, 0 for a text that is none; 0 when the rule has fewer values.
  double lower = 0.0;
  double upper = 0.0;

  static SheetMetalRuleValues Split(const CString& text, bool decimalComma);
};

class SheetMetalRuleRows {
 public:
  // The rows of the template as they are now: read, or kept from a read of the same content.
  // TemplateErrorException from the template's reads, and then nothing is kept.
  static std::shared_ptr<const SheetMetalRuleRows> Of(const std::shared_ptr<SheetMetalTemplateInterface>& costing);

  const std::vector<mvcRuleStructureInfo>& Rules() const { return m_rules; }
  // No values for a rule without a parameter row, and for rule 0.
  const SheetMetalRuleValues& ValuesOf(int32_t ruleId) const;

 private:
  explicit SheetMetalRuleRows(SheetMetalTemplateInterface& costing);

  std::vector<mvcRuleStructureInfo> m_rules;
  std::unordered_map<int32_t, SheetMetalRuleValues> m_values;
};

}  // namespace Weldment
