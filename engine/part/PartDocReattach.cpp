// A component part's wrapper set aside while its component is suppressed or lightweight: it lets go of
// what it holds of the host model, and binds to its document again when the component comes back.
#include "EngineAccessors.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"

namespace Weldment {

void PartDoc::ResetCostingState() {
  ReleaseHostObjects();
  for (MorvaneDataManager* manager : m_dataManagers) manager->Clear();
  m_costsCurrent = false;
  // Whatever the model is when it comes back, it counts as changed.
  m_modelChangeStamp = -1;
  m_reattachNeeded = true;
}

bool PartDoc::ReattachModel(Morvhost::IModelDocument* document) {
  CComPtr<Morvhost::IModelDocument> own;
  GetModelDoc(own);
  if (!document || !own) return false;
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  long same = 0;
  const bool mine = document == own.p || (app && SUCCEEDED(app->IsSame(document, own, &same)) && same == 1);
  if (!mine) return false;

  m_hostDocument = own;
  for (MorvaneDataManager* manager : m_dataManagers) manager->Reattach(app, m_hostDocument);
  m_geometricWrapper.Attach(app, m_hostDocument);
  if (m_weldFeatures) m_weldFeatures->Attach(app, m_hostDocument);
  BindHostDocumentPair();
  m_reattachNeeded = false;
  // The bodies went with the host objects: what the document keeps of its costing is read back.
  if (HasStoredCostingData()) OnDocumentReloaded(m_hostDocument);
  return true;
}

}  // namespace Weldment
