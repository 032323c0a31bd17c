// The cut operation time grid on a test page: layout, the entry row completed by its two combos, the
// list close-up, the rate and setup-time defaults, the paste rules of the rate columns, the shared
// radio, stored-row and typed-number behaviours, and the picture.
#include <gtest/gtest.h>

#include "SheetMetalOperationGridChecks.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCutOperationTimeGridTestFile {

using Weldment::mteCutOperationTimeGrid;
namespace smg = sheetmetalgrid;

TEST(mteCutOperationTimeGrid, LaysOutSevenColumnsWithTheirHeadersAndKinds) {
  smg::Environment env;
  smg::OperationGridOnPage<mteCutOperationTimeGrid> f;
  auto& g = f.host.grid;
  EXPECT_EQ(g.GetColCount(), 7u);
  // The total is 8 although the grid shows 7 columns. In the cut operation grid both numbers are
  // 4, so the two calls cannot stand in for each other here.
  EXPECT_EQ(g.GetColumnTotal(), 8);
  const char* headers[] = {"Default", "Cut", "Cut method", "Machine rate (u7/u10)", "Labour rate (u7/u10)",
                           "Setup time (u9)", "Distribution"};
  for (ROWCOL c = 1; c <= 7; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]);
  const int kinds[] = {1, 2, 3, 0, 6, 6, 0, 0, 0};
  for (ROWCOL c = 0; c < 9; ++c) EXPECT_EQ(g.GetColumnKind(c), kinds[c]) << c;
  EXPECT_EQ(smg::CellStyle(g, 3, 3).GetControl(), Weldment::kCutMethodCmbId);
  EXPECT_EQ(smg::CellStyle(g, 3, 7).GetControl(), Weldment::kSetupDistributionCmbId);
  // The cursor is put on a stored row before the insert command is sent. The count stays at 3, two
  // stored rows and the entry row.
  g.SetCurrentCell(1, 2);
  g.SendMessage(WM_COMMAND, Weldment::mteOperationGrid::kCmdInsertAbove, 0);
  EXPECT_EQ(g.GetRowCount(), 3u) << "rows enter only through the entry row";
}

TEST(mteCutOperationTimeGrid, ChoosingTheLastListOfACompleteEntryRowCommitsIt) {
  smg::Environment env;
  smg::OperationGridOnPage<mteCutOperationTimeGrid> f;
  auto& g = f.host.grid;
  // Row 3 is the entry row. Everything but the distribution in column 7 is filled first, so that
  // the pick further down is the step that completes it.
  f.Type(3, 2, u"Laser time");
  f.Pick(3, 3, 1);
  f.Type(3, 4, u"60");
  f.Type(3, 5, u"35");
  f.Type(3, 6, u"0.25");
  // Leaves the setup time cell, which ends its editing, but stays in row 3. The row still lacks
  // its distribution, so the count must remain 3.
  g.SetCurrentCell(3, 2);
  EXPECT_EQ(g.GetRowCount(), 3u);
  // Drops the events of the filling, so that the comparison below sees just those of the last
  // pick.
  f.page.log.Clear();
  f.Pick(3, 7, 1);
  EXPECT_EQ(f.page.log.Text(), "DistributionListClosed ListChosen(3) RowCommitted(3)");
  // Asserted rather than expected, because the lines below read row 4, which exists only once the
  // commit has added a new entry row.
  ASSERT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(smg::CellStyle(g, 3, 1).GetControl(), Weldment::kCtrlStatic) << "static until a default is chosen";
  EXPECT_EQ(g.GetValueRowCol(3, 7), CString(u"Per batch")) << "the pick is kept";
  EXPECT_EQ(g.GetValueRowCol(4, 7), CString());
  EXPECT_EQ(g.GetValueRowCol(4, 2), CString(u"Click to add"));
  EXPECT_EQ(g.GetCloseUpFlag(), 0);
}

TEST(mteCutOperationTimeGrid, AListClosingWithoutAChoiceStillRaisesListChosen) {
  smg::Environment env;
  smg::OperationGridOnPage<mteCutOperationTimeGrid> f;
  auto& g = f.host.grid;
  f.host.Click(3, 3);
  // Without an open list Escape would have nothing to close and the rest would prove nothing, so
  // the test stops here if the click did not drop it.
  ASSERT_TRUE(g.GetMethodCombo()->GetDroppedState());
  mrv::ui::TestInput::Key(VK_ESCAPE);
  // ListChosen is the single event: closing the list of an unfinished row must not commit it, and
  // row 3 stays the edited row.
  EXPECT_EQ(f.page.log.Text(), "ListChosen(3)");
  EXPECT_EQ(g.GetEditedRow(), 3u);
}

TEST(mteCutOperationTimeGrid, AnEmptiedRateShowsZeroAndAnEmptiedSetupTimeStaysEmpty) {
  smg::Environment env;
  smg::OperationGridOnPage<mteCutOperationTimeGrid> f;
  auto& g = f.host.grid;
  f.Type(1, 5, u"");
  f.Type(1, 6, u"");
  // Moving to row 2 leaves both the cell and the row, so the emptied texts have been taken over
  // when they are read.
  g.SetCurrentCell(2, 2);
  EXPECT_EQ(g.GetValueRowCol(1, 5), CString(u"0.0000"));
  EXPECT_EQ(g.GetValueRowCol(1, 6), CString());
}

TEST(mteCutOperationTimeGrid, CsvGoesIntoTheRateColumnsOnly) {
  // Stored rows 1 and 2 start with the rates 2.5 and 30, and 1.25 and 30. A refused case lists
  // these again as its expected rates, while an accepted one lists what the CSV text brings.
  const struct {
    const char* scenario;
    CGXRange selection;
    const char* csv;
    const char* rates;  // columns 4 and 5 of rows 1 and 2
    const char* events;
    const char16_t* message;  // why a refused block is refused
  } cases[] = {
      {"a block over both rates", CGXRange(1, 4, 2, 5), "1,2\r\n3,4\r\n", "1.0000 2.0000 3.0000 4.0000",
       "RowCommitted(1) RowCommitted(1) RowCommitted(2) RowCommitted(2)", u""},
      {"one value on both rates", CGXRange(1, 4, 2, 5), "9", "9.0000 9.0000 9.0000 9.0000",
       "RowCommitted(1) RowCommitted(1) RowCommitted(2) RowCommitted(2)", u""},
      {"a block reaching the setup time", CGXRange(1, 5, 1, 6), "1,2", "2.5000 30.0000 1.2500 30.0000", "",
       u"The copied cells do not fit the selection."},
      {"one value reaching the setup time", CGXRange(1, 5, 2, 6), "9", "2.5000 30.0000 1.2500 30.0000", "",
       u"The copied cells do not fit the selection."},
  };
  // A paste changes the cells, so each case builds its own page and starts from the same stored
  // rates.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    smg::Environment env;
    smg::OperationGridOnPage<mteCutOperationTimeGrid> f;
    auto& g = f.host.grid;
    smg::PutCsv(g, c.csv);
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    CString body;
    // The answer must be in place before the command, since SendMessage returns only when the
    // paste has been handled. Without an expected message nothing is set up and the body stays
    // empty, which matches the empty text in the table.
    if (*c.message) smg::AnswerMessage(body);
    g.SendMessage(WM_COMMAND, Weldment::kGridCmdPaste, 0);
    EXPECT_EQ(body, CString(c.message));
    const std::string rates = g.GetValueRowCol(1, 4).ToUtf8() + " " + g.GetValueRowCol(1, 5).ToUtf8() + " " +
                              g.GetValueRowCol(2, 4).ToUtf8() + " " + g.GetValueRowCol(2, 5).ToUtf8();
    EXPECT_EQ(rates, c.rates);
    // The setup times must survive in the refused cases too. A paste that wrote the rate column
    // and stopped at column 6 would be caught by the rates above, one that ran on by this line.
    EXPECT_EQ(smg::Column(g, 6), "0.5000,0.5000,");
    // One event is logged per written cell, row by row: a block of 2 by 2 gives two commits for
    // row 1, then two for row 2.
    EXPECT_EQ(f.page.log.Text(), c.events);
  }
}

TEST(mteCutOperationTimeGrid, ACloseUpOnAStoredRowAnsweredIncompleteKeepsTheRowWhenLeft) {
  smg::CheckStoredRowKeptOnLeaving<mteCutOperationTimeGrid>();
}

TEST(mteCutOperationTimeGrid, TheRadioMarksOnlyTheClickedDataRow) { smg::CheckRadioColumn<mteCutOperationTimeGrid>(); }

TEST(mteCutOperationTimeGrid, TypedRatesThatAreNotNumbersAboveZeroArePutBack) {
  smg::CheckTypedBadNumbers<mteCutOperationTimeGrid>();
}

TEST(mteCutOperationTimeGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    smg::PictureServices services;
    smg::DpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteCutOperationTimeGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(720), s(160));
    g.MoveWindow(0, 0, s(700), s(100));
    g.ApplyGridSettings();
    g.SetupGrid();
    g.SetAutoColumnWidths(FALSE);
    const int widths[] = {50, 90, 80, 130, 120, 90, 80};
    for (ROWCOL c = 1; c <= 7; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    const struct {
      const char16_t *name, *method, *machine, *labour, *setup, *distribution;
    } rows[] = {{u"Fine cut", u"Laser", u"60", u"35", u"0.25", u"Per batch"},
                {u"Rough cut", u"Plasma", u"45", u"35", u"", u"Per part"}};
    for (const auto& r : rows) {
      const ROWCOL row = g.GetRowCount() + 1;
      g.InsertRows(row, 1);
      g.SetRowHeight(row, row, s(20));
      g.SetRadioCell(row, 1, row == 1 ? CString(u" ") : CString());
      g.SetEditCell(row, 2, r.name);
      g.SetControlCell(row, 3, Weldment::kCutMethodCmbId, r.method, FALSE);
      g.SetNumberCell4(row, 4, r.machine);
      g.SetNumberCell4(row, 5, r.labour);
      // The second row passes an empty setup time, so the picture shows an empty cell below 0.25.
      g.SetNumberCell4(row, 6, r.setup);
      g.SetControlCell(row, 7, Weldment::kSetupDistributionCmbId, r.distribution, FALSE);
    }
    // Appended after the data rows, so it lands in row 3 and the selection of row 2 below covers
    // the second data row.
    g.AppendEntryRow();
    g.SelectRange(CGXRange().SetRows(2, 2));
    smg::ExpectPictureMatches(g.m_hWnd, "CutOperationTimeGrid" + std::to_string(dpi));
  }
}

}  // namespace mteCutOperationTimeGridTestFile
