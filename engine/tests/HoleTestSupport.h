// A hole's answers for its steps' tests, and drill rows and rules written through the template's setters.
#pragma once

#include "FakeMachiningBody.h"
#include "NeutralHoleRows.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmHoleOperations.h"

namespace Weldment::machiningtest {

// Answers the steps' questions from public fields, which a test may change between calculations.
// Lengths are in metres and volumes in cubic metres; the defaults describe a plain 10 mm hole, 20
// mm deep.
struct FakeStepHole : FakeFeature<NeutralHoleRowsOf<Weldment::mvmHoleStepOwnerInterface>> {
  using FakeFeature::FakeFeature;
  double diameter = 0.010;
  double depth = 0.020;
  double counterDepth = 0.0;
  double counterDiameter = 0.0;
  double threadDiameter = 0.0;
  int32_t holeType = 0;
  bool subHoles = false;
  double removalVolume = 0.0;
  bool enlarged = false;
  // Filled by a test from the drilling step before the widening step is calculated.
  Weldment::mvmDrillMachineCostInfo drillRow;

  double GetDiameter() const override { return diameter; }
  bool CanMachineFromBothEnds() const override { return false; }
  double GetDepth() const override { return depth; }
  double GetCounterDepth() const override { return counterDepth; }
  double GetCounterDiameter() const override { return counterDiameter; }
  double GetThreadDiameter() const override { return threadDiameter; }
  int32_t GetHoleType() const override { return holeType; }
  bool HasSubHoles() const override { return subHoles; }
  double GetRemovalVolume() const override { return removalVolume; }
  // Only kind 4 is ever reported, which is what makes a drilling step choose a smaller drill.
  bool HasAdditionalOperationOfKind(int32_t kind) const override { return enlarged && kind == 4; }
  // The volume is always answered as 0, so a step must work out the predrilled part from the row's
  // diameter.
  void GetDrillCostRecord(Weldment::mvmDrillMachineCostInfo& record, double& volume) const override {
    record = drillRow;
    volume = 0.0;
  }
};

// D and Fr are in millimetres and S in metres per minute.
inline int AddDrillRow(TemplateFixture& store, int materialId, int machineId, int toolType, double D,
                       double Fr = 0.2, double S = 60.0) {
  Weldment::mvmDrillMachineCostInfo row;
  row.material_id = materialId;
  row.stock_type_id = 1;
  row.machine_id = machineId;
  row.tool_type = toolType;
  row.D = D;
  row.Fr = Fr;
  row.S = S;
  store.Get()->SetDrillOperationCost(row);
  // The id is the one the template's setter has put into the row.
  return row.id;
}

// A rule of the structure whose first parameter row holds `values`.
inline int AddRule(TemplateFixture& store, int structure, const CString& name, const CString& values) {
  Weldment::mvcRuleStructureInfo rule;
  rule.name = name;
  rule.category = 1;
  rule.structure = structure;
  // The rule has to be stored first: its id links the parameter row to it.
  store.Get()->SetRule(rule);
  Weldment::mvcRuleParametersInfo parameters;
  parameters.RuleID = rule.id;
  parameters.ParameterNumber = 1;
  parameters.ParameterNames = u"Values";
  parameters.ParameterType = 1;
  parameters.ParameterValues = values;
  store.Get()->SetRuleParameter(parameters);
  return rule.id;
}

}  // namespace Weldment::machiningtest
