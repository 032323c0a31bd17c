// The plastic material grid: the casting grid's columns and block paste with the plastic row attributes.
#include <gtest/gtest.h>

#include <string>

#include "MaterialGridFixture.h"
#include "materials/mtePlasticMaterialGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mtePlasticMaterialGridTestFile {

using namespace Weldment;
using namespace materialgrid;

TEST(mtePlasticMaterialGrid, AnEmptyFillLeavesOneEntryRowWithThePrompt) {
  Environment env;
  GridOnPage<mtePlasticMaterialGrid> f;
  auto& g = f.host.grid;
  EXPECT_EQ(g.GetValueRowCol(0, 4).ToUtf8(), "Cost (u7/u1)");
  g.SetRowCount(0);
  g.AppendEntryRow();
  ASSERT_EQ(g.GetRowCount(), 1u);
  const CGXStyle prompt = CellStyle(g, 1, 1);
  EXPECT_EQ(prompt.GetValue(), CString(u"<Class>"));
  EXPECT_EQ(prompt.GetTextColor(), kHintTextColor);
  EXPECT_TRUE(prompt.GetFont().GetItalic());
  EXPECT_FALSE(g.IsCurrentCell(1, 3));
}

TEST(mtePlasticMaterialGrid, ABlockPastedOverRows3To5CommitsEachWrittenDataCell) {
  Environment env;
  GridOnPage<mtePlasticMaterialGrid> f;
  auto& g = f.host.grid;
  f.Fill(FourRows());
  PutOnClipboard(g.GetClipboard().GetFormatId(mteClipboardFormatCSV), "1\r\n2\r\n3\r\n");
  g.SelectRange(CGXRange(3, 4, 5, 4));
  g.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(f.page.Log(), "PasteRequestedCsv PasteRequestedCsv RowCommit(3,0) RowCommit(4,0)");
  EXPECT_EQ(g.GetEditedRow(), 5u);
  EXPECT_EQ(Column(g, 4), "2.5000,3.0000,1.0000,2.0000,3.0000");
  // A removed plastic row is announced by its attribute 182.
  f.page.log.clear();
  EXPECT_TRUE(g.RemoveRows(1, 1));
  EXPECT_EQ(f.page.Log(), "RowRemoving(1,1)");
}

}  // namespace mtePlasticMaterialGridTestFile
