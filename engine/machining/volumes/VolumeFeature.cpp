// A removal volume of a machined body: its staged or drilled costing, faces, slot link and record (see
// VolumeFeature.h).
#include "VolumeFeature.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CostingOptionsInterface.h"
#include "EmbeddedTemplate.h"
#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "ModelInterface.h"
#include "mvmGeometricWrapper.h"
#include "mvmToolChoiceRules.h"
#include "mvmSetupRegistration.h"
#include "mvmStockMaterial.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include "com/Stream.h"
#include "host/MachiningInterfaces.h"

namespace Weldment {

namespace volume_feature_detail {

// Absolute threshold below which an allowance or a volume counts as none. GetPassVolume applies it
// to both, so it is not scaled to the size of the part.
constexpr double kVolumeTiny = 1e-8;
// First four bytes of the body block in the record. Four bytes of payload size follow, then the
// payload, so an empty block is 8 bytes long.
constexpr char kVolumeBodyTag[4] = {'M', 'R', 'V', 'B'};
// Read refuses a larger payload size before it allocates the buffer: 64 * 1024 * 1024 is 67108864
// bytes.
constexpr uint32_t kVolumeBodyCap = 64u * 1024u * 1024u;
constexpr int kVolumeBodySinceVersion = 4;
// From this version a record also holds the drilling pass, the slot link, the costing modes, the
// offset faces and the included flag. Read must skip exactly these for older records, or every
// later value shifts.
constexpr int kVolumeLinkSinceVersion = 7;

VolumeFeatureInterface* CreateVolume(MachiningBodyInterface* body, mvmGeometricWrapper* geometry) {
  return new VolumeFeature(body, geometry);
}

VolumeFeatureInterface* CloneVolume(VolumeFeatureInterface* source, MachiningBodyInterface* body,
                                    mvmGeometricWrapper* geometry) {
  auto* volume = dynamic_cast<VolumeFeature*>(source);
  return volume ? new VolumeFeature(*volume, body, geometry) : nullptr;
}

void DestroyVolume(VolumeFeatureInterface* volume) { delete volume; }

const bool kVolumeRegistered = VolumeFeature::Register();

// Unit systems 0 and 1 are converted; a value of any other system is returned unchanged.
double OptionsLengthInMetres(const CostingOptionsInterface& options, double value) {
  if (options.GetUnitSystem() == 0) return mvuConvertLength(3, 2, value);
  if (options.GetUnitSystem() == 1) return mvuConvertLength(0, 2, value);
  return value;
}

double OptionsPerVolumeInMetres(const CostingOptionsInterface& options, double value) {
  if (options.GetUnitSystem() == 0) return mvuConvertPerVolume(3, 2, value);
  if (options.GetUnitSystem() == 1) return mvuConvertPerVolume(0, 2, value);
  return value;
}

ModelInterface* ModelOf(MachiningBodyInterface* body) { return body ? body->GetModel() : nullptr; }

// A count read from the stream, refused before anything is allocated for it.
int32_t ReadVolumeCount(mvuStreamReader& reader) {
  int32_t count = 0;
  reader >> count;
  // Asks for one byte per entry, the least an entry can take. A count of 1000000 with 200 bytes
  // left is refused here instead of driving a long loop.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count)))
    CostingReadProblem::Throw(u"a removal volume's list of faces or passes runs past the costing data");
  return count;
}

}  // namespace volume_feature_detail

using namespace volume_feature_detail;

bool VolumeFeature::Register() {
  // The function-local static makes the factory registration run once, however often Register is
  // called.
  static const bool registered = VolumeFeatureFactory::Instance().Register(mvmFeatureTypeEnum::RemovalVolume,
                                                                           &CreateVolume, &DestroyVolume, &CloneVolume);
  return registered;
}

// The family decides which passes count and which template tables are read: 1 is the single
// drilling pass, 2 turning, 0 milling. Kinds outside the list, 7 among them, fall to milling.
int32_t VolumeFeature::ToolFamilyOf(int32_t kind) {
  switch (kind) {
    case 3:
    case 4: return 1;
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11: return 2;
    default: return 0;
  }
}

// The types run without a gap while the kinds skip 7: kind 6 gives type 2 and kind 8 gives type 3.
// 0 means that the kind is no turning tool.
int32_t VolumeFeature::TurningToolTypeOf(int32_t kind) {
  switch (kind) {
    case 5: return 1;
    case 6: return 2;
    case 8: return 3;
    case 9: return 4;
    case 10: return 5;
    case 11: return 6;
    default: return 0;
  }
}

int32_t VolumeFeature::TurnToolTypeToKind(int32_t toolType) { return VolumeOperation::TurnToolTypeToCode(toolType); }

int32_t VolumeFeature::BodyDefaultToolKind() const {
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  if (!options) return 0;
  const int value = options->GetDefaultMachiningOperationTool();
  // Only 1 to 6 are taken from the options; any other setting gives 0, the same answer as a body
  // without options.
  return value >= 1 && value <= 6 ? value : 0;
}

int32_t VolumeFeature::BodyCostPerVolumeMode() const { return body ? body->GetCostPerVolumeValue() : 0; }

// The drilling pass gets a placeholder tool kind in the initializer list, because the body's
// default is read only in the constructor body, and is then built again with it. The standard
// passes are added in type order, so type n always sits at index n - 1.
VolumeFeature::VolumeFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper)
    : body(owner), drillingPass(this, 0, 1), geometry(wrapper) {
  (void)kVolumeRegistered;
  defaultToolKind = BodyDefaultToolKind();
  costPerVolumeMode = BodyCostPerVolumeMode();
  for (int32_t type = 1; type <= 3; ++type) standardPasses.emplace_back(this, defaultToolKind, type);
  drillingPass = VolumeOperation(this, defaultToolKind, 1);
}

VolumeFeature::VolumeFeature(const VolumeFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper)
    : removalVolume(source.removalVolume),
      totalCost(source.totalCost),
      totalTime(source.totalTime),
      featureName(source.featureName),
      body(owner),
      bodyFlag(source.bodyFlag),
      standardPasses(source.standardPasses),
      drillingPass(this, source.defaultToolKind, 1),
      passLevel(source.passLevel),
      geometry(wrapper),
      costPerVolumeMode(source.costPerVolumeMode),
      costPerVolumeChoice(source.costPerVolumeChoice),
      simpleCosted(source.simpleCosted),
      defaultToolKind(source.defaultToolKind),
      toolKind(source.toolKind),
      isLinked(source.isLinked),
      linkMode(source.linkMode),
      included(source.included),
      toolKindChanged(source.toolKindChanged),
      storedNumber(source.storedNumber) {
  setupMode = source.setupMode;
  setupsLocked = source.setupsLocked;
  // The passes were copied from the source and must work for this volume, not for the one they
  // came from.
  for (VolumeOperation& pass : standardPasses) pass.SetOwner(this);
  // The source's slot belongs to the source's body: bind the one of the same name in this body.
  if (source.linkedMillingFeature) RelinkMillingFeature(source.linkedMillingFeature->GetName());
  CopySetups(*this, source);
}

VolumeFeature::~VolumeFeature() { ClearSetups(); }

double VolumeFeature::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : setups) total += setup->GetTime();
  return total;
}

void VolumeFeature::Select(bool, bool) {
  if (body) body->ShowVolumeBody(featureName);
}

// ---- passes ----

VolumeOperation* VolumeFeature::GetPass(int32_t passType) {
  if (GetToolFamily() == 1) return &drillingPass;
  if (passType > passLevel) return FindExtraPass(passType);
  if (passType < 1 || passType > 3) return nullptr;
  return &standardPasses[passType - 1];
}

VolumeOperation* VolumeFeature::FindExtraPass(int32_t passType) {
  for (VolumeOperation& pass : extraPasses)
    if (pass.surfaceFinish == passType) return &pass;
  return nullptr;
}

void VolumeFeature::MarkAllStale() {
  for (VolumeOperation& pass : standardPasses) pass.volumeDirty = true;
  drillingPass.volumeDirty = true;
  for (VolumeOperation& pass : extraPasses) pass.volumeDirty = true;
}

// In cost-per-volume mode only the rate is refreshed and no table row is chosen. It then returns
// before marking the volume stale, so Recalculate marks the passes itself.
void VolumeFeature::ChooseRow(VolumeOperation& pass) {
  pass.RefreshCostPerVolume();
  if (costPerVolumeMode != 0) return;
  pass.volumeDirty = true;
  switch (GetToolFamily()) {
    case 1: pass.SelectDrillingRow(); break;
    case 2: pass.SelectTurningRow(); break;
    default: pass.SelectMillingRow(); break;
  }
}

void VolumeFeature::Price(VolumeOperation& pass) {
  // The template's feed rules scale the feed its row choice just loaded, so they run once a choice.
  if (costPerVolumeMode == 0 && GetToolFamily() == 0 && body)
    ApplyFeedRules(body->GetMachiningTemplate(), pass.surfaceFinish, pass.Fr);
  pass.CalculateTime(costPerVolumeMode != 0);
}

// Settles the costing mode and rates first, then chooses rows, then prices and sums. A drilling
// volume is priced from its drilling pass alone; the others add the standard passes up to
// passLevel and all extra passes. Without costing options the mode, the rates and passLevel stay
// as they were.
void VolumeFeature::Recalculate() {
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  if (options) {
    simpleCosted = options->GetRemovedMaterialProcessingType();
    // A choice of -1 follows the options; 1 forces cost per volume and any other value forces the
    // template rows, whatever the options say.
    costPerVolumeMode = costPerVolumeChoice == -1 ? options->GetVolumeFeatureCalculationType()
                                                  : (costPerVolumeChoice == 1 ? 1 : 0);
    // The options' rates are loaded only while the volume follows the options. With a choice of
    // its own the passes keep the rates they hold.
    if (costPerVolumeMode != 0 && costPerVolumeChoice == -1) {
      for (int32_t type = 1; type <= 3; ++type)
        standardPasses[type - 1].costPerVolume = OptionsPerVolumeInMetres(*options, options->GetCostPerVolume(type));
      drillingPass.costPerVolume = standardPasses[0].costPerVolume;
    }
  }
  defaultToolKind = BodyDefaultToolKind();
  totalCost = totalTime = 0.0;
  if (GetToolFamily() == 1) {
    MarkAllStale();
    ChooseRow(drillingPass);
    Price(drillingPass);
    totalCost = drillingPass.GetEffectiveCost();
    totalTime = drillingPass.GetEffectiveTime();
  } else {
    // The options set the level anew at each recalculation, so a level read from a record lasts
    // only until then.
    if (options) passLevel = options->GetDefaultFinishingOperation();
    // Rows first, every one of them: a pass's volume depends on the allowances of the passes after it.
    for (VolumeOperation& pass : extraPasses) ChooseRow(pass);
    // Needed for cost-per-volume mode, where ChooseRow leaves the stale marks unset.
    MarkAllStale();
    // A level outside 1 to 3 prices no standard pass, which also keeps the index into
    // standardPasses in range. The extra passes still count.
    const int32_t last = passLevel >= 1 && passLevel <= 3 ? passLevel : 0;
    for (int32_t type = 1; type <= last; ++type) ChooseRow(standardPasses[type - 1]);
    for (int32_t type = 1; type <= last; ++type) {
      VolumeOperation& pass = standardPasses[type - 1];
      Price(pass);
      totalCost += pass.GetEffectiveCost();
      totalTime += pass.GetEffectiveTime();
    }
    for (VolumeOperation& pass : extraPasses) {
      Price(pass);
      totalCost += pass.GetEffectiveCost();
      totalTime += pass.GetEffectiveTime();
    }
  }
  toolKindChanged = false;
  // An excluded volume keeps the totals just computed but carries no setups, and costing by volume
  // has none either.
  if (!included || costPerVolumeMode != 0) {
    ClearSetups();
  } else {
    RecalculateSetups(*this);
  }
}

// Splits the removal volume among the passes by the layer each later pass leaves on the faces.
// With a volume of 100, pass 2 and 3 allowances of 0.002 and 0.0005, and offset volumes of 12 at
// 0.0025 and 3 at 0.0005, pass 1 gets 100 - 12 = 88, pass 2 gets 12 - 3 = 9 and pass 3 gets 3,
// which adds up to 100. The status is written only where it becomes 1, so the caller must set it
// beforehand.
double VolumeFeature::GetPassVolume(int32_t passType, int32_t& status) {
  if (GetToolFamily() == 1) return removalVolume;
  int32_t a = passLevel;
  // The last pass may be an extra one: passLevel 1 with an added pass of type 3 gives 3, so pass 1
  // must leave material for it.
  for (const VolumeOperation& pass : extraPasses) a = std::max(a, pass.surfaceFinish);
  // Without geometry the offset volume is 0, which the branches below treat as no usable result.
  auto offset = [this](double d) { return geometry ? GetOffsetVolume(d) : 0.0; };
  switch (passType) {
    case 1: {
      if (a == 1) {
        status = 1;
        return removalVolume;
      }
      const double d = SumPassAllowances(a, 1);
      // No later pass leaves an allowance, so the first pass takes everything.
      if (std::fabs(d) <= kVolumeTiny) return removalVolume;
      const double e = offset(d);
      // An offset volume that is missing or reaches the whole removal volume leaves nothing for
      // pass 1. In that case the last pass takes the whole volume in its own branch.
      return std::fabs(e) > kVolumeTiny && e < removalVolume ? removalVolume - e : 0.0;
    }
    case 2: {
      if (a == 2) {
        const double d = SumPassAllowances(2, 1);
        if (std::fabs(d) <= kVolumeTiny) return 0.0;
        const double L = offset(d);
        // As the last pass, type 2 takes the offset layer if it fits in the removal volume.
        // Otherwise it takes the whole volume with status 1, matching the 0 that pass 1 gets for
        // the same offset.
        if (std::fabs(L) > kVolumeTiny && std::fabs(L) <= removalVolume) return L;
        status = 1;
        return removalVolume;
      }
      const double d = SumPassAllowances(a, 1);
      if (std::fabs(d) <= kVolumeTiny) return 0.0;
      double L = offset(d);
      // Without a usable offset the layer of passes 2 and 3 together is taken as the whole removal
      // volume, since pass 1 gets 0 then.
      if (std::fabs(L) <= kVolumeTiny) L = removalVolume;
      const double e = SumPassAllowances(a, 2);
      if (std::fabs(e) <= kVolumeTiny) return L;
      const double w = offset(e);
      if (!(std::fabs(w) > kVolumeTiny && std::fabs(L) > w && removalVolume - w > kVolumeTiny)) return 0.0;
      // The layer is capped at the removal volume before pass 3's share comes off. With a volume
      // of 100, L of 130 and w of 3, pass 2 gets 97, not 127.
      return removalVolume <= L ? removalVolume - w : L - w;
    }
    case 3: {
      const double d = SumPassAllowances(3, 2);
      if (std::fabs(d) <= kVolumeTiny) return 0.0;
      const double L = offset(d);
      if (std::fabs(L) > kVolumeTiny && std::fabs(L) <= removalVolume) return L;
      status = 1;
      return removalVolume;
    }
    default: return 0.0;
  }
}

// The lower bound is excluded: from 3 to 1 adds the allowances of passes 3 and 2. When from is not
// above to, the sum is 0.
double VolumeFeature::SumPassAllowances(int32_t from, int32_t to) {
  double sum = 0.0;
  for (int32_t n = from; n > to; --n) sum += GetPassAllowance(n);
  return sum;
}

// The first source that applies wins: the user's allowance, then the options' offset if
// offset-based finishing is on, then the value of the chosen row. The options can give an offset
// even for a type that has no pass. A row value does not count in cost-per-volume mode.
double VolumeFeature::GetPassAllowance(int32_t passType) {
  VolumeOperation* pass = GetPass(passType);
  // Only a user allowance above 0 counts: 0 is how the grid shows "none".
  if (pass && pass->userFinishingOffset > 0.0)
    return body ? body->TemplateLengthToMetres(pass->userFinishingOffset) : pass->userFinishingOffset;
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  if (options && options->GetUseOffsetBasedFinishing())
    return OptionsLengthInMetres(*options, options->GetFinishingOffset(passType));
  if (pass && pass->valid) return costPerVolumeMode != 0 ? 0.0 : pass->r;
  return 0.0;
}

// Offers the types above passLevel that are not added yet and for which the template has a row for
// this material and tool. At level 1 with an extra pass of type 2, only 3 is left to test.
// Drilling volumes, and bodies without a template or material, offer none.
void VolumeFeature::GetAddablePassTypes(std::list<int32_t>& out) {
  out.clear();
  if (passLevel == 1) out = {2, 3};
  if (passLevel == 2) out = {3};
  for (const VolumeOperation& pass : extraPasses) out.remove(pass.surfaceFinish);
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  const int32_t classId = material ? material->GetClassId() : 0;
  const int32_t materialId = material ? material->GetMaterialId() : 0;
  const int32_t family = GetToolFamily();
  if (!machiningTemplate || classId == 0 || materialId == 0 || family == 1) {
    out.clear();
    return;
  }
  const int32_t toolType =
      family == 0 ? VolumeOperation::MillToolTypeOf(GetToolKind()) : TurningToolTypeOf(GetToolKind());
  for (auto it = out.begin(); it != out.end();) {
    bool hasRow = false;
    if (family == 0) {
      auto rows = machiningTemplate->GetMillOperationCostTable(classId, materialId, 0, toolType, *it);
      hasRow = rows && rows->GetNext() != nullptr;
    } else {
      auto rows = machiningTemplate->GetTurnOperationCostTable(classId, materialId, 0, toolType, *it);
      hasRow = rows && rows->GetNext() != nullptr;
    }
    // Erasing gives the iterator after the removed entry, so the loop header must not advance it
    // as well.
    it = hasRow ? std::next(it) : out.erase(it);
  }
}

// The new pass has no row or price until the next Recalculate. A type already added is not
// refused, and FindExtraPass would find only the first of the two, so callers should pick from
// GetAddablePassTypes.
void VolumeFeature::AddPass(int32_t passType) {
  VolumeOperation pass(this, BodyDefaultToolKind(), passType);
  if (passType == 2 || passType == 3) {
    // Both added types start from the rates of standard pass 3, and a rate entered by the user
    // wins over the one loaded from the options.
    const VolumeOperation& finishing = standardPasses[2];
    pass.costPerVolume = finishing.userCostPerVolume > 0.0 ? finishing.userCostPerVolume : finishing.costPerVolume;
    pass.userCostPerVolume = finishing.userCostPerVolume;
  }
  extraPasses.push_back(pass);
  // One more pass changes the allowances below it, and with them the volumes of the other passes.
  MarkAllStale();
}

void VolumeFeature::RemoveExtraPass(int32_t rowId) {
  auto it = std::find_if(extraPasses.begin(), extraPasses.end(),
                         [rowId](const VolumeOperation& pass) { return pass.costRowId == rowId; });
  if (it != extraPasses.end()) extraPasses.erase(it);
}

// The pointer refers to an element of a list: adding passes leaves it valid, but removing that
// pass or reading a record does not.
VolumeOperation* VolumeFeature::GetExtraPass(int32_t rowId) {
  auto it = std::find_if(extraPasses.begin(), extraPasses.end(),
                         [rowId](const VolumeOperation& pass) { return pass.costRowId == rowId; });
  return it == extraPasses.end() ? nullptr : &*it;
}

void VolumeFeature::GetExtraPassRowIds(std::list<int32_t>& out) const {
  out.clear();
  for (const VolumeOperation& pass : extraPasses) out.push_back(pass.costRowId);
}

CString VolumeFeature::GetVolumeText() const {
  CString text;
  FormatVolume(text, body ? body->ToTemplateVolume(removalVolume) : removalVolume);
  return text;
}

// Type 0 sets the three standard passes and the drilling pass together, and type 1 also sets the
// drilling pass. Extra passes take the value only under their own type. A value of 0 or less
// withdraws the user's rate, because GetCostPerVolume accepts only rates above 0.
void VolumeFeature::SetCostPerVolume(int32_t passType, double value) {
  if (passType == 0) {
    for (VolumeOperation& pass : standardPasses) pass.userCostPerVolume = value;
    drillingPass.userCostPerVolume = value;
  } else if (passType == 1) {
    standardPasses[0].userCostPerVolume = value;
    drillingPass.userCostPerVolume = value;
  } else if (passType == 2 || passType == 3) {
    standardPasses[passType - 1].userCostPerVolume = value;
  }
  for (VolumeOperation& pass : extraPasses)
    if (pass.surfaceFinish == passType) pass.userCostPerVolume = value;
}

double VolumeFeature::GetCostPerVolume(int32_t passType) {
  const VolumeOperation* pass = nullptr;
  if (passType == 1) pass = GetToolFamily() == 1 ? &drillingPass : &standardPasses[0];
  if (passType == 2 || passType == 3) pass = &standardPasses[passType - 1];
  if (!pass) return 0.0;
  return pass->userCostPerVolume > 0.0 ? pass->userCostPerVolume : pass->costPerVolume;
}

// Records the choice only; costPerVolumeMode follows at the next Recalculate. Once set here, the
// volume no longer follows the options, since -1 is not among the values given.
int32_t VolumeFeature::SetCostPerVolumeMode(bool on) {
  costPerVolumeChoice = on ? 1 : 0;
  return costPerVolumeChoice;
}

void VolumeFeature::SetMachine(int32_t machineId) {
  auto take = [machineId](VolumeOperation& pass) {
    // Choosing the machine already in use must not mark it as changed or fixed.
    if (pass.machineId == machineId) return;
    pass.machineId = machineId;
    pass.machineChanged = true;
    pass.machineFixed = true;
  };
  if (GetToolFamily() == 1) {
    take(drillingPass);
    return;
  }
  for (int32_t type = 1; type <= passLevel && type <= 3; ++type) take(standardPasses[type - 1]);
}

void VolumeFeature::GetMachines(std::vector<std::pair<int32_t, CString>>& out) {
  out.clear();
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  const int32_t materialId = material ? material->GetMaterialId() : 0;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (materialId == 0 || !machiningTemplate) return;
  const int32_t family = GetToolFamily();
  mvmIdNameReader machines = family == 1   ? machiningTemplate->GetDrillMachinesOfMaterial(materialId)
                             : family == 2 ? machiningTemplate->GetTurnMachinesOfMaterial(materialId)
                                           : machiningTemplate->GetMillMachinesOfMaterial(materialId);
  if (!machines) return;
  while (std::unique_ptr<std::pair<int32_t, CString>> machine = machines->GetNext()) out.push_back(*machine);
}

// Collects each machine once, in pass order, leaving out id 0 and passes without cost: machines 4,
// 4 and 7 give 4 and 7. In cost-per-volume mode the list is empty. The member list is refilled on
// each call, although the method is const.
void VolumeFeature::GetSetupMachineIds(std::vector<int32_t>& machineIds) const {
  setupMachineIds.clear();
  auto add = [this](int32_t id) {
    if (id != 0 && std::find(setupMachineIds.begin(), setupMachineIds.end(), id) == setupMachineIds.end())
      setupMachineIds.push_back(id);
  };
  if (costPerVolumeMode == 0) {
    if (GetToolFamily() == 1) {
      if (drillingPass.GetEffectiveCost() > 0.0) add(drillingPass.machineId);
    } else {
      for (int32_t type = 1; type <= passLevel && type <= 3; ++type)
        if (standardPasses[type - 1].GetEffectiveCost() != 0.0) add(standardPasses[type - 1].machineId);
      for (const VolumeOperation& pass : extraPasses)
        if (pass.GetEffectiveCost() != 0.0) add(pass.machineId);
    }
  }
  machineIds = setupMachineIds;
}

// Appends without clearing, so one list can gather the rows of several volumes. Extra passes add
// their id even when it is 0.
void VolumeFeature::GetUsedRowIds(std::list<int32_t>& out) {
  if (GetToolFamily() == 1) {
    if (drillingPass.costRowId != 0) out.push_back(drillingPass.costRowId);
  } else {
    for (int32_t type = 1; type <= passLevel && type <= 3; ++type)
      if (standardPasses[type - 1].costRowId != 0) out.push_back(standardPasses[type - 1].costRowId);
  }
  for (const VolumeOperation& pass : extraPasses) out.push_back(pass.costRowId);
}

// A user cost of 0 or more settles a pass whatever its status; -1 stands for no user cost, as
// ResetOverrides sets it.
bool VolumeFeature::IsSettled(const VolumeOperation& pass) const { return pass.status == 0 || pass.userCost >= 0.0; }

// With several passes the cost is missing only when none of them is settled: at level 3 one
// settled pass is enough for false. Extra passes are not asked, and a level outside 1 to 3 counts
// as missing.
bool VolumeFeature::IsCostMissing() {
  if (GetToolFamily() == 1) return !IsSettled(drillingPass);
  switch (passLevel) {
    case 1: return !IsSettled(standardPasses[0]);
    case 2: return !IsSettled(standardPasses[0]) && !IsSettled(standardPasses[1]);
    case 3: return !IsSettled(standardPasses[0]) && !IsSettled(standardPasses[1]) && !IsSettled(standardPasses[2]);
    default: return true;
  }
}

// The change mark stays set until the next Recalculate clears it.
void VolumeFeature::SetToolKind(int32_t kind) {
  toolKind = kind;
  toolKindChanged = true;
}

bool VolumeFeature::AllPassesUseToolKind() {
  const int32_t kind = GetToolKind();
  auto uses = [kind](const VolumeOperation* pass) {
    if (!pass) return true;
    // A row tool code of 7 names no tool of its own here, so the code held by the pass is compared
    // instead. A pass that does not exist counts as matching.
    return (pass->rowToolCode == 7 ? pass->toolCode : pass->rowToolCode) == kind;
  };
  const VolumeOperation* finishing =
      GetToolFamily() == 1 ? &drillingPass : (passLevel < 3 ? FindExtraPass(3) : &standardPasses[2]);
  if (!uses(GetPass(1)) || !uses(GetPass(2)) || !uses(finishing)) return false;
  for (const VolumeOperation& pass : extraPasses)
    if (!uses(&pass)) return false;
  return true;
}

// Bit 2 keeps the user's costs and bit 4 the user's times, so 6 keeps both and 0 drops both. Rows,
// machines and formula texts are cleared in either case, and extra passes are left alone.
void VolumeFeature::ResetOverrides(int32_t flags) {
  auto reset = [flags](VolumeOperation& pass) {
    pass.cost = 0.0;
    if (!(flags & 2)) pass.userCost = -1.0;
    pass.time = 0.0;
    if (!(flags & 4)) pass.userTime = -1.0;
    pass.costRowId = 0;
    pass.userCostRowId = 0;
    pass.machineId = 0;
    pass.machineChanged = false;
    pass.machineFixed = false;
    pass.formulaText.Empty();
  };
  for (VolumeOperation& pass : standardPasses) reset(pass);
  reset(drillingPass);
  // With no offset faces of its own, the volume falls back on the faces of its body in
  // GetOffsetVolume.
  offsetFaceIds.clear();
  offsetFaces.clear();
  totalCost = totalTime = 0.0;
}

// ---- volume, faces, link ----

void VolumeFeature::SetName(const CString& name) {
  // Must run before featureName changes, since the body is still kept under the old name.
  if (body) body->RenameVolumeBody(name, featureName);
  featureName = name;
}

// Ids and faces are filled in step, so equal positions belong together. Without a model an empty
// id is stored to keep the lists the same length. Null faces are skipped and the caller's list is
// emptied.
void VolumeFeature::SetOffsetFaces(HostFaceList& given) {
  offsetFaceIds.clear();
  offsetFaces.clear();
  ModelInterface* model = ModelOf(body);
  for (CComPtr<Morvhost::IFace2>& face : given) {
    if (!face) continue;
    mvuPersistentID id;
    if (model) model->GetPersistentID(id, face.p);
    offsetFaceIds.push_back(id);
    offsetFaces.push_back(face);
  }
  given.clear();
}

void VolumeFeature::SetFaces(HostFaceList& given) {
  faceIds.clear();
  faces.clear();
  ModelInterface* model = ModelOf(body);
  for (CComPtr<Morvhost::IFace2>& face : given) {
    if (!face) continue;
    mvuPersistentID id;
    if (model) model->GetPersistentID(id, face.p);
    faceIds.push_back(id);
    faces.push_back(face);
  }
  given.clear();
}

double VolumeFeature::GetOffsetVolume(double thickness) {
  // A local copy, so that faces borrowed from the body do not become the volume's own offset
  // faces. It also holds the references while the recognizer works on the raw pointers.
  HostFaceList used = offsetFaces;
  if (used.empty() && body) body->GetVolumeBodyFaces(this, used);
  MVInternalLib::IMachiningFeatureRecognizer* recognizer = geometry ? geometry->GetRecognizer() : nullptr;
  if (!recognizer || used.empty()) return 0.0;
  std::vector<Morvhost::IFace2*> raw;
  for (const CComPtr<Morvhost::IFace2>& face : used) raw.push_back(face.p);
  double volume = 0.0, value = 0.0;
  if (FAILED(recognizer->GetFacesOffsetVolume(raw.data(), static_cast<long>(raw.size()), thickness, 1, &volume,
                                              &value)))
    return 0.0;
  return volume;
}

void VolumeFeature::LinkMillingFeature(mvmMillingFeatInterface* milling) {
  linkMode = 2;
  linkedMillingFeature = milling;
  isLinked = true;
}

void VolumeFeature::UnlinkMillingFeature() {
  isLinked = false;
  linkMode = 1;
  // Gives the slot its own place in the costing again, which must happen before the pointer is
  // dropped.
  if (linkedMillingFeature) linkedMillingFeature->SetIncluded(true);
  ClearSetups();
  linkedMillingFeature = nullptr;
}

// Finds the slot by name in this body. The old pointer is dropped first, so a failed search leaves
// none, while linkMode and isLinked stay as they are. Code that uses the link must therefore test
// the pointer too.
bool VolumeFeature::RelinkMillingFeature(const CString& name) {
  linkedMillingFeature = nullptr;
  if (!body) return false;
  for (mvmMillingFeatInterface* milling : body->GetMillFeatures()) {
    if (milling && milling->IsSlot() && milling->GetName() == name) {
      linkedMillingFeature = milling;
      return true;
    }
  }
  return false;
}

CComPtr<Morvhost::IBody> VolumeFeature::GetRemovalBody() const {
  if (linkedMillingFeature && isLinked) return linkedMillingFeature->GetRemovalBody();
  return nullptr;
}

void VolumeFeature::PassToBody(const CString& text, double value) {
  if (auto* receiver = dynamic_cast<VolumeBodyReceiver*>(body)) receiver->PassToBody(text, value);
}

// 1 for a volume that is not linked, 0 when the link cannot be used, otherwise the slot's own
// answer. The removal volume is then taken from the slot, and the old offset faces are dropped.
int VolumeFeature::RefreshLinked() {
  if (linkMode != 2) return 1;
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  if (!isLinked || !options || !linkedMillingFeature || options->GetSlotFeatureRecognitionType() == 0) return 0;
  offsetFaceIds.clear();
  offsetFaces.clear();
  const int found = linkedMillingFeature->Refresh();
  removalVolume = linkedMillingFeature->GetRemovalVolume();
  return found;
}

// ---- record ----

mvuStreamWriter& VolumeFeature::Write(mvuStreamWriter& writer) {
  WriteSetups(writer);
  writer << totalCost << totalTime << removalVolume << featureName << storedNumber;
  direction.Write(writer);
  writer << static_cast<int32_t>(faceIds.size());
  for (mvuPersistentID& id : faceIds) id.Write(writer);
  writer << passLevel;
  // The kept host body, as the host saved it, or an empty one.
  std::vector<uint8_t> saved;
  auto* keeper = dynamic_cast<VolumeBodyKeeper*>(body);
  if (CComPtr<Morvhost::IBody> kept = keeper ? keeper->GetVolumeBody(featureName) : nullptr) {
    CComPtr<IStream> memory;
    if (SUCCEEDED(CreateMemoryStream(&memory)) && SUCCEEDED(kept->Save(memory))) GetMemoryStreamBytes(memory, &saved);
  }
  uint32_t size = 0;
  if (saved.size() >= 8) std::memcpy(&size, saved.data() + 4, 4);
  // The host's bytes are kept only if tag and size agree with their length: a size of 100 needs
  // 108 bytes. Anything else becomes an empty block, because Read takes the length from the header
  // and would lose its place.
  if (saved.size() < 8 || std::memcmp(saved.data(), kVolumeBodyTag, 4) != 0 || saved.size() != size + 8u) {
    saved.assign(kVolumeBodyTag, kVolumeBodyTag + 4);
    saved.resize(8, 0);
  }
  writer.WriteBytes(static_cast<int>(saved.size()), saved.data());
  for (VolumeOperation& pass : standardPasses) pass.Write(writer);
  drillingPass.Write(writer);
  writer << static_cast<int32_t>(extraPasses.size());
  for (VolumeOperation& pass : extraPasses) pass.Write(writer);
  writer << bodyFlag << linkMode << isLinked;
  // The name is written under the same condition that Read tests. A slot that could not be found
  // again keeps the name it was read with, so saving does not lose the link.
  if (linkMode == 2 && isLinked) writer << (linkedMillingFeature ? linkedMillingFeature->GetName() : linkedName);
  writer << costPerVolumeMode << simpleCosted << costPerVolumeChoice << defaultToolKind << toolKind;
  writer << static_cast<int32_t>(offsetFaceIds.size());
  for (mvuPersistentID& id : offsetFaceIds) id.Write(writer);
  writer << included;
  return writer;
}

void VolumeFeature::ReadFaceIds(mvuStreamReader& reader, std::vector<mvuPersistentID>& ids) {
  const int32_t count = ReadVolumeCount(reader);
  for (int32_t i = 0; i < count; ++i) {
    mvuPersistentID id;
    id.Read(reader);
    ids.push_back(std::move(id));
  }
}

mvuStreamReader& VolumeFeature::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  // Everything lands in locals first: a record cut short leaves the feature as it was.
  double cost = 0.0, time = 0.0, volume = 0.0;
  CString name;
  int32_t number = 0, level = 1;
  mvuVec3d readDirection;
  std::vector<mvuPersistentID> readFaceIds, readOffsetIds;
  std::vector<uint8_t> blob;
  ReadSetups(reader, *this);
  reader >> cost >> time >> volume >> name >> number;
  readDirection.Read(reader);
  ReadFaceIds(reader, readFaceIds);
  reader >> level;
  if (version >= kVolumeBodySinceVersion) {
    uint8_t header[8];
    reader.ReadBytes(8, header);
    uint32_t size = 0;
    std::memcpy(&size, header + 4, 4);
    if (std::memcmp(header, kVolumeBodyTag, 4) != 0 || size > kVolumeBodyCap || !reader.HasBytes(size))
      CostingReadProblem::Throw(u"a removal volume's host body runs past the costing data");
    // The header stays in front of the payload, because Write stores the host's saved bytes with
    // it and the host gets them back whole.
    blob.assign(header, header + 8);
    blob.resize(8u + size);
    if (size > 0) reader.ReadBytes(static_cast<int>(size), blob.data() + 8);
  }
  const int32_t defaultKind = BodyDefaultToolKind();
  std::vector<VolumeOperation> readStandard;
  for (int32_t type = 1; type <= 3; ++type) {
    readStandard.emplace_back(this, defaultKind, type);
    readStandard.back().Read(reader);
  }
  VolumeOperation readDrilling(this, defaultKind, 1);
  // An older record has no drilling pass, so the newly built one is used.
  if (version >= kVolumeLinkSinceVersion) readDrilling.Read(reader);
  std::list<VolumeOperation> readExtras;
  const int32_t extras = ReadVolumeCount(reader);
  for (int32_t i = 0; i < extras; ++i) {
    readExtras.emplace_back(this, defaultKind, 0);
    readExtras.back().Read(reader);
  }
  bool flag = false;
  reader >> flag;
  int32_t mode = 1;
  bool linked = false;
  CString linkName;
  // Start from the current values, which an older record leaves unchanged.
  int32_t perVolumeMode = costPerVolumeMode, simple = simpleCosted, choice = costPerVolumeChoice,
          defaultKindRead = defaultToolKind, kind = toolKind;
  bool include = true;
  if (version >= kVolumeLinkSinceVersion) {
    reader >> mode >> linked;
    if (mode == 2 && linked) reader >> linkName;
    reader >> perVolumeMode >> simple >> choice >> defaultKindRead >> kind;
    ReadFaceIds(reader, readOffsetIds);
    reader >> include;
  }

  totalCost = cost;
  totalTime = time;
  removalVolume = volume;
  featureName = name;
  storedNumber = number;
  direction = readDirection;
  passLevel = level;
  standardPasses = std::move(readStandard);
  drillingPass = readDrilling;
  extraPasses = std::move(readExtras);
  bodyFlag = flag;
  linkMode = mode;
  isLinked = linked;
  linkedName = linkName;
  costPerVolumeMode = perVolumeMode;
  simpleCosted = simple;
  costPerVolumeChoice = choice;
  defaultToolKind = defaultKindRead;
  toolKind = kind;
  offsetFaceIds = std::move(readOffsetIds);
  // Only the ids come back from the record. The faces stay empty until they are set again, and
  // GetOffsetVolume asks the body meanwhile.
  offsetFaces.clear();
  included = include;
  faceIds = std::move(readFaceIds);
  ResolveFaces();
  if (linkMode == 2 && isLinked) RelinkMillingFeature(linkName);
  // More than 8 bytes means that a body follows the header. The name must already be in place, as
  // the body is kept under it.
  if (blob.size() > 8) {
    auto* keeper = dynamic_cast<VolumeBodyKeeper*>(body);
    CComPtr<IStream> memory;
    if (keeper && SUCCEEDED(CreateMemoryStream(blob.data(), blob.size(), &memory)))
      keeper->RestoreVolumeBody(featureName, memory);
  }
  return reader;
}

// Rebuilds the faces from the saved ids and drops each id that no longer leads to a face, so both
// lists stay in step. Without a model nothing resolves and both end up empty.
void VolumeFeature::ResolveFaces() {
  faces.clear();
  ModelInterface* model = ModelOf(body);
  std::vector<mvuPersistentID> kept;
  for (mvuPersistentID& id : faceIds) {
    CComPtr<IUnknown> object;
    if (model) model->GetObjectByPersistentID(object, id);
    CComQIPtr<Morvhost::IFace2> face(object);
    if (!face) continue;  // the face is gone from the model: only the faces still there count
    kept.push_back(id);
    faces.push_back(CComPtr<Morvhost::IFace2>(face.p));
  }
  faceIds = std::move(kept);
}

}  // namespace Weldment
