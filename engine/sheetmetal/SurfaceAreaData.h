// How the blank of one sheet-metal body is sized, with the values of each way, the area allowance and the
// blank extents nesting uses. Owned by value by its body; the copy has no body until it is given one.
#pragma once

#include <cstdint>

#include "mvcSurfaceAreaDataInterface.h"
#include "mvuVec3d.h"

namespace Weldment {

class SheetMetalBodyInterface;

class SurfaceAreaData : public mvcSurfaceAreaDataInterface {
 public:
  // The blank size type starts as the project's costing defaults say (0 without a project).
  explicit SurfaceAreaData(SheetMetalBodyInterface* body);
  SurfaceAreaData(const SurfaceAreaData& source, SheetMetalBodyInterface* body = nullptr);
  SurfaceAreaData& operator=(const SurfaceAreaData&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  void SetBlankSizeType(int32_t type) override { blankSizeType = type; }
  int32_t GetBlankSizeType() const override { return blankSizeType; }
  double GetBoundingBoxArea() const override { return boundingBoxArea; }
  void SetBoundingBoxArea(double value) override { boundingBoxArea = value; }
  double GetBoundingBoxOffset() const override { return boundingBoxOffset; }
  void SetBoundingBoxOffset(double value) override { boundingBoxOffset = value; }
  double GetFlatPatternArea() const override { return flatPatternArea; }
  void SetFlatPatternArea(double value) override { flatPatternArea = value; }
  double GetFlatPatternOffset() const override { return flatPatternOffset; }
  void SetFlatPatternOffset(double value) override { flatPatternOffset = value; }
  double GetCustomBlankLength() const override { return customBlankLength; }
  void SetCustomBlankLength(double value) override { customBlankLength = value; }
  double GetCustomBlankWidth() const override { return customBlankWidth; }
  void SetCustomBlankWidth(double value) override { customBlankWidth = value; }
  double GetCustomBlankArea() const override { return customBlankArea; }
  void SetCustomBlankArea(double value) override { customBlankArea = value; }
  double GetBlankArea() const override;
  void ConvertUnits(int32_t from, int32_t to) override;
  void SetAreaAllowancePercent(double percent) override { areaAllowancePercent = percent; }
  double GetAreaAllowancePercent() const override { return areaAllowancePercent; }
  void SetBlankExtents(const mvuVec3d& extents) override;
  mvuVec3d& GetBlankExtents() override { return blankExtents; }

  void SetBody(SheetMetalBodyInterface* owner) { body = owner; }

 private:
  double boundingBoxArea = 0.0;
  double boundingBoxOffset = 0.0;
  double flatPatternArea = 0.0;
  double flatPatternOffset = 0.0;
  double customBlankLength = 0.0;
  double customBlankWidth = 0.0;
  double customBlankArea = 0.0;
  double areaAllowancePercent = 0.0;
  int32_t blankSizeType = 0;
  mvuVec3d blankExtents;
  SheetMetalBodyInterface* body = nullptr;
};

}  // namespace Weldment
