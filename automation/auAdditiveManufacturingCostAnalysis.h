// The settings of a 3D-printed body as a script reads and changes them: the build direction (as an axis
// code, and reversed), the wall thickness, the infill and the structural material cost, besides the
// material and shop-rate members every general-body analysis has.
#pragma once

#include <functional>

#include "GeneralBodyInterface.h"
#include "auGeneralCostAnalysis.h"
#include "auGeneralCostInterfaces.h"

class auAdditiveManufacturingCostAnalysis : public auGeneralCostAnalysis {
 public:
  explicit auAdditiveManufacturingCostAnalysis(const auBodyRef& body);

  // The analysis of a printed body, with one reference.
  static auCostAnalysisInterface* Create(const auBodyRef& body);

  // The axis code of a build direction: 1 for x, 2 for y, 0 for z, -1 for any other (a reversed axis too).
  static long OrientationCode(const mvuVec3d& direction);
  // Whether a build direction runs against one of the axes.
  static bool IsReversed(const mvuVec3d& direction);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostAnalysis3dPrinting)
  AU_DECLARE_DISPATCH_MEMBERS()
  AU_DECLARE_GENERAL_ANALYSIS_SHARED()
  STDMETHOD(get_OrientationPlane)(long* code) override;
  STDMETHOD(put_OrientationPlane)(long code) override;
  STDMETHOD(get_StructuralMaterialCost)(double* cost) override;
  STDMETHOD(put_StructuralMaterialCost)(double cost) override;
  STDMETHOD(get_WallThickness)(double* metres) override;
  STDMETHOD(put_WallThickness)(double metres) override;
  STDMETHOD(get_PercentInfill)(double* percent) override;
  STDMETHOD(put_PercentInfill)(double percent) override;
  STDMETHOD(get_FlipDirection)(VARIANT_BOOL* reversed) override;
  STDMETHOD(put_FlipDirection)(VARIANT_BOOL ignored) override;
  END_INTERFACE_PART(Dispatch)

 protected:
  long GetOrientationPlane();
  void SetOrientationPlane(long code);
  double GetStructuralMaterialCost();
  void SetStructuralMaterialCost(double cost);
  // Metres; a change has the body measure its printed volume again before it is costed.
  double GetWallThickness();
  void SetWallThickness(double metres);
  // Percent over the body's fraction.
  double GetPercentInfill();
  void SetPercentInfill(double percent);
  short GetFlipDirection();
  // Reverses the build direction whatever the value.
  void SetFlipDirection(short ignored);

 private:
  enum class FollowUp { Recalculate, Orientation, PrintedVolume };
  template <class Read>
  auto ReadAdditive(Read read, decltype(read(Weldment::AdditiveData{})) neutral) {
    Weldment::GeneralBodyInterface* body = Body();
    return body ? read(body->GetAdditiveData()) : neutral;
  }
  // Reads the record, lets `change` alter it, stores it whole and makes the follow-up calls.
  void ChangeAdditive(const std::function<void(Weldment::AdditiveData&)>& change, FollowUp followUp);
};
