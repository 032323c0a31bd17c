// The sheet-metal snapshot: items summed under their names, the names that cost nothing, the custom
// operations' entries; and the baseline's pictures written as JPEG files of their own.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "BaselineOperationFakes.h"
#include "BaselineTestSupport.h"
#include "CostCustomOperation.h"
#include "SheetMetalBodyTestSupport.h"
#include "SheetMetalBodyBaseline.h"
#include "SheetMetalSnapshots.h"
#include "EngineFakes.h"
#include "FakeBridge.h"
#include "WeldmentPrj.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuImageHelpers.h"
#include "mvuPictureCodecInterface.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {
namespace {

using baselinetest::SnapshotPlainOperation;
using baselinetest::SnapshotWeightOperation;
using smbodytest::FakeCutPath;
using smbodytest::FakeFeature;
using smbodytest::FakeSetup;

// Checks how a sheet-metal body is condensed into named cost totals, how a baseline's pictures
// become JPEG files, and how a body's baseline is replaced. The snapshot tests fill the fake
// body's lists with pointers to objects the test itself owns, take the snapshot into empty maps
// and compare whole maps. The picture tests run with a project in place, which lists the files
// written. The baseline tests build on that fixture and add a part whose events are logged; the
// maker they install is not tied to one holder, so teardown takes it out again.
class SnapshotSheetMetalBodyFake : public smbodytest::TestBody {
 public:
  SheetMetalFeatureList& GetFeatures() override { return features; }
  SheetMetalCutPathList& GetCutPaths() override { return cutPaths; }
  CustomOperationList& GetCustomOperations() override { return operations; }
  SheetMetalFixedCostList& GetFixedCostOperations() override { return fixedCosts; }
  SheetMetalSetupList& GetFeatureSetups(SheetMetalSetupList& out) override {
    out = groupSetups;
    return out;
  }
  SheetMetalFeatureList features;
  SheetMetalCutPathList cutPaths;
  CustomOperationList operations;
  SheetMetalFixedCostList fixedCosts;
  SheetMetalSetupList groupSetups;
};

struct SheetMetalSnapshotMaps {
  SheetMetalSetupCostMap setups;
  SheetMetalCountedCostMap cuts, bends, punches;
  SheetMetalCostEntryMap custom;
  std::vector<CString> noCost;
  void Take(SheetMetalBodyInterface& body) { SnapshotSheetMetalBody(body, setups, cuts, bends, punches, custom, noCost); }
};

// A user cost of -1 stands for none, which leaves 0 free as a cost the user really entered.
std::unique_ptr<FakeFeature> SnapshotFeature(int32_t kind, const char16_t* name, double cost, double userCost = -1.0) {
  auto feature = std::make_unique<FakeFeature>(kind, nullptr);
  feature->name = name;
  feature->cost = cost;
  feature->userCost = userCost;
  return feature;
}

std::unique_ptr<FakeSetup> SnapshotSetup(const char16_t* name, double cost) {
  auto setup = std::make_unique<FakeSetup>(mvcSetupCostTypeEnum::CustomSetup, 0, cost);
  setup->name = name;
  return setup;
}

// The kind decides where a feature is summed: 1 and 2 go to the bends, 3 to the punches, and 5 to
// neither. Each counted entry holds the number of items and their total, so the two features named
// Bend R2 become {2, 1.5 + 2.0 = 3.5}.
TEST(SnapshotSheetMetalBody, GroupsFeaturesAndCutPathsByNameAndListsWhatCostsNothing) {
  SnapshotSheetMetalBodyFake body;
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::unique_ptr<FakeFeature>> features;
  features.push_back(SnapshotFeature(1, u"Bend R2", 1.5));
  features.push_back(SnapshotFeature(1, u"Bend R2", 2.0));
  features.push_back(SnapshotFeature(2, u"Hem", 3.0));
  features.push_back(SnapshotFeature(3, u"Louver", 4.0));
  features.push_back(SnapshotFeature(1, u"Bend R9", 0.0));      // priced at nothing
  features.push_back(SnapshotFeature(1, u"", 5.0));             // no name: skipped
  features.push_back(SnapshotFeature(5, u"Emboss", 7.0));       // unpriced, no user cost
  features.push_back(SnapshotFeature(5, u"Rib", 9.0, 0.0));     // unpriced, user cost 0
  features.push_back(SnapshotFeature(5, u"Lance", 9.0, 12.5));  // unpriced, user cost 12.5
  for (auto& feature : features) body.features.push_back(feature.get());
  FakeCutPath outer(nullptr), inner(nullptr), zero(nullptr), broken(nullptr);
  // Sharing a name puts both paths into one entry: 6.0 from outer plus the user's 2.5 from inner
  // makes 8.5 with a count of 2.
  outer.name = inner.name = u"Laser";
  outer.cost = 6.0;
  inner.cost = 1.0;
  inner.userCost = 2.5;  // the user's cost wins
  zero.name = u"Slot";
  broken.name = u"Notch";
  broken.cost = notANumber;
  body.cutPaths = {&outer, &inner, &zero, &broken};

  SheetMetalSnapshotMaps maps;
  maps.Take(body);

  EXPECT_EQ(maps.bends, (SheetMetalCountedCostMap{{u"Bend R2", {2, 3.5}}, {u"Hem", {1, 3.0}}}));
  EXPECT_EQ(maps.punches, (SheetMetalCountedCostMap{{u"Louver", {1, 4.0}}}));
  EXPECT_EQ(maps.cuts, (SheetMetalCountedCostMap{{u"Laser", {2, 8.5}}}));
  // Names come in list order, features before cut paths, and the unnamed feature is left out. Rib
  // stands both here and in the custom entries because its user cost is 0. Emboss stands here
  // alone, and its cost of 7 enters no total.
  EXPECT_EQ(maps.noCost, (std::vector<CString>{u"Bend R9", u"Emboss", u"Rib", u"Slot", u"Notch"}));
  // Unpriced features with a user cost, 0 included, are custom entries of kind 0.
  EXPECT_EQ(maps.custom, (SheetMetalCostEntryMap{{u"Lance", {1, 12.5, 0, 0.0}}, {u"Rib", {1, 0.0, 0, 0.0}}}));
}

// Setups are keyed by name alone, whichever list they come from: 10 + 5 from the group setups and
// 4 from the custom operation make 19 for Press brake. The unnamed setup's 99 is dropped.
TEST(SnapshotSheetMetalBody, SumsSetupsOfOneNameAcrossListsAndCustomOperations) {
  SnapshotSheetMetalBodyFake body;
  auto bendSetup = SnapshotSetup(u"Press brake", 10.0);
  auto secondBend = SnapshotSetup(u"Press brake", 5.0);
  auto unnamed = SnapshotSetup(u"", 99.0);
  body.groupSetups = {bendSetup.get(), secondBend.get(), unnamed.get()};
  auto operationSetup = SnapshotSetup(u"Press brake", 4.0);
  auto paintSetup = SnapshotSetup(u"Paint line", 3.0);
  SnapshotPlainOperation deburr(0, u"Deburr", 2.0);
  deburr.setups = {operationSetup.get(), paintSetup.get()};
  body.operations = {&deburr};

  SheetMetalSnapshotMaps maps;
  maps.Take(body);

  // The operation's setup joins the sum rather than replacing it.
  EXPECT_EQ(maps.setups, (SheetMetalSetupCostMap{{u"Paint line", 3.0}, {u"Press brake", 19.0}}));
}

// Entries are keyed by description. The two Galvanize operations add up both figures, 4 + 6 = 10
// and 2.5 + 1.5 = 4, under kind 1 with a count of 0. The plain ones are counted instead, {2, 3.0}
// for Deburr with kind 0. A fixed cost joins the same map, and those without a description are
// skipped.
TEST(SnapshotSheetMetalBody, CustomOperationsSharingADescriptionAddUp) {
  SnapshotSheetMetalBodyFake body;
  SnapshotWeightOperation first(u"Galvanize", 4.0, 2.5);
  SnapshotWeightOperation second(u"Galvanize", 6.0, 1.5);
  SnapshotPlainOperation part(0, u"Deburr", 1.0);
  SnapshotPlainOperation again(0, u"Deburr", 2.0);
  SnapshotPlainOperation nameless(0, u"", 8.0);
  body.operations = {&first, &second, &part, &again, &nameless};
  CostCustomOperation fixed(7.0, u"Packing", 1);
  CostCustomOperation blank(7.0, u"", 2);
  body.fixedCosts = {&fixed, &blank};

  SheetMetalSnapshotMaps maps;
  maps.Take(body);

  EXPECT_EQ(maps.custom, (SheetMetalCostEntryMap{{u"Deburr", {2, 3.0, 0, 0.0}},
                                                 {u"Galvanize", {0, 10.0, 1, 4.0}},
                                                 {u"Packing", {1, 7.0, 0, 0.0}}}));
}

// A sheet-metal baseline as far as its pictures go.
class PictureBaseline : public SheetMetalBaselineInterface {
 public:
  Gdiplus::Bitmap* GetFoldedPicture() override { return folded.get(); }
  Gdiplus::Bitmap* GetFlattenedPicture() override { return flattened.get(); }
  Gdiplus::Bitmap* GetNestingPicture() override { return nesting.get(); }
  int32_t GetNestingMethod() override { return method; }
  // Takes ownership of the three pointers and deletes the pictures held before. The getters above
  // only lend theirs.
  void SetPictures(Gdiplus::Bitmap* f, Gdiplus::Bitmap* l, Gdiplus::Bitmap* n) override {
    folded.reset(f);
    flattened.reset(l);
    nesting.reset(n);
  }
  void SetScreenshot(Gdiplus::Bitmap*) override {}
  Gdiplus::Bitmap* GetScreenshot() override { return nullptr; }
  void SetPreviewScreenshot(Gdiplus::Bitmap*) override {}
  Gdiplus::Bitmap* GetPreviewScreenshot() override { return nullptr; }
  double GetTotalCost() override { return 0; }
  double GetMaterialCost() override { return 0; }
  double GetManufacturingCost() override { return 0; }
  double GetMarkUpCost() override { return 0; }
  double GetShopRate() override { return 0; }
  double GetMaterialPrice() override { return 0; }
  int32_t GetTotalQuantity() override { return 0; }
  int32_t GetLotSize() override { return 0; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  std::unique_ptr<Gdiplus::Bitmap> folded, flattened, nesting;
  int32_t method = 2;
};

// IsJpegFile looks for this width of 16 after decoding, so the two have to change together.
std::unique_ptr<Gdiplus::Bitmap> SheetMetalTestPicture() {
  auto picture = std::make_unique<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture->SetPixel(x, y, Gdiplus::Color(200, 40, 40));
  return picture;
}

class SaveBaselinePictures_ : public baselinetest::BaselinePictureTest {
 protected:
  void SetUp() override { project = std::make_unique<WeldmentPrj>(&bridge, nullptr); }
  void TearDown() override {
    project.reset();
    // The project goes first, then whatever files are left. remove reports a missing file by
    // returning false, so paths already deleted, or still holding the text "as passed", do no
    // harm.
    for (const CString& path : written)
      if (!path.IsEmpty()) std::filesystem::remove(path.ToUtf8());
  }
  // A JPEG file of its own that decodes.
  static bool IsJpegFile(const CString& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails the regular-file test even when it
    // leads to a good picture.
    if (path.IsEmpty() || lstat(path.ToUtf8().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::unique_ptr<Gdiplus::Bitmap> back(mvuLoadBitmapCopy(path));
    return back && back->GetWidth() == 16;
  }
  std::vector<CString> written;
  FakeBridge bridge;
  std::unique_ptr<WeldmentPrj> project;
};

TEST_F(SaveBaselinePictures_, WritesOnlyThePicturesHeldAndTheNestingOneOnlyForMethod2) {
  const struct {
    bool folded, flattened, nesting;
    int32_t method;
    bool foldedFile, flattenedFile, nestingFile;
  } cases[] = {
      {true, true, true, 2, true, true, true},
      {false, true, true, 2, false, true, true},
      {true, true, true, 1, true, true, false},
      {true, false, false, 2, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    PictureBaseline baseline;
    if (c.folded) baseline.folded = SheetMetalTestPicture();
    if (c.flattened) baseline.flattened = SheetMetalTestPicture();
    if (c.nesting) baseline.nesting = SheetMetalTestPicture();
    baseline.method = c.method;
    // The starting text shows whether the call touched a path: a picture that is not written must
    // leave it as it was, not empty it.
    CString folded = u"as passed", flattened = u"as passed", nesting = u"as passed";
    EXPECT_TRUE(SaveBaselinePictures(baseline, folded, flattened, nesting));
    written.insert(written.end(), {folded, flattened, nesting});
    EXPECT_EQ(IsJpegFile(folded), c.foldedFile);
    EXPECT_EQ(IsJpegFile(flattened), c.flattenedFile);
    EXPECT_EQ(IsJpegFile(nesting), c.nestingFile);
    if (!c.foldedFile) {
      EXPECT_EQ(folded, CString(u"as passed"));
    }
    if (!c.nestingFile) {
      EXPECT_EQ(nesting, CString(u"as passed"));
    }
    // Every picture a file of its own, which the project deletes with the session.
    if (c.foldedFile && c.flattenedFile) {
      EXPECT_NE(folded, flattened);
    }
    const std::vector<CString>& registered = project->GetTemporaryFiles();
    // The save is given no project, yet each file it writes must be in the list of the project
    // made in SetUp, and a path it left alone must not be.
    for (const CString& path : {folded, flattened, nesting})
      EXPECT_EQ(std::find(registered.begin(), registered.end(), path) != registered.end(), IsJpegFile(path))
          << path.ToUtf8();
  }
}

TEST_F(SaveBaselinePictures_, AFailedSaveIsReportedAndLeavesThePath) {
  mvuPictureCodecInterface* installed = mvuPictureCodecInterface::Installed();
  mvuPictureCodecInterface::Install(nullptr);
  PictureBaseline baseline;
  baseline.folded = SheetMetalTestPicture();
  CString folded = u"as passed", flattened, nesting;
  const bool saved = SaveBaselinePictures(baseline, folded, flattened, nesting);
  // The codec is put back before anything is checked. It is installed for the whole process, so
  // leaving it out would make later tests fail to save their pictures.
  mvuPictureCodecInterface::Install(installed);
  EXPECT_FALSE(saved);
  EXPECT_EQ(folded, CString(u"as passed"));
}

// What the document heard, in order.
struct BaselineEventLog {
  std::vector<std::string> events;
  void Setting(PartInterface*) { events.push_back("before"); }
  void Set(PartInterface*) { events.push_back("after"); }
};

// The makers are installed as plain function pointers and have no object to log into, hence one
// static log. It lives on between tests, so SetUp clears it.
std::vector<std::string>& MakerLog() {
  static std::vector<std::string> log;
  return log;
}
std::unique_ptr<SheetMetalBaselineInterface> MakePictureBaseline(SheetMetalBodyInterface&) {
  MakerLog().push_back("made");
  return std::make_unique<PictureBaseline>();
}
// Stands for a baseline that fails halfway. The holder has to catch the exception and turn it into
// a false result.
std::unique_ptr<SheetMetalBaselineInterface> FailToMakeBaseline(SheetMetalBodyInterface&) {
  throw std::runtime_error("no material");
}

class SheetMetalBodyBaseline_ : public SaveBaselinePictures_ {
 protected:
  void SetUp() override {
    SaveBaselinePictures_::SetUp();
    MakerLog().clear();
    part.BaselineSetting += std::make_pair(&log, &BaselineEventLog::Setting);
    part.BaselineSet += std::make_pair(&log, &BaselineEventLog::Set);
  }
  void TearDown() override {
    // The maker would otherwise stay installed after the test.
    SheetMetalBodyBaseline::InstallMaker(nullptr);
    SaveBaselinePictures_::TearDown();
  }
  // The flattened picture is left out, so a test can see that a missing picture arrives as null.
  SheetMetalBaselinePictures Pictures() {
    MakerLog().push_back("pictures");
    SheetMetalBaselinePictures pictures;
    pictures.folded = SheetMetalTestPicture();
    pictures.nesting = SheetMetalTestPicture();
    return pictures;
  }
  FakePart part;
  BaselineEventLog log;
  SnapshotSheetMetalBodyFake body;
};

TEST_F(SheetMetalBodyBaseline_, ANewBaselineTakesThePicturesAndReplacesTheFormerOne) {
  SheetMetalBodyBaseline::InstallMaker(&MakePictureBaseline);
  SheetMetalBodyBaseline holder;
  ASSERT_TRUE(holder.Set(body, &part, [&] { return Pictures(); }));
  SheetMetalBaselineInterface* first = holder.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->GetFoldedPicture(), nullptr);
  EXPECT_EQ(first->GetFlattenedPicture(), nullptr);
  EXPECT_NE(first->GetNestingPicture(), nullptr);
  // The pictures are taken before the baseline is made, and each step runs once.
  EXPECT_EQ(MakerLog(), (std::vector<std::string>{"pictures", "made"}));
  EXPECT_EQ(log.events, (std::vector<std::string>{"before", "after"}));

  ASSERT_TRUE(holder.Set(body, &part, [&] { return Pictures(); }));
  EXPECT_NE(holder.Get(), nullptr);
  holder.Clear();
  EXPECT_EQ(holder.Get(), nullptr);
}

TEST_F(SheetMetalBodyBaseline_, ABaselineThatCannotBeMadeKeepsTheFormerOneAndStillEndsTheChange) {
  SheetMetalBodyBaseline::InstallMaker(&MakePictureBaseline);
  SheetMetalBodyBaseline holder;
  holder.Set(body, &part, [&] { return Pictures(); });
  SheetMetalBaselineInterface* former = holder.Get();
  log.events.clear();

  SheetMetalBodyBaseline::InstallMaker(&FailToMakeBaseline);
  // The part still hears "after" although the maker threw, so listeners that began something on
  // "before" can finish it. The same pointer as former shows that the old baseline was not
  // touched.
  EXPECT_FALSE(holder.Set(body, &part, [&] { return Pictures(); }));
  EXPECT_EQ(holder.Get(), former);
  EXPECT_EQ(log.events, (std::vector<std::string>{"before", "after"}));

  // Until the sheet-metal baseline class is there, nothing is made and no picture is taken.
  SheetMetalBodyBaseline::InstallMaker(nullptr);
  // The earlier calls left entries here; without this the emptiness check below would fail.
  MakerLog().clear();
  EXPECT_FALSE(holder.Set(body, nullptr, [&] { return Pictures(); }));
  EXPECT_EQ(holder.Get(), former);
  EXPECT_TRUE(MakerLog().empty());
}

}  // namespace
}  // namespace Weldment
