// A library feature of a machined body: a host feature placed from a feature library file (a ready-made
// slot, boss or hole pattern). It is priced per occurrence from the template's LibraryFeatureCost table,
// matched by the library file's title, or at the costing options' custom library feature cost; its cost
// is the number of occurrences (patterns included) times that unit cost, unless the user gives one.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "MachiningFeatureFactories.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace Weldment {

class MorvaneFeatureManager;
class FeatureCounter;
class ModelInterface;

using mvmLibraryFeatureSetups =
    mvmSetupCostAdaptor<mvmLibFeatInterface, mvmLibraryFeatureSetupFactory, mvcSetupCostTypeEnum::LibraryFeatureSetup>;

class MRV_EXPORT_CLASS mvmLibraryFeature : public mvmLibFeatInterface, public mvmLibraryFeatureSetups {
 public:
  mvmLibraryFeature(MachiningBodyInterface* body, MorvaneFeatureManager* manager, FeatureCounter* counter,
                    IDispatch* hostFeature);
  // A copy for another body; the host feature is shared.
  mvmLibraryFeature(const mvmLibraryFeature& source, MachiningBodyInterface* body);
  mvmLibraryFeature(const mvmLibraryFeature&) = delete;
  mvmLibraryFeature& operator=(const mvmLibraryFeature&) = delete;
  ~mvmLibraryFeature() override;

  static bool Register();

  // ---- mvmFeatureInterface ----
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::LibraryFeature; }
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return featureName; }
  const mvuVec3d& GetDirection() const override { return vector; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return costOverride >= 0.0 ? costOverride : quantity * unitCost; }
  // Priced per occurrence, not timed: the feature adds no machining minutes of its own.
  double GetTime() const override { return 0.0; }
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { mvmLibraryFeatureSetups::GetSetups(out); }
  // Always empty: the library setup has no machine.
  void GetSetupMachineIds(std::vector<int32_t>& machineIds) const override { machineIds.clear(); }
  void Select(bool append, bool) override { SelectInHost(append); }
  void Reset(int32_t flags) override { ResetOverrides(flags); }
  void RefreshFromTemplate() override { Recalculate(); }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // ---- mvmLibFeatInterface ----
  int32_t GetTemplateRowId() const override { return libraryFeatureId; }
  bool IsPricedFromDefaults() const override { return customCostUsed; }
  // What the costing tree's library rows ask.
  void SetFeatureName(const CString& name) override { SetName(name); }
  void SelectInModel(bool append) override { SelectInHost(append); }
  CString GetFormulaDescription() const override { return formulaText; }
  CString GetOperationName() const override { return templateFeatureName; }
  void SetCostOverride(double cost) override { SetCost(cost); }
  bool HasCostOverride() const override { return IsCostOverridden(); }
  void SetOperationId(int32_t id) override { SetLibraryFeatureId(id); }
  // Never the defaults' cost is state 0; use it is 1 (the defaults must still offer it).
  void SetUseOptionsCost(bool use) override { SetCustomCostState(use ? 1 : 0); }

  void SetCost(double value) { costOverride = value; }
  double GetCostOverride() const { return costOverride; }
  bool IsCostOverridden() const { return costOverride >= 0.0; }
  void SetLibraryFeatureId(int32_t id) { libraryFeatureId = id; }
  int32_t GetLibraryFeatureId() const { return libraryFeatureId; }
  const CString& SetName(const CString& name);
  int32_t GetQuantity() const override { return quantity; }
  const CString& GetFormulaText() const { return formulaText; }
  const CString& GetTemplateFeatureName() const { return templateFeatureName; }
  const CString& GetLibraryFileTitle() const { return libraryFileTitle; }
  void SelectInHost(bool append);
  mvuVec3d& GetVector() { return vector; }
  void Recalculate();
  // Finds the host feature again by its reference, takes it from the feature-tree pass and refreshes the
  // quantity and library file; false when the pass did not hold it.
  bool RebindHostFeature();
  bool ReclaimHostFeature() override { return RebindHostFeature(); }
  // flags: 2 keeps the user cost.
  void ResetOverrides(int32_t flags);
  bool IsCostMissing() const override { return costMissing && !IsCostOverridden(); }
  void SuppressInHost() { SetHostSuppression(true); }
  void UnsuppressInHost() { SetHostSuppression(false); }
  // -1 follow the costing options, 1 use the custom cost, any other value never.
  void SetCustomCostState(int32_t state) { customCostState = state; }
  int32_t GetCustomCostState() const { return customCostState; }
  bool IsCustomCostUsed() const { return customCostUsed; }
  mvuPersistentID GetFeatureRef() const { return featureRef; }
  bool IsPatterned() const { return isPatterned; }

 private:
  void PriceFromTemplate();
  void SetHostSuppression(bool suppressed);
  ModelInterface* Model() const;

  int32_t quantity = 1;
  double costOverride = -1.0;
  double unitCost = 0.0;
  mvuVec3d vector;
  CString featureName;
  CString libraryFileTitle;
  CString templateFeatureName;
  CString formulaText;
  CComPtr<IDispatch> hostFeature;
  mvuPersistentID featureRef;
  int32_t libraryFeatureId = 0;
  MachiningBodyInterface* body;
  MorvaneFeatureManager* featureManager;
  bool costMissing = false;
  bool customCostUsed = false;
  int32_t customCostState = -1;
  FeatureCounter* featureCounter;
  bool isPatterned = false;
};

}  // namespace Weldment
