// A record written into a document's storage stream: what the stream holds after saves of other sizes,
// a save made while another is being written, and a record that fails part-way, each with and without the
// memory a document's wrapper keeps between saves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DocumentRecordStream.h"
#include "mvuSerializableInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/LeakCheck.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

// Writes `size` bytes of `fill`, running `during` half-way; `failing` throws there instead of finishing.
struct BytesRecord : mvuSerializableInterface {
  size_t size = 0;
  uint8_t fill = 0;
  bool failing = false;
  std::function<void()> during;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    const std::vector<uint8_t> bytes(size / 2, fill);
    writer.WriteBytes(static_cast<int>(bytes.size()), bytes.data());
    if (during) during();
    if (failing) throw mvuStreamReader::mvuReadError();
    const std::vector<uint8_t> rest(size - size / 2, fill);
    writer.WriteBytes(static_cast<int>(rest.size()), rest.data());
    return writer;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};

// The stream as a record of `size` bytes of `fill` after the version 7 is stored.
std::vector<uint8_t> Expected(size_t size, uint8_t fill) {
  std::vector<uint8_t> bytes{7, 0, 0, 0};
  bytes.insert(bytes.end(), size, fill);
  return bytes;
}

struct StoreDocumentRecord : com::LeakCheckedTest {
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = Morvhost::HostApplication::Create();
    document = app->AddDocument(host::TestModelBuilder().Part());
  }
  void TearDown() override {
    kept.Clear();
    document = nullptr;
    app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  bool Store(const char16_t* name, BytesRecord& record) {
    return Weldment::StoreDocumentRecord(document, name, 7, record, keeping ? &kept : nullptr);
  }
  std::vector<uint8_t> Stored(const char* name) { return document->Description().streams[name]; }

  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  bool keeping = false;
  Weldment::DocumentRecordMemory kept;
};

// Kept memory holds the last record's bytes past the new one's end: none of them may show. A record far
// smaller than the memory the last one grew lets it go.
TEST_F(StoreDocumentRecord, EachSaveLeavesExactlyItsOwnRecordWhateverCameBefore) {
  const struct {
    size_t size;
    uint8_t fill;
    bool keptAfter;
  } saves[] = {{400000, 1, true}, {399990, 6, true}, {10, 2, false}, {0, 3, true},
               {70000, 4, true}, {400001, 5, true}, {400001, 7, true}};
  for (bool keep : {false, true}) {
    keeping = keep;
    for (const auto& save : saves) {
      BytesRecord record;
      record.size = save.size;
      record.fill = save.fill;
      ASSERT_TRUE(Store(u"WELDMENT_STORAGE", record));
      EXPECT_EQ(Stored("WELDMENT_STORAGE"), Expected(save.size, save.fill)) << save.size << (keep ? " kept" : "");
      EXPECT_EQ(keep && save.keptAfter, kept.IsKept()) << save.size;
    }
  }
  kept.Clear();
  EXPECT_FALSE(kept.IsKept());
}

// With kept memory, the inner save finds none (the outer one holds it) and keeps its own.
TEST_F(StoreDocumentRecord, ARecordSavedWhileAnotherIsWrittenKeepsBothApart) {
  for (bool keep : {false, true}) {
    keeping = keep;
    BytesRecord warm;
    warm.size = 250000;
    ASSERT_TRUE(Store(u"WELDMENT_STORAGE", warm));
    BytesRecord inner;
    inner.size = 3000;
    inner.fill = 9;
    BytesRecord outer;
    outer.size = 200000;
    outer.fill = 8;
    outer.during = [&] { EXPECT_TRUE(Store(u"COSTING_STORAGE", inner)); };
    ASSERT_TRUE(Store(u"WELDMENT_STORAGE", outer));
    EXPECT_EQ(Stored("WELDMENT_STORAGE"), Expected(200000, 8));
    EXPECT_EQ(Stored("COSTING_STORAGE"), Expected(3000, 9));
    EXPECT_EQ(keep, kept.IsKept());
    ASSERT_TRUE(Store(u"WELDMENT_STORAGE", inner));
    EXPECT_EQ(Stored("WELDMENT_STORAGE"), Expected(3000, 9));
  }
}

TEST_F(StoreDocumentRecord, ARecordThatFailsLeavesTheStoredOneAndTheNextSaveWritesWhole) {
  for (bool keep : {false, true}) {
    keeping = keep;
    BytesRecord first;
    first.size = 1000;
    first.fill = 1;
    ASSERT_TRUE(Store(u"WELDMENT_STORAGE", first));
    BytesRecord failing;
    failing.size = 300000;
    failing.fill = 2;
    failing.failing = true;
    EXPECT_FALSE(Store(u"WELDMENT_STORAGE", failing));
    EXPECT_EQ(Stored("WELDMENT_STORAGE"), Expected(1000, 1));
    BytesRecord next;
    next.size = 20;
    next.fill = 3;
    ASSERT_TRUE(Store(u"WELDMENT_STORAGE", next));
    EXPECT_EQ(Stored("WELDMENT_STORAGE"), Expected(20, 3));
  }
}

}  // namespace
