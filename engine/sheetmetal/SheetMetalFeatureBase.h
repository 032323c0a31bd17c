// What bends, hems and punches of a sheet-metal body share: the host feature by persistent id, the
// template operation and its cost for the body's material and thickness, the user's cost, the fixed cost
// of the costing options, texts and selection. The three kinds fill in their defaults, texts, counts and
// records.
#pragma once

#include <cstdint>

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "mvcFeatureInterface.h"

namespace Weldment {

class CostingOptionsInterface;
class FeatureCounter;
class MorvaneFeatureManager;
class SheetMetalTemplateInterface;

class SheetMetalFeatureBase : public mvcFeatureInterface {
 public:
  SheetMetalBodyInterface* GetBody() override { return body; }
  void SetUserCost(double cost) override { userCost = cost; }
  double GetUserCost() const override { return userCost; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  void SetOperationId(int32_t id) override { operationId = id; }
  int32_t GetOperationId() const override { return operationId; }
  void SetName(const CString& text) override { name = text; }
  const CString& GetName() const override { return name; }
  const CString& GetHostFeatureName() const override { return name; }
  int32_t GetCount() const override { return 1; }
  const CString& GetCostText() const override { return costText; }
  double GetCost() const override { return count * cost; }
  const CString& GetOperationName() const override { return operationName; }
  bool IsCosted() const override { return true; }
  void Select(bool append) override;
  void Reset(uint32_t flags) override;
  void Update() override;
  void RequestRecalculate() override;
  void RecordInBody() override {}
  bool IsRecordedInBody() const override { return false; }
  mvuPersistentID GetPersistentId() const override { return persistentId; }
  bool IsCostMissing() const override { return costMissing; }
  bool IsLibraryFeaturePunch() override { return false; }
  void SetCustomCostRule(int32_t rule) override { customCostRule = rule; }
  bool UsesCustomCost() const override { return usesCustomCost; }
  void SetUserSelectedOperation(bool) override {}
  bool HasUserSelectedOperation() const override { return false; }
  bool IsOperationSetByRule() const override { return false; }

  int32_t GetCustomCostRule() const { return customCostRule; }
  // The cost of one instance (the bend's whole cost).
  double GetUnitCost() const { return cost; }

 protected:
  struct OptionsCost {
    int useSwitch;
    double value;
  };

  SheetMetalFeatureBase(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry,
                        FeatureCounter* featureCounter, CComPtr<IDispatch> feature);
  SheetMetalFeatureBase(const SheetMetalFeatureBase& source, SheetMetalBodyInterface* body);
  SheetMetalFeatureBase& operator=(const SheetMetalFeatureBase&) = delete;

  // The kind's switch and fixed cost of the costing options, and the caption of that cost.
  virtual OptionsCost GetOptionsCost(CostingOptionsInterface& options) const = 0;
  virtual uint32_t GetOptionsCaptionId() const = 0;
  // Sets the operation the kind takes when none is chosen.
  virtual void ChooseDefaultOperation(SheetMetalTemplateInterface& costing) = 0;
  // Prices from the template's cost row of the operation; the hem falls back to the default bend.
  virtual void ComputeFromTemplate(SheetMetalTemplateInterface& costing, int32_t material, int32_t thickness);
  virtual bool ClearsOperationForOptionsCost() const { return true; }
  virtual bool ForcesRecalculation() const { return true; }
  virtual void UpdateCostText() = 0;

  void ComputeCost();
  void UpdateOperationName();
  // The host feature of the persistent id, or null; and whether the body's feature pass listed it.
  CComPtr<Morvhost::IFeature> ResolveHostFeature();
  bool DetachFromFeatureEntry(Morvhost::IFeature* host);
  bool IsProtectedCopy() const;
  void PriceFromValue(double value);

  CComPtr<Morvhost::IFeature> hostFeature;
  mvuPersistentID persistentId;
  CString name;
  CString operationName;
  CString costText;
  int32_t operationId = 0;
  int32_t count = 1;
  double userCost = -1.0;
  double cost = 0.0;
  MorvaneFeatureManager* featureEntry;
  FeatureCounter* featureCounter;
  SheetMetalBodyInterface* body;
  bool costMissing = false;
  bool usesCustomCost = false;
  int32_t customCostRule = -1;
};

}  // namespace Weldment
