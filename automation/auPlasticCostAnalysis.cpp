// The plastic body's analysis.
#include "auPlasticCostAnalysis.h"

#include "ui/res/ModuleState.h"

using Weldment::MoldedData;

// Gives scripts the runner system, cycle-time method, wall thickness, cycle time, mold cost and
// waste of one plastic body. Late-bound calls come in through the dispatch map and vtable calls
// through XDispatch, and both end in the same Get and Set members. The members defined here hand a
// small function to ReadMolded or ChangeMolded, which apply it to the body's MoldedData; those for
// mold cost and waste are inherited. The calculation method decides whether the wall thickness or
// the cycle time is in force, so a script has to set it before either of them.
BEGIN_DISPATCH_MAP(auPlasticCostAnalysis, CCmdTarget)
  AU_GENERAL_ANALYSIS_SHARED_DISPATCH(auPlasticCostAnalysis)
  DISP_PROPERTY_EX(auPlasticCostAnalysis, u"RunnerSystem", GetRunnerSystem, SetRunnerSystem, VT_I4)
  DISP_PROPERTY_EX(auPlasticCostAnalysis, u"CalculationMethod", GetCalculationMethod, SetCalculationMethod, VT_I4)
  DISP_PROPERTY_EX(auPlasticCostAnalysis, u"MaxWallThickness", GetMaxWallThickness, SetMaxWallThickness, VT_R8)
  DISP_PROPERTY_EX(auPlasticCostAnalysis, u"CycleTime", GetCycleTime, SetCycleTime, VT_R8)
  DISP_PROPERTY_EX(auPlasticCostAnalysis, u"MoldCost", GetMoldCost, SetMoldCost, VT_R8)
  DISP_PROPERTY_EX(auPlasticCostAnalysis, u"PercentWasteMaterial", GetPercentWasteMaterial, SetPercentWasteMaterial, VT_R8)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auPlasticCostAnalysis, CCmdTarget)
  INTERFACE_PART(auPlasticCostAnalysis, __uuidof(ICostAnalysisPlastic), Dispatch)
END_INTERFACE_MAP()

namespace {

// The body kind handed to the molded base class, which is shared with other kinds of body.
constexpr int32_t kPlasticBody = 4;
// The engine's runner systems (the mold styles of the template's plastic stock rows).
constexpr int32_t kHotRunner = 1;
constexpr int32_t kColdRunner = 2;
// These two codes are the same for scripts and in MoldedData, so the method is stored and returned
// unmapped, unlike the runner system.
constexpr int32_t kWallThicknessMethod = 0;
constexpr int32_t kGivenCycleMethod = 1;

// 0 or 1, tested unsigned so that negative codes fail.
bool IsBinaryCode(long value) { return static_cast<unsigned long>(value) <= 1; }

}  // namespace

auPlasticCostAnalysis::auPlasticCostAnalysis(const auBodyRef& body) : auMoldedCostAnalysis(body, kPlasticBody) {}

auCostAnalysisInterface* auPlasticCostAnalysis::Create(const auBodyRef& body) { return new auPlasticCostAnalysis(body); }

long auPlasticCostAnalysis::GetRunnerSystem() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ReadMolded(
      [](const MoldedData& data) -> long {
        // Scripts count from 0 and the engine from 1: a stored 1 reads as 0, a stored 2 as 1, and
        // anything else as -1.
        return data.runnerSystem == kHotRunner ? 0 : data.runnerSystem == kColdRunner ? 1 : -1;
      },
      -1);
}

void auPlasticCostAnalysis::SetRunnerSystem(long code) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Checked before the mapping below, which would otherwise turn any nonzero code, such as 7 or
  // -1, into a cold runner.
  if (!IsBinaryCode(code)) return;
  ChangeMolded([&](MoldedData& data) {
    data.runnerSystem = code == 0 ? kHotRunner : kColdRunner;
    return true;
  });
}

long auPlasticCostAnalysis::GetCalculationMethod() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ReadMolded([](const MoldedData& data) -> long { return data.calculationMethod; }, -1);
}

void auPlasticCostAnalysis::SetCalculationMethod(long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Without this check a code such as 2 would be stored, and then neither the wall thickness nor
  // the cycle time could be read or set.
  if (!IsBinaryCode(method)) return;
  ChangeMolded([&](MoldedData& data) {
    data.calculationMethod = static_cast<int32_t>(method);
    return true;
  });
}

double auPlasticCostAnalysis::GetMaxWallThickness() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Under the other method this reads 0.0 even if a thickness is still stored, so 0.0 does not
  // prove that the stored value is zero.
  return ReadMolded(
      [](const MoldedData& data) { return data.calculationMethod == kWallThicknessMethod ? data.wallThickness : 0.0; },
      0.0);
}

void auPlasticCostAnalysis::SetMaxWallThickness(double metres) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsNonNegative(metres)) return;
  ChangeMolded([&](MoldedData& data) {
    // The method is tested inside the change, on the same record that would be written; returning
    // false leaves that record as it was.
    if (data.calculationMethod != kWallThicknessMethod) return false;
    data.wallThickness = metres;
    return true;
  });
}

double auPlasticCostAnalysis::GetCycleTime() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ReadMolded(
      [](const MoldedData& data) { return data.calculationMethod == kGivenCycleMethod ? data.cycleTime : 0.0; }, 0.0);
}

void auPlasticCostAnalysis::SetCycleTime(double hours) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsNonNegative(hours)) return;
  ChangeMolded([&](MoldedData& data) {
    // The mirror of SetMaxWallThickness: under method 0 the given hours are dropped and the stored
    // cycle time stays.
    if (data.calculationMethod != kGivenCycleMethod) return false;
    data.cycleTime = hours;
    return true;
  });
}

// ---- ICostAnalysisPlastic ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auPlasticCostAnalysis, Dispatch)
AU_IMPLEMENT_GENERAL_ANALYSIS_SHARED(auPlasticCostAnalysis)

// The class's own members answer S_FALSE, a success code with the value written.
#define AU_PLASTIC_MEMBER(Name, Type)                                 \
  HRESULT auPlasticCostAnalysis::XDispatch::get_##Name(Type* value) { \
    METHOD_PROLOGUE(auPlasticCostAnalysis, Dispatch)                  \
    return au::ValueOut<Type>(pThis->Get##Name(), value, S_FALSE);    \
  }                                                                   \
  HRESULT auPlasticCostAnalysis::XDispatch::put_##Name(Type value) {  \
    METHOD_PROLOGUE(auPlasticCostAnalysis, Dispatch)                  \
    pThis->Set##Name(value);                                          \
    return S_FALSE;                                                   \
  }
AU_PLASTIC_MEMBER(RunnerSystem, long)
AU_PLASTIC_MEMBER(CalculationMethod, long)
AU_PLASTIC_MEMBER(MaxWallThickness, double)
AU_PLASTIC_MEMBER(CycleTime, double)
AU_PLASTIC_MEMBER(MoldCost, double)
AU_PLASTIC_MEMBER(PercentWasteMaterial, double)
#undef AU_PLASTIC_MEMBER
