// The plate stock of a machined body: a box around the body whose thickness along the plate axis (the
// body's thinnest extent) comes from the costing template. Offsets, sizes and thickness in the owner's
// template unit; converted only when the plate has an owner. The box manager keeps metres.
#pragma once

#include "StockBoxPreviewBase.h"

class PartDocInterface;

namespace Weldment {

class StockBodyPlatePreview : public StockBoxPreviewBase {
 public:
  StockBodyPlatePreview();
  ~StockBodyPlatePreview() override;

  // Builds the preview hidden and chooses the plate axis.
  void Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, bool noDisplay);

  // Template units.
  void SetMinusOffsets(const mvuVec3d& offsets);
  void SetPlusOffsets(const mvuVec3d& offsets);
  // The minus-side offset along the plate axis becomes thickness minus the body's extent (may be negative).
  void SetThickness(double thickness);
  double GetThickness() const { return m_thickness; }
  // 0 = Z, 1 = Y, 2 = X: the smallest body extent, ties kept in the order X, Y, Z.
  void ChooseAxis();
  int32_t GetPlateAxis() const { return m_plateAxis; }
  void GetPlateDimensions(double& length, double& width, double& bodyThickness, double& stockThickness);
  // The first face of the preview body whose normal runs along the plate axis; null when none.
  CComPtr<Morvhost::IFace2> FindPlateFace();
  void GetPlateFaceNormal(mvuVec3d& normal);
  void Reset();
  void Rebuild();

 private:
  // The vector component along the plate axis.
  int AxisComponent() const { return 2 - m_plateAxis; }

  int32_t m_plateAxis = 0;
  double m_thickness = 0.0;
};

}  // namespace Weldment
