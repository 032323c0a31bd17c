// The weld-bead records and grids: IsSameBead, the cost table's entry row and key cells, and the weld
// method table's default mark, close-up flag, pastes and pictures at 96 and 144 DPI.
#include <gtest/gtest.h>

#include "ProcessGridFixture.h"
#include "WeldmentTemplateInterface.h"
#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridCmbs.h"
#include "process/mteWeldBeadsMainGrid.h"
#include "process/mteWeldBeadsOperationGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteWeldBeadsGridsTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace weldbeadsgridtest {

using mrv::ui::TestInput;
using Weldment::mteGridCmb;
using Weldment::mteWeldBeadsMainGrid;
using Weldment::mteWeldBeadsOperationGrid;
using Weldment::WeldmentBeadInfo;
using namespace processgridtest;

TEST(WeldmentBeadInfo, IsSameBeadComparesTextsIgnoringCaseAndSizesExactly) {
  const WeldmentBeadInfo base{7, u"Fillet", u"Concave", 3, 0.5, 12.0};
  struct Case {
    const char* scenario;
    WeldmentBeadInfo other;
    bool same;
  } cases[] = {
      {"other case of category and type, other id and cost", {9, u"FILLET", u"concave", 3, 0.5, 99.0}, true},
      {"size 0.50001", {7, u"Fillet", u"Concave", 3, 0.50001, 12.0}, false},
      {"other weld method", {7, u"Fillet", u"Concave", 4, 0.5, 12.0}, false},
      {"other type", {7, u"Fillet", u"Convex", 3, 0.5, 12.0}, false},
      {"other category", {7, u"Butt", u"Concave", 3, 0.5, 12.0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(base.IsSameBead(c.other), c.same);
    // The same pair with the sides swapped: the answer must not depend on which record is asked.
    EXPECT_EQ(c.other.IsSameBead(base), c.same);
  }
}

// A cost table with two stored beads in rows 1 and 2 and the entry row in row 3. The handlers
// write into a log, so a test can check which events came and in what order.
struct BeadFixture {
  BeadFixture() : host(Texts(), Texts()) {
    auto& g = host.grid;
    // The handlers are attached before the grid is set up, because the constructor itself raises
    // events: the first test finds "List List EntryRowAdded" in the log without doing anything
    // more.
    g.GeneralComboChanged += std::make_pair(this, &BeadFixture::OnList);
    g.WeldMethodComboChanged += std::make_pair(this, &BeadFixture::OnList);
    g.EntryRowAdded += std::make_pair(this, &BeadFixture::OnEntryRow);
    g.MoveWindow(0, 40, 520, 120);
    g.ApplyGridSettings();
    g.SetupGrid();
    g.AddWeldBeadRow(u"Steel", u"S235", u"MAG", 3, 1.2);
    g.AddWeldBeadRow(u"Aluminium", u"AlMg3", u"TIG", 0.5, 2.75);
    g.CommitEntryRow();
    TestInput::Reset();
  }
  // Both combo events end here and log the same word, so the log tells how many lists were asked
  // for but not which ones.
  void OnList(mteGridCmb*) { log.push_back("List"); }
  void OnEntryRow() { log.push_back("EntryRowAdded"); }

  // Declared before the host, so it is constructed before the grid and destroyed after it.
  Environment environment;
  mtetest::GridHost<mteWeldBeadsMainGrid> host;
  std::vector<std::string> log;
};

// After the fixture's commit the class cell of entry row 3 is empty. The key text, in italics and
// the hint colour, comes only with ResetWeldBeadEntryRow.
TEST(mteWeldBeadsMainGrid, ShowsTheClassKeyTextOnlyAfterAReset) {
  BeadFixture f;
  auto& g = f.host.grid;
  EXPECT_EQ(Joined(f.log), "List List EntryRowAdded");
  EXPECT_EQ(g.GetValueRowCol(0, 4).ToUtf8(), "Bead size (u0)");
  EXPECT_EQ(g.GetValueRowCol(0, 5).ToUtf8(), "Cost per length (u7/u0)");
  EXPECT_EQ(g.GetValueRowCol(3, 1).ToUtf8(), "");
  g.ResetWeldBeadEntryRow();
  EXPECT_EQ(g.GetValueRowCol(3, 1).ToUtf8(), "<Weld class>");
  EXPECT_TRUE(CellStyle(g, 3, 1).GetFont().GetItalic());
  EXPECT_EQ(CellStyle(g, 3, 1).GetTextColor(), Weldment::kHintTextColor);
  // The argument combines two bits, 2 | 1 = 3. Resetting those cells must leave the key text of
  // the class cell standing.
  g.ResetWeldBeadEntryCells(2 | 1);
  EXPECT_EQ(g.GetValueRowCol(3, 1).ToUtf8(), "<Weld class>");
  EXPECT_EQ(CellStyle(g, 3, 3).GetControl(), 193);
  // No copy or paste at all.
  g.SetCurrentCell(1, 5);
  // The selection covers the cost cells of both stored rows, so the two refusals below do not come
  // from an empty selection.
  g.SelectRange(CGXRange(1, 5, 2, 5));
  std::vector<Weldment::mteClipboardFormatsEnum> copy;
  std::map<int, Weldment::mteClipboardFormatsEnum> paste;
  EXPECT_FALSE(g.GetCopyFormats(copy));
  EXPECT_FALSE(g.GetPasteFormats(paste));
}

TEST(mteWeldBeadsMainGrid, PaintsAndRestoresRowColours) {
  BeadFixture f;
  auto& g = f.host.grid;
  g.HighlightRow(1);
  g.MarkCostCell(2);
  EXPECT_EQ(Interior(g, 1, 3), Weldment::kHighlightInterior);
  // These bytes read the same from either end (90, EE, 90), so the value is the same colour in RGB
  // and in BGR order.
  EXPECT_EQ(Interior(g, 2, 5), 0x90EE90u);
  // One call takes back both kinds of paint, the highlight of row 1 and the cost mark of row 2.
  g.RestoreAllRowColors();
  EXPECT_EQ(Interior(g, 1, 3), 0xFFFFFFu);
  EXPECT_EQ(Interior(g, 2, 5), 0xFFFFFFu);
}

TEST(mteWeldBeadsMainGrid, PicturesMatchTheirReferences) {
  AtBothDpis("WeldBeadsMainGrid", [](const std::string& name, auto s) {
    // The fixture is built inside the callback, so each resolution starts with a fresh grid and
    // nothing carries over from the picture before.
    BeadFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(520), s(100));
    const int widths[] = {100, 90, 100, 90, 110};
    // Columns count from 1 and the array from 0, hence c - 1. Before scaling the widths add up to
    // 490, which fits the window's 520.
    for (ROWCOL c = 1; c <= 5; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    g.ResetWeldBeadEntryRow();
    g.MarkCostCell(1);
    CheckPicture(g.m_hWnd, name);
  });
}

// The weld methods on a page: two stored methods (ids 41, 42; the second the default) and the entry row.
struct MethodFixture {
  // The stored rows are built cell by cell here, so each test knows every value in them. The entry
  // row follows as row 3.
  MethodFixture() : host(Texts(), Texts()) {
    auto& g = host.grid;
    g.DistributionComboChanged += std::make_pair(this, &MethodFixture::OnList);
    g.DistributionListClosed += std::make_pair(this, &MethodFixture::OnClosed);
    g.DistributionChosen += std::make_pair(this, &MethodFixture::OnChosen);
    g.DefaultChosen += std::make_pair(this, &MethodFixture::OnDefault);
    g.RowChanged += std::make_pair(this, &MethodFixture::OnRowChanged);
    g.MoveWindow(0, 40, 600, 140);
    g.ApplyGridSettings();
    g.SetupGrid();
    const char16_t* names[] = {u"MAG", u"TIG"};
    for (ROWCOL r = 1; r <= 2; ++r) {
      g.InsertRows(r, 1);
      // A single space is a set mark and an empty text a cleared one, so row 2 starts as the
      // default.
      g.SetRadioCell(r, 1, r == 2 ? u" " : u"");
      g.SetEditCell(r, 2, names[r - 1]);
      // Each number names its own cell: row 1 holds 13, 14, 15 and row 2 holds 23, 24, 25. A value
      // that moved or was overwritten shows at once.
      for (ROWCOL c = 3; c <= 5; ++c) g.SetNumberCell4(r, c, CString::FromUtf8(std::to_string(r * 10 + c)));
      g.SetControlCell(r, 6, 122, u"Per batch", FALSE);
      g.SetRowHeight(r, r, 20);
      g.SetCellDBId(r, 0, 141, static_cast<int>(40 + r));
    }
    g.CommitEntryRow();
    // Drops whatever the setup raised, so a test's log holds only the events of its own actions.
    log.clear();
    TestInput::Reset();
  }
  void OnList(mteGridCmb* combo) {
    // Emptied first, so that a list filled a second time does not show its two entries twice.
    combo->ResetContent();
    for (const char16_t* s : {u"Per batch", u"Per part"}) combo->AddString(s);
  }
  void OnClosed(mteGridCmb*) { log.push_back("DistributionListClosed"); }
  void OnChosen(ROWCOL row) {
    log.push_back("DistributionChosen(" + std::to_string(row) + ")");
    // This plays the page's part: the flag is set while the event is being handled, before the
    // grid decides whether to raise RowChanged.
    host.grid.SetNewRowValid(commitOnClose);
  }
  void OnDefault(ROWCOL row) { log.push_back("DefaultChosen(" + std::to_string(row) + ")"); }
  void OnRowChanged(ROWCOL row, int flag) {
    log.push_back("RowChanged(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }
  std::string Log() const { return Joined(log); }

  Environment environment;
  mtetest::GridHost<mteWeldBeadsOperationGrid> host;
  std::vector<std::string> log;
  // With 0, choosing a distribution raises no RowChanged and adds no row. A test sets 1 before it
  // picks from the list.
  int commitOnClose = 0;
};

TEST(mteWeldBeadsOperationGrid, MovesTheDefaultMarkOnce) {
  MethodFixture f;
  auto& g = f.host.grid;
  f.host.Click(1, 1);
  EXPECT_EQ(f.Log(), "DefaultChosen(1)");
  // Column joins the rows' values with commas, the entry row last. The marks go from ", ,", with
  // row 2 set, to " ,,", with row 1 set.
  EXPECT_EQ(Column(g, 1), " ,,");
  f.host.Click(3, 1);
  EXPECT_EQ(f.Log(), "DefaultChosen(1)") << "the entry row has no mark";
}

// The row count includes the entry row, so it starts at 3. Committing the entry row stores it and
// adds a new one, giving 4, while a change to stored row 1 leaves the count at 3.
TEST(mteWeldBeadsOperationGrid, CommitsOnTheCloseUpOnlyWhenThePageSetTheFlag) {
  struct Case {
    const char* scenario;
    ROWCOL row;
    int flag;
    bool markAll;
    const char* log;
    ROWCOL rowsAfter;
  } cases[] = {
      {"complete entry row, flag 0", 3, 0, true, "DistributionListClosed DistributionChosen(3)", 3},
      {"complete entry row, flag 1", 3, 1, true, "DistributionListClosed DistributionChosen(3) RowChanged(3,1)", 4},
      {"stored row, flag 1", 1, 1, false, "DistributionListClosed DistributionChosen(1) RowChanged(1,1)", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    MethodFixture f;
    auto& g = f.host.grid;
    f.commitOnClose = c.flag;
    // Bits 0 to 5 are all set so that the entry row counts as complete. The stored row needs none
    // of this.
    if (c.markAll)
      for (size_t bit = 0; bit < 6; ++bit) g.MarkColumnFilled(bit);
    PickFromList(f.host, c.row, 6, 2);
    // The end of editing after the close-up is skipped once; moving on adds nothing.
    TestInput::Key(VK_LEFT);
    EXPECT_EQ(f.Log(), c.log);
    EXPECT_EQ(g.GetRowCount(), c.rowsAfter);
  }
}

// The first case has three lines of text for two selected rows. In the second the 2 by 2 text fits
// its selection, so column 5 alone is the reason for the refusal.
TEST(mteWeldBeadsOperationGrid, RefusesBlocksThatDoNotFitOrTouchTheSetupTime) {
  struct Case {
    const char* scenario;
    CGXRange range;
    const char* csv;
  } cases[] = {
      {"three rows into two", CGXRange(1, 3, 2, 4), "1,2\r\n3,4\r\n5,6\r\n"},
      {"block touching column 5", CGXRange(1, 4, 2, 5), "1,2\r\n3,4\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    MethodFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.range.top, c.range.left);
    g.SelectRange(c.range);
    PutCsv(g, c.csv);
    CString body;
    // Prepared before the key press, because the message comes up while the paste is being
    // handled. Its text is then read from body.
    AnswerMessage(body);
    g.SetFocus();
    TestInput::KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(body.ToUtf8(), "The copied cells do not fit the selection.");
    EXPECT_EQ(f.Log(), "");
    // Column 4 lies in both selections. A paste that got through would have left 2 and 4 there in
    // the first case and 1 and 3 in the second, so the old 14 and 24 show that nothing was
    // written.
    EXPECT_EQ(Column(g, 4), "14.0000,24.0000,");
  }
}

TEST(mteWeldBeadsOperationGrid, AThreeByTwoPasteRaisesSixRowEvents) {
  MethodFixture f;
  auto& g = f.host.grid;
  // Three data rows: the entry row becomes a third stored row first.
  g.InsertRows(3, 1);
  g.SetEditCell(3, 2, u"Laser");
  g.SetCellDBId(3, 0, 141, 43);
  g.SetCurrentCell(1, 3);
  g.SelectRange(CGXRange(1, 3, 3, 4));
  PutCsv(g, "1,2\r\n3,4\r\n5,6\r\n");
  g.SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'V');
  // One event comes for each pasted cell, not for each row: 3 rows by 2 columns give six, row by
  // row, all with flag 0.
  EXPECT_EQ(f.Log(), "RowChanged(1,0) RowChanged(1,0) RowChanged(2,0) RowChanged(2,0) RowChanged(3,0) RowChanged(3,0)");
  // The empty last value is the entry row, now row 4, which the paste did not reach.
  EXPECT_EQ(Column(g, 3), "1.0000,3.0000,5.0000,");
}

TEST(mteWeldBeadsOperationGrid, PicturesMatchTheirReferences) {
  AtBothDpis("WeldBeadsOperationGrid", [](const std::string& name, auto s) {
    MethodFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(600), s(100));
    const int widths[] = {50, 100, 110, 110, 100, 90};
    for (ROWCOL c = 1; c <= 6; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    // The fixture gave the stored rows an unscaled height of 20, so all three rows are set again
    // through s to match the scaled widths.
    for (ROWCOL r = 1; r <= 3; ++r) g.SetRowHeight(r, r, s(20));
    CheckPicture(g.m_hWnd, name);
  });
}

}  // namespace weldbeadsgridtest

}  // namespace mteWeldBeadsGridsTestFile
