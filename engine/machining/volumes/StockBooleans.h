// The host Booleans that price removed material: the part cut from a temporary stock solid (box, cylinder
// or a custom stock body of the part) with a tolerance that grows until the host succeeds, a plain cut of
// one body from another with the host's repair-and-retry rule, and the comparison of two solids. Every
// operation works on copies: a body handed in is never changed, and whatever the host handed out is
// released on every path, also when a host call throws.
#pragma once

#include <cstdint>
#include <vector>

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "mvuVec3d.h"

namespace Weldment {

using HostBodyList = std::vector<CComPtr<Morvhost::IBody>>;

struct CylinderStockGeometry {
  mvuVec3d origin;
  mvuVec3d axis;
  // 1 x, 2 y, 3 z: the coordinate of the origin that runs along the axis.
  int32_t axisIndex = 3;
  double radius = 0.0;
  double radialMargin = 0.0;
  double length = 0.0;
};

// What the stock cuts need of the machined body.
class StockBooleanSource {
 public:
  virtual ~StockBooleanSource() = default;
  // 1 block, 2 plate, 3 cylinder, 5 custom stock body.
  virtual int32_t GetCostingKind() = 0;
  virtual CComPtr<Morvhost::IModeller> GetModeller() = 0;
  virtual bool GetBlockStockCorners(mvuVec3d& minimum, mvuVec3d& maximum) = 0;
  virtual bool GetCylinderStock(CylinderStockGeometry& out) = 0;
  virtual CComPtr<Morvhost::IBody> GetCustomStockBody() = 0;
  virtual bool IsSimpleCosting() = 0;
  // The costing options exist and price the radial margin (their "Simple Costed" value is 0).
  virtual bool CountsRadialMargin() = 0;
};

// The lumps of one stock cut; `removed` is set when a Boolean gave a result they came from.
struct StockRemoval {
  HostBodyList lumps;
  bool removed = false;
};

class StockBooleans {
 public:
  // An error code of our own for a host call that failed outright or threw.
  static constexpr long kHostCallFailed = -2;

  // The tolerances tried in order for a stock of the given reference size: 0, base / 100000, then doubling
  // while the last one is at most base / 100 and above 1e-8.
  static std::vector<double> ToleranceLadder(double base);

  // By the stock kind: cylinder (3), custom body (5) or block (any other); the lumps are appended.
  static bool ComputeStockRemoval(StockBooleanSource& source, HostBodyList& lumps, Morvhost::IBody* partBody);
  static void CutPartFromBlockStock(StockBooleanSource& source, Morvhost::IBody* partCopy, StockRemoval& out);
  static void CutPartFromCylinderStock(StockBooleanSource& source, Morvhost::IBody* partCopy, StockRemoval& out);
  // False when there is no stock body or part, or the cut failed after its retry; then `out` is untouched.
  static bool CutPartFromCustomStock(StockBooleanSource& source, Morvhost::IBody* partCopy, StockRemoval& out);

  // A box around the block corners (enlarged by t for a cut, shrunk by t for an intersection) combined with
  // `target` as tool; true when the host answered without failing and gave a result.
  static bool BooleanWithStockBox(StockBooleanSource& source, long operation, Morvhost::IBody* target,
                                  HostBodyList& out, const mvuVec3d& minimum, const mvuVec3d& maximum,
                                  double tolerance);
  static bool CutWithStockCylinder(StockBooleanSource& source, Morvhost::IBody* partCopy, HostBodyList& out,
                                   const CylinderStockGeometry& cylinder, double tolerance);

  // Cuts a copy of `tool` from a copy of `target`, appending the pieces; the host's error code (0 success),
  // -1 when a body is missing. `nothingRemoved` tells whether a clean cut left the target as it was.
  static long CutHostBody(Morvhost::IBody* tool, Morvhost::IBody* target, HostBodyList& lumps,
                          bool* nothingRemoved = nullptr);
  static bool IsSameSolid(Morvhost::IBody* first, Morvhost::IBody* second);
  // Both bodies there and their host volumes within 1e-5 of each other (the weldment preview's test that a
  // recorded stock piece is the member's own).
  static bool HaveSameVolume(Morvhost::IBody* first, Morvhost::IBody* second);

  // Host Booleans run since the process started (for the benchmarks' call counts).
  static long BooleanCallCount();
};

}  // namespace Weldment
