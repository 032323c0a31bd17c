// The shared part of end profiles and grooves: passes by level and by row id, the volume split, the
// recalculation, setups, removal bodies and the pass records.
#include "mvmTurnedFeature.h"

#include <algorithm>

#include "CostingOptionsInterface.h"
#include "EndProfileRules.h"
#include "FormulaText.h"
#include "HostModelCalls.h"
#include "MachiningBodyInterface.h"
#include "MachiningHostCalls.h"
#include "MachiningTemplateInterface.h"
#include "RecognitionCalls.h"
#include "mvmCostingRun.h"
#include "mvmGeometricWrapper.h"
#include "mvmStockMaterial.h"
#include "mvuUnitConversion.h"

namespace Weldment {

using MVInternalLib::IMachiningTurningFeature;

namespace {

// Length codes of the converters: 0 millimetre, 2 metre, 3 inch. Options units: 0 inch, 1 millimetre.
double TurnedOptionsLengthInMetres(const CostingOptionsInterface& options, double value) {
  // Any other unit system passes the value through unconverted, so it is taken as metres already.
  // An offset of 0.5 becomes 0.0127 under system 0 and 0.0005 under system 1.
  if (options.GetUnitSystem() == 0) return mvuConvertLength(3, 2, value);
  if (options.GetUnitSystem() == 1) return mvuConvertLength(0, 2, value);
  return value;
}

}  // namespace

// These two macros stand for the template header and the qualified class name that each
// out-of-class member definition needs. They are undefined after the last definition.
#define MVM_TURNED_TEMPLATE template <class OwnIf, class Operation, class SetupFactory>
#define MVM_TURNED mvmTurnedFeature<OwnIf, Operation, SetupFactory>

// The standard passes receive levels 1, 2 and 3, the same numbers StandardOperation maps back to
// them. The owner pointer they get refers to a feature still under construction, so nothing may
// call its virtual methods through it at this point.
MVM_TURNED_TEMPLATE
MVM_TURNED::mvmTurnedFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id,
                             int32_t featureTool, int32_t operationTool)
    : FeatureBase(wrapper, id),
      body(owner),
      toolType(featureTool),
      roughing(static_cast<OwnIf*>(this), operationTool, 1),
      semiFinishing(static_cast<OwnIf*>(this), operationTool, 2),
      finishing(static_cast<OwnIf*>(this), operationTool, 3) {}

MVM_TURNED_TEMPLATE
MVM_TURNED::mvmTurnedFeature(const mvmTurnedFeature& source, MachiningBodyInterface* owner,
                             mvmGeometricWrapper* wrapper)
    : FeatureBase(source, wrapper),
      removedVolume(source.removedVolume),
      cost(source.cost),
      time(source.time),
      body(owner),
      finishingLevel(source.finishingLevel),
      toolType(source.toolType),
      roughing(source.roughing),
      semiFinishing(source.semiFinishing),
      finishing(source.finishing),
      additionalOperations(source.additionalOperations),
      hostTurningType(source.hostTurningType),
      removalBody(source.removalBody),
      hasVolume(source.hasVolume),
      removalBodies(source.removalBodies) {
  // The passes were copied from the source feature, so each one, added passes included, is pointed
  // at this feature before anything prices it.
  OwnIf* self = static_cast<OwnIf*>(this);
  ForEachOperation([self](Operation& operation) { operation.SetOwner(self); });
  this->CopySetups(*self, source);
}

// Destroys the setups still in the list. After DetachSetups has emptied it, there is nothing left
// here to destroy.
MVM_TURNED_TEMPLATE
MVM_TURNED::~mvmTurnedFeature() { this->DestroySetups(); }

// Visits the standard passes in rising level, then the added ones in list order. The finishing
// level is not consulted, so passes that do not count towards the cost are visited too.
MVM_TURNED_TEMPLATE
template <class Fn>
void MVM_TURNED::ForEachOperation(Fn fn) {
  fn(roughing);
  fn(semiFinishing);
  fn(finishing);
  for (Operation& operation : additionalOperations) fn(operation);
}

// One pass's share of the volume depends on the highest level in use and on the allowances of the
// other passes, so the flag is set on all of them together.
MVM_TURNED_TEMPLATE
void MVM_TURNED::MarkDepthsDirty() {
  ForEachOperation([](Operation& operation) { operation.volumeDirty = true; });
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationTools(int32_t tool, bool additionalToo) {
  roughing.toolType = semiFinishing.toolType = finishing.toolType = tool;
  // With additionalToo false, the added passes keep the tool they have. That matters to
  // GetLevelAllowance, which matches an added pass by tool as well as by level.
  if (additionalToo)
    for (Operation& operation : additionalOperations) operation.toolType = tool;
}

// ---- passes by level and by id ----

MVM_TURNED_TEMPLATE
Operation* MVM_TURNED::GetOperation(int32_t level) {
  // The const lookup holds the only level-to-pass mapping. Casting const away is valid because
  // this method runs on a non-const feature.
  return const_cast<Operation*>(StandardOperation(level));
}

MVM_TURNED_TEMPLATE
const Operation* MVM_TURNED::StandardOperation(int32_t level) const {
  switch (level) {
    case 1:
      return &roughing;
    case 2:
      return &semiFinishing;
    case 3:
      return &finishing;
    default:
      // The accessors below rely on this null: a getter then leaves its output argument as it was,
      // and a setter does nothing.
      return nullptr;
  }
}

MVM_TURNED_TEMPLATE
Operation* MVM_TURNED::FindAdditional(int32_t id) {
  // The cast to a const feature selects the const overload; without it this method would call
  // itself without end.
  return const_cast<Operation*>(static_cast<const mvmTurnedFeature*>(this)->FindAdditional(id));
}

MVM_TURNED_TEMPLATE
const Operation* MVM_TURNED::FindAdditional(int32_t id) const {
  for (const Operation& operation : additionalOperations)
    if (operation.costRowId == id) return &operation;
  return nullptr;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsOperationCalculated(int32_t level) const {
  const Operation* operation = StandardOperation(level);
  return operation && operation->calculated;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetTemplateRowIds(std::vector<int32_t>& ids) const {
  // All three levels are asked, whatever the finishing level is. The ids are appended without
  // clearing the list, and a row used by two levels appears twice.
  for (int32_t level = 1; level <= 3; ++level) {
    // Reset for each level, because 0 stands for no row here and a value left from the previous
    // level would be reported again.
    int32_t id = 0;
    GetOperationCostId(level, id);
    if (id != 0) ids.push_back(id);
  }
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetOperationCostId(int32_t level, int32_t& id) const {
  if (const Operation* operation = StandardOperation(level)) id = operation->costRowId;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetOperationFormulaText(int32_t level, CString& text) const {
  if (const Operation* operation = StandardOperation(level)) text = operation->formulaText;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetOperationCost(int32_t level, double& value) const {
  if (const Operation* operation = StandardOperation(level)) value = operation->GetEffectiveCost();
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetOperationTime(int32_t level, double& value) const {
  if (const Operation* operation = StandardOperation(level)) value = operation->GetEffectiveTime();
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationUserCostId(int32_t level, int32_t id) {
  if (Operation* operation = GetOperation(level)) operation->userCostRowId = id;
}

// The user cost is stored first because the time is then derived from it. The feature's totals
// stay as they are until ComputeOperations runs.
MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationCost(int32_t level, double value) {
  if (Operation* operation = GetOperation(level)) {
    operation->userCost = value;
    operation->UpdateUserTimeFromCost();
  }
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationTime(int32_t level, double value) {
  if (Operation* operation = GetOperation(level)) {
    operation->userTime = value;
    operation->UpdateUserCostFromTime();
  }
}

// Takes template units, while GetLevelAllowance answers in metres. A negative value counts as no
// override, and the volumes are marked stale when ComputeOperations next starts.
MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationDepth(int32_t level, double value) {
  if (Operation* operation = GetOperation(level)) operation->userFinishingOffset = value;
}

// Negative means no override, which is what Reset writes. A user cost of 0 is therefore a real
// override that makes the pass free, not an empty entry.
MVM_TURNED_TEMPLATE
void MVM_TURNED::IsOperationCostOverridden(int32_t level, bool& value) const {
  if (const Operation* operation = StandardOperation(level)) value = operation->userCost >= 0.0;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::IsOperationTimeOverridden(int32_t level, bool& value) const {
  if (const Operation* operation = StandardOperation(level)) value = operation->userTime >= 0.0;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::IsOperationDepthOverridden(int32_t level, bool& value) const {
  if (const Operation* operation = StandardOperation(level)) value = operation->userFinishingOffset >= 0.0;
}

MVM_TURNED_TEMPLATE
int32_t MVM_TURNED::GetOperationPassCount(int32_t level) const {
  const Operation* operation = StandardOperation(level);
  return operation ? operation->passCount : 1;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAdditionalOperations(std::vector<int32_t>& ids) const {
  // Appends in list order without clearing, so a caller that reuses a vector must empty it first.
  for (const Operation& operation : additionalOperations) ids.push_back(operation.costRowId);
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAdditionalOperationFormulaText(int32_t id, CString& text) const {
  if (const Operation* operation = FindAdditional(id)) text = operation->formulaText;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAdditionalOperationCost(int32_t id, double& value) const {
  if (const Operation* operation = FindAdditional(id)) value = operation->GetEffectiveCost();
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAdditionalOperationTime(int32_t id, double& value) const {
  if (const Operation* operation = FindAdditional(id)) value = operation->GetEffectiveTime();
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAdditionalOperationLevel(int32_t id, int32_t& level) const {
  if (const Operation* operation = FindAdditional(id)) level = operation->surfaceFinish;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAdditionalOperationToolType(int32_t id, int32_t& tool) const {
  if (const Operation* operation = FindAdditional(id)) tool = operation->toolType;
}

// Takes out only the first pass with this row id and ignores an unknown id. The totals and setups
// are brought up to date by the next ComputeOperations.
MVM_TURNED_TEMPLATE
void MVM_TURNED::RemoveAdditionalOperation(int32_t id) {
  auto it = std::find_if(additionalOperations.begin(), additionalOperations.end(),
                         [id](const Operation& operation) { return operation.costRowId == id; });
  if (it != additionalOperations.end()) additionalOperations.erase(it);
}

// The pass is looked up by costRowId but the choice goes into userCostRowId, so the key the caller
// holds still finds the pass after this call.
MVM_TURNED_TEMPLATE
void MVM_TURNED::SetAdditionalOperationUserCostId(int32_t id, int32_t rowId) {
  if (Operation* operation = FindAdditional(id)) operation->userCostRowId = rowId;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetAdditionalOperationCost(int32_t id, double value) {
  if (Operation* operation = FindAdditional(id)) {
    operation->userCost = value;
    operation->UpdateUserTimeFromCost();
  }
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetAdditionalOperationTime(int32_t id, double value) {
  if (Operation* operation = FindAdditional(id)) {
    operation->userTime = value;
    operation->UpdateUserCostFromTime();
  }
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetAdditionalOperationDepth(int32_t id, double value) {
  if (Operation* operation = FindAdditional(id)) operation->userFinishingOffset = value;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::IsAdditionalOperationCostOverridden(int32_t id, bool& value) const {
  if (const Operation* operation = FindAdditional(id)) value = operation->userCost >= 0.0;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::IsAdditionalOperationTimeOverridden(int32_t id, bool& value) const {
  if (const Operation* operation = FindAdditional(id)) value = operation->userTime >= 0.0;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::IsAdditionalOperationDepthOverridden(int32_t id, bool& value) const {
  if (const Operation* operation = FindAdditional(id)) value = operation->userFinishingOffset >= 0.0;
}

MVM_TURNED_TEMPLATE
int32_t MVM_TURNED::GetAdditionalOperationPassCount(int32_t id) const {
  const Operation* operation = FindAdditional(id);
  return operation ? operation->passCount : 1;
}

// The new pass takes the tool of the standard passes, not the feature's own tool type. It can
// raise the highest level in use and so change every share of the volume, hence the marking.
MVM_TURNED_TEMPLATE
void MVM_TURNED::AddOperation(int32_t level) {
  additionalOperations.emplace_back(static_cast<OwnIf*>(this), roughing.toolType, level);
  MarkDepthsDirty();
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAddableLevels(std::vector<int32_t>& levels) const {
  // A finishing level of 1 offers 2 and 3, a level of 0 or below offers 1 to 3, and a level of 3
  // offers nothing.
  for (int32_t level = std::max(finishingLevel, 0) + 1; level <= 3; ++level) levels.push_back(level);
  // A level that already has an added pass is not offered a second time, whatever tool that pass
  // uses.
  for (const Operation& operation : additionalOperations)
    levels.erase(std::remove(levels.begin(), levels.end(), operation.surfaceFinish), levels.end());
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  // Rows are looked up by material class and material, so without both ids or without a template
  // no level can be offered.
  if (!material || material->GetClassId() == 0 || material->GetMaterialId() == 0 || !machiningTemplate) {
    levels.clear();
    return;
  }
  levels.erase(std::remove_if(levels.begin(), levels.end(),
                              [&](int32_t level) {
                                mvmReader<mvmTurnMachineCostInfo> rows = machiningTemplate->GetTurnOperationCostTable(
                                    material->GetClassId(), material->GetMaterialId(), 0, toolType, level);
                                // Fetching one row is enough to show that the level can be priced;
                                // the row itself is dropped.
                                return !rows || !rows->GetNext();
                              }),
               levels.end());
}

// ---- volumes ----

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetLevelAllowance(int32_t level, int32_t tool) const {
  const Operation* operation = nullptr;
  // Up to the finishing level the standard pass decides. Above it only an added pass of the same
  // level and tool counts, so a standard pass that is not in use never supplies an allowance.
  if (level <= finishingLevel) {
    operation = StandardOperation(level);
  } else {
    for (const Operation& added : additionalOperations) {
      if (added.surfaceFinish == level && added.toolType == tool) {
        operation = &added;
        break;
      }
    }
  }
  // The override wins even when it is 0. It is held in template units and converted through the
  // body; without a body the number is returned unconverted.
  if (operation && operation->userFinishingOffset >= 0.0)
    return body ? body->TemplateLengthToMetres(operation->userFinishingOffset) : operation->userFinishingOffset;
  const CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  // With offset-based finishing on, the row's own value is not consulted. Only levels 2 and 3 have
  // an offset, so roughing gets 0.
  if (options && options->GetUseOffsetBasedFinishing())
    return level == 2 || level == 3 ? TurnedOptionsLengthInMetres(*options, options->GetFinishingOffset(level)) : 0.0;
  // The row's value counts only while the pass is valid; otherwise the level has no allowance.
  if (operation && operation->valid) return operation->r;
  return 0.0;
}

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetPassVolume(int32_t level, int32_t& passCount) {
  // An added pass can reach above the finishing level: with finishing level 1 and an added pass of
  // level 3, the volume is split up to level 3.
  int32_t highest = finishingLevel;
  for (const Operation& operation : additionalOperations) highest = std::max(highest, operation.surfaceFinish);
  const std::optional<long> bodyId =
      this->hostFeature ? ReadFeatureValue(this->hostFeature.p, &IMachiningTurningFeature::GetRemovalBodyId)
                        : std::nullopt;
  // The volume of the layer of that thickness along the finished profile, with the host's pass count.
  const LayerVolume layer = [this, bodyId](double offset, int32_t& count) {
    // Without a body id or a measurement the layer counts as zero volume, and the caller's pass
    // count keeps its earlier value.
    if (!bodyId) return 0.0;
    const std::optional<OffsetLayerVolume> measured = GetFeatureOffsetVolume(this->geometry, *bodyId, 0, offset);
    if (!measured) return 0.0;
    count = static_cast<int32_t>(measured->value);
    return measured->volume;
  };
  const LevelAllowance allowance = [this](int32_t at) { return GetLevelAllowance(at, toolType); };
  return SplitEndProfileVolume(level, highest, OffsetToolType(), removedVolume, allowance, layer, passCount);
}

// ---- recalculation ----

MVM_TURNED_TEMPLATE
void MVM_TURNED::ComputeOperations() {
  // Done on every run because the depth setters store an override without marking anything
  // themselves.
  MarkDepthsDirty();
  cost = time = 0.0;
  // Nothing is removed, so nothing is machined: the totals stay at zero and setups from an earlier
  // run must not remain.
  if (!hasVolume) {
    this->ClearSetups();
    return;
  }
  // Every counted pass is prepared before any is priced, since splitting the volume for one level
  // reads the allowances of other passes as well.
  for (Operation& operation : additionalOperations) operation.Prepare();
  // CountedLevels clamps the finishing level to 0 to 3, which is why the GetOperation results
  // below can be used without a null check.
  const int32_t levels = CountedLevels();
  for (int32_t level = 1; level <= levels; ++level) GetOperation(level)->Prepare();
  auto price = [this](Operation& operation) {
    operation.Calculate();
    cost += operation.GetEffectiveCost();
    time += operation.GetEffectiveTime();
  };
  for (int32_t level = 1; level <= levels; ++level) price(*GetOperation(level));
  // The added passes are prepared once more, after the standard passes have been priced, and then
  // priced in list order.
  for (Operation& operation : additionalOperations) {
    operation.Prepare();
    price(operation);
  }
  // Comes last because the machines that need a setup are found from the costs and machine ids of
  // the priced passes.
  this->RecalculateSetups(*static_cast<OwnIf*>(this));
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::Recalculate() {
  // This object lives until the function returns, so it spans the whole computation.
  const mvmCostingRun run;
  ComputeOperations();
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetSetupMachineIds(std::vector<int32_t>& ids) const {
  // The list is a mutable member rebuilt on each call, so this const method writes to the feature
  // and must not run on two threads at once.
  machineIds.clear();
  if (hasVolume) {
    // A machine counts only if a pass with a non-zero cost uses it, and it is listed once, in
    // order of first use. Priced passes on machines 7, 7 and 9 give 7, 9.
    auto add = [this](const Operation& operation) {
      if (operation.GetEffectiveCost() != 0.0 && operation.machineId != 0 &&
          std::find(machineIds.begin(), machineIds.end(), operation.machineId) == machineIds.end())
        machineIds.push_back(operation.machineId);
    };
    for (int32_t level = 1; level <= CountedLevels(); ++level) add(*StandardOperation(level));
    for (const Operation& operation : additionalOperations) add(operation);
  }
  ids = machineIds;
}

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : this->setups) total += setup->GetTime();
  return total;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::Reset(int32_t flags) {
  // Flags of 2 keep the user costs and drop the user times, 6 keeps both and 0 drops both.
  // Allowance overrides are left alone in every case.
  ForEachOperation([flags](Operation& operation) {
    if (!(flags & 2)) operation.userCost = -1.0;
    if (!(flags & 4)) operation.userTime = -1.0;
    operation.userCostRowId = 0;
    operation.machineChanged = operation.machineFixed = false;
  });
  cost = time = 0.0;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsCostMissing() const {
  // An entered cost settles a pass even when it is 0 or when no calculation succeeded. Added
  // passes are not considered, so they cannot make up for missing standard ones.
  auto settled = [](const Operation& operation) { return operation.calculated || operation.userCost >= 0.0; };
  return IsEndProfileCostMissing(finishingLevel, settled(roughing), settled(semiFinishing), settled(finishing));
}

// Adds the rates of a pass whether or not it has a cost, so this is a plain sum over the passes
// and not weighted by their times.
MVM_TURNED_TEMPLATE
double MVM_TURNED::GetTotalRate() const {
  double total = 0.0;
  for (int32_t level = 1; level <= CountedLevels(); ++level) {
    const Operation* operation = StandardOperation(level);
    total += operation->machineCostRate + operation->laborCostRate;
  }
  for (const Operation& operation : additionalOperations) total += operation.machineCostRate + operation.laborCostRate;
  return total;
}

MVM_TURNED_TEMPLATE
std::vector<std::pair<int32_t, CString>> MVM_TURNED::GetMachinesForMaterial() const {
  std::vector<std::pair<int32_t, CString>> machines;
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  // Unlike GetAddableLevels, this needs only the material id, not its class.
  if (!material || material->GetMaterialId() == 0 || !machiningTemplate) return machines;
  if (mvmIdNameReader reader = machiningTemplate->GetTurnMachinesOfMaterial(material->GetMaterialId()))
    while (std::unique_ptr<std::pair<int32_t, CString>> machine = reader->GetNext()) machines.push_back(*machine);
  return machines;
}

// Added passes keep their machines. A standard pass already on this machine is skipped, so its
// changed and fixed marks are not raised. No recalculation happens here.
MVM_TURNED_TEMPLATE
void MVM_TURNED::SetMachineId(int32_t machineId) {
  for (int32_t level = 1; level <= CountedLevels(); ++level) {
    Operation* operation = GetOperation(level);
    if (operation->machineId == machineId) continue;
    operation->machineId = machineId;
    operation->machineChanged = operation->machineFixed = true;
  }
}

MVM_TURNED_TEMPLATE
CString MVM_TURNED::GetCostText() const {
  CString text;
  FormatCurrency(text, GetCost());
  return text;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SelectFaces(bool append) {
  std::vector<IDispatch*> faces;
  this->GetFaces(faces);
  if (auto* services = dynamic_cast<mvmTurningBodyInterface*>(body)) services->SelectFaces(faces, append);
  // GetFaces hands over one reference per face. They are released here even when the body offers
  // no selection service, or the faces would leak.
  for (IDispatch* face : faces) face->Release();
}

// ---- host ----

MVM_TURNED_TEMPLATE
bool MVM_TURNED::RebindStart() {
  // The level is taken before the host lookup, so it changes even when the rebind then reports
  // failure.
  if (const CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr)
    finishingLevel = options->GetDefaultFinishingOperation();
  return FeatureBase::RebindHostFeature() && this->hostFeature != nullptr;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::RebindRemoval() {
  IDispatch* host = this->hostFeature;
  // A missing host feature or an unreadable value becomes -1. For the second id, -1 selects the
  // case where a single body describes the removed material.
  const long firstId = ReadFeatureValue(host, &IMachiningTurningFeature::GetRemovalBodyId).value_or(-1);
  const long secondId = ReadFeatureValue(host, &IMachiningTurningFeature::GetSecondBodyId).value_or(-1);
  removalBodies.clear();
  if (secondId == -1) {
    removedVolume = 0.0;
    if (this->geometry) {
      removalBody = this->geometry->GetTurningVolumeBody(firstId);
      if (removalBody) {
        removalBodies.push_back(removalBody);
        removedVolume = GetBodyVolume(removalBody);
      }
    }
  } else {
    // Let go first, so that a cut that yields no usable piece leaves the feature without a body
    // instead of with the previous one.
    removalBody.Release();
    removedVolume = 0.0;
    CComPtr<Morvhost::IBody> first = this->geometry ? this->geometry->GetTurningVolumeBody(firstId) : nullptr;
    CComPtr<Morvhost::IBody> second = this->geometry ? this->geometry->GetTurningVolumeBody(secondId) : nullptr;
    if (first && second) {
      // The material between the two bodies; its largest piece stands for the feature.
      for (const CComPtr<Morvhost::IBody>& piece : CutHostBody(first, second)) {
        if (!piece) continue;
        removalBodies.push_back(piece);
        const double volume = GetBodyVolume(piece);
        // The removed volume is that of the largest piece, not the sum. Pieces of 2, 5 and 5 give
        // 5 and the second piece, since an equal one does not replace it, while all three stay in
        // removalBodies.
        if (volume > removedVolume) {
          removedVolume = volume;
          removalBody = piece;
        }
      }
    }
  }
  // ComputeOperations prices nothing while this is false, and IsCostable reports it to the costing
  // tree.
  hasVolume = removedVolume > 0.0;
  MarkDepthsDirty();
}

// ---- records ----

MVM_TURNED_TEMPLATE
void MVM_TURNED::WriteOperations(mvuStreamWriter& writer) {
  roughing.Write(writer);
  semiFinishing.Write(writer);
  finishing.Write(writer);
}

// Must read in the order WriteOperations writes, since the passes follow one another in the
// stream. Added passes are not part of this block.
MVM_TURNED_TEMPLATE
void MVM_TURNED::ReadOperations(mvuStreamReader& reader) {
  roughing.Read(reader);
  semiFinishing.Read(reader);
  finishing.Read(reader);
}

// ---- the costing tree's rows ----

MVM_TURNED_TEMPLATE
mvcSetupCostInterface* MVM_TURNED::GetSetupCost() const {
  // Gives only the first setup, although a feature whose passes use several machines can hold
  // more.
  return this->setups.empty() ? nullptr : this->setups.front();
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAvailableAdditionalOperations(std::list<int>& finishes) const {
  std::vector<int32_t> levels;
  GetAddableLevels(levels);
  finishes.assign(levels.begin(), levels.end());
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::GetAdditionalOperationIds(std::list<int>& keys) const {
  std::vector<int32_t> ids;
  GetAdditionalOperations(ids);
  keys.assign(ids.begin(), ids.end());
}

// The unnamed tool argument of this family is ignored, since a standard pass is found by its level
// alone. An unknown level gives the starting value, here 0.
MVM_TURNED_TEMPLATE
double MVM_TURNED::GetOperationCost(int32_t finish, int32_t) const {
  double value = 0.0;
  GetOperationCost(finish, value);
  return value;
}

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetOperationTime(int32_t finish, int32_t) const {
  double value = 0.0;
  GetOperationTime(finish, value);
  return value;
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationCostOverride(int32_t finish, int32_t, double cost) { SetOperationCost(finish, cost); }

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationTimeOverride(int32_t finish, int32_t, double minutes) {
  SetOperationTime(finish, minutes);
}

MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationOffsetOverride(int32_t finish, int32_t, double offset) {
  SetOperationDepth(finish, offset);
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsOperationCostOverridden(int32_t finish, int32_t) const {
  // The local must be a non-const bool: passed by name, it binds to the overload with the bool
  // reference. Anything else would convert to the tool argument and make this method call itself.
  bool value = false;
  IsOperationCostOverridden(finish, value);
  return value;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsOperationTimeOverridden(int32_t finish, int32_t) const {
  bool value = false;
  IsOperationTimeOverridden(finish, value);
  return value;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsOperationOffsetOverridden(int32_t finish, int32_t) const {
  bool value = false;
  IsOperationDepthOverridden(finish, value);
  return value;
}

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetOperationOffset(int32_t finish, int32_t toolType) const {
  // The result is in metres, while SetOperationOffsetOverride takes template units. For a level
  // above the finishing level the value comes from a matching added pass, not from the standard
  // one.
  return StandardOperation(finish) ? GetLevelAllowance(finish, toolType) : 0.0;
}

MVM_TURNED_TEMPLATE
int32_t MVM_TURNED::GetOperationState(int32_t finish, int32_t) const {
  // Reports whether the pass is valid, which is separate from whether it has been calculated;
  // IsOperationComputed answers that.
  const Operation* operation = StandardOperation(finish);
  return operation && operation->valid ? 1 : 0;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsOperationComputed(int32_t finish, int32_t) const { return IsOperationCalculated(finish); }

MVM_TURNED_TEMPLATE
CString MVM_TURNED::GetOperationFormula(int32_t finish, int32_t) const {
  CString text;
  GetOperationFormulaText(finish, text);
  return text;
}

MVM_TURNED_TEMPLATE
int32_t MVM_TURNED::GetOperationToolId(int32_t finish, int32_t) const {
  int32_t id = 0;
  GetOperationCostId(finish, id);
  return id;
}

// Stores the user's choice only. GetOperationToolId reads costRowId, which this call does not
// change.
MVM_TURNED_TEMPLATE
void MVM_TURNED::SetOperationTool(int32_t finish, int32_t, int32_t rowId) { SetOperationUserCostId(finish, rowId); }

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetAdditionalOperationCost(int32_t key) const {
  double value = 0.0;
  GetAdditionalOperationCost(key, value);
  return value;
}

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetAdditionalOperationTime(int32_t key) const {
  double value = 0.0;
  GetAdditionalOperationTime(key, value);
  return value;
}

MVM_TURNED_TEMPLATE
int32_t MVM_TURNED::GetAdditionalOperationSurfaceFinish(int32_t key) const {
  int32_t level = 0;
  GetAdditionalOperationLevel(key, level);
  return level;
}

MVM_TURNED_TEMPLATE
int32_t MVM_TURNED::GetAdditionalOperationToolType(int32_t key) const {
  int32_t tool = 0;
  GetAdditionalOperationToolType(key, tool);
  return tool;
}

MVM_TURNED_TEMPLATE
CString MVM_TURNED::GetAdditionalOperationFormula(int32_t key) const {
  CString text;
  GetAdditionalOperationFormulaText(key, text);
  return text;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsAdditionalOperationCostOverridden(int32_t key) const {
  bool value = false;
  IsAdditionalOperationCostOverridden(key, value);
  return value;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsAdditionalOperationTimeOverridden(int32_t key) const {
  bool value = false;
  IsAdditionalOperationTimeOverridden(key, value);
  return value;
}

MVM_TURNED_TEMPLATE
bool MVM_TURNED::IsAdditionalOperationOffsetOverridden(int32_t key) const {
  bool value = false;
  IsAdditionalOperationDepthOverridden(key, value);
  return value;
}

MVM_TURNED_TEMPLATE
double MVM_TURNED::GetAdditionalOperationOffset(int32_t key) const {
  const Operation* operation = FindAdditional(key);
  if (!operation) return 0.0;
  // The override is read from the pass found by its key. GetLevelAllowance searches by level and
  // tool, so it could stop at another added pass, or at the standard one when the level is within
  // the finishing level.
  if (operation->userFinishingOffset >= 0.0)
    return body ? body->TemplateLengthToMetres(operation->userFinishingOffset) : operation->userFinishingOffset;
  return GetLevelAllowance(operation->surfaceFinish, operation->toolType);
}

#undef MVM_TURNED
#undef MVM_TURNED_TEMPLATE

// The member definitions are visible only in this source file, so each combination used elsewhere
// must be instantiated here. A further kind of turned feature needs its own line or it will not
// link.
template class mvmTurnedFeature<EndProfileFeatureInterface, EndProfileOperation, EndProfileFeatSetupFactory>;
template class mvmTurnedFeature<GrooveFeatureInterface, GrooveOperation, GrooveFeatSetupFactory>;

}  // namespace Weldment
