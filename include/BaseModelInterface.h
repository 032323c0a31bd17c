// The engine's wrapper of one costed host document (part, assembly or drawing) as the project and its
// deferred events see it. The document wrappers add their own operations in ModelInterface, PartInterface and
// AssemblyInterface. The operations keep their slot order; those a wrapper does not take over answer
// neutrally.
#pragma once

#include <cstdint>

#include "mrvExport.h"

namespace Weldment {

class ObserverInterface;

class MRV_EXPORT_CLASS BaseModelInterface {
 public:
  virtual ~BaseModelInterface() = default;
  // Reads the costing data stored in the host document, once.
  virtual void Load() {}
  // A null observer does nothing.
  virtual void AttachTreeView(ObserverInterface* /*observer*/) {}
  virtual void DetachTreeView(ObserverInterface* /*observer*/) {}
  virtual void Update() = 0;
  virtual void Recalculate(bool rebuild) = 0;
  virtual void PromptCostUpdate() {}
  virtual void DeactivateTreeTab() {}
  virtual void ActivateTreeTab() {}
  virtual void RefreshAllBodies() {}
  virtual void RestoreBodyDisplay() {}
  virtual void RevertBodyDisplay() {}
  virtual bool HasCost(bool currentOnly, bool includeChildren) = 0;
  virtual double GetCost(int32_t /*configurationId*/, bool /*flag*/) { return 0.0; }
  // Lets the active body clear its previews.
  virtual void ForwardToActiveBody(int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) {}
  // 1 part, 2 assembly, 3 drawing: the type of the document's sink.
  virtual int32_t GetDocType() = 0;
};

}  // namespace Weldment
