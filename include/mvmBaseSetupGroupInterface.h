// What every setup group of a body answers, the automatic groups by machine and direction as well as the
// user's groups by template item: its members, its user values and its totals. The body keeps the groups,
// the groups never own their setups.
#pragma once

#include <cstdint>
#include <list>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;

class MRV_EXPORT_CLASS mvmBaseSetupGroupInterface : public mvuSerializableInterface {
 public:
  // Frees the member lists, never the setups.
  ~mvmBaseSetupGroupInterface() override = default;

  virtual MachiningBodyInterface* GetBody() const = 0;
  virtual void SetName(const CString& name) = 0;
  // A copy bound to another body, without members.
  virtual mvmBaseSetupGroupInterface* Clone(MachiningBodyInterface* body) const = 0;
  virtual bool IsEmpty() const = 0;
  // Appends, in the order they joined, the rule members unless which is 1, then the named members unless
  // which is -1.
  virtual void CollectSetups(std::list<mvcSetupCostInterface*>& out, int32_t which) const = 0;
  // byUser: the user put the setup here by name; it may land among the named members.
  virtual void AddSetup(mvcSetupCostInterface* setup, bool byUser) = 0;
  // A setup that is no member is ignored.
  virtual void RemoveSetup(mvcSetupCostInterface* setup) = 0;
  virtual bool Contains(const mvcSetupCostInterface* setup) const = 0;
  virtual const CString& GetName() const = 0;
  // User values: any negative value means none.
  virtual bool HasUserSetupCost() const = 0;
  virtual bool HasUserSetupTime() const = 0;
  virtual bool HasUserHandlingCost() const = 0;
  virtual bool HasUserHandlingTime() const = 0;
  virtual void SetUserHandlingCost(double cost) = 0;
  virtual void SetUserHandlingTime(double minutes) = 0;
  virtual void SetUserSetupCost(double cost) = 0;
  virtual void SetUserSetupTime(double minutes) = 0;
  // Selects every member: the first with (append, false), the others with (true, true).
  virtual void Select(bool append) = 0;
  // Each the user value when entered, else the computed total.
  virtual double GetSetupCost() const = 0;
  virtual double GetSetupTime() const = 0;
  virtual double GetHandlingTime() const = 0;
  virtual double GetHandlingCost() const = 0;
  // Made by the body itself; the body deletes automatic groups it no longer needs.
  virtual bool IsAutomatic() const = 0;
};

}  // namespace Weldment
