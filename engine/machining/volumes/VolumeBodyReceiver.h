// What a removal volume hands on to its body: a text and a value for the body's operation of that name.
// A body offers it beside MachiningBodyInterface and the feature finds it by dynamic_cast. Nothing in the
// system hands a volume such a text, and no body kind has an operation that takes one, so no body offers
// it: the hand-over is kept for a body that does.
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
