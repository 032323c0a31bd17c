// A user's setup group of a body.
#include "mvmCustomSetupGroup.h"

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Keeps a group's setups in two lists, those that stand for the group's key and those placed by
// name, and charges only for the first list. AddSetup picks the list, and Update then takes the
// totals from it, so Update has to follow a change of members. A user value of 0 or more overrides
// a total in the getters. Neither the stored record nor a clone carries members, so both lists
// must be filled again.
mvmCustomSetupGroup::mvmCustomSetupGroup(const CString& name, const CString& key, MachiningBodyInterface* body)
    : m_name(name), m_key(key), m_body(body) {}

mvmCustomSetupGroup::~mvmCustomSetupGroup() = default;

// Read takes the fields in exactly this order, with no version check. The computed time precedes
// its cost, while the user's cost precedes its time.
mvuStreamWriter& mvmCustomSetupGroup::Write(mvuStreamWriter& writer) {
  writer << m_name << m_setupTime << m_setupCost << m_userSetupCost << m_userSetupTime << m_key << m_automatic
         << m_userHandlingCost << m_userHandlingTime;
  return writer;
}

mvuStreamReader& mvmCustomSetupGroup::Read(mvuStreamReader& reader) {
  // Read whole before anything is kept: a damaged record leaves the group as it was.
  CString name, key;
  double setupTime = 0.0, setupCost = 0.0, userSetupCost = 0.0, userSetupTime = 0.0;
  double userHandlingCost = 0.0, userHandlingTime = 0.0;
  bool automatic = false;
  reader >> name >> setupTime >> setupCost >> userSetupCost >> userSetupTime >> key >> automatic >>
      userHandlingCost >> userHandlingTime;
  m_name = name;
  m_setupTime = setupTime;
  m_setupCost = setupCost;
  m_userSetupCost = userSetupCost;
  m_userSetupTime = userSetupTime;
  m_key = key;
  m_automatic = automatic;
  m_userHandlingCost = userHandlingCost;
  m_userHandlingTime = userHandlingTime;
  return reader;
}

mvmCustomSetupGroup* mvmCustomSetupGroup::Clone(MachiningBodyInterface* body) const {
  // The fields are copied directly because the getters would turn a computed total into a user
  // value. A copied -1 still means not entered.
  auto* copy = new mvmCustomSetupGroup(m_name, m_key, body);
  copy->m_userSetupCost = m_userSetupCost;
  copy->m_userSetupTime = m_userSetupTime;
  copy->m_userHandlingCost = m_userHandlingCost;
  copy->m_userHandlingTime = m_userHandlingTime;
  copy->m_setupCost = m_setupCost;
  copy->m_setupTime = m_setupTime;
  copy->m_automatic = m_automatic;
  return copy;
}

// A value of -1 gives the rule members, 1 the named ones, and any other value, such as 0, both.
void mvmCustomSetupGroup::CollectSetups(std::list<mvcSetupCostInterface*>& out, int32_t which) const {
  if (which != 1) m_ruleMembers.AppendTo(out);
  if (which != -1) m_namedMembers.AppendTo(out);
}

void mvmCustomSetupGroup::AddSetup(mvcSetupCostInterface* setup, bool byUser) {
  if (!setup) return;
  if (!byUser) {
    m_ruleMembers.Add(setup);
    return;
  }
  // A setup priced from the key's item joins the rule members even when the user placed it, so the
  // item is not charged again. Its group name is cleared, since the key alone ties it to the
  // group.
  if (MatchesKey(setup->GetSourceName())) {
    setup->SetGroupName(CString());
    m_ruleMembers.Add(setup);
  } else {
    setup->SetGroupName(m_name);
    m_namedMembers.Add(setup);
  }
}

void mvmCustomSetupGroup::RemoveSetup(mvcSetupCostInterface* setup) {
  if (!m_ruleMembers.Remove(setup)) m_namedMembers.Remove(setup);
}

void mvmCustomSetupGroup::ClearMembers() {
  m_ruleMembers.Clear();
  m_namedMembers.Clear();
}

void mvmCustomSetupGroup::Update() {
  // Every rule member stands for the same template item: it is charged once.
  m_setupCost = 0.0;
  m_setupTime = 0.0;
  // With rule members costing 40, 40 and 40 the total is 40, not 120; with none it stays 0.
  if (mvcSetupCostInterface* first = m_ruleMembers.Front()) {
    m_setupCost = first->GetCost();
    m_setupTime = first->GetTime();
  }
}

void mvmCustomSetupGroup::Select(bool append) {
  bool first = true;
  for (const mvmSetupMembers* members : {&m_ruleMembers, &m_namedMembers}) {
    for (mvcSetupCostInterface* setup : *members) {
      // Only the first setup may replace the selection. With append false, three setups get false,
      // true, true, across both lists.
      setup->Select(first ? append : true, !first);
      first = false;
    }
  }
}

void mvmCustomSetupGroup::RenameGroupReferences(const CString& oldName, const CString& newName) {
  for (const mvmSetupMembers* members : {&m_ruleMembers, &m_namedMembers})
    for (mvcSetupCostInterface* setup : *members)
      if (setup->GetGroupName() == oldName) setup->SetGroupName(newName);
}

void mvmCustomSetupGroup::SetUserValueEntered(int32_t which, bool entered) {
  switch (which) {
    case 0:
      // Entering freezes the value now in effect: a computed 25 stays 25 even if Update later
      // finds 30, until -1 lets the total through again.
      m_userSetupCost = entered ? GetSetupCost() : -1.0;
      break;
    case 1:
      m_userSetupTime = entered ? GetSetupTime() : -1.0;
      break;
    case 2:
      m_userHandlingCost = entered ? GetHandlingCost() : -1.0;
      break;
    case 3:
      m_userHandlingTime = entered ? GetHandlingTime() : -1.0;
      break;
    default:
      break;
  }
}

}  // namespace Weldment
