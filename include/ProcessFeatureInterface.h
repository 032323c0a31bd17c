// The process of a molded or printed body: the molding or printing time per part on the template's
// machine, its cost, a user override and the setup spread over the parts. The body owns it and reaches it
// only through this interface.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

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
};

}  // namespace Weldment
