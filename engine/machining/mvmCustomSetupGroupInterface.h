// A user's setup group of setups priced from one template item (the key), so the item is charged once.
#pragma once

#include "mvmBaseSetupGroupInterface.h"

#include "base/CString.h"

namespace Weldment {

class mvmCustomSetupGroupInterface : public mvmBaseSetupGroupInterface {
 public:
  // Exact, case-sensitive.
  virtual bool MatchesKey(const CString& sourceName) const = 0;
  virtual void ClearMembers() = 0;
  // The first rule member's cost and time; named members never count.
  virtual void Update() = 0;
  virtual CString GetKey() const = 0;
  // Every member whose group name is oldName gets newName.
  virtual void RenameGroupReferences(const CString& oldName, const CString& newName) = 0;
};

}  // namespace Weldment
