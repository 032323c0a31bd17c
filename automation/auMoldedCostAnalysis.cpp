// The molded-body record as cast and plastic analyses read and change it.
#include "auMoldedCostAnalysis.h"

#include "ui/res/ModuleState.h"

using Weldment::MoldedData;

// The change works on a copy of the record, so a refusal leaves the body untouched even if some
// fields were already altered.
void auMoldedCostAnalysis::ChangeMolded(const std::function<bool(MoldedData&)>& change) {
  Weldment::GeneralBodyInterface* body = Body();
  if (!body) return;
  MoldedData data = body->GetMoldedData();
  if (!change(data)) return;
  // The record must be stored before the recalculation, which would otherwise work from the old
  // values.
  body->SetMoldedData(data);
  body->Recalculate(false);
}

double auMoldedCostAnalysis::GetMoldCost() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ReadMolded([](const MoldedData& data) { return data.moldCost; }, 0.0);
}

void auMoldedCostAnalysis::SetMoldCost(double cost) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A refused cost returns before the body is touched, so it triggers no recalculation.
  if (!au::IsNonNegative(cost)) return;
  ChangeMolded([&](MoldedData& data) {
    data.moldCost = cost;
    return true;
  });
}

double auMoldedCostAnalysis::GetPercentWasteMaterial() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ReadMolded([](const MoldedData& data) { return data.wasteFraction * 100.0; }, 0.0);
}

void auMoldedCostAnalysis::SetPercentWasteMaterial(double percent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsPercent(percent)) return;
  ChangeMolded([&](MoldedData& data) {
    // Stored as a fraction: 12.5 percent becomes 0.125, which GetPercentWasteMaterial multiplies
    // back to 12.5.
    data.wasteFraction = percent / 100.0;
    return true;
  });
}
