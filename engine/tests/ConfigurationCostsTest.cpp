// The configuration's sums: bodies standing for identical bodies, setups, custom operations, weld
// features and markup; the cost at another quantity; the overrides; the weld setups; a body whose host
// body is not sound.
#include <functional>

#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "EngineFactories.h"

namespace configtest {

class ConfigurationCosts : public ConfigTest {
 protected:
  // A configuration of `count` test bodies (no active body), costing now.
  std::unique_ptr<ConfigurationData> Make(int count) {
    OpenPart(Blocks(count));
    part->hasCostingData = true;
    auto configuration = std::make_unique<ConfigurationData>(1, part.get());
    std::vector<const char16_t*> names = {u"A", u"B", u"C"};
    names.resize(count);
    configuration->SynchroniseBodies(HostBodies(names));
    return configuration;
  }
};

using ConfigurationData_Recalculate = ConfigurationCosts;

TEST_F(ConfigurationData_Recalculate, SumsTable) {
  struct Case {
    const char* what;
    int bodies;
    std::function<void(ConfigurationData&, ConfigurationCosts&)> arrange;
    double total, material, manufacturing, markup, operations;
  } cases[] = {
      {"no bodies: the setups and the type-0 markup on them stay, the operations' cost does not", 0,
       [](ConfigurationData& c, ConfigurationCosts&) {
         c.AddTemplateSetup(1);
         SetupCostList setups;
         c.GetTemplateSetups(setups);
         static_cast<RecordingSetup*>(setups.front())->cost = 12;
         auto* operation = CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Time, &c);
         static_cast<RecordingOperation*>(operation)->cost = 5;
         c.AddCustomOperation(operation);
         c.SetMarkUpApplied(true);
         c.SetMarkUpPercent(0.5);
       },
       18, 0, 0, 6, 0},
      {"a body standing for 3 adds 3 times its costs and its markup (each member carries its own)", 1,
       [](ConfigurationData& c, ConfigurationCosts&) {
         ConfigTestBody* body = NthBody(c, 0);
         body->bodyCount = 3;
         body->material = 10;
         body->manufacturing = 20;
         body->markup = 5;
         body->markupApplied = true;
         body->operations = 7;
       },
       // The configuration's own markup is off, so its markup reads 0 while the total holds the body's.
       105, 30, 60, 0, 7},
      {"markup type 1 of 0.2 on material 50 gives 10, the bodies' markups aside", 1,
       [](ConfigurationData& c, ConfigurationCosts&) {
         ConfigTestBody* body = NthBody(c, 0);
         body->material = 50;
         body->manufacturing = 30;
         body->markup = 8;
         body->markupApplied = true;
         c.SetMarkUpApplied(true);
         c.SetMarkUpType(1);
         c.SetMarkUpPercent(0.2);
       },
       90, 50, 30, 10, 0},
      {"markup type 0 of 0.1 on material and manufacturing, the bodies' markups aside", 1,
       [](ConfigurationData& c, ConfigurationCosts&) {
         ConfigTestBody* body = NthBody(c, 0);
         body->material = 50;
         body->manufacturing = 50;
         body->markup = 10;
         body->markupApplied = true;
         c.SetMarkUpApplied(true);
         c.SetMarkUpType(0);
         c.SetMarkUpPercent(0.1);
       },
       110, 50, 50, 10, 0},
      {"an excluded body adds only its operations cost", 2,
       [](ConfigurationData& c, ConfigurationCosts&) {
         ConfigTestBody* kept = NthBody(c, 0);
         kept->material = 10;
         ConfigTestBody* excluded = NthBody(c, 1);
         excluded->excluded = true;
         excluded->material = 100;
         excluded->manufacturing = 100;
         excluded->operations = 4;
       },
       10, 10, 0, 0, 4},
      {"a custom-cost body adds its imported cost per body, a casting body its mold cost", 2,
       [](ConfigurationData& c, ConfigurationCosts&) {
         ConfigTestBody* custom = NthBody(c, 0);
         custom->customCost = 99;
         custom->importedCost = 6;
         custom->bodyCount = 2;
         ConfigTestBody* casting = NthBody(c, 1);
         casting->costingKind = 5;
         casting->mold = 1.5;
         casting->bodyCount = 2;
       },
       15, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    auto configuration = Make(c.bodies);
    c.arrange(*configuration, *this);
    configuration->Recalculate(true);
    EXPECT_DOUBLE_EQ(configuration->GetTotalCost(false, nullptr), c.total) << c.what;
    EXPECT_DOUBLE_EQ(configuration->GetMaterialCost(), c.material) << c.what;
    EXPECT_DOUBLE_EQ(configuration->GetManufacturingCost(), c.manufacturing) << c.what;
    EXPECT_DOUBLE_EQ(configuration->GetMarkUpCost(), c.markup) << c.what;
    EXPECT_DOUBLE_EQ(configuration->GetOperationsCost(), c.operations) << c.what;
    EXPECT_DOUBLE_EQ(configuration->GetLastTotal(), c.total) << c.what;
    // The cost at the quantity the figures were made for is the total itself.
    EXPECT_DOUBLE_EQ(configuration->GetTotalCostForQuantity(configuration->GetTotalQuantity()), c.total) << c.what;
  }
}

using ConfigurationData_RollUpSums = ConfigurationCosts;

// What an assembly reads of a part configuration: the bodies priced by hand split into entered unit costs
// and overridden totals, so that together with the computed shares they make the part's total.
TEST_F(ConfigurationData_RollUpSums, GivenCostsSplitByKindAndAddUpToTheTotal) {
  auto configuration = Make(3);
  ConfigTestBody* computed = NthBody(*configuration, 0);
  computed->material = 10;
  computed->manufacturing = 20;
  ConfigTestBody* entered = NthBody(*configuration, 1);
  entered->customCost = 99;
  entered->importedCost = 6;
  entered->bodyCount = 2;
  ConfigTestBody* overridden = NthBody(*configuration, 2);
  overridden->customCost = 40;
  configuration->Recalculate(true);
  EXPECT_DOUBLE_EQ(configuration->GetEnteredUnitCostsSum(), 12);
  EXPECT_DOUBLE_EQ(configuration->GetOverriddenTotalsSum(), 40);
  EXPECT_DOUBLE_EQ(configuration->GetMaterialCost() + configuration->GetManufacturingCost() +
                       configuration->GetEnteredUnitCostsSum() + configuration->GetOverriddenTotalsSum(),
                   configuration->GetTotalCost(false, nullptr));
  // Every body's value counts, given or computed.
  EXPECT_DOUBLE_EQ(configuration->GetBodyValueSum(), 30 + 12 + 40);

  // Excluded bodies and bodies whose host body is gone add nothing to the two sums.
  entered->excluded = true;
  overridden->hostValid = false;
  overridden->customCost = -1;
  EXPECT_DOUBLE_EQ(configuration->GetEnteredUnitCostsSum(), 0);
  EXPECT_DOUBLE_EQ(configuration->GetOverriddenTotalsSum(), 0);
}

TEST_F(ConfigurationData_Recalculate, DeferredOrSuspendedLeavesTheFigures) {
  auto configuration = Make(1);
  NthBody(*configuration, 0)->material = 10;
  configuration->Recalculate(true);
  NthBody(*configuration, 0)->material = 20;
  part->costNow = false;
  const int before = part->costsChanged;
  configuration->Recalculate(true);
  EXPECT_EQ(configuration->GetTotalCost(false, nullptr), 10);
  EXPECT_EQ(part->costsChanged, before + 1) << "a deferring document is told the costs changed";
  part->costNow = true;
  configuration->SetRecalculationSuspended(true);
  configuration->Recalculate(true);
  EXPECT_EQ(configuration->GetTotalCost(false, nullptr), 10);
  configuration->SetRecalculationSuspended(false);
  configuration->Recalculate(true);
  EXPECT_EQ(configuration->GetTotalCost(false, nullptr), 20);
  EXPECT_EQ(configuration->GetPreviousTotal(), 10);
}

// A host body that is not sound counts 0 for now; the body keeps no stored 0, so once the host body is
// sound again it counts in full.
TEST_F(ConfigurationData_Recalculate, UnsoundHostBodyCostsNothingWithoutStoringIt) {
  auto configuration = Make(2);
  ConfigTestBody* sound = NthBody(*configuration, 0);
  ConfigTestBody* broken = NthBody(*configuration, 1);
  sound->material = 10;
  broken->material = 40;
  broken->hostValid = false;
  configuration->Recalculate(true);
  EXPECT_EQ(configuration->GetTotalCost(false, nullptr), 10);
  EXPECT_EQ(configuration->GetCustomCostSum(), 0);
  EXPECT_EQ(broken->GetCustomCost(), -1.0);
  EXPECT_FALSE(broken->Called("SetCustomCost 0.000000"));
  broken->hostValid = true;
  configuration->Recalculate(true);
  EXPECT_EQ(configuration->GetTotalCost(false, nullptr), 50);
}

using ConfigurationData_GetTotalCostForQuantity = ConfigurationCosts;

// Custom operation and weld setups are asked their cost at the quantity; a setup of any other class counts
// nothing there. The fillet weld's setup is priced from its row of the configuration's template: 30
// minutes at 40 + 20 an hour over the order, so 0.03 a part at 1,000 parts (a setup skipped there would
// count 0, one not asked again its own 6).
TEST_F(ConfigurationData_GetTotalCostForQuantity, AsksCustomAndWeldSetupsAndChangesNothing) {
  configtest::TemplateSpec spec;
  spec.path = TouchFile("welds.mrvctc");
  spec.info.version = 4;
  spec.info.units = 1;
  FilletBeadOperationInfo fillet;
  fillet.id = 3;
  fillet.weld_type = u"Fillet";
  fillet.machine_cost = 40;
  fillet.labor_cost = 20;
  fillet.operation_setup_time = 30;
  fillet.setup_distribution = 0;
  spec.filletRows.push_back(fillet);
  bridge.manager->templates[spec.path] = spec;
  auto configuration = Make(1);
  configuration->ApplyTemplate(spec.path, false, false);
  NthBody(*configuration, 0)->material = 100;
  auto* operation = static_cast<RecordingOperation*>(
      CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Time, configuration.get()));
  RecordingOperation bareOperation(5, configuration.get());
  RecordingCustomSetup perQuantity(11, u"setup", bareOperation);
  perQuantity.cost = 20;
  RecordingSetup otherClass(11, u"fixed");
  otherClass.cost = 4;
  operation->setups = {&perQuantity, &otherClass};
  configuration->AddCustomOperation(operation);
  configuration->SynchroniseWeldFeatures({{1, 1}});
  auto* weld = static_cast<RecordingWeld*>(configuration->GetWeldFeatures().front());
  weld->names = {u"Plate"};
  weld->owner = configuration.get();
  weld->rowId = 3;
  weld->cost = 8;
  auto weldSetup = std::make_unique<RecordingWeldSetup>(19, u"weld", *weld);
  weldSetup->cost = 6;
  weld->setup = std::move(weldSetup);
  configuration->SetMarkUpApplied(true);
  configuration->SetMarkUpType(0);
  configuration->SetMarkUpPercent(0.5);
  configuration->Recalculate(true);
  // 100 material + 8 weld + 30 setups, half of it markup.
  ASSERT_DOUBLE_EQ(configuration->GetTotalCost(false, nullptr), 207);
  // At 1,000 parts the setup of the other class counts nothing: (100 + 8 + 20 + 0.03) x 1.5.
  EXPECT_DOUBLE_EQ(configuration->GetTotalCostForQuantity(1000), 192.045);
  EXPECT_DOUBLE_EQ(configuration->GetTotalCost(false, nullptr), 207);
  EXPECT_DOUBLE_EQ(configuration->GetMarkUpCost(), 69);
  EXPECT_DOUBLE_EQ(configuration->GetLastTotal(), 207);
}

using ConfigurationData_SetCostOverride = ConfigurationCosts;

TEST_F(ConfigurationData_SetCostOverride, KindCopies) {
  struct Case {
    const char* what;
    double value;
    int32_t kind;
    bool kind3;
    double kind2;
  } cases[] = {
      {"kind 3 keeps a copy", 8, 3, true, -1},
      {"kind 2 keeps a copy and clears kind 3", 6, 2, false, 6},
      {"kind -1 with 0 clears both", 0, -1, false, -1},
      {"kind -1 above the threshold changes neither", 1, -1, false, 6},
  };
  OpenPart(Blocks(1));
  ConfigurationData configuration(1, part.get());
  for (const Case& c : cases) {
    configuration.SetCostOverride(c.value, c.kind);
    int32_t kind = 0;
    EXPECT_EQ(configuration.GetCostOverride(&kind), c.value) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(configuration.HasKind3CostOverride(), c.kind3) << c.what;
    EXPECT_EQ(configuration.GetKind2CostOverride(), c.kind2) << c.what;
    if (c.kind == -1 && c.value == 0) configuration.SetCostOverride(6, 2);  // for the next row
  }
}

using ConfigurationData_CollectWeldSetups = ConfigurationCosts;

TEST_F(ConfigurationData_CollectWeldSetups, EachFeatureSetupOnceUntilANameMatches) {
  OpenPart(Blocks(1));
  ConfigurationData configuration(1, part.get());
  configuration.SynchroniseWeldFeatures({{1, 1}, {1, 2}, {1, 3}});
  ASSERT_EQ(configuration.GetWeldFeatures().size(), 3u);
  auto it = configuration.GetWeldFeatures().begin();
  auto* twoNames = static_cast<RecordingWeld*>(*it++);
  auto* matched = static_cast<RecordingWeld*>(*it++);
  auto* noSetup = static_cast<RecordingWeld*>(*it);
  twoNames->names = {u"Plate", u"Rib"};
  auto* setupA = new RecordingSetup(19, u"weld A");
  twoNames->setup.reset(setupA);
  matched->names = {u"WELD a", u"Rib"};  // a setup of that name is already listed
  auto* setupB = new RecordingSetup(19, u"weld B");
  matched->setup.reset(setupB);
  noSetup->names = {u"Plate"};

  SetupCostList setups;
  configuration.CollectWeldSetups(setups);
  EXPECT_EQ(setups, (SetupCostList{twoNames->setup.get()}));

  // Counted once in the manufacturing cost too.
  setupA->cost = 7;
  setupB->cost = 100;
  configuration.Recalculate(true);
  EXPECT_EQ(configuration.GetManufacturingCost(), 0) << "without bodies nothing stays in manufacturing";
  configuration.SynchroniseBodies(HostBodies({u"A"}));
  configuration.Recalculate(true);
  EXPECT_EQ(configuration.GetManufacturingCost(), 7);
}

TEST_F(ConfigurationData_CollectWeldSetups, SynchroniseWeldFeaturesFollowsTheCollectedRecords) {
  OpenPart(Blocks(1));
  ConfigurationData configuration(1, part.get());
  configuration.SynchroniseWeldFeatures({{1, 1}, {1, 2}, {0, 3}});
  ASSERT_EQ(configuration.GetWeldFeatures().size(), 2u) << "kind 0 has no class";
  WeldFeatureInterface* kept = configuration.GetWeldFeatures().front();
  static_cast<RecordingWeld*>(configuration.GetWeldFeatures().back())->stillValid = false;
  FactoryLog().clear();
  configuration.SynchroniseWeldFeatures({{1, 1}, {1, 2}, {1, 4}});
  EXPECT_EQ(FactoryLog(), (std::vector<std::string>{"destroy weld", "create weld 4"}));
  EXPECT_EQ(configuration.GetWeldFeatures().front(), kept);
}

// A scan that finds every listed bead already a feature creates, destroys and reorders nothing: each
// feature is refreshed once, in place; one whose bead is gone is destroyed and the others keep their order.
// Two features of one id both stay, and the first answers for a bead listed twice.
TEST_F(ConfigurationData_CollectWeldSetups, SynchroniseWeldFeaturesAgainKeepsEveryFeatureInItsPlace) {
  struct Case {
    const char* what;
    std::vector<ConfigurationData::WeldRecord> records;
    bool twin;    // the first bead's feature made twice, as a stored record may bring it
    size_t gone;  // the listed bead whose feature no longer refreshes, or records.size()
    std::vector<int> refreshes;  // of the features kept, in their order
    std::vector<std::string> log;
  } cases[] = {
      {"ascending ids", {{1, 1}, {1, 2}, {1, 3}}, false, 3, {2, 2, 2}, {}},
      {"ids in another order", {{1, 30}, {1, 1}, {1, 2}}, false, 3, {2, 2, 2}, {}},
      {"a bead gone", {{1, 2}, {1, 9}, {1, 4}}, false, 1, {2, 2}, {"destroy weld"}},
      {"one id twice", {{1, 7}, {1, 7}}, true, 2, {3, 0}, {}},
  };
  OpenPart(Blocks(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigurationData configuration(1, part.get());
    WeldFeatureList& features = configuration.GetWeldFeatures();
    if (c.twin) {
      configuration.SynchroniseWeldFeatures({c.records.front()});
      features.push_back(WeldFeatureFactory::Instance().Create(WeldFeatureTypeEnum(1), &configuration,
                                                               c.records.front().hostFeatureId));
    } else {
      configuration.SynchroniseWeldFeatures(c.records);
    }
    std::vector<WeldFeatureInterface*> kept(features.begin(), features.end());
    ASSERT_EQ(kept.size(), c.records.size());
    if (c.gone < kept.size()) {
      static_cast<RecordingWeld*>(kept[c.gone])->stillValid = false;
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(c.gone));
    }
    FactoryLog().clear();
    configuration.SynchroniseWeldFeatures(c.records);
    EXPECT_EQ(FactoryLog(), c.log);
    EXPECT_EQ(std::vector<WeldFeatureInterface*>(features.begin(), features.end()), kept);
    std::vector<int> refreshes;
    for (WeldFeatureInterface* feature : kept) refreshes.push_back(static_cast<RecordingWeld*>(feature)->refreshes);
    EXPECT_EQ(refreshes, c.refreshes);
  }
}

}  // namespace configtest
