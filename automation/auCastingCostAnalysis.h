// The settings of a cast body as a script reads and changes them: cycle time, mold cost and waste, besides
// the material and shop-rate members every general-body analysis has.
#pragma once

#include "auGeneralCostInterfaces.h"
#include "auMoldedCostAnalysis.h"

class auCastingCostAnalysis : public auMoldedCostAnalysis {
 public:
  explicit auCastingCostAnalysis(const auBodyRef& body);

  // The analysis of a cast body, with one reference.
  static auCostAnalysisInterface* Create(const auBodyRef& body);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostAnalysisCasting)
  AU_DECLARE_DISPATCH_MEMBERS()
  AU_DECLARE_GENERAL_ANALYSIS_SHARED()
  STDMETHOD(get_CycleTime)(double* hours) override;
  STDMETHOD(put_CycleTime)(double hours) override;
  STDMETHOD(get_MoldCost)(double* cost) override;
  STDMETHOD(put_MoldCost)(double cost) override;
  STDMETHOD(get_PercentWasteMaterial)(double* percent) override;
  STDMETHOD(put_PercentWasteMaterial)(double percent) override;
  END_INTERFACE_PART(Dispatch)

 protected:
  // Hours, whatever the calculation method.
  double GetCycleTime();
  void SetCycleTime(double hours);
};
