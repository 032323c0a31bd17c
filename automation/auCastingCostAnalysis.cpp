// The cast body's analysis.
#include "auCastingCostAnalysis.h"

#include "ui/res/ModuleState.h"

using Weldment::MoldedData;

// Lets scripts read and change a cast body's cycle time, mold cost and waste, through the dispatch
// map and through the interface members at the end, which share the same getters and setters. Only
// the cycle time is handled here; the mold cost and waste accessors come from
// auMoldedCostAnalysis, as do ReadMolded and ChangeMolded, which reach the body's molded record.
BEGIN_DISPATCH_MAP(auCastingCostAnalysis, CCmdTarget)
  AU_GENERAL_ANALYSIS_SHARED_DISPATCH(auCastingCostAnalysis)
  DISP_PROPERTY_EX(auCastingCostAnalysis, u"CycleTime", GetCycleTime, SetCycleTime, VT_R8)
  DISP_PROPERTY_EX(auCastingCostAnalysis, u"MoldCost", GetMoldCost, SetMoldCost, VT_R8)
  DISP_PROPERTY_EX(auCastingCostAnalysis, u"PercentWasteMaterial", GetPercentWasteMaterial, SetPercentWasteMaterial, VT_R8)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCastingCostAnalysis, CCmdTarget)
  INTERFACE_PART(auCastingCostAnalysis, __uuidof(ICostAnalysisCasting), Dispatch)
END_INTERFACE_MAP()

namespace {
// The engine body type for castings, which auCommonCostAnalysis pairs with method type 4; the base
// constructor receives it.
constexpr int32_t kCastingBody = 5;
}

auCastingCostAnalysis::auCastingCostAnalysis(const auBodyRef& body) : auMoldedCostAnalysis(body, kCastingBody) {}

auCostAnalysisInterface* auCastingCostAnalysis::Create(const auBodyRef& body) { return new auCastingCostAnalysis(body); }

double auCastingCostAnalysis::GetCycleTime() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Answers 0.0 as the neutral value, so a script cannot tell that case from a stored time of
  // zero.
  return ReadMolded([](const MoldedData& data) { return data.cycleTime; }, 0.0);
}

void auCastingCostAnalysis::SetCycleTime(double hours) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A refused time returns before ChangeMolded, so the stored record stays as it was and the
  // script gets no error: put_CycleTime answers S_FALSE either way.
  if (!au::IsNonNegative(hours)) return;
  ChangeMolded([&](MoldedData& data) {
    data.cycleTime = hours;
    return true;
  });
}

// ---- ICostAnalysisCasting ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auCastingCostAnalysis, Dispatch)
AU_IMPLEMENT_GENERAL_ANALYSIS_SHARED(auCastingCostAnalysis)

// The class's own members answer S_FALSE, a success code with the value written.
#define AU_CASTING_NUMBER(Name)                                         \
  HRESULT auCastingCostAnalysis::XDispatch::get_##Name(double* value) { \
    METHOD_PROLOGUE(auCastingCostAnalysis, Dispatch)                    \
    return au::ValueOut(pThis->Get##Name(), value, S_FALSE);            \
  }                                                                     \
  HRESULT auCastingCostAnalysis::XDispatch::put_##Name(double value) {  \
    METHOD_PROLOGUE(auCastingCostAnalysis, Dispatch)                    \
    pThis->Set##Name(value);                                            \
    return S_FALSE;                                                     \
  }
AU_CASTING_NUMBER(CycleTime)
AU_CASTING_NUMBER(MoldCost)
AU_CASTING_NUMBER(PercentWasteMaterial)
#undef AU_CASTING_NUMBER
