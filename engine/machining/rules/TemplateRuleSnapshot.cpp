// Rule rows of one pass, read once.
#include "TemplateRuleSnapshot.h"

#include <utility>

#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "mvcRuleStructureInfo.h"

namespace Weldment {

TemplateRuleSnapshot::TemplateRuleSnapshot(std::shared_ptr<MachiningTemplateInterface> source)
    : m_source(std::move(source)) {}

// The whole list in one read. A read that fails half way keeps nothing, so the next question reads again
// and fails where the per-rule reads would have.
void TemplateRuleSnapshot::ReadRules() {
  if (m_rulesRead) return;
  std::unordered_map<int32_t, Rule> rules;
  std::map<int32_t, std::vector<int32_t>> idsOfKind;
  std::vector<int32_t> kinds;
  if (mvmReader<mvcRuleStructureInfo> reader = m_source->GetRules()) {
    while (std::unique_ptr<mvcRuleStructureInfo> rule = reader->GetNext()) {
      idsOfKind[rule->structure].push_back(rule->id);
      kinds.push_back(rule->structure);
      rules.emplace(rule->id, Rule{rule->name, rule->structure});
    }
  }
  m_rules = std::move(rules);
  m_idsOfKind = std::move(idsOfKind);
  m_kinds = std::move(kinds);
  m_rulesRead = true;
}

const std::vector<int32_t>& TemplateRuleSnapshot::KindsInTableOrder() {
  ReadRules();
  return m_kinds;
}

const std::vector<int32_t>& TemplateRuleSnapshot::IdsOfKind(int32_t kind) {
  static const std::vector<int32_t> none;
  if (kind == 0) return none;
  ReadRules();
  auto found = m_idsOfKind.find(kind);
  return found != m_idsOfKind.end() ? found->second : none;
}

// Rule 0 has no kind even in a table holding one: the by-id read leaves its parameter unbound for it.
int32_t TemplateRuleSnapshot::KindOf(int32_t ruleId) {
  if (ruleId == 0) return 0;
  ReadRules();
  auto found = m_rules.find(ruleId);
  return found != m_rules.end() ? found->second.kind : 0;
}

CString TemplateRuleSnapshot::NameOf(int32_t ruleId) {
  ReadRules();
  auto found = m_rules.find(ruleId);
  return found != m_rules.end() ? found->second.name : CString();
}

int32_t TemplateRuleSnapshot::Delimiter() {
  if (!m_delimiterRead) {
    m_delimiter = m_source->GetDelimiter();
    m_delimiterRead = true;
  }
  return m_delimiter;
}

// Every row in one read, the first of each rule kept. Rule 0 has none: the by-rule read leaves its parameter
// unbound for it.
const mvcRuleParametersInfo* TemplateRuleSnapshot::Parameters(int32_t ruleId) {
  if (!m_parametersRead) {
    std::unordered_map<int32_t, mvcRuleParametersInfo> parameters;
    if (mvmReader<mvcRuleParametersInfo> reader = m_source->GetAllRuleParameters()) {
      mvcRuleParametersInfo row;
      while (reader->ReadNext(row)) parameters.try_emplace(row.RuleID, row);
    }
    m_parameters = std::move(parameters);
    m_parametersRead = true;
  }
  auto found = ruleId != 0 ? m_parameters.find(ruleId) : m_parameters.end();
  return found != m_parameters.end() ? &found->second : nullptr;
}

const CString& TemplateRuleSnapshot::EngineText(uint32_t id) {
  auto found = m_texts.find(id);
  if (found == m_texts.end()) found = m_texts.emplace(id, LoadEngineText(id)).first;
  return found->second;
}

TemplateRulePass::TemplateRulePass(TemplateRulePassSlot& slot,
                                   const std::shared_ptr<MachiningTemplateInterface>& source)
    : m_slot(slot) {
  if (m_slot.m_snapshot || !source) return;
  m_slot.m_snapshot = std::make_unique<TemplateRuleSnapshot>(source);
  m_opened = true;
}

TemplateRulePass::~TemplateRulePass() {
  if (m_opened) m_slot.m_snapshot.reset();
}

}  // namespace Weldment
