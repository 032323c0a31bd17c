// The weld beads of a part document as the part asks for them: attached once to the host document, then
// asked for the beads of a configuration and the host objects of a bead.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

class WeldFeatureManagerInterface {
 public:
  virtual ~WeldFeatureManagerInterface() = default;
  virtual void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) = 0;
  // The host objects of the first recorded bead whose host feature has that numeric id, each with a
  // reference; empty when none has.
  virtual std::vector<CComPtr<IDispatch>> GetBeadObjects(int32_t beadId) = 0;

  // A weld bead the configuration costs: kind 0 a cosmetic bead, 1 the weld bodies one feature made.
  struct BeadListing {
    int32_t kind;
    long hostFeatureId;
  };
  // Collects the configuration's weld beads (`weldBodies`: the part's bodies of member type 5) and lists
  // each once, in the order found. A pass that cannot look answers nothing, so that the weld features
  // already kept stay as they are.
  virtual std::optional<std::vector<BeadListing>> ListWeldBeads(
      int32_t /*configurationId*/, const std::vector<CComPtr<Morvhost::IBody>>& /*weldBodies*/) {
    return std::nullopt;
  }
};
