// What a chamfer and a fillet share: the host's chamfer item they are bound to, the mill row and values
// they are priced from, the user's cost and time (each deriving the other at the row machine's two
// rates), their setups and their record. The chamfer prices itself; the fillet costs only what the user
// enters.
#pragma once

#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmFeatureInterface.h"
#include "mvmMachineInfo.h"
#include "mvmMachinedFeature.h"
#include "mvmMillingFeature.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmStockMaterial.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "host/MachiningInterfaces.h"

namespace Weldment {

template <class OwnIf, class SetupFactory, mvcSetupCostTypeEnum setupKey, bool keepsUnneeded>
class mvmChamferBase : public mvmMachinedFeature<MVInternalLib::IMachiningFeatureChamfer, OwnIf>,
                       public mvmSetupCostAdaptor<OwnIf, SetupFactory, setupKey, keepsUnneeded> {
  using FeatureBase = mvmMachinedFeature<MVInternalLib::IMachiningFeatureChamfer, OwnIf>;
  using Setups = mvmSetupCostAdaptor<OwnIf, SetupFactory, setupKey, keepsUnneeded>;

 public:
  mvmChamferBase(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id)
      : FeatureBase(wrapper, id), body(owner) {}
  // The copy for another body: every value, both row ids; setups cloned; the machine list empty.
  mvmChamferBase(const mvmChamferBase& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper)
      : FeatureBase(source, wrapper),
        operationCostId(source.operationCostId),
        userOperationCostId(source.userOperationCostId),
        costOverride(source.costOverride),
        cost(source.cost),
        toolDiameter(source.toolDiameter),
        reserved1(source.reserved1),
        time(source.time),
        timeOverride(source.timeOverride),
        removedVolume(source.removedVolume),
        reserved2(source.reserved2),
        toolType(source.toolType),
        formulaText(source.formulaText),
        direction(source.direction),
        body(owner),
        costRecord(source.costRecord),
        calculated(source.calculated),
        included(source.included) {
    this->CopySetups(*static_cast<OwnIf*>(this), source);
  }
  ~mvmChamferBase() override { this->DestroySetups(); }
  mvmChamferBase(const mvmChamferBase&) = delete;
  mvmChamferBase& operator=(const mvmChamferBase&) = delete;

  // mvmFeatureInterface
  MachiningBodyInterface* GetBody() const override { return body; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return this->hostFeature ? 1 : 0; }
  double GetCost() const override { return costOverride >= 0.0 ? costOverride : cost; }
  double GetSetupTime() const override {
    double total = 0.0;
    for (mvcSetupCostInterface* setup : this->setups) total += setup->GetTime();
    return total;
  }
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { Setups::GetSetups(out); }
  void Select(bool append, bool) override { SelectFaces(append); }
  void Reset(int32_t flags) override { ResetOverrides(flags); }

  const CString& GetFormulaText() const { return formulaText; }
  CString GetCostText() const override {
    CString text;
    FormatCurrency(text, GetCost());
    return text;
  }
  double GetCostOverride() const { return costOverride; }
  bool IsCostOverridden() const override { return costOverride >= 0.0; }
  double GetTime() const override { return timeOverride >= 0.0 ? timeOverride : time; }
  double GetTotalTime() const { return GetTime(); }
  bool IsTimeOverridden() const override { return timeOverride >= 0.0; }
  int32_t GetOperationCostId() const { return operationCostId; }
  double GetToolDiameter() const override { return toolDiameter; }
  // Takes effect at the next recalculation.
  void SetUserOperationCostId(int32_t id) { userOperationCostId = id; }
  int32_t GetToolType() const override { return toolType; }
  bool IsCalculated() const { return calculated; }
  bool IsCostMissing() const { return !calculated && !IsCostOverridden(); }
  double GetRemovedVolume() const { return removedVolume; }
  const mvmMillMachineCostInfo& GetCostRecord() const { return costRecord; }
  bool IsIncluded() const override { return included; }
  void SetName(const CString& name) { FeatureBase::SetName(name); }

  // ---- what the tree's rows read and change ----
  void SetFeatureName(const CString& name) override { SetName(name); }
  void SelectInModel(bool append) override { SelectFaces(append); }
  void SetCostOverride(double cost) override { SetCost(cost); }
  void SetTimeOverride(double minutes) override { SetTime(minutes); }
  bool IsMissingCostData() const override { return IsCostMissing(); }
  bool HasCostData() const override { return calculated; }
  CString GetCalculationText() const override { return formulaText; }
  // The row the user picks; the next cost run prices from it.
  void SelectCostRow(int32_t rowId) override { userOperationCostId = rowId; }
  void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const override {
    machines.clear();
    std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
    const int32_t materialId = MaterialId();
    if (materialId == 0 || !machiningTemplate) return;
    if (mvmIdNameReader reader = machiningTemplate->GetMillMachinesOfMaterial(materialId))
      while (std::unique_ptr<std::pair<int32_t, CString>> machine = reader->GetNext()) machines.push_back(*machine);
  }

  // A user time derives the user cost at the row machine's rates (never the shop rate): 0 gives 0, a
  // negative time clears it, and without template, row or machine the cost is left as it was.
  void SetTime(double value) {
    timeOverride = value;
    if (std::fabs(value) < 1e-8) {
      costOverride = 0.0;
    } else if (value < 0.0) {
      costOverride = -1.0;
    } else if (const std::optional<double> rate = MachineRate()) {
      costOverride = *rate * value / 60.0;
    }
  }
  void SetCost(double value) {
    costOverride = value;
    if (std::fabs(value) < 1e-8) {
      timeOverride = 0.0;
    } else if (value < 0.0) {
      timeOverride = -1.0;
    } else if (const std::optional<double> rate = MachineRate()) {
      timeOverride = *rate > 1e-8 ? value * 60.0 / *rate : 0.0;
    }
  }
  // flags: 2 keeps the user cost, 4 the user time; rows and computed values go.
  void ResetOverrides(int32_t flags) {
    operationCostId = 0;
    userOperationCostId = 0;
    cost = 0.0;
    time = 0.0;
    if (!(flags & 2)) costOverride = -1.0;
    if (!(flags & 4)) timeOverride = -1.0;
    formulaText.Empty();
  }

  // Selects the faces of the host item in the body's document.
  void SelectFaces(bool append) {
    std::vector<IDispatch*> faces;
    this->GetFaces(faces);
    if (auto* services = dynamic_cast<mvmMillingBodyInterface*>(body)) services->SelectFaces(faces, append);
    for (IDispatch* face : faces) face->Release();
  }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    FeatureBase::Write(writer);
    this->WriteSetups(writer);
    writer << operationCostId << costOverride << cost << toolDiameter << reserved1 << time << timeOverride
           << removedVolume << reserved2 << toolType << formulaText;
    direction.Write(writer);
    writer << included;
    return writer;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    FeatureBase::Read(reader);
    this->ReadSetups(reader, *static_cast<OwnIf*>(this));
    reader >> operationCostId >> costOverride >> cost >> toolDiameter >> reserved1 >> time >> timeOverride >>
        removedVolume >> reserved2 >> toolType >> formulaText;
    direction.Read(reader);
    if (reader.GetVersion() >= IncludedSinceVersion()) reader >> included;
    return reader;
  }

 protected:
  // The stream version from which the record holds the included flag.
  virtual int IncludedSinceVersion() const = 0;

  std::shared_ptr<MachiningTemplateInterface> Template() const {
    return body ? body->GetMachiningTemplate() : nullptr;
  }
  int32_t MaterialId() const {
    mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
    return material ? material->GetMaterialId() : 0;
  }
  // machine_cost + labor_cost of the machine of the row in use; nothing without template, row or machine.
  std::optional<double> MachineRate() const {
    std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
    if (!machiningTemplate) return std::nullopt;
    std::unique_ptr<mvmMillMachineCostInfo> row =
        machiningTemplate->GetMillCostByIdAndMaterial(operationCostId, MaterialId());
    if (!row) return std::nullopt;
    const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, row->machine_id);
    if (!machine) return std::nullopt;
    return machine->machine_cost + machine->labor_cost;
  }

  int32_t operationCostId = 0;
  int32_t userOperationCostId = 0;
  double costOverride = -1.0;
  double cost = 0.0;
  double toolDiameter = 0.0;
  double reserved1 = 0.0;
  double time = 0.0;
  double timeOverride = -1.0;
  double removedVolume = 0.0;
  double reserved2 = 0.0;
  int32_t toolType = 4;
  CString formulaText;
  mvuVec3d direction;
  MachiningBodyInterface* body = nullptr;
  mvmMillMachineCostInfo costRecord;
  bool calculated = false;
  mutable std::vector<int32_t> machineIds;
  bool included = true;
};

}  // namespace Weldment
