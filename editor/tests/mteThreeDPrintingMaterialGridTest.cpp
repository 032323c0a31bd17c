// The 3D-printing material grid: five columns, an entry row that starts in the user-name cell, and only
// single values pasted (a block is not offered).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "MaterialGridFixture.h"
#include "materials/mteThreeDPrintingMaterialGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteThreeDPrintingMaterialGridTestFile {

using namespace Weldment;
using namespace materialgrid;

TEST(mteThreeDPrintingMaterialGrid, AnEmptyFillShowsOneEntryRowWithTheUserNameCellCurrent) {
  Environment env;
  GridOnPage<mteThreeDPrintingMaterialGrid> f;
  auto& g = f.host.grid;
  const char* headers[] = {"Class", "Material", "User name", "Cooling time per layer", "Cost (u7/u1)"};
  ASSERT_EQ(g.GetColCount(), 5u);
  for (ROWCOL c = 1; c <= 5; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]);
  g.SetRowCount(0);
  g.AppendEntryRow();
  ASSERT_EQ(g.GetRowCount(), 1u);
  EXPECT_TRUE(g.IsCurrentCell(1, 3));
  const CGXStyle prompt = CellStyle(g, 1, 1);
  EXPECT_EQ(prompt.GetValue(), CString(u"<Class>"));
  EXPECT_EQ(prompt.GetTextColor(), kHintTextColor);
  EXPECT_TRUE(prompt.GetFont().GetItalic());
  EXPECT_EQ(CellStyle(g, 1, 4).GetHorizontalAlignment(), static_cast<DWORD>(DT_RIGHT));
  EXPECT_EQ(f.page.Log(), "ClassList EntryRowAdded");
  // All five data columns are required.
  for (size_t p = 0; p < 4; ++p) g.MarkColumnFilled(p);
  EXPECT_FALSE(g.AreRequiredColumnsFilled());
  g.MarkColumnFilled(4);
  EXPECT_TRUE(g.AreRequiredColumnsFilled());
}

// The grid writes no blocks: a block was once offered, accepted by the page and then silently dropped.
TEST(mteThreeDPrintingMaterialGrid, ABlockIsNotOfferedButASingleValueStillPastes) {
  Environment env;
  GridOnPage<mteThreeDPrintingMaterialGrid> f;
  auto& g = f.host.grid;
  f.Fill(FourRows());
  const UINT csv = g.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  PutOnClipboard(csv, "1,2\r\n");
  g.SelectRange(CGXRange(2, 4, 2, 5));
  std::map<int, mteClipboardFormatsEnum> formats;
  EXPECT_FALSE(g.CanPaste(formats)) << "the menu's paste stays disabled";
  g.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(f.page.Log(), "") << "the page is not even asked";
  EXPECT_EQ(Column(g, 4), "1.00,1.50,2.00,2.50,");
  EXPECT_EQ(Column(g, 5), "2.5000,3.0000,4.2500,5.0000,");

  PutOnClipboard(csv, "\"3,5\"\r\n");
  g.ClearSelection();
  g.SetCurrentCell(2, 4);
  g.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(f.page.Log(), "PasteRequestedCsv PasteRequestedCsv PasteValueRequestedCsv(3,5)");
}

TEST(mteThreeDPrintingMaterialGrid, TypedCoolingTimesKeepTwoDecimalsAndHighlightsGoOnAWrite) {
  Environment env;
  GridOnPage<mteThreeDPrintingMaterialGrid> f;
  auto& g = f.host.grid;
  f.Fill(FourRows());
  g.SetCurrentCell(1, 4);
  g.SetFocus();
  mrv::ui::TestInput::TypeText(u"0,75");
  ASSERT_TRUE(g.SetCurrentCell(1, 5));
  EXPECT_EQ(g.GetValueRowCol(1, 4), CString(u"0.75"));

  g.MarkRowAdded(3);
  g.SetNumberCellColored(3, 4, u"4", 2, kWhite);
  EXPECT_EQ(Interior(g, 3, 1), kMaterialComboInterior);
  EXPECT_EQ(Interior(g, 3, 5), kWhite);
  g.MarkCostUpdated(3);
  EXPECT_EQ(Interior(g, 3, 5), kCostUpdatedInterior);
}

}  // namespace mteThreeDPrintingMaterialGridTestFile
