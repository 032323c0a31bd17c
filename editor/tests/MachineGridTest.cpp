// The machine grid and the machining, cutting and end-cut boxes on a real template behind a spy, driven
// through the window layer: the entry row, check cells and the veto, the checks of typed cells, storing
// over the stored record, defaults, deletions with their warning, undo and the order of the store calls.
#include <gtest/gtest.h>

#include "MachineTabTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MachineGridTestFile {

using mrv::ui::TestInput;
using Weldment::kCtrlCheck;
using Weldment::Machining::MachineGrid;
using namespace Weldment::machinetabtest;
using processgridtest::AnswerMessage;

// A style without a control of its own gives 0, so a plain cell compares unequal to kCtrlCheck
// instead of returning a stale value.
WORD ControlOf(const CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  CGXStyle style;
  grid.GetStyleRowCol(r, c, style);
  return style.GetIncludeControl() ? style.GetControl() : 0;
}

// Opens the distribution list of a cell and picks its first text ("Per part").
void PickFirstDistribution(CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  grid.SetCurrentCell(r, c);
  grid.SetFocus();
  ClickCell(grid, r, c);
  TestInput::Key(VK_HOME);
  TestInput::Key(VK_RETURN);
}

// Types a character before deleting it, so the cell really is edited and ends empty; Tab then
// leaves it, which runs the cell's check. Clearing the text through the grid's API would skip that
// path.
void Erase(CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  grid.SetCurrentCell(r, c);
  grid.SetFocus();
  TestInput::TypeText(u"x");
  TestInput::Key(VK_BACK);
  TestInput::Key(VK_TAB);
}

// The record id of a row sits on its cell in column 0. A row without one gives 0, so a comparison
// with a stored record's id fails for it.
int RowId(const Weldment::mteGridBase& grid, ROWCOL row) {
  int id = 0;
  return grid.GetCellDBId(row, 0, id) ? id : 0;
}

// The kind cells in columns 2 to 4 turn into check boxes once a name has been entered, and the row
// reaches the store when its last missing value arrives. Column 9 is held back until the end to
// show both sides of that moment.
TEST(MachineGrid, EntryRowShowsItsKindsAfterANameAndCommitsOnlyWhenComplete) {
  Environment environment;
  SpiedTemplate t;
  PageHost host(t.spy.get());
  host.Show();
  MachineGrid& g = host.MachineGrid();
  // Filling the grid already made store calls; dropping them here lets the later comparisons name
  // just what the typing causes.
  t.spy->calls.clear();
  ASSERT_EQ(g.GetRowCount(), 1u);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), "Click to add");
  for (ROWCOL c = 2; c <= 4; ++c) EXPECT_NE(ControlOf(g, 1, c), kCtrlCheck);

  // An abandoned edit must leave no trace: the hint returns, the kinds stay hidden, and the name
  // is not looked up in the store, as the single MachineNameExists further down shows.
  g.SetCurrentCell(1, 1);
  g.SetFocus();
  TestInput::TypeText(u"Mi");
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), "Click to add") << "Escape puts the hint back";
  EXPECT_NE(ControlOf(g, 1, 2), kCtrlCheck);

  TypeAndTab(g, 1, 1, u"Mill 1");
  for (ROWCOL c = 2; c <= 4; ++c) {
    EXPECT_EQ(ControlOf(g, 1, c), kCtrlCheck);
    EXPECT_EQ(g.GetValueRowCol(1, c).ToUtf8(), "0");
  }
  // Column 4 stands for the value 1 in operation_type. It is the one kind ticked here, so the
  // stored machine must come out with operation_type 1.
  g.SetCurrentCell(1, 4);
  ClickCell(g, 1, 4);
  EXPECT_EQ(g.GetValueRowCol(1, 4).ToUtf8(), "1");
  // Four values for columns 5 to 8, indexed by c - 5. Column 9 is skipped and column 10 picked
  // next, so filling the last column does not by itself complete the row.
  const char16_t* values[] = {u"50", u"30", u"8000", u"1.25"};
  for (ROWCOL c = 5; c <= 8; ++c) TypeAndTab(g, 1, c, values[c - 5]);
  PickFirstDistribution(g, 1, 10);
  EXPECT_EQ(t.spy->Calls(), "MachineNameExists") << "incomplete: nothing stored";
  EXPECT_EQ(g.GetRowCount(), 1u);

  // The missing value completes the row: one SetMachine, then one undo point. The name was checked
  // when it was typed and is not asked for again.
  TypeAndTab(g, 1, 9, u"0.5");
  EXPECT_EQ(t.spy->Calls(), "MachineNameExists SetMachine PushUndoPoint");
  // The completed row becomes a data row carrying the id of the new record, and a fresh entry row
  // with its hint follows below it.
  ASSERT_EQ(g.GetRowCount(), 2u);
  EXPECT_EQ(g.GetValueRowCol(2, 1).ToUtf8(), "Click to add");
  const auto machines = t.Machines();
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(machines[0].name, u"Mill 1");
  EXPECT_EQ(machines[0].operation_type, 1);
  EXPECT_DOUBLE_EQ(machines[0].max_rpm, 8000);
  EXPECT_DOUBLE_EQ(machines[0].setup_time, 1.25);
  EXPECT_DOUBLE_EQ(machines[0].orientation_time, 0.5);
  EXPECT_EQ(machines[0].setup_distribution, 0);
  EXPECT_EQ(RowId(g, 1), machines[0].id);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
}

// operation_type is a sum of kinds: column 2 adds 2, column 3 adds 4 and column 4 adds 1. The
// stored 5 is 4 + 1, so columns 3 and 4 start ticked and column 2 does not.
TEST(MachineGrid, ADataRowToggleStoresTheKindsAtOnce) {
  Environment environment;
  SpiedTemplate t;
  t.AddMachine(u"Lathe", 5);
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  MachineGrid& g = host.MachineGrid();
  EXPECT_EQ(g.GetValueRowCol(1, 2).ToUtf8(), "0");
  EXPECT_EQ(g.GetValueRowCol(1, 3).ToUtf8(), "1");
  EXPECT_EQ(g.GetValueRowCol(1, 4).ToUtf8(), "1");
  t.spy->calls.clear();
  g.SetCurrentCell(1, 2);
  ClickCell(g, 1, 2);
  // Ticking column 2 makes 5 + 2 = 7. Adding a kind needs no question about drill costs, so the
  // store call comes at once.
  EXPECT_EQ(t.spy->Calls(), "SetMachine PushUndoPoint");
  EXPECT_EQ(t.Machines()[0].operation_type, 7);
  t.spy->calls.clear();
  g.SetCurrentCell(1, 4);
  ClickCell(g, 1, 4);
  // Taking drill away makes 7 - 1 = 6, and the store is first asked whether drill costs depend on
  // it. This machine has none, so the change goes through, as a second undo step.
  EXPECT_EQ(t.spy->Calls(), "MachineHasDrillCosts SetMachine PushUndoPoint");
  EXPECT_EQ(t.Machines()[0].operation_type, 6);
  EXPECT_EQ(t.real->GetUndoCount(), 2);
}

// The veto comes before any write: the store is asked for drill costs, the message appears, and
// neither SetMachine nor an undo point follows. The box in the cell must show its tick again.
TEST(MachiningGridDialog, UncheckingDrillOfAMachineWithDrillCostsIsRefused) {
  Environment environment;
  SpiedTemplate t;
  const int32_t id = t.AddMachine(u"Lathe", 5);
  t.AddDrillCosts(id, t.AddSteelBlock(), 1);
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  MachineGrid& g = host.MachineGrid();
  t.spy->calls.clear();
  CString body;
  // The answer has to be arranged before the click, because the message box opens while the click
  // is still being handled.
  AnswerMessage(body);
  g.SetCurrentCell(1, 4);
  ClickCell(g, 1, 4);
  EXPECT_EQ(body.ToUtf8(), "The machine has drill cost rows.");
  EXPECT_EQ(g.GetValueRowCol(1, 4).ToUtf8(), "1");
  EXPECT_EQ(t.spy->Calls(), "MachineHasDrillCosts");
  EXPECT_EQ(t.Machines()[0].operation_type, 5);
  // The refusal must not linger: the flag is back at 1, so the next toggle is not blocked by this
  // one.
  EXPECT_EQ(g.GetCheckToggleAllowed(), 1);
}

TEST(MachiningGridDialog, ChecksTypedCellsPerColumn) {
  struct Case {
    const char* scenario;
    // 0 is a decimal point and 1 a decimal comma, for the typed text and for the shown one alike.
    // The same 12,5 is refused under 0 and stored as 12.5 under 1.
    int delimiter;
    ROWCOL row;  // 1 the stored machine "Lathe", 2 the entry row
    ROWCOL col;
    const char16_t* typed;  // null: the cell is emptied; u"": left empty (validated as the kit does)
    const char* message;
    const char* cell;  // the cell afterwards
    double labor;      // the stored labor cost afterwards
  } cases[] = {
      {"text as a cost", 0, 1, 5, u"abc", "The cost is not a number.", "50.0000", 30},
      {"negative time", 0, 1, 8, u"-1", "The value is not a number.", "1.50", 30},
      {"two separators", 0, 1, 7, u"1,2,3", "The value is not a number.", "8000.0000", 30},
      {"rpm of 0", 0, 1, 7, u"0", "The value is not a number.", "8000.0000", 30},
      {"comma under a point separator", 0, 1, 6, u"12,5", "The cost is not a number.", "30.0000", 30},
      {"point under a comma separator", 1, 1, 6, u"12.5", "The cost is not a number.", "30,0000", 30},
      {"comma under a comma separator", 1, 1, 6, u"12,5", "", "12,5000", 12.5},
      {"emptied name", 0, 1, 1, nullptr, "The name must not be empty.", "Lathe", 30},
      {"emptied labor cost keeps the value", 0, 1, 6, nullptr, "", "30.0000", 30},
      {"own name again is accepted", 0, 1, 1, u"Lathe", "", "Lathe", 30},
      {"taken name with blanks in the entry row", 0, 2, 1, u" Lathe ", "The name is taken.", "Click to add", 30},
      {"empty cost left empty", 0, 2, 5, u"", "A cost is needed.", "", 30},
      {"empty time left empty", 0, 2, 8, u"", "A value is needed.", "", 30},
  };
  // Each case starts from a fresh template with one stored machine, so a value accepted in one
  // case cannot leak into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    SpiedTemplate t;
    t.AddMachine(u"Lathe", 5);
    t.Settle();
    PageHost host(t.spy.get(), c.delimiter);
    host.Show();
    MachineGrid& g = host.MachineGrid();
    CString body;
    // Cases without a message arrange no answer, and body stays empty, which is what the
    // comparison below then expects.
    if (*c.message) AnswerMessage(body);
    if (c.typed && !*c.typed) {
      // The kit validates a cell the user edited without changing it only by its own rules: ask as it does.
      g.SetCurrentCell(c.row, c.col);
      g.OnValidateCell(c.row, c.col);
    } else if (c.typed) {
      TypeAndTab(g, c.row, c.col, c.typed);
    } else {
      // An emptied cell is not handled alike in all columns: an empty name is refused with a
      // message, while an empty labor cost is dropped silently and 30 stays.
      Erase(g, c.row, c.col);
    }
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(g.GetValueRowCol(c.row, c.col).ToUtf8(), c.cell);
    // The stored machine is compared in the entry-row cases too: a refused entry must not reach
    // the record in row 1. The name \" Lathe \" is refused because the blanks around it do not
    // make it a different name.
    const auto stored = t.Machines()[0];
    EXPECT_EQ(stored.name, u"Lathe");
    EXPECT_DOUBLE_EQ(stored.labor_cost, c.labor);
  }
}

// The grid shows rounded times, so a record rebuilt from the cells would lose digits. The time
// 1.23456 appears as 1.23, and after an edit of the machine cost it must still be 1.23456 in the
// store.
TEST(MachiningGridDialog, StoresAChangedCellOverTheStoredRecord) {
  struct Case {
    int delimiter;
    const char* shown;
  } cases[] = {{0, "1.23"}, {1, "1,23"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delimiter);
    Environment environment;
    SpiedTemplate t;
    t.AddMachine(u"Lathe", 5, 1.23456);
    t.Settle();
    PageHost host(t.spy.get(), c.delimiter);
    host.Show();
    MachineGrid& g = host.MachineGrid();
    EXPECT_EQ(g.GetValueRowCol(1, 8).ToUtf8(), c.shown);
    // Changes column 5 alone; the setup time in column 8 is not touched and must come from the
    // stored record.
    TypeAndTab(g, 1, 5, u"60");
    const auto stored = t.Machines()[0];
    EXPECT_DOUBLE_EQ(stored.machine_cost, 60.0);
    EXPECT_DOUBLE_EQ(stored.setup_time, 1.23456) << "the shown, rounded text is not read back";
  }
}

TEST(MachiningGridDialog, DeletingMachinesWarnsOfUsedCostRowsAndIsOneUndoStep) {
  Environment environment;
  // This switch is static, shared by all grids of the program. It is turned off so that Delete
  // brings up just the cost-row warning, and must be turned on again at the end for the tests that
  // follow.
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  SpiedTemplate t;
  const int32_t used = t.AddMachine(u"Drill press", 1);
  t.AddMachine(u"Mill 1", 2);
  t.AddMachine(u"Lathe", 4);
  // The three cost rows belong to the drill press alone. The 3 in the warning is their number, not
  // the number of selected machines.
  t.AddDrillCosts(used, t.AddSteelBlock(), 3);
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  MachineGrid& g = host.MachineGrid();
  t.spy->calls.clear();
  CString body;
  AnswerMessage(body);
  g.SetCurrentCell(1, 1);
  // Rows 1 to 3 are the machines; the entry row 4 stays outside the selection.
  g.SelectRange(CGXRange().SetRows(1, 3));
  g.SetFocus();
  TestInput::Key(VK_DELETE);
  EXPECT_EQ(body.ToUtf8(), "3 cost rows use this machine. They go with it; undo brings them back.");
  // One undo point after the last deletion makes the three deletions a single step. A point after
  // each one would make undo bring back one machine at a time.
  EXPECT_EQ(t.spy->Calls(), "DeleteMachine DeleteMachine DeleteMachine PushUndoPoint");
  EXPECT_TRUE(t.Machines().empty());
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  EXPECT_EQ(g.GetRowCount(), 1u);
  // The store takes the machine's cost rows with it; the one undo step brings machines and rows back.
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  EXPECT_EQ(t.Machines().size(), 3u);
  EXPECT_EQ(t.DrillRows(used), 3);
  // Three machines and the entry row again.
  EXPECT_EQ(g.GetRowCount(), 4u);
  Weldment::mteGridBase::SetConfirmDelete(TRUE);
}

// A paste passes the same cost check as typing. Refused text leaves the call list empty, so
// neither a store call nor an undo point is made for it.
TEST(MachiningGridDialog, PastedNumbersAreStoredAndPastedTextIsRefused) {
  struct Case {
    const char* scenario;
    const char* csv;
    const char* message;
    double machineCost;  // stored afterwards
    const char* calls;
  } cases[] = {
      {"a number into the machine cost", "12.5", "", 12.5, "SetMachine PushUndoPoint"},
      {"a text", "abc", "The cost is not a number.", 50.0, ""},
      {"a negative number", "-3", "The cost is not a number.", 50.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    SpiedTemplate t;
    t.AddMachine(u"Lathe", 5);
    t.Settle();
    PageHost host(t.spy.get());
    host.Show();
    MachineGrid& g = host.MachineGrid();
    t.spy->calls.clear();
    g.SetCurrentCell(1, 5);
    // The paste goes to the selected range, here the single machine cost cell.
    g.SelectRange(CGXRange(1, 5));
    processgridtest::PutCsv(g, c.csv);
    CString body;
    if (*c.message) AnswerMessage(body);
    g.SetFocus();
    TestInput::KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(t.spy->Calls(), c.calls);
    EXPECT_DOUBLE_EQ(t.Machines()[0].machine_cost, c.machineCost);
    // The neighbouring setup time keeps 1.5, so the paste changed one field of the record and no
    // more.
    EXPECT_DOUBLE_EQ(t.Machines()[0].setup_time, 1.5);
  }
}

TEST(MachiningGridDialog, UndoRestoresTheTemplateAndRefillsTheGrid) {
  Environment environment;
  SpiedTemplate t;
  t.AddMachine(u"Lathe", 5);
  // The machine added above is no undo step after this, which is why the first undo command below
  // finds a count of 0 and stops.
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  MachineGrid& g = host.MachineGrid();
  t.spy->calls.clear();
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  EXPECT_EQ(t.spy->Calls(), "GetUndoCount") << "nothing to undo";
  TypeAndTab(g, 1, 5, u"60");
  t.spy->calls.clear();
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  // The order matters: ask whether there is a step, undo it in the template, then read the
  // machines again. Without that last call the cell would go on showing 60.
  EXPECT_EQ(t.spy->Calls(), "GetUndoCount Undo GetMachines");
  EXPECT_DOUBLE_EQ(t.Machines()[0].machine_cost, 50.0);
  EXPECT_EQ(g.GetValueRowCol(1, 5).ToUtf8(), "50.0000");
}

// When the store refuses a change, the grid must not keep the typed 60. It reports the failure and
// falls back to the template's 50.
TEST(MachiningGridDialog, AStoreFailureIsReportedAndTheTableShowsTheTemplate) {
  Environment environment;
  SpiedTemplate t;
  t.AddMachine(u"Lathe", 5);
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  MachineGrid& g = host.MachineGrid();
  t.spy->failLogged = true;
  CString body;
  // The store works again by the time the user has read the message.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    body = mtetest::BoxBody(ctx);
    t.spy->failLogged = false;
    // Finds the button by its text among the direct children of the box and clicks it, which ends
    // the modal loop that TypeAndTab is waiting in.
    for (HWND child = ::GetWindow(ctx.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      WCHAR text[64] = {};
      ::GetWindowTextW(child, text, 64);
      if (CString(text) == CString(u"OK")) TestInput::Click(child);
    }
  });
  TypeAndTab(g, 1, 5, u"60");
  EXPECT_EQ(body.ToUtf8(), "The template could not store the change.");
  EXPECT_EQ(g.GetValueRowCol(1, 5).ToUtf8(), "50.0000");
  EXPECT_DOUBLE_EQ(t.Machines()[0].machine_cost, 50.0);
}

// Two machines but default id 0. The grid marks the first row as the default on screen and leaves
// the template alone, since merely opening a page must not change the data or add an undo step.
TEST(CuttingGridDialog, ShowingATableWithoutDefaultWritesItOnlyWithTheNextChange) {
  Environment environment;
  SpiedTemplate t;
  const int32_t first = t.AddCutMachine(u"Laser", false);
  t.AddCutMachine(u"Plasma", false);
  t.real->SetDefaultCutId(0);
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  auto& g = host.Cutting().GetCutGrid();
  // The calls are not cleared before this check, so it covers all that happened while the page was
  // opened.
  EXPECT_EQ(t.spy->Calls().find("SetDefaultCutId"), std::string::npos);
  EXPECT_EQ(t.real->GetDefaultCutId(), 0);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), " ") << "the repair is shown";
  EXPECT_EQ(t.real->GetUndoCount(), 0);
  t.spy->calls.clear();
  TypeAndTab(g, 2, 3, u"45");
  // The pending default is written before the edited machine, and one undo point closes both, so a
  // single undo takes back the repair together with the edit.
  EXPECT_EQ(t.spy->Calls(), "SetDefaultCutId GetDefaultCutId SetCutOperation PushUndoPoint");
  EXPECT_EQ(t.real->GetDefaultCutId(), first);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
}

TEST(CuttingGridDialog, TheOnlyMachineTypedBecomesTheDefaultInOneUndoStep) {
  Environment environment;
  SpiedTemplate t;
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  auto& g = host.Cutting().GetCutGrid();
  t.spy->calls.clear();
  // Column 1 holds the default mark, so in this grid the name is in column 2 and the numbers start
  // at column 3.
  TypeAndTab(g, 1, 2, u"Laser");
  const char16_t* values[] = {u"40", u"20", u"0.5", u"2"};
  for (ROWCOL c = 3; c <= 6; ++c) TypeAndTab(g, 1, c, values[c - 3]);
  PickFirstDistribution(g, 1, 7);
  // SetDefaultCutId comes after SetCutOperation because it names the machine just stored. The undo
  // point comes last and covers both.
  EXPECT_EQ(t.spy->Calls(), "CutOperationNameExists GetDefaultCutId SetCutOperation SetDefaultCutId PushUndoPoint");
  const auto machines = t.CutMachines(false);
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(t.real->GetDefaultCutId(), machines[0].id);
  EXPECT_DOUBLE_EQ(machines[0].load_unload_time, 0.5);
  EXPECT_DOUBLE_EQ(machines[0].setup_time, 2.0);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), " ");
  EXPECT_EQ(RowId(g, 1), machines[0].id);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
}

// The load time in column 5 is a required value like the others: with the setup time and the
// distribution already given, the row still waits for it.
TEST(CuttingGridDialog, ANewMachineWaitsForItsLoadTime) {
  Environment environment;
  SpiedTemplate t;
  t.AddCutMachine(u"Laser", false);
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  auto& g = host.Cutting().GetCutGrid();
  TypeAndTab(g, 2, 2, u"Plasma");
  TypeAndTab(g, 2, 3, u"40");
  TypeAndTab(g, 2, 4, u"20");
  TypeAndTab(g, 2, 6, u"2");
  PickFirstDistribution(g, 2, 7);
  // Still the one machine added at the start; the typed row has not been stored.
  EXPECT_EQ(t.CutMachines(false).size(), 1u);
  TypeAndTab(g, 2, 5, u"0.5");
  EXPECT_EQ(t.CutMachines(false).size(), 2u);
}

// Saw A, the default, and Saw B go together, so the default has to skip B and land on C.
TEST(EndCutMachineGridDialog, DeletingTheDefaultMovesItToTheFirstRemainingInOneStep) {
  Environment environment;
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  SpiedTemplate t;
  const int32_t a = t.AddCutMachine(u"Saw A", true);
  t.AddCutMachine(u"Saw B", true);
  const int32_t c = t.AddCutMachine(u"Saw C", true);
  t.real->SetEndCutDefaultMachineId(a);
  t.Settle();
  PageHost host(t.spy.get());
  host.Show();
  auto& g = host.EndCut().GetCutGrid();
  t.spy->calls.clear();
  g.SetCurrentCell(1, 2);
  g.SelectRange(CGXRange().SetRows(1, 2));
  g.SetFocus();
  TestInput::Key(VK_DELETE);
  // The remaining machines are read after both deletions. Choosing a new default after the first
  // one would pick Saw B, which is about to go.
  EXPECT_EQ(t.spy->Calls(),
            "DeleteEndCutMachine DeleteEndCutMachine GetEndCutMachines SetEndCutDefaultMachineId PushUndoPoint");
  EXPECT_EQ(t.real->GetEndCutDefaultMachineId(), c);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), " ");
  t.spy->calls.clear();
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  // The move of the default belongs to the same step as the deletions, so one undo restores both
  // the three saws and Saw A as the default.
  EXPECT_EQ(t.real->GetEndCutDefaultMachineId(), a);
  EXPECT_EQ(t.CutMachines(true).size(), 3u);
  EXPECT_EQ(g.GetRowCount(), 4u);
  // Turns the shared confirmation on again for later tests.
  Weldment::mteGridBase::SetConfirmDelete(TRUE);
}

}  // namespace MachineGridTestFile
