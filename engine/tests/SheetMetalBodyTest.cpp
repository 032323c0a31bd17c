// The sheet-metal body over a real template file, with its features, cut paths and setups stood in by
// fakes: markup and totals, feature setups, quantities, events, setup lists, list helpers, copies and the
// record with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <memory>

#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "FakePartDocument.h"
#include "MaterialData.h"
#include "mvuIDGenerator.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "SheetMetalListHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuStreamReader.h"

#include "ui/draw/Gdiplus.h"

namespace smbodytest {

namespace {

// One material priced 10 per kg at thickness 1 mm with density 1000: a 1 m^2 blank weighs 1 kg and
// costs 10. Operation 1 has a setup shared by its features, operation 2 one per feature, operation 3 none.
std::string BodyTemplateRows(double markup, int markupType) {
  // The ids are what the tests refer to: AddFeature takes an operation id from 1 to 3,
  // AddTemplateSetup takes a custom operation id from 7 to 9. Changing a row here shifts expected
  // numbers in many tests. Crate has always_include 0, so it enters a body only when a test or a
  // rule asks for it.
  std::string rows =
      "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
      "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
      "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 1000);"
      "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
      "INSERT INTO Thickness (id, value) VALUES (1, 1.0);"
      "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 10);"
      "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
      "(1, 'Press brake', 4, 5, 0), (2, 'Manual brake', 4, 5, 1), (3, 'Free', 4, 0, 0);"
      "INSERT INTO CustomOperation (id, name, type, cost, setup_cost, setup_distribution, always_include) VALUES "
      "(7, 'Paint', 0, 0, 3, 0, 1), (8, 'Deburr', 0, 0, 4, 0, 1), (9, 'Crate', 0, 0, 2, 0, 0);";
  // An UPDATE changes only a row that already exists, so MakeTemplateFile has to supply the
  // Template row. The markup is given in percent, such as 12.5, while the body reports it as the
  // fraction 0.125.
  rows += "UPDATE Template SET markup_discount = " + std::to_string(markup) +
          ", markup_discount_type = " + std::to_string(markupType) + ";";
  return rows;
}

}  // namespace

// Each test gets a new fixture, so quantities, event counters and markups set in one test cannot
// reach the next. The configuration holds a pointer to the part and is therefore declared after
// it. Bodies are locals of the tests and die before the configuration they point to.
class SheetMetalBody : public ::testing::Test {
 protected:
  // A body of the part's configuration on a template with the given markup, 1 kg of material at 10.
  std::unique_ptr<Weldment::SheetMetalBody> MakeBody(double markup = 0.0, int markupType = 0) {
    // The body keeps working with the fixture's configuration, so two bodies made in one test
    // share its quantities.
    auto body = std::make_unique<Weldment::SheetMetalBody>(&configuration, mvuPersistentID());
    smbodytest::CostOnFixtureMaterial(*body, MakeTemplateFile(1, BodyTemplateRows(markup, markupType)));
    return body;
  }
  // Creates the feature through the real factory, then sets its operation and cost by hand, so the
  // expected sums depend on the test's numbers alone. The returned pointer stays in the body's
  // list; the tests use it to change or inspect the feature and do not delete it.
  static FakeFeature* AddFeature(Weldment::SheetMetalBody& body, int kind, int operation, double cost) {
    // The cast is unchecked. It holds while the factory makes FakeFeature objects for the
    // requested kind, which the fixture's FakeKinds member is there to provide.
    auto* feature = static_cast<FakeFeature*>(Weldment::SheetMetalFeatureFactory::Instance().Create(
        static_cast<Weldment::mvcFeatureTypeEnum>(kind), &body, nullptr, nullptr, CComPtr<IDispatch>()));
    feature->operationId = operation;
    feature->cost = cost;
    // GetFeatures hands out the body's own list, so this push is what makes the feature part of
    // the costing.
    body.GetFeatures().push_back(feature);
    return feature;
  }
  // The counterpart of AddFeature for cut paths. It leaves the operation id alone, so a test that
  // needs one sets it on the returned path.
  static FakeCutPath* AddCutPath(Weldment::SheetMetalBody& body, double length, double cost) {
    // Create wants a set of geometry and a flag it can write to. The path here has no geometry,
    // and the flag's value is not used afterwards.
    std::set<IUnknown*> none;
    bool edited = false;
    auto* path = static_cast<FakeCutPath*>(
        Weldment::CutPathFactory::Instance().Create(Weldment::mvcFeatureTypeEnum::CutPath, &body, none, edited));
    path->length = length;
    path->cost = cost;
    body.GetCutPaths().push_back(path);
    return path;
  }

  recordtest::ConfigEnvironment environment;
  FakeKinds kinds;
  RealPartOperations partOperations;
  TestPart part;
  Weldment::ConfigurationData configuration{1, &part};
};

// Material 10 and a feature of 30 make 40 before markup. Type 0 takes 12.5 % of the whole 40,
// which is 5 and gives 45; type 1 takes 12.5 % of the material's 10, which is 1.25 and gives
// 41.25.
TEST_F(SheetMetalBody, TemplateMarkupIsTakenOverOnAFreshCosting) {
  struct Case {
    int type;
    double markUp, total;
  } cases[] = {{0, 5.0, 45.0}, {1, 1.25, 41.25}};
  for (const Case& c : cases) {
    auto body = MakeBody(12.5, c.type);
    AddFeature(*body, 1, 3, 30.0);  // operation 3 has no setup
    EXPECT_EQ(body->GetTotalCost(true, nullptr), 0.0);  // nothing computed yet
    body->ComputeCosts(true, true);
    EXPECT_NEAR(body->GetMaterialCost(), 10.0, 1e-9);
    EXPECT_NEAR(body->GetManufacturingCost(), 30.0, 1e-9);
    EXPECT_NEAR(body->GetMarkUpCost(), c.markUp, 1e-9) << c.type;
    EXPECT_NEAR(body->GetTotalCost(true, nullptr), c.total, 1e-9) << c.type;
    EXPECT_EQ(body->GetMarkUpType(), c.type);
    EXPECT_NEAR(body->GetMarkUpPercent(), 0.125, 1e-12);
    EXPECT_NEAR(body->GetReportTotalCost(), c.total, 1e-9);
    EXPECT_FALSE(body->GetCostingTimeText().IsEmpty());
  }
}

// The first argument of GetTotalCost selects the figure: true asks for the computed 10 + 30 = 40,
// false lets a user total replace it. Setting a user total must leave the computed one readable.
TEST_F(SheetMetalBody, UserTotalWinsUnlessTheComputedTotalIsAsked) {
  auto body = MakeBody();
  AddFeature(*body, 1, 3, 30.0);
  body->ComputeCosts(true, true);
  body->SetCustomCost(7.0, false);
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 40.0, 1e-9);
  EXPECT_EQ(body->GetTotalCost(false, nullptr), 7.0);
  body->SetCustomCost(0.0, false);  // 0 is a real user total
  EXPECT_EQ(body->GetTotalCost(false, nullptr), 0.0);
}

// Three bends are costed on an operation whose setup_distribution decides the entries: 0 gives one
// entry counting all three bends, 1 gives an entry per bend that has a cost. The same operation id
// can occur several times as a key, so code that reads the map must not expect one entry per
// operation.
TEST_F(SheetMetalBody, FeatureSetupsFollowTheOperationsSetupDistribution) {
  struct Case {
    const char* what;
    int operation;
    double costs[3];
    size_t entries;
    // Number of features counted on the first entry: 3 when they share it, 1 when each has its
    // own.
    int firstCount;
    // Whether an entry points to its feature. A shared setup belongs to no single bend, so its
    // pointer is null.
    bool linked;
  } cases[] = {
      {"shared setup", 1, {3, 3, 3}, 1, 3, false},
      {"one setup per bend", 2, {3, 3, 3}, 3, 1, true},
      {"a bend of cost 0 gets none", 2, {3, 0, 3}, 2, 1, true},
      {"no setup cost", 3, {3, 3, 3}, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto body = MakeBody();
    std::vector<FakeFeature*> bends;
    for (double cost : c.costs) bends.push_back(AddFeature(*body, 1, c.operation, cost));
    body->ComputeCosts(true, true);
    const auto& setups = body->GetFeatureSetupMap();
    ASSERT_EQ(setups.size(), c.entries);
    // Without entries begin() must not be dereferenced, so the case ends here.
    if (c.entries == 0) continue;
    EXPECT_EQ(setups.begin()->second.count, c.firstCount);
    for (const auto& [key, entry] : setups) {
      EXPECT_EQ(key, c.operation);
      EXPECT_EQ(entry.feature != nullptr, c.linked);
      // The lookup from a setup back to its feature has to agree with the map, including the null
      // of a shared setup.
      EXPECT_EQ(body->GetSetupFeature(entry.setup), entry.feature);
    }
    const double features = c.costs[0] + c.costs[1] + c.costs[2];
    // Every entry adds 2 to the features' cost: 9 + 2 = 11 for the shared setup, 9 + 6 = 15 for
    // one per bend, and 6 + 4 = 10 when one bend costs nothing.
    EXPECT_NEAR(body->GetManufacturingCost(), features + 2.0 * static_cast<double>(c.entries), 1e-9);
    // GetFeatureSetups fills the list it is given and returns it, so the size can be checked in
    // the same expression.
    Weldment::SheetMetalSetupList listed;
    EXPECT_EQ(body->GetFeatureSetups(listed).size(), c.entries);
  }
}

// The body reports its new quantities in both passes. What differs is the configuration: it keeps
// 100 in a single-body part and takes over 250 and 25 otherwise.
TEST_F(SheetMetalBody, QuantitiesGoToTheBodyOrToTheConfiguration) {
  for (bool single : {true, false}) {
    part.singleBody = single;
    // Set again in each pass because the configuration outlives the body. A value of 100
    // afterwards then means that the body left it untouched.
    configuration.SetTotalQuantity(100);
    configuration.SetLotSize(100);
    auto body = MakeBody();
    body->SetTotalQuantity(250);
    body->SetLotSize(25);
    EXPECT_EQ(body->GetTotalQuantity(), 250);
    EXPECT_EQ(body->GetLotSize(), 25);
    EXPECT_EQ(configuration.GetTotalQuantity(), single ? 100 : 250);
    EXPECT_EQ(configuration.GetLotSize(), single ? 100 : 25);
  }
}

// With costNow off, Recalculate announces changed cost data once and computes nothing, so the
// total stays 0. With it on, the same call runs a costing and reports that the result is ready.
TEST_F(SheetMetalBody, DeferredRecalculateOnlyRaisesTheCostDataChangedEvent) {
  auto body = MakeBody();
  AddFeature(*body, 1, 3, 30.0);
  part.costNow = false;
  body->Recalculate(true);
  EXPECT_EQ(part.costsChanged, 1);
  EXPECT_EQ(part.recalculationsStarted, 0);
  EXPECT_EQ(part.readyChanged, 0);
  EXPECT_EQ(body->GetTotalCost(true, nullptr), 0.0);
  part.costNow = true;
  body->Recalculate(true);
  // At least one event is required rather than exactly one, so a computation that announces itself
  // more than once passes as well.
  EXPECT_GE(part.recalculationsStarted, 1);
  EXPECT_GE(part.readyChanged, 1);
  // The deferred call brought the template's always-included Paint and Deburr in: their setups of 3 and
  // 4 are shared by the 100 parts.
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 40.07, 1e-9);
}

// Three kinds of setup are kept apart: local ones, those added by template row through
// AddTemplateSetup, and the always-included ones, which land in GetTemplateSetups2. The names of
// two local setups must differ so that a user can tell them apart.
TEST_F(SheetMetalBody, LocalAndAlwaysIncludedSetups) {
  auto body = MakeBody();
  Weldment::mvcSetupCostInterface* first = body->AddLocalSetup();
  Weldment::mvcSetupCostInterface* second = body->AddLocalSetup();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->GetName(), second->GetName());
  // The first setup is gone from the body after this call, so its pointer is not used again.
  body->RemoveLocalSetup(first);
  EXPECT_EQ(body->GetLocalSetups().size(), 1u);

  // Rows 7 and 8 are always included; 8 is already priced by a custom operation of its name.
  Weldment::CustomOperationInterface* deburr =
      Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Part, body.get());
  ASSERT_TRUE(deburr);
  // The template spells the row Deburr. Matching ignores case, so this operation is enough to keep
  // row 8 from being added as a setup.
  deburr->SetDescription(u"DEBURR");
  body->AddCustomOperation(deburr);
  body->AddAlwaysIncludedSetups();
  body->AddAlwaysIncludedSetups();  // a reload adds nothing twice
  ASSERT_EQ(body->GetTemplateSetups2().size(), 1u);
  EXPECT_EQ(body->GetTemplateSetups2().front()->GetSourceId(), 7);

  // A setup whose row is gone (negative cost) leaves at the next computation.
  Weldment::mvcSetupCostInterface* added = body->AddTemplateSetup(9);
  // A negative cost is how a setup says that its template row no longer exists. The cast relies on
  // the setups being FakeSetup objects in this fixture.
  static_cast<FakeSetup*>(added)->cost = -1.0;
  body->ComputeCosts(true, true);
  EXPECT_TRUE(body->GetTemplateSetups().empty());
}

// Covers both sides of the copying: the lists are independent of the body, but their elements are
// the same setup pointers, so a caller may clear a list and must not delete what it holds.
TEST_F(SheetMetalBody, StoredSetupListsAreHandedOutAsCopiesAndTimesEndWithAUserCost) {
  auto body = MakeBody();
  Weldment::mvcSetupCostInterface* added = body->AddTemplateSetup(9);
  Weldment::mvcSetupCostInterface* local = body->AddLocalSetup();
  body->AddAlwaysIncludedSetups();
  ASSERT_TRUE(added && local);
  // Each list starts with a null element. The comparisons below hold only if the getters replace
  // the contents instead of appending to them.
  Weldment::SheetMetalSetupList lists[3] = {{nullptr}, {nullptr}, {nullptr}};
  body->GetSetupCosts(lists[0]);
  body->GetTemplateSetupCosts(lists[1]);
  body->GetLocalSetupCosts(lists[2]);
  EXPECT_EQ(lists[0], body->GetTemplateSetups());
  EXPECT_EQ(lists[1], body->GetTemplateSetups2());
  EXPECT_EQ(lists[2], body->GetLocalSetups());
  EXPECT_EQ(lists[0].front(), added);
  EXPECT_EQ(lists[2].front(), local);
  // A copy: emptying it leaves the body's list.
  lists[0].clear();
  EXPECT_EQ(body->GetTemplateSetups().size(), 1u);

  // A user cost has no calculated times behind it, so HasTimes turns false with UseCustomCost and
  // true again with UseCalculatedCost, without a new computation in between.
  EXPECT_TRUE(body->HasTimes());
  body->UseCustomCost();
  EXPECT_FALSE(body->HasTimes());
  body->UseCalculatedCost();
  EXPECT_TRUE(body->HasTimes());
}

// Names are compared as whole words and without regard to case: Paint and paint belong together,
// while Painting merely starts with the same letters and must be left alone.
TEST_F(SheetMetalBody, CustomOperationsAreRenamedCountedAndCostedOnce) {
  auto body = MakeBody();
  struct Op {
    const char16_t* name;
    const char16_t* text;
  } ops[] = {{u"Paint", u"Paint - setup"}, {u"Painting", u"Painting - setup"}, {u"paint", u"paint - setup"}};
  for (const Op& op : ops) {
    Weldment::CustomOperationInterface* operation =
        Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Part, body.get());
    ASSERT_TRUE(operation);
    operation->SetDescription(op.name);
    operation->SetName(op.text);
    // The override of 6 per operation gives a fixed 3 x 6 = 18 for the cost check further down.
    operation->SetUserDefined();
    operation->SetCostOverride(6.0);
    body->AddCustomOperation(operation);
  }
  // Paint and paint match PAINT, Painting does not, which gives 2.
  EXPECT_EQ(body->CountCustomOperationsNamed(u"PAINT"), 2);
  // One edit renames every operation that matches. Only the leading name is exchanged, so the text
  // after it, here " - setup", survives in GetName.
  body->EditCustomOperation(u"Paint", u"Powder coat", 6.0, 0.0, 0);
  auto it = body->GetCustomOperations().begin();
  EXPECT_EQ((*it)->GetName(), CString(u"Powder coat - setup"));
  EXPECT_EQ((*++it)->GetName(), CString(u"Painting - setup"));
  EXPECT_EQ((*++it)->GetName(), CString(u"Powder coat - setup"));

  body->ComputeCosts(true, true);
  // The setups' own costs are added up here instead of being written as a number. The
  // manufacturing cost must then equal the operations' 18 plus each listed setup once; a setup
  // counted twice would break the equality.
  double setups = 0.0;
  Weldment::SheetMetalSetupList listed;
  body->CollectCustomOperationSetups(listed);
  for (Weldment::mvcSetupCostInterface* setup : listed) setups += setup->GetCost();
  EXPECT_NEAR(body->GetManufacturingCost(), 18.0 + setups, 1e-9);
  // The removed operation is taken by pointer and leaves two of the three in the list. The result
  // true reports that it was found.
  EXPECT_TRUE(body->RemoveCustomOperation(body->GetCustomOperations().front()));
  EXPECT_EQ(body->GetCustomOperations().size(), 2u);
}

// The features use operations 3, 0, 1, 3 and the cut paths 2 and 1. Merged, sorted and freed of
// duplicates and of 0, which refers to no row, they become 1, 2, 3. In the same way the setups 9,
// 7, 0 become 7, 9.
TEST_F(SheetMetalBody, UsedRowsAreSortedUniqueAndWithoutZero) {
  auto body = MakeBody();
  for (int operation : {3, 0, 1, 3}) AddFeature(*body, 1, operation, 1.0);
  AddCutPath(*body, 0.5, 1.0)->operationId = 2;
  AddCutPath(*body, 0.5, 1.0)->operationId = 1;
  body->AddTemplateSetup(9);
  body->AddTemplateSetup(7);
  body->AddTemplateSetup(0);
  const Weldment::SheetMetalUsedData used = body->CollectUsedTemplateRows();
  EXPECT_EQ(used.reserved, 1);
  EXPECT_EQ(used.material_id, 1);
  EXPECT_EQ(used.thickness_id, 1);
  EXPECT_EQ(used.operation_ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(used.setup_ids, (std::vector<int32_t>{7, 9}));
  // No custom operation was added to the body, so nothing is reported here even though the
  // template has such rows.
  EXPECT_TRUE(used.custom_operation_ids.empty());
}

// Simulates a rebuild of the part: the user's choices are copied, the paths lose them, and they
// are put back by index. Neither name nor length takes part in the matching.
TEST_F(SheetMetalBody, CutPathChoicesComeBackByPositionAndStopAtTheShorterList) {
  auto body = MakeBody();
  FakeCutPath* a = AddCutPath(*body, 1.0, 0.0);
  a->name = u"Outline";
  a->operationId = 2;
  // A user cost of 0 is a real choice, and -1 further down means that there is none. Restoring
  // must therefore bring 0 back and not treat it as empty.
  a->userCost = 0.0;
  FakeCutPath* b = AddCutPath(*body, 0.5, 0.0);
  b->name = u"Hole";
  b->operationId = 1;
  Weldment::SheetMetalCutPathList copies;
  // The copies are new objects that belong to the caller. That is why one is deleted before it is
  // popped and the rest at the end of the test.
  body->CopyCutPaths(copies);
  ASSERT_EQ(copies.size(), 2u);
  delete copies.back();
  copies.pop_back();  // a rebuild that found more paths than were saved
  a->name = b->name = CString();
  a->operationId = b->operationId = 0;
  a->userCost = -1.0;
  a->length = 1.2;  // longer than the saved copy: still its choices
  // The body now has three paths against one saved copy. Only the first can get its choices back;
  // the loop has to stop there rather than read past the copies.
  AddCutPath(*body, 0.3, 0.0);
  body->RestoreCutPathChoices(copies);
  EXPECT_EQ(a->name, CString(u"Outline"));
  EXPECT_EQ(a->operationId, 2);
  EXPECT_EQ(a->userCost, 0.0);
  // The length is geometry and not a choice, so the rebuilt 1.2 stays and the saved 1.0 is
  // dropped.
  EXPECT_DOUBLE_EQ(a->length, 1.2);
  EXPECT_EQ(b->name, CString());
  for (Weldment::mvcCutPathInterface* copy : copies) delete copy;
}

// A copied body must own its parts. The features, paths and custom operations are new objects
// whose back pointers lead to the copy; a pointer left on the source would dangle once the source
// is deleted.
TEST_F(SheetMetalBody, CopyKeepsCostsListsAndOperations) {
  auto body = MakeBody();
  FakeFeature* bend = AddFeature(*body, 1, 1, 3.0);
  AddCutPath(*body, 0.5, 4.0);
  Weldment::CustomOperationInterface* operation =
      Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Part, body.get());
  ASSERT_TRUE(operation);
  body->AddCustomOperation(operation);
  body->AddLocalSetup();
  body->ComputeCosts(true, true);
  // Makes sure that there is an entry to copy, so that the checks on the copied map below have
  // something to look at.
  ASSERT_EQ(body->GetFeatureSetupMap().size(), 1u);

  // The clone function returns a raw pointer that the caller owns, so it goes straight into a
  // unique_ptr.
  std::unique_ptr<Weldment::BodyInterface> copy(
      Weldment::SheetMetalBodyClone(body.get(), &configuration, mvuPersistentID()));
  auto* sheet = dynamic_cast<Weldment::SheetMetalBody*>(copy.get());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->GetTotalCost(true, nullptr), body->GetTotalCost(true, nullptr));
  EXPECT_EQ(sheet->GetMaterialCost(), body->GetMaterialCost());
  ASSERT_EQ(sheet->GetFeatures().size(), 1u);
  EXPECT_NE(sheet->GetFeatures().front(), bend);
  EXPECT_EQ(sheet->GetFeatures().front()->GetBody(), sheet);
  ASSERT_EQ(sheet->GetCutPaths().size(), 1u);
  EXPECT_EQ(sheet->GetCutPaths().front()->GetBody(), sheet);
  ASSERT_EQ(sheet->GetCustomOperations().size(), 1u);
  EXPECT_EQ(sheet->GetCustomOperations().front()->GetOwner(), sheet);
  EXPECT_EQ(sheet->GetLocalSetups().size(), 1u);
  ASSERT_EQ(sheet->GetFeatureSetupMap().size(), 1u);
  // The copied entry starts with count 0 and no feature instead of pointing at a feature of the
  // source body.
  EXPECT_EQ(sheet->GetFeatureSetupMap().begin()->second.count, 0);
  EXPECT_EQ(sheet->GetFeatureSetupMap().begin()->second.feature, nullptr);
  EXPECT_EQ(Weldment::SheetMetalBodyClone(nullptr, &configuration, mvuPersistentID()), nullptr);
}

// ---- the record ----

namespace {

// Writes the body at the version and reads it into a new body of the same configuration.
std::unique_ptr<Weldment::SheetMetalBody> RoundTrip(Weldment::SheetMetalBody& body, Weldment::ConfigInterface* owner,
                                                    int version = 20) {
  // The version goes into the archive, which lets the reader decide which fields to expect.
  Archive archive(version);
  body.Write(archive.Writer());
  // A marker directly behind the record. Fields carry no tags, so a Read that takes one byte too
  // many or too few would shift the marker and it would no longer come out as 4242.
  archive.Writer() << 4242;
  auto read = std::make_unique<Weldment::SheetMetalBody>(owner, mvuPersistentID());
  mvuStreamReader& reader = archive.Reader();
  read->Read(reader);
  int sentinel = 0;
  reader >> sentinel;
  // EXPECT is needed here, because the ASSERT macros return without a value and cannot be used in
  // a function that returns a pointer.
  EXPECT_EQ(sentinel, 4242);
  return read;
}

// Builds an id with known contents by reading it from its stored form, a count followed by the
// bytes. For example {1, 2, 3} is written as the int 3 and then 1, 2, 3.
mvuPersistentID IdOfBytes(std::initializer_list<uint8_t> bytes) {
  mvuPersistentID id;
  Archive archive(15);
  archive.Writer() << static_cast<int>(bytes.size());
  for (uint8_t b : bytes) archive.Writer().WriteBytes(1, &b);
  id.Read(archive.Reader());
  return id;
}

}  // namespace

// Operation 2 has a setup per feature, so two entries are stored, each tied to its own feature.
// Pointers cannot be stored, so the links have to be found again after reading; the two features
// get different ids for that purpose.
TEST_F(SheetMetalBody, RecordRoundTripKeepsListsCostsAndSetupLinks) {
  auto body = MakeBody(10.0, 0);
  FakeFeature* perBend = AddFeature(*body, 1, 2, 3.0);
  perBend->id = IdOfBytes({1, 2, 3});
  FakeFeature* other = AddFeature(*body, 2, 2, 4.0);
  other->id = IdOfBytes({4, 5});
  AddCutPath(*body, 0.5, 1.5)->name = u"Outline";
  body->AddTemplateSetup(9);
  body->AddLocalSetup();
  body->SetCutPathsEdited(true);
  body->AddTrackedEntity(IdOfBytes({9}));
  body->SetTotalQuantity(40);
  body->ComputeCosts(true, true);
  // Added after the computation, because ComputeCosts can empty this list when no rule of the
  // template supports its entries. The body takes over the new object.
  body->GetFixedCostOperations().push_back(new Weldment::CostCustomOperation(2.5, u"Rule cost", 12));

  auto read = RoundTrip(*body, &configuration);
  EXPECT_EQ(read->GetFeatures().size(), 2u);
  EXPECT_EQ(read->GetCutPaths().size(), 1u);
  EXPECT_EQ(read->GetCutPaths().front()->GetName(), CString(u"Outline"));
  EXPECT_TRUE(read->AreCutPathsEdited());
  EXPECT_EQ(read->GetTemplateSetups().size(), 1u);
  EXPECT_EQ(read->GetLocalSetups().size(), 1u);
  EXPECT_EQ(read->GetTrackedEntityIds().size(), 1u);
  EXPECT_EQ(read->GetFixedCostOperations().size(), 1u);
  // The operation was created without an owner, so the owner seen here was set while the list was
  // read.
  EXPECT_EQ(read->GetFixedCostOperations().front()->GetOwner(), read.get());
  EXPECT_EQ(read->GetTotalQuantity(), 40);
  EXPECT_DOUBLE_EQ(read->GetTotalCost(true, nullptr), body->GetTotalCost(true, nullptr));
  EXPECT_DOUBLE_EQ(read->GetMarkUpCost(), body->GetMarkUpCost());
  EXPECT_EQ(read->GetTemplateInfo().currency_code, CString(u"USD"));
  EXPECT_EQ(read->GetMaterialData()->GetMaterialId(), 1);
  ASSERT_EQ(read->GetFeatureSetupMap().size(), 2u);
  for (const auto& [key, entry] : read->GetFeatureSetupMap()) {
    ASSERT_TRUE(entry.feature);
    EXPECT_EQ(entry.feature->GetPersistentId(), static_cast<FakeFeature*>(entry.feature)->id);
  }
  // Both entries have the same key. If the links were restored by operation alone, both would end
  // at the first feature; this check tells them apart.
  EXPECT_NE(read->GetFeatureSetupMap().begin()->second.feature,
            std::next(read->GetFeatureSetupMap().begin())->second.feature);
}

// The analysis option of the general body interface and the edited flag of the cut paths are the
// same value seen from two sides, so setting one shows in the other and is stored with it. The
// custom operation lock follows the online template flag in both directions.
TEST_F(SheetMetalBody, TheTreesCutPathSwitchIsStoredAndAnOnlineTemplateLocksCosts) {
  auto body = MakeBody();
  // The calls go through the base interface, as they would from code that does not know the kind
  // of body.
  Weldment::BodyInterface& general = *body;
  EXPECT_FALSE(general.GetAnalysisOption());
  EXPECT_TRUE(general.SetAnalysisOption(true));
  EXPECT_TRUE(body->AreCutPathsEdited());
  EXPECT_TRUE(RoundTrip(*body, &configuration)->GetAnalysisOption());

  EXPECT_FALSE(general.IsCustomOperationLocked());
  general.SetUsesOnlineTemplate(true);
  EXPECT_TRUE(general.IsCustomOperationLocked());
  general.SetUsesOnlineTemplate(false);
  EXPECT_FALSE(general.IsCustomOperationLocked());
}

// The flag has to survive three ways: writing and reading, cloning, and being absent from an older
// record, where it falls back to false.
TEST_F(SheetMetalBody, TheQuoteOnlyFlagIsStoredAndOlderRecordsReadWithoutIt) {
  auto body = MakeBody();
  Weldment::SheetMetalBodyInterface& sheetMetal = *body;
  EXPECT_FALSE(sheetMetal.IsQuoteOnly());
  sheetMetal.SetQuoteOnly(true);
  EXPECT_TRUE(RoundTrip(*body, &configuration)->IsQuoteOnly());
  std::unique_ptr<Weldment::BodyInterface> copy(
      Weldment::SheetMetalBodyClone(body.get(), &configuration, mvuPersistentID()));
  EXPECT_TRUE(dynamic_cast<Weldment::SheetMetalBodyInterface&>(*copy).IsQuoteOnly());

  // A record of version 17 ends before the flag (and the material pick after it): the same bytes without
  // them read as a body costed fully.
  Archive current(17);
  // The body writes the flag and the pick even into an archive of version 17, so a true version-17
  // record has to be cut out of these bytes by hand.
  body->Write(current.Writer());
  const std::vector<uint8_t> bytes = current.Bytes();
  ASSERT_GT(bytes.size(), 6u);
  // The flag is the last byte but one and the pick is the last. If a new field is added at the end
  // of the record, this check fails first and the number of bytes cut below has to follow.
  ASSERT_EQ(bytes[bytes.size() - 2], 1);
  Archive older(17);
  // Of N bytes N - 6 are kept: the first 4 are skipped because the new archive brings its own
  // head, and the last 2 are the flag and the pick.
  older.Writer().WriteBytes(static_cast<int>(bytes.size() - 6), bytes.data() + 4);
  // If Read still looked for the two missing bytes, it would take them from this marker and the
  // comparison would fail.
  older.Writer() << 4242;
  Weldment::SheetMetalBody read(&configuration, mvuPersistentID());
  mvuStreamReader& reader = older.Reader();
  read.Read(reader);
  int sentinel = 0;
  reader >> sentinel;
  EXPECT_EQ(sentinel, 4242);
  EXPECT_FALSE(read.IsQuoteOnly());
}

// Works like the test of the quote-only flag, but for the one byte that follows it in the record.
TEST_F(SheetMetalBody, TheUsersMaterialPickIsStoredAndOlderRecordsReadWithoutIt) {
  auto body = MakeBody();
  EXPECT_FALSE(body->IsMaterialPickedByUser());
  body->SetMaterialPickedByUser(true);
  EXPECT_TRUE(RoundTrip(*body, &configuration)->IsMaterialPickedByUser());
  std::unique_ptr<Weldment::BodyInterface> copy(
      Weldment::SheetMetalBodyClone(body.get(), &configuration, mvuPersistentID()));
  EXPECT_TRUE(copy->IsMaterialPickedByUser());

  // A record of version 19 ends before the pick: its material is the engine's, also read into a picked body.
  Archive current(19);
  body->Write(current.Writer());
  const std::vector<uint8_t> bytes = current.Bytes();
  // The pick was set to true, so the last byte must be 1. This confirms that the byte cut off
  // below is really the pick.
  ASSERT_EQ(bytes.back(), 1);
  Archive older(19);
  // N - 5 bytes are kept: 4 are skipped at the head and 1, the pick, is dropped at the end.
  older.Writer().WriteBytes(static_cast<int>(bytes.size() - 5), bytes.data() + 4);
  older.Writer() << 4242;
  Weldment::SheetMetalBody read(&configuration, mvuPersistentID());
  // The reading body starts with the opposite value. A false afterwards shows that Read resets the
  // field for an old record instead of leaving it as it was.
  read.SetMaterialPickedByUser(true);
  mvuStreamReader& reader = older.Reader();
  read.Read(reader);
  int sentinel = 0;
  reader >> sentinel;
  EXPECT_EQ(sentinel, 4242);
  EXPECT_FALSE(read.IsMaterialPickedByUser());
}

// Each damaged variant is derived from one sound record, by changing a byte, by an unregistered
// feature kind or by cutting the end. All must stop with mvuReadError, and the sound record must
// still read.
TEST_F(SheetMetalBody, DamagedRecordsEndTheReadWithAReadError) {
  auto body = MakeBody();
  AddFeature(*body, 1, 1, 3.0);
  Archive whole(15);
  body->Write(whole.Writer());
  const std::vector<uint8_t> sound = whole.Bytes();

  // The stored template information follows the baseline switch: int version, empty name, int units,
  // then the currency name "Dollar" (count 6, UTF-16).
  std::vector<uint8_t> dollar = {6, 0, 0, 0};
  // Each character takes two bytes, the low one first, so D becomes 68, 0.
  for (char c : std::string("Dollar")) dollar.insert(dollar.end(), {static_cast<uint8_t>(c), 0});
  // The last occurrence is wanted, because the template information stands near the end and the
  // same text could also occur earlier in the record.
  auto found = std::find_end(sound.begin(), sound.end(), dollar.begin(), dollar.end());
  ASSERT_NE(found, sound.end());
  // Counting back from the currency name: 4 bytes of units, 4 bytes for the count of the empty
  // name, 4 bytes of version and 1 byte for the switch make 13.
  const size_t baselineAt = static_cast<size_t>(found - sound.begin()) - 13;
  ASSERT_EQ(sound[baselineAt], 0);

  std::vector<uint8_t> withBaseline = sound;
  // Turns the switch on without adding any baseline data, so the record now promises something
  // that Read has to refuse.
  withBaseline[baselineAt] = 1;
  std::vector<uint8_t> unknownKind = sound;
  {
    // The kind is changed on the body's own feature just for this one Write and then set back to
    // 1, so the body is as before for whatever follows. Kind 9 is what the reader must fail to
    // create.
    static_cast<FakeFeature*>(body->GetFeatures().front())->kind = 9;
    Archive other(15);
    body->Write(other.Writer());
    unknownKind = other.Bytes();
    static_cast<FakeFeature*>(body->GetFeatures().front())->kind = 1;
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"unknown feature kind", unknownKind},
      {"a stored baseline", withBaseline},
      {"cut short in the fixed-cost block", std::vector<uint8_t>(sound.begin(), sound.end() - 6)},
      {"cut short in the nesting values", std::vector<uint8_t>(sound.begin(), sound.end() - 30)},
      {"cut short in the sheet sizes", std::vector<uint8_t>(sound.begin(), sound.end() - 60)},
  };
  // Every case reads into a new body, so whatever a broken read leaves behind cannot influence the
  // next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto archive = Archive::Of(c.bytes);
    Weldment::SheetMetalBody read(&configuration, mvuPersistentID());
    EXPECT_THROW(read.Read(archive->Reader()), mvuStreamReader::mvuReadError);
  }
  // The undamaged bytes go through the same path as a control: the errors above then come from the
  // damage and not from the way the archive is built.
  auto archive = Archive::Of(sound);
  Weldment::SheetMetalBody read(&configuration, mvuPersistentID());
  read.Read(archive->Reader());
  EXPECT_EQ(read.GetFeatures().size(), 1u);
}


// The fields are read one after the other straight into the result. An error therefore leaves
// those before it filled in and those after it at their defaults, and a caller that catches the
// error sees a mixture.
TEST(ReadSheetMetalBodyData, ReadsSixFieldsAndKeepsWhatWasReadBeforeAnError) {
  Archive whole(15);
  whole.Writer() << 6 << CString(u"Shop") << 1 << CString(u"Euro") << CString(u"EUR") << 1;
  const std::vector<uint8_t> bytes = whole.Bytes();
  Weldment::SheetMetalBodyData data;
  auto archive = Archive::Of(bytes);
  Weldment::ReadSheetMetalBodyData(archive->Reader(), data);
  EXPECT_EQ(data.version, 6);
  EXPECT_EQ(data.name, CString(u"Shop"));
  EXPECT_EQ(data.units, 1);
  EXPECT_EQ(data.currencyName, CString(u"Euro"));
  EXPECT_EQ(data.currencyCode, CString(u"EUR"));
  EXPECT_EQ(data.delimiter, 1);

  // Cut inside the currency code: the first four values are in, the rest keep their defaults.
  Weldment::SheetMetalBodyData partial;
  // The last 8 bytes are the 4 of the delimiter and the last two characters of EUR at 2 bytes
  // each. The count still announces three characters while one is left, so the read fails within
  // the text.
  auto cut = Archive::Of(std::vector<uint8_t>(bytes.begin(), bytes.end() - 8));
  EXPECT_THROW(Weldment::ReadSheetMetalBodyData(cut->Reader(), partial), mvuStreamReader::mvuReadError);
  EXPECT_EQ(partial.currencyName, CString(u"Euro"));
  EXPECT_EQ(partial.currencyCode, CString());
  EXPECT_EQ(partial.delimiter, -1);
}

// A body straight from its creator has a configuration but no template yet, and its total is 0
// rather than an error. Both functions return raw pointers that the caller owns.
TEST_F(SheetMetalBody, CreatorsMakeBodiesOfTheConfiguration) {
  std::unique_ptr<Weldment::BodyInterface> made(Weldment::SheetMetalBodyCreate(&configuration, mvuPersistentID()));
  ASSERT_TRUE(dynamic_cast<Weldment::SheetMetalBody*>(made.get()));
  EXPECT_EQ(made->GetConfiguration(), &configuration);
  EXPECT_EQ(made->GetClassKind(), 0);
  EXPECT_EQ(made->GetTotalCost(false, nullptr), 0.0);
  EXPECT_EQ(Weldment::SheetMetalBodyClone(nullptr, &configuration, mvuPersistentID()), nullptr);
}

// A reset keeps the user's operations, ties the others to their template rows by id or by name,
// drops those without a row and adds the always-included rows that are missing. User material
// costs and fixed costs go as well.
TEST_F(SheetMetalBody, ResetCostsReturnsToTheTemplate) {
  auto body = MakeBody();
  FakeFeature* bend = AddFeature(*body, 1, 1, 3.0);
  // With a template id of 0 the operation has just its name to be recognised by; user marks it as
  // made by the user.
  auto make = [&](const char16_t* name, bool user, int templateId) {
    Weldment::CustomOperationInterface* operation =
        Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Part, body.get());
    operation->SetDescription(name);
    operation->SetTemplateOperationId(templateId);
    if (user) operation->SetUserDefined();
    body->AddCustomOperation(operation);
    return operation;
  };
  make(u"Mine", true, 0);
  Weldment::CustomOperationInterface* paint = make(u" paint ", false, 0);  // the template's row 7, by name
  make(u"Gone", false, 44);                                                // no row any more
  body->GetFixedCostOperations().push_back(new Weldment::CostCustomOperation(2.5, u"Rule cost", 12));
  body->GetMaterialData()->SetUserMaterialCost(3.0);

  // The value is handed on to the features unchanged, which the fake feature records in
  // resetFlags.
  body->ClearCostingData(2);
  EXPECT_EQ(bend->resetFlags, 2u);
  // The always-included row the body lacked (Deburr) is made; the optional row (Crate) is not.
  ASSERT_EQ(body->GetCustomOperations().size(), 3u);
  // The order is Mine, paint, Deburr: survivors keep their place, Gone has vanished from the end
  // and the new operation is appended.
  auto op = body->GetCustomOperations().begin();
  EXPECT_EQ(*++op, paint);
  EXPECT_EQ(paint->GetTemplateOperationId(), 7);
  Weldment::CustomOperationInterface* deburr = *++op;
  EXPECT_EQ(deburr->GetDescription(), CString(u"Deburr"));
  EXPECT_EQ(deburr->GetTemplateOperationId(), 8);
  EXPECT_TRUE(deburr->IsAlwaysIncluded());
  EXPECT_FALSE(deburr->IsUserDefined());
  EXPECT_TRUE(body->GetFixedCostOperations().empty());
  EXPECT_FALSE(body->GetMaterialData()->HasUserMaterialCost());

  body->SetTimeCheckSuppressed(true);  // the pane's template choice also drops the user's own operations
  body->ClearCostingData(0);           // and a second reset finds Deburr instead of making it again
  // The lists hold pointers, so equality means the very same two objects in the same order, not
  // merely operations with equal names.
  EXPECT_EQ(body->GetCustomOperations(), (Weldment::CustomOperationList{paint, deburr}));
}

namespace {

void WriteOldBlankRecord(mvuStreamWriter& writer) {
  // Seven zero values come before the blank type. They are written as doubles, since the width of
  // each value counts in a record without tags.
  for (int i = 0; i < 7; ++i) writer << 0.0;
  writer << 3;  // custom area; no allowance before version 7
}

// A version-4 body record with no lists: quantities still stored in it.
void WriteVersion4Body(mvuStreamWriter& writer, int quantity, int lotSize) {
  // The writes below follow the field order of version 4 one by one. Their types matter as much as
  // their order: an int in place of a bool would move everything behind it.
  writer << CString(u"Old body") << CString();
  writer << 0;  // no template copy
  Weldment::MaterialData(nullptr, nullptr).Write(writer);
  WriteOldBlankRecord(writer);
  mvuIDGenerator(true).Write(writer);
  writer << 0 << 0 << 0 << 0 << 0 << 0;  // features, cut paths, feature setups, three setup lists
  writer << 0;                                 // custom operations
  Weldment::CustomOperationsManager().Write(writer);
  writer << false;
  // The first of the six costs is the total, 50, which the test reads back.
  for (double cost : {50.0, 10.0, 40.0, 0.0, 0.0, 0.0}) writer << cost;
  // The two quantities are what the test follows into the configuration.
  writer << quantity << lotSize << true;
  writer << false << 0;
  writer << 1.0 << 2.0 << 1 << false;
  writer << 0 << -1.0;
  writer << 0;      // tracked ids
  writer << 0 << 0;  // pictures
  writer << false << false << false;
  writer << false;  // no baseline
  writer << 6 << CString() << 1 << CString(u"Euro") << CString(u"EUR") << 1;
}

}  // namespace

// An old record carries its quantities inside the body. Reading it passes 40 and 8 on to the
// configuration, except in a single-body part, where the configuration keeps its 100.
TEST_F(SheetMetalBody, Version4QuantitiesGoToAConfigurationThatKeepsThem) {
  for (bool single : {false, true}) {
    part.singleBody = single;
    // Both passes begin from the same 100, so the values of the first pass cannot be mistaken for
    // a result of the second.
    configuration.SetTotalQuantity(100);
    configuration.SetLotSize(100);
    Archive archive(4);
    WriteVersion4Body(archive.Writer(), 40, 8);
    archive.Writer() << 4242;
    Weldment::SheetMetalBody read(&configuration, mvuPersistentID());
    mvuStreamReader& reader = archive.Reader();
    read.Read(reader);
    int sentinel = 0;
    reader >> sentinel;
    EXPECT_EQ(sentinel, 4242);
    EXPECT_EQ(configuration.GetTotalQuantity(), single ? 100 : 40);
    EXPECT_EQ(configuration.GetLotSize(), single ? 100 : 8);
    EXPECT_EQ(read.GetTotalCost(true, nullptr), 50.0);
    EXPECT_EQ(read.GetTemplateInfo().currency_code, CString(u"EUR"));
    EXPECT_FALSE(read.AreCutPathsEdited());
    // Version 4 has no sheet stock, and -1 stands for none chosen.
    EXPECT_EQ(read.GetSheetStockKind(), -1);
  }
}

// ReadLegacyRecord reads an older layout than Read. Unlike a version-4 record, it gives its
// quantities to the configuration even though the part has a single body.
TEST_F(SheetMetalBody, LegacyRecordHandsQuantitiesToTheConfigurationAndConvertsOldCutLengths) {
  for (int version : {2, 3}) {
    part.singleBody = true;
    // The template has to be set before reading, because its units decide how an old cut length is
    // converted.
    auto body = MakeBody();  // a millimetre template
    Archive archive(version);
    mvuStreamWriter& writer = archive.Writer();
    mvuPersistentID().Write(writer);
    writer << 60.0 << 10.0 << 50.0 << 0.0 << CString();
    writer << false << false << 0.0 << 0.0;
    writer << 30 << 6 << false << 0;
    writer << true;  // markup applied (version 1 on)
    mvuIDGenerator(true).Write(writer);
    Weldment::MaterialData(nullptr, nullptr).Write(writer);
    WriteOldBlankRecord(writer);
    writer << 0;                 // features
    writer << 1 << 4;            // one cut path of kind 4
    // The stored path belongs to no body. It serves just to write its fields in the form that the
    // reader expects, after the count 1 and the kind 4.
    FakeCutPath stored(nullptr);
    stored.length = 2000.0;      // millimetres before version 3
    stored.Write(writer);
    writer << 0 << 0 << 0 << 0 << 0;  // feature setups, template setups, operation setups, local, custom
    writer << 0;                      // no template copy
    writer << 0 << 0;                 // pictures
    writer << 3.0 << 4.0 << 2 << true;
    writer << 4242;
    mvuStreamReader& reader = archive.Reader();
    body->ReadLegacyRecord(reader);
    int sentinel = 0;
    reader >> sentinel;
    EXPECT_EQ(sentinel, 4242);
    EXPECT_EQ(configuration.GetTotalQuantity(), 30);
    EXPECT_EQ(configuration.GetLotSize(), 6);
    EXPECT_TRUE(body->IsMarkUpApplied());
    EXPECT_EQ(body->GetFlatPatternCount(), 2);
    ASSERT_EQ(body->GetCutPaths().size(), 1u);
    // The same stored 2000 is read twice. Version 2 holds millimetres, and 2000 / 1000 gives 2.0;
    // from version 3 on the value is taken as it stands.
    EXPECT_NEAR(body->GetCutPaths().front()->GetCutLength(), version < 3 ? 2.0 : 2000.0, 1e-9);
  }
}

// A fake with rebinds switched off plays an item whose geometry no longer exists in the part. The
// helpers take such items out of the body's own lists and leave the others in place.
TEST_F(SheetMetalBody, ListHelpersDropVanishedItemsAndSumUserCostsFirst) {
  auto body = MakeBody();
  AddFeature(*body, 1, 1, 1.0);
  AddFeature(*body, 2, 1, 1.0)->rebinds = false;
  FakeCutPath* kept = AddCutPath(*body, 0.5, 4.0);
  AddCutPath(*body, 0.5, 4.0)->rebinds = false;
  Weldment::RemoveVanishedFeatures(body->GetFeatures());
  Weldment::RemoveVanishedCutPaths(body->GetCutPaths());
  ASSERT_EQ(body->GetFeatures().size(), 1u);
  // Kind 1 was the feature that still rebinds, so this shows that the right one of the two stayed.
  EXPECT_EQ(body->GetFeatures().front()->GetFeatureType(), 1);
  ASSERT_EQ(body->GetCutPaths().size(), 1u);
  AddCutPath(*body, 0.5, 4.0)->userCost = 0.0;  // a user cost of 0 is the path's cost
  // The kept path adds its computed 4 and the new one its user cost of 0, which gives 4. A sum
  // that took 0 for "not set" would give 8.
  EXPECT_EQ(Weldment::SumCutPathCosts(body->GetCutPaths()), 4.0);
  EXPECT_EQ(body->GetCutPaths().front(), kept);
  EXPECT_FALSE(Weldment::DestroyCutPath(nullptr));
}

namespace {

// A sheet-metal baseline that keeps its pictures and the body it was made of.
class WiredSheetMetalBaseline : public Weldment::SheetMetalBaselineInterface {
 public:
  Gdiplus::Bitmap* GetFoldedPicture() override { return nullptr; }
  Gdiplus::Bitmap* GetFlattenedPicture() override { return nullptr; }
  Gdiplus::Bitmap* GetNestingPicture() override { return nullptr; }
  int32_t GetNestingMethod() override { return 0; }
  // Takes ownership of the three bitmaps and deletes them, where null does no harm. The counter
  // goes up once per call, however many bitmaps there are.
  void SetPictures(Gdiplus::Bitmap* f, Gdiplus::Bitmap* l, Gdiplus::Bitmap* n) override {
    delete f;
    delete l;
    delete n;
    ++picturesHanded;
  }
  void SetScreenshot(Gdiplus::Bitmap*) override {}
  Gdiplus::Bitmap* GetScreenshot() override { return nullptr; }
  void SetPreviewScreenshot(Gdiplus::Bitmap*) override {}
  Gdiplus::Bitmap* GetPreviewScreenshot() override { return nullptr; }
  double GetTotalCost() override { return total; }
  double GetMaterialCost() override { return 0; }
  double GetManufacturingCost() override { return 0; }
  double GetMarkUpCost() override { return 0; }
  double GetShopRate() override { return 0; }
  double GetMaterialPrice() override { return 0; }
  int32_t GetTotalQuantity() override { return 0; }
  int32_t GetLotSize() override { return 0; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  // Remembered for comparison only; the baseline does not own the body.
  Weldment::SheetMetalBodyInterface* madeOf = nullptr;
  double total = 0.0;
  int picturesHanded = 0;
};

// The function handed to InstallMaker. It notes the body it was called with and its total at that
// moment, with false so that a user total would count.
std::unique_ptr<Weldment::SheetMetalBaselineInterface> MakeWiredBaseline(Weldment::SheetMetalBodyInterface& body) {
  auto made = std::make_unique<WiredSheetMetalBaseline>();
  made->madeOf = &body;
  made->total = body.GetTotalCost(false, nullptr);
  return made;
}

// The maker is global to the process. Removing it in the destructor makes sure that it is gone at
// the end of the block, even when a failed ASSERT leaves the test early, so that other tests do
// not get fake baselines.
struct WiredBaselineMaker {
  WiredBaselineMaker() { Weldment::SheetMetalBodyBaseline::InstallMaker(&MakeWiredBaseline); }
  ~WiredBaselineMaker() { Weldment::SheetMetalBodyBaseline::InstallMaker(nullptr); }
};

}  // namespace

// The body's baseline is made of the body with its pictures handed over, replaced by the next one and
// dropped by clearing; without a way to make one, the body keeps what it had.
TEST_F(SheetMetalBody, SetBaselineMakesOneOfTheBodyAndClearDropsIt) {
  auto body = MakeBody();
  // Clears the maker explicitly, so the first part does not depend on what ran before in the same
  // process.
  Weldment::SheetMetalBodyBaseline::InstallMaker(nullptr);
  body->SetBaseline();
  EXPECT_EQ(body->GetSheetMetalBaseline(), nullptr);
  EXPECT_EQ(body->GetBaseline(), nullptr);
  {
    const WiredBaselineMaker maker;
    body->SetBaseline();
    auto* first = dynamic_cast<WiredSheetMetalBaseline*>(body->GetSheetMetalBaseline());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->madeOf, body.get());
    EXPECT_EQ(first->picturesHanded, 1);
    body->SetBaseline();
    // Only the presence of a baseline is checked. The address proves nothing, since the new object
    // may land where the old one was, and first must not be used from here on.
    EXPECT_NE(body->GetSheetMetalBaseline(), nullptr);
  }
  // The maker has been removed with the end of the block. SetBaseline then has nothing to build
  // from and must leave the present baseline alone.
  Weldment::SheetMetalBaselineInterface* kept = body->GetSheetMetalBaseline();
  body->SetBaseline();
  EXPECT_EQ(body->GetSheetMetalBaseline(), kept);
  body->ClearBaseline();
  EXPECT_EQ(body->GetSheetMetalBaseline(), nullptr);
}

}  // namespace smbodytest

namespace smbodytest {

// Weight rules (0.5 to 5 kg) add a fixed cost of 12.5 and 50 % of the manufacturing cost; a material
// rule sets a markup of 10 % on the total. The body weighs 1 kg and costs 10 in material; one bend costs
// 4. Outside the weight range the costs go and the markup stays; a markup the user changed comes back
// from the rule unless the user is marked as its editor.
TEST_F(SheetMetalBody, TemplateRulesAddCostsAndSetTheMarkup) {
  // The rules need the engine's texts, so the real resources are put in place before the first
  // computation.
  environment.bridge.engineResources = enginetest::EngineResources();
  // The markup rule names its basis by a resource text. Loading that text here keeps the rule and
  // the engine in agreement whatever the wording is.
  const std::string onTotal = mvuLoadString(environment.bridge.engineResources, 3524).ToUtf8();
  ASSERT_FALSE(onTotal.empty());
  // Each rule is a structure row and a parameter row joined by RuleID. The values stand in one
  // text separated by semicolons, so '0.5;5;12.5' is the lower weight, the upper weight and the
  // cost.
  const std::string rules =
      "INSERT INTO RuleStructureTable (id, name, category, structure) VALUES "
      "(1, 'Light parts fee', 0, 16), (2, 'Steel markup', 0, 2), (3, 'Handling', 0, 17);"
      "INSERT INTO RuleParameters (Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, RuleID) "
      "VALUES (1, 3, 'p', 0, '0.5;5;12.5', 1), (2, 4, 'p', 0, 'Steel;Mild steel;10;" + onTotal + "', 2), "
      "(3, 4, 'p', 0, '0.5;5;50;manufacturing', 3);";
  auto body = std::make_unique<Weldment::SheetMetalBody>(&configuration, mvuPersistentID());
  smbodytest::CostOnFixtureMaterial(*body, MakeTemplateFile(1, BodyTemplateRows(0.0, 0) + rules));
  AddFeature(*body, 1, 3, 4.0);

  body->ComputeCosts(true, true);
  ASSERT_EQ(body->GetFixedCostOperations().size(), 2u);
  EXPECT_EQ(body->GetFixedCostOperations().front()->GetDisplayText(), CString(u"Light parts fee"));
  // The 50 % is taken of the bend's 4 alone and gives 2. If the fee of 12.5 were included in the
  // basis, it would be 8.25.
  EXPECT_NEAR(body->GetManufacturingCost(), 4.0 + 12.5 + 2.0, 1e-9);
  EXPECT_EQ(body->GetMarkUpRuleId(), 2);
  // Manufacturing 18.5 and material 10 make 28.5, and with 10 % markup 31.35.
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), (18.5 + 10.0) * 1.1, 1e-9);

  // 1e7 mm2 are 10 m2; at 1 mm thickness and density 1000 that is 10 kg, above the upper limit of
  // 5, and the material costs 100.
  body->GetSurfaceAreaData()->SetCustomBlankArea(1e7);  // 10 kg
  body->ComputeCosts(true, true);
  EXPECT_TRUE(body->GetFixedCostOperations().empty());
  // Without the two rule costs 4 + 100 = 104 remain, and the markup raises them to 114.4.
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), (4.0 + 100.0) * 1.1, 1e-9);

  for (bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited by the user" : "rule's markup");
    body->SetMarkUpPercent(0.2);
    // Set after the percentage in each pass, so the flag that ComputeCosts sees is the one named
    // in the trace.
    body->SetMarkUpEditedByUser(edited);
    body->ComputeCosts(true, true);
    EXPECT_NEAR(body->GetMarkUpPercent(), edited ? 0.2 : 0.1, 1e-12);
  }
}

}  // namespace smbodytest

namespace smbodytest {

// A weight rule adds the template's Crate operation as a rule-made operation while the body weighs
// 0.5 to 5 kg, and takes it away outside; a rule deleted from the template takes its operation along.
TEST_F(SheetMetalBody, CustomOperationRulesAddAndRemoveTheirOperation) {
  const std::string rules =
      "INSERT INTO RuleStructureTable (id, name, category, structure) VALUES (4, 'Crate light parts', 0, 14);"
      "INSERT INTO RuleParameters (Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, RuleID) "
      "VALUES (4, 3, 'p', 0, '0.5;5;Crate', 4);";
  // MakeBody gives the body its material on a template without rules. The template with the rule
  // then replaces it, and the test keeps costing to reach the file later.
  auto body = MakeBody();
  auto costing = MakeTemplateFile(1, BodyTemplateRows(0.0, 0) + rules);
  body->SetCostingTemplate(costing);
  // Searches the list anew at each call. An operation found earlier may be gone after the next
  // computation, so its pointer should not be kept.
  auto crates = [&] {
    std::vector<Weldment::CustomOperationInterface*> found;
    for (Weldment::CustomOperationInterface* operation : body->GetCustomOperations())
      if (operation->GetDescription() == CString(u"Crate")) found.push_back(operation);
    return found;
  };

  body->ComputeCosts(true, true);
  body->ComputeCosts(true, true);  // a second computation keeps the one operation
  ASSERT_EQ(crates().size(), 1u);
  EXPECT_TRUE(crates().front()->IsRuleApplied());
  EXPECT_EQ(crates().front()->GetRuleId(), 4);
  // The operation is tied to row 9, the template's Crate, and not just to its name.
  EXPECT_EQ(crates().front()->GetTemplateOperationId(), 9);

  body->GetSurfaceAreaData()->SetCustomBlankArea(1e7);  // 10 kg
  body->ComputeCosts(true, true);
  EXPECT_TRUE(crates().empty());

  // 1e6 mm2 are 1 m2 and so 1 kg, back within the range: the rule must be able to add its
  // operation again after having removed it.
  body->GetSurfaceAreaData()->SetCustomBlankArea(1e6);
  body->ComputeCosts(true, true);
  ASSERT_EQ(crates().size(), 1u);
  // The rule is deleted in the template file itself, through a separate connection that is closed
  // before the next computation. ComputeCosts therefore has to notice the change in the file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(costing->GetTemplatePath().ToUtf8().c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "DELETE FROM RuleStructureTable WHERE id = 4; DELETE FROM RuleParameters WHERE RuleID = 4;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  body->ComputeCosts(true, true);
  EXPECT_TRUE(crates().empty());
}

}  // namespace smbodytest

namespace smbodytest {

// Sheets of 1.0 x 0.5 at 40 each take 8 x 5 = 40 blanks of 0.125 x 0.1 exactly (an exact fit counts);
// the lot of 250 needs 7 sheets, 1.12 a part. For 100 parts 3 sheets, 1.2 a part, the body untouched. A
// sheet of 0.1 x 0.05 at 2 is too small: priced by weight, 12500 mm2 of blank against 5000 mm2 of sheet
// of the same thickness gives 2 x 2.5 = 5.
TEST_F(SheetMetalBody, MaterialFromWholeSheetsSharesTheLotsSheets) {
  auto body = std::make_unique<Weldment::SheetMetalBody>(&configuration, mvuPersistentID());
  body->SetCostingTemplate(MakeTemplateFile(
      1, BodyTemplateRows(0.0, 0) + "INSERT INTO MaterialCost (material_id, thickness_id, x_dimension, y_dimension, "
                                    "cost) VALUES (1, 1, 1.0, 0.5, 40), (1, 1, 0.1, 0.05, 2);"));
  // The ids are set one by one, because the blank and the sheet are chosen by this test and not by
  // the helper that the other tests use.
  body->GetMaterialData()->SetMaterialClassId(1);
  body->GetMaterialData()->SetMaterialId(1);
  body->GetMaterialData()->SetThicknessId(1);
  body->GetSurfaceAreaData()->SetBlankSizeType(3);
  // The area is in mm2 and the extents below are in metres: 0.125 x 0.1 m is 125 x 100 mm, which
  // gives 12500. The middle extent, 0.001, is the thickness.
  body->GetSurfaceAreaData()->SetCustomBlankArea(12500.0);
  body->GetSurfaceAreaData()->SetBlankExtents({0.1, 0.001, 0.125});
  body->SetLotSize(250);
  body->SetNestingOrientation(0);
  // The chosen sheet has to match a MaterialCost row by its dimensions, since its price comes from
  // there.
  body->SetSheetStock(2, 1.0, 0.5);

  body->ComputeCosts(true, true);
  const Weldment::SheetMetalNestingResult nested = body->GetNestingResult();
  // Along the length 1.0 / 0.125 = 8 and across it 0.5 / 0.1 = 5, so 40 in all. Both divisions
  // come out even, so rounding down a value slightly below 8 or 5 would lose a whole row.
  EXPECT_EQ(nested.partsPerSheet, 40);
  EXPECT_EQ(nested.sheetsPerLot, 7);
  // Six full sheets hold 240 parts, which leaves 10 of the 250 for the seventh.
  EXPECT_EQ(nested.partsOnLastSheet, 10);
  // The lot pays for all seven sheets, the unused part of the last one included: 280 / 250 = 1.12.
  EXPECT_NEAR(body->GetMaterialCost(), 7 * 40.0 / 250, 1e-9);
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 1.12, 1e-9);

  // 100 parts need 2.5 sheets, so 3 are bought: 120 / 100 = 1.2.
  EXPECT_NEAR(body->GetCostForQuantity(100), 1.2, 1e-9);
  EXPECT_NEAR(body->GetCostForQuantity(250), 1.12, 1e-9);
  // Costing another quantity is a question and not a change. Lot size, nesting result and material
  // cost must be those of the lot of 250 again afterwards.
  EXPECT_EQ(body->GetLotSize(), 250);
  EXPECT_EQ(body->GetNestingResult().sheetsPerLot, 7);
  EXPECT_NEAR(body->GetMaterialCost(), 1.12, 1e-9);

  body->SetSheetStock(2, 0.1, 0.05);
  body->ComputeCosts(true, true);
  // A count of -1 means that no nesting took place, and the price by weight steps in.
  EXPECT_EQ(body->GetNestingResult().partsPerSheet, -1);
  EXPECT_NEAR(body->GetMaterialCost(), 5.0, 1e-9);

  body->SetSheetStock(2, 0.0, 0.0);  // no sheet: no counts, no division by a zero weight
  body->ComputeCosts(true, true);
  EXPECT_EQ(body->GetNestingResult().sheetsPerLot, -1);
  EXPECT_EQ(body->GetMaterialCost(), 0.0);
}

}  // namespace smbodytest
