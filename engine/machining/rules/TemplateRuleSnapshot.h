// A machining template's rules read once for one rule pass. A pass re-checks what every rule made and then
// applies every rule of a dozen kinds, asking the template for the same rule lists, kinds, names and values
// over and over; nothing in a pass writes rules, so it reads the rule list in one statement and every
// rule's values in another, each on first use, and forgets them when it ends (the next pass sees the
// template as it is then).
//
// The answers are the template's own: a kind's ids in the order the by-kind read gives them (table order),
// kind 0 and an empty name for an id the template lacks, no values for a rule without a parameter row.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mvcRuleParametersInfo.h"

#include "base/CString.h"

namespace Weldment {

class MachiningTemplateInterface;

class TemplateRuleSnapshot {
 public:
  explicit TemplateRuleSnapshot(std::shared_ptr<MachiningTemplateInterface> source);

  const MachiningTemplateInterface* Source() const { return m_source.get(); }
  // The kind of every rule, one entry a rule, in table order.
  const std::vector<int32_t>& KindsInTableOrder();
  // The ids of a kind (above 0) in table order.
  const std::vector<int32_t>& IdsOfKind(int32_t kind);
  int32_t KindOf(int32_t ruleId);
  CString NameOf(int32_t ruleId);
  int32_t Delimiter();
  // The rule's first parameter row; null when it has none.
  const mvcRuleParametersInfo* Parameters(int32_t ruleId);
  // An engine text (the base words of markup and percentage rules), loaded once: the language does not
  // change within a pass.
  const CString& EngineText(uint32_t id);

 private:
  struct Rule {
    CString name;
    int32_t kind = 0;
  };
  void ReadRules();

  std::shared_ptr<MachiningTemplateInterface> m_source;
  bool m_rulesRead = false;
  std::unordered_map<int32_t, Rule> m_rules;
  std::map<int32_t, std::vector<int32_t>> m_idsOfKind;
  std::vector<int32_t> m_kinds;
  int32_t m_delimiter = 0;
  bool m_delimiterRead = false;
  bool m_parametersRead = false;
  std::unordered_map<int32_t, mvcRuleParametersInfo> m_parameters;
  std::unordered_map<uint32_t, CString> m_texts;
};

// Where a body keeps the snapshot of its open pass. A copied body starts without one.
class TemplateRulePassSlot {
 public:
  TemplateRulePassSlot() = default;
  TemplateRulePassSlot(const TemplateRulePassSlot&) {}
  TemplateRulePassSlot& operator=(const TemplateRulePassSlot&) { return *this; }
  // The open pass's snapshot when it reads this template; null outside a pass, or when the body's template
  // changed during it.
  TemplateRuleSnapshot* For(const MachiningTemplateInterface* source) const {
    return m_snapshot && source && m_snapshot->Source() == source ? m_snapshot.get() : nullptr;
  }

 private:
  friend class TemplateRulePass;
  std::unique_ptr<TemplateRuleSnapshot> m_snapshot;
};

// Opens a pass for its scope; a pass opened inside another shares the outer one's snapshot.
class TemplateRulePass {
 public:
  TemplateRulePass(TemplateRulePassSlot& slot, const std::shared_ptr<MachiningTemplateInterface>& source);
  ~TemplateRulePass();
  TemplateRulePass(const TemplateRulePass&) = delete;
  TemplateRulePass& operator=(const TemplateRulePass&) = delete;

 private:
  TemplateRulePassSlot& m_slot;
  bool m_opened = false;
};

}  // namespace Weldment
