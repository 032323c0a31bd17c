// The clipboard cell block as the material grids use it: reading and writing its two text formats, the
// typing of cells and the shape predicates the paste rules test before anything is written.
#include <gtest/gtest.h>

#include "mteCellArrayClipboardData.h"
#include "mteClipboardFormats.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCellArrayClipboardDataTestFile {

using namespace Weldment;

namespace {

// A failed read is reported but does not stop the test; the caller then works on whatever the
// block holds.
mteCellArrayClipboardData Read(const CString& text, int format) {
  mteCellArrayClipboardData block;
  EXPECT_TRUE(block.ReadText(text, format));
  return block;
}

// Plain text is not split at commas: 12,5 stays one cell and counts as a number. A sign or a
// second separator makes the cell Text, and empty text still gives one cell, of type Empty.
TEST(mteCellArrayClipboardData, PlainTextIsOneTypedCell) {
  const struct {
    const char16_t* text;
    int type;
  } cases[] = {{u"12,5", ClipboardCell::Number}, {u"abc", ClipboardCell::Text}, {u"", ClipboardCell::Empty},
               {u"-5", ClipboardCell::Text},     {u"1.2.3", ClipboardCell::Text}};
  for (const auto& c : cases) {
    const mteCellArrayClipboardData block = Read(c.text, mteClipboardFormatText);
    ASSERT_TRUE(block.IsSingleCell()) << CString(c.text).ToUtf8();
    EXPECT_EQ(block.GetFirstCell(), CString(c.text));
    EXPECT_EQ(block.GetCellType(0, 0), c.type) << CString(c.text).ToUtf8();
    EXPECT_EQ(block.IsNumericBlock(), c.type == ClipboardCell::Number) << CString(c.text).ToUtf8();
  }
}

TEST(mteCellArrayClipboardData, UnknownFormatsLeaveTheBlockAlone) {
  mteCellArrayClipboardData block = Read(u"1,2\r\n", mteClipboardFormatCSV);
  // ReadText returns true although it took nothing over, so the return value does not tell whether
  // the format was understood. The block keeps its one row of two cells.
  EXPECT_TRUE(block.ReadText(u"9", mteClipboardFormatPrivate));
  EXPECT_EQ(block.GetRowCount(), 1);
  EXPECT_EQ(block.GetColumnCount(), 2);
  EXPECT_EQ(block.WriteText(mteClipboardFormatPrivate), CString());
}

TEST(mteCellArrayClipboardData, WritesEachFormat) {
  const mteCellArrayClipboardData two = Read(u"1,2\r\n", mteClipboardFormatCSV);
  EXPECT_EQ(two.WriteText(mteClipboardFormatText), CString()) << "plain text carries one cell only";
  EXPECT_EQ(two.WriteText(mteClipboardFormatCSV), CString(u"1,2\r\n"));
  const mteCellArrayClipboardData one = Read(u"4,75", mteClipboardFormatText);
  EXPECT_EQ(one.WriteText(mteClipboardFormatText), CString(u"4,75"));
  // The field contains a comma, so CSV has to quote it; otherwise it would be read back as two
  // cells.
  EXPECT_EQ(one.WriteText(mteClipboardFormatCSV), CString(u"\"4,75\"\r\n"));
}

// A ragged block still counts as all numeric, since a missing cell is not inspected, whereas a
// blank cell is not numeric. IsNumericBlock is false for both; in this table it is true exactly
// where the other three predicates hold.
TEST(mteCellArrayClipboardData, BlockPredicates) {
  const struct {
    const char16_t* csv;
    bool rectangular, rowsComplete, allNumeric, numeric;
  } cases[] = {
      {u"1,2,3\r\n4,5\r\n", false, false, true, false},  // ragged: the short row is incomplete
      {u"1,,3\r\n4,5,6\r\n", true, false, false, false},  // a blank cell
      {u"1, \r\n4,5\r\n", true, false, false, false},      // white space counts as blank
      {u"7\r\n", true, true, true, true},                 // a single cell
      {u"x\r\n", true, true, false, false},
      {u"1,2\r\n3,4.5\r\n", true, true, true, true},
  };
  for (const auto& c : cases) {
    const mteCellArrayClipboardData block = Read(c.csv, mteClipboardFormatCSV);
    const std::string name = CString(c.csv).ToUtf8();
    EXPECT_EQ(block.IsRectangular(), c.rectangular) << name;
    EXPECT_EQ(block.AreRowsComplete(), c.rowsComplete) << name;
    EXPECT_EQ(block.AreAllCellsNumeric(), c.allNumeric) << name;
    EXPECT_EQ(block.IsNumericBlock(), c.numeric) << name;
  }
  const mteCellArrayClipboardData ragged = Read(u"1,2,3\r\n4,5\r\n", mteClipboardFormatCSV);
  EXPECT_TRUE(ragged.IsRowComplete(0));
  EXPECT_FALSE(ragged.IsRowComplete(1));
  // With no rows or cells, the two predicates about all of them hold because nothing contradicts
  // them, but IsNumericBlock still demands content.
  const mteCellArrayClipboardData empty;
  EXPECT_TRUE(empty.AreRowsComplete());
  EXPECT_TRUE(empty.AreAllCellsNumeric());
  EXPECT_FALSE(empty.IsNumericBlock());
}

// The row number counts only if such a row exists; otherwise a new row is added at the end. Here 3
// creates row 0, 0 appends b to it, 1 equals the row count and creates row 1, and -1 creates row
// 2.
TEST(mteCellArrayClipboardData, AppendCellPastTheEndAddsARow) {
  mteCellArrayClipboardData block;
  block.AppendCell(3, u"a");  // no rows yet
  block.AppendCell(0, u"b");
  block.AppendCell(1, u"c");
  block.AppendCell(-1, u"d");
  ASSERT_EQ(block.GetRowCount(), 3);
  EXPECT_EQ(block.GetCell(0, 1), CString(u"b"));
  EXPECT_EQ(block.GetCell(1, 0), CString(u"c"));
  EXPECT_EQ(block.GetCell(2, 0), CString(u"d"));
}

}  // namespace

}  // namespace mteCellArrayClipboardDataTestFile
