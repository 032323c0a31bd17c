// The block stock preview (see StockBodyBlockPreview.h).
#include "StockBodyBlockPreview.h"

#include "StockBoxRules.h"

namespace Weldment {

// Hooks the box manager's refused drags to the owner for the object's lifetime and passes new side
// offsets on in metres. Both setters leave the checks to ApplyStockSideOffsets, which takes a
// vector whole or leaves the box alone.
StockBodyBlockPreview::StockBodyBlockPreview() {
  m_manager.resizeErrorEvent += std::make_pair(this, &StockBodyBlockPreview::OnResizeError);
}

StockBodyBlockPreview::~StockBodyBlockPreview() {
  m_manager.resizeErrorEvent -= std::make_pair(this, &StockBodyBlockPreview::OnResizeError);
}

void StockBodyBlockPreview::Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink,
                                   Morvhost::IModelDocument* model, Morvhost::IBody* body, bool noDisplay) {
  AttachBox(owner, sink, model, body, noDisplay);
}

void StockBodyBlockPreview::SetMinusOffsets(const mvuVec3d& offsets) {
  // With -1 no axis escapes the sign check, so one negative component refuses all three.
  ApplyStockSideOffsets(m_manager, ToMetres(offsets), false, -1);
}

void StockBodyBlockPreview::SetPlusOffsets(const mvuVec3d& offsets) {
  ApplyStockSideOffsets(m_manager, ToMetres(offsets), true, -1);
}

void StockBodyBlockPreview::ShowHandles(bool shown) {
  m_manager.Show(shown);
  // Handles are left alone when the manager was attached without display.
  if (!m_manager.IsNoDisplay()) m_manager.ShowHandles(shown, 3);
}

void StockBodyBlockPreview::OnResizeError(ResizeErrorEnum side) {
  if (m_owner) m_owner->RaiseResizeError(side);
}

}  // namespace Weldment
