// Baseline row lists in the costing stream: every record round-trips, the two places of a named cost's
// kind, the weld bead's field order, and counts that cannot be right.
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "BaselineRows.h"
#include "BaselineTestSupport.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

namespace Weldment {
namespace {

using RowBytes = std::vector<uint8_t>;

using baselinetest::WrittenAfterVersion15;

// Reads from `bytes` (which start with the version) and checks that every byte was used.
void ReadRows(const RowBytes& bytes, const std::function<void(mvuStreamReader&)>& read) {
  CComPtr<MemoryStream> memory = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(memory);
  // The version has to be consumed first, so that the callback starts at the row count that
  // follows it.
  reader.ReadVersion();
  read(reader);
  // A reader that skips a trailing field could still produce rows that compare equal, so leftover
  // bytes count as a failure too.
  EXPECT_FALSE(reader.HasBytes(1)) << "bytes left after the list";
}

// Writes the rows, reads them into an empty vector and compares with the row type's own equality.
// This does not settle field order, since a writer and reader that swap the same two fields still
// agree. The tests with bytes built by hand fix the order.
template <class Row>
void ExpectRoundTrip(const std::vector<Row>& rows) {
  const RowBytes bytes = WrittenAfterVersion15([&](mvuStreamWriter& w) { WriteBaselineRows(w, rows); });
  std::vector<Row> back;
  ReadRows(bytes, [&](mvuStreamReader& r) { ReadBaselineRows(r, back); });
  EXPECT_EQ(back, rows);
}

// Copies the value in the machine's own byte order, so on a little-endian machine 15 becomes 0F 00
// 00 00.
RowBytes IntBytes(int32_t value) {
  RowBytes bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}
RowBytes DoubleBytes(double value) {
  RowBytes bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}
RowBytes Concat(std::initializer_list<RowBytes> parts) {
  RowBytes all;
  for (const RowBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(BaselineRows, EveryRecordRoundTripsThroughItsListWriterAndReader) {
  BaselineOperationItem operation;
  operation.name = u"Pocket 1";
  operation.cost = 12.5;
  operation.time = 3.25;
  operation.note = u"Roughing";
  operation.operation = u"Roughing";
  operation.machine = u"Mill 3";
  operation.comments = u"coolant";
  // Gives 0.5, 1.5, 2.5, 3.5 and 4.5, all different, so a parameter read into the wrong slot shows
  // up.
  for (int i = 0; i < 5; ++i) operation.parameters[i] = i + 0.5;
  operation.volume = 1e-6;
  operation.firstParameter = 0.5;
  operation.rate = -1.0;
  operation.toolKind = u"End mill";
  // The default row after the filled one checks that empty strings survive and that the second row
  // starts exactly where the first ended.
  ExpectRoundTrip(std::vector<BaselineOperationItem>{operation, BaselineOperationItem{}});

  BaselineCostItem setup;
  setup.name = u"Setup 1";
  setup.cost = 4.0;
  setup.time = 20.0;
  setup.note = u"Lathe";
  // Two equal rows must come back as two; the list does not merge duplicates.
  ExpectRoundTrip(std::vector<BaselineCostItem>{setup, setup});

  BaselineListItem endCut;
  endCut.name = endCut.note = u"End cut 2";
  endCut.cost = endCut.secondCost = 7.5;
  endCut.time = 1.5;
  ExpectRoundTrip(std::vector<BaselineListItem>{endCut});

  ExpectRoundTrip(std::vector<BaselineProcessItem>{{u"Printing", 90.0, 33.0, -1.0}});
  ExpectRoundTrip(std::vector<BaselineBodyItem>{{u"Body 1", u"Cut list 1", 3, 99.5, u"/t/a.mrvctm", u"Milled", u"NA"}});
  ExpectRoundTrip(std::vector<BaselineMemberItem>{{{u"ISO", u"Square tube", u"40x40", u"S235"}, 1.5, 2.5, 4, u"x"}});
  ExpectRoundTrip(std::vector<BaselineValueItem>{{u"Paint", 1.0, 2.0}});
  ExpectRoundTrip(std::vector<BaselineWeldBeadItem>{{u"Bead 1", u"Fillet Bead", 2.5, 8.0}});
  // The empty string in the middle must keep its place, or the name after it would move up.
  ExpectRoundTrip(std::vector<CString>{u"Fillet 1", u"", u"Chamfer 2"});

  std::list<CString> setupNames{u"Drill 1", u"Tap 1"};
  BaselineSetupGroupItem group(u"Group A", setupNames);
  // The constructor takes the names out of the caller's list, leaving it empty. That is why the
  // empty group below also needs a named list to pass.
  EXPECT_TRUE(setupNames.empty());
  std::list<CString> none;
  ExpectRoundTrip(std::vector<BaselineSetupGroupItem>{group, BaselineSetupGroupItem(u"Empty", none)});
  ExpectRoundTrip(std::vector<BaselineCostItem>{});
}

TEST(BaselineRows, NamedCostKindSitsAfterTheNameInPartFormAndLastInMultiBodyForm) {
  const std::vector<NamedCostRecord> rows{{u"Op", 12.5, 2, 3, -1.0}};
  // The length prefix counts characters, not bytes: 2 for "Op", followed by four bytes of
  // little-endian UTF-16.
  const RowBytes name = Concat({IntBytes(2), RowBytes{'O', 0, 'p', 0}});
  struct Case {
    const char* what;
    NamedCostForm form;
    RowBytes expected;
  };
  // Both layouts hold the same fields and are 40 bytes long, so a mix-up cannot be noticed by
  // length. In the row, the kind is 2 and the count is 3, which makes their places distinguishable
  // in the bytes.
  const Case cases[] = {
      {"part", NamedCostForm::Part,
       Concat({IntBytes(15), IntBytes(1), name, IntBytes(2), DoubleBytes(12.5), IntBytes(3), DoubleBytes(-1.0)})},
      {"multibody", NamedCostForm::MultiBody,
       Concat({IntBytes(15), IntBytes(1), name, DoubleBytes(12.5), IntBytes(3), DoubleBytes(-1.0), IntBytes(2)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RowBytes bytes = WrittenAfterVersion15([&](mvuStreamWriter& w) { WriteBaselineRows(w, rows, c.form); });
    EXPECT_EQ(bytes, c.expected);
    std::vector<NamedCostRecord> back;
    // The form is not stored in the stream, so the reader must be told the same one the writer
    // used.
    ReadRows(bytes, [&](mvuStreamReader& r) { ReadBaselineRows(r, back, c.form); });
    EXPECT_EQ(back, rows);
  }
}

TEST(BaselineRows, WeldBeadIsStoredWithItsCostBeforeItsAmount) {
  const RowBytes bytes = WrittenAfterVersion15([](mvuStreamWriter& w) {
    // The struct lists amount before cost while the stream has cost first. The different values
    // 2.0 and 9.0 reveal a swap.
    WriteBaselineRows(w, std::vector<BaselineWeldBeadItem>{{u"", u"", /*amount*/ 2.0, /*cost*/ 9.0}});
  });
  // The two zeros after the row count are the lengths of the empty strings, which take no further
  // bytes.
  EXPECT_EQ(bytes, Concat({IntBytes(15), IntBytes(1), IntBytes(0), IntBytes(0), DoubleBytes(9.0), DoubleBytes(2.0)}));
}

TEST(BaselineRows, ReadingAppendsAndACountOfZeroOrLessReadsNothing) {
  for (int32_t count : {0, -1, -2147483647}) {
    SCOPED_TRACE(count);
    // Starts with one row so that a reader which clears the vector, or one which adds a row for a
    // bad count, gives a size other than 1.
    std::vector<BaselineCostItem> rows(1);
    ReadRows(Concat({IntBytes(15), IntBytes(count)}), [&](mvuStreamReader& r) { ReadBaselineRows(r, rows); });
    EXPECT_EQ(rows.size(), 1u);
  }
  // A default row read from the stream keeps the fields' meaning of "no value".
  std::vector<NamedCostRecord> rows{{u"kept"}};
  // One row spelled out field by field: empty name, kind 0, cost 0, count -1 and a last value of
  // -1. These are the defaults of the record, so the row read must equal a freshly made one, and
  // it must land after the kept row.
  ReadRows(Concat({IntBytes(15), IntBytes(1), IntBytes(0), IntBytes(0), DoubleBytes(0.0), IntBytes(-1), DoubleBytes(-1.0)}),
           [&](mvuStreamReader& r) { ReadBaselineRows(r, rows, NamedCostForm::Part); });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, u"kept");
  EXPECT_EQ(rows[1], NamedCostRecord{});
}

TEST(BaselineRows, ACountTheStreamCannotHoldEndsTheReadBeforeAnyRowIsMade) {
  struct Case {
    const char* what;
    RowBytes bytes;
  };
  // The first count is one above the cap, the second is under suspicion because four bytes cannot
  // hold 1000 rows, and the third is the largest 32-bit value. Each must be refused from the count
  // itself.
  const Case cases[] = {
      {"beyond the cap", Concat({IntBytes(15), IntBytes(kMaxBaselineRows + 1)})},
      {"beyond the bytes left", Concat({IntBytes(15), IntBytes(1000), IntBytes(0)})},
      {"huge", Concat({IntBytes(15), IntBytes(0x7fffffff)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComPtr<MemoryStream> memory = MemoryStream::Create(c.bytes.data(), c.bytes.size());
    mvuStreamReader reader(memory);
    reader.ReadVersion();
    std::vector<BaselineOperationItem> rows;
    EXPECT_THROW(ReadBaselineRows(reader, rows), mvuStreamReader::mvuReadError);
    // An empty vector after the throw shows that the count was rejected before a row was appended.
    EXPECT_TRUE(rows.empty());
  }
  // A list cut short keeps the rows read before the end.
  RowBytes cut = WrittenAfterVersion15([](mvuStreamWriter& w) {
    WriteBaselineRows(w, std::vector<BaselineValueItem>{{u"a", 1, 2}, {u"b", 3, 4}});
  });
  // The stored count still says two, but the last four bytes of row "b" are gone. Row "a" is
  // whole, and the read fails inside the second.
  cut.resize(cut.size() - 4);
  CComPtr<MemoryStream> memory = MemoryStream::Create(cut.data(), cut.size());
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  std::vector<BaselineValueItem> rows;
  EXPECT_THROW(ReadBaselineRows(reader, rows), mvuStreamReader::mvuReadError);
  // At least one, not exactly one, because the test leaves open whether the half-read second row
  // stays in the vector. The assertion also guards the index below.
  ASSERT_GE(rows.size(), 1u);
  EXPECT_EQ(rows[0], (BaselineValueItem{u"a", 1, 2}));
}

}  // namespace
}  // namespace Weldment
