// What the block and plate stock previews share: the box manager around the body (in metres), the owner
// that hears processed drags, the face and size queries of the stock analyses read through the manager, and
// the setters that take the owner's template unit.
#pragma once

#include "PreviewBodyManager.h"
#include "StockBodyManagerInterface.h"
#include "StockBoxRules.h"
#include "StockPreviewOwnerInterface.h"

class PartDocInterface;

namespace Weldment {

class StockBoxPreviewBase : public StockBodyManagerInterface {
 public:
  StockBoxPreviewBase(const StockBoxPreviewBase&) = delete;
  StockBoxPreviewBase& operator=(const StockBoxPreviewBase&) = delete;

  // Template units.
  void SetStockSize(const mvuVec3d& size) { ApplyStockSize(m_manager, ToMetres(size)); }
  mvuVec3d ToMetres(const mvuVec3d& value) const { return StockToMetres(m_owner, value); }
  mvuVec3d FromMetres(const mvuVec3d& value) const { return StockFromMetres(m_owner, value); }

  bool IsFixedSize() const { return m_fixedSize; }
  void SetFixedSize(bool fixedSize) {
    m_fixedSize = fixedSize;
    m_manager.SetFixedSize(fixedSize);
  }
  PreviewBodyManager& GetManager() { return m_manager; }

  // ---- StockBodyManagerInterface ----
  int32_t GetFaceCount() override { return PreviewBodyFaceCount(m_manager.GetTemporaryBody()); }
  void GetFaces(int32_t count, Morvhost::IFace2** faces) override {
    PreviewBodyFaces(m_manager.GetTemporaryBody(), count, faces);
  }
  void GetMinusOffsets(mvuVec3d& offsets) override { offsets = m_manager.GetMinusOffsets(); }
  void GetPlusOffsets(mvuVec3d& offsets) override { offsets = m_manager.GetPlusOffsets(); }
  void GetStockSize(mvuVec3d& size) override { m_manager.GetStockSize(size); }
  void GetAxisDirection(mvuVec3d&) override {}
  void GetAxisPoint(mvuVec3d&) override {}
  void GetBodySize(mvuVec3d& size) override { m_manager.GetBodySize(size); }
  void GetBoundingBox(mvuVec3d& minimum, mvuVec3d& maximum) override {
    minimum = m_manager.GetMinCorner();
    maximum = m_manager.GetMaxCorner();
  }

  void OnPreviewChanged();

 protected:
  StockBoxPreviewBase();
  ~StockBoxPreviewBase() override;

  // Builds the box on the host and leaves it hidden.
  void AttachBox(StockPreviewOwnerInterface* owner, PartDocInterface* sink, Morvhost::IModelDocument* model,
                 Morvhost::IBody* body, bool noDisplay);

  PreviewBodyManager m_manager;
  StockPreviewOwnerInterface* m_owner = nullptr;
  bool m_fixedSize = false;
};

}  // namespace Weldment
