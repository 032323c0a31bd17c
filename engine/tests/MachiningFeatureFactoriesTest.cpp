// The fifteen machining factories with registrations of the test's own (the product classes come later):
// nothing and no complaint for a key nobody registered, the first of two registrations kept, create, clone
// and destroy through the key's functions, one instance per process; and the references the feature
// factories take of a host feature.
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "mvmGeometricWrapper.h"

namespace machining_factories_test {

using Weldment::EndProfileFeatFactory;
using Weldment::FacingManagerInterface;
using Weldment::FeatureCounter;
using Weldment::FeatureFactory;
using Weldment::GrooveFeatFactory;
using Weldment::MachiningBodyInterface;
using Weldment::MorvaneFeatureManager;
using Weldment::mvcSetupCostTypeEnum;
using Weldment::mvmChamferFactory;
using Weldment::mvmCutPathFactory;
using Weldment::mvmEndCutFeatureFactory;
using Weldment::mvmFaceFactory;
using Weldment::mvmFeatureInterface;
using Weldment::mvmFeatureTypeEnum;
using Weldment::mvmFilletFactory;
using Weldment::mvmGeometricWrapper;
using Weldment::mvmHoleFactory;
using Weldment::mvmLibFeatInterface;
using Weldment::mvmLibraryFeatureFactory;
using Weldment::mvmLocalSetupFactory;
using Weldment::mvmMillFeatFactory;
using Weldment::mvmPatternedHoleFactory;
using Weldment::mvmPatternedHoleInterface;
using Weldment::mvmTemplateSetupFactory;
using Weldment::StockSideMinusZ;
using Weldment::VolumeFeatureFactory;

// Products stand in as distinct addresses; the factories never look inside them.
template <class T>
T* Token(int n) {
  // Each type T gets its own array, and n must stay within 0 to 7. The addresses may be compared
  // but not dereferenced, since no T lives there.
  static char tokens[8];
  return reinterpret_cast<T*>(&tokens[n]);
}

template <class T>
T* Fake(int n) {
  static char fakes[8];
  return reinterpret_cast<T*>(&fakes[n]);
}

// What the probe functions saw. Destroyed products are kept as a list, so a second or unexpected
// destruction shows up as an extra entry.
struct Calls {
  int created = 0;
  int copied = 0;
  std::vector<const void*> destroyed;
  const void* lastFirstArgument = nullptr;
  const void* lastSource = nullptr;
};

// What identifies an argument: a pointer itself, a number's value, anything else its address (passed by
// reference, it is the caller's object).
template <class A>
const void* AddressOf(const A& a) {
  // A number becomes a pointer of that value, so 12 compares equal to any copy of 12. A class
  // object is identified by its address, so it matches only if it arrived by reference; a copy
  // made on the way would differ.
  if constexpr (std::is_pointer_v<A>)
    return a;
  else if constexpr (std::is_arithmetic_v<A>)
    return reinterpret_cast<const void*>(static_cast<intptr_t>(a));
  else
    return &a;
}

// Registration functions of one factory, from its creation function type.
template <class CreateFunction>
struct ProbeFunctions;
// Splits the factory's creation function type into product, first argument and the rest, so the
// same probe fits factories with quite different argument lists.
template <class Base, class First, class... Rest>
struct ProbeFunctions<Base* (*)(First, Rest...)> {
  // The log belongs to the signature, not to the factory: factories with the same creation
  // function type share one, which is why CheckFactory clears it at the start.
  static Calls& Log() {
    static Calls calls;
    return calls;
  }
  // Make, MakeOther and Copy return tokens 1, 2 and 3, so the pointer a factory hands back tells
  // which function it called.
  static Base* Make(First first, Rest...) {
    ++Log().created;
    Log().lastFirstArgument = AddressOf(first);
    return Token<Base>(1);
  }
  // Used for the second registration only. Were it to replace the first, Create would return token
  // 2 instead of 1.
  static Base* MakeOther(First, Rest...) { return Token<Base>(2); }
  static Base* Copy(Base* source, First first, Rest...) {
    ++Log().copied;
    Log().lastSource = source;
    Log().lastFirstArgument = AddressOf(first);
    return Token<Base>(3);
  }
  // Only records the pointer; the tokens are static storage and there is nothing to free.
  static void Free(Base* product) { Log().destroyed.push_back(product); }
};

// A fresh factory of the class, apart from the process-wide one.
template <class F>
struct Probe : F {};

// The engine's feature-tree factory copies through the core's CreateFrom.
template <class F, class Key, class Base, class... Args>
Base* CloneBy(F& factory, Key key, Base* source, Args&&... args) {
  // Decided at compile time: a factory that accepts Clone with these arguments is called through
  // it, any other through CreateFrom, so CheckFactory can treat both kinds alike.
  if constexpr (requires { factory.Clone(key, source, args...); })
    return factory.Clone(key, source, args...);
  else
    return factory.CreateFrom(key, source, args...);
}

// Checks one factory under `key` with the creation arguments `args`; `other` is a key it must not know.
template <class F, class Key, class... Args>
void CheckFactory(Key key, Key other, Args&&... args) {
  using Functions = ProbeFunctions<typename F::CreateFunction>;
  using Base = std::remove_pointer_t<decltype(Functions::Make(args...))>;
  // Clears what an earlier check with the same signature may have left, since the counts below are
  // absolute.
  Functions::Log() = Calls();
  Probe<F> factory;

  // The arguments are passed on as they are, without std::forward, because the same ones are used
  // for many calls; moving from them here could leave later calls with emptied objects.
  EXPECT_EQ(factory.Create(key, args...), nullptr);
  EXPECT_EQ(CloneBy(factory, key, Token<Base>(1), args...), nullptr);
  EXPECT_FALSE(factory.Destroy(key, Token<Base>(1)));

  // The order of the functions is create, destroy, clone. The second registration differs only in
  // its creator, and must be refused without disturbing the first.
  EXPECT_TRUE(factory.Register(key, &Functions::Make, &Functions::Free, &Functions::Copy));
  EXPECT_FALSE(factory.Register(key, &Functions::MakeOther, &Functions::Free, &Functions::Copy));
  EXPECT_TRUE(factory.IsRegistered(key));
  EXPECT_FALSE(factory.IsRegistered(other));

  EXPECT_EQ(factory.Create(key, args...), Token<Base>(1));  // the first registration
  // std::forward_as_tuple keeps references, so the address taken here is that of the caller's own
  // object; a tuple of copies would give a different address for an argument such as the setup
  // name.
  EXPECT_EQ(Functions::Log().lastFirstArgument, AddressOf(std::get<0>(std::forward_as_tuple(args...))));
  EXPECT_EQ(factory.Create(other, args...), nullptr);

  EXPECT_EQ(CloneBy(factory, key, Token<Base>(1), args...), Token<Base>(3));
  EXPECT_EQ(Functions::Log().lastSource, Token<Base>(1));
  // A null source and an unknown key must both give null without reaching Copy. The count of 1
  // below, from the one successful clone, confirms it.
  EXPECT_EQ(CloneBy(factory, key, static_cast<Base*>(nullptr), args...), nullptr);
  EXPECT_EQ(CloneBy(factory, other, Token<Base>(1), args...), nullptr);
  EXPECT_EQ(Functions::Log().copied, 1);

  // Token 3 is the clone made above, so this also shows that cloned products go back through the
  // same destroy function.
  EXPECT_TRUE(factory.Destroy(key, Token<Base>(3)));
  EXPECT_FALSE(factory.Destroy(other, Token<Base>(1)));
  EXPECT_FALSE(factory.Destroy(key, nullptr));
  // Exactly one entry: the calls with the unknown key and with the null product were refused
  // before Free ran.
  EXPECT_EQ(Functions::Log().destroyed, (std::vector<const void*>{Token<Base>(3)}));

  // The registrations above went into the local probe; this is the one place where the check
  // touches the process-wide instance.
  EXPECT_EQ(&singleton<F>::Instance(), &singleton<F>::Instance());
}

// Runs the same check over the whole table of factories, each with arguments that fit its own
// creation function.
TEST(MachiningFeatureFactories, CreateCloneAndDestroyByKey) {
  auto* body = Fake<MachiningBodyInterface>(0);
  auto* wrapper = Fake<mvmGeometricWrapper>(1);
  auto* manager = Fake<MorvaneFeatureManager>(2);
  auto* counter = Fake<FeatureCounter>(3);
  auto* pattern = Fake<mvmPatternedHoleInterface>(4);
  auto* facing = Fake<FacingManagerInterface>(5);
  // Null is enough, as the probe functions do not look into the host feature; its reference
  // counting is tested separately below.
  CComPtr<IDispatch> hostFeature;
  std::vector<CComPtr<Morvhost::IEdge>> edges;
  std::vector<CComPtr<IDispatch>> faces;
  bool skipCopies = false;
  int templateRecord = 12;
  const CString setupName = u"Setup 1";
  using K = mvmFeatureTypeEnum;
  using S = mvcSetupCostTypeEnum;

  // Each entry pairs a name with a closure that picks the factory, its key and a key that another
  // factory in the table uses, so a key leaking between kinds would be noticed. The closures
  // capture the locals by reference and must therefore run inside this function.
  const std::pair<const char*, std::function<void()>> factories[] = {
      {"FeatureFactory",
       [&] { CheckFactory<FeatureFactory>(K::MachinedBend, K::PatternedHole, body, manager, counter,
                                          CComPtr<IDispatch>()); }},
      {"mvmLibraryFeatureFactory",
       [&] {
         CheckFactory<mvmLibraryFeatureFactory>(K::LibraryFeature, K::Hole, body, manager, counter, hostFeature);
       }},
      {"mvmHoleFactory", [&] { CheckFactory<mvmHoleFactory>(K::Hole, K::Milling, body, wrapper, 7L, pattern); }},
      {"mvmPatternedHoleFactory",
       [&] { CheckFactory<mvmPatternedHoleFactory>(K::PatternedHole, K::Hole, body, wrapper, 7L); }},
      {"mvmMillFeatFactory", [&] { CheckFactory<mvmMillFeatFactory>(K::Milling, K::Groove, body, wrapper, 7L); }},
      {"GrooveFeatFactory", [&] { CheckFactory<GrooveFeatFactory>(K::Groove, K::EndProfile, body, wrapper, 7L); }},
      {"EndProfileFeatFactory",
       [&] { CheckFactory<EndProfileFeatFactory>(K::EndProfile, K::Groove, body, wrapper, 7L); }},
      {"mvmCutPathFactory", [&] { CheckFactory<mvmCutPathFactory>(K::CutPath, K::Facing, body, edges, skipCopies); }},
      {"mvmFaceFactory",
       [&] { CheckFactory<mvmFaceFactory>(K::Facing, K::CutPath, body, facing, faces, 0.25, StockSideMinusZ); }},
      {"mvmChamferFactory", [&] { CheckFactory<mvmChamferFactory>(K::Chamfer, K::Fillet, body, wrapper, 7L); }},
      {"VolumeFeatureFactory",
       [&] { CheckFactory<VolumeFeatureFactory>(K::RemovalVolume, K::Milling, body, wrapper); }},
      {"mvmFilletFactory", [&] { CheckFactory<mvmFilletFactory>(K::Fillet, K::Chamfer, body, wrapper, 7L); }},
      {"mvmEndCutFeatureFactory",
       [&] { CheckFactory<mvmEndCutFeatureFactory>(K::EndCut, K::CutPath, body, wrapper, 7L); }},
      {"mvmTemplateSetupFactory",
       [&] { CheckFactory<mvmTemplateSetupFactory>(S::TemplateSetup, S::LocalSetup, templateRecord, body); }},
      {"mvmLocalSetupFactory", [&] { CheckFactory<mvmLocalSetupFactory>(S::LocalSetup, S::TemplateSetup, setupName); }},
  };
  for (const auto& [name, check] : factories) {
    // The expectations sit in one shared template, so without the name a failure would not say
    // which factory it concerns.
    SCOPED_TRACE(name);
    check();
  }
}

// Creators that note how many references the host feature has while they run.
ULONG g_referencesInCreator = 0;
// Takes the feature by value, so the parameter itself holds one reference while the count is read.
mvmFeatureInterface* NoteFeature(MachiningBodyInterface*, MorvaneFeatureManager*, FeatureCounter*,
                                 CComPtr<IDispatch> f) {
  g_referencesInCreator = enginetest::References(f);
  return Token<mvmFeatureInterface>(1);
}
// Takes the feature by reference, so the call adds nothing and the count shows only what others
// hold.
mvmLibFeatInterface* NoteLibraryFeature(MachiningBodyInterface*, MorvaneFeatureManager*, FeatureCounter*,
                                        CComPtr<IDispatch>& f) {
  g_referencesInCreator = enginetest::References(f);
  return Token<mvmLibFeatInterface>(1);
}

// Opens a part holding a library feature, giving the tests a host object with a real reference
// count.
class HostFeatureReferences : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    // The base set-up has to be called explicitly, since an override replaces it.
    HostModelTest::SetUp();
    Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Feature("Lib1", "LibraryFeature").Part());
  }
};

using FeatureFactory_ = HostFeatureReferences;
using mvmLibraryFeatureFactory_ = HostFeatureReferences;

// Compares the host feature's reference count before, during and after Create, for both an
// unregistered and a registered key.
TEST_F(FeatureFactory_, HostFeatureReferencesAreBackAfterEveryCreate) {
  CComPtr<Morvhost::IFeature> feature = Feature(1);
  ASSERT_NE(feature, nullptr);
  Probe<FeatureFactory> factory;
  // No destroy or clone function is given, because this test only creates and the product is a
  // token that needs no release.
  factory.Register(mvmFeatureTypeEnum::MachinedHem, &NoteFeature, nullptr, nullptr);
  const ULONG before = enginetest::References(feature);
  // The failing path matters too: a lookup that finds no creator must still give back any
  // reference taken for the call.
  EXPECT_EQ(factory.Create(mvmFeatureTypeEnum::Hole, nullptr, nullptr, nullptr, feature), nullptr);
  EXPECT_EQ(enginetest::References(feature), before);
  EXPECT_NE(factory.Create(mvmFeatureTypeEnum::MachinedHem, nullptr, nullptr, nullptr, feature), nullptr);
  // The caller's reference passed by value, and the one the factory holds while the creator runs.
  EXPECT_EQ(g_referencesInCreator, before + 2);
  // Both extra references must be gone again once Create has returned; one left over would keep
  // the host feature alive.
  EXPECT_EQ(enginetest::References(feature), before);
}

// The counterpart for library features: the creator receives the caller's own smart pointer, so
// the count must not move at any point.
TEST_F(mvmLibraryFeatureFactory_, TakesNoReferenceOfItsOwn) {
  CComPtr<Morvhost::IFeature> feature = Feature(1);
  ASSERT_NE(feature, nullptr);
  // The creator expects a CComPtr<IDispatch> by reference, so the test keeps one of exactly that
  // type. It holds a reference itself, which is why the starting count is read after this line.
  CComPtr<IDispatch> dispatch(feature.p);
  Probe<mvmLibraryFeatureFactory> factory;
  factory.Register(mvmFeatureTypeEnum::LibraryFeature, &NoteLibraryFeature, nullptr, nullptr);
  const ULONG before = enginetest::References(dispatch);
  EXPECT_EQ(factory.Create(mvmFeatureTypeEnum::Hole, nullptr, nullptr, nullptr, dispatch), nullptr);
  EXPECT_EQ(enginetest::References(dispatch), before);
  // The global may still hold a value from another test; zeroing it means that the comparison
  // below can only succeed if the creator really ran.
  g_referencesInCreator = 0;
  EXPECT_NE(factory.Create(mvmFeatureTypeEnum::LibraryFeature, nullptr, nullptr, nullptr, dispatch), nullptr);
  // Equal to the starting count, where the feature factory above shows two more: neither a
  // by-value parameter nor the factory adds a reference here.
  EXPECT_EQ(g_referencesInCreator, before);
  EXPECT_EQ(enginetest::References(dispatch), before);
}

}  // namespace machining_factories_test
