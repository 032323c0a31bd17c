// The structural member grid on a test page: headers by the units flag, the entry row's bar cells, the
// single colour rule, text colours, filters and the refused block paste.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "MaterialGridFixture.h"
#include "materials/mteStructuralMaterialGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteStructuralMaterialGridTestFile {

using namespace Weldment;
using namespace materialgrid;

namespace {

// The page's fill of one bar row.
void AddBar(mteStructuralMaterialGrid& g, const char16_t* name, const char16_t* length, const char16_t* cost) {
  // Always adds below the last row, so it must run before the entry row is appended; otherwise the
  // bar would end up under the entry row.
  const ROWCOL row = g.GetRowCount() + 1;
  g.InsertRows(row, 1);
  g.SetRowNumber(row);
  g.SetEditCellText(row, 3, name);
  g.SetClassCell(row, 1, u"Steel", nullptr);
  g.SetMaterialCell(row, 2, u"S235", nullptr);
  g.SetComboCell(row, 4, kStandardCmbId, u"DIN");
  g.SetComboCell(row, 5, kProfileCmbId, u"HEA");
  g.SetComboCell(row, 6, kProfileSizeCmbId, u"100");
  g.SetStaticCell(row, 7, u"Beam");
  g.SetNumberCell4(row, 8, length);
  g.SetNumberCell4(row, 9, cost);
  g.SetStaticCell(row, 10, u"u7/u20");
  mteStructuralMaterialUIData record;
  // The grid takes over the attributes passed with new; nothing here deletes them, and the last
  // test of this file checks that none stays alive.
  g.SetCellAttribute(row, 0, mteAttStructuralMaterialUI, new mteStructuralMaterialUIUserAtt(record));
  // The id is the row number at the time of the fill, so a test can tell which row an id was read
  // from.
  g.SetCellAttribute(row, 3, mteAttStructuralUserNameId, new mteStructuralMaterialIserNameIdAtt(static_cast<int>(row)));
}

// Puts the grid on a test page and counts how often it asks for its stock type and standard lists.
// The handlers are attached before SetUp, so lists covers setup as well as later calls.
struct StructuralFixture {
  StructuralFixture() : f(760, 220, false) {
    f.host.grid.StockTypeComboChanged += std::make_pair(this, &StructuralFixture::OnList);
    f.host.grid.StandardComboChanged += std::make_pair(this, &StructuralFixture::OnList);
    f.SetUp();
  }
  // Leaves a known state: bars in rows 1 and 2 and the entry row in row 3. The log is cleared
  // last, so a test sees only the events of its own steps.
  void Fill() {
    auto& g = f.host.grid;
    g.SetRowCount(0);
    AddBar(g, u"Beam A", u"6000", u"12");
    AddBar(g, u"Beam B", u"12000", u"20");
    g.AppendEntryRow();
    f.page.log.clear();
  }
  void OnList(mteGridCmb*) { ++lists; }
  GridOnPage<mteStructuralMaterialGrid> f;
  int lists = 0;
};

}  // namespace

TEST(mteStructuralMaterialGrid, TheUnitLengthHeaderFollowsTheUnitsFlag) {
  const struct {
    int units;
    const char* header;
  } cases[] = {{0, "Unit length (u20)"}, {1, "Unit length (u23)"}, {2, "Unit length"}};
  for (const auto& c : cases) {
    Environment env;
    StructuralFixture s;
    auto& g = s.f.host.grid;
    // The third argument is the units flag. The headers are written by ApplyGridSettings, so that
    // has to be called again after the flag changes.
    g.SetNumberFormat(u".", u"EUR", c.units);
    g.ApplyGridSettings();
    EXPECT_EQ(g.GetColCount(), 10u);
    EXPECT_EQ(g.GetValueRowCol(0, 8).ToUtf8(), c.header) << c.units;
    EXPECT_EQ(g.GetValueRowCol(0, 4).ToUtf8(), "Standard");
    EXPECT_EQ(g.GetValueRowCol(0, 10).ToUtf8(), "Cost unit");
  }
}

TEST(mteStructuralMaterialGrid, BarCellsAreStaticInAFreshEntryRowAndCombosAfterAReset) {
  Environment env;
  StructuralFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  // The entry row is the last one, below the two bars.
  const ROWCOL entry = g.GetRowCount();
  ASSERT_EQ(entry, 3u);
  EXPECT_TRUE(g.IsCurrentCell(entry, 3));
  EXPECT_EQ(s.lists, 2) << "the stock type and standard lists were asked for";
  // Columns 4 to 6 start out locked, while column 7 already has its combo: the stock type is
  // offered first.
  for (ROWCOL c : {4u, 5u, 6u}) {
    const CGXStyle style = CellStyle(g, entry, c);
    EXPECT_EQ(style.GetControl(), kCtrlStatic) << c;
    EXPECT_TRUE(style.GetReadOnly()) << c;
  }
  EXPECT_EQ(CellStyle(g, entry, 7).GetControl(), kStockTypeCmbId);
  // The same row changes its form here: columns 4 to 6 become combos, and the current cell moves
  // from column 3 to column 1.
  g.ResetEntryRow();
  const WORD controls[] = {kStandardCmbId, kProfileCmbId, kProfileSizeCmbId};
  for (ROWCOL c : {4u, 5u, 6u}) {
    const CGXStyle style = CellStyle(g, entry, c);
    EXPECT_EQ(style.GetControl(), controls[c - 4]) << c;
    // A style may leave read-only unset altogether, so the value counts only when the style
    // includes it.
    EXPECT_FALSE(style.GetIncludeReadOnly() && style.GetReadOnly()) << c;
    EXPECT_EQ(style.GetInterior(), kMaterialComboInterior) << c;
  }
  EXPECT_TRUE(g.IsCurrentCell(entry, 1));
  // Fill cleared the log, so both events come from ResetEntryRow.
  EXPECT_EQ(s.f.page.Log(), "ClassList EntryRowAdded");
}

// ResetRowColors and ResetAllRowColors once disagreed on columns 8 and 10; both follow the filled row now.
TEST(mteStructuralMaterialGrid, OneColourRuleForOneRowAndForAllRows) {
  Environment env;
  StructuralFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  // Turns a row's backgrounds into one letter per column: 'G' for the combo colour, 'W' for white,
  // '?' for a colour the rule does not give. One string then checks the whole row.
  auto interiors = [&g](ROWCOL row) {
    std::string out;
    for (ROWCOL c = 1; c <= 10; ++c)
      out += Interior(g, row, c) == kMaterialComboInterior ? 'G' : Interior(g, row, c) == kWhite ? 'W' : '?';
    return out;
  };
  g.MarkRowAdded(1);
  g.SetNumberCell4(1, 9, u"13");
  // White are columns 3, 8 and 9, which hold the user name, the length and the cost; the other
  // seven have the combo colour.
  EXPECT_EQ(interiors(1), "GGWGGGGWWG");
  // Row 1 gets its mark again and row 2 a different one, so that the reset of all rows has both
  // kinds to clear and must reach the same result as for a single row.
  g.MarkRowAdded(1);
  g.MarkCostUpdated(2);
  EXPECT_EQ(Interior(g, 2, 9), kCostUpdatedInterior);
  g.ResetAllRowColors();
  EXPECT_EQ(interiors(1), "GGWGGGGWWG");
  EXPECT_EQ(interiors(2), "GGWGGGGWWG");
}

TEST(mteStructuralMaterialGrid, ResetCellTextColorsMapsEachBitToItsColumn) {
  // The bits do not follow the column order: 0x20 is column 4, but 0x08 is column 7. Column 3 has
  // no bit in this table and must stay grey in each case.
  const struct {
    int bit;
    ROWCOL column;
  } cases[] = {{0x02, 1}, {0x04, 2}, {0x20, 4}, {0x40, 5}, {0x10, 6}, {0x08, 7}};
  for (const auto& c : cases) {
    Environment env;
    StructuralFixture s;
    auto& g = s.f.host.grid;
    s.Fill();
    // All seven cells are made grey first, so the check finds a column that was missed as well as
    // one that was reset by mistake.
    for (ROWCOL col = 1; col <= 7; ++col) {
      CGXStyle grey;
      grey.SetTextColor(kHintTextColor);
      g.SetStyleRange(CGXRange(1, col), grey);
    }
    g.ResetCellTextColors(c.bit, 1);
    for (ROWCOL col = 1; col <= 7; ++col)
      EXPECT_EQ(CellStyle(g, 1, col).GetTextColor(), col == c.column ? kBlack : kHintTextColor)
          << "bit " << c.bit << " column " << col;
  }
}

TEST(mteStructuralMaterialGrid, FilterChoicesFillTheBarCellsAndAStockTypeWithoutLengthLocksTheLength) {
  Environment env;
  StructuralFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  const ROWCOL entry = g.GetRowCount();
  // The key is the column. Column 6 gets an empty choice, and "SHEET" in column 7 is the stock
  // type that locks the length in column 8.
  std::map<int, CString> choices{{3, u"ignored"}, {4, u"EN"}, {6, u""}, {7, u"SHEET"}};
  g.ApplyFilterChoices(choices);
  // The map is passed by reference and emptied by the call, so a caller that needs the choices
  // later must keep a copy.
  EXPECT_TRUE(choices.empty());
  const CGXStyle standard = CellStyle(g, entry, 4);
  EXPECT_EQ(standard.GetValue(), CString(u"EN"));
  EXPECT_TRUE(standard.GetFont().GetItalic());
  EXPECT_EQ(standard.GetTextColor(), kHintTextColor);
  EXPECT_TRUE(standard.GetReadOnly());
  EXPECT_NE(CellStyle(g, entry, 6).GetTextColor(), kHintTextColor) << "an empty choice is not a hint";
  const CGXStyle length = CellStyle(g, entry, 8);
  EXPECT_TRUE(length.GetReadOnly());
  EXPECT_EQ(length.GetControl(), kCtrlStatic);

  // The standard filter back on all standards: an editable standard combo again.
  g.ResetEntryRowForFilters(0x10);
  // The filter bits are a different set from those of ResetCellTextColors: 0x10 brings back column
  // 4 here, but stands for column 6 there.
  EXPECT_EQ(CellStyle(g, entry, 4).GetControl(), kStandardCmbId);
}

// The grid writes no blocks: a block was once offered, accepted by the page and then silently dropped.
TEST(mteStructuralMaterialGrid, ABlockIsNotOfferedButASingleValueStillPastes) {
  Environment env;
  StructuralFixture s;
  auto& g = s.f.host.grid;
  s.Fill();
  const UINT csv = g.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  PutOnClipboard(csv, "100,5\r\n200,6\r\n");
  // The selection has the same two rows by two columns as the clipboard text, so a mismatch in
  // size cannot be the reason for the refusal.
  g.SelectRange(CGXRange(1, 8, 2, 9));
  std::map<int, mteClipboardFormatsEnum> formats;
  EXPECT_FALSE(g.CanPaste(formats));
  g.OnCommand(kGridCmdPaste, 0);
  // Both columns still hold the filled values, each followed by a comma, and the empty log shows
  // that the page was not even asked.
  EXPECT_EQ(Column(g, 8), "6000.0000,12000.0000,");
  EXPECT_EQ(Column(g, 9), "12.0000,20.0000,");
  EXPECT_EQ(s.f.page.Log(), "");
  PutOnClipboard(csv, "7\r\n");
  g.OnCommand(kGridCmdPaste, 0);
  // The log was empty until now, so all three entries belong to the single value. The page is
  // asked first and gets the value 7 last.
  EXPECT_EQ(s.f.page.Log(), "PasteRequestedCsv PasteRequestedCsv PasteValueRequestedCsv(7)");
}

TEST(mteStructuralMaterialGrid, RowAttributesLeaveNoLiveInstanceBehind) {
  // Taken before the fixture exists and compared after it is gone, so that the grid's own cleanup
  // is part of the check.
  const int before = mteCellAttribute::LiveCount();
  {
    Environment env;
    StructuralFixture s;
    auto& g = s.f.host.grid;
    s.Fill();
    // Restyling a cell and resetting the colours must neither drop nor double the attributes; the
    // count below would show either.
    g.RestyleUserNameCell(1);
    g.ResetAllRowColors();
    int id = 0;
    EXPECT_TRUE(g.GetCellDBId(2, 3, id, mteAttStructuralUserNameId));
    EXPECT_EQ(id, 2);
    // Two bars with two attributes each, the record in column 0 and the id in column 3. The entry
    // row adds none.
    EXPECT_EQ(mteCellAttribute::LiveCount() - before, 4);
    EXPECT_TRUE(g.RemoveRows(1, 1));
    EXPECT_EQ(s.f.page.Log(), "RowRemoving(1,1)");
  }
  EXPECT_EQ(mteCellAttribute::LiveCount(), before);
}

}  // namespace mteStructuralMaterialGridTestFile
