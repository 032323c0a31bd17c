// The temporary host bodies a machined body keeps for its removal volumes, by volume feature name (ordered,
// case-sensitive), with the flag of the ones shown in the host's view. They are never part of the model:
// the pane and the tree show, hide, rename and replace them by name.
#pragma once

#include <map>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class VolumeBodyMap {
 public:
  // Inserting a name already kept replaces its body.
  void Keep(const CString& name, Morvhost::IBody* body);
  CComPtr<Morvhost::IBody> Get(const CString& name) const;
  bool Contains(const CString& name) const { return m_bodies.count(name) != 0; }
  void Erase(const CString& name);
  void Clear();
  size_t Size() const { return m_bodies.size(); }
  // Keeps a copy of the given body under the name.
  void Replace(Morvhost::IBody* body, const CString& name);
  // Moves the old name's body to the new name (replacing a body kept there); nothing when the old name is
  // not kept.
  void Rename(const CString& newName, const CString& oldName);

  // Shows the kept body in the model (option 150, the removal colours); false when the name is not kept.
  bool Show(Morvhost::IModelDocument* model, const CString& name);
  static bool ShowBody(Morvhost::IModelDocument* model, Morvhost::IBody* body);
  void HideAll(Morvhost::IModelDocument* model);
  bool IsShown(const CString& name);
  void SetAppearance(const double* values, const CString& name);

  const std::map<CString, CComPtr<Morvhost::IBody>>& Bodies() const { return m_bodies; }

 private:
  std::map<CString, CComPtr<Morvhost::IBody>> m_bodies;
  std::map<CString, bool> m_shown;
};

}  // namespace Weldment
