// The hem method grid on a test page: layout, the shared behaviours of the sheet-metal detail grids, the
// commit of a stored row by column, Enter and the picture.
#include <gtest/gtest.h>

#include "SheetMetalOperationGridChecks.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteHemMethodGridTestFile {

using Weldment::mteHemMethodGrid;
namespace smg = sheetmetalgrid;

// The steps and expectations are in a template shared with the other detail grids, so changing
// them there changes what those grids must do too.
TEST(mteHemMethodGrid, CompletingTheEntryRowCommitsItUnderAFreshEntryRow) {
  smg::CheckEntryRowCompletion<mteHemMethodGrid>();
}

TEST(mteHemMethodGrid, AStoredRowLeftWithoutItsNameIsKeptAndGetsItsNameBack) {
  smg::CheckStoredRowKeptOnLeaving<mteHemMethodGrid>();
}

TEST(mteHemMethodGrid, TheRadioMarksOnlyTheClickedDataRow) { smg::CheckRadioColumn<mteHemMethodGrid>(); }

TEST(mteHemMethodGrid, InsertCommandsActOnlyAtTheirPositions) { smg::CheckInsertCommands<mteHemMethodGrid>(); }

TEST(mteHemMethodGrid, AnEmptiedCostShowsZero) { smg::CheckEmptiedValueShowsZero<mteHemMethodGrid>(); }

TEST(mteHemMethodGrid, CsvPastesOnlyNumbersIntoTheCostColumn) { smg::CheckCsvPaste<mteHemMethodGrid>(); }

TEST(mteHemMethodGrid, TypedCostsThatAreNotNumbersAboveZeroArePutBack) {
  smg::CheckTypedBadNumbers<mteHemMethodGrid>();
}

TEST(mteHemMethodGrid, HeadsItsNameColumnAndKeepsTheFilledBitsAfterAStoredRow) {
  smg::Environment env;
  smg::OperationGridOnPage<mteHemMethodGrid> f;
  auto& g = f.host.grid;
  EXPECT_EQ(g.GetValueRowCol(0, 2), CString(u"Hem method"));
  f.Type(1, 3, u"3");
  // Moving to another row is what ends the edit and commits row 1.
  g.SetCurrentCell(2, 3);
  // The whole log is compared as one text, so the order counts and any further notification fails
  // the test.
  EXPECT_EQ(f.page.log.Text(), "Validate(1,3) ValueCommitted(1)");
  EXPECT_TRUE(g.AreRequiredColumnsFilled()) << "left as they were";
}

TEST(mteHemMethodGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    // The services and the DPI must be in place before the grid is created, and being declared
    // first they also outlive it.
    smg::PictureServices services;
    smg::DpiScope scope(dpi);
    // Scales a length given for 96 DPI: 50 stays 50 at 96 and becomes 75 at 144.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteHemMethodGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(460), s(160));
    g.MoveWindow(0, 0, s(440), s(100));
    g.ApplyGridSettings();
    g.SetupGrid();
    // Turned off before the widths are set, so that automatic sizing can't replace them and alter
    // the picture.
    g.SetAutoColumnWidths(FALSE);
    // The four widths add up to 400, which fits into the grid's 440 at either DPI. Columns count
    // from 1, hence the c - 1 below.
    const int widths[] = {50, 130, 120, 100};
    for (ROWCOL c = 1; c <= 4; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    const ROWCOL row = 1;
    g.InsertRows(row, 1);
    g.SetRowHeight(row, row, s(20));
    g.SetRadioCell(row, 1, u" ");
    g.SetEditCell(row, 2, u"Open hem");
    g.SetNumberCell4(row, 3, u"1.5");
    g.SetControlCell(row, 4, Weldment::kSetupDistributionCmbId, u"Per part", FALSE);
    // Appended after the stored row is filled, so the picture shows both kinds of row.
    g.AppendEntryRow();
    // Each DPI has its own reference, HemMethodGrid96 and HemMethodGrid144.
    smg::ExpectPictureMatches(g.m_hWnd, "HemMethodGrid" + std::to_string(dpi));
  }
}

}  // namespace mteHemMethodGridTestFile
