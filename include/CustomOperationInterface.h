// A custom operation: a cost item of a body or configuration priced on one quantity (the part, its
// weight, faces, edges, strokes, a time, bodies, a volume, components or the assembly), keyed by
// CustomOperationSelectionEnum. Its setup costs are kind-11 setups made by CustomSetupFactory. The kinds
// themselves are built with the custom operations; bodies reach them only through this interface.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace Weldment {

class CostEntityInterface;
class PartInterface;
class mvcSetupCostInterface;

class MRV_EXPORT_CLASS CustomOperationInterface : public mvuSerializableInterface {
 public:
  ~CustomOperationInterface() override = default;

  // The short record of a template definition; with setupMode the setup mode too.
  virtual void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) = 0;
  virtual int32_t GetKind() const = 0;
  virtual CostEntityInterface* GetOwner() const = 0;
  // A copy of the setup pointers; the setups stay with the operation.
  virtual std::list<mvcSetupCostInterface*> GetSetupCosts() const = 0;
  virtual void SetRate(double rate) = 0;
  virtual double GetRate() const = 0;
  virtual bool IsUserDefined() const = 0;
  // There is no way back.
  virtual void SetUserDefined() = 0;
  virtual void SetName(const CString& name) = 0;
  virtual const CString& GetName() const = 0;
  // -1.0 removes the override; 0 or more overrides.
  virtual void SetCostOverride(double cost) = 0;
  virtual bool IsCostOverridden() const = 0;
  virtual double GetSetupCostValue() const = 0;
  virtual void SetSetupCostValue(double value) = 0;
  virtual int32_t GetSetupDistribution() const = 0;
  virtual void SetSetupDistribution(int32_t distribution) = 0;
  // Set when the operation's setup cost is spread (distribution 0 over the total quantity, 1 over the lot
  // size): the body then adds the operation and its setups after the cost run, outside the markup, instead
  // of pricing it with the features.
  virtual bool GetDistributionFlag() const {
    const int32_t distribution = GetSetupDistribution();
    return distribution == 0 || distribution == 1;
  }
  virtual int32_t GetTemplateOperationId() const = 0;
  virtual void SetTemplateOperationId(int32_t id) = 0;
  virtual void SetDescription(const CString& description) = 0;
  virtual const CString& GetDescription() const = 0;
  virtual CString GetCostText() = 0;
  virtual double GetCost() = 0;
  virtual void ShowSelection(bool append) = 0;
  // Creates the setup when there is none, then drops every setup whose calculation fails.
  virtual void UpdateSetupCosts() = 0;
  virtual bool ResolveSelection() = 0;
  virtual std::list<int32_t> GetSetupIds() const = 0;
  virtual bool IsAlwaysIncluded() const = 0;
  virtual void SetAlwaysIncluded(bool included) = 0;
  virtual bool IsRuleApplied() const = 0;
  virtual void SetRuleApplied(bool applied) = 0;
  virtual void SetRuleId(int32_t id) = 0;
  virtual int32_t GetRuleId() const = 0;
  // The host entities the operation is priced on, a copy holding references of its own; the kinds priced
  // on the part, its weight, a time or the assembly as a whole have none.
  virtual std::vector<CComPtr<IUnknown>> GetEntities() const { return {}; }
  // The quantity a cost row shows for the operation: what it counts (faces, edges, strokes) or what it
  // measures (a weight, minutes). A kind without that quantity answers 0.
  virtual int32_t GetCountedQuantity() const { return 0; }
  virtual double GetMeasuredQuantity() { return 0.0; }
  // An automatic operation covers the whole part again: each kind takes the part's entities it is priced
  // on. Kinds priced on no entity of the part keep what they have.
  virtual void CoverWholePart(PartInterface& part) { (void)part; }
};

// The operation that no factory makes (the assembly operation) is deleted through this destructor.
class MRV_EXPORT_CLASS DeletableCustomOperationInterface : public CustomOperationInterface {
 public:
  ~DeletableCustomOperationInterface() override = default;
};

// Operations priced per a unit of length, area, volume or mass (edge, face, volume, component); the unit
// type names which, and a rate follows it when the template's units change.
class MRV_EXPORT_CLASS GeometryBasedCustomOperationInterface : public DeletableCustomOperationInterface {
 public:
  ~GeometryBasedCustomOperationInterface() override = default;

  virtual void SetUnitType(int32_t unitType) = 0;
  virtual int32_t GetUnitType() const = 0;
};

}  // namespace Weldment
