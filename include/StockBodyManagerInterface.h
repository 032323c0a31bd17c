// What the face analyses of a machined body read of its stock preview: the temporary body's faces, the
// offsets and sizes of the stock and, for turned stock, its axis. Every value is in metres. A preview of a
// kind an operation does not apply to does nothing and leaves the out-arguments as they were.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuVec3d.h"

namespace Morvhost {
struct IFace2;
}

namespace Weldment {

// The box side whose drag was refused; also the order of the handle names and of the facing sides.
enum ResizeErrorEnum : int32_t {
  ResizeErrorRight = 0,
  ResizeErrorLeft = 1,
  ResizeErrorTop = 2,
  ResizeErrorBottom = 3,
  ResizeErrorFront = 4,
  ResizeErrorRear = 5,
};

class MRV_EXPORT_CLASS StockBodyManagerInterface {
 public:
  virtual ~StockBodyManagerInterface() = default;

  // Faces of the temporary stock body; 0 when there is none.
  virtual int32_t GetFaceCount() = 0;
  // Fills `faces` (room for `count`) with counted references the caller releases; nothing without a body.
  virtual void GetFaces(int32_t count, Morvhost::IFace2** faces) = 0;
  // Block and plate: offsets on the minus side of X, Y, Z. Cylinder: x body radius, y body length.
  virtual void GetMinusOffsets(mvuVec3d& offsets) = 0;
  // Block and plate: offsets on the plus side. Cylinder: x radial, y plus-side and z minus-side extension.
  virtual void GetPlusOffsets(mvuVec3d& offsets) = 0;
  // Block and plate: body extent plus both offsets per axis. Cylinder: x stock radius, y stock length.
  virtual void GetStockSize(mvuVec3d& size) = 0;
  // Cylinder: unit vector of the stock axis, (0,0,0) when no axis was found.
  virtual void GetAxisDirection(mvuVec3d& direction) = 0;
  // Cylinder: the point on the axis the engine keeps.
  virtual void GetAxisPoint(mvuVec3d& point) = 0;
  // Block, plate and weldment: extent of the body's axis-aligned box.
  virtual void GetBodySize(mvuVec3d& size) = 0;
  // Block and plate: the corners of the body's axis-aligned box.
  virtual void GetBoundingBox(mvuVec3d& minimum, mvuVec3d& maximum) = 0;
};

}  // namespace Weldment
