// The assembly rows: part values and in-place edits, the cost-source submenu and its check mark, the
// purchased cost dialog, tooltips, nested parts through their representative, sub-assemblies (value
// priority, the in-place edit, covering over three levels) and the assembly folders.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "AssemblyFolders.h"
#include "BodyFolders.h"
#include "CustomPartItems.h"
#include "FormulaTexts.h"
#include "NestedItems.h"
#include "PartItem.h"
#include "RowSupport.h"
#include "RowTestSupport.h"
#include "mvcEventMenu.h"

using namespace rowtest;
using namespace Weldment;

namespace assemblyrowstest {

// Rows are built over fake parts and assemblies, driven through the methods the tree calls, and
// checked by comparing the fakes' call log with an exact string, which pins both the calls and
// their order. RowScope is created first, because fixtures and rows take the project and the
// language module from it. The log read by Joined() grows until Calls().clear(), so a later check
// either clears it or expects the earlier calls as well. Menus come back as text: ids in menu
// order, brackets around a submenu's entries, a star after a checked one. Dialogs and message
// boxes are scripted with ModalRunner::Expect before the call that opens them.
const std::vector<unsigned> kPartIds = {3013, 3014, 3021, 3022, 3026, 3218, 3220, 3240, 3250,
                                        3251, 3257, 3261, 3262, 3263, 3266, 3270, 3040};

// An assembly of the project with one part of `count` instances.
struct AssemblyFixture {
  // The project is pointed at this fixture's own assembly, so rows that look up the project
  // assembly need the fixture alive. A second fixture on the same scope takes the first one's
  // place.
  explicit AssemblyFixture(RowScope& scope, int count = 4) {
    scope.Project().assembly = &assembly;
    assembly.AddPart(part, count);
    part.configuration = &configuration;
    // The cost of one instance: with the default count of 4 the part's row shows 40.
    part.cost = 10.0;
  }
  FakeAssembly assembly;
  FakePart part;
  FakeConfig configuration;
};

// With pick 0 the menu is only read. Another id also runs that entry's command, and the text
// returned is still the whole menu.
std::string MenuOf(TreeViewNode& row, HMODULE module, unsigned pick = 0) { return ShowMenu(row, module, kPartIds, pick); }

// Queues the answer for the next dialog, so it must come before the command that opens it. The
// callback keeps the pointer `typed`, not a copy: pass a string literal.
void AnswerValueDialog(const char16_t* typed, int button = IDOK) {
  mrv::mfc::ModalRunner::Expect([typed, button](mrv::mfc::ModalContext& ctx) {
    ctx.SetItemText(3187, typed);
    // A click goes through the dialog's own OK handling, which may refuse the text and stay open;
    // any other button ends the dialog directly.
    if (button == IDOK) ctx.Click(IDOK);
    else ctx.End(button);
  });
}

}  // namespace assemblyrowstest

using namespace assemblyrowstest;

// The count after a row's name reads as "%s (%d)" would show it: every digit in order, and a sign.
TEST(PartItem, NameCountReadsAsPrintfWouldShowIt) {
  struct Case {
    const char16_t* name;
    int count;
    const char* expected;
  };
  // INT_MIN is the hard case: its magnitude, 2147483648, does not fit an int, so a formatter that
  // simply negates the count would overflow. An empty name still gets the space before the
  // bracket.
  const Case cases[] = {{u"Part", 0, "Part (0)"},           {u"Part", 10, "Part (10)"},
                        {u"Gear", 1234567, "Gear (1234567)"}, {u"", -42, " (-42)"},
                        {u"x", INT_MIN, "x (-2147483648)"},   {u"x", INT_MAX, "x (2147483647)"}};
  for (const Case& c : cases) {
    CString text(c.name);
    mrv::tree::rows::AppendCount(text, c.count);
    EXPECT_EQ(U8(text), c.expected);
  }
}

TEST(PartItem, ValueIsAllInstancesAndAnEditStoresTheCostOfOne) {
  RowScope scope;
  AssemblyFixture f(scope);
  PartItem row(nullptr, &f.part, scope.Module());
  CString name, value;
  row.GetName(name);
  EXPECT_EQ(U8(name), "Part (4)");
  // 4 instances at 10 each.
  EXPECT_DOUBLE_EQ(row.GetValue(), 40.0);
  // The typed 100 is the total of the 4 instances, so 100 / 4 = 25 reaches the part. The text read
  // next multiplies back to 100, and its brackets and star mark a user value.
  row.SetValue(100.0);
  row.GetValueText(value);
  EXPECT_EQ(U8(value), "[$100.00*]");
  row.SetValue(-1.0);  // no division: -1 removes the user value
  EXPECT_EQ(Joined(), "Part.SetConfigurationCostValue(25) Part.SetConfigurationCostValue(-1)");

  // A purchased part shows its cost once.
  f.part.mode = 1;
  f.part.purchased = 30.0;
  f.part.cost = 30.0;
  // 30, not 4 * 30 = 120: in mode 1 the row does not multiply by the instance count.
  EXPECT_DOUBLE_EQ(row.GetValue(), 30.0);
  // Exclusion wins over the purchased cost, which is still set.
  f.part.excluded = true;
  EXPECT_DOUBLE_EQ(row.GetValue(), 0.0);

  // Back to mode 0 and included, so that the time is read in the ordinary state and not in the one
  // left by the checks above.
  f.part.mode = 0;
  f.part.excluded = false;
  FakeBody body;
  body.minutes = 2.5;
  body.count = 2;
  f.configuration.Add(body);
  double minutes = 0;
  row.GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 20.0);  // 4 instances of 2 bodies of 2.5 minutes
}

TEST(PartItem, CostSourceSubmenuOffersTheSourcesAndChecksTheOneInUse) {
  RowScope scope;
  const HMODULE module = scope.Module();
  struct Case {
    int32_t mode;
    int32_t source;
    double property;
    bool listed;
    bool ownData;
    const char* submenu;
  };
  // Mode 0 checks 3250 and mode 2 checks 3262, if that entry is there. In mode 1 the purchased
  // source decides: 2 checks 3251, 3 checks 3257, and 4 or -1 checks 3263. The entries themselves
  // follow the data: 3251 needs a property cost, 3257 a listed part, 3262 own data. A source whose
  // entry is absent leaves the submenu without a mark instead of moving it to another entry.
  const Case cases[] = {
      {0, -1, -1.0, false, false, "3250* 3263"},
      {2, -1, -1.0, false, true, "3250 3262* 3263"},
      {2, -1, -1.0, false, false, "3250 3263"},  // own costing not offered: nothing checked
      {1, 2, 12.0, false, false, "3250 3251* 3263"},
      {1, 2, -1.0, true, false, "3250 3257 3263"},  // the property cost disappeared: no mark
      {1, 3, -1.0, true, false, "3250 3257* 3263"},
      {1, 4, 12.0, true, false, "3250 3251 3263*"},
      {1, -1, -1.0, false, false, "3250 3263*"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps one case's part state out of the next.
    AssemblyFixture f(scope);
    f.part.mode = c.mode;
    f.part.purchasedSource = c.source;
    f.part.propertyCost = c.property;
    f.part.listed = c.listed;
    f.part.ownData = c.ownData;
    PartItem row(nullptr, &f.part, module);
    EXPECT_EQ(MenuOf(row, module), "3218 3026 3014 3261[" + std::string(c.submenu) + "] 3220")
        << c.mode << " " << c.source;
  }
  // An excluded part has neither the submenu nor 3220; a user value offers edit and removal.
  AssemblyFixture f(scope);
  // An excluded part is offered 3013 in place of 3014, and the configuration cost of 3 brings in
  // 3021 and 3022.
  f.part.excluded = true;
  f.part.configurationCost = 3.0;
  PartItem row(nullptr, &f.part, module);
  EXPECT_EQ(MenuOf(row, module), "3218 3021 3022 3013");
  // Picking a source hands it to the part.
  Calls().clear();
  // Entry 3250 sits in the submenu that exclusion hides. The same row offers it again, since the
  // menu is built from the part's state each time it is shown.
  f.part.excluded = false;
  MenuOf(row, module, 3250);
  EXPECT_EQ(Joined(), "Part.SetComponentCostSource(1)");
}

TEST(PartItem, PurchasedCostDialogEndsInTheEnteredCostThenItsSource) {
  RowScope scope;
  AssemblyFixture f(scope);
  PartItem row(nullptr, &f.part, scope.Module());
  AnswerValueDialog(u"12.5");
  MenuOf(row, scope.Module(), 3263);
  // The cost is stored before the source is switched to 4. The typed 12.5 goes through undivided,
  // unlike an in-place edit, which divides the total by the instances.
  EXPECT_EQ(Joined(), "Part.SetCustomCost(12.5,4) Part.SetComponentCostSource(4)");

  // Cancel, and a negative cost, change nothing: OK on "-7" says so (one message) and the dialog stays
  // open until cancelled.
  Calls().clear();
  // 7 would be a valid cost, so it is the button alone that discards it.
  AnswerValueDialog(u"7", IDCANCEL);
  MenuOf(row, scope.Module(), 3263);
  bool stayedOpen = false;
  // Two scripts are queued in the order the windows open: this one for the dialog, the next for
  // the message box that the OK click raises while this callback is still running.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    ctx.SetItemText(3187, u"-7");
    ctx.Click(IDOK);
    // Read after the message has been answered, so it tells whether the refused OK left the dialog
    // open.
    stayedOpen = ::IsWindowVisible(ctx.Window()) != FALSE;
    ctx.End(IDCANCEL);
  });
  CString message;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    message = ctx.Record().text;
    ctx.Answer(IDOK);
  });
  MenuOf(row, scope.Module(), 3263);
  // The log was cleared once before both attempts, so an empty string covers the cancelled 7 and
  // the refused -7.
  EXPECT_EQ(Joined(), "");
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(U8(message), "Part cost: please type a number, for example 12.50, from 0 to 1000000000. Nothing was changed.");
  // Nothing left in the queue proves that the message box really appeared and used its script.
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
}

TEST(PartItem, TooltipAndPictureTellUnitsThenCurrencyThenExclusionThenTheFormula) {
  RowScope scope;
  const HMODULE module = scope.Module();
  // Expected texts are loaded from the same language module as the row's, so the test checks which
  // text is chosen, not its wording.
  const auto text = [&](unsigned id) { return U8(mrv::tree::rows::LoadText(module, id)); };
  AssemblyFixture f(scope);
  f.assembly.currency = u"USD";
  f.assembly.units = 1;
  PartItem row(nullptr, &f.part, module);
  const struct {
    const char16_t* currency;
    int32_t units;
    bool excluded;
    double cost;
    std::string tooltip;
    const char* image;
  } cases[] = {
      {u"USD", 0, false, 10.0, text(3222), "WarningImage"},
      {u"EUR", 0, false, 10.0, text(3222), "WarningImage"},
      {u"EUR", 1, false, 10.0, text(3221), "WarningImage"},
      {u"usd", 1, true, 10.0, text(3121), "PartCustomOperation"},
      {u"usd", 1, false, 0.0, text(3141), "WarningImage"},
  };
  for (const auto& c : cases) {
    f.part.currency = c.currency;
    f.part.units = c.units;
    f.part.excluded = c.excluded;
    f.part.cost = c.cost;
    EXPECT_EQ(U8(row.GetToolTip(3)), c.tooltip);
    EXPECT_EQ(U8(row.GetImageName()), c.image);
  }
  // The last case left matching units and currency and no exclusion; only its zero cost stands
  // between the row and the formula.
  f.part.cost = 10.0;
  CString formula;
  // The total and the count, 40 over 4 instances, are what the row has to pass to the same
  // formatter.
  FormatPerUnitFormula(40.0, 4, formula);
  EXPECT_EQ(row.GetToolTip(3), formula);
}

TEST(PartItem, CommandsReachThePartAndTheAssembly) {
  RowScope scope;
  AssemblyFixture f(scope);
  FakePart twin(u"part");  // the same part listed again, another case
  f.assembly.AddPart(twin, 1);
  PartItem row(nullptr, &f.part, scope.Module());
  // The assembly marks its update, shows its page and selects the part there.
  MenuOf(row, scope.Module(), 3220);
  EXPECT_EQ(Joined(), "Assembly.ShowInPane(Part,0)");
  Calls().clear();
  MenuOf(row, scope.Module(), 3014);
  // The row's own part is marked first, with 1 as second argument. Then both parts of the name,
  // compared without case, are marked with 0. The assembly is recalculated once, after the last
  // mark.
  EXPECT_EQ(Joined(), "Part.SetInstanceMark(1,1) Part.SetInstanceMark(1,0) part.SetInstanceMark(1,0) assembly.Recalculate(1)");
  Calls().clear();
  MenuOf(row, scope.Module(), 3218);
  row.SelectInModel();
  EXPECT_EQ(Joined(), "Part.OpenPartDocument Assembly.SelectComponentByName(Part)");

  // Drops: onto the no-cost folder a user cost of 0 (the dialog recalculates after the whole drop); onto a
  // parts folder nothing.
  Calls().clear();
  PartsFolder parts(u"Parts", scope.Module());
  NoCostAssignedBodiesFolder noCost(u"No cost", scope.Module());
  row.SetParent(&parts);
  EXPECT_TRUE(row.CanDropOn(&parts));
  // The folder is an allowed target but the drop stores nothing, and false tells the tree that
  // there is nothing to recalculate.
  EXPECT_FALSE(row.DropOn(&parts));
  // Stored only: the tree's dialog costs the assembly once after the whole drop.
  EXPECT_TRUE(row.DropOn(&noCost));
  EXPECT_EQ(Joined(), "Part.SetConfigurationCostValue(0)");
}

TEST(NestedPartItem, CountsByTheGroupingFlagsAndCostsThroughTheRepresentative) {
  RowScope scope;
  FakeAssembly top(u"Top"), sub(u"Sub");
  scope.Project().assembly = &top;
  FakePart nested(u"Bolt"), representative(u"Bolt");
  FakeConfig configuration;
  representative.configuration = &configuration;
  representative.cost = 2.5;
  top.representatives["Bolt"] = &representative;
  sub.AddPart(nested, 2);
  // Different from the 2 instances added above, so the result shows which of the two counts was
  // used.
  sub.byNameCount = 6;
  NestedPartItem row(&sub, nullptr, &nested, scope.Module());
  const struct {
    bool topSame, topNested, subSame;
    // The count by name, 6, applies when the sub-assembly groups same parts, or when the top
    // assembly groups same parts and includes nested ones. The top assembly's first flag alone is
    // not enough and leaves 2.
    int count;
  } cases[] = {
      {false, false, false, 2}, {true, false, false, 2}, {true, true, false, 6}, {false, false, true, 6},
  };
  for (const auto& c : cases) {
    top.sameParts = c.topSame;
    top.nestedParts = c.topNested;
    sub.sameParts = c.subSame;
    EXPECT_EQ(row.GetInstanceCount(), c.count);
    // The 2.5 is set only on the representative, so a value of 5 or 15 shows that the cost was
    // taken from there.
    EXPECT_DOUBLE_EQ(row.GetValue(), 2.5 * c.count);
  }
  EXPECT_FALSE(row.IsValueEditable());
  // An edit that arrives although the row is not editable must leave no call behind.
  row.SetValue(99.0);
  EXPECT_EQ(Joined(), "");
  // The cost source goes to the representative.
  MenuOf(row, scope.Module(), 3250);
  EXPECT_EQ(Joined(), "Bolt.SetComponentCostSource(1)");
  EXPECT_EQ(row.GetConfigurationId(), 7);
}

TEST(NestedPartItem, PurchasedCostEntriesFollowWhetherThePartHasOne) {
  RowScope scope;
  FakeAssembly top(u"Top"), sub(u"Sub");
  scope.Project().assembly = &top;
  FakePart part(u"Bolt");
  sub.AddPart(part, 2);
  NestedPartItem row(&sub, nullptr, &part, scope.Module());
  const std::vector<unsigned> ids = {3237, 3238, 3239};
  for (const bool listed : {false, true}) {
    part.listed = listed;
    std::string seen;
    // The first pass only reads the menu; the second also picks 3239, so the calls checked at the
    // end come from that pass alone.
    ReadMenu(seen, scope.Module(), ids, listed ? 3239 : 0);
    treetest::TreeFrame owner(120, 60);
    mvcEventMenu menu;
    // The entries are added to a menu made here, which tests AddCostCommands apart from the rest
    // of the row's context menu.
    row.AddCostCommands(menu, owner.tree, CPoint(3, 3));
    menu.Track(owner.tree, CPoint(3, 3));
    EXPECT_EQ(seen, listed ? "3238 3239" : "3237");
  }
  // The removal is the nested row's own: every part of the name back to the template.
  EXPECT_EQ(Joined(), "Bolt.SetCustomCost(-1,-1) Bolt.SetCostingMode(2) assembly.Recalculate(1)");
}

TEST(NestedPartItem, CoveredPartIsDisabledAndHasNoMenu) {
  RowScope scope;
  FakeAssembly top, sub;
  scope.Project().assembly = &top;
  FakePart part;
  part.covered = true;
  NestedPartItem row(&sub, nullptr, &part, scope.Module());
  EXPECT_FALSE(row.IsEnabled());
  treetest::TreeFrame owner(120, 60);
  CPoint point;
  row.ShowContextMenu(owner.tree, &point);  // no script queued: any tracked menu would fail the test
  EXPECT_TRUE(mrv::ui::PopupMenuScript::History().empty());
  // A covered part explains itself with the same text, 3121, as an excluded one.
  EXPECT_EQ(U8(row.GetToolTip(3)), U8(mrv::tree::rows::LoadText(scope.Module(), 3121)));

  // Excluded with value 0: its picture, and a menu of 3013 and 3220 only.
  part.covered = false;
  part.excluded = true;
  NestedPartItem excluded(&sub, nullptr, &part, scope.Module());
  EXPECT_EQ(U8(excluded.GetImageName()), "ExcludedPart");
  EXPECT_EQ(MenuOf(excluded, scope.Module()), "3013 3220");
}

TEST(NestedAssemblyItem, ValueTakesEnteredThenPropertyThenListedThenComputedTimesTheCount) {
  RowScope scope;
  FakeAssembly top(u"Top"), sub(u"Gear");
  scope.Project().assembly = &top;
  top.AddSub(sub, 2);
  sub.cost = 7.0;
  NestedAssemblyItem row(&top, &sub, scope.Module());
  const struct {
    int32_t mode;
    double entered, property, listed;
    double value;
    bool marked;
    const char* image;
  } cases[] = {
      {1, 50.0, 30.0, 20.0, 100.0, true, "PurchasedAssembly"},
      {1, -1.0, 30.0, 20.0, 60.0, true, "PurchasedAssembly"},
      {1, -1.0, 0.0, 20.0, 40.0, true, "PurchasedAssembly"},
      {0, 50.0, 30.0, 20.0, 14.0, false, "AssemblyCustomOperation"},
      {2, -1.0, 0.0, 0.0, 14.0, false, "AssemblyCustomOperation"},
  };
  for (const auto& c : cases) {
    sub.mode = c.mode;
    sub.componentCosts = {{AssemblyCostEntered, c.entered}, {AssemblyCostProperty, c.property},
                          {AssemblyCostPurchasedTable, c.listed}};
    EXPECT_DOUBLE_EQ(row.GetValue(), c.value);
    EXPECT_EQ(row.IsValueOverridden(), c.marked);
    EXPECT_EQ(U8(row.GetImageName()), c.image);
  }
  CString name;
  row.GetName(name);
  // A sub-assembly's count follows its name without the space that a part's row puts there.
  EXPECT_EQ(U8(name), "Gear(2)");
}

TEST(NestedAssemblyItem, EditedValueIsTheTotalSoConfirmingItUnchangedKeepsTheCost) {
  RowScope scope;
  FakeAssembly top(u"Top"), sub(u"Gear");
  scope.Project().assembly = &top;
  top.AddSub(sub, 2);
  sub.mode = 1;
  sub.componentCosts = {{AssemblyCostEntered, 50.0}};
  NestedAssemblyItem row(&top, &sub, scope.Module());
  EXPECT_DOUBLE_EQ(row.GetValue(), 100.0);
  CString edit;
  row.GetEditText(edit);
  // The edit text is parsed back as the tree would do on confirming. It holds the total, 100, and
  // SetValue divides it by the 2 instances; storing it undivided would double the shown value to
  // 200 on each confirmation.
  row.SetValue(scope.bridge.units->ParseNumber(edit));
  EXPECT_DOUBLE_EQ(row.GetValue(), 100.0);
  EXPECT_DOUBLE_EQ(sub.GetComponentCost(AssemblyCostEntered), 50.0);
  row.SetValue(300.0);
  // 300 / 2 instances.
  EXPECT_DOUBLE_EQ(sub.GetComponentCost(AssemblyCostEntered), 150.0);
  EXPECT_EQ(sub.mode, 1);
}

TEST(NestedAssemblyItem, ExcludingCoversEveryLevelBelowAndIncludingUncoversIt) {
  RowScope scope;
  FakeAssembly top(u"Top"), a(u"A"), b(u"B");
  FakePart pa(u"PA"), pb(u"PB");
  scope.Project().assembly = &top;
  // Three levels: `a` holds the part `pa` and the sub-assembly `b`, which holds `pb`, so covering
  // has to descend past the direct children to reach `pb`.
  top.AddSub(a, 1);
  a.AddSub(b, 2);
  a.AddPart(pa, 1);
  b.AddPart(pb, 3);
  NestedAssemblyItem row(&top, &a, scope.Module());
  EXPECT_FALSE(pa.covered);
  MenuOf(row, scope.Module(), 3014);
  EXPECT_TRUE(a.GetExclusionFlag());
  EXPECT_TRUE(pa.covered && pb.covered && b.covered);
  // The excluded sub-assembly carries only its own exclusion flag. Covered is kept for what lies
  // below it, which is how the two states stay apart.
  EXPECT_FALSE(a.covered);
  // One recalculation for the whole cascade, not one for each level.
  EXPECT_EQ(Joined(), "assembly.Recalculate(1)");

  // A row made now for the excluded sub-assembly covers on its own; the rows below it are disabled.
  NestedAssemblyItem again(&top, &a, scope.Module());
  NestedAssemblyItem below(&a, &b, scope.Module());
  NestedPartItem part(&b, nullptr, &pb, scope.Module());
  EXPECT_FALSE(below.IsEnabled());
  EXPECT_FALSE(part.IsEnabled());
  EXPECT_TRUE(again.IsMarked());
  EXPECT_EQ(U8(again.GetImageName()), "ExcludedAssembly");
  EXPECT_EQ(MenuOf(again, scope.Module()), "3013");

  MenuOf(again, scope.Module(), 3013);
  // Including again has to clear the mark at every level that excluding set it.
  EXPECT_FALSE(pa.covered || pb.covered || b.covered);
  EXPECT_FALSE(a.GetExclusionFlag());
}

TEST(NestedAssemblyItem, CostSourceSubmenuChecksTheSourceInUse) {
  RowScope scope;
  FakeAssembly top(u"Top"), sub(u"Gear");
  scope.Project().assembly = &top;
  top.AddSub(sub, 1);
  const struct {
    int32_t mode;
    double entered, property, listed;
    const char* menu;
  } cases[] = {
      {0, -1.0, 0.0, 0.0, "3218 3014 3266[3250* 3263] 3240"},
      {2, -1.0, 5.0, 0.0, "3218 3014 3266[3250* 3251 3263] 3240"},
      {1, -1.0, 5.0, 0.0, "3014 3266[3250 3251* 3263] 3240"},
      {1, -1.0, 0.0, 4.0, "3014 3266[3250 3257* 3263] 3240"},
      {1, 9.0, 5.0, 0.0, "3014 3266[3250 3251 3263*] 3240"},
  };
  for (const auto& c : cases) {
    sub.mode = c.mode;
    sub.componentCosts = {{AssemblyCostEntered, c.entered}, {AssemblyCostProperty, c.property},
                          {AssemblyCostPurchasedTable, c.listed}};
    NestedAssemblyItem row(&top, &sub, scope.Module());
    EXPECT_EQ(MenuOf(row, scope.Module()), c.menu);
  }
  // Picking the property cost makes every sub-assembly of the name purchased at it.
  Calls().clear();
  // Starting from mode 0 makes the switch to purchased show up in the log.
  sub.mode = 0;
  sub.componentCosts = {{AssemblyCostProperty, 5.0}};
  NestedAssemblyItem row(&top, &sub, scope.Module());
  MenuOf(row, scope.Module(), 3251);
  // The mode changes before the property's cost of 5 is stored, and the assembly is recalculated
  // only after both.
  EXPECT_EQ(Joined(), "Gear.SetCostingMode(1) Gear.SetComponentCost(5,2) assembly.Recalculate(1)");
}

TEST(CustomPartItem, EditStoresTheEnteredCostOfOneAndPartshelfPartsKeepTheirSource) {
  RowScope scope;
  AssemblyFixture f(scope, 3);
  f.part.mode = 1;
  f.part.cost = 10.0;
  CustomPartItem row(nullptr, &f.part, scope.Module());
  row.SetValue(30.0);
  // 30 is the total of 3 instances, so 10 is stored for one.
  EXPECT_EQ(Joined(), "Part.SetEnteredCost(10)");
  // The entered 10 equals the part's cost and still counts as overridden: having an entered cost
  // decides, not a difference in value.
  EXPECT_TRUE(row.IsValueOverridden());
  EXPECT_EQ(MenuOf(row, scope.Module()), "3021 3022 3014 3261[3250 3263*] 3220");
  Calls().clear();
  MenuOf(row, scope.Module(), 3022);
  // -1 removes the entered cost, and unlike the edit above the menu command recalculates the
  // assembly itself.
  EXPECT_EQ(Joined(), "Part.SetEnteredCost(-1) assembly.Recalculate(1)");
  f.part.partshelf = true;
  f.part.ownData = true;
  // A Partshelf part is offered neither 3250 nor, despite its own data, 3262. Entries 3021 and
  // 3022 are gone because the entered cost was removed just before.
  EXPECT_EQ(MenuOf(row, scope.Module()), "3026 3014 3261[3263*] 3220");
  EXPECT_EQ(U8(row.GetImageName()), "PartshelfPart");

  // Onto the no-cost folder: an entered cost of 0; onto the Partshelf folder: nothing.
  Calls().clear();
  PartshelfPartsFolder shelf(u"Shelf", scope.Module());
  NoCostAssignedBodiesFolder noCost(u"No cost", scope.Module());
  EXPECT_TRUE(row.CanDropOn(&shelf));
  // As with the part row, an accepted target may still store nothing; false keeps the tree from
  // recalculating.
  EXPECT_FALSE(row.DropOn(&shelf));
  EXPECT_TRUE(row.DropOn(&noCost));
  EXPECT_EQ(Joined(), "Part.SetEnteredCost(0)");
}

TEST(NoCostPartItem, IncludingAPartWithoutCostRecostsItBeforeTheAssembly) {
  RowScope scope;
  AssemblyFixture f(scope);
  f.part.cost = 0.0;
  f.part.excluded = true;
  NoCostPartItem row(nullptr, &f.part, scope.Module());
  EXPECT_EQ(MenuOf(row, scope.Module(), 3013), "3013 3220");
  // The part is recomputed between its two instance marks, and the assembly comes last so that its
  // total takes in the new cost.
  EXPECT_EQ(Joined(),
            "Part.SetInstanceMark(0,1) Part.RecomputeWith(1,1) Part.SetInstanceMark(0,0) assembly.Recalculate(1)");
  // A row without a part must answer neutral values instead of reaching through the null pointer.
  NoCostPartItem empty(nullptr, nullptr, scope.Module());
  EXPECT_EQ(U8(empty.GetImageName()), "OtherBody");
  EXPECT_EQ(empty.GetValue(), 0.0);
}

TEST(PartsFolder, CaptionCountsThePartRowsInstancesOnly) {
  RowScope scope;
  FakeAssembly assembly;
  scope.Project().assembly = &assembly;
  FakePart a(u"A"), b(u"B"), c(u"C");
  assembly.AddPart(a, 3);
  assembly.AddPart(b, 1);
  assembly.AddPart(c, 5);
  PartsFolder folder(u"Parts", scope.Module());
  CString caption;
  folder.GetDisplayName(caption);
  // Without part rows the caption carries no count at all, not "(0)".
  EXPECT_EQ(U8(caption), "Parts");
  PartItem ra(nullptr, &a, scope.Module()), rb(nullptr, &b, scope.Module());
  NestedPartItem nested(&assembly, nullptr, &c, scope.Module());
  folder.AddChild(&ra);
  folder.AddChild(&rb);
  folder.AddChild(&nested);
  folder.GetDisplayName(caption);
  // 3 + 1 instances; the nested row's 5 are left out, or the caption would say 9.
  EXPECT_EQ(U8(caption), "Parts (4)");
  CustomPartsFolder custom(u"Bought", scope.Module());
  CustomPartItem rc(nullptr, &c, scope.Module());
  custom.AddChild(&rc);
  custom.GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Bought (5)");
  // The rows are locals and not owned by the folders, so the folders let go of them before
  // anything goes out of scope.
  folder.ClearChildren();
  custom.ClearChildren();
}

TEST(AssemblyOperationsFolder, AddEntryOpensThePageThroughTheBridgesEngine) {
  RowScope scope;
  AssemblyOperationsFolder folder(u"Operations", scope.Module());
  EXPECT_EQ(MenuOf(folder, scope.Module(), 3270), "3270");
  EXPECT_EQ(Joined(), "project.ShowAssemblyOperationPage(1)");
}

TEST(ParseTypedNumber, TextThatIsNoCostChangesNothingAndSaysSoOnceNamingTheRow) {
  RowScope scope;
  double value = 5.0;
  // A leading space and a decimal comma are accepted, so " 12,5" gives 12.5.
  EXPECT_TRUE(mrv::tree::rows::ParseTypedNumber(u" 12,5", u"Block", value));
  EXPECT_DOUBLE_EQ(value, 12.5);
  // Each once stored something: a leading number, 0, infinity, or a reset of the user's value.
  for (const char16_t* typed : {u"abc", u"12abc", u"-", u".", u"1e400", u"1,000.50", u"-5", u" "}) {
    CString message;
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
      message = ctx.Record().text;
      ctx.Answer(IDOK);
    });
    EXPECT_FALSE(mrv::tree::rows::ParseTypedNumber(typed, u"Block", value)) << U8(typed);
    // The output keeps the 12.5 of the accepted text: a refusal must not write to it.
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(U8(message), "Block: please type a number, for example 12.50, from 0 to 1000000000. Nothing was changed.");
  }
  // The 8 refused texts account for every message; the accepted one showed none.
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 8u) << "one message a refused text";
}
