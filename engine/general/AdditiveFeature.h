// The molding process of a cast or plastic body: the time per part on the template's molding machine, its
// cost at the machine's rates or the body's shop rate, a user override with its text, and the machine's
// setup spread over the parts. The owner's kind chooses the formula (4 plastic, 5 casting); a 3D-printed
// owner (6) is priced by its own body and gets no time here.
//
// Record: machine id INT, first text STR, calculation text STR, name STR, process time (hours) DBL,
// cost override DBL, setup BOOL present, then setup value DBL, setup text STR, setup machine id INT,
// setup time DBL. The computed cost is not stored; the next computation makes it again.
#pragma once

#include <cstdint>

#include "GeneralBodyInterface.h"
#include "ProcessFeatureInterface.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS AdditiveFeature : public ProcessFeatureInterface {
 public:
  explicit AdditiveFeature(GeneralBodyInterface* owner);
  // A copy for another owner: the setup keeps its value and machine, its text and time start empty.
  AdditiveFeature(const AdditiveFeature& source, GeneralBodyInterface* owner);
  AdditiveFeature(const AdditiveFeature&) = delete;
  AdditiveFeature& operator=(const AdditiveFeature&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  void Recalculate() override { Compute(0); }
  double GetCost() override { return HasCostOverride() ? costOverride : cost; }
  // A reset setup holds -1 until it is computed again: it costs nothing meanwhile.
  double GetSetupCost() override { return hasSetup && setupValue > 0.0 ? setupValue : 0.0; }
  double GetSetupCostForQuantity(int32_t quantity) override;
  double GetSetupMinutes() override { return hasSetup ? setupTime : 0.0; }
  int32_t GetMachineId() override { return machineId; }
  void ResetFeature() override;

  // The process cost per part were `quantity` parts made; everything the computation touches is put back.
  double GetCostForQuantity(int32_t quantity);
  bool HasCostOverride() const { return costOverride >= 0.0; }
  void SetCostOverride(double value) { costOverride = value; }
  const CString& GetName() const { return name; }
  void SetName(const CString& text) { name = text; }
  const CString& GetCalculationText() const { return calculationText; }
  double GetTimeMinutes() const { return processTime * 60.0; }
  void SetMachineId(int32_t id) { machineId = id; }
  bool HasSetup() const { return hasSetup; }

 private:
  // The time and cost for the owner's kind at quantity q (0: an ordinary run), then the setup.
  void Compute(int32_t quantity);
  // Hours per part of a casting, or of a plastic part with a given cycle time.
  double CycleTimePerPart(const MoldedData& data, int32_t quantity);
  // Setup cost per part at quantity q (0: an ordinary run), into the setup's value and time.
  void ComputeMoldSetup(int32_t quantity);

  GeneralBodyInterface* owner;
  CString firstText;
  CString calculationText;
  CString name;
  int32_t machineId = 0;
  double cost = 0.0;
  double costOverride = -1.0;
  double processTime = 0.0;
  bool hasSetup = false;
  double setupValue = 0.0;
  CString setupText;
  int32_t setupMachineId = 0;
  double setupTime = 0.0;
};

}  // namespace Weldment
