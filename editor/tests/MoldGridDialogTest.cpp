// The mold and additive machine boxes of the machine page on a real template behind a spy, driven through
// the window layer: the checks of typed cells per column, the first machine becoming the default, the
// plastic and casting tables kept apart, stored values kept over what the grid shows (clamping tonnage,
// unrounded times), checked pastes and deletions of the default.
#include <gtest/gtest.h>

#include "MachineTabTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MoldGridDialogTestFile {

using mrv::ui::TestInput;
using Weldment::Machining::AdditiveMfgGrid;
using Weldment::Machining::MoldMachineGrid;
using namespace Weldment::machinetabtest;
using processgridtest::AnswerMessage;

// Chooses the first entry of a cell's list by keyboard: Home goes to the first entry whatever was
// selected, and Return commits it. The additive test then finds setup_distribution 0 stored.
void PickFirstDistribution(CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  grid.SetCurrentCell(r, c);
  grid.SetFocus();
  ClickCell(grid, r, c);
  TestInput::Key(VK_HOME);
  TestInput::Key(VK_RETURN);
}

// Leaves a cell emptied by an edit. The typed x replaces the old text and makes the cell count as
// edited, Backspace removes it, and Tab leaves the cell so that its check runs on the empty text.
void EraseCell(CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  grid.SetCurrentCell(r, c);
  grid.SetFocus();
  TestInput::TypeText(u"x");
  TestInput::Key(VK_BACK);
  TestInput::Key(VK_TAB);
}

// Tall enough to show every box: the input clicks where the cells are on screen.
constexpr int kWidth = 1500;
constexpr int kHeight = 960;

// Gives the database id kept in column 0 of the row, or 0 when GetCellDBId reports none, so a row
// without a stored record fails the comparison with a machine's id.
int IdOfRow(const Weldment::mteGridBase& grid, ROWCOL row) {
  int id = 0;
  return grid.GetCellDBId(row, 0, id) ? id : 0;
}

// Each case gets its own template with one stored machine, so row 1 is that machine and row 2 the
// entry row. Beside the message and the cell, the stored box size is compared in each case: a
// refused cost or name must leave it at 250 and must not add a second machine.
TEST(AdditiveMfgGridDialog, ChecksTypedCellsPerColumn) {
  struct Case {
    const char* scenario;
    int delimiter;
    ROWCOL row;  // 1 the stored printer, 2 the entry row
    ROWCOL col;
    const char16_t* typed;  // null: the cell is emptied; u"": left empty
    const char* message;
    const char* cell;  // the cell afterwards
    double boxX;       // stored afterwards
  } cases[] = {
      {"box size with a comma under a comma separator", 1, 1, 3, u"12,5", "", "12,5000", 12.5},
      {"box size with a point under a comma separator", 1, 1, 3, u"12.5", "The value is not a number.", "250,0000", 250},
      {"negative box size", 0, 1, 3, u"-3", "The value is not a number.", "250.0000", 250},
      {"negative machine cost", 0, 1, 8, u"-3", "The cost is not a number.", "12.0000", 250},
      {"text as layer height", 0, 1, 7, u"thin", "The value is not a number.", "0.2000", 250},
      {"emptied name", 0, 1, 2, nullptr, "The name must not be empty.", "Printer", 250},
      {"emptied feed rate keeps the value", 0, 1, 6, nullptr, "", "60.0000", 250},
      {"taken name in the entry row", 0, 2, 2, u"Printer", "The name is taken.", "Click to add", 250},
      {"empty box size left empty", 0, 2, 3, u"", "A value is needed.", "", 250},
      {"empty machine cost left empty", 0, 2, 8, u"", "A cost is needed.", "", 250},
      {"empty name left empty", 0, 2, 2, u"", "", "Click to add", 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    SpiedTemplate t;
    t.AddAdditiveMachine(u"Printer");
    t.Settle();
    PageHost host(t.spy.get(), c.delimiter, kWidth, kHeight);
    host.Show();
    AdditiveMfgGrid& g = host.Additive().GetAdditiveGrid();
    CString body;
    // The answer is set up before the input, because the message appears while the typing is still
    // being handled; body receives its text then and stays empty in the cases without a message.
    if (*c.message) AnswerMessage(body);
    // The null test comes first, as the text is read only when there is one. An empty text means
    // that no key is pressed, so no edit would start a check, and the check is called directly.
    if (c.typed && !*c.typed) {
      g.SetCurrentCell(c.row, c.col);
      g.OnValidateCell(c.row, c.col);
    } else if (c.typed) {
      TypeAndTab(g, c.row, c.col, c.typed);
    } else {
      EraseCell(g, c.row, c.col);
    }
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(g.GetValueRowCol(c.row, c.col).ToUtf8(), c.cell);
    const auto stored = t.AdditiveMachines();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, u"Printer");
    EXPECT_DOUBLE_EQ(stored[0].boundingbox_x, c.boxX);
  }
}

// Values gather in the entry row without being stored until the last needed one is there. The
// setup time in column 11 is held back: the other columns are filled first, the template is still
// empty, and only then does typing 1.5 store the machine.
TEST(AdditiveMfgGridDialog, TheFirstMachineTypedIsStoredWhenCompleteAndBecomesTheDefault) {
  Environment environment;
  SpiedTemplate t;
  t.Settle();
  PageHost host(t.spy.get(), 0, kWidth, kHeight);
  host.Show();
  AdditiveMfgGrid& g = host.Additive().GetAdditiveGrid();
  EXPECT_EQ(g.GetValueRowCol(0, 8).ToUtf8().rfind("Machine cost (", 0), 0u) << "the cost rate carries its unit";
  t.spy->calls.clear();
  TypeAndTab(g, 1, 2, u"Printer");
  const char16_t* values[] = {u"250", u"210", u"200", u"60", u"0.2", u"12", u"30", u"0.25"};
  for (ROWCOL c = 3; c <= 10; ++c) TypeAndTab(g, 1, c, values[c - 3]);
  PickFirstDistribution(g, 1, 12);
  EXPECT_TRUE(t.AdditiveMachines().empty()) << "the setup time is still missing";
  TypeAndTab(g, 1, 11, u"1.5");
  // The default id is read before the machine is stored and written after it, with the stored
  // machine's id. The undo point comes last and covers both writes, which is why one undo step is
  // counted below.
  EXPECT_EQ(t.spy->Calls(),
            "AdditiveMfgMachineNameExists GetAdditiveDefaultMachineId SetAdditiveMfgMachine "
            "SetAdditiveDefaultMachineId PushUndoPoint");
  const auto machines = t.AdditiveMachines();
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_DOUBLE_EQ(machines[0].boundingbox_z, 200);
  EXPECT_DOUBLE_EQ(machines[0].layer_height, 0.2);
  EXPECT_DOUBLE_EQ(machines[0].operation_setup_time, 1.5);
  EXPECT_EQ(machines[0].setup_distribution, 0);
  EXPECT_EQ(t.real->GetAdditiveDefaultMachineId(), machines[0].id);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), " ");
  EXPECT_EQ(IdOfRow(g, 1), machines[0].id);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
}

TEST(AdditiveMfgGridDialog, ShowingWritesNoDefaultAndDeletingTheDefaultMarksTheRecordWritten) {
  Environment environment;
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  SpiedTemplate t;
  const int32_t a = t.AddAdditiveMachine(u"Printer A");
  const int32_t b = t.AddAdditiveMachine(u"Printer B");
  // Two machines with no stored default: the grid marks the first row as default all the same,
  // without writing it.
  t.real->SetAdditiveDefaultMachineId(0);
  t.Settle();
  PageHost host(t.spy.get(), 0, kWidth, kHeight);
  host.Show();
  AdditiveMfgGrid& g = host.Additive().GetAdditiveGrid();
  EXPECT_EQ(t.real->GetAdditiveDefaultMachineId(), 0) << "showing changes nothing";
  EXPECT_EQ(t.real->GetUndoCount(), 0);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), " ");
  t.spy->calls.clear();
  g.SetCurrentCell(1, 2);
  g.SelectRange(CGXRange().SetRows(1, 1));
  g.SetFocus();
  TestInput::Key(VK_DELETE);
  // The default that the grid showed, Printer A, is written first, then the machine goes, the list
  // is read again and Printer B becomes the default. One undo point closes all of it, so undoing
  // leads back to the stored 0, not to Printer A.
  EXPECT_EQ(t.spy->Calls(),
            "SetAdditiveDefaultMachineId DeleteAdditiveMfgMachine GetAdditiveMfgMachines "
            "SetAdditiveDefaultMachineId PushUndoPoint");
  EXPECT_EQ(t.real->GetAdditiveDefaultMachineId(), b);
  ASSERT_EQ(g.GetRowCount(), 2u);
  EXPECT_EQ(IdOfRow(g, 1), b);
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), " ");
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  EXPECT_EQ(t.AdditiveMachines().size(), 2u);
  EXPECT_EQ(t.real->GetAdditiveDefaultMachineId(), 0) << "the default shown on opening was written with the deletion";
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), " ");
  EXPECT_EQ(IdOfRow(g, 1), a);
  Weldment::mteGridBase::SetConfirmDelete(TRUE);
}

// A casting machine of the same name is stored beforehand. The plastic name check must not see it,
// and the new plastic machine must become the default of its own table only.
TEST(MoldGridDialog, PlasticAndCastingTablesAreApart) {
  Environment environment;
  SpiedTemplate t;
  const int32_t casting = t.AddMoldMachine(u"Press", false);
  t.real->SetMoldDefaultMachineId(casting, false);
  t.Settle();
  PageHost host(t.spy.get(), 0, kWidth, kHeight);
  host.Show();
  MoldMachineGrid& g = host.Mold(true).GetMoldGrid();
  t.spy->calls.clear();
  TypeAndTab(g, 1, 2, u"Press");
  const char16_t* values[] = {u"70", u"25", u"0.5", u"3"};
  for (ROWCOL c = 3; c <= 6; ++c) TypeAndTab(g, 1, c, values[c - 3]);
  PickFirstDistribution(g, 1, 7);
  // The number in brackets is the table asked for, 1 being plastic; a call on the casting table
  // would break the comparison.
  EXPECT_EQ(t.spy->Calls(),
            "MoldMachineNameExists(1) GetMoldDefaultMachineId(1) SetMoldMachine(1) SetMoldDefaultMachineId(1) "
            "PushUndoPoint");
  const auto plastic = t.MoldMachines(true);
  ASSERT_EQ(plastic.size(), 1u);
  EXPECT_EQ(plastic[0].name, u"Press");
  EXPECT_EQ(t.real->GetMoldDefaultMachineId(true), plastic[0].id);
  EXPECT_EQ(t.real->GetMoldDefaultMachineId(false), casting);
  EXPECT_EQ(t.MoldMachines(false).size(), 1u);
  EXPECT_EQ(host.Mold(false).GetMoldGrid().GetRowCount(), 2u);
}

// A row stored from its cell texts alone would turn 1.23456 into the shown 1.23. Two other cells
// of the row are edited, and the load time in column 5 must keep its full digits, as must the
// tonnage of 400.
TEST(MoldGridDialog, StoringAChangedRowKeepsTheClampingTonnageAndTheUnroundedTimes) {
  struct Case {
    int delimiter;
    const char* shownLoadTime;
    const char16_t* typedSetupTime;
    const char* shownSetupTime;
  } cases[] = {{0, "1.23", u"12.5", "12.50"}, {1, "1,23", u"12,5", "12,50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delimiter);
    Environment environment;
    SpiedTemplate t;
    t.AddMoldMachine(u"Die cast", false, 400, 1.23456);
    t.Settle();
    PageHost host(t.spy.get(), c.delimiter, kWidth, kHeight);
    host.Show();
    MoldMachineGrid& g = host.Mold(false).GetMoldGrid();
    EXPECT_EQ(g.GetValueRowCol(1, 5).ToUtf8(), c.shownLoadTime);
    TypeAndTab(g, 1, 4, u"40");
    TypeAndTab(g, 1, 6, c.typedSetupTime);
    EXPECT_EQ(g.GetValueRowCol(1, 6).ToUtf8(), c.shownSetupTime);
    const auto stored = t.MoldMachines(false);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_DOUBLE_EQ(stored[0].labor_cost, 40);
    EXPECT_DOUBLE_EQ(stored[0].operation_setup_time, 12.5);
    EXPECT_DOUBLE_EQ(stored[0].clamping_tonnage, 400);
    EXPECT_DOUBLE_EQ(stored[0].load_unload_time, 1.23456);
  }
}

// A pasted block is checked as a whole. In 12.5,x the first cell is a valid number, yet the
// machine cost stays 70 and nothing is stored, because the second cell is refused.
TEST(MoldGridDialog, PastedBlocksAreCheckedBeforeAnythingIsStored) {
  struct Case {
    const char* scenario;
    ROWCOL col;
    const char* csv;
    bool refused;
    int stores;  // one per pasted cell
    double machineCost, laborCost;  // stored afterwards
  } cases[] = {
      {"one number", 3, "12.5", false, 1, 12.5, 25},
      {"a row of two numbers", 3, "12.5,40", false, 2, 12.5, 40},
      {"a text", 3, "abc", true, 0, 70, 25},
      {"a negative number", 4, "-3", true, 0, 70, 25},
      {"a block with one text", 3, "12.5,x", true, 0, 70, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    SpiedTemplate t;
    t.AddMoldMachine(u"Press", true);
    t.Settle();
    PageHost host(t.spy.get(), 0, kWidth, kHeight);
    host.Show();
    MoldMachineGrid& g = host.Mold(true).GetMoldGrid();
    t.spy->calls.clear();
    g.SetCurrentCell(1, c.col);
    // The selection spans as many columns as the text has values: 12.5 at column 3 selects column
    // 3 alone, 12.5,40 selects columns 3 and 4.
    g.SelectRange(CGXRange(1, c.col, 1, std::string(c.csv).find(',') == std::string::npos ? c.col : c.col + 1));
    processgridtest::PutCsv(g, c.csv);
    CString body;
    if (c.refused) AnswerMessage(body);
    g.SetFocus();
    TestInput::KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(!body.IsEmpty(), c.refused) << body.ToUtf8();
    int stores = 0;
    for (const std::string& call : t.spy->calls) stores += call == "SetMoldMachine(1)";
    EXPECT_EQ(stores, c.stores);
    const auto stored = t.MoldMachines(true);
    EXPECT_DOUBLE_EQ(stored[0].machine_cost, c.machineCost);
    EXPECT_DOUBLE_EQ(stored[0].labor_cost, c.laborCost);
    EXPECT_DOUBLE_EQ(stored[0].clamping_tonnage, 250);
  }
}

}  // namespace MoldGridDialogTestFile
