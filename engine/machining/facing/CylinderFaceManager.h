// The end-face analysis of cylindrical bar stock, the turning counterpart of the block facing analysis:
// for each end of the stock (0 towards the stock's axis, 1 away from it) the planar part faces that face
// it, kept under their measured distance from the stock's end face, and the volume of the stock disc to
// remove there. Only the nearest faces of an end are reported.
#pragma once

#include <cstddef>

#include "FacingManagerInterface.h"
#include "FacingSideTables.h"

namespace Weldment {

class CylinderFaceManager : public FacingManagerInterface {
 public:
  CylinderFaceManager() = default;
  ~CylinderFaceManager() override = default;
  CylinderFaceManager(const CylinderFaceManager&) = delete;
  CylinderFaceManager& operator=(const CylinderFaceManager&) = delete;

  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  // Clears the attached body's volumes and previous faces, then attaches.
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  // Clears the attached body's volumes and previous faces.
  void Clear() override;

  bool Analyze(Morvhost::IModelDocument* model, Morvhost::IBody* body, StockBodyManagerInterface* stock) override;
  bool GetSideFaces(StockBodySideEnum end, FacingFaceList& faces, double& volume) override;
  bool GetSideFaceList(StockBodySideEnum end, FacingFaceList& faces) override;
  bool GetNewSideFaces(StockBodySideEnum end, FacingFaceList& faces, double& volume) override;
  double GetRemainingVolume(StockBodySideEnum end, double depth) override;
  void ForgetPrevious() override;
  bool HasUnfaceableSide() override { return false; }
  // No slab bodies for cylinders.
  Morvhost::IBody* CreateSideBody(CComPtr<Morvhost::IBody>& out, StockBodySideEnum side) override;
  void ForgetStock(StockBodyManagerInterface* stock) override;
  void ForgetBody(Morvhost::IBody* body) override;

  // Host distance queries the last analysis made.
  size_t GetDistanceQueryCount() const { return distanceQueries; }
  // Host bodies with tables.
  size_t GetBodyCount() const { return tables.BodyCount(); }

 private:
  using Tables = FacingSideTables<2>;

  static bool IsEnd(int end) { return end == 0 || end == 1; }
  void ClearAttachedBody();

  CComPtr<Morvhost::IMorvApp> hostApplication;
  CComPtr<Morvhost::IModelDocument> hostModel;
  CComPtr<Morvhost::IBody> hostBody;
  StockBodyManagerInterface* stock = nullptr;  // not owned
  Tables tables;
  size_t distanceQueries = 0;
};

}  // namespace Weldment
