// What a bend and a hem of a machined body share: they are priced from the costing options, not from the
// template; they hold the host feature found by the body's feature-tree pass and its persistent
// reference, a user cost, an integer the user interface keeps on them, a status text, and setups that
// start locked so that a made setup stays until it has no cost.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "BodyInterface.h"
#include "CostingOptionsInterface.h"
#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningTexts.h"
#include "ModelInterface.h"
#include "MorvaneFeatureManager.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupCostAdaptor.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace Weldment {

class FeatureCounter;

template <class SetupFactory, mvcSetupCostTypeEnum setupKey, mvmFeatureTypeEnum kind, uint32_t typeTextId>
class mvmFormedFeature : public mvmFormedFeatureInterface,
                         public mvmSetupCostAdaptor<mvmFeatureInterface, SetupFactory, setupKey> {
  using Setups = mvmSetupCostAdaptor<mvmFeatureInterface, SetupFactory, setupKey>;

 public:
  mvmFormedFeature(MachiningBodyInterface* owner, MorvaneFeatureManager* manager, FeatureCounter* counter,
                   IDispatch* feature)
      : hostFeature(feature), featureManager(manager), featureCounter(counter), body(owner) {
    this->setupsLocked = true;
    if (feature) {
      if (ModelInterface* model = Model()) model->GetPersistentID(featureRef, com::AsUnknown(feature));
    }
  }
  // The copy for another body: everything but the body and the setups, which are cloned.
  mvmFormedFeature(const mvmFormedFeature& source, MachiningBodyInterface* owner)
      : statusText(source.statusText),
        formulaText(source.formulaText),
        userChoice(source.userChoice),
        costOverride(source.costOverride),
        hostFeature(source.hostFeature),
        featureRef(source.featureRef),
        featureName(source.featureName),
        featureManager(source.featureManager),
        featureCounter(source.featureCounter),
        body(owner),
        overrideApplied(source.overrideApplied),
        usesOptionsCost(source.usesOptionsCost) {
    this->CopySetups(*this, source);
  }
  ~mvmFormedFeature() override { this->DestroySetups(); }
  mvmFormedFeature(const mvmFormedFeature&) = delete;
  mvmFormedFeature& operator=(const mvmFormedFeature&) = delete;

  // mvmFeatureInterface
  mvmFeatureTypeEnum GetFeatureType() const override { return kind; }
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return featureName; }
  const mvuVec3d& GetDirection() const override {
    static const mvuVec3d none{};
    return none;
  }
  int32_t GetValidity() const override { return 1; }
  // Bends and hems are priced per count; their minutes sit in their setups alone.
  double GetTime() const override { return 0.0; }
  double GetSetupTime() const override {
    double total = 0.0;
    for (mvcSetupCostInterface* setup : this->setups) total += setup->GetTime();
    return total;
  }
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { Setups::GetSetups(out); }
  void Select(bool append, bool) override { SelectInHost(append); }
  void Reset(int32_t flags) override { ResetOverrides(flags); }
  void RefreshFromTemplate() override {}

  CString GetTypeName() const { return LoadEngineText(typeTextId); }
  void SetCost(double value) { costOverride = value; }
  double GetCostOverride() const override { return costOverride; }
  bool IsCostOverridden() const override { return costOverride >= 0.0; }
  void SetCostOverride(double value) override { SetCost(value); }
  void SetFeatureName(const CString& name) override { SetName(name); }
  void SelectInModel(bool append) override { SelectInHost(append); }
  CString GetCostText() const override {
    CString text;
    FormatCurrency(text, GetCost());
    return text;
  }
  void SetUserChoice(int32_t value) { userChoice = value; }
  int32_t GetUserChoice() const { return userChoice; }
  const CString& SetName(const CString& name) {
    featureName = name;
    return featureName;
  }
  const CString& GetDisplayName() const { return featureName; }
  bool IsApplicable() const { return true; }
  bool IsSupported() const { return true; }
  bool IsHostRecognized() const { return false; }
  bool IsPatterned() const { return false; }
  bool IsOverrideApplied() const { return overrideApplied; }
  const CString& GetFormulaText() const { return formulaText; }
  const CString& GetStatusText() const { return statusText; }
  // The tree's row reads "name - status": where the feature's price comes from (the costing options' bend
  // or hem cost) or that the options give none, as the last recalculation found it.
  CString GetDetailText() const override { return statusText; }
  mvuPersistentID GetFeatureRef() const { return featureRef; }
  IDispatch* GetHostFeature() const { return hostFeature; }
  void Refresh() {}
  void RecalculateBody() {
    if (body) body->Recalculate(true);
  }
  void SelectInHost(bool append) {
    if (ModelInterface* model = Model()) model->SelectFeature(com::AsUnknown(hostFeature.p), append ? 1 : 0, 0);
  }

 protected:
  ModelInterface* Model() const { return body ? body->GetModel() : nullptr; }
  CostingOptionsInterface* Options() const { return body ? body->GetCostingOptions() : nullptr; }

  // Finds the host feature again by its reference and takes it from the feature-tree pass; false when the
  // reference no longer resolves or the pass did not list it. The held feature follows the reference.
  bool RebindByReference(CComPtr<Morvhost::IFeature>& resolved) {
    CComPtr<IUnknown> object;
    if (ModelInterface* model = Model()) model->GetObjectByPersistentID(object, featureRef);
    CComQIPtr<Morvhost::IFeature> feature(object);
    resolved = feature;
    hostFeature.Release();
    if (!feature) return false;
    hostFeature = static_cast<IDispatch*>(feature.p);
    return featureManager && featureManager->DetachFeature(feature, featureRef);
  }
  void ResetShared(int32_t flags) {
    statusText.Empty();
    formulaText.Empty();
    userChoice = 0;
    if (!(flags & 2)) costOverride = -1.0;
    usesOptionsCost = false;
  }

  CString statusText;
  CString formulaText;
  int32_t userChoice = 0;
  double costOverride = -1.0;
  CComPtr<IDispatch> hostFeature;
  mvuPersistentID featureRef;
  CString featureName;
  MorvaneFeatureManager* featureManager = nullptr;
  FeatureCounter* featureCounter = nullptr;  // kept for the pass; not used here
  MachiningBodyInterface* body = nullptr;
  bool overrideApplied = false;
  // The last pricing took the cost from the costing options.
  bool usesOptionsCost = false;

 public:
  virtual void ResetOverrides(int32_t flags) = 0;
};

}  // namespace Weldment
