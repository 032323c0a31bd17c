// The body's check without repair: what the host finds wrong with a body's geometry, leaving the body
// as it is (IBody::CheckAndRepair mends what it finds).
#pragma once

#include "host/GeometryInterfaces.h"

namespace Morvhost {

struct PLATFORM_API IBodyCheck : public IDispatch {
  MRV_INTERFACE_ID("15C98C00-6A17-48E6-A703-72F01BEBCADF");
  // The number of faults found; 0 for a sound body.
  virtual HRESULT CheckBody(long* faults) = 0;
  // Non-zero when the body's geometry is lost (a body whose description is gone).
  virtual HRESULT GetGeometryLost(long* lost) = 0;

 protected:
  ~IBodyCheck() = default;
};

}  // namespace Morvhost
