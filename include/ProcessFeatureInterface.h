// The process of a molded or printed body: the molding or printing time per part on the template's
// machine, its cost, a user override and the setup spread over the parts. The body owns it and reaches it
// only through this interface.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class GeneralBodyInterface;
class mvcSetupCostInterface;

class MRV_EXPORT_CLASS ProcessFeatureInterface : public mvuSerializableInterface {
 public:
  ~ProcessFeatureInterface() override = default;
  // Computes time and cost again for the owner's kind (plastic, casting, additive).
  virtual void Recalculate() = 0;
  // The user's value when one is set (0 counts), else the computed cost per part.
  virtual double GetCost() = 0;
  // The setup cost per part: the user's value when set, else the computed one; 0 without setup.
  virtual double GetSetupCost() = 0;
  // The setup cost per part were `quantity` parts made; the feature's state is left as it was.
  virtual double GetSetupCostForQuantity(int32_t quantity) = 0;
  // Setup time in minutes.
  virtual double GetSetupMinutes() = 0;
  virtual int32_t GetMachineId() = 0;
  // Back to no machine and no computed values.
  virtual void ResetFeature() = 0;
  // The setup the body places into its setup groups; null before the first computation or read.
  virtual mvcSetupCostInterface* GetSetup() { return nullptr; }

  // What the costing tree's process row reads and changes; nothing here recalculates the body.
  virtual GeneralBodyInterface* GetOwnerBody() const { return nullptr; }
  virtual CString GetProcessName() const { return CString(); }
  // How the cost was found.
  virtual CString GetCostFormulaText() const { return CString(); }
  // The body does not fit the printing machine's build envelope.
  virtual bool HasExtentWarning() { return false; }
  // Why the last computation gave no price ("<process> not priced: ..."): no machine of the template, no
  // cycle time, no printing speed, or no thermal data of the material for a cooling time; empty when it
  // priced the process or the user's cost stands.
  virtual CString GetNotPricedNotice() const { return CString(); }
  virtual bool IsCostOverridden() const { return false; }
  // -1 removes the user's cost.
  virtual void SetCostOverride(double /*cost*/) {}
  // Minutes per part.
  virtual double GetProcessMinutes() const { return 0.0; }
  virtual void SetMachineId(int32_t /*machineId*/) {}
  // The setup of the chosen machine for `quantity` parts (0: an ordinary run).
  virtual void UpdateProcessData(int32_t /*quantity*/) {}
  virtual void SelectInHost() {}
};

}  // namespace Weldment
