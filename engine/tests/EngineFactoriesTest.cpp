// The engine's keyed factories: the registrations that are linked against the complete table, the keys
// that make nothing, the refusal of the assembly operation, clone and destroy through the factory, and
// the host feature type names.
#include <functional>
#include <map>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFactories.h"
#include "FactoryRegistrationTable.h"
#include "HostFeatureTypeNames.h"
#include "MachiningFeatureFactories.h"
#include "mvmSetupCostFactories.h"
#include "mvuPersistentID.h"

// Inside a namespace of its own, so that the engine's names stay out of the sources batched after it.
namespace factorytest {

using Weldment::BodyFactory;
using Weldment::BodyInterface;
using Weldment::BodyTypeEnum;
using Weldment::ConfigurationData;
using Weldment::CostEntityInterface;
using Weldment::CustomOperationFactory;
using Weldment::CustomOperationInterface;
using Weldment::CustomOperationSelectionEnum;
using Weldment::CutPathFactory;
using Weldment::FactoryRegistration;
using Weldment::FeatureFactory;
using Weldment::HostFeatureTypeNames;
using Weldment::kFactoryRegistrationCount;
using Weldment::kFactoryRegistrations;
using Weldment::mvcFeatureTypeEnum;
using Weldment::mvmFeatureTypeEnum;
using Weldment::WeldFeatureFactory;
using Weldment::WeldFeatureInterface;
using Weldment::WeldFeatureTypeEnum;

namespace {

// Fresh factories of the same classes, for registrations of the test's own.
struct ProbeBodyFactory : BodyFactory {};
struct ProbeCustomOperationFactory : CustomOperationFactory {};
struct ProbeWeldFeatureFactory : WeldFeatureFactory {};

// Products stand in as distinct addresses; the factories never look inside them.
template <class T>
T* Token(int n) {
  // Each T has its own static array, so the same T and n give the same address every time, and n
  // must stay within 0 to 15. The pointers may be compared but not dereferenced or deleted.
  static char tokens[16];
  return reinterpret_cast<T*>(&tokens[n]);
}

// Shared by both destroy probes and kept for the life of the process, so a test that compares the
// contents has to clear it first.
std::vector<void*>& Destroyed() {
  static std::vector<void*> destroyed;
  return destroyed;
}

BodyInterface* MakeBodyA(ConfigurationData*, const mvuPersistentID&) { return Token<BodyInterface>(1); }
// Returns another token than MakeBodyA, which lets a test tell which of two registrations the
// factory kept.
BodyInterface* MakeBodyB(ConfigurationData*, const mvuPersistentID&) { return Token<BodyInterface>(2); }
// Ignores its source, so a null result from a clone can't come from here.
BodyInterface* CopyBody(BodyInterface*, ConfigurationData*, const mvuPersistentID&) { return Token<BodyInterface>(3); }
void DestroyBody(BodyInterface* body) { Destroyed().push_back(body); }
CustomOperationInterface* MakeOperation(CostEntityInterface*) { return Token<CustomOperationInterface>(4); }
CustomOperationInterface* CopyOperation(CustomOperationInterface*, CostEntityInterface*) {
  return Token<CustomOperationInterface>(5);
}
void DestroyOperationProbe(CustomOperationInterface* operation) { Destroyed().push_back(operation); }
// Holds the id of the latest MakeWeld call; nothing resets it between tests.
long lastWeldId = 0;
WeldFeatureInterface* MakeWeld(CostEntityInterface*, long id) {
  lastWeldId = id;
  return Token<WeldFeatureInterface>(6);
}

// The table's keys of one factory.
std::set<int> TableKeys(const char16_t* factory) {
  // Rows are matched by the text of their factory name. Repeated keys collapse into one, and a
  // name the table doesn't have gives an empty set.
  std::set<int> keys;
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i)
    if (CString(kFactoryRegistrations[i].factory) == factory) keys.insert(kFactoryRegistrations[i].key);
  return keys;
}

}  // namespace

template <class Factory>
bool IsRegisteredIn(int key) {
  // Converts the plain int to the factory's own key type. That gives all instantiations the
  // signature bool(int), so factories with different key types fit into one map.
  return singleton<Factory>::Instance().IsRegistered(typename Factory::KeyType(key));
}

// The process-wide factories as they were before a test, put back when it ends: the engine's bodies it
// registers would otherwise stand where later tests register stand-ins of their own (the first registration
// of a key wins), and those tests would make the real classes. (Emptying them first is no way to start
// clean: the program's static initialisers registered some kinds once, and nothing registers them again.)
class RegistrationsKept {
 public:
  // Snapshots one factory and queues the step that puts it back. It has to run before the test
  // registers anything in that factory, or the snapshot would already hold the test's entries.
  template <class Factory>
  void Keep() {
    std::map<int, typename Factory::Entry> before;
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
      const auto k = static_cast<typename Factory::KeyType>(key);
      // The entry is read by swapping in an empty one, and the next line swaps it straight back.
      // The factory is unchanged afterwards, but between the two calls the key is unregistered.
      typename Factory::Entry entry = singleton<Factory>::Instance().Exchange(k, {});
      singleton<Factory>::Instance().Exchange(k, entry);
      // An entry without a create function counts as not registered; its key is later restored to
      // an empty entry.
      if (entry.create) before[key] = entry;
    }
    // The snapshot is captured by value because the closure runs in the destructor, long after
    // this call has returned.
    m_restore.push_back([before] {
      for (int key = kLowestKey; key <= kHighestKey; ++key) {
        auto found = before.find(key);
        // Keys missing from the snapshot are written too, with an empty entry. This is what
        // removes the registrations a test added; restoring only the saved ones would leave the
        // additions behind.
        singleton<Factory>::Instance().Exchange(static_cast<typename Factory::KeyType>(key),
                                                found == before.end() ? typename Factory::Entry{} : found->second);
      }
    });
  }
  // Runs on every way out of the test body, including the early return of a failed ASSERT, so a
  // failure here does not leak registrations into later tests.
  ~RegistrationsKept() {
    for (auto& restore : m_restore) restore();
  }

 private:
  // Every key of the registration table lies within these, with room to spare.
  static constexpr int kLowestKey = -1;
  // The test below asserts the same bounds for the table. If a larger key is ever registered,
  // raise both, since keys outside this range are neither saved nor restored.
  static constexpr int kHighestKey = 255;
  std::vector<std::function<void()>> m_restore;
};

TEST(FactoryRegistration, LinkedRegistrationsAreThoseOfTheTable) {
  using namespace Weldment;
  // Comes before any registration: a key outside -1 to 255 would not be put back by
  // RegistrationsKept, so the test stops here while the factories are still untouched.
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i) {
    ASSERT_GE(kFactoryRegistrations[i].key, -1);
    ASSERT_LE(kFactoryRegistrations[i].key, 255);
  }
  // Has to be declared before the Register calls and live to the end of the test. The factories
  // kept here are the same ones as in the map further down, so one added there needs a Keep here
  // as well.
  RegistrationsKept kept;
  kept.Keep<BodyFactory>();
  kept.Keep<CustomOperationFactory>();
  kept.Keep<WeldFeatureFactory>();
  kept.Keep<FeatureFactory>();
  kept.Keep<CutPathFactory>();
  kept.Keep<SheetMetalFeatureFactory>();
  kept.Keep<mvmLibraryFeatureFactory>();
  kept.Keep<mvmHoleFactory>();
  kept.Keep<mvmPatternedHoleFactory>();
  kept.Keep<mvmMillFeatFactory>();
  kept.Keep<GrooveFeatFactory>();
  kept.Keep<EndProfileFeatFactory>();
  kept.Keep<mvmCutPathFactory>();
  kept.Keep<mvmFaceFactory>();
  kept.Keep<mvmChamferFactory>();
  kept.Keep<VolumeFeatureFactory>();
  kept.Keep<mvmFilletFactory>();
  kept.Keep<mvmEndCutFeatureFactory>();
  kept.Keep<AutoFeatureSetupFactory>();
  kept.Keep<CustomFeatureSetupFactory>();
  kept.Keep<LocalSetupFactory>();
  kept.Keep<TemplateSetupFactory>();
  kept.Keep<VolumeSetupFactory>();
  kept.Keep<EndProfileFeatSetupFactory>();
  kept.Keep<GrooveFeatSetupFactory>();
  kept.Keep<mvmBendFeatureSetupFactory>();
  kept.Keep<mvmChamferSetupFactory>();
  kept.Keep<mvmCutPathSetupFactory>();
  kept.Keep<mvmEndCutFeatSetupFactory>();
  kept.Keep<mvmFaceFeatSetupFactory>();
  kept.Keep<mvmFilletSetupFactory>();
  kept.Keep<mvmHemFeatureSetupFactory>();
  kept.Keep<mvmHoleSetupFactory>();
  kept.Keep<mvmLibraryFeatureSetupFactory>();
  kept.Keep<mvmLocalSetupFactory>();
  kept.Keep<mvmMillFeatSetupFactory>();
  kept.Keep<mvmTemplateSetupFactory>();
  // A different type from the LocalSetupFactory kept above, with a singleton and registrations of
  // its own, so keeping one does not cover the other.
  kept.Keep<SheetMetal::LocalSetupFactory>();
  kept.Keep<SheetMetal::TemplateSetupFactory>();
  kept.Keep<CustomSetupFactory<mvcSetupCostInterface>>();
  // What the library does as it loads (the test program links its objects, not its load).
  RegisterEngineBodies();
  RegisterMoldedBodies();
  RegisterAdditiveManufacturingBody();
  RegisterWeldmentBody();
  RegisterSheetMetalBodies();
  RegisterCustomOperations();
  RegisterWeldFeatures();
  // Leads from the factory name as the table spells it to the check on the real factory. The names
  // are compared as text, so a renamed factory has to be changed here and in the table together.
  const std::map<std::u16string, std::function<bool(int)>> factories = {
      {u"BodyFactory", IsRegisteredIn<BodyFactory>},
      {u"CustomOperationFactory", IsRegisteredIn<CustomOperationFactory>},
      {u"WeldFeatureFactory", IsRegisteredIn<WeldFeatureFactory>},
      {u"FeatureFactory", IsRegisteredIn<FeatureFactory>},
      {u"CutPathFactory", IsRegisteredIn<CutPathFactory>},
      {u"SheetMetalFeatureFactory", IsRegisteredIn<SheetMetalFeatureFactory>},
      {u"mvmLibraryFeatureFactory", IsRegisteredIn<mvmLibraryFeatureFactory>},
      {u"mvmHoleFactory", IsRegisteredIn<mvmHoleFactory>},
      {u"mvmPatternedHoleFactory", IsRegisteredIn<mvmPatternedHoleFactory>},
      {u"mvmMillFeatFactory", IsRegisteredIn<mvmMillFeatFactory>},
      {u"GrooveFeatFactory", IsRegisteredIn<GrooveFeatFactory>},
      {u"EndProfileFeatFactory", IsRegisteredIn<EndProfileFeatFactory>},
      {u"mvmCutPathFactory", IsRegisteredIn<mvmCutPathFactory>},
      {u"mvmFaceFactory", IsRegisteredIn<mvmFaceFactory>},
      {u"mvmChamferFactory", IsRegisteredIn<mvmChamferFactory>},
      {u"VolumeFeatureFactory", IsRegisteredIn<VolumeFeatureFactory>},
      {u"mvmFilletFactory", IsRegisteredIn<mvmFilletFactory>},
      {u"mvmEndCutFeatureFactory", IsRegisteredIn<mvmEndCutFeatureFactory>},
      {u"AutoFeatureSetupFactory", IsRegisteredIn<AutoFeatureSetupFactory>},
      {u"CustomFeatureSetupFactory", IsRegisteredIn<CustomFeatureSetupFactory>},
      {u"LocalSetupFactory", IsRegisteredIn<LocalSetupFactory>},
      {u"TemplateSetupFactory", IsRegisteredIn<TemplateSetupFactory>},
      {u"VolumeSetupFactory", IsRegisteredIn<VolumeSetupFactory>},
      {u"EndProfileFeatSetupFactory", IsRegisteredIn<EndProfileFeatSetupFactory>},
      {u"GrooveFeatSetupFactory", IsRegisteredIn<GrooveFeatSetupFactory>},
      {u"mvmBendFeatureSetupFactory", IsRegisteredIn<mvmBendFeatureSetupFactory>},
      {u"mvmChamferSetupFactory", IsRegisteredIn<mvmChamferSetupFactory>},
      {u"mvmCutPathSetupFactory", IsRegisteredIn<mvmCutPathSetupFactory>},
      {u"mvmEndCutFeatSetupFactory", IsRegisteredIn<mvmEndCutFeatSetupFactory>},
      {u"mvmFaceFeatSetupFactory", IsRegisteredIn<mvmFaceFeatSetupFactory>},
      {u"mvmFilletSetupFactory", IsRegisteredIn<mvmFilletSetupFactory>},
      {u"mvmHemFeatureSetupFactory", IsRegisteredIn<mvmHemFeatureSetupFactory>},
      {u"mvmHoleSetupFactory", IsRegisteredIn<mvmHoleSetupFactory>},
      {u"mvmLibraryFeatureSetupFactory", IsRegisteredIn<mvmLibraryFeatureSetupFactory>},
      {u"mvmLocalSetupFactory", IsRegisteredIn<mvmLocalSetupFactory>},
      {u"mvmMillFeatSetupFactory", IsRegisteredIn<mvmMillFeatSetupFactory>},
      {u"mvmTemplateSetupFactory", IsRegisteredIn<mvmTemplateSetupFactory>},
      {u"SheetMetal::LocalSetupFactory", IsRegisteredIn<SheetMetal::LocalSetupFactory>},
      {u"SheetMetal::TemplateSetupFactory", IsRegisteredIn<SheetMetal::TemplateSetupFactory>},
      {u"CustomSetupFactory<mvcSetupCostInterface>", IsRegisteredIn<CustomSetupFactory<mvcSetupCostInterface>>},
  };
  // The machined features' factory makes no sheet-metal feature (its products are machined features): the
  // table's bend, hem and punch rows under it are made by the sheet-metal feature factory, which must hold
  // the same keys.
  const std::set<std::pair<std::u16string, int>> madeBySheetMetalFactory = {
      {u"FeatureFactory", 1}, {u"FeatureFactory", 2}, {u"FeatureFactory", 3}};
  // Every factory the table names is checked; every row is linked, and nothing is linked beyond it.
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i) {
    const FactoryRegistration& row = kFactoryRegistrations[i];
    auto found = factories.find(row.factory);
    // An ASSERT and not an EXPECT, because the iterator is dereferenced next and must not be the
    // end of the map.
    ASSERT_NE(found, factories.end()) << CString(row.factory).ToUtf8();
    // For these three rows both halves count: the factory the row names must not have the key, and
    // the sheet-metal one must. The continue then skips the ordinary check, which would demand the
    // opposite of the first half.
    if (madeBySheetMetalFactory.count({row.factory, row.key})) {
      EXPECT_FALSE(found->second(row.key)) << "key " << row.key;
      EXPECT_TRUE(IsRegisteredIn<SheetMetalFeatureFactory>(row.key)) << "key " << row.key;
      continue;
    }
    EXPECT_TRUE(found->second(row.key)) << CString(row.factory).ToUtf8() << " key " << row.key;
  }
  // The opposite direction of the loop above: there each row had to be registered, here each key
  // found registered from -1 to 40 has to have a row.
  for (const auto& [factory, registered] : factories) {
    const std::set<int> keys = TableKeys(factory.c_str());
    // An empty set means that the map names a factory without a single row in the table, for
    // example after a spelling change.
    EXPECT_FALSE(keys.empty()) << CString(factory.c_str()).ToUtf8();
    for (int key = -1; key <= 40; ++key)
      if (registered(key)) {
        EXPECT_TRUE(keys.count(key)) << CString(factory.c_str()).ToUtf8() << " key " << key;
      }
  }
  // Keys nobody registers make nothing.
  mvuPersistentID id;
  EXPECT_EQ(singleton<BodyFactory>::Instance().Create(BodyTypeEnum::CustomCostBody, nullptr, id), nullptr);
  EXPECT_FALSE(TableKeys(u"BodyFactory").count(2));
  EXPECT_FALSE(TableKeys(u"FeatureFactory").count(4));
  // Pins the exact keys, so a row added to or dropped from this factory fails here even when table
  // and registrations agree with each other.
  EXPECT_EQ(TableKeys(u"FeatureFactory"), (std::set<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 14, 15}));
  EXPECT_EQ(TableKeys(u"CustomOperationFactory").count(10), 0u);
  // Key 4 makes different classes in two setup factories, each its own map.
  std::set<std::u16string> keyFour;
  // Collects the class names of all rows with key 4 whose factory name contains "Setup"; Find
  // gives a negative number when the text is absent. A third class under key 4 would make the
  // comparison below fail.
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i)
    if (kFactoryRegistrations[i].key == 4 && CString(kFactoryRegistrations[i].factory).Find(u"Setup") >= 0)
      keyFour.insert(kFactoryRegistrations[i].className);
  EXPECT_EQ(keyFour, (std::set<std::u16string>{u"GrooveFeatSetup", u"mvmEndProfileFeatSetup"}));
  // The feature factory's unsupported kinds carry their key.
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i) {
    const FactoryRegistration& r = kFactoryRegistrations[i];
    // Position 0 means that the class name starts with this text. The number in the brackets is
    // then rebuilt from the row's key, so a row with key 8 has to read UnsupportedFeature<8>.
    if (CString(r.className).Find(u"UnsupportedFeature<") == 0) {
      CString expected;
      expected.Format(u"UnsupportedFeature<%d>", r.key);
      EXPECT_EQ(CString(r.className), expected);
    }
  }
}

TEST(BodyFactory, CreateCloneAndDestroyGoThroughTheRegistration) {
  // A local object and not the process-wide singleton, so these registrations vanish with the test
  // and need no RegistrationsKept.
  ProbeBodyFactory bodies;
  mvuPersistentID id;
  EXPECT_TRUE(bodies.Register(BodyTypeEnum::MachiningBody, &MakeBodyA, &DestroyBody, &CopyBody));
  // The first registration of a key stays.
  EXPECT_FALSE(bodies.Register(BodyTypeEnum::MachiningBody, &MakeBodyB, &DestroyBody, &CopyBody));
  // Token 1 comes from MakeBodyA; token 2 would mean that the refused second registration had
  // replaced the first.
  EXPECT_EQ(bodies.Create(BodyTypeEnum::MachiningBody, nullptr, id), Token<BodyInterface>(1));
  EXPECT_EQ(bodies.Create(BodyTypeEnum::CustomCostBody, nullptr, id), nullptr);
  // Token 3 shows that the copy function made the result, and that neither the source (token 1)
  // nor a newly created body was handed back.
  EXPECT_EQ(bodies.Clone(BodyTypeEnum::MachiningBody, Token<BodyInterface>(1), nullptr, id), Token<BodyInterface>(3));
  // CopyBody would return token 3 even for a null source, so the null answer shows that the
  // factory stops before calling it.
  EXPECT_EQ(bodies.Clone(BodyTypeEnum::MachiningBody, nullptr, nullptr, id), nullptr);
  EXPECT_EQ(bodies.Clone(BodyTypeEnum::AdditiveManufacturingBody, Token<BodyInterface>(1), nullptr, id), nullptr);
  // Clears what earlier tests may have left, so that the final comparison sees only the calls made
  // here.
  Destroyed().clear();
  // A null body and an unregistered key both answer false and must not reach DestroyBody. The list
  // at the end proves it, as it holds the one body of the successful call.
  EXPECT_FALSE(bodies.Destroy(BodyTypeEnum::MachiningBody, nullptr));
  EXPECT_FALSE(bodies.Destroy(BodyTypeEnum::PlasticBody, Token<BodyInterface>(1)));
  EXPECT_TRUE(bodies.Destroy(BodyTypeEnum::MachiningBody, Token<BodyInterface>(1)));
  EXPECT_EQ(Destroyed(), (std::vector<void*>{Token<BodyInterface>(1)}));
}

TEST(WeldFeatureFactory, CreatePassesTheHostFeatureId) {
  ProbeWeldFeatureFactory welds;
  // Registers without destroy and copy functions; creating needs neither of them.
  welds.Register(WeldFeatureTypeEnum::FilletBead, &MakeWeld, nullptr, nullptr);
  EXPECT_EQ(welds.Create(WeldFeatureTypeEnum::FilletBead, nullptr, 77), Token<WeldFeatureInterface>(6));
  // The token alone would not show that the id arrived, since MakeWeld returns the same one for
  // any id.
  EXPECT_EQ(lastWeldId, 77);
  EXPECT_EQ(welds.Create(WeldFeatureTypeEnum(7), nullptr, 1), nullptr);
}

TEST(CustomOperationFactory, RefusesTheAssemblyOperation) {
  ProbeCustomOperationFactory operations;
  // The same three functions go under each key, so differing answers below come from the key and
  // not from the function registered for it.
  for (int key : {0, 9, 10})
    operations.Register(CustomOperationSelectionEnum(key), &MakeOperation, &DestroyOperationProbe, &CopyOperation);
  EXPECT_EQ(operations.Create(CustomOperationSelectionEnum::Part, nullptr), Token<CustomOperationInterface>(4));
  // MakeOperation and CopyOperation never return null, so the nulls here and in the clone below
  // are the factory's own answer.
  EXPECT_EQ(operations.Create(CustomOperationSelectionEnum::AssemblyOperation, nullptr), nullptr);
  EXPECT_EQ(
      operations.Clone(CustomOperationSelectionEnum::AssemblyOperation, Token<CustomOperationInterface>(4), nullptr),
      nullptr);
  // The counterpart to the refusal: the same source token under the Assembly key is cloned as
  // usual.
  EXPECT_EQ(operations.Clone(CustomOperationSelectionEnum::Assembly, Token<CustomOperationInterface>(4), nullptr),
            Token<CustomOperationInterface>(5));
}

TEST(WeldFeatureFactory, OneInstancePerProcess) {
  // Compares addresses, not contents: registrations made through one Instance call have to be
  // visible through the next.
  EXPECT_EQ(&singleton<WeldFeatureFactory>::Instance(), &singleton<WeldFeatureFactory>::Instance());
}

TEST(HostFeatureTypeNames, FortyFiveNamesInOrder) {
  const auto& names = HostFeatureTypeNames();
  // An ASSERT, because the indexed reads below would run past the end of a shorter list.
  ASSERT_EQ(names.size(), 45u);
  EXPECT_EQ(names.front(), CString(u"Chamfer"));
  EXPECT_EQ(names[11], CString(u"Extrusion"));
  EXPECT_EQ(names[35], CString(u"mvcPunchFeatureClass"));
  EXPECT_EQ(names.back(), CString(u"HoleSeries"));
  // Catches a name that was entered twice: with one repeat the list would still have 45 entries,
  // but the set only 44.
  std::set<std::u16string> distinct;
  for (const CString& name : names) distinct.insert(name.str());
  EXPECT_EQ(distinct.size(), 45u);
}

}  // namespace factorytest
