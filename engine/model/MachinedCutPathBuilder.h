// The cut path of a machined body cut from plate: the outline of the body's host solid seen along the
// plate normal, laid onto the plate plane as a trimmed sheet whose face loops are the paths a cutting
// machine follows, outer loops first. One per part document; the machined bodies use it one at a time.
#pragma once

#include <list>
#include <vector>

#include "MorvaneDataManager.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class BodyInterface;

class MachinedCutPathBuilder final : public MorvaneDataManager {
 public:
  using Loop = std::vector<CComPtr<Morvhost::IEdge>>;

  MachinedCutPathBuilder() = default;
  ~MachinedCutPathBuilder() = default;
  MachinedCutPathBuilder(const MachinedCutPathBuilder&) = delete;
  MachinedCutPathBuilder& operator=(const MachinedCutPathBuilder&) = delete;

  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Clear() override;

  // Recomputes the loops of `ownerBody` on the plane of `plateFace`; the loops are new afterwards even
  // when nothing could be built, so a consumer never takes an old result for this build.
  void BuildCutPaths(CComPtr<Morvhost::IFace2> plateFace);
  // Appends each entity's curve laid onto the plate plane along the plate normal.
  void ProjectEdges(const std::vector<CComPtr<IDispatch>>& entities, std::vector<CComPtr<Morvhost::ICurve>>& curves);

  // A thousandth of the plate face's measure, kept between 0.00001 and 0.001.
  static double OutlineTolerance(double faceMeasure);

  // Read and cleared by the consuming body.
  std::list<Loop> cutLoops;
  bool hasNewLoops = false;
  // Set by the body before each build.
  BodyInterface* ownerBody = nullptr;

 private:
  // One outline, projection and sheet attempt; true when it made a sheet.
  bool TryBuildSheet(const CComVariant& bodies, const double* normal, double tolerance);
  void CollectSheetLoops();

  CComPtr<Morvhost::IModelDocument> m_model;
  CComPtr<Morvhost::IMathUtility> m_math;
  CComPtr<Morvhost::IModeller> m_modeler;
  CComPtr<Morvhost::IMeasure> m_measure;
  CComPtr<Morvhost::IBody> m_sheetBody;
  CComPtr<Morvhost::ISurface> m_planeSurface;
  CComPtr<Morvhost::IMathVector> m_direction;
};

}  // namespace Weldment
