// A view that follows a document wrapper: the task pane or a costing tree. The wrapper hands itself to
// the view when the view is attached and takes it back when it is detached.
#pragma once

#include "mrvExport.h"

namespace Weldment {

class PartInterface;
class AssemblyInterface;
class BaseModelInterface;

class MRV_EXPORT_CLASS ObserverInterface {
 public:
  virtual ~ObserverInterface() = default;
  virtual void AttachPart(PartInterface* /*part*/) {}
  virtual void DetachPart(PartInterface* /*part*/) {}
  virtual void AttachAssembly(AssemblyInterface* /*assembly*/) {}
  virtual void DetachAssembly(AssemblyInterface* /*assembly*/) {}
  // A drawing carries no costing: the view clears what it shows.
  virtual void ResetView(BaseModelInterface* /*drawing*/) {}
  virtual void AttachDrawing(BaseModelInterface* /*drawing*/) {}
};

}  // namespace Weldment
