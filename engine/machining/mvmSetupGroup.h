// An automatic or user setup group of a machined, weldment or general body: the setups of the features
// that are machined in one clamping (same machine, same direction or turning side), whose machine setup
// they share. The group totals the setup and handling of each machine it charges, once per machine.
#pragma once

#include <cstdint>
#include <list>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupGroupInterface.h"
#include "mvmSetupMembers.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;

class MRV_EXPORT_CLASS mvmSetupGroup : public mvmSetupGroupInterface {
 public:
  // A machine id of 0 means none and is kept as -1.
  mvmSetupGroup(const CString& name, const mvuVec3d& direction, int32_t machineId, MachiningBodyInterface* body,
                bool automatic, bool multiMachine = false, bool cutGroup = false, bool directionFree = false);
  mvmSetupGroup(const mvmSetupGroup&) = delete;
  mvmSetupGroup& operator=(const mvmSetupGroup&) = delete;
  ~mvmSetupGroup() override;

  // mvuSerializableInterface
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // mvmBaseSetupGroupInterface
  MachiningBodyInterface* GetBody() const override { return m_body; }
  void SetName(const CString& name) override { m_name = name; }
  mvmSetupGroup* Clone(MachiningBodyInterface* body) const override;
  bool IsEmpty() const override { return m_ruleMembers.Empty() && m_namedMembers.Empty(); }
  void CollectSetups(std::list<mvcSetupCostInterface*>& out, int32_t which) const override;
  void AddSetup(mvcSetupCostInterface* setup, bool byUser) override;
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  // Final and in line (with Fits): grouping asks every group of the body both for every setup.
  bool Contains(const mvcSetupCostInterface* setup) const final {
    return m_ruleMembers.Contains(setup) || m_namedMembers.Contains(setup);
  }
  const CString& GetName() const override { return m_name; }
  bool HasUserSetupCost() const override { return m_userSetupCost >= 0.0; }
  bool HasUserSetupTime() const override { return m_userSetupTime >= 0.0; }
  bool HasUserHandlingCost() const override { return m_userHandlingCost >= 0.0; }
  bool HasUserHandlingTime() const override { return m_userHandlingTime >= 0.0; }
  void SetUserHandlingCost(double cost) override { m_userHandlingCost = cost; }
  void SetUserHandlingTime(double minutes) override { m_userHandlingTime = minutes; }
  void SetUserSetupCost(double cost) override { m_userSetupCost = cost; }
  void SetUserSetupTime(double minutes) override { m_userSetupTime = minutes; }
  void Select(bool append) override;
  double GetSetupCost() const override { return m_userSetupCost >= 0.0 ? m_userSetupCost : m_setupCost; }
  double GetSetupTime() const override { return m_userSetupTime >= 0.0 ? m_userSetupTime : m_setupTime; }
  double GetHandlingTime() const override { return m_userHandlingTime >= 0.0 ? m_userHandlingTime : m_handlingTime; }
  double GetHandlingCost() const override { return m_userHandlingCost >= 0.0 ? m_userHandlingCost : m_handlingCost; }
  bool IsAutomatic() const override { return m_automatic; }

  // mvmSetupGroupInterface
  bool FitsDirection(const mvuVec3d& direction, bool twoSided) const override;
  bool Fits(const mvuVec3d& direction, int32_t machineId, bool twoSided, bool cutSetup) const final {
    if ((machineId == 0 ? -1 : machineId) != m_machineId || cutSetup != m_cutGroup) return false;
    if (twoSided || m_directionFree) return direction.IsParallel(m_direction);
    return m_cutGroup || direction == m_direction;
  }
  void ClearMembers() override;
  mvuVec3d GetDirection() const override { return m_direction; }
  void SetDirection(const mvuVec3d& direction) override { m_direction = direction; }
  int32_t GetMachineId() const override { return m_machineId; }
  bool IsDirectionFree() const override { return m_directionFree; }
  void SetDirectionFree(bool free) override { m_directionFree = free; }
  void SetTurning(bool turning) override { m_turning = turning; }
  void SetTurnSide(int32_t side) override { m_turnSide = side; }
  bool IsTurning() const override { return m_turning; }
  int32_t GetTurnSide() const override { return m_turnSide; }
  bool IsMultiMachine() const override { return m_multiMachine; }
  bool IsCutGroup() const override { return m_cutGroup; }
  void RenameGroupReferences(const CString& oldName, const CString& newName) override;

  // Recomputes the setup and handling totals; the body passes 0, another quantity prices the setups as if
  // the part were made in that quantity.
  void Update(int32_t quantity);
  // The setup cost at another quantity; the group's totals are left as they were.
  double GetCostForQuantity(int32_t quantity);

  // The names the body's feature lists use for their turning groups.
  bool ContainsSetup(const mvcSetupCostInterface* setup) const { return Contains(setup); }
  void AddSetup(mvcSetupCostInterface* setup) { AddSetup(setup, false); }
  int32_t GetSetupId() const { return m_machineId; }
  // 0 means none and is kept as -1, as at construction.
  void SetMachineId(int32_t machineId) { m_machineId = machineId == 0 ? -1 : machineId; }
  void SetAutomatic(bool automatic) { m_automatic = automatic; }
  int32_t GetTurningSide() const { return m_turnSide; }
  // Makes the group a turning group on that side (1 for the second spindle side, else 0).
  void SetTurningSide(int32_t side) {
    m_turning = true;
    m_turnSide = side;
  }
  // Puts a read setup back as it was when written: a named member when it names this group, else a rule
  // member; the group's stored direction and machine stay.
  void RestoreMember(mvcSetupCostInterface* setup);
  // Rule members, then named members, each in the order they joined.
  std::list<mvcSetupCostInterface*> GetSetups() const;

 private:
  // Reaims the group at its first one-sided rule member, if any.
  void ReaimAfterRemoval();
  void PriceCutSetup(mvcSetupCostInterface* setup, int32_t quantity);

  CString m_name;
  mvuVec3d m_direction;
  double m_userSetupCost = -1.0;
  double m_userSetupTime = -1.0;
  bool m_directionFree = false;
  double m_userHandlingCost = -1.0;
  double m_userHandlingTime = -1.0;
  double m_setupCost = 0.0;
  double m_setupTime = 0.0;
  double m_handlingCost = 0.0;
  double m_handlingTime = 0.0;
  bool m_automatic = false;
  mvmSetupMembers m_ruleMembers;
  mvmSetupMembers m_namedMembers;
  MachiningBodyInterface* m_body;
  bool m_turning = false;
  int32_t m_turnSide = 2;
  int32_t m_machineId = -1;
  bool m_multiMachine = false;
  bool m_cutGroup = false;
};

}  // namespace Weldment
