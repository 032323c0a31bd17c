// What the setups of machined features share: the bond to their feature (through which they reach the
// body and its template), the group name and the neutral answers of the setup contract. Every such setup
// leaves the body's setup groups before it goes, so no group keeps a dangling member.
#pragma once

#include "MachiningBodyInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmFeatureInterface.h"

namespace Weldment {

class MachiningTemplateInterface;

// The name of the setup group a stored setup was in when it was written. Group members are not stored:
// the body puts a read setup back into that group, so a part saved again before its next costing writes
// what it read.
class mvmStoredSetupHolder {
 public:
  const CString& GetStoredHolder() const { return storedHolder; }
  void ForgetStoredHolder() { storedHolder = CString(); }

 protected:
  CString storedHolder;
};

template <class Feature, mvcSetupCostTypeEnum kind>
class mvmFeatureSetupBase : public mvcSetupCostInterface, public SetupCostBaseInterface, public mvmStoredSetupHolder {
 public:
  explicit mvmFeatureSetupBase(Feature& owner) : feature(&owner) {}
  // A clone bound to another feature.
  mvmFeatureSetupBase(const mvmFeatureSetupBase& source, Feature& owner) : feature(&owner), groupName(source.groupName) {}
  ~mvmFeatureSetupBase() override {
    if (MachiningBodyInterface* body = feature->GetBody()) body->RemoveFeatureFromSetupGroups(this);
  }

  mvcSetupCostTypeEnum GetType() const override { return kind; }
  mvuVec3d GetDirection() const override { return feature->GetDirection(); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return feature->GetName(); }
  void Select(bool append, bool continuing) override { feature->Select(append, continuing); }
  void SetName(const CString&) override {}
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return groupName; }
  void SetGroupName(const CString& name) override { groupName = name; }
  bool IsUserDefined() const override { return false; }

  Feature& GetFeature() const { return *feature; }

 protected:
  MachiningBodyInterface* Body() const { return feature->GetBody(); }
  std::shared_ptr<MachiningTemplateInterface> Template() const {
    MachiningBodyInterface* body = Body();
    return body ? body->GetMachiningTemplate() : nullptr;
  }
  // The setup group holding this setup when the record is written; readers keep it as the stored holder.
  CString Holder() const {
    MachiningBodyInterface* body = Body();
    return body ? body->GetSetupGroupNameOf(this) : CString();
  }

  Feature* feature;  // the owner; outlives the setup
  CString groupName;
};

}  // namespace Weldment
