// Milling feature: the pass grid and its costing run, the stage volumes and their split, allowances,
// refresh from the host or the hole, hole mode, copy and record.
#include "mvmMillingFeature.h"

#include <algorithm>
#include <cmath>

#include "CostingOptionsInterface.h"
#include "FormulaText.h"
#include "HostModelCalls.h"
#include "MachiningBodyInterface.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "RecognitionCalls.h"
#include "mvmCostingRun.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmStockMaterial.h"
#include "mvmToolChoiceRules.h"
#include "mvuUnitConversion.h"

#include "host/FeatureDocumentInterface.h"

namespace Weldment {

using MVInternalLib::IMachiningMillingFeature;

namespace {

// One threshold serves lengths and volumes alike: a depth, an allowance sum or a layer volume no
// larger than this counts as nothing, so subtraction noise does not start a measurement or divide
// by a near-zero depth.
constexpr double kMillingZero = 1e-8;
// For this stock type inclusion is decided from the cutting direction and the cut path; the
// options' slot and pocket switches apply to the other stock types.
constexpr int32_t kMillingPlateStock = 2;
constexpr double kMillingRadiusNoise = 1e-6;

mvmMillingFeatInterface* CreateMilling(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  return new mvmMillingFeature(body, wrapper, id);
}

// The id the caller passes is ignored. A source of another class gives null, so a caller must
// check the answer.
mvmMillingFeatInterface* CloneMilling(mvmMillingFeatInterface* source, MachiningBodyInterface* body,
                                      mvmGeometricWrapper* wrapper, long) {
  auto* milling = dynamic_cast<mvmMillingFeature*>(source);
  return milling ? new mvmMillingFeature(*milling, body, wrapper) : nullptr;
}

void DestroyMilling(mvmMillingFeatInterface* milling) { delete milling; }

// Registers the type with the factory during static initialisation, before a body can ask for a
// milling feature by type.
const bool kMillingRegistered = mvmMillingFeature::Register();

// The options' finishing offsets are in the options' own length unit: 0 inch, 1 millimetre.
double MillingOptionsLengthInMetres(const CostingOptionsInterface& options, double value) {
  // A value of 0.5 under unit system 0 comes back as 0.0127, and 0.5 under unit system 1 as
  // 0.0005. A unit system other than these two passes the value through unconverted.
  if (options.GetUnitSystem() == 0) return mvuConvertLength(3, 2, value);
  if (options.GetUnitSystem() == 1) return mvuConvertLength(0, 2, value);
  return value;
}

// A hole goes back to the factory that made it instead of being deleted here, so creation and
// destruction stay on the same side.
void DestroyMilledHole(mvmHoleFeature* hole) {
  if (hole) mvmHoleFactory::Instance().Destroy(static_cast<mvmHoleInterface*>(hole));
}

// The factory answers with the general hole interface. An object that is not an mvmHoleFeature is
// given back at once and null returned, so the caller has nothing to free.
mvmHoleFeature* CloneMilledHole(mvmHoleFeature* source, MachiningBodyInterface* body, mvmGeometricWrapper* wrapper) {
  mvmHoleInterface* made = mvmHoleFactory::Instance().Clone(source->GetFeatureType(), source, body, wrapper, -1, nullptr);
  auto* hole = dynamic_cast<mvmHoleFeature*>(made);
  if (!hole) mvmHoleFactory::Instance().Destroy(made);
  return hole;
}

bool MillingFlagSet(const std::optional<VARIANT_BOOL>& value) { return value && *value != VARIANT_FALSE; }

}  // namespace

bool mvmMillingFeature::Register() {
  // The function-local static makes the registration happen once, however often and in whatever
  // initialisation order this is called.
  static const bool registered = mvmMillFeatFactory::Instance().Register(mvmFeatureTypeEnum::Milling, &CreateMilling,
                                                                          &DestroyMilling, &CloneMilling);
  return registered;
}

// The order of the six passes is a contract: roughing wall, roughing floor, semi-finishing wall,
// semi-finishing floor, finishing wall, finishing floor. GetPass computes its index from it and
// ForEachCountedPass relies on each stage taking two neighbouring places.
mvmMillingFeature::mvmMillingFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id)
    : mvmMillingFeatureBase(wrapper, id),
      standardPasses{mvmMillOperation(this, 1, 1), mvmMillOperation(this, 2, 1), mvmMillOperation(this, 1, 2),
                     mvmMillOperation(this, 2, 2), mvmMillOperation(this, 1, 3), mvmMillOperation(this, 2, 3)},
      body(owner) {
  (void)kMillingRegistered;
}

mvmMillingFeature::mvmMillingFeature(const mvmMillingFeature& source, MachiningBodyInterface* owner,
                                     mvmGeometricWrapper* wrapper)
    : mvmMillingFeatureBase(source, wrapper),
      totalCost(source.totalCost),
      totalTime(source.totalTime),
      floorRadius(source.floorRadius),
      cornerRadius(source.cornerRadius),
      removalVolume(source.removalVolume),
      depth(source.depth),
      hostOpenFlag(source.hostOpenFlag),
      isSlot(source.isSlot),
      hostFeatureType(source.hostFeatureType),
      passLevel(source.passLevel),
      direction(source.direction),
      standardPasses{source.standardPasses[0], source.standardPasses[1], source.standardPasses[2],
                     source.standardPasses[3], source.standardPasses[4], source.standardPasses[5]},
      extraPasses(source.extraPasses),
      excludedByUser(source.excludedByUser),
      included(source.included),
      holeMode(source.holeMode),
      body(owner),
      removalBody(source.removalBody),
      hasVolume(source.hasVolume),
      bodyExcluded(source.bodyExcluded) {
  // A pass holds a raw pointer to its feature. The copies must be pointed here, or they could ask
  // the source for volumes and outlive it.
  ForEachPass([this](mvmMillOperation& pass) { pass.SetOwner(this); });
  // The source's hole belongs to the source's body, which may go first: never keep its pointer.
  if (source.holeFeature) {
    // The clone is a fallback: when the new body already has a hole with the same id, RelinkHole
    // frees the clone and takes the body's hole. If cloning failed, holeFeature is null and
    // RelinkHole returns without doing anything.
    holeFeature = CloneMilledHole(source.holeFeature, owner, wrapper);
    ownsHole = holeFeature != nullptr;
    RelinkHole();
  }
  CopySetups(*this, source);
}

mvmMillingFeature::~mvmMillingFeature() {
  DestroySetups();
  DestroyOwnedHole();
}

// Null when there is no body or when the body does not offer the milling services, so callers test
// the result before using it.
mvmMillingBodyInterface* mvmMillingFeature::BodyServices() const {
  return dynamic_cast<mvmMillingBodyInterface*>(body);
}

template <class Fn>
void mvmMillingFeature::ForEachPass(Fn fn) {
  for (mvmMillOperation& pass : standardPasses) fn(pass);
  for (mvmMillOperation& pass : extraPasses) fn(pass);
}

template <class Fn>
void mvmMillingFeature::ForEachCountedPass(Fn fn) const {
  // The counted passes are the first two per stage up to the pass level: level 2 visits places 0
  // to 3, which are both tools of roughing and semi-finishing. A level outside 1 to 3 visits none.
  // The const_cast lets const queries and the costing run share this loop.
  if (passLevel < 1 || passLevel > 3) return;
  for (int i = 0; i < 2 * passLevel; ++i) fn(const_cast<mvmMillOperation&>(standardPasses[i]));
}

// A pass's volume depends on the allowances of later stages, so a change to one pass makes the
// volumes of the others out of date too. Hence the whole set is marked, including stages above the
// pass level.
void mvmMillingFeature::MarkAllStale() {
  ForEachPass([](mvmMillOperation& pass) { pass.volumeDirty = true; });
}

// The conditional operator binds last, so the whole "or" decides: a host feature is enough, and
// without one the feature is valid only in hole mode with a hole present.
int32_t mvmMillingFeature::GetValidity() const { return hostFeature || (holeMode == 2 && holeFeature) ? 1 : 0; }

double mvmMillingFeature::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : setups) total += setup->GetTime();
  return total;
}

CString mvmMillingFeature::GetCostText() const {
  CString text;
  FormatCurrency(text, GetCost());
  return text;
}

// ---- the grid ----

mvmMillOperation* mvmMillingFeature::GetPass(int32_t passType, int32_t toolType) {
  return const_cast<mvmMillOperation*>(static_cast<const mvmMillingFeature*>(this)->GetPass(passType, toolType));
}

const mvmMillOperation* mvmMillingFeature::GetPass(int32_t passType, int32_t toolType) const {
  if (passType < 1 || passType > 3 || toolType < 1 || toolType > 2) return nullptr;
  // Semi-finishing with the floor tool, types 2 and 2, gives (2 - 1) * 2 + (2 - 1) = 3, the fourth
  // pass of the constructor's list.
  return &standardPasses[(passType - 1) * 2 + (toolType - 1)];
}

mvmMillOperation* mvmMillingFeature::GetExtraPass(int32_t rowId) {
  return const_cast<mvmMillOperation*>(static_cast<const mvmMillingFeature*>(this)->GetExtraPass(rowId));
}

// Extra passes are found by the row they currently use. That row can change when SelectCostRow
// runs, so an id kept from before a recalculation may no longer find its pass. With duplicate ids
// the first pass answers.
const mvmMillOperation* mvmMillingFeature::GetExtraPass(int32_t rowId) const {
  for (const mvmMillOperation& pass : extraPasses)
    if (pass.costRowId == rowId) return &pass;
  return nullptr;
}

// A floor pass is added only when the feature has a floor radius at this moment. Growing the
// vector can move its elements, so a pointer obtained earlier from GetExtraPass must not be used
// afterwards. The new stage can raise HighestStage, which changes how the removal volume is
// shared, so the volumes are marked stale.
void mvmMillingFeature::AddPass(int32_t passType) {
  extraPasses.emplace_back(this, 1, passType);
  if (floorRadius > 0.0) extraPasses.emplace_back(this, 2, passType);
  MarkAllStale();
}

// Takes out one pass per call, the first using that row. The wall and floor passes that AddPass
// made for one stage are removed separately.
void mvmMillingFeature::RemoveExtraPass(int32_t rowId) {
  auto it = std::find_if(extraPasses.begin(), extraPasses.end(),
                         [rowId](const mvmMillOperation& pass) { return pass.costRowId == rowId; });
  if (it != extraPasses.end()) extraPasses.erase(it);
}

void mvmMillingFeature::SetMachine(int32_t machineId) {
  ForEachCountedPass([machineId](mvmMillOperation& pass) {
    // A pass already on this machine is left untouched. Setting machineChanged on it would make
    // the next SelectCostRow pass over the row the user chose.
    if (pass.machineId == machineId) return;
    pass.machineId = machineId;
    pass.machineChanged = true;
    pass.machineFixed = true;
  });
}

// ---- costing ----

void mvmMillingFeature::Recalculate() {
  if (!included) return;
  const mvmCostingRun run;
  offsetCache.clear();
  offsetCacheOpen = true;
  // The destructor closes and empties the layer cache also when a template or pricing call throws.
  // A cache left open would later answer with layers measured on earlier geometry.
  struct CloseCache {
    mvmMillingFeature& feature;
    ~CloseCache() {
      feature.offsetCacheOpen = false;
      feature.offsetCache.clear();
    }
  } closeCache{*this};
  totalCost = 0.0;
  totalTime = 0.0;
  // The allowances of stages above the pass level come from the extra passes' rows.
  for (mvmMillOperation& pass : extraPasses) pass.SelectCostRow();
  // The rows just chosen for the extra passes can change allowances, and with them every stage's
  // volume, so volumes kept from before are dropped here.
  MarkAllStale();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  auto price = [this, &machiningTemplate](mvmMillOperation& pass) {
    // The feed rules adjust the feed before the time is calculated from it. CalculateTime answers
    // 0 for success, hence the comparison. The totals take the effective figures whatever that
    // answer was.
    ApplyFeedRules(machiningTemplate, pass.surfaceFinish, pass.Fr);
    pass.computed = pass.CalculateTime() == 0;
    totalCost += pass.GetEffectiveCost();
    totalTime += pass.GetEffectiveTime();
  };
  // The rows of all counted passes are chosen before the first one is priced. At level 3 the
  // roughing volume is what remains after the semi-finishing and finishing allowances, and those
  // can come from the rows of the later passes. Choosing and pricing pass by pass would price
  // roughing with old allowances.
  ForEachCountedPass([](mvmMillOperation& pass) { pass.SelectCostRow(); });
  ForEachCountedPass(price);
  for (mvmMillOperation& pass : extraPasses) {
    pass.SelectCostRow();
    price(pass);
  }
  // Setups come last because GetSetupMachineIds depends on the computed flags and effective costs
  // that the loops above have just set.
  RecalculateSetups(*this);
}

void mvmMillingFeature::GetSetupMachineIds(std::vector<int32_t>& machineIds) const {
  // The list is rebuilt in a member even though the method is const, then copied out. Machines
  // stand in the order of first use, without duplicates and without id 0. An excluded feature
  // yields an empty list.
  setupMachineIds.clear();
  if (included) {
    auto add = [this](int32_t id) {
      if (id != 0 && std::find(setupMachineIds.begin(), setupMachineIds.end(), id) == setupMachineIds.end())
        setupMachineIds.push_back(id);
    };
    ForEachCountedPass([&add](const mvmMillOperation& pass) {
      if (pass.GetEffectiveCost() != 0.0 && pass.computed) add(pass.machineId);
    });
    // An extra pass names its machine whenever it costs something, priced or not.
    for (const mvmMillOperation& pass : extraPasses)
      if (pass.GetEffectiveCost() != 0.0) add(pass.machineId);
  }
  machineIds = setupMachineIds;
}

bool mvmMillingFeature::IsCostMissing() const {
  if (passLevel < 1 || passLevel > 3) return true;
  // User figures are negative when not set, so a user cost of 0 counts as settled.
  auto settled = [](const mvmMillOperation& pass) { return pass.computed || pass.userCost >= 0.0; };
  // One settled pass within the pass level is enough to answer false: at level 2, a priced
  // semi-finishing wall pass does it even if roughing has no price. Floor passes count only with a
  // floor radius, and extra passes are not looked at.
  for (int32_t stage = 1; stage <= passLevel; ++stage) {
    if (settled(*GetPass(stage, 1))) return false;
    if (floorRadius > 0.0 && settled(*GetPass(stage, 2))) return false;
  }
  return true;
}

// All six standard passes are checked, not just those up to the pass level, so an override entered
// before the level was lowered still counts.
bool mvmMillingFeature::HasCostOverride() const {
  for (const mvmMillOperation& pass : standardPasses)
    if (pass.userCost >= 0.0) return true;
  for (const mvmMillOperation& pass : extraPasses)
    if (pass.userCost >= 0.0) return true;
  return false;
}

// Ids are appended and the caller's list is not cleared. A counted pass without a row is left out,
// while each extra pass is listed.
void mvmMillingFeature::GetUsedRowIds(std::list<int>& rowIds) const {
  ForEachCountedPass([&rowIds](const mvmMillOperation& pass) {
    if (pass.costRowId != 0) rowIds.push_back(pass.costRowId);
  });
  for (const mvmMillOperation& pass : extraPasses) rowIds.push_back(pass.costRowId);
}

void mvmMillingFeature::GetTemplateRowIds(std::vector<int32_t>& ids) const {
  std::list<int> used;
  GetUsedRowIds(used);
  ids.insert(ids.end(), used.begin(), used.end());
}

// Starts from the stages above the pass level, drops those already added, then those the template
// cannot price for this material. For example, level 1 with a semi-finishing extra pass can offer
// at most finishing.
void mvmMillingFeature::GetAddablePassTypes(std::list<int>& passTypes) const {
  passTypes.clear();
  if (passLevel == 1)
    passTypes = {2, 3};
  else if (passLevel == 2)
    passTypes = {3};
  else
    return;
  for (const mvmMillOperation& pass : extraPasses) passTypes.remove(pass.surfaceFinish);
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (!material || !machiningTemplate || material->GetClassId() == 0 || material->GetMaterialId() == 0) {
    passTypes.clear();
    return;
  }
  auto hasRows = [&](int32_t tool, int32_t passType) {
    // Reading a single row is enough to know that the table has one for this material, tool and
    // stage.
    mvmReader<mvmMillMachineCostInfo> rows = machiningTemplate->GetMillOperationCostTable(
        material->GetClassId(), material->GetMaterialId(), 0, tool, passType);
    return rows && rows->GetNext() != nullptr;
  };
  passTypes.remove_if([&](int passType) {
    // Floor rows alone make a stage addable only when there is a floor radius, the same condition
    // under which AddPass creates a floor pass.
    return !hasRows(1, passType) && !(floorRadius > 0.0 && hasRows(2, passType));
  });
}

void mvmMillingFeature::GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const {
  machines.clear();
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (!material || material->GetMaterialId() == 0 || !machiningTemplate) return;
  if (mvmIdNameReader reader = machiningTemplate->GetMillMachinesOfMaterial(material->GetMaterialId()))
    while (std::unique_ptr<std::pair<int32_t, CString>> machine = reader->GetNext()) machines.push_back(*machine);
}

// ---- volumes ----

const mvmMillOperation* mvmMillingFeature::FindAllowancePass(int32_t passType, int32_t toolType) const {
  // Up to the pass level the wall pass speaks for its stage, whatever tool is asked about, so both
  // tools work with the same allowance. Above the level, an extra pass must match both stage and
  // tool.
  if (passType > passLevel) {
    for (const mvmMillOperation& pass : extraPasses)
      if (pass.surfaceFinish == passType && pass.toolType == toolType) return &pass;
    return nullptr;
  }
  return GetPass(passType, 1);
}

double mvmMillingFeature::GetPassAllowance(int32_t passType, int32_t toolType) const {
  const mvmMillOperation* pass = FindAllowancePass(passType, toolType);
  // The order of precedence is the user's offset, then the options' offset, then the value of a
  // valid row, then 0. A user offset of 0 is a real choice and stops the search; a negative one
  // means not set. User offsets are stored in template units and converted when read.
  if (pass && pass->userFinishingOffset >= 0.0)
    return body ? body->TemplateLengthToMetres(pass->userFinishingOffset) : pass->userFinishingOffset;
  const CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  // Once offset-based finishing is switched on, the rows no longer matter, even when the option's
  // own offset is 0. Roughing has no allowance in this mode.
  if (options && options->GetUseOffsetBasedFinishing())
    return passType == 2 || passType == 3 ? MillingOptionsLengthInMetres(*options, options->GetFinishingOffset(passType)) : 0.0;
  if (pass && pass->valid) return pass->r;
  return 0.0;
}

double mvmMillingFeature::SumPassAllowances(int32_t from, int32_t to, int32_t toolType) const {
  double sum = 0.0;
  // The upper stage is included and the lower one is not: from 3 to 1 adds the allowances of
  // stages 3 and 2, from 3 to 2 just that of stage 3. When both ends are equal the sum is 0.
  for (int32_t n = from; n > to; --n) sum += GetPassAllowance(n, toolType);
  return sum;
}

bool mvmMillingFeature::PassDocument(Morvhost::IModelDocument* document) {
  CComQIPtr<MVInternalLib::IMachiningFeatureDocument> feature(hostFeature.p);
  return feature && SUCCEEDED(feature->SetModelDocument(document));
}

// The status is written only when the recogniser answered. Without a host feature and hole, or
// without an answer, it keeps the caller's value and the volume is 0.
double mvmMillingFeature::GetOffsetVolume(double thickness, int32_t& status) {
  if (!hostFeature && !holeFeature) return 0.0;
  // Within one costing run the stages ask for the same layers again (roughing and semi-finishing share
  // the outer one, semi-finishing and finishing the inner one): the recogniser measures each once. The
  // feature's id is asked of the host only for a layer it measures.
  if (offsetCacheOpen) {
    for (const OffsetLayer& known : offsetCache) {
      // Exact comparison is enough here: repeated requests add the same allowances in the same
      // order and so produce the identical double.
      if (known.thickness == thickness) {
        if (known.answered) status = known.status;
        return known.volume;
      }
    }
  }
  // When the host cannot give its id, the id stored in this feature is used.
  const long id = hostFeature ? ReadFeatureValue(hostFeature.p, &IMachiningMillingFeature::GetId).value_or(featureId)
                              : holeFeature->GetFeatureId();
  ++offsetQueries;
  const std::optional<OffsetLayerVolume> layer = GetFeatureOffsetVolume(geometry, id, hostOpenFlag ? 1 : 0, thickness);
  // A failed measurement is kept too, as volume 0 and unanswered, so the recogniser is not asked
  // again during this run and the status still stays untouched.
  if (offsetCacheOpen)
    offsetCache.push_back({thickness, layer ? layer->volume : 0.0, layer ? static_cast<int32_t>(layer->value) : 0,
                           layer.has_value()});
  if (!layer) return 0.0;
  status = static_cast<int32_t>(layer->value);
  return layer->volume;
}

int32_t mvmMillingFeature::HighestStage() const {
  int32_t highest = passLevel;
  // An extra pass can lift the highest stage above the pass level: level 1 with an added finishing
  // pass gives 3, so roughing leaves material for it.
  for (const mvmMillOperation& pass : extraPasses) highest = std::max(highest, pass.surfaceFinish);
  return highest;
}

// The floor tool gets the part of the depth taken up by the floor radius. With a radius of 2 and a
// depth of 10 the share is 0.2, so a volume of 50 splits into 40 for the wall tool and 10 for the
// floor tool. A radius at least as large as the depth gives the floor tool everything; a depth
// near zero gives the wall tool everything. Tool type 0 returns the volume unsplit.
double mvmMillingFeature::SplitByTool(double volume, int32_t toolType) const {
  double floorShare = 0.0;
  if (floorRadius <= 0.0 || std::fabs(depth) <= kMillingZero)
    floorShare = 0.0;
  else if (floorRadius >= depth)
    floorShare = 1.0;
  else
    floorShare = floorRadius / depth;
  if (toolType == 1) return floorRadius > 0.0 ? volume * (1.0 - floorShare) : volume;
  if (toolType == 2) return volume * floorShare;
  return volume;
}

double mvmMillingFeature::GetRoughingVolume(int32_t toolType, int32_t& status) {
  const int32_t highest = HighestStage();
  double volume = removalVolume;
  if (highest == 1) {
    status = 1;
  } else {
    // Thickness of the material that roughing leaves for the later stages. If it is near zero,
    // roughing removes the whole volume.
    const double left = SumPassAllowances(highest, 1, toolType);
    if (std::fabs(left) > kMillingZero) {
      const double layer = GetOffsetVolume(left, status);
      // With a removal volume of 1000 and a measured layer of 150, roughing takes 850. A layer
      // that could not be measured gives roughing nothing, because the next stage then falls back
      // to the whole removal volume and the material would otherwise be priced twice.
      volume = std::fabs(layer) > kMillingZero && removalVolume > layer ? removalVolume - layer : 0.0;
    }
  }
  return SplitByTool(volume, toolType);
}

double mvmMillingFeature::GetSemiFinishingVolume(int32_t toolType, int32_t& status) {
  const int32_t highest = HighestStage();
  double volume = 0.0;
  // When roughing is the highest stage this sum is empty, so neither branch below runs and the
  // volume stays 0.
  const double outer = SumPassAllowances(highest, 1, toolType);
  if (highest == 2) {
    if (std::fabs(outer) > kMillingZero) {
      volume = GetOffsetVolume(outer, status);
      if (std::fabs(volume) <= kMillingZero) {
        // Without a measured layer, semi-finishing takes over the whole removal volume; roughing
        // has given it up in the same case.
        volume = removalVolume;
        status = 1;
      }
    }
  } else if (std::fabs(outer) > kMillingZero) {
    // The caller's status is left alone on this branch.
    int32_t outerStatus = 0;
    volume = GetOffsetVolume(outer, outerStatus);
    if (std::fabs(volume) <= kMillingZero) volume = removalVolume;
    // Finishing's own layer is taken off the outer one. With allowances of 0.5 and 0.2 the outer
    // layer is 0.7 thick and the inner 0.2; if they measure 300 and 90, semi-finishing removes
    // 210. An inner layer measured as nothing leaves 0, since finishing then claims the whole
    // volume.
    const double inner = SumPassAllowances(highest, 2, toolType);
    if (std::fabs(inner) > kMillingZero) {
      int32_t innerStatus = 0;
      const double layer = GetOffsetVolume(inner, innerStatus);
      volume = std::fabs(layer) > kMillingZero && volume > layer ? volume - layer : 0.0;
    }
  }
  return SplitByTool(volume, toolType);
}

double mvmMillingFeature::GetFinishingVolume(int32_t toolType, int32_t& status) {
  double volume = 0.0;
  // Nothing follows finishing, so its own allowance is the entire thickness. Without an allowance
  // the volume is 0.
  const double allowance = SumPassAllowances(3, 2, toolType);
  if (std::fabs(allowance) > kMillingZero) {
    volume = GetOffsetVolume(allowance, status);
    if (std::fabs(volume) <= kMillingZero) {
      volume = removalVolume;
      status = 1;
    }
  }
  return SplitByTool(volume, toolType);
}

double mvmMillingFeature::GetPassVolume(int32_t passType, int32_t& status) {
  switch (passType) {
    case 1:
      // Tool type 0 makes SplitByTool return the stage's full volume, wall and floor together. An
      // unknown stage gives 0 and leaves the status alone.
      return GetRoughingVolume(0, status);
    case 2:
      return GetSemiFinishingVolume(0, status);
    case 3:
      return GetFinishingVolume(0, status);
    default:
      return 0.0;
  }
}

// ---- pass accessors ----

bool mvmMillingFeature::IsRowFromSecondSearch(int32_t passType, int32_t toolType) const {
  const mvmMillOperation* pass = GetPass(passType, toolType);
  return pass && pass->smallerToolUsed;
}

bool mvmMillingFeature::IsPassCalculated(int32_t passType, int32_t toolType) const {
  const mvmMillOperation* pass = GetPass(passType, toolType);
  return pass && pass->computed;
}

bool mvmMillingFeature::IsExtraPassCalculated(int32_t rowId) const {
  const mvmMillOperation* pass = GetExtraPass(rowId);
  return pass && pass->computed;
}

namespace {

// The accessors' answer: 0 with the value delivered, 1 (output untouched) without a pass.
template <class Pass, class Fn>
int WithMillingPass(Pass* pass, Fn fn) {
  if (!pass) return 1;
  fn(*pass);
  return 0;
}

}  // namespace

int mvmMillingFeature::GetPassRowId(int32_t passType, int32_t toolType, int32_t& rowId) const {
  return WithMillingPass(GetPass(passType, toolType), [&](const mvmMillOperation& pass) { rowId = pass.costRowId; });
}

int mvmMillingFeature::GetPassFormulaText(int32_t passType, int32_t toolType, CString& text) const {
  return WithMillingPass(GetPass(passType, toolType), [&](const mvmMillOperation& pass) { text = pass.formulaText; });
}

int mvmMillingFeature::GetPassCost(int32_t passType, int32_t toolType, double& value) const {
  // The standard-pass accessors from here on answer 0 even when no pass matches, while their
  // extra-pass counterparts pass on the 1. A caller should therefore set the output beforehand, as
  // it stays unchanged for a stage or tool out of range.
  WithMillingPass(GetPass(passType, toolType), [&](const mvmMillOperation& pass) { value = pass.GetEffectiveCost(); });
  return 0;
}

int mvmMillingFeature::GetPassTime(int32_t passType, int32_t toolType, double& value) const {
  WithMillingPass(GetPass(passType, toolType), [&](const mvmMillOperation& pass) { value = pass.GetEffectiveTime(); });
  return 0;
}

int mvmMillingFeature::SetPassChosenRow(int32_t passType, int32_t toolType, int32_t rowId) {
  WithMillingPass(GetPass(passType, toolType), [&](mvmMillOperation& pass) { pass.userCostRowId = rowId; });
  // Another row can bring another allowance, which moves volume between stages, so every pass is
  // marked and not just this one.
  MarkAllStale();
  return 0;
}

int mvmMillingFeature::SetPassCost(int32_t passType, int32_t toolType, double value) {
  WithMillingPass(GetPass(passType, toolType), [&](mvmMillOperation& pass) {
    // The cost must be stored before the user time is derived from it. SetPassTime works the other
    // way round, so whichever figure was entered last determines the other.
    pass.userCost = value;
    pass.UpdateUserTimeFromCost();
  });
  return 0;
}

int mvmMillingFeature::SetPassTime(int32_t passType, int32_t toolType, double value) {
  WithMillingPass(GetPass(passType, toolType), [&](mvmMillOperation& pass) {
    pass.userTime = value;
    pass.UpdateUserCostFromTime();
  });
  return 0;
}

int mvmMillingFeature::SetPassAllowance(int32_t passType, int32_t toolType, double value) {
  // Stored as given, in template units; GetPassAllowance converts it. A negative value removes the
  // user's choice.
  WithMillingPass(GetPass(passType, toolType), [&](mvmMillOperation& pass) { pass.userFinishingOffset = value; });
  return 0;
}

int mvmMillingFeature::IsPassCostOverridden(int32_t passType, int32_t toolType, bool& value) const {
  WithMillingPass(GetPass(passType, toolType), [&](const mvmMillOperation& pass) { value = pass.userCost >= 0.0; });
  return 0;
}

int mvmMillingFeature::IsPassTimeOverridden(int32_t passType, int32_t toolType, bool& value) const {
  WithMillingPass(GetPass(passType, toolType), [&](const mvmMillOperation& pass) { value = pass.userTime >= 0.0; });
  return 0;
}

int mvmMillingFeature::IsPassAllowanceSet(int32_t passType, int32_t toolType, bool& value) const {
  WithMillingPass(GetPass(passType, toolType), [&](const mvmMillOperation& pass) { value = pass.userFinishingOffset >= 0.0; });
  return 0;
}

int32_t mvmMillingFeature::GetPassStatus(int32_t passType, int32_t toolType) const {
  const mvmMillOperation* pass = GetPass(passType, toolType);
  // Without a pass the answer is 1, the same value a fresh pass starts with.
  return pass ? pass->volumeStatus : 1;
}

void mvmMillingFeature::GetExtraPassRowIds(std::list<int>& rowIds) const {
  rowIds.clear();
  for (const mvmMillOperation& pass : extraPasses) rowIds.push_back(pass.costRowId);
}

int mvmMillingFeature::GetExtraPassFormulaText(int32_t rowId, CString& text) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { text = pass.formulaText; });
}

int mvmMillingFeature::GetExtraPassCost(int32_t rowId, double& value) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { value = pass.GetEffectiveCost(); });
}

int mvmMillingFeature::GetExtraPassTime(int32_t rowId, double& value) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { value = pass.GetEffectiveTime(); });
}

int mvmMillingFeature::SetExtraPassChosenRow(int32_t rowId, int32_t chosenRowId) {
  const int answer = WithMillingPass(GetExtraPass(rowId), [&](mvmMillOperation& pass) { pass.userCostRowId = chosenRowId; });
  // An id that finds no pass changes nothing, so the volumes are kept.
  if (answer == 0) MarkAllStale();
  return answer;
}

int mvmMillingFeature::SetExtraPassCost(int32_t rowId, double value) {
  return WithMillingPass(GetExtraPass(rowId), [&](mvmMillOperation& pass) {
    pass.userCost = value;
    pass.UpdateUserTimeFromCost();
  });
}

int mvmMillingFeature::SetExtraPassTime(int32_t rowId, double value) {
  return WithMillingPass(GetExtraPass(rowId), [&](mvmMillOperation& pass) {
    pass.userTime = value;
    pass.UpdateUserCostFromTime();
  });
}

int mvmMillingFeature::SetExtraPassAllowance(int32_t rowId, double value) {
  return WithMillingPass(GetExtraPass(rowId), [&](mvmMillOperation& pass) { pass.userFinishingOffset = value; });
}

int mvmMillingFeature::IsExtraPassCostOverridden(int32_t rowId, bool& value) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { value = pass.userCost >= 0.0; });
}

int mvmMillingFeature::IsExtraPassTimeOverridden(int32_t rowId, bool& value) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { value = pass.userTime >= 0.0; });
}

int mvmMillingFeature::IsExtraPassAllowanceSet(int32_t rowId, bool& value) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { value = pass.userFinishingOffset >= 0.0; });
}

int mvmMillingFeature::GetExtraPassType(int32_t rowId, int32_t& passType) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { passType = pass.surfaceFinish; });
}

int mvmMillingFeature::GetExtraPassToolType(int32_t rowId, int32_t& toolType) const {
  return WithMillingPass(GetExtraPass(rowId), [&](const mvmMillOperation& pass) { toolType = pass.toolType; });
}

int32_t mvmMillingFeature::GetExtraPassStatus(int32_t rowId) const {
  const mvmMillOperation* pass = GetExtraPass(rowId);
  return pass ? pass->volumeStatus : 1;
}

// ---- refresh ----

bool mvmMillingFeature::RebindHost() { return RebindHostFeature(); }
bool mvmMillingFeature::ReclaimHostFeature() { return RebindHostFeature(); }

int mvmMillingFeature::Refresh() {
  const CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  // Each refresh replaces the pass level with the options' default. A caller that wants to keep
  // the current level has to save it, as ApplyRecognitionSwitches does.
  if (options) passLevel = options->GetDefaultFinishingOperation();
  if (holeMode != 2) return RefreshFromHost();
  const int result = RefreshFromHole();
  // Only answer 1 means that values were taken from the hole, and it also guarantees that
  // holeFeature is set. Answers 0 and 2 leave the inclusion as it was.
  if (result == 1) {
    included = holeFeature->IsIncluded() || !holeFeature->IsDrillingSkipped();
    // A milled hole follows the pocket switch: with pocket recognition off it is left out and its
    // setups go.
    if (options && options->GetPocketFeatureRecognitionType() == 0) {
      included = false;
      ClearSetups();
    }
  }
  return result;
}

void mvmMillingFeature::ApplyRecognitionSwitches() {
  const int32_t level = passLevel;
  Refresh();
  passLevel = level;
}

int mvmMillingFeature::RefreshFromHost() {
  const bool found = RebindHostFeature();
  mvmMillingBodyInterface* services = BodyServices();
  // Without its host feature, the feature gives its cut path back to the body and keeps its last
  // geometry. The answer 0 tells the caller that nothing was refreshed.
  if (!found || !body) {
    if (!cutPathName.IsEmpty() && services) services->RemoveCutPath(cutPathName);
    if (!isSlot && services && services->IsCutPathResetSet()) cutPathName.Empty();
    return 0;
  }
  if (!hostFeature) return 0;
  IDispatch* host = hostFeature;
  // A host value that cannot be read keeps its previous value here, as for direction, depth and
  // radii below. The open flag is different: unreadable counts as closed.
  hostFeatureType = static_cast<int32_t>(ReadFeatureValue(host, &IMachiningMillingFeature::GetMillingType).value_or(hostFeatureType));
  isSlot = hostFeatureType == 2;
  direction = ReadFeatureVector(host, &IMachiningMillingFeature::GetDirection).value_or(direction);
  hostOpenFlag = MillingFlagSet(ReadFeatureValue(host, &IMachiningMillingFeature::IsOpen));
  // Inclusion starts from the user's choice and the rules below can only switch it off, so their
  // order does not bring an excluded feature back.
  included = !excludedByUser;
  const int32_t kind = body->GetStockType();
  if (kind == kMillingPlateStock) {
    const mvuVec3d stockDirection = services ? services->GetStockDirection() : mvuVec3d();
    // In plate stock, a closed feature lying along the stock direction is not milled.
    if (!hostOpenFlag && services && stockDirection.IsParallel(direction)) {
      included = false;
    } else if (!cutPathName.IsEmpty()) {
      // A pocket with a cut path gives the path up and stays milled. A closed slot keeps its path
      // and is left out of milling, unless the body has its cut path reset set.
      if (!isSlot) {
        if (services) services->RemoveCutPath(cutPathName);
      } else if (!(services && services->IsCutPathResetSet()) && !hostOpenFlag) {
        included = false;
      }
    }
  }
  depth = ReadFeatureValue(host, &IMachiningMillingFeature::GetDepth).value_or(depth);
  floorRadius = std::fabs(ReadFeatureValue(host, &IMachiningMillingFeature::GetFloorRadius).value_or(floorRadius));
  const double second = ReadFeatureValue(host, &IMachiningMillingFeature::GetSecondRadius).value_or(0.0);
  cornerRadius = ReadFeatureValue(host, &IMachiningMillingFeature::GetCornerRadius).value_or(cornerRadius);
  // Noise around zero keeps its sign; only real radii are made positive.
  if (std::fabs(cornerRadius) > kMillingRadiusNoise) cornerRadius = std::fabs(cornerRadius);
  // A smaller second radius limits the tool: corner radius 5 with second radius 3 gives 3, while 5
  // with 8 stays 5. A second radius within the noise is ignored.
  if (std::fabs(second) > kMillingRadiusNoise && cornerRadius > second) cornerRadius = std::fabs(second);
  const std::optional<long> id = ReadFeatureValue(host, &IMachiningMillingFeature::GetId);
  if (geometry && id) {
    // The volume is measured from the host's body. If the host gives none it becomes 0, which
    // clears the setups below; without a geometry or id the earlier body and volume stay.
    removalBody = geometry->GetMillingVolumeBody(*id);
    removalVolume = removalBody ? GetBodyVolume(removalBody) : 0.0;
  }
  hasVolume = removalVolume >= kMillingZero;
  const CostingOptionsInterface* options = body->GetCostingOptions();
  if (options && kind != kMillingPlateStock) {
    if (options->GetSlotFeatureRecognitionType() == 0 && isSlot) {
      // The user's exclusion is forgotten along with the slot, so when slot recognition is
      // switched on again the next refresh includes it.
      excludedByUser = false;
      included = false;
    } else if (options->GetPocketFeatureRecognitionType() == 0 && hostFeatureType == 1) {
      included = false;
    }
  }
  // For these two stock types an exclusion made by the body survives the refresh, which would
  // otherwise have restored the user's choice above.
  if ((kind == 1 || kind == 5) && included && bodyExcluded) included = false;
  MarkAllStale();
  if (!included || removalVolume <= kMillingZero) {
    ClearSetups();
    // A slot with a volume at noise level is set to exactly 0 and lets go of its body, so later
    // checks do not see leftover material.
    if (isSlot && removalVolume <= kMillingZero) {
      removalBody.Release();
      removalVolume = 0.0;
    }
  }
  // The name is cleared at the very end because the plate rules above still need it to find and
  // remove the cut path.
  if (!isSlot && services && services->IsCutPathResetSet()) cutPathName.Empty();
  return 1;
}

// Returns 0 when there is nothing to take over, 2 for plate stock where the hole's drilling is
// skipped, and 1 when the values were taken.
int mvmMillingFeature::RefreshFromHole() {
  if (!holeFeature) return 0;
  // While this feature is out and the hole itself is included, the hole covers the work and this
  // feature is left as it is.
  if (!included && holeFeature->IsIncluded()) return 0;
  if (!holeFeature->RebindHostFeature()) return 0;
  if (body && body->GetStockType() == kMillingPlateStock && holeFeature->IsDrillingSkipped()) return 2;
  direction = holeFeature->GetDirection();
  depth = holeFeature->GetDepth();
  // The hole is treated as a round pocket: a diameter of 12 gives a corner radius of 6. The floor
  // radius of 0 sends the whole volume to the wall tool.
  cornerRadius = holeFeature->GetDiameter() / 2.0;
  floorRadius = 0.0;
  hostOpenFlag = false;
  if (geometry) {
    const std::optional<RecognizedVolume> volume = GetHoleVolume(geometry, holeFeature->GetFeatureId(), 0);
    removalVolume = volume ? volume->volume : 0.0;
  }
  MarkAllStale();
  return 1;
}

// Bit 2 of the flags keeps the user costs and bit 4 the user times, so 6 keeps both and 0 drops
// both. Rows, machines and extra passes are cleared in any case, while the user's finishing
// offsets stay.
void mvmMillingFeature::ResetOverrides(int32_t flags) {
  for (mvmMillOperation& pass : standardPasses) {
    pass.cost = 0.0;
    if (!(flags & 2)) pass.userCost = -1.0;
    pass.time = 0.0;
    if (!(flags & 4)) pass.userTime = -1.0;
    pass.costRowId = 0;
    pass.userCostRowId = 0;
    pass.machineId = 0;
    pass.formulaText.Empty();
    pass.machineChanged = false;
    pass.machineFixed = false;
  }
  extraPasses.clear();
  totalCost = 0.0;
  totalTime = 0.0;
}

// ---- hole mode and inclusion ----

void mvmMillingFeature::DestroyOwnedHole() {
  // A hole that belongs to the body is left alone. After an owned hole is freed, holeFeature still
  // holds the old address, so the caller must replace it at once or be the destructor.
  if (ownsHole) DestroyMilledHole(holeFeature);
  ownsHole = false;
}

// The new hole is taken as not owned. Code that made the hole itself must set ownsHole after this
// call, because replacing a hole clears the flag.
void mvmMillingFeature::SetHoleFeature(mvmHoleFeature* hole) {
  if (hole == holeFeature) {
    // The body names the hole this feature made as its own: it is the body's to free now.
    ownsHole = false;
    return;
  }
  DestroyOwnedHole();
  holeFeature = hole;
}

bool mvmMillingFeature::RelinkHole() {
  mvmMillingBodyInterface* services = BodyServices();
  if (!holeFeature || !services) return false;
  // The id is read before SetHoleFeature may free the current hole. When the body knows no such
  // hole, the current one stays, with its ownership unchanged.
  mvmHoleFeature* bodyHole = services->FindHoleById(holeFeature->GetFeatureId());
  if (!bodyHole) return false;
  SetHoleFeature(bodyHole);
  return true;
}

void mvmMillingFeature::ConvertToHole(mvmHoleFeature* hole) {
  holeMode = 2;
  SetHoleFeature(hole);
  included = true;
}

// holeFeature keeps pointing to the returned hole, but this feature will no longer free it.
mvmHoleFeature* mvmMillingFeature::ReleaseHole() {
  included = false;
  if (holeFeature) holeFeature->SetExcludedByUser(false);
  ClearSetups();
  // The caller takes the hole over, also one this feature made.
  ownsHole = false;
  return holeFeature;
}

void mvmMillingFeature::SetIncluded(bool value) {
  included = value;
  if (!value) ClearSetups();
}

// Either value takes the feature out. After false, a refresh from the host decides about inclusion
// anew. The flag also stops GetRemovalBody from fetching the body again from the host.
void mvmMillingFeature::SetBodyExcluded(bool value) {
  bodyExcluded = value;
  removalBody.Release();
  SetIncluded(false);
}

CComPtr<Morvhost::IBody> mvmMillingFeature::GetRemovalBody() const {
  // A record keeps the volume but not the host body: without the host's body the first volume rebuild
  // after opening would price this feature's material again as residual.
  if (removalBody || bodyExcluded || removalVolume <= kMillingZero || !hostFeature || !geometry) return removalBody;
  const std::optional<long> id = ReadFeatureValue(hostFeature.p, &IMachiningMillingFeature::GetId);
  // The fetched body is handed out without being stored, so the const method leaves the feature
  // unchanged.
  return id ? geometry->GetMillingVolumeBody(*id) : nullptr;
}

CComPtr<Morvhost::IBody> mvmMillingFeature::GetHoleBody() const {
  if (holeMode != 2 || !holeFeature || !geometry) return nullptr;
  return geometry->GetHoleVolumeBody(holeFeature->GetFeatureId());
}

void mvmMillingFeature::SelectInHost(bool append) {
  if (holeMode == 2) {
    if (holeFeature) holeFeature->SelectInHost(append);
    return;
  }
  mvmMillingBodyInterface* services = BodyServices();
  if (!services) return;
  if (removalBody) {
    services->ShowRemovalBody(removalBody);
    return;
  }
  std::vector<IDispatch*> faces;
  GetFaces(faces);
  services->SelectFaces(faces, append);
  // GetFaces hands over one reference per face; they are released after the selection has used
  // them.
  for (IDispatch* face : faces) face->Release();
}

// ---- record ----

mvuStreamWriter& mvmMillingFeature::Write(mvuStreamWriter& writer) {
  // The order here is the record format, and Read must follow it step by step. Depth, the open
  // flag and the host feature type are not written at this level; a refresh from the host or hole
  // supplies them. New fields belong at the end, with a higher version.
  mvmMillingFeatureBase::Write(writer);
  WriteSetups(writer);
  writer << totalCost << totalTime << floorRadius << cornerRadius << removalVolume << passLevel << isSlot;
  direction.Write(writer);
  for (mvmMillOperation& pass : standardPasses) pass.Write(writer);
  writer << static_cast<int32_t>(extraPasses.size());
  for (mvmMillOperation& pass : extraPasses) pass.Write(writer);
  writer << holeMode << included;
  if (holeMode == 2 && included) {
    // A feature in hole mode always has its hole; an empty one is written so that the record reads back.
    if (holeFeature) {
      holeFeature->Write(writer);
    } else {
      mvmHoleFeature empty(body, geometry, 0, nullptr);
      empty.Write(writer);
    }
  }
  writer << cutPathName << excludedByUser << bodyExcluded;
  return writer;
}

mvuStreamReader& mvmMillingFeature::Read(mvuStreamReader& reader) {
  mvmMillingFeatureBase::Read(reader);
  ReadSetups(reader, *this);
  reader >> totalCost >> totalTime >> floorRadius >> cornerRadius >> removalVolume >> passLevel >> isSlot;
  direction.Read(reader);
  for (mvmMillOperation& pass : standardPasses) pass.Read(reader);
  int32_t count = 0;
  reader >> count;
  if (count < 0) throw mvuStreamReader::mvuReadError();
  extraPasses.clear();
  // One pass at a time: a count the stream cannot hold ends at the stream's end, not in an allocation.
  for (int32_t i = 0; i < count; ++i) {
    // Tool type and stage 0 are placeholders that the pass's own record replaces; the owner is
    // given here because the record cannot hold a pointer.
    mvmMillOperation pass(this, 0, 0);
    pass.Read(reader);
    extraPasses.push_back(pass);
  }
  // Older records end earlier, so each later group is read only from the version that introduced
  // it. For a record below version 4, hole mode and inclusion keep the values the object had
  // before.
  if (reader.GetVersion() >= 4) {
    reader >> holeMode >> included;
    if (holeMode == 2 && included) {
      mvmHoleInterface* made = mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, body, geometry, 0, nullptr);
      auto* hole = dynamic_cast<mvmHoleFeature*>(made);
      if (!hole) {
        mvmHoleFactory::Instance().Destroy(made);
        throw mvuStreamReader::mvuReadError();
      }
      try {
        hole->Read(reader);
      } catch (...) {
        // The hole is not yet attached to the feature, so the destructor would not free it; it has
        // to go here before the error travels on.
        DestroyMilledHole(hole);
        throw;
      }
      // Ours until the body links its own hole of the same id.
      SetHoleFeature(hole);
      // Set after SetHoleFeature, which would have cleared the flag while replacing the earlier
      // hole.
      ownsHole = true;
    }
  }
  if (reader.GetVersion() >= 7) reader >> cutPathName >> excludedByUser;
  if (reader.GetVersion() >= 8) reader >> bodyExcluded;
  return reader;
}

}  // namespace Weldment
