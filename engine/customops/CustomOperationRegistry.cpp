// The registrations of the custom operation kinds with CustomOperationFactory.
#include "CustomOperations.h"

namespace Weldment {

namespace {

// A copy is made only from a source of the same class; its setups are copied once it is whole, so that
// they are bound to the finished copy.
template <class Concrete>
struct CustomOperationProduct {
  // Each product hands out a raw pointer that the caller owns, and the three functions share one
  // signature for every class so that they fit the function pointers of an entry.
  static CustomOperationInterface* Create(CostEntityInterface* owner) { return new Concrete(owner); }
  static void Destroy(CustomOperationInterface* operation) { delete operation; }
  static CustomOperationInterface* Copy(CustomOperationInterface* source, CostEntityInterface* owner) {
    // The cast also fails for a null source, so null in gives null out. It accepts classes derived
    // from Concrete as well, and those would be copied as a plain Concrete.
    auto* typed = dynamic_cast<Concrete*>(source);
    if (!typed) return nullptr;
    auto* copy = new Concrete(*typed, owner);
    copy->CopySetupsFrom(*typed);
    return copy;
  }
  static CustomOperationFactory::Entry Entry() {
    CustomOperationFactory::Entry entry;
    entry.create = &Create;
    entry.destroy = &Destroy;
    entry.createFrom = &Copy;
    return entry;
  }
};

}  // namespace

bool IsGeometryOperationKind(int32_t kind) {
  return kind == static_cast<int32_t>(CustomOperationSelectionEnum::Face) ||
         kind == static_cast<int32_t>(CustomOperationSelectionEnum::Edge) ||
         kind == static_cast<int32_t>(CustomOperationSelectionEnum::Volume);
}

void SetGeometryUnitType(CustomOperationInterface* operation, int32_t unitType) {
  // A null operation casts to null and is ignored like the kinds without a unit.
  if (auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation)) geometric->SetUnitType(unitType);
}

int32_t GeometryUnitType(CustomOperationInterface* operation) {
  auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation);
  return geometric ? geometric->GetUnitType() : -1;
}

// Each kind must be paired with the class whose GetKind returns its number, because cloning and
// destroying look the entry up by GetKind. With the Weight and Time classes swapped, for instance,
// cloning a weight operation would reach the copy function of TimeCustomOperation, whose cast
// fails, and yield null.
CustomOperationFactory::Entry CustomOperationEntry(CustomOperationSelectionEnum kind) {
  switch (kind) {
    case CustomOperationSelectionEnum::Part: return CustomOperationProduct<PartCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Weight: return CustomOperationProduct<WeightCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Face: return CustomOperationProduct<FaceCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Edge: return CustomOperationProduct<EdgeCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Stroke: return CustomOperationProduct<StrokeCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Time: return CustomOperationProduct<TimeCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Body: return CustomOperationProduct<BodyCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Volume: return CustomOperationProduct<VolumeCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Component: return CustomOperationProduct<ComponentCustomOperation>::Entry();
    case CustomOperationSelectionEnum::Assembly: return CustomOperationProduct<AssemblyCustomOperation>::Entry();
    default: return CustomOperationFactory::Entry();
  }
}

void DestroyCustomOperation(CustomOperationInterface* operation) {
  if (!operation) return;
  // Kind 10 has to be caught before the factory, since RegisterCustomOperations stops at key 9.
  if (operation->GetKind() == static_cast<int32_t>(CustomOperationSelectionEnum::AssemblyOperation)) {
    delete static_cast<DeletableCustomOperationInterface*>(dynamic_cast<AssemblyOperation*>(operation));
    return;
  }
  CustomOperationFactory::Instance().DestroyOperation(operation);
}

CustomOperationInterface* CloneCustomOperation(CustomOperationInterface* source, CostEntityInterface* owner) {
  if (!source) return nullptr;
  const auto kind = static_cast<CustomOperationSelectionEnum>(source->GetKind());
  // AssemblyOperation derives from ComponentCustomOperation, so the component copy function would
  // accept it and drop its time, rate and unit type. Branching on the kind keeps it away from
  // there.
  if (kind != CustomOperationSelectionEnum::AssemblyOperation)
    return CustomOperationFactory::Instance().Clone(kind, source, owner);
  auto* typed = dynamic_cast<AssemblyOperation*>(source);
  if (!typed) return nullptr;
  auto* copy = new AssemblyOperation(*typed, owner);
  copy->CopySetupsFrom(*typed);
  return copy;
}

bool RegisterCustomOperations() {
  bool all = true;
  // A key in this range without a case in CustomOperationEntry would be registered with an empty
  // entry, so the bound and the switch must change together.
  for (int32_t key = 0; key <= 9; ++key) {
    const auto kind = static_cast<CustomOperationSelectionEnum>(key);
    const CustomOperationFactory::Entry entry = CustomOperationEntry(kind);
    // Register stands left of && so that it runs even after a failure: if key 3 is refused, keys 4
    // to 9 are still tried and the result stays false.
    all = CustomOperationFactory::Instance().Register(kind, entry.create, entry.destroy, entry.createFrom) && all;
  }
  return all;
}

}  // namespace Weldment
