// The structural-member preview engine (see PreviewBodyWeldmentManager.h).
#include "PreviewBodyWeldmentManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "HostModelCalls.h"
#include "BaseModelInterface.h"
#include "PartDoc.h"
#include "StockBooleans.h"
#include "StructuralMemberProfiles.h"

#include "host/GeometryRoleInterfaces.h"

using Morvhost::IBody;
using Morvhost::IFace2;

namespace {

double MemberSweepDot(const mvuVec3d& a, const mvuVec3d& b) { return a.X() * b.X() + a.Y() * b.Y() + a.Z() * b.Z(); }

// Cuts a copy of `tool` from a copy of `target`; false when the host could not (a body missing or gone,
// or an error without a result even after one repair of the faults error 4 reports).
bool CutMemberCandidate(IBody* target, IBody* tool, std::vector<CComPtr<IBody>>& pieces) {
  pieces.clear();
  CComPtr<IBody> copy, toolCopy;
  if (!target || !tool || FAILED(target->Copy(&copy)) || !copy || FAILED(tool->Copy(&toolCopy)) || !toolCopy)
    return false;
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  if (FAILED(copy->Operations2(Morvhost::swBodyCut, toolCopy, &error, &results))) return false;
  if (error == 4 && !results) {
    long repaired = 1;
    if (FAILED(copy->CheckAndRepair(&repaired)) || repaired != 0) return false;
    if (FAILED(copy->Operations2(Morvhost::swBodyCut, toolCopy, &error, &results))) return false;
  }
  if (error != 0 && !results) return false;
  for (; results;) {
    IBody* piece = nullptr;
    ULONG fetched = 0;
    if (FAILED(results->Next(1, &piece, &fetched)) || fetched == 0 || !piece) break;
    CComPtr<IBody> held;
    held.Attach(piece);
    pieces.push_back(std::move(held));
  }
  return true;
}

}  // namespace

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
  // A stock body built before goes off the display before it is let go.
  ReleaseTemporaryBodies();
  if (!m_hostBody) return;
  // The member context maps a body seen from an assembly into its part; the host offers no such
  // mapping on the objects it hands out, so the body is measured where it is. Its members carry no
  // profile sketch or placement plane either: the sweep works from the member's own direction and the
  // body's start cap, both already in model coordinates.
  CComPtr<Morvhost::IFeature> member;
  if (!FindMemberFeature(m_hostBody, member)) return;
  short flag = 0;
  HostObjectList items;
  GetFirstMemberGroupItems(member, flag, items);
  CComPtr<IBody> stock;
  if (items.size() != 1 && flag != 0)
    stock = PickRecordedMemberStock(member);
  else
    stock = SweepMemberProfile(member);
  m_temporaryBody = stock;
}

CComPtr<IBody> PreviewBodyWeldmentManager::PickRecordedMemberStock(Morvhost::IFeature* member) const {
  if (!m_partDocument || !member) return nullptr;
  CComPtr<IUnknown> key;
  member->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&key));
  const auto& recorded = m_partDocument->GetBodyManager().GetMemberBodies();
  auto found = recorded.find(key.p);
  // The pass keyed the feature object it was handed; this one may be another proxy of it.
  for (auto it = recorded.begin(); found == recorded.end() && it != recorded.end() && m_app; ++it) {
    long same = 0;
    if (SUCCEEDED(m_app->IsSame(it->first, key, &same)) && same == 1) found = it;
  }
  if (found == recorded.end()) return nullptr;
  return Weldment::PickMemberStockCandidate(m_hostBody, found->second);
}

CComPtr<IBody> Weldment::PickMemberStockCandidate(IBody* member, const HostObjectList& candidates) {
  for (const auto& object : candidates) {
    CComQIPtr<IBody> candidate(object);
    std::vector<CComPtr<IBody>> pieces;
    // A cut the host could not make says nothing about the candidate: it is passed over, not taken.
    if (!candidate || !CutMemberCandidate(candidate, member, pieces)) continue;
    if (!pieces.empty() && (pieces.size() < 2 || !Weldment::StockBooleans::HaveSameVolume(member, candidate))) continue;
    CComPtr<IBody> copy;
    if (SUCCEEDED(candidate->Copy(&copy)) && copy) return copy;
  }
  return nullptr;
}

CComPtr<IBody> PreviewBodyWeldmentManager::SweepMemberProfile(Morvhost::IFeature* member) const {
  if (!m_app || !member) return nullptr;
  CComPtr<IDispatch> definition;
  if (FAILED(member->GetDefinition(&definition)) || !definition) return nullptr;
  CComQIPtr<Morvhost::IStructuralMemberFeatureData> data(definition);
  if (!data) return nullptr;
  // A member without a profile has nothing to sweep.
  CComBSTR profile;
  if (FAILED(data->GetProfilePath(&profile)) || profile.Length() == 0) return nullptr;
  double xyz[3] = {0, 0, 0};
  if (FAILED(data->GetDirection(xyz))) return nullptr;
  const mvuVec3d direction(xyz[0], xyz[1], xyz[2]);
  const double norm = std::sqrt(MemberSweepDot(direction, direction));
  if (!Weldment::IsFiniteVector(direction) || !std::isfinite(norm) || norm < 1e-12) return nullptr;
  const mvuVec3d unit(direction.X() / norm, direction.Y() / norm, direction.Z() / norm);

  // The body's extent along the member: the host has no extreme-point query, so the display
  // tessellation's corners stand in for it.
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(m_hostBody, faces);
  double low = DBL_MAX, high = -DBL_MAX;
  bool measured = false;
  for (const auto& face : faces)
    measured |= Weldment::ForEachTessellationCorner(face, [&](const mvuVec3d& p) {
      const double along = MemberSweepDot(p, unit);
      low = std::min(low, along);
      high = std::max(high, along);
    });
  const double extent = high - low;
  if (!measured || !std::isfinite(extent) || extent < 1e-6) return nullptr;

  // The profile region is the member's start cap: the planar face that looks most squarely back
  // along the member, the lowest of equals.
  CComPtr<IFace2> cap;
  double capCosine = -1e-9, capPlace = DBL_MAX;
  for (const auto& face : faces) {
    long kind = 0;
    double normal[3] = {0, 0, 0};
    if (FAILED(face->GetFaceKind(&kind)) || kind != 2 || FAILED(face->Normal(normal))) continue;
    const mvuVec3d n(normal[0], normal[1], normal[2]);
    const double length = std::sqrt(MemberSweepDot(n, n));
    if (!Weldment::IsFiniteVector(n) || !(length > 0)) continue;
    const double cosine = MemberSweepDot(n, unit) / length;
    double box[6] = {0, 0, 0, 0, 0, 0};
    face->GetBox(box);
    const double place = std::min(MemberSweepDot(mvuVec3d(box[0], box[1], box[2]), unit),
                                  MemberSweepDot(mvuVec3d(box[3], box[4], box[5]), unit));
    if (cosine < capCosine - 1e-9 || (std::abs(cosine - capCosine) <= 1e-9 && place < capPlace)) {
      cap = face;
      capCosine = cosine;
      capPlace = place;
    }
  }
  if (!cap) return nullptr;

  CComPtr<Morvhost::IModeller> modeller;
  if (FAILED(m_app->GetModeller(&modeller)) || !modeller) return nullptr;
  CComQIPtr<Morvhost::IModeller3> extrusion(modeller);
  if (!extrusion) return nullptr;
  IFace2* capFace = cap;
  CComPtr<IBody> region;
  if (FAILED(modeller->CreateBodyFromFaces(1, &capFace, 1, &region)) || !region) return nullptr;
  // The cap lies in model coordinates at the start of the member, so the swept piece needs no move.
  const double sweep[3] = {unit.X(), unit.Y(), unit.Z()};
  CComPtr<IBody> solid;
  if (FAILED(extrusion->ExtrudeRegion(region, sweep, extent, &solid))) return nullptr;
  return solid;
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
