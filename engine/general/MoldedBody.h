// The costed body of a cast or plastic-molded part: the general body with the molded data (mold cost,
// waste, wall thickness, cycle time), the mold share per part and the process feature, priced from the
// material weight with its waste, the mold share over the total quantity, the molding process with its
// setup (charged through the setup group it joins), custom operations and the template rules' costs.
//
// Stored tail after the general record: runnerSystem INT, calculationMethod INT, wallThickness,
// cycleTime, moldCost, wasteFraction DBL, flag BOOL, moldCostPerPart DBL, process feature BOOL present,
// then its record.
#pragma once

#include <cstdint>
#include <memory>

#include "GeneralBody.h"
#include "ProcessFeatureInterface.h"

namespace Weldment {

// The machining template of the open assembly's current multibody template; empty without one.
CString GetAssemblyMachiningTemplatePath();

class MRV_EXPORT_CLASS MoldedBody : public GeneralBody {
 public:
  MoldedBody(ConfigInterface* configuration, const mvuPersistentID& id);
  MoldedBody(const MoldedBody& source, ConfigInterface* configuration, const mvuPersistentID& id);
  ~MoldedBody() override;

  // The cost run: material with its waste, the process, custom operations and setup groups, the mold
  // share; nothing changes without a template.
  void ComputeCosts(bool refreshOperations = true, bool refreshSetups = true) override;
  void CalculateCosts(bool resetCustomOperations) override;
  // The operations refreshed, the template's rules checked and applied, then the cost run.
  void Recalculate(bool rebuildFeatures) override;
  // The process feature forgets its machine and values too.
  void ResetToTemplateDefaults(int32_t reason) override;
  double GetPerPartExtraCost() override { return moldCostPerPart; }
  // Cast and plastic bodies keep their own lot size, whatever the part holds.
  int32_t GetLotSize() override;
  void SetLotSize(int32_t lotSize) override;
  // The mold's share of one part, as the body's total holds it: the whole mold price is a molded setting
  // (GetMoldedData), never a figure of one part. A printed body has no mold.
  double GetMoldCost() override { return GetBodyType() == 6 || moldCostPerPart < 0.0 ? 0.0 : moldCostPerPart; }
  // Besides the general body's notices: a mold the template gives no price for.
  PricingState GetPricingState() override;
  // The host volume grown by the waste share; 0 without the host body.
  double GetVolume() override;
  double GetMoldCostPerPart() override { return moldCostPerPart; }
  void SetMoldedData(const MoldedData& data) override { moldedData = data; }
  MoldedData GetMoldedData() override { return moldedData; }
  ProcessFeatureInterface* GetProcessFeature() override { return processFeature.get(); }
  // A molded body has no stock block: its size text is "NA".
  CString* GetStockSizeText(CString* out) override;
  // The feature is made by its own class; the body owns the one it is given.
  void SetProcessFeature(std::unique_ptr<ProcessFeatureInterface> feature) { processFeature = std::move(feature); }
  bool SetTemplate(CString path, bool keepMaterial) override;
  // After reading: the stored template again, else the project's first machining template; then the host
  // body's state value is taken.
  void ChooseTemplateOnLoad();
  // The general update from the host, the template chosen again and the update run; always true.
  bool UpdateFromHost(bool mergeTemplateOperations) override;

  // The first template, material, quantity and lot size of a new body, from the project's costing
  // defaults: a component of an assembly takes the machining template of the assembly's multibody
  // template; a template file that is gone gives way to the project's first machining template.
  void ApplyCostingDefaults();
  // A component part's body not yet ready for costing takes the defaults (the update from the host
  // runs this first).
  void ApplyDefaultsToComponent();

  // What a newly chosen template gives the molded data: the kind's own stock rows.
  virtual void TakeMoldedDataFromTemplate() = 0;

 protected:
  // Whether the host compares the two bodies' host bodies as the same entity.
  bool IsSameHostBody(MoldedBody* other);
  // Also the process's machine row.
  void FillUsedTemplateRows(MachiningUsedData& usage) override;
  void WriteTail(mvuStreamWriter& writer) override;
  void ReadTail(mvuStreamReader& reader) override;
  double ProcessSetupCost() override;
  double ProcessSetupCostForQuantity(int32_t quantity) override;
  double MoldCostForQuantity(int32_t quantity) override;
  double ProcessSetupMinutes() override;
  bool IsProcessSetupGrouped();

  MoldedData moldedData;

 private:
  double moldCostPerPart = 0.0;
  std::unique_ptr<ProcessFeatureInterface> processFeature;
};

}  // namespace Weldment
