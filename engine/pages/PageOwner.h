// What the custom-operation pages ask of the owner of an operation, per owner type: the costed entity and
// document it stands for, add an operation to its list, take one out (destroying it), count the operations
// of a name, and bring its operations and costs up to date after a change.
#pragma once

#include <algorithm>
#include <memory>

#include "AssemblyConfigInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostEntityInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"

namespace Weldment {

template <class T>
struct PageOwner;

// Part configurations and bodies are costed entities themselves.
template <class T>
struct CostedPageOwner {
  static CostEntityInterface* Entity(T* owner) { return owner; }
  static ModelInterface* Model(T* owner) { return owner ? owner->GetModel() : nullptr; }
  static std::shared_ptr<TemplateInterface> Template(T* owner) { return owner ? owner->GetTemplate() : nullptr; }
  static int32_t CountNamed(T* owner, const CString& name) { return owner->CountCustomOperationsNamed(name); }
  static void Recalculate(T* owner) { owner->Recalculate(false); }
};

template <>
struct PageOwner<ConfigInterface> : CostedPageOwner<ConfigInterface> {
  static void Add(ConfigInterface* owner, CustomOperationInterface* operation) { owner->AddCustomOperation(operation); }
  static void Remove(ConfigInterface* owner, CustomOperationInterface* operation) {
    owner->RemoveCustomOperation(operation);
  }
  static void Refresh(ConfigInterface* owner) { owner->RemeasureCustomOperations(); }
  static BodyInterface* AsBody(ConfigInterface*) { return nullptr; }
};

template <>
struct PageOwner<BodyInterface> : CostedPageOwner<BodyInterface> {
  static void Add(BodyInterface* owner, CustomOperationInterface* operation) { owner->AddCustomOperation(operation); }
  static void Remove(BodyInterface* owner, CustomOperationInterface* operation) {
    owner->RemoveCustomOperation(operation);
  }
  static void Refresh(BodyInterface* owner) { owner->RecalculateCustomOperations(); }
  static BodyInterface* AsBody(BodyInterface* owner) { return owner; }
};

// An assembly configuration is costed through the entity its data also is.
template <>
struct PageOwner<AssemblyConfigInterface> {
  static CostEntityInterface* Entity(AssemblyConfigInterface* owner) { return owner ? owner->AsCostEntity() : nullptr; }
  static ModelInterface* Model(AssemblyConfigInterface* owner) {
    CostEntityInterface* entity = Entity(owner);
    return entity ? entity->GetModel() : nullptr;
  }
  static std::shared_ptr<TemplateInterface> Template(AssemblyConfigInterface* owner) {
    CostEntityInterface* entity = Entity(owner);
    return entity ? entity->GetTemplate() : nullptr;
  }
  static int32_t CountNamed(AssemblyConfigInterface* owner, const CString& name) {
    const std::list<CustomOperationInterface*>* operations = owner->GetCustomOperationList();
    if (!operations) return 0;
    return static_cast<int32_t>(std::count_if(operations->begin(), operations->end(), [&](CustomOperationInterface* operation) {
      return operation && operation->GetName() == name;
    }));
  }
  static void Recalculate(AssemblyConfigInterface* owner) {
    if (CostEntityInterface* entity = Entity(owner)) entity->Recalculate(false);
  }
  // An operation the configuration refuses is not left without an owner.
  static void Add(AssemblyConfigInterface* owner, CustomOperationInterface* operation) {
    if (!owner->AddCustomOperation(operation)) DestroyCustomOperation(operation);
  }
  static void Remove(AssemblyConfigInterface* owner, CustomOperationInterface* operation) {
    owner->RemoveCustomOperation(operation);
  }
  static void Refresh(AssemblyConfigInterface* owner) { owner->RefreshCustomOperationReferences(); }
  static BodyInterface* AsBody(AssemblyConfigInterface*) { return nullptr; }
};

}  // namespace Weldment
