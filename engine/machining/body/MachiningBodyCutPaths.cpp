// Plate cut paths of the machined body: the document's outline builder lays the plate's loops, and the
// last step of the recognition pass turns them into cut path features, binds the holes and milling
// features the loops cut and leaves the profile's chamfers and slots out of costing. Also what cut paths
// and stock-side end cuts ask of the body.
#include <algorithm>
#include <cmath>
#include <set>

#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "MachinedCutPathBuilder.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "mvmPatternedHoleInterface.h"
#include "PartDoc.h"
#include "SheetMetalCutPathBuilder.h"
#include "CostingAppBridgeInterface.h"
#include "WeldmentPrj.h"
#include "mvmFaceFeat.h"

#include "host/GeometryRoleInterfaces.h"

namespace Weldment {

namespace {

// Inclusive limit, in the host's model units, within which a sampled face point counts as lying on
// a loop edge. Binding, chamfer exclusion and rebinding in this pass all decide by it.
constexpr double kCutPathTouchDistance = 0.0001;

struct CutPathPoint {
  double x = 0.0, y = 0.0, z = 0.0;
};

CutPathPoint CutPathMinus(const CutPathPoint& a, const CutPathPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double CutPathDot(const CutPathPoint& a, const CutPathPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Points along the edge: its ends and its middle (a closed edge gives points round it).
std::vector<CutPathPoint> CutPathEdgeSamples(Morvhost::IEdge* edge, int count) {
  // Comes back empty when the edge gives no IEdge2 or no parameter range, and a parameter that
  // fails to evaluate is skipped, so callers must accept fewer than count + 1 points.
  std::vector<CutPathPoint> points;
  CComQIPtr<Morvhost::IEdge2> curve(edge);
  double start = 0.0, end = 0.0;
  VARIANT_BOOL closed = VARIANT_FALSE;
  if (!curve || FAILED(curve->GetEndParameters(&start, &end, &closed))) return points;
  // The bound is inclusive: a count of 4 evaluates five parameters, at 0, 1/4, 1/2, 3/4 and 1 of
  // the range.
  for (int i = 0; i <= count; ++i) {
    double xyz[3] = {};
    if (SUCCEEDED(curve->Evaluate(start + (end - start) * i / count, xyz))) points.push_back({xyz[0], xyz[1], xyz[2]});
  }
  return points;
}

// What the distance to a loop edge needs of the host, asked once per edge and not once per point: the
// edge's line or circle, else points along it.
struct CutPathEdgeShape {
  enum class Kind { Line, Circle, Sampled } kind = Kind::Sampled;
  // The layout follows kind. A line keeps its start in 0 to 2 and its end in 3 to 5; a circle
  // keeps its centre in 0 to 2, its axis in 3 to 5 and its radius in 6. Sampled leaves the array
  // unused and fills samples instead.
  double v[7] = {};
  std::vector<CutPathPoint> samples;
};

CutPathEdgeShape CutPathShapeOf(Morvhost::IEdge* edge) {
  CutPathEdgeShape shape;
  CComPtr<Morvhost::ICurve> curve;
  if (edge && SUCCEEDED(edge->GetCurve(&curve)) && curve) {
    VARIANT_BOOL isLine = VARIANT_FALSE, isCircle = VARIANT_FALSE;
    curve->IsLine(&isLine);
    curve->IsCircle(&isCircle);
    // A line or circle whose parameters cannot be read falls through to sampling, so a failed host
    // call costs precision but does not lose the edge.
    if (isLine && SUCCEEDED(curve->GetEndPoints(shape.v))) {
      shape.kind = CutPathEdgeShape::Kind::Line;
      return shape;
    }
    if (isCircle && SUCCEEDED(curve->GetCircleParams(shape.v))) {
      shape.kind = CutPathEdgeShape::Kind::Circle;
      return shape;
    }
  }
  // 64 steps give up to 65 points. The distance to a sampled edge is taken to the nearest of these
  // points, so between two of them it can read larger than the true distance.
  shape.samples = CutPathEdgeSamples(edge, 64);
  return shape;
}

// The shapes of a loop's edges, null edges left out.
std::vector<CutPathEdgeShape> CutPathShapesOf(const CutPathEdges& edges) {
  std::vector<CutPathEdgeShape> shapes;
  shapes.reserve(edges.size());
  for (const auto& edge : edges)
    if (edge) shapes.push_back(CutPathShapeOf(edge));
  return shapes;
}

// The distance of a point to an edge: exact for lines and circles, else to points along the edge.
double CutPathDistanceToEdge(const CutPathPoint& p, const CutPathEdgeShape& shape) {
  const double* v = shape.v;
  switch (shape.kind) {
    case CutPathEdgeShape::Kind::Line: {
      const CutPathPoint a{v[0], v[1], v[2]}, b{v[3], v[4], v[5]};
      const CutPathPoint ab = CutPathMinus(b, a), ap = CutPathMinus(p, a);
      const double span = CutPathDot(ab, ab);
      // Clamping keeps the foot of the perpendicular on the segment, and a zero-length edge falls
      // back to its start point. For an edge from (0,0,0) to (10,0,0) and the point (13,4,0), 130
      // / 100 = 1.3 is clamped to 1 and the distance is 5, measured to the end point.
      const double t = span > 0.0 ? std::clamp(CutPathDot(ap, ab) / span, 0.0, 1.0) : 0.0;
      const CutPathPoint d = CutPathMinus(ap, {ab.x * t, ab.y * t, ab.z * t});
      return std::sqrt(CutPathDot(d, d));
    }
    case CutPathEdgeShape::Kind::Circle: {
      const CutPathPoint c{v[0], v[1], v[2]}, n{v[3], v[4], v[5]};
      const CutPathPoint cp = CutPathMinus(p, c);
      const double nn = CutPathDot(n, n);
      // Splits the offset from the centre into a height along the axis and a radius in the
      // circle's plane; dividing by the axis length allows an axis that is not a unit vector. With
      // radius 5, axis (0,0,1) and the point (8,0,4) from the centre, the height is 4, the radial
      // part is 8 and the distance is hypot(4, 3) = 5.
      const double h = nn > 0.0 ? CutPathDot(cp, n) / std::sqrt(nn) : 0.0;
      // Rounding can push the difference slightly below zero for a point on the axis; the max
      // keeps the square root from giving NaN.
      const double radial = std::sqrt(std::max(0.0, CutPathDot(cp, cp) - h * h));
      return std::hypot(h, radial - v[6]);
    }
    case CutPathEdgeShape::Kind::Sampled:
      break;
  }
  // With no samples the result stays infinite, so an edge that could not be evaluated touches
  // nothing.
  double best = HUGE_VAL;
  for (const CutPathPoint& q : shape.samples) {
    const CutPathPoint d = CutPathMinus(p, q);
    best = std::min(best, std::sqrt(CutPathDot(d, d)));
  }
  return best;
}

// Compares positions, not edge identity: up to five points on each face edge are measured against
// each loop shape, and the first one within the limit ends the search. A null face or a loop
// without edges touches nothing.
bool CutPathFaceTouches(IDispatch* face, const std::vector<CutPathEdgeShape>& shapes) {
  CComQIPtr<Morvhost::IFace2> hostFace(face);
  if (!hostFace || shapes.empty()) return false;
  std::vector<CComPtr<Morvhost::IEdge>> edges;
  GetFaceEdges(hostFace, edges);
  for (const CComPtr<Morvhost::IEdge>& faceEdge : edges)
    for (const CutPathPoint& point : CutPathEdgeSamples(faceEdge, 4))
      for (const CutPathEdgeShape& shape : shapes)
        if (CutPathDistanceToEdge(point, shape) <= kCutPathTouchDistance) return true;
  return false;
}

bool CutPathAnyFaceTouches(const std::vector<IDispatch*>& faces, const std::vector<CutPathEdgeShape>& shapes) {
  return std::any_of(faces.begin(), faces.end(), [&](IDispatch* face) { return CutPathFaceTouches(face, shapes); });
}

// A feature's faces as counted references (GetHostFaces hands out one reference each).
std::vector<CComPtr<IDispatch>> CutPathFeatureFaces(const mvmFeatureInterface* feature) {
  std::vector<CComPtr<IDispatch>> faces;
  if (!feature) return faces;
  std::vector<IDispatch*> raw;
  feature->GetHostFaces(raw);
  for (IDispatch* face : raw) {
    CComPtr<IDispatch> kept;
    // Attach takes over the reference GetHostFaces handed out without adding another; assigning
    // the pointer instead would leak one reference per face.
    kept.Attach(face);
    faces.push_back(kept);
  }
  return faces;
}

std::vector<IDispatch*> CutPathRawFaces(const std::vector<CComPtr<IDispatch>>& faces) {
  // The result holds borrowed pointers that live no longer than the counted list passed in. Nested
  // calls work because the temporary list survives until the full expression ends; keeping the raw
  // result of such a call in a variable would leave it dangling.
  std::vector<IDispatch*> raw;
  for (const auto& face : faces) raw.push_back(face.p);
  return raw;
}

}  // namespace

bool MachiningBody::CutEdgeSetLess::operator()(const CutPathEdges& a, const CutPathEdges& b) const {
  // Orders edge lists by pointer address, element by element. The same edges in another sequence,
  // or fetched again as other pointers, therefore make a different key.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](const auto& x, const auto& y) { return x.p < y.p; });
}

// ---- what cut paths and end cuts ask of the body ----

mvuPersistentID MachiningBody::GetEntityReference(IDispatch* entity) {
  mvuPersistentID id;
  if (document && entity) document->GetPersistentID(id, entity);
  return id;
}

CComPtr<IDispatch> MachiningBody::ResolveEntityReference(const mvuPersistentID& reference) {
  CComPtr<IUnknown> object;
  // Without a document, or when the reference no longer resolves, the object stays null and so
  // does the returned pointer.
  if (document) document->GetObjectByPersistentID(object, reference);
  CComQIPtr<IDispatch> entity(object);
  return CComPtr<IDispatch>(entity.p);
}

double MachiningBody::MeasureEdges(const CutPathEdges& edges) {
  // -1 marks a missing document, so callers can tell it from a measured length.
  if (!document) return -1.0;
  std::vector<CComPtr<IDispatch>> entities;
  for (const auto& edge : edges)
    if (CComQIPtr<IDispatch> entity(edge); entity) entities.emplace_back(entity.p);
  return document->MeasureEntitiesPrimary(entities);
}

bool MachiningBody::SelectEdges(const CutPathEdges& edges) {
  if (!document) return false;
  std::vector<CComPtr<IUnknown>> objects;
  for (const auto& edge : edges)
    if (edge) objects.emplace_back(static_cast<IUnknown*>(edge.p));
  // True means the request reached the document, not that the host selected anything. Null edges
  // have been left out by then.
  document->SelectHostEntities(objects);
  return true;
}

CComPtr<Morvhost::IBody> MachiningBody::CopyEdgeGeometry(Morvhost::IEdge* edge) {
  CComQIPtr<Morvhost::IEdge2> curve(edge);
  CComPtr<IDispatch> related;
  if (!curve || FAILED(curve->GetRelatedObject(&related)) || !related) return nullptr;
  CComQIPtr<Morvhost::IBody> copy(related);
  return CComPtr<Morvhost::IBody>(copy.p);
}

CComPtr<Morvhost::IBody> MachiningBody::RestoreHostBody(IStream* stream) {
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference from GetHostApplication. Without a project the application
  // stays null and is passed on as such.
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  // The leading :: picks the free function; the plain name would find this member, which takes a
  // single argument.
  return ::RestoreHostBody(app, stream);
}

void MachiningBody::GetSideMeasures(int32_t side, double& extent, double& area, FacingFaceList& sideFaces) {
  MeasureFaceFeatureSide(side, extent, area, sideFaces);
}

bool MachiningBody::GetFaceFeatureValues(int32_t faceIndex, double& a, double& b) {
  // The index is a stock side, not a position in the face list. The part's faces on that side are
  // gathered too but dropped here.
  FacingFaceList sideFaces;
  return MeasureFaceFeatureSide(faceIndex, a, b, sideFaces);
}

// The face feature of a stock side reports the side's stock face (its largest extent and its area) and
// the part's faces there.
bool MachiningBody::MeasureFaceFeatureSide(int32_t side, double& extent, double& area, FacingFaceList& sideFaces) {
  // Both values start at -1, so a side without a face feature is recognisable even to a caller
  // that ignores the result. In that case sideFaces keeps whatever the caller had in it. The first
  // feature of the side answers.
  extent = -1.0;
  area = -1.0;
  for (mvmFaceFeatInterface* face : faces) {
    auto* feature = dynamic_cast<mvmFaceFeat*>(face);
    if (!feature || feature->GetStockSide() != side) continue;
    feature->GetSideMeasures(extent, area, sideFaces);
    return true;
  }
  return false;
}

// ---- the plate's loops ----

void MachiningBody::BuildPlateOutline() {
  // Applies to plate stock alone (stock type 2), and not to a body of category 0 that is costed as
  // sheet metal plate.
  if (stockType != 2 || !document || (sheetMetalAsPlate && bodyCategory == 0)) return;
  MachinedCutPathBuilder& builder = document->GetCutPathBuilder();
  // The builder belongs to the document and is used by reference, so its owner has to be set to
  // this body before the paths are built.
  builder.ownerBody = this;
  CComPtr<Morvhost::IFace2> plateFace = platePreview.FindPlateFace();
  document->HostDocumentCommand(-1);
  builder.BuildCutPaths(plateFace);
}

void MachiningBody::TakePendingCutLoops(CutLoopList& loops) {
  if (!document) return;
  MachinedCutPathBuilder& builder = document->GetCutPathBuilder();
  if (!builder.hasNewLoops) return;
  // Replaces whatever the caller's list held. Clearing the builder's flag lets one set of loops be
  // taken once, and cutLoopsChanged lets UpdateCutPaths go past its early return.
  loops.assign(builder.cutLoops.begin(), builder.cutLoops.end());
  builder.hasNewLoops = false;
  cutLoopsChanged = true;
}

void MachiningBody::CollectPlateCutLoops(CutLoopList& loops, CutLoopLengths& lengths, CutPathFeatureList& snapshot) {
  // The sheet-metal route to the loops: it reads the body's own builder, whereas
  // TakePendingCutLoops reads the document's. The analysis limits are refreshed on each call, even
  // when no new loops follow.
  if (!cutPathBuilder) return;
  CutPathRecord* record = hostBody ? cutPathBuilder->GetCutPathRecord(hostBody) : nullptr;
  if (record) {
    analysisLimitA = record->listValue1;
    analysisLimitB = record->listValue2;
    analysisCountLimit = record->listValue3;
    analysisFlag = record->wasSuppressed;
  } else {
    analysisLimitA = analysisLimitB = CutPathRecord::kUnsetValue;
    analysisCountLimit = CutPathRecord::kUnsetCount;
    analysisFlag = false;
  }
  if (!document || !document->GetHostBodyByPersistentId(persistentId)) return;
  // Loops are handed over once per rebuild. On this return the loops, lengths and snapshot stay as
  // the caller passed them, and cutLoopsChanged is not raised.
  if (!record || !record->isNew || !cutPathBuilder->WasRebuilt()) return;

  cutLoopsChanged = true;
  const std::list<CutPathEdgeSet> built = record->cutPaths;
  record->isNew = false;
  const std::vector<double> builtLengths = cutPathBuilder->GetCutLengths();
  // The old paths are still in place here, so this is the moment to copy the user's settings
  // before UpdateCutPaths replaces them. With differing counts, say 5 loops built for 4 paths, no
  // snapshot is taken.
  if (analysisOption != lastAnalysisOption && built.size() == cutPaths.size()) SaveCutPathSettings(snapshot);

  auto length = builtLengths.begin();
  // Loops and lengths are paired by position and the walk ends with the shorter list.
  for (auto set = built.begin(); set != built.end() && length != builtLengths.end(); ++set, ++length) {
    CutPathEdges edges;
    for (const CComPtr<Morvhost::IEdge>& edge : *set) {
      CComQIPtr<Morvhost::IEdge> hostEdge(edge);
      edges.emplace_back(hostEdge.p);
    }
    // The length has to be stored before the move below empties edges, which serves as its key.
    lengths[edges] = *length;
    loops.push_back(std::move(edges));
  }
}

mvmCutPathFeature* MachiningBody::FindCutPathByName(const CString& name) {
  // The first path of that name decides; if it is not an mvmCutPathFeature, the answer is null
  // just as for an unknown name.
  for (mvmCutPathFeatInterface* path : cutPaths)
    if (path && path->GetName() == name) return dynamic_cast<mvmCutPathFeature*>(path);
  return nullptr;
}

bool MachiningBody::FaceTouchesEdgeSet(IDispatch* face, const CutPathEdges& edges) {
  return CutPathFaceTouches(face, CutPathShapesOf(edges));
}

bool MachiningBody::AnyFaceTouches(const std::vector<IDispatch*>& faceList, const CutPathEdges& edges) {
  return CutPathAnyFaceTouches(faceList, CutPathShapesOf(edges));
}

std::vector<mvmHoleInterface*> MachiningBody::UnboundProfileHoles() {
  std::vector<mvmHoleInterface*> candidates;
  for (mvmPatternedHoleInterface* pattern : patternedHoles) {
    std::vector<mvmHoleInterface*> members;
    pattern->GetHoles(members);
    candidates.insert(candidates.end(), members.begin(), members.end());
  }
  // Pattern members come before single holes. The order matters, because BindFeaturesToCutPath
  // gives a loop to the first hole in this list that touches it.
  candidates.insert(candidates.end(), holes.begin(), holes.end());
  std::erase_if(candidates, [](mvmHoleInterface* hole) {
    return !hole->IsCutByProfile() || !hole->GetCutPathName().IsEmpty();
  });
  return candidates;
}

void MachiningBody::BindFeaturesToCutPath(mvmCutPathFeature* cutPath, bool isOuter,
                                          std::vector<mvmHoleInterface*>& unboundHoles) {
  // The outer loop may claim several milling features, while an inner loop binds at most one
  // feature, and a hole goes before a milling feature. The path must already have its name and
  // edges: both are read here, and the name becomes the key in the bound maps.
  if (!cutPath) return;
  CutPathEdges edges;
  cutPath->GetEdges(edges);
  // The loop's shapes serve every candidate the loop is tried against.
  const std::vector<CutPathEdgeShape> shapes = CutPathShapesOf(edges);
  const CString name = cutPath->GetName();
  auto millingTouches = [&](mvmMillingFeatInterface* milling) {
    // The cheap checks come first, so the host is asked for faces only for features that are
    // excluded from costing and not yet bound.
    return !milling->IsIncluded() && milling->GetCutPathName().IsEmpty() &&
           CutPathAnyFaceTouches(CutPathRawFaces(CutPathFeatureFaces(milling)), shapes);
  };
  if (isOuter) {
    for (mvmMillingFeatInterface* milling : millingFeatures) {
      if (!millingTouches(milling)) continue;
      milling->SetCutPathName(name);
      // A feature cut by the outer loop stays out of costing unless it is a slot with the host's
      // open flag set. It gets the path's name but no entry in cutPathMillings.
      milling->SetIncluded(milling->IsSlot() && milling->GetHostOpenFlag());
    }
    return;
  }
  for (auto it = unboundHoles.begin(); it != unboundHoles.end(); ++it) {
    mvmHoleInterface* hole = *it;
    if (!CutPathAnyFaceTouches(CutPathRawFaces(CutPathFeatureFaces(hole)), shapes)) continue;
    cutPathHoles[name] = hole;
    hole->SetCutPathName(name);
    // Taking the hole out keeps later loops from claiming it again. The erase invalidates the
    // iterator, so the method has to return at once.
    unboundHoles.erase(it);
    return;
  }
  for (mvmMillingFeatInterface* milling : millingFeatures) {
    if (!millingTouches(milling)) continue;
    cutPathMillings[name] = milling;
    milling->SetCutPathName(name);
    return;
  }
}

void MachiningBody::MakeCutPathBuilder(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  Free(cutPathBuilder);
  // Without a project there is no bridge to ask for the texts that name the cut-list values.
  CostingAppBridgeInterface* bridge = PeekWeldmentPrj() ? GetCostingAppBridge() : nullptr;
  cutPathBuilder = new SheetMetalCutPathBuilder(this, bridge ? bridge->GetEngineResourceModule() : nullptr);
  cutPathBuilder->Attach(app, model);
}

void MachiningBody::Free(SheetMetalCutPathBuilder* builder) { delete builder; }

// ---- the pass's last step ----

void MachiningBody::UpdateCutPaths(CutLoopList& loops, const CutLoopLengths& lengths, const CString& baseName,
                                   CutPathFeatureList& snapshot) {
  // Loops reach this step with the outer one first. Bound inner paths are matched to new loops,
  // unbound inner paths are dropped, and the loops left over then update the outer path or create
  // new ones. A loop with no recorded length counts as 0.
  auto lengthOf = [&](const CutPathEdges& edges) {
    auto found = lengths.find(edges);
    return found == lengths.end() ? 0.0 : found->second;
  };
  auto destroy = [this](mvmCutPathFeatInterface* path) {
    // The setup groups have to let go of the path while it still exists, so this comes before the
    // factory destroys it.
    ForgetGroupedSetups(path);
    mvmCutPathFactory::Instance().Destroy(path);
  };
  if (stockType != 2) {
    // Stock other than plate has no profile cut, so chamfers that an earlier pass excluded are
    // costed again.
    for (mvmChamferInterface* chamfer : chamfers) chamfer->SetIncluded(true);
    cutPathHoles.clear();
    cutPathMillings.clear();
    // Dropped cut paths are destroyed, never left unowned.
    for (mvmCutPathFeatInterface* path : cutPaths) destroy(path);
    cutPaths.clear();
    return;
  }

  // A chamfer touching the outer loop is left out of costing, any other is put back. This runs
  // before the check for changed loops, so it also covers a pass whose loops are not new.
  if (IsSheetMetalPlate() && !loops.empty()) {
    for (mvmChamferInterface* chamfer : chamfers)
      chamfer->SetIncluded(!AnyFaceTouches(CutPathRawFaces(CutPathFeatureFaces(chamfer)), loops.front()));
  }
  if (!cutLoopsChanged) return;

  // Bound features keep their cut path when one of their faces still touches an inner loop.
  auto rebind = [&](auto& boundMap) {
    for (auto it = boundMap.begin(); it != boundMap.end();) {
      const CString name = it->first;
      auto* feature = it->second;
      // The name and feature are copied and the iterator moved on first, so the loop survives if
      // RemoveCutPath below takes this entry out of the map.
      ++it;
      bool matched = false;
      const auto featureFaces = CutPathFeatureFaces(feature);
      // The first loop is the outer one and is skipped, so inner matching needs at least two.
      if (loops.size() >= 2) {
        for (const auto& face : featureFaces) {
          for (auto loop = std::next(loops.begin()); loop != loops.end(); ++loop) {
            if (!FaceTouchesEdgeSet(face, *loop)) continue;
            mvmCutPathFeature* path = FindCutPathByName(name);
            if (!path) continue;
            feature->SetCutPathName(name);
            path->SetEdges(*loop);
            if (!lengths.empty()) path->SetUserLength(lengthOf(*loop));
            path->UpdateGeometry();
            // A claimed loop leaves the list, so no other feature matches it and no second path is
            // created for it. With loops outer, A and B and a hole touching B, outer and A remain,
            // and A later gets a new path. The iterator is dead after this, hence the break.
            loops.erase(loop);
            matched = true;
            break;
          }
          if (matched) break;
        }
      }
      // A feature that lost its loop loses its path too, except when the name is that of the outer
      // path, which has to stay at the front.
      if (!matched && !cutPaths.empty() && name != cutPaths.front()->GetName()) RemoveCutPath(name);
    }
  };
  // Holes go first: a loop they claim is gone before the milling features are tried.
  rebind(cutPathHoles);
  rebind(cutPathMillings);

  if (!cutPaths.empty()) {
    const CString outerName = cutPaths.front()->GetName();
    for (mvmMillingFeatInterface* milling : millingFeatures) {
      if (!milling->IsSlot() || milling->GetCutPathName() != outerName) continue;
      const bool touches =
          !loops.empty() && AnyFaceTouches(CutPathRawFaces(CutPathFeatureFaces(milling)), loops.front());
      // A slot bound to the outer path returns to costing once the new outer loop no longer
      // touches it, which includes the case of no loops at all.
      milling->SetIncluded(!touches);
    }
    // Starts after the outer path, which is kept and reused. Inner paths bound to neither a hole
    // nor a milling feature are destroyed; their loops are still in the list and get new paths
    // below.
    for (auto it = std::next(cutPaths.begin()); it != cutPaths.end();) {
      const CString name = (*it)->GetName();
      if (cutPathHoles.count(name) || cutPathMillings.count(name)) {
        ++it;
        continue;
      }
      mvmCutPathFeatInterface* dropped = *it;
      it = cutPaths.erase(it);
      destroy(dropped);
    }
  }

  // Listed once for all the loops: a pass over every hole for each loop made a plate of n holes cost n * n.
  std::vector<mvmHoleInterface*> unboundHoles = UnboundProfileHoles();
  bool first = true;
  for (CutPathEdges& edges : loops) {
    const bool isFirstLoop = first;
    first = false;
    // The first loop updates the existing outer path in place, so that path keeps its name and
    // settings.
    if (isFirstLoop && !cutPaths.empty()) {
      auto* outer = dynamic_cast<mvmCutPathFeature*>(cutPaths.front());
      if (!outer) continue;
      outer->SetEdges(edges);
      if (!lengths.empty()) outer->SetUserLength(lengthOf(edges));
      BindFeaturesToCutPath(outer, true, unboundHoles);
      outer->UpdateGeometry();
      continue;
    }
    // Read before the new path is added: a path created while the list is empty takes the outer
    // role in BindFeaturesToCutPath.
    const bool hadNone = cutPaths.empty();
    bool skipCopies = false;
    auto* created = dynamic_cast<mvmCutPathFeature*>(
        mvmCutPathFactory::Instance().Create(mvmFeatureTypeEnum::CutPath, this, edges, skipCopies));
    if (!created) continue;
    // The name must be set before binding, which writes it into the bound features and uses it as
    // the map key.
    created->SetName(featureNames.NextName(baseName));
    created->SetEdges(edges);
    BindFeaturesToCutPath(created, hadNone, unboundHoles);
    if (!lengths.empty()) created->SetUserLength(lengthOf(edges));
    created->UpdateGeometry();
    cutPaths.push_back(created);
    for (auto& [name, milling] : cutPathMillings)
      milling->Refresh();
  }

  // Settings return only when the path count is unchanged, for example 5 saved and 5 present. The
  // copies remain in the snapshot and are not destroyed here.
  if (!snapshot.empty() && snapshot.size() == cutPaths.size()) RestoreCutPathSettings(snapshot);
  // Until new loops arrive, later passes stop at the early return above.
  cutLoopsChanged = false;
}

// ---- the user's settings across a rebuild ----

void MachiningBody::SaveCutPathSettings(CutPathFeatureList& snapshot) {
  for (mvmCutPathFeatInterface* item : cutPaths) {
    auto* path = dynamic_cast<mvmCutPathFeature*>(item);
    if (!path) continue;
    CutPathEdges edges;
    path->GetEdges(edges);
    // A snapshot copies no host geometry: it only carries the settings to the rebuilt paths.
    bool noGeometry = true;
    auto* copy = dynamic_cast<mvmCutPathFeature*>(
        mvmCutPathFactory::Instance().Create(mvmFeatureTypeEnum::CutPath, this, edges, noGeometry));
    if (!copy) continue;
    copy->SetName(path->GetName());
    // The length the path had is what a rebuilt path is recognised by.
    copy->SetUserLength(path->GetLength() > 1e-5 ? path->GetLength() : -1.0);
    copy->SetPreferredRow(path->GetPreferredRowId());
    if (path->IsCostOverridden()) copy->SetCost(path->GetCostOverride());
    snapshot.push_back(copy);
  }
}

void MachiningBody::RestoreCutPathSettings(const CutPathFeatureList& snapshot) {
  for (mvmCutPathFeatInterface* item : cutPaths) {
    auto* path = dynamic_cast<mvmCutPathFeature*>(item);
    if (!path) continue;
    CutPathEdges edges;
    path->GetEdges(edges);
    // A set makes the edge comparison independent of the order in which the loop lists its edges.
    const std::set<CComPtr<IDispatch>> entities(edges.begin(), edges.end());
    for (mvmCutPathFeatInterface* saved : snapshot) {
      auto* copy = dynamic_cast<mvmCutPathFeature*>(saved);
      if (!copy) continue;
      // Either test is enough. Saved 0.5 against a rebuilt 0.500000001 differs by 1e-9 and matches
      // by length; a saved -1 fails here and leaves the decision to the edges. The first matching
      // copy supplies the name, row and cost override.
      const bool sameLength = copy->GetUserLength() > 0.0 && std::fabs(copy->GetUserLength() - path->GetLength()) < 1e-8;
      if (!sameLength && !copy->HasSameEdges(entities)) continue;
      if (path->GetName() != copy->GetName()) path->SetName(copy->GetName());
      path->SetPreferredRow(copy->GetPreferredRowId());
      if (copy->IsCostOverridden()) path->SetCost(copy->GetCostOverride());
      break;
    }
  }
}

}  // namespace Weldment
