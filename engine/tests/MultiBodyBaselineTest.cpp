// The multibody baseline: what it takes from a configuration and from the report's row builders, the rows
// of custom operations and beads, and its record at both format versions.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "BaselineOperationFakes.h"
#include "BaselineTestSupport.h"
#include "ConfigurationData.h"
#include "CustomOperationKindInterfaces.h"
#include "MultiBodyBaseline.h"
#include "WeldFeatureInterface.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuImageHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

namespace Weldment {
namespace {

using namespace baselinetest;

// A weld feature reduced to its kind and a list of beads set by the test. Its stream methods do
// nothing and hand the stream back, because the baseline's record is built from rows and not from
// the features.
struct SnapshotWeld : WeldFeatureInterface {
  explicit SnapshotWeld(int32_t kind) : kind(kind) {}
  int32_t GetKind() override { return kind; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  int32_t kind;
  // An empty optional stands for a bead whose item is missing; the baseline must still make a row
  // for it.
  std::vector<std::optional<WeldBeadCostItem>> beads;
};

// A configuration with fixed figures; its operations and weld features belong to the test.
class SnapshotConfiguration : public ConfigurationData {
 public:
  SnapshotConfiguration() : ConfigurationData(3, nullptr) {}
  // The lists hold addresses of objects on the test's stack, declared after the configuration and
  // therefore destroyed before it. Emptying them here means that the base destructor finds no
  // dangling pointers.
  ~SnapshotConfiguration() override {
    GetCustomOperations().clear();
    GetWeldFeatures().clear();
  }
  // The figures returned here differ from one another, so a baseline that mixes up two getters
  // fails. They are exact in binary, which lets the tests compare doubles with EXPECT_EQ.
  double GetTotalCost(bool, CString*) override { return 120.5; }
  double GetMaterialCost() override { return 40.25; }
  double GetManufacturingCost() override { return 80.25; }
  int32_t GetTotalQuantity() override { return 25; }
  int32_t GetLotSize() override { return 5; }
  // The second weight is optional for the caller, so the pointer is tested before it is written.
  double GetStockWeight(bool, double* second) override {
    if (second) *second = 7.5;
    return 9.75;
  }
  double GetMarkUpCost() override { return 3.5; }
  double GetCustomBodiesCost() override { return 11.0; }
  bool IsMarkUpApplied() override { return true; }
  int32_t GetTemplateUnits() override { return units; }
  CString GetTemplatePath() override { return templatePath; }
  // Units and path are plain members so that a test can change them before it takes the baseline;
  // the snapshot reads them only through the getters above.
  int32_t units = 1;
  CString templatePath = u"C:\\Templates\\weldments.mrvwtm";
};

// The report's row builders as the baseline calls them, in order.
class RecordingSnapshotSource : public MultiBodySnapshotSource {
 public:
  // Fills three lists in one call, each with a row of a different name, so rows that end up in the
  // wrong list are noticed.
  void SnapshotMultiBodyBodies(ConfigInterface&, std::vector<BaselineBodyItem>& first,
                               std::vector<BaselineBodyItem>& second,
                               std::vector<BaselineBodyItem>& customCost) override {
    calls.push_back("bodies");
    first.push_back({u"Plate", u"Plate-1", 1, 20.0, u"plate.mrvctm", u"Sheetmetal", u"---"});
    second.push_back({u"Block", u"Block-1", 2, 30.0, u"block.mrvctm", u"Machining", u"---"});
    customCost.push_back({u"Bought", u"", 3, 4.0, u"", u"", u"Custom cost"});
  }
  void CollectExcludedBodyNames(ConfigInterface&, std::vector<CString>& names) override {
    calls.push_back("excluded");
    names.push_back(u"Fixture");
  }
  // The list number is recorded and also shapes the row: list 0 gives Paint with 2.0 and list 1
  // gives Bolts with 3.0. Both kinds end up in one list of the baseline, in that order.
  void SnapshotListedItems(ConfigInterface&, int32_t list, std::vector<BaselineValueItem>& rows) override {
    calls.push_back("items " + std::to_string(list));
    rows.push_back({list == 0 ? u"Paint" : u"Bolts", 2.0 + list, 0.0});
  }
  void SnapshotStructuralMembers(ConfigInterface&, std::vector<BaselineMemberItem>& rows) override {
    calls.push_back("members");
    // Only the first text, the first value and the count are set; the remaining fields keep their
    // defaults.
    BaselineMemberItem member;
    member.texts[0] = u"Square tube";
    member.firstValue = 1.5;
    member.count = 4;
    rows.push_back(member);
  }
  double GetProcessValueTotal(ConfigInterface&) override { return 6.0; }
  // The cast is unchecked, so each weld feature that a test puts into the configuration has to be
  // a SnapshotWeld.
  std::vector<std::optional<WeldBeadCostItem>> GetBeadItems(WeldFeatureInterface& feature) override {
    return static_cast<SnapshotWeld&>(feature).beads;
  }
  std::vector<std::string> calls;
};

// Draws a green upper half and a light grey lower half, so a picture that came back flipped or
// blank would differ. The caller owns the bitmap.
std::unique_ptr<Gdiplus::Bitmap> MultiBodyPicture() {
  auto picture = std::make_unique<Gdiplus::Bitmap>(32, 32, PixelFormat32bppARGB);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      picture->SetPixel(x, y, y < 16 ? Gdiplus::Color(30, 160, 30) : Gdiplus::Color(230, 230, 230));
  return picture;
}

// Returns an empty text when the pictures match, which is what the round-trip test compares with.
std::string MultiBodySamePicture(Gdiplus::Bitmap* actual, Gdiplus::Bitmap* expected) {
  return SameBaselinePicture(actual, expected, "multibody");
}

// Written at one version and read back from the same bytes.
std::unique_ptr<MultiBodyBaseline> ThroughStream(MultiBodyBaseline& baseline, int version) {
  CComPtr<MemoryStream> memory = MemoryStream::Create();
  {
    // The version goes in front of the record because the reader takes it from the stream first.
    // The writer is flushed and destroyed before anything is read, so that no bytes remain in its
    // buffer.
    mvuStreamWriter writer(memory);
    writer << version;
    baseline.Write(writer);
    writer.Flush();
  }
  LARGE_INTEGER zero{};
  // Writing leaves the position at the end of the stream, so it is moved back to the start for the
  // reader.
  memory->Seek(zero, STREAM_SEEK_SET, nullptr);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  auto back = std::make_unique<MultiBodyBaseline>();
  back->Read(reader);
  return back;
}

// The trailing underscore keeps the fixture's name apart from the class under test, which is
// visible in the same namespace.
class MultiBodyBaseline_ : public BaselinePictureTest {};

TEST_F(MultiBodyBaseline_, TakenFromAConfigurationAnswersItsFiguresAndTheBuildersRowsInOrder) {
  SnapshotConfiguration configuration;
  RecordingSnapshotSource source;
  MultiBodyBaseline baseline(configuration, source);

  EXPECT_EQ(baseline.GetTotalCost(), 120.5);
  EXPECT_EQ(baseline.GetMaterialCost(), 40.25);
  EXPECT_EQ(baseline.GetManufacturingCost(), 80.25);
  EXPECT_EQ(baseline.GetTotalQuantity(), 25);
  EXPECT_EQ(baseline.GetLotSize(), 5);
  // Starts at a value the configuration does not return, so the check proves that GetWeight wrote
  // to it.
  double second = 0.0;
  EXPECT_EQ(baseline.GetWeight(second), 9.75);
  EXPECT_EQ(second, 7.5);
  EXPECT_EQ(baseline.GetMarkUpCost(), 3.5);
  EXPECT_EQ(baseline.GetCustomBodyCostTotal(), 11.0);
  EXPECT_EQ(baseline.GetProcessValueTotal(), 6.0);
  EXPECT_TRUE(baseline.IsMarkUpApplied());
  EXPECT_EQ(baseline.GetUnits(), 1);
  EXPECT_EQ(baseline.GetTemplateName(), CString(u"weldments.mrvwtm"));
  // No template: details shown.
  EXPECT_TRUE(baseline.IsDetailedCostingShown());
  EXPECT_EQ(baseline.GetScreenshot(), nullptr);

  // The order of these calls is fixed by the test: bodies, members, the two item lists, then the
  // excluded names. Moving one in the constructor breaks this line even if the rows stay the same.
  EXPECT_EQ(source.calls, (std::vector<std::string>{"bodies", "members", "items 0", "items 1", "excluded"}));
  ASSERT_EQ(baseline.GetFirstBodyRows().size(), 1u);
  EXPECT_EQ(baseline.GetSecondBodyRows()[0].name, CString(u"Block"));
  EXPECT_EQ(baseline.GetCustomBodyRows()[0].costMethodText, CString(u"Custom cost"));
  EXPECT_EQ(baseline.GetMemberRows()[0].count, 4);
  ASSERT_EQ(baseline.GetListedItemRows().size(), 2u);
  EXPECT_EQ(baseline.GetListedItemRows()[1].name, CString(u"Bolts"));
  EXPECT_EQ(baseline.GetExcludedBodyNames(), std::vector<CString>{u"Fixture"});
}

TEST(BaselineTemplateName, IsTheTextAfterTheLastSeparatorOfEitherKind) {
  // In the third path both separators occur and the last one is a backslash; the name must start
  // after whichever comes last. A path without any separator is returned whole.
  const struct {
    const char16_t* path;
    const char16_t* name;
  } cases[] = {
      {u"C:\\Templates\\shop.mrvwtm", u"shop.mrvwtm"},
      {u"/home/costs/templates/shop.mrvwtm", u"shop.mrvwtm"},
      {u"C:\\Templates/sub\\shop.mrvwtm", u"shop.mrvwtm"},
      {u"shop.mrvwtm", u"shop.mrvwtm"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(BaselineTemplateName(c.path), CString(c.name)) << CString(c.path).ToUtf8();
}

TEST_F(MultiBodyBaseline_, CustomOperationRowsTakeTheCountAndValueOfTheirKind) {
  SnapshotConfiguration configuration;
  RecordingSnapshotSource source;
  SnapshotPlainOperation part(0, u"Deburr", 5.0);
  // A cost of zero leaves the operation out of the rows, so "Free" does not appear in the expected
  // list.
  SnapshotPlainOperation unpriced(0, u"Free", 0.0);
  SnapshotWeightOperation weight(u"Galvanize", 8.0, 14.5);
  SnapshotFaceOperation face(2, u"Polish", 12.5, 3);
  // The last two numbers decide the count. With 4 and 0 the row shows 4; with 4 and 6, as in the
  // next operation, the second number takes over and the row shows 6.
  SnapshotStrokeOperation strokes(4, u"Bend", 2.0, 4, 0);
  SnapshotStrokeOperation counted(4, u"Press", 2.0, 4, 6);
  SnapshotTimeOperation time(u"Inspect", 9.0, 30.0);
  SnapshotPlainOperation body(6, u"Wash", 1.0);
  SnapshotPlainOperation assembly(9, u"Pack", 1.5);
  SnapshotPlainOperation unknown(12, u"Other", 3.0);
  SnapshotPlainOperation wrongClass(2, u"Odd face", 4.0);  // a face kind without the face operations
  // The element type is spelled out because the addresses have different class types, from which
  // no common type could be deduced.
  for (CustomOperationInterface* operation : std::initializer_list<CustomOperationInterface*>{
           &part, &unpriced, &weight, &face, &strokes, &counted, &time, &body, &assembly, &unknown, &wrongClass})
    configuration.GetCustomOperations().push_back(operation);

  MultiBodyBaseline baseline(configuration, source);

  // Each record holds name, cost, kind, count and value, with -1 where the kind has no such
  // figure. Eleven operations give nine rows, because the one without cost and the one of kind 12
  // are left out. The operation of a face kind but the wrong class keeps its row with a count of
  // 0.
  const std::vector<NamedCostRecord> expected = {
      {u"Deburr", 5.0, 0, 1, -1.0},   {u"Galvanize", 8.0, 1, -1, 14.5}, {u"Polish", 12.5, 2, 3, -1.0},
      {u"Bend", 2.0, 4, 4, -1.0},     {u"Press", 2.0, 4, 6, -1.0},      {u"Inspect", 9.0, 5, -1, 30.0},
      {u"Wash", 1.0, 6, 1, -1.0},     {u"Pack", 1.5, 9, 1, -1.0},       {u"Odd face", 4.0, 2, 0, -1.0},
  };
  EXPECT_EQ(baseline.GetCustomOperationRows(), expected);
}

TEST_F(MultiBodyBaseline_, BeadAmountsFollowTheTemplateUnitsAndAMissingItemGivesAnEmptyRow) {
  // A weld amount is a length and takes the unit factor once; a fillet amount is a volume and
  // takes it three times. For units 1 the factor is 1000, so 0.0508 becomes 50.8 and 2e-6 becomes
  // 2000.
  const struct {
    int32_t units;
    double weldAmount;
    double filletAmount;
  } cases[] = {
      // The engine's inch is 39.3701 to the metre.
      {0, 0.0508 * 39.3701, 2e-6 * 39.3701 * 39.3701 * 39.3701},
      {1, 50.8, 2000.0},
      {-1, 0.0508, 2e-6},  // no template: both in the host's units
  };
  for (const auto& c : cases) {
    // Adds the units to each failure message, since all cases run through the same checks.
    SCOPED_TRACE(c.units);
    SnapshotConfiguration configuration;
    configuration.units = c.units;
    RecordingSnapshotSource source;
    SnapshotWeld weld(0);
    weld.beads = {WeldBeadCostItem{u"Bead 1", 0.0508, 4.0}, std::nullopt};
    SnapshotWeld fillet(1);
    fillet.beads = {WeldBeadCostItem{u"Fillet 1", 2e-6, 6.0}};
    SnapshotWeld other(7);
    other.beads = {WeldBeadCostItem{u"Ignored", 1.0, 1.0}};
    // The null entry has to be skipped, and the feature of kind 7 must reach neither list although
    // it has a bead.
    configuration.GetWeldFeatures() = {&weld, nullptr, &fillet, &other};

    MultiBodyBaseline baseline(configuration, source);

    ASSERT_EQ(baseline.GetWeldBeadRows().size(), 2u);
    EXPECT_EQ(baseline.GetWeldBeadRows()[0].name, CString(u"Bead 1"));
    EXPECT_EQ(baseline.GetWeldBeadRows()[0].kindText, CString(u"Weld Bead"));
    EXPECT_EQ(baseline.GetWeldBeadRows()[0].cost, 4.0);
    EXPECT_NEAR(baseline.GetWeldBeadRows()[0].amount, c.weldAmount, 1e-9);
    // The missing item keeps its place as a row with the kind text, an empty name and zeros, so
    // the rows still match the beads by position.
    EXPECT_EQ(baseline.GetWeldBeadRows()[1], (BaselineWeldBeadItem{u"", u"Weld Bead", 0.0, 0.0}));
    ASSERT_EQ(baseline.GetFilletBeadRows().size(), 1u);
    EXPECT_EQ(baseline.GetFilletBeadRows()[0].kindText, CString(u"Fillet Bead"));
    // The tolerance grows with the expected amount: 2000 allows a difference of 2e-6, while
    // amounts below 1 keep the fixed 1e-9.
    EXPECT_NEAR(baseline.GetFilletBeadRows()[0].amount, c.filletAmount, 1e-9 * std::max(1.0, c.filletAmount));
  }
}

TEST_F(MultiBodyBaseline_, ReadsBackWhatItWroteAtBothVersions) {
  SnapshotConfiguration configuration;
  RecordingSnapshotSource source;
  // One operation and one bead of each kind are added so that these lists are not empty; empty
  // lists would compare equal even if they were not stored.
  SnapshotFaceOperation face(2, u"Polish", 12.5, 3);
  configuration.GetCustomOperations().push_back(&face);
  SnapshotWeld weld(0);
  weld.beads = {WeldBeadCostItem{u"Bead 1", 0.0508, 4.0}};
  SnapshotWeld fillet(1);
  fillet.beads = {WeldBeadCostItem{u"Fillet 1", 2e-6, 6.0}};
  configuration.GetWeldFeatures() = {&weld, &fillet};
  MultiBodyBaseline taken(configuration, source);
  // The baseline takes over the bitmap, which is why release() is used and the test does not free
  // it.
  taken.SetScreenshot(MultiBodyPicture().release());

  // The same baseline is written twice, so writing must leave it unchanged. The flag for detailed
  // costing is not compared here, as it has its own test below.
  for (int version : {15, 14}) {
    SCOPED_TRACE(version);
    std::unique_ptr<MultiBodyBaseline> back = ThroughStream(taken, version);
    EXPECT_EQ(back->GetTotalCost(), taken.GetTotalCost());
    EXPECT_EQ(back->GetMaterialCost(), taken.GetMaterialCost());
    EXPECT_EQ(back->GetManufacturingCost(), taken.GetManufacturingCost());
    EXPECT_EQ(back->GetTotalQuantity(), taken.GetTotalQuantity());
    EXPECT_EQ(back->GetLotSize(), taken.GetLotSize());
    double secondBack = 0.0, secondTaken = 0.0;
    EXPECT_EQ(back->GetWeight(secondBack), taken.GetWeight(secondTaken));
    EXPECT_EQ(secondBack, secondTaken);
    EXPECT_EQ(back->GetMarkUpCost(), taken.GetMarkUpCost());
    EXPECT_EQ(back->GetCustomBodyCostTotal(), taken.GetCustomBodyCostTotal());
    EXPECT_EQ(back->GetProcessValueTotal(), taken.GetProcessValueTotal());
    EXPECT_EQ(back->IsMarkUpApplied(), taken.IsMarkUpApplied());
    EXPECT_EQ(back->GetTemplateName(), taken.GetTemplateName());
    EXPECT_EQ(back->GetUnits(), taken.GetUnits());
    EXPECT_EQ(back->GetFirstBodyRows(), taken.GetFirstBodyRows());
    EXPECT_EQ(back->GetSecondBodyRows(), taken.GetSecondBodyRows());
    EXPECT_EQ(back->GetCustomBodyRows(), taken.GetCustomBodyRows());
    EXPECT_EQ(back->GetListedItemRows(), taken.GetListedItemRows());
    EXPECT_EQ(back->GetCustomOperationRows(), taken.GetCustomOperationRows());
    EXPECT_EQ(back->GetMemberRows(), taken.GetMemberRows());
    EXPECT_EQ(back->GetWeldBeadRows(), taken.GetWeldBeadRows());
    EXPECT_EQ(back->GetFilletBeadRows(), taken.GetFilletBeadRows());
    EXPECT_EQ(back->GetExcludedBodyNames(), taken.GetExcludedBodyNames());
    // The baseline read back has a bitmap of its own, so the contents are compared and not the
    // pointers.
    EXPECT_EQ(MultiBodySamePicture(back->GetScreenshot(), taken.GetScreenshot()), "");
  }
}

TEST_F(MultiBodyBaseline_, TheShowDetailedFlagIsStoredFromVersion15AndShownForOlderRecords) {
  SnapshotConfiguration configuration;
  RecordingSnapshotSource source;
  MultiBodyBaseline taken(configuration, source);
  // A flag the template turned off, forced through a record of the newer version.
  CComPtr<MemoryStream> memory = MemoryStream::Create();
  {
    // Written by hand and not through ThroughStream, because the bytes have to be changed before
    // they are read.
    mvuStreamWriter writer(memory);
    writer << 15;
    taken.Write(writer);
    writer.Flush();
  }
  std::vector<uint8_t> bytes = memory->Bytes();
  // The edit below relies on the flag being the last byte of a version 15 record. If a field is
  // ever written after it, this check stops the test before the wrong byte is changed.
  ASSERT_EQ(bytes.back(), 1);
  bytes.back() = 0;
  CComPtr<MemoryStream> edited = MemoryStream::Create();
  edited->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER zero{};
  edited->Seek(zero, STREAM_SEEK_SET, nullptr);
  mvuStreamReader reader(edited);
  reader.ReadVersion();
  MultiBodyBaseline back;
  back.Read(reader);
  EXPECT_FALSE(back.IsDetailedCostingShown());

  // A version 14 record does not carry the flag, so the reader has to fall back on showing the
  // details.
  EXPECT_TRUE(ThroughStream(taken, 14)->IsDetailedCostingShown());
}

TEST_F(MultiBodyBaseline_, ADamagedRecordEndsTheReadWithAReadError) {
  SnapshotConfiguration configuration;
  RecordingSnapshotSource source;
  MultiBodyBaseline taken(configuration, source);
  CComPtr<MemoryStream> memory = MemoryStream::Create();
  {
    mvuStreamWriter writer(memory);
    writer << 15;
    taken.Write(writer);
    writer.Flush();
  }
  // The record has to be longer than the 40 bytes taken off below, because the subtraction is
  // unsigned and would wrap round to a huge size.
  std::vector<uint8_t> bytes = memory->Bytes();
  // Cut inside the lists: the counts ask for more rows than the bytes left.
  bytes.resize(bytes.size() - 40);
  CComPtr<MemoryStream> cut = MemoryStream::Create();
  cut->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER zero{};
  cut->Seek(zero, STREAM_SEEK_SET, nullptr);
  mvuStreamReader reader(cut);
  reader.ReadVersion();
  MultiBodyBaseline back;
  // The read has to end with the reader's own error type; another exception, or a baseline quietly
  // left half filled, fails the test.
  EXPECT_THROW(back.Read(reader), mvuStreamReader::mvuReadError);
}

}  // namespace
}  // namespace Weldment
