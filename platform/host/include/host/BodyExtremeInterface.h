// The body's extreme-point query: the point of a body that lies farthest along a direction, which a
// measure along an axis needs where the tessellation falls short (cones, spheres, arcs).
#pragma once

#include "host/GeometryInterfaces.h"

namespace Morvhost {

struct PLATFORM_API IBodyExtremePoint : public IDispatch {
  MRV_INTERFACE_ID("5B0D6E2A-93C4-4F18-A7E1-2C6D8B4F9A07");
  // The body's point farthest along (dx, dy, dz) (any length but zero): x, y, z. E_INVALIDARG for a zero
  // or non-finite direction; E_FAIL (point 0, 0, 0) for a body with nothing to measure.
  virtual HRESULT GetExtremePoint(double dx, double dy, double dz, double* x, double* y, double* z) = 0;

 protected:
  ~IBodyExtremePoint() = default;
};

}  // namespace Morvhost
