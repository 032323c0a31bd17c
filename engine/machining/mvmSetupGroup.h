// An automatic setup group of a machined body: the setups of the body's features that are machined in one
// clamping (same machine, same direction or turning side), whose setup cost they share. This is the part
// of the group the body's feature lists use to form turning groups; totals, persistence and matching by
// direction come with the setup groups themselves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>

#include "mvcSetupCostInterface.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;

class mvmSetupGroup {
 public:
  // A machine id of 0 means none and is kept as -1.
  mvmSetupGroup(const CString& groupName, const mvuVec3d& groupDirection, int32_t machineId,
                MachiningBodyInterface* owner, int32_t groupKind)
      : name(groupName), direction(groupDirection), setupId(machineId == 0 ? -1 : machineId), body(owner),
        kind(groupKind) {}
  mvmSetupGroup(const mvmSetupGroup&) = delete;
  mvmSetupGroup& operator=(const mvmSetupGroup&) = delete;

  const CString& GetName() const { return name; }
  const mvuVec3d& GetDirection() const { return direction; }
  int32_t GetSetupId() const { return setupId; }
  MachiningBodyInterface* GetBody() const { return body; }
  int32_t GetKind() const { return kind; }
  bool IsAutomatic() const { return automatic; }
  void SetAutomatic(bool value) { automatic = value; }
  // 1 for the second spindle side of a turned part (host turning types 4, 6 and 8), else 0.
  int32_t GetTurningSide() const { return turningSide; }
  void SetTurningSide(int32_t side) { turningSide = side; }

  // Setups are compared by address only: a member is never asked anything here.
  bool ContainsSetup(const mvcSetupCostInterface* setup) const {
    return std::find(members.begin(), members.end(), setup) != members.end();
  }
  void AddSetup(mvcSetupCostInterface* setup) {
    if (setup && !ContainsSetup(setup)) members.push_back(setup);
  }
  void RemoveSetup(const mvcSetupCostInterface* setup) { members.remove(const_cast<mvcSetupCostInterface*>(setup)); }
  const std::list<mvcSetupCostInterface*>& GetSetups() const { return members; }
  bool IsEmpty() const { return members.empty(); }

 private:
  CString name;
  mvuVec3d direction;
  int32_t setupId;
  MachiningBodyInterface* body;
  int32_t kind;
  bool automatic = false;
  int32_t turningSide = 0;
  std::list<mvcSetupCostInterface*> members;  // the features' setups; not owned
};

}  // namespace Weldment
