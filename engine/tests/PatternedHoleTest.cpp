// Hole patterns on stand-in documents: the machined block's two-hole pattern, skipped instances, members
// kept by host id with their names across refreshes, a vanished pattern, the totals of the included
// holes, the thread-diameter rule and the record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "HoleTestSupport.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "mvmGeometricWrapper.h"
#include "mvmPatternedHole.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "com/Stream.h"

#include "host/TestModelBuilder.h"

namespace patterned_hole_test {

using namespace Weldment::machiningtest;
using Weldment::mvmHoleFeature;
using Weldment::mvmPatternedHole;
using Weldment::mvmPatternInstance;
using Instances = std::optional<std::vector<mvmPatternInstance>>;

// Returns a non-null address that stays the same from call to call. No MachiningBody lives behind
// it, so it can stand for a body's identity but must not be dereferenced.
Weldment::MachiningBody* EngineBody() {
  static char body;
  return reinterpret_cast<Weldment::MachiningBody*>(&body);
}

// Counts the faces its holes have it select.
struct SelectingBody : FakeMachiningBody, Weldment::mvmHoleBodyInterface {
  // Adds up over successive SelectFaces calls and is not reset in between, so a test that selects
  // twice has to compare against the sum.
  int selectedFaces = 0;
  mvuVec3d GetStockDirection() override { return mvuVec3d(0, 0, 1); }
  void RemoveCutPath(const CString&) override {}
  bool IsCutPathResetSet() override { return false; }
  void ExpandCompoundHole(Weldment::mvmHoleStepOwnerInterface&) override {}
  void SelectFaces(const std::vector<IDispatch*>& faces, bool) override {
    selectedFaces += static_cast<int>(faces.size());
  }
};

class PatternedHoleTest : public enginetest::HostModelTest {
 protected:
  // The base fixture comes first and the texts precede the store. The material and machine ids
  // come from the store and are kept, because the drill rows the tests add later are keyed by the
  // same two ids the body is given here.
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    machine = store->AddMachine(45.0, 15.0, 0.0, 1e6);
    body.machineIds = {machine};
  }
  // Runs in reverse order of dependence. The patterns were created with raw pointers to the body
  // and the wrapper, so they go first, and everything is released before the base fixture's
  // TearDown rather than later, when the members are destroyed.
  void TearDown() override {
    patterns.clear();
    wrapper.reset();
    body.machiningTemplate = nullptr;  // a template goes before its store
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  // Needs `model` to be set already, by Open or by hand, and has to run before Make, which passes
  // the wrapper's raw pointer to the factory. A second call would replace the wrapper under
  // patterns made earlier.
  void Recognise() {
    wrapper = std::make_unique<Weldment::mvmGeometricWrapper>();
    wrapper->SelectBody(EngineBody());
    wrapper->RunRecognition(model, Body(u"Block"), false, false, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0,
                            nullptr);
  }
  // A pattern whose instances are what `instances` holds at each refresh.
  mvmPatternedHole* Make(long id, const CString& name, Instances* instances = nullptr) {
    // The factory returns a more general type, hence the cast. `patterns` takes ownership, so the
    // pointer Make returns is a borrowed one that stays good until `patterns` is cleared.
    auto* made = dynamic_cast<mvmPatternedHole*>(Weldment::mvmPatternedHoleFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::PatternedHole, &body, wrapper.get(), id));
    EXPECT_TRUE(made);
    patterns.emplace_back(made);
    made->SetName(name);
    // The lambda holds the pointer and copies the list when it is called. A test can therefore
    // assign new instances between two refreshes, and its variable has to be alive whenever the
    // pattern refreshes.
    if (instances) made->SetInstanceReader([instances](long) { return *instances; });
    return made;
  }
  // Follows the order of GetHoles, as Ids does, so entry i of both lists belongs to the same hole.
  static std::vector<CString> Names(const mvmPatternedHole& pattern) {
    std::vector<mvmHoleFeature*> holes;
    pattern.GetHoles(holes);
    std::vector<CString> names;
    for (mvmHoleFeature* hole : holes) names.push_back(hole->GetName());
    return names;
  }
  static std::vector<int32_t> Ids(const mvmPatternedHole& pattern) {
    std::vector<mvmHoleFeature*> holes;
    pattern.GetHoles(holes);
    std::vector<int32_t> ids;
    for (mvmHoleFeature* hole : holes) ids.push_back(hole->GetFeatureId());
    return ids;
  }

  // Factory-made patterns go back through the factory's Destroy instead of a plain delete. The
  // cast selects the interface base that Destroy is called with.
  struct Deleter {
    void operator()(mvmPatternedHole* pattern) const {
      Weldment::mvmPatternedHoleFactory::Instance().Destroy(
          static_cast<Weldment::mvmPatternedHoleInterface*>(pattern));
    }
  };
  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  SelectingBody body;
  std::unique_ptr<Weldment::mvmGeometricWrapper> wrapper;
  std::vector<std::unique_ptr<mvmPatternedHole, Deleter>> patterns;
  int material = 0;
  int machine = 0;
};

using mvmPatternedHole_ = PatternedHoleTest;

// The tests address these holes by the ids 1, 2 and 3, in the order of the calls. Lengths are in
// metres, so 0.006 is a 6 mm thread and 0.0 means that no thread diameter is given.
Morvhost::ModelDescription ThreeHoles() {
  return host::TestModelBuilder()
      .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Hole(0.010, 0.02)
      .TappedHole(0.005, 0.01, 0.006)
      .TappedHole(0.005, 0.01, 0.0)
      .Part();
}

TEST_F(mvmPatternedHole_, TheMachinedBlocksTwoHolePattern) {
  std::string error;
  const char* source = std::getenv("MRV_SOURCE_DIR");
  // Stops here when the variable is unset, because building a std::string from a null pointer
  // below would be undefined.
  ASSERT_NE(source, nullptr);
  document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/machined-block.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  // This test opens its document itself, so it must also set `model`, which Recognise reads. The
  // pointer adds no reference; `document` keeps the object alive.
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  Recognise();
  AddDrillRow(*store, material, machine, 1, 8.5, 0.15, 50.0);
  // The stand-in's recogniser hands out no object for a pattern id, so the sample's pattern (members 1
  // and 2, as its model lists them) comes in through the instance reader.
  Instances members = std::vector<mvmPatternInstance>{{1, false}, {2, false}};
  mvmPatternedHole* pattern = Make(3, u"LPattern1", &members);
  ASSERT_TRUE(pattern->Refresh());
  EXPECT_EQ(Ids(*pattern), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Names(*pattern), (std::vector<CString>{u"LPattern1 - 1", u"LPattern1 - 2"}));
  pattern->Recalculate();
  std::vector<mvmHoleFeature*> holes;
  pattern->GetHoles(holes);
  // Guards the sum check that follows: with costs of zero, 0 = 0 + 0 would pass without proving
  // anything.
  EXPECT_GT(holes[0]->GetCost(), 0.0);
  EXPECT_NEAR(pattern->GetCost(), holes[0]->GetCost() + holes[1]->GetCost(), 1e-12);
  // There is no Recalculate after this call, so the checks below also show that the totals follow
  // the included flag at once.
  holes[1]->SetIncluded(false);  // only included holes count
  EXPECT_NEAR(pattern->GetCost(), holes[0]->GetCost(), 1e-12);
  EXPECT_NEAR(pattern->GetTime(), holes[0]->GetTime(), 1e-12);
  EXPECT_EQ(pattern->GetSetupMachineIds(), std::vector<int32_t>{machine});
}

TEST_F(mvmPatternedHole_, MachinesAndSelectionOfTheIncludedHoles) {
  Open(ThreeHoles());
  Recognise();
  AddDrillRow(*store, material, machine, 1, 10.0);
  Instances instances = std::vector<mvmPatternInstance>{{1, false}, {2, false}, {3, false}};
  mvmPatternedHole* pattern = Make(50, u"P", &instances);
  ASSERT_TRUE(pattern->Refresh());
  std::vector<mvmHoleFeature*> holes;
  pattern->GetHoles(holes);
  std::vector<IDispatch*> faces;
  // GetFaces hands out references that the caller has to release, which the loop below does once
  // the count is taken.
  holes[0]->GetFaces(faces);
  const int perHole = static_cast<int>(faces.size());
  for (IDispatch* face : faces) face->Release();
  // Without a face per hole, the check of the selected faces would compare 0 with 0.
  ASSERT_GT(perHole, 0);
  holes[1]->SetIncluded(false);
  pattern->SelectInHost(false);
  // The first hole's face count serves as the measure for the others. Selecting the excluded hole
  // as well would give 3 * perHole.
  EXPECT_EQ(body.selectedFaces, 2 * perHole);  // holes 1 and 3

  const std::vector<std::pair<int32_t, CString>> machines = pattern->GetMachines();
  // Two included holes share the machine, yet it is listed once.
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(machines[0].first, machine);
  // Takes the material away without a refresh: GetMachines goes by the body's material at the time
  // of the call, not by what an earlier call found.
  body.stockMaterial.SetMaterial(0, u"");
  EXPECT_TRUE(pattern->GetMachines().empty());
}

TEST_F(mvmPatternedHole_, MembersAreKeptByHostIdWithTheirNames) {
  Open(ThreeHoles());
  Recognise();
  // The host lists hole 2 first, so it becomes "P - 1" and hole 1 becomes "P - 2". GetHoles
  // returns them by id, which is why the expected names look reversed.
  Instances instances = std::vector<mvmPatternInstance>{{2, false}, {1, false}, {3, true}};
  mvmPatternedHole* pattern = Make(50, u"P", &instances);
  ASSERT_TRUE(pattern->Refresh());
  EXPECT_EQ(Ids(*pattern), (std::vector<int32_t>{1, 2}));  // host-id order; the skipped one has no hole
  EXPECT_EQ(Names(*pattern), (std::vector<CString>{u"P - 2", u"P - 1"}));  // named in the host's order

  ASSERT_TRUE(pattern->Refresh());  // nothing new: no duplicates
  EXPECT_EQ(pattern->GetHoleCount(), 2u);

  // An instance the host cannot bind goes; a new one takes the first free number, the others keep theirs.
  instances = std::vector<mvmPatternInstance>{{9, false}, {3, false}, {1, false}, {2, false}};
  // Hole 3 stands second in the new list, but numbers 1 and 2 are still held by holes 2 and 1, so
  // it becomes "P - 3". Id 9 has no hole in this model and uses up no number.
  ASSERT_TRUE(pattern->Refresh());
  EXPECT_EQ(Ids(*pattern), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Names(*pattern), (std::vector<CString>{u"P - 2", u"P - 1", u"P - 3"}));
  EXPECT_EQ(pattern->GetHostIds(), (std::set<int32_t>{1, 2, 3}));
}

TEST_F(mvmPatternedHole_, APatternWithoutInstancesEnds) {
  Open(ThreeHoles());
  Recognise();
  Instances instances = std::vector<mvmPatternInstance>{{1, false}, {2, false}};
  mvmPatternedHole* pattern = Make(50, u"P", &instances);
  ASSERT_TRUE(pattern->Refresh());
  // The claim on the pattern's own id is entered by hand, as these patterns are made directly by
  // the test.
  wrapper->GetCurrentClaims()->insert(50);

  instances = std::nullopt;  // the host pattern is gone: its holes go and the wrapper forgets their ids
  EXPECT_FALSE(pattern->Refresh());
  EXPECT_EQ(pattern->GetHoleCount(), 0u);
  EXPECT_FALSE(wrapper->GetCurrentClaims()->count(1));
  EXPECT_FALSE(wrapper->GetCurrentClaims()->count(2));

  // `instances` is still empty at this point. The reader looks at it during Refresh, so the list
  // assigned below is the one that counts.
  mvmPatternedHole* skipped = Make(60, u"Q", &instances);
  wrapper->GetCurrentClaims()->insert(60);
  instances = std::vector<mvmPatternInstance>{{1, true}, {-1, false}};  // all skipped or unbindable
  // Instance 1 is skipped and -1 cannot be bound, so no hole results. A list that yields no hole
  // ends the pattern just as a missing list does, and the claim on 60 entered above must go with
  // it.
  EXPECT_FALSE(skipped->Refresh());
  EXPECT_FALSE(wrapper->GetCurrentClaims()->count(60));
}

TEST_F(mvmPatternedHole_, TheFirstTappedHoleGivesItsThread) {
  Open(ThreeHoles());  // 1 plain, 2 tapped with a 6 mm thread, 3 tapped without a thread diameter
  Recognise();
  // `threads` is matched by position with GetHoles, that is, in host-id order.
  struct Case {
    std::vector<mvmPatternInstance> members;
    std::vector<double> threads;
  };
  // In the first case hole 2 is the first tapped one, and hole 3, which has no diameter, takes
  // over its 0.006. In the second, hole 1 keeps 0.0 although hole 2 behind it has a thread.
  const Case cases[] = {
      {{{2, false}, {3, false}}, {0.006, 0.006}},
      {{{1, false}, {2, false}}, {0.0, 0.006}},  // the walk stops at the untapped first hole
  };
  for (const Case& c : cases) {
    Instances instances = c.members;
    mvmPatternedHole* pattern = Make(50, u"P", &instances);
    ASSERT_TRUE(pattern->Refresh());
    std::vector<mvmHoleFeature*> holes;
    pattern->GetHoles(holes);
    ASSERT_EQ(holes.size(), c.threads.size());
    for (size_t i = 0; i < holes.size(); ++i) EXPECT_EQ(holes[i]->GetThreadDiameter(), c.threads[i]) << i;
    // The reader points at this pass's `instances`, and the next pass makes another pattern with
    // id 50 that again contains hole 2, so the old one goes first.
    patterns.clear();
  }
}

TEST_F(mvmPatternedHole_, RecordRoundTrips) {
  Open(ThreeHoles());
  Recognise();
  Instances instances = std::vector<mvmPatternInstance>{{3, false}, {1, false}};
  mvmPatternedHole* pattern = Make(50, u"P", &instances);
  ASSERT_TRUE(pattern->Refresh());
  MemoryArchive archive(16);
  pattern->Write(archive.Writer());
  // A marker right behind the record. It reads back as 4242 only if Read consumes exactly what
  // Write produced; a byte too many or too few would shift it.
  archive.Writer() << 4242;
  archive.Writer().Flush();
  // Starts with id 0, an empty name and no instance list from the test, and is not refreshed, so
  // the values checked below have to come from the record.
  mvmPatternedHole* read = Make(0, u"");
  mvuStreamReader& reader = archive.Reader();
  read->Read(reader);
  int next = 0;
  reader >> next;
  EXPECT_EQ(next, 4242);
  EXPECT_EQ(read->GetName(), CString(u"P"));
  EXPECT_EQ(read->GetFeatureId(), 50);
  EXPECT_EQ(read->GetHostIds(), (std::set<int32_t>{1, 3}));
  EXPECT_EQ(Ids(*read), Ids(*pattern));
  EXPECT_EQ(Names(*read), Names(*pattern));
}

// A damaged record whose id list misses a member it stores: the refresh keeps that member with its name
// instead of making a second one over it.
TEST_F(mvmPatternedHole_, AMemberMissingFromTheRecordsIdListIsKeptByTheRefresh) {
  Open(ThreeHoles());
  Recognise();
  Instances instances = std::vector<mvmPatternInstance>{{3, false}, {1, false}};
  mvmPatternedHole* pattern = Make(50, u"P", &instances);
  ASSERT_TRUE(pattern->Refresh());
  std::vector<mvmHoleFeature*> members;
  pattern->GetHoles(members);
  ASSERT_EQ(members.size(), 2u);
  // Refresh builds names of the form "P - n", so this one can survive only if the stored member
  // itself is kept.
  for (mvmHoleFeature* member : members) {
    if (member->GetFeatureId() == 3) member->SetName(u"Counterbore");
  }
  MemoryArchive archive(16);
  mvuStreamWriter& writer = archive.Writer();
  // Writes by hand the layout that Read expects, because Write would produce a complete id list.
  writer << pattern->GetName() << 50 << 0.0 << 0.0 << 1.0;
  // The id list holds just id 1, although two members follow. The gap between this list and the
  // members is the damage being tested.
  writer << 1;
  {
    mvuStreamWriter::Run run(writer);
    run << 1;
  }
  // The members are stored in full, hole 3 included: type, the member's own record, then its id.
  writer << static_cast<int>(members.size());
  for (mvmHoleFeature* member : members) {
    writer << static_cast<int>(member->GetFeatureType());
    member->Write(writer);
    writer << static_cast<int>(member->GetFeatureId());
  }
  // The split item that ends a version 16 record; true means the pattern is counted.
  writer << true;
  writer.Flush();
  mvmPatternedHole* read = Make(0, u"");
  read->SetInstanceReader([&instances](long) { return instances; });
  read->Read(archive.Reader());
  // Confirms that the damage survived reading. If id 3 were already listed here, the refresh below
  // would have nothing to repair.
  ASSERT_EQ(read->GetHostIds(), (std::set<int32_t>{1}));
  ASSERT_TRUE(read->Refresh());
  EXPECT_EQ(read->GetHostIds(), (std::set<int32_t>{1, 3}));
  EXPECT_EQ(Ids(*read), Ids(*pattern));
  EXPECT_EQ(Names(*read), Names(*pattern));
}

// The user's split is stored with the pattern from version 16; a pattern of an older record, which has no
// such item, counts its holes, and the reader goes on right after either.
TEST_F(mvmPatternedHole_, RecordKeepsTheSplitFromVersion16) {
  Open(ThreeHoles());
  Recognise();
  Instances instances = std::vector<mvmPatternInstance>{{3, false}, {1, false}};
  mvmPatternedHole* pattern = Make(50, u"P", &instances);
  ASSERT_TRUE(pattern->Refresh());
  // A pattern read from a record without the item comes out counted, so false is the value that
  // shows the item was really stored.
  pattern->SetCounted(false);
  std::vector<uint8_t> current;
  {
    CComPtr<IStream> memory;
    CreateMemoryStream(&memory);
    {
      mvuStreamWriter writer(memory);
      // The version goes in by hand as the first item, where ReadVersion finds it and where the
      // older record is patched below.
      writer << 16;
      pattern->Write(writer);
      writer.Flush();
    }
    GetMemoryStreamBytes(memory, &current);
  }
  // The split is the last item written and takes one byte, so dropping the final byte removes
  // exactly that.
  std::vector<uint8_t> old(current.begin(), current.end() - 1);  // the same pattern without the item
  const int32_t fifteen = 15;
  // Overwrites the leading four bytes, turning version 16 into 15. Otherwise the reader would look
  // for the byte just cut off.
  std::memcpy(old.data(), &fifteen, sizeof fifteen);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool counted;
  } cases[] = {{"version 16, split", current, false}, {"version 15", old, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.bytes;
    const int32_t next = 4242;
    const auto* nextBytes = reinterpret_cast<const uint8_t*>(&next);
    // The marker follows the record directly. If the version 15 case read a split item anyway, it
    // would swallow the first byte of 4242 and the check below would fail.
    bytes.insert(bytes.end(), nextBytes, nextBytes + sizeof next);
    CComPtr<IStream> memory;
    CreateMemoryStream(bytes.data(), bytes.size(), &memory);
    mvuStreamReader reader(memory);
    // Has to come before Read, since the version decides whether a split item is expected.
    reader.ReadVersion();
    mvmPatternedHole* read = Make(0, u"");
    read->Read(reader);
    int after = 0;
    reader >> after;
    EXPECT_EQ(after, 4242);
    EXPECT_EQ(read->IsCounted(), c.counted);
    EXPECT_EQ(Ids(*read), Ids(*pattern));
  }
}

}  // namespace patterned_hole_test
