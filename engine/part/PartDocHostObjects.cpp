// The part's host objects as the tree, the pane and the bodies ask for them: bodies by name and the
// material of the active configuration.
#include "HostModelCalls.h"
#include "PartDoc.h"

namespace Weldment {

CComPtr<Morvhost::IBody>& PartDoc::FindBodyByName(CComPtr<Morvhost::IBody>& body, const CString& name) {
  body.Release();
  std::vector<CComPtr<Morvhost::IBody>> bodies;
  EnumeratePartBodies(m_hostDocument, 0, 0, bodies);
  for (CComPtr<Morvhost::IBody>& candidate : bodies) {
    CComBSTR candidateName;
    if (FAILED(candidate->GetName(&candidateName.m_str)) || !candidateName.m_str) continue;
    if (CString(candidateName.m_str) == name) {
      body = candidate;
      break;
    }
  }
  return body;
}

void PartDoc::GetHostMaterial(int32_t /*kind*/, CString& material, CString& database) {
  CString name, file;
  GetActiveMaterial(m_hostDocument, name, file);
  if (name.IsEmpty() && file.IsEmpty()) return;
  material = name;
  database = file;
}

}  // namespace Weldment
