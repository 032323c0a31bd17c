// How the blank of a sheet-metal body is sized: bounding box (0), flat pattern (1), a custom sheet of
// length x width (2) or a custom area (3), each way's values, an area allowance in percent and the blank
// extents nesting uses. Areas and lengths are in template units. The operations keep their slot order.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"
#include "mvuVec3d.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvcSurfaceAreaDataInterface : public mvuSerializableInterface {
 public:
  virtual void SetBlankSizeType(int32_t type) = 0;
  virtual int32_t GetBlankSizeType() const = 0;
  virtual double GetBoundingBoxArea() const = 0;
  virtual void SetBoundingBoxArea(double value) = 0;
  virtual double GetBoundingBoxOffset() const = 0;
  virtual void SetBoundingBoxOffset(double value) = 0;
  virtual double GetFlatPatternArea() const = 0;
  virtual void SetFlatPatternArea(double value) = 0;
  virtual double GetFlatPatternOffset() const = 0;
  virtual void SetFlatPatternOffset(double value) = 0;
  virtual double GetCustomBlankLength() const = 0;
  virtual void SetCustomBlankLength(double value) = 0;
  virtual double GetCustomBlankWidth() const = 0;
  virtual void SetCustomBlankWidth(double value) = 0;
  virtual double GetCustomBlankArea() const = 0;
  virtual void SetCustomBlankArea(double value) = 0;
  // The area of the chosen way, in template area units, with the allowance added.
  virtual double GetBlankArea() const = 0;
  // Unit systems 0 inch and 1 millimetre; any other leaves the values alone.
  virtual void ConvertUnits(int32_t from, int32_t to) = 0;
  virtual void SetAreaAllowancePercent(double percent) = 0;
  virtual double GetAreaAllowancePercent() const = 0;
  virtual void SetBlankExtents(const mvuVec3d& extents) = 0;
  virtual mvuVec3d& GetBlankExtents() = 0;
};

}  // namespace Weldment
