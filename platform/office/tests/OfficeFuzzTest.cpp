// The fuzz entries over cut and bit-flipped copies of small valid packages: whatever the damage, each
// entry ends cleanly (the sanitizer build turns any overrun or leak into a failure).
#include <gtest/gtest.h>

#include "office/OfficeFuzz.h"

#include "OfficeTestSupport.h"

namespace {

void FeedDamagedCopies(const std::string& good, int (*entry)(const uint8_t*, size_t)) {
  const auto feed = [entry](const std::string& bytes) {
    EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  };
  feed(good);
  feed(std::string());
  for (size_t length = 0; length < good.size(); length += 97) feed(good.substr(0, length));
  unsigned seed = 12345;
  for (int round = 0; round < 300; ++round) {
    std::string damaged = good;
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1103515245u + 12345u;
      damaged[(seed >> 8) % damaged.size()] ^= static_cast<char>(1u << ((seed >> 4) % 8));
    }
    feed(damaged);
  }
}

}  // namespace

TEST(OfficeFuzzWorkbook, DamagedWorkbooksEndCleanly) {
  // Stored (not deflated) parts would let flips reach the XML; the deflated ones exercise the zip checks.
  const std::string good = officetest::MakeWorkbook(
      "<dimension ref=\"A1:B2\"/><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><f>A1</f><v>2</v></c>"
      "</row><row r=\"2\" s=\"1\" customFormat=\"1\"><c r=\"A2\" t=\"b\"><v>1</v></c></row></sheetData>"
      "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>",
      {"x"}).WriteBytes();
  FeedDamagedCopies(good, OfficeFuzzWorkbook);
  FeedDamagedCopies(good, OfficeFuzzPackage);
}

TEST(OfficeFuzzDocument, DamagedDocumentsEndCleanly) {
  const std::string good =
      officetest::MakeDocument("<w:p><w:r><w:t>a &lt;k/&gt;</w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"b\"/></w:p>"
                               "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc><w:bookmarkEnd w:id=\"1\"/>"
                               "</w:tr></w:tbl><w:p/>")
          .WriteBytes();
  FeedDamagedCopies(good, OfficeFuzzDocument);
}
