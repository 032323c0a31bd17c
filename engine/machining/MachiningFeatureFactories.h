// The factories through which machined and weldment bodies make, copy and free their machined features,
// one process-wide factory per feature kind, keyed by mvmFeatureTypeEnum and filled by static registrations
// beside the feature classes. Of the fifteen machining factories, the feature-tree factory
// (`FeatureFactory`) is the engine's (EngineFactories.h) and the local and template setup factories
// (`mvmLocalSetupFactory`, `mvmTemplateSetupFactory`) sit with the other setup factories
// (mvmSetupCostFactories.h, included here). A product goes back through the factory of its kind, so the
// library that made it frees it; an unknown key makes nothing and says nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "EngineFactories.h"
#include "StockBodySideEnum.h"
#include "WeldmentFactoryKeys.h"
#include "mvmSetupCostFactories.h"
#include "mvcDefaultFactoryError.h"
#include "mvuFactory.h"
#include "singleton.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class MachiningBodyInterface;
class MorvaneFeatureManager;
class FeatureCounter;
class FacingManagerInterface;
class mvmGeometricWrapper;
class mvmLibFeatInterface;
class mvmHoleInterface;
class mvmPatternedHoleInterface;
class mvmMillingFeatInterface;
class GrooveFeatureInterface;
class EndProfileFeatureInterface;
class mvmCutPathFeatInterface;
class mvmFaceFeatInterface;
class mvmChamferInterface;
class VolumeFeatureInterface;
class mvmFilletInterface;
class mvmEndCutFeatureInterface;

namespace machining_factory_detail {

using D = mvuDefaultParam;

// mvuFactory with the creation arguments padded to its six positions.
template <class Base, class Key, class... Args>
struct Padded;
template <class Base, class Key, class A>
struct Padded<Base, Key, A> {
  using type = mvuFactory<Base, A, D, D, D, D, D, mvcDefaultFactoryError<Key, Base>>;
};
template <class Base, class Key, class A, class B>
struct Padded<Base, Key, A, B> {
  using type = mvuFactory<Base, A, B, D, D, D, D, mvcDefaultFactoryError<Key, Base>>;
};
template <class Base, class Key, class A, class B, class C>
struct Padded<Base, Key, A, B, C> {
  using type = mvuFactory<Base, A, B, C, D, D, D, mvcDefaultFactoryError<Key, Base>>;
};
template <class Base, class Key, class A, class B, class C, class E>
struct Padded<Base, Key, A, B, C, E> {
  using type = mvuFactory<Base, A, B, C, E, D, D, mvcDefaultFactoryError<Key, Base>>;
};
template <class Base, class Key, class A, class B, class C, class E, class F>
struct Padded<Base, Key, A, B, C, E, F> {
  using type = mvuFactory<Base, A, B, C, E, F, D, mvcDefaultFactoryError<Key, Base>>;
};

}  // namespace machining_factory_detail

// One machining factory: Create (from the mvuFactory core), Clone and Destroy by the product's own kind.
template <class Self, class Base, class Key, class... Args>
class mvmMachiningFactory : public machining_factory_detail::Padded<Base, Key, Args...>::type, public singleton<Self> {
  using Core = typename machining_factory_detail::Padded<Base, Key, Args...>::type;

 public:
  // A copy of `source` bound to the owner among `args`; null for a null source or an unregistered key.
  Base* Clone(const Key& key, Base* source, Args... args) {
    return this->CreateFrom(key, source, std::forward<Args>(args)...);
  }

  using Core::Destroy;
    // Through the destroy function of the feature's own kind; false for null and for a kind nobody
  // registered, which is then left alone.
  template <class Product>
  bool Destroy(Product* product) {
    if (!product) return false;
    return Core::Destroy(static_cast<Key>(product->GetFeatureType()), product);
  }

 protected:
  mvmMachiningFactory() = default;
};

#define MVM_MACHINING_FACTORY(Name, ...)                                  \
  class Name : public mvmMachiningFactory<Name, __VA_ARGS__> {            \
   protected:                                                             \
    friend class singleton<Name>;                                         \
    Name() = default;                                                     \
  }

// Library features keep the caller's reference to their host feature: the factory takes none.
MVM_MACHINING_FACTORY(mvmLibraryFeatureFactory, mvmLibFeatInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      MorvaneFeatureManager*, FeatureCounter*, CComPtr<IDispatch>&);
// The last argument is the pattern a hole belongs to, null for a stand-alone hole.
MVM_MACHINING_FACTORY(mvmHoleFactory, mvmHoleInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long, mvmPatternedHoleInterface*);
MVM_MACHINING_FACTORY(mvmPatternedHoleFactory, mvmPatternedHoleInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long);
MVM_MACHINING_FACTORY(mvmMillFeatFactory, mvmMillingFeatInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long);
MVM_MACHINING_FACTORY(GrooveFeatFactory, GrooveFeatureInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long);
MVM_MACHINING_FACTORY(EndProfileFeatFactory, EndProfileFeatureInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long);
// The flag tells the cut path whether to skip taking copies of the edges' geometry.
MVM_MACHINING_FACTORY(mvmCutPathFactory, mvmCutPathFeatInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      std::vector<CComPtr<Morvhost::IEdge>>&, bool&);
// Faces of one stock side, the length measured for that side and the side.
MVM_MACHINING_FACTORY(mvmFaceFactory, mvmFaceFeatInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      FacingManagerInterface*, std::vector<CComPtr<IDispatch>>&, double, StockBodySideEnum);
MVM_MACHINING_FACTORY(mvmChamferFactory, mvmChamferInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long);
MVM_MACHINING_FACTORY(VolumeFeatureFactory, VolumeFeatureInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*);
MVM_MACHINING_FACTORY(mvmFilletFactory, mvmFilletInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long);
MVM_MACHINING_FACTORY(mvmEndCutFeatureFactory, mvmEndCutFeatureInterface, mvmFeatureTypeEnum, MachiningBodyInterface*,
                      mvmGeometricWrapper*, long);

#undef MVM_MACHINING_FACTORY

}  // namespace Weldment

// One factory per core; the engine compiles the cores once (EngineFactories.cpp).
#define MRV_MACHINING_FACTORIES(X)                                                                       \
  X(Weldment::mvmLibraryFeatureFactory) X(Weldment::mvmHoleFactory) X(Weldment::mvmPatternedHoleFactory) \
  X(Weldment::mvmMillFeatFactory) X(Weldment::GrooveFeatFactory) X(Weldment::EndProfileFeatFactory)      \
  X(Weldment::mvmCutPathFactory) X(Weldment::mvmFaceFactory) X(Weldment::mvmChamferFactory)              \
  X(Weldment::VolumeFeatureFactory) X(Weldment::mvmFilletFactory) X(Weldment::mvmEndCutFeatureFactory)
MRV_MACHINING_FACTORIES(MVU_EXTERN_FACTORY_CORE)
