// The weld beads of an assembly: the weld feature list kept in step with the beads of the assembly's
// weld pass (new, kept, gone, id 0 never matching), the distinct weld setups (a shared setup paid once,
// also by a feature with several keys), and on the stand-in host an assembly whose beads are found,
// priced from the rows of its multibody template with one shared setup, and saved and read back.
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyBaseline.h"
#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "AssemblyWeldBeads.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakePartDocument.h"
#include "HostModelTestFixture.h"
#include "TestPartAddin.h"
#include "WeldFeatureInterface.h"
#include "WeldmentPrj.h"
#include "WeldTemplateTestSupport.h"
#include "WeldmentTemplateInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"
#include "host/TestModelBuilder.h"

namespace assembly_weld_beads_test {

using Weldment::WeldFeatureInterface;
using Weldment::WeldFeatureTypeEnum;
using BeadListing = WeldFeatureManagerInterface::BeadListing;

// A setup known by its name and cost.
class NamedSetup : public Weldment::mvcSetupCostInterface {
 public:
  NamedSetup(const char16_t* text, double value) : name(text), cost(value) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvcSetupCostTypeEnum GetType() const override { return Weldment::mvcSetupCostTypeEnum::WeldSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double) override {}
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return cost; }
  void Select(bool, bool) override {}
  bool Update() override { return false; }
  void SetName(const CString&) override {}
  CString GetCostText() const override { return CString(); }
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return CString(); }
  void SetGroupName(const CString&) override {}
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }
  CString name;
  double cost;
};

// A weld feature the factory makes for both kinds in the list tests: it binds to its bead unless its id is
// in `unbindable`, and counts the live ones.
class CountedWeldFeature : public WeldFeatureInterface {
 public:
  CountedWeldFeature(int32_t kind, long id) : kind(kind), id(id), serial(++serials) { ++live; }
  ~CountedWeldFeature() override { --live; }
  int32_t GetKind() override { return kind; }
  long GetHostFeatureId() override { return id; }
  bool Refresh() override {
    ++refreshes;
    return unbindable.count(id) == 0;
  }
  std::vector<CString> GetEntityNames() override { return keys; }
  Weldment::mvcSetupCostInterface* GetSetupCost() override { return setup.get(); }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }

  int32_t kind;
  long id;
  int serial;  // told apart by this, not by address: a new feature may take a destroyed one's place
  int refreshes = 0;
  std::vector<CString> keys;
  std::unique_ptr<NamedSetup> setup;
  static int live;
  static int made;
  static int serials;
  static std::set<long> unbindable;
};
int CountedWeldFeature::serials = 0;
int CountedWeldFeature::live = 0;
int CountedWeldFeature::made = 0;
std::set<long> CountedWeldFeature::unbindable;

template <int Kind>
WeldFeatureInterface* AwbtMake(Weldment::CostEntityInterface*, long id) {
  ++CountedWeldFeature::made;
  return new CountedWeldFeature(Kind, id);
}
void AwbtDestroy(WeldFeatureInterface* feature) { delete feature; }

// The factory's two kinds replaced for a test and put back afterwards.
class WeldFactoryScope {
 public:
  explicit WeldFactoryScope(bool counted) {
    for (WeldFeatureTypeEnum kind : {WeldFeatureTypeEnum::CosmeticWeld, WeldFeatureTypeEnum::FilletBead}) {
      Weldment::WeldFeatureFactory::Entry entry = Weldment::WeldFeatureFactoryEntry(kind);
      if (counted) {
        entry.create = kind == WeldFeatureTypeEnum::CosmeticWeld ? &AwbtMake<0> : &AwbtMake<1>;
        entry.destroy = &AwbtDestroy;
        entry.createFrom = nullptr;
      }
      m_previous.emplace_back(kind, Weldment::WeldFeatureFactory::Instance().Exchange(kind, entry));
    }
  }
  ~WeldFactoryScope() {
    for (auto& [kind, entry] : m_previous) Weldment::WeldFeatureFactory::Instance().Exchange(kind, entry);
  }
  WeldFactoryScope(const WeldFactoryScope&) = delete;
  WeldFactoryScope& operator=(const WeldFactoryScope&) = delete;

 private:
  std::vector<std::pair<WeldFeatureTypeEnum, Weldment::WeldFeatureFactory::Entry>> m_previous;
};

std::vector<long> IdsOf(const std::list<WeldFeatureInterface*>& features) {
  std::vector<long> ids;
  for (WeldFeatureInterface* feature : features) ids.push_back(feature->GetHostFeatureId());
  return ids;
}

void DestroyAll(std::list<WeldFeatureInterface*>& features) {
  for (WeldFeatureInterface* feature : features) delete feature;
  features.clear();
}

TEST(SynchronizeWeldFeatureList, FeaturesFollowTheBeadsByIdAndIdZeroNeverMatches) {
  WeldFactoryScope counted(true);
  using KindAndId = std::pair<int32_t, long>;
  struct Case {
    const char* shows;
    std::vector<long> before;  // cosmetic features already kept
    std::vector<BeadListing> beads;
    std::vector<KindAndId> after;
    int made;  // features the factory made
    int kept;  // features of `before` still in the list
  };
  const Case cases[] = {
      {"new beads get features of their kind, in bead order", {}, {{0, 5}, {1, 7}}, {{0, 5}, {1, 7}}, 2, 0},
      {"kept features stay, in list order", {5, 7}, {{0, 7}, {0, 5}}, {{0, 5}, {0, 7}}, 0, 2},
      {"a feature whose bead is gone goes", {5, 7}, {{0, 7}}, {{0, 7}}, 0, 1},
      {"new beads follow the kept features", {5}, {{1, 9}, {0, 5}}, {{0, 5}, {1, 9}}, 1, 1},
      {"a feature of id 0 never matches", {0}, {}, {}, 0, 0},
      {"a feature of id 0 is replaced for a bead of id 0", {0}, {{1, 0}}, {{1, 0}}, 1, 0},
      {"every bead of id 0 gets a feature", {}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, 2, 0},
      {"a bead listed twice has one feature", {}, {{0, 5}, {0, 5}}, {{0, 5}}, 1, 0},
      {"a bead of an unknown kind gets none", {}, {{7, 5}}, {}, 0, 0},
      {"a kept feature that cannot bind goes", {5, 13}, {{0, 5}, {0, 13}}, {{0, 5}}, 0, 1},
      {"a new feature that cannot bind is not kept", {}, {{0, 13}}, {}, 1, 0},
  };
  CountedWeldFeature::unbindable = {13};
  for (const Case& c : cases) {
    std::list<WeldFeatureInterface*> features;
    for (long id : c.before) features.push_back(new CountedWeldFeature(0, id));
    std::set<int> original;
    for (WeldFeatureInterface* feature : features) original.insert(static_cast<CountedWeldFeature*>(feature)->serial);
    CountedWeldFeature::made = 0;
    Weldment::SynchronizeWeldFeatureList(features, c.beads, nullptr);
    std::vector<KindAndId> after;
    int kept = 0;
    for (WeldFeatureInterface* feature : features) {
      ASSERT_NE(feature, nullptr) << c.shows;
      after.emplace_back(feature->GetKind(), feature->GetHostFeatureId());
      kept += static_cast<int>(original.count(static_cast<CountedWeldFeature*>(feature)->serial));
      // Every feature left was refreshed for its bead, new or kept.
      EXPECT_GE(static_cast<CountedWeldFeature*>(feature)->refreshes, 1) << c.shows;
    }
    EXPECT_EQ(after, c.after) << c.shows;
    EXPECT_EQ(CountedWeldFeature::made, c.made) << c.shows;
    EXPECT_EQ(kept, c.kept) << c.shows;
    EXPECT_EQ(CountedWeldFeature::live, static_cast<int>(features.size())) << c.shows << ": nothing leaks";
    DestroyAll(features);
  }
  CountedWeldFeature::unbindable.clear();
}

TEST(SynchronizeWeldFeatureList, RunningTwiceWithoutHostChangesKeepsTheSameFeatures) {
  WeldFactoryScope counted(true);
  std::list<WeldFeatureInterface*> features;
  const std::vector<BeadListing> beads = {{0, 3}, {1, 4}, {0, 8}};
  Weldment::SynchronizeWeldFeatureList(features, beads, nullptr);
  const std::list<WeldFeatureInterface*> first = features;
  CountedWeldFeature::made = 0;
  Weldment::SynchronizeWeldFeatureList(features, beads, nullptr);
  EXPECT_EQ(features, first);
  EXPECT_EQ(CountedWeldFeature::made, 0);
  DestroyAll(features);
}

TEST(CollectDistinctWeldSetups, ASharedSetupIsPaidOnceWhateverItsKeys) {
  struct Feature {
    std::vector<CString> keys;
    const char16_t* setupName;  // null: no setup
    double cost;
  };
  struct Case {
    const char* shows;
    std::vector<const char16_t*> already;  // in the caller's list before
    std::vector<Feature> features;
    std::vector<std::string> setups;       // names in the list after
    double cost;
  };
  const Case cases[] = {
      {"two beads of one setup pay it once", {},
       {{{u"MIG (4 mm)"}, u"MIG (4 mm)", 0.3}, {{u"mig (4 MM)"}, u"mig (4 MM)", 0.3}}, {"MIG (4 mm)"}, 0.3},
      {"a feature with several keys pays its setup once", {},
       {{{u"MIG (4 mm)", u"MIG (6 mm)", u"TIG"}, u"MIG (4 mm)", 0.3}}, {"MIG (4 mm)"}, 0.3},
      {"two different setups are both paid", {},
       {{{u"MIG (4 mm)"}, u"MIG (4 mm)", 0.3}, {{u"Fillet weld"}, u"Fillet weld", 0.5}},
       {"MIG (4 mm)", "Fillet weld"}, 0.8},
      {"a setup the caller holds is not added again", {u"Fillet weld"},
       {{{u"fillet weld"}, u"Fillet weld", 0.5}}, {"Fillet weld"}, 0.0},
      {"a feature without a setup adds none", {}, {{{u"MIG (4 mm)"}, nullptr, 0.0}}, {}, 0.0},
      {"a feature without keys adds none", {}, {{{}, u"MIG (4 mm)", 0.3}}, {}, 0.0},
  };
  for (const Case& c : cases) {
    std::list<WeldFeatureInterface*> features;
    for (const Feature& f : c.features) {
      auto* feature = new CountedWeldFeature(0, 1);
      feature->keys = f.keys;
      if (f.setupName) feature->setup = std::make_unique<NamedSetup>(f.setupName, f.cost);
      features.push_back(feature);
    }
    std::vector<std::unique_ptr<NamedSetup>> held;
    std::list<Weldment::mvcSetupCostInterface*> setups;
    for (const char16_t* name : c.already) {
      held.push_back(std::make_unique<NamedSetup>(name, 0.5));
      setups.push_back(held.back().get());
    }
    Weldment::CollectDistinctWeldSetups(features, setups);
    std::vector<std::string> names;
    for (Weldment::mvcSetupCostInterface* setup : setups) names.push_back(setup->GetName().ToUtf8());
    EXPECT_EQ(names, c.setups) << c.shows;
    std::list<Weldment::mvcSetupCostInterface*> added(std::next(setups.begin(), static_cast<long>(c.already.size())),
                                                      setups.end());
    EXPECT_NEAR(Weldment::SumWeldSetupCosts(added), c.cost, 1e-12) << c.shows;
    DestroyAll(features);
  }
}

// ---- on the stand-in host ----

using Bytes = std::vector<uint8_t>;

Bytes AwbtRecordOf(Weldment::AssemblyConfigurationData& configuration) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << 17;
    configuration.Write(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

void AwbtReadRecord(Weldment::AssemblyConfigurationData& configuration, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  configuration.Read(reader);
}

// The record of an empty configuration carrying the template bytes as its embedded template.
Bytes AwbtRecordWithTemplate(const Bytes& templateBytes) {
  Weldment::AssemblyConfigurationData blank(1, nullptr);
  const Bytes plain = AwbtRecordOf(blank);
  // The version and an empty name numbering (flag and count) come before the byte count.
  const size_t at = 4 + 1 + 4;
  Bytes changed(plain.begin(), plain.begin() + static_cast<long>(at));
  const auto count = static_cast<int32_t>(templateBytes.size());
  const auto* raw = reinterpret_cast<const uint8_t*>(&count);
  changed.insert(changed.end(), raw, raw + 4);
  changed.insert(changed.end(), templateBytes.begin(), templateBytes.end());
  changed.insert(changed.end(), plain.begin() + static_cast<long>(at + 4), plain.end());
  return changed;
}

class AssemblyWeldBeads : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    env = std::make_unique<recordtest::ConfigEnvironment>();
    env->bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&env->bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  void TearDown() override {
    if (sink) project->RemoveDocument(sink);
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    env.reset();
    HostModelTest::TearDown();
  }

  // Weld method "MIG" (40 + 20 an hour, 30 minutes over the lot) and its 4 mm "Fillet" bead at 2.50 a
  // millimetre; the document's copy keeps the bead row.
  Bytes MakeTemplateCopy() {
    std::unique_ptr<TemplateInterface> created = env->bridge.manager->CreateTemplate(2);
    auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
    if (!weldment) return {};
    const Weldment::WeldmentBeadInfo bead = weldtest::AddMigFilletRows(*weldment);
    Weldment::WeldmentUsedData used;
    used.weld_bead_ids = {bead.id};
    return weldment->ExportUsedDataToBuffer(used);
  }

  // A frame of two members joined by two 4 mm fillet beads of 65 and 40 mm, placed in the assembly.
  void OpenWeldedAssembly(bool withMassSensor = false) {
    host::TestModelBuilder builder;
    if (withMassSensor) builder.Feature("Mass", "Sensor").SensorType(7);
    builder.Block("Post", {0, 0, 0}, {0.04, 0.04, 0.8}).Block("Rail", {0.04, 0, 0.76}, {0.6, 0.04, 0.8});
    builder.WeldBead("Bead1", 0.065, 0.004, {"Post", "Rail"}).WeldSymbol(2, "Fillet");
    firstBead = builder.LastTreeId();
    builder.WeldBead("Bead2", 0.040, 0.004, {"Post", "Rail"}).WeldSymbol(2, "Fillet");
    secondBead = builder.LastTreeId();
    Morvhost::ModelDescription description = builder.Part();
    description.type = 2;
    description.path = u"/virtual/frame.mrvasm";
    Open(std::move(description));
    sink = addin->AddAssembly(model);
  }

  // The assembly's wrapper with the configuration read from a record carrying the template.
  Weldment::AssemblyConfigurationData* MakeAssembly(const Bytes& record) {
    assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
    project->AddDocument(sink, assembly);
    auto owned = std::make_unique<Weldment::AssemblyConfigurationData>(1, assembly);
    Weldment::AssemblyConfigurationData* configuration = owned.get();
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    assembly->GetConfigurationManager().SetCurrent(1);
    AwbtReadRecord(*configuration, record);
    return configuration;
  }

  std::unique_ptr<recordtest::ConfigEnvironment> env;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  parttest::TestAssemblySink* sink = nullptr;
  Weldment::AssemblyDoc* assembly = nullptr;
  long firstBead = 0, secondBead = 0;
};

// 105 mm of bead at 2.50 = 262.50; the one MIG setup, 30 minutes at 60 an hour over the lot of 100: 0.30.
// The host's costing sensors read the assembly's costs: a recalculation after the model changed brings
// them up to date, once; one without a change leaves them.
TEST_F(AssemblyWeldBeads, ARecalculationAfterAModelChangeUpdatesTheCostingSensorsOnce) {
  WeldFactoryScope real(false);
  OpenWeldedAssembly(true);
  Weldment::AssemblyConfigurationData* configuration = MakeAssembly(AwbtRecordWithTemplate(MakeTemplateCopy()));
  auto sensorUpdates = [&] {
    const auto& calls = document->Modes().calls;
    return std::count(calls.begin(), calls.end(), std::string("UpdateSensor Mass"));
  };
  configuration->Recalculate(int32_t{1});
  EXPECT_EQ(sensorUpdates(), 0);
  assembly->Update();
  configuration->Recalculate(int32_t{1});
  EXPECT_EQ(sensorUpdates(), 1);
  configuration->Recalculate(int32_t{1});
  EXPECT_EQ(sensorUpdates(), 1);
}

// Reset, every configuration lets go of what it derived from the host: the beads' features.
TEST_F(AssemblyWeldBeads, ResetConfigurationsDropsTheDerivedFeatures) {
  WeldFactoryScope real(false);
  OpenWeldedAssembly();
  Weldment::AssemblyConfigurationData* configuration = MakeAssembly(AwbtRecordWithTemplate(MakeTemplateCopy()));
  assembly->RefreshWeldFeatures();
  ASSERT_EQ(configuration->GetWeldFeatures().size(), 2u);
  assembly->ResetConfigurations();
  EXPECT_TRUE(configuration->GetWeldFeatures().empty());
}

TEST_F(AssemblyWeldBeads, BeadsArePricedFromTheTemplateRowWithTheirSharedSetupOnce) {
  WeldFactoryScope real(false);
  const Bytes copy = MakeTemplateCopy();
  ASSERT_FALSE(copy.empty());
  OpenWeldedAssembly();
  Weldment::AssemblyConfigurationData* configuration = MakeAssembly(AwbtRecordWithTemplate(copy));
  ASSERT_TRUE(configuration->GetCostingTemplate());
  configuration->SetTotalQuantity(100);
  configuration->SetLotSize(100);

  assembly->RefreshWeldFeatures();
  ASSERT_EQ(IdsOf(configuration->GetWeldFeatures()), (std::vector<long>{firstBead, secondBead}));
  const std::list<WeldFeatureInterface*> first = configuration->GetWeldFeatures();
  configuration->Recalculate(int32_t{1});
  EXPECT_NEAR(configuration->GetWeldFeaturesCost(), 262.5, 1e-9);
  EXPECT_NEAR(configuration->GetDistinctWeldSetupsCost(), 0.3, 1e-9);
  {
    // The trees list the shared setup once as well.
    std::list<Weldment::mvcSetupCostInterface*> setups;
    static_cast<Weldment::AssemblyConfigInterface*>(configuration)->GetWeldSetupCosts(setups);
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_NEAR(setups.front()->GetCost(), 0.3, 1e-9);
  }
  EXPECT_NEAR(configuration->GetTotalCost(), 262.8, 1e-9);
  EXPECT_NEAR(configuration->GetOperationsCost(), 262.8, 1e-9);
  EXPECT_NEAR(assembly->GetOperationsCost(0), 262.8, 1e-9);
  // At the current quantity the what-if total is the total itself.
  EXPECT_NEAR(configuration->GetTotalCostForQuantity(100), 262.8, 1e-9);
  // The baseline lists the shared setup as the total counts it: one row.
  {
    const Weldment::AssemblyBaseline baseline(configuration, nullptr);
    ASSERT_EQ(baseline.GetSetupRows().size(), 1u);
    EXPECT_NEAR(baseline.GetSetupRows()[0].value, 0.3, 1e-9);
  }

  // Recosted without host changes: the same features.
  assembly->RecostCurrentConfiguration();
  EXPECT_EQ(configuration->GetWeldFeatures(), first);
  EXPECT_NEAR(configuration->GetTotalCost(), 262.8, 1e-9);

  // Saved and read back: two cosmetic welds of the stored ids, priced the same.
  {
    Weldment::AssemblyConfigurationData reread(1, assembly);
    AwbtReadRecord(reread, AwbtRecordOf(*configuration));
    ASSERT_EQ(IdsOf(reread.GetWeldFeatures()), (std::vector<long>{firstBead, secondBead}));
    for (WeldFeatureInterface* feature : reread.GetWeldFeatures()) EXPECT_EQ(feature->GetKind(), 0);
    reread.Recalculate(int32_t{1});
    EXPECT_NEAR(reread.GetTotalCost(), 262.8, 1e-9);
  }
  project->RemoveDocument(sink);
  sink = nullptr;
}

// Without a pass the features stay as they are; the assembly's own pass lists the beads of its features.
TEST_F(AssemblyWeldBeads, WithoutAPassTheFeaturesStayAndTheAssemblysPassListsItsBeads) {
  WeldFactoryScope counted(true);
  OpenWeldedAssembly();
  Weldment::AssemblyConfigurationData blank(1, nullptr);
  Weldment::AssemblyConfigurationData* configuration = MakeAssembly(AwbtRecordOf(blank));
  configuration->GetWeldFeatures().push_back(new CountedWeldFeature(0, 99));
  configuration->SynchronizeWeldFeatures(nullptr);
  EXPECT_EQ(IdsOf(configuration->GetWeldFeatures()), std::vector<long>{99});
  // The assembly's own pass lists its two beads: the stray feature goes, two come.
  configuration->SynchronizeWeldFeatures(assembly->GetWeldBeadPass());
  EXPECT_EQ(IdsOf(configuration->GetWeldFeatures()), (std::vector<long>{firstBead, secondBead}));

  // A feature is its host bead's by id; id 0 is nobody's.
  WeldFeatureInterface* first = configuration->GetWeldFeatures().front();
  EXPECT_TRUE(Weldment::IsSameHostFeature(first, Feature(firstBead)));
  EXPECT_FALSE(Weldment::IsSameHostFeature(first, Feature(secondBead)));
  EXPECT_FALSE(Weldment::IsSameHostFeature(first, nullptr));
  CountedWeldFeature none(0, 0);
  EXPECT_FALSE(Weldment::IsSameHostFeature(&none, Feature(firstBead)));
  EXPECT_FALSE(Weldment::IsSameHostFeatureId(firstBead, model));
  project->RemoveDocument(sink);
  sink = nullptr;
}

}  // namespace assembly_weld_beads_test
