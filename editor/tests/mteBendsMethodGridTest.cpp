// The bends method grid on a test page: layout, the shared behaviours of the sheet-metal detail grids, the
// commit of a stored row by column, Enter and the picture.
#include <gtest/gtest.h>

#include "SheetMetalOperationGridChecks.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteBendsMethodGridTestFile {

using Weldment::mteBendsMethodGrid;
namespace smg = sheetmetalgrid;

// The steps and expectations live in the shared checks and are instantiated for this grid type, as
// in the tests that follow. A change to one of those checks therefore affects each grid that uses
// it.
TEST(mteBendsMethodGrid, CompletingTheEntryRowCommitsItUnderAFreshEntryRow) {
  smg::CheckEntryRowCompletion<mteBendsMethodGrid>();
}

TEST(mteBendsMethodGrid, AStoredRowLeftWithoutItsNameIsKeptAndGetsItsNameBack) {
  smg::CheckStoredRowKeptOnLeaving<mteBendsMethodGrid>();
}

TEST(mteBendsMethodGrid, TheRadioMarksOnlyTheClickedDataRow) { smg::CheckRadioColumn<mteBendsMethodGrid>(); }

TEST(mteBendsMethodGrid, InsertCommandsActOnlyAtTheirPositions) { smg::CheckInsertCommands<mteBendsMethodGrid>(); }

TEST(mteBendsMethodGrid, AnEmptiedCostShowsZero) { smg::CheckEmptiedValueShowsZero<mteBendsMethodGrid>(); }

TEST(mteBendsMethodGrid, CsvPastesOnlyNumbersIntoTheCostColumn) { smg::CheckCsvPaste<mteBendsMethodGrid>(); }

TEST(mteBendsMethodGrid, TypedCostsThatAreNotNumbersAboveZeroArePutBack) {
  smg::CheckTypedBadNumbers<mteBendsMethodGrid>();
}

TEST(mteBendsMethodGrid, LaysOutItsColumnsWithTheirHeadersAndKinds) {
  smg::Environment env;
  smg::OperationGridOnPage<mteBendsMethodGrid> f;
  auto& g = f.host.grid;
  EXPECT_EQ(g.GetColCount(), 4u);
  EXPECT_EQ(g.GetColumnTotal(), 5);
  const char* headers[] = {"Default", "Bend method", "Setup cost (u7/u6)", "Distribution"};
  for (ROWCOL c = 1; c <= 4; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]);
  // The kinds are asked from column 0, which answers 1, to column 5, one past the last, which
  // answers 0.
  const int kinds[] = {1, 2, 3, 6, 9, 0};
  for (ROWCOL c = 0; c < 6; ++c) EXPECT_EQ(g.GetColumnKind(c), kinds[c]) << c;
  EXPECT_EQ(smg::CellStyle(g, 3, 4).GetControl(), Weldment::kSetupDistributionCmbId);
}

// A stored row reports the changed column by its event (name, cost, distribution); a row inserted by
// command and not stored yet is reported whole. The bend grid clears the filled bits after each.
TEST(mteBendsMethodGrid, AStoredRowCommitsByColumnAndAnInsertedRowWhole) {
  smg::Environment env;
  smg::OperationGridOnPage<mteBendsMethodGrid> f;
  auto& g = f.host.grid;
  f.Type(1, 2, u"Air bend");
  // Moving to another cell ends the edit, and only then is the name validated and committed. The
  // same step follows the typed cost below; the list pick in row 2 needs none, as closing the list
  // commits the row.
  g.SetCurrentCell(1, 3);
  f.Type(1, 3, u"3");
  g.SetCurrentCell(1, 2);
  f.Pick(2, 4, 1);
  EXPECT_EQ(f.page.log.Text(),
            "Validate(1,2) NameCommitted(1) Validate(1,3) ValueCommitted(1) DistributionListClosed RowCommitted(2)");
  EXPECT_FALSE(g.AreRequiredColumnsFilled());

  // Emptied so that the second half is compared with its own events alone.
  f.page.log.Clear();
  g.SetCurrentCell(1, 2);
  // SendMessage returns only after the command is handled, so the inserted row is already in place
  // when the next line types into row 1.
  g.SendMessage(WM_COMMAND, 32886, 0);
  f.Type(1, 2, u"Coining");
  g.SetCurrentCell(1, 3);
  f.Type(1, 3, u"2");
  f.Pick(1, 4, 1);
  // Unlike the stored row, this one logs no NameCommitted or ValueCommitted. Its name and cost are
  // only validated, and the distribution pick then reports the whole row once.
  EXPECT_EQ(f.page.log.Text(), "Validate(1,2) Validate(1,3) DistributionListClosed RowCommitted(1)");
  EXPECT_EQ(g.GetEditedRow(), 0u) << "the pick's own validation does not edit the row again";
}

TEST(mteBendsMethodGrid, EnterMovesToTheNameOfTheNextRowAndStaysOnTheLastDataRow) {
  const struct {
    ROWCOL row, col;
    // From row 1 both columns lead to the name in row 2. In row 2, Enter in the cost column goes
    // back to that row's own name, while Enter in the name column goes on to row 3.
    const char* after;
  } cases[] = {{1, 2, "2,2"}, {1, 3, "2,2"}, {2, 3, "2,2"}, {2, 2, "3,2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    // Built anew for each case, so the cell reached in one case is not the start of the next.
    smg::Environment env;
    smg::OperationGridOnPage<mteBendsMethodGrid> f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.row, c.col);
    g.SetFocus();
    mrv::ui::TestInput::Key(VK_RETURN);
    EXPECT_EQ(smg::Current(g), c.after);
  }
}

TEST(mteBendsMethodGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    smg::PictureServices services;
    smg::DpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteBendsMethodGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(460), s(160));
    g.MoveWindow(0, 0, s(440), s(100));
    g.ApplyGridSettings();
    g.SetupGrid();
    g.SetAutoColumnWidths(FALSE);
    const int widths[] = {50, 130, 120, 100};
    for (ROWCOL c = 1; c <= 4; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    const struct {
      const char16_t *name, *cost, *distribution;
    } rows[] = {{u"Air bend", u"3", u"Per part"}, {u"Coining", u"4.75", u"Per batch"}};
    for (const auto& r : rows) {
      // One past the current count, so each insert adds at the end. This works because the entry
      // row is appended only after the loop; were it there already, the data rows would land below
      // it.
      const ROWCOL row = g.GetRowCount() + 1;
      g.InsertRows(row, 1);
      g.SetRowHeight(row, row, s(20));
      // Row 1 gets a single blank and row 2 an empty text, so the picture covers both values of
      // the radio cell.
      g.SetRadioCell(row, 1, row == 1 ? CString(u" ") : CString());
      g.SetEditCell(row, 2, r.name);
      g.SetNumberCell4(row, 3, r.cost);
      g.SetControlCell(row, 4, Weldment::kSetupDistributionCmbId, r.distribution, FALSE);
    }
    g.AppendEntryRow();
    // Both limits are 2, so the picture shows the second data row selected and the others not.
    g.SelectRange(CGXRange().SetRows(2, 2));
    smg::ExpectPictureMatches(g.m_hWnd, "BendsMethodGrid" + std::to_string(dpi));
  }
}

}  // namespace mteBendsMethodGridTestFile
