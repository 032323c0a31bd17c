// The two library feature grids driven by a test page through the window layer: the cost table's pastes
// (0 and negatives refused) and its chained feature combo; the feature table's commit on the distribution
// close-up without asking the page, blank setup costs and ResetContents; a picture of each at 96 and 144
// DPI.
#include <gtest/gtest.h>

#include "ProcessGridFixture.h"
#include "controls/mteGridCmb.h"
#include "process/mteLibraryFeatureMainGrid.h"
#include "process/mteLibraryFeaturesOperationGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteLibraryFeatureGridsTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace libraryfeaturegridtest {

using mrv::ui::TestInput;
using Weldment::mteGridCmb;
using Weldment::mteLibraryFeatureMainGrid;
using Weldment::mteLibraryFeaturesOperationGrid;
using namespace processgridtest;

// The cost table on a page: two stored rows and the entry row.
struct CostFixture {
  // Handlers are attached before the rows go in and the log is emptied last, so a test's log holds
  // only what its own input raised. The stored rows are 1 and 2, the entry row is 3.
  CostFixture() : host(Texts(), Texts()) {
    auto& g = host.grid;
    g.PasteValueRequested += std::make_pair(this, &CostFixture::OnValue);
    g.PasteBlockRequested += std::make_pair(this, &CostFixture::OnBlock);
    g.FeatureComboChanged += std::make_pair(this, &CostFixture::OnFeatureList);
    g.MoveWindow(0, 40, 480, 120);
    g.ApplyGridSettings();
    g.SetupGrid();
    g.AddFeatureCostRow(u"Steel", u"S235", u"Counterbore M8", u"0.75");
    g.AddFeatureCostRow(u"Aluminium", u"AlMg3", u"Thread M6", u"0.4");
    g.CommitEntryRow();
    log.clear();
    TestInput::Reset();
  }
  // The log keeps the first cell's text, so a pasted 3 shows as PasteValueRequested(3). The
  // handler writes nothing to the grid, which lets a test see whether the grid stored the cost by
  // itself.
  void OnValue(const Weldment::mteCellArrayClipboardData& block, Weldment::mteClipboardFormatsEnum) {
    log.push_back("PasteValueRequested(" + block.GetFirstCell().ToUtf8() + ")");
  }
  void OnBlock(const Weldment::mteCellArrayClipboardData&) { log.push_back("PasteBlockRequested"); }
  // The combo is left unfilled. The log entry would make a paste case fail if the paste asked for
  // the feature list.
  void OnFeatureList(mteGridCmb*) { log.push_back("FeatureList"); }

  // Declared before host, so it is built first and destroyed last, and the grid's whole life falls
  // inside it.
  Environment environment;
  mtetest::GridHost<mteLibraryFeatureMainGrid> host;
  std::vector<std::string> log;
};

// The feature table on a page: two stored features (ids 31, 32) and the entry row.
struct FeatureFixture {
  FeatureFixture() : host(Texts(), Texts()) {
    auto& g = host.grid;
    g.DistributionComboChanged += std::make_pair(this, &FeatureFixture::OnList);
    g.RowChanged += std::make_pair(this, &FeatureFixture::OnRowChanged);
    g.MoveWindow(0, 40, 420, 120);
    g.ApplyGridSettings();
    g.SetupGrid();
    // Names count from 0 and rows from 1, hence names[r - 1]: row 1 gets Counterbore M8 with setup
    // cost 1.5, row 2 gets Thread M6 with 2.
    const char16_t* names[] = {u"Counterbore M8", u"Thread M6"};
    for (ROWCOL r = 1; r <= 2; ++r) {
      g.InsertRows(r, 1);
      g.SetEditCell(r, 1, names[r - 1]);
      g.SetNumberCell4(r, 2, r == 1 ? u"1.5" : u"2");
      g.SetControlCell(r, 3, 122, u"Per batch", FALSE);
      g.SetRowHeight(r, r, 20);
      // 30 + r gives id 31 for row 1 and 32 for row 2, kept on the cell in column 0.
      g.SetCellDBId(r, 0, 141, static_cast<int>(30 + r));
    }
    g.CommitEntryRow();
    log.clear();
    TestInput::Reset();
  }
  void OnList(mteGridCmb* combo) {
    // Emptying first keeps a repeated request from adding the two texts again. Their order counts:
    // the commit test picks entry 2 and expects Per part, which differs from the stored Per batch.
    combo->ResetContent();
    for (const char16_t* s : {u"Per batch", u"Per part"}) combo->AddString(s);
  }
  // The flag tells two kinds of change apart in the log: a commit from the distribution list is
  // expected with 1, a pasted cell with 0.
  void OnRowChanged(ROWCOL row, int flag) {
    log.push_back("RowChanged(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }
  std::string Log() const { return Joined(log); }

  Environment environment;
  mtetest::GridHost<mteLibraryFeaturesOperationGrid> host;
  std::vector<std::string> log;
};

TEST(mteLibraryFeatureMainGrid, HandsPositiveCostsToThePageAndRefusesZeroAndNegatives) {
  struct Case {
    const char* scenario;
    CGXRange range;
    const char* csv;
    const char* log;
    const char* message;
  } cases[] = {
      {"a cost", CGXRange(1, 4, 2, 4), "3", "PasteValueRequested(3)", ""},
      {"a block of costs", CGXRange(1, 4, 2, 4), "1\r\n2\r\n", "PasteBlockRequested", ""},
      {"zero", CGXRange(1, 4), "0", "", "The value is not a number the column takes."},
      {"negative", CGXRange(1, 4), "-2", "", "The value is not a number the column takes."},
      {"a block with a zero", CGXRange(1, 4, 2, 4), "1\r\n0\r\n", "", "The value is not a number the column takes."},
      {"more columns than selected", CGXRange(1, 4, 2, 4), "1,2\r\n3,4\r\n", "", "The copied cells do not fit the selection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    CostFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.range.top, c.range.left);
    g.SelectRange(c.range);
    PutCsv(g, c.csv);
    CString body;
    // Has to stand ready before Ctrl+V, since the paste itself brings up the message. Where none
    // is expected, body stays empty and must equal the empty text below.
    if (*c.message) AnswerMessage(body);
    g.SetFocus();
    TestInput::KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(Joined(f.log), c.log);
    EXPECT_EQ(body.ToUtf8(), c.message);
    // Accepted or refused, the stored costs stay: an accepted paste is only announced to the page.
    // Column lists the two stored rows without the entry row, so 0.75 and 0.4 read as two values
    // of four decimals.
    EXPECT_EQ(Column(g, 4), "0.7500,0.4000,");
  }
}

TEST(mteLibraryFeatureMainGrid, TheFeatureComboWaitsForAChosenMaterial) {
  CostFixture f;
  auto& g = f.host.grid;
  EXPECT_EQ(g.GetValueRowCol(0, 4).ToUtf8(), "Cost (u7/u13)");
  g.SetCurrentCell(3, 3);
  g.SetFocus();
  // Row 3 is the entry row, whose material in column 2 is still empty, so the click on its feature
  // cell sends the current cell back to column 2 and the list stays closed.
  f.host.Click(3, 3);
  ROWCOL row = 0, col = 0;
  g.GetCurrentCell(row, col);
  EXPECT_EQ(col, 2u) << "the empty material cell becomes current";
  EXPECT_FALSE(g.GetFeatureCombo()->GetDroppedState());
}

TEST(mteLibraryFeatureMainGrid, PicturesMatchTheirReferences) {
  AtBothDpis("LibraryFeatureMainGrid", [](const std::string& name, auto s) {
    CostFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(500), s(100));
    const int widths[] = {100, 100, 120, 90};
    for (ROWCOL c = 1; c <= 4; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    CheckPicture(g.m_hWnd, name);
  });
}

TEST(mteLibraryFeaturesOperationGrid, CommitsOnTheDistributionCloseUpWithoutAskingThePage) {
  struct Case {
    const char* scenario;
    ROWCOL row;
    bool markNameAndCost;
    const char* log;
    ROWCOL rowsAfter;
  } cases[] = {
      {"entry row with name and cost marked", 3, true, "RowChanged(3,1)", 4},
      {"entry row with nothing marked", 3, false, "", 3},
      {"stored row", 1, false, "RowChanged(1,1)", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    FeatureFixture f;
    auto& g = f.host.grid;
    if (c.markNameAndCost) {
      // Filled flags count from 0, one less than the grid column: 0 is the name, 1 the setup cost,
      // 2 the distribution. The pick below supplies the third, so the row is complete, is reported
      // as RowChanged(3,1), and a new entry row makes four.
      g.MarkColumnFilled(0);
      g.MarkColumnFilled(1);
    }
    PickFromList(f.host, c.row, 3, 2);
    // Ends the editing after the list has closed. The expected logs hold at most one RowChanged,
    // so this step must not report the row again.
    TestInput::Key(VK_LEFT);
    EXPECT_EQ(f.Log(), c.log);
    EXPECT_EQ(g.GetRowCount(), c.rowsAfter);
    EXPECT_EQ(g.GetValueRowCol(c.row, 3).ToUtf8(), "Per part");
    // True only for the case with nothing marked: the row stays uncommitted, yet the grid
    // remembers that its distribution has been chosen.
    if (c.rowsAfter == 3 && c.row == 3) {
      EXPECT_TRUE(g.IsColumnFilled(2));
    }
  }
}

TEST(mteLibraryFeaturesOperationGrid, AnEmptiedSetupCostReadsZeroAndResetContentsKeepsTheRows) {
  FeatureFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(1, 2);
  g.SetFocus();
  // Typing replaces the stored 1.5 and the backspace takes the x away again, so Down leaves an
  // empty cell, which the grid turns into a zero.
  TestInput::TypeText(u"x");
  TestInput::Key(VK_BACK);
  TestInput::Key(VK_DOWN);
  EXPECT_EQ(g.GetValueRowCol(1, 2).ToUtf8(), "0.0000");
  g.ResetContents();
  EXPECT_EQ(g.GetRowCount(), 3u);
  EXPECT_EQ(g.GetValueRowCol(0, 2).ToUtf8(), "Setup cost (u7)");
}

TEST(mteLibraryFeaturesOperationGrid, PastesSetupCostsIncludingZero) {
  FeatureFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(1, 2);
  g.SelectRange(CGXRange(1, 2, 2, 2));
  // One copied value fills both selected cells, and each is reported separately. Zero is accepted
  // here, while the cost table above refuses it.
  PutCsv(g, "0");
  g.SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(Column(g, 2), "0.0000,0.0000,");
  EXPECT_EQ(f.Log(), "RowChanged(1,0) RowChanged(2,0)");
}

TEST(mteLibraryFeaturesOperationGrid, PicturesMatchTheirReferences) {
  AtBothDpis("LibraryFeaturesOperationGrid", [](const std::string& name, auto s) {
    FeatureFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(440), s(100));
    const int widths[] = {140, 110, 110};
    for (ROWCOL c = 1; c <= 3; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    for (ROWCOL r = 1; r <= 3; ++r) g.SetRowHeight(r, r, s(20));
    CheckPicture(g.m_hWnd, name);
  });
}

}  // namespace libraryfeaturegridtest

}  // namespace mteLibraryFeatureGridsTestFile
