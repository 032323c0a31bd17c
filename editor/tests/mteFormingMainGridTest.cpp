// The forming main grid on a test page: layout, the rows the punch page adds, the chained key combos
// opened left to right, the cost paste handed to the page, ResetContents keeping the rows, and the
// pictures.
#include <gtest/gtest.h>

#include "SheetMetalGridFixture.h"
#include "controls/mteGridCmb.h"
#include "sheetmetal/mteFormingMainGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFormingMainGridTestFile {

using namespace Weldment;
namespace smg = sheetmetalgrid;
using mrv::ui::TestInput;

namespace {

// Stands in for the page around the grid. The grid's events are bound to this object's address, so
// an instance has to stay where it was built: copying or moving it would leave the handlers
// pointing at the old one.
struct FormingOnPage {
  FormingOnPage() : host(smg::Texts(), smg::Texts()) {
    auto& g = host.grid;
    g.MoveWindow(0, 40, 520, 200);
    g.SetNumberFormatFlag(1);
    g.OperationComboChanged += std::make_pair(this, &FormingOnPage::OnOperationList);
    g.PasteBlockRequested += std::make_pair(this, &FormingOnPage::OnBlock);
    g.ApplyGridSettings();
    g.SetupGrid();
    // Row 1 comes in as texts, and its cost 0.75 is shown as 0.7500. Row 2 comes in with a numeric
    // thickness of 0.0, which is shown as an empty cell. The entry row then becomes row 3.
    g.AddFormingCostRow(u"Steel", u"DC01", u"1.5000", u"Louver", u"0.75");
    g.AddFormingCostRowValue(u"Steel", u"S235", 0.0, u"Emboss", u"1");
    g.AppendEntryRow();
    TestInput::Reset();
  }
  // Empties the list before filling it, so that opening the combo again does not pile up
  // duplicates. The log entry lets a test tell whether the grid asked for the list at all.
  void OnOperationList(mteGridCmb* combo) {
    log.Add("OperationList");
    combo->ResetContent();
    combo->AddString(u"Louver");
  }
  // Only logs the number of rows and writes nothing, so a cell that changed during a cost paste
  // would have been changed by the grid itself.
  void OnBlock(const mteCellArrayClipboardData& b) { log.Add("PasteBlock", b.GetRowCount()); }
  mtetest::GridHost<mteFormingMainGrid> host;
  smg::EventLog log;
};

}  // namespace

TEST(mteFormingMainGrid, LaysOutFiveColumnsAndAddsRowsFromTextsAndValues) {
  smg::Environment env;
  FormingOnPage f;
  auto& g = f.host.grid;
  ASSERT_EQ(g.GetColCount(), 5u);
  EXPECT_EQ(g.GetColumnTotal(), 5);
  const char* headers[] = {"Class", "Name", "Thickness", "Forming operation", "Cost (u7/u13)"};
  for (ROWCOL c = 1; c <= 5; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]);
  // The loop asks for kinds 0 to 6, one column on either side of the five real ones. Both outer
  // positions have to answer 0.
  const int kinds[] = {0, 3, 3, 4, 3, 6, 0};
  for (ROWCOL c = 0; c < 7; ++c) EXPECT_EQ(g.GetColumnKind(c), kinds[c]) << c;
  // One value per row, joined by commas: row 1 has 1.5000, while row 2 and the entry row are
  // empty, which leaves the two trailing commas.
  EXPECT_EQ(smg::Column(g, 3), "1.5000,,") << "thickness 0 shows empty";
  EXPECT_EQ(smg::Column(g, 5), "0.7500,1.0000,");
  EXPECT_EQ(smg::CellStyle(g, 3, 4).GetControl(), kPunchCmbId);
  EXPECT_EQ(g.GetComboControlForming(), g.GetMaterialCombo());
  g.ResetContents();
  // Three rows are the two cost rows and the entry row.
  EXPECT_EQ(g.GetRowCount(), 3u) << "ResetContents keeps the rows";
}

TEST(mteFormingMainGrid, KeyCombosOpenLeftToRight) {
  smg::Environment env;
  FormingOnPage f;
  auto& g = f.host.grid;
  // Class and name of the entry row are set but the thickness stays empty, so the click on column
  // 4 has to be turned down without asking the page for a list.
  g.SetValueRange(CGXRange(3, 1), u"Steel");
  g.SetValueRange(CGXRange(3, 2), u"DC01");
  g.SetCurrentCell(3, 2);
  f.host.Click(3, 4);
  EXPECT_FALSE(g.GetOperationCombo()->GetDroppedState()) << "no thickness chosen";
  EXPECT_NE(smg::Current(g), "3,4");
  EXPECT_EQ(f.log.Text(), "");

  g.SetValueRange(CGXRange(3, 3), u"1.5000");
  // With the thickness filled in, the same combo opens: the page is asked for its list exactly
  // once and the current cell moves to the operation column.
  g.DropDownOperationCombo(3);
  EXPECT_EQ(f.log.Text(), "OperationList");
  EXPECT_EQ(smg::Current(g), "3,4");
  EXPECT_TRUE(g.GetOperationCombo()->GetDroppedState());
  TestInput::Key(VK_ESCAPE);
}

TEST(mteFormingMainGrid, ACostBlockGoesToThePageAndTouchesNoCell) {
  smg::Environment env;
  FormingOnPage f;
  auto& g = f.host.grid;
  // Two lines of CSV against a selection of two cost cells, so the block fits and the paste cannot
  // stop on a size mismatch.
  smg::PutCsv(g, "2\r\n3\r\n");
  g.SetCurrentCell(1, 5);
  g.SelectRange(CGXRange(1, 5, 2, 5));
  g.SendMessage(WM_COMMAND, kGridCmdPaste, 0);
  EXPECT_EQ(f.log.Text(), "PasteBlock(2)");
  EXPECT_EQ(smg::Column(g, 5), "0.7500,1.0000,");
}

TEST(mteFormingMainGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    smg::PictureServices services;
    // Services and scale are set up before the host, so the windows are created under the scale
    // being tested and are destroyed before it is put back.
    smg::DpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteFormingMainGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(560), s(160));
    g.MoveWindow(0, 0, s(540), s(120));
    g.SetNumberFormatFlag(1);
    g.ApplyGridSettings();
    g.SetupGrid();
    // Turned off before the widths are set, so that the picture rests on fixed widths and not on
    // measured texts. At 144 dpi the first column becomes 80 * 144 / 96 = 120 pixels.
    g.SetAutoColumnWidths(FALSE);
    const int widths[] = {80, 70, 80, 130, 110};
    for (ROWCOL c = 1; c <= 5; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    g.AddFormingCostRow(u"Steel", u"DC01", u"1.5000", u"Louver", u"0.75");
    g.AddFormingCostRow(u"Steel", u"S235", u"2.0000", u"Emboss", u"1");
    for (ROWCOL r = 1; r <= 2; ++r) g.SetRowHeight(r, r, s(20));
    g.AppendEntryRow();
    // The entry row gets its height apart from the loop above, because it exists only once
    // AppendEntryRow has run.
    g.SetRowHeight(3, 3, s(20));
    g.HighlightRowBlue(2);
    smg::ExpectPictureMatches(g.m_hWnd, "FormingMainGrid" + std::to_string(dpi));
  }
}

}  // namespace mteFormingMainGridTestFile
