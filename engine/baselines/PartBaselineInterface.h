// What every part baseline answers (machined, general and sheet-metal bodies): its two pictures and the
// cost figures the pane and the reports compare with the live ones. A baseline is frozen: it is taken once,
// or read, and never updated.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class MRV_EXPORT_CLASS PartBaselineInterface : public mvuSerializableInterface {
 public:
  ~PartBaselineInterface() override = default;
  // The baseline takes the picture; handing it the picture it holds keeps that picture.
  virtual void SetScreenshot(Gdiplus::Bitmap* picture) = 0;
  virtual Gdiplus::Bitmap* GetScreenshot() = 0;
  virtual void SetPreviewScreenshot(Gdiplus::Bitmap* picture) = 0;
  virtual Gdiplus::Bitmap* GetPreviewScreenshot() = 0;
  virtual double GetTotalCost() = 0;
  virtual double GetMaterialCost() = 0;
  virtual double GetManufacturingCost() = 0;
  virtual double GetMarkUpCost() = 0;
  virtual double GetShopRate() = 0;
  virtual double GetMaterialPrice() = 0;
  virtual int32_t GetTotalQuantity() = 0;
  virtual int32_t GetLotSize() = 0;
};

}  // namespace Weldment
