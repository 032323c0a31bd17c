// The setup cost of a custom operation (setup kind 11): the operation's setup value spread over the lot
// or the total quantity by its setup distribution. Built with the custom operations; bodies reach it
// through mvcSetupCostInterface, for quotes at other quantities too.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class CustomOperationInterface;

class MRV_EXPORT_CLASS CustomSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  explicit CustomSetupCost(CustomOperationInterface& operation);

  // The setup cost per part at another quantity; the setup's own cost and texts stay as they were.
  double GetCostForQuantity(int32_t quantity) override;

  // Every value of the source, bound to another operation (the copy of the source's operation).
  CustomSetupCost(const CustomSetupCost& source, CustomOperationInterface& operation);
  CustomSetupCost& operator=(const CustomSetupCost&) = delete;

  // Record: id, user cost, name, cost text, cost, comment (the group name; from version 7).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::CustomSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return m_name; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  bool HasUserCost() const override { return m_userCost >= 0.0; }
  double GetCost() const override { return m_userCost >= 0.0 ? m_userCost : m_cost; }
  // The operation's own selection.
  void Select(bool append, bool continuing) override;
  // False without the setup data (no template, or the template lost the operation's row): cost and text
  // then keep their last values and the operation drops the setup at its next UpdateSetupCosts.
  bool Update() override { return CalculateForQuantity(0); }
  // The name always follows the operation's.
  void SetName(const CString&) override {}
  CString GetCostText() const override { return m_costText; }
  int32_t GetSourceId() const override { return m_id; }
  double GetTime() const override { return 0.0; }
  // The operation's description.
  CString GetSourceName() override;
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return m_comment; }
  void SetGroupName(const CString& name) override { m_comment = name; }
  // Not stored.
  int32_t GetMachineId() const override { return m_groupId; }
  void SetMachineId(int32_t id) override { m_groupId = id; }
  bool IsUserDefined() const override;

  // Quantity 0 is the current one (the owner's lot and total quantity); any other positive quantity
  // spreads a per-quantity setup, or a per-lot one whose lot is the whole order, over that quantity.
  bool CalculateForQuantity(int32_t quantity);

 private:
  int32_t m_id = 0;
  double m_userCost = -1.0;
  CString m_name;
  CString m_costText;
  double m_cost = 0.0;
  CustomOperationInterface* m_operation;
  CString m_comment;
  int32_t m_groupId = 0;
};

}  // namespace Weldment
