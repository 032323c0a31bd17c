// The two cut-plate grids driven by a test page through the window layer: the main grid's columns by
// mode, key cells, colours, pastes handed to the page and its row commands; the machine grid's column
// table, default machine, close-up commit, blank numbers and pastes; a picture of each at 96 and 144 DPI.
#include <gtest/gtest.h>

#include <cmath>

#include "ProcessGridFixture.h"
#include "controls/mteGridCmb.h"
#include "process/mteMachiningCutPlateMainGrid.h"
#include "process/mteMachiningCutPlateOperationGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMachiningCutPlateGridsTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace cutplategridtest {

using mrv::ui::TestInput;
using Weldment::mteGridCmb;
using Weldment::mteMachiningCutPlateMainGrid;
using Weldment::mteMachiningCutPlateOperationGrid;
using namespace processgridtest;

// The cost table on a page: two stored rows (one keyed by "<Any>") and the entry row.
struct MainFixture {
  // Both modes go to the grid's constructor, so they are fixed before SetupGrid builds the
  // columns. With either one set the grid has no cost column, and the cost passed to AddCostRow
  // does not show.
  explicit MainFixture(int copyAs = 0, int modify = 0) : host(Texts(), Texts(), copyAs, modify) {
    auto& g = host.grid;
    g.PasteValueRequested += std::make_pair(this, &MainFixture::OnValue);
    g.PasteBlockRequested += std::make_pair(this, &MainFixture::OnBlock);
    g.CopyAsRequested += std::make_pair(this, &MainFixture::OnCopyAs);
    g.ModifyRequested += std::make_pair(this, &MainFixture::OnModify);
    g.CommandReceived += std::make_pair(this, &MainFixture::OnCommand);
    g.MoveWindow(0, 40, 520, 160);
    g.SetNumberFormatFlag(1);
    g.ApplyGridSettings();
    g.SetupGrid();
    g.AddCostRow(u"Steel", u"S235", u"Laser", u"2", u"1.25");
    g.AddCostRow(u"<Any>", u"<Any>", u"Plasma", u"10", u"0.8");
    g.CommitEntryRow();
    TestInput::Reset();
  }
  // Only the event and the first cell are noted, and the cost is not stored. An unchanged cost
  // column after a paste therefore proves that the grid leaves the writing to the page.
  void OnValue(const Weldment::mteCellArrayClipboardData& block, Weldment::mteClipboardFormatsEnum) {
    log.push_back("PasteValueRequested(" + block.GetFirstCell().ToUtf8() + ")");
  }
  void OnBlock(const Weldment::mteCellArrayClipboardData&) { log.push_back("PasteBlockRequested"); }
  void OnCopyAs() { log.push_back("CopyAsRequested"); }
  void OnModify() { log.push_back("ModifyRequested"); }
  // Runs before the grid acts on the command, so a refusal given here still stops the
  // CopyAsRequested or ModifyRequested that would follow.
  void OnCommand(WPARAM, LPARAM) {
    if (vetoCommands) host.grid.SetCommandAccepted(FALSE);
  }

  Environment environment;
  mtetest::GridHost<mteMachiningCutPlateMainGrid> host;
  std::vector<std::string> log;
  bool vetoCommands = false;
};

// The machine table on a page: two stored machines (ids 21, 22; the second the default) and the entry row.
struct MachineFixture {
  // The machines' answers and the log are members initialised before this body runs, so the
  // handlers can use them from the first event on. The log is emptied at the end to drop anything
  // the setup raised.
  MachineFixture() : host(Texts(), Texts()) {
    auto& g = host.grid;
    g.DistributionComboChanged += std::make_pair(this, &MachineFixture::OnList);
    g.DistributionListClosed += std::make_pair(this, &MachineFixture::OnClosed);
    g.ListChosen += std::make_pair(this, &MachineFixture::OnChosen);
    g.DefaultChosen += std::make_pair(this, &MachineFixture::OnDefault);
    g.RowChanged += std::make_pair(this, &MachineFixture::OnRowChanged);
    g.MoveWindow(0, 40, 640, 140);
    g.ApplyGridSettings();
    g.SetupGrid();
    const char16_t* names[] = {u"Laser 3kW", u"Plasma"};
    for (ROWCOL r = 1; r <= 2; ++r) {
      g.InsertRows(r, 1);
      // A single blank marks the chosen radio and an empty text an unchosen one, so row 2 starts
      // as the default machine.
      g.SetRadioCell(r, 1, r == 2 ? u" " : u"");
      g.SetEditCell(r, 2, names[r - 1]);
      // r * 10 + c gives each number cell its own value: 13 to 16 in row 1 and 23 to 26 in row 2,
      // so a mixed-up row or column would show.
      for (ROWCOL c = 3; c <= 6; ++c) g.SetNumberCell4(r, c, CString::FromUtf8(std::to_string(r * 10 + c)));
      g.SetControlCell(r, 7, 122, u"Per batch", FALSE);
      g.SetRowHeight(r, r, 20);
      // 20 + r gives id 21 for row 1 and 22 for row 2.
      g.SetCellDBId(r, 0, 141, static_cast<int>(20 + r));
    }
    g.CommitEntryRow();
    log.clear();
    TestInput::Reset();
  }
  void OnList(mteGridCmb* combo) {
    combo->ResetContent();
    for (const char16_t* s : {u"Per batch", u"Per part"}) combo->AddString(s);
  }
  void OnClosed(mteGridCmb*) { log.push_back("DistributionListClosed"); }
  // The page answers while the event is still running: the grid reads the value set here once the
  // handler returns. With 1 it goes on to raise RowChanged, with 0 it stops after ListChosen.
  void OnChosen(ROWCOL row) {
    log.push_back("ListChosen(" + std::to_string(row) + ")");
    host.grid.SetNewRowValid(answerValid);
  }
  void OnDefault(ROWCOL row) { log.push_back("DefaultChosen(" + std::to_string(row) + ")"); }
  void OnRowChanged(ROWCOL row, int flag) {
    log.push_back("RowChanged(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }
  std::string Log() const { return Joined(log); }

  Environment environment;
  mtetest::GridHost<mteMachiningCutPlateOperationGrid> host;
  std::vector<std::string> log;
  int answerValid = 0;
};

TEST(mteMachiningCutPlateMainGrid, HasACostColumnOnlyOutsideTheCopyAndModifyModes) {
  struct Case {
    int copyAs, modify;
    ROWCOL columns;
    const char* cost;  // column 5 of the first row
  } cases[] = {{0, 0, 5, "1.25"}, {1, 0, 4, ""}, {0, 1, 4, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.copyAs) + "," + std::to_string(c.modify));
    MainFixture f(c.copyAs, c.modify);
    auto& g = f.host.grid;
    EXPECT_EQ(g.GetColCount(), c.columns);
    EXPECT_EQ(g.GetValueRowCol(0, 4).ToUtf8(), "Thickness");
    if (c.columns == 5) {
      EXPECT_EQ(g.GetValueRowCol(0, 5).ToUtf8(), "Cut cost (u7/u0)");
    }
    // In the two modes with four columns, column 5 lies beyond the last one and reads as an empty
    // text.
    EXPECT_EQ(g.GetValueRowCol(1, 5).ToUtf8(), c.cost);
    g.SetCurrentCell(1, 4);
    // The selection is the thickness column of both stored rows, which offers no copy format in
    // any of the three modes.
    g.SelectRange(CGXRange(1, 4, 2, 4));
    std::vector<Weldment::mteClipboardFormatsEnum> copy;
    EXPECT_FALSE(g.GetCopyFormats(copy));
  }
}

TEST(mteMachiningCutPlateMainGrid, ShowsTheAnyKeyAsAStaticGreyItalicCell) {
  MainFixture f;
  auto& g = f.host.grid;
  // Row 2 is the one keyed by "<Any>". Its key cell cannot be edited, and grey italics set it off
  // from a real class name.
  const CGXStyle any = CellStyle(g, 2, 1);
  EXPECT_EQ(any.GetControl(), Weldment::kCtrlStatic);
  EXPECT_TRUE(any.GetReadOnly());
  EXPECT_EQ(any.GetTextColor(), Weldment::kHintTextColor);
  EXPECT_TRUE(any.GetFont().GetItalic());
  // The look belongs to the cell, not to the row: column 3 of the same row holds Plasma and keeps
  // its usual control. Row 1, with real keys, shows the usual controls of columns 1 and 2.
  EXPECT_EQ(CellStyle(g, 2, 3).GetControl(), 145);
  EXPECT_EQ(CellStyle(g, 1, 1).GetControl(), 110);
  EXPECT_EQ(CellStyle(g, 1, 2).GetControl(), 139);
  EXPECT_EQ(CellStyle(g, 1, 4).GetControl(), 151);
  // Row 3 is the entry row, which shows a prompt in place of a class.
  EXPECT_EQ(g.GetValueRowCol(3, 1).ToUtf8(), "<Class>");
}

TEST(mteMachiningCutPlateMainGrid, RestoringRowColoursLeavesTheOperationColumnWhite) {
  MainFixture f;
  auto& g = f.host.grid;
  // Highlight and green are laid over each other before the restore, so the restore has to bring
  // back the base colours and not merely the previous ones.
  g.HighlightRow(1);
  EXPECT_EQ(Interior(g, 1, 3), Weldment::kHighlightInterior);
  g.MarkRowGreen(1);
  EXPECT_EQ(Interior(g, 1, 5), 0x90EE90u);
  g.RestoreRowColors(1);
  // Columns 1, 2 and 4 go back to light grey, columns 3 and 5 to white. The three bytes of each
  // colour are equal, so the byte order of COLORREF makes no difference here.
  const COLORREF expected[] = {0xF0F0F0, 0xF0F0F0, 0xFFFFFF, 0xF0F0F0, 0xFFFFFF};
  for (ROWCOL c = 1; c <= 5; ++c) EXPECT_EQ(Interior(g, 1, c), expected[c - 1]) << "column " << c;
}

TEST(mteMachiningCutPlateMainGrid, HandsPastedCostsToThePageAndRefusesBadInput) {
  struct Case {
    const char* scenario;
    CGXRange range;
    const char* csv;
    const char* log;
    const char* message;
  } cases[] = {
      {"one cost", CGXRange(1, 5, 2, 5), "3.5", "PasteValueRequested(3.5)", ""},
      {"a block into the entry row", CGXRange(2, 5, 3, 5), "1\r\n2\r\n", "PasteBlockRequested", ""},
      {"text", CGXRange(1, 5), "abc", "", "The value is not a number the column takes."},
      {"ragged block", CGXRange(1, 5, 2, 5), "1\r\n2,3\r\n", "", "The copied cells do not fit the selection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    MainFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.range.top, c.range.left);
    // One value over several cells raises a single event, and spreading it is left to the page. A
    // block may reach into entry row 3, but each of its lines must have the selection's width: "1"
    // followed by "2,3" is refused.
    g.SelectRange(c.range);
    PutCsv(g, c.csv);
    CString body;
    // Prepared only where a message is due, and before the keystroke that brings it up. In the
    // other cases body stays empty and is compared with an empty text.
    if (*c.message) AnswerMessage(body);
    g.SetFocus();
    TestInput::KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(Joined(f.log), c.log);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(Column(g, 5), "1.25,0.80,") << "the grid writes no pasted cost itself";
  }
}

TEST(mteMachiningCutPlateMainGrid, RaisesItsRowCommandsUnlessThePageRefusesThem) {
  MainFixture f;
  auto& g = f.host.grid;
  g.SendMessage(WM_COMMAND, 33054, 0);
  g.SendMessage(WM_COMMAND, 33055, 0);
  // From here on OnCommand refuses. The first two commands have each logged their event, and the
  // third, a repeat of the first, must add nothing.
  f.vetoCommands = true;
  g.SendMessage(WM_COMMAND, 33054, 0);
  EXPECT_EQ(Joined(f.log), "CopyAsRequested ModifyRequested");
  // The refusal holds for one command only: the grid is back to accepting afterwards, so a page
  // need not reset it.
  EXPECT_TRUE(g.IsCommandAccepted());
}

TEST(mteMachiningCutPlateMainGrid, PicturesMatchTheirReferences) {
  AtBothDpis("CutPlateMainGrid", [](const std::string& name, auto s) {
    MainFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(540), s(110));
    const int widths[] = {100, 100, 100, 65, 90};
    for (ROWCOL c = 1; c <= 5; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    // Puts the highlight colour into the picture along with the ordinary cells.
    g.HighlightRow(1);
    CheckPicture(g.m_hWnd, name);
  });
}

TEST(mteMachiningCutPlateOperationGrid, PutsLoadTimeUnder32900AndSetupTimeUnder32899) {
  MachineFixture f;
  auto& g = f.host.grid;
  const char* headers[] = {"Default", "Machine", "Machine cost (u7/u10)", "Labor cost (u7/u10)", "Load time (u9)",
                           "Setup time (u9)", "Distribution"};
  for (ROWCOL c = 1; c <= 7; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]) << "column " << c;
  // Pages address the two time columns through these constants, so they must agree with the header
  // order checked above: load time in 5, setup time in 6.
  EXPECT_EQ(mteMachiningCutPlateOperationGrid::kLoadUnloadTimeColumn, 5u);
  EXPECT_EQ(mteMachiningCutPlateOperationGrid::kSetupTimeColumn, 6u);
}

TEST(mteMachiningCutPlateOperationGrid, ClickingADefaultRadioAlwaysRaisesItsEvent) {
  MachineFixture f;
  auto& g = f.host.grid;
  f.host.Click(2, 1);  // already the default
  f.host.Click(1, 1);
  f.host.Click(3, 1);  // the entry row has no radio
  EXPECT_EQ(f.Log(), "DefaultChosen(2) DefaultChosen(1)");
  // The blank has moved from row 2 to row 1, so the grid keeps a single default. Column leaves out
  // the entry row, hence two values.
  EXPECT_EQ(Column(g, 1), " ,,");
}

TEST(mteMachiningCutPlateOperationGrid, ACompleteCloseUpCommitsOnceAndSwallowsTheNextEndOfEditing) {
  struct Case {
    const char* scenario;
    int valid;
    const char* log;
  } cases[] = {{"answered complete", 1, "DistributionListClosed ListChosen(1) RowChanged(1,1)"},
               {"answered incomplete", 0, "DistributionListClosed ListChosen(1)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    MachineFixture f;
    f.answerValid = c.valid;
    // Raising the event by hand runs OnList, which fills the combo before the pick needs its
    // second entry.
    f.host.grid.DistributionComboChanged(f.host.grid.GetDistributionCombo());  // the page's list
    PickFromList(f.host, 1, 7, 2);
    // Leaving the cell ends the editing, which could report the row a second time. The complete
    // case allows one RowChanged(1,1) in all, so the grid must swallow this one.
    TestInput::Key(VK_LEFT);
    EXPECT_EQ(f.Log(), c.log);
    // The chosen text stays in the cell even when the page calls the row incomplete; only the
    // commit is held back.
    EXPECT_EQ(f.host.grid.GetValueRowCol(1, 7).ToUtf8(), "Per part");
  }
}

TEST(mteMachiningCutPlateOperationGrid, AnEmptiedMachineCostReadsZeroButSetupTimeStaysEmpty) {
  struct Case {
    ROWCOL column;
    const char* after;
  } cases[] = {{3, "0.0000"}, {4, "0.0000"}, {6, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    MachineFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(1, c.column);
    g.SetFocus();
    // Typing replaces the number and the backspace removes the x, so Down leaves the cell empty.
    // The costs in columns 3 and 4 then become zero, while the setup time in column 6 may stay
    // blank.
    TestInput::TypeText(u"x");
    TestInput::Key(VK_BACK);
    TestInput::Key(VK_DOWN);
    EXPECT_EQ(g.GetValueRowCol(1, c.column).ToUtf8(), c.after);
  }
}

TEST(mteMachiningCutPlateOperationGrid, WritesPastedNumbersAndReportsEachCell) {
  struct Case {
    const char* scenario;
    CGXRange range;
    const char* csv;
    const char* log;
    const char* message;
  } cases[] = {
      {"one value on three cells", CGXRange(1, 3, 2, 4), "5", "RowChanged(1,0) RowChanged(1,0) RowChanged(2,0) RowChanged(2,0)", ""},
      {"one value on three costs", CGXRange(1, 3, 1, 4), "5", "RowChanged(1,0) RowChanged(1,0)", ""},
      {"a block touching the times", CGXRange(1, 4, 2, 5), "1,2\r\n3,4\r\n", "", "The copied cells do not fit the selection."},
      {"text", CGXRange(1, 3), "abc", "", "The value is not a number the column takes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    MachineFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.range.top, c.range.left);
    // CGXRange takes top, left, bottom, right: (1, 3, 2, 4) is four cells and gives four events,
    // row by row, and (1, 3, 1, 4) gives two. The block over columns 4 and 5 matches its selection
    // in size and is still refused, because it reaches into the load time.
    g.SelectRange(c.range);
    PutCsv(g, c.csv);
    CString body;
    if (*c.message) AnswerMessage(body);
    g.SetFocus();
    TestInput::KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(f.Log(), c.log);
    EXPECT_EQ(body.ToUtf8(), c.message);
  }
}

TEST(mteMachiningCutPlateOperationGrid, PicturesMatchTheirReferences) {
  AtBothDpis("CutPlateOperationGrid", [](const std::string& name, auto s) {
    MachineFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(680), s(100));
    const int widths[] = {35, 100, 90, 90, 100, 100, 90};
    for (ROWCOL c = 1; c <= 7; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    // The fixture gave rows 1 and 2 a fixed height of 20, so the heights are set again through s
    // to grow with the DPI like the columns. Row 3 is the entry row.
    for (ROWCOL r = 1; r <= 3; ++r) g.SetRowHeight(r, r, s(20));
    CheckPicture(g.m_hWnd, name);
  });
}

}  // namespace cutplategridtest

}  // namespace mteMachiningCutPlateGridsTestFile
