// The turned-stock preview engine (see PreviewBodyCylinderManager.h).
#include "PreviewBodyCylinderManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "HostModelCalls.h"
#include "MachiningHostCalls.h"
#include "ModelDocInterface.h"
#include "host/BodyExtremeInterface.h"

using Morvhost::IBody;
using Morvhost::IFace2;

namespace {

// One tolerance serves four comparisons: the ends of a closed circle, the components of an axis
// direction, the width at which the radius bisection stops, and the difference between a requested
// stock length and the present one.
constexpr double kCylinderTolerance = 1e-8;
constexpr double kEndClearance = 0.001;  // the trial cylinders start this far before the body

// Reads a coordinate by index so that the stock formulas can be written once for X, Y and Z. An
// index other than 0 or 1 gives Z, so the caller has to rule out "no axis" first.
double CylAt(const mvuVec3d& v, int k) { return k == 0 ? v.X() : k == 1 ? v.Y() : v.Z(); }
double& CylAt(mvuVec3d& v, int k) { return k == 0 ? v.X() : k == 1 ? v.Y() : v.Z(); }
mvuVec3d UnitAlong(int k) { return mvuVec3d(k == 0 ? 1 : 0, k == 1 ? 1 : 0, k == 2 ? 1 : 0); }

CComPtr<Morvhost::ISurface> SurfaceOf(IFace2* face) {
  CComPtr<Morvhost::ISurface> surface;
  if (face) face->GetSurface(&surface);
  return surface;
}

// Asks one yes-or-no question of a surface through a member pointer. A null surface and a failed
// call both count as "no", so callers can pass the result of SurfaceOf without checking it.
bool Answers(Morvhost::ISurface* surface, HRESULT (Morvhost::ISurface::*test)(VARIANT_BOOL*)) {
  VARIANT_BOOL yes = VARIANT_FALSE;
  return surface && SUCCEEDED((surface->*test)(&yes)) && yes != VARIANT_FALSE;
}

long FaceKind(IFace2* face) {
  long kind = 0;
  if (face) face->GetFaceKind(&kind);
  return kind;
}

// A null face has area 0, which cannot beat the starting best area in FitAxis.
double FaceArea(IFace2* face) {
  double area = 0;
  if (face) face->GetArea(&area);
  return area;
}

}  // namespace

// The corners start inverted, minimum above maximum, so that the first finite point compared with
// them replaces both.
PreviewBodyCylinderManager::PreviewBodyCylinderManager()
    : m_minCorner(DBL_MAX, DBL_MAX, DBL_MAX), m_maxCorner(-DBL_MAX, -DBL_MAX, -DBL_MAX) {}

// The notifications hold a raw pointer to this object, so Clear has to unsubscribe them before the
// object goes away.
PreviewBodyCylinderManager::~PreviewBodyCylinderManager() { Clear(); }

// Hands over the host objects; measuring and building wait for Create or the first Show.
void PreviewBodyCylinderManager::Attach(PartDocInterface* sink, Morvhost::IMorvApp* app,
                                        Morvhost::IModelDocument* model, IBody* body, bool noDisplay) {
  AttachHost(sink, app, model, body, noDisplay);
}

// Adds or removes the three drag notifications. The pairs removed must match the pairs added,
// object and method alike, and without a handler there is nothing to do. The handler is reached
// through m_handles, so unsubscribing has to come before m_handles.Release().
void PreviewBodyCylinderManager::Subscribe(bool on) {
  ManipulatorHandlerInterface* handler = m_handles.Handler();
  if (!handler) return;
  if (on) {
    handler->ManipulatorNotify1 += std::make_pair(this, &PreviewBodyCylinderManager::OnHandleToggled);
    handler->ManipulatorNotify9 += std::make_pair(this, &PreviewBodyCylinderManager::OnHandleValueChanged);
    handler->ManipulatorNotify5 += std::make_pair(this, &PreviewBodyCylinderManager::OnHandleNotify);
  } else {
    handler->ManipulatorNotify1 -= std::make_pair(this, &PreviewBodyCylinderManager::OnHandleToggled);
    handler->ManipulatorNotify9 -= std::make_pair(this, &PreviewBodyCylinderManager::OnHandleValueChanged);
    handler->ManipulatorNotify5 -= std::make_pair(this, &PreviewBodyCylinderManager::OnHandleNotify);
  }
}

// Drops the temporary cylinder, the subscriptions and the handles, but keeps the offsets and the
// measured axis. With m_built false, the next Show runs Create again.
void PreviewBodyCylinderManager::Clear() {
  if (m_temporaryBody) {
    // Taken off the display too: a released preview must not stay drawn.
    if (!m_noDisplay) Weldment::ErasePreviewBody(m_displayModel, m_temporaryBody);
    m_temporaryBody.Release();
  }
  Subscribe(false);
  m_handles.Release();
  m_built = false;
}

// Measures the body, builds the cylinder and its handles, but does not display the cylinder; Show
// does that. Without a body it returns before it touches the present state.
void PreviewBodyCylinderManager::Create() {
  if (!m_hostBody) return;
  // ComputeBoundingBox widens the corners it finds, so extents left from an earlier body would
  // otherwise remain in the new box.
  m_minCorner = mvuVec3d(DBL_MAX, DBL_MAX, DBL_MAX);
  m_maxCorner = mvuVec3d(-DBL_MAX, -DBL_MAX, -DBL_MAX);
  Subscribe(false);
  m_handles.Release();
  // A handler that cannot be made costs the drag events but does not stop the preview from being
  // built.
  if (m_handles.MakeHandler(m_sink)) Subscribe(true);
  if (ComputeBoundingBox()) {
    BuildBody(true);
    CreateHandles();
    // This has to be set before UpdateHandles, which returns at once while the preview is not
    // built. If the host made no cylinder it stays false, and the next Show tries again.
    m_built = m_temporaryBody != nullptr;
    UpdateHandles();
  }
}

bool PreviewBodyCylinderManager::ComputeBoundingBox() {
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(m_hostBody, faces);
  if (faces.empty()) return false;
  return Weldment::WidenByTessellation(faces, m_minCorner, m_maxCorner);
}

// Replaces the temporary cylinder. Any early return below leaves m_temporaryBody null, which
// callers read as "no preview".
void PreviewBodyCylinderManager::BuildBody(bool refit) {
  if (m_temporaryBody) {
    Weldment::ErasePreviewBody(m_displayModel, m_temporaryBody);
    m_temporaryBody.Release();
  }
  // The order matters: FitAxis may need the box to pick the longest extent, MeasureAlongAxis needs
  // the axis it chose, and ComputeStock needs the corrected extent. Without a refit, ComputeStock
  // reuses the stored radius, length and start and applies the current offsets.
  if (refit) {
    FitAxis();
    MeasureAlongAxis();
  }
  double values[8] = {};
  ComputeStock(refit, values);
  for (double v : values)
    if (!std::isfinite(v)) return;
  CComPtr<Morvhost::IModeller> modeller;
  if (!m_app || FAILED(m_app->GetModeller(&modeller)) || !modeller) return;
  CComPtr<IBody> made;
  if (SUCCEEDED(modeller->CreateBodyFromCyl(values, &made))) m_temporaryBody = made;
}

// Chooses the turning axis in three stages. First come cylinders and cones next to the outer edges
// of other faces, where the largest area wins. If there are none, circular edges of planar faces
// and conical faces are tried. If no direction results, the longest side of the box decides.
void PreviewBodyCylinderManager::FitAxis() {
  m_largestFaceRadius = 0.0;
  m_faceAxisFound = false;
  // The smallest positive normal double, so a face whose area is 0 or could not be read does not
  // win.
  double bestArea = DBL_MIN;
  mvuVec3d origin(0, 0, 0), direction(0, 0, 1);
  bool candidate = false, gaveDirection = false;
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(m_hostBody, faces);
  for (const auto& face : faces) {
    if (FaceKind(face) != 2) continue;
    CComPtr<Morvhost::ISurface> own = SurfaceOf(face);
    // The search starts from faces that are not rotational themselves and looks across their edges
    // for ones that are.
    if (Answers(own, &Morvhost::ISurface::IsCylinder) || Answers(own, &Morvhost::ISurface::IsCone)) continue;
    std::vector<CComPtr<Morvhost::ILoop2>> loops;
    GetFaceLoops(face, loops);
    for (const auto& loop : loops) {
      VARIANT_BOOL walked = VARIANT_FALSE;
      // Inner loops are skipped, so a bore that meets this face only at a hole does not propose an
      // axis here.
      if (FAILED(loop->IsOuter(&walked)) || !walked) continue;
      std::vector<CComPtr<Morvhost::IEdge>> edges;
      GetLoopEdges(loop, edges);
      for (const auto& edge : edges) {
        CComPtr<IFace2> first, second;
        edge->GetTwoAdjacentFaces(&first, &second);
        // An edge reports both faces it joins, the starting face among them. That one is skipped
        // here, and since it is neither cylinder nor cone it would match nothing below either.
        for (IFace2* next : {first.p, second.p}) {
          if (!next) continue;
          long same = 0;
          if (m_app && SUCCEEDED(m_app->IsSame(face, next, &same)) && same == 1) continue;
          CComPtr<Morvhost::ISurface> surface = SurfaceOf(next);
          if (Answers(surface, &Morvhost::ISurface::IsCylinder)) {
            // Point on the axis in 0 to 2, axis direction in 3 to 5, radius in 6.
            double p[7] = {};
            if (FAILED(surface->GetCylinderParams(p))) continue;
            // Set even when the area does not win: one readable rotational neighbour is enough to
            // skip the second stage.
            candidate = true;
            // The largest radius over all cylindrical neighbours, not that of the face that gives
            // the axis. With a long 0.02 journal and a narrow 0.03 collar, the journal may supply
            // the axis while 0.03 is kept for ComputeStock.
            m_largestFaceRadius = std::max(m_largestFaceRadius, p[6]);
            const double area = FaceArea(next);
            if (area > bestArea) {
              origin = mvuVec3d(p[0], p[1], p[2]);
              direction = mvuVec3d(p[3], p[4], p[5]);
              m_faceAxisFound = gaveDirection = true;
              bestArea = area;
            }
          } else if (Answers(surface, &Morvhost::ISurface::IsCone)) {
            // A cone proposes an axis in the same way but adds nothing to m_largestFaceRadius, as
            // its radius varies along its length.
            double p[8] = {};
            if (FAILED(surface->GetConeParams(p))) continue;
            candidate = true;
            const double area = FaceArea(next);
            if (area > bestArea) {
              origin = mvuVec3d(p[0], p[1], p[2]);
              direction = mvuVec3d(p[3], p[4], p[5]);
              m_faceAxisFound = gaveDirection = true;
              bestArea = area;
            }
          }
        }
      }
    }
  }
  if (!candidate) {
    // No rotational neighbour: the largest closed circle on a face may still give the axis.
    for (const auto& face : faces) {
      if (FaceKind(face) != 2) continue;
      CComPtr<Morvhost::ISurface> surface = SurfaceOf(face);
      const double area = FaceArea(face);
      if (area <= bestArea) continue;
      if (Answers(surface, &Morvhost::ISurface::IsPlane)) {
        // Below any real radius, so the first closed circle of the face is accepted and a larger
        // one replaces it.
        double bestRadius = -1;
        CComVariant list;
        std::vector<CComPtr<Morvhost::IEdge>> edges;
        long count = 0;
        if (SUCCEEDED(face->GetEdgeCount(&count)) && count > 0 && SUCCEEDED(face->GetEdges(&list)) &&
            list.vt == (VT_ARRAY | VT_DISPATCH) && list.parray) {
          // An upper bound below the lower one keeps the loop from running if the bounds cannot be
          // read.
          LONG lower = 0, upper = -1;
          SafeArrayGetLBound(list.parray, 1, &lower);
          SafeArrayGetUBound(list.parray, 1, &upper);
          for (LONG i = lower; i <= upper; ++i) {
            CComPtr<IDispatch> item;
            SafeArrayGetElement(list.parray, &i, &item);
            CComQIPtr<Morvhost::IEdge> edge(item);
            CComPtr<Morvhost::ICurve> curve;
            if (!edge || FAILED(edge->GetCurve(&curve)) || !curve) continue;
            VARIANT_BOOL circle = VARIANT_FALSE;
            double ends[6] = {}, c[7] = {};
            if (FAILED(curve->IsCircle(&circle)) || !circle || FAILED(curve->GetEndPoints(ends)) ||
                FAILED(curve->GetCircleParams(c)))
              continue;
            // An arc lies on a circle as well, so the curve type is not enough: only a curve whose
            // two end points coincide goes all the way round.
            const bool closed = std::fabs(ends[0] - ends[3]) < kCylinderTolerance &&
                                std::fabs(ends[1] - ends[4]) < kCylinderTolerance &&
                                std::fabs(ends[2] - ends[5]) < kCylinderTolerance;
            if (closed && c[6] > bestRadius) {
              bestRadius = c[6];
              origin = mvuVec3d(c[0], c[1], c[2]);
              direction = mvuVec3d(c[3], c[4], c[5]);
              m_faceAxisFound = gaveDirection = true;
            }
          }
        }
      } else if (Answers(surface, &Morvhost::ISurface::IsCone)) {
        double p[8] = {};
        if (SUCCEEDED(surface->GetConeParams(p))) {
          origin = mvuVec3d(p[0], p[1], p[2]);
          direction = mvuVec3d(p[3], p[4], p[5]);
          m_faceAxisFound = gaveDirection = true;
        }
      }
      bestArea = area;
    }
  }
  // This stays the model origin when no face gave an axis; ComputeStock then moves it to the
  // centre of the box.
  m_axisPoint = origin;
  // The result is 1, 2 or 3 for X, Y or Z. For example (1e-9, 0.6, 0.8) gives 2, since its X part
  // is below the tolerance. A direction with no component above it gives 0, "no axis", which
  // ComputeStock handles apart.
  if (gaveDirection) {
    // The first non-negligible component decides: an oblique axis turns into that one.
    m_axis = std::fabs(direction.X()) > kCylinderTolerance   ? 1
             : std::fabs(direction.Y()) > kCylinderTolerance ? 2
             : std::fabs(direction.Z()) > kCylinderTolerance ? 3
                                                             : 0;
  } else {
    const double dx = m_maxCorner.X() - m_minCorner.X(), dy = m_maxCorner.Y() - m_minCorner.Y(),
                 dz = m_maxCorner.Z() - m_minCorner.Z();
    // Ties go to the earlier axis: extents of 0.2, 0.2 and 0.1 give X, and 0.1, 0.2 and 0.2 give
    // Y.
    m_axis = dx >= dy && dx >= dz ? 1 : dy >= dz ? 2 : 3;
  }
}

// The tessellation misses what it cannot mesh (a cone's tip, a rounded end): the host's extreme points
// give the exact extent along the axis; the cross coordinates stay from the tessellation.
void PreviewBodyCylinderManager::MeasureAlongAxis() {
  if (m_axis < 1 || m_axis > 3) return;
  CComQIPtr<Morvhost::IBodyExtremePoint> extremes(m_hostBody);
  if (!extremes) return;
  double direction[3] = {0, 0, 0};
  direction[m_axis - 1] = 1.0;
  double high[3] = {}, low[3] = {};
  // Both extreme points are needed before either corner changes; if one fails, the extent from the
  // tessellation stays whole.
  if (FAILED(extremes->GetExtremePoint(direction[0], direction[1], direction[2], &high[0], &high[1], &high[2])) ||
      FAILED(extremes->GetExtremePoint(-direction[0], -direction[1], -direction[2], &low[0], &low[1], &low[2])))
    return;
  const int k = m_axis - 1;
  // References into the corners, so that the two assignments below change just the coordinate
  // along the axis.
  double& maxAlong = k == 0 ? m_maxCorner.X() : k == 1 ? m_maxCorner.Y() : m_maxCorner.Z();
  double& minAlong = k == 0 ? m_minCorner.X() : k == 1 ? m_minCorner.Y() : m_minCorner.Z();
  maxAlong = high[k];
  minAlong = low[k];
}

// Builds a trial cylinder along m_axisDirection, intersects it with the body and adds up the
// volumes of the pieces. m_axisDirection has to be set before the call.
bool PreviewBodyCylinderManager::IntersectionVolume(const mvuVec3d& start, double length, double radius,
                                                    double& volume) {
  // Cleared first, so a failure on the way leaves 0; EnclosingRadius relies on this where it
  // ignores the return value.
  volume = 0;
  CComPtr<Morvhost::IModeller> modeller;
  if (!m_app || FAILED(m_app->GetModeller(&modeller)) || !modeller) return false;
  const double values[8] = {start.X(),         start.Y(),         start.Z(), m_axisDirection.X(),
                            m_axisDirection.Y(), m_axisDirection.Z(), radius,    length};
  CComPtr<IBody> cylinder;
  if (FAILED(modeller->CreateBodyFromCyl(values, &cylinder)) || !cylinder) return false;
  // The Boolean gets copies as its operands, so the attached body itself is not handed to it.
  CComPtr<IBody> target = Weldment::CopyHostBody(m_hostBody), tool = Weldment::CopyHostBody(cylinder);
  if (!target || !tool) return false;
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  // Counted before the call, so a Boolean that fails is counted too.
  ++m_booleans;
  if (FAILED(target->Operations2(Morvhost::swBodyIntersect, tool, &error, &results)) || !results) return false;
  bool any = false;
  // The intersection may fall into several separate bodies; their volumes add up.
  for (;;) {
    IBody* piece = nullptr;
    ULONG fetched = 0;
    if (FAILED(results->Next(1, &piece, &fetched)) || fetched == 0 || !piece) break;
    CComPtr<IBody> held;
    // Attach takes over the reference that Next returned without adding another, so the piece is
    // released at the end of each turn.
    held.Attach(piece);
    volume += GetBodyVolume(held);
    any = true;
  }
  return any;
}

// Bisects on the radius. A cylinder holds the body when the volume they share equals the body's
// own volume within the tolerance. Besides the loop, two Booleans are spent up front, one for lo
// and one for the first midpoint.
double PreviewBodyCylinderManager::EnclosingRadius(const mvuVec3d& start, double length, double hi, double lo) {
  const double volume = GetBodyVolume(m_hostBody);
  // The tolerance is a volume that scales with the search range: hi 0.05 and lo 0.04 give
  // (0.000125 - 0.000064) / 1000000 = 6.1e-11 cubic metres.
  const double tolerance = (hi * hi * hi - lo * lo * lo) / 1000000.0;
  double shared = 0;
  IntersectionVolume(start, length, lo, shared);
  // A round body ends here: half the side of its box is already its radius, so no bisection is
  // needed.
  if (tolerance > std::fabs(volume - shared)) return lo;
  double mid = (hi + lo) / 2;
  bool failed = !IntersectionVolume(start, length, mid, shared);
  bool found = false;
  int steps = 0;
  // Each turn halves the range and costs one Boolean. A range of 0.01 falls below 1e-8 after 20
  // turns, so the step limit matters only for very wide ranges.
  while (std::fabs(lo - hi) > kCylinderTolerance) {
    // When a Boolean fails the search gives up with hi, which is the given upper bound or the last
    // radius found to hold the body.
    if (failed) return hi;
    if (steps >= kMaximumBisectionSteps) break;
    if (volume - shared <= tolerance) {
      found = true;  // the cylinder holds the body
      hi = mid;
    } else {
      lo = mid;
    }
    mid = (hi + lo) / 2;
    failed = !IntersectionVolume(start, length, mid, shared);
    ++steps;
  }
  // Settles on the middle of the last range. If no trial radius held the body, hi is still the
  // upper bound given and is returned unchanged.
  if (found) hi = (hi + lo) / 2;
  return hi;
}

double PreviewBodyCylinderManager::TessellatedRadius(const mvuVec3d& point, double radius, bool& outside) {
  outside = false;
  double reach = 0;
  // Without an axis the distance is measured around Z.
  const int k = m_axis >= 1 && m_axis <= 3 ? m_axis - 1 : 2;
  // The two directions across the axis, taken cyclically: X gives Y and Z, Y gives Z and X, Z
  // gives X and Y.
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(m_hostBody, faces);
  for (const auto& face : faces) {
    Weldment::ForEachTessellationCorner(face, [&](const mvuVec3d& p) {
      const double a = CylAt(p, i) - CylAt(point, i), b = CylAt(p, j) - CylAt(point, j);
      reach = std::max(reach, std::sqrt(a * a + b * b));
    });
    if (reach <= radius || FaceKind(face) != 2) continue;
    // A planar face whose normal is parallel to the axis is an end face and does not set the flag.
    double normal[3] = {};
    if (Answers(SurfaceOf(face), &Morvhost::ISurface::IsPlane) && SUCCEEDED(face->Normal(normal)) &&
        !mvuVec3d(normal[0], normal[1], normal[2]).IsParallel(m_axisDirection))
      outside = true;
  }
  return reach;
}

// Fills the eight numbers for the host's cylinder: start point, direction, radius and length. With
// refit it first measures the bare body and stores the result in the members; the offsets are then
// added in either case, so repeated drags do not accumulate.
void PreviewBodyCylinderManager::ComputeStock(bool refit, double (&values)[8]) {
  const int k = m_axis >= 1 && m_axis <= 3 ? m_axis - 1 : -1;
  if (refit) {
    if (k < 0) {
      // No axis: the stock is only the offsets.
      m_bodyRadius = m_bodyLength = 0;
      m_axisDirection = mvuVec3d(0, 0, 0);
      m_stockStart = m_stockStartShifted = m_axisPoint;
    } else {
      const int i = (k + 1) % 3, j = (k + 2) % 3;
      const mvuVec3d centre((m_minCorner.X() + m_maxCorner.X()) / 2, (m_minCorner.Y() + m_maxCorner.Y()) / 2,
                            (m_minCorner.Z() + m_maxCorner.Z()) / 2);
      m_bodyLength = std::fabs(CylAt(m_maxCorner, k) - CylAt(m_minCorner, k));
      const double di = CylAt(m_maxCorner, i) - CylAt(m_minCorner, i);
      const double dj = CylAt(m_maxCorner, j) - CylAt(m_minCorner, j);
      // The radius is bracketed for an axis through the centre of the box: half the diagonal of
      // the cross-section reaches its corners, and half the longer side is the least that can span
      // it. A section of 0.06 by 0.08 gives hi 0.05 and lo 0.04.
      const double hi = std::sqrt(di * di + dj * dj) / 2;
      const double lo = std::max(di / 2, dj / 2);
      // Two axes compete: startA runs through the centre of the box, startB through the axis found
      // on a face.
      mvuVec3d startA = centre, startB = m_axisPoint;
      CylAt(startA, k) = CylAt(m_minCorner, k) - kEndClearance;
      CylAt(startB, k) = CylAt(m_minCorner, k) - kEndClearance;
      // Set before the radius searches, because IntersectionVolume and TessellatedRadius read it.
      m_axisDirection = UnitAlong(k);
      // Starting one clearance before the body, the trial cylinder also ends at least one
      // clearance past it when the extensions are not negative, so its end faces do not coincide
      // with the body's.
      const double length = m_bodyLength + 2 * kEndClearance + m_plusLength + m_minusLength;
      m_bodyRadius = DBL_MAX;
      bool outside = false;
      if (m_faceAxisFound) {
        const double r = EnclosingRadius(startB, length, hi, lo);
        m_bodyRadius = r;
        m_stockStart = startB;
        // The bisection gives an approximate radius. Within 1e-6 of the largest cylindrical face
        // the modelled value is taken instead, so 0.0299999996 becomes 0.03.
        if (std::fabs(m_largestFaceRadius - r) < 1e-6) m_bodyRadius = m_largestFaceRadius;
        const double v = TessellatedRadius(startB, m_bodyRadius, outside);
        if (outside && v > m_bodyRadius) m_bodyRadius = v;
      }
      double r2 = EnclosingRadius(startA, length, hi, lo);
      // The axis of a real face is preferred: the centre of the box replaces it only when that
      // saves more than 1e-4 in radius. With 0.03 around the face axis and 0.02995 around the
      // centre, the face axis stays.
      const bool centreAxis = m_bodyRadius - r2 > 1e-4 || !m_faceAxisFound;
      if (centreAxis) {
        const double v = TessellatedRadius(startA, r2, outside);
        // The tessellation may raise the radius by less than 1e-4 here; a larger difference leaves
        // the bisected radius as it is.
        if (outside && r2 < v && v < r2 + 1e-4) r2 = v;
        m_bodyRadius = r2;
        m_stockStart = startA;
      }
      // Takes the clearance back, so the stored start lies on the end of the body and not on that
      // of the trial cylinder.
      CylAt(m_stockStart, k) += kEndClearance;
      if (centreAxis) m_axisPoint = m_stockStart;
      m_stockStartShifted = m_stockStart;
    }
  }
  mvuVec3d start = m_axisPoint;
  // An axis point taken from a face may lie anywhere along the axis, so its coordinate there is
  // replaced. For a body from 0 to 0.1 with a minus length of 0.01 and a plus length of 0.02, the
  // stock starts at -0.01 and is 0.13 long.
  if (k >= 0) CylAt(start, k) = CylAt(m_stockStartShifted, k) - m_minusLength;
  values[0] = start.X();
  values[1] = start.Y();
  values[2] = start.Z();
  values[3] = m_axisDirection.X();
  values[4] = m_axisDirection.Y();
  values[5] = m_axisDirection.Z();
  values[6] = m_bodyRadius + m_radialOffset;
  values[7] = m_bodyLength + m_plusLength + m_minusLength;
}

// Places the handles on the bare body rather than on the stock, since the arrow lengths set by
// UpdateHandles show the offsets.
void PreviewBodyCylinderManager::CreateHandles() {
  if (m_noDisplay) return;
  const int k = m_axis >= 1 && m_axis <= 3 ? m_axis - 1 : -1;
  // Without an axis the three names are still created, with no direction and at the origin.
  if (k < 0) {
    for (const char16_t* name : {u"Radius", u"PlusLength", u"MinusLength"})
      m_handles.CreateHandle(m_model, m_app, name, mvuVec3d(0, 0, 0), mvuVec3d(0, 0, 0));
    return;
  }
  const mvuVec3d& c = m_stockStart;
  const double mid = (CylAt(m_minCorner, k) + CylAt(m_maxCorner, k)) / 2;
  // The radius handle stands on the stock's rim, across the axis.
  mvuVec3d radius = c, plus = c, minus = c;
  CylAt(radius, k) = mid;
  // The radius handle points along Z, or along X when Z is the turning axis itself.
  const int across = k == 2 ? 0 : 2;
  CylAt(radius, across) += m_bodyRadius;
  CylAt(plus, k) = CylAt(m_maxCorner, k);
  CylAt(minus, k) = CylAt(m_minCorner, k);
  // The minus handle points away from the body, so a positive value lengthens the stock at that
  // end too.
  mvuVec3d backwards(0, 0, 0);
  CylAt(backwards, k) = -1;
  m_handles.CreateHandle(m_model, m_app, u"Radius", UnitAlong(across), radius);
  m_handles.CreateHandle(m_model, m_app, u"PlusLength", UnitAlong(k), plus);
  m_handles.CreateHandle(m_model, m_app, u"MinusLength", backwards, minus);
}

// Copies the offsets back to the arrows. With a fixed length, dragging one end also changes the
// other, whose arrow would otherwise show its old value.
void PreviewBodyCylinderManager::UpdateHandles() {
  if (m_noDisplay || !m_built) return;
  m_handles.SetArrowLength(u"Radius", m_radialOffset);
  m_handles.SetArrowLength(u"PlusLength", m_plusLength);
  m_handles.SetArrowLength(u"MinusLength", m_minusLength);
}

// Builds on first use, and again on later calls while building has not succeeded. Without display
// it still measures and builds, then returns before m_shown changes.
void PreviewBodyCylinderManager::Show(bool shown) {
  if (!m_built) Create();
  if (m_noDisplay) return;
  m_shown = shown;
  if (m_temporaryBody) {
    if (shown)
      Weldment::DisplayPreviewBody(m_displayModel, m_temporaryBody);
    else
      Weldment::HidePreviewBody(m_displayModel, m_temporaryBody);
  }
  Weldment::RedrawPreviewModel(m_displayModel);
}

void PreviewBodyCylinderManager::ShowHandles(bool visible) {
  if (!m_noDisplay) m_handles.SetVisible(visible);
}

void PreviewBodyCylinderManager::GetAxisDirection(mvuVec3d& direction) const {
  direction = mvuVec3d(0, 0, 0);
  if (m_axis >= 1 && m_axis <= 3) direction = UnitAlong(m_axis - 1);
}

void PreviewBodyCylinderManager::GetStockDimensions(mvuVec3d& dimensions) const {
  dimensions.X() = m_bodyRadius + m_radialOffset;
  dimensions.Y() = m_plusLength + m_bodyLength + m_minusLength;
}

// Takes a dragged value into the matching offset but does not rebuild the cylinder. Once
// BeginValue has succeeded, each way out has to pass through EndValue.
void PreviewBodyCylinderManager::SetHandleValue(const CString& name, double value) {
  Weldment::PreviewDragHandles::Arrow* arrow = nullptr;
  if (!m_handles.BeginValue(name, arrow)) return;
  // An infinite or undefined value would spoil the stock numbers, so the arrow is put back and the
  // offsets stay.
  if (!std::isfinite(value)) {
    Weldment::PreviewDragHandles::Restore(arrow);
    Weldment::PreviewDragHandles::EndValue(arrow);
    return;
  }
  const bool radius = name.CompareNoCase(u"Radius") == 0;
  const bool plus = name.CompareNoCase(u"PlusLength") == 0;
  const bool minus = name.CompareNoCase(u"MinusLength") == 0;
  if (!m_fixedLength) {
    if (radius) m_radialOffset = value;
    if (plus) m_plusLength = value;
    if (minus) m_minusLength = value;
    if (radius || plus || minus) arrow->acceptedValue = value;
  } else if (radius) {
    m_radialOffset = value;
  } else if (plus || minus) {
    double& own = plus ? m_plusLength : m_minusLength;
    double& other = plus ? m_minusLength : m_plusLength;
    // With a fixed length, one end gives what the other gains. From plus 0.01 and minus 0.02,
    // dragging plus to 0.025 leaves minus 0.005; dragging it to 0.04 would need -0.01, so both
    // stay as they were.
    const double rest = own - value + other;
    if (rest >= 0) {
      other = rest;
      own = value;
      arrow->acceptedValue = value;
    }
  }
  Weldment::PreviewDragHandles::EndValue(arrow);
}

// Changes the two extensions only; the cylinder follows at the next BuildBody. Negative lengths
// and those above 1000 metres are ignored.
void PreviewBodyCylinderManager::SetStockLength(double length) {
  if (length < 0 || length / 2 > 500 || !m_fixedLength) return;
  // A body of 0.1 and a length of 0.13 give 0.015 at each end. If the length already matches
  // within the tolerance, the split is left alone, so an uneven one made by dragging survives.
  if (length > m_bodyLength && std::fabs(length - (m_bodyLength + m_plusLength + m_minusLength)) > kCylinderTolerance) {
    m_plusLength = m_minusLength = (length - m_bodyLength) / 2;
  } else if (length <= m_bodyLength) {
    m_plusLength = m_minusLength = 0;
  }
}

void PreviewBodyCylinderManager::OnHandleToggled(IUnknown* object) {
  CString name;
  if (Weldment::PreviewDragHandles::ManipulatorName(object, name)) m_handles.ToggleLock(name);
}

// Rebuilds around the stored axis without a refit, which spares a drag the Booleans of the radius
// search. BuildBody discards the cylinder on display, so Show has to run again with the last
// visibility. Listeners are told even when the value was refused.
void PreviewBodyCylinderManager::OnHandleValueChanged(IUnknown* object, double value) {
  CString name;
  if (!Weldment::PreviewDragHandles::ManipulatorName(object, name)) return;
  SetHandleValue(name, value);
  if (m_built) {
    BuildBody(false);
    UpdateHandles();
    Show(m_shown);
  }
  changedEvent();
}

void PreviewBodyCylinderManager::OnHandleNotify() { changedEvent(); }
