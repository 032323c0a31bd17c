// The block stock of a machined body as the user sees it: a box around the body with drag handles on its
// six faces. Offsets and sizes come in and go out in the owner's template unit; the box manager keeps
// metres. Processed drags become the owner document's stock-changed event, refused ones its resize error.
#pragma once

#include "PreviewBodyManager.h"
#include "StockBodyManagerInterface.h"
#include "StockBoxRules.h"
#include "StockPreviewOwnerInterface.h"

class PartDocInterface;

namespace Weldment {

class StockBodyBlockPreview : public StockBodyManagerInterface {
 public:
  StockBodyBlockPreview();
  ~StockBodyBlockPreview() override;
  StockBodyBlockPreview(const StockBodyBlockPreview&) = delete;
  StockBodyBlockPreview& operator=(const StockBodyBlockPreview&) = delete;

  // Builds the preview and leaves it hidden.
  void Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, bool noDisplay);

  // Template units.
  void SetMinusOffsets(const mvuVec3d& offsets);
  void SetPlusOffsets(const mvuVec3d& offsets);
  void SetStockSize(const mvuVec3d& size);
  void ShowHandles(bool shown);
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
  void OnResizeError(ResizeErrorEnum side);

 private:
  PreviewBodyManager m_manager;
  bool m_fixedSize = false;
  StockPreviewOwnerInterface* m_owner = nullptr;
};

}  // namespace Weldment
