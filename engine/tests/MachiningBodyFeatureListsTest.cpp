// The machined body's feature lists: the twelve stored lists round-trip in the body's order with the
// stored kind ignored where the list fixes it, the version gates, damaged lists (unknown kind, counts the
// stream cannot hold, a broken record) that end in a read error with the body's lists as before, removal
// by name, purging and pruning that stop on cancel, turning setups grouped by machine and side and never
// twice, template usage sorted and unique, copies of every kind equal but distinct, and clearing.
//
// The feature kinds not built yet (library features, cut paths, removal volumes, end cuts, bends and hems)
// are stood in for by small stored fakes registered under their factory keys here.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include <gtest/gtest.h>

#include "Chamfer.h"
#include "ConfigRecordingFactories.h"
#include "ConfigTestNeutrals.h"
#include "EndProfileFeature.h"
#include "EngineFactories.h"
#include "FakeMachiningBody.h"
#include "Fillet.h"
#include "GrooveFeature.h"
#include "MachiningBody.h"
#include "PartDoc.h"
#include "MachiningFeatureFactories.h"
#include "ModelInterface.h"
#include "mvmFaceFeat.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvmSetupGroup.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

namespace machining_body_feature_lists_test {

using Weldment::mvmFeatureTypeEnum;
using Weldment::machiningtest::MemoryArchive;

// ---- Stored fakes of the kinds not built yet ----

int& LiveFakes() {
  static int live = 0;
  return live;
}

// A feature that stores its name and one value; validity, a template row and a refusal to be copied are
// set by the tests.
template <class Interface>
class StoredFake : public Interface {
 public:
  StoredFake(Weldment::MachiningBodyInterface* owner, mvmFeatureTypeEnum kind) : body(owner), type(kind) {
    ++LiveFakes();
  }
  StoredFake(const StoredFake& source)
      : Interface(), body(source.body), type(source.type), name(source.name), value(source.value),
        validity(source.validity), rowId(source.rowId) {
    ++LiveFakes();
  }
  ~StoredFake() override { --LiveFakes(); }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    writer << name << value;
    return writer;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    reader >> name >> value;
    return reader;
  }
  mvmFeatureTypeEnum GetFeatureType() const override { return type; }
  Weldment::MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return validity; }
  double GetCost() const override { return value; }
  double GetTime() const override { return 0.0; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}

  Weldment::MachiningBodyInterface* body;
  mvmFeatureTypeEnum type;
  CString name;
  double value = 0.0;
  int32_t validity = 1;
  int32_t rowId = 0;
  bool refuseCopy = false;
  mvuVec3d direction;
};

struct FakeLibrary : StoredFake<Weldment::mvmLibFeatInterface> {
  using StoredFake::StoredFake;
  int32_t GetTemplateRowId() const override { return rowId; }
  bool IsPricedFromDefaults() const override { return false; }
};
struct FakeCutPath : StoredFake<Weldment::mvmCutPathFeatInterface> {
  using StoredFake::StoredFake;
  int32_t GetCutOperationCostRowId() const override { return rowId; }
};
struct FakeVolume : StoredFake<Weldment::VolumeFeatureInterface> {
  using StoredFake::StoredFake;
  double GetPassVolume(int32_t, int32_t& status) override {
    status = 0;
    return 0.0;
  }
  int32_t GetToolCode() const override { return 0; }
  int32_t GetMachiningMethod() const override { return 0; }
  bool IsToolChanged() const override { return false; }
  int32_t GetTurningToolType() const override { return 0; }
  double GetFinishingOffset(int32_t) override { return 0.0; }
  double GetVolume() override { return 0.0; }
};
struct FakeEndCut : StoredFake<Weldment::mvmEndCutFeatureInterface> {
  using StoredFake::StoredFake;
  int32_t GetEndCutMachineId() const override { return rowId; }
};
struct FakeFormed : StoredFake<Weldment::mvmFeatureInterface> {
  using StoredFake::StoredFake;
};

// The factory entry of a fake: made for the body (the first argument), copied unless the source refuses.
template <class Product, mvmFeatureTypeEnum Kind, class Base, class... Rest>
struct FakeEntry {
  static Base* Create(Weldment::MachiningBodyInterface* body, Rest...) { return new Product(body, Kind); }
  static Base* Copy(Base* source, Weldment::MachiningBodyInterface* body, Rest...) {
    auto* from = static_cast<Product*>(source);
    if (from->refuseCopy) return nullptr;
    auto* copy = new Product(*from);
    copy->body = body;
    return copy;
  }
  static void Destroy(Base* feature) { delete feature; }
  // Stands the fake in for the kind's real product until the guard goes.
  template <class Factory>
  class Standing {
   public:
    explicit Standing(Factory& factory) : m_factory(factory) {
      typename Factory::Entry fake{};
      fake.create = &Create;
      fake.destroy = &Destroy;
      fake.createFrom = &Copy;
      m_real = m_factory.Exchange(Kind, fake);
    }
    ~Standing() { m_factory.Exchange(Kind, m_real); }

   private:
    Factory& m_factory;
    typename Factory::Entry m_real{};
  };
};

// ---- The body ----

// The body's document as far as the lists ask it: whether costing was cancelled, after a number of answers.
struct CancellingModel : Weldment::ModelInterface {
  int answersBeforeCancel = -1;  // -1: never cancelled
  int asked = 0;
  bool IsCancelRequested() override { return answersBeforeCancel >= 0 && asked++ >= answersBeforeCancel; }
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 1; }
};

// A body without document whose lists the tests fill and read directly.
class ListBody : public Weldment::MachiningBody {
 public:
  ListBody() : Weldment::MachiningBody(nullptr, mvuPersistentID()) {}
  Weldment::ModelInterface* GetModel() override { return model ? model : Weldment::MachiningBody::GetModel(); }

  using Weldment::MachiningBody::chamfers;
  using Weldment::MachiningBody::customSetupGroups;
  using Weldment::MachiningBody::cutPaths;
  using Weldment::MachiningBody::endCuts;
  using Weldment::MachiningBody::endProfiles;
  using Weldment::MachiningBody::faces;
  using Weldment::MachiningBody::fillets;
  using Weldment::MachiningBody::formedFeatures;
  using Weldment::MachiningBody::grooves;
  using Weldment::MachiningBody::holes;
  using Weldment::MachiningBody::libraryFeatures;
  using Weldment::MachiningBody::millingFeatures;
  using Weldment::MachiningBody::patternedHoles;
  using Weldment::MachiningBody::setupGroups;
  using Weldment::MachiningBody::volumeFeatures;

  CancellingModel* model = nullptr;
};

// Names of a list in order (a patterned hole answers through its class).
template <class List>
std::vector<std::string> Names(const List& list) {
  std::vector<std::string> names;
  for (auto* feature : list) {
    if constexpr (std::is_same_v<List, Weldment::PatternedHoleList>) {
      names.push_back(dynamic_cast<Weldment::mvmPatternedHole*>(feature)->GetName().ToUtf8());
    } else {
      names.push_back(feature->GetName().ToUtf8());
    }
  }
  return names;
}

class MachiningBody_FeatureLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cut paths, end cuts, library features, removal volumes, bends and hems have real products: the lists are
    // tested with fakes that record what they see, standing in for the test alone (tests after it, in any
    // order, find the factories as they were).
    bendStandIn.emplace(Weldment::FeatureFactory::Instance());
    hemStandIn.emplace(Weldment::FeatureFactory::Instance());
    cutPathStandIn.emplace(Weldment::mvmCutPathFactory::Instance());
    endCutStandIn.emplace(Weldment::mvmEndCutFeatureFactory::Instance());
    libraryStandIn.emplace(Weldment::mvmLibraryFeatureFactory::Instance());
    volumeStandIn.emplace(Weldment::VolumeFeatureFactory::Instance());
    recordtest::RegisterRecordingFactories();
    liveAtStart = LiveFakes();
    // The first registration of a key wins: these tests need their own fakes under the keys.
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    bool keep = false;
    auto* cutPath = Weldment::mvmCutPathFactory::Instance().Create(mvmFeatureTypeEnum::CutPath, body.get(), edges, keep);
    const bool own = dynamic_cast<FakeCutPath*>(cutPath) != nullptr;
    Weldment::mvmCutPathFactory::Instance().Destroy(cutPath);
    ASSERT_TRUE(own) << "another test file registered cut paths (key 9) first; register the fakes in one place";
  }
  void TearDown() override {
    body.reset();
    copy.reset();
    EXPECT_EQ(LiveFakes(), liveAtStart) << "every fake went back through its factory";
    volumeStandIn.reset();
    libraryStandIn.reset();
    endCutStandIn.reset();
    cutPathStandIn.reset();
    hemStandIn.reset();
    bendStandIn.reset();
  }

  using CutPathEntry = FakeEntry<FakeCutPath, mvmFeatureTypeEnum::CutPath, Weldment::mvmCutPathFeatInterface,
                                 std::vector<CComPtr<Morvhost::IEdge>>&, bool&>;
  using EndCutEntry = FakeEntry<FakeEndCut, mvmFeatureTypeEnum::EndCut, Weldment::mvmEndCutFeatureInterface,
                                Weldment::mvmGeometricWrapper*, long>;
  std::optional<CutPathEntry::Standing<Weldment::mvmCutPathFactory>> cutPathStandIn;
  std::optional<EndCutEntry::Standing<Weldment::mvmEndCutFeatureFactory>> endCutStandIn;
  using LibraryEntry = FakeEntry<FakeLibrary, mvmFeatureTypeEnum::LibraryFeature, Weldment::mvmLibFeatInterface,
                                 Weldment::MorvaneFeatureManager*, Weldment::FeatureCounter*, CComPtr<IDispatch>&>;
  using VolumeEntry = FakeEntry<FakeVolume, mvmFeatureTypeEnum::RemovalVolume, Weldment::VolumeFeatureInterface,
                                Weldment::mvmGeometricWrapper*>;
  std::optional<LibraryEntry::Standing<Weldment::mvmLibraryFeatureFactory>> libraryStandIn;
  std::optional<VolumeEntry::Standing<Weldment::VolumeFeatureFactory>> volumeStandIn;
  using BendEntry = FakeEntry<FakeFormed, mvmFeatureTypeEnum::Bend, Weldment::mvmFeatureInterface,
                              Weldment::MorvaneFeatureManager*, Weldment::FeatureCounter*, CComPtr<IDispatch>>;
  using HemEntry = FakeEntry<FakeFormed, mvmFeatureTypeEnum::Hem, Weldment::mvmFeatureInterface,
                             Weldment::MorvaneFeatureManager*, Weldment::FeatureCounter*, CComPtr<IDispatch>>;
  std::optional<BendEntry::Standing<Weldment::FeatureFactory>> bendStandIn;
  std::optional<HemEntry::Standing<Weldment::FeatureFactory>> hemStandIn;

  Weldment::FeatureReadContext Context() {
    Weldment::FeatureReadContext context;
    context.wrapper = &wrapper;
    return context;
  }

  template <class Concrete, class Factory, class... Args>
  Concrete* Make(Factory& factory, mvmFeatureTypeEnum kind, const char16_t* name, Args... args) {
    auto* made = factory.Create(kind, body.get(), args...);
    auto* concrete = dynamic_cast<Concrete*>(made);
    EXPECT_NE(concrete, nullptr);
    concrete->SetName(name);
    return concrete;
  }
  Weldment::mvmHoleFeature* AddHole(const char16_t* name) {
    auto* hole = Make<Weldment::mvmHoleFeature>(Weldment::mvmHoleFactory::Instance(), mvmFeatureTypeEnum::Hole, name,
                                                &wrapper, 0L, static_cast<Weldment::mvmPatternedHoleInterface*>(nullptr));
    body->holes.push_back(hole);
    return hole;
  }
  template <class Fake, class List>
  Fake* AddFake(List& list, mvmFeatureTypeEnum kind, const char16_t* name, double value = 0.0) {
    auto* fake = new Fake(body.get(), kind);
    fake->name = name;
    fake->value = value;
    list.push_back(fake);
    return fake;
  }
  // One feature (two holes, two formed features) in every list.
  void FillEveryList() {
    AddFake<FakeLibrary>(body->libraryFeatures, mvmFeatureTypeEnum::LibraryFeature, u"Library 1", 1.5);
    AddHole(u"Hole 1");
    AddHole(u"Hole 2");
    std::vector<CComPtr<IDispatch>> noFaces;
    body->faces.push_back(Make<Weldment::mvmFaceFeat>(Weldment::mvmFaceFactory::Instance(), mvmFeatureTypeEnum::Facing,
                                                      u"Face 1", static_cast<Weldment::FacingManagerInterface*>(nullptr),
                                                      std::ref(noFaces), 0.0, Weldment::StockSidePlusZ));
    body->patternedHoles.push_back(Make<Weldment::mvmPatternedHole>(
        Weldment::mvmPatternedHoleFactory::Instance(), mvmFeatureTypeEnum::PatternedHole, u"Pattern 1", &wrapper, 0L));
    body->chamfers.push_back(Make<Weldment::Chamfer>(Weldment::mvmChamferFactory::Instance(),
                                                     mvmFeatureTypeEnum::Chamfer, u"Chamfer 1", &wrapper, 0L));
    AddFake<FakeCutPath>(body->cutPaths, mvmFeatureTypeEnum::CutPath, u"Cut 1", 2.5);
    body->millingFeatures.push_back(Make<Weldment::mvmMillingFeature>(
        Weldment::mvmMillFeatFactory::Instance(), mvmFeatureTypeEnum::Milling, u"Pocket 1", &wrapper, 0L));
    body->grooves.push_back(Make<Weldment::GrooveFeature>(Weldment::GrooveFeatFactory::Instance(),
                                                          mvmFeatureTypeEnum::Groove, u"Groove 1", &wrapper, 0L));
    body->endProfiles.push_back(Make<Weldment::EndProfileFeature>(
        Weldment::EndProfileFeatFactory::Instance(), mvmFeatureTypeEnum::EndProfile, u"Profile 1", &wrapper, 0L));
    AddFake<FakeVolume>(body->volumeFeatures, mvmFeatureTypeEnum::RemovalVolume, u"Volume 1", 3.5);
    body->fillets.push_back(Make<Weldment::Fillet>(Weldment::mvmFilletFactory::Instance(), mvmFeatureTypeEnum::Fillet,
                                                   u"Fillet 1", &wrapper, 0L));
    AddFake<FakeFormed>(body->formedFeatures, mvmFeatureTypeEnum::Bend, u"Bend 1");
    AddFake<FakeFormed>(body->formedFeatures, mvmFeatureTypeEnum::Hem, u"Hem 1");
  }

  // Every list's names, in the body's order.
  static std::vector<std::vector<std::string>> AllNames(ListBody& b) {
    return {Names(b.libraryFeatures), Names(b.holes),          Names(b.faces),       Names(b.patternedHoles),
            Names(b.chamfers),        Names(b.cutPaths),       Names(b.millingFeatures), Names(b.grooves),
            Names(b.endProfiles),     Names(b.volumeFeatures), Names(b.fillets),     Names(b.formedFeatures)};
  }

  // Engine texts (new setup groups are named from one).
  Weldment::machiningtest::MachiningTextsScope texts;
  Weldment::mvmGeometricWrapper wrapper;
  std::unique_ptr<ListBody> body = std::make_unique<ListBody>();
  std::unique_ptr<ListBody> copy;
  int liveAtStart = 0;
};

// ---- Stored lists ----

TEST_F(MachiningBody_FeatureLists, TheTwelveListsRoundTripInTheBodysOrder) {
  FillEveryList();
  MemoryArchive archive(Weldment::PartDoc::kStorageVersion);
  body->WriteFeatureLists(archive.Writer());
  archive.Writer() << 4242;
  copy = std::make_unique<ListBody>();
  mvuStreamReader& reader = archive.Reader();
  copy->ReadFeatureLists(reader, Context());
  int next = 0;
  reader >> next;
  EXPECT_EQ(next, 4242);
  EXPECT_EQ(AllNames(*copy), AllNames(*body));
  ASSERT_EQ(copy->formedFeatures.size(), 2u);
  EXPECT_EQ(copy->formedFeatures.back()->GetFeatureType(), mvmFeatureTypeEnum::Hem);
  EXPECT_EQ(copy->volumeFeatures.front()->GetCost(), 3.5);
  EXPECT_NE(copy->holes.front(), body->holes.front());
}

TEST_F(MachiningBody_FeatureLists, AnEmptyBodyWritesTwelveCountsOfZero) {
  CComPtr<MemoryStream> stream(MemoryStream::Create());
  {
    mvuStreamWriter writer(stream);
    body->WriteFeatureLists(writer);
    writer.Flush();
  }
  EXPECT_EQ(stream->Bytes(), std::vector<uint8_t>(48, 0));
}

TEST_F(MachiningBody_FeatureLists, AStoredKindOtherThanTheListsReadsAsTheListsKind) {
  auto* chamfer = Make<Weldment::Chamfer>(Weldment::mvmChamferFactory::Instance(), mvmFeatureTypeEnum::Chamfer,
                                          u"Chamfer 7", &wrapper, 0L);
  MemoryArchive archive(15);
  archive.Writer() << 1 << 13;  // the fillet's key in front of a chamfer's record
  chamfer->Write(archive.Writer());
  Weldment::mvmChamferFactory::Instance().Destroy(static_cast<Weldment::mvmChamferInterface*>(chamfer));
  body->ReadChamferFeatures(archive.Reader(), Context());
  ASSERT_EQ(body->chamfers.size(), 1u);
  EXPECT_EQ(body->chamfers.front()->GetFeatureType(), mvmFeatureTypeEnum::Chamfer);
  EXPECT_EQ(Names(body->chamfers), std::vector<std::string>{"Chamfer 7"});
}

// What a reader of that version expects: counts of the twelve lists with the gated ones left out, a cut
// path and a formed feature where they are read, then a marker.
TEST_F(MachiningBody_FeatureLists, OlderVersionsReadOnlyTheListsTheyHad) {
  struct Case {
    int version;
    bool cutPathsAndFormed;
    bool fillets;
  };
  for (const Case& c : {Case{3, false, false}, Case{4, false, true}, Case{6, false, true}, Case{7, true, true},
                        Case{15, true, true}}) {
    SCOPED_TRACE(c.version);
    body = std::make_unique<ListBody>();
    MemoryArchive archive(c.version);
    mvuStreamWriter& w = archive.Writer();
    w << 1 << 1 << CString(u"Library 1") << 1.0;  // library
    w << 0 << 0 << 0 << 0;                         // holes, faces, patterns, chamfers
    if (c.cutPathsAndFormed) w << 1 << 9 << CString(u"Cut 1") << 2.0;
    w << 0 << 0 << 0;                              // milling, grooves, end profiles
    w << 1 << 12 << CString(u"Volume 1") << 3.0;  // volumes
    if (c.fillets) w << 0;
    if (c.cutPathsAndFormed) w << 1 << 2 << CString(u"Hem 1") << 4.0;
    w << 4242;
    mvuStreamReader& reader = archive.Reader();
    body->ReadFeatureLists(reader, Context());
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 4242);
    EXPECT_EQ(Names(body->volumeFeatures), std::vector<std::string>{"Volume 1"});
    EXPECT_EQ(body->cutPaths.size(), c.cutPathsAndFormed ? 1u : 0u);
    EXPECT_EQ(body->formedFeatures.size(), c.cutPathsAndFormed ? 1u : 0u);
  }
}

// Damage in a stored list: the read ends in a read error, the body keeps exactly what it had and every
// feature the failed read made is destroyed.
TEST_F(MachiningBody_FeatureLists, ADamagedListEndsTheReadAndLeavesTheBodyAsItWas) {
  struct Case {
    const char* what;
    std::function<void(mvuStreamWriter&)> write;
    bool wholeRecord;  // through ReadFeatureLists, else the cut path reader alone
  };
  auto zeros = [](mvuStreamWriter& w, int n) {
    for (int i = 0; i < n; ++i) w << 0;
  };
  const Case cases[] = {
      {"a kind no factory makes", [](mvuStreamWriter& w) { w << 2 << 9 << CString(u"Cut 8") << 1.0 << 77; }, false},
      {"a count the stream cannot hold", [](mvuStreamWriter& w) { w << 1000000 << 9 << CString(u"Cut 8") << 1.0; },
       false},
      {"a negative count", [](mvuStreamWriter& w) { w << -1; }, false},
      {"a record cut short", [](mvuStreamWriter& w) { w << 2 << 9 << CString(u"Cut 8") << 1.0 << 9 << CString(u"Cut 9"); },
       false},
      {"a later list with a kind no factory makes",
       [&](mvuStreamWriter& w) {
         w << 1 << 1 << CString(u"Library 8") << 1.0;  // library read
         zeros(w, 4);
         w << 1 << 9 << CString(u"Cut 8") << 1.0;  // cut paths read
         zeros(w, 4);
         w << 0;  // fillets
         w << 1 << 88 << CString(u"Formed 8") << 1.0;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body = std::make_unique<ListBody>();
    FakeCutPath* kept = AddFake<FakeCutPath>(body->cutPaths, mvmFeatureTypeEnum::CutPath, u"Cut 1");
    FakeLibrary* keptLibrary = AddFake<FakeLibrary>(body->libraryFeatures, mvmFeatureTypeEnum::LibraryFeature, u"Library 1");
    const int live = LiveFakes();
    MemoryArchive archive(15);
    c.write(archive.Writer());
    mvuStreamReader& reader = archive.Reader();
    if (c.wholeRecord) {
      EXPECT_THROW(body->ReadFeatureLists(reader, Context()), mvuStreamReader::mvuReadError);
    } else {
      EXPECT_THROW(body->ReadCutPathFeatures(reader, Context()), mvuStreamReader::mvuReadError);
    }
    EXPECT_EQ(body->cutPaths, Weldment::CutPathFeatureList{kept});
    EXPECT_EQ(body->libraryFeatures, Weldment::LibraryFeatureList{keptLibrary});
    EXPECT_EQ(LiveFakes(), live);
  }
}

// A milling feature that costs a hole stores its own copy of it; read back or copied, it costs the body's
// hole of the same id again, and its own copy goes.
TEST_F(MachiningBody_FeatureLists, MilledHolesAreRelinkedToTheBodysHoleAfterReadingAndCopying) {
  Weldment::mvmHoleFeature* hole = AddHole(u"Hole 1");
  auto* milling = Make<Weldment::mvmMillingFeature>(Weldment::mvmMillFeatFactory::Instance(),
                                                    mvmFeatureTypeEnum::Milling, u"Milled hole 1", &wrapper, 0L);
  milling->ConvertToHole(hole);
  body->millingFeatures.push_back(milling);

  MemoryArchive archive(15);
  body->WriteFeatureLists(archive.Writer());
  ListBody read;
  read.ReadFeatureLists(archive.Reader(), Context());
  ASSERT_EQ(read.holes.size(), 1u);
  ASSERT_EQ(read.millingFeatures.size(), 1u);
  EXPECT_EQ(dynamic_cast<Weldment::mvmMillingFeature*>(read.millingFeatures.front())->GetHoleFeature(),
            read.holes.front());

  copy = std::make_unique<ListBody>();
  copy->CloneFeatureLists(*body);
  ASSERT_EQ(copy->holes.size(), 1u);
  EXPECT_EQ(dynamic_cast<Weldment::mvmMillingFeature*>(copy->millingFeatures.front())->GetHoleFeature(),
            copy->holes.front());
}

// ---- Removal by name, purging, pruning ----

TEST_F(MachiningBody_FeatureLists, RemoveByNameIgnoresCaseAndLeavesFacesAlone) {
  struct Case {
    int32_t kind;
    const char16_t* name;
    bool removed;
  };
  const Case cases[] = {
      {3, u"HOLE 2", true},      {3, u"Hole 9", false},   {4, u"pattern 1", true}, {5, u"pocket 1", true},
      {7, u"Groove 1", true},    {8, u"PROFILE 1", true}, {11, u"chamfer 1", true}, {13, u"Fillet 1", true},
      {10, u"Face 1", false},    {9, u"Cut 1", false},    {11, u"Hole 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8() + " of kind " + std::to_string(c.kind));
    body = std::make_unique<ListBody>();
    FillEveryList();
    const auto before = AllNames(*body);
    EXPECT_EQ(body->RemoveFeatureByName(c.name, c.kind, false), c.removed);
    size_t total = 0, totalBefore = 0;
    for (const auto& list : AllNames(*body)) total += list.size();
    for (const auto& list : before) totalBefore += list.size();
    EXPECT_EQ(total, totalBefore - (c.removed ? 1 : 0));
  }
  // The first of two matches goes, the second stays.
  body = std::make_unique<ListBody>();
  AddHole(u"Hole 1");
  AddHole(u"hole 1");
  EXPECT_TRUE(body->RemoveFeatureByName(u"Hole 1", 3, false));
  EXPECT_EQ(Names(body->holes), std::vector<std::string>{"hole 1"});
}

TEST_F(MachiningBody_FeatureLists, PurgingAndPruningStopWhereCostingIsCancelled) {
  // Holes without a host hole are gone; so are the fakes whose validity is 0.
  struct Case {
    int answersBeforeCancel;
    size_t holesLeft;
    std::vector<std::string> formedLeft;
  };
  for (const Case& c : {Case{-1, 0, {"Kept"}}, Case{0, 3, {"Gone 1", "Kept", "Gone 2"}},
                        Case{1, 2, {"Kept", "Gone 2"}}}) {
    SCOPED_TRACE(c.answersBeforeCancel);
    body = std::make_unique<ListBody>();
    CancellingModel model;
    model.answersBeforeCancel = c.answersBeforeCancel;
    body->model = &model;
    AddHole(u"Hole 1");
    AddHole(u"Hole 2");
    AddHole(u"Hole 3");
    body->PurgeHoleFeatures(body->holes);
    EXPECT_EQ(body->holes.size(), c.holesLeft);

    model.asked = 0;
    AddFake<FakeFormed>(body->formedFeatures, mvmFeatureTypeEnum::Bend, u"Gone 1")->validity = 0;
    AddFake<FakeFormed>(body->formedFeatures, mvmFeatureTypeEnum::Bend, u"Kept");
    AddFake<FakeFormed>(body->formedFeatures, mvmFeatureTypeEnum::Hem, u"Gone 2")->validity = 0;
    body->PruneFeatureList(body->formedFeatures);
    EXPECT_EQ(Names(body->formedFeatures), c.formedLeft);
    body->model = nullptr;
  }
}

TEST_F(MachiningBody_FeatureLists, PruningAVectorKeepsTheOrderOfWhatStays) {
  CancellingModel model;
  model.answersBeforeCancel = 2;
  body->model = &model;
  std::vector<Weldment::mvmHoleInterface*> made;
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) {
    made.push_back(AddHole(name));
    body->holes.pop_back();
  }
  // Unbound holes go until the cancel: the first two are destroyed, the last two stay in order.
  body->PruneFeatureList(made);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->GetName(), CString(u"C"));
  EXPECT_EQ(made[1]->GetName(), CString(u"D"));
  for (auto* hole : made) Weldment::mvmHoleFactory::Instance().Destroy(hole);
  body->model = nullptr;
}

// ---- Turning setup groups ----

struct TurningSetup : configtest::RecordingSetup {
  TurningSetup(int32_t machine, const char16_t* group = u"")
      : configtest::RecordingSetup(12, CString(u"Setup")), machineId(machine), groupName(group) {}
  int32_t GetMachineId() const override { return machineId; }
  CString GetGroupName() const override { return groupName; }
  int32_t machineId;
  CString groupName;
};

TEST_F(MachiningBody_FeatureLists, TurningSetupsGroupByMachineAndSideAndNeverTwice) {
  struct Case {
    const char* what;
    int32_t firstType, secondType;
    int32_t firstMachine, secondMachine;
    size_t groups;
  };
  const Case cases[] = {
      {"same machine, same side", 1, 2, 5, 5, 1},
      {"same machine, sides 0 and 1", 1, 4, 5, 5, 2},
      {"same machine, both on side 1", 6, 8, 5, 5, 1},
      {"two machines", 1, 1, 5, 6, 2},
      {"no machine twice", 1, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body = std::make_unique<ListBody>();
    TurningSetup first(c.firstMachine), second(c.secondMachine);
    body->GroupTurningSetups(c.firstType, {&first});
    body->GroupTurningSetups(c.secondType, {&second});
    ASSERT_EQ(body->setupGroups.size(), c.groups);
    for (Weldment::mvmSetupGroup* group : body->setupGroups) EXPECT_TRUE(group->IsAutomatic());
    const Weldment::mvmSetupGroup* firstGroup = body->setupGroups.front();
    EXPECT_EQ(firstGroup->GetSetupId(), c.firstMachine == 0 ? -1 : c.firstMachine);
    EXPECT_EQ(firstGroup->GetTurningSide(), c.firstType == 6 ? 1 : 0);
    EXPECT_TRUE(firstGroup->ContainsSetup(&first));
    EXPECT_EQ(firstGroup->ContainsSetup(&second), c.groups == 1);
  }
  // A second run over a grouped feature adds nothing: it stops at its first setup already in a group.
  body = std::make_unique<ListBody>();
  TurningSetup a(5), b(5), c(7);
  body->GroupTurningSetups(1, {&a, &b});
  body->GroupTurningSetups(1, {&a, &c, &b});
  ASSERT_EQ(body->setupGroups.size(), 1u);
  EXPECT_EQ(body->setupGroups.front()->GetSetups(), (std::list<Weldment::mvcSetupCostInterface*>{&a, &b}));
}

// ---- Template usage, copies, clearing ----

TEST_F(MachiningBody_FeatureLists, TemplateUsageListsComeOutSortedAndUnique) {
  for (int32_t row : {5, 3, 5, 1, 3}) AddFake<FakeCutPath>(body->cutPaths, mvmFeatureTypeEnum::CutPath, u"Cut")->rowId = row;
  Weldment::MachiningUsedData usage;
  body->CollectTemplateUsage(usage);
  EXPECT_EQ(usage.cut_operation_cost_ids, (std::vector<int32_t>{1, 3, 5}));
  EXPECT_TRUE(usage.custom_operation_ids.empty());
}

TEST_F(MachiningBody_FeatureLists, ACloneHasEqualButDistinctFeaturesAndSkipsRefusedOnes) {
  FillEveryList();
  FakeVolume* refused = AddFake<FakeVolume>(body->volumeFeatures, mvmFeatureTypeEnum::RemovalVolume, u"Volume 2");
  refused->refuseCopy = true;
  AddFake<FakeVolume>(body->volumeFeatures, mvmFeatureTypeEnum::RemovalVolume, u"Volume 3");
  AddFake<FakeEndCut>(body->endCuts, mvmFeatureTypeEnum::EndCut, u"End cut 1");
  copy = std::make_unique<ListBody>();
  copy->CloneFeatureLists(*body);
  auto expected = AllNames(*body);
  expected[9] = {"Volume 1", "Volume 3"};  // the refused copy is left out, the order kept
  EXPECT_EQ(AllNames(*copy), expected);
  EXPECT_EQ(Names(copy->endCuts), std::vector<std::string>{"End cut 1"});
  EXPECT_NE(copy->chamfers.front(), body->chamfers.front());
  EXPECT_EQ(copy->chamfers.front()->GetBody(), copy.get());
  EXPECT_EQ(copy->formedFeatures.front()->GetBody(), copy.get());
}

TEST_F(MachiningBody_FeatureLists, ClearingAllFeaturesLeavesTheCustomSetupGroupsAlone) {
  FillEveryList();
  TurningSetup setup(5);
  body->GroupTurningSetups(1, {&setup});
  // The user's groups are not touched, so a marker stands in for one.
  auto* userGroups = reinterpret_cast<Weldment::mvmCustomSetupGroup*>(&setup);
  body->customSetupGroups.push_back(userGroups);
  body->ClearAllFeatures();
  for (const auto& list : AllNames(*body)) EXPECT_TRUE(list.empty());
  EXPECT_TRUE(body->setupGroups.empty());
  EXPECT_EQ(body->customSetupGroups, Weldment::CustomSetupGroupList{userGroups});
  body->customSetupGroups.clear();
  body->ClearAllFeaturesAndSetups();
}

}  // namespace machining_body_feature_lists_test
