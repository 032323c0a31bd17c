// The machining stock material grid on a test page: headers and entry row, pastes handed to the page or
// written as number blocks, the restore rules of its two marks, filter presets and the user-name cell.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MaterialGridFixture.h"
#include "materials/mteMachiningStockMaterialGrid.h"
#include "materials/mteStockMaterialUIData.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMachiningStockMaterialGridTestFile {

using namespace Weldment;
using namespace materialgrid;

namespace {

// Puts the stock grid on a logging test page and adds the stock type event to that same log, so a
// test can check its order among the page's other events. Tests that need data call Fill; the
// header test appends its entry row itself.
struct StockFixture {
  StockFixture() : f(620, 220, false) {
    // The fixture listens here itself and writes into the page's log; that is how "StockTypeList"
    // can stand between "ClassList" and "EntryRowAdded".
    f.host.grid.StockTypeComboChanged += std::make_pair(this, &StockFixture::OnStockTypes);
    f.SetUp();
  }
  void OnStockTypes(mteGridCmb*) { f.page.log.push_back("StockTypeList"); }
  // The page's refill: three stock rows with their records (166) and user-name ids (144).
  void Fill() {
    auto& g = f.host.grid;
    g.SetRowCount(0);
    const char16_t* names[] = {u"Plate 5", u"Plate 8", u"Bar 20"};
    // Bar 20 has no thickness on purpose: the copy test needs a stored row with an empty number
    // cell.
    const char16_t* thickness[] = {u"5", u"8", u""};
    const char16_t* costs[] = {u"2", u"2.5", u"4"};
    // Grid rows count from 1 because row 0 holds the headers, so the arrays are read at row - 1.
    for (ROWCOL row = 1; row <= 3; ++row) {
      g.InsertRows(row, 1);
      g.SetRowNumber(row);
      g.SetClassCell(row, 1, u"Steel", nullptr);
      g.SetSpecificCell(row, 2, u"S235", nullptr);
      g.SetUserNameCell(row, 3, names[row - 1]);
      g.SetComboCell(row, 4, 137);
      g.SetNumberCell4(row, 5, thickness[row - 1]);
      g.SetNumberCell4(row, 6, costs[row - 1]);
      mteStockMaterialUIData record;
      // Nothing here deletes the attributes; the live count at the end of the last test shows that
      // they go with the grid.
      g.SetCellAttribute(row, 0, mteAttStockMaterialUIData, new mteStockMaterialUIUserAtt(record));
      // The id equals the row number, so row 2 carries id 2, which the lock test looks for.
      g.SetCellAttribute(row, 3, mteAttStockMaterialUserNameId,
                         new mteStockMaterialIserNameIdAtt(static_cast<int>(row)));
    }
    // With three stock rows stored, the entry row is row 4 in the tests that call Fill.
    g.AppendEntryRow();
    // Filling raises events too; dropping them lets a test compare the whole log with its own
    // actions.
    f.page.log.clear();
  }
  GridOnPage<mteMachiningStockMaterialGrid> f;
};

}  // namespace

TEST(mteMachiningStockMaterialGrid, HeadersAndTheEntryRow) {
  Environment env;
  StockFixture s;
  auto& g = s.f.host.grid;
  const char* headers[] = {"Class", "Material", "User name", "Stock type", "Thickness (u0)", "Cost (u7/u1)"};
  ASSERT_EQ(g.GetColCount(), 6u);
  for (ROWCOL c = 1; c <= 6; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]);
  g.SetRowCount(0);
  g.AppendEntryRow();
  // Both lists are asked for before the new row is announced.
  EXPECT_EQ(s.f.page.Log(), "ClassList StockTypeList EntryRowAdded");
  const CGXStyle prompt = CellStyle(g, 1, 1);
  EXPECT_EQ(prompt.GetValue(), CString(u"<Class>"));
  EXPECT_TRUE(prompt.GetFont().GetItalic());
  EXPECT_EQ(CellStyle(g, 1, 4).GetControl(), 137);
  EXPECT_EQ(CellStyle(g, 1, 4).GetTextColor(), kBlack);
  // The positions count from 0: marking 0 to 4 leaves the cost column, position 5, open, and the
  // row is complete once that is marked too.
  for (size_t p = 0; p < 5; ++p) g.MarkColumnFilled(p);
  EXPECT_FALSE(g.AreRequiredColumnsFilled());
  g.MarkColumnFilled(5);
  EXPECT_TRUE(g.AreRequiredColumnsFilled());
}

TEST(mteMachiningStockMaterialGrid, PastesGoToThePageOrAreWrittenAsNumberBlocks) {
  Environment env;
  StockFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  const UINT csv = g.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  // One value on several cost cells: the page is asked once and writes it.
  PutOnClipboard(csv, "9\r\n");
  // Three cost cells against one clipboard value, so this is a fill and not a block of matching
  // shape.
  g.SelectRange(CGXRange(1, 6, 3, 6));
  g.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(s.f.page.Log(), "PasteRequestedCsv PasteRequestedCsv PasteValueRequestedCsv(9)");
  // The test page just logs the request, so the old costs stay. The empty item after the last
  // comma is the entry row's cost.
  EXPECT_EQ(Column(g, 6), "2.0000,2.5000,4.0000,");
  // A two-row block ending in the entry row: the stored row is committed per cell, the entry row is edited.
  s.f.page.log.clear();
  // The first line goes to row 3 and the second to row 4: thickness 6 and cost 3, then thickness
  // 10 and cost 7.
  PutOnClipboard(csv, "6,3\r\n10,7\r\n");
  g.ClearSelection();
  g.SelectRange(CGXRange(3, 5, 4, 6));
  g.OnCommand(kGridCmdPaste, 0);
  // Row 3 is reported twice, once for its thickness and once for its cost. Row 4 gives no commit
  // and becomes the edited row instead.
  EXPECT_EQ(s.f.page.Log(), "PasteRequestedCsv PasteRequestedCsv RowCommit(3,0) RowCommit(3,0)");
  EXPECT_EQ(g.GetEditedRow(), 4u);
  EXPECT_EQ(Column(g, 5), "5.0000,8.0000,6.0000,10.0000");
  EXPECT_EQ(Column(g, 6), "2.0000,2.5000,3.0000,7.0000");
  // A refused block changes nothing.
  s.f.page.refusePaste = true;
  s.f.page.log.clear();
  PutOnClipboard(csv, "1,1\r\n");
  g.OnCommand(kGridCmdPaste, 0);
  // The refusal ends the paste at the first request, where the accepted pastes above log two.
  EXPECT_EQ(s.f.page.Log(), "PasteRequestedCsv");
  EXPECT_EQ(Column(g, 6), "2.0000,2.5000,3.0000,7.0000");
}

TEST(mteMachiningStockMaterialGrid, CopyOffersCsvOnlyForFilledThicknessAndCostCells) {
  Environment env;
  StockFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  const struct {
    const char* scenario;
    CGXRange selection;
    std::vector<mteClipboardFormatsEnum> formats;
  } cases[] = {
      {"thickness and cost, all filled", CGXRange(1, 5, 2, 6), {mteClipboardFormatCSV}},
      {"an empty thickness", CGXRange(2, 5, 3, 6), {}},
      {"one user name", CGXRange(2, 3, 2, 3), {mteClipboardFormatText}},
      {"the entry row", CGXRange(4, 5, 4, 6), {}},
  };
  for (const auto& c : cases) {
    g.ClearSelection();
    // The current cell is moved into the selection first, so none is left over from the case
    // before.
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    // A new list for each case keeps formats of an earlier case out of the comparison.
    std::vector<mteClipboardFormatsEnum> formats;
    g.GetCopyFormats(formats);
    EXPECT_EQ(formats, c.formats) << c.scenario;
  }
}

TEST(mteMachiningStockMaterialGrid, MarksAreRestoredByTheirRules) {
  Environment env;
  StockFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  // Gives one letter per column: G combo colour, W white, B highlighted, N updated cost, - for
  // another colour. A plain row reads GGWGWW, as class, material and stock type are combo cells.
  auto interiors = [&g](ROWCOL row) {
    std::string out;
    for (ROWCOL c = 1; c <= 6; ++c) {
      const COLORREF color = Interior(g, row, c);
      out += color == kMaterialComboInterior ? 'G'
             : color == kWhite               ? 'W'
             : color == kHighlightInterior   ? 'B'
             : color == kCostUpdatedInterior ? 'N'
                                             : '-';
    }
    return out;
  };
  g.HighlightRow(1);
  g.SetNumberCell4(1, 6, u"3");
  EXPECT_EQ(interiors(1), "GGWGWW") << "a cost into a light-blue row restores the row first";
  g.MarkCostCell(2);
  g.SetNumberCellColored(2, 6, u"3", 4, kCostUpdatedInterior);
  EXPECT_EQ(interiors(2).substr(5), "N") << "the coloured writer leaves a light-green cost as given";
  // Same cell and value as before, but the plain writer first puts the whole row back, so the
  // green is lost.
  g.SetNumberCell4(2, 6, u"3");
  EXPECT_EQ(interiors(2), "GGWGWW");
  // Both rows get the highlight, so the restore has to tell the stored row 3 from the entry row 4.
  g.HighlightRow(3);
  g.HighlightRow(4);
  g.RestoreAllRowColors();
  EXPECT_EQ(interiors(3), "GGWGWW");
  EXPECT_EQ(interiors(4), "BBBBBB") << "the entry row keeps its colours";
  EXPECT_EQ(Interior(g, 0, 1), kGreyInterior) << "so does the header row";
}

TEST(mteMachiningStockMaterialGrid, FilterChoicesPresetClassAndStockTypeAndTheMapIsEmptied) {
  Environment env;
  StockFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  // The keys are 1 for the class, 2 for the material and 4 for the stock type; the reset below
  // names the stock type with the same value, 0x04.
  std::map<int, CString> choices{{1, u"Steel"}, {2, u"S235"}, {4, u"Plate"}};
  g.ApplyFilterChoices(choices);
  EXPECT_TRUE(choices.empty());
  // The material choice is passed on to the page, while class and stock type are written into the
  // entry row as fixed cells.
  EXPECT_EQ(s.f.page.Log(), "MaterialFilter(S235)");
  const CGXStyle cls = CellStyle(g, 4, 1), stock = CellStyle(g, 4, 4);
  EXPECT_EQ(cls.GetControl(), kCtrlStatic);
  EXPECT_EQ(cls.GetItemDataPtr(), ClassManager::Steel());
  EXPECT_EQ(stock.GetControl(), kCtrlStatic);
  EXPECT_TRUE(stock.GetReadOnly());
  EXPECT_EQ(stock.GetValue(), CString(u"Plate"));
  EXPECT_TRUE(stock.GetFont().GetItalic());
  EXPECT_EQ(stock.GetTextColor(), kHintTextColor);
  // The stock type filter back on all types: the empty combo cell again, its list asked for.
  s.f.page.log.clear();
  g.ResetEntryRowCells(0x04);
  EXPECT_EQ(CellStyle(g, 4, 4).GetControl(), 137);
  EXPECT_EQ(s.f.page.Log(), "StockTypeList");
  g.ResetEntryRowTextColors(0x04, 4);
  EXPECT_EQ(CellStyle(g, 4, 4).GetTextColor(), kBlack);
}

TEST(mteMachiningStockMaterialGrid, TheUserNameCellKeepsTextAndIdWhenLockedAndUnlocked) {
  // Counted before the environment and grid exist; the inner block destroys both before the count
  // is compared again.
  const int before = mteCellAttribute::LiveCount();
  {
    Environment env;
    StockFixture s;
    auto& g = s.f.host.grid;
    s.Fill();
    g.MakeUserNameStatic(2);
    CGXStyle locked = CellStyle(g, 2, 3);
    EXPECT_TRUE(locked.GetReadOnly());
    EXPECT_EQ(locked.GetControl(), kCtrlStatic);
    EXPECT_EQ(locked.GetValue(), CString(u"Plate 8"));
    // Locking rewrites the cell's style, and the id attribute has to survive that as well as the
    // unlocking below.
    EXPECT_NE(mteFindAttribute<mteStockMaterialIserNameIdAtt>(locked, mteAttStockMaterialUserNameId), nullptr);
    g.MakeUserNameEditable(2);
    const CGXStyle open = CellStyle(g, 2, 3);
    EXPECT_FALSE(open.GetReadOnly());
    EXPECT_EQ(open.GetControl(), kCtrlEdit);
    EXPECT_EQ(open.GetInterior(), kWhite);
    const auto* id = mteFindAttribute<mteStockMaterialIserNameIdAtt>(open, mteAttStockMaterialUserNameId);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetId(), 2);
    EXPECT_TRUE(g.RemoveRows(1, 1));
    // The removal is the one event since Fill, so locking and unlocking the name cell report
    // nothing to the page.
    EXPECT_EQ(s.f.page.Log(), "RowRemoving(1,1)");
  }
  EXPECT_EQ(mteCellAttribute::LiveCount(), before);
}

}  // namespace mteMachiningStockMaterialGridTestFile
