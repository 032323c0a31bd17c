// Neutral stand-ins for the engine's part and sheet-metal body, for the pane's tests and benchmarks: every
// answer neutral (nothing costed, one piece, units unchanged) but what a test sets.
#pragma once

#include <cstdint>
#include <memory>

#include "NeutralBody.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"

namespace panetest {

// A part whose online-template flag is its own.
class OnlinePart : public Weldment::PartInterface {
 public:
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  bool UsesOnlineTemplate() override { return online; }
  void SetUsesOnlineTemplate(bool uses) override { online = uses; }
  bool online = false;
};

using NeutralSheetMetalBody = NeutralCostEntityOf<Weldment::SheetMetalBodyInterface>;

}  // namespace panetest
