// The bends main grid on a test page: its five columns (four in the copy-as and modify dialog), the rows
// the bend page appends, the bend combo chained to the thickness, Enter in the cost column only, and the
// pictures.
#include <gtest/gtest.h>

#include "SheetMetalGridFixture.h"
#include "controls/mteGridCmb.h"
#include "sheetmetal/mteBendsMainGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteBendsMainGridTestFile {

using namespace Weldment;
namespace smg = sheetmetalgrid;
using mrv::ui::TestInput;

namespace {

// Builds the grid in the order it needs: settings, columns, then rows. Tests count on rows 1 and 2
// holding data, the second with thickness 0, and on row 3 being the entry row.
struct BendsOnPage {
  explicit BendsOnPage(int copyAs = 0, int modify = 0) : host(smg::Texts(), smg::Texts(), copyAs, modify) {
    auto& g = host.grid;
    g.MoveWindow(0, 40, 480, 200);
    g.SetNumberFormatFlag(0);
    // The event keeps this object's address, so the fixture has to stay where it was built.
    g.OperationComboChanged += std::make_pair(this, &BendsOnPage::OnBendList);
    g.ApplyGridSettings();
    g.SetupGrid();
    g.AppendRowFromTexts(u"Steel", u"DC01", u"16", u"Air bend", u"1.5");
    g.AppendRowFromValues(u"Steel", u"S235", 0.0, u"Coining", u"2");
    g.AppendEntryRow();
    TestInput::Reset();
  }
  void OnBendList(mteGridCmb* combo) {
    lists.Add("BendList");
    // The list is emptied before it is filled, so a repeated event does not add the same text
    // twice.
    combo->ResetContent();
    combo->AddString(u"Air bend");
  }
  mtetest::GridHost<mteBendsMainGrid> host;
  smg::EventLog lists;
};

// Joins the cells from column 1 on with bars; row 0 gives the headers. An empty cell leaves two
// bars side by side, as in "Steel|S235||Coining".
std::string BendsRow(const CGXGridCore& g, ROWCOL row) {
  std::string out;
  for (ROWCOL c = 1; c <= g.GetColCount(); ++c) out += (c > 1 ? "|" : "") + g.GetValueRowCol(row, c).ToUtf8();
  return out;
}

}  // namespace

TEST(mteBendsMainGrid, ModesGiveFiveOrFourColumnsWithTheirHeadersAndRows) {
  const struct {
    int copyAs, modify;
    const char *headers, *row1, *row2;
  } cases[] = {
      {0, 0, "Class|Name|Gauge|Bend method|Cost (u7/u5)", "Steel|DC01|16|Air bend|1.5000", "Steel|S235||Coining|2.0000"},
      {1, 0, "Class|Name|Gauge|Bend method", "Steel|DC01|16|Air bend", "Steel|S235||Coining"},
      {0, 1, "Class|Name|Gauge|Bend method", "Steel|DC01|16|Air bend", "Steel|S235||Coining"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    smg::Environment env;
    BendsOnPage f(c.copyAs, c.modify);
    auto& g = f.host.grid;
    EXPECT_EQ(BendsRow(g, 0), c.headers);
    EXPECT_EQ(BendsRow(g, 1), c.row1);
    EXPECT_EQ(BendsRow(g, 2), c.row2) << "thickness 0 shows empty";
    // The total and the kinds are the same in all three modes, even where the cost column is not
    // shown. Columns 0 and 6 lie outside the five and answer 0.
    EXPECT_EQ(g.GetColumnTotal(), 5);
    const int kinds[] = {0, 3, 3, 5, 3, 6, 0};
    for (ROWCOL col = 0; col < 7; ++col) EXPECT_EQ(g.GetColumnKind(col), kinds[col]) << col;
  }
}

TEST(mteBendsMainGrid, TheBendComboOpensOnceAThicknessIsChosenAndEnterMovesInTheCostColumnOnly) {
  smg::Environment env;
  BendsOnPage f;
  auto& g = f.host.grid;
  EXPECT_EQ(smg::CellStyle(g, 3, 4).GetControl(), kBendCmbId);
  // Row 1 has gauge 16, so its list opens: one event is logged and the current cell moves to the
  // combo.
  g.OpenBendCombo(1);
  EXPECT_EQ(f.lists.Text(), "BendList");
  EXPECT_EQ(smg::Current(g), "1,4");
  TestInput::Key(VK_ESCAPE);
  // The entry row gets its class and name but no gauge, which is what keeps its bend list shut at
  // the click.
  g.SetValueRange(CGXRange(3, 1), u"Steel");
  g.SetValueRange(CGXRange(3, 2), u"DC01");
  g.SetCurrentCell(3, 2);
  f.host.Click(3, 4);
  EXPECT_FALSE(g.GetBendCombo()->GetDroppedState()) << "no thickness in the entry row";
  EXPECT_NE(smg::Current(g), "3,4") << "steered to the left";

  g.SetCurrentCell(1, 5);
  g.SetFocus();
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(smg::Current(g), "2,5");
}

TEST(mteBendsMainGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    smg::PictureServices services;
    smg::DpiScope scope(dpi);
    // Sizes are written for 96 dpi and scaled: a width of 520 becomes 780 at 144.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteBendsMainGrid> host(smg::Texts(), smg::Texts(), 0, 0);
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(520), s(160));
    g.MoveWindow(0, 0, s(500), s(120));
    g.SetNumberFormatFlag(0);
    g.ApplyGridSettings();
    g.SetupGrid();
    // Automatic widths go off first, so that the fixed widths below decide the picture. The array
    // counts from 0 and the columns from 1.
    g.SetAutoColumnWidths(FALSE);
    const int widths[] = {80, 70, 70, 100, 110};
    for (ROWCOL c = 1; c <= 5; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    g.AppendRowFromTexts(u"All", u"All", u"All", u"Air bend", u"1.5");
    g.AppendRowFromTexts(u"Steel", u"DC01", u"16", u"Air bend", u"2.25");
    g.AppendRowFromTexts(u"Steel", u"S235", u"14", u"Coining", u"3");
    for (ROWCOL r = 1; r <= 3; ++r) g.SetRowHeight(r, r, s(20));
    g.AppendEntryRow();
    // The entry row is appended after the loop over the data rows and so needs its height set
    // separately.
    g.SetRowHeight(4, 4, s(20));
    g.HighlightRowBlue(2);
    // Each resolution has its own reference, such as "BendsMainGrid144".
    smg::ExpectPictureMatches(g.m_hWnd, "BendsMainGrid" + std::to_string(dpi));
  }
}

}  // namespace mteBendsMainGridTestFile
