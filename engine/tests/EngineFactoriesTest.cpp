// The engine's keyed factories: the registrations that are linked against the complete table, the keys
// that make nothing, the refusal of the assembly operation, clone and destroy through the factory, and
// the host feature type names.
#include <functional>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "EngineFactories.h"
#include "FactoryRegistrationTable.h"
#include "HostFeatureTypeNames.h"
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
  static char tokens[16];
  return reinterpret_cast<T*>(&tokens[n]);
}

std::vector<void*>& Destroyed() {
  static std::vector<void*> destroyed;
  return destroyed;
}

BodyInterface* MakeBodyA(ConfigurationData*, const mvuPersistentID&) { return Token<BodyInterface>(1); }
BodyInterface* MakeBodyB(ConfigurationData*, const mvuPersistentID&) { return Token<BodyInterface>(2); }
BodyInterface* CopyBody(BodyInterface*, ConfigurationData*, const mvuPersistentID&) { return Token<BodyInterface>(3); }
void DestroyBody(BodyInterface* body) { Destroyed().push_back(body); }
CustomOperationInterface* MakeOperation(CostEntityInterface*) { return Token<CustomOperationInterface>(4); }
CustomOperationInterface* CopyOperation(CustomOperationInterface*, CostEntityInterface*) {
  return Token<CustomOperationInterface>(5);
}
void DestroyOperationProbe(CustomOperationInterface* operation) { Destroyed().push_back(operation); }
long lastWeldId = 0;
WeldFeatureInterface* MakeWeld(CostEntityInterface*, long id) {
  lastWeldId = id;
  return Token<WeldFeatureInterface>(6);
}

// The table's keys of one factory.
std::set<int> TableKeys(const char16_t* factory) {
  std::set<int> keys;
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i)
    if (CString(kFactoryRegistrations[i].factory) == factory) keys.insert(kFactoryRegistrations[i].key);
  return keys;
}

}  // namespace

TEST(FactoryRegistration, LinkedRegistrationsAreThoseOfTheTable) {
  struct Case {
    const char16_t* factory;
    std::function<bool(int)> registered;
  } cases[] = {
      {u"BodyFactory", [](int k) { return singleton<BodyFactory>::Instance().IsRegistered(BodyTypeEnum(k)); }},
      {u"CustomOperationFactory",
       [](int k) {
         return singleton<CustomOperationFactory>::Instance().IsRegistered(CustomOperationSelectionEnum(k));
       }},
      {u"WeldFeatureFactory",
       [](int k) { return singleton<WeldFeatureFactory>::Instance().IsRegistered(WeldFeatureTypeEnum(k)); }},
      {u"FeatureFactory",
       [](int k) { return singleton<FeatureFactory>::Instance().IsRegistered(mvmFeatureTypeEnum(k)); }},
      {u"CutPathFactory",
       [](int k) { return singleton<CutPathFactory>::Instance().IsRegistered(mvcFeatureTypeEnum(k)); }},
      {u"SheetMetalFeatureFactory",
       [](int k) { return Weldment::SheetMetalFeatureFactory::Instance().IsRegistered(mvcFeatureTypeEnum(k)); }},
  };
  for (const Case& c : cases) {
    const std::set<int> keys = TableKeys(c.factory);
    EXPECT_FALSE(keys.empty()) << CString(c.factory).ToUtf8();
    for (int key = -1; key <= 20; ++key) {
      if (c.registered(key)) {
        EXPECT_TRUE(keys.count(key)) << CString(c.factory).ToUtf8() << " key " << key;
      }
    }
  }
  // Keys nobody registers make nothing.
  mvuPersistentID id;
  EXPECT_EQ(singleton<BodyFactory>::Instance().Create(BodyTypeEnum::CustomCostBody, nullptr, id), nullptr);
  EXPECT_FALSE(TableKeys(u"BodyFactory").count(2));
  EXPECT_FALSE(TableKeys(u"FeatureFactory").count(4));
  EXPECT_EQ(TableKeys(u"FeatureFactory"), (std::set<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 14, 15}));
  EXPECT_EQ(TableKeys(u"CustomOperationFactory").count(10), 0u);
  // Key 4 makes different classes in two setup factories, each its own map.
  std::set<std::u16string> keyFour;
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i)
    if (kFactoryRegistrations[i].key == 4 && CString(kFactoryRegistrations[i].factory).Find(u"Setup") >= 0)
      keyFour.insert(kFactoryRegistrations[i].className);
  EXPECT_EQ(keyFour, (std::set<std::u16string>{u"GrooveFeatSetup", u"mvmEndProfileFeatSetup"}));
  // The feature factory's unsupported kinds carry their key.
  for (size_t i = 0; i < kFactoryRegistrationCount; ++i) {
    const FactoryRegistration& r = kFactoryRegistrations[i];
    if (CString(r.className).Find(u"UnsupportedFeature<") == 0) {
      CString expected;
      expected.Format(u"UnsupportedFeature<%d>", r.key);
      EXPECT_EQ(CString(r.className), expected);
    }
  }
}

TEST(BodyFactory, CreateCloneAndDestroyGoThroughTheRegistration) {
  ProbeBodyFactory bodies;
  mvuPersistentID id;
  EXPECT_TRUE(bodies.Register(BodyTypeEnum::MachiningBody, &MakeBodyA, &DestroyBody, &CopyBody));
  // The first registration of a key stays.
  EXPECT_FALSE(bodies.Register(BodyTypeEnum::MachiningBody, &MakeBodyB, &DestroyBody, &CopyBody));
  EXPECT_EQ(bodies.Create(BodyTypeEnum::MachiningBody, nullptr, id), Token<BodyInterface>(1));
  EXPECT_EQ(bodies.Create(BodyTypeEnum::CustomCostBody, nullptr, id), nullptr);
  EXPECT_EQ(bodies.Clone(BodyTypeEnum::MachiningBody, Token<BodyInterface>(1), nullptr, id), Token<BodyInterface>(3));
  EXPECT_EQ(bodies.Clone(BodyTypeEnum::MachiningBody, nullptr, nullptr, id), nullptr);
  EXPECT_EQ(bodies.Clone(BodyTypeEnum::AdditiveManufacturingBody, Token<BodyInterface>(1), nullptr, id), nullptr);
  Destroyed().clear();
  EXPECT_FALSE(bodies.Destroy(BodyTypeEnum::MachiningBody, nullptr));
  EXPECT_FALSE(bodies.Destroy(BodyTypeEnum::PlasticBody, Token<BodyInterface>(1)));
  EXPECT_TRUE(bodies.Destroy(BodyTypeEnum::MachiningBody, Token<BodyInterface>(1)));
  EXPECT_EQ(Destroyed(), (std::vector<void*>{Token<BodyInterface>(1)}));
}

TEST(WeldFeatureFactory, CreatePassesTheHostFeatureId) {
  ProbeWeldFeatureFactory welds;
  welds.Register(WeldFeatureTypeEnum::FilletBead, &MakeWeld, nullptr, nullptr);
  EXPECT_EQ(welds.Create(WeldFeatureTypeEnum::FilletBead, nullptr, 77), Token<WeldFeatureInterface>(6));
  EXPECT_EQ(lastWeldId, 77);
  EXPECT_EQ(welds.Create(WeldFeatureTypeEnum(7), nullptr, 1), nullptr);
}

TEST(CustomOperationFactory, RefusesTheAssemblyOperation) {
  ProbeCustomOperationFactory operations;
  for (int key : {0, 9, 10})
    operations.Register(CustomOperationSelectionEnum(key), &MakeOperation, &DestroyOperationProbe, &CopyOperation);
  EXPECT_EQ(operations.Create(CustomOperationSelectionEnum::Part, nullptr), Token<CustomOperationInterface>(4));
  EXPECT_EQ(operations.Create(CustomOperationSelectionEnum::AssemblyOperation, nullptr), nullptr);
  EXPECT_EQ(
      operations.Clone(CustomOperationSelectionEnum::AssemblyOperation, Token<CustomOperationInterface>(4), nullptr),
      nullptr);
  EXPECT_EQ(operations.Clone(CustomOperationSelectionEnum::Assembly, Token<CustomOperationInterface>(4), nullptr),
            Token<CustomOperationInterface>(5));
}

TEST(WeldFeatureFactory, OneInstancePerProcess) {
  EXPECT_EQ(&singleton<WeldFeatureFactory>::Instance(), &singleton<WeldFeatureFactory>::Instance());
}

TEST(HostFeatureTypeNames, FortyFiveNamesInOrder) {
  const auto& names = HostFeatureTypeNames();
  ASSERT_EQ(names.size(), 45u);
  EXPECT_EQ(names.front(), CString(u"Chamfer"));
  EXPECT_EQ(names[11], CString(u"Extrusion"));
  EXPECT_EQ(names[35], CString(u"mvcPunchFeatureClass"));
  EXPECT_EQ(names.back(), CString(u"HoleSeries"));
  std::set<std::u16string> distinct;
  for (const CString& name : names) distinct.insert(name.str());
  EXPECT_EQ(distinct.size(), 45u);
}

}  // namespace factorytest
