// The rule rows kept per thread, as a costing run keeps its reads of a machining template: a body is
// costed on one thread, and a thread never sees rows another read.
#include "SheetMetalRuleRows.h"

#include <algorithm>
#include <optional>

#include "MachiningHelpers.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvcRuleParametersInfo.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// A few templates: a part's sheet-metal bodies are costed on one or two.
constexpr size_t kKeptTemplates = 8;

struct KeptRuleRows {
  std::weak_ptr<SheetMetalTemplateInterface> source;
  TemplateContentStamp stamp;
  std::shared_ptr<const SheetMetalRuleRows> rows;
};

std::vector<KeptRuleRows>& Kept() {
  thread_local std::vector<KeptRuleRows> kept;
  return kept;
}

std::optional<TemplateContentStamp> ReadStamp(SheetMetalTemplateInterface& costing) {
  try {
    return costing.GetContentStamp();
  } catch (const TemplateErrorException&) {
    return std::nullopt;
  }
}

// The control blocks, not the addresses: a template made after another one went may take its address.
bool SameOwner(const std::weak_ptr<SheetMetalTemplateInterface>& a,
               const std::shared_ptr<SheetMetalTemplateInterface>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

SheetMetalRuleValues SheetMetalRuleValues::Split(const CString& text, bool decimalComma) {
  SheetMetalRuleValues split;
  mvuSplitString(text, u";", split.values);
  if (decimalComma)
    for (size_t i = 0; i < split.values.size() && i < 2; ++i) split.values[i].Replace(u",", u".");
  if (split.values.size() >= 2) {
    split.lower = ParseDouble(split.values[0]);
    split.upper = ParseDouble(split.values[1]);
  }
  return split;
}

// A rule's values are its first parameter row, as the by-rule read finds it; id 0 names no rule. Without
// rules no parameter is asked for.
SheetMetalRuleRows::SheetMetalRuleRows(SheetMetalTemplateInterface& costing) {
  if (auto reader = costing.GetRules()) {
    mvcRuleStructureInfo rule;
    while (reader->ReadNext(rule)) m_rules.push_back(rule);
  }
  std::unordered_map<int32_t, CString> parameters;
  if (!m_rules.empty()) {
    if (auto reader = costing.GetAllRuleParameters()) {
      mvcRuleParametersInfo row;
      while (reader->ReadNext(row))
        if (row.RuleID != 0) parameters.try_emplace(row.RuleID, row.ParameterValues);
    }
  }
  const bool decimalComma = costing.GetDelimiter() == 1;
  m_values.reserve(parameters.size());
  for (const auto& [ruleId, text] : parameters)
    m_values.emplace(ruleId, SheetMetalRuleValues::Split(text, decimalComma));
}

const SheetMetalRuleValues& SheetMetalRuleRows::ValuesOf(int32_t ruleId) const {
  static const SheetMetalRuleValues none;
  auto found = m_values.find(ruleId);
  return found != m_values.end() ? found->second : none;
}

std::shared_ptr<const SheetMetalRuleRows> SheetMetalRuleRows::Of(
    const std::shared_ptr<SheetMetalTemplateInterface>& costing) {
  // The stamp before the rows: rows read after it are at least as new as it says.
  const std::optional<TemplateContentStamp> stamp = ReadStamp(*costing);
  std::vector<KeptRuleRows>& kept = Kept();
  std::erase_if(kept, [](const KeptRuleRows& old) { return old.source.expired(); });
  auto found = std::find_if(kept.begin(), kept.end(),
                            [&](const KeptRuleRows& old) { return SameOwner(old.source, costing); });
  if (found != kept.end()) {
    if (stamp && found->stamp == *stamp) return found->rows;
    kept.erase(found);
  }
  std::shared_ptr<const SheetMetalRuleRows> rows(new SheetMetalRuleRows(*costing));
  if (!stamp) return rows;
  if (kept.size() >= kKeptTemplates) kept.erase(kept.begin());
  kept.push_back({costing, *stamp, rows});
  return rows;
}

}  // namespace Weldment
