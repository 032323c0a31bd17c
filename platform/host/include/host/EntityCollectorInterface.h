// A document's entity collector: the entities the add-ins highlight and measure, gathered by the host in
// one call each.
#pragma once

#include "host/MorvhostInterfaces.h"

namespace Morvhost {

struct PLATFORM_API IEntityCollector : public IDispatch {
  MRV_INTERFACE_ID("9C41E7B2-0D5A-4A63-8E2F-6B17C3D58A90");
  // Collection 1 the faces, 2 the edges, 3 the solid bodies, 4 the faces then the edges, of the part's
  // visible solid bodies in the host's order (an assembly's are empty); 5 the selected objects in selection
  // order whose selection type is `type` and whose mark is `mark` (-1: any). `type` and `mark` serve 5 only.
  // VT_ARRAY|VT_DISPATCH, VT_EMPTY when none; E_INVALIDARG for another number.
  virtual HRESULT GetCollection(long number, long type, long mark, VARIANT* entities) = 0;

 protected:
  ~IEntityCollector() = default;
};

}  // namespace Morvhost
