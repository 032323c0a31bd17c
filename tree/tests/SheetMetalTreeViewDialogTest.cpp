// The sheet-metal tree dialog over fake bodies: the folder each feature, cut path, operation and setup lands
// in, the no-cost warning, the buttons by times and template, a template failing while a body attaches, and
// the menu for several selected rows: the selection kinds, the operations with their prices and checks, the
// options' custom cost, the value commands and no menu in time display.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BandDialogFixture.h"
#include "MillRowFakes.h"
#include "RowTexts.h"
#include "SheetMetalFolders.h"
#include "SheetMetalItems.h"
#include "SheetMetalRowFakes.h"
#include "SheetMetalTreeViewDialog.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

namespace sheetmetaldialogtest {

using namespace rowtest;
using namespace Weldment;
using Weldment::SheetMetal::SheetMetalTreeViewDialog;

// A template whose information record can hide detailed data or fail, and whose detail flag read by the
// rows fails after a number of reads (a template failing half way through a rebuild).
class DialogTemplate : public FakeSheetMetalTemplate {
 public:
  // A failing record throws before anything is written to info; otherwise only the detail flag is
  // filled in and the remaining fields stay as the caller had them.
  void GetTemplateInfo(mvcTemplateInfo& info) override {
    if (failInfo) throw std::runtime_error("the template cannot be read");
    info.show_detailed_costing_data = show;
  }
  bool GetShowDetailedCostingData() override {
    // At -1 the first test fails and the counter is left alone, so reads succeed without limit.
    // Starting from 1, the first read lowers it to 0 and returns, and the second finds 0, lowers
    // it to -1 and throws. Reads after that succeed again, so one setting gives one failure.
    if (readsBeforeFailure >= 0 && readsBeforeFailure-- == 0) throw std::runtime_error("the template went away");
    return show;
  }
  bool failInfo = false;
  int readsBeforeFailure = -1;
};

// A body whose contents are plain public lists that a test fills in directly. The lists hold bare
// pointers, so whoever adds a feature, cut path, operation or setup must keep it alive for as long
// as the body is shown.
class TreeBody : public FakeSheetMetalBody {
 public:
  TreeBody() {
    // The inherited costing pointer and details share one object, so a change made through details
    // is what the rows and the dialog see. Doing this in the constructor's body works because
    // details has been created by then.
    costing = details;
    type = 0;
  }
  SheetMetalFeatureList& GetFeatures() override { return features; }
  SheetMetalCutPathList& GetCutPaths() override { return cutPaths; }
  CustomOperationList& GetCustomOperations() override { return operations; }
  SheetMetalFixedCostList& GetFixedCostOperations() override { return fixedCosts; }
  // This call and the two after it replace what out held, whereas CollectCustomOperationSetups
  // adds to it. A caller gathering all the setups has to copy each replaced list away before
  // asking for the next.
  void GetSetupCosts(SheetMetalSetupList& out) override { out = lists[0]; }
  void GetTemplateSetupCosts(SheetMetalSetupList& out) override { out = lists[1]; }
  void GetLocalSetupCosts(SheetMetalSetupList& out) override { out = lists[2]; }
  void CollectCustomOperationSetups(SheetMetalSetupList& out) override {
    out.insert(out.end(), lists[3].begin(), lists[3].end());
  }
  // Replaces the caller's list and returns that same list, not the body's own, so changing the
  // result leaves lists[4] as it was.
  SheetMetalSetupList& GetFeatureSetups(SheetMetalSetupList& out) override { return out = lists[4]; }
  bool HasTimes() override { return times; }

  std::shared_ptr<DialogTemplate> details = std::make_shared<DialogTemplate>();
  SheetMetalFeatureList features;
  SheetMetalCutPathList cutPaths;
  CustomOperationList operations;
  SheetMetalFixedCostList fixedCosts;
  // One list for each way a setup is asked for, in the order of the methods above: 0 to 2 for the
  // three Get calls, 3 for custom operations and 4 for features.
  SheetMetalSetupList lists[5];
  bool times = true;
};

class SheetMetalDialogFixture : public BandDialogFixture<SheetMetalTreeViewDialog> {
 public:
  SheetMetalDialogFixture() : BandDialogFixture({3010, 3021, 3022, 3038, 3183, 3184, 3185}) {}
};

// Folder kinds: 19 setup costs, 16 cut paths, 14 bends, 17 library features, 15 custom operations, 18 no cost.
constexpr int kNoCost = 18;


// An outline reads "kind:rows" for each folder from top to bottom. Folders 19, 15 and 18 are
// present even when empty, while 16, 14 and 17 appear only with at least one row, so the expected
// texts check presence, order and count together.
TEST(SheetMetalTreeViewDialog, EachItemLandsInItsFolderInTheFixedOrder) {
  SheetMetalDialogFixture f;
  ASSERT_TRUE(f.created);
  struct Case {
    const char* what;
    // The second argument keeps alive what the case creates. A shared_ptr<void> still destroys the
    // object by its real type, so features, cut paths, operations and setups can share one list.
    std::function<void(TreeBody&, std::list<std::shared_ptr<void>>&)> add;
    const char* outline;
    bool warning;
  };
  // A user cost of -1 means none is set. The raw pointer is returned so that a case can change one
  // more field, such as missing, while the keep list holds ownership.
  auto feature = [](TreeBody& b, std::list<std::shared_ptr<void>>& keep, int32_t type, double cost, double user,
                    bool priced) {
    auto made = std::make_shared<FakeFeature>(type, u"F", &b);
    made->cost = cost;
    made->userCost = user;
    made->priced = priced;
    keep.push_back(made);
    b.features.push_back(made.get());
    return made.get();
  };
  // Unlike a feature, a cut path has no priced flag: its calculated cost and user cost alone
  // decide the folder. Either a cost of 0 or a user cost of 0 sends it to folder 18, even when the
  // other is 3.2.
  auto cutPath = [](TreeBody& b, std::list<std::shared_ptr<void>>& keep, double cost, double user) {
    auto made = std::make_shared<FakeCutPath>(&b);
    made->cost = cost;
    made->userCost = user;
    keep.push_back(made);
    b.cutPaths.push_back(made.get());
    return made.get();
  };
  using Keep = std::list<std::shared_ptr<void>>;
  const Case cases[] = {
      {"priced bend", [&](TreeBody& b, Keep& k) { feature(b, k, 1, 2.5, -1, true); }, "19:0 14:1 15:0 18:0", false},
      {"priced hem", [&](TreeBody& b, Keep& k) { feature(b, k, 2, 2.5, -1, true); }, "19:0 14:1 15:0 18:0", false},
      {"priced punch", [&](TreeBody& b, Keep& k) { feature(b, k, 3, 2.5, -1, true); }, "19:0 17:1 15:0 18:0", false},
      {"bend with a user cost of 12 and a template cost",
       [&](TreeBody& b, Keep& k) { feature(b, k, 1, 2.5, 12, true); }, "19:0 14:1 15:0 18:0", false},
      {"bend without cost", [&](TreeBody& b, Keep& k) { feature(b, k, 1, 0, -1, true); }, "19:0 15:0 18:1", false},
      {"punch without cost, its cost missing",
       [&](TreeBody& b, Keep& k) { feature(b, k, 3, 0, -1, true)->missing = true; }, "19:0 15:0 18:1", true},
      {"type 7 with a user cost of 12", [&](TreeBody& b, Keep& k) { feature(b, k, 7, 0, 12, false); }, "19:0 15:1 18:0",
       false},
      {"type 7 with a user cost of 0: listed once, as a custom operation",
       [&](TreeBody& b, Keep& k) { feature(b, k, 7, 0, 0, false); }, "19:0 15:1 18:0", false},
      {"type 10 without a user cost", [&](TreeBody& b, Keep& k) { feature(b, k, 10, 3, -1, false); }, "19:0 15:0 18:1",
       false},
      {"costed cut path", [&](TreeBody& b, Keep& k) { cutPath(b, k, 3.2, -1); }, "19:0 16:1 15:0 18:0", false},
      {"cut path of cost exactly 0", [&](TreeBody& b, Keep& k) { cutPath(b, k, 0, -1); }, "19:0 15:0 18:1", false},
      {"cut path with a user cost of 0, warned", [&](TreeBody& b, Keep& k) { cutPath(b, k, 3.2, 0)->missing = true; },
       "19:0 15:0 18:1", true},
      {"custom operation",
       [&](TreeBody& b, Keep& k) {
         // The operation has no body set as its owner and still lands in folder 15, because being
         // in the body's operation list is enough.
         auto op = std::make_shared<FakeCustomOperation>(0, u"Deburr");
         k.push_back(op);
         b.operations.push_back(op.get());
       },
       "19:0 15:1 18:0", false},
      {"a setup from each of the five lists",
       [&](TreeBody& b, Keep& k) {
         // All five setups must arrive in folder 19, so a list that is skipped, or overwritten by
         // the next one, shows up as a count below 5.
         for (SheetMetalSetupList& list : b.lists) {
           auto setup = std::make_shared<FakeSetup>(10, u"Setup", 1.0);
           k.push_back(setup);
           list.push_back(setup.get());
         }
       },
       "19:5 15:0 18:0", false},
      {"one of each: the fixed order",
       [&](TreeBody& b, Keep& k) {
         // The items are added in another order than the folders expected, so the order comes from
         // the dialog and not from the lists. The type 8 feature with a user cost of 4 gives
         // folder 15 its row, and the hem without a cost gives folder 18 its row.
         feature(b, k, 3, 2.5, -1, true);
         feature(b, k, 1, 2.5, -1, true);
         feature(b, k, 8, 0, 4, false);
         feature(b, k, 2, 0, -1, true);
         cutPath(b, k, 3.2, -1);
         auto setup = std::make_shared<FakeSetup>(10, u"Setup", 1.0);
         k.push_back(setup);
         b.lists[0].push_back(setup.get());
       },
       "19:1 16:1 14:1 17:1 15:1 18:1", false},
  };
  for (const Case& c : cases) {
    // Declared before the body, so the items are destroyed after it and the body's lists do not
    // outlive what they point to.
    Keep keep;
    auto body = std::make_unique<TreeBody>();
    c.add(*body, keep);
    f.dialog.SetBody(body.get());
    EXPECT_EQ(f.Outline(), c.outline) << c.what;
    auto* noCost = f.Find<SheetMetal::NoCostAssignedFolder>(kNoCost);
    ASSERT_NE(noCost, nullptr) << c.what;
    EXPECT_EQ(noCost->HasWarning(), c.warning) << c.what;
    // The same body without its rows: the warning goes, the empty folders too.
    body->features.clear();
    body->cutPaths.clear();
    body->operations.clear();
    body->fixedCosts.clear();
    for (SheetMetalSetupList& list : body->lists) list.clear();
    // Setting the same body again is not skipped as unchanged; it rebuilds the rows from the
    // current lists.
    f.dialog.SetBody(body.get());
    EXPECT_EQ(f.Outline(), "19:0 15:0 18:0") << c.what;
    // The pointer was found before the rebuild and is used after it, so this folder has to be the
    // same object throughout, with its warning worked out anew.
    EXPECT_FALSE(noCost->HasWarning()) << c.what;
    // The body is destroyed at the end of this pass, so the dialog has to let go of it first.
    f.dialog.SetBody(nullptr);
  }
}

// The cut-path folder is tied to one body: it survives a rebuild for that body, is replaced for
// another and disappears when there is none.
TEST(SheetMetalTreeViewDialog, AnotherBodyGetsANewCutPathFolderAndTheSameBodyKeepsIt) {
  SheetMetalDialogFixture f;
  ASSERT_TRUE(f.created);
  TreeBody first, second;
  FakeCutPath firstPath(&first), secondPath(&second);
  first.cutPaths.push_back(&firstPath);
  second.cutPaths.push_back(&secondPath);
  f.dialog.SetBody(&first);
  auto* folder = f.Find<SheetMetal::CutPathesFolder>(16);
  ASSERT_NE(folder, nullptr);
  f.dialog.SetBody(&first);
  EXPECT_EQ(f.Find<SheetMetal::CutPathesFolder>(16), folder);
  f.dialog.SetBody(&second);
  // Checked against null only. The first folder may already be freed and its address used again,
  // so comparing with the old pointer would prove nothing.
  EXPECT_NE(f.Find<SheetMetal::CutPathesFolder>(16), nullptr);
  EXPECT_EQ(f.Outline(), "19:0 16:1 15:0 18:0");
  // No body: the cut-path folder goes with the body it switched, the rest stays.
  f.dialog.SetBody(nullptr);
  EXPECT_EQ(f.Outline(), "19:0 15:0 18:0");
  EXPECT_EQ(f.dialog.GetBody(), nullptr);
}

// Three things decide the buttons: whether the body has times, whether the template shows detailed
// data, and what the user chose last. Changes to the body or template take effect only with the
// next SetBody, which is why one follows each of them.
TEST(SheetMetalTreeViewDialog, ButtonsFollowTheBodysTimesAndTheTemplate) {
  SheetMetalDialogFixture f;
  ASSERT_TRUE(f.created);
  using D = SheetMetalTreeViewDialog;
  TreeBody body;
  FakeFeature bend(1, u"Bend1", &body);
  body.features.push_back(&bend);
  f.dialog.SetBody(&body);
  EXPECT_TRUE(f.Enabled(D::kTimeButtonId));
  EXPECT_EQ(f.Checked(D::kCostButtonId), 1);
  f.Click(D::kTimeButtonId);
  EXPECT_TRUE(f.Tree().GetTimeMode());
  // The mode must reach each folder, not just the tree, since the folders are asked for it
  // themselves.
  for (int kind : {19, 14, 15, 18}) EXPECT_TRUE(f.Find<TreeViewNode>(kind)->IsTimeMode()) << kind;
  // A rebuild keeps the chosen time display.
  f.dialog.SetBody(&body);
  EXPECT_TRUE(f.Tree().GetTimeMode());
  f.Click(D::kCostButtonId);
  EXPECT_FALSE(f.Find<TreeViewNode>(14)->IsTimeMode());

  // No times (a user-entered cost): cost display forced even after the user chose time.
  f.Click(D::kTimeButtonId);
  body.times = false;
  f.dialog.SetBody(&body);
  EXPECT_FALSE(f.Enabled(D::kTimeButtonId));
  EXPECT_TRUE(f.Enabled(D::kCostButtonId));
  // Losing the times overrides the user's choice, because otherwise the tree would stay in a mode
  // whose button is disabled.
  EXPECT_FALSE(f.Tree().GetTimeMode());
  EXPECT_EQ(f.Checked(D::kCostButtonId), 1);

  // A template that hides detailed data: both disabled, no values on the folders.
  body.times = true;
  // The body has its times again, so the disabled buttons can only come from the template.
  body.details->show = false;
  f.dialog.SetBody(&body);
  EXPECT_FALSE(f.Enabled(D::kTimeButtonId));
  EXPECT_FALSE(f.Enabled(D::kCostButtonId));
  EXPECT_FALSE(f.Find<TreeViewNode>(14)->GetShowValue());
  body.details->show = true;
  f.dialog.SetBody(&body);
  EXPECT_TRUE(f.Enabled(D::kTimeButtonId));
  EXPECT_TRUE(f.Find<TreeViewNode>(14)->GetShowValue());

  // The move asks for a width of 150, and the window must come out at the minimum instead.
  f.dialog.MoveWindow(0, 0, 150, 300);
  CRect window;
  f.dialog.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), SheetMetalTreeViewDialog::kMinimumWidth);
}

// A failure can come before or after the switch to the new body, and the results differ: before it
// the old body and tree stay, after it the new body is held with whatever rows were made.
TEST(SheetMetalTreeViewDialog, ATemplateFailingWhileTheBodyAttachesIsToldOnceAndLeavesTheTree) {
  SheetMetalDialogFixture f;
  ASSERT_TRUE(f.created);
  TreeBody body, failing;
  FakeFeature bend(1, u"Bend1", &body), punch(3, u"Punch1", &failing), hem(2, u"Hem1", &failing);
  body.features.push_back(&bend);
  // The punch stands first in the list on purpose for the partial build below: the hem's row is
  // made before the punch's, so rows are not simply built in list order.
  failing.features = {&punch, &hem};
  f.dialog.SetBody(&body);
  const std::string before = f.Outline();
  EXPECT_EQ(before, "19:0 14:1 15:0 18:0");

  int messages = 0;
  CString text;
  // Queues the answer to one message, so it has to be called before the action that shows it. The
  // counter and text belong to the test and can be checked after the dialog call returns.
  auto expectMessage = [&] {
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
      ++messages;
      text = ctx.Record().text;
      ctx.Answer(IDOK);
    });
  };
  // The information record cannot be read: nothing changes, the body held stays.
  failing.details->failInfo = true;
  expectMessage();
  f.dialog.SetBody(&failing);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(text, CString(u"the template cannot be read"));
  EXPECT_EQ(f.Outline(), before);
  // The record is read before the held body is replaced, so a failure there costs nothing.
  EXPECT_EQ(f.dialog.GetBody(), &body);

  // The template goes away after the first row: told once, the tree holds what was built and works on.
  failing.details->failInfo = false;
  // One read of the detail flag succeeds and the next one throws, which leaves exactly one row
  // finished.
  failing.details->readsBeforeFailure = 1;
  expectMessage();
  f.dialog.SetBody(&failing);
  EXPECT_EQ(messages, 2);
  EXPECT_EQ(f.dialog.GetBody(), &failing);
  EXPECT_EQ(f.Outline(), "19:0 14:1 15:0 18:0") << "the hem's row was made, the punch's was not";
  failing.details->readsBeforeFailure = -1;
  // Setting the same body again completes the tree: the hem is not doubled and the punch's folder
  // 17 appears.
  f.dialog.SetBody(&failing);
  EXPECT_EQ(f.Outline(), "19:0 14:1 17:1 15:0 18:0");
  // Nothing is left waiting, so each expected message was really shown and the last rebuild needed
  // none.
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
}

// The rows are handed straight to the tree's edit handlers. They are not part of the dialog's
// tree, whose body has no features in its list; the body is set so that there is something to
// recalculate.
TEST(SheetMetalTreeViewDialog, TypedValuesAreNumbersOrRefusedAndRecalculateOnce) {
  SheetMetalDialogFixture f;
  ASSERT_TRUE(f.created);
  TreeBody body;
  FakeFeature bend(1, u"Bend1", &body), hem(2, u"Hem1", &body);
  SheetMetal::FeatureItem bendRow(nullptr, nullptr, &bend, f.scope.Module());
  SheetMetal::FeatureItem hemRow(nullptr, nullptr, &hem, f.scope.Module());
  f.dialog.SetBody(&body);
  Calls().clear();
  // A comma is taken as the decimal sign, so "12,5" becomes 12.5. The value is stored first and
  // the body recalculated after it.
  f.Tree().ValueEdited(&bendRow, u"12,5");
  EXPECT_EQ(JoinedCalls(), "feature.SetUserCost(12.5) body.Recalculate(1)");

  Calls().clear();
  CString message;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    message = ctx.Record().text;
    ctx.Answer(IDOK);
  });
  // The leading 12 must not be accepted on its own: the whole text has to be a number, or neither
  // a cost nor a recalculation follows.
  f.Tree().ValueEdited(&bendRow, u"12abc");
  EXPECT_EQ(JoinedCalls(), "") << "a text that is no number keeps the row's value";
  EXPECT_NE(message.Find(u"please type a number, for example 12.50"), -1) << message.ToUtf8();

  Calls().clear();
  // The text is stored in each row before the single recalculation, so a large selection costs no
  // more recalculations than one row.
  f.Tree().MultiValueEdited({&bendRow, &hemRow}, u"3");
  EXPECT_EQ(JoinedCalls(), "feature.SetUserCost(3) feature.SetUserCost(3) body.Recalculate(1)");
}

// Kind 13 is a cut path, 20 a feature, 21 a setup and 22 a custom operation. Cut paths with
// features are the one mixture that gets a menu. Kind 9 is ignored, so it neither spoils a
// selection nor makes one by itself.
TEST(SheetMetalTreeViewDialog, ClassifySelectionByKinds) {
  struct Case {
    std::vector<int> kinds;
    SheetMetalTreeViewDialog::SelectionKind kind;
  } cases[] = {
      {{13, 13}, SheetMetalTreeViewDialog::kCutPathsOnly},
      {{13, 13, 13}, SheetMetalTreeViewDialog::kCutPathsOnly},
      {{20, 20}, SheetMetalTreeViewDialog::kFeaturesOnly},
      {{22, 22}, SheetMetalTreeViewDialog::kCustomOperationsOnly},
      {{21, 21}, SheetMetalTreeViewDialog::kSetupCostsOnly},
      {{13, 20, 13}, SheetMetalTreeViewDialog::kCutPathsAndFeatures},
      {{13, 16}, SheetMetalTreeViewDialog::kNoMenu},  // a cut path and its folder
      {{20, 14}, SheetMetalTreeViewDialog::kNoMenu},
      {{21, 1}, SheetMetalTreeViewDialog::kNoMenu},  // a body folder of the multibody tree
      {{13, 21}, SheetMetalTreeViewDialog::kNoMenu},
      {{20, 22}, SheetMetalTreeViewDialog::kNoMenu},
      {{22, 21}, SheetMetalTreeViewDialog::kNoMenu},
      {{13, 9}, SheetMetalTreeViewDialog::kCutPathsOnly},  // a body row changes nothing
      {{9, 9}, SheetMetalTreeViewDialog::kNoMenu},
      {{}, SheetMetalTreeViewDialog::kNoMenu},
  };
  for (const Case& c : cases) {
    // The selection keeps pointers to the rows while more are added. A list leaves its elements in
    // place as it grows, where a vector could move them and leave those pointers dangling.
    std::list<KindRow> rows;
    std::vector<TreeViewNode*> selection;
    std::string label;
    for (int kind : c.kinds) {
      selection.push_back(&rows.emplace_back(kind));
      label += std::to_string(kind) + " ";
    }
    EXPECT_EQ(SheetMetalTreeViewDialog::ClassifySelection(selection), c.kind) << label;
  }
}

// The fake template prices for material 5 and thickness 9 only: Laser 4, Plasma 0 (not offered), Press brake
// 1.5, Hemming 2, Punch 0.5.
TEST(SheetMetalTreeViewDialog, OperationMenusOfferPricedOperationsWithChecksAndTheOptionsCost) {
  SheetMetalDialogFixture f;
  ASSERT_TRUE(f.created);
  TreeBody body;
  body.details->operations = {{11, u"Laser", 1, 4.0},
                              {12, u"Plasma", 2, 0.0},
                              {21, u"Press brake", 4, 1.5},
                              {31, u"Hemming", 8, 2.0},
                              {41, u"Punch", 16, 0.5}};
  FakeCutPath pathA(&body), pathB(&body);
  FakeFeature bendA(1, u"Bend1", &body), bendB(1, u"Bend2", &body), punch(3, u"Punch1", &body);
  // These rows stand outside the dialog's tree and are passed to MenuFor as the selection, while
  // the body set below supplies the template and options.
  SheetMetal::CutPathItem pathRowA(nullptr, nullptr, &pathA, f.scope.Module());
  SheetMetal::CutPathItem pathRowB(nullptr, nullptr, &pathB, f.scope.Module());
  SheetMetal::FeatureItem bendRowA(nullptr, nullptr, &bendA, f.scope.Module());
  SheetMetal::FeatureItem bendRowB(nullptr, nullptr, &bendB, f.scope.Module());
  SheetMetal::FeatureItem punchRow(nullptr, nullptr, &punch, f.scope.Module());
  f.dialog.SetBody(&body);

  pathA.operationId = pathB.operationId = 11;
  body.details->priceQueries = 0;
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "Laser [$4.00]* - 3010 3038");
  // Two rows and two cutting operations still make two queries, not four, so the prices are
  // fetched once for the whole selection. Plasma is asked as well, though its 0 keeps it out of
  // the menu.
  EXPECT_EQ(body.details->priceQueries, 2) << "one price per cutting operation";
  pathB.operationId = 12;
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "Laser [$4.00] - 3010 3038") << "different operations: no check";
  // Chosen for both: each takes it, the body recalculates once.
  Calls().clear();
  // The rows make no recalculation requests of their own here, unlike a row handling its own menu;
  // the dialog recalculates the body once at the end.
  f.MenuFor({&pathRowA, &pathRowB}, 0, u"Laser [$4.00]");
  EXPECT_EQ(
      JoinedCalls(),
      "cut.SetUserCost(-1) cut.SetOperationId(11) cut.SetUserCost(-1) cut.SetOperationId(11) body.Recalculate(1)");

  // Bends: the options' custom cost first when switched on, checked only when both use it.
  bendA.operationId = bendB.operationId = 21;
  EXPECT_EQ(f.MenuFor({&bendRowA, &bendRowB}), "Press brake [$1.50]* - 3010 3038");
  body.options->useBend = 1;
  EXPECT_EQ(f.MenuFor({&bendRowA, &bendRowB}), "Custom Bend Cost [$1.25] Press brake [$1.50]* - 3010 3038");
  bendA.usesOptions = true;
  // Only one bend uses the options' cost, so that entry stays unchecked. Both bends still carry
  // operation 21, which keeps the check on "Press brake" until the second bend changes too.
  EXPECT_EQ(f.MenuFor({&bendRowA, &bendRowB}), "Custom Bend Cost [$1.25] Press brake [$1.50]* - 3010 3038");
  bendB.usesOptions = true;
  EXPECT_EQ(f.MenuFor({&bendRowA, &bendRowB}), "Custom Bend Cost [$1.25]* Press brake [$1.50] - 3010 3038");
  Calls().clear();
  // Choosing an operation or the options' cost for features ends with Recalculate(0), while the
  // same choice for cut paths ended with Recalculate(1).
  f.MenuFor({&bendRowA, &bendRowB}, 0, u"Custom Bend Cost [$1.25]");
  EXPECT_EQ(JoinedCalls(),
            "feature.SetUserCost(-1) feature.SetOperationId(0) feature.SetCustomCostRule(1) feature.SetUserCost(-1) "
            "feature.SetOperationId(0) feature.SetCustomCostRule(1) body.Recalculate(0)");
  Calls().clear();
  f.MenuFor({&bendRowA}, 0, u"Press brake [$1.50]");
  EXPECT_EQ(JoinedCalls(),
            "feature.SetUserCost(-1) feature.SetOperationId(21) feature.SetUserSelectedOperation(1) "
            "feature.SetCustomCostRule(0) body.Recalculate(0)");

  // A bend and a punch: two types, only the value commands.
  EXPECT_EQ(f.MenuFor({&bendRowA, &punchRow}), "3010 3038");
  // Cut paths and features: only the value commands.
  EXPECT_EQ(f.MenuFor({&pathRowA, &bendRowA}), "3010 3038");
  // No cutting operation priced for this material: a lone separator before the value commands.
  body.details->operations[0].price = 0.0;
  // Plasma already costs 0, so this leaves no operation to offer, yet the separator stays. A
  // selection of mixed types, just above, has no operation part at all and so no separator.
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "- 3010 3038");
  body.details->operations[0].price = 4.0;

  // Values: all user-set ones get edit and remove; a zero among them takes set-to-zero away.
  pathA.userCost = 2.0;
  pathB.userCost = 3.0;
  // Two user costs of 2 and 3 bring 3021 and 3022 into the menu and take 3010 out. Laser has no
  // check because the second path still has operation 12.
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "Laser [$4.00] - 3038 3021 - 3022");
  pathA.userCost = 0.0;
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "Laser [$4.00] - 3021 - 3022");
  pathA.userCost = -1.0;
  // With -1 and 3 only one of the rows has a user cost, so neither edit nor remove applies to the
  // whole selection and 3038 alone remains.
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "Laser [$4.00] - 3038") << "mixed user values";
  pathA.userCost = 2.0;
  Calls().clear();
  f.MenuFor({&pathRowA, &pathRowB}, 3022);
  EXPECT_EQ(JoinedCalls(),
            "cut.SetUserCost(-1) cut.ClearCutTime cut.SetUserCost(-1) cut.ClearCutTime body.Recalculate(1)")
      << "remove user values: -1 to each row";
  Calls().clear();
  f.MenuFor({&pathRowA, &pathRowB}, 3038);
  EXPECT_EQ(JoinedCalls(),
            "cut.SetUserCost(0) cut.ClearCutTime cut.SetUserCost(0) cut.ClearCutTime body.Recalculate(1)");

  // Hidden detailed data, and a user-entered body cost: plain names, no value commands.
  body.details->show = false;
  // With prices hidden the options' entry appears under its command id 3183 instead of a text with
  // a price. The closing separator stays although no value command follows it.
  EXPECT_EQ(f.MenuFor({&bendRowA, &bendRowB}), "3183* Press brake -");
  body.details->show = true;
  // The template shows its data again, so the missing price and value commands now come from the
  // body's type alone.
  body.type = 2;
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "Laser -");
  body.type = 0;

  // Time display: no menu at all.
  f.Click(SheetMetalTreeViewDialog::kTimeButtonId);
  EXPECT_EQ(f.MenuFor({&pathRowA, &pathRowB}), "");
}

// Here the failure comes while the menu is being put together, which must give no menu at all
// rather than a half-filled one.
TEST(SheetMetalTreeViewDialog, AFailingTemplateWhileTheMenuIsBuiltShowsNoMenuAndIsToldOnce) {
  SheetMetalDialogFixture f;
  ASSERT_TRUE(f.created);
  TreeBody body;
  body.details->operations = {{11, u"Laser", 1, 4.0}};
  FakeCutPath pathA(&body), pathB(&body);
  SheetMetal::CutPathItem rowA(nullptr, nullptr, &pathA, f.scope.Module());
  SheetMetal::CutPathItem rowB(nullptr, nullptr, &pathB, f.scope.Module());
  f.dialog.SetBody(&body);
  // Set only after the body is attached, because attaching reads the same record and would fail
  // there instead.
  body.details->failInfo = true;
  int messages = 0;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    ++messages;
    ctx.Answer(IDOK);
  });
  Calls().clear();
  EXPECT_EQ(f.MenuFor({&rowA, &rowB}), "");
  EXPECT_EQ(messages, 1);
  // A menu that could not be built must not leave a cost changed or a recalculation started.
  EXPECT_EQ(JoinedCalls(), "");
}

}  // namespace sheetmetaldialogtest
