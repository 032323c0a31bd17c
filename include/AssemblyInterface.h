// The engine's assembly document wrapper as the project, its deferred events and the pane see it.
#pragma once

#include "BaseModelInterface.h"

namespace Weldment {

class MRV_EXPORT_CLASS AssemblyInterface : public BaseModelInterface {
 public:
  virtual void Rebuild() = 0;
  virtual void RebuildAndRecost() = 0;
  virtual void RefreshAll() = 0;
  virtual void Recost() = 0;
  virtual void RefreshView() = 0;
  virtual void RecostCurrentConfiguration() = 0;
};

}  // namespace Weldment
