// One rule as the rule pages hold it: its name, category, structure and up to six typed parameters in
// three parallel slot arrays. The same record is an entry of a page's structure catalogue. The record also
// owns the stored form of its parameters (RuleParameters), which the costing engine reads too: names and
// values joined with ";" and the type digits packed into one decimal number.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CString.h"
#include "mvcRuleParametersInfo.h"

namespace Weldment {

class mteRuleRecord {
 public:
  // No record ever carries more slots than this.
  static constexpr int32_t kMaxParameters = 6;
  // Type digits of a slot.
  static constexpr int32_t kNumberType = 2;
  static constexpr int32_t kTextType = 4;

  // Empty texts, zero numbers and no slots.
  mteRuleRecord();
  // Every field and the whole three slot arrays.
  mteRuleRecord(const mteRuleRecord& other);
  mteRuleRecord(mteRuleRecord&& other) noexcept = default;
  // Copies the header fields and `parameterCount`, gives this record six fresh slots and copies only the
  // source's first `parameterCount` slots into them.
  mteRuleRecord& operator=(const mteRuleRecord& other);
  mteRuleRecord& operator=(mteRuleRecord&& other) noexcept;
  ~mteRuleRecord() = default;

  void swap(mteRuleRecord& other) noexcept;

  // `parameterRowId` and `parameterCount` 0, no slots.
  void ClearParameters();
  // `parameterRowId` 0 and exactly six fresh slots (type 4, empty name and value); the count stays.
  void ResetParameters();

  // The stored form of the first `parameterCount` slots, row id `parameterRowId`, owner `ruleId`.
  void EncodeParameters(mvcRuleParametersInfo& row, int32_t ruleId) const;
  // Reads a stored row back. The arrays always end up with `parameterCount` slots: the stored texts are
  // split at ";" with empty pieces dropped, missing slots are padded empty and a count above six is cut
  // to six (the editor never writes such a row). Type digits fill the slots from the last one backwards;
  // leading slots the number does not reach keep their type.
  void DecodeParameters(const mvcRuleParametersInfo& row);

  // The parts of the stored form on their own.
  CString JoinParameterNames() const;
  CString JoinParameterValues() const;
  int32_t EncodeParameterType() const;

  // Whether a text may become a name or a parameter value: the stored form has no escaping, so a ";"
  // would split the value in two when the rule is read back.
  static bool IsStorableText(const CString& text);
  // The separator of the stored lists.
  static const CString& Separator();

  CString name;
  int32_t structure = 0;
  int32_t category = 0;
  CString categoryText;
  CString structureText;
  int32_t parameterRowId = 0;
  int32_t parameterCount = 0;
  std::vector<CString> parameterNames;
  std::vector<int32_t> parameterTypes;
  std::vector<CString> parameterValues;
};

inline void swap(mteRuleRecord& a, mteRuleRecord& b) noexcept { a.swap(b); }

}  // namespace Weldment
