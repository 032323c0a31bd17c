// The clipboard formats: CSV and plain text both ways, cell classification, the number checks and the
// stored-number text, the factories, and the grid clipboard object with delayed rendering between two windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "GridBaseFixture.h"
#include "mteCellArrayClipboardData.h"
#include "mteClipboardFactories.h"
#include "mteClipboardReaders.h"
#include "mteClipboardWriters.h"
#include "mteCsvText.h"
#include "mteGridClipboard.h"
#include "mteNumberText.h"
#include "mteStoredNumberText.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/Clipboard.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteClipboardTestFile {

using namespace Weldment;

namespace {

// Each inner list becomes one AddRow call, so rows keep their own lengths and a test can build
// ragged blocks. Every text goes through the ClipboardCell constructor, which also sets the cell's
// type, so blocks made here are classified like any other.
mteCellArrayClipboardData Block(std::initializer_list<std::initializer_list<const char16_t*>> rows) {
  mteCellArrayClipboardData block;
  for (const auto& row : rows) {
    mteCellArrayClipboardData::Row cells;
    for (const char16_t* text : row) cells.emplace_back(CString(text));
    block.AddRow(cells);
  }
  return block;
}

// "a|b;c|d" for rows a,b and c,d.
std::string Describe(const mteCellArrayClipboardData& block) {
  // Walks each row by its own size instead of GetColumnCount, so ragged and empty rows stay
  // visible: rows "a", nothing, "b" give "a;;b". A block without rows and a block of one empty
  // cell both give an empty string, so tests that must tell them apart ask IsEmpty or
  // IsSingleCell.
  std::string out;
  for (int r = 0; r < block.GetRowCount(); ++r) {
    if (r) out += ";";
    for (size_t c = 0; c < block.GetRow(r).size(); ++c) {
      if (c) out += "|";
      out += block.GetRow(r)[c].text.ToUtf8();
    }
  }
  return out;
}

// Puts UTF-8 bytes on the clipboard as another program does: exactly those bytes, no terminating zero.
void PutForeignText(UINT format, const std::string& bytes) {
  // A failed ASSERT in a helper returns from the helper only; the calling test goes on with
  // whatever the clipboard held before.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // The block is asked for with exactly the byte count, so a reader has to respect the memory's
  // size and cannot count on a zero at the end. SetClipboardData hands the memory to the system,
  // which is why it is not freed here.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(::GlobalLock(memory), bytes.data(), bytes.size());
  ::GlobalUnlock(memory);
  ::SetClipboardData(format, memory);
  ::CloseClipboard();
}

}  // namespace

TEST(mteBlockToCsv, QuotesAsRfc4180AndSquaresRows) {
  struct Case {
    const char* what;
    mteCellArrayClipboardData block;
    const char16_t* csv;
  };
  // The padded and cut case has rows of three, one and four cells and comes out three wide: "d"
  // gets two empty fields and "h" is dropped. A block without rows gives no text at all, not even
  // a line end.
  const Case cases[] = {
      {"comma quoted", Block({{u"a", u"1,5"}, {u"b", u"2"}}), u"a,\"1,5\"\r\nb,2\r\n"},
      {"single cell with a comma", Block({{u"1,5"}}), u"\"1,5\"\r\n"},
      {"inner quotes doubled", Block({{u"say \"hi\"", u"x"}}), u"\"say \"\"hi\"\"\",x\r\n"},
      {"line feed quoted", Block({{u"a\nb", u"c"}}), u"\"a\nb\",c\r\n"},
      {"short row padded, long row cut", Block({{u"a", u"b", u"c"}, {u"d"}, {u"e", u"f", u"g", u"h"}}),
       u"a,b,c\r\nd,,\r\ne,f,g\r\n"},
      {"empty block", Block({}), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(mteBlockToCsv(c.block), CString(c.csv)) << c.what;
}

TEST(mteCsvToBlock, ReadsRfc4180Text) {
  struct Case {
    const char* what;
    const char16_t* csv;
    const char* rows;
  };
  // A line end closes a row and does not open another one, so "a,b,\r\n" is one row of three
  // cells. Inside quotes, commas and line ends are plain characters; with the quote never closed,
  // "a,b\r\nc" becomes a single cell and the read still succeeds.
  const Case cases[] = {
      {"trailing empty field kept", u"a,b,\r\n", "a|b|"},
      {"last line without a line feed", u"x,y", "x|y"},
      {"two rows, no final line feed", u"1,2\r\n3,4", "1|2;3|4"},
      {"quoted field with a line feed", u"\"a\nb\",c\n", "a\nb|c"},
      {"doubled quote inside quotes", u"\"say \"\"hi\"\"\",x\r\n", "say \"hi\"|x"},
      {"the character after a closing quote is kept", u"\"a\"b,c\r\n", "ab|c"},
      {"two commas give an empty cell", u"a,,c\r\n", "a||c"},
      {"ragged rows stay ragged", u"a,b,c\r\nd\r\n", "a|b|c;d"},
      {"empty line gives an empty row", u"a\r\n\r\nb\r\n", "a;;b"},
      {"unbalanced quote runs to the end", u"\"a,b\r\nc", "a,b\r\nc"},
  };
  for (const Case& c : cases) {
    mteCellArrayClipboardData block;
    EXPECT_TRUE(mteCsvToBlock(c.csv, block)) << c.what;
    EXPECT_EQ(Describe(block), c.rows) << c.what;
  }
  // Written then read: the same cells, whatever they hold.
  const mteCellArrayClipboardData awkward = Block({{u"\"", u",", u"a\r\nb"}, {u"", u" x ", u"\"\""}});
  // Both rows of the block hold three cells on purpose: the writer squares rows, so a ragged block
  // would not come back the same. The cells cover a lone quote, a lone comma, a line break, an
  // empty text, outer blanks and a pair of quotes.
  mteCellArrayClipboardData back;
  ASSERT_TRUE(mteCsvToBlock(mteBlockToCsv(awkward), back));
  EXPECT_EQ(Describe(back), Describe(awkward));
}

TEST(mteCsvToBlock, RefusesMoreCellsThanTheLimit) {
  std::u16string huge;
  // Each line holds eleven cells, and a tenth of the limit plus one such lines exceeds the limit
  // whatever its value. With a limit of 100 this would be 11 lines and 121 cells.
  const size_t lines = kMaxClipboardCells / 10 + 1;
  for (size_t i = 0; i < lines; ++i) huge += u"1,2,3,4,5,6,7,8,9,10,11\n";
  mteCellArrayClipboardData block;
  // The block starts with a cell so that IsEmpty afterwards proves two things: a refused read
  // leaves no partly parsed rows behind, and it drops what the block held before the call.
  block.AddCell(0, u"kept?");
  EXPECT_FALSE(mteCsvToBlock(CString(huge), block));
  EXPECT_TRUE(block.IsEmpty());
}

TEST(mteBlockToText, CarriesOneCell) {
  EXPECT_EQ(mteBlockToText(Block({{u"1,5"}})), CString(u"1,5"));
  // Plain text stands for one cell only. A block of several cells gives an empty string rather
  // than a joined text, and so does a block without cells.
  EXPECT_EQ(mteBlockToText(Block({{u"a", u"b"}, {u"c", u"d"}})), CString());
  EXPECT_EQ(mteBlockToText(Block({})), CString());
  mteCellArrayClipboardData block;
  // Reading never splits: the tab and the line break stay inside the one cell. The whole text is
  // then classified as Text, although each of its pieces alone would look like a number.
  mteTextToBlock(u"3\t4\r\n5", block);
  ASSERT_TRUE(block.IsSingleCell());
  EXPECT_EQ(block.GetFirstCell(), CString(u"3\t4\r\n5"));
  EXPECT_EQ(block.GetCellType(0, 0), ClipboardCell::Text);
}

TEST(ClipboardCell, ClassifiesTexts) {
  // Type 2 needs digits with at most one point or comma, which may lead the text. A sign, an
  // exponent, a leading blank or a second separator makes it 3, so "-0.25" is no number here. Only
  // the empty text gives 1.
  const struct {
    const char16_t* text;
    int type;
  } cases[] = {{u"0.25", 2}, {u"0,25", 2}, {u".5", 2}, {u"12", 2}, {u"-0.25", 3}, {u"1,234.5", 3},
               {u"1e5", 3},  {u"abc", 3},  {u" 1", 3}, {u"", 1}};
  for (const auto& c : cases) EXPECT_EQ(ClipboardCell(c.text).type, c.type) << CString(c.text).ToUtf8();
}

TEST(mteCellArrayClipboardData, ShapeQueries) {
  // A decimal comma counts as numeric, so "4,5" does not spoil the block. One empty cell, one
  // missing cell or one other text does, and a block without rows is not numeric either.
  const mteCellArrayClipboardData numbers = Block({{u"1", u"2"}, {u"3", u"4,5"}});
  EXPECT_TRUE(numbers.IsNumericBlock());
  EXPECT_EQ(numbers.GetColumnCount(), 2);
  // Asking for a row beyond the end gives an empty text instead of failing.
  EXPECT_EQ(numbers.GetCell(5, 0), CString());
  EXPECT_FALSE(Block({{u"1", u""}, {u"3", u"4"}}).IsNumericBlock()) << "an empty cell";
  EXPECT_FALSE(Block({{u"1", u"2"}, {u"3"}}).IsNumericBlock()) << "ragged";
  EXPECT_FALSE(Block({{u"1", u"x"}}).IsNumericBlock());
  EXPECT_FALSE(Block({}).IsNumericBlock());
  EXPECT_TRUE(Block({{u"7"}}).IsNumericBlock());
  EXPECT_FALSE(Block({{u"1", u" "}, {u"3", u"4"}}).AreRowsComplete()) << "blank counts as empty";
  mteCellArrayClipboardData added;
  // The first call already finds no row 0 and appends one; the second finds it and extends it.
  // Index 7 therefore lands in row 1, directly after the last row, with no empty rows put in
  // between.
  added.AddCell(0, u"a");
  added.AddCell(0, u"b");
  added.AddCell(7, u"c");  // no row 7: a new row at the end
  EXPECT_EQ(Describe(added), "a|b;c");
}

TEST(mteNumberText, Checks) {
  // Only the separator passed in is accepted, so "12.5" fails when the separator is a comma. The
  // empty text is valid, which lets a field be blank; signs, exponents and grouping blanks are
  // not.
  const struct {
    const char16_t* text;
    const char16_t* separator;
    bool valid;
  } numbers[] = {{u"12,5", u",", true}, {u"12.5", u",", false}, {u".5", u".", true}, {u"", u".", true},
                 {u"1.2.3", u".", false}, {u"-1", u".", false}, {u"1e5", u".", false}, {u"1 000", u".", false}};
  for (const auto& c : numbers)
    EXPECT_EQ(mteNumberText(c.text, c.separator).IsValidNumber(), c.valid) << CString(c.text).ToUtf8();

  // The limit is not simply one unit of the last decimal: with 1 decimal, 0.01 is below and 0.02
  // is not, though both are smaller than 0.1. With -1 the border lies between 1 and 1.5. A text
  // that is no number and a negative one both count as below.
  const struct {
    const char16_t* text;
    int decimals;
    bool below;
  } resolution[] = {{u"0.0005", 0, true}, {u"0.01", 0, false},  {u"1", -1, true},      {u"1.5", -1, false},
                    {u"0.01", 1, true},   {u"0.02", 1, false},  {u"0.001", 2, true},   {u"0.00001", 4, true},
                    {u"0.0001", 4, false}, {u"abc", 4, true},   {u"0,5", 4, false},   {u".00002", 4, false},
                    {u"5.", 0, false},    {u"-3", 4, true},     {u"0,00002", 4, false}, {u"1,5.2", -1, false}};
  for (const auto& c : resolution)
    EXPECT_EQ(mteNumberText(c.text, u",").IsBelowResolution(c.decimals), c.below)
        << CString(c.text).ToUtf8() << " at " << c.decimals;

  // Length and leading zeros decide together: six digits pass and seven fail, while "00" passes
  // although "07" and "000" do not.
  const struct {
    const char16_t* text;
    bool integer;
  } integers[] = {{u"7", true},   {u"a", false},       {u"00", true},     {u"07", false},    {u"42", true},
                  {u"abc", false}, {u"1.5e", false},   {u"000", false},   {u"100", true},    {u"123456", true},
                  {u"1234567", false}, {u"", false},   {u"-12", false}};
  for (const auto& c : integers)
    EXPECT_EQ(mteNumberText(c.text, u".").IsValidIntegerText(), c.integer) << CString(c.text).ToUtf8();
  // Only a zero in front matters; one further inside, as in 105, is fine.
  EXPECT_TRUE(mteNumberText(u"105", u".").IsDigitsWithoutLeadingZero());
  EXPECT_FALSE(mteNumberText(u"015", u".").IsDigitsWithoutLeadingZero());
}

// The short way must show what printing "%.9f" and displaying that text shows, the rounding of both steps
// included, for every separator and count of decimals, and at the ends of the range.
TEST(mteStoredNumberText, ShowsWhatDisplayShowsOfTheNineDecimalPrint) {
  // The two values near 9007199.25474099 lie on either side of 2^53 once multiplied by 1e9; above
  // that a double no longer holds every whole number. Signed zeros, the largest and smallest
  // magnitudes, the infinities and NaN must agree with the long way as well.
  std::vector<double> values = {0.0, -0.0, 1.0, -12.5, 0.00005, 0.000049999999, 0.0000499999996, 2.675, 1e-9,
                                -1e-12, 5e-9, -1.5e-8, 0.125, 0.375, 2.5, 3.5, -0.5, 0.00015, 9007199.254740991,
                                9007199.254740993, 123456789.123456789, 1e15 + 0.125, 1e40, -1e300,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // And values across the ranges the fast path takes and leaves, their ties of 9 and of 4 decimals among them.
  std::mt19937_64 random(139);
  // The fixed seed makes each run test the same values, so a failure can be repeated.
  for (int i = 0; i < 20000; ++i) {
    // The exponent is drawn evenly, not the value, so tiny numbers turn up as often as huge ones.
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-12.0, 12.0)(random));
    values.push_back((i % 2 ? -1 : 1) * magnitude);
    // Division by a power of two is exact, which gives true ties. An odd count of 1/1024 has ten
    // decimals ending in 5, a tie at nine decimals; 1/32 = 0.03125 is one at four.
    values.push_back(static_cast<double>(random() % 2000000) / (i % 3 ? 8192.0 : 1024.0));
  }
  for (double value : values)
    for (const char16_t* separator : {u".", u","})
      for (int decimals : {0, 2, 4, 7}) {
        // The expected text always comes from the long way, never from a stored list. ASSERT stops
        // at the first difference, since this line runs some 320,000 times.
        const CString shown = mteStoredNumberText(value, separator, decimals);
        ASSERT_EQ(shown.ToUtf8(), mvuDecimalText::Display(mvuFixedText(value, 9), separator, decimals).ToUtf8())
            << std::setprecision(17) << value << " with " << decimals << " decimals and "
            << CString(separator).ToUtf8();
        // A page's load writes a shown text without a minus as it is: displaying it again must give it back
        // (a negative one may be a "-0.0000" that shows as zero).
        if (shown.Left(1) != u"-") {
          ASSERT_EQ(mvuDecimalText::Display(shown, separator, decimals).ToUtf8(), shown.ToUtf8())
              << std::setprecision(17) << value << " with " << decimals << " decimals and "
              << CString(separator).ToUtf8();
        }
      }
  EXPECT_EQ(mteStoredNumberText(-12.5, u",", 4).ToUtf8(), "-12,5000");
  // Two roundings are visible here: nine decimals give 0.000050000, and four decimals of that give
  // 0.0001. Rounding the double straight to four decimals would give 0.0000.
  EXPECT_EQ(mteStoredNumberText(0.0000499999996, u".", 4).ToUtf8(), "0.0001");
}

TEST(mteClipboardRFactory, KnowsTextAndCsv) {
  for (auto format : {mteClipboardFormatCSV, mteClipboardFormatText}) {
    // What a factory creates goes back through Destroy of the same factory with the same format.
    // The copy is an object of its own, so it is destroyed separately from the reader it was made
    // from.
    mteClipboardReaderInterface* reader = mteClipboardRFactory::Instance().Create(format);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetFormat(), format);
    mteClipboardReaderInterface* copy = mteClipboardRFactory::Instance().CreateCopy(format, reader);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, reader);
    EXPECT_EQ(mteClipboardRFactory::Instance().CreateCopy(format, nullptr), nullptr);
    EXPECT_TRUE(mteClipboardRFactory::Instance().Destroy(format, copy));
    EXPECT_TRUE(mteClipboardRFactory::Instance().Destroy(format, reader));
    mteClipboardWriterInterface* writer = mteClipboardWFactory::Instance().Create(format);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->GetFormat(), format);
    EXPECT_TRUE(mteClipboardWFactory::Instance().Destroy(format, writer));
  }
  // No reader or writer is made for the private format, so callers must expect a null pointer from
  // Create.
  EXPECT_EQ(mteClipboardRFactory::Instance().Create(mteClipboardFormatPrivate), nullptr);
  EXPECT_EQ(mteClipboardWFactory::Instance().Create(mteClipboardFormatPrivate), nullptr);
}

// Two grids of one process: one copies, the other pastes; the text is rendered only when asked for.
TEST(mteGridClipboard, DelayedRenderingBetweenTwoWindows) {
  // Declared before the windows, so that it is set up first and torn down only after both grids
  // are gone.
  gridbase::Environment env;
  gridbase::GridWindow source(env.module), target(env.module);
  mteGridClipboard& from = source.grid.GetClipboard();
  mteGridClipboard& to = target.grid.GetClipboard();
  const UINT csvId = from.GetFormatId(mteClipboardFormatCSV);
  EXPECT_NE(csvId, 0u);
  EXPECT_EQ(to.GetFormatId(mteClipboardFormatCSV), csvId) << "one id per name in the process";
  EXPECT_EQ(from.GetFormatId(mteClipboardFormatText), static_cast<UINT>(CF_TEXT));
  // A format value the clipboard does not know gives 0, which a writer in turn refuses as a
  // missing id.
  EXPECT_EQ(from.GetFormatId(static_cast<mteClipboardFormatsEnum>(9)), 0u);

  const mteCellArrayClipboardData block = Block({{u"Χάλυβας", u"鋼"}, {u"1,5", u"2"}});
  // The result counts the formats put on the clipboard, hence 1 here and 2 for the WriteFormats
  // call below.
  ASSERT_EQ(from.Write(mteClipboardFormatCSV, block), 1);
  // Announced, not yet rendered: the data appears when a reader asks.
  EXPECT_TRUE(::IsClipboardFormatAvailable(csvId));
  ASSERT_TRUE(::OpenClipboard(nullptr));
  // Asking for announced data makes the system send WM_RENDERFORMAT to the owner window, which
  // produces the text during this call. The handle stays the clipboard's property, so it is only
  // checked for null and never freed.
  HANDLE data = ::GetClipboardData(csvId);
  ::CloseClipboard();
  ASSERT_NE(data, nullptr) << "WM_RENDERFORMAT reached the owner grid";

  mteCellArrayClipboardData pasted;
  EXPECT_EQ(to.Read(mteClipboardFormatCSV, pasted), 1);
  EXPECT_EQ(Describe(pasted), "Χάλυβας|鋼;1,5|2") << "Greek and Japanese names survive";

  // Both formats offered by one copy stay available together.
  std::vector<std::pair<mteClipboardFormatsEnum, mteCellArrayClipboardData>> both{
      {mteClipboardFormatCSV, Block({{u"a", u"b"}})}, {mteClipboardFormatText, Block({{u"só"}})}};
  // Formats meant to be offered together go into one call, because a new copy replaces what was
  // there, as the last part of this test shows.
  EXPECT_EQ(from.WriteFormats(both), 2);
  mteCellArrayClipboardData csv, text;
  EXPECT_EQ(to.Read(mteClipboardFormatCSV, csv), 1);
  EXPECT_EQ(to.Read(mteClipboardFormatText, text), 1);
  EXPECT_EQ(Describe(csv), "a|b");
  EXPECT_EQ(Describe(text), "só");

  // Another owner empties the clipboard: the source grid drops its kept texts.
  ASSERT_EQ(to.Write(mteClipboardFormatText, Block({{u"x"}})), 1);
  EXPECT_FALSE(::IsClipboardFormatAvailable(csvId));
  EXPECT_EQ(to.Read(mteClipboardFormatCSV, csv), 0) << "format not on the clipboard";
}

TEST(mteGridClipboard, HeldByAnotherProgram) {
  gridbase::Environment env;
  gridbase::GridWindow window(env.module);
  mteGridClipboard& clipboard = window.grid.GetClipboard();
  ASSERT_EQ(clipboard.Write(mteClipboardFormatText, Block({{u"x"}})), 1);
  // The flag is static and outlasts the test, so the checks up to its reset are EXPECTs: a failing
  // ASSERT would leave the clipboard held for the tests that follow.
  mrv::ui::ClipboardState::SetHeldByOtherProgram(true);
  mteCellArrayClipboardData block = Block({{u"untouched"}});
  // A held clipboard still gives 1 and leaves the block as it was, whereas a missing format gives
  // 0. The result alone therefore does not tell that something was read. Write does report the
  // held clipboard, with 0.
  EXPECT_EQ(clipboard.Read(mteClipboardFormatText, block), 1);
  EXPECT_EQ(Describe(block), "untouched");
  EXPECT_EQ(clipboard.Write(mteClipboardFormatCSV, Block({{u"y"}})), 0);
  mrv::ui::ClipboardState::SetHeldByOtherProgram(false);
}

TEST(mteCSVFmtClipboardReader, ForeignTextReadWithItsSize) {
  gridbase::Environment env;
  gridbase::GridWindow window(env.module);
  mteGridClipboard& clipboard = window.grid.GetClipboard();
  const UINT csvId = clipboard.GetFormatId(mteClipboardFormatCSV);
  // The bytes are std::string because one case has a zero inside; its length 11 is given
  // explicitly (3 + 1 + 7), as the constructor would otherwise stop at the zero. The byte 0xFF can
  // never occur in UTF-8 and comes back as U+FFFD, the bytes EF BF BD.
  const struct {
    const char* what;
    std::string bytes;
    const char* rows;
  } cases[] = {
      {"no terminating zero, no final line feed", "a,b\r\nc,d", "a|b;c|d"},
      {"invalid UTF-8 replaced", std::string("x\xff,y"), "x\xEF\xBF\xBD|y"},
      {"a zero inside ends the text", std::string("1,2\0garbage", 11), "1|2"},
  };
  for (const auto& c : cases) {
    PutForeignText(csvId, c.bytes);
    mteCellArrayClipboardData block;
    EXPECT_EQ(clipboard.Read(mteClipboardFormatCSV, block), 1) << c.what;
    EXPECT_EQ(Describe(block), c.rows) << c.what;
  }
  PutForeignText(CF_TEXT, "plain\r\ntext");
  mteCellArrayClipboardData text;
  EXPECT_EQ(clipboard.Read(mteClipboardFormatText, text), 1);
  EXPECT_EQ(Describe(text), "plain\r\ntext");
}

TEST(mteCFTextFmtClipboardWriter, KeptTextAndFailedAllocation) {
  gridbase::Environment env;
  gridbase::GridWindow window(env.module);
  mteCFTextFmtClipboardWriter writer;
  // The writer is used directly here, without a grid clipboard around it, so its refusal of format
  // id 0 shows by itself.
  EXPECT_EQ(writer.Write(0, Block({{u"x"}}), window.grid.m_hWnd), 0) << "no format id";
  ASSERT_EQ(writer.Write(CF_TEXT, Block({{u"1,5"}}), window.grid.m_hWnd), 1);
  ASSERT_NE(writer.GetKeptText(), nullptr);
  // The kept text is the bare cell, without the quotes CSV would need around the comma, and it
  // ends with a zero.
  EXPECT_STREQ(writer.GetKeptText(), "1,5");
  // Id 0 is refused even while a text is kept; after FreeBuffer a proper id fails too, because
  // there is nothing left to render.
  EXPECT_EQ(writer.Render(0), 0);
  writer.FreeBuffer();
  EXPECT_EQ(writer.GetKeptText(), nullptr);
  EXPECT_EQ(writer.Render(CF_TEXT), 0) << "nothing kept";
  // The kept text cannot be made: the copy reports failure instead of success.
  mteClipboardWriterBase::FailNextAllocation();
  // The forced failure must show in the result and leave no kept text, so that a later render
  // request cannot deliver a text from a failed copy.
  EXPECT_EQ(writer.Write(CF_TEXT, Block({{u"y"}}), window.grid.m_hWnd), 0);
  EXPECT_EQ(writer.GetKeptText(), nullptr);
}

}  // namespace mteClipboardTestFile
