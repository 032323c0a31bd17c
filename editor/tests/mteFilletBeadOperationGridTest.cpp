// The fillet-bead cost table: cost per volume with 7 decimals, the cost marks, copy and paste columns,
// the record comparison by printed setup values, the two number texts, and pictures at 96 and 144 DPI.
#include <gtest/gtest.h>

#include "ProcessGridFixture.h"
#include "WeldmentTemplateInterface.h"
#include "controls/mteGridCmb.h"
#include "process/mteFilletBeadOperationGrid.h"
#include "process/mteProcessNumberTexts.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFilletBeadOperationGridTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace filletbeadgridtest {

using mrv::ui::TestInput;
using Weldment::FilletBeadOperationInfo;
using Weldment::mteFilletBeadOperationGrid;
using namespace processgridtest;

// Type and setup decide the comparison; costs do not. The time counts as it prints with nine
// decimals: 0.2500000001 prints as 0.250000000 and equals 0.25, while 0.250000001 keeps its last
// digit and differs. The type ignores letter case.
TEST(FilletBeadOperationInfo, HasSameTypeAndSetupComparesThePrintedSetup) {
  FilletBeadOperationInfo base;
  base.weld_type = u"Fillet 45";
  base.operation_setup_time = 0.25;
  base.setup_distribution = 2;
  base.cost_per_volume = 1.0;
  struct Case {
    const char* scenario;
    const char16_t* type;
    double time;
    int32_t distribution;
    bool same;
  } cases[] = {
      {"other case, other costs", u"FILLET 45", 0.25, 2, true},
      {"times equal to nine decimals", u"Fillet 45", 0.2500000001, 2, true},
      {"times apart in the ninth decimal", u"Fillet 45", 0.250000001, 2, false},
      {"other distribution", u"Fillet 45", 0.25, 1, false},
      {"other type", u"Fillet 30", 0.25, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    FilletBeadOperationInfo other;
    other.weld_type = c.type;
    other.operation_setup_time = c.time;
    other.setup_distribution = c.distribution;
    // The cost differs from the base's 1.0 in every case, so the one expected match also proves
    // that costs are left out.
    other.cost_per_volume = 9.0;
    EXPECT_EQ(base.HasSameTypeAndSetup(other), c.same);
  }
}

TEST(FormatDoubleFixed9, PrintsNineDecimalsWithAPoint) {
  const auto previous = std::setlocale(LC_NUMERIC, nullptr);
  // The pointer from setlocale may be overwritten by the next call, so the name is copied before
  // the locale changes.
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale where installed; the texts must not follow it
  EXPECT_EQ(Weldment::FormatDoubleFixed9(0.25).ToUtf8(), "0.250000000");
  EXPECT_EQ(Weldment::FormatDoubleFixed9(-1.5).ToUtf8(), "-1.500000000");
  EXPECT_EQ(Weldment::FormatUInt(42).ToUtf8(), "42");
  EXPECT_EQ(Weldment::FormatUInt(-3).ToUtf8(), "-3");
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECT, not ASSERT, so that a failure still reaches this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The fillet-bead costs on a page: two stored rows (ids 51, 52) and the entry row.
struct FilletFixture {
  FilletFixture() : host(Texts(), Texts()) {
    auto& g = host.grid;
    g.RowChanged += std::make_pair(this, &FilletFixture::OnRowChanged);
    g.MoveWindow(0, 40, 700, 140);
    g.ApplyGridSettings();
    g.SetupGrid();
    const char16_t* names[] = {u"Fillet 45", u"Fillet 30"};
    for (ROWCOL r = 1; r <= 2; ++r) {
      g.InsertRows(r, 1);
      g.SetRadioCell(r, 1, r == 1 ? u" " : u"");
      g.SetEditCell(r, 2, names[r - 1]);
      g.SetNumberCell(r, 3, r == 1 ? u"0.0000125" : u"0.00002", 7);
      // Each value encodes its place as row * 10 + column: row 1 holds 14, 15 and 16, row 2 holds
      // 24, 25 and 26. A pasted number therefore shows which cell it came from.
      for (ROWCOL c = 4; c <= 6; ++c) g.SetNumberCell4(r, c, CString::FromUtf8(std::to_string(r * 10 + c)));
      g.SetControlCell(r, 7, 122, u"Per batch", FALSE);
      g.SetRowHeight(r, r, 20);
      g.SetCellDBId(r, 0, 141, static_cast<int>(50 + r));
    }
    g.CommitEntryRow();
    // Events and input left over from the set-up are dropped here, so the tests see only what they
    // cause themselves.
    log.clear();
    TestInput::Reset();
  }
  void OnRowChanged(ROWCOL row, int flag) {
    log.push_back("RowChanged(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }

  Environment environment;
  mtetest::GridHost<mteFilletBeadOperationGrid> host;
  std::vector<std::string> log;
};

TEST(mteFilletBeadOperationGrid, AnEmptiedCostPerVolumeReadsZeroWithSevenDecimals) {
  // The emptied text depends on the column: column 3 falls back to zero with seven decimals,
  // column 5 to zero with four, and column 6 stays empty.
  struct Case {
    ROWCOL column;
    const char* after;
  } cases[] = {{3, "0.0000000"}, {5, "0.0000"}, {6, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    FilletFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(1, c.column);
    g.SetFocus();
    // Typing a character and deleting it leaves the cell's editor open but empty. The Down key
    // then moves off the cell, which makes the grid take over the empty text.
    TestInput::TypeText(u"x");
    TestInput::Key(VK_BACK);
    TestInput::Key(VK_DOWN);
    EXPECT_EQ(g.GetValueRowCol(1, c.column).ToUtf8(), c.after);
  }
}

TEST(mteFilletBeadOperationGrid, MarkCostCellsHonoursOnlyTheBitsOfColumnsThreeToFive) {
  // Bit n of the mask stands for column n, so 1 << 4 marks column 4. Bits 0, 2 and 6 mark nothing,
  // and 0xFFFF still gives only columns 3, 4 and 5.
  struct Case {
    unsigned mask;
    std::vector<ROWCOL> green;
  } cases[] = {{1u << 4, {4}}, {(1u << 3) | (1u << 5), {3, 5}}, {(1u << 2) | (1u << 6) | 1u, {}}, {0xFFFFu, {3, 4, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    FilletFixture f;
    auto& g = f.host.grid;
    g.MarkCostCells(1, c.mask);
    std::vector<ROWCOL> green;
    // All seven columns are scanned, not just the three that can be marked, so a mark in a wrong
    // column fails the test too.
    for (ROWCOL col = 1; col <= 7; ++col)
      if (Interior(g, 1, col) == 0x90EE90u) green.push_back(col);
    EXPECT_EQ(green, c.green);
  }
}

TEST(mteFilletBeadOperationGrid, CopiesCostsPerVolumeButNeverPastesThem) {
  FilletFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(1, 3);
  // The block is two rows by two columns and includes column 3, which may be copied but not pasted
  // into.
  g.SelectRange(CGXRange(1, 3, 2, 4));
  std::vector<Weldment::mteClipboardFormatsEnum> copy;
  EXPECT_TRUE(g.GetCopyFormats(copy));
  EXPECT_EQ(copy, std::vector<Weldment::mteClipboardFormatsEnum>{Weldment::mteClipboardFormatCSV});
  g.SendMessage(WM_COMMAND, 32890, 0);
  CString body;
  // The answer has to be ready before the paste command is sent, because the message comes up
  // while SendMessage is still running.
  AnswerMessage(body);
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(body.ToUtf8(), "The copied cells do not fit the selection.");
  // A refused paste changes no row, not even in column 4, which could have taken its half of the
  // block.
  EXPECT_TRUE(f.log.empty());
  // The machine and labour rates take the same block.
  g.ClearSelection();
  g.SetCurrentCell(1, 4);
  // The same block now lands one column further right: the costs per volume go to column 4, and
  // the old column 4 goes to column 5.
  g.SelectRange(CGXRange(1, 4, 2, 5));
  g.SendMessage(WM_COMMAND, 32891, 0);
  // The target column's four decimals apply, so 0.0000125 and 0.00002 both read 0.0000.
  EXPECT_EQ(Column(g, 4), "0.0000,0.0000,");
  EXPECT_EQ(Column(g, 5), "14.0000,24.0000,");
  // One event is raised per pasted cell, not per row: two columns in row 1, then two in row 2.
  EXPECT_EQ(Joined(f.log), "RowChanged(1,0) RowChanged(1,0) RowChanged(2,0) RowChanged(2,0)");
}

TEST(mteFilletBeadOperationGrid, KeepsThePagesColumnMarks) {
  FilletFixture f;
  auto& g = f.host.grid;
  // The marks have indexes 0 to 11. Index 11 is the last one kept, and setting 12 must not enlarge
  // the list, hence the size check of 12.
  g.SetColumnMark(3);
  g.SetColumnMark(11);
  g.SetColumnMark(12);  // beyond the marks: ignored
  EXPECT_TRUE(g.GetColumnMarks()[3]);
  EXPECT_TRUE(g.GetColumnMarks()[11]);
  EXPECT_EQ(g.GetColumnMarks().size(), 12u);
  g.ClearColumnMarks();
  EXPECT_FALSE(g.GetColumnMarks()[3]);
}

TEST(mteFilletBeadOperationGrid, PicturesMatchTheirReferences) {
  AtBothDpis("FilletBeadOperationGrid", [](const std::string& name, auto s) {
    FilletFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(700), s(100));
    const int widths[] = {50, 90, 110, 100, 100, 90, 90};
    for (ROWCOL c = 1; c <= 7; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    for (ROWCOL r = 1; r <= 3; ++r) g.SetRowHeight(r, r, s(20));
    // One marked cell, row 2 in column 3, brings the mark's colour into the picture beside
    // unmarked cells.
    g.MarkCostCells(2, 1u << 3);
    CheckPicture(g.m_hWnd, name);
  });
}

}  // namespace filletbeadgridtest

}  // namespace mteFilletBeadOperationGridTestFile
