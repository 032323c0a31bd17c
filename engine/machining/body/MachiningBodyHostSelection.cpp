// The machined body in the host's view: persistent references of the faces its face features keep, the
// selection of a feature's faces or of its feature by name, and the temporary bodies that stand for a
// feature that has no part faces of its own (a facing slab, a milling removal body).
#include "MachiningBody.h"

#include "CylinderFaceManager.h"
#include "HostModelCalls.h"
#include "MachiningDocumentServices.h"
#include "PartDoc.h"
#include "VolumeBodyMap.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"

namespace Weldment {

namespace {

CComPtr<Morvhost::IModelDocument> HostModelOf(PartDoc* document) {
  CComPtr<Morvhost::IModelDocument> model;
  if (document) document->GetModelDoc(model);
  return model;
}

// Named apart from the feature lists' own finder, which shares a compile batch with this file.
template <class List>
mvmFeatureInterface* HostSelectionFindByName(const List& list, const CString& name) {
  for (auto* feature : list)
    if (feature && feature->GetName() == name) return feature;
  return nullptr;
}

}  // namespace

FacingManagerInterface* MachiningBody::GetTurningFaceAnalysis() { return GetCylinderFaceManager(); }

mvuPersistentID MachiningBody::GetFaceReference(IDispatch* face) {
  CComPtr<Morvhost::IModelDocument> model = HostModelOf(document);
  if (!model || !face) return mvuPersistentID();
  return ::GetPersistentID(model, face);
}

CComPtr<IDispatch> MachiningBody::ResolveFaceReference(const mvuPersistentID& reference) {
  CComPtr<Morvhost::IModelDocument> model = HostModelOf(document);
  if (!model || reference.GetLength() <= 0) return {};
  CComQIPtr<Morvhost::IFace2> face(::GetObjectByPersistentID(reference, model));
  return CComPtr<IDispatch>(face.p);
}

void MachiningBody::SelectFaces(const std::vector<IDispatch*>& faces, bool append) {
  if (document) document->SelectHostFaces(faces, append);
}

// A slab or removal body is a temporary body the host cannot select: it is shown instead, alone.
void MachiningBody::SelectFacingBody(Morvhost::IBody* body) {
  if (!document || !body) return;
  document->ClearHostSelection();
  HideFaceFeatureBodies();
  VolumeBodyMap::ShowBody(HostModelOf(document), body);
}

void MachiningBody::ShowRemovalBody(Morvhost::IBody* removal) {
  if (!document || !removal) return;
  document->ClearHostSelection();
  HideMillingRemovalBodies();
  VolumeBodyMap::ShowBody(HostModelOf(document), removal);
}

void MachiningBody::HideMillingRemovalBodies() { HideMillFeatureBodies(); }

void MachiningBody::SelectFeatureByName(const CString& name, bool append) {
  mvmFeatureInterface* found = HostSelectionFindByName(holes, name);
  if (!found) found = HostSelectionFindByName(millingFeatures, name);
  if (!found) found = HostSelectionFindByName(faces, name);
  if (!found) found = HostSelectionFindByName(chamfers, name);
  if (!found) found = HostSelectionFindByName(fillets, name);
  if (!found) found = HostSelectionFindByName(endCuts, name);
  if (!found) found = HostSelectionFindByName(cutPaths, name);
  if (!found) found = HostSelectionFindByName(grooves, name);
  if (!found) found = HostSelectionFindByName(endProfiles, name);
  if (!found) found = HostSelectionFindByName(volumeFeatures, name);
  if (!found) found = HostSelectionFindByName(libraryFeatures, name);
  if (found) found->Select(append, false);
}

mvmHoleFeature* MachiningBody::FindHoleById(int32_t id) {
  for (mvmHoleInterface* entry : holes)
    if (auto* hole = dynamic_cast<mvmHoleFeature*>(entry); hole && hole->GetFeatureId() == id) return hole;
  // A hole of a pattern is the body's too.
  for (mvmPatternedHoleInterface* entry : patternedHoles) {
    auto* pattern = dynamic_cast<mvmPatternedHole*>(entry);
    if (!pattern) continue;
    std::vector<mvmHoleFeature*> members;
    pattern->GetHoles(members);
    for (mvmHoleFeature* hole : members)
      if (hole && hole->GetFeatureId() == id) return hole;
  }
  return nullptr;
}

}  // namespace Weldment
