// Gathers the host components, solid bodies, faces and edges of the components of an assembly's current
// configuration; the assembly answers its geometry queries, and its face, edge, body and component custom
// operations take their lists, from here. Every returned object carries its own reference.
#pragma once

#include <vector>

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class AssemblyInterface;

class AssemblyComponentWalker {
 public:
  AssemblyComponentWalker() = default;
  AssemblyComponentWalker(const AssemblyComponentWalker&) = delete;
  AssemblyComponentWalker& operator=(const AssemblyComponentWalker&) = delete;

  void Attach(AssemblyInterface* owner, Morvhost::IModelDocument* model);
  void Reattach(AssemblyInterface* owner, Morvhost::IModelDocument* model);

  // The host component of every component wrapper of the current configuration; no descent.
  std::vector<CComPtr<Morvhost::IComponent>> CollectComponents();
  // Below each component: its solid bodies, then those of its children; a component without bodies of its
  // own ends its branch.
  std::vector<CComPtr<IDispatch>> CollectSolidBodies();
  std::vector<CComPtr<IDispatch>> CollectFaces();
  std::vector<CComPtr<IDispatch>> CollectEdges();
  std::vector<CComPtr<IDispatch>> CollectFacesAndEdges();

 private:
  AssemblyInterface* m_owner = nullptr;
  CComPtr<Morvhost::IModelDocument> m_hostModel;
  CComPtr<IUnknown> m_hostAuxiliary;
};

}  // namespace Weldment
