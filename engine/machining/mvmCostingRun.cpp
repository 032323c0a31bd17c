// The open run is kept per thread, so a costing on a worker thread never shares what another thread read.
#include "mvmCostingRun.h"

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvmMachineInfo.h"
#include "mvmTemplateInfo.h"

namespace Weldment {

namespace {

thread_local mvmCostingRun* tOpenRun = nullptr;

}  // namespace

mvmCostingRun::mvmCostingRun() : m_outermost(tOpenRun == nullptr) {
  if (m_outermost) tOpenRun = this;
}

mvmCostingRun::~mvmCostingRun() {
  if (!m_outermost) return;
  tOpenRun = nullptr;
  for (const std::shared_ptr<MachiningTemplateInterface>& held : m_held) held->EndReadSnapshot();
}

mvmCostingRun* mvmCostingRun::OpenRun() { return tOpenRun; }

void mvmCostingRun::Hold(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  for (const std::shared_ptr<MachiningTemplateInterface>& held : m_held)
    if (held == machiningTemplate) return;
  machiningTemplate->BeginReadSnapshot();
  m_held.push_back(machiningTemplate);
}

void mvmCostingRun::HoldReads(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  if (mvmCostingRun* run = OpenRun(); run && machiningTemplate) run->Hold(machiningTemplate);
}

std::shared_ptr<const mvmTemplateInfo> mvmCostingRun::TemplateInfo(
    const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  return Cached<mvmTemplateInfo>(machiningTemplate, Kind::TemplateInfo, 0,
                                 [](MachiningTemplateInterface& t) { return t.GetTemplateInfo(); });
}

std::shared_ptr<const mvmMachineInfo> mvmCostingRun::Machine(
    const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t machineId) {
  return Cached<mvmMachineInfo>(machiningTemplate, Kind::Machine, machineId,
                                [machineId](MachiningTemplateInterface& t) { return t.GetMachine(machineId); });
}

std::optional<TemplateContentStamp> mvmCostingRun::ContentStamp(
    const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  const std::shared_ptr<const std::optional<TemplateContentStamp>> stamp = Cached<std::optional<TemplateContentStamp>>(
      machiningTemplate, Kind::ContentStamp, 0, [](MachiningTemplateInterface& t) {
        std::optional<TemplateContentStamp> read;
        try {
          read = t.GetContentStamp();
        } catch (const TemplateErrorException&) {
          // No stamp: whoever keeps rows by it reads afresh.
        }
        return std::make_shared<const std::optional<TemplateContentStamp>>(read);
      });
  return stamp ? *stamp : std::nullopt;
}

std::shared_ptr<const std::vector<int32_t>> mvmCostingRun::RuleIdsOfStructure(
    const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t structure) {
  return Cached<std::vector<int32_t>>(
      machiningTemplate, Kind::RuleIds, structure, [structure](MachiningTemplateInterface& t) {
        auto ids = std::make_shared<std::vector<int32_t>>();
        if (mvmReader<int32_t> reader = t.GetRuleIdsOfStructure(structure))
          while (std::unique_ptr<int32_t> id = reader->GetNext()) ids->push_back(*id);
        return std::shared_ptr<const std::vector<int32_t>>(std::move(ids));
      });
}

}  // namespace Weldment
