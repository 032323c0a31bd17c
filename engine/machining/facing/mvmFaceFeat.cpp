// Facing feature: passes by type and by row id, the pass volumes, recognition from the facing analysis,
// recalculation, setups and the record.
#include "mvmFaceFeat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "CostingOptionsInterface.h"
#include "FormulaText.h"
#include "HostModelCalls.h"
#include "MachiningBodyInterface.h"
#include "MachiningFeatureFactories.h"
#include "MachiningHostCalls.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmFacingBodyInterface.h"
#include "mvmStockMaterial.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Pass volumes and depths within this of zero count as zero.
constexpr double kFacingZero = 1e-8;

// The absolute value matters because the layers are differences of two volumes and can come out
// slightly below zero; exactly 1e-8 still counts as zero.
bool IsFacingZero(double value) { return std::fabs(value) <= kFacingZero; }

mvmFaceFeatInterface* CreateFaceFeat(MachiningBodyInterface* body, FacingManagerInterface* manager,
                                     std::vector<CComPtr<IDispatch>>& faces, double volume, StockBodySideEnum side) {
  return new mvmFaceFeat(body, manager, faces, volume, side);
}

// The face list, volume and side in the signature are ignored because the copy takes them from the
// source. A source of another class gives null.
mvmFaceFeatInterface* CloneFaceFeat(mvmFaceFeatInterface* source, MachiningBodyInterface* body,
                                    FacingManagerInterface* manager, std::vector<CComPtr<IDispatch>>&, double,
                                    StockBodySideEnum) {
  auto* face = dynamic_cast<mvmFaceFeat*>(source);
  return face ? new mvmFaceFeat(*face, body, manager) : nullptr;
}

void DestroyFaceFeat(mvmFaceFeatInterface* face) { delete face; }

// Registration is a side effect of initialising this constant, so the factory knows the facing
// type without an explicit call from elsewhere.
const bool kFaceFeatRegistered = mvmFaceFeat::Register();

}  // namespace

bool mvmFaceFeat::Register() {
  // The local static makes repeated calls harmless: the factory is asked once and later calls
  // return that first result.
  static const bool registered = mvmFaceFactory::Instance().Register(mvmFeatureTypeEnum::Facing, &CreateFaceFeat,
                                                                     &DestroyFaceFeat, &CloneFaceFeat);
  return registered;
}

mvmFaceFeat::mvmFaceFeat(MachiningBodyInterface* owner, FacingManagerInterface* manager,
                         const FacingFaceList& sideFaces, double volume, StockBodySideEnum side)
    : removalVolume(volume),
      body(owner),
      roughing(this, 1),
      semiFinishing(this, 2),
      finishing(this, 3),
      facingManager(manager),
      stockSide(side) {
  (void)kFaceFeatRegistered;
  // The faces are kept twice, as host pointers here and as persistent references in faceIds. The
  // two lists run parallel by index, so they must be changed together.
  faces.assign(sideFaces.begin(), sideFaces.end());
  TakeFaces(sideFaces);
}

// The copy takes over values, faces and passes but gets its own body and manager. The slab body is
// not carried over, and the setups are copied last, once the passes belong to this feature.
mvmFaceFeat::mvmFaceFeat(const mvmFaceFeat& source, MachiningBodyInterface* owner, FacingManagerInterface* manager)
    : removalVolume(source.removalVolume),
      cost(source.cost),
      time(source.time),
      body(owner),
      featureName(source.featureName),
      direction(source.direction),
      faces(source.faces),
      faceIds(source.faceIds),
      roughing(source.roughing),
      semiFinishing(source.semiFinishing),
      finishing(source.finishing),
      passLevel(source.passLevel),
      extraPasses(source.extraPasses),
      facingManager(manager),
      stockSide(source.stockSide),
      included(source.included) {
  // Each pass works for the feature that owns it, so the copied ones must be pointed at this
  // object. Otherwise they would depend on the source, which may be gone before the copy.
  roughing.SetOwner(this);
  semiFinishing.SetOwner(this);
  finishing.SetOwner(this);
  for (mvmFaceOperation& pass : extraPasses) pass.SetOwner(this);
  CopySetups(*this, source);
}

mvmFaceFeat::~mvmFaceFeat() { DestroySetups(); }

// Null when there is no body or when it does not offer the facing services; callers must test the
// result.
mvmFacingBodyInterface* mvmFaceFeat::BodyServices() const { return dynamic_cast<mvmFacingBodyInterface*>(body); }

void mvmFaceFeat::TakeFaces(const FacingFaceList& sideFaces) {
  faceIds.clear();
  mvmFacingBodyInterface* services = BodyServices();
  // One entry is added for each face even without body services, when it is an empty reference, so
  // the ids keep the same count and order as the faces.
  for (const CComPtr<IDispatch>& face : sideFaces)
    faceIds.push_back(services ? services->GetFaceReference(face) : mvuPersistentID());
}

// ---- passes ----

const mvmFaceOperation* mvmFaceFeat::Standard(int32_t type) const {
  // The pass level is not looked at here: the object is returned even for a type above it.
  // LevelPass applies that limit.
  switch (type) {
    case 1:
      return &roughing;
    case 2:
      return &semiFinishing;
    case 3:
      return &finishing;
    default:
      return nullptr;
  }
}

// Finds the pass that is in force for a type: the standard one up to passLevel, above that the
// first extra pass with this finish. With passLevel 1 and an extra pass of type 3, type 1 gives
// roughing, type 2 gives null and type 3 gives the extra pass.
const mvmFaceOperation* mvmFaceFeat::LevelPass(int32_t type) const {
  if (type < 1 || type > 3) return nullptr;
  if (type <= passLevel) return Standard(type);
  for (const mvmFaceOperation& pass : extraPasses)
    if (pass.surfaceFinish == type) return &pass;
  return nullptr;
}

mvmFaceOperation* mvmFaceFeat::LevelPass(int32_t type) {
  // Reuses the const lookup so that the rule exists once; the second cast only takes off the const
  // added for the call.
  return const_cast<mvmFaceOperation*>(static_cast<const mvmFaceFeat*>(this)->LevelPass(type));
}

// Extra passes are addressed by their cost row, not by type. If two share a row id, the first one
// in the list is found.
const mvmFaceOperation* mvmFaceFeat::Extra(int32_t rowId) const {
  for (const mvmFaceOperation& pass : extraPasses)
    if (pass.costRowId == rowId) return &pass;
  return nullptr;
}

mvmFaceOperation* mvmFaceFeat::Extra(int32_t rowId) {
  return const_cast<mvmFaceOperation*>(static_cast<const mvmFaceFeat*>(this)->Extra(rowId));
}

mvmFaceOperation* mvmFaceFeat::GetPass(int32_t type) { return LevelPass(type); }

int32_t mvmFaceFeat::GetPassRowId(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass ? pass->costRowId : 0;
}

CString mvmFaceFeat::GetPassFormulaText(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass ? pass->formulaText : CString();
}

void mvmFaceFeat::SetPassPreferredRow(int32_t type, int32_t rowId) {
  if (mvmFaceOperation* pass = LevelPass(type)) pass->userCostRowId = rowId;
}

double mvmFaceFeat::GetPassCost(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass ? pass->GetEffectiveCost() : 0.0;
}

// The user cost is stored first and the matching user time is then derived from it; SetPassTime
// does the reverse. Setting one field alone would leave cost and time disagreeing. A type without
// a pass is ignored.
void mvmFaceFeat::SetPassCost(int32_t type, double value) {
  if (mvmFaceOperation* pass = LevelPass(type)) {
    pass->userCost = value;
    pass->UpdateUserTimeFromCost();
  }
}

bool mvmFaceFeat::IsPassCostOverridden(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  // Zero is a valid user cost. A negative value means no override, and ResetOverrides writes -1.0
  // for that.
  return pass && pass->userCost >= 0.0;
}

void mvmFaceFeat::SetPassTime(int32_t type, double value) {
  if (mvmFaceOperation* pass = LevelPass(type)) {
    pass->userTime = value;
    pass->UpdateUserCostFromTime();
  }
}

double mvmFaceFeat::GetPassTime(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass ? pass->GetEffectiveTime() : 0.0;
}

bool mvmFaceFeat::IsPassTimeOverridden(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass && pass->userTime >= 0.0;
}

bool mvmFaceFeat::IsPassPriced(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass && pass->computed;
}

// The value is in template length units, not metres; DepthOf converts it. A pass without an
// override returns its negative marker and a missing pass returns 0.0, so ask
// IsPassDepthOverridden before using it.
double mvmFaceFeat::GetPassDepthOverride(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass ? pass->userFinishingOffset : 0.0;
}

bool mvmFaceFeat::IsPassDepthOverridden(int32_t type) const {
  const mvmFaceOperation* pass = LevelPass(type);
  return pass && pass->userFinishingOffset >= 0.0;
}

void mvmFaceFeat::SetPassDepth(int32_t type, double value) {
  if (mvmFaceOperation* pass = LevelPass(type)) pass->userFinishingOffset = value;
}

CString mvmFaceFeat::GetExtraPassFormulaText(int32_t rowId) const {
  const mvmFaceOperation* pass = Extra(rowId);
  return pass ? pass->formulaText : CString();
}

int32_t mvmFaceFeat::GetExtraPassType(int32_t rowId) const {
  const mvmFaceOperation* pass = Extra(rowId);
  return pass ? pass->surfaceFinish : 0;
}

void mvmFaceFeat::SetExtraPassPreferredRow(int32_t rowId, int32_t preferred) {
  if (mvmFaceOperation* pass = Extra(rowId)) pass->userCostRowId = preferred;
}

double mvmFaceFeat::GetExtraPassCost(int32_t rowId) const {
  const mvmFaceOperation* pass = Extra(rowId);
  return pass ? pass->GetEffectiveCost() : 0.0;
}

void mvmFaceFeat::SetExtraPassCost(int32_t rowId, double value) {
  if (mvmFaceOperation* pass = Extra(rowId)) {
    pass->userCost = value;
    pass->UpdateUserTimeFromCost();
  }
}

bool mvmFaceFeat::IsExtraPassCostOverridden(int32_t rowId) const {
  const mvmFaceOperation* pass = Extra(rowId);
  return pass && pass->userCost >= 0.0;
}

void mvmFaceFeat::SetExtraPassTime(int32_t rowId, double value) {
  if (mvmFaceOperation* pass = Extra(rowId)) {
    pass->userTime = value;
    pass->UpdateUserCostFromTime();
  }
}

double mvmFaceFeat::GetExtraPassTime(int32_t rowId) const {
  const mvmFaceOperation* pass = Extra(rowId);
  return pass ? pass->GetEffectiveTime() : 0.0;
}

bool mvmFaceFeat::IsExtraPassTimeOverridden(int32_t rowId) const {
  const mvmFaceOperation* pass = Extra(rowId);
  return pass && pass->userTime >= 0.0;
}

// Neither checks for an existing pass of this type nor prices the new one. GetAddablePassTypes
// leaves out types already present, and Recalculate brings the pass into cost and time.
void mvmFaceFeat::AddPass(int32_t type) { extraPasses.emplace_back(this, type); }

void mvmFaceFeat::RemoveExtraPass(int32_t rowId) {
  auto it = std::find_if(extraPasses.begin(), extraPasses.end(),
                         [rowId](const mvmFaceOperation& pass) { return pass.costRowId == rowId; });
  if (it != extraPasses.end()) extraPasses.erase(it);
}

// Replaces the contents of the list and keeps an entry for each extra pass, even one whose row id
// is 0. GetTemplateRowIds instead appends and skips zeros.
void mvmFaceFeat::GetExtraPassRowIds(std::vector<int32_t>& ids) const {
  ids.clear();
  for (const mvmFaceOperation& pass : extraPasses) ids.push_back(pass.costRowId);
}

void mvmFaceFeat::GetTemplateRowIds(std::vector<int32_t>& ids) const {
  for (int32_t type = 1; type <= 3; ++type) {
    if (const int32_t id = GetPassRowId(type); id != 0) ids.push_back(id);
  }
  for (const mvmFaceOperation& pass : extraPasses) {
    if (pass.costRowId != 0) ids.push_back(pass.costRowId);
  }
}

// ---- depths and volumes ----

double mvmFaceFeat::GetPassDepth(int32_t type) const { return DepthOf(LevelPass(type), type); }

// Picks the depth in metres by priority: the user's depth, then the offset from the costing
// options, then the allowance of the pass's row, else 0. A null pass is allowed.
double mvmFaceFeat::DepthOf(const mvmFaceOperation* pass, int32_t type) const {
  const CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  // Without a body there are no template units to convert from, so the length is passed through
  // unchanged.
  auto metres = [this](double templateLength) {
    return body ? body->TemplateLengthToMetres(templateLength) : templateLength;
  };
  if (pass && pass->userFinishingOffset >= 0.0) return metres(pass->userFinishingOffset);
  // With offset-based finishing on, the row's allowance is never reached, and types 2 and 3 get
  // their offset even when no such pass exists. Roughing has no offset, so its depth is 0.
  if (options && options->GetUseOffsetBasedFinishing())
    return type == 2 || type == 3 ? metres(options->GetFinishingOffset(type)) : 0.0;
  // The row's allowance is in metres already.
  if (pass) return pass->GetFinishingOffset();
  return 0.0;
}

// Counts down from `from`, included, to `to`, excluded. (3, 1) adds the depths of types 3 and 2,
// for example 0.0005 + 0.001 = 0.0015 m, while (3, 2) is type 3 alone. The sum is 0 when from is
// not above to.
double mvmFaceFeat::SumPassDepths(int32_t from, int32_t to) const {
  double sum = 0.0;
  for (int32_t type = from; type > to; --type) sum += GetPassDepth(type);
  return sum;
}

// Levels may be skipped: passLevel 1 with an extra pass of type 3 gives 3 although there is no
// type 2.
int32_t mvmFaceFeat::HighestPassType() const {
  int32_t highest = passLevel;
  for (const mvmFaceOperation& pass : extraPasses) highest = std::max(highest, pass.surfaceFinish);
  return highest;
}

// The part of the side's volume still outside a layer of the given depth on the part. Subtracting
// it from removalVolume gives the volume of that layer. Without a manager it is 0.
double mvmFaceFeat::RemainingVolume(double depth) const {
  return facingManager ? facingManager->GetRemainingVolume(stockSide, depth) : 0.0;
}

double mvmFaceFeat::GetRoughingVolume() const {
  // Roughing takes what lies outside the layers left for the later passes. Say the side holds 100
  // and the depths are 0.001 m for type 2 and 0.0005 m for type 3: if 85 remains at 0.0015 m,
  // roughing gets 85.
  const int32_t highest = HighestPassType();
  if (highest <= 1) return removalVolume;
  const double depth = SumPassDepths(highest, 1);
  // Finishing passes that leave nothing to finish: roughing takes the whole side, as turned profiles do.
  if (IsFacingZero(depth)) return removalVolume;
  return RemainingVolume(depth);
}

double mvmFaceFeat::GetSemiFinishingVolume() const {
  const int32_t highest = HighestPassType();
  if (highest == 2) {
    const double depth = SumPassDepths(2, 1);
    // The depth is tested before the volume is asked for. A pass without depth removes nothing,
    // and must not reach the fallback below, which would give it the whole side.
    if (IsFacingZero(depth)) return 0.0;
    const double layer = removalVolume - RemainingVolume(depth);
    // A real depth whose layer still measures zero means the analysis took nothing off the volume;
    // the pass is then charged with the whole side.
    return IsFacingZero(layer) ? removalVolume : layer;
  }
  if (highest == 3) {
    // The layer of both finishing passes together; the part belonging to type 3 is taken off
    // below. With 100 in all, 85 remaining at 0.0015 m and 95 at 0.0005 m, above is 15, below is 5
    // and semi-finishing gets 10.
    double above = removalVolume - RemainingVolume(SumPassDepths(3, 1));
    if (IsFacingZero(above)) above = removalVolume;
    const double below = removalVolume - RemainingVolume(SumPassDepths(3, 2));
    // Without a depth for type 2 both sums are equal and the result is 0. The comparison also
    // keeps a negative volume from being returned.
    return !IsFacingZero(below) && above > below ? above - below : 0.0;
  }
  return 0.0;
}

double mvmFaceFeat::GetFinishingVolume() const {
  // Only the depth of type 3 counts, since it is the layer next to the part. In the example of 100
  // with 95 remaining at 0.0005 m this gives 5, so the three passes, 85, 10 and 5, add up to the
  // whole side.
  const double depth = SumPassDepths(3, 2);
  if (IsFacingZero(depth)) return 0.0;
  const double layer = removalVolume - RemainingVolume(depth);
  return IsFacingZero(layer) ? removalVolume : layer;
}

double mvmFaceFeat::GetPassVolume(int32_t type, int32_t& status) {
  // The status is set to 0 on every path, also for an unknown type, whose volume is 0.
  status = 0;
  switch (type) {
    case 1:
      return GetRoughingVolume();
    case 2:
      return GetSemiFinishingVolume();
    case 3:
      return GetFinishingVolume();
    default:
      return 0.0;
  }
}

// ---- pass types the user may add ----

void mvmFaceFeat::GetAddablePassTypes(std::vector<int32_t>& types) const {
  // The list should arrive empty, because candidates are appended to it. Only types above the pass
  // level qualify, and those already present as extra passes are then removed: passLevel 1 with an
  // extra pass of type 3 leaves just type 2.
  if (passLevel == 1) {
    types.push_back(2);
    types.push_back(3);
  } else if (passLevel == 2) {
    types.push_back(3);
  }
  for (const mvmFaceOperation& pass : extraPasses) {
    if (types.empty()) break;
    auto it = std::find(types.begin(), types.end(), pass.surfaceFinish);
    if (it != types.end()) types.erase(it);
  }
  FilterPassTypesByTemplate(types);
}

void mvmFaceFeat::FilterPassTypesByTemplate(std::vector<int32_t>& types) const {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  // Cost rows are looked up by class and material, so without a template or with either id at 0 no
  // type can be priced and none is offered.
  if (!machiningTemplate || !material || material->GetClassId() == 0 || material->GetMaterialId() == 0) {
    types.clear();
    return;
  }
  const bool turned = body->GetStockType() == 3;
  const int32_t classId = material->GetClassId();
  const int32_t materialId = material->GetMaterialId();
  // A type stays only if the template has at least one row for it; reading the first row is enough
  // to know. Turned bodies are checked against the lathe table, others against the mill table.
  std::erase_if(types, [&](int32_t type) {
    if (turned) {
      mvmReader<mvmTurnMachineCostInfo> rows = machiningTemplate->GetTurnOperationCostTable(classId, materialId, 0, 3, type);
      return !rows || !rows->GetNext();
    }
    mvmReader<mvmMillMachineCostInfo> rows = machiningTemplate->GetMillOperationCostTable(classId, materialId, 0, 3, type);
    return !rows || !rows->GetNext();
  });
}

// ---- recognition and costing ----

bool mvmFaceFeat::Recognize() {
  // Each recognition sets the pass level again from the options; without options the earlier level
  // stays.
  if (const CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr)
    passLevel = options->GetDefaultFinishingOperation();
  mvmFacingBodyInterface* services = BodyServices();
  // For a turned body the turning analysis replaces the manager for good, so the later volume
  // queries of the passes go to it as well.
  if (body && body->GetStockType() == 3 && services)
    if (FacingManagerInterface* turning = services->GetTurningFaceAnalysis()) facingManager = turning;
  // Cleared before the first early return, so that a failed recognition does not leave faces of an
  // earlier model state behind.
  faces.clear();
  faceIds.clear();
  if (!facingManager) return false;
  FacingFaceList found;
  double volume = removalVolume;
  if (facingManager->GetSideFaces(stockSide, found, volume)) {
    removalVolume = volume;
    faces = found;
    // A side with part faces has no slab body.
    facingBody.Release();
    // The direction comes from the first face alone. If it is not a host face or has no normal,
    // the previous direction is kept.
    CComQIPtr<Morvhost::IFace2> first(faces.front());
    if (first)
      if (const std::optional<mvuVec3d> normal = GetFaceNormal(first)) direction = *normal;
    TakeFaces(faces);
    return !faceIds.empty();
  }
  // No part faces on this side: the material to remove is built as a separate slab body and its
  // volume becomes the removal volume. Without a slab, or with one of practically no volume, there
  // is nothing to face and the result is false.
  CComPtr<Morvhost::IBody> slab;
  facingManager->CreateSideBody(slab, stockSide);
  facingBody = slab;
  removalVolume = slab ? GetBodyVolume(slab) : 0.0;
  return removalVolume > kFacingZero;
}

void mvmFaceFeat::Recalculate() {
  // An excluded feature keeps the cost and time of its last calculation; they are not set to zero.
  if (!included) return;
  const mvmCostingRun run;
  // Not read below. Holding the shared pointer keeps the template alive until all passes and
  // setups are priced.
  const std::shared_ptr<MachiningTemplateInterface> held = body ? body->GetMachiningTemplate() : nullptr;
  cost = 0.0;
  time = 0.0;
  auto price = [this](mvmFaceOperation& pass) {
    pass.Calculate();
    // The effective values are summed, so a user's cost or time enters the totals in place of the
    // calculated one.
    cost += pass.GetEffectiveCost();
    time += pass.GetEffectiveTime();
  };
  // All passes are prepared before the first is priced, because the volume of one depends on the
  // depths of the others: roughing gets only what the finishing layers leave.
  for (mvmFaceOperation& pass : extraPasses) pass.Prepare();
  const int32_t levels = CountedLevels();
  for (int32_t type = 1; type <= levels; ++type) const_cast<mvmFaceOperation*>(Standard(type))->Prepare();
  for (int32_t type = 1; type <= levels; ++type) price(*const_cast<mvmFaceOperation*>(Standard(type)));
  for (mvmFaceOperation& pass : extraPasses) {
    pass.Prepare();
    price(pass);
  }
  // Setups come last, since GetSetupMachineIds selects machines by the costs and machine ids of
  // the passes, which are settled only now.
  RecalculateSetups(*this);
}

// Lists each machine once, in pass order, leaving out passes that cost nothing or have no machine.
// Passes on machines 4, 4 and 7 give 4, 7. The member list is rebuilt on each call and then
// replaces the caller's list.
void mvmFaceFeat::GetSetupMachineIds(std::vector<int32_t>& ids) const {
  setupMachineIds.clear();
  auto add = [this](const mvmFaceOperation& pass) {
    if (pass.GetEffectiveCost() != 0.0 && pass.machineId != 0 &&
        std::find(setupMachineIds.begin(), setupMachineIds.end(), pass.machineId) == setupMachineIds.end())
      setupMachineIds.push_back(pass.machineId);
  };
  for (int32_t type = 1; type <= CountedLevels(); ++type) add(*Standard(type));
  for (const mvmFaceOperation& pass : extraPasses) add(pass);
  ids = setupMachineIds;
}

double mvmFaceFeat::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : setups) total += setup->GetTime();
  return total;
}

// The flags are bits: 2 keeps the user costs, 4 the user times, 6 both. All three standard passes
// are reset whatever the pass level; their user depths are left alone. The totals stay 0 until the
// next Recalculate.
void mvmFaceFeat::ResetOverrides(int32_t flags) {
  for (int32_t type = 1; type <= 3; ++type) {
    auto* pass = const_cast<mvmFaceOperation*>(Standard(type));
    pass->cost = 0.0;
    if (!(flags & 2)) pass->userCost = -1.0;
    pass->time = 0.0;
    if (!(flags & 4)) pass->userTime = -1.0;
    pass->costRowId = 0;
    pass->userCostRowId = 0;
    pass->machineId = 0;
    pass->formulaText.Empty();
    pass->machineChanged = false;
    pass->machineFixed = false;
  }
  // Extra passes are removed altogether, so the flags do not preserve their overrides.
  extraPasses.clear();
  cost = 0.0;
  time = 0.0;
}

// One standard pass with a calculated or user cost is enough for the cost to count as present.
// Extra passes are not considered, and with no counted level the cost is missing.
bool mvmFaceFeat::IsCostMissing() const {
  const int32_t levels = CountedLevels();
  if (levels == 0) return true;
  for (int32_t type = 1; type <= levels; ++type) {
    const mvmFaceOperation* pass = Standard(type);
    if (pass->computed || pass->userCost >= 0.0) return false;
  }
  return true;
}

void mvmFaceFeat::SetMachine(int32_t machineId) {
  // The choice is kept (fixed) so that the next costing prices on the same machine.
  for (int32_t type = 1; type <= CountedLevels(); ++type) {
    auto* pass = const_cast<mvmFaceOperation*>(Standard(type));
    // A pass already on this machine is skipped, so it is not marked as changed or fixed.
    if (pass->machineId == machineId) continue;
    pass->machineId = machineId;
    pass->machineChanged = true;
    pass->machineFixed = true;
  }
}

void mvmFaceFeat::GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const {
  machines.clear();
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (!material || material->GetMaterialId() == 0 || !machiningTemplate) return;
  // A turned body's passes are priced on lathes: those are the machines it offers.
  mvmIdNameReader reader = body->GetStockType() == 3
                               ? machiningTemplate->GetTurnMachinesOfMaterial(material->GetMaterialId())
                               : machiningTemplate->GetMillMachinesOfMaterial(material->GetMaterialId());
  if (reader)
    while (std::unique_ptr<std::pair<int32_t, CString>> machine = reader->GetNext()) machines.push_back(*machine);
}

void mvmFaceFeat::SetFacingBody(Morvhost::IBody* value) {
  // Setting the same body again is a no-op; otherwise the smart pointer releases the old body and
  // holds the new one.
  if (facingBody.p == value) return;
  facingBody = value;
}

// Excluding the feature drops its setups at once. Including it again only sets the flag, so a
// Recalculate is needed to bring costs up to date.
void mvmFaceFeat::SetIncluded(bool value) {
  included = value;
  if (!value) ClearSetups();
}

CString mvmFaceFeat::GetCostText() const {
  CString text;
  FormatCurrency(text, GetCost());
  return text;
}

void mvmFaceFeat::AttachSetupsToGroups() {
  mvmFacingBodyInterface* services = BodyServices();
  if (!services) return;
  for (mvcSetupCostInterface* setup : setups) {
    const CString group = setup->GetGroupName();
    // A setup without a group name is left out of the groups.
    if (!group.IsEmpty()) services->AddSetupToGroupByName(setup, group, true);
  }
}

void mvmFaceFeat::SelectInHost() {
  mvmFacingBodyInterface* services = BodyServices();
  if (!services) return;
  // A side recognised without part faces has only its slab body to show, so that is selected
  // instead.
  if (faces.empty()) {
    services->SelectFacingBody(facingBody);
    return;
  }
  std::vector<IDispatch*> raw;
  // These pointers are borrowed; the entries in faces hold the references while the host uses
  // them.
  for (const CComPtr<IDispatch>& face : faces) raw.push_back(face.p);
  services->SelectFaces(raw, false);
}

// The outputs are written only as far as the host answers, so the caller must set extent and area
// to its own defaults first. They come from the stock face, while sideFaces receives the faces of
// the part.
void mvmFaceFeat::GetSideMeasures(double& extent, double& area, FacingFaceList& sideFaces) {
  if (!facingManager) return;
  FacingFaceList stockFaces;
  facingManager->GetSideFaceList(stockSide, stockFaces);
  if (stockFaces.empty() || !stockFaces.front()) return;
  CComQIPtr<Morvhost::IFace2> stockFace(stockFaces.front());
  if (stockFace) {
    area = GetHostFaceArea(stockFace);
    double box[6] = {};
    // The box holds one corner in entries 0 to 2 and the opposite one in 3 to 5; the longest edge
    // is the extent. Edges of 0.2, 0.05 and 0 give 0.2.
    if (GetHostFaceBox(stockFace, box))
      extent = std::max({std::fabs(box[3] - box[0]), std::fabs(box[4] - box[1]), std::fabs(box[5] - box[2])});
  }
  double volume = 0.0;
  // The volume is required by the call but dropped here, so removalVolume does not change.
  facingManager->GetSideFaces(stockSide, sideFaces, volume);
}

// ---- record ----

mvuStreamWriter& mvmFaceFeat::Write(mvuStreamWriter& writer) {
  // Read takes the fields in exactly this order. A new field needs the same place there and a
  // version check, or older records will be misread.
  WriteSetups(writer);
  writer << cost << time << featureName << static_cast<int32_t>(stockSide);
  direction.Write(writer);
  writer << static_cast<int32_t>(faceIds.size());
  // Only the persistent references are stored; host pointers have no meaning outside the session,
  // so Read resolves them anew.
  for (const mvuPersistentID& id : faceIds) id.Write(writer);
  writer << passLevel;
  roughing.Write(writer);
  semiFinishing.Write(writer);
  finishing.Write(writer);
  writer << static_cast<int32_t>(extraPasses.size());
  for (mvmFaceOperation& pass : extraPasses) pass.Write(writer);
  writer << included;
  return writer;
}

mvuStreamReader& mvmFaceFeat::Read(mvuStreamReader& reader) {
  ReadSetups(reader, *this);
  int32_t side = 0;
  reader >> cost >> time >> featureName >> side;
  stockSide = static_cast<StockBodySideEnum>(side);
  direction.Read(reader);
  int32_t faceCount = 0;
  reader >> faceCount;
  // A negative count can only come from a damaged record, so reading stops before the present
  // faces are cleared.
  if (faceCount < 0) throw mvuStreamReader::mvuReadError();
  faces.clear();
  faceIds.clear();
  mvmFacingBodyInterface* services = BodyServices();
  int32_t dropped = 0;
  // One reference at a time: the count is not trusted before the bytes are there.
  for (int32_t i = 0; i < faceCount; ++i) {
    mvuPersistentID id;
    id.Read(reader);
    // A reference that no longer resolves is dropped and counted, but its bytes have been read
    // already, so the stream stays in step. Without body services every face is dropped.
    CComPtr<IDispatch> face = services ? services->ResolveFaceReference(id) : nullptr;
    if (!face) {
      ++dropped;
      continue;
    }
    // Reference and face are added together, which keeps both lists parallel when others in
    // between are dropped.
    faceIds.push_back(std::move(id));
    faces.push_back(face);
  }
  if (dropped > 0)
    std::fprintf(stderr, "EstimatorCore: facing side %d (%s): %d of %d faces are gone from the model; dropped\n",
                 static_cast<int>(side), featureName.ToUtf8().c_str(), static_cast<int>(dropped),
                 static_cast<int>(faceCount));
  reader >> passLevel;
  roughing.Read(reader);
  semiFinishing.Read(reader);
  finishing.Read(reader);
  int32_t extraCount = 0;
  reader >> extraCount;
  if (extraCount < 0) throw mvuStreamReader::mvuReadError();
  extraPasses.clear();
  for (int32_t i = 0; i < extraCount; ++i) {
    // Type 0 is a placeholder; the pass is created in place with this feature as owner and then
    // reads its own record.
    extraPasses.emplace_back(this, 0);
    extraPasses.back().Read(reader);
  }
  // Records up to version 13 carry no such flag, and for them the current value stays.
  if (reader.GetVersion() > 13) reader >> included;
  return reader;
}

}  // namespace Weldment
