// The body-level snapshot builders: which custom operations, fixed-cost operations and fillets give a row
// and what the row holds; which features are listed as costing nothing, and in what order; a missing body
// gives nothing.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "BaselineOperationFakes.h"
#include "BodySnapshots.h"
#include "CostCustomOperation.h"
#include "CustomOperationKindInterfaces.h"
#include "FakeMachiningBody.h"
#include "WeldmentFactoryKeys.h"

namespace Weldment {
namespace {

using baselinetest::SnapshotFaceOperation;
using baselinetest::SnapshotTimeOperation;
using PlainOperation = baselinetest::SnapshotKindOperation<CustomOperationInterface>;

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
  add(new SnapshotFaceOperation(static_cast<int32_t>(K::Face), u"Deburr faces", 12.5, 3));
  add(new PlainOperation(static_cast<int32_t>(K::Part), u"Inspect", 4.0));
  add(new PlainOperation(static_cast<int32_t>(K::Weight), u"Paint", 2.0));  // no weight interface: value 0
  add(new PlainOperation(static_cast<int32_t>(K::Edge), u"Edges", 1.0));     // no edge interface: count 0
  add(new SnapshotTimeOperation(u"Assemble", 6.0, 90.0));
  add(new PlainOperation(static_cast<int32_t>(K::Volume), u"Coat", 3.0));
  add(new PlainOperation(static_cast<int32_t>(K::Body), u"Per body", 9.0));
  add(new PlainOperation(static_cast<int32_t>(K::Component), u"Per component", 9.0));
  add(new PlainOperation(static_cast<int32_t>(K::Assembly), u"Per assembly", 9.0));
  add(new PlainOperation(static_cast<int32_t>(K::Part), u"Free", 0.0));  // no cost, no row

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

TEST(SnapshotNoCostFeatures, AppendsTheUnpricedNamesListByListInTheirOrder) {
  machiningtest::FakeMachiningBody body;
  machiningtest::FakeChamfer chamfer(&body), pricedChamfer(&body);
  machiningtest::FakeFillet fillet(&body), otherFillet(&body);
  machiningtest::FakeGroove groove(&body);
  machiningtest::FakeEndCut endCut(&body);
  chamfer.name = u"Chamfer 1";
  pricedChamfer.name = u"Chamfer 2";
  pricedChamfer.cost = 2.0;
  fillet.name = u"Fillet 2";
  otherFillet.name = u"Fillet 1";
  groove.name = u"Groove 1";
  groove.cost = -1.0;
  endCut.name = u"End cut 1";
  // Listed after the grooves although made first: the lists go in their fixed order.
  body.endCutFeatures = {&endCut};
  body.grooveFeatures = {&groove};
  body.filletFeatures = {&fillet, &otherFillet};
  body.chamferFeatures = {&pricedChamfer, &chamfer};

  std::vector<CString> names{u"Kept"};
  SnapshotNoCostFeatures(body, names);
  const std::vector<CString> expected{u"Kept", u"Chamfer 1", u"Fillet 2", u"Fillet 1", u"Groove 1", u"End cut 1"};
  EXPECT_EQ(names, expected);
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
