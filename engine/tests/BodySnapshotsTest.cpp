// The body-level snapshot builders: which custom operations, fixed-cost operations and fillets give a row
// and what the row holds; a missing body gives nothing.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "BodySnapshots.h"
#include "CostCustomOperation.h"
#include "CustomOperationKindInterfaces.h"
#include "FakeMachiningBody.h"
#include "WeldmentFactoryKeys.h"

namespace Weldment {
namespace {

// A custom operation with a kind, a cost and, through its kind's interface, what the row counts.
template <class Kind>
class SnapshotOperation : public Kind {
 public:
  SnapshotOperation(CustomOperationSelectionEnum kind, const char16_t* name, double cost)
      : m_kind(static_cast<int32_t>(kind)), m_name(name), m_cost(cost) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  void ReadDefinition(mvuStreamReader&, bool) override {}
  int32_t GetKind() const override { return m_kind; }
  CostEntityInterface* GetOwner() const override { return nullptr; }
  std::list<mvcSetupCostInterface*> GetSetupCosts() const override { return {}; }
  void SetRate(double) override {}
  double GetRate() const override { return 0.0; }
  bool IsUserDefined() const override { return false; }
  void SetUserDefined() override {}
  void SetName(const CString& name) override { m_name = name; }
  const CString& GetName() const override { return m_name; }
  void SetCostOverride(double) override {}
  bool IsCostOverridden() const override { return false; }
  double GetSetupCostValue() const override { return 0.0; }
  void SetSetupCostValue(double) override {}
  int32_t GetSetupDistribution() const override { return 0; }
  void SetSetupDistribution(int32_t) override {}
  int32_t GetTemplateOperationId() const override { return 0; }
  void SetTemplateOperationId(int32_t) override {}
  void SetDescription(const CString&) override {}
  const CString& GetDescription() const override { return m_name; }
  CString GetCostText() override { return CString(); }
  double GetCost() override { return m_cost; }
  void ShowSelection(bool) override {}
  void UpdateSetupCosts() override {}
  bool ResolveSelection() override { return true; }
  std::list<int32_t> GetSetupIds() const override { return {}; }
  bool IsAlwaysIncluded() const override { return false; }
  void SetAlwaysIncluded(bool) override {}
  bool IsRuleApplied() const override { return false; }
  void SetRuleApplied(bool) override {}
  void SetRuleId(int32_t) override {}
  int32_t GetRuleId() const override { return 0; }

 private:
  int32_t m_kind;
  CString m_name;
  double m_cost;
};

class SnapshotFaceOperation : public SnapshotOperation<FaceCustomOperationInterface> {
 public:
  using SnapshotOperation::SnapshotOperation;
  int32_t faces = 0;
  void SetUnitType(int32_t) override {}
  int32_t GetUnitType() const override { return 0; }
  int32_t GetEntityCount() const override { return faces; }
  void SetEntities(HostEntityList) override {}
  void CopyEntities(const HostEntityList&) override {}
  void AppendEntities(const HostEntityList&) override {}
};

class SnapshotTimeOperation : public SnapshotOperation<TimeCustomOperationInterface> {
 public:
  using SnapshotOperation::SnapshotOperation;
  void SetTimeHours(double) override {}
  double GetTimeMinutes() const override { return 90.0; }
};

using PlainOperation = SnapshotOperation<CustomOperationInterface>;

class SnapshotBody : public machiningtest::FakeMachiningBody {
 public:
  CustomOperationList operations;
  CustomOperationList& GetCustomOperations() override { return operations; }
};

TEST(SnapshotCustomOperations, EachKindGivesItsRowAndBodyComponentAndAssemblyGiveNone) {
  using K = CustomOperationSelectionEnum;
  std::vector<std::unique_ptr<CustomOperationInterface>> owned;
  SnapshotBody body;
  auto add = [&](CustomOperationInterface* operation) {
    owned.emplace_back(operation);
    body.operations.push_back(operation);
  };
  auto* faces = new SnapshotFaceOperation(K::Face, u"Deburr faces", 12.5);
  faces->faces = 3;
  add(faces);
  add(new PlainOperation(K::Part, u"Inspect", 4.0));
  add(new PlainOperation(K::Weight, u"Paint", 2.0));  // no weight interface: value 0
  add(new PlainOperation(K::Edge, u"Edges", 1.0));     // no edge interface: count 0
  add(new SnapshotTimeOperation(K::Time, u"Assemble", 6.0));
  add(new PlainOperation(K::Volume, u"Coat", 3.0));
  add(new PlainOperation(K::Body, u"Per body", 9.0));
  add(new PlainOperation(K::Component, u"Per component", 9.0));
  add(new PlainOperation(K::Assembly, u"Per assembly", 9.0));
  add(new PlainOperation(K::Part, u"Free", 0.0));  // no cost, no row

  CostCustomOperation fixed(7.0, u"Setup fee", 1);
  fixed.SetText(u"Fee");
  CostCustomOperation templated(5.0, u"Template fee", 2);
  templated.SetCostOverride(-1.0);
  CostCustomOperation waived(5.0, u"Waived", 3);
  waived.SetCostOverride(0.0);
  body.fixedCostOperations = {&fixed, &templated, &waived};
  machiningtest::FakeFillet fillet(&body);
  fillet.name = u"Fillet 1";
  fillet.cost = 1.5;
  machiningtest::FakeFillet unpriced(&body);
  body.filletFeatures = {&fillet, &unpriced};

  std::vector<NamedCostRecord> rows;
  SnapshotCustomOperations(body, rows);
  const std::vector<NamedCostRecord> expected{
      {u"Deburr faces", 12.5, 2, 3, -1.0}, {u"Inspect", 4.0, 0, 1, -1.0}, {u"Paint", 2.0, 1, -1, 0.0},
      {u"Edges", 1.0, 3, 0, -1.0},         {u"Assemble", 6.0, 5, -1, 90.0}, {u"Coat", 3.0, 7, 1, -1.0},
      {u"Fee", 7.0, 0, 1, -1.0},           {u"Template fee", 5.0, 0, 1, -1.0}, {u"Fillet 1", 1.5, 0, 1, -1.0},
  };
  EXPECT_EQ(rows, expected);
}

TEST(SnapshotEndCutFeatures, AMissingBodyGivesNoRow) {
  std::vector<BaselineListItem> rows;
  SnapshotEndCutFeatures(nullptr, rows);
  EXPECT_TRUE(rows.empty());
}

TEST(GetLocalizedMaterialName, WithoutABridgeOrItsMaterialsTheNameStays) {
  EXPECT_EQ(GetLocalizedMaterialName(u"AISI 1020"), u"AISI 1020");
  EXPECT_EQ(GetSheetMetalModeText(1), u"");
  machiningtest::MachiningTextsScope texts;  // a bridge without a material manager
  EXPECT_EQ(GetLocalizedMaterialName(u"AISI 1020"), u"AISI 1020");
  EXPECT_EQ(GetSheetMetalModeText(0), u"");
  EXPECT_EQ(GetSheetMetalModeText(4), u"");
}

}  // namespace
}  // namespace Weldment
