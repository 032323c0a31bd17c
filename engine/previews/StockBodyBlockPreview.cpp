// The block stock preview (see StockBodyBlockPreview.h).
#include "StockBodyBlockPreview.h"

#include "EngineAccessors.h"
#include "StockBoxRules.h"
#include "WeldmentPrj.h"

namespace Weldment {

StockBodyBlockPreview::StockBodyBlockPreview() {
  m_manager.changedEvent += std::make_pair(this, &StockBodyBlockPreview::OnPreviewChanged);
  m_manager.resizeErrorEvent += std::make_pair(this, &StockBodyBlockPreview::OnResizeError);
}

StockBodyBlockPreview::~StockBodyBlockPreview() {
  m_manager.changedEvent -= std::make_pair(this, &StockBodyBlockPreview::OnPreviewChanged);
  m_manager.resizeErrorEvent -= std::make_pair(this, &StockBodyBlockPreview::OnResizeError);
}

void StockBodyBlockPreview::Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink,
                                   Morvhost::IModelDocument* model, Morvhost::IBody* body, bool noDisplay) {
  m_owner = owner;
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = GetWeldmentPrj()) app.Attach(project->GetHostApplication());
  m_manager.Attach(sink, app, model, body, noDisplay);
  m_manager.Show(false);
}

void StockBodyBlockPreview::SetMinusOffsets(const mvuVec3d& offsets) {
  ApplyStockSideOffsets(m_manager, ToMetres(offsets), false, -1);
}

void StockBodyBlockPreview::SetPlusOffsets(const mvuVec3d& offsets) {
  ApplyStockSideOffsets(m_manager, ToMetres(offsets), true, -1);
}

void StockBodyBlockPreview::SetStockSize(const mvuVec3d& size) { ApplyStockSize(m_manager, ToMetres(size)); }

void StockBodyBlockPreview::ShowHandles(bool shown) {
  m_manager.Show(shown);
  if (!m_manager.IsNoDisplay()) m_manager.ShowHandles(shown, 3);
}

int32_t StockBodyBlockPreview::GetFaceCount() { return PreviewBodyFaceCount(m_manager.GetTemporaryBody()); }

void StockBodyBlockPreview::GetFaces(int32_t count, Morvhost::IFace2** faces) {
  PreviewBodyFaces(m_manager.GetTemporaryBody(), count, faces);
}

void StockBodyBlockPreview::GetBoundingBox(mvuVec3d& minimum, mvuVec3d& maximum) {
  minimum = m_manager.GetMinCorner();
  maximum = m_manager.GetMaxCorner();
}

void StockBodyBlockPreview::OnPreviewChanged() {
  if (!m_owner) return;
  m_owner->RefreshStockBox();
  m_owner->RaiseStockChanged();
}

void StockBodyBlockPreview::OnResizeError(ResizeErrorEnum side) {
  if (m_owner) m_owner->RaiseResizeError(side);
}

}  // namespace Weldment
