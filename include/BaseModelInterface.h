// The engine's wrapper of one costed host document (part, assembly or drawing) as the project and its
// deferred events see it. The document wrappers add their own operations in ModelInterface, PartInterface and
// AssemblyInterface.
#pragma once

#include <cstdint>

#include "mrvExport.h"

namespace Weldment {

class MRV_EXPORT_CLASS BaseModelInterface {
 public:
  virtual ~BaseModelInterface() = default;
  // 1 part, 2 assembly, 3 drawing: the type of the document's sink.
  virtual int32_t GetDocType() = 0;
  virtual bool HasCost(bool checkAll, bool includeChildren) = 0;
  virtual void Recalculate(bool queued) = 0;
  virtual void Update() = 0;
};

}  // namespace Weldment
