// A user's setup group of setups priced from one template item (the key), so the item is charged once.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvmBaseSetupGroupInterface.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvmCustomSetupGroupInterface : public mvmBaseSetupGroupInterface {
 public:
  // Exact, case-sensitive.
  virtual bool MatchesKey(const CString& sourceName) const = 0;
  virtual void ClearMembers() = 0;
  // The first rule member's cost and time; named members never count.
  virtual void Update() = 0;
  virtual CString GetKey() const = 0;
  // Every member whose group name is oldName gets newName.
  virtual void RenameGroupReferences(const CString& oldName, const CString& newName) = 0;
  // One of the user's values (0 setup cost, 1 setup time, 2 handling cost, 3 handling time): `entered`
  // keeps what the group shows now as the user's value, so later runs leave it; otherwise the user's value
  // goes and the group's own figure shows again. Any other `which` changes nothing.
  virtual void SetUserValueEntered(int32_t which, bool entered) = 0;
};

}  // namespace Weldment
