// The process's time, cost and setup, and their records.
#include "AdditiveFeature.h"

#include <cmath>
#include <memory>

#include "AdditiveMachineInfo.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "FormulaText.h"
#include "MachiningTemplateInterface.h"
#include "MaterialManagerInterface.h"
#include "PricingNoticeText.h"
#include "MoldMachineInfo.h"
#include "TemplateErrorException.h"
#include "mvmStockMaterial.h"
#include "mvmTemplateInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Prices the molding, casting or printing step of a body as hours per part times an hourly rate,
// with the machine's setup worked out beside it. Compute clears the last result, settles the
// machine id, gets the hours by the owner's kind, prices them, and then copies the id into the
// setup and runs ComputeSetup. The what-if methods run this same code on the live members and
// write the kept values back afterwards. A template lookup that throws ends as a missing machine
// or row, so the figures fall back instead of the exception reaching the caller.
constexpr int32_t kAdditivePlasticKind = 4;
constexpr int32_t kAdditiveCastingKind = 5;
constexpr int32_t kAdditivePrintedKind = 6;
// Hours of cooling per square metre of wall, over the material's thermal diffusivity in square metres per
// hour.
constexpr double kAdditiveCoolingFactor = 0.04730555555555556;

// The owner's own kind, also while a user-entered total replaces its cost.
int32_t AdditiveOwnerKind(GeneralBodyInterface* owner) {
  // Kind 2 matches none of the three process kinds, so passing it on would make Compute return
  // early with a cost of 0. The class kind stands in for it.
  const int32_t kind = owner->GetBodyKind();
  return kind == 2 ? owner->GetClassKind() : kind;
}

std::unique_ptr<MoldMachineInfo> AdditiveMoldMachine(MachiningTemplateInterface* machiningTemplate, int32_t id,
                                                     bool plastic) {
  // An id of 0 means that no machine is chosen. No template, no id and a failed lookup all give
  // null, so callers have one case to test.
  if (!machiningTemplate || id == 0) return nullptr;
  try {
    return machiningTemplate->GetMoldMachine(id, plastic);
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

std::unique_ptr<AdditiveMachineInfo> AdditivePrintingMachine(MachiningTemplateInterface* machiningTemplate, int32_t id) {
  if (!machiningTemplate || id == 0) return nullptr;
  try {
    return machiningTemplate->GetAdditiveMfgMachine(id);
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

// The material's thermal conductivity and specific heat from the host's material files, found through the
// template's row of the owner's material; each stays 0 when missing.
void AdditiveThermalData(GeneralBodyInterface& owner, MachiningTemplateInterface& machiningTemplate, double& k,
                         double& c) {
  // Cleared first, so that each early return below leaves zeros, which CoolingTimePerPart turns
  // into no time.
  k = 0.0;
  c = 0.0;
  mvmStockMaterial* stock = owner.GetStockMaterial();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<MaterialManagerInterface> manager = bridge ? bridge->GetMaterialManager() : nullptr;
  if (!stock || !manager) return;
  std::unique_ptr<mvmMaterialFullInfo> row;
  try {
    row = machiningTemplate.GetMaterialFullOfType(stock->GetMaterialId(), AdditiveOwnerKind(&owner));
  } catch (const TemplateErrorException&) {
    return;
  }
  if (!row) return;
  CString hostId;
  hostId.Format(u"%d", row->mv_id);
  // The template row's id, specific name and database are tried first; the general and specific
  // names are the fallback when that finds nothing.
  MaterialInterface* material = manager->FindMaterialByReference(hostId, row->specific_name, row->material_db_name);
  if (!material) material = manager->FindMaterial(row->general_name, row->specific_name);
  if (!material) return;
  material->GetThermalConductivity(k);
  material->GetSpecificHeat(c);
}

}  // namespace

// ---- The setup ----

AdditiveFeatureSetupCost::AdditiveFeatureSetupCost(AdditiveFeature* owner, int32_t machine)
    : machineId(machine), feature(owner) {}

// This also runs while the feature itself is being destroyed. The setup is the feature's last
// member and so goes first, which keeps the feature's owner pointer readable here; the owner must
// still be alive at that point.
AdditiveFeatureSetupCost::~AdditiveFeatureSetupCost() {
  if (feature && feature->GetOwner()) feature->GetOwner()->RemoveFeatureFromSetupGroups(this);
}

// The fields carry no tags, so this order has to match Read. The group name is not part of the
// record.
mvuStreamWriter& AdditiveFeatureSetupCost::Write(mvuStreamWriter& writer) {
  return writer << value << text << machineId << time;
}

mvuStreamReader& AdditiveFeatureSetupCost::Read(mvuStreamReader& reader) {
  return reader >> value >> text >> machineId >> time;
}

const CString& AdditiveFeatureSetupCost::GetName() const { return feature->GetName(); }

// Quantity 0 asks for the ordinary division by the body's own quantities, not for a what-if.
bool AdditiveFeatureSetupCost::Update() { return feature && feature->ComputeSetup(0); }

// Goes through GetCost, so the -1 of a reset setup is formatted as 0.
CString AdditiveFeatureSetupCost::GetCostText() const {
  CString out;
  FormatCurrency(out, GetCost());
  return out;
}

// ---- The feature ----

AdditiveFeature::AdditiveFeature(GeneralBodyInterface* body) : owner(body) {}

AdditiveFeature::~AdditiveFeature() = default;

AdditiveFeature::AdditiveFeature(const AdditiveFeature& source, GeneralBodyInterface* body)
    : owner(body),
      firstText(source.firstText),
      calculationText(source.calculationText),
      name(source.name),
      machineId(source.machineId),
      cost(source.cost),
      costOverride(source.costOverride),
      processTime(source.processTime) {
  // The setup is built anew because it points back at its feature; one taken from the source would
  // go on asking the source for its name and owner.
  if (source.setup) {
    setup = std::make_unique<AdditiveFeatureSetupCost>(this, source.setup->GetMachineId());
    setup->SetValue(source.setup->GetValue());
  }
}

mvuStreamWriter& AdditiveFeature::Write(mvuStreamWriter& writer) {
  // The flag at the end tells Read whether a setup record follows; without it the reader could not
  // know where this record stops.
  writer << machineId << firstText << calculationText << name << processTime << costOverride << (setup != nullptr);
  if (setup) setup->Write(writer);
  return writer;
}

mvuStreamReader& AdditiveFeature::Read(mvuStreamReader& reader) {
  bool withSetup = false;
  reader >> machineId >> firstText >> calculationText >> name >> processTime >> costOverride >> withSetup;
  if (withSetup) {
    // Read into a fresh object that replaces the old one when complete, so a read that throws
    // leaves the old setup in place. The replaced setup leaves its body's groups in its
    // destructor.
    auto read = std::make_unique<AdditiveFeatureSetupCost>(this, 0);
    read->Read(reader);
    setup = std::move(read);
  }
  return reader;
}

void AdditiveFeature::ResetFeature() {
  calculationText.Empty();
  // With an id of 0 the next Compute takes the template's default machine. The user's cost
  // override is not touched by a reset.
  machineId = 0;
  cost = 0.0;
  if (setup) {
    // The numbers are cleared but the object stays, so a pointer obtained from GetSetup remains
    // valid.
    setup->SetValue(-1.0);
    setup->SetMachineId(0);
  }
}

// The given cycle time is shared by the whole lot: 5 hours with a lot size of 100 gives 0.05 hours
// per part. A what-if quantity of 50 takes the lot's place when the total quantity equals the lot
// size, and gives 0.1. Without a positive divisor the result is 0.
double AdditiveFeature::CycleTimePerPart(const MoldedData& data, int32_t quantity) {
  int32_t divisor = 0;
  if (quantity > 0 && owner->GetTotalQuantity() == owner->GetLotSize()) {
    divisor = quantity;
  } else if (owner->GetLotSize() >= 1) {
    divisor = owner->GetLotSize();
  }
  return divisor > 0 ? data.cycleTime / divisor : 0.0;
}

// The time grows with the square of the wall thickness and falls with the diffusivity, which is
// conductivity over density times specific heat. For a wall of 0.002, conductivity 0.2, density
// 1000 and specific heat 2000, g is about 1.89e-7 and the diffusivity 1e-7 per second, or 3.6e-4
// per hour. The quotient is about 5.3e-4 hours, near 1.9 seconds, before it is divided among the
// parts.
double AdditiveFeature::CoolingTimePerPart(const MoldedData& data, int32_t quantity) {
  const double w = data.wallThickness;
  const double g = kAdditiveCoolingFactor * w * w;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = owner->GetMachiningTemplate();
  if (!machiningTemplate) return 0.0;
  double k = 0.0;
  double c = 0.0;
  AdditiveThermalData(*owner, *machiningTemplate, k, c);
  mvmStockMaterial* stock = owner->GetStockMaterial();
  const double heatCapacity = (stock ? stock->GetDensity() : 0.0) * c;
  // Without density or specific heat there is no diffusivity: no time rather than a division by zero.
  const double a = k > 0.0 && heatCapacity > 0.0 ? k / heatCapacity : 0.0;
  // The divisor follows the same rule as in CycleTimePerPart, so both methods answer a what-if
  // quantity alike.
  int32_t t = owner->GetLotSize();
  if (quantity > 0 && owner->GetTotalQuantity() == owner->GetLotSize()) t = quantity;
  if (g > 0.0 && a * 3600.0 > 0.0 && t > 0) return g / (a * 3600.0) / t;
  return 0.0;
}

double AdditiveFeature::PrintTimePerPart() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = owner->GetMachiningTemplate();
  std::unique_ptr<AdditiveMachineInfo> machine = AdditivePrintingMachine(machiningTemplate.get(), machineId);
  // A null template also ends here, since the lookup gives no machine for it. The code below may
  // therefore use the template without a test.
  if (!machine) return 0.0;
  double printing = 0.0;
  if (machine->feed_rate > 0.0 && machine->layer_height > 0.0) {
    // The printed strand is taken as a square with the layer height as its side, so height squared
    // times feed rate is the volume laid per second. A volume of 36000 with a layer of 0.2 and a
    // feed rate of 50 gives 36000 / 2 = 18000 seconds, or 5 hours. All three are in template
    // units, hence the conversion of the body's volume.
    printing = owner->ToTemplateVolume(owner->GetPrintedVolume()) /
               (machine->layer_height * machine->layer_height * machine->feed_rate);
    if (printing > 0.0) printing /= 3600.0;
  } else {
    printing = 0.0;
  }
  double perLayer = 0.0;
  // A missing material row drops the cooling of the layers alone; the printing time above still
  // counts.
  try {
    mvmStockMaterial* stock = owner->GetStockMaterial();
    if (stock) {
      if (auto row = machiningTemplate->GetAdditiveMfgMaterialOfIds(stock->GetClassId(), stock->GetMaterialId()))
        perLayer = row->cooling_time_per_layer;
    }
  } catch (const TemplateErrorException&) {
    perLayer = 0.0;
  }
  const AdditiveData data = owner->GetAdditiveData();
  const mvuVec3d box = owner->GetBoundingBoxSize();
  double height = 0.0;
  // The box side along the build direction is the height to be layered. A direction parallel to
  // none of the axes leaves the height at 0 and adds no cooling.
  if (data.buildDirection.IsParallel(mvuVec3d(0.0, 0.0, 1.0))) {
    height = box.Z();
  } else if (data.buildDirection.IsParallel(mvuVec3d(0.0, 1.0, 0.0))) {
    height = box.Y();
  } else if (data.buildDirection.IsParallel(mvuVec3d(1.0, 0.0, 0.0))) {
    height = box.X();
  }
  int64_t layers = 0;
  const double layerMetres = machine->layer_height > 0.0 ? owner->FromTemplateLength(machine->layer_height) : 0.0;
  // A started layer counts as a whole one: a height of 0.0101 m in layers of 0.0002 m is 50.5, so
  // 51 layers. At 10 seconds each they add 510 seconds, about 0.14 hours.
  if (layerMetres > 0.0) layers = static_cast<int64_t>(std::ceil(height / layerMetres));
  double cooling = static_cast<double>(layers) * perLayer;
  if (cooling > 0.0) cooling /= 3600.0;
  return cooling + printing;
}

void AdditiveFeature::Compute(int32_t quantity) {
  if (!owner) return;
  // The old result is cleared before the kind is tested, so an owner of another kind is left with
  // a cost of 0 and no stale figure or text.
  cost = 0.0;
  processTime = 0.0;
  unpricedReason = 0;
  calculationText.Empty();
  const int32_t kind = AdditiveOwnerKind(owner);
  if (kind != kAdditivePlasticKind && kind != kAdditiveCastingKind && kind != kAdditivePrintedKind) return;
  const bool plastic = kind == kAdditivePlasticKind;
  const bool printed = kind == kAdditivePrintedKind;
  const bool shopRateApplied = owner->IsShopRateApplied();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = owner->GetMachiningTemplate();
  if (machiningTemplate && machineId == 0) {
    try {
      // The default found is kept in the member, so it goes into the stored record and
      // GetMachineId hands it to the body for its setup and envelope.
      machineId = printed ? machiningTemplate->GetAdditiveDefaultMachineId()
                          : machiningTemplate->GetMoldDefaultMachineId(plastic);
    } catch (const TemplateErrorException&) {
      machineId = 0;
    }
  }
  double machineRate = 0.0;
  double laborRate = 0.0;
  bool machineFound = false;
  bool printingSpeed = false;
  if (printed) {
    if (std::unique_ptr<AdditiveMachineInfo> machine = AdditivePrintingMachine(machiningTemplate.get(), machineId)) {
      machineRate = machine->machine_cost;
      laborRate = machine->labor_cost;
      machineFound = true;
      printingSpeed = machine->feed_rate > 0.0 && machine->layer_height > 0.0;
    }
  } else if (std::unique_ptr<MoldMachineInfo> machine =
                 AdditiveMoldMachine(machiningTemplate.get(), machineId, plastic)) {
    machineRate = machine->machine_cost;
    laborRate = machine->labor_cost;
    machineFound = true;
  }
  // The shop rate replaces both machine and labor rate. That is why a molded or cast part without
  // a machine can still be priced when the shop rate applies, while a printed one needs the
  // machine for its time.
  const double rate = shopRateApplied ? owner->GetShopRate() : machineRate + laborRate;
  bool cooling = false;
  if (printed) {
    processTime = PrintTimePerPart();
  } else {
    const MoldedData data = owner->GetMoldedData();
    // Method 0 takes the time from the material's cooling, for plastic alone; castings and the
    // other methods use the given cycle time.
    cooling = plastic && data.calculationMethod == 0;
    processTime = cooling ? CoolingTimePerPart(data, quantity) : CycleTimePerPart(data, quantity);
  }
  // A process the template gives no machine or the body no time for costs 0, which is no price of 0.
  if (!machineFound && (printed || !shopRateApplied))
    unpricedReason = kNoProcessMachineNotice;
  else if (!(processTime > 0.0))
    unpricedReason = printed ? (printingSpeed ? 0u : kNoPrintingSpeedNotice)
                             : cooling ? kNoCoolingDataNotice : kNoCycleTimeNotice;
  // Hourly rate times hours per part: 45 + 30 at 0.2 hours gives 15. The setup is not in this
  // figure.
  cost = rate * processTime;
  if (HasCostOverride()) {
    // Written into the member as well, so that GetCostForQuantity, which reads it, gives the
    // user's figure too. An override of 0 is a real price; a negative one means none.
    cost = costOverride;
    unpricedReason = 0;
    FormatCurrency(calculationText, costOverride);
  } else {
    bool protectedCopy = false;
    try {
      std::unique_ptr<mvmTemplateInfo> info = machiningTemplate ? machiningTemplate->GetTemplateInfo() : nullptr;
      protectedCopy = info && info->protected_copy;
    } catch (const TemplateErrorException&) {
      protectedCopy = false;
    }
    // For a protected copy the text stays empty, since the formula is built from the template's
    // machine and labor rates.
    if (!protectedCopy) {
      FormatTimeCostFormula(calculationText, cost, processTime * 60.0, machineRate, laborRate, owner->GetShopRate(),
                            shopRateApplied ? 1 : 0);
    }
  }
  if (!setup) setup = std::make_unique<AdditiveFeatureSetupCost>(this, machineId);
  // ComputeSetup finds the machine by the setup's own id. The copy must come before it, or a
  // change of machine would be priced with the earlier machine's setup.
  setup->SetMachineId(machineId);
  ComputeSetup(quantity);
}

CString AdditiveFeature::GetNotPricedNotice() const {
  // The user's cost is a price, whatever the computation lacked.
  if (unpricedReason == 0 || HasCostOverride()) return CString();
  return PricingNoticeText(unpricedReason, name);
}

// True means that the owner's kind has a process setup, not that new numbers were written: without
// a template or a machine row the earlier value and time remain.
bool AdditiveFeature::ComputeSetup(int32_t quantity) {
  if (!owner || !setup) return false;
  const int32_t kind = AdditiveOwnerKind(owner);
  if (kind != kAdditivePlasticKind && kind != kAdditiveCastingKind && kind != kAdditivePrintedKind) return false;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = owner->GetMachiningTemplate();
  if (!machiningTemplate) return true;
  double setupMinutes = 0.0;
  double rates = 0.0;
  int32_t distribution = 2;
  if (kind == kAdditivePrintedKind) {
    std::unique_ptr<AdditiveMachineInfo> machine = AdditivePrintingMachine(machiningTemplate.get(), setup->GetMachineId());
    if (!machine) return true;
    setupMinutes = machine->operation_setup_time;
    rates = machine->machine_cost + machine->labor_cost;
    distribution = machine->setup_distribution;
  } else {
    std::unique_ptr<MoldMachineInfo> machine =
        AdditiveMoldMachine(machiningTemplate.get(), setup->GetMachineId(), kind == kAdditivePlasticKind);
    if (!machine) return true;
    setupMinutes = machine->operation_setup_time;
    rates = machine->machine_cost + machine->labor_cost;
    distribution = machine->setup_distribution;
  }
  // Distribution 0 spreads the setup over the total quantity, 1 over the lot, and 2 charges it
  // undivided to each part. With 30 minutes, rates of 75 and a lot of 100, distribution 1 gives
  // 0.3 minutes and 75 * 0.3 / 60 = 0.375 per part.
  int32_t divisor = 1;
  if (distribution == 0) divisor = owner->GetTotalQuantity();
  if (distribution == 1) divisor = owner->GetLotSize();
  if (quantity > 0 && owner->GetLotSize() == owner->GetTotalQuantity() && distribution != 2) divisor = quantity;
  if (divisor > 0) setupMinutes /= divisor;
  setup->SetTime(setupMinutes);
  setup->SetValue(rates * setupMinutes / 60.0);
  return true;
}

double AdditiveFeature::GetSetupCostForQuantity(int32_t quantity) {
  if (!owner || !setup) return 0.0;
  // The live setup is borrowed for the computation, so its value and time are kept and put back;
  // its machine and group stay untouched.
  const double keptValue = setup->GetValue();
  const double keptTime = setup->GetTime();
  ComputeSetup(quantity);
  const double value = setup->GetValue();
  setup->SetValue(keptValue);
  setup->SetTime(keptTime);
  return value;
}

double AdditiveFeature::GetCostForQuantity(int32_t quantity) {
  if (!owner) return 0.0;
  // With a lot size unlike the total quantity, the time per part follows the lot and not the
  // number made, so the last computed cost stands.
  if (owner->GetTotalQuantity() != owner->GetLotSize()) return cost;
  const double keptCost = cost;
  const CString keptFirst = firstText;
  const CString keptText = calculationText;
  const double keptTime = processTime;
  const bool hadSetup = setup != nullptr;
  const double keptSetupValue = hadSetup ? setup->GetValue() : 0.0;
  const double keptSetupTime = hadSetup ? setup->GetTime() : 0.0;
  const int32_t lotSize = owner->GetLotSize();
  // From here both divisor rules give the asked quantity: if the total still equals the lot size
  // they take the argument, otherwise they fall back to the lot size, which now holds the same
  // number.
  owner->SetLotSize(quantity);
  Compute(quantity);
  const double result = cost;
  cost = keptCost;
  firstText = keptFirst;
  calculationText = keptText;
  processTime = keptTime;
  if (!hadSetup) {
    // Made by the what-if alone, it is in no group yet.
    setup.reset();
  } else {
    setup->SetValue(keptSetupValue);
    setup->SetTime(keptSetupTime);
  }
  owner->SetLotSize(lotSize);
  return result;
}

bool AdditiveFeature::HasExtentWarning() {
  if (!owner || AdditiveOwnerKind(owner) != kAdditivePrintedKind) return false;
  const AdditiveData data = owner->GetAdditiveData();
  const mvuVec3d& size = data.orientedSize;
  const mvuVec3d& envelope = data.machineEnvelope;
  // An envelope of zeros means that no machine size is known, and then there is nothing to warn
  // about.
  if (envelope.X() <= 0.0 && envelope.Y() <= 0.0 && envelope.Z() <= 0.0) return false;
  // Each side is compared with the same axis of the machine, with no turning about the build
  // direction: 0.3 by 0.1 in an envelope of 0.25 by 0.4 warns.
  return size.X() > envelope.X() || size.Y() > envelope.Y() || size.Z() > envelope.Z();
}

void AdditiveFeature::SelectInHost() {
  if (owner) owner->SelectInModel();
}

}  // namespace Weldment
