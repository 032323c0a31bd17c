// The block and plate previews' shared part (see StockBoxPreviewBase.h).
#include "StockBoxPreviewBase.h"

#include "EngineAccessors.h"
#include "WeldmentPrj.h"

namespace Weldment {

// Connects the box manager to the owner that hears its changes. AttachBox sets the owner before
// the manager is attached, and the change handler stays registered until destruction; without an
// owner it does nothing.
StockBoxPreviewBase::StockBoxPreviewBase() {
  m_manager.changedEvent += std::make_pair(this, &StockBoxPreviewBase::OnPreviewChanged);
}

StockBoxPreviewBase::~StockBoxPreviewBase() {
  m_manager.changedEvent -= std::make_pair(this, &StockBoxPreviewBase::OnPreviewChanged);
}

void StockBoxPreviewBase::AttachBox(StockPreviewOwnerInterface* owner, PartDocInterface* sink,
                                    Morvhost::IModelDocument* model, Morvhost::IBody* body, bool noDisplay) {
  m_owner = owner;
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = GetWeldmentPrj()) app.Attach(project->GetHostApplication());
  m_manager.Attach(sink, app, model, body, noDisplay);
  m_manager.Show(false);
}

void StockBoxPreviewBase::OnPreviewChanged() {
  if (!m_owner) return;
  // The owner stores the new box before the event goes out, so a listener that asks the body finds
  // the current sizes.
  m_owner->RefreshStockBox();
  m_owner->RaiseStockChanged();
}

}  // namespace Weldment
