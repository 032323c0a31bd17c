// The common base of every pass over the host model. Owners delete a pass through its concrete type (final
// where owned through unique_ptr), so there is no virtual destructor.
#pragma once

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

class MorvaneDataManager {
 public:
  // The pass keeps its own references.
  virtual void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) = 0;
  // Drops what was collected, then attaches.
  virtual void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) = 0;
  // Drops everything the pass has collected.
  virtual void Clear() = 0;

 protected:
  MorvaneDataManager() = default;
  ~MorvaneDataManager() = default;
  MorvaneDataManager(const MorvaneDataManager&) = default;
  MorvaneDataManager& operator=(const MorvaneDataManager&) = default;
};
