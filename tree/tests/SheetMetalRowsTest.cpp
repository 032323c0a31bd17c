// The sheet-metal tree's rows: the operation entries priced for the body's material and thickness, the cost
// entries, the lock, the picked entries as ordered engine calls, the drags between folders, the value entry
// of a cut path, and nothing reaching a removed operation or setup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SheetMetalFolders.h"
#include "SheetMetalItems.h"
#include "SheetMetalRowFakes.h"

using namespace rowtest;
using namespace Weldment;

namespace sheetmetalrowstest {

// The command ids handed to the menu helpers. Every bare number in an expected menu text below is
// one of these, so an entry with a new id needs its id here before a case can name it.
const std::vector<unsigned> kSheetMetalRowIds = {3008, 3010, 3021, 3022, 3025, 3028, 3038, 3119};

// A sheet-metal body priced for material 5 / thickness 9: hems 2.5, 0 and 4, bends 3, a punch 1.75 and two
// cuts 4 and 0.
struct SheetMetalBodyFixture {
  // Each entry holds an id, a name, a number shared by one sort of operation (8 for the hems, 4
  // for the bend, 16 for the punch, 1 and 2 for the cuts) and a price. Hem B and Plasma cost 0 so
  // that the menus can show them being left out. Tests refer to the ids directly, 23 for Hem C and
  // 51 for Laser, so renumbering here changes expectations further down.
  SheetMetalBodyFixture() {
    body.costing->operations = {{21, u"Hem A", 8, 2.5}, {22, u"Hem B", 8, 0.0}, {23, u"Hem C", 8, 4.0},
                                {31, u"Bend", 4, 3.0},  {41, u"Louver", 16, 1.75}, {51, u"Laser", 1, 4.0},
                                {52, u"Plasma", 2, 0.0}};
  }
  FakeSheetMetalBody body;
};

}  // namespace sheetmetalrowstest

using namespace sheetmetalrowstest;

// Each case builds one feature row on a fresh body, opens its menu without picking anything and
// compares the whole menu as one text. That makes the order of the entries, the separator and the
// check mark part of the expectation, not just which entries are there.
TEST(SheetMetalFeatureItem, MenuOffersTheOptionsThenPricedRowsThenTheCostEntries) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t type;
    int useOptions;
    bool usesOptions, userCost, shown, locked, noTemplate, libraryPunch;
    // Entries in menu order: a text for an operation row, a number for a command, "-" for a
    // separator and "*" behind the checked entry.
    const char* menu;
  } cases[] = {
      {"hem: the 0-priced row is left out", 2, 1, false, false, true, false, false, false,
       "Custom Hem Cost [$1.50] Hem A [$2.50] Hem C [$4.00]* - 3010 3038"},
      {"hem on the options' cost", 2, 1, true, false, true, false, false, false,
       "Custom Hem Cost [$1.50]* Hem A [$2.50] Hem C [$4.00] - 3010 3038"},
      {"hidden costs: names only, no separator, only a reset", 2, 0, false, true, false, false, false, false,
       "Hem A Hem C* 3022"},
      {"locked: names, no cost entries but a reset", 2, 1, false, true, true, true, false, false,
       "Custom Hem Cost Hem A Hem C* - 3022"},
      {"bend with a user cost", 1, 0, false, true, true, false, false, false, "Bend [$3.00] - 3021 3022 3038"},
      {"punch made by a form tool", 3, 0, false, false, true, false, false, true, "Louver [$1.75] - 3119 3010 3038"},
      {"cross break: cost entries only", 5, 1, false, true, true, false, false, false, "3021 3022 3038"},
      {"no template: cost entries only", 2, 1, false, false, true, false, true, false, "3010 3038"},
  };
  for (const Case& c : cases) {
    SheetMetalBodyFixture f;
    f.body.options->useHem = c.useOptions;
    f.body.costing->show = c.shown;
    f.body.locked = c.locked;
    // This has to come after the show flag is set, because that line still goes through the
    // costing pointer. With the template gone the hem loses even its options' entry, although
    // useHem is on in that case.
    if (c.noTemplate) f.body.costing.reset();
    FakeFeature feature(c.type, u"Feature1", &f.body);
    // Operation 23 is Hem C, so the hem cases expect the check there, unless the feature uses the
    // options' cost, which moves the check to "Custom Hem Cost". Bends and punches keep operation
    // 0, which matches no entry, so "Bend [$3.00]" appears without a check.
    feature.operationId = c.type == 2 ? 23 : 0;
    feature.usesOptions = c.usesOptions;
    feature.libraryPunch = c.libraryPunch;
    // A user cost swaps 3010 for 3021 and 3022. When costs are hidden or the body is locked, 3022
    // is the only one of the commands that stays, so an existing user cost can still be taken
    // back.
    if (c.userCost) feature.userCost = 3.0;
    SheetMetal::FeatureItem row(nullptr, nullptr, &feature, scope.Module());
    EXPECT_EQ(ShowMenu(row, scope.Module(), kSheetMetalRowIds), c.menu) << c.what;
  }
}

// The order of the calls is part of the contract: an old user cost is cleared with -1 before the
// operation is set, and the recalculation is requested last, when the feature already holds its
// new state. Choosing the options' cost sets operation 0 and rule 1, while a template row sets its
// own id and rule 0.
TEST(SheetMetalFeatureItem, PickedEntriesMakeTheirEngineCallsInOrder) {
  RowScope scope;
  struct Case {
    const char* what;
    const char16_t* pick;
    int answer;  // the rebuild question's answer, 0 when not asked
    const char* calls;
  } cases[] = {
      {"a template row", u"Hem C [$4.00]", 0,
       "feature.SetUserCost(-1) feature.SetOperationId(23) feature.SetUserSelectedOperation(1) "
       "feature.SetCustomCostRule(0) feature.RequestRecalculate"},
      {"the options' cost", u"Custom Hem Cost [$1.50]", 0,
       "feature.SetUserCost(-1) feature.SetOperationId(0) feature.SetCustomCostRule(1) feature.RequestRecalculate"},
      {"zero", u"Set Cost to Zero", 0, "feature.SetUserCost(0) feature.RequestRecalculate"},
      {"rebuild, yes", u"Rebuild Feature", IDYES, "feature.RecordInBody body.RefreshFromModel(1)"},
      {"rebuild, no", u"Rebuild Feature", IDNO, ""},
  };
  for (const Case& c : cases) {
    SheetMetalBodyFixture f;
    f.body.options->useHem = 1;
    FakeFeature feature(2, u"Hem1", &f.body);
    feature.libraryPunch = true;
    // The rebuild entry belongs to a punch made by a form tool, so these two cases turn the hem
    // into type 3; libraryPunch is already set. The answer has to be queued before the menu runs,
    // because the question opens while the picked command is still being handled. Answering no
    // must leave the call log empty.
    if (c.answer != 0) {
      feature.type = 3;
      mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) { ctx.End(c.answer); });
    }
    SheetMetal::FeatureItem row(nullptr, nullptr, &feature, scope.Module());
    // Cleared after the row is built, so the log holds only what the picked entry does.
    Calls().clear();
    ShowMenuPickingText(row, scope.Module(), kSheetMetalRowIds, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.what;
  }
}

TEST(SheetMetalFeatureItem, CaptionImageTooltipAndTypedValue) {
  RowScope scope;
  SheetMetalBodyFixture f;
  // The feature is "Louver1" and its tool "louver1", so the comparison of the two names has to
  // ignore case for the warning image to appear.
  FakeFeature punch(3, u"Louver1", &f.body);
  punch.tool = u"louver1";
  punch.operationName = u"Lance";
  SheetMetal::FeatureItem row(nullptr, nullptr, &punch, scope.Module());
  CString text;
  row.GetDisplayName(text);
  EXPECT_EQ(U8(text), "Louver1 - Lance");
  // Named as its tool, with an operation that does not start the tool's name: priced by a guess.
  EXPECT_EQ(U8(row.GetImageName()), "WarningImage");
  // "lou" is the beginning of the tool's name "louver1", so the operation counts as a proper match
  // and the ordinary punch image returns.
  punch.operationName = u"lou";
  EXPECT_EQ(U8(row.GetImageName()), "PunchFeatureImage");
  punch.tool = u"Louver tool";
  EXPECT_EQ(U8(row.GetToolTip(1)), "The punch is named after its form tool; its operation was chosen by the tool's name.");
  EXPECT_EQ(U8(row.GetToolTip(3)), "2 x 1.25");
  // Locking empties the cost tooltip, which read "2 x 1.25" just before, and turns off both value
  // editing and renaming.
  f.body.locked = true;
  EXPECT_EQ(U8(row.GetToolTip(3)), "");
  EXPECT_FALSE(row.IsValueEditable());
  EXPECT_FALSE(row.CanRename());
  // A missing cost brings the warning back even though the operation's name still fits the tool.
  punch.missing = true;
  EXPECT_EQ(U8(row.GetImageName()), "WarningImage");

  Calls().clear();
  // The lock is lifted first, so the silence of the first SetValue can only come from comparing
  // values. 2.5 + 5e-9 counts as the value already there and makes no call, while 4.0 is a real
  // change and is stored.
  f.body.locked = false;
  row.SetValue(2.5 + 5e-9);
  row.SetValue(4.0);
  EXPECT_EQ(Joined(), "feature.SetUserCost(4)");

  // The cross break has no template price, so its user cost decides: not listed without one,
  // listed with 3.0. The bend below has the same user cost and no price either, yet is not listed,
  // so the feature's type counts as well.
  FakeFeature crossBreak(5, u"Cross", &f.body);
  crossBreak.priced = false;
  EXPECT_FALSE(SheetMetal::IsListedAsCustomCost(&crossBreak));
  crossBreak.userCost = 3.0;
  EXPECT_TRUE(SheetMetal::IsListedAsCustomCost(&crossBreak));
  FakeFeature bend(1, u"Bend", &f.body);
  bend.priced = false;
  bend.userCost = 3.0;
  EXPECT_FALSE(SheetMetal::IsListedAsCustomCost(&bend));
}

// Dropping on "no cost assigned" stores a user cost of 0, and dropping back on the row's own sort
// of folder stores -1, which clears it. No drop touches the operation.
TEST(SheetMetalDrag, FeaturesAndCutPathsMoveBetweenTheirFolderAndNoCostAssigned) {
  RowScope scope;
  // The folders are shared by all the cases and must be declared before the table, which keeps
  // pointers to them. The rows only receive a folder as their parent and are not added to it.
  SheetMetal::BendsFolder bends(u"Bends", scope.Module());
  SheetMetal::LibraryFeaturesFolder library(u"Library Features", scope.Module());
  SheetMetal::CutPathesFolder cuts(u"Cut Paths", scope.Module(), nullptr);
  SheetMetal::NoCostAssignedFolder noCost(u"No Cost Assigned", scope.Module());
  SheetMetal::SetupCostFolder setups(u"Setup Costs", scope.Module());
  struct Case {
    const char* what;
    int32_t type;  // 4: a cut path
    TreeViewNode* parent;
    TreeViewNode* target;
    // The two answers are separate. A row's own folder is accepted by CanDropOn, but DropOn
    // returns false and calls nothing. For a locked body CanDropOn refuses, while DropOn does not
    // look at the lock and still sets the cost, so a caller must ask CanDropOn first.
    bool locked, canDrop, dropped;
    const char* calls;
  } cases[] = {
      {"bend to no cost", 1, &bends, &noCost, false, true, true, "feature.SetUserCost(0)"},
      {"bend back", 1, &noCost, &bends, false, true, true, "feature.SetUserCost(-1)"},
      {"bend onto its own folder", 1, &bends, &bends, false, true, false, ""},
      {"hem to library", 2, &bends, &library, false, false, false, ""},
      {"punch to no cost", 3, &library, &noCost, false, true, true, "feature.SetUserCost(0)"},
      {"punch back", 3, &noCost, &library, false, true, true, "feature.SetUserCost(-1)"},
      {"punch to bends", 3, &library, &bends, false, false, false, ""},
      {"fillet anywhere", 9, &noCost, &bends, false, false, false, ""},
      {"locked bend", 1, &bends, &noCost, true, false, true, "feature.SetUserCost(0)"},
      {"cut path to no cost", 4, &cuts, &noCost, false, true, true, "cut.SetUserCost(0)"},
      {"cut path back", 4, &noCost, &cuts, false, true, true, "cut.SetUserCost(-1)"},
      {"cut path onto its own folder", 4, &cuts, &cuts, false, true, false, ""},
      {"cut path to setups", 4, &cuts, &setups, false, false, false, ""},
      {"locked cut path", 4, &cuts, &noCost, true, false, true, "cut.SetUserCost(0)"},
  };
  for (const Case& c : cases) {
    SheetMetalBodyFixture f;
    f.body.locked = c.locked;
    FakeFeature feature(c.type, u"F", &f.body);
    FakeCutPath cutPath(&f.body);
    // Declared after the body, the feature and the cut path, so the row is destroyed before the
    // objects it points to.
    std::unique_ptr<TreeViewNode> row;
    if (c.type == 4) row = std::make_unique<SheetMetal::CutPathItem>(nullptr, c.parent, &cutPath, scope.Module());
    else row = std::make_unique<SheetMetal::FeatureItem>(nullptr, c.parent, &feature, scope.Module());
    Calls().clear();
    // The tree asks first and drops only what it may; the row's own answer is checked as well.
    EXPECT_EQ(row->CanDropOn(c.target), c.canDrop) << c.what;
    EXPECT_EQ(row->DropOn(c.target), c.dropped) << c.what;
    EXPECT_EQ(Joined(), c.calls) << c.what;
  }
}

// The first part compares menus over the cost flags; the second drives one row through picks,
// typed values, caption, time and image, clearing the call log between steps where calls have
// piled up.
TEST(SheetMetalCutPathItem, MenuValueEntryAndPickedEntries) {
  RowScope scope;
  const std::vector<unsigned> ids = kSheetMetalRowIds;
  struct Case {
    const char* what;
    bool userCost, shown, locked;
    const char* menu;
  } cases[] = {
      {"priced cuts only", false, true, false, "Laser [$4.00]* - 3010 3038"},
      {"with a user cost", true, true, false, "Laser [$4.00]* - 3021 3022 3038"},
      {"hidden costs", true, false, false, "Laser* 3022"},
      {"locked", true, true, true, "Laser* - 3022"},
  };
  for (const Case& c : cases) {
    SheetMetalBodyFixture f;
    f.body.costing->show = c.shown;
    f.body.locked = c.locked;
    FakeCutPath cutPath(&f.body);
    // Operation 51 is Laser, which puts the check there. Plasma is a cutting operation too, but
    // its price of 0 keeps it out of each of these menus.
    cutPath.operationId = 51;
    if (c.userCost) cutPath.userCost = 2.0;
    SheetMetal::CutPathItem row(nullptr, nullptr, &cutPath, scope.Module());
    EXPECT_EQ(ShowMenu(row, scope.Module(), ids), c.menu) << c.what;
  }

  SheetMetalBodyFixture f;
  FakeCutPath cutPath(&f.body);
  SheetMetal::CutPathItem row(nullptr, nullptr, &cutPath, scope.Module());
  Calls().clear();
  // A cut path takes an operation with fewer calls than a feature does: there is no user-selected
  // mark and no custom cost rule to set.
  ShowMenuPickingText(row, scope.Module(), ids, u"Laser [$4.00]");
  EXPECT_EQ(Joined(), "cut.SetUserCost(-1) cut.SetOperationId(51) cut.RequestRecalculate");
  Calls().clear();
  // Setting to zero through the menu also clears the extra cost, which typing a 0 further down
  // does not do. Both clear the cutting time.
  ShowMenu(row, scope.Module(), ids, 3038);
  EXPECT_EQ(Joined(), "cut.SetUserCost(0) cut.ClearExtraCost cut.ClearCutTime cut.RequestRecalculate");

  // A typed value is stored only when it differs; below 1e-8 the cutting time goes too.
  cutPath.userCost = -1.0;
  Calls().clear();
  // Without a user cost the typed value is compared with the calculated one. The difference of
  // 5e-9 is below the tolerance, so nothing is stored, and the value is far from zero, so the
  // cutting time stays.
  row.SetValue(3.2 + 5e-9);
  EXPECT_EQ(Joined(), "");
  // The user cost is already 0, so typing 0 stores nothing, but the time is still cleared: the two
  // decisions are independent. The log was just found empty and needs no clearing before this
  // step.
  cutPath.userCost = 0.0;
  row.SetValue(0.0);
  EXPECT_EQ(Joined(), "cut.ClearCutTime");
  Calls().clear();
  cutPath.userCost = -1.0;
  row.SetValue(0.0);
  EXPECT_EQ(Joined(), "cut.SetUserCost(0) cut.ClearCutTime");

  CString text;
  row.GetDisplayName(text);
  EXPECT_EQ(U8(text), "Outline1 - Laser");
  double minutes = 0.0;
  row.GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 1.5);
  cutPath.missing = true;
  EXPECT_EQ(U8(row.GetImageName()), "WarningImage");
  // One price query per cutting row of the template.
  f.body.costing->priceQueries = 0;
  // Laser and Plasma are both asked for their price, giving two queries, and only Laser becomes an
  // entry because Plasma's answer is 0.
  EXPECT_EQ(row.CollectOperationEntries().size(), 1u);
  EXPECT_EQ(f.body.costing->priceQueries, 2);
}

// 3008 and 3025, which open the definition page and remove the operation, appear only for an
// operation that is neither from the template nor read-only, and only while the body is unlocked.
TEST(SheetMetalCustomOperationItem, MenuLockAndRemovalFromTheBody) {
  RowScope scope;
  struct Case {
    const char* what;
    bool userCost, locked, fromTemplate, readOnly, userDefined, shown;
    const char* menu;
  } cases[] = {
      {"user's operation", false, false, false, false, false, true, "3010 - 3008 3025"},
      {"with a user cost", true, false, false, false, false, true, "3021 3022 - 3008 3025"},
      {"from the template", false, false, true, false, false, true, "3010"},
      {"made by a rule", false, false, false, true, false, true, "3010"},
      {"hidden costs, the user's definition", false, false, true, false, true, false, "3010"},
      {"hidden costs", true, false, true, false, false, false, "3022"},
      {"locked", true, true, true, false, false, true, "3022"},
  };
  for (const Case& c : cases) {
    SheetMetalBodyFixture f;
    f.body.locked = c.locked;
    f.body.costing->show = c.shown;
    FakeCustomOperation operation(2, u"Grind");
    operation.owner = &f.body;
    operation.fromTemplate = c.fromTemplate;
    operation.readOnly = c.readOnly;
    // With costs hidden this flag decides whether a value can still be edited: the user's own
    // definition keeps 3010, while the other hidden case is left with 3022 alone.
    operation.userDefined = c.userDefined;
    if (c.userCost) operation.userCost = 1.0;
    SheetMetal::CustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
    EXPECT_EQ(ShowMenu(row, scope.Module(), kSheetMetalRowIds), c.menu) << c.what;
    EXPECT_EQ(row.IsValueEditable(), !c.locked) << c.what;
    EXPECT_EQ(U8(row.GetToolTip(3)), c.locked ? "" : "3 faces x 2.00") << c.what;
  }

  SheetMetalBodyFixture f;
  FakeCustomOperation operation(7, u"Grind");
  operation.owner = &f.body;
  SheetMetal::CustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
  CString text;
  row.GetDisplayName(text);
  EXPECT_EQ(U8(text), "Grind - Per Volume");
  EXPECT_EQ(U8(row.GetImageName()), "VolumeCustomOperation");
  SheetMetal::NoCostAssignedFolder noCost(u"No Cost Assigned", scope.Module());
  // This row accepts the folder, but DropOn returns false, unlike a feature or cut path, for which
  // the same drop sets the cost to 0.
  EXPECT_TRUE(row.CanDropOn(&noCost));
  EXPECT_FALSE(row.DropOn(&noCost));
  Calls().clear();
  ShowMenu(row, scope.Module(), kSheetMetalRowIds, 3008);
  EXPECT_EQ(Joined(), "project.ShowCustomOperationPage(0)");
  Calls().clear();
  ShowMenu(row, scope.Module(), kSheetMetalRowIds, 3025);
  EXPECT_EQ(Joined(), "body.RemoveCustomOperation body.Recalculate(1)");
  // The row outlives the operation it stood for. Each of these calls must cope with that, and
  // since the log is not cleared after the removal, finding the same text at the end proves that
  // none of them reached the engine again.
  row.GetDisplayName(text);
  row.GetValueText(text);
  row.GetToolTip(3);
  row.SetValue(2.0);
  row.SelectInModel();
  ShowMenu(row, scope.Module(), kSheetMetalRowIds);
  EXPECT_EQ(Joined(), "body.RemoveCustomOperation body.Recalculate(1)");
}

// Setups take their lock, currency and show flag from the current part, not from the body, so each
// case puts a part into the project. Kinds 7 and 10 can be removed (3028), and kind 8 can be set
// to zero instead (3038).
TEST(SheetMetalSetupCostItem, MenuByKindUserCostAndPartWideLock) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t kind;
    bool userCost, shown, locked;
    const char* menu;
  } cases[] = {
      {"user setup", 7, false, true, false, "3010 3028"},
      {"template setup with a user cost", 10, true, true, false, "3021 3022 3028"},
      {"feature setup", 8, false, true, false, "3010 3038"},
      {"locked template setup", 10, true, true, true, "3028"},
      {"locked feature setup", 8, true, true, true, ""},
      {"hidden costs", 8, true, false, false, "3022"},
  };
  for (const Case& c : cases) {
    SheetMetalBodyFixture f;
    FakeConfig configuration;
    FakePart part;
    part.configuration = &configuration;
    configuration.activeBody = &f.body;
    // Under the lock a user cost on a setup can no longer be reset: 3022 is gone, unlike on a
    // locked feature, cut path or custom operation. Removing a template setup stays possible.
    part.costLocked = c.locked;
    part.currency = u"USD";
    part.show = c.shown;
    scope.Project().part = &part;
    FakeSetup setup(c.kind, u"Fixture", 25.0);
    if (c.userCost) setup.userCost = 5.0;
    SheetMetal::SetupCostItem row(nullptr, nullptr, &setup, scope.Module());
    EXPECT_EQ(ShowMenu(row, scope.Module(), kSheetMetalRowIds), c.menu) << c.what;
    EXPECT_EQ(row.IsValueEditable(), !c.locked) << c.what;
    EXPECT_EQ(row.CanRename(), c.kind == 7 && !c.locked) << c.what;
    // The user's own setup never shows the override mark.
    EXPECT_EQ(row.IsValueOverridden(), c.userCost && c.kind != 7) << c.what;
    // The part lives only for this pass of the loop, while the project lives as long as the scope,
    // so the pointer is taken out before the part is destroyed.
    scope.Project().part = nullptr;
  }
}

TEST(SheetMetalSetupCostItem, CommandsRecalculateTheActiveBodyAndARemovedSetupIsNeverTouchedAgain) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t kind;
    unsigned pick;
    const char* calls;
  } cases[] = {
      {"reset", 10, 3022, "setup.SetUserCost(-1) body.Recalculate(1)"},
      {"zero", 8, 3038, "setup.SetUserCost(0) body.Recalculate(1)"},
      {"remove a template setup", 10, 3028, "body.RemoveSetup body.Recalculate(1)"},
      {"remove a user setup", 7, 3028, "body.RemoveLocalSetup body.Recalculate(1)"},
  };
  for (const Case& c : cases) {
    SheetMetalBodyFixture f;
    FakeConfig configuration;
    FakePart part;
    part.configuration = &configuration;
    configuration.activeBody = &f.body;
    scope.Project().part = &part;
    FakeSetup setup(c.kind, u"Fixture", 25.0);
    // 3022 is offered only when there is a user cost, so the reset case needs one. The set-to-zero
    // case starts from -1, where 3038 is in the menu.
    setup.userCost = c.kind == 8 ? -1.0 : 5.0;
    SheetMetal::SetupCostItem row(nullptr, nullptr, &setup, scope.Module());
    Calls().clear();
    const std::string menu = ShowMenu(row, scope.Module(), kSheetMetalRowIds, c.pick);
    // The setup is changed or removed first and the active body recalculated afterwards, so the
    // new total already reflects the change. Kind 7 goes through RemoveLocalSetup and kind 10
    // through RemoveSetup.
    EXPECT_EQ(Joined(), c.calls) << c.what << ": " << menu;
    CString text;
    // These calls have no expectations of their own; they pass by returning. After a removal the
    // row has to answer them without its setup.
    row.GetName(text);
    row.GetValueText(text);
    row.GetToolTip(3);
    row.SetValue(3.0);
    double minutes = 0.0;
    row.GetTime(minutes);
    ShowMenu(row, scope.Module(), kSheetMetalRowIds);
    scope.Project().part = nullptr;
  }

  // Drops: onto the setup folder allowed and without effect, onto "no cost assigned" a user cost of 0.
  SheetMetal::SetupCostFolder setups(u"Setup Costs", scope.Module());
  SheetMetal::NoCostAssignedFolder noCost(u"No Cost Assigned", scope.Module());
  FakeSetup setup(10, u"Fixture", 25.0);
  SheetMetal::SetupCostItem row(nullptr, &setups, &setup, scope.Module());
  Calls().clear();
  EXPECT_TRUE(row.CanDropOn(&setups));
  EXPECT_FALSE(row.DropOn(&setups));
  EXPECT_TRUE(row.CanDropOn(&noCost));
  // No part is current here, as the loop took the last one out, so the drop records the user cost
  // and no recalculation.
  EXPECT_TRUE(row.DropOn(&noCost));
  EXPECT_EQ(Joined(), "setup.SetUserCost(0)");
  // Without a current part the commands change the setup and nothing else.
  scope.Project().part = nullptr;
  Calls().clear();
  row.ResetCost();
  // Removing goes through the active body, which cannot be found without a part, so this adds
  // nothing to the log. The only entry comes from the reset.
  row.RemoveSetup();
  EXPECT_EQ(Joined(), "setup.SetUserCost(-1)");
}
