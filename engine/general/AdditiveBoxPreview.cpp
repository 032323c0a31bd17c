// The box preview of a printed body and the mark on the face it is built from.
#include "AdditiveBoxPreview.h"

#include <cmath>
#include <limits>
#include <vector>

#include "HostModelCalls.h"

namespace Weldment {

namespace {

// Display material values of the marked face; the host takes ten where its previews take nine.
constexpr double kBoxFaceMaterial[10] = {0.0, 0.5, 0.0, 0.2, 0.4, 0.3, 0.2, 0.6, 0.5, 0.0};

}  // namespace

AdditiveBoxPreview::~AdditiveBoxPreview() { boxBody.Release(); }

void AdditiveBoxPreview::SetHostObjects(Morvhost::IMorvApp* newApp, Morvhost::IModelDocument* newModel,
                                        Morvhost::IBody* body) {
  // CComPtr assignment references the new pointer before it releases the old one.
  if (app != newApp) app = newApp;
  if (model != newModel) model = newModel;
  // QueryInterface writes through the raw address, so the old display must be released first or
  // its reference would leak. It stays null when there is no model.
  display.Release();
  if (model) model->QueryInterface(Morvhost::IModelDocDisplay::kIID, reinterpret_cast<void**>(&display));
  hostBodyId = GetPersistentID(model, body);
  hostBody = body;
}

void AdditiveBoxPreview::Update() {
  if (!hostBody) return;
  const double big = std::numeric_limits<double>::max();
  // The corners start inverted at the extremes. If GetBodyBox fails they stay so, their difference
  // overflows to infinity, and the finiteness test in RebuildBox then leaves the body without a
  // box.
  minimumCorner = mvuVec3d(big, big, big);
  maximumCorner = mvuVec3d(-big, -big, -big);
  double box[6] = {};
  if (SUCCEEDED(hostBody->GetBodyBox(box))) {
    minimumCorner = mvuVec3d(box[0], box[1], box[2]);
    maximumCorner = mvuVec3d(box[3], box[4], box[5]);
  }
  RebuildBox();
  boxPresent = boxBody != nullptr;
}

void AdditiveBoxPreview::RebuildBox() {
  if (boxBody) {
    // The old box must leave the display while its pointer is still held; once released, there
    // would be nothing to name it by.
    if (display) display->EraseTemporaryBody(boxBody, 0);
    boxBody.Release();
  }
  const double dx = std::fabs(maximumCorner.X() - minimumCorner.X());
  const double dy = std::fabs(maximumCorner.Y() - minimumCorner.Y());
  const double dz = std::fabs(maximumCorner.Z() - minimumCorner.Z());
  // A box the host could not measure spans the whole number range: no box for it either.
  if (dx < 1e-6 || dy < 1e-6 || dz < 1e-6 || !std::isfinite(dx + dy + dz)) return;
  CComPtr<Morvhost::IModeller> modeller;
  if (!app || FAILED(app->GetModeller(&modeller)) || !modeller) return;
  // The layout is base centre, axis, then the three sizes. Corners (0,0,0) and (4,2,3) give centre
  // (2,1,0), axis (0,0,1) and sizes 4, 2, 3; Z takes the minimum, not the middle, because the box
  // grows upward from its base.
  const double values[9] = {(maximumCorner.X() - minimumCorner.X()) * 0.5 + minimumCorner.X(),
                            (maximumCorner.Y() - minimumCorner.Y()) * 0.5 + minimumCorner.Y(),
                            minimumCorner.Z(),
                            0.0,
                            0.0,
                            1.0,
                            dx,
                            dy,
                            dz};
  modeller->CreateBodyFromBox(values, &boxBody);
}

CComPtr<Morvhost::IFace2> AdditiveBoxPreview::FindOppositeFace(const mvuVec3d& direction) {
  if (!boxBody) return nullptr;
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  GetBodyFaces(boxBody, faces);
  // The wanted face points against the direction: (0,0,1) selects the face whose normal is
  // (0,0,-1). With no box or no match the result is null.
  const mvuVec3d target(-direction.X(), -direction.Y(), -direction.Z());
  for (const CComPtr<Morvhost::IFace2>& face : faces) {
    double normal[3] = {};
    if (SUCCEEDED(face->Normal(normal)) && mvuVec3d(normal[0], normal[1], normal[2]) == target) return face;
  }
  return nullptr;
}

void AdditiveBoxPreview::HighlightOppositeFace(const mvuVec3d& direction) {
  if (direction == lastDirection) return;
  CComPtr<Morvhost::IFace2> found = FindOppositeFace(direction);
  // A default-constructed direction asks for the mark to be removed.
  if (direction == mvuVec3d() && highlightedFace) {
    if (display) {
      display->UnmarkFace(highlightedFace);
      display->RedrawGraphics();
    }
    highlightedFace.Release();
  }
  if (found) {
    // Released first because the QueryInterface below overwrites the pointer without dropping a
    // held reference.
    highlightedFace.Release();
    found->QueryInterface(IDispatch::kIID, reinterpret_cast<void**>(&highlightedFace));
    if (highlightedFace && display) {
      int state = 0;
      display->MarkFace(highlightedFace, 150, 0, &state);
      display->SetFaceMaterialValues(highlightedFace, kBoxFaceMaterial, 10);
      display->RedrawGraphics();
    }
  }
  // Recorded even when no face matched, so a repeated call with the same direction returns at
  // once.
  lastDirection = direction;
}

}  // namespace Weldment
