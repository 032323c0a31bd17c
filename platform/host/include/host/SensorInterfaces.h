// The specific object of the host's "Sensor" features: its sensor type and the update the host runs on
// request.
#pragma once

#include "base/Platform.h"
#include "com/Dispatch.h"

namespace Morvhost {

struct PLATFORM_API ISensor : public IDispatch {
  MRV_INTERFACE_ID("88DDACE3-580F-4C9E-97CE-41A442203AA7");
  virtual HRESULT GetSensorType(long* type) = 0;
  virtual HRESULT UpdateSensor(VARIANT_BOOL* done) = 0;

 protected:
  ~ISensor() = default;
};

}  // namespace Morvhost
