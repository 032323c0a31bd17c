// The custom operation and fixed-cost operation rows: menus by user cost, show flag, origin and lock; the
// picked entries as ordered engine calls; nothing reaches a removed operation; captions, images and the
// assembly operation's time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CustomOperationItems.h"
#include "SheetMetalFolders.h"
#include "SheetMetalRowFakes.h"

using namespace rowtest;
using namespace Weldment;

namespace customoperationitemstest {

// The menu entries that the cases in these tests expect or pick, for both kinds of row. 3268 and
// 3269 appear for assembly operations where the others have 3008 and 3025.
const std::vector<unsigned> kCustomOperationIds = {3008, 3010, 3021, 3022, 3025, 3268, 3269};

// An operation of the current part's configuration, owned by that configuration.
struct OperationPartFixture {
  // Part and configuration point at each other and the project points at the part. These are
  // addresses of the fixture's own members, so the fixture must not be copied or moved, and has to
  // outlive every use of the project's part.
  explicit OperationPartFixture(RowScope& scope) {
    part.configuration = &configuration;
    configuration.model = &part;
    // Supplies the template whose showDetails flag the menu cases switch.
    configuration.costing = std::make_shared<FakeTemplate>();
    scope.Project().part = &part;
  }
  OperationsConfig configuration;
  FakePart part;
};

}  // namespace customoperationitemstest

using namespace customoperationitemstest;

// Two groups are decided separately. The cost group is 3010 without a user cost and 3021 with 3022
// once there is one. The page and remove group is absent for an operation the template added.
// Hidden costs leave only the reset 3022, unless the user defined the operation himself.
TEST(CustomOperationItem, MenuFollowsUserCostShowFlagAndWhereTheOperationCameFrom) {
  RowScope scope;
  OperationPartFixture f(scope);
  struct Case {
    const char* what;
    int32_t kind;
    bool userCost, templateHidesCosts, userDefined, fromTemplate;
    const char* menu;
  } cases[] = {
      {"user's operation", 2, false, false, false, false, "3010 - 3008 3025"},
      {"with a user cost", 2, true, false, false, false, "3021 3022 - 3008 3025"},
      {"assembly operation", 10, false, false, false, false, "3010 - 3268 3269"},
      {"added by the template", 0, true, false, false, true, "3021 3022"},
      {"hidden costs: only the reset", 3, true, true, false, true, "3022"},
      {"hidden costs, nothing to reset", 3, false, true, false, true, ""},
      {"hidden costs but the user's own definition", 3, false, true, true, true, "3010"},
  };
  for (const Case& c : cases) {
    f.configuration.costing->showDetails = !c.templateHidesCosts;
    FakeCustomOperation operation(c.kind, u"Paint");
    operation.owner = &f.configuration;
    operation.userDefined = c.userDefined;
    operation.fromTemplate = c.fromTemplate;
    // Without this the operation keeps its initial state, which the cases count as having no user
    // cost.
    if (c.userCost) operation.userCost = 2.0;
    CustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
    EXPECT_EQ(ShowMenu(row, scope.Module(), kCustomOperationIds), c.menu) << c.what;
  }
}

// Each case picks one entry and compares the engine calls in order, then queries the row again as
// the tree might before it is rebuilt. A removal is expected to end in one recalculation, of the
// configuration or of the assembly.
TEST(CustomOperationItem, PickedEntriesMakeTheirEngineCallsAndARemovedOperationIsNeverTouchedAgain) {
  RowScope scope;
  OperationPartFixture f(scope);
  FakeAssembly assembly;
  struct Case {
    const char* what;
    int32_t kind;
    bool partCurrent;
    unsigned pick;
    const char* calls;
    bool assemblyTree = false;  // the row in the assembly's tree
  } cases[] = {
      {"reset", 4, true, 3022, "op.SetCostOverride(-1) config.Recalculate(1)"},
      {"edit page", 4, true, 3008, "project.ShowCustomOperationPage(0)"},
      {"remove", 4, true, 3025, "config.RemoveCustomOperation config.Recalculate(1)"},
      {"remove from the assembly", 9, false, 3025, "assembly.Recalculate(1)"},
      {"remove from the assembly's tree while a part is current", 10, true, 3269, "assembly.Recalculate(1)", true},
  };
  for (const Case& c : cases) {
    scope.Project().part = c.partCurrent ? &f.part : nullptr;
    // Gives three situations: only the part is current, only the assembly, or, for the row in the
    // assembly's tree, both at once.
    scope.Project().assembly = c.partCurrent && !c.assemblyTree ? nullptr : &assembly;
    FakeCustomOperation operation(c.kind, u"Paint");
    operation.owner = &f.configuration;
    operation.userCost = 1.0;
    CustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
    // With both a part and an assembly set, this mark tells the row which one it belongs to; the
    // case expects the assembly to be recalculated and not the part's configuration.
    if (c.assemblyTree) row.SetOfAssembly();
    Calls().clear();
    ShowMenu(row, scope.Module(), kCustomOperationIds, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.what;
    // Whatever the tree asks before its rebuild answers without the operation once it is removed.
    if (c.pick == 3025 || c.pick == 3269) operation.destroyed = true;
    CString text;
    // No result is checked from here on; what matters is whether these calls reach the operation.
    // It is a local that lives to the end of the loop body, and `destroyed` merely marks it as
    // removed.
    row.GetDisplayName(text);
    row.GetValueText(text);
    row.GetToolTip(0);
    row.SetValue(3.0);
    row.SelectInModel();
    row.GetImageName();
    double minutes = -1.0;
    row.GetTime(minutes);
    ShowMenu(row, scope.Module(), kCustomOperationIds);
  }

  // The assembly operation's page is the assembly operation page.
  FakeAssemblyOperation assemble;
  CustomOperationItem assembleRow(nullptr, nullptr, &assemble, scope.Module());
  // The queries at the end of the loop may have logged calls, so the log is emptied before this
  // pick.
  Calls().clear();
  ShowMenu(assembleRow, scope.Module(), kCustomOperationIds, 3268);
  EXPECT_EQ(Joined(), "project.ShowAssemblyOperationPage(0)");
}

// The caption is the operation's text, " - " and the unit of its kind. Kind 12 has no unit text
// and keeps the bare separator. Kinds 0 and 8 share an image, while 6 and 12 have none.
TEST(CustomOperationItem, CaptionImageAndTimeFollowTheKind) {
  RowScope scope;
  struct Case {
    int32_t kind;
    const char* caption;
    const char* image;
  } cases[] = {
      {0, "Paint - Per Part", "PartCustomOperation"},   {1, "Paint - Per Weight", "WeightCustomOperation"},
      {5, "Paint - Per Time", "TimeCustomOperation"},   {6, "Paint - Per Body", ""},
      {7, "Paint - Per Volume", "VolumeCustomOperation"}, {8, "Paint - Per Component", "PartCustomOperation"},
      {9, "Paint - Per Assembly", "AssemblyCustomOperation"}, {12, "Paint - ", ""},
  };
  for (const Case& c : cases) {
    FakeCustomOperation operation(c.kind, u"Paint");
    CustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
    CString caption;
    row.GetDisplayName(caption);
    EXPECT_EQ(U8(caption), c.caption) << c.kind;
    EXPECT_EQ(U8(row.GetImageName()), c.image) << c.kind;
    // Only an assembly operation has a time: the others answer 0 whatever the caller preset.
    double minutes = -1.0;
    // Presetting -1 shows that the row writes the 0 itself instead of leaving the argument alone.
    row.GetTime(minutes);
    EXPECT_EQ(minutes, 0.0) << c.kind;
  }

  // 120 s on each of three components: 6 minutes; per assembly: 2 minutes.
  FakeAssemblyOperation assemble;
  CustomOperationItem row(nullptr, nullptr, &assemble, scope.Module());
  CString caption;
  row.GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Assemble");
  double minutes = 0.0;
  row.GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 6.0);
  // Unit type 30 counts the time once per assembly, so the three components no longer multiply it:
  // 120 s / 60 = 2 minutes.
  assemble.unitType = 30;
  row.GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 2.0);
  // In time mode the value text shows the duration instead of the cost, as hours, minutes and
  // seconds: 2 minutes become 00:02:00.
  row.SetTimeMode(true);
  row.GetValueText(caption);
  EXPECT_EQ(U8(caption), "[00:02:00]");

  // A row without an operation answers neutrally and offers nothing.
  CustomOperationItem empty(nullptr, nullptr, nullptr, scope.Module());
  empty.GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "");
  EXPECT_FALSE(empty.CanRename());
  // These three have nothing to work on and must return without any engine call.
  empty.ResetCost();
  empty.OpenOperationPage();
  empty.RemoveFromConfiguration();
  EXPECT_EQ(ShowMenu(empty, scope.Module(), kCustomOperationIds), "");
  // The log is not cleared anywhere in this test, so the check also covers the captions, images
  // and times read above.
  EXPECT_EQ(Joined(), "");
}

// The lock removes the entries that set a cost and blocks renaming and value editing, but an
// existing user cost can still be reset.
TEST(CostCustomOperationItem, ALockedBodyKeepsNameValueAndCostEntriesFromTheUser) {
  RowScope scope;
  struct Case {
    const char* what;
    bool locked, userCost, shown;
    const char* menu;
  } cases[] = {
      {"open", false, false, true, "3010"},
      {"with a user cost", false, true, true, "3021 3022"},
      {"hidden costs", false, true, false, ""},
      {"locked with a user cost: only its reset", true, true, true, "3022"},
      {"locked without", true, false, true, ""},
  };
  for (const Case& c : cases) {
    FakeSheetMetalBody body;
    body.locked = c.locked;
    // Hidden costs empty this menu completely, the reset included, whereas the custom operation
    // row above keeps 3022 in that situation.
    body.costing->show = c.shown;
    FakeCostOperation operation;
    operation.owner = &body;
    if (c.userCost) operation.userCost = 1.0;
    CostCustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
    EXPECT_EQ(ShowMenu(row, scope.Module(), kCustomOperationIds), c.menu) << c.what;
    // Renaming and value editing follow the lock alone; with hidden costs on an open body both
    // remain allowed.
    EXPECT_EQ(row.CanRename(), !c.locked) << c.what;
    EXPECT_EQ(row.IsValueEditable(), !c.locked) << c.what;
  }

  FakeSheetMetalBody body;
  FakeCostOperation operation;
  operation.owner = &body;
  CostCustomOperationItem row(nullptr, nullptr, &operation, scope.Module());
  CString caption;
  row.GetDisplayName(caption);
  EXPECT_EQ(U8(caption), "Deburr - Per Part");
  Calls().clear();
  // Entering a value or a name only stores it: the expected log has no recalculation after either.
  // The one at its end belongs to the reset picked from the menu, which stores -1 to clear the
  // cost.
  row.SetValue(7.0);
  EXPECT_TRUE(row.SetName(u"Deburr edges"));
  row.GetValueText(caption);
  // The text is read back through the operation, so it shows the 7 stored just before.
  EXPECT_EQ(U8(caption), "[$7.00*]");
  ShowMenu(row, scope.Module(), kCustomOperationIds, 3022);
  EXPECT_EQ(Joined(), "fixed.SetCostOverride(7) fixed.SetText(Deburr edges) fixed.SetCostOverride(-1) body.Recalculate(1)");

  // Dragging onto the sheet-metal custom operations folder is allowed and changes nothing.
  SheetMetal::CustomOperationsFolder operations(u"Custom Operations", scope.Module());
  SheetMetal::NoCostAssignedFolder noCost(u"No Cost Assigned", scope.Module());
  // Empties the log of the edits above, so that the final check concerns the drop alone.
  Calls().clear();
  EXPECT_TRUE(row.CanDropOn(&operations));
  // The folder accepts the row as a drop target, yet the drop itself returns false and makes no
  // engine call. The folder for items without a cost refuses the row from the start.
  EXPECT_FALSE(row.DropOn(&operations));
  EXPECT_FALSE(row.CanDropOn(&noCost));
  EXPECT_EQ(Joined(), "");
}
