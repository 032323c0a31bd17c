// The turned stock of a machined body: a cylinder around the body's turning axis with a radial offset and
// extensions at both ends. Lengths come in in the owner's template unit; the cylinder manager keeps metres.
// Processed drags become the owner document's stock-changed event.
#pragma once

#include "PreviewBodyCylinderManager.h"
#include "StockBodyManagerInterface.h"
#include "StockBoxRules.h"
#include "StockPreviewOwnerInterface.h"

class PartDocInterface;

namespace Weldment {

class StockBodyCylinderPreview : public StockBodyManagerInterface {
 public:
  StockBodyCylinderPreview();
  ~StockBodyCylinderPreview() override;
  StockBodyCylinderPreview(const StockBodyCylinderPreview&) = delete;
  StockBodyCylinderPreview& operator=(const StockBodyCylinderPreview&) = delete;

  // Nothing is built until the first Show.
  void Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, bool noDisplay);

  // Template units; refused when negative or beyond 500 m, and in fixed-length mode when the other end
  // cannot give the difference.
  void SetPlusLength(double length);
  void SetMinusLength(double length);
  double ToMetres(double value) const { return StockToMetres(m_owner, value); }
  double FromMetres(double value) const { return StockFromMetres(m_owner, value); }
  PreviewBodyCylinderManager& GetManager() { return m_manager; }

  // ---- StockBodyManagerInterface ----
  int32_t GetFaceCount() override;
  void GetFaces(int32_t count, Morvhost::IFace2** faces) override;
  void GetMinusOffsets(mvuVec3d& offsets) override;
  void GetPlusOffsets(mvuVec3d& offsets) override;
  void GetStockSize(mvuVec3d& size) override;
  void GetAxisDirection(mvuVec3d& direction) override { m_manager.GetAxisDirection(direction); }
  void GetAxisPoint(mvuVec3d& point) override { point = m_manager.GetAxisPoint(); }
  void GetBodySize(mvuVec3d&) override {}
  void GetBoundingBox(mvuVec3d&, mvuVec3d&) override {}

  void OnPreviewChanged();

 private:
  void SetLength(double length, bool plusEnd);

  PreviewBodyCylinderManager m_manager;
  StockPreviewOwnerInterface* m_owner = nullptr;
};

}  // namespace Weldment
