// Cut paths on a real millimetre template: length into time and cost worked out by hand, the preferred
// row that is gone, a thickness without a row, the user length threshold, the override derivations,
// renaming, and the record with its version gates and the host bodies stored in it.
#include <cstring>
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutPathFeature.h"

#include "com/Stream.h"

namespace cutpath_test {

using namespace Weldment::machiningtest;
using Weldment::CutPathEdges;
using Weldment::mvmCutPathFeature;

// Answers the feature from public fields, so a test changes the conditions between two runs by
// assigning to one. Entity references come back empty in both directions, so a stored edge
// reference does not resolve here.
class CutPathBody : public FakeMachiningBody, public Weldment::mvmCutPathBodyInterface {
 public:
  Morvhost::IMorvApp* app = nullptr;
  bool cutPathOption = true;
  bool sheetMetalPlate = false;
  double measured = 0.25;
  int32_t thicknessId = 0;
  std::vector<std::pair<CString, CString>> renamed;

  int32_t GetPlateThicknessId() override { return thicknessId; }
  int32_t GetTemplateLengthUnit() override { return 0; }
  void RenameCutPath(const CString& oldName, const CString& newName) override { renamed.emplace_back(oldName, newName); }
  bool GetCutPathOption() override { return cutPathOption; }
  bool IsSheetMetalPlate() override { return sheetMetalPlate; }
  mvuVec3d GetStockDirection() override { return mvuVec3d(0, 0, 1); }
  mvuPersistentID GetEntityReference(IDispatch*) override { return {}; }
  CComPtr<IDispatch> ResolveEntityReference(const mvuPersistentID&) override { return {}; }
  double MeasureEdges(const CutPathEdges&) override { return measured; }
  bool SelectEdges(const CutPathEdges&) override { return true; }
  CComPtr<Morvhost::IBody> CopyEdgeGeometry(Morvhost::IEdge*) override { return {}; }
  // The leading :: picks the global function. Without it the lookup finds this member, which takes
  // one argument, and the call does not compile. app has to be set before a record with host
  // bodies is read.
  CComPtr<Morvhost::IBody> RestoreHostBody(IStream* stream) override { return ::RestoreHostBody(app, stream); }
};

struct CutPathDeleter {
  void operator()(mvmCutPathFeature* cutPath) const {
    Weldment::mvmCutPathFactory::Instance().Destroy(static_cast<Weldment::mvmCutPathFeatInterface*>(cutPath));
  }
};
using CutPathPtr = std::unique_ptr<mvmCutPathFeature, CutPathDeleter>;

class mvmCutPathFeature_ : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    store->SetUnits(1);
    body.machiningTemplate = store->Get();
    body.app = app;
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetClass(1, u"Steel");
    body.stockMaterial.SetMaterial(material, u"M1");
    // 40 + 20 per hour is 60 per hour, or 1 per minute, so at these rates a cost and its time in
    // minutes are the same number.
    saw = store->AddCutOperation(40.0, 20.0, 10.0, 0);
    row = store->AddCutRow(material, saw);  // 0.5 s per mm
    store->Get()->SetDefaultCutId(saw);
    // Taken from the row just added, so that the body's thickness matches it. An id that matches
    // no row leaves the cut without a price, which a test brings about by adding 50.
    body.thicknessId = store->Get()->GetCutOperationCostById(row, material)->thickness_id;
  }
  // The body refers to the store's template, so that reference is cleared before the store goes.
  // The features are locals of the tests and are already destroyed by now.
  void TearDown() override {
    body.machiningTemplate = nullptr;
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  // The edge list is empty, so the length can come only from body.measured or from a user length.
  CutPathPtr Make() {
    CutPathEdges edges;
    bool keepEdges = true;
    return CutPathPtr(dynamic_cast<mvmCutPathFeature*>(
        Weldment::mvmCutPathFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::CutPath, &body, edges, keepEdges)));
  }
  // The order matters: UpdateGeometry takes the length from the body, and Recalculate then prices
  // that length.
  CutPathPtr MakeCosted() {
    CutPathPtr cutPath = Make();
    cutPath->UpdateGeometry();
    cutPath->Recalculate();
    return cutPath;
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  CutPathBody body;
  int material = 0;
  int saw = 0;
  int row = 0;
};

// 250 mm at 0.5 s per mm: 125 s, priced at 40 + 20 per hour.
constexpr double kMinutes = 0.5 / 60.0 * 250.0;

TEST_F(mvmCutPathFeature_, CostsTheLengthInTemplateUnitsWithOneSetupForItsRow) {
  CutPathPtr cutPath = MakeCosted();
  EXPECT_EQ(cutPath->GetFeatureType(), Weldment::mvmFeatureTypeEnum::CutPath);
  EXPECT_EQ(cutPath->GetLength(), 0.25);
  EXPECT_EQ(cutPath->GetDirection(), mvuVec3d(0, 0, 1));
  EXPECT_EQ(cutPath->GetRowId(), row);
  EXPECT_NEAR(cutPath->GetTime(), kMinutes, 1e-9);
  // 0.25 m is 250 mm; at 0.5 s each that is 125 s, or about 2.083 minutes. At 60 per hour the cost
  // is about 2.083 as well.
  EXPECT_NEAR(cutPath->GetCost(), 60.0 * kMinutes / 60.0, 1e-9);
  EXPECT_EQ(cutPath->GetOperationName(), CString(u"Saw"));
  EXPECT_FALSE(cutPath->IsCostMissing());
  std::vector<int32_t> ids;
  cutPath->GetSetupMachineIds(ids);
  EXPECT_EQ(ids, std::vector<int32_t>{row});

  // The shop rate takes the place of both operation rates: 90 per hour for 2.083 minutes gives
  // 3.125.
  body.shopRate = 90.0;
  body.shopRateApplied = true;
  cutPath->Recalculate();
  EXPECT_NEAR(cutPath->GetCost(), 90.0 * kMinutes / 60.0, 1e-9);

  // Excluded: no cost and no setups, its values kept.
  const Weldment::mvmCutPathFeatInterface& asTreeSeesIt = *cutPath;
  EXPECT_TRUE(asTreeSeesIt.IsIncludedInCosting());
  // No Recalculate follows, so the exclusion has to show in the getters at once, and through the
  // base interface too.
  cutPath->SetIncluded(false);
  EXPECT_FALSE(asTreeSeesIt.IsIncludedInCosting());
  EXPECT_EQ(cutPath->GetCost(), 0.0);
  // The null entry makes sure GetSetups empties the list it is given instead of leaving or
  // extending it.
  std::list<Weldment::mvcSetupCostInterface*> setups{nullptr};
  cutPath->GetSetups(setups);
  EXPECT_TRUE(setups.empty());
  EXPECT_NEAR(cutPath->GetTime(), kMinutes, 1e-9);
}

TEST_F(mvmCutPathFeature_, RowChoiceFallsBackAndAMissingThicknessCostsNothing) {
  CutPathPtr cutPath = MakeCosted();
  // No row has this id. The run sets the preference back to 0 and finds the usual row again, so
  // the cost basis does not change.
  cutPath->SetPreferredRow(row + 100);
  cutPath->Recalculate();
  EXPECT_EQ(cutPath->GetPreferredRowId(), 0);
  EXPECT_EQ(cutPath->GetRowId(), row);
  EXPECT_NEAR(cutPath->GetTime(), kMinutes, 1e-9);

  body.thicknessId = body.thicknessId + 50;
  cutPath->Recalculate();
  EXPECT_EQ(cutPath->GetRowId(), row);  // kept from the last run
  EXPECT_EQ(cutPath->GetTime(), 0.0);
  EXPECT_EQ(cutPath->GetCost(), 0.0);
}

TEST_F(mvmCutPathFeature_, UserLengthAboveTheThresholdReplacesTheMeasure) {
  struct Case {
    double userLength;
    double length;
  };
  // The comparison is strict: 2e-5 counts as a user length, while 1e-5 itself still gives way to
  // the measured 0.25. Zero-like and negative values therefore mean that no user length is set.
  const Case cases[] = {{0.5, 0.5}, {2e-5, 2e-5}, {1e-5, 0.25}, {1e-6, 0.25}, {-1.0, 0.25}};
  for (const Case& c : cases) {
    CutPathPtr cutPath = Make();
    // Set before UpdateGeometry, because that is where the choice between user length and measure
    // is made.
    cutPath->SetUserLength(c.userLength);
    cutPath->UpdateGeometry();
    EXPECT_EQ(cutPath->GetLength(), c.length) << c.userLength;
  }
}

TEST_F(mvmCutPathFeature_, UserCostAndTimeDeriveEachOtherAtTheOperationRates) {
  CutPathPtr cutPath = MakeCosted();
  // Recalculate has already found the operation, whose rates turn one value into the other: 3.0 at
  // 60 per hour is 3 minutes.
  cutPath->SetCost(3.0);
  EXPECT_NEAR(cutPath->GetTime(), 3.0, 1e-12);
  cutPath->SetCost(0.0);
  EXPECT_EQ(cutPath->GetTime(), 0.0);
  std::vector<int32_t> ids{7};
  cutPath->GetSetupMachineIds(ids);
  EXPECT_TRUE(ids.empty());
  // A negative value clears the override, and the time derived from the earlier cost goes with it.
  cutPath->SetCost(-1.0);
  EXPECT_FALSE(cutPath->IsTimeOverridden());
  cutPath->SetTime(6.0);
  EXPECT_NEAR(cutPath->GetCost(), 6.0, 1e-12);
  // Bit 2 keeps the user cost; the time override is dropped because its own bit is not set.
  cutPath->ResetOverrides(2);
  EXPECT_TRUE(cutPath->IsCostOverridden());
  EXPECT_FALSE(cutPath->IsTimeOverridden());
}

TEST_F(mvmCutPathFeature_, RenamingRenamesTheBodysRecordsFirst) {
  CutPathPtr cutPath = Make();
  cutPath->SetName(u"Cut path 1");
  cutPath->SetName(u"Cut path 2");
  // Each SetName reports to the body, the first one included. The second call carries the previous
  // name, so the body is told before the feature's own name is replaced.
  ASSERT_EQ(body.renamed.size(), 2u);
  EXPECT_EQ(body.renamed[1].first, CString(u"Cut path 1"));
  EXPECT_EQ(body.renamed[1].second, CString(u"Cut path 2"));
  EXPECT_EQ(cutPath->GetName(), CString(u"Cut path 2"));
}

TEST_F(mvmCutPathFeature_, RecordRoundTripsThroughTheFactoryAcrossVersions) {
  // Version 7 written here without setups: their setup records had fewer fields then.
  for (int version : {7, 14}) {
    CutPathPtr written = version >= 14 ? MakeCosted() : Make();
    if (version < 14) {
      written->UpdateGeometry();
      written->SetPreferredRow(row);
    }
    written->SetName(u"Cut path 1");
    // Set after UpdateGeometry, so the record holds a measured length of 0.25 beside a user length
    // of 0.3 and a mix-up of the two fields would show.
    written->SetCost(4.0);
    written->SetUserLength(0.3);
    MemoryArchive archive(version);
    written->Write(archive.Writer());
    // A marker behind the record. If Read takes one field too many or too few at this version, 77
    // does not come out afterwards.
    archive.Writer() << 77;
    CutPathPtr read = Make();
    mvuStreamReader& reader = archive.Reader();
    read->Read(reader);
    EXPECT_EQ(read->GetName(), CString(u"Cut path 1"));
    // One of the two ids is 0 in each round: version 14 has the row found by the run, version 7
    // only the preferred row set by hand.
    EXPECT_EQ(read->GetRowId() + read->GetPreferredRowId(), row);
    EXPECT_NEAR(read->GetCost(), 4.0, 1e-12);
    EXPECT_EQ(read->GetLength(), 0.25);
    EXPECT_EQ(read->GetUserLength(), 0.3) << version;
    EXPECT_TRUE(read->IsIncluded());
    int after = 0;
    reader >> after;
    EXPECT_EQ(after, 77) << version;
  }

  // Version 6 has no edge block: included and the user length follow the direction.
  MemoryArchive old(6);
  old.Writer() << 0 << 0 << CString(u"Old") << 3 << 0 << 1.0 << -1.0 << 2.0 << -1.0 << 0.25;
  old.Writer() << 0.0 << 0.0 << 1.0 << false << 0.4 << 77;
  CutPathPtr read = Make();
  mvuStreamReader& reader = old.Reader();
  read->Read(reader);
  EXPECT_FALSE(read->IsIncluded());
  EXPECT_EQ(read->GetUserLength(), 0.4);
  int after = 0;
  reader >> after;
  EXPECT_EQ(after, 77);
}

// A record of a body without its cut path option: edge references and one saved host body.
class HostBodyRecord {
 public:
  // Saves a unit box into a memory stream and keeps at most keepBlobBytes of it. SIZE_MAX keeps
  // the whole body, while a small number leaves a damaged one.
  HostBodyRecord(Morvhost::IMorvApp* app, size_t keepBlobBytes) {
    CComPtr<Morvhost::IBody> box;
    ::CreateHostBoxBody(app, 0, 1, 0, 1, 0, 1, box);
    CComPtr<IStream> memory;
    CreateMemoryStream(&memory);
    // EXPECT and not ASSERT, since the fatal macros return from the function and cannot be used in
    // a constructor.
    EXPECT_TRUE(box && SUCCEEDED(box->Save(memory)));
    GetMemoryStreamBytes(memory, &blob);
    blob.resize(std::min(blob.size(), keepBlobBytes));
  }
  void Write(mvuStreamWriter& writer, bool tail) const {
    writer << 0 << 0 << CString(u"Cut path 1") << 3 << 0;
    writer << 1.0 << -1.0 << 2.0 << -1.0 << 0.25;
    writer << 0.0 << 0.0 << 1.0 << true;
    writer << 1 << 2;
    writer.WriteBytes(2, "ab");
    writer << 1;
    // Write puts no length of its own before these bytes, so the feature has to go on reading
    // exactly where restoring the body stopped.
    writer.WriteBytes(static_cast<int>(blob.size()), blob.data());
    // Included, no user length, and the marker. Without the tail the stream ends inside the saved
    // body, so the restore cannot run on into later fields.
    if (tail) writer << true << -1.0 << 77;
  }
  std::vector<uint8_t> blob;
};

TEST_F(mvmCutPathFeature_, StoredHostBodiesAreRestoredAndTheReaderGoesOnAfterThem) {
  body.cutPathOption = false;
  HostBodyRecord record(app, SIZE_MAX);
  ASSERT_GT(record.blob.size(), 8u);
  MemoryArchive archive(12);
  record.Write(archive.Writer(), true);
  CutPathPtr read = Make();
  mvuStreamReader& reader = archive.Reader();
  read->Read(reader);
  EXPECT_TRUE(read->KeepsEdgeIds());
  EXPECT_EQ(read->GetEdgeIdCount(), 1u);  // kept unresolved
  EXPECT_EQ(read->GetEdgeGeometryCount(), 1u);
  int after = 0;
  reader >> after;
  EXPECT_EQ(after, 77);

  // Written again, the restored body goes with it.
  MemoryArchive again(12);
  read->Write(again.Writer());
  CutPathPtr reread = Make();
  reread->Read(again.Reader());
  EXPECT_EQ(reread->GetEdgeGeometryCount(), 1u);
}

TEST_F(mvmCutPathFeature_, AHostBodyCutShortEndsInAReadError) {
  body.cutPathOption = false;
  HostBodyRecord record(app, 20);
  MemoryArchive archive(12);
  record.Write(archive.Writer(), false);
  CutPathPtr read = Make();
  // A failed restore has to surface as the stream's own read error, the same as for other damaged
  // records.
  EXPECT_THROW(read->Read(archive.Reader()), mvuStreamReader::mvuReadError);
}

}  // namespace cutpath_test
