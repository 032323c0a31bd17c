#include "MachiningDocumentServices.h"

#include <map>

#include "CylinderFaceManager.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"
#include "EngineAccessors.h"
#include "mvmFacingManager.h"
#include "mvmGeometricWrapper.h"

namespace Weldment {

namespace {

std::map<PartDoc*, std::unique_ptr<MachiningDocumentServices>>& ServicesByDocument() {
  static std::map<PartDoc*, std::unique_ptr<MachiningDocumentServices>> services;
  return services;
}

}  // namespace

MachiningDocumentServices::MachiningDocumentServices(PartDoc* document)
    : m_wrapper(std::make_unique<mvmGeometricWrapper>()),
      m_facing(std::make_unique<mvmFacingManager>()),
      m_cylinder(std::make_unique<CylinderFaceManager>()) {
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  m_wrapper->Attach(app, model);
  m_facing->Attach(app, model);
  m_cylinder->Attach(app, model);
  m_wrapper->SetCancelQuery([document] { return document->IsCancelRequested(); });
}

MachiningDocumentServices::~MachiningDocumentServices() = default;

MachiningDocumentServices* MachiningDocumentServices::Acquire(PartDoc* document) {
  if (!document) return nullptr;
  std::unique_ptr<MachiningDocumentServices>& entry = ServicesByDocument()[document];
  if (!entry) entry.reset(new MachiningDocumentServices(document));
  ++entry->m_users;
  return entry.get();
}

void MachiningDocumentServices::Release(PartDoc* document) {
  auto& services = ServicesByDocument();
  auto it = services.find(document);
  if (it == services.end()) return;
  if (--it->second->m_users <= 0) services.erase(it);
}

}  // namespace Weldment
