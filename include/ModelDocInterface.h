// The add-in's per-document event object (its "sink") as the engine sees it: one per open host
// document, reporting the document's type and handing out the host document.
#pragma once

#include <cstdint>

#include "costingDelegateDefine.h"
#include "mrvExport.h"

namespace Morvhost {
struct IModelDocument;
}

class MRV_EXPORT_CLASS ModelDocInterface {
 public:
  virtual ~ModelDocInterface() = default;
  // 1 part, 2 assembly, 3 drawing.
  virtual int32_t GetDocType() = 0;
  // The host document with a reference the caller releases; null when there is none.
  virtual Morvhost::IModelDocument* GetHostDoc() = 0;
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

  // Raised when the host document goes away.
  costingDelegateDefine::delegate<void(int32_t)> DestroyNotify;
};
