// The cut operation grid on a test page: layout, the shared behaviours of the sheet-metal detail grids,
// Enter and the picture.
#include <gtest/gtest.h>

#include "SheetMetalOperationGridChecks.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCutOperationGridTestFile {

using Weldment::mteCutOperationGrid;
namespace smg = sheetmetalgrid;

TEST(mteCutOperationGrid, LaysOutFourColumnsWithTheirHeadersAndKinds) {
  smg::Environment env;
  smg::OperationGridOnPage<mteCutOperationGrid> f;
  auto& g = f.host.grid;
  EXPECT_EQ(g.GetColCount(), 4u);
  EXPECT_EQ(g.GetColumnTotal(), 4);
  const char* headers[] = {"Default", "Cut operation", "Cut method", "Setup cost (u7/u6)"};
  for (ROWCOL c = 1; c <= 4; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]);
  const int kinds[] = {1, 3, 8, 6, 0, 0};
  // Columns run from 0, the row header, to 5, one past the last column, so the loop also pins the
  // answer for a column that does not exist: 0.
  for (ROWCOL c = 0; c < 6; ++c) EXPECT_EQ(g.GetColumnKind(c), kinds[c]) << c;
  EXPECT_EQ(smg::CellStyle(g, 3, 3).GetControl(), Weldment::kCutMethodCmbId);
  EXPECT_TRUE(g.HasIncompleteRow()) << "the entry row";
}

// The time grid does not share this check: its entry row is completed by closing a list, so it has
// a test of its own.
TEST(mteCutOperationGrid, CompletingTheEntryRowCommitsItUnderAFreshEntryRow) {
  smg::CheckEntryRowCompletion<mteCutOperationGrid>();
}

TEST(mteCutOperationGrid, ACloseUpOnAStoredRowAnsweredIncompleteKeepsTheRowWhenLeft) {
  smg::CheckStoredRowKeptOnLeaving<mteCutOperationGrid>();
}

TEST(mteCutOperationGrid, TheRadioMarksOnlyTheClickedDataRow) { smg::CheckRadioColumn<mteCutOperationGrid>(); }

TEST(mteCutOperationGrid, InsertCommandsActOnlyAtTheirPositions) { smg::CheckInsertCommands<mteCutOperationGrid>(); }

TEST(mteCutOperationGrid, AnEmptiedCostShowsZero) { smg::CheckEmptiedValueShowsZero<mteCutOperationGrid>(); }

TEST(mteCutOperationGrid, CsvPastesOnlyNumbersIntoTheCostColumn) { smg::CheckCsvPaste<mteCutOperationGrid>(); }

TEST(mteCutOperationGrid, TypedCostsThatAreNotNumbersAboveZeroArePutBack) {
  smg::CheckTypedBadNumbers<mteCutOperationGrid>();
}

TEST(mteCutOperationGrid, EnterMovesDownAndATypedChangeIsCommitted) {
  // Declared before the fixture and so destroyed after it: the grid and its page are gone before
  // the environment is.
  smg::Environment env;
  smg::OperationGridOnPage<mteCutOperationGrid> f;
  auto& g = f.host.grid;
  f.Type(1, 2, u"Fine laser cut");
  mrv::ui::TestInput::Key(VK_RETURN);
  EXPECT_EQ(smg::Current(g), "2,2");
  // The whole log is compared, so the order counts too: the cell is validated first and the row
  // committed after it, once each.
  EXPECT_EQ(f.page.log.Text(), "Validate(1,2) RowCommitted(1)");
}

TEST(mteCutOperationGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    smg::PictureServices services;
    smg::DpiScope scope(dpi);
    // Scales a length given for 96 dpi, rounding to the nearest pixel: at 144 dpi the width 130
    // becomes 195.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteCutOperationGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(460), s(160));
    g.MoveWindow(0, 0, s(440), s(100));
    g.ApplyGridSettings();
    g.SetupGrid();
    // Automatic widths go off before the fixed ones are set, so that the picture depends on the
    // numbers below.
    g.SetAutoColumnWidths(FALSE);
    const int widths[] = {50, 130, 100, 120};
    for (ROWCOL c = 1; c <= 4; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    const struct {
      const char16_t *name, *method, *cost;
    } rows[] = {{u"Fine cut", u"Laser", u"2.5"}, {u"Rough cut", u"Plasma", u"1.25"}};
    for (const auto& r : rows) {
      // Taken before the insertion, so it names the row about to be added at the end.
      const ROWCOL row = g.GetRowCount() + 1;
      g.InsertRows(row, 1);
      g.SetRowHeight(row, row, s(20));
      // The first row gets a single space and the second an empty text, so the picture holds the
      // radio cell with both values.
      g.SetRadioCell(row, 1, row == 1 ? CString(u" ") : CString());
      g.SetEditCell(row, 2, r.name);
      g.SetControlCell(row, 3, Weldment::kCutMethodCmbId, r.method, FALSE);
      g.SetNumberCell4(row, 4, r.cost);
    }
    g.AppendEntryRow();
    g.SelectRange(CGXRange().SetRows(2, 2));
    // The resolution is part of the name, so each one is compared with its own reference, such as
    // CutOperationGrid144.
    smg::ExpectPictureMatches(g.m_hWnd, "CutOperationGrid" + std::to_string(dpi));
  }
}

}  // namespace mteCutOperationGridTestFile
