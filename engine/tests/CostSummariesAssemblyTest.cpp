// The assembly report rows: part rows by costing mode, sub-assembly rows by costing mode and exclusion through
// the nesting, the ten costliest parts and the parts the host excludes, read from the assembly wrappers'
// switches (roll-up by level, nested lists, Partshelf processing) and the configurations' counts.
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyBaseline.h"
#include "AssemblyProjectTestSupport.h"
#include "AssemblyTestSupport.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "CostSummaries.h"
#include "CostReport.h"
#include "FakeBridge.h"
#include "NeutralBody.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

namespace cost_summaries_assembly_test {

using assemblytest::FakeAssemblyConfiguration;
using assemblytest::FakeComponentPart;
using Weldment::ComponentCostRow;
using Weldment::TopPartRow;

// A component part with a price per configured instance, its own cost (purchased or without
// configuration) and, when asked for, a real part configuration.
class ReportPart : public FakeComponentPart {
 public:
  ReportPart(const char16_t* key, double configured, double own)
      : FakeComponentPart(key), configured(configured), own(own) {}
  ~ReportPart() override {
    // The bodies in the list belong to the test and may be gone by now. Emptying the list keeps
    // the configuration's destructor away from them; the pointers themselves are not followed.
    if (configuration) configuration->GetBodies().clear();
  }
  double GetCost(int32_t id, bool) override {
    ++costReads;
    // Id -1 asks for the part's own cost and id 7 for the configured price. Tests give the price
    // that must not be used a value such as 99, so a collector reading the wrong one shows it in
    // the row.
    return id == -1 ? own : id == configurationId ? configured : 0.0;
  }
  Weldment::ConfigInterface* GetConfiguration(int32_t index) override {
    // Index -1 is the one that yields the configuration; with another index, or before Configure
    // was called, the result is null.
    return index == -1 ? configuration.get() : nullptr;
  }
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return configuration.get(); }
  bool IsSingleBody() override { return singleBody; }
  bool HasCustomCost() override { return customCost; }
  // Optional on purpose: a part on which it was not called stands for one without a configuration.
  // It must run before a test touches the configuration pointer.
  void Configure() { configuration = std::make_unique<Weldment::ConfigurationData>(configurationId, this); }

  static constexpr int32_t configurationId = 7;
  double configured;
  double own;
  bool singleBody = false;
  bool customCost = false;
  // Counts each call of GetCost whatever the id, so the memo test can tell a repeated read from a
  // remembered one.
  int costReads = 0;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
};

// A machined body shaped as sheet metal, as a single-body part holds it.
class ShapedBody : public NeutralBody {
 public:
  int32_t GetBodyType() override { return 1; }
  int32_t GetBodyCategory() override { return 0; }
  const CString& GetTemplatePath() override { return path; }
  // The rows show the file name of this path and not its folder.
  CString path{u"/templates/plate.mrvmtc"};
};

// An assembly configuration with the counts the test gives; a component not listed counts once.
class CountedConfiguration : public FakeAssemblyConfiguration {
 public:
  explicit CountedConfiguration(Weldment::AssemblyInterface* owner) : FakeAssemblyConfiguration(1), owner(owner) {}
  Weldment::AssemblyInterface* GetOwnerAssembly() override { return owner; }
  int32_t GetInstanceCount(Weldment::ModelInterface* component) override { return Count(component); }
  int32_t GetSubAssemblyInstanceCount(Weldment::AssemblyInterface* sub) override { return Count(sub); }
  int32_t GetTopLevelPartInstanceCount(Weldment::ModelInterface* part) override {
    // A part that sits only inside sub-assemblies counts 0 at the top level, while
    // GetInstanceCount still reports its full count.
    return nestedOnly.count(part) ? 0 : Count(part);
  }
  int32_t Count(const void* component) {
    // The key is a bare address, so the pointer a test stores and the interface pointer passed in
    // must have the same address. A base class at another offset would not be found and would
    // silently count as 1.
    auto it = counts.find(component);
    return it == counts.end() ? 1 : it->second;
  }

  // A plain pointer that may be null; a configuration without an owner is one of the cases tested.
  Weldment::AssemblyInterface* owner;
  std::map<const void*, int32_t> counts;
  std::set<const void*> nestedOnly;
};

class AssemblyRows : public assemblytest::AssemblyProjectTest<FakeBridge> {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    StartProject(2106);
  }
  void TearDown() override {
    parts.clear();
    // The wrappers are destroyed while the project is still running, and only then is it stopped.
    for (auto& assembly : assemblies) assembly.reset();
    StopProject();
    EndTest();
  }
  ReportPart* Part(const char16_t* key, double configured, double own, int32_t mode = 0) {
    // The fixture owns the part and callers get a plain pointer. The vector holds pointers, so it
    // may grow without moving a part that a test already refers to.
    parts.push_back(std::make_unique<ReportPart>(key, configured, own));
    ReportPart* part = parts.back().get();
    part->mode = mode;
    return part;
  }
  // An assembly wrapper without a document; its configuration is the one returned.
  CountedConfiguration* Assembly(const char16_t* name, int32_t mode = 0) {
    // The fixture owns the wrapper, and the wrapper's manager owns the configuration. The returned
    // pointer is therefore valid until TearDown.
    assemblies.push_back(std::make_unique<NamedAssembly>(name));
    Weldment::AssemblyDoc* assembly = assemblies.back().get();
    assembly->SetCostingMode(mode);
    auto owned = std::make_unique<CountedConfiguration>(assembly);
    // The plain pointer is taken before the move below, after which owned is empty.
    CountedConfiguration* configuration = owned.get();
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    // CountedConfiguration passes the id 1 to its base, so 1 is what makes the adopted
    // configuration the current one.
    assembly->GetConfigurationManager().SetCurrent(1);
    return configuration;
  }

  class NamedAssembly : public Weldment::AssemblyDoc {
   public:
    explicit NamedAssembly(const char16_t* name)
        : AssemblyDoc(nullptr, CComPtr<Morvhost::IComponent>()), name(name) {}
    CString GetComponentName() override { return name; }
    // Only id 1, the id of the configurations made here, has a price. Another id gives -1.0, which
    // would show in a row if a collector asked with the wrong one.
    double GetCost(int32_t id, bool) override { return id == 1 ? cost : -1.0; }
    CString name;
    double cost = 0.0;
  };
  NamedAssembly& Owner(CountedConfiguration* configuration) {
    // The cast is valid just for configurations made by Assembly, whose owner is a NamedAssembly.
    // One built directly on another wrapper, or on null, must not be passed.
    return *static_cast<NamedAssembly*>(configuration->owner);
  }

  std::vector<std::unique_ptr<ReportPart>> parts;
  std::vector<std::unique_ptr<NamedAssembly>> assemblies;
};

std::vector<std::string> Names(const std::vector<ComponentCostRow>& rows) {
  std::vector<std::string> names;
  for (const ComponentCostRow& row : rows) names.push_back(row.name.ToUtf8());
  return names;
}

using CollectPartComponentRows = AssemblyRows;

TEST_F(CollectPartComponentRows, EachPartGoesToTheListOfItsCostingMode) {
  CountedConfiguration* top = Assembly(u"Top");
  // Purchased and Partshelf rows show the file name of this assembly template, as they have no
  // machining template of their own.
  top->templatePath = u"C:\\templates\\assembly.mrvctc";
  ReportPart* bracket = Part(u"Bracket [Default]", 10.0, 99.0);
  bracket->Configure();
  top->counts[bracket] = 2;
  ReportPart* plate = Part(u"Plate [Default]", 4.0, 99.0);  // one machined body shaped as sheet metal
  plate->Configure();
  plate->singleBody = true;
  ShapedBody shaped;
  // The body is a local of the test and the list keeps only its address; ReportPart empties the
  // list in its destructor for this reason.
  plate->configuration->GetBodies().push_back(&shaped);
  ReportPart* gear = Part(u"Gear [Default]", 6.0, 99.0, 2);  // mode 2: costed, the mode kept
  gear->Configure();
  ReportPart* bare = Part(u"Bare [Default]", 5.0, 99.0);  // no configuration: zeros
  ReportPart* shaft = Part(u"Shaft [Default]", 0.0, 30.0, 1);
  top->counts[shaft] = 3;
  ReportPart* cover = Part(u"Cover [Default]", 0.0, 8.0, 1);
  // The override makes this mode 1 part a Partshelf part. It differs from the shaft in nothing
  // else that chooses the list.
  cover->partOverride = true;
  for (ReportPart* part : {bracket, plate, gear, bare, shaft, cover}) top->distinctParts.push_back(part);

  struct Case {
    uint32_t partshelf;
    std::vector<std::string> shelved;
  };
  // The same parts are collected with Partshelf processing off and on. When it is off the cover
  // appears in none of the three lists, and it does not fall back to the purchased ones.
  for (const Case& c : {Case{0, {}}, Case{1, {"Cover [Default]"}}}) {
    SCOPED_TRACE(c.partshelf);
    Owner(top).SetProjectValue(c.partshelf);
    std::vector<ComponentCostRow> calculated, purchased, partshelf;
    Weldment::CollectPartComponentRowsOfConfiguration(*top, calculated, purchased, partshelf);
    EXPECT_EQ(Names(calculated),
              (std::vector<std::string>{"Bracket [Default]", "Plate [Default]", "Gear [Default]", "Bare [Default]"}));
    EXPECT_EQ(Names(purchased), (std::vector<std::string>{"Shaft [Default]"}));
    EXPECT_EQ(Names(partshelf), c.shelved);
    ASSERT_EQ(calculated.size(), 4u);
    ASSERT_EQ(purchased.size(), 1u);
    // The total is the unit price times the instance count, 10 x 2 = 20. Without a single body to
    // look at, the row falls back to -1 and SheetMetal.
    EXPECT_EQ(calculated[0], (ComponentCostRow{u"Bracket [Default]", -1, 10.0, 20.0, u"", u"SheetMetal", 2, 0, 0}));
    EXPECT_EQ(calculated[1],
              (ComponentCostRow{u"Plate [Default]", 0, 4.0, 4.0, u"plate.mrvmtc", u"Machining", 1, 0, 0}));
    EXPECT_EQ(calculated[2], (ComponentCostRow{u"Gear [Default]", -1, 6.0, 6.0, u"", u"SheetMetal", 1, 0, 2}));
    // The configured price of 5 and the default count of 1 are both ignored without a
    // configuration; price, total and count are 0.
    EXPECT_EQ(calculated[3], (ComponentCostRow{u"Bare [Default]", -1, 0.0, 0.0, u"", u"SheetMetal", 0, 0, 0}));
    // A purchased part uses its own cost and not the configured one: 30 x 3 = 90.
    EXPECT_EQ(purchased[0], (ComponentCostRow{u"Shaft [Default]", -1, 30.0, 90.0, u"assembly.mrvctc", u"", 3, 1, 1}));
    if (!partshelf.empty()) {
      EXPECT_EQ(partshelf[0], (ComponentCostRow{u"Cover [Default]", -1, 8.0, 8.0, u"assembly.mrvctc", u"", 1, 2, 1}));
    }
  }

  // Costed by sub-assemblies, the parts that sit only inside sub-assemblies are theirs.
  Owner(top).SetRollUpByLevel(true);
  // Their top-level count is now 0, so the gear leaves the costed rows and the shaft the purchased
  // ones. The remaining parts keep their order.
  top->nestedOnly = {gear, shaft};
  std::vector<ComponentCostRow> calculated, purchased, partshelf;
  Weldment::CollectPartComponentRowsOfConfiguration(*top, calculated, purchased, partshelf);
  EXPECT_EQ(Names(calculated), (std::vector<std::string>{"Bracket [Default]", "Plate [Default]", "Bare [Default]"}));
  EXPECT_TRUE(purchased.empty());
}

// A part left out of costing adds nothing to the assembly's total: none of its prices is a row, its key is
// among the excluded parts.
TEST_F(CollectPartComponentRows, APartLeftOutOfCostingIsListedOnlyAsExcluded) {
  CountedConfiguration* top = Assembly(u"Top");
  ReportPart* bracket = Part(u"Bracket [Default]", 10.0, 99.0);
  ReportPart* cover = Part(u"Cover [Default]", 9.0, 99.0);
  ReportPart* shaft = Part(u"Shaft [Default]", 0.0, 30.0, 1);
  for (ReportPart* part : {bracket, cover, shaft}) {
    part->Configure();
    top->distinctParts.push_back(part);
  }
  // One marked part is costed and the other purchased, so the mark is checked on both ways into
  // the rows.
  cover->instanceMark = true;
  shaft->instanceMark = true;
  std::vector<ComponentCostRow> calculated, purchased, partshelf;
  Weldment::CollectPartComponentRowsOfConfiguration(*top, calculated, purchased, partshelf);
  EXPECT_EQ(Names(calculated), (std::vector<std::string>{"Bracket [Default]"}));
  EXPECT_TRUE(purchased.empty());
  std::vector<TopPartRow> costliest;
  Weldment::CollectTopTenParts(*top, costliest);
  ASSERT_EQ(costliest.size(), 1u);
  // The part name is the key without the configuration in brackets.
  EXPECT_EQ(costliest[0].partName, CString(u"Bracket"));
  // The list starts with a key that the collector will meet again. It must search what is already
  // there: the cover is not repeated and the shaft is appended.
  std::vector<CString> excluded{u"Cover [Default]"};
  Weldment::CollectExcludedPartNames(*top, excluded);
  EXPECT_EQ(excluded, (std::vector<CString>{u"Cover [Default]", u"Shaft [Default]"})) << "each once";
}

TEST_F(CollectPartComponentRows, AConfigurationWithoutItsAssemblyGivesNoRows) {
  CountedConfiguration orphan(nullptr);
  // The orphan has a part to list, so the empty results come from the missing owner and not from
  // an empty assembly.
  orphan.distinctParts.push_back(Part(u"Bracket [Default]", 10.0, 99.0));
  std::vector<ComponentCostRow> calculated, purchased, partshelf;
  Weldment::CollectPartComponentRowsOfConfiguration(orphan, calculated, purchased, partshelf);
  std::vector<TopPartRow> top;
  Weldment::CollectTopTenParts(orphan, top);
  EXPECT_TRUE(calculated.empty() && purchased.empty() && partshelf.empty() && top.empty());
}

using CollectSubassemblyRows = AssemblyRows;

// top: gear set (costed; holds a bolt kit), a bought motor (holds a cable set), an excluded frame.
TEST_F(CollectSubassemblyRows, SubassembliesByModeAndNestingOnlyWhenCostedAsUnits) {
  CountedConfiguration* top = Assembly(u"Top");
  CountedConfiguration* gearSet = Assembly(u"Gear set", 0);
  CountedConfiguration* boltKit = Assembly(u"Bolt kit", 0);
  CountedConfiguration* motor = Assembly(u"Motor", 1);
  CountedConfiguration* cables = Assembly(u"Cables", 0);
  CountedConfiguration* frame = Assembly(u"Frame", 0);
  Owner(frame).SetExclusionFlag(true);
  // The motor stands first and the gear set second, but they land in different lists, so each list
  // can be checked from its first row.
  top->subAssemblies = {&Owner(motor), &Owner(gearSet), &Owner(frame)};
  gearSet->subAssemblies = {&Owner(boltKit)};
  motor->subAssemblies = {&Owner(cables)};
  top->counts[&Owner(gearSet)] = 2;
  gearSet->counts[&Owner(boltKit)] = 4;
  Owner(gearSet).cost = 50.0;
  Owner(boltKit).cost = 3.0;
  Owner(motor).cost = -1.0;
  gearSet->templatePath = u"/templates/gears.mrvctc";

  struct Case {
    bool byLevel;
    bool nested;
    std::vector<std::string> calculated;
  };
  // Without roll-up by level no sub-assembly is a row, even with nesting switched on. Nesting
  // matters only once sub-assemblies are costed as units.
  const Case cases[] = {{false, true, {}}, {true, false, {"Gear set"}}, {true, true, {"Gear set", "Bolt kit"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.byLevel) + std::to_string(c.nested));
    Owner(top).SetRollUpByLevel(c.byLevel);
    Owner(top).SetRecordSwitch1(c.nested);
    std::vector<ComponentCostRow> calculated, purchased, excluded;
    Weldment::CollectSubassemblyRows(*top, calculated, purchased, excluded);
    // The cables do not appear in any case: they belong to a purchased motor, and what is inside a
    // purchased unit is not listed.
    EXPECT_EQ(Names(calculated), c.calculated);
    EXPECT_EQ(Names(purchased), c.byLevel ? std::vector<std::string>{"Motor"} : std::vector<std::string>{});
    EXPECT_EQ(Names(excluded), c.byLevel ? std::vector<std::string>{"Frame"} : std::vector<std::string>{});
    if (!c.byLevel) continue;
    // The gear set counts twice in the top assembly, so its total is 50 x 2 = 100.
    EXPECT_EQ(calculated[0], (ComponentCostRow{u"Gear set", -1, 50.0, 100.0, u"gears.mrvctc", u"Machining", 2, 0, 0}));
    if (c.nested) {
      // The bolt kit sits four times in one gear set. The row keeps 4 and does not multiply by the
      // two gear sets to 8.
      EXPECT_EQ(calculated[1].instanceCount, 4) << "counted in its direct parent";
    }
    EXPECT_EQ(purchased[0].group, 1);
    // The last field carries the sub-assembly's costing mode: 1 for the bought motor and 0 for the
    // frame, whose place in the excluded list comes from its flag and not from its mode.
    EXPECT_EQ(purchased[0].lastValue, 1);
    EXPECT_EQ(excluded[0].group, 2);
    EXPECT_EQ(excluded[0].lastValue, 0);
  }
}

using CollectTopTenParts = AssemblyRows;

TEST_F(CollectTopTenParts, TheTenCostliestPartsThatTheAssemblyCosts) {
  CountedConfiguration* top = Assembly(u"Top");
  // Twelve parts costing 1 to 12, listed cheapest first; two of equal cost keep their order.
  for (int i = 1; i <= 12; ++i) {
    CString key;
    key.Format(u"P%02d [Default]", i);
    ReportPart* part = Part(key, i, 0.0);
    part->Configure();
    top->distinctParts.push_back(part);
  }
  // Index 6 is the seventh part made, P07, whose price rises from 7 to 8 and so ties with P08.
  parts[6]->configured = 8.0;  // P07 costs as much as P08 and stays in front of it
  ReportPart* bought = Part(u"Bought [Blue]", 0.0, 50.0, 1);
  ReportPart* shelved = Part(u"Shelf [Default]", 0.0, 40.0, 1);
  shelved->partOverride = true;
  ReportPart* entered = Part(u"Entered [Default]", 30.0, 0.0);
  entered->Configure();
  // With a custom cost the price of 30 still ranks the part, but no material cost is read from the
  // configuration it has.
  entered->customCost = true;
  // A key without brackets cannot be split, so both names stay empty and the row reads "/". The
  // part still takes its place by price.
  ReportPart* unnamed = Part(u"NoBrackets", 20.0, 0.0);
  unnamed->Configure();
  for (ReportPart* part : {bought, shelved, entered, unnamed}) top->distinctParts.push_back(part);

  std::vector<TopPartRow> rows;
  Weldment::CollectTopTenParts(*top, rows);
  std::vector<std::string> names;
  for (const TopPartRow& row : rows) names.push_back(row.partName.ToUtf8() + "/" + row.configurationName.ToUtf8());
  // The Partshelf part is left out while the assembly does not process Partshelf parts.
  EXPECT_EQ(names, (std::vector<std::string>{"Bought/Blue", "Entered/Default", "/", "P12/Default", "P11/Default",
                                             "P10/Default", "P09/Default", "P07/Default", "P08/Default",
                                             "P06/Default"}));
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].cost, 50.0);
  EXPECT_EQ(rows[1].cost, 30.0);
  EXPECT_EQ(rows[1].materialCost, 0.0) << "a custom part cost has no breakdown";
  EXPECT_EQ(rows[3].materialCost, parts[11]->configuration->GetMaterialCost());

  // Rows already in the list count towards the ten.
  Owner(top).SetProjectValue(1);
  // Eight empty rows leave room for two. With Partshelf processing now on, the two costliest are
  // the bought part at 50 and the shelf part at 40.
  std::vector<TopPartRow> some(8);
  Weldment::CollectTopTenParts(*top, some);
  ASSERT_EQ(some.size(), 10u);
  EXPECT_EQ(some[8].partName, CString(u"Bought"));
  EXPECT_EQ(some[9].partName, CString(u"Shelf"));

  EXPECT_TRUE(Weldment::IsCostlierComponent(parts[11].get(), parts[10].get()));
  // Equal costs must compare false both for a valid sort order and for P07 to stay in front of
  // P08.
  EXPECT_FALSE(Weldment::IsCostlierComponent(parts[6].get(), parts[7].get())) << "equal costs";
  // An assembly is a component but not a part, so the comparison gives false and no price is read
  // as if it were one.
  EXPECT_FALSE(Weldment::IsCostlierComponent(&Owner(top), parts[0].get())) << "only parts compare";
}

using PartCostMemo = AssemblyRows;

TEST_F(PartCostMemo, WhileOneLivesThePartRowsAndTheTopTenReadEachCostOnce) {
  CountedConfiguration* top = Assembly(u"Top");
  ReportPart* made = Part(u"Made [Default]", 12.0, 0.0);
  made->Configure();
  ReportPart* bought = Part(u"Bought [Default]", 0.0, 50.0, 1);
  for (ReportPart* part : {made, bought}) top->distinctParts.push_back(part);
  // Each call starts with empty lists, so nothing but a living memo can save a cost read between
  // the part rows and the top ten.
  const auto collect = [&] {
    std::vector<ComponentCostRow> calculated, purchased, partshelf;
    std::vector<TopPartRow> rows;
    Weldment::CollectPartComponentRows(*top, top->distinctParts, calculated, purchased, partshelf);
    Weldment::CollectTopTenParts(*top, rows);
    return rows.empty() ? 0.0 : rows.front().cost;
  };
  {
    // The memo works for as long as this object lives. It needs a name, since an unnamed temporary
    // would end at the semicolon.
    const Weldment::PartCostMemo memo;
    EXPECT_EQ(collect(), 50.0);
    EXPECT_EQ(made->costReads, 1);
    EXPECT_EQ(bought->costReads, 1);
    // Memos nest: an inner one asks again and the outer one comes back after it.
    {
      const Weldment::PartCostMemo inner;
      collect();
      EXPECT_EQ(bought->costReads, 2);
    }
    collect();
    // Still 2: the outer memo has kept its values from the first call, and the read made under the
    // inner memo did not replace them.
    EXPECT_EQ(bought->costReads, 2);
  }
  // Without a memo every collector reads, and a changed price shows.
  bought->own = 70.0;
  EXPECT_EQ(collect(), 70.0);
  // Two reads under the memos and two more here, one for the part rows and one for the top ten.
  EXPECT_EQ(bought->costReads, 4);
}

using CollectExcludedPartNames = AssemblyRows;

// The walk keeps the key of each part the host excludes, once, at every level.
TEST_F(CollectExcludedPartNames, ThePartsTheHostExcludesAsTheWalkMetThem) {
  using assemblytest::HostComponent;
  using assemblytest::HostDocument;
  for (const char16_t* path : {u"/virtual/bracket.mrvprt", u"/virtual/spacer.mrvprt", u"/virtual/bolt.mrvprt"})
    documents.push_back(app->AddDocument(HostDocument(1, path, {})));
  documents.push_back(app->AddDocument(HostDocument(2, u"/virtual/kit.mrvasm",
                                                    {HostComponent(u"bolt-1", u"/virtual/bolt.mrvprt"),
                                                     HostComponent(u"spacer-3", u"/virtual/spacer.mrvprt")})));
  Open(HostDocument(2, u"/virtual/top.mrvasm",
                    {HostComponent(u"bracket-1", u"/virtual/bracket.mrvprt"),
                     HostComponent(u"spacer-1", u"/virtual/spacer.mrvprt"),
                     HostComponent(u"spacer-2", u"/virtual/spacer.mrvprt"),
                     HostComponent(u"kit-1", u"/virtual/kit.mrvasm")}));
  sink = addin->AddAssembly(model);
  // Exclusion goes by instance and not by file. Two instances of the spacer are named, and the
  // bolt by its path through the kit, so the walk has to go down into the sub-assembly.
  queries->excluded = {"spacer-1", "spacer-2", "kit-1/bolt-1"};
  auto* assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
  project->AddDocument(sink, assembly);
  // The names collected below come from this walk, so the test cannot go on without it.
  ASSERT_TRUE(assembly->ScanComponents());
  // This configuration is built directly on a plain AssemblyDoc, so the fixture's Owner helper
  // must not be used with it.
  CountedConfiguration configuration(assembly);
  std::vector<CString> names{u"kept"};
  Weldment::CollectExcludedPartNames(configuration, names);
  ASSERT_EQ(names.size(), 3u) << "appended; each excluded part once";
  EXPECT_EQ(names[0], CString(u"kept"));
  // Just the start of the key is compared; the blank after the name keeps a longer name with the
  // same beginning from matching.
  EXPECT_EQ(names[1].Left(7), CString(u"spacer "));
  EXPECT_EQ(names[2].Left(5), CString(u"bolt "));
  for (const Weldment::AssemblyComponentRecord& record : assembly->GetPartRecords())
    EXPECT_NE(record.name.Left(6), CString(u"spacer")) << "an excluded part has no record";
  project->RemoveDocument(sink);
}

// The collectors behind the assembly baseline, as the assembly report hands them over; it writes no report.
class CollectingReport : public Weldment::CostReport {
 public:
  void Initialize(HMODULE, Weldment::AssemblyInterface*) override {}
  bool BuildAssemblyReport(const CString&, const CString&, double, bool, bool) override { return false; }
  void CollectPartRows(Weldment::AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& costed,
                       std::vector<ComponentCostRow>& purchased, std::vector<ComponentCostRow>& partshelf) override {
    Weldment::CollectPartComponentRowsOfConfiguration(configuration, costed, purchased, partshelf);
  }
  void CollectSubAssemblyRows(Weldment::AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& costed,
                              std::vector<ComponentCostRow>& purchased,
                              std::vector<ComponentCostRow>& excluded) override {
    Weldment::CollectSubassemblyRows(configuration, costed, purchased, excluded);
  }
  void CollectTopPartRows(Weldment::AssemblyConfigInterface& configuration, std::vector<TopPartRow>& rows) override {
    Weldment::CollectTopTenParts(configuration, rows);
  }
  void CollectExcludedPartNames(Weldment::AssemblyConfigInterface& configuration,
                                std::vector<CString>& names) override {
    // The namespace is needed here: this method has the same name and parameters, so an
    // unqualified call would find the method itself and recurse without end.
    Weldment::CollectExcludedPartNames(configuration, names);
  }
};

using AssemblyBaselineRows = AssemblyRows;

// The assembly baseline keeps the collectors' rows through its stored form.
TEST_F(AssemblyBaselineRows, TheCollectorsRowsSurviveTheStoredForm) {
  CountedConfiguration* top = Assembly(u"Top");
  CountedConfiguration* gearSet = Assembly(u"Gear set", 0);
  Owner(gearSet).cost = 50.0;
  top->subAssemblies = {&Owner(gearSet)};
  // Both switches are needed to fill the lists: roll-up by level gives the sub-assembly row, and
  // the project value 1 gives the Partshelf row.
  Owner(top).SetRollUpByLevel(true);
  Owner(top).SetProjectValue(1);
  ReportPart* bracket = Part(u"Bracket [Default]", 10.0, 99.0);
  bracket->Configure();
  ReportPart* shaft = Part(u"Shaft [Default]", 0.0, 30.0, 1);
  ReportPart* cover = Part(u"Cover [Default]", 0.0, 8.0, 1);
  cover->partOverride = true;
  top->distinctParts = {bracket, shaft, cover};

  CollectingReport collectors;
  Weldment::AssemblyBaseline taken(top, &collectors);
  // The sizes are asserted first because empty lists would compare equal after reading and prove
  // nothing.
  ASSERT_EQ(taken.GetCostedPartRows().size(), 1u);
  ASSERT_EQ(taken.GetPurchasedPartRows().size(), 1u);
  ASSERT_EQ(taken.GetPartshelfPartRows().size(), 1u);
  ASSERT_EQ(taken.GetCostedSubAssemblyRows().size(), 1u);
  // The bracket, the shaft and the cover, which counts here because Partshelf processing is on.
  ASSERT_EQ(taken.GetTopPartRows().size(), 3u);

  CComPtr<MemoryStream> memory = MemoryStream::Create();
  {
    mvuStreamWriter writer(memory);
    // The version goes in front of the baseline, and ReadVersion below takes it off again before
    // Read starts.
    writer << 15;
    taken.Write(writer);
    // Flushing comes before the bytes are taken, so nothing is left behind in the writer.
    writer.Flush();
  }
  const std::vector<uint8_t> bytes = memory->Bytes();
  CComPtr<MemoryStream> input = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(input);
  reader.ReadVersion();
  Weldment::AssemblyBaseline back;
  back.Read(reader);
  // Nothing may be left over: Read has to consume exactly what Write produced, or data stored
  // after a baseline would be read from the wrong place.
  EXPECT_FALSE(reader.HasBytes(1));
  EXPECT_EQ(back.GetCostedPartRows(), taken.GetCostedPartRows());
  EXPECT_EQ(back.GetPurchasedPartRows(), taken.GetPurchasedPartRows());
  EXPECT_EQ(back.GetPartshelfPartRows(), taken.GetPartshelfPartRows());
  EXPECT_EQ(back.GetCostedSubAssemblyRows(), taken.GetCostedSubAssemblyRows());
  EXPECT_EQ(back.GetTopPartRows(), taken.GetTopPartRows());
}

}  // namespace cost_summaries_assembly_test
