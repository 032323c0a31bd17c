// A recognised milling feature's second role: the part document its geometry lies in, as the costing
// hands it over.
#pragma once

#include "host/MorvhostInterfaces.h"

namespace MVInternalLib {

struct PLATFORM_API IMachiningFeatureDocument : public IDispatch {
  MRV_INTERFACE_ID("7C3E9A51-2D84-4B6F-A0E1-95F2C8D4B736");
  // E_INVALIDARG for a document that is not the one of the recognised body; null takes it back.
  virtual HRESULT SetModelDocument(Morvhost::IModelDocument* document) = 0;
  // S_FALSE and null before a document was handed.
  virtual HRESULT GetModelDocument(Morvhost::IModelDocument** document) = 0;

 protected:
  ~IMachiningFeatureDocument() = default;
};

}  // namespace MVInternalLib
