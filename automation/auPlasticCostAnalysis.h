// The settings of a plastic (injection molded) body as a script reads and changes them: runner system,
// how the cycle time is found, the wall thickness or the cycle time that method needs, mold cost and
// waste, besides the material and shop-rate members every general-body analysis has.
#pragma once

#include "auGeneralCostInterfaces.h"
#include "auMoldedCostAnalysis.h"

class auPlasticCostAnalysis : public auMoldedCostAnalysis {
 public:
  explicit auPlasticCostAnalysis(const auBodyRef& body);

  // The analysis of a plastic body, with one reference.
  static auCostAnalysisInterface* Create(const auBodyRef& body);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostAnalysisPlastic)
  AU_DECLARE_DISPATCH_MEMBERS()
  AU_DECLARE_GENERAL_ANALYSIS_SHARED()
  STDMETHOD(get_RunnerSystem)(long* code) override;
  STDMETHOD(put_RunnerSystem)(long code) override;
  STDMETHOD(get_CalculationMethod)(long* method) override;
  STDMETHOD(put_CalculationMethod)(long method) override;
  STDMETHOD(get_MaxWallThickness)(double* metres) override;
  STDMETHOD(put_MaxWallThickness)(double metres) override;
  STDMETHOD(get_CycleTime)(double* hours) override;
  STDMETHOD(put_CycleTime)(double hours) override;
  STDMETHOD(get_MoldCost)(double* cost) override;
  STDMETHOD(put_MoldCost)(double cost) override;
  STDMETHOD(get_PercentWasteMaterial)(double* percent) override;
  STDMETHOD(put_PercentWasteMaterial)(double percent) override;
  END_INTERFACE_PART(Dispatch)

 protected:
  // 0 hot runner (the engine's 1), 1 cold runner (2), -1 any other or no body.
  long GetRunnerSystem();
  void SetRunnerSystem(long code);
  // 0: the cycle time follows from the maximum wall thickness; 1: the cycle time is given.
  long GetCalculationMethod();
  void SetCalculationMethod(long method);
  // Metres, read and written only under calculation method 0.
  double GetMaxWallThickness();
  void SetMaxWallThickness(double metres);
  // Hours, read and written only under calculation method 1.
  double GetCycleTime();
  void SetCycleTime(double hours);
};
