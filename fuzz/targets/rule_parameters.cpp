// A rule's stored parameter row (RuleParameters) read back by the editor, as a template another program or
// an older editor wrote it. The input is the row: three little-endian ints (row id, parameter count, the
// type number), then the names and the values as UTF-16 units, the two separated by a zero unit.
// Contracts: the three slot arrays always hold exactly the clamped count (0-6), every decoded type is one
// digit, no name or value is longer than the stored text, and no allocation outgrows the row.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "mteRuleRecord.h"

namespace {

int32_t TakeInt(const uint8_t*& data, size_t& size) {
  int32_t value = 0;
  const size_t n = std::min(size, sizeof value);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  Weldment::mvcRuleParametersInfo row;
  row.Id = TakeInt(data, size);
  row.ParameterNumber = TakeInt(data, size);
  row.ParameterType = TakeInt(data, size);
  std::u16string_view units(reinterpret_cast<const char16_t*>(data), size / sizeof(char16_t));
  std::u16string units16(units);  // aligned copy
  const size_t split = units16.find(u'\0');
  row.ParameterNames = CString(std::u16string_view(units16).substr(0, split));
  if (split != std::u16string::npos) row.ParameterValues = CString(std::u16string_view(units16).substr(split + 1));

  Weldment::mteRuleRecord record;
  record.DecodeParameters(row);
  const auto count = static_cast<size_t>(record.parameterCount);
  fuzz::Require(record.parameterCount >= 0 && record.parameterCount <= 6, "the count is clamped to six slots");
  fuzz::Require(record.parameterNames.size() == count && record.parameterValues.size() == count &&
                    record.parameterTypes.size() == count,
                "every slot array holds the count");
  for (size_t slot = 0; slot < count; ++slot) {
    fuzz::Require(record.parameterTypes[slot] >= 0 && record.parameterTypes[slot] <= 9, "a type is one digit");
    fuzz::Require(static_cast<size_t>(record.parameterNames[slot].GetLength()) <= static_cast<size_t>(row.ParameterNames.GetLength()),
                  "a name comes from the stored names");
    fuzz::Require(static_cast<size_t>(record.parameterValues[slot].GetLength()) <= static_cast<size_t>(row.ParameterValues.GetLength()),
                  "a value comes from the stored values");
  }
  // What the editor would store again reads back to the same count.
  Weldment::mvcRuleParametersInfo again;
  record.EncodeParameters(again, 1);
  Weldment::mteRuleRecord reread;
  reread.DecodeParameters(again);
  fuzz::Require(reread.parameterCount == record.parameterCount, "a stored row keeps its count");
  return 0;
}
