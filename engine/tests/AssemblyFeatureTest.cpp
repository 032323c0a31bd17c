// Assembly-level features: the stored feature's costs and record (a record cut short changes nothing), the
// features pass's kinds and per-configuration groups, and the component geometry walker over the stand-in.
#include <gtest/gtest.h>

#include "AssemblyComponentWalker.h"
#include "AssemblyDoc.h"
#include "AssemblyFeature.h"
#include "AssemblyFeatureManager.h"
#include "AssemblyTestSupport.h"
#include "ConfigTestFixture.h"
#include "HostModelTestFixture.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"
#include "host/TestModelBuilder.h"

using assemblytest::FakeAssemblyConfiguration;
using assemblytest::FakeComponentPart;

namespace {

// Serialises the feature by its own Write, so the tests never spell out the record's layout and
// can cut the bytes at a given length.
std::vector<uint8_t> RecordBytes(Weldment::AssemblyFeature& feature) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    // The writer lives in a block of its own and is flushed at its end, so the stream holds the
    // whole record before the bytes are copied out.
    mvuStreamWriter writer(memory);
    feature.Write(writer);
    writer.Flush();
  }
  std::vector<uint8_t> bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// Runs the feature's own Read over the bytes. A read error is not caught here but passes to the
// caller, which the test with shortened records relies on.
void ReadInto(Weldment::AssemblyFeature& feature, const std::vector<uint8_t>& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  feature.Read(reader);
}

// Minus one makes GetCost fall back to the calculated 12.5, while a user cost of 0.0 wins over it,
// so a feature can be priced at nothing. GetUserCost hands back the stored number as it is, minus
// one included.
TEST(AssemblyFeature, UserCostCountsFromZeroAndMinusOneMeansUnset) {
  struct Case {
    double userCost;
    bool set;
    double cost;
  } cases[] = {{-1.0, false, 12.5}, {0.0, true, 0.0}, {7.0, true, 7.0}};
  for (const Case& c : cases) {
    Weldment::AssemblyFeature feature(nullptr, nullptr, nullptr);
    feature.SetCost(12.5);
    feature.SetUserCost(c.userCost);
    EXPECT_EQ(feature.HasUserCost(), c.set) << c.userCost;
    EXPECT_EQ(feature.GetCost(), c.cost) << c.userCost;
    EXPECT_EQ(feature.GetUserCost(), c.userCost);
  }
}

TEST(AssemblyFeature, RecordReadsBackAndARecordCutShortChangesNothing) {
  FakeAssemblyConfiguration owner(1);
  Weldment::AssemblyFeature written(&owner, nullptr, nullptr);
  // The source feature is gone before the read starts, and it had no owner, so whatever the target
  // shows afterwards came through the bytes alone.
  ReadInto(written, [] {
    Weldment::AssemblyFeature source(nullptr, nullptr, nullptr);
    source.SetFeatureId(42);
    source.SetCost(3.5);
    source.SetUserCost(0.0);
    return RecordBytes(source);
  }());
  EXPECT_EQ(written.GetFeatureId(), 42);
  // The calculated 3.5 travels in the same record but loses to the user cost of zero. HasUserCost
  // is checked as well because a cost of 0.0 alone would not prove that the user's value was read.
  EXPECT_EQ(written.GetCost(), 0.0);
  EXPECT_TRUE(written.HasUserCost());
  // No kind was set on the source; minus one is also what the manager answers for a feature type
  // it does not count.
  EXPECT_EQ(written.GetKind(), -1);

  std::vector<uint8_t> bytes = RecordBytes(written);
  // The cuts drop one byte, four bytes, and all but the first byte. With one byte missing nearly
  // the whole record can be read, so Read must hold the values back until the last one has
  // arrived.
  for (size_t cut : {size_t(1), size_t(4), bytes.size() - 1}) {
    Weldment::AssemblyFeature reread(&owner, nullptr, nullptr);
    // Seven differs from the 42 in the record, so an id taken over from a shortened record would
    // show.
    reread.SetFeatureId(7);
    std::vector<uint8_t> shortened(bytes.begin(), bytes.end() - static_cast<long>(cut));
    EXPECT_THROW(ReadInto(reread, shortened), mvuStreamReader::mvuReadError) << cut;
    EXPECT_EQ(reread.GetFeatureId(), 7) << cut;
    EXPECT_FALSE(reread.HasUserCost()) << cut;
  }
}

// The orphan has nothing to look in. The second feature has an owner and an assembly, but that
// assembly wraps neither a document nor a component, so the search has no model. A feature without
// a host counterpart still counts as one instance.
TEST(AssemblyFeature, AttachWithoutOwnerOrHostFeatureAnswersFalse) {
  Weldment::AssemblyFeature orphan(nullptr, nullptr, nullptr);
  EXPECT_FALSE(orphan.Attach());
  FakeAssemblyConfiguration owner(1);
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  Weldment::AssemblyFeature feature(&owner, &assembly, nullptr);
  EXPECT_FALSE(feature.Attach());
  EXPECT_FALSE(feature.GetHostFeature());
  EXPECT_EQ(feature.GetInstanceCount(), 1);
}

class AssemblyFeatureOnHost : public enginetest::HostModelTest {};

TEST_F(AssemblyFeatureOnHost, AttachFindsTheHostFeatureAndTheRecordKeepsItsName) {
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {1, 1, 1});
  builder.Feature("Cut-Extrude1", "Cut");
  Morvhost::ModelDescription description = builder.Part();
  // The builder describes a part; type 2 turns it into an assembly document, which makes the cut
  // an assembly-level feature.
  description.type = 2;
  Open(description);
  // The cut was added after the block, so the last tree id is the cut's. Zero is the id of a
  // feature not read yet, hence the assertion before it is used.
  const long id = builder.LastTreeId();
  ASSERT_NE(id, 0);
  struct Sink : AssemblyDocInterface {
    explicit Sink(Morvhost::IModelDocument* document) : document(document) {}
    int32_t GetDocType() override { return 2; }
    Morvhost::IModelDocument* GetHostDoc() override {
      // The caller receives a reference of its own to release, so one is added before the pointer
      // is handed out.
      document.p->AddRef();
      return document;
    }
    // The sink is a local object, so the counts are constants and no Release can delete it.
    unsigned long AddRef() override { return 1; }
    unsigned long Release() override { return 1; }
    CComPtr<Morvhost::IModelDocument> document;
  } sink(model);
  {
    Weldment::AssemblyDoc assembly(&sink, CComPtr<Morvhost::IComponent>());
    FakeAssemblyConfiguration owner(1);
    Weldment::AssemblyFeature feature(&owner, &assembly, nullptr);
    // Made before its record is read: the id is still 0.
    EXPECT_FALSE(feature.Attach());
    feature.SetFeatureId(static_cast<int32_t>(id));
    ASSERT_TRUE(feature.Attach());
    EXPECT_EQ(feature.GetName(), CString(u"Cut-Extrude1"));
    feature.Select(false);
    CComPtr<Morvhost::ISelectionManager> selection;
    model->SelectionManager(&selection);
    long count = 0;
    selection->GetSelectedObjectCount(-1, &count);
    EXPECT_EQ(count, 1);

    // The stored record names the feature as it was; an id the host no longer has leaves it so.
    Weldment::AssemblyFeature stored(&owner, &assembly, nullptr);
    stored.SetFeatureId(static_cast<int32_t>(id) + 1000);
    stored.SetUserCost(5.0);
    std::vector<uint8_t> bytes = RecordBytes(stored);
    Weldment::AssemblyFeature reread(&owner, &assembly, nullptr);
    ReadInto(reread, bytes);
    // The failed lookup must leave the record's values alone: the unknown id stays, and the cost
    // is the user's 5.0.
    EXPECT_FALSE(reread.Attach());
    EXPECT_EQ(reread.GetFeatureId(), static_cast<int32_t>(id) + 1000);
    EXPECT_EQ(reread.GetCost(), 5.0);
  }
}

// A group is found by its configuration's id, and the same id gives the same pointer again. Clear
// forgets which group is current but destroys none, so pointers taken earlier stay valid.
TEST(AssemblyFeatureManager, GroupsAreReusedPerConfigurationAndKeptByClear) {
  Weldment::AssemblyFeatureManager manager;
  Weldment::FeatureGroup* first = manager.GetOrCreateFeatureGroup(3);
  Weldment::FeatureGroup* second = manager.GetOrCreateFeatureGroup(5);
  EXPECT_NE(first, second);
  EXPECT_EQ(manager.GetOrCreateFeatureGroup(3), first);
  EXPECT_EQ(first->configurationId, 3);
  manager.SetCurrentGroup(second);
  manager.Clear();
  EXPECT_EQ(manager.GetCurrentGroup(), nullptr);
  EXPECT_EQ(manager.GroupCount(), 2u);
  EXPECT_EQ(manager.GetOrCreateFeatureGroup(5), second);

  // Types are matched whole and by case: "Cut" is kind 0, while "cut" falls through to minus one
  // like a type that is not listed.
  struct Kind {
    const char16_t* type;
    int32_t kind;
  } kinds[] = {{u"Cut", 0},        {u"RevCut", 0},  {u"SweepCut", 0}, {u"SketchHole", 1}, {u"HoleWzd", 1},
               {u"HoleSeries", 1}, {u"Fillet", 2},  {u"Chamfer", 3},  {u"Extrusion", -1}, {u"cut", -1}};
  for (const Kind& k : kinds) EXPECT_EQ(manager.KindOfFeatureType(k.type), k.kind) << CString(k.type);
}

class AssemblyComponentWalker : public enginetest::HostModelTest {};

TEST_F(AssemblyComponentWalker, CollectsBodiesOfPartsAndStopsAtASubAssemblyWithoutBodies) {
  // Each document is added after those its components refer to: the parts, then the set holding
  // the gear, then the top assembly.
  std::vector<CComPtr<Morvhost::HostDocument>> documents;
  Morvhost::ModelDescription bracket = configtest::Blocks(2).Part();
  bracket.path = u"/virtual/walker-bracket.mrvprt";
  documents.push_back(app->AddDocument(bracket));
  Morvhost::ModelDescription gear = configtest::Blocks(1).Part();
  gear.path = u"/virtual/walker-gear.mrvprt";
  documents.push_back(app->AddDocument(gear));
  auto assembly = [](const char16_t* path, std::vector<std::pair<const char16_t*, const char16_t*>> components) {
    Morvhost::ModelDescription d;
    d.type = 2;
    d.path = path;
    d.activeConfiguration = u"Default";
    Morvhost::ModelConfiguration configuration;
    configuration.name = u"Default";
    configuration.id = 1;
    for (auto [name, file] : components) {
      Morvhost::ModelComponent c;
      c.name = name;
      c.path = file;
      configuration.components.push_back(c);
    }
    d.configurations.push_back(configuration);
    return d;
  };
  documents.push_back(
      app->AddDocument(assembly(u"/virtual/walker-set.mrvasm", {{u"gear-1", u"/virtual/walker-gear.mrvprt"}})));
  Open(assembly(u"/virtual/walker-top.mrvasm",
                {{u"bracket-1", u"/virtual/walker-bracket.mrvprt"}, {u"set-1", u"/virtual/walker-set.mrvasm"}}));
  CComQIPtr<Morvhost::IAssemblyDocument> top(model);
  CComPtr<Morvhost::IComponent> bracketComponent, setComponent;
  top->GetComponentByName(CComBSTR(u"bracket-1"), &bracketComponent);
  top->GetComponentByName(CComBSTR(u"set-1"), &setComponent);
  {
    Weldment::AssemblyDoc owner(nullptr, CComPtr<Morvhost::IComponent>());
    // The nested assembly has only its component and no document. The gear one level down has a
    // body, which must not turn up in the counts below.
    Weldment::AssemblyDoc nested(nullptr, setComponent);
    auto configuration = std::make_unique<FakeAssemblyConfiguration>(1);
    FakeComponentPart part(u"bracket");
    part.component = bracketComponent;
    configuration->partWrappers = {&part};
    configuration->subAssemblies = {&nested};
    // The configuration is filled before it is moved into the manager, and SetCurrent names it by
    // the id 1 it was constructed with.
    owner.GetConfigurationManager().Adopt(std::move(configuration));
    owner.GetConfigurationManager().SetCurrent(1);

    Weldment::AssemblyComponentWalker walker;
    EXPECT_TRUE(walker.CollectSolidBodies().empty());  // no owner yet
    walker.Attach(&owner, model);
    // Two components are the bracket and the set; the gear inside the set is not listed.
    EXPECT_EQ(walker.CollectComponents().size(), 2u);
    EXPECT_EQ(walker.CollectSolidBodies().size(), 2u);
    // The bracket's two blocks have 6 faces and 12 edges each, so 12 faces and 24 edges, 36
    // together. The gear's block would raise the faces to 18.
    EXPECT_EQ(walker.CollectFaces().size(), 12u);
    EXPECT_EQ(walker.CollectFacesAndEdges().size(), 12u + walker.CollectEdges().size());
    EXPECT_EQ(walker.CollectEdges().size(), 24u);
  }
  // The references to the documents are dropped here, before the fixture takes the host down.
  documents.clear();
}

}  // namespace
