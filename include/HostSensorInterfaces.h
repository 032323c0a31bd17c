// The specific object of the host's "Sensor" features, as the host's type library declares it; the host
// stand-in does not offer it yet, so the engine declares the role it uses.
#pragma once

#include "com/Dispatch.h"

namespace Morvhost {

struct ISensor : public IDispatch {
  MRV_INTERFACE_ID("88DDACE3-580F-4C9E-97CE-41A442203AA7");
  virtual HRESULT GetSensorType(long* type) = 0;
  virtual HRESULT UpdateSensor(VARIANT_BOOL* done) = 0;

 protected:
  ~ISensor() = default;
};

}  // namespace Morvhost
