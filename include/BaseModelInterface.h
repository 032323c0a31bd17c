// The engine's wrapper of one costed host document (part, assembly or drawing) as the project and its
// deferred events see it. The document wrappers add their own operations in ModelInterface, PartInterface and
// AssemblyInterface. The operations keep their slot order; those a wrapper does not take over answer
// neutrally.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "mrvExport.h"

class ModelDocInterface;

namespace Weldment {

class AssemblyInterface;
class ObserverInterface;
class PartInterface;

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

  // ---- what the project and the assembly ask of any wrapper, whatever its document ----
  // The part or assembly wrapper this is, else null: asked where a dynamic_cast was a third of a
  // recalculation, and wherever a wrapper's kind decides what is done with it.
  virtual PartInterface* AsPart() { return nullptr; }
  virtual AssemblyInterface* AsAssembly() { return nullptr; }
  // The host document's sink the wrapper listens to; null for a wrapper that keeps none.
  virtual ModelDocInterface* GetModelDocSink() { return nullptr; }
  // Whether the costs shown are those of the document as it is now; false for a document never costed.
  virtual bool AreCostsCurrent() { return false; }
  // The text of the document's costing property `kind` for a configuration (0 the current one), with its
  // number into `value` when given; empty for a document that keeps no costing properties.
  virtual CString GetCustomPropertyText(int32_t /*configurationId*/, int32_t /*kind*/, double* /*value*/) {
    return CString();
  }
};

// The wrapper's part or assembly side; null for no wrapper or one of another kind.
inline PartInterface* PartWrapperOf(BaseModelInterface* wrapper) { return wrapper ? wrapper->AsPart() : nullptr; }
inline AssemblyInterface* AssemblyWrapperOf(BaseModelInterface* wrapper) {
  return wrapper ? wrapper->AsAssembly() : nullptr;
}

}  // namespace Weldment
