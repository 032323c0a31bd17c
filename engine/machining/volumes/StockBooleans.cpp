// Stock cuts, plain cuts and solid comparison through the host's Booleans (see StockBooleans.h).
#include "StockBooleans.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Weldment {

using Morvhost::IBody;

namespace stock_booleans_detail {

// One counter for the whole process, shared by every caller; it is atomic, so Booleans run from
// several threads do not lose counts.
std::atomic<long> g_booleanCalls{0};

// Appends to `out` without clearing it. The loop ends on a failed call, on nothing fetched or on a
// null body, so a null enumerator or an empty result adds nothing.
void DrainBodies(Morvhost::IEnumBodies* results, HostBodyList& out) {
  if (!results) return;
  for (;;) {
    IBody* piece = nullptr;
    ULONG fetched = 0;
    if (FAILED(results->Next(1, &piece, &fetched)) || fetched == 0 || !piece) break;
    CComPtr<IBody> held;
    // Next hands over a reference of its own, so the holder attaches to it; assigning it would add
    // a second reference and leak the body.
    held.Attach(piece);
    out.push_back(std::move(held));
  }
}

// One host Boolean on `target` with `tool`. A failed or throwing call counts as an error of our own, so
// the ladders go on to their next step; the result holder releases whatever came back either way.
bool RunBoolean(IBody* target, long operation, IBody* tool, long& error, HostBodyList& pieces) {
  // The return value says whether a result enumerator came back, not whether pieces did. True with
  // error 0 and no pieces means a cut took the whole target. The host can also report an error
  // beside a result, so each caller decides which mix of the two it accepts.
  error = 0;
  if (!target || !tool) {
    error = StockBooleans::kHostCallFailed;
    return false;
  }
  // Counted before the call, so failed and throwing calls are included, while a missing body is
  // not.
  ++g_booleanCalls;
  CComPtr<Morvhost::IEnumBodies> results;
  try {
    if (FAILED(target->Operations2(operation, tool, &error, &results))) {
      error = StockBooleans::kHostCallFailed;
      return false;
    }
    const bool gotResult = results != nullptr;
    DrainBodies(results, pieces);
    return gotResult;
  } catch (...) {
    error = StockBooleans::kHostCallFailed;
    // Pieces read before the throw are dropped, so that a partial answer is not taken for a whole
    // one.
    pieces.clear();
    return false;
  }
}

// A non-manifold report counts as a fault only when no result came with it; with a result the
// pieces are kept as they are.
bool IsRepairableError(long error, bool gotResult) {
  return error == Morvhost::swBodyOperationFailed || error == Morvhost::swBodyOperationFaultyTool ||
         error == Morvhost::swBodyOperationFaultyTarget ||
         (error == Morvhost::swBodyOperationNonManifold && !gotResult);
}

// The repair rule: a fault the host may mend is repaired on the target and the Boolean run once more.
bool RunBooleanWithRepair(IBody* target, long operation, IBody* tool, long& error, HostBodyList& pieces) {
  // The repair changes `target` in place, so callers pass a copy rather than the stock or a lump
  // they still hold.
  bool gotResult = RunBoolean(target, operation, tool, error, pieces);
  if (!IsRepairableError(error, gotResult)) return gotResult;
  pieces.clear();
  long repaired = 0;
  try {
    target->CheckAndRepair(&repaired);
  } catch (...) {
  }
  // The second answer is final whatever the repair reported; there is no third run.
  return RunBoolean(target, operation, tool, error, pieces);
}

// Null when the body is missing or the host refuses the copy; callers test for it before cutting.
CComPtr<IBody> CopyBody(IBody* body) {
  CComPtr<IBody> copy;
  if (!body) return copy;
  try {
    if (FAILED(body->Copy(&copy))) copy = nullptr;
  } catch (...) {
    copy = nullptr;
  }
  return copy;
}

// Entry 3 of the mass properties is the volume. A body the host cannot measure also answers 0.0,
// so zero alone does not prove an empty body.
double VolumeOf(IBody* body) {
  if (!body) return 0.0;
  double values[12] = {};
  if (FAILED(body->GetMassProperties(0.0, values))) return 0.0;
  return values[3];
}

long FaceCountOf(IBody* body) {
  long count = 0;
  if (!body || FAILED(body->GetFaceCount(&count))) return 0;
  return count;
}

CComPtr<IBody> MakeBox(StockBooleanSource& source, double x1, double y1, double z1, double x2, double y2, double z2) {
  CComPtr<IBody> box;
  const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  // Also turns away reversed corners, whose extents are negative.
  if (dx < 1e-6 || dy < 1e-6 || dz < 1e-6) return box;
  CComPtr<Morvhost::IModeller> modeller = source.GetModeller();
  if (!modeller) return box;
  // The host wants the centre of the base face, the axis and then the sizes, so x and y are
  // centred while z stays at the bottom. Corners (0, 0, 0) and (0.2, 0.1, 0.05) give the base
  // centre (0.1, 0.05, 0).
  const double values[9] = {x1 + dx * 0.5, y1 + dy * 0.5, z1, 0, 0, 1, dx, dy, dz};
  try {
    if (FAILED(modeller->CreateBodyFromBox(values, &box))) box = nullptr;
  } catch (...) {
    box = nullptr;
  }
  return box;
}

CComPtr<IBody> MakeCylinder(StockBooleanSource& source, const mvuVec3d& origin, const mvuVec3d& axis, double radius,
                            double length) {
  CComPtr<IBody> cylinder;
  CComPtr<Morvhost::IModeller> modeller = source.GetModeller();
  if (!modeller) return cylinder;
  // The origin is the centre of one end face, and the solid grows from there by `length` along the
  // axis.
  const double values[8] = {origin.X(), origin.Y(), origin.Z(), axis.X(), axis.Y(), axis.Z(), radius, length};
  try {
    if (FAILED(modeller->CreateBodyFromCyl(values, &cylinder))) cylinder = nullptr;
  } catch (...) {
    cylinder = nullptr;
  }
  return cylinder;
}

// The index counts from 0, and anything other than 0 or 1 means z.
double& Coordinate(mvuVec3d& v, int index) { return index == 0 ? v.X() : index == 1 ? v.Y() : v.Z(); }
double CoordinateOf(const mvuVec3d& v, int index) { return index == 0 ? v.X() : index == 1 ? v.Y() : v.Z(); }

// Moves the bodies behind those already in `to`, keeping their order, and leaves `from` empty.
void AppendAll(HostBodyList& to, HostBodyList& from) {
  for (auto& body : from) to.push_back(std::move(body));
  from.clear();
}

}  // namespace stock_booleans_detail

using namespace stock_booleans_detail;

// The tolerances to try in turn: exact first, then doubling from base / 100000 until one exceeds
// base / 100. A base of 0.1 gives 0, 0.000001, 0.000002 and so on up to 0.001024, twelve steps in
// all. For a base below 0.001 the first step is already under 1e-8, so only two steps come out.
std::vector<double> StockBooleans::ToleranceLadder(double base) {
  std::vector<double> steps{0.0};
  double tolerance = base / 100000.0;
  steps.push_back(tolerance);
  while (tolerance <= base / 100.0 && tolerance > 1e-8) {
    tolerance *= 2.0;
    steps.push_back(tolerance);
  }
  return steps;
}

// Appends to `lumps` and answers true even when no cut succeeded, so the caller must look at the
// lumps themselves.
bool StockBooleans::ComputeStockRemoval(StockBooleanSource& source, HostBodyList& lumps, IBody* partBody) {
  CComPtr<IBody> partCopy = CopyBody(partBody);
  StockRemoval removal;
  switch (source.GetCostingKind()) {
    case 3: CutPartFromCylinderStock(source, partCopy, removal); break;
    case 5: CutPartFromCustomStock(source, partCopy, removal); break;
    default: CutPartFromBlockStock(source, partCopy, removal); break;
  }
  AppendAll(lumps, removal.lumps);
  return true;
}

bool StockBooleans::BooleanWithStockBox(StockBooleanSource& source, long operation, IBody* target, HostBodyList& out,
                                        const mvuVec3d& minimum, const mvuVec3d& maximum, double tolerance) {
  if (!target) return false;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  // A cut enlarges the box by the tolerance on every side, an intersection shrinks it. Any other
  // operation leaves the corners at zero, and MakeBox then makes no box.
  const double signedTolerance = operation == Morvhost::swBodyCut ? tolerance : -tolerance;
  if (operation == Morvhost::swBodyCut || operation == Morvhost::swBodyIntersect) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = CoordinateOf(minimum, i) - signedTolerance;
      hi[i] = CoordinateOf(maximum, i) + signedTolerance;
    }
  }
  CComPtr<IBody> box = MakeBox(source, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  if (!box) return false;
  long error = 0;
  HostBodyList pieces;
  // The box is the body operated on and `target` is the tool, so a cut leaves the stock around the
  // part.
  const bool gotResult = RunBoolean(box, operation, target, error, pieces);
  if (error == kHostCallFailed || !gotResult) return false;
  AppendAll(out, pieces);
  return true;
}

void StockBooleans::CutPartFromBlockStock(StockBooleanSource& source, IBody* partCopy, StockRemoval& out) {
  mvuVec3d minimum, maximum;
  if (!partCopy || !source.GetBlockStockCorners(minimum, maximum)) return;
  const double base = std::min({maximum.X() - minimum.X(), maximum.Y() - minimum.Y(), maximum.Z() - minimum.Z()});
  const double w = base / 100000.0;
  HostBodyList lumps;
  bool cut = false;
  bool enlarged = false;
  for (double tolerance : ToleranceLadder(base)) {
    lumps.clear();
    if (BooleanWithStockBox(source, Morvhost::swBodyCut, partCopy, lumps, minimum, maximum, tolerance)) {
      cut = true;
      enlarged = tolerance != 0.0;
      break;
    }
  }
  if (!cut) return;
  // A larger box leaves a skin of stock around the lump: trim it back to the stock's own box.
  if (enlarged && lumps.size() == 1) {
    HostBodyList trimmed;
    // The exact box is tried first, then one smaller by `w` on each side. If both fail, the
    // untrimmed lump is handed out below and still counts as removed.
    if (BooleanWithStockBox(source, Morvhost::swBodyIntersect, lumps.front(), trimmed, minimum, maximum, 0.0) ||
        (trimmed.clear(), BooleanWithStockBox(source, Morvhost::swBodyIntersect, lumps.front(), trimmed, minimum,
                                              maximum, w))) {
      AppendAll(out.lumps, trimmed);
      out.removed = true;
      return;
    }
  }
  AppendAll(out.lumps, lumps);
  out.removed = true;
}

bool StockBooleans::CutWithStockCylinder(StockBooleanSource& source, IBody* partCopy, HostBodyList& out,
                                         const CylinderStockGeometry& cylinder, double tolerance) {
  if (!partCopy || !source.GetModeller()) return false;
  const double r = source.IsSimpleCosting() ? cylinder.radius : cylinder.radius + cylinder.radialMargin;
  auto tryCut = [&](const mvuVec3d& origin, double length) {
    CComPtr<IBody> solid = MakeCylinder(source, origin, cylinder.axis, r - tolerance, length);
    if (!solid) return false;
    long error = 0;
    HostBodyList pieces;
    const bool gotResult = RunBoolean(solid, Morvhost::swBodyCut, partCopy, error, pieces);
    // Stricter than the box cut: any error rejects the pieces, even when a result came with it.
    if (error != 0 || !gotResult) return false;
    AppendAll(out, pieces);
    return true;
  };
  if (tryCut(cylinder.origin, cylinder.length)) return true;
  // The second solid reaches past both end faces, where a flush end often defeats the host.
  mvuVec3d moved = cylinder.origin;
  // The axis index counts from 1 for x, so it is lowered by one for Coordinate.
  if (cylinder.axisIndex >= 1 && cylinder.axisIndex <= 3) Coordinate(moved, cylinder.axisIndex - 1) -= tolerance;
  return tryCut(moved, cylinder.length + 2.0 * tolerance);
}

void StockBooleans::CutPartFromCylinderStock(StockBooleanSource& source, IBody* partCopy, StockRemoval& out) {
  CylinderStockGeometry cylinder;
  if (!partCopy || !source.GetCylinderStock(cylinder)) return;
  // The ladder scales with the diameter: a radius of 0.05 without margin gives a base of 0.1.
  const double base = source.CountsRadialMargin() ? 2.0 * (cylinder.radius + cylinder.radialMargin)
                                                  : 2.0 * cylinder.radius;
  for (double tolerance : ToleranceLadder(base)) {
    HostBodyList lumps;
    if (CutWithStockCylinder(source, partCopy, lumps, cylinder, tolerance)) {
      AppendAll(out.lumps, lumps);
      out.removed = true;
      return;
    }
  }
}

// False means the cut could not be made; true with `removed` false means it was made but the part
// took nothing. There is no tolerance ladder here, only the repair and one more run.
bool StockBooleans::CutPartFromCustomStock(StockBooleanSource& source, IBody* partCopy, StockRemoval& out) {
  CComPtr<IBody> stock = source.GetCustomStockBody();
  if (!stock || !partCopy) return false;
  CComPtr<IBody> stockCopy = CopyBody(stock);
  if (!stockCopy) return false;
  long error = 0;
  HostBodyList pieces;
  const bool gotResult = RunBooleanWithRepair(stockCopy, Morvhost::swBodyCut, partCopy, error, pieces);
  if (error == kHostCallFailed || (error != 0 && !gotResult)) return false;
  if (pieces.size() == 1 && IsSameSolid(pieces.front(), stock)) {
    // The part does not touch the stock: nothing is removed.
    out.lumps.clear();
    out.removed = false;
    return true;
  }
  AppendAll(out.lumps, pieces);
  out.removed = gotResult;
  return true;
}

// Answers 0 on success, the host's error, or -1 when a body is missing or cannot be copied.
// `lumps` can receive pieces even beside an error, so check the answer first. Success without
// pieces means the tool took the whole target.
long StockBooleans::CutHostBody(IBody* tool, IBody* target, HostBodyList& lumps, bool* nothingRemoved) {
  if (!tool || !target) return -1;
  CComPtr<IBody> toolCopy = CopyBody(tool), targetCopy = CopyBody(target);
  if (!toolCopy || !targetCopy) return -1;
  long error = 0;
  HostBodyList pieces;
  RunBooleanWithRepair(targetCopy, Morvhost::swBodyCut, toolCopy, error, pieces);
  // Written only after a clean cut with a single piece, so the caller must set the flag to false
  // beforehand. The comparison uses the caller's own target, since the copy may have been
  // repaired.
  if (nothingRemoved && error == 0 && pieces.size() == 1) *nothingRemoved = IsSameSolid(pieces.front(), target);
  AppendAll(lumps, pieces);
  return error;
}

bool StockBooleans::IsSameSolid(IBody* first, IBody* second) {
  if (!first || !second) return false;
  const double a = VolumeOf(first), b = VolumeOf(second);
  // The cheap tests spare a Boolean but do not settle the matter: volumes of 0.000002 and 0.000008
  // pass the first one, and the cut below decides.
  if (std::fabs(a - b) > 1e-5 || FaceCountOf(first) != FaceCountOf(second)) return false;
  CComPtr<IBody> firstCopy = CopyBody(first), secondCopy = CopyBody(second);
  if (!firstCopy || !secondCopy) return false;
  // The smaller one is cut from the other; with equal volumes the second is the target.
  IBody* target = a > b ? firstCopy.p : secondCopy.p;
  IBody* tool = a > b ? secondCopy.p : firstCopy.p;
  long error = 0;
  HostBodyList left;
  RunBoolean(target, Morvhost::swBodyCut, tool, error, left);
  return error == 0 && left.empty();
}

// Compares volumes only, so bodies of different shape or place can match; IsSameSolid also tests
// the shape.
bool StockBooleans::HaveSameVolume(IBody* first, IBody* second) {
  // A volume the host cannot give is no volume to compare.
  double a[12] = {}, b[12] = {};
  if (!first || !second || FAILED(first->GetMassProperties(0.0, a)) || FAILED(second->GetMassProperties(0.0, b)))
    return false;
  return std::fabs(a[3] - b[3]) < 1e-5;
}

// A running total that is not reset here; the cost of one step is the difference between two
// readings.
long StockBooleans::BooleanCallCount() { return g_booleanCalls.load(); }

}  // namespace Weldment
