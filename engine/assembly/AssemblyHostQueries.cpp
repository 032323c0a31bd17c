// The component walk's questions answered from the host's component extension and assembly roles. A
// component or document that does not answer counts as "no": the walk then costs it as before.
#include "AssemblyHostQueries.h"

namespace Weldment {

namespace {

using ExtensionMark = HRESULT (Morvhost::IComponentExtension::*)(VARIANT_BOOL*);

bool AhqMark(Morvhost::IComponent* component, ExtensionMark mark) {
  CComQIPtr<Morvhost::IComponentExtension> extension(component);
  VARIANT_BOOL value = VARIANT_FALSE;
  return extension && SUCCEEDED((extension.p->*mark)(&value)) && value != VARIANT_FALSE;
}

}  // namespace

bool AssemblyHostQueries::IsComponentExcluded(Morvhost::IComponent* component) {
  return AhqMark(component, &Morvhost::IComponentExtension::GetExcludeFromCosting);
}

bool AssemblyHostQueries::IsLibraryComponent(Morvhost::IComponent* component) {
  return AhqMark(component, &Morvhost::IComponentExtension::GetLibraryComponent);
}

bool AssemblyHostQueries::IsPartshelfComponent(Morvhost::IComponent* component) {
  return AhqMark(component, &Morvhost::IComponentExtension::GetPartshelf);
}

bool AssemblyHostQueries::AreComponentsNotAvailable(Morvhost::IModelDocument* assembly) {
  CComQIPtr<Morvhost::IAssemblyDocument2> second(assembly);
  VARIANT_BOOL value = VARIANT_FALSE;
  return second && SUCCEEDED(second->GetComponentsNotAvailable(&value)) && value != VARIANT_FALSE;
}

}  // namespace Weldment
