// The part configuration: construction for a document, the deep copy and Reset through the factories,
// keeping the bodies in step with the host, replacing bodies, the body-name filter, the costs and the
// multibody template.
#include <algorithm>

#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "EngineFactories.h"

namespace configtest {
namespace {

// Matches a whole log entry, not a part of one, and says nothing about its place, so it suits
// checks where only the fact of a call matters. Tests that care about order compare the whole log
// instead.
bool Contains(const std::vector<std::string>& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

}  // namespace

using ConfigurationData_ = ConfigTest;

// The constructor itself picks the default template, from the part's body count, its component
// flag and whether it has costing data. Two host bodies give the multibody defaults and a
// component gives the assembly ones. A plain single-body part gets no template and stays at 100
// and 100, and so does a multibody part that already has costing data.
TEST_F(ConfigurationData_, DefaultTemplateOnlyForMultibodyPartsAndComponentsWithoutData) {
  const CString multibody = TouchFile("multibody.mrvctc");
  const CString assembly = TouchFile("assembly.mrvctc");
  for (const CString& path : {multibody, assembly}) {
    TemplateSpec spec;
    spec.path = path;
    spec.info.version = 4;
    spec.info.units = 1;
    // The fake manager finds a template by its path, so both must be registered before a
    // configuration that needs one is constructed.
    bridge.manager->templates[path] = spec;
  }
  // The quantities 250 and 25, 40 and 4 differ from each other and from the 100 and 100 seen
  // without a template, so defaults taken from the wrong group show up in the comparison.
  Defaults()->SetMultiBodyTemplate(multibody);
  Defaults()->SetTotalNumberOfPartsForMultibody(250);
  Defaults()->SetLotSizeForMultibody(25);
  Defaults()->SetAssemblyTemplate(assembly);
  Defaults()->SetTotalNumberOfAssemblies(40);
  Defaults()->SetLotSizeForAssembly(4);
  struct Case {
    const char* what;
    int hostBodies;
    bool component, hasData;
    CString templatePath;
    int quantity, lotSize;
  } cases[] = {
      {"multibody part", 2, false, false, multibody, 250, 25},
      {"single-body part", 1, false, false, CString(), 100, 100},
      {"single-body component", 1, true, false, assembly, 40, 4},
      {"multibody part with costing data", 2, false, true, CString(), 100, 100},
  };
  // Each case opens a part of its own because the body count comes from the model. The two flags
  // must be set before the configuration is built, since the choice is made in its constructor.
  for (const Case& c : cases) {
    OpenPart(Blocks(c.hostBodies));
    part->component = c.component;
    part->hasCostingData = c.hasData;
    ConfigurationData configuration(1, part.get());
    EXPECT_EQ(configuration.GetTemplatePath(), c.templatePath) << c.what;
    // The loaded template and its path go together: either both are there or neither is.
    EXPECT_EQ(configuration.GetWeldmentTemplate() != nullptr, !c.templatePath.IsEmpty()) << c.what;
    EXPECT_EQ(configuration.GetTotalQuantity(), c.quantity) << c.what;
    EXPECT_EQ(configuration.GetLotSize(), c.lotSize) << c.what;
    // Construction lists no bodies, even for a part with two host bodies; they come with
    // SynchroniseBodies.
    EXPECT_TRUE(configuration.GetBodies().empty()) << c.what;
  }
}

// The constructor with an id makes a full copy, each owned object made anew by its factory. The
// one without an id takes over only the plain settings. The source is therefore given at least one
// object of each owned sort before it is copied both ways.
TEST_F(ConfigurationData_, DeepCopyMakesEveryOwnedObjectAgainThroughItsFactory) {
  OpenPart(Blocks(2));
  part->hasCostingData = true;
  ConfigurationData source(1, part.get());
  source.SynchroniseBodies(HostBodies({u"A", u"B"}));
  ASSERT_EQ(source.GetBodies().size(), 2u);
  // The last body gets a cost of its own, so the test can see that this choice reaches its copy.
  ConfigTestBody* custom = AsTest(source.GetBodies().back());
  custom->UseCustomCost();
  custom->customCost = 12;
  source.AddCustomOperation(CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Time, &source));
  source.AddTemplateSetup(3);
  source.AddLocalSetup();
  source.AddLocalSetup();
  // The second number of the pair is the one that comes back in the log, as "copy weld 77".
  source.SynchroniseWeldFeatures({{1, 77}});
  source.SetTotalQuantity(30);
  source.SetMarkUpApplied(true);
  source.SetCostOverride(5, 3);
  // Building the source has filled the log too; clearing it leaves just the entries made by the
  // copying.
  FactoryLog().clear();

  ConfigurationData copy(source, part.get(), 9);
  EXPECT_EQ(copy.GetId(), 9);
  // The order counts here: weld features first, then custom operations, template setups and local
  // setups, with one entry for each of the two local setups. Bodies don't appear in this log and
  // are checked through copiedFrom below.
  EXPECT_EQ(FactoryLog(), (std::vector<std::string>{"copy weld 77", "copy operation", "copy template setup",
                                                     "copy local setup ''", "copy local setup ''"}));
  ASSERT_EQ(copy.GetBodies().size(), 2u);
  ConfigTestBody* copied = AsTest(copy.GetBodies().back());
  EXPECT_EQ(copied->copiedFrom, custom);
  EXPECT_EQ(copied->GetClassKind(), 1);
  EXPECT_EQ(copied->GetBodyType(), 2);
  EXPECT_TRUE(copied->Called("UseCustomCost"));
  // The copied body must point at the new configuration. Were it still tied to the source, it
  // would go on working with an object that may be gone before it.
  EXPECT_EQ(copied->configuration, &copy);
  EXPECT_EQ(copy.GetActiveBody(), nullptr);
  EXPECT_EQ(copy.GetPicture(), nullptr);
  EXPECT_EQ(copy.GetTotalQuantity(), 30);
  EXPECT_TRUE(copy.IsMarkUpApplied());
  EXPECT_TRUE(copy.HasKind3CostOverride());
  // The setup names start again: the copy's first local setup is numbered 1, the source's third 3.
  EXPECT_EQ(copy.AddLocalSetup()->GetName(), CString(u" 1"));
  EXPECT_EQ(source.AddLocalSetup()->GetName(), CString(u" 3"));

  // This copy keeps the source's id 1 and its quantity of 30 but starts with empty lists, so
  // nothing is owned by both configurations.
  ConfigurationData plain(source, part.get());
  EXPECT_EQ(plain.GetId(), 1);
  EXPECT_TRUE(plain.GetBodies().empty());
  EXPECT_TRUE(plain.GetCustomOperations().empty());
  EXPECT_TRUE(plain.GetWeldFeatures().empty());
  EXPECT_EQ(plain.GetTotalQuantity(), 30);
}

// Reset gives bodies, weld features and setups back through their factories, while custom
// operations stay listed and alive.
TEST_F(ConfigurationData_, ResetDestroysThroughTheFactoriesAndKeepsCustomOperations) {
  OpenPart(Blocks(2));
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  configuration.SynchroniseBodies(HostBodies({u"A", u"B"}));
  configuration.AddCustomOperation(
      CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Time, &configuration));
  configuration.AddTemplateSetup(1);
  configuration.AddLocalSetup();
  configuration.SynchroniseWeldFeatures({{1, 5}});
  // The pointers are taken before Reset because the list is empty afterwards. From then on they
  // are compared as addresses and not followed.
  std::vector<ConfigTestBody*> bodies;
  for (BodyInterface* body : configuration.GetBodies()) bodies.push_back(AsTest(body));
  FactoryLog().clear();

  configuration.Reset();
  // The log has no entry for the custom operation, which is the proof that Reset passed it over.
  // Weld features go before the setups.
  EXPECT_EQ(FactoryLog(), (std::vector<std::string>{"destroy weld", "destroy template setup", "destroy local setup"}));
  EXPECT_EQ(DestroyedTestBodies(), bodies);
  EXPECT_TRUE(configuration.GetBodies().empty());
  EXPECT_EQ(configuration.GetCustomOperations().size(), 1u);
  // Without its operations helper the custom operation sums answer nothing.
  EXPECT_EQ(configuration.GetCustomOperationsCost(), 0.0);
  // Since Reset leaves the operation in place, it is destroyed by an explicit call before the
  // configuration goes out of scope.
  configuration.DestroyCustomOperations();
}

// SynchroniseBodies compares the listed bodies with the host's current ones: a match keeps its
// object, and a body without a match is destroyed. If that was the active body, the activation is
// dropped as well.
TEST_F(ConfigurationData_, SynchroniseKeepsBodiesOfTheSameHostBodiesAndRemovesTheRest) {
  OpenPart(Blocks(3));
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  // Activation is asked of the part but read from the configuration, so the two have to be tied
  // together before ActivateBody is called.
  part->configuration = &configuration;
  configuration.SynchroniseBodies(HostBodies({u"A", u"B", u"C"}));
  ASSERT_EQ(configuration.GetBodies().size(), 3u);
  // A snapshot of the pointers, because the configuration's own list changes with later calls.
  const std::vector<BodyInterface*> first(configuration.GetBodies().begin(), configuration.GetBodies().end());
  part->ActivateBody(first[1], true);
  ASSERT_EQ(configuration.GetActiveBody(), first[1]);

  // New proxies of the same host bodies: the host says they are the same, so nothing changes.
  configuration.SynchroniseBodies(HostBodies({u"C", u"A", u"B"}));
  // The comparison covers identity and order: the list stays A, B, C although the host now gives
  // C, A, B.
  EXPECT_EQ(std::vector<BodyInterface*>(configuration.GetBodies().begin(), configuration.GetBodies().end()), first);
  EXPECT_TRUE(DestroyedTestBodies().empty());

  // B is the body activated above, so removing it also tests what happens to the active body.
  ConfigTestBody* b = AsTest(first[1]);
  configuration.SynchroniseBodies(HostBodies({u"A", u"C"}));
  EXPECT_EQ(DestroyedTestBodies(), std::vector<ConfigTestBody*>{b});
  EXPECT_EQ(configuration.GetActiveBody(), nullptr);
  // The part is told as well, through a call that activates nothing, so it doesn't hold on to the
  // destroyed body.
  EXPECT_TRUE(Contains(part->calls, "ActivateBody none 1"));

  // An empty host list is valid input and removes the two bodies left, which with B makes three
  // destroyed.
  configuration.SynchroniseBodies({});
  EXPECT_TRUE(configuration.GetBodies().empty());
  EXPECT_EQ(DestroyedTestBodies().size(), 3u);
  EXPECT_EQ(configuration.GetActiveBody(), nullptr);
}

// A factory may return null for a host body. Such a result must be left out of the list, since the
// other methods go through it and use each entry.
TEST_F(ConfigurationData_, SynchroniseNeverListsANullBody) {
  host::TestModelBuilder builder;
  builder.Block("Sheet", {0, 0, 0}, {0.1, 0.1, 0.002}).Kind(host::BodyKind::SheetMetal);
  builder.Block("Solid", {1, 0, 0}, {1.1, 0.1, 0.1});
  OpenPart(builder);
  // The general default names the costing kind 2, which has no class: the factory makes nothing.
  Defaults()->SetGeneralMethod(2);
  ConfigurationData configuration(1, part.get());
  // The second round meets the solid again, still without a body. The count must stay at one: no
  // null entry comes in and the sheet isn't listed twice.
  for (int round = 0; round < 2; ++round) {
    configuration.SynchroniseBodies(HostBodies({u"Sheet", u"Solid"}));
    ASSERT_EQ(configuration.GetBodies().size(), 1u);
    EXPECT_NE(configuration.GetBodies().front(), nullptr);
    EXPECT_EQ(configuration.GetBodies().front()->GetClassKind(), 0);
  }
}

// The costing kind of a new body depends on the host kind, on whether the part has stored data
// and, for structural bodies, on whether the body manager knows them as members.
TEST_F(ConfigurationData_, NewBodiesTakeTheKindOfTheirHostBody) {
  host::TestModelBuilder builder;
  builder.Block("Sheet", {0, 0, 0}, {0.1, 0.1, 0.002}).Kind(host::BodyKind::SheetMetal);
  builder.Block("Solid", {1, 0, 0}, {1.1, 0.1, 0.1}).Kind(host::BodyKind::Other);
  builder.Block("Member", {2, 0, 0}, {2.1, 0.02, 0.02}).Kind(host::BodyKind::Structural);
  builder.Block("Loose", {3, 0, 0}, {3.1, 0.02, 0.02}).Kind(host::BodyKind::Structural);
  OpenPart(builder);
  // Member and Loose have the same host kind; this mark is the only difference, and it gives kind
  // 3 for one and the general default for the other.
  part->MarkStructural(Body(u"Member"));
  // The value 5 differs from the 1 that a plain solid gets with stored data, so the second entry
  // of the two expected lists shows which rule was used.
  Defaults()->SetGeneralMethod(5);
  struct Case {
    const char* what;
    bool hasData;
    std::vector<int32_t> kinds;
  } cases[] = {
      // With stored data the host kind decides; a structural host body the body manager does not know
      // as a member takes the general default.
      {"with data", true, {0, 1, 3, 5}},
      // A new costing takes the defaults per kind (general method 5 here).
      {"new costing", false, {0, 5, 3, 5}},
  };
  // A new configuration for each case, built after the flag is set, so that all four bodies are
  // made afresh under the rule being tested.
  for (const Case& c : cases) {
    part->hasCostingData = c.hasData;
    ConfigurationData configuration(1, part.get());
    configuration.SynchroniseBodies(HostBodies({u"Sheet", u"Solid", u"Member", u"Loose"}));
    std::vector<int32_t> kinds;
    for (BodyInterface* body : configuration.GetBodies()) kinds.push_back(body->GetClassKind());
    // Comparing whole vectors also checks that the bodies are listed in the order the host gave
    // them.
    EXPECT_EQ(kinds, c.kinds) << c.what;
  }
}

// ChangeBodyType puts a new body in the old one's place under the same persistent id. What becomes
// of the old one depends on its kind: a machining body is destroyed, while a sheet-metal body is
// kept for its replacement.
TEST_F(ConfigurationData_, ChangeBodyTypeReplacesTheBody) {
  host::TestModelBuilder builder;
  builder.Block("Sheet", {0, 0, 0}, {0.1, 0.1, 0.002}).Kind(host::BodyKind::SheetMetal);
  builder.Block("Solid", {1, 0, 0}, {1.1, 0.1, 0.1}).Kind(host::BodyKind::Other);
  OpenPart(builder);
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  part->configuration = &configuration;
  configuration.SynchroniseBodies(HostBodies({u"Sheet", u"Solid"}));
  ConfigTestBody* sheet = AsTest(configuration.GetBodies().front());
  ConfigTestBody* solid = AsTest(configuration.GetBodies().back());
  // A marker value; finding 42 on the casting body later shows that the settings were carried
  // over.
  solid->material = 42;
  // The sheet is made active so that its replacement can be seen to take over the activation.
  part->ActivateBody(sheet, true);

  struct Case {
    const char* what;
    ConfigTestBody* body;
    int32_t kind, classKind;
  } cases[] = {
      {"sheet metal can only become machining", sheet, 6, 1},
      {"machining becomes casting", solid, 5, 5},
  };
  for (const Case& c : cases) {
    // The id is read first, because the call may destroy the body it is given, as it does with the
    // solid.
    const mvuPersistentID id = c.body->GetPersistentId();
    BodyInterface* replacement = configuration.ChangeBodyType(c.body, c.kind);
    ASSERT_NE(replacement, nullptr) << c.what;
    EXPECT_EQ(replacement->GetClassKind(), c.classKind) << c.what;
    EXPECT_EQ(replacement->GetPersistentId(), id) << c.what;
    const auto& bodies = configuration.GetBodies();
    // The replacement must be listed exactly once and the old pointer not at all; c.body may
    // already be gone here, so it is used only as an address.
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), replacement), 1) << c.what;
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), c.body), 0) << c.what;
  }
  // The casting body carries the machining body's settings; that body is gone.
  EXPECT_EQ(AsTest(configuration.GetBodies().back())->material, 42);
  EXPECT_EQ(LiveTestBodies().count(solid), 0u);
  // The sheet-metal body lives on, handed to its machining replacement, until Reset.
  EXPECT_EQ(configuration.GetReplacedBodies(), std::vector<BodyInterface*>{sheet});
  EXPECT_EQ(AsTest(configuration.GetBodies().front())->GetSheetMetalBody(), sheet);
  EXPECT_EQ(LiveTestBodies().count(sheet), 1u);
  // The active body was replaced: its replacement is activated.
  EXPECT_EQ(configuration.GetActiveBody(), configuration.GetBodies().front());
  configuration.Reset();
  EXPECT_EQ(LiveTestBodies().count(sheet), 0u);
  // A kind without a class replaces nothing and keeps the body.
  configuration.SynchroniseBodies(HostBodies({u"Sheet", u"Solid"}));
  BodyInterface* kept = configuration.GetBodies().back();
  EXPECT_EQ(configuration.ChangeBodyType(kept, 2), nullptr);
  EXPECT_EQ(configuration.GetBodies().back(), kept);
}

// A filter built from a feature holds the names of that feature's bodies. A body passes if its
// name is among them, or if it is a weldment body named in the cut list of a filtered body.
TEST_F(ConfigurationData_, BodyNameFilterRules) {
  host::TestModelBuilder builder = Blocks(2);
  // The cut works on A alone, so the filter made from it contains just that name. Its tree id is
  // read straight away, before anything else is added to the builder.
  builder.Feature("Cut", "Extrusion", {"A"});
  const int cut = builder.LastTreeId();
  OpenPart(builder);
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  configuration.SynchroniseBodies(HostBodies({u"A", u"B"}));
  ConfigTestBody* a = AsTest(configuration.GetBodies().front());
  ConfigTestBody* b = AsTest(configuration.GetBodies().back());
  a->name = u"A";
  b->name = u"B";
  EXPECT_TRUE(configuration.IsBodyIncluded(b)) << "no filter includes every body";

  configuration.RefreshBodyNameFilter(Feature(cut));
  struct Case {
    const char* what;
    CString name;
    int32_t classKind;
    CString cutList;  // the cut list the document finds for "A"
    bool included;
  } cases[] = {
      {"a filtered name", u"A", 1, u"", true},
      {"names compare exactly", u"a", 1, u"", false},
      {"another machining body", u"B", 1, u"", false},
      {"a weldment body in the filtered body's cut list, any case", u"B", 3, u"b", true},
      {"a weldment body in no such cut list", u"B", 3, u"Other", false},
  };
  // The filter is built once, before the loop. Each row changes only body B and the cut list, so
  // IsBodyIncluded must judge by the values at the time of the call. In the fourth row "B" passes
  // because A's cut list is "b": that comparison ignores case, while the one with the filter names
  // does not.
  for (const Case& c : cases) {
    b->name = c.name;
    b->classKind = c.classKind;
    part->cutListOfBody[u"A"] = c.cutList;
    EXPECT_EQ(configuration.IsBodyIncluded(b), c.included) << c.what;
  }
  // With a filter set, a null body is simply not included.
  EXPECT_FALSE(configuration.IsBodyIncluded(nullptr));
  // Back to a machining body named "B", which the filter has just refused, so being included below
  // can only come from the cleared filter.
  b->classKind = 1;
  configuration.RefreshBodyNameFilter(nullptr);
  EXPECT_TRUE(configuration.IsBodyIncluded(b)) << "a cleared filter includes every body";
}

// Each activation goes through the part, as in the program. A body whose host body is not valid is
// refused and the configuration stays without an active body.
TEST_F(ConfigurationData_, SetActiveBodyNeverActivatesABodyWhoseHostBodyIsNotSound) {
  OpenPart(Blocks(2));
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  part->configuration = &configuration;
  configuration.SynchroniseBodies(HostBodies({u"A", u"B"}));
  ConfigTestBody* sound = NthBody(configuration, 0);
  ConfigTestBody* broken = NthBody(configuration, 1);
  // Made invalid after the bodies were listed, as when the host body is lost later on; being in
  // the list is therefore no proof that a body can be activated.
  broken->hostValid = false;
  part->ActivateBody(broken, true);
  EXPECT_EQ(configuration.GetActiveBody(), nullptr);
  part->ActivateBody(sound, true);
  EXPECT_EQ(configuration.GetActiveBody(), sound);
  // Activating a body shows its stock preview and marks it updated; activating null hides the
  // preview again and leaves nothing active.
  EXPECT_TRUE(sound->Called("ShowCurrentStockPreview"));
  EXPECT_TRUE(sound->Called("MarkUpdated"));
  part->ActivateBody(nullptr, true);
  EXPECT_TRUE(sound->Called("HideCurrentStockPreview"));
  EXPECT_EQ(configuration.GetActiveBody(), nullptr);
}

TEST_F(ConfigurationData_, FindBodyByNameIsExact) {
  OpenPart(Blocks(2));
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  configuration.SynchroniseBodies(HostBodies({u"A", u"B"}));
  // The name is set on the body itself, away from the host's "B", so the search must go by the
  // body's own name. A difference in case alone gives null.
  AsTest(configuration.GetBodies().back())->name = u"Bracket";
  EXPECT_EQ(configuration.FindBodyByName(u"Bracket"), configuration.GetBodies().back());
  EXPECT_EQ(configuration.FindBodyByName(u"bracket"), nullptr);
}

}  // namespace configtest
