// The plate stock of a machined body: a box around the body whose thickness along the plate axis (the
// body's thinnest extent) comes from the costing template. Offsets, sizes and thickness in the owner's
// template unit; converted only when the plate has an owner. The box manager keeps metres.
#pragma once

#include "PreviewBodyManager.h"
#include "StockBodyManagerInterface.h"
#include "StockBoxRules.h"
#include "StockPreviewOwnerInterface.h"

class PartDocInterface;

namespace Weldment {

class StockBodyPlatePreview : public StockBodyManagerInterface {
 public:
  StockBodyPlatePreview();
  ~StockBodyPlatePreview() override;
  StockBodyPlatePreview(const StockBodyPlatePreview&) = delete;
  StockBodyPlatePreview& operator=(const StockBodyPlatePreview&) = delete;

  // Builds the preview hidden and chooses the plate axis.
  void Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, bool noDisplay);

  // Template units.
  void SetMinusOffsets(const mvuVec3d& offsets);
  void SetPlusOffsets(const mvuVec3d& offsets);
  void SetStockSize(const mvuVec3d& size);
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
  mvuVec3d ToMetres(const mvuVec3d& value) const { return StockToMetres(m_owner, value); }
  mvuVec3d FromMetres(const mvuVec3d& value) const { return StockFromMetres(m_owner, value); }

  bool IsFixedSize() const { return m_fixedSize; }
  void SetFixedSize(bool fixedSize) {
    m_fixedSize = fixedSize;
    m_manager.SetFixedSize(fixedSize);
  }
  PreviewBodyManager& GetManager() { return m_manager; }

  // ---- StockBodyManagerInterface ----
  int32_t GetFaceCount() override;
  void GetFaces(int32_t count, Morvhost::IFace2** faces) override;
  void GetMinusOffsets(mvuVec3d& offsets) override { offsets = m_manager.GetMinusOffsets(); }
  void GetPlusOffsets(mvuVec3d& offsets) override { offsets = m_manager.GetPlusOffsets(); }
  void GetStockSize(mvuVec3d& size) override { m_manager.GetStockSize(size); }
  void GetAxisDirection(mvuVec3d&) override {}
  void GetAxisPoint(mvuVec3d&) override {}
  void GetBodySize(mvuVec3d& size) override { m_manager.GetBodySize(size); }
  void GetBoundingBox(mvuVec3d& minimum, mvuVec3d& maximum) override;

  void OnPreviewChanged();

 private:
  // The vector component along the plate axis.
  int AxisComponent() const { return 2 - m_plateAxis; }

  PreviewBodyManager m_manager;
  StockPreviewOwnerInterface* m_owner = nullptr;
  int32_t m_plateAxis = 0;
  double m_thickness = 0.0;
  bool m_fixedSize = false;
};

}  // namespace Weldment
