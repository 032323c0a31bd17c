// What a removal volume hands on to its body: a text and a value for the body's operation of that name.
// A body offers it beside MachiningBodyInterface and the feature finds it by dynamic_cast; the machined
// body has no such operation yet, so there the hand-over reaches nobody.
#pragma once

#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS VolumeBodyReceiver {
 public:
  virtual ~VolumeBodyReceiver() = default;
  virtual void PassToBody(const CString& text, double value) = 0;
};

}  // namespace Weldment
