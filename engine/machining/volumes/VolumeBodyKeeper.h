// What a removal volume's record asks of its body for the temporary host body the body keeps under the
// volume's name; the machined body implements it beside MachiningBodyInterface and the feature finds it by
// dynamic_cast. Without it the record carries an empty body.
#pragma once

#include "mrvExport.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class MRV_EXPORT_CLASS VolumeBodyKeeper {
 public:
  virtual ~VolumeBodyKeeper() = default;
  virtual CComPtr<Morvhost::IBody> GetVolumeBody(const CString& name) = 0;
  // Restores a saved body and keeps it under the name (replacing any earlier one).
  virtual void RestoreVolumeBody(const CString& name, IStream* saved) = 0;
};

}  // namespace Weldment
