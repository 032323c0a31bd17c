// The assembly baseline: the rows it takes from a configuration and from the report's collectors, its
// record at versions 15 and 14, a record cut short, and the maker the configuration manager uses.
#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyBaseline.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyTestSupport.h"
#include "BaselineOperationFakes.h"
#include "BaselineTestSupport.h"
#include "EngineFactories.h"
#include "RecordingCostReport.h"
#include "SheetMetalBodyTestSupport.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

namespace assemblybaselinetest {

using Weldment::AssemblyBaseline;
using Weldment::BaselineValueItem;
using Weldment::BaselineWeldBeadItem;
using Weldment::ComponentCostRow;
using Weldment::NamedCostRecord;
using Weldment::TopPartRow;
using Bytes = std::vector<uint8_t>;

// A weld operation with fixed answers: quantity, cost and entered cost come from the constructor,
// and the name doubles as category, type and cost text. An entered cost of -1.0 stands for none,
// so a bead of cost 3.5 and entered cost -1.0 is expected to give a row of 3.5, while an entered
// 0.0 replaces the cost.
class AbtBead : public Weldment::WeldOperationInterface {
 public:
  AbtBead(CString name, double quantity, double cost, double userCost)
      : name(std::move(name)), quantity(quantity), cost(cost), userCost(userCost) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  double GetCost() const override { return cost; }
  double GetUserCost() const override { return userCost; }
  void SetUserCost(double value) override { userCost = value; }
  // For a weld bead this is a length in metres, which the baseline turns into the template's
  // units.
  double GetQuantity() const override { return quantity; }
  double GetWeldSize() const override { return 0.0; }
  const CString& GetName() const override { return name; }
  const CString& GetBeadCategory() const override { return name; }
  const CString& GetBeadType() const override { return name; }
  int32_t GetHostIndex() const override { return 0; }
  void Reset() override {}
  void Recalculate() override {}
  void Rebind() override {}
  const CString& GetCostText() const override { return name; }
  Weldment::WeldFeatureInterface* GetFeature() const override { return nullptr; }
  int32_t GetBeadId() const override { return 0; }
  void AddLength(double) override {}
  bool IsSizeMismatch() const override { return false; }

  CString name;
  double quantity;
  double cost;
  double userCost;
};

// Groups beads under a kind that picks their table: kind 0 goes to the weld bead rows, kind 1 to
// the fillet bead rows. The beads are borrowed pointers, so they must outlive the feature.
class AbtWeldFeature : public Weldment::WeldFeatureInterface {
 public:
  AbtWeldFeature(int32_t kind, std::vector<Weldment::WeldOperationInterface*> beads) : kind(kind), beads(beads) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  int32_t GetKind() override { return kind; }
  std::vector<Weldment::WeldOperationInterface*> GetOperations() override { return beads; }
  int32_t kind;
  std::vector<Weldment::WeldOperationInterface*> beads;
};

// A configuration with custom operations, their setups and a template in millimetres.
struct AbtConfiguration : assemblytest::FakeAssemblyConfiguration {
  AbtConfiguration() : FakeAssemblyConfiguration(1) {}
  // Hands out the member itself, not a copy, so a test must fill the list before it builds the
  // baseline from this configuration.
  std::list<Weldment::CustomOperationInterface*>* GetCustomOperationList() override { return &operations; }
  // Appends to the caller's list and leaves what is already there in place.
  void GetCustomOperationSetups(std::list<Weldment::mvcSetupCostInterface*>& out) override {
    out.insert(out.end(), setups.begin(), setups.end());
  }
  // A negative templateUnits plays a configuration without a template: the answer is false and the
  // three outputs stay untouched.
  bool GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool& showDetails) override {
    if (templateUnits < 0) return false;
    currency = u"EUR";
    units = templateUnits;
    showDetails = true;
    return true;
  }
  std::list<Weldment::CustomOperationInterface*> operations;
  std::list<Weldment::mvcSetupCostInterface*> setups;
  // 1 is millimetres and 0 is inches. A test that wants other units sets this before the baseline
  // is built, because bead sizes are converted in the constructor.
  int32_t templateUnits = 1;
};

// Returns the version as four bytes followed by the record. The version is written here rather
// than by the baseline, which is why callers that join or compare records skip the first 4 bytes.
Bytes AbtWritten(int32_t version, AssemblyBaseline& baseline) {
  CComPtr<MemoryStream> memory = MemoryStream::Create();
  {
    mvuStreamWriter writer(memory);
    writer << static_cast<int>(version);
    baseline.Write(writer);
    // Flushing before the bytes are taken makes sure that nothing is still held back in the
    // writer.
    writer.Flush();
  }
  return memory->Bytes();
}

// Reads the baseline from `bytes` (version first) and answers whether every byte was used.
bool AbtReadAll(const Bytes& bytes, AssemblyBaseline& into) {
  // A record cut short does not come back as false: the read error passes through to the caller,
  // and the tests for cut records rely on that.
  CComPtr<MemoryStream> memory = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(memory);
  // The version must be taken off the stream first, since it stands before the record and decides
  // whether the assembly operation rows are read.
  reader.ReadVersion();
  into.Read(reader);
  // Asking for one more byte catches a reader that stops early, which a comparison of the fields
  // alone could miss.
  return !reader.HasBytes(1);
}

// Costs, template and counts are the same in every row, so rows differ by name, kind and group
// alone, and a row that lands in the wrong table shows up in a comparison.
ComponentCostRow AbtRow(const char16_t* name, int32_t kind, int32_t group) {
  return ComponentCostRow{name, kind, 12.5, 25.0, u"shop.mrvctm", u"Machining", 2, group, 1};
}

// Every table holds a row, and the assembly operation list one that only version 15 reads.
struct AbtFilled {
  // The order matters: the report's rows, the operations, the setups and the weld features must be
  // in place before the baseline is made, because its constructor takes the snapshot. The totals
  // are not part of that snapshot and are set afterwards.
  AbtFilled() {
    // The last argument repeats the array index, which picks the table: index 0 holds the costed
    // rows, and for sub-assemblies index 2 holds the excluded ones.
    report.partRows[0] = {AbtRow(u"Block [Default]", 1, 0)};
    report.partRows[1] = {AbtRow(u"Bolt [M8]", 0, 1)};
    report.partRows[2] = {AbtRow(u"Washer [Default]", 0, 2)};
    report.subAssemblyRows[0] = {AbtRow(u"Gear set [Default]", -1, 0)};
    report.subAssemblyRows[1] = {AbtRow(u"Motor [Default]", -1, 1)};
    report.subAssemblyRows[2] = {AbtRow(u"Frame [Default]", -1, 2)};
    report.topPartRows = {TopPartRow{u"Block", u"Default", 40.0, 10.0, 25.0, 5.0}};
    report.excludedPartNames = {u"Cover [Default]"};
    // The two operations end up in different tables: the face operation of kind 2 in the operation
    // rows, the one of kind 10 in the assembly operation rows.
    configuration.operations = {&face, &assemble};
    setup.name = u"Fixture";
    configuration.setups = {&setup};
    configuration.weldFeatures = {&weld};
    baseline = std::make_unique<AssemblyBaseline>(&configuration, &report);
    baseline->SetTotalCost(321.5);
    baseline->SetMaterialCost(100.25);
    baseline->SetManufacturingCost(150.0);
    baseline->SetMarkUpCost(21.5);
    baseline->SetTotalQuantity(40);
    baseline->SetLotSize(8);
    // The two weights differ, so a record that swapped them would not compare equal.
    baseline->SetWeights(3.5, 4.25);
    // Given as a full path, but the baseline keeps just gearbox.mrvctc, and that is what the
    // record holds.
    baseline->SetTemplateName(u"C:\\templates\\gearbox.mrvctc");
    // A new baseline starts with true here, so false proves that the flag really travels through
    // the record.
    baseline->SetMarkUpApplied(false);
    baseline->SetOperationsCost(9.75);
    baseline->SetManufacturedComponentsCost(200.0);
    baseline->SetPurchasedComponentsCost(90.0);
    baseline->SetPartshelfPartsCost(10.0);
  }
  // Members are destroyed in reverse order, so the baseline goes before the configuration and the
  // report it was built from.
  assemblytest::RecordingCostReport report;
  AbtConfiguration configuration;
  baselinetest::SnapshotFaceOperation face{2, u"name", 4.5, 3};
  baselinetest::SnapshotPlainOperation assemble{10, u"Final assembly", 7.0};
  smbodytest::FakeSetup setup{Weldment::mvcSetupCostTypeEnum{}, 0, 1.5};
  // In millimetres this bead gives an amount of 250.0 (0.25 m times 1000).
  AbtBead bead{u"Bead 1", 0.25, 3.5, -1.0};
  AbtWeldFeature weld{0, {&bead}};
  std::unique_ptr<AssemblyBaseline> baseline;
};

// Compares everything the two record versions share. The assembly operation rows are left out on
// purpose, because a version 14 record has none; the version 15 test compares them itself.
void AbtExpectSameRecord(const AssemblyBaseline& read, const AssemblyBaseline& written) {
  EXPECT_EQ(read.GetTotalCost(), written.GetTotalCost());
  EXPECT_EQ(read.GetMaterialCost(), written.GetMaterialCost());
  EXPECT_EQ(read.GetManufacturingCost(), written.GetManufacturingCost());
  EXPECT_EQ(read.GetMarkUpCost(), written.GetMarkUpCost());
  EXPECT_EQ(read.GetTotalQuantity(), written.GetTotalQuantity());
  EXPECT_EQ(read.GetLotSize(), written.GetLotSize());
  // GetWeights returns one weight and writes the other through the pointer, so both need their own
  // comparison.
  double weight = 0.0, writtenWeight = 0.0;
  EXPECT_EQ(read.GetWeights(&weight), written.GetWeights(&writtenWeight));
  EXPECT_EQ(weight, writtenWeight);
  EXPECT_EQ(read.GetTemplateName(), written.GetTemplateName());
  EXPECT_EQ(read.IsMarkUpApplied(), written.IsMarkUpApplied());
  EXPECT_EQ(read.GetOperationsCost(), written.GetOperationsCost());
  EXPECT_EQ(read.GetManufacturedComponentsCost(), written.GetManufacturedComponentsCost());
  EXPECT_EQ(read.GetPurchasedComponentsCost(), written.GetPurchasedComponentsCost());
  EXPECT_EQ(read.GetPartshelfPartsCost(), written.GetPartshelfPartsCost());
  EXPECT_EQ(read.GetCostedPartRows(), written.GetCostedPartRows());
  EXPECT_EQ(read.GetPurchasedPartRows(), written.GetPurchasedPartRows());
  EXPECT_EQ(read.GetPartshelfPartRows(), written.GetPartshelfPartRows());
  EXPECT_EQ(read.GetCostedSubAssemblyRows(), written.GetCostedSubAssemblyRows());
  EXPECT_EQ(read.GetPurchasedSubAssemblyRows(), written.GetPurchasedSubAssemblyRows());
  EXPECT_EQ(read.GetExcludedSubAssemblyRows(), written.GetExcludedSubAssemblyRows());
  EXPECT_EQ(read.GetOperationRows(), written.GetOperationRows());
  EXPECT_EQ(read.GetSetupRows(), written.GetSetupRows());
  EXPECT_EQ(read.GetTopPartRows(), written.GetTopPartRows());
  EXPECT_EQ(read.GetWeldBeadRows(), written.GetWeldBeadRows());
  EXPECT_EQ(read.GetFilletBeadRows(), written.GetFilletBeadRows());
  EXPECT_EQ(read.GetExcludedPartNames(), written.GetExcludedPartNames());
}

// ---- the snapshot ----

TEST(AssemblyBaseline, SnapshotTakesTheCollectorsRowsAndTheConfigurationsCostedOperationsSetupsAndBeads) {
  assemblytest::RecordingCostReport report;
  report.partRows[0] = {AbtRow(u"Block [Default]", 1, 0)};
  report.subAssemblyRows[2] = {AbtRow(u"Frame [Default]", -1, 2)};
  report.excludedPartNames = {u"Cover [Default]"};
  // Two rows more than the baseline keeps: 12 go in and 10 are expected back.
  report.topPartRows.assign(12, TopPartRow{u"Block", u"Default", 40.0, 10.0, 25.0, 5.0});

  AbtConfiguration configuration;
  baselinetest::SnapshotFaceOperation face(2, u"Deburr faces", 4.5, 3);
  baselinetest::SnapshotFaceOperation costless(2, u"Free", 0.0, 4);
  baselinetest::SnapshotWeightOperation weighed(u"Paint", 2.0, 1.75);
  // The 5 is expected in the count column of the row and the value column stays at -1.0. The
  // weighed and timed operations are the other way round, with a count of -1 and a value of 1.75
  // or 12.0.
  baselinetest::SnapshotStrokeOperation strokes(4, u"Stamp", 1.0, 5, 0);
  baselinetest::SnapshotTimeOperation timed(u"Inspect", 6.0, 12.0);
  baselinetest::SnapshotPlainOperation component(8, u"Pack", 3.0);
  baselinetest::SnapshotPlainOperation assemble(10, u"Final assembly", 7.0);
  // The null entry stands before the last two operations to show that it is skipped and the walk
  // goes on. The weld features below behave differently: there a null entry ends the walk.
  configuration.operations = {&face, &costless, &weighed, &strokes, &timed, nullptr, &component, &assemble};
  smbodytest::FakeSetup fixture(Weldment::mvcSetupCostTypeEnum{}, 0, 1.5);
  fixture.name = u"Fixture";
  configuration.setups = {&fixture};
  // The fillet bead has a cost of 9.0 and an entered cost of 0.0, so its row must show 0.0. The
  // late bead sits behind the null feature and must not show up at all.
  AbtBead weldBead(u"Bead 1", 0.25, 3.5, -1.0), filletBead(u"Fillet 1", 2e-6, 9.0, 0.0), late(u"Late", 1.0, 1.0, -1);
  AbtWeldFeature weld(0, {&weldBead}), fillet(1, {&filletBead}), after(0, {&late});
  // The beads end at the first empty entry.
  configuration.weldFeatures = {&weld, &fillet, nullptr, &after};

  const AssemblyBaseline baseline(&configuration, &report);
  // Pins the order of the collector calls as well as the calls themselves; the constructor makes
  // one call to each.
  EXPECT_EQ(report.calls, (std::vector<std::string>{"CollectPartRows", "CollectSubAssemblyRows",
                                                    "CollectExcludedPartNames", "CollectTopPartRows"}));
  // The collectors must be asked about the very configuration the baseline was given.
  for (Weldment::AssemblyConfigInterface* asked : report.askedAbout) EXPECT_EQ(asked, &configuration);
  EXPECT_EQ(baseline.GetCostedPartRows(), report.partRows[0]);
  EXPECT_TRUE(baseline.GetPurchasedPartRows().empty());
  EXPECT_EQ(baseline.GetExcludedSubAssemblyRows(), report.subAssemblyRows[2]);
  EXPECT_EQ(baseline.GetExcludedPartNames(), report.excludedPartNames);
  EXPECT_EQ(baseline.GetTopPartRows().size(), 10u);

  // Name, cost, kind, count, value; an operation that costs nothing has no row.
  EXPECT_EQ(baseline.GetOperationRows(), (std::vector<NamedCostRecord>{
                                             {u"Deburr faces", 4.5, 2, 3, -1.0},
                                             {u"Paint", 2.0, 1, -1, 1.75},
                                             {u"Stamp", 1.0, 4, 5, -1.0},
                                             {u"Inspect", 6.0, 5, -1, 12.0},
                                             {u"Pack", 3.0, 8, 1, -1.0},
                                         }));
  // Kind 10 is kept out of the operation rows above and gets a table of its own, while kind 8
  // stays with the others.
  EXPECT_EQ(baseline.GetAssemblyOperationRows(),
            (std::vector<NamedCostRecord>{{u"Final assembly", 7.0, 10, 1, -1.0}}));
  EXPECT_EQ(baseline.GetSetupRows(), (std::vector<BaselineValueItem>{{u"Fixture", 1.5, 0.0}}));
  // A weld bead of 0.25 m in a millimetre template; an entered cost of 0 counts.
  ASSERT_EQ(baseline.GetWeldBeadRows().size(), 1u);
  EXPECT_EQ(baseline.GetWeldBeadRows()[0].name, u"Bead 1");
  EXPECT_EQ(baseline.GetWeldBeadRows()[0].kindText, u"Weld Bead");
  EXPECT_NEAR(baseline.GetWeldBeadRows()[0].amount, 250.0, 1e-9);
  EXPECT_EQ(baseline.GetWeldBeadRows()[0].cost, 3.5);
  ASSERT_EQ(baseline.GetFilletBeadRows().size(), 1u);
  EXPECT_EQ(baseline.GetFilletBeadRows()[0].kindText, u"Fillet Bead");
  // A fillet amount is converted as a volume: 2e-6 times 1000 cubed is 2000. A weld bead's length
  // is multiplied by 1000 just once.
  EXPECT_NEAR(baseline.GetFilletBeadRows()[0].amount, 2000.0, 1e-6);
  EXPECT_EQ(baseline.GetFilletBeadRows()[0].cost, 0.0);
}

TEST(AssemblyBaseline, BeadSizesFollowTheTemplatesUnits) {
  struct Case {
    int32_t units;
    double weldSize;  // of 0.25 m
  } cases[] = {{1, 250.0}, {0, 0.25 * 39.3701}, {-1, 0.0}, {2, 0.0}};
  // Inches give 0.25 * 39.3701 = 9.842525. With no template (-1) or units the baseline does not
  // convert (2) the amount is 0.0, but the row itself is still there.
  for (const Case& c : cases) {
    AbtConfiguration configuration;
    configuration.templateUnits = c.units;
    AbtBead bead(u"Bead", 0.25, 1.0, -1.0);
    AbtWeldFeature weld(0, {&bead});
    configuration.weldFeatures = {&weld};
    // Without a report the collectors' tables have no source, yet the configuration's own rows are
    // still taken.
    const AssemblyBaseline baseline(&configuration, nullptr);
    ASSERT_EQ(baseline.GetWeldBeadRows().size(), 1u);
    EXPECT_NEAR(baseline.GetWeldBeadRows()[0].amount, c.weldSize, 1e-9) << "units " << c.units;
  }
}

TEST(AssemblyBaseline, TemplateNameKeepsTheFileNameOfEitherKindOfPath) {
  AssemblyBaseline baseline;
  // Backslash and slash both count as separators whatever the platform, a blank inside the file
  // name is kept, and a bare file name passes through unchanged.
  for (const char16_t* path : {u"C:\\Costing templates\\gear box.mrvctc", u"/srv/templates/gear box.mrvctc",
                               u"gear box.mrvctc"}) {
    baseline.SetTemplateName(path);
    EXPECT_EQ(baseline.GetTemplateName(), u"gear box.mrvctc") << CString(path).ToUtf8();
  }
}

// ---- the record ----

TEST(AssemblyBaseline, RecordRoundTripsAtVersion15WithTheOperationKindStoredLast) {
  AbtFilled filled;
  const Bytes bytes = AbtWritten(15, *filled.baseline);
  AssemblyBaseline read;
  // Must hold before the comparison: it shows that the reader and the writer agree on the length
  // of the record.
  ASSERT_TRUE(AbtReadAll(bytes, read));
  AbtExpectSameRecord(read, *filled.baseline);
  EXPECT_EQ(read.GetAssemblyOperationRows(), filled.baseline->GetAssemblyOperationRows());
  EXPECT_EQ(read.GetTemplateName(), u"gearbox.mrvctc");
  EXPECT_EQ(read.GetWeldBeadRows()[0].amount, 250.0);

  // The face operation on disk: one row of name, 4.5, 3, -1.0, 2.
  const Bytes row = baselinetest::WrittenAfterVersion15([](mvuStreamWriter& writer) {
    writer << 1 << CString(u"name") << 4.5 << 3 << -1.0 << 2;
  });
  // The helper's bytes begin with a version of four bytes that does not occur inside the record,
  // so the search starts behind it. A search is used because the place of the list depends on the
  // tables before it.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), row.begin() + 4, row.end()), bytes.end());
  // The unused value is stored as 0 right after the lot size.
  const Bytes head = baselinetest::WrittenAfterVersion15([](mvuStreamWriter& writer) {
    writer << 321.5 << 100.25 << 150.0 << 21.5 << 40 << 8 << 0.0 << false;
  });
  // Here the version bytes are compared too, since both sequences start with them.
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
}

TEST(AssemblyBaseline, Version14RecordEndsBeforeTheAssemblyOperationRows) {
  AbtFilled filled;
  Bytes bytes = AbtWritten(15, *filled.baseline);
  // A version 14 writer stopped after the excluded names: drop the last list (count 1, one row).
  const Bytes lastList = baselinetest::WrittenAfterVersion15([](mvuStreamWriter& writer) {
    writer << 1 << CString(u"Final assembly") << 7.0 << 1 << -1.0 << 10;
  });
  // Guards the unsigned subtraction in the next step, which would wrap round if the record were
  // shorter than the list. The 4 leaves out the helper's own version bytes.
  ASSERT_GT(bytes.size(), lastList.size() - 4);
  bytes.resize(bytes.size() - (lastList.size() - 4));
  // The version is stored low byte first, so changing 15 to 14 takes this one byte.
  bytes[0] = 14;
  AssemblyBaseline read;
  ASSERT_TRUE(AbtReadAll(bytes, read));
  AbtExpectSameRecord(read, *filled.baseline);
  // A list that the record does not have reads as empty and is no error.
  EXPECT_TRUE(read.GetAssemblyOperationRows().empty());
}

TEST(AssemblyBaseline, RecordCutShortEndsInAReadErrorAndKeepsTheBaselineAsItWas) {
  AbtFilled filled;
  const Bytes whole = AbtWritten(15, *filled.baseline);
  // The same baseline is used for each cut, marked with values that the record does not contain,
  // so a partial read would leave a trace.
  AssemblyBaseline kept;
  kept.SetTotalCost(7.0);
  kept.SetTemplateName(u"kept.mrvctc");
  // The cuts fall at different depths: 6 lies two bytes into the first total, after the 4 version
  // bytes, and the last one removes a single byte from the kind of the final row.
  for (size_t cut : {size_t{6}, size_t{60}, whole.size() / 2, whole.size() - 1}) {
    const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(AbtReadAll(bytes, kept), mvuStreamReader::mvuReadError) << cut;
    // Fields must be taken over only after the whole record has been read. A reader that filled
    // them as it went would leave 321.5 here for the longer cuts, where the first total is
    // complete.
    EXPECT_EQ(kept.GetTotalCost(), 7.0) << cut;
    EXPECT_EQ(kept.GetTemplateName(), u"kept.mrvctc") << cut;
    EXPECT_TRUE(kept.GetCostedPartRows().empty() && kept.GetOperationRows().empty()) << cut;
  }
}

// ---- the configuration manager's maker ----

// The manager's record with no configuration and the baseline's bytes after the flag.
Bytes AbtManagerRecord(const Bytes& baselineBytes) {
  Bytes bytes = baselinetest::WrittenAfterVersion15([](mvuStreamWriter& writer) {
    writer << 0 << CString(u"01-01-2026 10:00:00") << false << true;
  });
  // The baseline's own version is dropped, because the manager's record already starts with one
  // and the reader takes it once.
  bytes.insert(bytes.end(), baselineBytes.begin() + 4, baselineBytes.end());
  return bytes;
}

TEST(AssemblyBaseline, TheRegisteredMakerReadsTheManagersBaselineWholeOrNotAtAll) {
  // The maker is kept by the manager class, not by one manager, so it has to be registered before
  // the reads below.
  Weldment::RegisterAssemblyBaseline();
  AbtFilled filled;
  const Bytes record = AbtManagerRecord(AbtWritten(15, *filled.baseline));
  {
    Weldment::AssemblyConfigurationManager manager(nullptr);
    CComPtr<MemoryStream> memory = MemoryStream::Create(record.data(), record.size());
    mvuStreamReader reader(memory);
    reader.ReadVersion();
    manager.Read(reader);
    // The manager hands out the interface; the cast shows that the registered maker made the
    // object.
    auto* read = dynamic_cast<AssemblyBaseline*>(manager.GetBaseline());
    ASSERT_TRUE(read);
    AbtExpectSameRecord(*read, *filled.baseline);
  }
  {
    // A new manager, so that a null baseline at the end cannot be mixed up with the one read
    // above.
    Weldment::AssemblyConfigurationManager manager(nullptr);
    // The last field is the kind of the final row, an int of four bytes, so one byte of it is left
    // and the error comes at the very end of the baseline.
    const Bytes cut(record.begin(), record.end() - 3);
    CComPtr<MemoryStream> memory = MemoryStream::Create(cut.data(), cut.size());
    mvuStreamReader reader(memory);
    reader.ReadVersion();
    EXPECT_THROW(manager.Read(reader), mvuStreamReader::mvuReadError);
    // The half-read baseline must not be kept by the manager, not even as an empty one.
    EXPECT_EQ(manager.GetBaseline(), nullptr);
  }
  // Takes the maker out again, since it would otherwise stay set for the tests that run later in
  // the same process.
  Weldment::AssemblyConfigurationManager::SetBaselineFactory(nullptr);
}

TEST(AssemblyBaseline, MakerWithoutAConfigurationGivesAnEmptyBaselineToRead) {
  // The unique_ptr owns the baseline, and the cast pointer below only looks at it.
  std::unique_ptr<Weldment::AssemblyBaselineInterface> made = Weldment::MakeAssemblyBaseline(nullptr);
  auto* baseline = dynamic_cast<AssemblyBaseline*>(made.get());
  ASSERT_TRUE(baseline);
  EXPECT_EQ(baseline->GetTotalCost(), 0.0);
  // The mark-up counts as applied until a record or a setter says otherwise.
  EXPECT_TRUE(baseline->IsMarkUpApplied());
  EXPECT_TRUE(baseline->GetCostedPartRows().empty());
}

}  // namespace assemblybaselinetest
