// The structural-member preview engine (see PreviewBodyWeldmentManager.h).
#include "PreviewBodyWeldmentManager.h"

#include <cfloat>

#include "HostModelCalls.h"
#include "BaseModelInterface.h"
#include "PartDoc.h"

using Morvhost::IBody;
using Morvhost::IFace2;

PreviewBodyWeldmentManager::PreviewBodyWeldmentManager()
    : m_minCorner(DBL_MAX, DBL_MAX, DBL_MAX), m_maxCorner(-DBL_MAX, -DBL_MAX, -DBL_MAX) {}

PreviewBodyWeldmentManager::~PreviewBodyWeldmentManager() { ReleaseTemporaryBodies(); }

void PreviewBodyWeldmentManager::Attach(Weldment::BaseModelInterface* wrapper, Morvhost::IMorvApp* app,
                                        Morvhost::IModelDocument* model, IBody* body, IUnknown* memberContext) {
  if (m_app.p != app) m_app = app;
  if (m_model.p != model) m_model = model;
  m_displayModel.Release();
  if (m_model) m_model->QueryInterface(Morvhost::IModelDocDisplay::kIID, reinterpret_cast<void**>(&m_displayModel));
  if (m_hostBody.p != body) m_hostBody = body;
  if (m_memberContext.p != memberContext) m_memberContext = memberContext;
  m_partDocument = dynamic_cast<Weldment::PartDoc*>(wrapper);
  m_bodyId = GetPersistentID(m_model, m_hostBody);
}

void PreviewBodyWeldmentManager::Create() {
  if (!m_hostBody) return;
  m_minCorner = mvuVec3d(DBL_MAX, DBL_MAX, DBL_MAX);
  m_maxCorner = mvuVec3d(-DBL_MAX, -DBL_MAX, -DBL_MAX);
  if (ComputeBoundingBox()) Clear();
  m_built = m_temporaryBody != nullptr;
}

bool PreviewBodyWeldmentManager::ComputeBoundingBox() {
  std::vector<CComPtr<IFace2>> faces;
  if (GetBodyFaces(m_hostBody, faces) == RPC_E_DISCONNECTED) {
    CComQIPtr<IBody> body(GetObjectByPersistentID(m_bodyId, m_model));
    m_hostBody = body;
    faces.clear();
    GetBodyFaces(m_hostBody, faces);
  }
  if (faces.empty()) return false;
  return Weldment::WidenByTessellation(faces, m_minCorner, m_maxCorner);
}

void PreviewBodyWeldmentManager::ReleaseTemporaryBodies() {
  if (m_temporaryBody) {
    Weldment::ErasePreviewBody(m_displayModel, m_temporaryBody);
    m_temporaryBody.Release();
  }
}

void PreviewBodyWeldmentManager::Clear() {
  ReleaseTemporaryBodies();
  BuildBody();
}

void PreviewBodyWeldmentManager::Reset() {
  ReleaseTemporaryBodies();
  m_built = false;
  CComQIPtr<IBody> body(GetObjectByPersistentID(m_bodyId, m_model));
  m_hostBody = body;
  m_minusOffsets = mvuVec3d(0, 0, 0);
  m_plusOffsets = mvuVec3d(0, 0, 0);
  Create();
}

void PreviewBodyWeldmentManager::Show(bool shown) {
  if (!m_built) Create();
  m_shown = shown;
  if (m_temporaryBody) {
    if (shown)
      Weldment::DisplayPreviewBody(m_displayModel, m_temporaryBody);
    else
      Weldment::ErasePreviewBody(m_displayModel, m_temporaryBody);
  }
  Weldment::RedrawPreviewModel(m_displayModel);
}

void PreviewBodyWeldmentManager::BuildBody() {
  // The member's raw stock (its profile over the body's full extent along the member) needs the member
  // definition walk and the host's profile extrusion; until those are here the member has no stock body,
  // reports no faces and shows nothing.
}

void PreviewBodyWeldmentManager::GetBodySize(mvuVec3d& size) const {
  size = mvuVec3d(m_maxCorner.X() - m_minCorner.X(), m_maxCorner.Y() - m_minCorner.Y(),
                  m_maxCorner.Z() - m_minCorner.Z());
}

void PreviewBodyWeldmentManager::GetStockSize(mvuVec3d& size) const {
  GetBodySize(size);
  size = mvuVec3d(m_plusOffsets.X() + size.X() + m_minusOffsets.X(), m_plusOffsets.Y() + size.Y() + m_minusOffsets.Y(),
                  m_plusOffsets.Z() + size.Z() + m_minusOffsets.Z());
}
