// A setup cost: the one-time cost of preparing a machine (re-orienting the part for a feature, setting up
// a cut machine, a template setup row, a value the user typed). Every costed body keeps them; machined
// features own theirs, bodies own the user-entered and template ones, setup groups collect and total
// them. Kinds are told apart by GetType and made through the setup factories (mvmSetupCostFactories.h).
#pragma once

#include <cstdint>

#include "WeldmentFactoryKeys.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

// User costs are doubles in which any negative value means none; 0.0 is an entered cost. Times are
// minutes, template rates per hour (t minutes cost t * rate / 60). An empty group name means the setup
// is grouped automatically.
class MRV_EXPORT_CLASS mvcSetupCostInterface : public mvuSerializableInterface {
 public:
  // Setups bound to a machined feature first leave every setup group of the feature's body.
  ~mvcSetupCostInterface() override = default;

  virtual mvcSetupCostTypeEnum GetType() const = 0;
  // The feature's machining direction; the zero vector for kinds without one.
  virtual mvuVec3d GetDirection() const = 0;
  // Machinable from either end of the direction, so only its line matters when grouping.
  virtual bool IsTwoSided() const = 0;
  virtual const CString& GetName() const = 0;
  // A negative value removes the user cost; kinds that cannot be overridden ignore it.
  virtual void SetUserCost(double cost) = 0;
  virtual bool HasUserCost() const = 0;
  // The user cost when entered, else the computed one.
  virtual double GetCost() const = 0;
  // A setup group calls (its append flag, false) for its first member and (true, true) for the others.
  virtual void Select(bool append, bool continuing) = 0;
  // Recomputes cost and texts from the template; answers whether the setup has a positive cost. Never
  // throws: a missing template, machine or row keeps the previous values.
  virtual bool Update() = 0;
  // Only user-entered setups keep a new name.
  virtual void SetName(const CString& name) = 0;
  virtual CString GetCostText() const = 0;
  // The template row the setup is priced from; 0 where the kind has none.
  virtual int32_t GetSourceId() const = 0;
  virtual double GetTime() const = 0;
  virtual CString GetSourceName() = 0;
  // Groove and end-profile setups are set up on turning machines.
  virtual bool IsTurning() const = 0;
  virtual CString GetGroupName() const = 0;
  virtual void SetGroupName(const CString& name) = 0;
  // 0: none.
  virtual int32_t GetMachineId() const = 0;
  virtual void SetMachineId(int32_t machineId) = 0;
  // Only a custom-operation setup whose operation carries its own setup value answers true.
  virtual bool IsUserDefined() const = 0;

  // ---- quotes at other quantities ----
  // The setup cost per part were `quantity` parts ordered; the setup's own cost and texts stay as they
  // are. The custom-operation, weld and sheet-metal feature setups work it out again; a kind priced the
  // same at any quantity counts nothing at another one (0).
  virtual double GetCostForQuantity(int32_t /*quantity*/) { return 0.0; }
};

// The second base of every setup class: deleting through it deletes the whole setup.
class MRV_EXPORT_CLASS SetupCostBaseInterface {
 public:
  virtual ~SetupCostBaseInterface() = default;
};

}  // namespace Weldment
