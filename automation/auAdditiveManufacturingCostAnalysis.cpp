// The printed body's analysis.
#include "auAdditiveManufacturingCostAnalysis.h"

#include <cmath>

#include "ui/res/ModuleState.h"

using Weldment::AdditiveData;

// Lets scripts read and change a printed body's build direction, wall, infill and structural
// material cost, through the MFC dispatch map and through the interface members at the end, which
// call the same getters and setters. Reads fetch the body's additive record afresh through
// ReadAdditive; writes go through ChangeAdditive, which stores the record and has the body costed
// again. The plane and the flip are two views of one stored vector, so writing either can change
// what the other reads. Both maps name CCmdTarget as their base, so the shared analysis members
// come in by macro, not by chaining.
BEGIN_DISPATCH_MAP(auAdditiveManufacturingCostAnalysis, CCmdTarget)
  AU_GENERAL_ANALYSIS_SHARED_DISPATCH(auAdditiveManufacturingCostAnalysis)
  DISP_PROPERTY_EX(auAdditiveManufacturingCostAnalysis, u"OrientationPlane", GetOrientationPlane, SetOrientationPlane, VT_I4)
  DISP_PROPERTY_EX(auAdditiveManufacturingCostAnalysis, u"StructuralMaterialCost", GetStructuralMaterialCost,
                   SetStructuralMaterialCost, VT_R8)
  DISP_PROPERTY_EX(auAdditiveManufacturingCostAnalysis, u"WallThickness", GetWallThickness, SetWallThickness, VT_R8)
  DISP_PROPERTY_EX(auAdditiveManufacturingCostAnalysis, u"PercentInfill", GetPercentInfill, SetPercentInfill, VT_R8)
  DISP_PROPERTY_EX(auAdditiveManufacturingCostAnalysis, u"FlipDirection", GetFlipDirection, SetFlipDirection, VT_BOOL)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auAdditiveManufacturingCostAnalysis, CCmdTarget)
  INTERFACE_PART(auAdditiveManufacturingCostAnalysis, __uuidof(ICostAnalysis3dPrinting), Dispatch)
END_INTERFACE_MAP()

namespace {

// The engine body type handed to the base class; auCommonCostAnalysis pairs it with method type 5.
constexpr int32_t kAdditiveBody = 6;
// One tolerance for both readings of the direction, so that an axis read as reversed by one is the
// reversed axis for the other.
constexpr double kAxisTolerance = 1e-8;

// A NaN component fails this comparison, so it matches no axis in either reading.
bool Near(double value, double wanted) { return std::fabs(value - wanted) <= kAxisTolerance; }

// The components of the direction of code 0 (z), 1 (x) or 2 (y).
mvuVec3d DirectionOf(long code) {
  // Code 2 gives (0, 1, 0). A code outside 0 to 2 would give the zero vector, so callers must
  // check the range first.
  return {code == 1 ? 1.0 : 0.0, code == 2 ? 1.0 : 0.0, code == 0 ? 1.0 : 0.0};
}

}  // namespace

auAdditiveManufacturingCostAnalysis::auAdditiveManufacturingCostAnalysis(const auBodyRef& body)
    : auGeneralCostAnalysis(body, kAdditiveBody) {}

auCostAnalysisInterface* auAdditiveManufacturingCostAnalysis::Create(const auBodyRef& body) {
  // An MFC command target starts with a count of one, and that reference passes to the caller.
  return new auAdditiveManufacturingCostAnalysis(body);
}

// (0, 1, 0) gives 2, while (0, -1, 0) and a slanted direction both give -1; IsReversed tells those
// two apart.
long auAdditiveManufacturingCostAnalysis::OrientationCode(const mvuVec3d& direction) {
  if (Near(direction.X(), 1.0)) return 1;
  if (Near(direction.Y(), 1.0)) return 2;
  if (Near(direction.Z(), 1.0)) return 0;
  return -1;
}

bool auAdditiveManufacturingCostAnalysis::IsReversed(const mvuVec3d& direction) {
  return Near(direction.X(), -1.0) || Near(direction.Y(), -1.0) || Near(direction.Z(), -1.0);
}

void auAdditiveManufacturingCostAnalysis::ChangeAdditive(const std::function<void(AdditiveData&)>& change,
                                                         FollowUp followUp) {
  Weldment::GeneralBodyInterface* body = Body();
  if (!body) return;
  // The change works on a copy of the whole record, so the fields it leaves alone go back as they
  // were. The copy must be stored before the follow-up calls, which work from what the body holds.
  AdditiveData data = body->GetAdditiveData();
  change(data);
  body->SetAdditiveData(data);
  // The oriented size and the build-direction mark follow the stored direction; a new wall is measured
  // by the body's update from the model before the costs are worked out.
  if (followUp == FollowUp::Orientation) body->ApplyOrientation();
  if (followUp == FollowUp::PrintedVolume) body->Update(false);
  body->Recalculate(false);
}

long auAdditiveManufacturingCostAnalysis::GetOrientationPlane() {
  // Switches MFC to this library's module state until the method returns, as each entry point
  // called from outside needs.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ReadAdditive([](const AdditiveData& data) { return OrientationCode(data.buildDirection); }, -1L);
}

void auAdditiveManufacturingCostAnalysis::SetOrientationPlane(long code) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The unsigned cast turns a negative code into a huge number, so one comparison rejects both
  // ends. The -1 read from a reversed or slanted direction is thus ignored when written back, and
  // a valid code always stores the positive axis, undoing an earlier flip.
  if (static_cast<unsigned long>(code) > 2) return;
  ChangeAdditive([&](AdditiveData& data) { data.buildDirection = DirectionOf(code); }, FollowUp::Orientation);
}

double auAdditiveManufacturingCostAnalysis::GetStructuralMaterialCost() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ReadAdditive([](const AdditiveData& data) { return data.structuralMaterialCost; }, 0.0);
}

void auAdditiveManufacturingCostAnalysis::SetStructuralMaterialCost(double cost) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsNonNegative(cost)) return;
  ChangeAdditive([&](AdditiveData& data) { data.structuralMaterialCost = cost; }, FollowUp::Recalculate);
}

double auAdditiveManufacturingCostAnalysis::GetWallThickness() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Without a live body the answer is -1.0, which cannot be mistaken for a wall of zero thickness.
  return ReadAdditive([](const AdditiveData& data) { return data.wallThickness; }, -1.0);
}

void auAdditiveManufacturingCostAnalysis::SetWallThickness(double metres) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsNonNegative(metres)) return;
  ChangeAdditive([&](AdditiveData& data) { data.wallThickness = metres; }, FollowUp::PrintedVolume);
}

double auAdditiveManufacturingCostAnalysis::GetPercentInfill() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The record holds a fraction: 0.25 reads as 25. The neutral value skips the lambda, so it is
  // given already scaled, -1 times 100.
  return ReadAdditive([](const AdditiveData& data) { return data.infillFraction * 100.0; }, -100.0);
}

void auAdditiveManufacturingCostAnalysis::SetPercentInfill(double percent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsPercent(percent)) return;
  ChangeAdditive([&](AdditiveData& data) { data.infillFraction = percent / 100.0; }, FollowUp::Recalculate);
}

short auAdditiveManufacturingCostAnalysis::GetFlipDirection() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A slanted direction reads as not reversed, since only a component of -1 counts.
  return ReadAdditive([](const AdditiveData& data) { return au::BoolOf(IsReversed(data.buildDirection)); },
                      static_cast<VARIANT_BOOL>(VARIANT_FALSE));
}

// Each write toggles: from (0, 0, 1) the first gives (0, 0, -1), so the plane reads -1 and the
// flip true, and a second write of the same value restores both.
void auAdditiveManufacturingCostAnalysis::SetFlipDirection(short) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ChangeAdditive(
      [](AdditiveData& data) {
        const mvuVec3d& d = data.buildDirection;
        data.buildDirection = mvuVec3d(-d.X(), -d.Y(), -d.Z());
      },
      FollowUp::Orientation);
}

// ---- ICostAnalysis3dPrinting ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auAdditiveManufacturingCostAnalysis, Dispatch)
AU_IMPLEMENT_GENERAL_ANALYSIS_SHARED(auAdditiveManufacturingCostAnalysis)

// The class's numbers answer S_FALSE, a success code with the value written; the flip answers S_OK.
#define AU_ADDITIVE_MEMBER(Name, Type, Result)                                      \
  HRESULT auAdditiveManufacturingCostAnalysis::XDispatch::get_##Name(Type* value) { \
    METHOD_PROLOGUE(auAdditiveManufacturingCostAnalysis, Dispatch)                  \
    return au::ValueOut<Type>(pThis->Get##Name(), value, Result);                   \
  }                                                                                 \
  HRESULT auAdditiveManufacturingCostAnalysis::XDispatch::put_##Name(Type value) {  \
    METHOD_PROLOGUE(auAdditiveManufacturingCostAnalysis, Dispatch)                  \
    pThis->Set##Name(value);                                                        \
    return Result;                                                                  \
  }
AU_ADDITIVE_MEMBER(OrientationPlane, long, S_FALSE)
AU_ADDITIVE_MEMBER(StructuralMaterialCost, double, S_FALSE)
AU_ADDITIVE_MEMBER(WallThickness, double, S_FALSE)
AU_ADDITIVE_MEMBER(PercentInfill, double, S_FALSE)
AU_ADDITIVE_MEMBER(FlipDirection, VARIANT_BOOL, S_OK)
#undef AU_ADDITIVE_MEMBER
