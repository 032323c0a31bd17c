// The sheet-metal baseline: its snapshot of a body's cut paths, its record against the fixtures of
// tests/data/sheet-metal-baselines (written by make_records.py), older records, damaged records and the
// values it hands the reports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineAccessors.h"
#include "MaterialData.h"
#include "SheetMetalBaseline.h"
#include "SurfaceAreaData.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuPictureCodecInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "RecordingUnitSystem.h"
#include "SheetMetalBodyTestSupport.h"
#include "com/FaultStream.h"

using namespace Weldment;

namespace sheet_metal_baseline_test {

using Bytes = std::vector<uint8_t>;
using smbodytest::Archive;

// The writer is passed as a plain function pointer, so a lambda given here must capture nothing.
// The bytes returned are the bare record without a version number; Versioned puts that in front
// when the bytes are to be read.
Bytes RecordOf(void (*write)(mvuStreamWriter&)) {
  Archive archive;
  write(archive.Writer());
  return archive.Bytes();
}

// A fixture file with the first-state material and blank records put in for their lines.
Bytes Fixture(const std::string& name) {
  // Without MRV_TEST_DATA the fixtures are looked for below the working directory.
  const char* data = std::getenv("MRV_TEST_DATA");
  std::ifstream in(std::string(data ? data : ".") + "/sheet-metal-baselines/" + name);
  // The function returns a value, so gtest's ASSERT macros can't be used here. A missing file is
  // reported as a failure, and the caller goes on with an empty record.
  EXPECT_TRUE(in.good()) << name;
  Bytes bytes;
  std::string line;
  while (std::getline(in, line)) {
    // The placeholder must be the whole line. With a trailing space it would fall through to the
    // hex parsing, where std::stoul throws. Writing both records with the current classes keeps
    // their byte layout out of the fixture files.
    if (line == "@material" || line == "@blank") {
      const Bytes record = line == "@material" ? RecordOf([](mvuStreamWriter& w) { MaterialData(nullptr, nullptr).Write(w); })
                                               : RecordOf([](mvuStreamWriter& w) { SurfaceAreaData(nullptr).Write(w); });
      bytes.insert(bytes.end(), record.begin(), record.end());
      continue;
    }
    // Text from '#' on is dropped; without one, find gives npos and substr keeps the whole line.
    // The remaining words are hex bytes, so "0f 00" adds 15 and 0.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

// The bytes behind a version number.
std::unique_ptr<Archive> Versioned(int version, const Bytes& record) {
  // The version is a little-endian 32-bit number with its value in the low byte, so 15 becomes 0f
  // 00 00 00. This form holds for versions up to 255.
  Bytes bytes = {static_cast<uint8_t>(version), 0, 0, 0};
  bytes.insert(bytes.end(), record.begin(), record.end());
  return Archive::Of(bytes);
}

// The baseline the small fixture holds, made in memory.
std::unique_ptr<SheetMetalBaseline> SmallBaseline() {
  auto b = std::make_unique<SheetMetalBaseline>();
  // The figures agree with each other: 4.25 + 7.0 + 1.25 = 12.5. Changing a value or a text here
  // also means changing small-v15.hex, which the golden test compares byte for byte.
  b->totalCost = 12.5;
  b->materialCost = 4.25;
  b->manufacturingCost = 7.0;
  b->markUpCost = 1.25;
  b->totalQuantity = 100;
  b->lotSize = 10;
  b->weight = 0.75;
  b->primaryModelArea = 0.02;
  b->secondaryModelArea = 0.018;
  b->markUpApplied = true;
  b->templatePath = u"t.mrvcts";
  b->currencyCode = u"EUR";
  b->unitsCode = 1;
  b->bodyType = 0;
  b->decimalDelimiter = 1;
  b->templateDocType = 1;
  b->setupCosts = {{u"Laser", 0.1}};
  b->cuts = {{u"Cut path 1", {1, 1.16}}};
  b->bendsAndHems = {{u"EdgeBend1", {1, 1.5}}};
  b->customOperations = {{u"Paint", {0, 0.0, 2, 0.0}}};
  b->noCostNames = {u"Paint"};
  b->cutRows = {{u"Cut path 1", u"Laser", 582.4, 1.16, 0.5, 1, 2}};
  b->operationRates = {{2, 2.0}};
  // Set to false on purpose: a version 14 record, which lacks this field, reads back as true, so
  // false after reading can only have come from the record.
  b->detailedCostingShown = false;
  return b;
}

// Doubles are compared exactly, since a binary record has no rounding to allow for. The checks are
// EXPECTs, so one run reports all the fields that differ.
void ExpectSameFigures(const SheetMetalBaseline& read, const SheetMetalBaseline& written) {
  EXPECT_EQ(read.totalCost, written.totalCost);
  EXPECT_EQ(read.markUpCost, written.markUpCost);
  EXPECT_EQ(read.totalQuantity, written.totalQuantity);
  EXPECT_EQ(read.weight, written.weight);
  EXPECT_EQ(read.secondaryModelArea, written.secondaryModelArea);
  EXPECT_EQ(read.templatePath, written.templatePath);
  EXPECT_EQ(read.currencyCode, written.currencyCode);
  EXPECT_EQ(read.decimalDelimiter, written.decimalDelimiter);
  EXPECT_EQ(read.setupCosts, written.setupCosts);
  EXPECT_EQ(read.cuts, written.cuts);
  EXPECT_EQ(read.bendsAndHems, written.bendsAndHems);
  EXPECT_EQ(read.customOperations, written.customOperations);
  EXPECT_EQ(read.noCostNames, written.noCostNames);
  EXPECT_EQ(read.cutRows, written.cutRows);
  EXPECT_EQ(read.operationRates, written.operationRates);
}

class SnapshotBody : public smbodytest::TestBody {
 public:
  SheetMetalCutPathList& GetCutPaths() override { return cutPaths; }
  int32_t GetBodyType() override { return 0; }
  // Metres become millimetres, which turns the 0.5 and 0.25 of the snapshot test into rows of 500
  // and 250.
  double ToTemplateLength(double metres) override { return metres * 1000.0; }
  SheetMetalCutPathList cutPaths;
};

class OrderedUnits : public enginetest::RecordingUnitSystem {
 public:
  // Both setters log to one list, so a test can check their order relative to each other as well
  // as their arguments. Neither passes the call on to the base class.
  std::vector<std::string> calls;
  void SetUnitSystem(int32_t s, const CString& sign, const CString& symbol) override {
    calls.push_back("system " + std::to_string(s) + " " + sign.ToUtf8() + " " + symbol.ToUtf8());
  }
  void SetDecimalSeparator(const CString& sign) override { calls.push_back("separator " + sign.ToUtf8()); }
};

}  // namespace sheet_metal_baseline_test

using namespace sheet_metal_baseline_test;

TEST(SheetMetalBaseline, CutRowsFollowTheCutPathsWithTheTotalsOfTheirNames) {
  SnapshotBody body;
  smbodytest::FakeCutPath outline(&body), again(&body), free(&body);
  outline.name = again.name = u"Cut path 1";
  outline.length = 0.5;
  again.length = 0.25;
  outline.operationId = again.operationId = 2;
  outline.time = 1.5;
  free.name = u"Cut path 2";
  // The list holds addresses of the locals above, with a null entry in the middle that the
  // snapshot has to skip.
  body.cutPaths = {&outline, nullptr, &again, &free};

  SheetMetalBaseline baseline(&body);
  baseline.cuts[u"Cut path 1"] = {2, 3.0};  // as the snapshot of priced cut paths sums them
  SheetMetalBaseline taken(&body);
  // Four list entries less the null one leave three rows in list order. This is an ASSERT because
  // the lines below index the rows.
  ASSERT_EQ(taken.cutRows.size(), 3u);
  // Without cost a cut path still gives a row, and an entry (0, 0) under its name.
  EXPECT_EQ(taken.cutRows[2].name, u"Cut path 2");
  EXPECT_EQ(taken.cutRows[2].count, 0);
  EXPECT_EQ(taken.cutRows[2].cost, 0.0);
  EXPECT_EQ(taken.cuts.at(u"Cut path 2"), (SheetMetalCountedCost{0, 0.0}));
  EXPECT_EQ(taken.cutRows[0].cutLength, 500.0);  // in the template's length unit
  EXPECT_EQ(taken.cutRows[0].time, 1.5);
  EXPECT_EQ(taken.cutRows[1].cutLength, 250.0);
  EXPECT_EQ(taken.cutRows[0].count, taken.cutRows[1].count);  // two rows, one name: the same totals
  // Without a template: no rates, no sheet cost, costs shown, not a protected copy, units -1.
  EXPECT_TRUE(taken.operationRates.empty());
  EXPECT_EQ(taken.GetSheetMaterialCost(), 0.0);
  EXPECT_EQ(taken.GetOperationRate(2), 0.0);
  EXPECT_TRUE(taken.IsDetailedCostingShown());
  EXPECT_FALSE(taken.IsProtectedCopy());
  EXPECT_EQ(taken.GetUnitSystem(), -1);
  EXPECT_EQ(taken.GetBodyType(), 0);
  // Without a body the type is -1, which keeps it apart from the real type 0 checked above.
  EXPECT_EQ(SheetMetalBaseline(nullptr).GetBodyType(), -1);
}

TEST(SheetMetalBaseline, WritesTheGoldenRecordAndReadsItBack) {
  auto written = SmallBaseline();
  Archive archive;
  written->Write(archive.Writer());
  const Bytes golden = Fixture("small-v15.hex");
  EXPECT_EQ(archive.Bytes(), golden);

  // The reader gets the fixture's bytes and not the ones just written, so it is tested on its own
  // even when the writer's comparison above has failed.
  auto stream = Versioned(15, golden);
  SheetMetalBaseline read;
  read.Read(stream->Reader());
  ExpectSameFigures(read, *written);
  EXPECT_FALSE(read.IsDetailedCostingShown());
  // Not stored: no template, no stock sheet, no nesting.
  EXPECT_EQ(read.GetTemplate(), nullptr);
  // Seeded with 1.0, so that the 0.0 expected below shows GetStockInfo sets the width even when it
  // answers -1.
  double width = 1.0, length = 1.0;
  EXPECT_EQ(read.GetStockInfo(width, length), -1);
  EXPECT_EQ(width, 0.0);
  EXPECT_EQ(read.GetSheetMaterialCost(), 0.0);
  EXPECT_EQ(read.GetOperationRate(2), 2.0);
  // The record holds a rate for operation 2 alone; an unknown id gives 0 and no error.
  EXPECT_EQ(read.GetOperationRate(9), 0.0);
}

// Cut-row texts are kept in the row up to an inline size and in a string beyond it: both sides of the
// limit, the empty text and a row whose long text is replaced by a short one read back as written.
TEST(SheetMetalBaseline, CutRowTextsOfEveryLengthReadBackAsWritten) {
  // The two texts sit on either side of the limit: exactly kInline units, then one more.
  const std::u16string limit(SheetMetalCutRowText::kInline, u'x');
  const std::u16string beyond = limit + u"y";
  const std::u16string longName = u"Cut path of the outer contour and its four corner reliefs";
  auto written = SmallBaseline();
  written->cutRows = {{u"", u"Laser", 1, 1, 1, 1, 1},
                      {limit.c_str(), beyond.c_str(), 2, 2, 2, 2, 2},
                      {longName.c_str(), u"", 3, 3, 3, 3, 3}};
  // Starting long and then taking a short text makes the object change its way of storage before
  // it is written; nothing of the long text may show up afterwards.
  SheetMetalCutRowText reused(longName.c_str());
  reused.Assign(u"Short");
  written->cutRows.push_back({reused, CString(beyond.c_str()), 4, 4, 4, 4, 4});
  Archive archive;
  written->Write(archive.Writer());
  auto stream = Versioned(15, archive.Bytes());
  SheetMetalBaseline read;
  read.Read(stream->Reader());
  ASSERT_EQ(read.cutRows.size(), 4u);
  EXPECT_EQ(read.cutRows, written->cutRows);
  // The texts are also checked against their sources, because comparing the rows alone would pass
  // if a text had already been lost when the row was built.
  EXPECT_EQ(read.cutRows[1].name, limit);
  EXPECT_EQ(read.cutRows[1].secondText, beyond);
  EXPECT_EQ(read.cutRows[2].name, longName);
  EXPECT_EQ(read.cutRows[3].name, u"Short");
  EXPECT_EQ(read.cutRows[3].name.str(), CString(u"Short"));
}

// Copies and moves of inline and long texts own their units, and a text given its own units keeps them.
TEST(SheetMetalBaseline, CutRowTextsCopyMoveAndTakeTheirOwnUnits) {
  const std::u16string longName = u"Cut path of the outer contour and its four corner reliefs";
  for (const std::u16string& text : {std::u16string(u"Laser"), longName}) {
    SheetMetalCutRowText original(text.c_str());
    SheetMetalCutRowText copy(original);
    SheetMetalCutRowText assigned(u"x");
    assigned = original;
    SheetMetalCutRowText moved(std::move(copy));
    // Starts with a long text, so the move assignment has to replace existing contents and not
    // just fill an empty object.
    SheetMetalCutRowText moveAssigned(longName.c_str());
    moveAssigned = std::move(assigned);
    // The source is a view of the object's own units, so Assign must not overwrite or free them
    // before it has copied them.
    original.Assign(original.view());
    EXPECT_EQ(original, text);
    EXPECT_EQ(moved, text);
    EXPECT_EQ(moveAssigned, text);
    // Here the source is a part of the object's own text, shifted by one unit: "Laser" must become
    // "ase". Old and new units can overlap.
    original.Assign(original.view().substr(1, 3));
    EXPECT_EQ(original, text.substr(1, 3));
  }
}

// Thousands of rows, some with long texts, through a stream the archive copies in small reads: the
// writer's and the reader's blocks end inside rows (in their texts too, at some two dozen block ends),
// and the rows read back as written.
TEST(SheetMetalBaseline, ManyCutRowsCrossTheArchiveBlocksThroughAPlainStream) {
  const std::u16string longName = u"Cut path of the outer contour and its four corner reliefs";
  SheetMetalBaseline written;
  for (int i = 0; i < 20000; ++i) {
    CString name;
    name.Format(u"Cut path %d", i + 1);
    // Every 7th row has the long name and every 5th an empty second text, so row lengths vary and
    // both meet every 35th row. The figures depend on i, so a skipped or shifted row shows up in
    // the comparison.
    written.cutRows.push_back({i % 7 == 0 ? CString(longName.c_str()) : name, i % 5 == 0 ? u"" : u"Laser",
                               1.0 + i, 2.0 + i, 0.5, i, 2});
  }
  CComPtr<FaultStream> stream = FaultStream::Create();
  stream->SetChunkSize(1000);
  {
    // The scope ends the writer before the stream is rewound, so writing is finished when reading
    // starts.
    mvuStreamWriter writer(stream);
    // Write puts out the record alone, so the version is written by hand here and taken off by
    // ReadVersion below. The reader needs it first, as the record's layout depends on it.
    writer << 15;
    written.Write(writer);
  }
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  mvuStreamReader reader(stream);
  reader.ReadVersion();
  SheetMetalBaseline read;
  read.Read(reader);
  EXPECT_EQ(read.cutRows, written.cutRows);
  EXPECT_EQ(read.IsDetailedCostingShown(), written.IsDetailedCostingShown());
}

TEST(SheetMetalBaseline, AVersion14RecordEndsWithTheRatesAndShowsItsCosts) {
  Bytes record = Fixture("small-v15.hex");
  // The field is one byte, the last of the record. It is false in the fixture, so the true
  // expected below must be the default for older records.
  record.pop_back();  // field 32
  auto stream = Versioned(14, record);
  mvuStreamReader& reader = stream->Reader();
  SheetMetalBaseline read;
  read.Read(reader);
  EXPECT_TRUE(read.IsDetailedCostingShown());
  EXPECT_EQ(read.operationRates.size(), 1u);
  // Nothing may be left over: reading past the rates would have thrown, and stopping early would
  // leave bytes here.
  EXPECT_FALSE(reader.HasBytes(1));
}

TEST(SheetMetalBaseline, RepeatedNamesAddUpInTheSetupMapAndTheLastWinsInTheCountMaps) {
  auto stream = Versioned(15, Fixture("duplicates-v15.hex"));
  SheetMetalBaseline read;
  read.Read(stream->Reader());
  // A sum of doubles may be off in its last digits, hence DOUBLE_EQ; the count map keeps its last
  // entry unchanged and is compared exactly.
  EXPECT_DOUBLE_EQ(read.setupCosts.at(u"Laser"), 0.35);
  EXPECT_EQ(read.cuts.at(u"Cut path 1"), (SheetMetalCountedCost{3, 2.5}));
}

TEST(SheetMetalBaseline, ACutOrDamagedRecordIsAReadError) {
  const Bytes golden = Fixture("small-v15.hex");
  // Tries each proper prefix, from the empty record to the one that lacks just the last byte. The
  // full length is left out because it is valid.
  for (size_t size = 0; size < golden.size(); ++size) {
    auto stream = Versioned(15, Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(size)));
    SheetMetalBaseline read;
    EXPECT_THROW(read.Read(stream->Reader()), mvuStreamReader::mvuReadError) << "cut at " << size;
  }
  // The pictures' counts sit at 88, 92, 96; the cut rows' count right after the names without cost.
  auto at = [&](size_t offset, int32_t value) {
    Bytes bytes = golden;
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
  };
  // Adds up the fields before the pictures: 32 + 8 + 24 + 2 + 20 + 10 + 16 = 112. The 20 is the
  // template path, a 4-byte length and 8 UTF-16 units; the 10 is "EUR" stored the same way. A
  // longer path or currency in SmallBaseline moves the offset.
  const size_t pictures = 8 * 4 + 4 * 2 + 8 * 3 + 2 + (4 + 16) + (4 + 6) + 4 * 4;
  // Three empty pictures are twelve zero bytes. If the layout before them changes, the test stops
  // here and does not go on to damage some other field.
  ASSERT_EQ(Bytes(golden.begin() + pictures, golden.begin() + pictures + 12), Bytes(12, 0));
  // The count says 4 and four bytes are inserted right behind it, so the rest of the record stays
  // well formed and the picture's content is the one thing wrong.
  Bytes notAPicture = at(pictures, 4);
  const Bytes junk = {'a', 'b', 'c', 'd'};
  notAPicture.insert(notAPicture.begin() + pictures + 4, junk.begin(), junk.end());
  // A count of 1, then a text of 10 units, both little-endian, then the start of the name in
  // UTF-16.
  const Bytes cutRowsCount = {1, 0, 0, 0, 10, 0, 0, 0, 'C', 0, 'u', 0, 't', 0, ' ', 0, 'p', 0};
  const auto rows = std::search(golden.begin() + pictures, golden.end(), cutRowsCount.begin(), cutRowsCount.end());
  ASSERT_NE(rows, golden.end());
  const size_t rowsAt = static_cast<size_t>(rows - golden.begin());
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a picture claiming two gigabytes", at(pictures, 0x7fffffff)},
      {"a picture that is not one", notAPicture},
      {"cut rows past the end", at(rowsAt, 1000000)},
      {"a negative count", at(rowsAt, -1)},
  };
  // The installed codec is shared by the whole process, so it is remembered here and put back
  // after the loop. EXPECT_THROW also catches exceptions of other types, so the restoring line is
  // reached even when a case fails.
  mvuPictureCodecInterface* previous = mvuPictureCodecInterface::Installed();
  mvuGdiplusJpegCodec::InstallForThisLibrary();
  for (const auto& c : cases) {
    auto stream = Versioned(15, c.bytes);
    SheetMetalBaseline read;
    EXPECT_THROW(read.Read(stream->Reader()), mvuStreamReader::mvuReadError) << c.what;
  }
  mvuPictureCodecInterface::Install(previous);
}

TEST(SheetMetalBaseline, ApplyUnitSettingsSetsTheSeparatorThenTheSystem) {
  // The test keeps its own reference, so the log can still be read after the process has let go of
  // the unit system.
  auto units = std::make_shared<OrderedUnits>();
  SetProcessUnitSystem(units);
  auto baseline = SmallBaseline();
  baseline->ApplyUnitSettings();
  // Code 1 stands for the comma and 0 for the point. Changing all three settings before the second
  // call shows that they are read afresh each time.
  baseline->decimalDelimiter = 0;
  baseline->unitsCode = 0;
  baseline->currencyCode = u"USD";
  baseline->ApplyUnitSettings();
  SetProcessUnitSystem(nullptr);
  // The separator comes first in both calls, and the same sign is then handed over again with the
  // system and the currency code.
  EXPECT_EQ(units->calls, (std::vector<std::string>{"separator ,", "system 1 , EUR", "separator .", "system 0 . USD"}));
}
