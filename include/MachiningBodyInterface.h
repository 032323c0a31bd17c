// A body costed with a machining-type template (the machined body and every general body), as its
// features, operations and setups reach it. The body owns its features; features hold a plain pointer
// back to it. Further operations (stock shapes, previews, setup groups, pane forwarders) join this
// interface with the body itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "WeldmentFactoryKeys.h"
#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

class CostingOptionsInterface;
class MachiningTemplateInterface;
class mvcSetupCostInterface;
class mvmStockMaterial;

class MRV_EXPORT_CLASS MachiningBodyInterface {
 public:
  virtual ~MachiningBodyInterface() = default;

  // Empty when the body has no template.
  virtual std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() = 0;
  // The custom shop rate when set, else the template's.
  virtual double GetShopRate() = 0;
  // The shop rate replaces the machines' rates.
  virtual bool IsShopRateApplied() = 0;
  // -1 none, 1 block, 2 plate, 3 cylinder (a turned body), 4 structural member, 5 custom stock body.
  virtual int32_t GetStockType() = 0;
  // The candidate machines, in order; with refresh first rebuilt from the template for the machine kinds
  // the features need.
  virtual std::vector<int32_t> GetMachineIds(bool refresh) = 0;
  virtual mvmStockMaterial* GetStockMaterial() = 0;
  // The options that apply to the body; null when none.
  virtual CostingOptionsInterface* GetCostingOptions() = 0;
  virtual int32_t GetTotalQuantity() = 0;
  virtual int32_t GetLotSize() = 0;
  virtual BodyTypeEnum GetBodyType() = 0;
  // A template length (inches for template units 0, millimetres for 1) in metres.
  virtual double ToMetres(double templateLength) = 0;
  // The name of the first setup group holding the setup; empty when none.
  virtual CString GetSetupGroupNameOf(const mvcSetupCostInterface* setup) = 0;
  // Drops the setup from every setup group, before the setup goes.
  virtual void RemoveSetupFromGroups(const mvcSetupCostInterface* setup) = 0;
  // Selects the body's feature of that name in the host.
  virtual void SelectFeatureByName(const CString& name, bool append) = 0;
};

}  // namespace Weldment
