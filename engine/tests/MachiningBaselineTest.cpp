// The machined and general bodies' baselines: a snapshot answers the body's values as they were, survives
// the costing stream (pictures included), keeps its defaults for what older records lack, refuses damaged
// records, and renders numbers in its own units only inside a scope.
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "BaselineBodyValuesInterface.h"
#include "BaselineTestSupport.h"
#include "BodySnapshots.h"
#include "FakeMachiningBody.h"
#include "GeneralBaseline.h"
#include "MachiningBaseline.h"
#include "UnitSystemInterface.h"
#include "EngineAccessors.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupGroup.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuImageHelpers.h"
#include "mvuPictureCodecInterface.h"

#include "com/MemoryStream.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

namespace Weldment {
namespace {

using machiningtest::FakeMachiningBody;
using machiningtest::MemoryArchive;

// A machined body with every figure a baseline copies set to a value of its own.
class BaselineSourceBody : public FakeMachiningBody, public BaselineBodyValuesInterface {
 public:
  // The tests compare against these figures as literals (40, 8, 55.0, and the user cost 2.75
  // through GetMaterialPrice), so a change here has to be made there as well.
  BaselineSourceBody() {
    totalQuantity = 40;
    lotSize = 8;
    shopRate = 55.0;
    shopRateApplied = true;
    stockMaterial.SetClass(3, u"Steel");
    stockMaterial.SetMaterial(17, u"1.0503");
    stockMaterial.SetUserCost(2.75);
  }
  int32_t category = 1;
  // The -1 stands for a body without template units and passes through to the baseline's GetUnits.
  // Tests that need inches or millimetres set 0 or 1 before they take the baseline, because it
  // copies the value at that moment.
  int32_t units = -1;
  int32_t GetTemplateUnits() override { return units; }
  double GetTotalCost(bool, CString*) override { return 123.5; }
  double GetMaterialCost() override { return 40.25; }
  double GetManufacturingCost() override { return 71.0; }
  double GetMarkUpCost() override { return 12.25; }
  bool IsMarkUpApplied() override { return true; }
  double GetStockWeight(bool, double*) override { return 3.5; }
  const CString& GetTemplatePath() override { return m_path; }
  int32_t GetBodyCategory() override { return category; }
  // The cylinder getters count 1.0 to 5.0 in order, so a baseline that mixes up two of them is
  // caught: GetCylinderStockValue1 must answer 1.0 and GetCylinderStockValue5 must answer 5.0.
  double GetCylinderPartDiameter() override { return 1.0; }
  double GetCylinderRadialOffsetTwice() override { return 2.0; }
  double GetCylinderPartLength() override { return 3.0; }
  double GetCylinderPlusLength() override { return 4.0; }
  double GetCylinderMinusLength() override { return 5.0; }
  int32_t GetStockBoxSize(mvuVec3d* io, bool) override {
    *io = mvuVec3d(0.1, 0.2, 0.3);
    return 0;
  }
  // The lists hold plain pointers to groups that live on the test's stack, so the groups must
  // still exist while a baseline is being taken.
  void GetSetupGroups(SetupGroupList& out) override { out = setupGroups; }
  void GetCustomSetupGroups(CustomSetupGroupList& out) override { out = customGroups; }

  int32_t GetCostingKind() const override { return costingKind; }
  int32_t GetCostingOption() override { return 1; }
  // The third value has a second use: the baseline answers it as GetStockAxisValue, hence the 30.0
  // expected there. GetPlateStock gives back the four in the same order.
  void GetStockBox(double& a, double& b, double& c, double& d) override {
    a = 10.0;
    b = 20.0;
    c = 30.0;
    d = 40.0;
  }
  CString GetReferenceName() override { return u"Boss-Extrude1"; }

  SetupGroupList setupGroups;
  CustomSetupGroupList customGroups;
  // The kind decides whether the reference name counts as the stock description: with 5 it does,
  // with this default of 2 the description stays empty.
  int32_t costingKind = 2;

 private:
  // Kept as a member because GetTemplatePath returns a reference, which must outlive the call.
  CString m_path = u"/templates/shop.mrvctm";
};

// A picture of flat quadrants, which JPEG keeps close.
std::unique_ptr<Gdiplus::Bitmap> QuadrantPicture() {
  // The colour edges lie at pixel 16, a multiple of JPEG's 8-pixel blocks, so no block mixes two
  // colours and little is lost in coding. For example (5, 20) is blue, while (20, 5) and (20, 20)
  // are the same light grey.
  auto picture = std::make_unique<Gdiplus::Bitmap>(32, 32, PixelFormat32bppARGB);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      picture->SetPixel(x, y, x < 16 ? (y < 16 ? Gdiplus::Color(200, 30, 30) : Gdiplus::Color(30, 30, 200))
                                     : Gdiplus::Color(240, 240, 240));
  return picture;
}

// Returns an empty string when the pictures match and a description otherwise. Callers compare
// with "" so that a failure prints the reason.
std::string SamePicture(Gdiplus::Bitmap* actual, Gdiplus::Bitmap* expected) {
  return baselinetest::SameBaselinePicture(actual, expected, "baseline");
}

// The trailing underscore keeps the fixture apart from the class MachiningBaseline, which the test
// bodies name, and from the plain TEST suite of that name further down. GoogleTest fails a suite
// that mixes TEST and TEST_F.
class MachiningBaseline_ : public baselinetest::BaselinePictureTest {};

// Serves both the stream round trip and the copy constructor. Doubles are compared exactly,
// without a tolerance, because neither path may round them; the pictures go through SamePicture,
// since their addresses differ.
void ExpectSameBaseline(MachiningBaseline& back, MachiningBaseline& taken) {
  EXPECT_EQ(back.GetTotalCost(), taken.GetTotalCost());
  EXPECT_EQ(back.GetMaterialCost(), taken.GetMaterialCost());
  EXPECT_EQ(back.GetManufacturingCost(), taken.GetManufacturingCost());
  EXPECT_EQ(back.GetMarkUpCost(), taken.GetMarkUpCost());
  EXPECT_EQ(back.GetTotalQuantity(), taken.GetTotalQuantity());
  EXPECT_EQ(back.GetLotSize(), taken.GetLotSize());
  EXPECT_EQ(back.IsMarkUpApplied(), taken.IsMarkUpApplied());
  EXPECT_EQ(back.IsShopRateApplied(), taken.IsShopRateApplied());
  EXPECT_EQ(back.GetWeight(), taken.GetWeight());
  EXPECT_EQ(back.GetShopRate(), taken.GetShopRate());
  EXPECT_EQ(back.GetMaterialPrice(), taken.GetMaterialPrice());
  EXPECT_EQ(back.GetTemplatePath(), taken.GetTemplatePath());
  EXPECT_EQ(back.GetBodyType(), taken.GetBodyType());
  EXPECT_EQ(back.GetUnits(), taken.GetUnits());
  EXPECT_EQ(back.GetCostingKind(), taken.GetCostingKind());
  EXPECT_EQ(back.GetCostingOption(), taken.GetCostingOption());
  EXPECT_EQ(back.GetReferenceName(), taken.GetReferenceName());
  EXPECT_EQ(back.GetStockAxisValue(), taken.GetStockAxisValue());
  EXPECT_EQ(back.GetCylinderStockValue5(), taken.GetCylinderStockValue5());
  mvuVec3d a, b;
  back.GetStockSize(a);
  taken.GetStockSize(b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(back.GetStockMaterial().GetMaterialId(), taken.GetStockMaterial().GetMaterialId());
  EXPECT_EQ(back.GetStockMaterial().GetClassName(), taken.GetStockMaterial().GetClassName());
  EXPECT_EQ(back.GetStockMaterial().GetUserCost(), taken.GetStockMaterial().GetUserCost());
  EXPECT_EQ(back.GetFirstSetupRows(), taken.GetFirstSetupRows());
  EXPECT_EQ(back.GetSecondSetupRows(), taken.GetSecondSetupRows());
  EXPECT_EQ(back.GetSetupGroupNames(), taken.GetSetupGroupNames());
  EXPECT_EQ(back.GetCustomSetupGroupNames(), taken.GetCustomSetupGroupNames());
  EXPECT_EQ(back.GetNoCostFeatureNames(), taken.GetNoCostFeatureNames());
  EXPECT_EQ(SamePicture(back.GetScreenshot(), taken.GetScreenshot()), "");
  EXPECT_EQ(SamePicture(back.GetPreviewScreenshot(), taken.GetPreviewScreenshot()), "");
}

// The picture as the document keeps it: through the JPEG codec once.
std::unique_ptr<Gdiplus::Bitmap> AsStored(std::unique_ptr<Gdiplus::Bitmap> picture) {
  // Gives null when no codec is installed or encoding fails, so the caller has to check the
  // picture before relying on it. The source picture is freed on return in either case.
  std::vector<BYTE> jpeg;
  mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed();
  if (!codec || !codec->EncodeJpeg(*picture, jpeg)) return nullptr;
  return std::unique_ptr<Gdiplus::Bitmap>(codec->DecodeJpeg(jpeg.data(), jpeg.size()));
}

TEST_F(MachiningBaseline_, TakenFromABodyAnswersTheBodysValuesAndTheSetupGroupRows) {
  BaselineSourceBody body;
  mvmSetupGroup free(u"Setup 1", mvuVec3d(0, 0, 1), 0, &body, false);  // nothing priced: still two rows
  mvmCustomSetupGroup custom(u"Fixture", u"Vise", &body);
  custom.SetUserSetupCost(6.0);
  // The baseline turns these into rows with the setup group first and the custom group second,
  // which is the order the row checks at the end of the test index by.
  body.setupGroups = {&free};
  body.customGroups = {&custom};

  // Everything is copied here. The groups and the body are read during construction, and the later
  // change of totalQuantity to 500 must not reach the baseline.
  MachiningBaseline baseline(body);
  EXPECT_EQ(baseline.GetTotalCost(), 123.5);
  EXPECT_EQ(baseline.GetMaterialCost(), 40.25);
  EXPECT_EQ(baseline.GetManufacturingCost(), 71.0);
  EXPECT_EQ(baseline.GetMarkUpCost(), 12.25);
  EXPECT_EQ(baseline.GetTotalQuantity(), 40);
  EXPECT_EQ(baseline.GetLotSize(), 8);
  EXPECT_TRUE(baseline.IsMarkUpApplied());
  EXPECT_TRUE(baseline.IsShopRateApplied());
  EXPECT_EQ(baseline.GetWeight(), 3.5);
  EXPECT_EQ(baseline.GetShopRate(), 55.0);
  EXPECT_EQ(baseline.GetMaterialPrice(), 2.75);
  EXPECT_EQ(baseline.GetTemplatePath(), u"/templates/shop.mrvctm");
  EXPECT_EQ(baseline.GetBodyType(), static_cast<int32_t>(BodyTypeEnum::MachiningBody));
  EXPECT_EQ(baseline.GetCostingKind(), 2);
  EXPECT_EQ(baseline.GetCostingOption(), 1);
  double a, b, c, d;
  baseline.GetStockBox(a, b, c, d);
  EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(baseline.GetStockAxisValue(), 30.0);
  EXPECT_EQ(baseline.GetCylinderStockValue1(), 1.0);
  EXPECT_EQ(baseline.GetCylinderStockValue5(), 5.0);
  EXPECT_EQ(baseline.GetReferenceName(), u"Boss-Extrude1");
  mvuVec3d size;
  baseline.GetStockSize(size);
  EXPECT_EQ(size, mvuVec3d(0.1, 0.2, 0.3));
  EXPECT_EQ(baseline.GetStockMaterial().GetMaterialId(), 17);
  // Without a template: no protection, no currency, delimiter 0, units -1, details shown.
  EXPECT_FALSE(baseline.IsTemplateProtected());
  EXPECT_EQ(baseline.GetCurrencyCode(), u"");
  EXPECT_EQ(baseline.GetDelimiter(), 0);
  EXPECT_EQ(baseline.GetUnits(), -1);
  EXPECT_TRUE(baseline.IsDetailedCostingShown());

  // Both row lists get one row per group, priced or not: one setup group and one custom group make
  // two. A setup group's row has an empty note, a custom group's row carries its second text,
  // "Vise", and its user cost of 6.0.
  ASSERT_EQ(baseline.GetFirstSetupRows().size(), 2u);
  ASSERT_EQ(baseline.GetSecondSetupRows().size(), 2u);
  EXPECT_EQ(baseline.GetFirstSetupRows()[0].name, u"Setup 1");
  EXPECT_EQ(baseline.GetFirstSetupRows()[0].cost, 0.0);
  EXPECT_EQ(baseline.GetFirstSetupRows()[0].note, u"");
  EXPECT_EQ(baseline.GetFirstSetupRows()[1].cost, 6.0);
  EXPECT_EQ(baseline.GetFirstSetupRows()[1].note, u"Vise");
  ASSERT_EQ(baseline.GetSetupGroupNames().size(), 1u);
  EXPECT_TRUE(baseline.GetSetupGroupNames()[0].setupNames.empty());

  // Frozen: the body changes, the baseline does not.
  body.totalQuantity = 500;
  EXPECT_EQ(baseline.GetTotalQuantity(), 40);
}

TEST_F(MachiningBaseline_, WrittenAndReadBackAtVersion15ItIsTheSameBaseline) {
  BaselineSourceBody body;
  mvmSetupGroup group(u"Setup 1", mvuVec3d(0, 0, 1), 0, &body, false);
  group.SetUserHandlingCost(3.5);
  body.setupGroups = {&group};
  MachiningBaseline taken(body);
  // Pictures that went through the codec once come back pixel-equal from every later save.
  taken.SetScreenshot(AsStored(QuadrantPicture()).release());
  taken.SetPreviewScreenshot(AsStored(QuadrantPicture()).release());
  ASSERT_NE(taken.GetScreenshot(), nullptr);

  // The archive's version selects the record layout. From 15 on the details flag is part of the
  // record, so writer and reader must agree on it.
  MemoryArchive archive(15);
  taken.Write(archive.Writer());
  MachiningBaseline back;
  mvuStreamReader& reader = archive.Reader();
  back.Read(reader);
  // Read must consume exactly what Write produced. A leftover byte means the two have drifted
  // apart, even if the values compared next happen to match.
  EXPECT_FALSE(reader.HasBytes(1));
  ExpectSameBaseline(back, taken);
  // The template itself is not restored from a record; only the values taken from it are.
  EXPECT_EQ(back.GetTemplate(), nullptr);

  // The copy holds pictures of its own.
  auto copy = std::make_unique<MachiningBaseline>(back);
  // Differing addresses show a deep copy. Were the picture shared, destroying the copy below would
  // free it under the original, and the comparison after the reset would read freed memory.
  EXPECT_NE(copy->GetScreenshot(), back.GetScreenshot());
  ExpectSameBaseline(*copy, back);
  copy.reset();
  EXPECT_EQ(SamePicture(back.GetScreenshot(), taken.GetScreenshot()), "");

  // Handing a baseline the picture it holds keeps it.
  back.SetScreenshot(back.GetScreenshot());
  ASSERT_NE(back.GetScreenshot(), nullptr);
  EXPECT_EQ(back.GetScreenshot()->GetWidth(), 32u);
}

// Lets a test set what a template would have given and see where the common block ends.
class OpenBaseline : public MachiningBaseline {
 public:
  using MachiningBaseline::MachiningBaseline;
  using MachiningBaselineBase::WriteCommon;
  // Sets the flag to the opposite of its default, so a test can tell a flag that was read from one
  // that was left alone.
  void HideDetails() { m_detailedCostingShown = false; }
};

using baselinetest::WrittenAfterVersion15;

// The bytes begin with the version, which has to be taken off with ReadVersion before the object
// reads, because Read chooses its layout by it. The record must also end exactly where the bytes
// do.
void ReadRecord(mvuSerializableInterface& object, const std::vector<uint8_t>& bytes) {
  CComPtr<MemoryStream> memory = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  object.Read(reader);
  EXPECT_FALSE(reader.HasBytes(1)) << "bytes left after the record";
}

// The report's stock description comes from the stored reference name, only for a stock given by a
// description (kind 5); the plate stock is the stored stock box. Both survive the record.
TEST_F(MachiningBaseline_, TheStockDescriptionIsTheReferenceOfADescribedStockAndThePlateStockTheStockBox) {
  // The body's reference name is "Boss-Extrude1" in all three cases, so the empty descriptions for
  // kinds 2 and 1 come from the kind and not from an empty name.
  const struct {
    int32_t kind;
    const char16_t* description;
  } cases[] = {{5, u"Boss-Extrude1"}, {2, u""}, {1, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    BaselineSourceBody body;
    body.costingKind = c.kind;
    MachiningBaseline taken(body);
    MemoryArchive archive(15);
    taken.Write(archive.Writer());
    MachiningBaseline back;
    back.Read(archive.Reader());
    // The same checks run on the baseline as taken and as read back, so a failure on the second
    // alone points to the record.
    for (MachiningBaselineInterface* baseline : {static_cast<MachiningBaselineInterface*>(&taken),
                                                 static_cast<MachiningBaselineInterface*>(&back)}) {
      EXPECT_EQ(baseline->GetStockDescription(), CString(c.description));
      double length = 0, width = 0, thickness = 0, plate = 0;
      baseline->GetPlateStock(length, width, thickness, plate);
      EXPECT_EQ((std::vector<double>{length, width, thickness, plate}), (std::vector<double>{10, 20, 30, 40}));
    }
  }
}

TEST_F(MachiningBaseline_, AVersion14RecordHasNoDetailsFlagAndReadsItAsShown) {
  BaselineSourceBody body;
  OpenBaseline taken(body);
  // With the flag written as false, the two reads give different answers: false where the record
  // holds it, and the default true where it does not.
  taken.HideDetails();
  std::vector<uint8_t> bytes = WrittenAfterVersion15([&](mvuStreamWriter& w) { taken.Write(w); });
  // The flag is the last byte of the common block. Writing only that block, behind the same
  // version prefix, gives its length, and the length less one is the flag's offset: a block of 120
  // bytes would put it at 119.
  const size_t flagAt = WrittenAfterVersion15([&](mvuStreamWriter& w) { taken.WriteCommon(w); }).size() - 1;

  MachiningBaseline current;
  ReadRecord(current, bytes);
  EXPECT_FALSE(current.IsDetailedCostingShown());

  // Taking out the flag and lowering the version from 15 to 14 turns the bytes into an older
  // record. Both edits are needed: with only one of them the reader would be a byte out of step.
  // The version is stored low byte first, so changing byte 0 is enough.
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(flagAt));
  bytes[0] = 14;
  MachiningBaseline old;
  ReadRecord(old, bytes);
  EXPECT_TRUE(old.IsDetailedCostingShown());
  EXPECT_EQ(old.GetCostingKind(), 2);
  EXPECT_EQ(old.GetReferenceName(), u"Boss-Extrude1");
}

TEST_F(MachiningBaseline_, ADamagedRecordEndsTheReadWithAReadError) {
  MachiningBaseline empty;
  const std::vector<uint8_t> whole = WrittenAfterVersion15([&](mvuStreamWriter& w) { empty.Write(w); });
  // Works on a copy of the good record and overwrites four bytes in place, so the length stays the
  // same and each case differs from the good record only where it means to.
  auto withInt = [&](size_t at, int32_t value) {
    std::vector<uint8_t> bytes = whole;
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  // An empty record ends with fourteen list counts of 0; the pictures come first, after the version.
  const size_t firstList = whole.size() - 14 * 4;
  // Offset 4, right behind the four-byte version, holds the first picture's size. It is set to 4
  // and four bytes of junk are inserted after it at offset 8, so the size agrees with the data and
  // only the decoding can fail.
  std::vector<uint8_t> junkPicture = withInt(4, 4);
  const uint8_t junk[4] = {'J', 'U', 'N', 'K'};
  junkPicture.insert(junkPicture.begin() + 8, junk, junk + 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The cases fail at different guards. A size of 0x7fffffff or a count of 1000 cannot be met by
  // the bytes that remain, and the last case loses six bytes: the final count and half of the one
  // before it.
  const Case cases[] = {
      {"a picture that does not decode", junkPicture},
      {"an oversize picture", withInt(4, 0x7fffffff)},
      {"a row count beyond the bytes left", withInt(firstList, 1000)},
      {"a row count beyond the cap", withInt(firstList, kMaxBaselineRows + 1)},
      {"a record cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComPtr<MemoryStream> memory = MemoryStream::Create(c.bytes.data(), c.bytes.size());
    mvuStreamReader reader(memory);
    // The version is read outside EXPECT_THROW, so only an error from Read itself satisfies the
    // check.
    reader.ReadVersion();
    MachiningBaseline back;
    EXPECT_THROW(back.Read(reader), mvuStreamReader::mvuReadError);
  }
  // A negative count reads as no rows.
  MachiningBaseline back;
  // The count of -5 replaces a 0, and ReadRecord also checks that the reader carries on through
  // the other counts to the last byte.
  ReadRecord(back, withInt(firstList, -5));
  EXPECT_TRUE(back.GetCustomOperationRows().empty());
}

TEST_F(MachiningBaseline_, ConvertLengthFollowsTheBaselinesUnits) {
  struct Case {
    int32_t units;
    double own;
    double free;
  };
  // 0.5 m is 500 mm, or 0.5 * 39.3701 = 19.68505 inches. The rounded factor matters: 0.5 / 0.0254
  // = 19.68504 lies just outside the tolerance of 1e-5. For units other than 0 and 1 the two
  // functions part ways: the member returns the length unchanged, the free function returns 0.
  const Case cases[] = {{0, 19.68505, 19.68505}, {1, 500.0, 500.0}, {-1, 0.5, 0.0}, {7, 0.5, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    BaselineSourceBody body;
    body.units = c.units;
    MachiningBaseline baseline(body);
    EXPECT_NEAR(baseline.ConvertLength(0.5), c.own, 1e-5);
    EXPECT_NEAR(ConvertBaselineLength(baseline, 0.5), c.free, 1e-5);
  }
}

TEST_F(MachiningBaseline_, ABodyWithoutStockMaterialGivesNoBaseline) {
  struct NoStockBody : BaselineSourceBody {
    mvmStockMaterial* GetStockMaterial() override { return nullptr; }
  } body;
  // The braces are needed: MachiningBaseline(body); as a statement would declare a new variable
  // called body, and nothing would be thrown.
  EXPECT_THROW(MachiningBaseline{body}, BaselineNotTaken);
}

// A body of `count` fillets and as many end cuts, every third one unpriced, each named apart (names long
// enough to take storage of their own).
struct RowsBody {
  // Costs run 0, 2, 3, 0, 5 for i = 0 to 4, so a priced row tells which feature it came from. The
  // features are held by unique_ptr because the body's lists keep their plain addresses, which
  // must not move when the vectors grow.
  explicit RowsBody(int count) {
    for (int i = 0; i < count; ++i) {
      const double cost = i % 3 == 0 ? 0.0 : 1.0 + i;
      auto& fillet = *fillets.emplace_back(std::make_unique<machiningtest::FakeFillet>(&body));
      fillet.name.Format(u"Fillet number %d", i);
      fillet.cost = cost;
      body.filletFeatures.push_back(&fillet);
      auto& endCut = *endCuts.emplace_back(std::make_unique<machiningtest::FakeEndCut>(&body));
      endCut.name.Format(u"End cut number %d", i);
      endCut.cost = cost;
      endCut.time = 0.5 * i;
      body.endCutFeatures.push_back(&endCut);
    }
  }
  // The rows a baseline of the body holds, built here from the features.
  void ExpectRowsOf(MachiningBaseline& baseline) const {
    std::vector<NamedCostRecord> custom;
    std::vector<BaselineListItem> cutRows;
    std::vector<CString> names;
    for (const auto& fillet : fillets) {
      if (fillet->cost > 0.0) custom.push_back(NamedCostRecord{fillet->name, fillet->cost, 0, 1, -1.0});
      else names.push_back(fillet->name);
    }
    for (const auto& endCut : endCuts) {
      if (endCut->cost <= 0.0) {
        names.push_back(endCut->name);
        continue;
      }
      BaselineListItem row;
      // An end cut's name also serves as its note, and its cost as the second cost.
      row.name = row.note = endCut->name;
      row.cost = row.secondCost = endCut->cost;
      row.time = endCut->time;
      cutRows.push_back(row);
    }
    EXPECT_EQ(baseline.GetCustomOperationRows(), custom);
    EXPECT_EQ(baseline.GetEndCutRows(), cutRows);
    EXPECT_EQ(baseline.GetNoCostFeatureNames(), names);
  }
  // Declared before the features, so it is destroyed after them; they were given its address.
  FakeMachiningBody body;
  std::vector<std::unique_ptr<machiningtest::FakeFillet>> fillets;
  std::vector<std::unique_ptr<machiningtest::FakeEndCut>> endCuts;
};

// The walk's storage passes from one baseline to the next: baselines taken in a row, side by side or one
// after another is gone, of a large body and then of a small one, each hold their own body's rows.
TEST(MachiningBaseline, BaselinesTakenInARowHoldTheirBodysRows) {
  // The large body gives 200 rows of each kind and 200 names, the small one 3, 3 and 4, so rows
  // left behind by a larger walk would show up as extra entries.
  RowsBody large(300), small(5);
  auto first = std::make_unique<MachiningBaseline>(large.body);
  large.ExpectRowsOf(*first);
  MachiningBaseline second(large.body);
  // Destroying the first baseline must not take storage the second one uses, so the second is
  // checked afterwards, and once more after a third has been taken.
  first.reset();
  large.ExpectRowsOf(second);
  MachiningBaseline third(large.body);
  large.ExpectRowsOf(third);
  large.ExpectRowsOf(second);
  {
    MachiningBaseline fromSmall(small.body);
    small.ExpectRowsOf(fromSmall);
  }
  // The copy is made before another baseline is taken from the small body, and then both copy and
  // source are checked for the large body's rows.
  MachiningBaseline copy(third);
  MachiningBaseline again(small.body);
  small.ExpectRowsOf(again);
  large.ExpectRowsOf(copy);
  large.ExpectRowsOf(third);
}

TEST(BaselineNumberFormat, RendersInTheBaselinesUnitsOnlyWhileItLives) {
  machiningtest::MachiningTextsScope texts(u".");
  // The unit system is shared, so this pointer sees the change the format object makes.
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  ASSERT_TRUE(units);
  BaselineSourceBody body;
  body.units = 0;
  OpenBaseline baseline(body);
  std::vector<uint8_t> bytes = WrittenAfterVersion15([&](mvuStreamWriter& w) { baseline.Write(w); });
  {
    // Constructing the format switches the shared unit system to the baseline's units, 0 here, and
    // leaving the block must put it back. The object therefore needs a name: an unnamed temporary
    // would be gone before the check.
    BaselineNumberFormat format(baseline);
    EXPECT_EQ(units->GetUnitSystem(), 0);
  }
  // Units, decimal separator and currency symbol are all checked after the scope, since a restore
  // that covered the units alone would leave later output in the baseline's format.
  EXPECT_EQ(units->GetUnitSystem(), 1);
  EXPECT_FALSE(units->UsesDecimalComma());
  EXPECT_EQ(units->GetUnitSymbol(7), u"EUR");
}

}  // namespace
}  // namespace Weldment
