// An automatic or user setup group of a machined, weldment or general body.
#include "mvmSetupGroup.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "AdditiveMachineInfo.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MoldMachineInfo.h"
#include "WeldmentFactoryKeys.h"
#include "mvmCostingRun.h"
#include "mvmCutMachineInfo.h"
#include "mvmEndCutOperationCostInfo.h"
#include "mvmMachineInfo.h"
#include "mvmStockMaterial.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// A machine id of 0 is kept as -1, which Update reads as "take the machines from the members". Ids
// of setups must pass through here before they are compared with m_machineId, or a setup without a
// machine would not match a group without one.
int32_t SetupGroupMachineKey(int32_t machineId) { return machineId == 0 ? -1 : machineId; }

// What one machine contributes to a group: its rate per hour, the setup time spread over the parts and
// the handling time charged to each part.
struct SetupGroupMachine {
  double rate = 0.0;
  double setupTime = 0.0;
  double handlingTime = 0.0;
  // Neither 0 nor 1, so SpreadSetupTime charges the whole setup time to the part.
  int32_t distribution = 2;
};

// The machine row the body's kind of template keeps for the id; false when there is none.
bool ReadSetupGroupMachine(MachiningBodyInterface& body, const std::shared_ptr<MachiningTemplateInterface>& tmpl,
                           int32_t machineId, SetupGroupMachine& out) {
  // The template must not be null here: the mould and additive cases call it directly. Update
  // returns before the loop when there is none.
  const auto type = static_cast<BodyTypeEnum>(body.GetBodyType());
  switch (type) {
    case BodyTypeEnum::MachiningBody:
    case BodyTypeEnum::WeldmentBody: {
      const std::shared_ptr<const mvmMachineInfo> row = mvmCostingRun::Machine(tmpl, machineId);
      if (!row) return false;
      // Filled by position: rate, setup time, handling time, distribution. For these bodies the
      // row's orientation_time is the part that is spread and its setup_time the part charged to
      // every piece, so swapping two entries changes prices without a compiler error.
      out = {row->machine_cost + row->labor_cost, row->orientation_time, row->setup_time, row->setup_distribution};
      return true;
    }
    case BodyTypeEnum::PlasticBody:
    case BodyTypeEnum::CastingBody: {
      // Plastic and casting bodies share the row type; the flag tells the template which of the
      // two is asked for.
      const std::unique_ptr<MoldMachineInfo> row = tmpl->GetMoldMachine(machineId, type == BodyTypeEnum::PlasticBody);
      if (!row) return false;
      out = {row->machine_cost + row->labor_cost, row->operation_setup_time, row->load_unload_time,
             row->setup_distribution};
      return true;
    }
    case BodyTypeEnum::AdditiveManufacturingBody: {
      const std::unique_ptr<AdditiveMachineInfo> row = tmpl->GetAdditiveMfgMachine(machineId);
      if (!row) return false;
      out = {row->machine_cost + row->labor_cost, row->operation_setup_time, row->load_unload_time,
             row->setup_distribution};
      return true;
    }
    default:
      // Other kinds of body have no machine row, and Update passes over the machine without adding
      // anything.
      return false;
  }
}

// The setup time per part: spread over the total quantity (distribution 0) or the lot (1); a count below 1
// leaves it whole.
double SpreadSetupTime(double minutes, int32_t distribution, MachiningBodyInterface& body) {
  // A setup of 30 minutes for a total quantity of 12 gives 2.5 minutes per part. The count is
  // tested first, so an unset quantity of 0 never becomes a divisor.
  if (distribution == 0) {
    const int32_t quantity = body.GetTotalQuantity();
    return quantity > 0 ? minutes / quantity : minutes;
  }
  if (distribution == 1) {
    const int32_t lot = body.GetLotSize();
    return lot > 0 ? minutes / lot : minutes;
  }
  return minutes;
}

// Whether a quote for another quantity spreads the setup over that quantity.
bool SpreadsOverQuantity(int32_t quantity, int32_t distribution, MachiningBodyInterface& body) {
  // A quantity of 0 or less means that no other quantity is asked for. Setup spread over lots
  // follows the quoted quantity only if the lot is the whole order: with total and lot both 100, a
  // quote for 50 divides by 50, but with a lot of 20 the divisor stays 20.
  if (quantity <= 0) return false;
  return distribution == 0 || (distribution == 1 && body.GetTotalQuantity() == body.GetLotSize());
}

}  // namespace

// The turning state and the user's costs and times are not arguments; Clone and Read set them
// afterwards.
mvmSetupGroup::mvmSetupGroup(const CString& name, const mvuVec3d& direction, int32_t machineId,
                             MachiningBodyInterface* body, bool automatic, bool multiMachine, bool cutGroup,
                             bool directionFree)
    : m_name(name), m_direction(direction), m_directionFree(directionFree), m_automatic(automatic), m_body(body),
      m_machineId(SetupGroupMachineKey(machineId)), m_multiMachine(multiMachine), m_cutGroup(cutGroup) {}

mvmSetupGroup::~mvmSetupGroup() = default;

mvuStreamWriter& mvmSetupGroup::Write(mvuStreamWriter& writer) {
  writer << m_name;
  m_direction.Write(writer);
  // The cut flag goes out as an integer because Read takes it as one. Members, computed costs and
  // m_directionFree are not in the record: RestoreMember brings the members back and Update works
  // out the costs.
  writer << m_userSetupCost << m_userSetupTime << m_automatic << m_turning << static_cast<int>(m_turnSide)
         << static_cast<int>(m_machineId) << (m_cutGroup ? 1 : 0) << m_multiMachine << m_userHandlingCost
         << m_userHandlingTime;
  return writer;
}

mvuStreamReader& mvmSetupGroup::Read(mvuStreamReader& reader) {
  // Everything is read before anything is kept, so a damaged record leaves the group as it was.
  CString name;
  mvuVec3d direction;
  double userSetupCost = 0.0, userSetupTime = 0.0;
  bool automatic = false;
  // Fields that came with later versions start from the present members, so an older record leaves
  // them unchanged. The cut flag is the exception: before version 6 it is read as not set.
  bool turning = m_turning;
  int turnSide = m_turnSide, machineId = m_machineId;
  int cutGroup = 0;
  bool multiMachine = m_multiMachine;
  double userHandlingCost = m_userHandlingCost, userHandlingTime = m_userHandlingTime;
  reader >> name;
  direction.Read(reader);
  reader >> userSetupCost >> userSetupTime >> automatic;
  const int version = reader.GetVersion();
  // The tests follow the order of writing. Version 5 added nothing to this record, so a version 5
  // record ends after the machine id.
  if (version >= 3) reader >> turning >> turnSide;
  if (version >= 4) reader >> machineId;
  if (version >= 6) reader >> cutGroup;
  if (version >= 7) reader >> multiMachine >> userHandlingCost >> userHandlingTime;
  m_name = name;
  m_direction = direction;
  m_userSetupCost = userSetupCost;
  m_userSetupTime = userSetupTime;
  m_automatic = automatic;
  m_turning = turning;
  m_turnSide = turnSide;
  m_machineId = machineId;
  m_cutGroup = cutGroup != 0;
  m_multiMachine = multiMachine;
  m_userHandlingCost = userHandlingCost;
  m_userHandlingTime = userHandlingTime;
  return reader;
}

// The copy belongs to the caller and starts without members, because the setups listed here are
// those of this group's body. The computed figures are carried over so that the copy shows the
// same costs before its first Update.
mvmSetupGroup* mvmSetupGroup::Clone(MachiningBodyInterface* body) const {
  auto* copy = new mvmSetupGroup(m_name, m_direction, m_machineId, body, m_automatic, m_multiMachine, m_cutGroup,
                                 m_directionFree);
  copy->m_userSetupCost = m_userSetupCost;
  copy->m_userSetupTime = m_userSetupTime;
  copy->m_userHandlingCost = m_userHandlingCost;
  copy->m_userHandlingTime = m_userHandlingTime;
  copy->m_setupCost = m_setupCost;
  copy->m_setupTime = m_setupTime;
  copy->m_handlingCost = m_handlingCost;
  copy->m_handlingTime = m_handlingTime;
  copy->m_turning = m_turning;
  copy->m_turnSide = m_turnSide;
  return copy;
}

// -1 asks for the rule members only, 1 for the named ones only, and any other value for both, rule
// members first. The setups are added to what the list already holds.
void mvmSetupGroup::CollectSetups(std::list<mvcSetupCostInterface*>& out, int32_t which) const {
  if (which != 1) m_ruleMembers.AppendTo(out);
  if (which != -1) m_namedMembers.AppendTo(out);
}

std::list<mvcSetupCostInterface*> mvmSetupGroup::GetSetups() const {
  std::list<mvcSetupCostInterface*> setups;
  CollectSetups(setups, 0);
  return setups;
}

bool mvmSetupGroup::FitsDirection(const mvuVec3d& direction, bool twoSided) const {
  // A turning group never takes a setup by its direction.
  if (m_turning) return false;
  // A setup that can be machined from either side, or a group that no one-sided setup has aimed
  // yet, needs only the same axis; otherwise the directions must be equal.
  if (twoSided || m_directionFree) return direction.IsParallel(m_direction);
  return direction == m_direction;
}

// A setup added by the user becomes a rule member if it would fit by machine and direction, and a
// named member if not. One not added by the user joins the rule members without a check, so the
// caller must have picked the right group, for example through FitsDirection.
void mvmSetupGroup::AddSetup(mvcSetupCostInterface* setup, bool byUser) {
  if (!setup) return;
  const bool twoSided = setup->IsTwoSided();
  const mvuVec3d direction = setup->GetDirection();
  if (byUser) {
    const bool fits = SetupGroupMachineKey(setup->GetMachineId()) == m_machineId && !m_cutGroup &&
                      ((twoSided || m_directionFree) ? direction.IsParallel(m_direction) : direction == m_direction);
    if (m_turning || !fits) {
      // The name on the setup marks it as a named member; RestoreMember sorts by it after a
      // reload.
      setup->SetGroupName(m_name);
      m_namedMembers.Add(setup);
      return;
    }
    // As it fits by the rules, the name is cleared, or a reload would put it among the named
    // members.
    setup->SetGroupName(CString());
  }
  // The first one-sided setup fixes the side of a group that was free until then. A two-sided one
  // leaves the direction as it is.
  if (!twoSided) {
    m_direction = direction;
    m_directionFree = false;
  }
  m_ruleMembers.Add(setup);
}

void mvmSetupGroup::RestoreMember(mvcSetupCostInterface* setup) {
  if (!setup || Contains(setup)) return;
  // Without the test for an empty name, a nameless group would take its rule members, whose group
  // name is empty too, for named ones. The direction is not touched, since it was read with the
  // group.
  if (!m_name.IsEmpty() && setup->GetGroupName() == m_name)
    m_namedMembers.Add(setup);
  else
    m_ruleMembers.Add(setup);
}

void mvmSetupGroup::RemoveSetup(mvcSetupCostInterface* setup) {
  if (m_ruleMembers.Remove(setup)) {
    // Only a one-sided setup can have fixed the direction, so removing a two-sided one needs no
    // new aim.
    if (!setup->IsTwoSided()) ReaimAfterRemoval();
    // Once its last rule member is gone, a group that is not turning gives up its machine and its
    // cut and multi-machine marks, even if named members remain. Update then takes the machines
    // from those.
    if (m_ruleMembers.Empty() && !m_turning) {
      m_multiMachine = false;
      m_cutGroup = false;
      m_machineId = -1;
    }
    return;
  }
  m_namedMembers.Remove(setup);
}

void mvmSetupGroup::ReaimAfterRemoval() {
  // Assume the group is free, then let the first remaining one-sided rule member fix it again. If
  // there is none, m_direction keeps its last value as the axis that FitsDirection compares with.
  m_directionFree = true;
  for (mvcSetupCostInterface* member : m_ruleMembers) {
    if (member->IsTwoSided()) continue;
    m_direction = member->GetDirection();
    m_directionFree = false;
    return;
  }
}

void mvmSetupGroup::ClearMembers() {
  m_ruleMembers.Clear();
  m_namedMembers.Clear();
}

void mvmSetupGroup::Select(bool append) {
  bool first = true;
  for (const mvmSetupMembers* members : {&m_ruleMembers, &m_namedMembers}) {
    for (mvcSetupCostInterface* setup : *members) {
      // Only the first setup passes on the caller's append; the rest always append, or each would
      // replace the selection made by the one before it. The flag runs across both lists, so the
      // named members continue what the rule members began.
      if (first) {
        setup->Select(append, false);
        first = false;
      } else {
        setup->Select(true, true);
      }
    }
  }
}

// Changes the setups that refer to oldName and leaves the rest alone, such as rule members with an
// empty name. The group's own name is not changed here.
void mvmSetupGroup::RenameGroupReferences(const CString& oldName, const CString& newName) {
  for (const mvmSetupMembers* members : {&m_ruleMembers, &m_namedMembers})
    for (mvcSetupCostInterface* setup : *members)
      if (setup->GetGroupName() == oldName) setup->SetGroupName(newName);
}

// Works out the group's cost and time per part. A quantity above 0 prices another quantity; with 0
// or less the body's own quantity and lot apply. The user's values are not touched.
void mvmSetupGroup::Update(int32_t quantity) {
  m_setupCost = m_setupTime = m_handlingCost = m_handlingTime = 0.0;
  if (!m_body) return;
  MachiningBodyInterface& body = *m_body;
  const std::shared_ptr<MachiningTemplateInterface> tmpl = body.GetMachiningTemplate();
  const bool shopRateApplies = body.IsShopRateApplied();
  const double shopRate = shopRateApplies ? body.GetShopRate() : 0.0;

  if (m_cutGroup) {
    // A cut group is priced from a single setup: the first rule member, or the first named one if
    // there are no rule members.
    mvcSetupCostInterface* setup = m_ruleMembers.Empty() ? m_namedMembers.Front() : m_ruleMembers.Front();
    if (setup) PriceCutSetup(setup, quantity);
    return;
  }

  std::vector<int32_t> machines;
  if (m_multiMachine) {
    // A multi-machine group is charged for the machines of its rule members; sorting fixes the
    // order in which they are added up.
    for (mvcSetupCostInterface* setup : m_ruleMembers) machines.push_back(setup->GetMachineId());
    std::sort(machines.begin(), machines.end());
  } else if (m_machineId == -1) {
    // A cut machine and a library item are set up once per group, however many setups use them.
    std::vector<int32_t> cutMachines;
    std::vector<CString> libraryNames;
    const auto chargeOnce = [&](mvcSetupCostInterface* setup) {
      const double minutes = setup->GetTime();
      // The setup's minutes go in as they are, without spreading. The money is those minutes at
      // the shop rate if one applies, otherwise the setup's own cost, which may be a user cost.
      m_setupTime += minutes;
      m_setupCost += shopRateApplies ? minutes * shopRate / 60.0 : setup->GetCost();
    };
    for (const mvmSetupMembers* members : {&m_namedMembers, &m_ruleMembers}) {
      for (mvcSetupCostInterface* setup : *members) {
        const mvcSetupCostTypeEnum kind = setup->GetType();
        if (kind == mvcSetupCostTypeEnum::CutPathSetup) {
          const int32_t id = setup->GetMachineId();
          if (std::find(cutMachines.begin(), cutMachines.end(), id) != cutMachines.end()) continue;
          cutMachines.push_back(id);
          chargeOnce(setup);
        } else if (kind == mvcSetupCostTypeEnum::LibraryFeatureSetup) {
          const CString source = setup->GetSourceName();
          if (std::find(libraryNames.begin(), libraryNames.end(), source) != libraryNames.end()) continue;
          libraryNames.push_back(source);
          chargeOnce(setup);
        } else {
          machines.push_back(setup->GetMachineId());
        }
      }
    }
  } else {
    // With one fixed machine the members are not looked at: the machine's setup is charged once,
    // however many setups share it.
    machines.push_back(m_machineId);
  }
  // Each machine once, in the order first met.
  std::vector<int32_t> distinct;
  // Members on machines 7, 3 and 7 leave 7 and 3, so that machine 7 is charged once.
  for (int32_t id : machines)
    if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);

  // Without a template the machine rows can't be read, but what chargeOnce has added stays in the
  // sums.
  if (!tmpl) return;
  for (int32_t id : distinct) {
    SetupGroupMachine machine;
    if (!ReadSetupGroupMachine(body, tmpl, id, machine)) continue;
    const double rate = shopRateApplies ? shopRate : machine.rate;
    // Another quantity re-spreads this machine's setup alone; the other machines' shares stay in the sum.
    const double minutes = SpreadsOverQuantity(quantity, machine.distribution, body)
                               ? machine.setupTime / quantity
                               : SpreadSetupTime(machine.setupTime, machine.distribution, body);
    // With 60 minutes of setup spread over 30 parts at a rate of 90, each part bears 2 minutes and
    // a cost of 3. Handling is not divided: 5 minutes at the same rate add 7.5 to each part.
    m_setupCost += minutes * rate / 60.0;
    m_setupTime += minutes;
    m_handlingCost += machine.handlingTime * rate / 60.0;
    m_handlingTime += machine.handlingTime;
  }
}

// Called by Update only, which has made sure of m_body and set the sums to zero; the handling
// figures are added to and rely on that.
void mvmSetupGroup::PriceCutSetup(mvcSetupCostInterface* setup, int32_t quantity) {
  MachiningBodyInterface& body = *m_body;
  const bool shopRateApplies = body.IsShopRateApplied();
  const double shopRate = shopRateApplies ? body.GetShopRate() : 0.0;
  // The setup's own time and cost go in first and remain the answer when the template, the row or
  // its machine is not found.
  m_setupTime = setup->GetTime();
  m_setupCost = shopRateApplies ? m_setupTime * shopRate / 60.0 : setup->GetCost();
  const std::shared_ptr<MachiningTemplateInterface> tmpl = body.GetMachiningTemplate();
  if (!tmpl) return;
  const int32_t sourceId = setup->GetSourceId();
  mvmStockMaterial* stock = body.GetStockMaterial();
  const int32_t materialId = stock ? stock->GetMaterialId() : 0;

  double rate = 0.0;
  double setupMinutes = 0.0;
  int32_t distribution = 2;
  // Every setup of a weldment body, and an end-cut setup on any body, finds its machine through
  // the end-cut rows; the others use the cut operation rows. In both branches sourceId and the
  // material pick the row, and the row names the machine.
  if (body.GetBodyType() == static_cast<int32_t>(BodyTypeEnum::WeldmentBody) ||
      setup->GetType() == mvcSetupCostTypeEnum::EndCutSetup) {
    const std::unique_ptr<mvmEndCutOperationCostInfo> row = tmpl->GetEndCutOperationCost(sourceId, materialId);
    const std::unique_ptr<mvmCutMachineInfo> machine = row ? tmpl->GetEndCutMachine(row->id_machine) : nullptr;
    if (!machine) return;
    rate = shopRateApplies ? shopRate : machine->machine_cost + machine->labor_cost;
    setupMinutes = machine->setup_time;
    distribution = machine->setup_distribution;
    const double minutes = SpreadSetupTime(setupMinutes, distribution, body);
    // The end-cut setup's own time is this machine's spread setup already: the group's time is replaced, as
    // its cost is, or a member would show its saw's setup twice.
    m_setupCost = minutes * rate / 60.0;
    m_setupTime = minutes;
    m_handlingCost += machine->load_unload_time * rate / 60.0;
    m_handlingTime += machine->load_unload_time;
  } else {
    const std::unique_ptr<mvmCutMachineCostInfo> row = tmpl->GetCutOperationCostById(sourceId, materialId);
    const std::unique_ptr<mvmCutMachineInfo> operation = row ? tmpl->GetCutOperation(row->machine_id) : nullptr;
    if (!operation) return;
    // A cut operation keeps its own rates: the shop rate is not used on this path.
    rate = operation->machine_cost + operation->labor_cost;
    m_handlingCost += operation->setup_time * rate / 60.0;
    m_handlingTime += operation->setup_time;
    setupMinutes = operation->load_unload_time;
    distribution = operation->setup_distribution;
  }
  // For another quantity the cost is worked out afresh from the unspread minutes: 20 minutes over
  // 40 parts at a rate of 60 cost 0.5. Dividing the value from above would spread it twice. The
  // setup time is not changed here.
  if (SpreadsOverQuantity(quantity, distribution, body)) m_setupCost = setupMinutes / quantity * rate / 60.0;
}

// The setup cost per part for another quantity, without handling. A user cost, even 0, is returned
// as it is, whatever the quantity.
double mvmSetupGroup::GetCostForQuantity(int32_t quantity) {
  if (m_userSetupCost >= 0.0) return m_userSetupCost;
  // Update writes its results into the members, so the four figures are saved here and put back
  // below. Otherwise asking for a quote would change the costs the group shows for its own
  // quantity.
  const double setupCost = m_setupCost, setupTime = m_setupTime;
  const double handlingCost = m_handlingCost, handlingTime = m_handlingTime;
  Update(quantity);
  const double answer = m_setupCost;
  m_setupCost = setupCost;
  m_setupTime = setupTime;
  m_handlingCost = handlingCost;
  m_handlingTime = handlingTime;
  return answer;
}

}  // namespace Weldment
