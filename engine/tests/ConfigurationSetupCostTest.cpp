// The setup costs a configuration holds of its own: the amount the user enters (LocalSetupCost) and the
// setup-only row of its multibody template spread over the lot or the order (TemplateSetupCost); their
// texts, records and factory copies.
#include <cstdlib>
#include <memory>
#include <string>

#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "LocalSetupCost.h"
#include "TemplateSetupCost.h"
#include "UnitSystem.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"
#include "ui/res/Resources.h"

namespace configurationsetupcosttest {

using configtest::ConfigTest;
using configtest::TemplateSpec;
using Weldment::ConfigurationData;
using Weldment::LocalSetupCost;
using Weldment::LocalSetupFactory;
using Weldment::mvcSetupCostInterface;
using Weldment::mvcSetupCostTypeEnum;
using Weldment::SetupCostInfo;
using Weldment::TemplateSetupCost;
using Weldment::TemplateSetupFactory;

// Unit texts from the bridge's language module: millimetres, ".", EUR.
class SetupTextBridge : public FakeBridge {
 public:
  // The module is loaded on the first call and then shared by all tests in the process. If loading
  // fails, that one failure is reported and the null handle is kept, with no second try. Without
  // MRV_SOURCE_DIR the path starts at the current directory.
  HMODULE GetBridgeResourceModule() override {
    static HMODULE module = [] {
      const char* root = std::getenv("MRV_SOURCE_DIR");
      CString error;
      HINSTANCE loaded = mrv::res::LoadResourceModule(
          CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres"), &error);
      if (!loaded) ADD_FAILURE() << "bridge resources: " << error.ToUtf8();
      return loaded;
    }();
    return module;
  }
};

// One record written and read back by `read` under `version`. The writer always writes the comment, so
// only from version 7 on must the value written after the record follow it.
template <class Setup>
void RoundTrip(Setup& written, Setup& read, int version) {
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  {
    // The inner block ends the writer's life before the stream is read. The version goes first,
    // because ReadVersion takes it from the start.
    mvuStreamWriter writer(stream);
    writer << version;
    written.Write(writer);
    // A marker behind the record: if reading takes too little or too much, the next value isn't
    // 77.
    writer << 77;
    writer.Flush();
  }
  // Writing has left the position at the end, so the stream is rewound before the reader starts.
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  mvuStreamReader reader(stream);
  reader.ReadVersion();
  read.Read(reader);
  // A version 6 reader stops before the comment that was written, so what follows is that comment
  // and not the marker.
  if (version < 7) return;
  int next = 0;
  reader >> next;
  EXPECT_EQ(next, 77);
}

// Gives the setup tests a process-wide unit system with fixed texts, and a configuration that is
// made only when a test asks for it.
class SetupTexts : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    units = std::make_shared<UnitSystem>(&textBridge);
    units->SetUnitSystem(1, u".", u"EUR");
    // The setups get their units from this shared object and not through a parameter, so it has to
    // be set before any cost text is made and taken back in TearDown, or it would reach other
    // tests.
    Weldment::SetProcessUnitSystem(units);
  }
  void TearDown() override {
    // The configuration goes first, while the templates and the unit system it works with are
    // still there.
    configuration.reset();
    bridge.manager->templates.clear();
    Weldment::SetProcessUnitSystem(nullptr);
    ConfigTest::TearDown();
  }
  // A configuration on a multibody template whose setup row 4 holds 90 with the distribution; lot 30,
  // order 90.
  ConfigurationData& Configuration(int32_t distribution) {
    TemplateSpec spec;
    // A new file name for each call, so the configuration meets a template with the wanted
    // distribution and not one it already has under the same path.
    spec.path = TouchFile("setups" + std::to_string(++templates) + ".mrvctc");
    spec.info.version = 4;
    spec.info.units = 1;
    spec.info.currency_code = u"EUR";
    SetupCostInfo row;
    row.id = 4;
    row.name = u"Fixture";
    row.setup_cost = 90.0;
    row.setup_distribution = distribution;
    spec.setupRows.push_back(row);
    bridge.manager->templates[spec.path] = spec;
    // Made once for each test; later calls only put another template on the same object.
    // References and owner pointers from earlier calls stay valid, but they see the new row.
    if (!configuration) {
      OpenPart(configtest::Blocks(1));
      part->hasCostingData = true;
      configuration = std::make_unique<ConfigurationData>(1, part.get());
    }
    configuration->ApplyTemplate(spec.path, false, false);
    // Set after the template, so the numbers are 30 and 90 whatever applying it leaves behind.
    configuration->SetLotSize(30);
    configuration->SetTotalQuantity(90);
    return *configuration;
  }

  SetupTextBridge textBridge;
  std::shared_ptr<UnitSystem> units;
  std::unique_ptr<ConfigurationData> configuration;
  int templates = 0;
};

using TemplateSetupCost_Update = SetupTexts;

// The distribution decides what the row's 90 is divided by: the lot gives 90 / 30 = 3, the order
// 90 / 90 = 1, and any other value, here 5, leaves the full amount on one assembly. The text shows
// the same division.
TEST_F(TemplateSetupCost_Update, SpreadsTheRowOverTheLotOrTheOrder) {
  struct Case {
    int32_t distribution;
    double cost;
    const char16_t* text;
  } cases[] = {
      {1, 3.0, u"3.0000 EUR = (90.0000 EUR/lot) / (30 lot)"},
      {0, 1.0, u"1.0000 EUR = (90.0000 EUR/item) / (90 item)"},
      // Undistributed: the configuration's setups are the assembly's.
      {5, 90.0, u"90.0000 EUR = (90.0000 EUR/assembly) / (1 assembly)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distribution);
    TemplateSetupCost setup(4, &Configuration(c.distribution));
    // Name, cost and text are filled in by Update from the template row, so they are read only
    // after it has succeeded.
    ASSERT_TRUE(setup.Update());
    EXPECT_DOUBLE_EQ(setup.GetCost(), c.cost);
    EXPECT_EQ(setup.GetName(), CString(u"Fixture"));
    EXPECT_EQ(setup.GetCostText(), CString(c.text));
  }
}

// A user cost replaces the division and also its text, which then shows the bare amount. A lot of
// zero is treated like an undistributed row.
TEST_F(TemplateSetupCost_Update, TheUserCostWinsAndALotOfZeroNeverDivides) {
  TemplateSetupCost setup(4, &Configuration(1));
  setup.SetUserCost(4.0);
  ASSERT_TRUE(setup.Update());
  EXPECT_DOUBLE_EQ(setup.GetCost(), 4.0);
  EXPECT_EQ(setup.GetCostText(), CString(u"4.0000 EUR"));
  // A negative amount takes the user cost back, so the next Update calculates from the row again.
  setup.SetUserCost(-1.0);
  configuration->SetLotSize(0);
  ASSERT_TRUE(setup.Update());
  EXPECT_DOUBLE_EQ(setup.GetCost(), 90.0);
  EXPECT_EQ(setup.GetCostText(), CString(u"90.0000 EUR = (90.0000 EUR/assembly) / (1 assembly)"));
}

TEST_F(TemplateSetupCost_Update, ARowGoneFromTheTemplateFailsAndChangesNothing) {
  TemplateSetupCost setup(4, &Configuration(1));
  ASSERT_TRUE(setup.Update());
  // The template has only row 4. Looking for 9 returns false and leaves name and cost as they were
  // at construction; a setup without an owner fails in the same way.
  TemplateSetupCost missing(9, configuration.get());
  EXPECT_FALSE(missing.Update());
  EXPECT_EQ(missing.GetName(), CString());
  EXPECT_DOUBLE_EQ(missing.GetCost(), 0.0);
  TemplateSetupCost ownerless(4, nullptr);
  EXPECT_FALSE(ownerless.Update());
}

using TemplateSetupCost_Factory = SetupTexts;

// The copy has no name until it is calculated on its own configuration.
TEST_F(TemplateSetupCost_Factory, ACopyKeepsTheValuesButNotTheName) {
  ConfigurationData& source = Configuration(1);
  configtest::RestoreRecordingFamilies();  // the real setups, not the configuration tests' recorders
  auto& factory = TemplateSetupFactory::Instance();
  mvcSetupCostInterface* original = factory.Create(mvcSetupCostTypeEnum::TemplateSetup, 4, &source);
  ASSERT_NE(original, nullptr);
  ASSERT_TRUE(original->Update());
  original->SetGroupName(u"note");
  // The copy keeps source id 4 although 0 is passed here, so the id comes from the original.
  mvcSetupCostInterface* copy = factory.Clone(mvcSetupCostTypeEnum::TemplateSetup, original, 0, &source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), CString());
  EXPECT_EQ(copy->GetSourceId(), 4);
  // The value 90 / 30 = 3 is there before the copy's own Update, so it was copied and not
  // calculated again.
  EXPECT_DOUBLE_EQ(copy->GetCost(), 3.0);
  EXPECT_EQ(copy->GetCostText(), original->GetCostText());
  EXPECT_EQ(copy->GetGroupName(), CString(u"note"));
  ASSERT_TRUE(copy->Update());
  EXPECT_EQ(copy->GetName(), CString(u"Fixture"));
  // What the factory made goes back to the factory, the original and the copy each on its own;
  // neither depends on the other.
  EXPECT_TRUE(factory.Destroy(original));
  EXPECT_TRUE(factory.Destroy(copy));
}

using TemplateSetupCost_Record = SetupTexts;

TEST_F(TemplateSetupCost_Record, RoundTripsAndReadsVersion6WithoutComment) {
  TemplateSetupCost written(4, &Configuration(1));
  written.SetUserCost(2.0);
  ASSERT_TRUE(written.Update());
  written.SetGroupName(u"note");
  for (int version : {15, 6}) {
    SCOPED_TRACE(version);
    // Starts with id 0 and another comment, so the expected values can only come from the record.
    // In version 6 the comment must end up empty rather than stay "before".
    TemplateSetupCost read(0, configuration.get());
    read.SetGroupName(u"before");
    RoundTrip(written, read, version);
    EXPECT_EQ(read.GetSourceId(), 4);
    EXPECT_TRUE(read.HasUserCost());
    EXPECT_DOUBLE_EQ(read.GetCost(), 2.0);
    EXPECT_EQ(read.GetName(), CString(u"Fixture"));
    EXPECT_EQ(read.GetCostText(), written.GetCostText());
    EXPECT_EQ(read.GetGroupName(), version >= 7 ? CString(u"note") : CString());
  }
}

using LocalSetupCost_Cost = SetupTexts;

// A local setup has nothing to calculate: the entered amount is its cost, and a negative one is
// held at zero. HasUserCost stays false because there is no calculated value that the amount would
// replace.
TEST_F(LocalSetupCost_Cost, KeepsTheEnteredAmountNeverNegative) {
  LocalSetupCost setup(u"Setup 1");
  setup.SetUserCost(-5.0);
  EXPECT_DOUBLE_EQ(setup.GetCost(), 0.0);
  setup.SetUserCost(7.5);
  EXPECT_DOUBLE_EQ(setup.GetCost(), 7.5);
  EXPECT_FALSE(setup.HasUserCost());
  EXPECT_TRUE(setup.Update());
  EXPECT_EQ(setup.GetCostText(), CString(u"7.5000 EUR"));
  setup.SetName(u"Fixture");
  EXPECT_EQ(setup.GetName(), CString(u"Fixture"));
}

TEST_F(LocalSetupCost_Cost, RoundTripsCopiesAndReadsVersion6WithoutComment) {
  LocalSetupCost written(u"Setup 1");
  written.SetUserCost(7.5);
  written.SetGroupName(u"note");
  for (int version : {15, 6}) {
    SCOPED_TRACE(version);
    // Made with a different name and comment, so that reading has to overwrite both.
    LocalSetupCost read(u"other");
    read.SetGroupName(u"before");
    RoundTrip(written, read, version);
    EXPECT_EQ(read.GetName(), CString(u"Setup 1"));
    EXPECT_DOUBLE_EQ(read.GetCost(), 7.5);
    EXPECT_EQ(read.GetGroupName(), version >= 7 ? CString(u"note") : CString());
  }
  configtest::RestoreRecordingFamilies();
  auto& factory = LocalSetupFactory::Instance();
  // The name passed to Clone is not used when there is an original: the copy is called "Setup 1",
  // and amount and comment come along too.
  mvcSetupCostInterface* copy = factory.Clone(mvcSetupCostTypeEnum::LocalSetup, &written, CString(u"ignored"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), CString(u"Setup 1"));
  EXPECT_DOUBLE_EQ(copy->GetCost(), 7.5);
  EXPECT_EQ(copy->GetGroupName(), CString(u"note"));
  EXPECT_TRUE(factory.Destroy(copy));
}

}  // namespace configurationsetupcosttest
