// The weld beads of a part document as the part asks for them: attached once to the host document, then
// asked for the host objects of a bead.
#pragma once

#include <cstdint>
#include <vector>

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

class WeldFeatureManagerInterface {
 public:
  virtual ~WeldFeatureManagerInterface() = default;
  virtual void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) = 0;
  // The host objects of the first recorded bead whose host feature has that numeric id, each with a
  // reference; empty when none has.
  virtual std::vector<CComPtr<IDispatch>> GetBeadObjects(int32_t beadId) = 0;
};
