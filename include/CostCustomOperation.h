// A fixed-cost item of a machined, sheet-metal or general body: a cost, an optional user cost, a name, an
// optional display text and the id of the rule or template row it came from. Built with the custom
// operations.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class CostEntityInterface;

class MRV_EXPORT_CLASS CostCustomOperationInterface : public mvuSerializableInterface {
 public:
  ~CostCustomOperationInterface() override = default;
  virtual void SetId(int32_t id) = 0;
  virtual int32_t GetId() const = 0;
  virtual void SetName(const CString& name) = 0;
  // The text when not empty, else the name.
  virtual CString GetDisplayText() const = 0;
  virtual void SetCost(double cost) = 0;
  // The override when it differs from -1.0, else the cost.
  virtual double GetCost() const = 0;
  virtual bool IsCostOverridden() const = 0;
  virtual bool HasText() const = 0;
  virtual void SetCostOverride(double cost) = 0;
  virtual void SetText(const CString& text) = 0;
  virtual CostEntityInterface* GetOwner() const = 0;
  virtual void SetOwner(CostEntityInterface* owner) = 0;
  virtual CString GetCostText() = 0;
  virtual void ShowSelection(bool append) = 0;
};

class MRV_EXPORT_CLASS CostCustomOperation : public CostCustomOperationInterface {
 public:
  // The user cost starts at -1 (none).
  CostCustomOperation(double cost, const CString& name, int32_t id);

  // Record: id, cost, name, cost override, text.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void SetId(int32_t id) override;
  int32_t GetId() const override;
  void SetName(const CString& name) override;
  CString GetDisplayText() const override;
  void SetCost(double cost) override;
  double GetCost() const override;
  bool IsCostOverridden() const override;
  bool HasText() const override;
  void SetCostOverride(double cost) override;
  void SetText(const CString& text) override;
  CostEntityInterface* GetOwner() const override;
  void SetOwner(CostEntityInterface* owner) override;
  CString GetCostText() override;
  void ShowSelection(bool append) override;

 private:
  double m_cost = 0.0;
  double m_costOverride = -1.0;
  CString m_name;
  CString m_text;
  int32_t m_id = 0;
  CostEntityInterface* m_owner = nullptr;
};

}  // namespace Weldment
