// The machined body's own layer: the stock and blank settings that the task pane and the automation apply
// and read back. Only the machined body implements it; the automation reaches it by a cast from
// MachiningBodyInterface. The operations keep their slot order after those of MachiningBodyInterface.
//
// The Apply operations are task-pane forwarders: they answer false and change nothing unless the body is
// the one the pane shows and the pane takes the value as a user entry.
#pragma once

#include <cstdint>

#include "MachiningBodyInterface.h"
#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS MachiningSpecificBodyInterface : public MachiningBodyInterface {
 public:
  virtual bool ApplyStockType(int32_t type) = 0;
  virtual bool ApplyPlateThickness(double thickness) = 0;
  // Six margins for block stock, three for cylinder stock.
  virtual bool ApplyMargins(double* values, int32_t count) = 0;
  // False unless the stock type is block or cylinder.
  virtual bool ApplyGroupOption(int32_t option) = 0;
  virtual bool ApplyBlankSize(double* values, int32_t count) = 0;
  // Block and plate: the six margins, per axis the minus side, then the plus side; other stock: twice the
  // radial offset, plus length, minus length (the other three left as they are).
  virtual bool GetMargins(double* out) = 0;
  // Block and plate: the stock size; other stock: stock diameter and length (the third left as it is).
  virtual bool GetBlankSize(double* out) = 0;
  // Block and plate: the body's extent; other stock: part diameter and part length.
  virtual bool GetMinimumBlankSize(double* out) = 0;
  // The shown flag of the current stock type's preview; false for stock types without one.
  virtual bool IsCurrentPreviewShown() = 0;
  virtual bool ApplyPreviewShown(bool shown) = 0;
  virtual bool ApplyOptionIndex(int32_t index) = 0;
  virtual bool ApplyGeneralValue(int32_t value) = 0;
  virtual bool ApplyGeneralDouble(double value) = 0;
  virtual bool ApplyGeneralText(const CString& text) = 0;
};

}  // namespace Weldment
