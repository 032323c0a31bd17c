// The engine's keyed factories: costed bodies by body type, custom operations by what they are priced
// on, weld features by kind, sheet-metal features and cut paths. Each is one process-wide singleton,
// filled by static registrations when the library loads (the registrations sit beside the classes they
// make). Objects are owned by the caller and go back through the factory that made them.
#pragma once

#include <set>

#include "WeldmentFactoryKeys.h"
#include "mvcDefaultFactoryError.h"
#include "mvuFactory.h"
#include "singleton.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"

class mvuPersistentID;
struct IUnknown;
namespace Morvhost {
struct IFeature;
}

namespace Weldment {

class BodyInterface;
class ConfigurationData;
class CustomOperationInterface;
class CostEntityInterface;
class WeldFeatureInterface;
class mvmFeatureInterface;
class mvcCutPathInterface;
class mvcFeatureInterface;
class MachiningBody;
class MachiningBodyInterface;
class SheetMetalBodyInterface;
class MorvaneFeatureManager;
class FeatureCounter;

class BodyFactory
    : public mvuFactory<BodyInterface, ConfigurationData*, const mvuPersistentID&, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam, mvcDefaultFactoryError<BodyTypeEnum, BodyInterface>>,
      public singleton<BodyFactory> {
 public:
  // The copy function of the key for the source; null for a null source or an unregistered key.
  BodyInterface* Clone(const BodyTypeEnum& key, const BodyInterface* source, ConfigurationData* configuration,
                       const mvuPersistentID& id) {
    return CreateFrom(key, const_cast<BodyInterface*>(source), configuration, id);
  }

 protected:
  friend class singleton<BodyFactory>;
  BodyFactory() = default;
};

// Registers the engine's own body classes with BodyFactory; the library does so once when it loads, while
// the tests register the bodies they need themselves.
bool RegisterEngineBodies();
// Registers the plastic and cast bodies (keys 4 and 5) the same way.
bool RegisterMoldedBodies();
// Registers the 3D-printed body (key 6) the same way.
bool RegisterAdditiveManufacturingBody();
// Registers the weldment body (key 3) the same way.
bool RegisterWeldmentBody();
// Registers the sheet-metal body (key 0) the same way.
bool RegisterSheetMetalBodies();
// Registers the custom operation kinds 0-9 with CustomOperationFactory, as the library does once when it
// loads; answers whether every key was taken.
bool RegisterCustomOperations();

class CustomOperationFactory
    : public mvuFactory<CustomOperationInterface, CostEntityInterface*, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<CustomOperationSelectionEnum, CustomOperationInterface>>,
      public singleton<CustomOperationFactory> {
 public:
  // The assembly operation is made and deleted by its owner, never here.
  CustomOperationInterface* Create(const CustomOperationSelectionEnum& key, CostEntityInterface* owner) override {
    if (key == CustomOperationSelectionEnum::AssemblyOperation) return nullptr;
    return mvuFactory::Create(key, owner);
  }
  CustomOperationInterface* Clone(const CustomOperationSelectionEnum& key, CustomOperationInterface* source,
                                  CostEntityInterface* owner) {
    if (key == CustomOperationSelectionEnum::AssemblyOperation) return nullptr;
    return CreateFrom(key, source, owner);
  }
  // Through the destroy function of the operation's own kind; false for null, for the assembly operation
  // and for a kind without a registration (the operation is then left alone).
  template <class Operation>
  bool DestroyOperation(Operation* operation) {
    if (!operation) return false;
    const auto kind = static_cast<CustomOperationSelectionEnum>(operation->GetKind());
    if (kind == CustomOperationSelectionEnum::AssemblyOperation) return false;
    return Destroy(kind, operation);
  }

 protected:
  friend class singleton<CustomOperationFactory>;
  CustomOperationFactory() = default;
};

class WeldFeatureFactory : public mvuFactory<WeldFeatureInterface, CostEntityInterface*, long, mvuDefaultParam,
                                             mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                                             mvcDefaultFactoryError<WeldFeatureTypeEnum, WeldFeatureInterface>>,
                           public singleton<WeldFeatureFactory> {
 public:
  WeldFeatureInterface* Clone(const WeldFeatureTypeEnum& key, WeldFeatureInterface* source, CostEntityInterface* owner,
                              long id) {
    return CreateFrom(key, source, owner, id);
  }

 protected:
  friend class singleton<WeldFeatureFactory>;
  WeldFeatureFactory() = default;
};

// Registers the cosmetic weld (key 0) and the fillet bead (key 1) with WeldFeatureFactory and has every
// part document find its weld beads with a WeldFeatureManager, as the library does once when it loads;
// answers whether both keys were taken.
bool RegisterWeldFeatures();
// Gives the assembly wrappers' configuration managers their maker of configuration data.
bool RegisterAssemblyConfigurationData();
// ---- assembly baseline ----
// Gives the assembly wrappers' configuration managers their maker of baselines.
bool RegisterAssemblyBaseline();
// What RegisterWeldFeatures puts under the key; tests stand it in with Exchange and put back what was there.
WeldFeatureFactory::Entry WeldFeatureFactoryEntry(WeldFeatureTypeEnum kind);

// The host feature comes by value: the factory holds a reference of its own while the creator or the
// copy function runs and gives back the caller's before it returns, also for a key nobody registered.
class FeatureFactory
    : public mvuFactory<mvmFeatureInterface, MachiningBodyInterface*, MorvaneFeatureManager*, FeatureCounter*,
                        CComPtr<IDispatch>, mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mvmFeatureTypeEnum, mvmFeatureInterface>>,
      public singleton<FeatureFactory> {
 public:
  mvmFeatureInterface* Create(const mvmFeatureTypeEnum& key, MachiningBodyInterface* body,
                              MorvaneFeatureManager* manager, FeatureCounter* counter,
                              CComPtr<IDispatch> feature) override {
    return mvuFactory::Create(key, body, manager, counter, CComPtr<IDispatch>(feature));
  }
  mvmFeatureInterface* Clone(const mvmFeatureTypeEnum& key, mvmFeatureInterface* source, MachiningBodyInterface* body,
                             MorvaneFeatureManager* manager, FeatureCounter* counter, CComPtr<IDispatch> feature) {
    return CreateFrom(key, source, body, manager, counter, CComPtr<IDispatch>(feature));
  }

 protected:
  friend class singleton<FeatureFactory>;
  FeatureFactory() = default;
};

// Bends, hems and punches of a sheet-metal body, keyed by feature kind (1, 2, 3). Like FeatureFactory the
// host feature comes by value, so the factory keeps its own reference while a creator runs.
class SheetMetalFeatureFactory
    : public mvuFactory<mvcFeatureInterface, SheetMetalBodyInterface*, MorvaneFeatureManager*, FeatureCounter*,
                        CComPtr<IDispatch>, mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mvcFeatureTypeEnum, mvcFeatureInterface>>,
      public singleton<SheetMetalFeatureFactory> {
 public:
  mvcFeatureInterface* Create(const mvcFeatureTypeEnum& key, SheetMetalBodyInterface* body,
                              MorvaneFeatureManager* manager, FeatureCounter* counter,
                              CComPtr<IDispatch> feature) override {
    return mvuFactory::Create(key, body, manager, counter, CComPtr<IDispatch>(feature));
  }
  // Null for a null source or an unregistered key.
  mvcFeatureInterface* Clone(const mvcFeatureTypeEnum& key, mvcFeatureInterface* source, SheetMetalBodyInterface* body,
                             MorvaneFeatureManager* manager, FeatureCounter* counter, CComPtr<IDispatch> feature) {
    return CreateFrom(key, source, body, manager, counter, CComPtr<IDispatch>(feature));
  }

 protected:
  friend class singleton<SheetMetalFeatureFactory>;
  SheetMetalFeatureFactory() = default;
};

// Cut paths of a sheet-metal body (key 4): the body, the host entities of the path and whether those are
// edges (true) or faces.
class CutPathFactory
    : public mvuFactory<mvcCutPathInterface, SheetMetalBodyInterface*, const std::set<IUnknown*>&, bool&,
                        mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mvcFeatureTypeEnum, mvcCutPathInterface>>,
      public singleton<CutPathFactory> {
 public:
  // Null for a null source or an unregistered key.
  mvcCutPathInterface* Clone(const mvcFeatureTypeEnum& key, mvcCutPathInterface* source, SheetMetalBodyInterface* body,
                             const std::set<IUnknown*>& entities, bool& edges) {
    return CreateFrom(key, source, body, entities, edges);
  }

 protected:
  friend class singleton<CutPathFactory>;
  CutPathFactory() = default;
};

// The entry functions of a registration: create with the factory's arguments, delete through the
// virtual destructor (nothing for null), and copy from a source of the same class (null for null).
template <class Base, class Concrete, class... Args>
struct FactoryProduct {
  static Base* Create(Args... args) { return new Concrete(args...); }
  static void Destroy(Base* object) { delete object; }
  static Base* Copy(Base* source, Args... args) {
    return source ? new Concrete(*static_cast<const Concrete*>(source), args...) : nullptr;
  }
};

}  // namespace Weldment

// One factory per core; the engine compiles the cores once (EngineFactories.cpp).
#define MRV_ENGINE_FACTORIES(X)                                                                        \
  X(Weldment::BodyFactory) X(Weldment::CustomOperationFactory) X(Weldment::WeldFeatureFactory)          \
  X(Weldment::FeatureFactory) X(Weldment::SheetMetalFeatureFactory) X(Weldment::CutPathFactory)
MRV_ENGINE_FACTORIES(MVU_EXTERN_FACTORY_CORE)
