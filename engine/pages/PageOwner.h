// What the custom-operation pages ask of the owner of an operation, per owner type: add an operation to
// its list, take one out (destroying it), and bring its operations up to date after a change.
#pragma once

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CustomOperationInterface.h"

namespace Weldment {

template <class T>
struct PageOwner;

template <>
struct PageOwner<ConfigInterface> {
  static void Add(ConfigInterface* owner, CustomOperationInterface* operation) { owner->AddCustomOperation(operation); }
  static void Remove(ConfigInterface* owner, CustomOperationInterface* operation) {
    owner->RemoveCustomOperation(operation);
  }
  static void Refresh(ConfigInterface* owner) { owner->RemeasureCustomOperations(); }
  static BodyInterface* AsBody(ConfigInterface*) { return nullptr; }
};

template <>
struct PageOwner<BodyInterface> {
  static void Add(BodyInterface* owner, CustomOperationInterface* operation) { owner->AddCustomOperation(operation); }
  static void Remove(BodyInterface* owner, CustomOperationInterface* operation) {
    owner->RemoveCustomOperation(operation);
  }
  static void Refresh(BodyInterface* owner) { owner->RecalculateCustomOperations(); }
  static BodyInterface* AsBody(BodyInterface* owner) { return owner; }
};

}  // namespace Weldment
