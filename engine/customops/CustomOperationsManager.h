// The custom operation definitions of a document: what its users defined on the operation pages (name,
// kind, rate, setup cost and distribution, unit, and the time of an assembly operation), keyed by name
// for all its configurations and bodies, with the document's numbers for proposed operation names. The
// operations themselves live in configurations and bodies; CreateCustomOperation makes them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CustomOperationInfo.h"
#include "mvuIDGenerator.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class CostEntityInterface;
class CustomOperationInterface;

class CustomOperationsManager : public mvuSerializableInterface {
 public:
  CustomOperationsManager() = default;
  CustomOperationsManager(const CustomOperationsManager&) = delete;
  CustomOperationsManager& operator=(const CustomOperationsManager&) = delete;

  // Count, then per definition in name order: name, id, setup distribution, cost, setup cost, type, unit
  // type (from version 11), time (from version 15).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // Adds to what is held; a name already held keeps its first definition. Damage (a count past the bytes
  // left or beyond any document) ends the read with mvuReadError and adds nothing.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // False, changing nothing, when the name is held. Kind 10 (assembly operation) takes `value` as its
  // time in seconds and `secondValue` as its hourly rate; every other kind `value` as its rate and
  // `secondValue` as its setup cost.
  bool AddOperation(const CString& name, double value, int32_t kind, double secondValue, int32_t distribution,
                    int32_t unitType);
  // Replaces the definition `oldName` by one under `newName`, filled as AddOperation fills it. False,
  // changing nothing, when `oldName` is not held or another definition holds `newName`.
  bool EditOperation(const CString& oldName, const CString& newName, double value, int32_t kind, double secondValue,
                     int32_t distribution, int32_t unitType);
  void RemoveOperation(const CString& name);
  void Clear() { m_definitions.clear(); }

  // Ordered by the UTF-16 code units of the names, the order they are stored in. The time of an
  // assembly operation's definition is in seconds.
  const std::map<CString, CustomOperationInfo>& Definitions() const { return m_definitions; }
  std::vector<CustomOperationInfo> GetDefinitions() const;
  // The first number of a prefix is 1; the numbers are not stored, so a reopened document starts again.
  int32_t NextNumber(const CString& prefix) { return m_names.NextNumber(prefix); }

 private:
  std::map<CString, CustomOperationInfo> m_definitions;
  mvuIDGenerator m_names{true};
};

// A new operation of the kind for the owner, made by CustomOperationFactory; null for a kind nobody
// registered and, until the assembly operation's class is in, for kind 10.
CustomOperationInterface* CreateCustomOperation(int32_t kind, CostEntityInterface* owner);
// The document's rule on top of CreateCustomOperation: a part document makes no assembly operation (kind
// 9); an assembly document makes no body operation (kind 6) and makes a per-part request (kind 0) per
// component (kind 8).
CustomOperationInterface* CreateDocumentCustomOperation(int32_t kind, CostEntityInterface* owner,
                                                        bool assemblyDocument);

}  // namespace Weldment
