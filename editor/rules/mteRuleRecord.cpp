// The rule record and the stored form of its parameters.
#include "mteRuleRecord.h"

#include <algorithm>
#include <utility>

#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Copies, swaps and resets a rule's parameter slots and turns them into one stored row and back.
// Names, types and values sit in parallel arrays, where one index means one parameter and
// parameterCount says how many are in use. Encoding joins the texts and packs the types
// separately. Decoding settles the count first, because the type digits and both text lists are
// then laid out by it.
CString RecordJoinSlots(const std::vector<CString>& slots, int32_t count) {
  CString text;
  // The count can be larger than the array, since it is a separate field, so the shorter of the
  // two bounds the loop.
  const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(slots.size()));
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) text += mteRuleRecord::Separator();
    text += slots[i];
  }
  return text;
}

// The stored pieces in order, one per slot; slots beyond the pieces stay empty, pieces beyond the slots
// are dropped.
void RecordReadSlots(const CString& stored, int32_t count, std::vector<CString>& slots) {
  std::vector<CString> pieces;
  mvuSplitString(stored, mteRuleRecord::Separator(), pieces);
  // Assigning afresh drops texts left from an earlier read. The count must not be negative here,
  // which DecodeParameters ensures by clamping it first.
  slots.assign(static_cast<size_t>(count), CString());
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(pieces.size()); ++i) slots[i] = pieces[i];
}

}  // namespace

mteRuleRecord::mteRuleRecord() { ClearParameters(); }

mteRuleRecord::mteRuleRecord(const mteRuleRecord& other)
    : name(other.name),
      structure(other.structure),
      category(other.category),
      categoryText(other.categoryText),
      structureText(other.structureText),
      parameterRowId(other.parameterRowId),
      parameterCount(other.parameterCount),
      parameterNames(other.parameterNames),
      parameterTypes(other.parameterTypes),
      parameterValues(other.parameterValues) {}

mteRuleRecord& mteRuleRecord::operator=(const mteRuleRecord& other) {
  // Without this check, self-assignment would wipe the slots in ResetParameters before they were
  // copied.
  if (this == &other) return *this;
  name = other.name;
  structure = other.structure;
  category = other.category;
  categoryText = other.categoryText;
  structureText = other.structureText;
  parameterCount = other.parameterCount;
  // This also zeroes parameterRowId, so an assigned record does not take over the source's row id,
  // whereas the copy constructor and the move assignment do.
  ResetParameters();
  // A source with fewer slots than its count (a damaged stored row) gives only what it has.
  const int32_t n = std::min<int32_t>(
      {other.parameterCount, kMaxParameters, static_cast<int32_t>(other.parameterTypes.size()),
       static_cast<int32_t>(other.parameterNames.size()), static_cast<int32_t>(other.parameterValues.size())});
  for (int32_t i = 0; i < n; ++i) {
    parameterTypes[i] = other.parameterTypes[i];
    parameterNames[i] = other.parameterNames[i];
    parameterValues[i] = other.parameterValues[i];
  }
  return *this;
}

mteRuleRecord& mteRuleRecord::operator=(mteRuleRecord&& other) noexcept {
  // The local takes over the source and the swap hands it to this record, so the old contents are
  // released when the local goes out of scope.
  mteRuleRecord moved(std::move(other));
  swap(moved);
  return *this;
}

void mteRuleRecord::swap(mteRuleRecord& other) noexcept {
  using std::swap;
  // The using declaration is needed because the one-argument member swap would otherwise hide the
  // free functions. A new field must be added here too, or move assignment would lose it.
  swap(name, other.name);
  swap(structure, other.structure);
  swap(category, other.category);
  swap(categoryText, other.categoryText);
  swap(structureText, other.structureText);
  swap(parameterRowId, other.parameterRowId);
  swap(parameterCount, other.parameterCount);
  swap(parameterNames, other.parameterNames);
  swap(parameterTypes, other.parameterTypes);
  swap(parameterValues, other.parameterValues);
}

void mteRuleRecord::ClearParameters() {
  parameterRowId = 0;
  parameterCount = 0;
  parameterNames.clear();
  parameterTypes.clear();
  parameterValues.clear();
}

void mteRuleRecord::ResetParameters() {
  parameterRowId = 0;
  parameterNames.assign(kMaxParameters, CString());
  parameterTypes.assign(kMaxParameters, kTextType);
  parameterValues.assign(kMaxParameters, CString());
}

CString mteRuleRecord::JoinParameterNames() const { return RecordJoinSlots(parameterNames, parameterCount); }

CString mteRuleRecord::JoinParameterValues() const { return RecordJoinSlots(parameterValues, parameterCount); }

int32_t mteRuleRecord::EncodeParameterType() const {
  int32_t number = 0;
  const int32_t n = std::min<int32_t>(parameterCount, static_cast<int32_t>(parameterTypes.size()));
  // Each slot adds one decimal digit, the first slot ending up leftmost: types 2, 4, 2 give 2,
  // then 24, then 242.
  for (int32_t i = 0; i < n; ++i) number = number * 10 + parameterTypes[i] % 10;
  return number;
}

void mteRuleRecord::EncodeParameters(mvcRuleParametersInfo& row, int32_t ruleId) const {
  row.Id = parameterRowId;
  row.RuleID = ruleId;
  row.ParameterNumber = parameterCount;
  row.ParameterNames = JoinParameterNames();
  row.ParameterType = EncodeParameterType();
  row.ParameterValues = JoinParameterValues();
}

void mteRuleRecord::DecodeParameters(const mvcRuleParametersInfo& row) {
  parameterRowId = row.Id;
  // A negative count would turn into a huge size in the casts below, so -1 becomes 0, and 9
  // becomes 6.
  parameterCount = std::clamp<int32_t>(row.ParameterNumber, 0, kMaxParameters);
  // Slots the type number does not reach keep the type they had (a fresh slot is a text).
  parameterTypes.resize(static_cast<size_t>(parameterCount), kTextType);
  int32_t digits = row.ParameterType < 0 ? 0 : row.ParameterType;
  // With three slots, 242 gives slot 2 type 2, slot 1 type 4 and slot 0 type 2. With 42 the digits
  // run out after slot 1, and slot 0 is left alone.
  for (int32_t slot = parameterCount - 1; slot >= 0 && digits > 0; --slot) {
    parameterTypes[slot] = digits % 10;
    digits /= 10;
  }
  RecordReadSlots(row.ParameterNames, parameterCount, parameterNames);
  RecordReadSlots(row.ParameterValues, parameterCount, parameterValues);
}

// The character tested must stay the same as the one Separator returns.
bool mteRuleRecord::IsStorableText(const CString& text) { return text.Find(u';') < 0; }

const CString& mteRuleRecord::Separator() {
  static const CString separator(u";");
  return separator;
}

}  // namespace Weldment
