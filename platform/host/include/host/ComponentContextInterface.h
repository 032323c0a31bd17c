// A component's third role: the objects of its referenced part as reached through it, so that what a part
// document lists can be handed on in its assembly's context.
#pragma once

#include "host/MorvhostInterfaces.h"

namespace Morvhost {

struct PLATFORM_API IComponentContext : public IDispatch {
  MRV_INTERFACE_ID("D2A6C4E8-5B71-4F3A-9C0D-6E8F1A2B3C47");
  // The object of the referenced part (a body, face, edge, loop or vertex) as reached through this
  // component. S_FALSE and null when the component has no counterpart: an object of another document, a
  // feature, an entity gone, a suppressed component or a sub-assembly.
  virtual HRESULT GetCorrespondingEntity(IDispatch* entity, IDispatch** inContext) = 0;

 protected:
  ~IComponentContext() = default;
};

}  // namespace Morvhost
