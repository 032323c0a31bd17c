// The analysis objects the machined bodies of one part document share.
#include "MachiningDocumentServices.h"

#include <map>
#include <memory>

#include "PartDoc.h"

namespace Weldment {

namespace {

// Keeps one counted services object per part document in a function-local map keyed by the
// document pointer. Acquire makes the entry on first use and counts a user; Release takes one off
// and erases the entry when none is left. The getters hand out addresses of analyses that belong
// to the document, so destroying an entry leaves those analyses alone.
std::map<PartDoc*, std::unique_ptr<MachiningDocumentServices>>& MachiningServicesByDocument() {
  static std::map<PartDoc*, std::unique_ptr<MachiningDocumentServices>> services;
  return services;
}

}  // namespace

mvmGeometricWrapper* MachiningDocumentServices::GetWrapper() const { return &m_document->GetGeometricWrapper(); }

mvmFacingManager* MachiningDocumentServices::GetFacingManager() const { return &m_document->GetFacingManager(); }

CylinderFaceManager* MachiningDocumentServices::GetCylinderFaceManager() const {
  return &m_document->GetCylinderFaceManager();
}

MachiningDocumentServices* MachiningDocumentServices::Acquire(PartDoc* document) {
  if (!document) return nullptr;
  std::unique_ptr<MachiningDocumentServices>& entry = MachiningServicesByDocument()[document];
  if (!entry) entry.reset(new MachiningDocumentServices(document));
  ++entry->m_users;
  return entry.get();
}

void MachiningDocumentServices::Release(PartDoc* document) {
  auto& services = MachiningServicesByDocument();
  auto it = services.find(document);
  if (it == services.end()) return;
  // With two users the first Release leaves 1 and the second reaches 0; pointers handed out by
  // Acquire dangle from then on.
  if (--it->second->m_users <= 0) services.erase(it);
}

}  // namespace Weldment
