// What a block, plate or cylinder stock preview asks of the machined body that owns it: the length unit of
// the body's machining template, the stored stock box, and the document events a processed drag raises.
// The body implements it; the preview holds a plain pointer for as long as the body holds the preview.
#pragma once

#include <cstdint>

#include "StockBodyManagerInterface.h"
#include "mvuVec3d.h"

namespace Weldment {

class StockPreviewOwnerInterface {
 public:
  virtual ~StockPreviewOwnerInterface() = default;
  // The `units` of the machining template's general information (0 inch, 1 millimetre); false when the
  // body has no template or the template no general information.
  virtual bool GetTemplateUnits(int32_t& units) = 0;
  // The body re-reads stock size and both offset vectors from its preview and stores them; true when any
  // changed.
  virtual bool RefreshStockBox() = 0;
  // The stock offsets the body stored, in template units.
  virtual void GetStoredStockOffsets(mvuVec3d& minusOffsets, mvuVec3d& plusOffsets) = 0;
  // The owner document's stock-changed event, raised with the body as its machining-body interface.
  virtual void RaiseStockChanged() = 0;
  // The owner document's resize-error event.
  virtual void RaiseResizeError(ResizeErrorEnum side) = 0;
};

}  // namespace Weldment
