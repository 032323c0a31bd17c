// The component geometry of an assembly's current configuration.
#include "AssemblyComponentWalker.h"

#include "AssemblyInterface.h"
#include "HostModelCalls.h"

#include "host/GeometryInterfaces.h"

namespace Weldment {

// Goes from the owner's current configuration down to host geometry: wrappers give host
// components, components give solid bodies, and bodies give faces and edges. Nothing is cached, so
// every query walks the components again and sees the configuration as it is at that moment.
// Without an owner or a current configuration the lists come back empty. The owner is held as a
// plain pointer and must outlive its use here; the model is held with a reference.
void AssemblyComponentWalker::Attach(AssemblyInterface* owner, Morvhost::IModelDocument* model) {
  m_owner = owner;
  if (m_hostModel.p != model) m_hostModel = model;
}

// Also drops m_hostAuxiliary, which a plain Attach leaves untouched.
void AssemblyComponentWalker::Reattach(AssemblyInterface* owner, Morvhost::IModelDocument* model) {
  m_hostAuxiliary.Release();
  Attach(owner, model);
}

std::vector<CComPtr<Morvhost::IComponent>> AssemblyComponentWalker::CollectComponents() {
  std::vector<CComPtr<Morvhost::IComponent>> components;
  AssemblyConfigInterface* configuration = m_owner ? m_owner->GetCurrentConfiguration() : nullptr;
  if (!configuration) return components;
  auto add = [&components](ModelInterface* wrapper) {
    CComPtr<Morvhost::IComponent> component;
    // Attach takes over the returned reference without adding another; the copy pushed into the
    // list then gets its own.
    if (wrapper) component.Attach(wrapper->GetHostComponent());
    if (component) components.push_back(component);
  };
  for (ModelInterface* part : configuration->GetPartWrappers()) add(part);
  for (AssemblyInterface* sub : configuration->GetSubAssemblies()) add(sub);
  return components;
}

std::vector<CComPtr<IDispatch>> AssemblyComponentWalker::CollectSolidBodies() {
  std::vector<CComPtr<IDispatch>> bodies;
  for (const CComPtr<Morvhost::IComponent>& top : CollectComponents()) {
    // Depth first in array order through an explicit stack: the depth comes from the documents.
    std::vector<CComPtr<Morvhost::IComponent>> pending{top};
    while (!pending.empty()) {
      CComPtr<Morvhost::IComponent> component = pending.back();
      pending.pop_back();
      HostObjectList found;
      CollectFlaggedItems(component, found);
      if (found.empty()) continue;
      bodies.insert(bodies.end(), found.begin(), found.end());
      CComVariant children;
      if (FAILED(component->GetChildren(&children)) || children.vt != (VT_ARRAY | VT_DISPATCH)) continue;
      // These starting values make an empty range, so the loop below does not run if the bounds
      // cannot be read.
      LONG lower = 0, upper = -1;
      SafeArrayGetLBound(children.parray, 1, &lower);
      SafeArrayGetUBound(children.parray, 1, &upper);
      // Pushed from last to first because the stack is popped from the back: children A, B, C go
      // on as C, B, A and A comes off first. A's own children then lie above B, so its whole
      // branch is finished before B.
      for (LONG i = upper; i >= lower; --i) {
        CComPtr<IDispatch> item;
        if (FAILED(SafeArrayGetElement(children.parray, &i, &item))) continue;
        if (CComQIPtr<Morvhost::IComponent> child{item}) pending.emplace_back(child.p);
      }
    }
  }
  return bodies;
}

std::vector<CComPtr<IDispatch>> AssemblyComponentWalker::CollectFaces() {
  std::vector<CComPtr<IDispatch>> faces;
  for (const CComPtr<IDispatch>& object : CollectSolidBodies()) {
    CComQIPtr<Morvhost::IBody> body(object);
    std::vector<CComPtr<Morvhost::IFace2>> found;
    if (body) GetBodyFaces(body, found);
    for (const auto& face : found) faces.emplace_back(face.p);
  }
  return faces;
}

std::vector<CComPtr<IDispatch>> AssemblyComponentWalker::CollectEdges() {
  std::vector<CComPtr<IDispatch>> edges;
  for (const CComPtr<IDispatch>& object : CollectSolidBodies()) {
    CComQIPtr<Morvhost::IBody> body(object);
    std::vector<CComPtr<Morvhost::IEdge>> found;
    if (body) GetEdges(body, found);
    for (const auto& edge : found) edges.emplace_back(edge.p);
  }
  return edges;
}

// Every face of all bodies comes before the first edge; the list is not grouped by body. The two
// calls each walk the component tree.
std::vector<CComPtr<IDispatch>> AssemblyComponentWalker::CollectFacesAndEdges() {
  std::vector<CComPtr<IDispatch>> all = CollectFaces();
  std::vector<CComPtr<IDispatch>> edges = CollectEdges();
  all.insert(all.end(), edges.begin(), edges.end());
  return all;
}

}  // namespace Weldment
