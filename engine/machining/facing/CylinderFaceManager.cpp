// Cylinder end-face analysis: end faces keyed by distance, disc volumes.
#include "CylinderFaceManager.h"

#include <cmath>
#include <optional>

#include "HostModelCalls.h"
#include "MachiningHostCalls.h"
#include "StockBodyManagerInterface.h"

namespace Weldment {

namespace {

// Pairs the planar faces of a turned part with the end faces of its bar stock and reports, for
// each end, the nearest part faces and the disc to cut away. Analyze has to run first: it picks
// the body, turns that body's last result into the previous one and fills in new pairs and
// volumes. The face getters then read the tables of the body analysed last. The stock preview is a
// borrowed pointer, so ForgetStock has to be called before the preview is destroyed.
constexpr double kCylinderEndPi = 3.141592653589793;

}  // namespace

// Leaves the body, the stock and the tables alone; the body is set by Analyze.
void CylinderFaceManager::Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  hostApplication = app;
  hostModel = model;
}

void CylinderFaceManager::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  ClearAttachedBody();
  Attach(app, model);
}

void CylinderFaceManager::Clear() { ClearAttachedBody(); }

// The current pairs stay, and the next Analyze of this body moves them to the previous ones.
void CylinderFaceManager::ClearAttachedBody() {
  if (!hostBody) return;
  Tables::Entry& entry = tables.Of(hostBody);
  entry.volumes.fill(0.0);
  for (FacingFaceMap& pairs : entry.previous) pairs.clear();
}

bool CylinderFaceManager::Analyze(Morvhost::IModelDocument* model, Morvhost::IBody* body,
                                  StockBodyManagerInterface* stockPreview) {
  // The tables shifted are those of the body analysed now: shifting the body attached before would pile
  // this body's new pairs onto its old ones and mix the faces of two turned bodies.
  hostModel = model;
  hostBody = body;
  stock = stockPreview;
  distanceQueries = 0;
  if (!body) return false;
  Tables::Entry& entry = tables.Of(body);
  // Shifted before the stock is tested, so a run without a preview leaves both ends empty instead
  // of showing old results.
  Tables::Shift(entry);
  if (!stock) return false;

  const std::vector<CComPtr<Morvhost::IFace2>> stockFaces = ReadStockFaces(*stock);
  std::vector<CComPtr<Morvhost::IFace2>> partFaces;
  GetBodyFaces(body, partFaces);
  mvuVec3d axis;
  stock->GetAxisDirection(axis);
  // End 0 looks along the axis and end 1 against it: for an axis of (0, 0, 1) end 1 is (0, 0, -1).
  const mvuVec3d ends[2] = {axis, mvuVec3d(-axis.X(), -axis.Y(), -axis.Z())};
  for (const CComPtr<Morvhost::IFace2>& part : partFaces) {
    if (!part || GetHostFaceKind(part) != 2 || !IsPlanarFace(part)) continue;
    const std::optional<mvuVec3d> partNormal = GetFaceNormal(part);
    if (!partNormal) continue;
    for (const CComPtr<Morvhost::IFace2>& stockFace : stockFaces) {
      // A null stock face ends the run. Pairs found up to then stay, but both volumes are still 0
      // from the shift.
      if (!stockFace) return false;
      if (!IsPlanarFace(stockFace)) continue;
      const std::optional<mvuVec3d> stockNormal = GetFaceNormal(stockFace);
      if (!stockNormal) continue;
      mvuVec3d allowances;
      stock->GetPlusOffsets(allowances);
      const double endAllowance[2] = {allowances.Y(), allowances.Z()};
      for (int end = 0; end < 2; ++end) {
        // Part face and stock face must both point towards the same end; a face looking the other
        // way would be measured against the wrong end.
        if (!FacingNormalMatches(*partNormal, ends[end]) || !FacingNormalMatches(*stockNormal, ends[end])) continue;
        // An end without allowance has nothing to remove, so it gets no pairs and costs no host
        // distance query.
        if (!(endAllowance[end] > kFacingKeyTolerance)) continue;
        ++distanceQueries;
        const std::optional<double> distance = GetFacesDistance(part, stockFace);
        if (!distance) continue;
        // The distance is the key, which puts the nearest part face first in the map; the getters
        // rely on that.
        entry.current[end].emplace(*distance,
                                   FacingFacePair{CComPtr<IDispatch>(part.p), CComPtr<IDispatch>(stockFace.p)});
      }
    }
  }
  mvuVec3d size, allowances;
  stock->GetStockSize(size);
  stock->GetPlusOffsets(allowances);
  // The X size serves as the radius: with X 0.02 and an allowance of 0.001 the disc is pi * 0.0004
  // * 0.001, about 1.26e-6.
  const double disc = kCylinderEndPi * size.X() * size.X();
  // If the nearest part face lies flush with the stock end, the volume stays 0 even when other
  // faces lie deeper.
  if (HasFaceableKey(entry.current[0])) entry.volumes[0] = disc * allowances.Y();
  if (HasFaceableKey(entry.current[1])) entry.volumes[1] = disc * allowances.Z();
  return true;
}

bool CylinderFaceManager::GetSideFaces(StockBodySideEnum end, FacingFaceList& faces, double& volume) {
  volume = 0.0;
  if (!IsEnd(end) || !hostBody) return false;
  Tables::Entry& entry = tables.Of(hostBody);
  volume = entry.volumes[end];
  return AppendFirstKeyFaces(entry.current[end], faces);
}

// Unlike GetSideFaces, this answers for a flush end too, since the nearest pair is taken whatever
// its distance.
bool CylinderFaceManager::GetSideFaceList(StockBodySideEnum end, FacingFaceList& faces) {
  if (!IsEnd(end) || !hostBody) return false;
  const FacingFaceMap& pairs = tables.Of(hostBody).current[end];
  if (pairs.empty()) return false;
  faces.push_back(pairs.begin()->second.stockFace);
  return true;
}

// For a side already known from the analysis before, the answer is false but the volume is still
// filled in.
bool CylinderFaceManager::GetNewSideFaces(StockBodySideEnum end, FacingFaceList& faces, double& volume) {
  volume = 0.0;
  if (!IsEnd(end) || !hostBody) return false;
  Tables::Entry& entry = tables.Of(hostBody);
  volume = entry.volumes[end];
  if (IsKnownSide(entry.current[end], entry.previous[end])) return false;
  return AppendFirstKeyFaces(entry.current[end], faces);
}

// Works from the live stock preview and not from the tables. An allowance of 0.003 with a depth of
// 0.001 leaves a layer of 0.002; a depth beyond the allowance gives 0 and not a negative volume.
double CylinderFaceManager::GetRemainingVolume(StockBodySideEnum end, double depth) {
  if (!stock) return 0.0;
  mvuVec3d size, allowances;
  stock->GetStockSize(size);
  stock->GetPlusOffsets(allowances);
  // Any end but 0 is the far end.
  const double layer = (end == 0 ? allowances.Y() : allowances.Z()) - depth;
  if (layer < 0.0) return 0.0;
  return kCylinderEndPi * size.X() * size.X() * layer;
}

// With no previous pairs, GetNewSideFaces treats each faceable end as new until the next Analyze
// shifts the tables.
void CylinderFaceManager::ForgetPrevious() {
  if (!hostBody) return;
  Tables::Entry& entry = tables.Of(hostBody);
  entry.previous[0].clear();
  entry.previous[1].clear();
}

Morvhost::IBody* CylinderFaceManager::CreateSideBody(CComPtr<Morvhost::IBody>& out, StockBodySideEnum) {
  out.Release();
  return nullptr;
}

// A preview other than the one in use is ignored. The tables stay readable afterwards, but
// GetRemainingVolume answers 0.
void CylinderFaceManager::ForgetStock(StockBodyManagerInterface* preview) {
  if (preview == stock) stock = nullptr;
}

void CylinderFaceManager::ForgetBody(Morvhost::IBody* body) {
  if (!body) return;
  tables.Forget(body);
  // Once the attached body is released, the face getters answer false until the next Analyze.
  // Forgetting another body leaves the attached one in place.
  if (hostBody == body) hostBody.Release();
}

}  // namespace Weldment
