// The turned-stock preview (see StockBodyCylinderPreview.h).
#include "StockBodyCylinderPreview.h"

#include <cmath>

#include "EngineAccessors.h"
#include "WeldmentPrj.h"

namespace Weldment {

// Turns end lengths in template units into checked metres for the cylinder manager and passes the
// manager's change event to the owner. Both length setters meet in SetLength. Attach has to come
// first, because the unit is read through the owner and without one the value counts as metres.
StockBodyCylinderPreview::StockBodyCylinderPreview() {
  m_manager.changedEvent += std::make_pair(this, &StockBodyCylinderPreview::OnPreviewChanged);
}

StockBodyCylinderPreview::~StockBodyCylinderPreview() {
  m_manager.changedEvent -= std::make_pair(this, &StockBodyCylinderPreview::OnPreviewChanged);
}

void StockBodyCylinderPreview::Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink,
                                      Morvhost::IModelDocument* model, Morvhost::IBody* body, bool noDisplay) {
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the counted reference without adding another, so app releases it once.
  if (WeldmentPrj* project = GetWeldmentPrj()) app.Attach(project->GetHostApplication());
  m_manager.Attach(sink, app, model, body, noDisplay);
  m_owner = owner;
}

void StockBodyCylinderPreview::SetPlusLength(double length) { SetLength(length, true); }
void StockBodyCylinderPreview::SetMinusLength(double length) { SetLength(length, false); }

void StockBodyCylinderPreview::SetLength(double length, bool plusEnd) {
  const double x = ToMetres(length);
  if (!std::isfinite(x) || x < 0) return;
  // Checks this end alone, and 500 itself still passes: a 10 m body takes 495 (5 + 495) but not
  // 495.1.
  if (m_manager.GetBodyLength() / 2 + x > 500) return;
  const double own = plusEnd ? m_manager.GetPlusLength() : m_manager.GetMinusLength();
  const double other = plusEnd ? m_manager.GetMinusLength() : m_manager.GetPlusLength();
  if (m_manager.IsFixedLength()) {
    // The overall length stays: the other end gives what this one gains.
    const double rest = own - x + other;
    // Runs before either setter, so a refusal leaves both ends alone. With 0.02 here and 0.03
    // opposite, asking for 0.04 leaves 0.01 there; asking for 0.06 would leave -0.01 and is
    // refused.
    if (rest < 0) return;
    if (plusEnd)
      m_manager.SetMinusLength(rest);
    else
      m_manager.SetPlusLength(rest);
  }
  if (plusEnd)
    m_manager.SetPlusLength(x);
  else
    m_manager.SetMinusLength(x);
}

int32_t StockBodyCylinderPreview::GetFaceCount() { return PreviewBodyFaceCount(m_manager.GetTemporaryBody()); }

void StockBodyCylinderPreview::GetFaces(int32_t count, Morvhost::IFace2** faces) {
  PreviewBodyFaces(m_manager.GetTemporaryBody(), count, faces);
}

void StockBodyCylinderPreview::GetMinusOffsets(mvuVec3d& offsets) {
  // For a cylinder X carries the body radius and Y its length; Z keeps the caller's value.
  offsets.X() = m_manager.GetBodyRadius();
  offsets.Y() = m_manager.GetBodyLength();
}

void StockBodyCylinderPreview::GetPlusOffsets(mvuVec3d& offsets) {
  offsets = mvuVec3d(m_manager.GetRadialOffset(), m_manager.GetPlusLength(), m_manager.GetMinusLength());
}

void StockBodyCylinderPreview::GetStockSize(mvuVec3d& size) { m_manager.GetStockDimensions(size); }

void StockBodyCylinderPreview::OnPreviewChanged() {
  if (m_owner) m_owner->RaiseStockChanged();
}

}  // namespace Weldment
