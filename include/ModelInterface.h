// A costed document wrapper (part or assembly) as its configurations, bodies and views reach it: host
// objects by persistent id, the host document, custom operations and the event lists the views listen to.
// The operations keep their slot order; those not listed yet answer neutrally until the wrappers land.
#pragma once

#include <cstdint>

#include "BaseModelInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "costingDelegateDefine.h"
#include "host/MorvhostInterfaces.h"
#include "mvuPersistentID.h"

namespace Weldment {

class CostEntityInterface;
class CustomOperationInterface;

class MRV_EXPORT_CLASS ModelInterface : public BaseModelInterface {
 public:
  // The next number of the document's name generator for a prefix (the first use gives 0).
  virtual int32_t NextCustomOperationNumber(const CString& /*prefix*/) { return 0; }
  // Kind 9 (assembly) gives null.
  virtual CustomOperationInterface* CreateCustomOperation(int32_t /*kind*/, CostEntityInterface* /*owner*/) {
    return nullptr;
  }
  // Empty when the id does not resolve.
  virtual void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& /*id*/) { object.Release(); }
  virtual void GetPersistentID(mvuPersistentID& id, IUnknown* /*object*/) { id = mvuPersistentID(); }
  // Selects the host feature; append 1 adds it to the selection, anything else replaces the selection.
  virtual void SelectFeature(IUnknown* /*feature*/, int32_t /*append*/, int32_t /*option*/) {}
  virtual void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) { model.Release(); }

  // False when a recalculation starts, true when it ends.
  costingDelegateDefine::delegate<void(bool)> ReadyChanged;
  costingDelegateDefine::delegate<void()> RecalculationStarted;
  // After a recalculation, and when a costing was deferred or the costs are marked invalid.
  costingDelegateDefine::delegate<void()> CostsChanged;
  costingDelegateDefine::delegate<void(ModelInterface*)> ReportStarting;
  costingDelegateDefine::delegate<void(ModelInterface*)> ReportFinished;
};

}  // namespace Weldment
