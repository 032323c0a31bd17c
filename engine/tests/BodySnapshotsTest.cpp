// The body-level snapshot builders: which custom operations, fixed-cost operations and fillets give a row
// and what the row holds; which features are listed as costing nothing, and in what order; a missing body
// gives nothing.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BaselineOperationFakes.h"
#include "BaselineOperationTable.h"
#include "BodySnapshots.h"
#include "CostCustomOperation.h"
#include "CustomOperationKindInterfaces.h"
#include "FakeMachiningBody.h"
#include "OperationSnapshots.h"
#include "WeldmentFactoryKeys.h"

namespace Weldment {
namespace {

using baselinetest::SnapshotFaceOperation;
using baselinetest::SnapshotTimeOperation;
using PlainOperation = baselinetest::SnapshotKindOperation<CustomOperationInterface>;

// A fake body whose custom operation list the test fills by hand. The override returns the member
// itself, so operations pushed after construction are what the builder walks. The list holds plain
// pointers and frees nothing, so whoever fills it must keep the operations alive.
class SnapshotBody : public machiningtest::FakeMachiningBody {
 public:
  CustomOperationList operations;
  CustomOperationList& GetCustomOperations() override { return operations; }
};

TEST(SnapshotCustomOperations, EachKindGivesItsRowAndBodyComponentAndAssemblyGiveNone) {
  using K = CustomOperationSelectionEnum;
  // Declared ahead of the body, so it is destroyed after it: the pointers in the body's operation
  // list stay valid for the body's whole life.
  std::vector<std::unique_ptr<CustomOperationInterface>> owned;
  SnapshotBody body;
  // Takes ownership and lists the same pointer on the body. The order of the calls below is the
  // order of the expected rows.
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
  // These three are priced at 9.0 like any charged operation, so it is their kind and not a zero
  // cost that keeps them out of the rows.
  add(new PlainOperation(static_cast<int32_t>(K::Body), u"Per body", 9.0));
  add(new PlainOperation(static_cast<int32_t>(K::Component), u"Per component", 9.0));
  add(new PlainOperation(static_cast<int32_t>(K::Assembly), u"Per assembly", 9.0));
  add(new PlainOperation(static_cast<int32_t>(K::Part), u"Free", 0.0));  // no cost, no row

  // The three fixed-cost operations cover name and price. A text set on the operation replaces the
  // template's name (Fee, not Setup fee). A negative override means none, so the template's 5.0
  // stands. An override of 0 is a real price of nothing, so Waived gives no row.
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
  // Keeps the fake's default cost and gives no row, while the fillet at 1.5 gives one. A fillet's
  // row has the same form as a Part operation's: code 0, count 1, value -1.
  machiningtest::FakeFillet unpriced(&body);
  body.filletFeatures = {&fillet, &unpriced};

  std::vector<NamedCostRecord> rows;
  SnapshotCustomOperations(body, rows);
  // Each row reads name, cost, kind code, count, value, with -1 where a kind has no count or no
  // value. Deburr faces carries its 3 faces as the count and -1 as the value; Assemble carries -1
  // and its 90.0. Custom operations come first, then fixed costs, then fillets.
  const std::vector<NamedCostRecord> expected{
      {u"Deburr faces", 12.5, 2, 3, -1.0}, {u"Inspect", 4.0, 0, 1, -1.0}, {u"Paint", 2.0, 1, -1, 0.0},
      {u"Edges", 1.0, 3, 0, -1.0},         {u"Assemble", 6.0, 5, -1, 90.0}, {u"Coat", 3.0, 7, 1, -1.0},
      {u"Fee", 7.0, 0, 1, -1.0},           {u"Template fee", 5.0, 0, 1, -1.0}, {u"Fillet 1", 1.5, 0, 1, -1.0},
  };
  EXPECT_EQ(rows, expected);
}

// The lists are assigned here in the reverse of the expected order, so only the builder's own
// order of lists can give the expected names.
TEST(SnapshotNoCostFeatures, AppendsTheUnpricedNamesListByListInTheirOrder) {
  machiningtest::FakeMachiningBody body;
  machiningtest::FakeChamfer chamfer(&body), pricedChamfer(&body);
  machiningtest::FakeFillet fillet(&body), otherFillet(&body);
  machiningtest::FakeGroove groove(&body);
  machiningtest::FakeEndCut endCut(&body);
  chamfer.name = u"Chamfer 1";
  pricedChamfer.name = u"Chamfer 2";
  pricedChamfer.cost = 2.0;
  // Named against the alphabet: Fillet 2 stands first in the list and must stay first, which a
  // sort by name would undo.
  fillet.name = u"Fillet 2";
  otherFillet.name = u"Fillet 1";
  groove.name = u"Groove 1";
  // A negative cost counts as no cost, so the groove is listed. Only the chamfer at 2.0 is left
  // out.
  groove.cost = -1.0;
  endCut.name = u"End cut 1";
  // Listed after the grooves although made first: the lists go in their fixed order.
  body.endCutFeatures = {&endCut};
  body.grooveFeatures = {&groove};
  body.filletFeatures = {&fillet, &otherFillet};
  body.chamferFeatures = {&pricedChamfer, &chamfer};

  // Starts with one name to show that the builder appends and does not clear what the caller
  // passed.
  std::vector<CString> names{u"Kept"};
  SnapshotNoCostFeatures(body, names);
  const std::vector<CString> expected{u"Kept", u"Chamfer 1", u"Fillet 2", u"Fillet 1", u"Groove 1", u"End cut 1"};
  EXPECT_EQ(names, expected);
}

// A feature that answers each table with one row holding its name and the table.
template <class Fake>
struct TableRowFeature : Fake {
  using Fake::Fake;
  // Adds one row per call whatever the feature's cost, so the rows show exactly which features
  // were asked, for which table and in what order.
  void AppendBaselineOperations(BaselineOperationTable table, int32_t,
                                std::vector<BaselineOperationItem>& rows) override {
    BaselineOperationItem row;
    // The base is a template parameter, so the member is found only through this->; a bare name
    // would not be looked up there.
    row.name = this->name;
    // The table goes into the row so that comparing whole rows also catches a feature asked for
    // the wrong table, which the names alone would hide.
    row.operation = table == BaselineOperationTable::Milling ? u"milling"
                    : table == BaselineOperationTable::Holes ? u"holes"
                                                              : u"turning";
    rows.push_back(std::move(row));
  }
};

std::vector<CString> RowNames(const std::vector<BaselineOperationItem>& rows) {
  std::vector<CString> names;
  for (const BaselineOperationItem& row : rows) names.push_back(row.name);
  return names;
}

// One walk fills every target as its own builder does; the turning table keeps the grooves and end
// profiles ahead of the volume and face features, which the walk meets first.
TEST(SnapshotFeatureLists, EachTargetGetsItsOwnBuildersRowsInTheirOrder) {
  machiningtest::FakeMachiningBody body;
  TableRowFeature<machiningtest::FakeMilling> mill(&body);
  TableRowFeature<machiningtest::FakeHole> hole(&body);
  TableRowFeature<machiningtest::FakeFace> face(&body);
  TableRowFeature<machiningtest::FakeChamfer> chamfer(&body);
  TableRowFeature<machiningtest::FakeVolume> volume(&body);
  TableRowFeature<machiningtest::FakeGroove> groove(&body);
  TableRowFeature<machiningtest::FakeEndProfile> endProfile(&body);
  // These two kinds are plain fakes because they take no part in the three tables. Priced, a
  // fillet goes to the custom operations and an end cut to the end cuts; unpriced, both go to the
  // names.
  machiningtest::FakeFillet fillet(&body), pricedFillet(&body);
  machiningtest::FakeEndCut endCut(&body), pricedEndCut(&body);
  mill.name = u"Mill";
  hole.name = u"Hole";
  face.name = u"Face";
  chamfer.name = u"Chamfer";
  volume.name = u"Volume";
  groove.name = u"Groove";
  endProfile.name = u"End profile";
  fillet.name = u"Fillet";
  pricedFillet.name = u"Priced fillet";
  pricedFillet.cost = 2.0;
  endCut.name = u"End cut";
  pricedEndCut.name = u"Priced end cut";
  pricedEndCut.cost = 3.0;
  // The null entry must be stepped over, in the walk and in the separate builders alike; the end
  // cuts have one in the middle of their list for the same reason.
  body.millFeatures = {&mill, nullptr};
  body.holeFeatures = {&hole};
  body.faceFeatures = {&face};
  body.chamferFeatures = {&chamfer};
  body.filletFeatures = {&pricedFillet, &fillet};
  body.volumeFeatures = {&volume};
  body.grooveFeatures = {&groove};
  body.endProfileFeatures = {&endProfile};
  body.endCutFeatures = {&pricedEndCut, nullptr, &endCut};

  std::vector<BaselineOperationItem> milling, holes, turning;
  std::vector<NamedCostRecord> customOperations;
  std::vector<BaselineListItem> endCuts;
  std::vector<CString> names;
  // Holds only pointers to the caller's vectors, so these must outlive the walk.
  FeatureListRows out;
  out.milling = &milling;
  out.holes = &holes;
  out.turning = &turning;
  out.customOperations = &customOperations;
  out.endCuts = &endCuts;
  out.noCostNames = &names;
  SnapshotFeatureLists(body, out);

  // One feature may answer several tables: the volume appears in all three, the face in milling
  // and turning, the mill and the hole in one each.
  EXPECT_EQ(RowNames(milling), (std::vector<CString>{u"Mill", u"Face", u"Chamfer", u"Volume"}));
  EXPECT_EQ(RowNames(holes), (std::vector<CString>{u"Hole", u"Volume"}));
  EXPECT_EQ(RowNames(turning), (std::vector<CString>{u"Groove", u"End profile", u"Volume", u"Face"}));
  // The table features were given no cost, so each is named here as well as having its table rows.
  // The priced fillet and end cut are absent.
  EXPECT_EQ(names, (std::vector<CString>{u"Mill", u"Hole", u"Face", u"Chamfer", u"Fillet", u"Volume", u"Groove",
                                         u"End profile", u"End cut"}));
  ASSERT_EQ(customOperations.size(), 1u);
  EXPECT_EQ(customOperations[0].name, u"Priced fillet");
  ASSERT_EQ(endCuts.size(), 1u);
  EXPECT_EQ(endCuts[0].name, u"Priced end cut");

  // Each builder alone gives the same rows.
  std::vector<BaselineOperationItem> alone;
  SnapshotMillingOperations(body, alone);
  EXPECT_EQ(alone, milling);
  // Emptied between builders so that each comparison sees the rows of one builder only.
  alone.clear();
  SnapshotHoleOperations(body, alone);
  EXPECT_EQ(alone, holes);
  alone.clear();
  SnapshotTurningOperations(body, alone);
  EXPECT_EQ(alone, turning);
  std::vector<NamedCostRecord> customAlone;
  SnapshotCustomOperations(body, customAlone);
  EXPECT_EQ(customAlone, customOperations);
  std::vector<BaselineListItem> endCutsAlone;
  // Takes a pointer where the other builders take a reference: a null body is allowed here and
  // gives no row.
  SnapshotEndCutFeatures(&body, endCutsAlone);
  EXPECT_EQ(endCutsAlone, endCuts);
  std::vector<CString> namesAlone;
  SnapshotNoCostFeatures(body, namesAlone);
  EXPECT_EQ(namesAlone, names);
}

TEST(SnapshotFeatureLists, RowsFollowWhatTheTargetsAlreadyHold) {
  machiningtest::FakeMachiningBody body;
  machiningtest::FakeFillet priced(&body), unpriced(&body);
  priced.name = u"Priced fillet";
  priced.cost = 2.0;
  unpriced.name = u"Unpriced fillet";
  body.filletFeatures = {&priced, &unpriced};
  std::vector<NamedCostRecord> customOperations(1);
  customOperations[0].name = u"Held operation";
  std::vector<CString> names{u"Held name"};
  // Only two targets are set; the walk must fill these and do without the rest.
  FeatureListRows out;
  out.customOperations = &customOperations;
  out.noCostNames = &names;
  // The second walk appends the same rows again: nothing is cleared and duplicates are not
  // removed, so a caller that wants fresh rows empties the vectors first.
  for (int walk = 0; walk < 2; ++walk) SnapshotFeatureLists(body, out);
  std::vector<CString> operationNames;
  for (const NamedCostRecord& row : customOperations) operationNames.push_back(row.name);
  EXPECT_EQ(operationNames, (std::vector<CString>{u"Held operation", u"Priced fillet", u"Priced fillet"}));
  EXPECT_EQ(names, (std::vector<CString>{u"Held name", u"Unpriced fillet", u"Unpriced fillet"}));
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
  // Modes 0 and 4 give an empty text even with a bridge in place.
  EXPECT_EQ(GetSheetMetalModeText(4), u"");
}

}  // namespace
}  // namespace Weldment
