// A user's setup group of a body: the setups priced from one template item (those whose source name is
// the group's key) plus the setups the user put in by name. The item is charged once, from the first
// rule member.
#pragma once

#include <cstdint>
#include <list>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroupInterface.h"
#include "mvmSetupMembers.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;

class MRV_EXPORT_CLASS mvmCustomSetupGroup : public mvmCustomSetupGroupInterface {
 public:
  // A new group is not automatic; only a stored record makes one so.
  mvmCustomSetupGroup(const CString& name, const CString& key, MachiningBodyInterface* body);
  mvmCustomSetupGroup(const mvmCustomSetupGroup&) = delete;
  mvmCustomSetupGroup& operator=(const mvmCustomSetupGroup&) = delete;
  ~mvmCustomSetupGroup() override;

  // mvuSerializableInterface
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // mvmBaseSetupGroupInterface
  MachiningBodyInterface* GetBody() const override { return m_body; }
  void SetName(const CString& name) override { m_name = name; }
  // Copies the name, the user values, the totals, the key and the automatic flag; no members.
  mvmCustomSetupGroup* Clone(MachiningBodyInterface* body) const override;
  bool IsEmpty() const override { return m_ruleMembers.Empty() && m_namedMembers.Empty(); }
  void CollectSetups(std::list<mvcSetupCostInterface*>& out, int32_t which) const override;
  void AddSetup(mvcSetupCostInterface* setup, bool byUser) override;
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  bool Contains(const mvcSetupCostInterface* setup) const override {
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
  // The group computes no handling: only the user's values count.
  double GetHandlingTime() const override { return m_userHandlingTime >= 0.0 ? m_userHandlingTime : 0.0; }
  double GetHandlingCost() const override { return m_userHandlingCost >= 0.0 ? m_userHandlingCost : 0.0; }
  bool IsAutomatic() const override { return m_automatic; }

  // mvmCustomSetupGroupInterface
  bool MatchesKey(const CString& sourceName) const override { return sourceName == m_key; }
  void ClearMembers() override;
  void Update() override;
  CString GetKey() const override { return m_key; }
  void RenameGroupReferences(const CString& oldName, const CString& newName) override;
  void SetUserValueEntered(int32_t which, bool entered) override;

 private:
  CString m_name;
  double m_userSetupCost = -1.0;
  double m_userSetupTime = -1.0;
  double m_userHandlingCost = -1.0;
  double m_userHandlingTime = -1.0;
  double m_setupCost = 0.0;
  double m_setupTime = 0.0;
  bool m_automatic = false;
  mvmSetupMembers m_ruleMembers;
  mvmSetupMembers m_namedMembers;
  CString m_key;
  MachiningBodyInterface* m_body;
};

}  // namespace Weldment
