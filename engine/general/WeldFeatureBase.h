// What the cosmetic and fillet weld features share: the owner and host bead they price, the costs, the
// operations and the setup they own, the template rows they were priced from, and their record. The
// record is the same for both up to the row ids; how a read's operations replace those built from the
// host differs by kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "WeldFeatureInterface.h"
#include "WeldFeatureSetup.h"
#include "WeldOperationInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

// The first record version that keeps a weld feature's setup with it.
inline constexpr int kWeldSetupStoredVersion = 17;

class ModelInterface;

class WeldFeatureBase : public WeldFeatureInterface {
 public:
  WeldFeatureBase(const WeldFeatureBase&) = delete;
  WeldFeatureBase& operator=(const WeldFeatureBase&) = delete;
  ~WeldFeatureBase() override;

  // ---- what the configurations call ----
  long GetHostFeatureId() override { return m_hostIndex; }
  // The host bead's index the feature is bound by; a rebind to a renumbered bead moves it.
  long GetHostIndex() const { return m_hostIndex; }
  void SetHostIndex(long index) { m_hostIndex = index; }
  double GetCost() override { return HasUserCost() ? m_userCost : m_computedCost; }
  void Calculate() override { Recalculate(); }
  // Binds the feature and its operations to the host again; false when the host bead is gone.
  bool Refresh() override;
  std::vector<int32_t> GetTemplateRowIds() override { return GetUsedTemplateRowIds(); }
  void ClearCostingData(unsigned flags) override { Reset(flags); }
  std::vector<CString> GetEntityNames() override { return GetOperationNames(); }
  mvcSetupCostInterface* GetSetupCost() override { return m_setup.get(); }

  // ---- the feature ----
  CostEntityInterface* GetOwner() override { return m_owner; }
  CString GetName() override { return m_name; }
  double GetUserCost() override { return m_userCost; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  bool HasUserCost() override { return m_userCost > -1.0; }
  // The cost text of the last operation.
  CString GetCostText() override;
  void Select(bool append) override;
  double GetQuantity() override { return m_quantity; }
  std::vector<WeldOperationInterface*> GetOperations() override;
  int32_t GetRowId() override { return m_userRowId != 0 ? m_userRowId : m_defaultRowId; }
  void SetDefaultRowId(int32_t id) override { m_defaultRowId = id; }
  int32_t GetDefaultRowId() override { return m_defaultRowId; }
  void SetUserRowId(int32_t id) override { m_userRowId = id; }
  int32_t GetUserRowId() override { return m_userRowId; }
  int32_t GetBeadId() override { return m_beadId; }
  // The weld-bead row that priced the bead, as the operation found it.
  void StoreBeadId(int32_t id) { m_beadId = id; }

  // Every operation recalculated and summed, then the setup brought up to date.
  void Recalculate();
  // Re-reads name and host bead; false when the host has no such bead (the feature keeps what it had).
  virtual bool Rebind() = 0;
  virtual std::vector<int32_t> GetUsedTemplateRowIds() = 0;
  void Reset(unsigned flags);
  std::vector<CString> GetOperationNames();
  Morvhost::IFeature* GetHostBead() const { return m_hostBead; }
  WeldFeatureSetup* GetSetup() const { return m_setup.get(); }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // The host feature of that id in the model's document, or null.
  static CComPtr<Morvhost::IFeature> FindHostFeature(ModelInterface* model, long id);

 protected:
  WeldFeatureBase(CostEntityInterface* owner, long hostIndex);
  // The plain fields and a copy of the setup; the copy builds its own operation.
  WeldFeatureBase(const WeldFeatureBase& source, CostEntityInterface* owner);

  virtual std::unique_ptr<WeldOperationInterface> MakeOperation(int32_t hostIndex, const CString& name) = 0;
  // The document the feature selects its bead in.
  virtual ModelInterface* SelectingModel() = 0;
  // Whether a reset with these flags keeps the user cost.
  virtual bool KeepsUserCost(unsigned flags) const = 0;
  // The cosmetic record ends with the bead row after the default and user rows; the fillet's does not.
  virtual bool StoresBeadId() const = 0;
  // Of the operations a record holds, those the feature keeps.
  virtual void KeepReadOperations(std::vector<std::unique_ptr<WeldOperationInterface>>& read) = 0;

  CString m_name;
  CComPtr<Morvhost::IFeature> m_hostBead;
  long m_hostIndex;
  CostEntityInterface* m_owner;  // not owned
  double m_computedCost = 0.0;
  double m_userCost = -1.0;
  std::vector<std::unique_ptr<WeldOperationInterface>> m_operations;
  double m_quantity = 0.0;
  std::unique_ptr<WeldFeatureSetup> m_setup;
  int32_t m_defaultRowId = 0;
  int32_t m_userRowId = 0;
  int32_t m_beadId = 0;
};

}  // namespace Weldment
