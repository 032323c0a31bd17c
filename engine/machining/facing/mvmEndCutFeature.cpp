// End cut: measures, feed factor, time and cost, user overrides, record and registration.
#include "mvmEndCutFeature.h"

#include <cmath>
#include <memory>

#include "FormulaText.h"
#include "MachiningFeatureFactories.h"
#include "MachiningHelpers.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmCutMachineInfo.h"
#include "mvmEndCutOperationCostInfo.h"
#include "mvmFacingBodyInterface.h"
#include "mvmGeometricWrapper.h"
#include "mvmStockMaterial.h"
#include "mvmTemplateInfo.h"

namespace Weldment {

namespace {

// From this archive version on, the record ends with the included and stock-side flags.
constexpr int kEndCutFlagsSinceVersion = 14;

// The factory is given this function, CloneEndCut and DestroyEndCut as a set: what the first two
// allocate with new, DestroyEndCut deletes.
mvmEndCutFeatureInterface* CreateEndCut(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  return new mvmEndCutFeature(body, wrapper, id);
}

// A source of another class gives null, which the caller has to expect. The id argument is
// ignored.
mvmEndCutFeatureInterface* CloneEndCut(mvmEndCutFeatureInterface* source, MachiningBodyInterface* body,
                                       mvmGeometricWrapper* wrapper, long) {
  auto* endCut = dynamic_cast<mvmEndCutFeature*>(source);
  return endCut ? new mvmEndCutFeature(*endCut, body, wrapper) : nullptr;
}

void DestroyEndCut(mvmEndCutFeatureInterface* endCut) { delete endCut; }

// Registers the end cut while this file's statics are initialised, before a body asks the factory
// for one.
const bool kEndCutRegistered = mvmEndCutFeature::Register();

// Upper bound of each thickness band (metres, the shop's inch fractions) and its factor.
struct EndCutFeedBand {
  // Inclusive: a thickness of exactly 0.00635 still gets 0.047.
  double upTo;
  double factor;
};
// Keep the bounds ascending, because FeedFactorOf takes the first band that fits.
constexpr EndCutFeedBand kEndCutFeedBands[] = {
    {0.00635, 0.047}, {0.0111125, 0.039}, {0.0142875, 0.031}, {0.022225, 0.025}, {0.04445, 0.02}, {0.092075, 0.014},
};
// Applies above the last bound, 0.092075.
constexpr double kEndCutThickestFactor = 0.01;

}  // namespace

// The function-local static makes repeated calls register once and return the first answer.
bool mvmEndCutFeature::Register() {
  static const bool registered = mvmEndCutFeatureFactory::Instance().Register(
      mvmFeatureTypeEnum::EndCut, &CreateEndCut, &DestroyEndCut, &CloneEndCut);
  return registered;
}

mvmEndCutFeature::mvmEndCutFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id)
    : mvmEndCutFeatureBase(wrapper, id), body(owner) {
  (void)kEndCutRegistered;
}

// Results, overrides and flags come from the source, while the body and the wrapper are the new
// owner's, so a clone's later lookups go to its own body.
mvmEndCutFeature::mvmEndCutFeature(const mvmEndCutFeature& source, MachiningBodyInterface* owner,
                                   mvmGeometricWrapper* wrapper)
    : mvmEndCutFeatureBase(source, wrapper),
      body(owner),
      cutName(source.cutName),
      formulaText(source.formulaText),
      machineName(source.machineName),
      machineId(source.machineId),
      preferredMachineId(source.preferredMachineId),
      cost(source.cost),
      costOverride(source.costOverride),
      cutLength(source.cutLength),
      cutArea(source.cutArea),
      feedFactor(source.feedFactor),
      time(source.time),
      timeOverride(source.timeOverride),
      direction(source.direction),
      costMissing(source.costMissing),
      included(source.included),
      stockSideCut(source.stockSideCut) {
  // Setups are raw pointers that the destructor destroys, so they are left to CopySetups and not
  // copied as pointers in the list above.
  CopySetups(*this, source);
}

mvmEndCutFeature::~mvmEndCutFeature() { DestroySetups(); }

// An override of -1 means none. An override of 0 is a real user cost and gives 0 rather than the
// calculated cost.
double mvmEndCutFeature::GetCost() const {
  if (!included) return 0.0;
  return costOverride > -1.0 ? costOverride : cost;
}

double mvmEndCutFeature::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : setups) total += setup->GetTime();
  return total;
}

// A recognised cut that is excluded still holds its setups, so the list is emptied here to keep
// them out of the caller's sums.
void mvmEndCutFeature::GetSetups(std::list<mvcSetupCostInterface*>& out) const {
  if (included)
    mvmEndCutSetups::GetSetups(out);
  else
    out.clear();
}

// A cut the user priced at exactly 0 needs no machine. Otherwise the preferred machine goes before
// the one found by the last run, and an id of 0 means none.
void mvmEndCutFeature::GetSetupMachineIds(std::vector<int32_t>& ids) const {
  ids.clear();
  if (!included || costOverride == 0.0) return;
  if (preferredMachineId != 0)
    ids.push_back(preferredMachineId);
  else if (machineId != 0)
    ids.push_back(machineId);
}

// Read mirrors this order. The formula text and the feed factor are not stored; Recalculate works
// them out again.
mvuStreamWriter& mvmEndCutFeature::Write(mvuStreamWriter& writer) {
  mvmEndCutFeatureBase::Write(writer);
  WriteSetups(writer);
  writer << cutName << machineId << preferredMachineId;
  writer << cost << costOverride << time << timeOverride << cutArea << cutLength;
  direction.Write(writer);
  writer << included << stockSideCut;
  return writer;
}

mvuStreamReader& mvmEndCutFeature::Read(mvuStreamReader& reader) {
  mvmEndCutFeatureBase::Read(reader);
  ReadSetups(reader, *this);
  reader >> cutName >> machineId >> preferredMachineId;
  reader >> cost >> costOverride >> time >> timeOverride >> cutArea >> cutLength;
  direction.Read(reader);
  // A record of version 13 ends after the direction; reading on would take bytes of whatever
  // follows, so the flags keep the values they had.
  if (reader.GetVersion() >= kEndCutFlagsSinceVersion) reader >> included >> stockSideCut;
  return reader;
}

void mvmEndCutFeature::SetIncluded(bool value) {
  included = value;
  // A recognised cut keeps its setups while excluded; a stock side goes back to its facing feature.
  if (!value && stockSideCut) ClearSetups();
}

// A stock side gets its measures and faces from the body, a recognised cut gets its measures from
// the host feature. A failed measure does not fail the rebind: the answer is still true and the
// stored measures stay.
bool mvmEndCutFeature::RebindHostFeature() {
  double length = 0.0;
  double area = 0.0;
  if (stockSideCut) {
    sideFaces.clear();
    // If the body cannot supply measures, -1 fails the test below and the old ones are kept.
    length = -1.0;
    area = -1.0;
    if (auto* services = dynamic_cast<mvmEndCutBodyInterface*>(body))
      services->GetSideMeasures(featureId, length, area, sideFaces);
  } else {
    if (!mvmEndCutFeatureBase::RebindHostFeature()) return false;
    if (!hostFeature) return false;
    if (FAILED(hostFeature->GetCutLength(&length))) length = 0.0;
    if (FAILED(hostFeature->GetCutArea(&area))) area = 0.0;
  }
  // Both values are replaced together or not at all, since the thickness is their quotient: a
  // length of 0.4 with an area of 0 changes neither.
  if (length > 0.0 && area > 0.0) {
    cutLength = length;
    cutArea = area;
  }
  return true;
}

double mvmEndCutFeature::FeedFactorOf(double area, double length) {
  // A stored record may hold an area without a length: no thickness, no factor (never a division by 0).
  if (!(area > 0.0) || !(length > 0.0)) return 0.0;
  // An area of 0.001 over a length of 0.1 gives 0.01: above 0.00635 but within 0.0111125, so the
  // factor is 0.039.
  const double thickness = area / length;
  for (const EndCutFeedBand& band : kEndCutFeedBands)
    if (thickness <= band.upTo) return band.factor;
  return kEndCutThickestFactor;
}

// Gives 0 when there is no body or no stock material.
int32_t mvmEndCutFeature::MaterialId() const {
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  return material ? material->GetMaterialId() : 0;
}

// Goes from machine to speed, time, cost and setups, in that order. An excluded stock side returns
// before anything is reset and keeps its last values, though GetCost reports 0 for it. An excluded
// recognised cut is still calculated.
void mvmEndCutFeature::Recalculate() {
  if (!included && stockSideCut) return;
  cost = 0.0;
  formulaText.Empty();
  costMissing = true;
  const std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  const int32_t materialId = MaterialId();

  // The template's default machine is the starting point, and the preferred one replaces it below
  // if it has a row for this material.
  int32_t machine = machiningTemplate ? machiningTemplate->GetEndCutDefaultMachineId() : 0;
  if (preferredMachineId != 0 && machiningTemplate) {
    // A preferred machine without a row for the material stays chosen but is passed over for this run.
    if (std::unique_ptr<mvmEndCutOperationCostInfo> preferred =
            machiningTemplate->GetEndCutOperationCost(preferredMachineId, materialId))
      machine = preferred->id_machine;
  }
  std::unique_ptr<mvmEndCutOperationCostInfo> row;
  if (machine != 0 && machiningTemplate) {
    row = machiningTemplate->GetEndCutOperationCost(machine, materialId);
    if (row) machineId = row->id_machine;
  }
  // Without a row the speed is 0, so a time entered by the user is then the one source of minutes.
  const double speed = row ? row->surface_speed : 0.0;
  machine = row ? row->id_machine : 0;
  feedFactor = ComputeFeedFactor();

  double minutes = 0.0;
  // A user time of 0 counts as entered; a negative value means none.
  if (timeOverride >= 0.0)
    minutes = timeOverride;
  else if (feedFactor * speed > 0.0)
    minutes = cutLength / (feedFactor * speed);

  const double shopRate = body ? body->GetShopRate() : 0.0;
  const bool shopRateApplied = body && body->IsShopRateApplied();
  double machineRate = 0.0;
  double laborRate = 0.0;
  if (minutes > 0.0) {
    if (std::unique_ptr<mvmCutMachineInfo> record =
            machiningTemplate ? machiningTemplate->GetEndCutMachine(machine) : nullptr) {
      machineName = record->name;
      machineRate = record->machine_cost;
      laborRate = record->labor_cost;
    }
    // The shop rate replaces the sum of machine and labor rate; it is not added to it.
    const double rate = shopRateApplied ? shopRate : machineRate + laborRate;
    time = minutes;
    if (rate > 0.0) {
      // Rates are per hour and the time is in minutes: 3 minutes at 60 an hour cost 3. With a rate
      // of 0 the cost stays missing instead of being reported as 0.
      cost = rate * minutes / 60.0;
      costMissing = false;
    }
  } else if (!row) {
    machineName.Empty();
  }
  // Applied last so that the user's cost wins over the calculated one. It also settles the missing
  // flag, even if no row or rate was found.
  if (IsCostOverridden()) {
    cost = costOverride;
    costMissing = false;
  }

  const std::shared_ptr<const mvmTemplateInfo> info =
      machiningTemplate ? mvmCostingRun::TemplateInfo(machiningTemplate) : nullptr;
  // An overridden cost did not come from time and rates, and a protected template copy does not
  // have its rates written out: both show just the amount.
  if (!IsCostOverridden() && !(info && info->protected_copy))
    FormatTimeCostFormula(formulaText, cost, minutes, machineRate, laborRate, shopRate, shopRateApplied);
  else
    FormatCurrency(formulaText, cost);

  // Setups go with a cut that costs something; a user cost of 0 removes them as well.
  if (cost > 0.0) {
    RecalculateSetups(*this);
  } else {
    ClearSetups();
  }
}

// Takes the preferred machine, or else the one the last run found. If the template, the row or the
// machine record is missing, the answer is false and the rate is left untouched.
bool mvmEndCutFeature::DerivationRate(double& rate) const {
  const std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (!machiningTemplate) return false;
  const int32_t machine = preferredMachineId != 0 ? preferredMachineId : machineId;
  std::unique_ptr<mvmEndCutOperationCostInfo> row = machiningTemplate->GetEndCutOperationCost(machine, MaterialId());
  if (!row) return false;
  std::unique_ptr<mvmCutMachineInfo> record = machiningTemplate->GetEndCutMachine(row->id_machine);
  if (!record) return false;
  rate = record->machine_cost + record->labor_cost;
  return true;
}

// GetCost follows the new override at once for an included cut, whereas the cost field, the
// formula text and the setups wait for the next Recalculate.
void mvmEndCutFeature::SetCost(double value) {
  costOverride = value;
  DeriveTimeFromUserCost(value, timeOverride, [this](double& rate) { return DerivationRate(rate); });
}

void mvmEndCutFeature::SetTime(double value) {
  // An excluded cut ignores a user time.
  if (!included) return;
  timeOverride = value;
  DeriveCostFromUserTime(value, costOverride, [this](double& rate) { return DerivationRate(rate); });
}

// The flags say what to keep: 2 keeps the user cost, 4 the user time, 6 both and 0 neither. The
// preferred machine stays in each case. The measures are cleared too, so RebindHostFeature has to
// supply them again before Recalculate can work out a time.
void mvmEndCutFeature::ResetOverrides(int32_t flags) {
  formulaText.Empty();
  machineId = 0;
  cost = 0.0;
  time = 0.0;
  cutLength = 0.0;
  cutArea = 0.0;
  feedFactor = 0.0;
  if (!(flags & 2)) costOverride = -1.0;
  if (!(flags & 4)) timeOverride = -1.0;
  machineName.Empty();
}

void mvmEndCutFeature::SelectInHost() {
  auto* services = dynamic_cast<mvmFacingBodyInterface*>(body);
  if (!services) return;
  // The host's end-cut feature hands out no faces: only a stock side has faces to select.
  if (!stockSideCut) return;
  // Borrowed pointers: sideFaces holds the references while the call runs.
  std::vector<IDispatch*> faces;
  for (const CComPtr<IDispatch>& face : sideFaces) faces.push_back(face);
  services->SelectFaces(faces, false);
}

}  // namespace Weldment
