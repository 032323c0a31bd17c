// The facing analysis of block and plate stock. For each of the six sides of the stock it finds the planar
// part faces that lie exactly one stock allowance inside the matching stock face, prices the slab of stock
// to remove there and can build that slab as a temporary host box. Results are kept per host body; the
// result before the last one tells the facing features which sides became faceable.
#pragma once

#include <cstddef>
#include <functional>

#include "FacingManagerInterface.h"
#include "FacingSideTables.h"
#include "mvuVec3d.h"

namespace Weldment {

class mvmFacingManager : public FacingManagerInterface {
 public:
  // Where the slab boxes get their modeller; by default the project's host application.
  using ApplicationSource = std::function<CComPtr<Morvhost::IMorvApp>()>;

  mvmFacingManager();
  explicit mvmFacingManager(ApplicationSource application);
  ~mvmFacingManager() override;
  mvmFacingManager(const mvmFacingManager&) = delete;
  mvmFacingManager& operator=(const mvmFacingManager&) = delete;

  // The analysis attaches itself in Analyze.
  void Attach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>&) override {}
  void Reattach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>&) override {}
  void Clear() override {}

  bool Analyze(Morvhost::IModelDocument* model, Morvhost::IBody* body, StockBodyManagerInterface* stock) override;
  bool GetSideFaces(StockBodySideEnum side, FacingFaceList& faces, double& volume) override;
  bool GetSideFaceList(StockBodySideEnum side, FacingFaceList& faces) override;
  bool GetNewSideFaces(StockBodySideEnum side, FacingFaceList& faces, double& volume) override;
  double GetRemainingVolume(StockBodySideEnum side, double depth) override;
  void ForgetPrevious() override;
  bool HasUnfaceableSide() override { return unfaceableSide; }
  Morvhost::IBody* CreateSideBody(CComPtr<Morvhost::IBody>& out, StockBodySideEnum side) override;
  void ForgetStock(StockBodyManagerInterface* stock) override;
  void ForgetBody(Morvhost::IBody* body) override;

  // The slab volume of side k at allowance a, with the part box size and the allowances of the stock.
  static double SlabVolume(int side, double allowance, const mvuVec3d& size, const mvuVec3d& minus,
                           const mvuVec3d& plus);
  // Host distance queries the last analysis made.
  size_t GetDistanceQueryCount() const { return distanceQueries; }
  // Host bodies with tables.
  size_t GetBodyCount() const { return tables.BodyCount(); }

 private:
  using Tables = FacingSideTables<6>;

  static bool IsSide(int side) { return side >= 0 && side <= 5; }
  // The allowance of the side: Px, Mx, Py, My, Pz, Mz for sides 0 to 5.
  static double SideAllowance(int side, const mvuVec3d& minus, const mvuVec3d& plus);
  void ComputeSideVolumes(Tables::Entry& entry);
  // A temporary box body over the span; null when an extent is below 1e-6 or the host builds nothing.
  CComPtr<Morvhost::IBody> CreateSlabBox(double x1, double x2, double y1, double y2, double z1, double z2);

  bool unfaceableSide = false;
  CComPtr<Morvhost::IModelDocument> hostModel;
  CComPtr<Morvhost::IPartDocument> partDocument;
  CComPtr<Morvhost::IBody> hostBody;
  StockBodyManagerInterface* stock = nullptr;  // not owned
  Tables tables;
  ApplicationSource applicationSource;
  size_t distanceQueries = 0;
};

}  // namespace Weldment
