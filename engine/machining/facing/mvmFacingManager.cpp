// Block and plate facing analysis: face matching at the allowance, slab volumes and slab boxes.
#include "mvmFacingManager.h"

#include <cmath>
#include <memory>
#include <optional>

#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "MachiningHostCalls.h"
#include "StockBodyManagerInterface.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// Largest difference between a side's allowance and the measured face distance that still counts
// as a match. For an allowance of 0.002, a distance of 0.002008 matches and 0.00202 does not.
constexpr double kFacingAllowanceMatch = 1e-5;
// A slab thinner than this in one of its three extents gets no box body.
constexpr double kFacingSlabMinimum = 1e-6;

// The outward direction of side 0 to 5: +X, -X, +Y, -Y, +Z, -Z.
mvuVec3d FacingSideDirection(int side) {
  // Even sides point in the plus direction and odd ones in the minus direction, while side / 2
  // picks the axis. Side 3 gives axis 1 and sign -1, so (0, -1, 0). SideAllowance relies on the
  // same numbering.
  const double sign = side % 2 == 0 ? 1.0 : -1.0;
  switch (side / 2) {
    case 0:
      return mvuVec3d(sign, 0.0, 0.0);
    case 1:
      return mvuVec3d(0.0, sign, 0.0);
    default:
      return mvuVec3d(0.0, 0.0, sign);
  }
}

// The side whose outward direction the normal is; -1 for none.
int FacingSideOfNormal(const mvuVec3d& normal) {
  // A slanted face matches none of the six directions and gets -1, which makes Analyze skip it.
  for (int side = 0; side < 6; ++side)
    if (FacingNormalMatches(normal, FacingSideDirection(side))) return side;
  return -1;
}

CComPtr<Morvhost::IMorvApp> FacingProjectApplication() {
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference without adding another one. Without a project the result is
  // null.
  if (WeldmentPrj* project = GetWeldmentPrj()) app.Attach(project->GetHostApplication());
  return app;
}

}  // namespace

std::vector<CComPtr<Morvhost::IFace2>> ReadStockFaces(StockBodyManagerInterface& stock) {
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  const int32_t count = stock.GetFaceCount();
  if (count <= 0) return faces;
  // The trailing parentheses set the array to null, so a slot that GetFaces does not fill becomes
  // an empty pointer, which Analyze tests for.
  std::unique_ptr<Morvhost::IFace2*[]> array(new Morvhost::IFace2*[count]());
  stock.GetFaces(count, array.get());
  faces.resize(count);
  // Attach takes over each raw reference, so the smart pointers release the faces and the array
  // itself only frees its memory.
  for (int32_t i = 0; i < count; ++i) faces[i].Attach(array[i]);
  return faces;
}

mvmFacingManager::mvmFacingManager() : applicationSource(&FacingProjectApplication) {}

// Lets the caller supply the host application in place of the project's; CreateSlabBox accepts an
// empty source.
mvmFacingManager::mvmFacingManager(ApplicationSource application) : applicationSource(std::move(application)) {}

mvmFacingManager::~mvmFacingManager() = default;

// Picks the stock offset that belongs to a side: side 4 reads plus.Z(), side 1 reads minus.X().
double mvmFacingManager::SideAllowance(int side, const mvuVec3d& minus, const mvuVec3d& plus) {
  const mvuVec3d& of = side % 2 == 0 ? plus : minus;
  switch (side / 2) {
    case 0:
      return of.X();
    case 1:
      return of.Y();
    default:
      return of.Z();
  }
}

// The thickness comes in separately from the offsets, so GetRemainingVolume can price a thinner
// layer over the same cross-section. With size (0.1, 0.05, 0.02), plus (0.002, 0.003, 0.004) and a
// = 0.002, the +X slab is 0.053 * 0.024 * 0.002 = 2.544e-6.
double mvmFacingManager::SlabVolume(int side, double a, const mvuVec3d& size, const mvuVec3d& minus,
                                    const mvuVec3d& plus) {
  // The priced cross-sections are kept as the shop defines them: a ±X slab adds only its own sign's Y and Z
  // allowances, a ±Y slab only its own sign's Z allowance and a ±Z slab none. They leave some stock corners
  // unpriced; the slab boxes of CreateSideBody part the whole stock and are larger on the X and Y sides.
  switch (side) {
    case StockSidePlusX:
      return (size.Y() + plus.Y()) * (size.Z() + plus.Z()) * a;
    case StockSideMinusX:
      return (size.Y() + minus.Y()) * (size.Z() + minus.Z()) * a;
    case StockSidePlusY:
      return (size.Z() + plus.Z()) * size.X() * a;
    case StockSideMinusY:
      return (size.Z() + minus.Z()) * size.X() * a;
    case StockSidePlusZ:
    case StockSideMinusZ:
      return size.X() * size.Y() * a;
    default:
      return 0.0;
  }
}

// Sets the model, body and stock that the later queries work on, then pairs part faces with stock
// faces side by side. A part face matches when it points the same way as the stock face and lies
// exactly the side's allowance below it, within the tolerance. Returns false without a part
// document or a stock; a null body still gets its volumes computed, with no faces matched.
bool mvmFacingManager::Analyze(Morvhost::IModelDocument* model, Morvhost::IBody* body,
                               StockBodyManagerInterface* stockPreview) {
  hostModel = model;
  // Released first because QueryInterface writes straight into the pointer, and a reference still
  // held there would leak.
  partDocument.Release();
  if (model) model->QueryInterface(__uuidof(Morvhost::IPartDocument), reinterpret_cast<void**>(&partDocument));
  hostBody = body;
  stock = stockPreview;
  unfaceableSide = false;
  distanceQueries = 0;
  Tables::Entry& entry = tables.Of(body);
  // The tables are shifted before the new faces are entered, so that GetNewSideFaces can compare
  // this analysis with the one before. This also happens when the call then returns false.
  Tables::Shift(entry);
  if (!partDocument || !stock) return false;

  const std::vector<CComPtr<Morvhost::IFace2>> stockFaces = ReadStockFaces(*stock);
  // The stock body does not change during the analysis: its normals are asked once.
  std::vector<std::optional<mvuVec3d>> stockNormals;
  stockNormals.reserve(stockFaces.size());
  for (const CComPtr<Morvhost::IFace2>& stockFace : stockFaces)
    stockNormals.push_back(stockFace ? GetFaceNormal(stockFace) : std::nullopt);
  if (body) {
    std::vector<CComPtr<Morvhost::IFace2>> partFaces;
    GetBodyFaces(body, partFaces);
    for (const CComPtr<Morvhost::IFace2>& part : partFaces) {
      if (!part || GetHostFaceKind(part) != 2 || !IsPlanarFace(part)) continue;
      const std::optional<mvuVec3d> partNormal = GetFaceNormal(part);
      // Only the side the part normal points to can match.
      const int side = partNormal ? FacingSideOfNormal(*partNormal) : -1;
      if (side < 0) continue;
      // The loop does not stop at a match: each stock face pointing to this side is tested against
      // the part face.
      for (size_t i = 0; i < stockFaces.size(); ++i) {
        const CComPtr<Morvhost::IFace2>& stockFace = stockFaces[i];
        // Comparing normals first keeps the distance query, a call to the host, to pairs that can
        // match.
        if (!stockNormals[i] || !FacingNormalMatches(*stockNormals[i], FacingSideDirection(side))) continue;
        mvuVec3d minus, plus;
        stock->GetMinusOffsets(minus);
        stock->GetPlusOffsets(plus);
        const double allowance = SideAllowance(side, minus, plus);
        ++distanceQueries;
        const std::optional<double> distance = GetFacesDistance(part, stockFace);
        if (!distance || std::fabs(allowance - *distance) > kFacingAllowanceMatch) continue;
        // The key is the side's allowance and not the measured distance, so faces that differ
        // within the tolerance share one key.
        entry.current[side].emplace(allowance, FacingFacePair{CComPtr<IDispatch>(part.p), CComPtr<IDispatch>(stockFace.p)});
      }
    }
  }
  // Must follow the matching, because a side gets its volume only if faces were entered for it.
  ComputeSideVolumes(entry);
  return true;
}

// Gives a side with faceable faces its slab volume, using the offsets as they are after matching.
void mvmFacingManager::ComputeSideVolumes(Tables::Entry& entry) {
  unfaceableSide = false;
  mvuVec3d minus, plus, size;
  stock->GetMinusOffsets(minus);
  stock->GetPlusOffsets(plus);
  stock->GetBodySize(size);
  for (int side = 0; side < 6; ++side) {
    const double allowance = SideAllowance(side, minus, plus);
    if (HasFaceableKey(entry.current[side])) {
      // A side that has an allowance but no matching part face marks the whole analysis as having
      // an unfaceable side. Its earlier faces are dropped too, so they no longer serve as a
      // comparison for GetNewSideFaces. A side without allowance and without faces is left alone.
      entry.volumes[side] = SlabVolume(side, allowance, size, minus, plus);
    } else if (entry.current[side].empty() && allowance > kFacingKeyTolerance) {
      unfaceableSide = true;
      entry.previous[side].clear();
    }
  }
}

// Answers from the tables of the body last analysed. The volume is set even when no faces are
// found; an invalid side leaves both outputs untouched.
bool mvmFacingManager::GetSideFaces(StockBodySideEnum side, FacingFaceList& faces, double& volume) {
  if (!IsSide(side)) return false;
  Tables::Entry& entry = tables.Of(hostBody);
  volume = entry.volumes[side];
  return AppendFirstKeyFaces(entry.current[side], faces);
}

// Adds the stock face of the first pair, not the part face. True only means the side is valid, so
// the caller has to check whether a face was added.
bool mvmFacingManager::GetSideFaceList(StockBodySideEnum side, FacingFaceList& faces) {
  if (!IsSide(side)) return false;
  const FacingFaceMap& pairs = tables.Of(hostBody).current[side];
  if (!pairs.empty()) faces.push_back(pairs.begin()->second.stockFace);
  return true;
}

bool mvmFacingManager::GetNewSideFaces(StockBodySideEnum side, FacingFaceList& faces, double& volume) {
  if (!IsSide(side)) return false;
  Tables::Entry& entry = tables.Of(hostBody);
  // Set before the test for a known side, so the caller receives the current volume even when the
  // result is false.
  volume = entry.volumes[side];
  if (IsKnownSide(entry.current[side], entry.previous[side])) return false;
  return AppendFirstKeyFaces(entry.current[side], faces);
}

// The volume still on the side once a layer of the given depth is gone, read from the stock's
// present offsets and not from the tables. With an allowance of 0.005 and a depth of 0.002, a
// layer of 0.003 remains.
double mvmFacingManager::GetRemainingVolume(StockBodySideEnum side, double depth) {
  if (!IsSide(side) || !stock) return 0.0;
  mvuVec3d minus, plus, size;
  stock->GetMinusOffsets(minus);
  stock->GetPlusOffsets(plus);
  stock->GetBodySize(size);
  const double layer = SideAllowance(side, minus, plus) - depth;
  // A depth beyond the allowance leaves nothing; without this test the volume would turn negative.
  if (layer < 0.0) return 0.0;
  return SlabVolume(side, layer, size, minus, plus);
}

// Clears the earlier faces of the current body on its six sides and keeps the current ones, so the
// next GetNewSideFaces has no earlier analysis to compare with.
void mvmFacingManager::ForgetPrevious() {
  if (!hostBody) return;
  for (FacingFaceMap& pairs : tables.Of(hostBody).previous) pairs.clear();
}

// The returned pointer carries no reference of its own: the body lives as long as the caller keeps
// out. An invalid side, a forgotten stock or a slab that is too thin gives null.
Morvhost::IBody* mvmFacingManager::CreateSideBody(CComPtr<Morvhost::IBody>& out, StockBodySideEnum side) {
  out.Release();
  if (!stock || !IsSide(side)) return out;
  mvuVec3d a, b, m, p;
  stock->GetBoundingBox(a, b);
  stock->GetMinusOffsets(m);
  stock->GetPlusOffsets(p);
  // The slabs part the stock without overlap: ±X whole, ±Y between the X faces, ±Z between the X and Y faces.
  switch (side) {
    case StockSidePlusX:
      // The slab starts at the box face and reaches outwards by the offset: with b.X() = 0.1 and
      // p.X() = 0.002 it spans X from 0.1 to 0.102. In Y and Z it covers the box plus the offsets
      // at both ends.
      out = CreateSlabBox(b.X(), b.X() + p.X(), a.Y() - m.Y(), b.Y() + p.Y(), a.Z() - m.Z(), b.Z() + p.Z());
      break;
    case StockSideMinusX:
      out = CreateSlabBox(a.X() - m.X(), a.X(), a.Y() - m.Y(), b.Y() + p.Y(), a.Z() - m.Z(), b.Z() + p.Z());
      break;
    case StockSidePlusY:
      out = CreateSlabBox(a.X(), b.X(), b.Y(), b.Y() + p.Y(), a.Z() - m.Z(), b.Z() + p.Z());
      break;
    case StockSideMinusY:
      out = CreateSlabBox(a.X(), b.X(), a.Y() - m.Y(), a.Y(), a.Z() - m.Z(), b.Z() + p.Z());
      break;
    case StockSidePlusZ:
      out = CreateSlabBox(a.X(), b.X(), a.Y(), b.Y(), b.Z(), b.Z() + p.Z());
      break;
    case StockSideMinusZ:
      if (m.Z() >= kFacingSlabMinimum) out = CreateSlabBox(a.X(), b.X(), a.Y(), b.Y(), a.Z() - m.Z(), a.Z());
      break;
  }
  return out;
}

CComPtr<Morvhost::IBody> mvmFacingManager::CreateSlabBox(double x1, double x2, double y1, double y2, double z1,
                                                         double z2) {
  // A side without allowance has zero thickness and ends here, before the host is asked for a
  // body.
  if (std::fabs(x2 - x1) < kFacingSlabMinimum || std::fabs(y2 - y1) < kFacingSlabMinimum || std::fabs(z2 - z1) < kFacingSlabMinimum)
    return nullptr;
  CComPtr<Morvhost::IMorvApp> app = applicationSource ? applicationSource() : nullptr;
  // The box is placed by the centre of its base and grows along +Z, so z1 has to be the lower
  // bound. X from 0.1 to 0.102 gives a centre of 0.101 and a width of 0.002.
  return CreateTemporaryBoxBody(app, mvuVec3d(x1 + 0.5 * (x2 - x1), y1 + 0.5 * (y2 - y1), z1), mvuVec3d(0.0, 0.0, 1.0),
                                std::fabs(x2 - x1), std::fabs(y2 - y1), std::fabs(z2 - z1));
}

// Another preview's pointer is ignored. Once the stock is forgotten, GetRemainingVolume returns 0
// and CreateSideBody null, while the face queries still answer from the tables.
void mvmFacingManager::ForgetStock(StockBodyManagerInterface* preview) {
  if (preview == stock) stock = nullptr;
}

void mvmFacingManager::ForgetBody(Morvhost::IBody* body) {
  if (!body) return;
  // The table entry goes first, while hostBody may still be what keeps the body alive.
  tables.Forget(body);
  if (hostBody == body) hostBody.Release();
}

}  // namespace Weldment
