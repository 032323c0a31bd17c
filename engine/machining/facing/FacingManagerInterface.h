// The face analysis a machined body's facing features read: for each side of the stock (six sides of a
// block or plate, two ends of a cylinder), the planar part faces that face it, the stock face they were
// matched with and the volume of stock to remove there. The part document owns one analysis per stock
// shape (mvmFacingManager for blocks and plates, CylinderFaceManager for cylinders) and hands the one that
// fits a body to the body and its facing features.
#pragma once

#include <vector>

#include "MorvaneDataManager.h"
#include "StockBodySideEnum.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class StockBodyManagerInterface;

// Face lists hold one reference per face; the caller owns what is appended.
using FacingFaceList = std::vector<CComPtr<IDispatch>>;

class FacingManagerInterface : public MorvaneDataManager {
 public:
  virtual ~FacingManagerInterface() = default;

  // Analyses the body against the stock preview; false when it could not run.
  virtual bool Analyze(Morvhost::IModelDocument* model, Morvhost::IBody* body, StockBodyManagerInterface* stock) = 0;
  // The part faces of the side found by the last analysis and the slab volume; false when none was found.
  virtual bool GetSideFaces(StockBodySideEnum side, FacingFaceList& faces, double& volume) = 0;
  // The stock face of the side.
  virtual bool GetSideFaceList(StockBodySideEnum side, FacingFaceList& faces) = 0;
  // As GetSideFaces, but only for a side the analysis before could not face.
  virtual bool GetNewSideFaces(StockBodySideEnum side, FacingFaceList& faces, double& volume) = 0;
  // The side's slab volume when a layer `depth` thick stays on the finished face.
  virtual double GetRemainingVolume(StockBodySideEnum side, double depth) = 0;
  virtual void ForgetPrevious() = 0;
  virtual bool HasUnfaceableSide() = 0;
  // The side's slab as a temporary host body the caller releases; null when none is built.
  virtual Morvhost::IBody* CreateSideBody(CComPtr<Morvhost::IBody>& out, StockBodySideEnum side) = 0;
  // The stock preview is going: the analysis stops reading it.
  virtual void ForgetStock(StockBodyManagerInterface* stock) = 0;
  // The host body is going: its tables and the references they hold go with it.
  virtual void ForgetBody(Morvhost::IBody* body) = 0;
};

}  // namespace Weldment
