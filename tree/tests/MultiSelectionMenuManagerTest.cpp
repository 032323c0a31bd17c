// The menu for several faces, face passes, end cuts or cut paths: its entries by selection and body, the
// common row and common length, and each picked entry as the engine calls on every selected row of its
// class followed by one recalculation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CostedFeatureRows.h"
#include "EstimateTreeServices.h"
#include "FaceRowFakes.h"
#include "FaceRows.h"
#include "MultiSelectionMenuManager.h"
#include "RowSupport.h"
#include "UnitSystemInterface.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::CutPathFeatureItem;
using Weldment::Machining::EndCutFeatureItem;
using Weldment::Machining::FaceAdditionalOperationItem;
using Weldment::Machining::FaceFeatureItem;
using Weldment::Machining::FaceOperationItem;
using Weldment::Machining::MultiSelectionMenuManager;
using Weldment::Machining::kChamferFeatureKind;

namespace multiselectionmanagertest {

// Text ids handed to the menu reader. Entries with these texts are expected as numbers, so
// "3074[Setup 1* Setup 2]" holds whatever wording the resources carry.
const std::vector<unsigned> kManagerMenuIds = {3074, 3137, 3182, 3246, 3247, 3252};

// One body with two faces. Each face has a setup object of its own, but both objects map to the
// group "Setup 1", so the default selection has a common group although the setup pointers differ.
struct ManagerFixture {
  explicit ManagerFixture(RowScope& scope) : scope(scope), manager(nullptr, scope.Module()) {
    manager.SetBody(&body);
    for (FakeFace* face : {&faceA, &faceB}) {
      face->body = &body;
      face->cost = 3.0;
      face->setups = {face == &faceA ? &setupA : &setupB};
    }
    body.groupOf = {{&setupA, u"Setup 1"}, {&setupB, u"Setup 1"}};
  }
  // Tracks a menu the test fills, reading it back (and picking text id `pick`).
  template <class Fill>
  std::string Menu(Fill&& fill, unsigned pick = 0) {
    std::string seen;
    // The menu does not exist yet, so this call can only arrange what happens once the popup
    // opens. The text arrives in `seen` during Track, which is why it is returned last.
    ReadMenu(seen, scope.Module(), kManagerMenuIds, pick);
    mvcEventMenu menu;
    fill(menu);
    menu.Track(frame.tree, CPoint(3, 3));
    // A popup that does not open, as when the fill adds nothing, leaves its expectation waiting.
    // Dropping it keeps it from answering the popup of a later case, and the returned text stays
    // "".
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  }
  RowScope& scope;
  treetest::TreeFrame frame{200, 120};
  FaceBody body;
  FakeFace faceA, faceB;
  FakeSetup setupA{10, u"a", 0}, setupB{10, u"b", 0};
  // Declared last so that it is destroyed first, while the body it was given still exists.
  MultiSelectionMenuManager manager;
};

// Builds an expected price with the rows' own formatter, so the test does not hard-code a symbol
// or a decimal separator.
CString Currency(double value) { return mrv::tree::rows::FormatValue(3, value, 2); }

}  // namespace multiselectionmanagertest

using namespace multiselectionmanagertest;

TEST(MultiSelectionMenuManager, FaceFeatureMenuAndItsHandlers) {
  RowScope scope;
  struct Case {
    int32_t costingKind;
    const char* menu;
  } cases[] = {
      {1, "3074[Setup 1* Setup 2] - 3246 - 3137[Mill A* Mill B]"},
      // A turned body's faces are priced on its lathes.
      {3, "3074[Setup 1* Setup 2] - 3246 - 3137[Lathe A]"},
  };
  for (const Case& c : cases) {
    ManagerFixture f(scope);
    f.body.costingKind = c.costingKind;
    // Both faces use machine 1, which puts the check mark on Mill A for costing kind 1. For kind 3
    // the same id leaves Lathe A unchecked.
    f.faceA.machineIds = {1};
    f.faceB.machineIds = {1};
    FaceFeatureItem a(nullptr, nullptr, &f.faceA, scope.Module()), b(nullptr, nullptr, &f.faceB, scope.Module());
    // A row of another class between the two faces. It must neither cost the common group its
    // check mark nor receive a call from a handler.
    KindRow chamfer(kChamferFeatureKind);
    const MultiSelectionMenuManager::Selection selection = {&a, &chamfer, &b};
    EXPECT_EQ(f.Menu([&](mvcEventMenu& menu) {
      f.manager.AppendFaceSetupMenu(menu, selection);
      menu.AppendSeparator();
      f.manager.AppendEndCutCommand(menu, selection);
      menu.AppendSeparator();
      f.manager.AppendFaceMachineMenu(menu, selection);
    }), c.menu) << c.costingKind;
  }
  ManagerFixture f(scope);
  // Moving a face ignores case when it compares group names. The check marks are stricter: the
  // shared setup choices treat "Setup 1" and "setup 1" as two groups.
  f.body.groupOf[&f.setupB] = u"setup 2";
  FaceFeatureItem a(nullptr, nullptr, &f.faceA, scope.Module()), b(nullptr, nullptr, &f.faceB, scope.Module());
  KindRow chamfer(kChamferFeatureKind);
  const MultiSelectionMenuManager::Selection selection = {&a, &chamfer, &b};
  Calls().clear();
  // Picks 3246 in the tracked menu, so the link from entry to handler is tested too. The log must
  // show one conversion per face and the recalculation after the last of them.
  f.Menu([&](mvcEventMenu& menu) { f.manager.AppendEndCutCommand(menu, selection); }, 3246);
  EXPECT_EQ(Joined(), "body.ConvertFaceToEndCut body.ConvertFaceToEndCut body.Recalculate(1)");
  Calls().clear();
  // The face already in "setup 2" (another case) stays where it is.
  f.manager.OnSetFaceSetupGroup(u"Setup 2", selection);
  EXPECT_EQ(Joined(), "body.RemoveFromSetups(Setup 1) body.AddToSetup(Setup 2) body.Recalculate(1)");
  Calls().clear();
  f.manager.OnSetFaceMachine(2, selection);
  EXPECT_EQ(Joined(), "face.SetMachine(2) face.SetMachine(2) body.Recalculate(1)");
  Calls().clear();
  f.manager.SetBody(nullptr);
  f.manager.OnSetFaceMachine(2, selection);
  EXPECT_EQ(Joined(), "") << "nothing without a body";
}

TEST(MultiSelectionMenuManager, FacePassToolMenusByFinishWithTheCommonRowChecked) {
  RowScope scope;
  struct Case {
    const char* what;
    // The finish selects the pass on each face, and the row is the tool row that pass uses. Row 52
    // is the Ø3.00 insert and row 12 the Ø12.00 mill. A shared row stars both the sub-menu and the
    // entry; rows 51 and 52 together star neither.
    int32_t costingKind, finishA, finishB, rowA, rowB;
    const char* menu;
  } cases[] = {
      {"turned roughing passes on one row", 3, 1, 1, 52, 52, "Facing Tool (Lathe A)*[Ø2.00 k0 Ø3.00 k0-insert*] -"},
      {"rows differ: nothing checked", 3, 1, 1, 51, 52, "Facing Tool (Lathe A)[Ø2.00 k0 Ø3.00 k0-insert] -"},
      {"milled semi-finishing", 1, 2, 2, 12, 12, "Face Mill (Mill A)*[Ø12.00 k0-carbide*] -"},
      {"finishes differ: no tool menus", 3, 1, 2, 51, 51, ""},
  };
  for (const Case& c : cases) {
    ManagerFixture f(scope);
    f.body.costingKind = c.costingKind;
    f.faceA.ops[c.finishA].row = c.rowA;
    f.faceB.ops[c.finishB].row = c.rowB;
    FaceOperationItem a(&f.faceA, c.finishA, scope.Module()), b(&f.faceB, c.finishB, scope.Module());
    EXPECT_EQ(f.Menu([&](mvcEventMenu& menu) { f.manager.AppendFaceOperationEntries(menu, {&a, &b}); }), c.menu) << c.what;
  }
  ManagerFixture f(scope);
  // Even a single pass, whose finish and row cannot disagree with another's, gets no entries and
  // no separator here.
  f.body.materialId = 0;
  FaceOperationItem a(&f.faceA, 1, scope.Module());
  EXPECT_EQ(f.Menu([&](mvcEventMenu& menu) { f.manager.AppendFaceOperationEntries(menu, {&a}); }), "") << "no material";
}

TEST(MultiSelectionMenuManager, ToolChangeOnOneAndFiveHundredPassesRecalculatesOnce) {
  RowScope scope;
  for (size_t count : {size_t{1}, size_t{500}}) {
    ManagerFixture f(scope);
    // Owns the rows while the selection holds plain pointers. Each row is allocated on its own, so
    // the pointers stay valid when this vector grows.
    std::vector<std::unique_ptr<FaceOperationItem>> rows;
    MultiSelectionMenuManager::Selection selection;
    for (size_t i = 0; i < count; ++i) {
      rows.push_back(std::make_unique<FaceOperationItem>(&f.faceA, 2, scope.Module()));
      selection.push_back(rows.back().get());
    }
    Calls().clear();
    f.manager.OnSetFaceTool(12, selection);
    // Two writes per row and one recalculation: 3 calls for one row, 1001 for 500. The rows all
    // stand for the same pass, yet each still makes its own writes, cost before row. The check is
    // fatal because the next lines index the log.
    ASSERT_EQ(Calls().size(), 2 * count + 1);
    EXPECT_EQ(Calls()[0], "face.op(2).SetCost(-1)");
    EXPECT_EQ(Calls()[1], "face.op(2).SetRow(12)");
    EXPECT_EQ(Calls().back(), "body.Recalculate(1)");
  }
}

TEST(MultiSelectionMenuManager, AddedPassesCheckTheRowTheirKeysNameAndChangeTheirOwnPass) {
  RowScope scope;
  ManagerFixture f(scope);
  f.faceA.ops[2].row = 13;  // the standard semi-finishing pass: not what the added passes use
  // Only the finish is set. The row comes from the key: 12 names the added pass and also the tool
  // row that checks the Ø12.00 mill.
  f.faceA.extra[12].finish = 2;
  f.faceB.extra[12].finish = 2;
  FaceAdditionalOperationItem a(&f.faceA, 12, scope.Module()), b(&f.faceB, 12, scope.Module());
  EXPECT_EQ(f.Menu([&](mvcEventMenu& menu) { f.manager.AppendFaceAdditionalOperationEntries(menu, {&a, &b}); }),
            "Face Mill (Mill A)*[Ø12.00 k0-carbide*] -");
  Calls().clear();
  // The new row is 13, but the calls still go to pass 12: the key finds the pass and does not
  // follow the tool. No call reaches the standard pass.
  f.manager.OnSetFaceAdditionalTool(13, {&a, &b});
  EXPECT_EQ(Joined(), "face.extra(12).SetCost(-1) face.extra(12).SetRow(13) face.extra(12).SetCost(-1) "
                      "face.extra(12).SetRow(13) body.Recalculate(1)");
}

TEST(MultiSelectionMenuManager, EndCutsGoBackToFacesOnlyWhenEveryOneCameFromAFace) {
  RowScope scope;
  struct Case {
    // One end cut that did not come from a face is enough to drop the command, while the setup
    // sub-menu stays. The costing kind selects the command's text: 3247 for kind 1, 3252 for kind
    // 3.
    bool secondFromFace;
    int32_t costingKind;
    const char* menu;
  } cases[] = {
      {true, 1, "3074[Setup 1* Setup 2] 3247"},
      {true, 3, "3074[Setup 1* Setup 2] 3252"},
      {false, 1, "3074[Setup 1* Setup 2]"},
  };
  for (const Case& c : cases) {
    ManagerFixture f(scope);
    f.body.costingKind = c.costingKind;
    FakeEndCut first, second;
    for (FakeEndCut* cut : {&first, &second}) cut->body = &f.body, cut->setups = {&f.setupA};
    first.fromFace = true;
    second.fromFace = c.secondFromFace;
    EndCutFeatureItem a(nullptr, nullptr, &first, scope.Module()), b(nullptr, nullptr, &second, scope.Module());
    const MultiSelectionMenuManager::Selection selection = {&a, &b};
    EXPECT_EQ(f.Menu([&](mvcEventMenu& menu) {
      f.manager.AppendEndCutSetupMenu(menu, selection);
      f.manager.AppendBackToFacesCommand(menu, selection);
    }), c.menu) << c.secondFromFace << c.costingKind;
  }
  ManagerFixture f(scope);
  FakeEndCut first, second;
  for (FakeEndCut* cut : {&first, &second}) cut->body = &f.body, cut->fromFace = true, cut->setups = {&f.setupA};
  EndCutFeatureItem a(nullptr, nullptr, &first, scope.Module()), b(nullptr, nullptr, &second, scope.Module());
  Calls().clear();
  // Both end cuts stand in the same setup object, so moving it once moves both, and the log holds
  // a single remove and add.
  f.manager.OnSetEndCutSetupGroup(u"Setup 2", {&a, &b});
  EXPECT_EQ(Joined(), "body.RemoveFromSetups(Setup 1) body.AddToSetup(Setup 2) body.Recalculate(1)");
  Calls().clear();
  // Unlike the other actions tested here, this one recalculates with false. The rows must also
  // drop their pointers, since the end cuts they showed are gone from the body.
  f.manager.OnBackToFaces({&a, &b});
  EXPECT_EQ(Joined(), "body.RevertEndCutToFace body.RevertEndCutToFace body.Recalculate(0)");
  EXPECT_EQ(a.GetFeature(), nullptr) << "the rows let go of the removed end cuts";
  EXPECT_EQ(b.GetFeature(), nullptr);
}

TEST(MultiSelectionMenuManager, CutEntriesPriceTheCommonLengthAndCheckOnlyASharedRow) {
  RowScope scope;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  // The expected text below reads a symbol through this pointer, so a missing unit system has to
  // end the test here.
  ASSERT_TRUE(units);
  const std::string stars = "*** " + U8(units->GetUnitSymbol(7));
  struct Case {
    const char* what;
    double lengthB;
    int32_t rowB;
    // `show` puts the bracketed price after each operation, `holeB` links a hole to the second
    // path, and `reader` makes the cut table readable. Without the table the Laser and Water
    // entries go, together with their separator.
    bool show, holeB, reader;
    std::string menu;
  } cases[] = {
      // 90/h x (0.12 / 60 x 500 mm) / 60 = 1.50 on the millimetre template.
      {"same length, shared row", 0.5, 4, true, true, true, "Laser [" + U8(Currency(1.5)) + "]* Water [" + U8(Currency(0.75 * 1.5)) + "] - 3182 -"},
      {"lengths differ", 0.6, 6, true, true, true, "Laser [" + stars + "] Water [" + stars + "] - 3182 -"},
      {"values hidden, one path without a hole", 0.5, 4, false, false, true, "Laser* Water -"},
      // Without a readable cut table the holes can still be costed again.
      {"no cut table", 0.5, 4, true, true, false, "3182 -"},
  };
  for (const Case& c : cases) {
    ManagerFixture f(scope);
    FaceTemplate& t = *f.body.faceTemplate;
    t.showDetails = c.show;
    t.cutReader = c.reader;
    // The two rates add up: 60 + 30 = 90 for Laser and 45 + 22.5 = 67.5 for Water. Both cut rows
    // use 0.12, so Water costs 67.5 / 90 = 0.75 of Laser, or 1.125 before formatting.
    t.AddOperation(20, u"Laser", 60.0, 30.0);
    t.AddOperation(21, u"Water", 45.0, 22.5);
    t.AddCutRow(4, 20, u"Laser", 0.12);
    t.AddCutRow(6, 21, u"Water", 0.12);
    FakePlateCutPath first, second;
    FakeLinkedHole holeA, holeB;
    first.body = second.body = &f.body;
    first.row = 4, second.row = c.rowB;
    // The first path keeps its default length, so 0.5 matches it and 0.6 does not. Without one
    // common length there is no single price, and stars take its place.
    second.length = c.lengthB;
    first.linkedHole = &holeA;
    second.linkedHole = c.holeB ? &holeB : nullptr;
    CutPathFeatureItem a(nullptr, nullptr, &first, scope.Module()), b(nullptr, nullptr, &second, scope.Module());
    EXPECT_EQ(f.Menu([&](mvcEventMenu& menu) { f.manager.AppendCutPathEntries(menu, {&a, &b}); }), c.menu) << c.what;
  }
  ManagerFixture f(scope);
  FakePlateCutPath first, second;
  second.name = u"Cut2";
  FakeLinkedHole hole;
  first.body = second.body = &f.body;
  first.linkedHole = &hole;
  CutPathFeatureItem a(nullptr, nullptr, &first, scope.Module()), b(nullptr, nullptr, &second, scope.Module());
  Calls().clear();
  f.manager.OnSetCutOperation(6, {&a, &b});
  EXPECT_EQ(Joined(), "Cut1.SetCostOverride(-1) Cut1.SetChosenCostRow(6) Cut2.SetCostOverride(-1) Cut2.SetChosenCostRow(6) "
                      "body.Recalculate(1)");
  Calls().clear();
  // The path without a linked hole is excluded as well; it merely has no hole to force. The hole
  // is switched to drilling before its path is taken out, and the recalculation follows both.
  f.manager.OnCostAsHoles({&a, &b});
  EXPECT_EQ(Joined(), "hole.SetForceDrilling(1) Cut1.SetIncluded(0) Cut2.SetIncluded(0) body.Recalculate(1)");
}
