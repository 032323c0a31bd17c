// Geometry, inclusion, pricing, setups and record of a recognised hole.
#include "mvmHoleFeature.h"

#include <algorithm>

#include "FormulaText.h"
#include "HostModelCalls.h"
#include "MachiningBodyInterface.h"
#include "MachiningFeatureFactories.h"
#include "MachiningHostCalls.h"
#include "MachiningTemplateInterface.h"
#include "RecognitionCalls.h"
#include "mvmCostingRun.h"
#include "mvmGeometricWrapper.h"
#include "mvmStockMaterial.h"

namespace Weldment {

using MVInternalLib::IMachiningFeatureHole;

namespace {

// These two values are compared with the body's GetStockType. Plate stock makes profile cutting
// possible, and custom stock keeps a left-out hole out when the hole is bound again.
constexpr int32_t kPlateStock = 2;
constexpr int32_t kCustomStock = 5;
// Passed to RuleIdsOfStructure in ComputeOperations to get the rule ids that additional steps may
// still refer to.
constexpr int32_t kAdditionalRuleStructure = 24;
constexpr long kPlanarFaceKind = 2;

mvmHoleInterface* CreateHole(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id,
                             mvmPatternedHoleInterface* pattern) {
  return new mvmHoleFeature(body, wrapper, id, pattern);
}

// Returns null when the source is not an mvmHoleFeature. The id and pattern arguments are ignored
// here; the copy constructor takes the pattern over from the source.
mvmHoleInterface* CloneHole(mvmHoleInterface* source, MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long,
                            mvmPatternedHoleInterface*) {
  auto* hole = dynamic_cast<mvmHoleFeature*>(source);
  return hole ? new mvmHoleFeature(*hole, body, wrapper) : nullptr;
}

void DestroyHole(mvmHoleInterface* hole) { delete hole; }

// Initialising this constant registers the hole functions with the factory. The main constructor
// names it, which marks it as used.
const bool kHoleRegistered = mvmHoleFeature::Register();

// A value the host did not deliver counts as false, just like VARIANT_FALSE.
bool IsTrue(const std::optional<VARIANT_BOOL>& value) { return value && *value != VARIANT_FALSE; }

}  // namespace

// The function-local static makes the registration run once, however often this is called.
bool mvmHoleFeature::Register() {
  static const bool registered =
      mvmHoleFactory::Instance().Register(mvmFeatureTypeEnum::Hole, &CreateHole, &DestroyHole, &CloneHole);
  return registered;
}

mvmHoleFeature::mvmHoleFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id,
                               mvmPatternedHoleInterface* ownerPattern)
    : mvmHoleFeatureBase(wrapper, id),
      drillOperation(this),
      counterOperation(this),
      tappingOperation(this),
      pattern(ownerPattern),
      body(owner) {
  (void)kHoleRegistered;
}

// Makes a deep copy for another body: additional steps, setups and sub-holes are duplicated, while
// body and wrapper come from the arguments. The pattern pointer is shared with the source.
mvmHoleFeature::mvmHoleFeature(const mvmHoleFeature& source, MachiningBodyInterface* owner,
                               mvmGeometricWrapper* wrapper)
    : mvmHoleFeatureBase(source, wrapper),
      cutByProfile(source.cutByProfile),
      isTapped(source.isTapped),
      hostNoCutFlag(source.hostNoCutFlag),
      cost(source.cost),
      time(source.time),
      volume(source.volume),
      diameter(source.diameter),
      counterDiameter(source.counterDiameter),
      depth(source.depth),
      counterDepth(source.counterDepth),
      threadDiameter(source.threadDiameter),
      holeType(source.holeType),
      direction(source.direction),
      drillOperation(source.drillOperation),
      counterOperation(source.counterOperation),
      tappingOperation(source.tappingOperation),
      largeHoleMark(source.largeHoleMark),
      isIncluded(source.isIncluded),
      excludedByUser(source.excludedByUser),
      isTurningFeatureHole(source.isTurningFeatureHole),
      forceDrilling(source.forceDrilling),
      pattern(source.pattern),
      body(owner),
      removalBody(source.removalBody),
      removalVolume(source.removalVolume),
      hasSubHoles(source.hasSubHoles) {
  // The copied operations were built for the source hole, so each one has to be given this hole as
  // its owner before it is used.
  drillOperation.SetOwner(this);
  counterOperation.SetOwner(this);
  tappingOperation.SetOwner(this);
  for (const auto& operation : source.additionalOperations) {
    auto copy = std::make_unique<mvmAdditionalOperation>(*operation);
    copy->SetOwner(this);
    additionalOperations.push_back(std::move(copy));
  }
  CopySetups(*this, source);
  // Sub-holes are cloned through the factory because DestroySubHoles gives them back to it. A
  // clone that is not an mvmHoleFeature is returned at once and left out of the map.
  for (const auto& [id, sub] : source.subHoles) {
    mvmHoleInterface* made =
        mvmHoleFactory::Instance().Clone(mvmFeatureTypeEnum::Hole, sub, owner, wrapper, id, nullptr);
    auto* copy = dynamic_cast<mvmHoleFeature*>(made);
    if (!copy) {
      mvmHoleFactory::Instance().Destroy(made);
      continue;
    }
    // The copy constructor has just taken the pattern from the source sub-hole, so it is cleared
    // here. The parent must be the new hole, not the one copied from.
    copy->pattern = nullptr;
    copy->parentHole = this;
    subHoles[id] = copy;
  }
}

mvmHoleFeature::~mvmHoleFeature() {
  DestroySubHoles();
  DestroyAdditionalOperations();
  DestroySetups();
}

// The map holds raw pointers owned by this hole. They go back to the factory that made them, and
// clearing the map keeps the freed pointers from being reached again.
void mvmHoleFeature::DestroySubHoles() {
  for (auto& [id, sub] : subHoles) mvmHoleFactory::Instance().Destroy(static_cast<mvmHoleInterface*>(sub));
  subHoles.clear();
}

void mvmHoleFeature::DestroyAdditionalOperations() { additionalOperations.clear(); }

// Null when there is no body or when the body does not offer the hole services, so callers test
// the result before use.
mvmHoleBodyInterface* mvmHoleFeature::BodyServices() const { return dynamic_cast<mvmHoleBodyInterface*>(body); }

double mvmHoleFeature::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : setups) total += setup->GetTime();
  return total;
}

// Both arguments are ignored; the hole is selected with the default append setting of
// SelectInHost.
void mvmHoleFeature::Select(bool, bool) { SelectInHost(); }

// The faces from GetFaces are plain pointers that this method has to release. That happens even
// when the body offers no services and nothing was selected.
void mvmHoleFeature::SelectInHost(bool append) {
  std::vector<IDispatch*> faces;
  GetFaces(faces);
  if (mvmHoleBodyInterface* services = BodyServices()) services->SelectFaces(faces, append);
  for (IDispatch* face : faces) face->Release();
}

CString mvmHoleFeature::GetCostText() const {
  CString text;
  FormatCurrency(text, GetCost());
  return text;
}

// Replaces the caller's list. It stays empty without a body, a template or a stock material, and
// also when the material id is 0, which counts as no material chosen.
void mvmHoleFeature::GetAvailableMachines(std::vector<std::pair<int32_t, CString>>& machines) const {
  machines.clear();
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (!material || material->GetMaterialId() == 0 || !machiningTemplate) return;
  if (mvmIdNameReader reader = machiningTemplate->GetDrillMachinesOfMaterial(material->GetMaterialId()))
    while (std::unique_ptr<std::pair<int32_t, CString>> machine = reader->GetNext()) machines.push_back(*machine);
}

// Asks the geometry for the body anew by the feature's volume id and does not use the stored
// removalBody. The result is null when the hole is not bound, has no geometry or the id cannot be
// read.
CComPtr<Morvhost::IBody> mvmHoleFeature::GetRemovalBody() const {
  if (!hostFeature || !geometry) return nullptr;
  const std::optional<long> volumeId = ReadFeatureValue(hostFeature.p, &IMachiningFeatureHole::GetVolumeId);
  return volumeId ? geometry->GetHoleVolumeBody(*volumeId) : nullptr;
}

bool mvmHoleFeature::QueryTappedFromHost() {
  if (hostFeature) return false;
  if (geometry) {
    CComPtr<IDispatch> object = geometry->GetFeatureObject(featureId);
    if (object) object.QueryInterface(&hostFeature);
  }
  if (!hostFeature) return false;
  return IsTrue(ReadFeatureValue(hostFeature.p, &IMachiningFeatureHole::IsTapped));
}

bool mvmHoleFeature::HasAdditionalOperationOfKind(int32_t kind) const {
  return std::any_of(additionalOperations.begin(), additionalOperations.end(),
                     [kind](const auto& operation) { return operation->toolKind == kind; });
}

void mvmHoleFeature::GetDrillCostRecord(mvmDrillMachineCostInfo& record, double& volumeOut) const {
  record = drillOperation.GetCostRow();
  volumeOut = volume;
}

std::vector<mvmHoleFeature*> mvmHoleFeature::GetSubHoles() const {
  std::vector<mvmHoleFeature*> result;
  result.reserve(subHoles.size());
  for (const auto& [id, sub] : subHoles) result.push_back(sub);
  return result;
}

// Tests this hole's own id first, then its direct sub-holes; it does not search deeper. The
// sub-holes are skipped while hasSubHoles is off, even if the map has entries.
mvmHoleFeature* mvmHoleFeature::FindHole(int32_t id) {
  if (id == featureId) return this;
  if (!hasSubHoles) return nullptr;
  auto it = subHoles.find(id);
  return it == subHoles.end() ? nullptr : it->second;
}

// --- inclusion ---

void mvmHoleFeature::SetIncluded(bool value) {
  isIncluded = value;
  // Leaving the hole out also clears its setups, so they do not stay behind in the sum of
  // GetSetupTime.
  if (!value) ClearSetups();
}

// Without a body only the flag is stored. On plate stock, inclusion depends on whether work
// remains beside the profile cut: a type 0 hole cut by profile, untapped and not forced to
// drilling, is left out, while the same hole with a thread is included.
void mvmHoleFeature::SetExcludedByUser(bool value) {
  excludedByUser = value;
  if (!body) return;
  if (body->GetStockType() == kPlateStock)
    isIncluded = !cutByProfile || holeType != 0 || isTapped || forceDrilling;
  else
    isIncluded = !value;
}

// One computed or user-given cost among the steps that apply is enough to return false. For a
// drilled and tapped hole with only the tapping priced, the cost is not missing. Additional steps
// are not looked at.
bool mvmHoleFeature::IsCostMissing() const {
  auto hasCost = [](const mvmBaseHoleOperation& operation) { return operation.IsComputed() || operation.HasUserCost(); };
  if ((!cutByProfile || forceDrilling) && hasCost(drillOperation)) return false;
  if ((holeType == 1 || holeType == 2) && hasCost(counterOperation)) return false;
  if (isTapped && hasCost(tappingOperation)) return false;
  return true;
}

CString mvmHoleFeature::GetCutPathName() const {
  return body && body->GetStockType() == kPlateStock ? cutPathName : CString();
}

// --- host ---

bool mvmHoleFeature::RebindHostFeature() {
  // The base class binds first. A sub-hole, or a hole the base could not bind, is then looked up
  // by its own feature id, and the result depends on that lookup alone.
  bool result = mvmHoleFeatureBase::RebindHostFeature();
  bool bound = true;
  if (parentHole || !result) {
    hostFeature.Release();
    if (geometry) {
      CComPtr<IDispatch> object = geometry->GetFeatureObject(featureId);
      if (object) object.QueryInterface(&hostFeature);
    }
    result = hostFeature != nullptr;
    bound = result;
  }
  mvmHoleBodyInterface* services = BodyServices();
  if (bound && body && hostFeature) {
    const int32_t kind = body->GetStockType();
    // Must be read before the next line resets isIncluded. On custom stock a hole that was left
    // out is put out again further down; on other stock the earlier state has no say.
    const bool keep = kind == kCustomStock ? isIncluded : true;
    isIncluded = !excludedByUser;
    IDispatch* host = hostFeature;
    direction = ReadFeatureVector(host, &IMachiningFeatureHole::GetAxis).value_or(mvuVec3d());
    hostNoCutFlag = IsTrue(ReadFeatureValue(host, &IMachiningFeatureHole::GetNoProfileCut));
    // Worked out afresh on each binding. The profile cut needs plate stock, no veto from the host
    // feature and a hole axis parallel to the stock direction. If one of these fails on plate, a
    // cut path still known by name is removed from the body.
    cutByProfile = false;
    if (kind == kPlateStock) {
      const mvuVec3d stockDirection = services ? services->GetStockDirection() : mvuVec3d();
      if (!hostNoCutFlag && services && direction.IsParallel(stockDirection)) {
        cutByProfile = true;
      } else if (!cutPathName.IsEmpty() && services) {
        services->RemoveCutPath(cutPathName);
      }
    } else {
      // Cut paths and forced drilling have a meaning on plate stock only, so neither survives a
      // change to another stock type.
      cutPathName.Empty();
      forceDrilling = false;
    }
    // In a weldment body a single planar face among the feature's faces is enough to leave the
    // hole out.
    if (body->GetClassKind() == static_cast<int32_t>(BodyTypeEnum::WeldmentBody)) {
      for (const CComPtr<Morvhost::IFace2>& face : ReadFeatureFaces(host)) {
        if (GetHostFaceKind(face) == kPlanarFaceKind) {
          isIncluded = false;
          break;
        }
      }
    }
    // A size the host cannot deliver keeps its previous value instead of becoming zero.
    diameter = ReadFeatureValue(host, &IMachiningFeatureHole::GetDiameter).value_or(diameter);
    depth = ReadFeatureValue(host, &IMachiningFeatureHole::GetDepth).value_or(depth);
    counterDepth = ReadFeatureValue(host, &IMachiningFeatureHole::GetCounterDepth).value_or(counterDepth);
    counterDiameter = ReadFeatureValue(host, &IMachiningFeatureHole::GetCounterDiameter).value_or(counterDiameter);
    threadDiameter = ReadFeatureValue(host, &IMachiningFeatureHole::GetThreadDiameter).value_or(threadDiameter);
    hasSubHoles = IsTrue(ReadFeatureValue(host, &IMachiningFeatureHole::IsCompound));
    if (hasSubHoles) {
      MakeSubHoles();
      // A compound hole steps back as soon as one sub-hole is included or was excluded by the
      // user, so the same hole is not priced both as a whole and in parts.
      for (const auto& [id, sub] : subHoles) {
        if (sub->IsIncluded() || sub->IsExcludedByUser()) {
          SetIncluded(false);
          break;
        }
      }
    }
    // From here on depth covers both sections: a depth of 20 with a counter depth of 5 gives 25.
    // The fresh host value read above keeps the sum from growing at each binding.
    if (counterDepth > 0.0) depth += counterDepth;
    holeType = static_cast<int32_t>(ReadFeatureValue(host, &IMachiningFeatureHole::GetHoleType).value_or(holeType));
    const bool tapped = IsTrue(ReadFeatureValue(host, &IMachiningFeatureHole::IsTapped));
    // A diameter this small is treated as none, and the hole is described by its removal body and
    // volume instead. The old body is released first, so it does not remain when no volume id can
    // be read.
    if (diameter < 1e-8) {
      diameter = 0.0;
      removalBody.Release();
      const std::optional<long> volumeId = ReadFeatureValue(host, &IMachiningFeatureHole::GetVolumeId);
      if (geometry && volumeId) removalBody = geometry->GetHoleVolumeBody(*volumeId);
      removalVolume = removalBody ? GetBodyVolume(removalBody) : 0.0;
    }
    isTapped = tapped;
    // Needs the hole type and thread flag read above. A type 0, untapped hole that the profile cut
    // already makes leaves nothing to price here; forced drilling brings it back in.
    if (holeType == 0 && !forceDrilling && cutByProfile && !isTapped) isIncluded = false;
    if (!keep) isIncluded = false;
    // Comes after all the rules that can switch inclusion off, so the setups follow the final
    // decision.
    if (!isIncluded) ClearSetups();
  } else if (bound && body && !hostFeature) {
    return false;
  } else if (!cutPathName.IsEmpty() && services) {
    services->RemoveCutPath(cutPathName);
  }
  // Stays behind the RemoveCutPath calls, which still need the name.
  if (services && services->IsCutPathResetSet()) cutPathName.Empty();
  return result;
}

// Adds sub-holes that are not in the map yet. Those already there keep their state, including what
// the user chose, when the hole is bound again.
void mvmHoleFeature::MakeSubHoles() {
  for (const CComPtr<IMachiningFeatureHole>& sub : ReadSubHoles(hostFeature)) {
    // The sub-hole's id comes through the recognised item it also is.
    const long id = ReadFeatureValue(sub.p, &MVInternalLib::IRecognizedItem::GetId).value_or(-1);
    // Ids that cannot be read all become -1, so at most one such sub-hole is made.
    if (subHoles.count(id)) continue;
    mvmHoleInterface* made = mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, body, geometry, id, nullptr);
    auto* hole = dynamic_cast<mvmHoleFeature*>(made);
    if (!hole) {
      mvmHoleFactory::Instance().Destroy(made);
      continue;
    }
    subHoles[id] = hole;
    // New sub-holes start left out, so the compound hole itself is priced until one of them is
    // switched on.
    hole->SetIncluded(false);
    // A set parent makes RebindHostFeature look the sub-hole up by its own id.
    hole->parentHole = this;
  }
}

// --- pricing ---

void mvmHoleFeature::Recalculate() {
  // A hole that is left out keeps the figures of its last calculation.
  if (!isIncluded) return;
  const mvmCostingRun run;
  // The operations come before the setups because GetSetupMachineIds counts a machine only when
  // its step has a cost above zero.
  ComputeOperations();
  RecalculateSetups(*this);
}

void mvmHoleFeature::ComputeOperations() {
  // The totals are rebuilt from zero, so repeated calls do not add up.
  cost = time = volume = 0.0;
  // A true result from Calculate makes the hole drop the step's cost row. Drilling is calculated
  // even when the profile cut makes the hole, but it then stays out of the totals.
  if (drillOperation.Calculate()) drillOperation.ClearCostRow();
  if (!cutByProfile || forceDrilling) {
    cost += drillOperation.GetCost();
    time += drillOperation.GetTime();
    volume += drillOperation.GetRemovedVolume();
  }
  // For a compound hole the counter and tapping steps are skipped; its totals hold drilling and
  // additional steps only.
  if (!hasSubHoles) {
    if (counterOperation.Calculate()) counterOperation.ClearCostRow();
    cost += counterOperation.GetCost();
    time += counterOperation.GetTime();
    volume += counterOperation.GetRemovedVolume();
    if (tappingOperation.Calculate()) tappingOperation.ClearCostRow();
    if (isTapped) {
      cost += tappingOperation.GetCost();
      time += tappingOperation.GetTime();
      volume += tappingOperation.GetRemovedVolume();
    }
  }
  const std::shared_ptr<const std::vector<int32_t>> ruleIds = mvmCostingRun::RuleIdsOfStructure(
      body ? body->GetMachiningTemplate() : nullptr, kAdditionalRuleStructure);
  for (auto it = additionalOperations.begin(); it != additionalOperations.end();) {
    mvmAdditionalOperation& operation = **it;
    // Key 0 marks a step added by hand, which no rule can withdraw. Any other key must still be
    // among the template's rules: with rules 3 and 9, a step with key 7 is erased. Without a rule
    // list, all steps that came from rules go.
    const bool ruleGone = operation.operationKey != 0 &&
                          (!ruleIds || std::find(ruleIds->begin(), ruleIds->end(), operation.operationKey) == ruleIds->end());
    if (ruleGone || operation.Calculate()) {
      // The erase returns the next element, so the loop must not advance again.
      it = additionalOperations.erase(it);
      continue;
    }
    cost += operation.GetCost();
    time += operation.GetTime();
    volume += operation.GetRemovedVolume();
    ++it;
  }
}

// Lists the machines that need a setup, without repeats and in order of first use. Drilling and
// tapping on machine 4 with a counter step on machine 6 give 4 and 6. Steps without cost or with
// machine id 0 are passed over.
void mvmHoleFeature::GetSetupMachineIds(std::vector<int32_t>& machineIds) const {
  setupMachineIds.clear();
  auto add = [this](const mvmBaseHoleOperation& operation) {
    const int32_t id = operation.GetMachineId();
    if (operation.GetCost() > 0.0 && id != 0 &&
        std::find(setupMachineIds.begin(), setupMachineIds.end(), id) == setupMachineIds.end())
      setupMachineIds.push_back(id);
  };
  // On a hole cut by profile, forced drilling brings in the drill machine only while the user has
  // not excluded the hole.
  if (!cutByProfile || (forceDrilling && !excludedByUser)) add(drillOperation);
  if (holeType == 1 || holeType == 2) add(counterOperation);
  if (isTapped) add(tappingOperation);
  for (const auto& operation : additionalOperations) add(*operation);
  machineIds = setupMachineIds;
}

// Reaches only the main steps that apply to this hole; additional steps keep their machines.
void mvmHoleFeature::SetMachineIdForAll(int32_t machineId) {
  if (!cutByProfile || forceDrilling) drillOperation.SetMachineId(machineId);
  if (holeType == 1 || holeType == 2) counterOperation.SetMachineId(machineId);
  if (isTapped) tappingOperation.SetMachineId(machineId);
}

void mvmHoleFeature::ResetOperations(int32_t flags) {
  drillOperation.Reset(flags);
  counterOperation.Reset(flags);
  cost = time = 0.0;
  // Additional steps are removed rather than reset, so they have to be added again afterwards.
  DestroyAdditionalOperations();
}

// --- additional steps ---

mvmAdditionalOperation* mvmHoleFeature::FindAdditional(int32_t rowId) const {
  // The search goes by costRowId. The pointer returned belongs to the list and is valid until that
  // step is erased.
  for (const auto& operation : additionalOperations)
    if (operation->costRowId == rowId) return operation.get();
  return nullptr;
}

// Gives 0 when there is no template or no matching row. Without a stock material the row is looked
// up with material id 0.
int32_t mvmHoleFeature::GetRowToolType(int32_t rowId) const {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (!machiningTemplate) return 0;
  mvmStockMaterial* material = body->GetStockMaterial();
  std::unique_ptr<mvmDrillMachineCostInfo> row =
      machiningTemplate->GetDrillCostByIdAndMaterial(rowId, material ? material->GetMaterialId() : 0);
  return row ? row->tool_type : 0;
}

// Returns 1 and changes nothing when a step with this row exists, otherwise 0. A rule holds one
// step at a time: if rule 4 has row 12 and row 15 is added for it, row 12 is replaced. Rule id 0
// means added by hand and replaces nothing.
int mvmHoleFeature::AddAdditionalOperation(int32_t rowId, int32_t ruleId) {
  if (FindAdditional(rowId)) return 1;
  if (ruleId != 0) {
    auto it = std::find_if(additionalOperations.begin(), additionalOperations.end(),
                           [ruleId](const auto& operation) { return operation->operationKey == ruleId; });
    if (it != additionalOperations.end()) additionalOperations.erase(it);
  }
  auto operation = std::make_unique<mvmAdditionalOperation>(this);
  operation->userCostRowId = rowId;
  operation->toolKind = GetRowToolType(rowId);
  operation->operationKey = ruleId;
  // A step from a rule can be found by its row at once. One added by hand starts with 0 here and
  // carries its row in userCostRowId.
  operation->costRowId = ruleId >= 1 ? rowId : 0;
  additionalOperations.push_back(std::move(operation));
  return 0;
}

int mvmHoleFeature::RemoveAdditionalOperation(int32_t rowId) {
  auto it = std::find_if(additionalOperations.begin(), additionalOperations.end(),
                         [rowId](const auto& operation) { return operation->costRowId == rowId; });
  if (it == additionalOperations.end()) return 1;
  additionalOperations.erase(it);
  return 0;
}

// Appends without clearing the list; GetTemplateRowIds relies on this to put these ids behind
// those of the main steps.
void mvmHoleFeature::GetAdditionalRowIds(std::vector<int32_t>& rowIds) const {
  for (const auto& operation : additionalOperations) rowIds.push_back(operation->costRowId);
}

void mvmHoleFeature::GetTemplateRowIds(std::vector<int32_t>& ids) const {
  for (int32_t id : {drillOperation.GetCostRowId(), counterOperation.GetCostRowId(), tappingOperation.GetCostRowId()}) {
    if (id != 0) ids.push_back(id);
  }
  GetAdditionalRowIds(ids);
}

void mvmHoleFeature::GetAdditionalRowIdsOfRule(int32_t ruleId, std::vector<int32_t>& rowIds) const {
  for (const auto& operation : additionalOperations)
    if (operation->operationKey == ruleId) rowIds.push_back(operation->costRowId);
}

// Returns 1 and leaves the value untouched when no step has this row, 0 on success. The getters
// and setters below follow the same convention.
int mvmHoleFeature::GetAdditionalCost(int32_t rowId, double& value) const {
  const mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  value = operation->GetCost();
  return 0;
}

int mvmHoleFeature::GetAdditionalTime(int32_t rowId, double& value) const {
  const mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  value = operation->GetTime();
  return 0;
}

int mvmHoleFeature::GetAdditionalFormulaText(int32_t rowId, CString& value) const {
  const mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  value = operation->GetFormulaText();
  return 0;
}

int mvmHoleFeature::IsAdditionalCostOverridden(int32_t rowId, bool& value) const {
  const mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  value = operation->HasUserCost();
  return 0;
}

int mvmHoleFeature::IsAdditionalTimeOverridden(int32_t rowId, bool& value) const {
  const mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  value = operation->HasUserTime();
  return 0;
}

int mvmHoleFeature::SetAdditionalCost(int32_t rowId, double value) {
  mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  operation->SetUserCost(value);
  return 0;
}

int mvmHoleFeature::SetAdditionalTime(int32_t rowId, double value) {
  mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  operation->SetUserTime(value);
  return 0;
}

int mvmHoleFeature::SetAdditionalChosenRowId(int32_t rowId, int32_t chosen) {
  mvmAdditionalOperation* operation = FindAdditional(rowId);
  if (!operation) return 1;
  operation->SetUserCostRowId(chosen);
  return 0;
}

// Also true when no step has this row; only a step found with key 0 counts as manual.
bool mvmHoleFeature::IsRowNotManual(int32_t rowId) const {
  const mvmAdditionalOperation* operation = FindAdditional(rowId);
  return !(operation && operation->operationKey == 0);
}

// --- record ---

mvuStreamWriter& mvmHoleFeature::Write(mvuStreamWriter& writer) {
  // The order of the fields is the file format: Read takes them back in exactly this order, so a
  // change here needs its counterpart there and a version test.
  mvmHoleFeatureBase::Write(writer);
  WriteSetups(writer);
  writer << cutByProfile << isTapped << cost << time << diameter << counterDiameter << depth << counterDepth
         << threadDiameter << static_cast<int>(holeType) << direction.X() << direction.Y() << direction.Z();
  drillOperation.Write(writer);
  counterOperation.Write(writer);
  tappingOperation.Write(writer);
  writer << static_cast<int>(additionalOperations.size());
  for (const auto& operation : additionalOperations) operation->Write(writer);
  writer << isIncluded << cutPathName << forceDrilling << excludedByUser << removalVolume;
  // The count is written even when it is 0 or the flag is off, because Read expects both values
  // before it decides whether sub-holes follow.
  writer << hasSubHoles << static_cast<int>(subHoles.size());
  if (hasSubHoles && !subHoles.empty()) {
    for (const auto& [id, sub] : subHoles) {
      // The id goes ahead of the sub-hole's record because Read needs it to create the object that
      // then reads the rest.
      writer << static_cast<int>(id);
      sub->Write(writer);
    }
  }
  writer << largeHoleMark;
  return writer;
}

mvuStreamReader& mvmHoleFeature::Read(mvuStreamReader& reader) {
  mvmHoleFeatureBase::Read(reader);
  ReadSetups(reader, *this);
  int type = 0;
  reader >> cutByProfile >> isTapped >> cost >> time >> diameter >> counterDiameter >> depth >> counterDepth >>
      threadDiameter >> type >> direction.X() >> direction.Y() >> direction.Z();
  holeType = type;
  drillOperation.Read(reader);
  counterOperation.Read(reader);
  tappingOperation.Read(reader);
  int count = 0;
  reader >> count;
  // A negative count cannot come from Write, so the record is taken as damaged and reading stops.
  if (count < 0) throw mvuStreamReader::mvuReadError();
  for (int i = 0; i < count; ++i) {
    auto operation = std::make_unique<mvmAdditionalOperation>(this);
    operation->Read(reader);
    // The tool kind is looked up in the template by the row id just read, and becomes 0 when the
    // template or the row is missing.
    operation->toolKind = GetRowToolType(operation->costRowId);
    additionalOperations.push_back(std::move(operation));
  }
  const int version = reader.GetVersion();
  // Older records end earlier: inclusion came with version 4, the cut path group with 7, and
  // sub-holes and the large-hole mark with 14. Members an old record does not hold keep the values
  // they had.
  if (version >= 4) reader >> isIncluded;
  if (version >= 7) reader >> cutPathName >> forceDrilling >> excludedByUser >> removalVolume;
  if (version < 14) return reader;
  int subCount = 0;
  reader >> hasSubHoles >> subCount;
  if (subCount < 0) throw mvuStreamReader::mvuReadError();
  if (hasSubHoles && subCount > 0) {
    bool anyIncluded = false;
    for (int i = 0; i < subCount; ++i) {
      int id = 0;
      reader >> id;
      mvmHoleInterface* made = mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, body, geometry, id, nullptr);
      auto* sub = dynamic_cast<mvmHoleFeature*>(made);
      if (!sub) {
        mvmHoleFactory::Instance().Destroy(made);
        throw mvuStreamReader::mvuReadError();
      }
      // The sub-hole is not in the map yet, so nothing else would free it if its record turns out
      // to be damaged.
      try {
        sub->Read(reader);
      } catch (...) {
        mvmHoleFactory::Instance().Destroy(made);
        throw;
      }
      // When an id occurs twice the later record wins, and the earlier sub-hole is destroyed
      // before its pointer is overwritten.
      if (subHoles.count(id)) mvmHoleFactory::Instance().Destroy(static_cast<mvmHoleInterface*>(subHoles[id]));
      subHoles[id] = sub;
      sub->parentHole = this;
      anyIncluded = anyIncluded || sub->IsIncluded();
    }
    // The body is told to expand the compound hole only after all sub-holes are read and linked to
    // this parent.
    if (anyIncluded) {
      if (mvmHoleBodyInterface* services = BodyServices()) services->ExpandCompoundHole(*this);
    }
  }
  reader >> largeHoleMark;
  return reader;
}

}  // namespace Weldment
