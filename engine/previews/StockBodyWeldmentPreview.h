// The stock of a structural-member body: the weldment body drives the member preview engine directly and
// the face analyses read it here. The offsets stay zero, so the stock size equals the body size.
#pragma once

#include "PreviewBodyWeldmentManager.h"
#include "StockBodyManagerInterface.h"

namespace Weldment {

class StockBodyWeldmentPreview : public StockBodyManagerInterface {
 public:
  PreviewBodyWeldmentManager& GetManager() { return m_manager; }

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
  void GetBoundingBox(mvuVec3d&, mvuVec3d&) override {}

 private:
  PreviewBodyWeldmentManager m_manager;
};

}  // namespace Weldment
