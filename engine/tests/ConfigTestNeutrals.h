// Setups and custom operations for the configuration tests: every operation of their contracts answers
// neutrally, except the few that the tests' recorders hold values for.
#pragma once

#include <cstdint>
#include <list>

#include "CustomOperationInterface.h"
#include "CustomSetupCost.h"
#include "WeldFeatureSetup.h"
#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace configtest {

using namespace Weldment;

// Every setup operation answers neutrally except those the configuration reads. Base is the setup class
// the recorder stands for; its constructor arguments follow kind and name.
template <class Base>
struct SetupRecorder : Base {
  int32_t kind;
  CString name;
  double cost = 0;
  int updated = 0;
  template <class... BaseArgs>
  SetupRecorder(int32_t kind, CString name, BaseArgs&... baseArgs)
      : Base(baseArgs...), kind(kind), name(std::move(name)) {}
  mvcSetupCostTypeEnum GetType() const override { return static_cast<mvcSetupCostTypeEnum>(kind); }
  mvuVec3d GetDirection() const override { return {}; }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double) override {}
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return cost; }
  void Select(bool, bool) override {}
  bool Update() override {
    ++updated;
    return cost > 0;
  }
  void SetName(const CString& value) override { name = value; }
  CString GetCostText() const override { return CString(); }
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return CString(); }
  void SetGroupName(const CString&) override {}
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};
using RecordingSetup = SetupRecorder<mvcSetupCostInterface>;
// A custom operation's setup: the configuration asks its cost at other quantities.
using RecordingCustomSetup = SetupRecorder<CustomSetupCost>;
// A weld feature's setup: likewise.
using RecordingWeldSetup = SetupRecorder<WeldFeatureSetup>;

// Every operation answers neutrally except those the configuration reads.
struct NeutralOperation : GeometryBasedCustomOperationInterface {
  void ReadDefinition(mvuStreamReader&, bool) override {}
  CostEntityInterface* GetOwner() const override { return nullptr; }
  std::list<mvcSetupCostInterface*> GetSetupCosts() const override { return {}; }
  void SetRate(double) override {}
  double GetRate() const override { return 0; }
  bool IsUserDefined() const override { return false; }
  void SetUserDefined() override {}
  void SetName(const CString& value) override { name = value; }
  const CString& GetName() const override { return name; }
  void SetCostOverride(double) override {}
  bool IsCostOverridden() const override { return false; }
  double GetSetupCostValue() const override { return -1; }
  void SetSetupCostValue(double) override {}
  int32_t GetSetupDistribution() const override { return -1; }
  void SetSetupDistribution(int32_t) override {}
  // Kept: a body's template sync drops an operation whose row id its template does not know.
  int32_t GetTemplateOperationId() const override { return templateOperationId; }
  void SetTemplateOperationId(int32_t value) override { templateOperationId = value; }
  void SetDescription(const CString& value) override { description = value; }
  // The name until a description is set.
  const CString& GetDescription() const override { return description.IsEmpty() ? name : description; }
  CString GetCostText() override { return CString(); }
  double GetCost() override { return 0; }
  void ShowSelection(bool) override {}
  void UpdateSetupCosts() override {}
  bool ResolveSelection() override { return true; }
  std::list<int32_t> GetSetupIds() const override { return {}; }
  bool IsAlwaysIncluded() const override { return alwaysIncluded; }
  void SetAlwaysIncluded(bool value) override { alwaysIncluded = value; }
  bool IsRuleApplied() const override { return false; }
  void SetRuleApplied(bool) override {}
  void SetRuleId(int32_t) override {}
  int32_t GetRuleId() const override { return 0; }
  void SetUnitType(int32_t) override {}
  int32_t GetUnitType() const override { return -1; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  CString name;
  CString description;
  bool alwaysIncluded = false;
  int32_t templateOperationId = 0;
};

}  // namespace configtest
