// The plate stock preview (see StockBodyPlatePreview.h).
#include "StockBodyPlatePreview.h"

#include <cmath>

#include "HostModelCalls.h"

namespace Weldment {

namespace {

// Keeps a box around a body whose size along one axis follows a given thickness. ChooseAxis picks
// the thinnest extent, and that choice then steers the sign check of the offsets, the side
// SetThickness moves, the order of the reported dimensions and the face that is looked up. It
// needs the body size, so it runs after the box is attached or created again.
double PlateComponent(const mvuVec3d& v, int k) { return k == 0 ? v.X() : k == 1 ? v.Y() : v.Z(); }

}  // namespace

// A plate's refused drags reach nobody.
StockBodyPlatePreview::StockBodyPlatePreview() = default;

StockBodyPlatePreview::~StockBodyPlatePreview() = default;

void StockBodyPlatePreview::Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink,
                                   Morvhost::IModelDocument* model, Morvhost::IBody* body, bool noDisplay) {
  AttachBox(owner, sink, model, body, noDisplay);
  ChooseAxis();
}

void StockBodyPlatePreview::SetMinusOffsets(const mvuVec3d& offsets) {
  // The plate axis is exempt from the sign check because a plate thinner than the body has a
  // negative offset there.
  ApplyStockSideOffsets(m_manager, ToMetres(offsets), false, AxisComponent());
}

void StockBodyPlatePreview::SetPlusOffsets(const mvuVec3d& offsets) {
  ApplyStockSideOffsets(m_manager, ToMetres(offsets), true, AxisComponent());
}

void StockBodyPlatePreview::ChooseAxis() {
  mvuVec3d size;
  m_manager.GetBodySize(size);
  int32_t axis = 2;
  double extent = size.X();
  // Strict comparisons let the earlier axis win a tie: extents 0.2, 0.1, 0.1 pick Y (1), since 0.1
  // > 0.1 fails for Z.
  if (extent > size.Y()) {
    axis = 1;
    extent = size.Y();
  }
  if (extent > size.Z()) axis = 0;
  m_plateAxis = axis;
}

void StockBodyPlatePreview::SetThickness(double thickness) {
  if (!std::isfinite(thickness)) return;
  m_thickness = thickness;
  const double metres = StockToMetres(m_owner, thickness);
  mvuVec3d bodySize;
  m_manager.GetBodySize(bodySize);
  mvuVec3d minus = m_manager.GetMinusOffsets();
  const int k = AxisComponent();
  // A 0.02 m plate on a 0.015 m extent gives 0.005, a 0.012 m plate gives -0.003. The plus offset
  // is not counted in.
  const double offset = metres - PlateComponent(bodySize, k);
  minus = mvuVec3d(k == 0 ? offset : minus.X(), k == 1 ? offset : minus.Y(), k == 2 ? offset : minus.Z());
  // Goes straight to the manager, past the rules of ApplyStockSideOffsets, which also shift the
  // opposite side in fixed-size mode.
  m_manager.SetMinusOffsets(minus);
}

void StockBodyPlatePreview::GetPlateDimensions(double& length, double& width, double& bodyThickness,
                                               double& stockThickness) {
  mvuVec3d stock, body;
  m_manager.GetStockSize(stock);
  m_manager.GetBodySize(body);
  stock = FromMetres(stock);
  body = FromMetres(body);
  switch (m_plateAxis) {
    case 0: length = stock.X(), width = stock.Y(), stockThickness = stock.Z(), bodyThickness = body.Z(); break;
    case 1: length = stock.X(), width = stock.Z(), stockThickness = stock.Y(), bodyThickness = body.Y(); break;
    case 2: length = stock.Y(), width = stock.Z(), stockThickness = stock.X(), bodyThickness = body.X(); break;
    default: break;
  }
}

CComPtr<Morvhost::IFace2> StockBodyPlatePreview::FindPlateFace() {
  mvuVec3d direction;
  switch (m_plateAxis) {
    case 0: direction = mvuVec3d(0, 0, 1); break;
    case 1: direction = mvuVec3d(0, 1, 0); break;
    case 2: direction = mvuVec3d(1, 0, 0); break;
    default: return nullptr;
  }
  const int32_t count = GetFaceCount();
  if (count <= 0) return nullptr;
  std::vector<Morvhost::IFace2*> faces(static_cast<size_t>(count), nullptr);
  GetFaces(count, faces.data());
  CComPtr<Morvhost::IFace2> found;
  for (Morvhost::IFace2* face : faces) {
    CComPtr<Morvhost::IFace2> held;
    // Takes over the reference from GetFaces. The loop runs on after a match so that the remaining
    // faces are released too.
    held.Attach(face);
    double normal[3] = {0, 0, 0};
    if (!found && held && SUCCEEDED(held->Normal(normal)) &&
        mvuVec3d(normal[0], normal[1], normal[2]).IsParallel(direction))
      found = held;
  }
  return found;
}

void StockBodyPlatePreview::GetPlateFaceNormal(mvuVec3d& normal) {
  CComPtr<Morvhost::IFace2> face = FindPlateFace();
  double values[3] = {0, 0, 0};
  // Without a matching face the caller's vector stays as it was.
  if (face && SUCCEEDED(face->Normal(values))) normal = mvuVec3d(values[0], values[1], values[2]);
}

void StockBodyPlatePreview::Reset() {
  m_manager.Clear();
  m_manager.ResolveBody();
  m_manager.SetMinusOffsets(mvuVec3d(0, 0, 0));
  m_manager.SetPlusOffsets(mvuVec3d(0, 0, 0));
  m_manager.Create();
  ChooseAxis();
  if (m_owner) {
    mvuVec3d minus, plus;
    // Stored offsets come in template units and replace the zeros only when both vectors are
    // finite after conversion.
    m_owner->GetStoredStockOffsets(minus, plus);
    minus = ToMetres(minus);
    plus = ToMetres(plus);
    if (IsFiniteVector(minus) && IsFiniteVector(plus)) {
      m_manager.SetMinusOffsets(minus);
      m_manager.SetPlusOffsets(plus);
    }
  }
  // Has to follow the stored offsets, which would otherwise overwrite the minus offset derived
  // from the thickness.
  SetThickness(m_thickness);
  if (m_thickness > 0 && m_manager.IsBuilt()) Rebuild();
}

void StockBodyPlatePreview::Rebuild() {
  if (!m_manager.IsBuilt()) return;
  m_manager.BuildBody();
  m_manager.UpdateHandles();
  m_manager.Show(m_manager.IsShown());
}

}  // namespace Weldment
