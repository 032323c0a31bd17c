// The setup factories: one process-wide factory per family of setup classes, keyed by the setup kind,
// each mapping a kind to the create, clone and destroy functions its classes register at load time.
// Destroying goes by the setup's own GetType, so a setup is freed by whichever factory registered its
// kind; a null setup or an unregistered kind is left alone and answers false.
#pragma once

#include <cstdint>
#include <utility>

#include "WeldmentFactoryKeys.h"
#include "mvcDefaultFactoryError.h"
#include "mvcSetupCostInterface.h"
#include "mvuFactory.h"
#include "singleton.h"

#include "base/CString.h"

namespace Weldment {

class mvmFeatureInterface;
class mvmLibFeatInterface;
class mvmMillingFeatInterface;
class mvmHoleInterface;
class mvmFaceFeatInterface;
class GrooveFeatureInterface;
class EndProfileFeatureInterface;
class mvmChamferInterface;
class mvmCutPathFeatInterface;
class VolumeFeatureInterface;
class mvmFilletInterface;
class mvmEndCutFeatureInterface;
class MachiningBodyInterface;
class ConfigInterface;
class CustomOperationInterface;
class SheetMetalBodyInterface;
enum class mvcCustomSetupTypeEnum : int32_t;

// Product and error policy of every setup factory; Derived is the singleton class itself.
template <class Derived, class P1, class P2 = mvuDefaultParam, class Product = mvcSetupCostInterface>
class mvcSetupFactory
    : public mvuFactory<Product, P1, P2, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mvcSetupCostTypeEnum, Product>>,
      public singleton<Derived> {
 public:
  using mvuFactory<Product, P1, P2, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                   mvcDefaultFactoryError<mvcSetupCostTypeEnum, Product>>::Destroy;

  // A new setup with the prototype's values, bound to the new owner; null for a null prototype or an
  // unregistered key.
  template <class... Args>
  Product* Clone(const mvcSetupCostTypeEnum& key, Product* prototype, Args&&... args) {
    return this->CreateFrom(key, prototype, std::forward<Args>(args)...);
  }
  // Through the destroy function registered for the setup's own kind.
  bool Destroy(Product* setup) {
    if (!setup) return false;
    return this->Destroy(setup->GetType(), setup);
  }

 protected:
  mvcSetupFactory() = default;
};

#define MVM_SETUP_FACTORY(Name, ...)                                  \
  class Name : public mvcSetupFactory<Name, __VA_ARGS__> {            \
   protected:                                                          \
    friend class singleton<Name>;                                      \
    Name() = default;                                                  \
  }

// Setups of machined features, created with their feature.
MVM_SETUP_FACTORY(mvmLibraryFeatureSetupFactory, mvmLibFeatInterface&);
MVM_SETUP_FACTORY(mvmMillFeatSetupFactory, mvmMillingFeatInterface&);
MVM_SETUP_FACTORY(mvmHoleSetupFactory, mvmHoleInterface&);
MVM_SETUP_FACTORY(mvmFaceFeatSetupFactory, mvmFaceFeatInterface&);
MVM_SETUP_FACTORY(GrooveFeatSetupFactory, GrooveFeatureInterface&);
MVM_SETUP_FACTORY(EndProfileFeatSetupFactory, EndProfileFeatureInterface&);
MVM_SETUP_FACTORY(mvmChamferSetupFactory, mvmChamferInterface&);
MVM_SETUP_FACTORY(mvmCutPathSetupFactory, mvmCutPathFeatInterface&);
MVM_SETUP_FACTORY(VolumeSetupFactory, VolumeFeatureInterface&);
MVM_SETUP_FACTORY(mvmFilletSetupFactory, mvmFilletInterface&);
MVM_SETUP_FACTORY(mvmHemFeatureSetupFactory, mvmFeatureInterface&);
MVM_SETUP_FACTORY(mvmBendFeatureSetupFactory, mvmFeatureInterface&);
MVM_SETUP_FACTORY(mvmEndCutFeatSetupFactory, mvmEndCutFeatureInterface&);

// User-entered (by name) and template (by row id) setups of bodies and configurations.
MVM_SETUP_FACTORY(mvmLocalSetupFactory, const CString&);
MVM_SETUP_FACTORY(mvmTemplateSetupFactory, int32_t, MachiningBodyInterface*);
MVM_SETUP_FACTORY(LocalSetupFactory, const CString&);
MVM_SETUP_FACTORY(TemplateSetupFactory, int32_t, ConfigInterface*);

// Sheet-metal feature setups (both register kind 8).
MVM_SETUP_FACTORY(CustomFeatureSetupFactory, mvcCustomSetupTypeEnum, SheetMetalBodyInterface*);
MVM_SETUP_FACTORY(AutoFeatureSetupFactory, int32_t, SheetMetalBodyInterface*);

// The setups of custom operations (kind 11).
template <class Product>
class CustomSetupFactory
    : public mvcSetupFactory<CustomSetupFactory<Product>, CustomOperationInterface&, mvuDefaultParam, Product> {
 protected:
  friend class singleton<CustomSetupFactory<Product>>;
  CustomSetupFactory() = default;
};

namespace SheetMetal {
MVM_SETUP_FACTORY(LocalSetupFactory, const CString&);
MVM_SETUP_FACTORY(TemplateSetupFactory, int32_t, SheetMetalBodyInterface*);
}  // namespace SheetMetal

#undef MVM_SETUP_FACTORY

}  // namespace Weldment

// One factory per core (the bend's shares the hem's, the other two by-name ones the local one's, the sheet-
// metal template one the automatic one's); the engine compiles the cores once (EngineFactories.cpp).
#define MRV_SETUP_FACTORIES(X)                                                                            \
  X(Weldment::mvmLibraryFeatureSetupFactory) X(Weldment::mvmMillFeatSetupFactory)                         \
  X(Weldment::mvmHoleSetupFactory) X(Weldment::mvmFaceFeatSetupFactory) X(Weldment::GrooveFeatSetupFactory) \
  X(Weldment::EndProfileFeatSetupFactory) X(Weldment::mvmChamferSetupFactory)                             \
  X(Weldment::mvmCutPathSetupFactory) X(Weldment::VolumeSetupFactory) X(Weldment::mvmFilletSetupFactory)   \
  X(Weldment::mvmHemFeatureSetupFactory) X(Weldment::mvmEndCutFeatSetupFactory)                           \
  X(Weldment::mvmLocalSetupFactory) X(Weldment::mvmTemplateSetupFactory) X(Weldment::TemplateSetupFactory) \
  X(Weldment::CustomFeatureSetupFactory) X(Weldment::AutoFeatureSetupFactory)                             \
  X(Weldment::CustomSetupFactory<Weldment::mvcSetupCostInterface>)
MRV_SETUP_FACTORIES(MVU_EXTERN_FACTORY_CORE)
