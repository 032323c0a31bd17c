// The custom operation definitions a part document keeps for all its configurations, keyed by name, with
// the document's number generator for proposed names. It is the second record of the document's costing
// data; the definitions themselves are edited by the custom operation pages.
#pragma once

#include <cstdint>
#include <map>

#include "CustomOperationInfo.h"
#include "mvuIDGenerator.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class PartDocumentDefinitions : public mvuSerializableInterface {
 public:
  struct Definition {
    CustomOperationInfo info;
    double time = 0.0;  // seconds, assembly operations only
  };

  PartDocumentDefinitions() = default;
  PartDocumentDefinitions(const PartDocumentDefinitions&) = delete;
  PartDocumentDefinitions& operator=(const PartDocumentDefinitions&) = delete;

  // Count, then per definition in name order: name, id, setup distribution, cost, setup cost, type, unit
  // type (from version 11), time (from version 15).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // Adds to what is held; a name already held keeps its first definition.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // False, changing nothing, when the name is held.
  bool Add(const CString& name, double value, int32_t kind, double secondValue, int32_t distribution,
           int32_t unitType);
  void Clear() { m_definitions.clear(); }
  const std::map<CString, Definition>& Definitions() const { return m_definitions; }
  int32_t NextNumber(const CString& prefix) { return m_names.NextNumber(prefix); }

 private:
  std::map<CString, Definition> m_definitions;
  mvuIDGenerator m_names{true};
};

}  // namespace Weldment
