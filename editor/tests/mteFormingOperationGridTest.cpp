// The forming operation grid on a test page: the distribution close-up that commits a marked entry row,
// Escape on the name, the cost paste and the emptied cost, and the pictures.
#include <gtest/gtest.h>

#include "SheetMetalGridFixture.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "sheetmetal/mteFormingOperationGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFormingOperationGridTestFile {

using namespace Weldment;
namespace smg = sheetmetalgrid;
using mrv::ui::TestInput;

namespace {

// The punch page's side: accepts cells, marks the entry row's name and cost once typed (the name only
// when asked to), refills the distribution list and logs the rows it hears of.
struct FormingOperationsOnPage {
  FormingOperationsOnPage() : host(smg::Texts(), smg::Texts()) {
    auto& g = host.grid;
    g.MoveWindow(0, 40, 460, 200);
    g.ValidateCell += std::make_pair(this, &FormingOperationsOnPage::OnValidate);
    g.RowChanged += std::make_pair(this, &FormingOperationsOnPage::OnRowChanged);
    g.DistributionComboChanged += std::make_pair(this, &FormingOperationsOnPage::OnList);
    g.ApplyGridSettings();
    g.SetupGrid();
    // Rows 1 and 2 become records 21 and 22, with the id kept on column 0. The entry row appended
    // afterwards is row 3, the row the tests type into.
    for (ROWCOL row = 1; row <= 2; ++row) {
      g.InsertRows(row, 1);
      g.SetCellDBId(row, 0, mteAttGridIdDB, static_cast<int>(20 + row));
      g.SetEditCell(row, 1, row == 1 ? u"Louver" : u"Emboss");
      g.SetNumberCell4(row, 2, row == 1 ? u"0.5" : u"1.5");
      g.SetControlCell(row, 3, kSetupDistributionCmbId, u"Per part", FALSE);
    }
    g.AppendEntryRow();
    TestInput::Reset();
  }
  // Accepts every cell, but marks a column as filled only on the entry row and only when its text
  // is not empty. With markName off, the name column stays unmarked whatever is typed, while the
  // cost is still marked.
  void OnValidate(ROWCOL row, ROWCOL col) {
    auto& g = host.grid;
    g.SetCellAccepted(TRUE);
    // Marked positions count from 0 and grid columns from 1, so the cost in column 2 marks
    // position 1.
    if (g.IsLastRow(row) && !g.GetCellText(row, col).IsEmpty() && (col != 1 || markName)) g.MarkColumnFilled(col - 1);
  }
  // In the expected logs the flag is 1 when the entry row has become a record and 0 when an
  // existing row was changed.
  void OnRowChanged(ROWCOL row, int flag) { log.Add("RowChanged", row, flag); }
  // Refills from scratch on each request. "Per batch" comes first, which is the entry the Down key
  // reaches in the close-up test.
  void OnList(mteGridCmb* combo) {
    combo->ResetContent();
    combo->AddString(u"Per batch");
    combo->AddString(u"Per part");
  }
  // Makes the cell current before giving the grid the focus, so that the keystrokes go to that
  // cell.
  void Type(ROWCOL row, ROWCOL col, const char16_t* text) {
    host.grid.SetCurrentCell(row, col);
    host.grid.SetFocus();
    TestInput::TypeText(text);
  }
  mtetest::GridHost<mteFormingOperationGrid> host;
  smg::EventLog log;
  bool markName = true;
};

}  // namespace

TEST(mteFormingOperationGrid, AChosenDistributionCommitsTheEntryRowOnlyWhenNameAndCostAreMarked) {
  for (bool markName : {true, false}) {
    SCOPED_TRACE(markName);
    smg::Environment env;
    FormingOperationsOnPage f;
    auto& g = f.host.grid;
    f.markName = markName;
    f.Type(3, 1, u"Knockout");
    f.Type(3, 2, u"2.25");
    // Clicking the distribution cell also leaves the cost cell, so the cost has been validated and
    // marked by the time the list closes.
    f.host.Click(3, 3);
    TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
    EXPECT_EQ(g.GetValueRowCol(3, 3), CString(u"Per batch"));
    // Committing turns row 3 into a record and appends a fresh entry row, which makes four rows.
    // With the name unmarked the choice is still shown in the cell, but the row stays the entry
    // row and nothing is announced.
    EXPECT_EQ(g.GetRowCount(), markName ? 4u : 3u);
    EXPECT_EQ(f.log.Text(), markName ? "RowChanged(3,1)" : "");
    EXPECT_EQ(g.GetCloseUpFlag(), 0) << "the end of editing after the close-up was swallowed";
    EXPECT_EQ(g.GetEditedRow(), 0u);
  }
}

TEST(mteFormingOperationGrid, EscapeOnTheEntryRowsNameShowsTheHintAgain) {
  smg::Environment env;
  FormingOperationsOnPage f;
  auto& g = f.host.grid;
  f.Type(3, 1, u"Knock");
  TestInput::Key(VK_ESCAPE);
  // Both the text and the italics are checked, since a hint that came back in the normal font
  // would look like a typed name.
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString(u"Click to add"));
  EXPECT_TRUE(smg::CellStyle(g, 3, 1).GetFont().GetItalic());
  EXPECT_EQ(f.log.Text(), "");
}

TEST(mteFormingOperationGrid, PastedCostsRaiseOneRowChangePerCellAndAnEmptiedCostShowsZero) {
  smg::Environment env;
  FormingOperationsOnPage f;
  auto& g = f.host.grid;
  smg::PutCsv(g, "3\r\n4\r\n");
  g.SetCurrentCell(1, 2);
  g.SelectRange(CGXRange(1, 2, 2, 2));
  g.SendMessage(WM_COMMAND, kGridCmdPaste, 0);
  // One notification per pasted cell, from the top down, each with flag 0 because both rows
  // already exist. The empty end of the column text below is the entry row's cost.
  EXPECT_EQ(f.log.Text(), "RowChanged(1,0) RowChanged(2,0)");
  EXPECT_EQ(smg::Column(g, 2), "3.0000,4.0000,");

  g.ClearSelection();
  g.SetCurrentCell(1, 2);
  g.StartEditingCurrentCell();
  // Empties the text in the live control, as a user would. The value is stored only when the next
  // line moves to another cell and so ends the edit.
  g.GetCurrentCellControl()->SetCurrentText(CString());
  g.SetCurrentCell(2, 1);
  EXPECT_EQ(g.GetValueRowCol(1, 2), CString(u"0.0000"));
  // Still two records and the entry row: emptying a cost neither removes its row nor adds one.
  EXPECT_EQ(g.GetRowCount(), 3u);
}

TEST(mteFormingOperationGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    smg::PictureServices services;
    smg::DpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteFormingOperationGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(460), s(160));
    g.MoveWindow(0, 0, s(440), s(100));
    g.ApplyGridSettings();
    g.SetupGrid();
    // Fixed widths keep the picture independent of text measuring. At 144 dpi the name column is
    // 140 * 144 / 96 = 210 pixels wide.
    g.SetAutoColumnWidths(FALSE);
    const int widths[] = {140, 120, 130};
    for (ROWCOL c = 1; c <= 3; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    for (ROWCOL row = 1; row <= 2; ++row) {
      g.InsertRows(row, 1);
      g.SetRowHeight(row, row, s(20));
      g.SetEditCell(row, 1, row == 1 ? u"Louver" : u"Emboss");
      g.SetNumberCell4(row, 2, row == 1 ? u"0.5" : u"1.5");
      g.SetControlCell(row, 3, kSetupDistributionCmbId, u"Per part", FALSE);
    }
    g.AppendEntryRow();
    // Selects the whole of row 2, so the reference pictures also cover how a selected row is
    // drawn.
    g.SelectRange(CGXRange().SetRows(2, 2));
    smg::ExpectPictureMatches(g.m_hWnd, "FormingOperationGrid" + std::to_string(dpi));
  }
}

}  // namespace mteFormingOperationGridTestFile
