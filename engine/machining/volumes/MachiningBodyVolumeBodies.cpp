// The machined body's kept removal bodies by volume name: shown in the host's view in the removal colours,
// hidden, given another appearance, replaced by a copy and renamed. They are temporary host bodies, never
// part of the model.
#include "MachiningBody.h"

#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "PartDoc.h"
#include "VolumeBodyMap.h"
#include "WeldmentPrj.h"
#include "mvmFaceFeat.h"

namespace Weldment {

namespace machining_volume_bodies_detail {

// Keeps the temporary bodies of the volumes in volumeBodies under the volume's name, with
// volumeBodyShown noting under the same name which are on show. Showing, recolouring and reading
// faces look the body up by name and do nothing when it is missing or null. Bodies come in as
// copies or restored from a stream, and a failure leaves the entry that was there. The milling and
// face features hold their own removal bodies, which are hidden here without touching either map.
CComPtr<Morvhost::IModelDocument> ModelOfDocument(ModelInterface* document) {
  CComPtr<Morvhost::IModelDocument> model;
  if (document) document->GetModelDoc(model);
  return model;
}

}  // namespace machining_volume_bodies_detail

using namespace machining_volume_bodies_detail;

bool MachiningBody::ShowVolumeBody(const CString& name) {
  auto it = volumeBodies.find(name);
  if (it == volumeBodies.end() || !it->second) return false;
  if (!VolumeBodyMap::ShowBody(ModelOfDocument(document), it->second)) return false;
  // Noted only after the host has shown the body, so a failed call does not mark it as shown.
  volumeBodyShown[name] = true;
  return true;
}

bool MachiningBody::ShowBody(Morvhost::IBody* body) { return VolumeBodyMap::ShowBody(ModelOfDocument(document), body); }

void MachiningBody::HideVolumeBodies() {
  CComPtr<Morvhost::IModelDocument> model = ModelOfDocument(document);
  CComQIPtr<Morvhost::IPartDocument> partModel(model);
  for (auto& [name, body] : volumeBodies) {
    // Without a part document nothing can be hidden in the host, but the flags are still reset.
    if (partModel && body) body->Hide(partModel);
    volumeBodyShown[name] = false;
  }
  // Also resets names that have a flag but no longer an entry in volumeBodies.
  for (auto& entry : volumeBodyShown) entry.second = false;
}

void MachiningBody::HideMillFeatureBodies() {
  CComQIPtr<Morvhost::IPartDocument> partModel(ModelOfDocument(document));
  if (!partModel) return;
  for (mvmMillingFeatInterface* milling : millingFeatures)
    if (CComPtr<Morvhost::IBody> shown = milling->GetRemovalBody()) shown->Hide(partModel);
}

void MachiningBody::HideFaceFeatureBodies() {
  CComQIPtr<Morvhost::IPartDocument> partModel(ModelOfDocument(document));
  if (!partModel) return;
  for (mvmFaceFeatInterface* entry : faces)
    if (auto* face = dynamic_cast<mvmFaceFeat*>(entry))
      if (CComPtr<Morvhost::IBody> shown = face->GetFacingBody()) shown->Hide(partModel);
}

void MachiningBody::SetVolumeBodyAppearance(const double* values, const CString& name) {
  auto it = volumeBodies.find(name);
  // The host is told to expect nine values, so the caller's array must hold at least nine doubles.
  if (it != volumeBodies.end() && it->second && values) it->second->SetMaterialPropertyValues(values, 9);
}

void MachiningBody::ReplaceVolumeBody(Morvhost::IBody* body, const CString& name) {
  CComPtr<Morvhost::IBody> copy;
  // The map keeps a copy, so the caller's body stays its own. If copying fails, the former body
  // remains.
  if (body && SUCCEEDED(body->Copy(&copy)) && copy) volumeBodies[name] = copy;
}

void MachiningBody::RenameVolumeBody(const CString& newName, const CString& oldName) {
  auto it = volumeBodies.find(oldName);
  if (it == volumeBodies.end() || newName == oldName) return;
  // Holds a reference across the erase, which drops the map's own and could otherwise free the
  // body. A body already kept under the new name is replaced.
  CComPtr<Morvhost::IBody> body = it->second;
  volumeBodies.erase(it);
  volumeBodies[newName] = body;
}

void MachiningBody::GetVolumeBodyFaces(VolumeFeatureInterface* feature, std::vector<CComPtr<Morvhost::IFace2>>& out) {
  if (!feature) return;
  auto it = volumeBodies.find(feature->GetName());
  if (it == volumeBodies.end() || !it->second) return;
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  GetBodyFaces(it->second, faces);
  // When the face list comes back empty, the first face is asked for directly. Faces are added to
  // out, which is not cleared first.
  if (faces.empty()) {
    CComPtr<Morvhost::IFace2> first;
    if (SUCCEEDED(it->second->GetFirstFace(&first)) && first) out.push_back(first);
    return;
  }
  out.insert(out.end(), faces.begin(), faces.end());
}

// The returned pointer holds its own reference, so it outlasts a later replacement or removal in
// the map.
CComPtr<Morvhost::IBody> MachiningBody::GetVolumeBody(const CString& name) {
  auto it = volumeBodies.find(name);
  return it == volumeBodies.end() ? nullptr : it->second;
}

void MachiningBody::RestoreVolumeBody(const CString& name, IStream* saved) {
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  if (!app || !saved) return;  // nothing here can restore it; the volume keeps its figures
  // Only a body that was really restored is stored, so a failure does not put a null entry in the
  // map.
  if (CComPtr<Morvhost::IBody> restored = ::RestoreHostBody(app, saved)) volumeBodies[name] = restored;
}

}  // namespace Weldment
