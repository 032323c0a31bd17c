// The machined body's stored record against the fixtures of tests/data/machining-body-records (written
// item by item from the format by make_records.py there), damaged records, and the keyed objects the
// record carries.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "CountingTemplateManager.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBody.h"
#include "MachiningBodyKeyedObjects.h"
#include "MachiningTemplateInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupGroup.h"
#include "RatebookStore.h"
#include "TemplateReadSharing.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "base/TempFiles.h"
#include "com/Stream.h"

namespace machining_body_record_test {

using Bytes = std::vector<uint8_t>;

// A fixture file: hex bytes, "#" to the end of a line is a comment.
Bytes Fixture(const std::string& name) {
  const char* data = std::getenv("MRV_TEST_DATA");
  std::ifstream in(std::string(data ? data : ".") + "/machining-body-records/" + name);
  EXPECT_TRUE(in.good()) << name;
  Bytes bytes;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

Bytes RecordOf(Weldment::MachiningBody& body, int version = 20) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    body.Write(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

void ReadRecord(Weldment::MachiningBody& body, const Bytes& bytes, bool legacy = false) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  if (legacy) {
    body.ReadLegacyRecord(reader);
  } else {
    body.Read(reader);
  }
}

void Put(Bytes& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }
Bytes Int(int32_t value) {
  Bytes bytes(4);
  Put(bytes, 0, value);
  return bytes;
}
// The offset of the first occurrence of `part` in `bytes`; fails the test when there is none.
size_t Find(const Bytes& bytes, const Bytes& part) {
  auto at = std::search(bytes.begin(), bytes.end(), part.begin(), part.end());
  EXPECT_NE(at, bytes.end());
  return static_cast<size_t>(at - bytes.begin());
}
Bytes Text(const std::u16string& text) {
  Bytes bytes = Int(static_cast<int32_t>(text.size()));
  const auto* units = reinterpret_cast<const uint8_t*>(text.data());
  bytes.insert(bytes.end(), units, units + text.size() * 2);
  return bytes;
}

// A record read into an object from what `write` puts in a version-15 stream.
void ReadInto(mvuSerializableInterface& object, const std::function<void(mvuStreamWriter&)>& write) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << 15;
    write(writer);
    writer.Flush();
  }
  LARGE_INTEGER start{};
  memory->Seek(start, STREAM_SEEK_SET, nullptr);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  object.Read(reader);
}

// The body with its members set directly, as costing and the user would leave them.
class RecordBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;

  int32_t LastVolumeStockKind() const { return lastVolumeStockKind; }

  // Every item of the full fixture.
  void Populate() {
    bodyName = u"Block 1";
    templatePath = u"block.mrvctm";
    {
      CComPtr<IStream> memory;
      CreateMemoryStream(&memory);
      {
        mvuStreamWriter writer(memory);
        writer << 3 << 14 << 5 << CString(u"Steels") << 2 << CString(u"Steel") << CString(u"AISI 1020")
               << CString(u"1020") << 4.5 << 3.75 << 7.87 << false << false << true;
        writer.Flush();
      }
      LARGE_INTEGER start{};
      memory->Seek(start, STREAM_SEEK_SET, nullptr);
      mvuStreamReader reader(memory);
      stockMaterial.Read(reader);
    }
    setupGroupNames.NextNumber(u"Setup group");
    setupGroupNames.NextNumber(u"Setup group");
    setupGroupNames.NextNumber(u"Setup group");
    analysisOption = true;
    // One hole, read as the body's hole list reads it; the hole record's own format is the hole tests'.
    {
      const Bytes golden = Fixture("body-v15-full.hex");
      const size_t list = Find(golden, Text(u"Hole 7")) - 12;
      // Ten empty lists, then the template setups: count, kind, row, cost, user cost, then "Fixture".
      const size_t next = Find(golden, Text(u"Fixture")) - 28 - 40;
      Bytes stream = Int(15);
      stream.insert(stream.end(), golden.begin() + list, golden.begin() + next);
      CComPtr<IStream> memory;
      CreateMemoryStream(stream.data(), stream.size(), &memory);
      mvuStreamReader reader(memory);
      reader.ReadVersion();
      ReadHoleFeatures(reader, MakeFeatureReadContext());
    }
    using Weldment::mvcSetupCostTypeEnum;
    Weldment::mvcSetupCostInterface* fixture =
        Weldment::mvmTemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, 5, this);
    ReadInto(*fixture, [](mvuStreamWriter& w) {
      w << 5 << 40.0 << -1.0 << CString(u"Fixture") << CString(u"40.00") << CString(u"Setup group 1");
    });
    templateSetupCosts.push_back(fixture);
    Weldment::mvcSetupCostInterface* deburr =
        Weldment::mvmTemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, 6, this);
    ReadInto(*deburr, [](mvuStreamWriter& w) {
      w << 6 << 12.5 << 15.0 << CString(u"Deburr setup") << CString(u"15.00") << CString(u"");
    });
    templateSetupCosts2.push_back(deburr);
    Weldment::mvcSetupCostInterface* manual =
        Weldment::mvmLocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, CString(u"Manual setup"));
    manual->SetUserCost(30.0);
    manual->SetGroupName(u"Setup group 1");
    localSetupCosts.push_back(manual);
    auto* group = new Weldment::mvmSetupGroup(u"Setup group 1", mvuVec3d(0.0, 0.0, 1.0), 4, this, true);
    group->SetUserSetupCost(55.0);
    setupGroups.push_back(group);
    auto* library = new Weldment::mvmCustomSetupGroup(u"", u"", this);
    ReadInto(*library, [](mvuStreamWriter& w) {
      w << CString(u"Library setups") << 0.5 << 20.0 << -1.0 << 2.0 << CString(u"Tapping") << true << 3.0 << 0.25;
    });
    customSetupGroups.push_back(library);
    auto* custom = new Weldment::mvmCustomSetupGroup(u"", u"", this);
    ReadInto(*custom, [](mvuStreamWriter& w) {
      w << CString(u"Custom group 1") << 1.0 << 8.0 << 9.0 << -1.0 << CString(u"Custom group 1") << false << -1.0
        << -1.0;
    });
    customSetupGroups2.push_back(custom);
    reservedValue = 0.5;
    lastVolumeStockKind = 1;
    totalCost = 250.25;
    materialCost = 80.5;
    manufacturingCost = 150.75;
    markupAmount = 19.0;
    operationsCost = 120.125;
    markupPercent0 = 0.08;
    markupPercent1 = 22.0;
    markupType = 1;
    markupApplied = true;
    excluded = false;
    keepMaterialOnTemplateChange = false;
    templateShopRate = 65.0;
    customShopRate = 72.5;
    templateShopRateApplied = true;
    customCost = 310.0;
    operationsCostOverride = 95.5;
    stockType = 2;
    previousStockType = 1;
    blockFixedSize = true;
    cylinderFixedLength = true;
    blockSize = mvuVec3d(0.1, 0.2, 0.3);
    blockOffsetsMinus = mvuVec3d(0.001, 0.002, 0.003);
    blockOffsetsPlus = mvuVec3d(0.004, 0.005, 0.006);
    stockValueA = 1.25;
    stockValueB = 2.5;
    plateThicknessId = 7;
    platePreviewShown = true;
    blockPreviewShown = false;
    cylinderPreviewShown = true;
    updated = true;
    featureCountValue = 6;
    cylinderPlusMargin = 0.011;
    cylinderMinusMargin = 0.012;
    cylinderRadialMargin = 0.013;
    bodyType = 2;
    importedCostIndex = 3;
    thirdStockInt = 4;
    customDensity = 7.9;
    sheetMetalAsPlate = 1;
    analysisLimitA = 0.25;
    analysisLimitB = 0.5;
    analysisCountLimit = 500;
    analysisFlag = true;
    bodyCategory = 3;
    shopRateSwitch = 1;
    importedCost = 410.0;
    importedCostBasis = 12.5;
    customStockShown = true;
    customStockSettings.filePath = u"stock.mrvprt";
    customStockSettings.bodyName = u"Stock body";
    customStockSettings.sourceKind = 0;
    customStockSettings.secondValue = 2;
    customStockSettings.label1 = u"Saved costing data:";
    customStockSettings.label2 = u"Volume:";
    customStockSettings.value1 = 1.5;
    customStockSettings.value2 = 2.5;
    customStockSettings.value3 = 3.5;
    customStockSettings.value4 = 4.5;
    bodyQuantity = 40;
    bodyLotSize = 8;
    cutListItemName = u"Cut-List-Item1";
    const unsigned char id[] = {1, 2, 3, 4};
    cutListItemId.Set(id, 4);
    bodyCount = 2;
    cutListItemType = 1;
    legacyMarkupRule.groups.push_back({u"Group 1", true, {u"Deburr", u"Paint"}});
    legacyMarkupRule.materialName = u"Steel";
    legacyMarkupRule.percentage = 12.5;
    legacyMarkupRule.markupKind = u"percent";
    rulePlateAllowance = 0.002;
    ruleBlockAllowances = {0.001, 0.0015};
    ruleCylinderAllowances = {0.003};
    refreshFlags = {{7, true}, {23, false}};
    ruleMillHoleDiameter = 0.01;
    plateFixedSize = true;
    plateSize = mvuVec3d(0.4, 0.5, 0.006);
    plateOffsetsMinus = mvuVec3d(0.007, 0.008, 0.009);
    plateOffsetsPlus = mvuVec3d(0.01, 0.02, 0.03);
    markupRuleId = 17;
    markupUserOverride = true;
    defaultTool = 3;
    optionRate = 0.25;
    materialPickedByUser = true;
  }
  void UseTemplateForTest(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  void UseCustomStockBodyForTest(CComPtr<Morvhost::IBody> body) {
    stockType = 5;
    customStockBody = body;
  }
  CComPtr<Morvhost::IBody> CustomStockBody() const { return customStockBody; }
  Weldment::mvmStockMaterial& StockMaterial() { return stockMaterial; }
  const Weldment::CustomStockSettings& CustomStock() const { return customStockSettings; }
  double ReservedValue() const { return reservedValue; }
  double AnalysisLimitA() const { return analysisLimitA; }
  int32_t AnalysisCountLimit() const { return analysisCountLimit; }
  bool KeepsMaterial() const { return keepMaterialOnTemplateChange; }
  const Weldment::LegacyMarkupRule& MarkupRule() const { return legacyMarkupRule; }
  const std::vector<double>& BlockAllowances() const { return ruleBlockAllowances; }

};

// The bridge over the real template store, so that stored template copies are checked and opened.
class StoreBridge : public FakeBridge {
 public:
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

std::set<std::string> TemporaryFiles() {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(mrv::GetPrivateTempFolder().ToUtf8(), error)) {
    names.insert(entry.path().string());
  }
  return names;
}

class MachiningBody_Record : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    filesBefore = TemporaryFiles();
  }
  void TearDown() override {
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    HostModelTest::TearDown();
  }
  // The read fails, keeps no object it made and leaves no temporary file.
  // `problem`, when given, is part of the problem the read noted for the document's message.
  void ExpectRefused(const Bytes& bytes, const std::string& what, bool legacy = false, const char* problem = "") {
    RecordBody body(nullptr, mvuPersistentID());
    EXPECT_THROW(ReadRecord(body, bytes, legacy), mvuStreamReader::mvuReadError) << what;
    const std::string noted = Weldment::CostingReadProblem::Take().ToUtf8();
    EXPECT_NE(noted.find(problem), std::string::npos) << what << ": " << noted;
    EXPECT_TRUE(body.GetFixedCostOperations().empty()) << what;
    EXPECT_TRUE(body.GetCustomOperations().empty()) << what;
    EXPECT_TRUE(body.GetHoleFeatures().empty()) << what;
    EXPECT_TRUE(body.GetOtherFeatures().empty()) << what;
    Weldment::SetupGroupList groups;
    body.GetSetupGroups(groups);
    EXPECT_TRUE(groups.empty()) << what;
    Weldment::CustomSetupGroupList custom;
    body.GetCustomSetupGroups(custom);
    EXPECT_TRUE(custom.empty()) << what;
    EXPECT_EQ(body.GetMachiningTemplate(), nullptr) << what;
    EXPECT_EQ(TemporaryFiles(), filesBefore) << what;
    EXPECT_TRUE(project->GetTemporaryFiles().empty()) << what;
  }

  StoreBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::set<std::string> filesBefore;
};

TEST_F(MachiningBody_Record, AFullyPopulatedBodyWritesTheGoldenRecordAndReadsItBack) {
  const Bytes golden = Fixture("body-v20-full.hex");
  RecordBody body(nullptr, mvuPersistentID());
  body.Populate();
  EXPECT_EQ(RecordOf(body), golden);

  RecordBody read(nullptr, mvuPersistentID());
  ReadRecord(read, golden);
  EXPECT_EQ(RecordOf(read), golden);
  EXPECT_EQ(read.GetTemplatePath(), CString(u"block.mrvctm"));
  EXPECT_EQ(read.StockMaterial().GetSpecificName(), CString(u"AISI 1020"));
  EXPECT_TRUE(read.StockMaterial().IsMaterialMissing());
  EXPECT_DOUBLE_EQ(read.ReservedValue(), 0.5);
  EXPECT_DOUBLE_EQ(read.GetMarkUpCost(), 19.0);
  EXPECT_FALSE(read.KeepsMaterial());
  EXPECT_EQ(read.GetImportedCostIndex(), 3);
  EXPECT_DOUBLE_EQ(read.GetImportedCostBasis(), 12.5);
  EXPECT_DOUBLE_EQ(read.AnalysisLimitA(), 0.25);
  EXPECT_EQ(read.GetBodyCategory(), 3);
  EXPECT_EQ(read.CustomStock().label1, CString(u"Saved costing data:"));
  EXPECT_EQ(read.GetCutListItemType(), 1);
  EXPECT_EQ(read.MarkupRule().markupKind, CString(u"percent"));
  EXPECT_EQ(read.GetMarkUpRuleId(), 17);
  EXPECT_TRUE(read.IsMarkUpEdited());
  ASSERT_EQ(read.GetHoleFeatures().size(), 1u);
  EXPECT_EQ(read.GetHoleFeatures().front()->GetName(), CString(u"Hole 7"));
  Weldment::SetupGroupList groups;
  read.GetSetupGroups(groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.front()->GetMachineId(), 4);
  EXPECT_EQ(groups.front()->GetBody(), &read);
  Weldment::CustomSetupGroupList custom;
  read.GetCustomSetupGroups(custom);
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_DOUBLE_EQ(custom.front()->GetSetupCost(), 9.0);
  read.GetFeatureSetupGroups(custom);
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_EQ(custom.front()->GetKey(), CString(u"Tapping"));
  ASSERT_NE(read.GetKeyedObjects(), nullptr);
  EXPECT_TRUE(read.GetKeyedObjects()->GetFirstMap().empty());
  EXPECT_EQ(read.LastVolumeStockKind(), 1);
  EXPECT_EQ(read.GetDefaultTool(), 3);
  EXPECT_DOUBLE_EQ(read.GetRate(), 0.25);
  EXPECT_TRUE(read.IsMaterialPickedByUser());
  // A record of version 19 has no pick: its material is the engine's, also in a body that held a pick.
  RecordBody unpicked(nullptr, mvuPersistentID());
  unpicked.SetMaterialPickedByUser(true);
  ReadRecord(unpicked, Fixture("body-v19-full.hex"));
  EXPECT_FALSE(unpicked.IsMaterialPickedByUser());
  EXPECT_EQ(unpicked.GetDefaultTool(), 3);
  // A record of version 16 has neither the tool option nor the rate.
  RecordBody before(nullptr, mvuPersistentID());
  ReadRecord(before, Fixture("body-v16-full.hex"));
  EXPECT_FALSE(before.HasDefaultTool());
  EXPECT_FALSE(before.HasRate());
  EXPECT_EQ(before.LastVolumeStockKind(), 1);
  // A record of version 15 has no kind of the last volume rebuild: the first volume update rebuilds.
  RecordBody older(nullptr, mvuPersistentID());
  ReadRecord(older, Fixture("body-v15-full.hex"));
  EXPECT_EQ(older.LastVolumeStockKind(), -1);
  EXPECT_EQ(older.GetMarkUpRuleId(), 17);
}

// A baseline taken from the body is written inside its record and read back; the body's later changes
// do not reach it, and a copy of the body holds a copy of it.
TEST_F(MachiningBody_Record, TheBaselineTravelsWithTheRecordAndTheCopy) {
  RecordBody body(nullptr, mvuPersistentID());
  body.Populate();
  body.SetBaseline();
  ASSERT_NE(body.GetBaseline(), nullptr);
  const double markUp = body.GetBaseline()->GetMarkUpCost();
  const Bytes record = RecordOf(body);

  RecordBody read(nullptr, mvuPersistentID());
  ReadRecord(read, record);
  Weldment::MachiningBaselineInterface* baseline = read.GetBaseline();
  ASSERT_NE(baseline, nullptr);
  EXPECT_DOUBLE_EQ(baseline->GetMarkUpCost(), markUp);
  EXPECT_EQ(baseline->GetStockMaterial().GetSpecificName(), CString(u"AISI 1020"));
  EXPECT_EQ(baseline->GetSetupGroupNames().size(), 1u);
  EXPECT_EQ(RecordOf(read), record);

  body.ClearBaseline();
  EXPECT_EQ(body.GetBaseline(), nullptr);
  EXPECT_NE(RecordOf(body), record);
}

// A baseline that cannot be taken (no stock material to copy) leaves the one the body held.
TEST_F(MachiningBody_Record, ABaselineThatCannotBeTakenKeepsTheFormerOne) {
  struct StocklessBody : RecordBody {
    using RecordBody::RecordBody;
    bool stockless = false;
    Weldment::mvmStockMaterial* GetStockMaterial() override {
      return stockless ? nullptr : RecordBody::GetStockMaterial();
    }
  } body(nullptr, mvuPersistentID());
  body.Populate();
  body.SetBaseline();
  Weldment::MachiningBaselineInterface* former = body.GetBaseline();
  ASSERT_NE(former, nullptr);
  body.stockless = true;
  body.SetBaseline();
  EXPECT_EQ(body.GetBaseline(), former);
}

// Each older fixture holds the items of its version with values of their own; the items it lacks keep
// what a new body holds.
TEST_F(MachiningBody_Record, OlderFixturesReadTheirItemsAndKeepTheDefaultsOfTheRest) {
  struct Case {
    int version;
    bool analysisOption;   // item 6, v >= 12
    double cylinderPlus;   // item 59, v >= 4
    int32_t costSource;    // item 60, v >= 5
    int32_t importedIndex; // item 63, v >= 7
    double density;        // item 65
    int32_t countLimit;    // item 68
    const char16_t* cutListName;  // item 80, v >= 11
    int32_t cutListType;   // item 83, v >= 12
    size_t blockAllowances;  // item 84
    bool plateFixed;       // item 86, v >= 14
    int32_t markupRule;    // item 91
  } cases[] = {
      {4, false, 0.011, 1, -1, -1.0, 2147483647, u"", 0, 0, false, 0},
      {7, false, 0.011, 2, 3, 7.9, 500, u"", 0, 0, false, 0},
      {11, false, 0.011, 2, 3, 7.9, 500, u"Cut-List-Item1", 0, 0, false, 0},
      {14, true, 0.011, 2, 3, 7.9, 500, u"Cut-List-Item1", 1, 2, true, 17},
  };
  for (const Case& c : cases) {
    const std::string name = "body-v" + std::to_string(c.version) + ".hex";
    Weldment::ConfigurationData configuration(1, nullptr);
    configuration.SetTotalQuantity(1);
    configuration.SetLotSize(1);
    RecordBody body(&configuration, mvuPersistentID());
    ReadRecord(body, Fixture(name));
    // Items every version holds.
    EXPECT_EQ(body.GetTemplatePath(), CString(u"block.mrvctm")) << name;
    EXPECT_DOUBLE_EQ(body.GetTotalCost(true, nullptr), 250.25) << name;
    EXPECT_EQ(body.GetStockType(), 2) << name;
    EXPECT_EQ(body.GetPlateThicknessId(), 7) << name;
    // Gated items.
    EXPECT_EQ(body.GetAnalysisOption(), c.analysisOption) << name;
    body.ReapplyStockSettings();
    EXPECT_DOUBLE_EQ(body.GetCylinderPlusLength(), c.cylinderPlus) << name;
    EXPECT_EQ(body.GetBodyType(), c.costSource) << name;
    EXPECT_EQ(body.GetImportedCostIndex(), c.importedIndex) << name;
    EXPECT_DOUBLE_EQ(body.GetCustomDensity(), c.density) << name;
    EXPECT_EQ(body.AnalysisCountLimit(), c.countLimit) << name;
    EXPECT_EQ(body.GetCutListItemName(), CString(c.cutListName)) << name;
    EXPECT_EQ(body.GetCutListItemType(), c.cutListType) << name;
    EXPECT_EQ(body.BlockAllowances().size(), c.blockAllowances) << name;
    EXPECT_EQ(body.IsPlateFixedSize(), c.plateFixed) << name;
    EXPECT_EQ(body.GetMarkUpRuleId(), c.markupRule) << name;
    // Before version 5 the quantities went to the configuration.
    EXPECT_EQ(configuration.GetTotalQuantity(), c.version < 5 ? 25 : 1) << name;
    EXPECT_EQ(configuration.GetLotSize(), c.version < 5 ? 5 : 1) << name;
    // Written again at the current version, the record reads back to the same bytes.
    const Bytes again = RecordOf(body);
    RecordBody reread(nullptr, mvuPersistentID());
    ReadRecord(reread, again);
    EXPECT_EQ(RecordOf(reread), again) << name;
  }
}

TEST_F(MachiningBody_Record, TheImportedValueFollowsTheImportedIndexInTheGoldenRecord) {
  // Index 3 is followed by its value; with the index -1 the same eight bytes are the next item.
  const Bytes golden = Fixture("body-v20-full.hex");
  RecordBody none(nullptr, mvuPersistentID());
  none.Populate();
  none.SetImportedCostIndex(-1);
  const Bytes withoutValue = RecordOf(none);
  EXPECT_EQ(withoutValue.size(), golden.size() - sizeof(double));
  RecordBody read(nullptr, mvuPersistentID());
  ReadRecord(read, withoutValue);
  EXPECT_EQ(read.GetImportedCostIndex(), -1);
  EXPECT_DOUBLE_EQ(read.GetImportedCostBasis(), 0.0);
  EXPECT_EQ(RecordOf(read), withoutValue);
}

TEST_F(MachiningBody_Record, ATemplateCopyOfZeroBytesMakesNoFile) {
  RecordBody body(nullptr, mvuPersistentID());
  ReadRecord(body, Fixture("body-v15-full.hex"));
  EXPECT_EQ(TemporaryFiles(), filesBefore);
  EXPECT_TRUE(project->GetTemporaryFiles().empty());
  EXPECT_EQ(body.GetTemplatePath(), CString(u"block.mrvctm"));
  EXPECT_TRUE(body.GetWorkingTemplatePath().IsEmpty());
  EXPECT_EQ(body.GetMachiningTemplate(), nullptr);
}

// The golden record cut after every byte: each cut is a read error that keeps nothing.
TEST_F(MachiningBody_Record, TheGoldenRecordCutAnywhereIsRefused) {
  const Bytes golden = Fixture("body-v20-full.hex");
  for (size_t cut = 4; cut < golden.size(); ++cut) {
    ExpectRefused(Bytes(golden.begin(), golden.begin() + cut), "cut at " + std::to_string(cut));
  }
}

// Damage a reader cannot step over. The lists and setups of kinds nothing makes yet count as damage too:
// their elements carry no length, so reading on would misread everything after them.
TEST_F(MachiningBody_Record, DamagedGoldenRecordsAreRefused) {
  const Bytes golden = Fixture("body-v20-full.hex");
  // Item 7, the custom operation count, follows the analysis option; the lists follow it.
  const size_t operations = Find(golden, Text(u"Setup group")) + 4 + 22 + 4 + 1;
  // Item 20 (count, kind, row, cost, user cost, then "Fixture") follows item 19, the other features.
  const size_t templateSetups = Find(golden, Text(u"Fixture")) - 28;
  const size_t otherFeatures = templateSetups - 4;
  // Item 90 follows the plate offsets plus (0.01, 0.02, 0.03).
  Bytes platePlus(24);
  const double plus[3] = {0.01, 0.02, 0.03};
  std::memcpy(platePlus.data(), plus, sizeof plus);
  const size_t fixedCost = Find(golden, platePlus) + 24;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* problem = "";
  } cases[] = {
      {"a custom operation of a kind nothing makes", [&](Bytes& b) {
         Bytes op = Int(1);
         Bytes kind = Int(42);
         op.insert(op.end(), kind.begin(), kind.end());
         b.erase(b.begin() + operations, b.begin() + operations + 4);
         b.insert(b.begin() + operations, op.begin(), op.end());
       },
       "custom operation kind 42 is unknown"},
      {"an other feature of an unknown kind", [&](Bytes& b) {
         Bytes feature = Int(1);
         for (const Bytes& part : {Int(77), Text(u"Formed 1")}) feature.insert(feature.end(), part.begin(), part.end());
         b.erase(b.begin() + otherFeatures, b.begin() + otherFeatures + 4);
         b.insert(b.begin() + otherFeatures, feature.begin(), feature.end());
       }},
      {"a hole count past the end", [&](Bytes& b) { Put(b, operations + 8, 0x7ffffff0); }},
      {"a template setup of a kind nothing makes", [&](Bytes& b) {
         Bytes setup = Int(1);
         Bytes kind = Int(99);
         setup.insert(setup.end(), kind.begin(), kind.end());
         b.erase(b.begin() + templateSetups, b.begin() + templateSetups + 4);
         b.insert(b.begin() + templateSetups, setup.begin(), setup.end());
       },
       "template setup of kind 99"},
      {"a local setup count past the end", [&](Bytes& b) { Put(b, Find(b, Text(u"Manual setup")) - 8, 1 << 28); },
       "local setup count"},
      {"a setup group count past the end", [&](Bytes& b) {
         Bytes group = Int(1);
         const Bytes name = Text(u"Setup group 1");
         group.insert(group.end(), name.begin(), name.end());
         Put(b, Find(b, group), 1 << 26);
       }},
      {"a custom setup group count past the end", [&](Bytes& b) {
         Bytes group = Int(1);
         const Bytes name = Text(u"Library setups");
         group.insert(group.end(), name.begin(), name.end());
         Put(b, Find(b, group), 1 << 26);
       }},
      {"a fixed-cost operation count past the end", [&](Bytes& b) { Put(b, fixedCost, 1000); },
       "fixed-cost operation count 1000"},
      {"a fixed-cost operation, made by code this build lacks", [&](Bytes& b) { Put(b, fixedCost, 1); },
       "fixed-cost operation cannot be read"},
      {"a baseline whose record is damaged", [&](Bytes& b) {
         // Items 55-56, then the baseline flag and the feature count 6.
         b[Find(b, Bytes{1, 0, 1, 1, 0, 6, 0, 0, 0}) + 4] = 1;
       },
       "baseline cannot be read"},
      {"a negative fixed-cost operation count", [&](Bytes& b) { Put(b, fixedCost, -1); }, "fixed-cost operation count -1"},
      {"template bytes past the end", [&](Bytes& b) { Put(b, Find(b, Text(u"block.mrvctm")) + 28, 0x7fffff00); },
       "embedded template is too large"},
      {"template bytes that are not a database", [&](Bytes& b) {
         const size_t copy = Find(b, Text(u"block.mrvctm")) + 28;
         const std::string junk = "this is not a template database, only text";
         Bytes bytes = Int(static_cast<int32_t>(junk.size()));
         bytes.insert(bytes.end(), junk.begin(), junk.end());
         b.erase(b.begin() + copy, b.begin() + copy + 4);
         b.insert(b.begin() + copy, bytes.begin(), bytes.end());
       }},
  };
  for (const Case& c : cases) {
    Bytes damaged = golden;
    c.damage(damaged);
    ExpectRefused(damaged, c.what, false, c.problem);
  }
}

// Before version 14 a baseline is a whole body record, read through a temporary body of its kind that the
// baseline is taken from; a baseline inside that body's record is refused rather than read level after level.
TEST_F(MachiningBody_Record, AnOlderBaselineIsReadThroughATemporaryBodyAndDoesNotNest) {
  // Machined bodies under a kind of their own, whatever the other tests registered under kind 1.
  constexpr int32_t kBaselineKind = 61;
  static const bool registered = Weldment::BodyFactory::Instance().Register(
      static_cast<Weldment::BodyTypeEnum>(kBaselineKind),
      [](Weldment::ConfigurationData* owner, const mvuPersistentID& id) -> Weldment::BodyInterface* {
        return new RecordBody(owner, id);
      },
      [](Weldment::BodyInterface* body) { delete body; },
      [](Weldment::BodyInterface*, Weldment::ConfigurationData*, const mvuPersistentID&) -> Weldment::BodyInterface* {
        return nullptr;
      });
  ASSERT_TRUE(registered);
  const Bytes v11 = Fixture("body-v11.hex");
  const Bytes inner(v11.begin() + 4, v11.end());
  // Items 55-56, the baseline flag and the feature count 6.
  const Bytes around{1, 0, 1, 1, 0, 6, 0, 0, 0};
  auto withBaseline = [&](const Bytes& record, const Bytes& baselineBody) {
    const size_t flag = Find(record, around) + 4;
    Bytes out(record.begin(), record.begin() + flag);
    const Bytes baseline[] = {Bytes{1}, Int(2), Bytes{7, 9}, Int(kBaselineKind), baselineBody};
    for (const Bytes& part : baseline) out.insert(out.end(), part.begin(), part.end());
    out.insert(out.end(), record.begin() + flag + 1, record.end());
    return out;
  };
  const Bytes once = withBaseline(v11, inner);
  RecordBody body(nullptr, mvuPersistentID());
  ReadRecord(body, once);
  EXPECT_EQ(body.GetCutListItemName(), CString(u"Cut-List-Item1"));
  EXPECT_EQ(body.GetImportedCostIndex(), 3);
  EXPECT_NE(body.GetBaseline(), nullptr);

  ExpectRefused(withBaseline(v11, withBaseline(inner, inner)), "a baseline inside a baseline", false,
                "holds another baseline");
}

// A real template copy in a record that fails after it: the copy is removed, never handed to the project.
TEST_F(MachiningBody_Record, ARecordFailingAfterItsTemplateCopyLeavesNoFile) {
  Weldment::machiningtest::TemplateFixture fixture;
  RecordBody body(nullptr, mvuPersistentID());
  body.Populate();
  body.UseTemplateForTest(fixture.Get());
  const Bytes record = RecordOf(body);
  ASSERT_GT(record.size(), Fixture("body-v20-full.hex").size() + 1000);
  ExpectRefused(Bytes(record.begin(), record.end() - 1), "cut before the last byte");

  RecordBody read(nullptr, mvuPersistentID());
  ReadRecord(read, record);
  ASSERT_NE(read.GetMachiningTemplate(), nullptr);
  EXPECT_EQ(project->GetTemporaryFiles().size(), 1u);
  Weldment::RemoveEmbeddedTemplateFile(read.GetWorkingTemplatePath());
}

// A copy taken as checked is not opened while it is stored: a body whose only template is the copy
// still opens it, alone and within a read, and works from it.
TEST_F(MachiningBody_Record, ACopyCheckedBeforeIsStillTheTemplateOfABodyWithNoOther) {
  auto counting = std::make_shared<enginetest::CountingTemplateManager>(bridge.manager);
  bridge.manager = counting;
  Weldment::machiningtest::TemplateFixture fixture;
  RecordBody body(nullptr, mvuPersistentID());
  body.Populate();
  body.UseTemplateForTest(fixture.Get());
  const Bytes record = RecordOf(body);
  const int32_t version = fixture.Get()->GetTemplateVersion();
  struct Case {
    const char* what;
    bool shared;
    int opened;
  } cases[] = {
      {"checked, then opened", false, 2},
      {"taken as checked, then opened", false, 1},
      {"taken as checked within a read", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Weldment::TemplateReadSharing> sharing;
    if (c.shared) sharing.emplace();
    const int before = counting->opened;
    RecordBody read(nullptr, mvuPersistentID());
    ReadRecord(read, record);
    EXPECT_EQ(counting->opened - before, c.opened);
    ASSERT_NE(read.GetMachiningTemplate(), nullptr);
    EXPECT_EQ(read.GetMachiningTemplate()->GetTemplateVersion(), version);
    EXPECT_EQ(read.GetWorkingTemplatePath(), read.GetMachiningTemplate()->GetTemplatePath());
    Weldment::RemoveEmbeddedTemplateFile(read.GetWorkingTemplatePath());
  }
}

// A custom stock body (stock type 5) goes into the record as the host saves it and comes back through
// the host's modeller; without one, the record says so.
TEST_F(MachiningBody_Record, TheCustomStockBodyIsStoredAsTheHostSavesIt) {
  CComPtr<Morvhost::IModeller> modeller;
  ASSERT_TRUE(SUCCEEDED(app->GetModeller(&modeller)));
  const double box[9] = {0, 0, 0, 0, 0, 1, 0.1, 0.2, 0.3};
  CComPtr<Morvhost::IBody> stock;
  modeller->CreateBodyFromBox(box, &stock);
  ASSERT_NE(stock, nullptr);

  RecordBody body(nullptr, mvuPersistentID());
  body.Populate();
  body.UseCustomStockBodyForTest(stock);
  const Bytes record = RecordOf(body);
  RecordBody read(nullptr, mvuPersistentID());
  ReadRecord(read, record);
  ASSERT_NE(read.CustomStockBody(), nullptr);
  double values[16] = {};
  read.CustomStockBody()->GetMassProperties(0.0, values);
  EXPECT_NEAR(values[3], 0.006, 1e-9);
  EXPECT_EQ(RecordOf(read), record);

  RecordBody without(nullptr, mvuPersistentID());
  without.Populate();
  without.UseCustomStockBodyForTest(nullptr);
  RecordBody readWithout(nullptr, mvuPersistentID());
  ReadRecord(readWithout, RecordOf(without));
  EXPECT_EQ(readWithout.CustomStockBody(), nullptr);
  EXPECT_EQ(readWithout.GetStockType(), 5);

  Bytes damaged = record;
  Put(damaged, Find(damaged, Bytes{'M', 'R', 'V', 'B'}) + 4, 0x7ffffff0);
  ExpectRefused(damaged, "a custom stock body past the end", false, "custom stock body is damaged");
}

// The record older costing data hands over: its items, its setups and groups, and refusal when cut.
TEST_F(MachiningBody_Record, TheLegacyRecordReads) {
  const Bytes legacy = Fixture("body-legacy-v6.hex");
  Weldment::ConfigurationData configuration(1, nullptr);
  RecordBody body(&configuration, mvuPersistentID());
  ReadRecord(body, legacy, true);
  EXPECT_DOUBLE_EQ(body.GetTotalCost(true, nullptr), 90.0);
  EXPECT_DOUBLE_EQ(body.GetMarkUpPercent(), 0.1);
  EXPECT_EQ(body.GetTemplatePath(), CString(u"old.mrvctm"));
  EXPECT_EQ(body.GetStockType(), 1);
  EXPECT_EQ(body.GetPlateThicknessId(), 9);
  EXPECT_EQ(body.StockMaterial().GetMaterialName(), CString(u"1020"));
  EXPECT_EQ(configuration.GetTotalQuantity(), 12);
  EXPECT_EQ(configuration.GetLotSize(), 3);
  Weldment::SetupGroupList groups;
  body.GetSetupGroups(groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.front()->GetMachineId(), 4);
  // The setups it read are written with the current record.
  const Bytes written = RecordOf(body);
  Find(written, Text(u"Fixture"));
  Find(written, Text(u"Manual setup"));

  for (size_t cut = 4; cut < legacy.size(); ++cut) {
    ExpectRefused(Bytes(legacy.begin(), legacy.begin() + cut), "legacy cut at " + std::to_string(cut), true);
  }
}

// ---- the keyed objects ----

class MachiningBodyKeyedObjects : public MachiningBody_Record {};

TEST_F(MachiningBodyKeyedObjects, TwoEmptyMapsAreTwoZeroCountsBehindTheBodysFlag) {
  RecordBody body(nullptr, mvuPersistentID());
  ASSERT_NE(body.GetKeyedObjects(), nullptr);
  EXPECT_EQ(body.GetKeyedObjects()->GetOwningBody(), &body);
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    body.GetKeyedObjects()->Write(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  EXPECT_EQ(bytes, Bytes(8, 0));
  // A body made by copying has none and writes the flag false.
  RecordBody copy(body, nullptr, mvuPersistentID());
  EXPECT_EQ(copy.GetKeyedObjects(), nullptr);
  EXPECT_EQ(RecordOf(copy).size() + 8, RecordOf(body).size());
}

// Version 7 wrote the record without its flag; from version 8 the flag says whether it is there. A body
// without keyed objects still reads past a record that is there.
TEST_F(MachiningBodyKeyedObjects, TheRecordIsReadFromVersionSevenAndItsFlagFromVersionEight) {
  const Bytes v7 = Fixture("body-v7.hex");
  RecordBody body(nullptr, mvuPersistentID());
  ReadRecord(body, v7);
  EXPECT_EQ(body.GetImportedCostIndex(), 3);
  RecordBody source(nullptr, mvuPersistentID());
  RecordBody copy(source, nullptr, mvuPersistentID());
  ReadRecord(copy, Fixture("body-v15-full.hex"));
  EXPECT_EQ(copy.GetImportedCostIndex(), 3);
  EXPECT_EQ(copy.GetMarkUpRuleId(), 17);
  RecordBody readBack(nullptr, mvuPersistentID());
  ReadRecord(readBack, RecordOf(copy));
  EXPECT_EQ(readBack.GetMarkUpRuleId(), 17);

  // Entries whose objects nothing can make are damage, in either map and in either version.
  const Bytes golden = Fixture("body-v15-full.hex");
  const size_t v15Record = Find(golden, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}) + 1;
  const size_t v7Record = Find(v7, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0});
  struct Case {
    const char* what;
    const Bytes* record;
    size_t at;
  } cases[] = {
      {"first map of version 15", &golden, v15Record},
      {"second map of version 15", &golden, v15Record + 4},
      {"first map of version 7", &v7, v7Record},
      {"negative second count of version 7", &v7, v7Record + 4},
  };
  for (const Case& c : cases) {
    Bytes damaged = *c.record;
    Put(damaged, c.at, c.at == v7Record + 4 ? -1 : 1);
    ExpectRefused(damaged, c.what, false, "keyed object");
  }
}

}  // namespace machining_body_record_test
