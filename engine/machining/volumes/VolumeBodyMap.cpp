// The kept removal bodies of a machined body, by volume name (see VolumeBodyMap.h).
#include "VolumeBodyMap.h"

namespace Weldment {

namespace volume_body_map_detail {

// Display option that ShowBody passes to the host with each kept body it displays.
constexpr long kKeptBodyDisplay = 150;
// Red, green, blue, then the host's six further material values.
constexpr double kKeptBodyAppearance[9] = {0.9, 0.3, 0.3, 0.8, 0.8, 0.8, 0.8, 0.2, 0.2};

}  // namespace volume_body_map_detail

using namespace volume_body_map_detail;

// Stores the pointer as given, without copying the body. The shown flag kept under the name is
// left alone, and a null body still makes an entry, so Contains answers true while Get gives null.
void VolumeBodyMap::Keep(const CString& name, Morvhost::IBody* body) { m_bodies[name] = body; }

CComPtr<Morvhost::IBody> VolumeBodyMap::Get(const CString& name) const {
  auto it = m_bodies.find(name);
  return it == m_bodies.end() ? nullptr : it->second;
}

void VolumeBodyMap::Erase(const CString& name) {
  m_bodies.erase(name);
  m_shown.erase(name);
}

void VolumeBodyMap::Clear() {
  m_bodies.clear();
  m_shown.clear();
}

// The copy is made before the map is touched, so a missing body or a failed copy leaves the
// earlier entry in place.
void VolumeBodyMap::Replace(Morvhost::IBody* body, const CString& name) {
  CComPtr<Morvhost::IBody> copy;
  if (body && SUCCEEDED(body->Copy(&copy)) && copy) m_bodies[name] = copy;
}

void VolumeBodyMap::Rename(const CString& newName, const CString& oldName) {
  auto it = m_bodies.find(oldName);
  if (it == m_bodies.end() || newName == oldName) return;
  // Holds its own reference, because erasing the entry releases the map's one before the body is
  // stored again.
  CComPtr<Morvhost::IBody> body = it->second;
  m_bodies.erase(it);
  m_bodies[newName] = body;
  auto shown = m_shown.find(oldName);
  if (shown != m_shown.end()) {
    const bool flag = shown->second;
    m_shown.erase(shown);
    m_shown[newName] = flag;
  }
}

// The display call needs a part document, so a model of another kind fails the interface query and
// gives false.
bool VolumeBodyMap::ShowBody(Morvhost::IModelDocument* model, Morvhost::IBody* body) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  if (!part || !body) return false;
  body->Display3(part, 0, kKeptBodyDisplay);
  body->SetMaterialPropertyValues(kKeptBodyAppearance, 9);
  return true;
}

bool VolumeBodyMap::Show(Morvhost::IModelDocument* model, const CString& name) {
  CComPtr<Morvhost::IBody> body = Get(name);
  if (!body || !ShowBody(model, body)) return false;
  // Set only after ShowBody accepted the model and body, so a refused call leaves the flag as it
  // was.
  m_shown[name] = true;
  return true;
}

void VolumeBodyMap::HideAll(Morvhost::IModelDocument* model) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  for (auto& [name, body] : m_bodies) {
    if (part && body) body->Hide(part);
    m_shown[name] = false;
  }
}

bool VolumeBodyMap::IsShown(const CString& name) {
  return m_shown[name];  // a name asked for the first time is entered as not shown
}

void VolumeBodyMap::SetAppearance(const double* values, const CString& name) {
  CComPtr<Morvhost::IBody> body = Get(name);
  if (body && values) body->SetMaterialPropertyValues(values, 9);
}

}  // namespace Weldment
