// One costing run: while a run is open on a thread, what every feature of a body asks of its machining
// template again and again (the settings row, machine rows, the rules of a structure) is read once and
// shared by every operation and setup priced on that thread. When the outermost run ends, what it read of a
// template after reading the template's content stamp is handed to the next run on the thread, which takes
// it only if the stamp is still the same (a feature costed on its own opens a run of its own, and its reads
// would otherwise be made again for every feature); a template that cannot tell its stamp keeps nothing, so
// a template change made between runs is always seen. Outside a run every request reads afresh.
// Runs nest: an inner run shares the outer one's answers. A run must not span a change of the template it
// prices. Every template the run reads is held in one read snapshot until the outermost run ends: a template
// read in place otherwise locks and unlocks its file for each statement.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "TemplateInterface.h"

namespace Weldment {

class MachiningTemplateInterface;
struct mvmMachineInfo;
struct mvmTemplateInfo;

class mvmCostingRun {
 public:
  mvmCostingRun();
  ~mvmCostingRun();
  mvmCostingRun(const mvmCostingRun&) = delete;
  mvmCostingRun& operator=(const mvmCostingRun&) = delete;

  // The template's settings row, or null without a template or a row.
  static std::shared_ptr<const mvmTemplateInfo> TemplateInfo(
      const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate);
  // The machine's row, or null without a template or a row.
  static std::shared_ptr<const mvmMachineInfo> Machine(
      const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t machineId);
  // Holds the template's reads in one snapshot while a run is open on this thread; nothing outside a run.
  static void HoldReads(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate);
  // The template's content stamp, read once a run (in its snapshot); nothing without a template or when
  // the template cannot tell or fails to answer.
  static std::optional<TemplateContentStamp> ContentStamp(
      const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate);
  // The ids of the rules of the structure, in the template's order.
  static std::shared_ptr<const std::vector<int32_t>> RuleIdsOfStructure(
      const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t structure);

  // What read(template) answers for the kind and key: the run's answer while a run is open, else read now.
  // Null without a template.
  enum class Kind { TemplateInfo, Machine, RuleIds, ChoiceRule, ContentStamp };
  template <class T, class Read>
  static std::shared_ptr<const T> Cached(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                         Kind kind, int32_t key, Read read) {
    if (!machiningTemplate) return nullptr;
    mvmCostingRun* run = OpenRun();
    if (!run) return read(*machiningTemplate);
    run->Hold(machiningTemplate);
    for (const Entry& entry : run->m_entries)
      if (entry.kind == kind && entry.key == key && entry.machiningTemplate == machiningTemplate.get())
        return std::static_pointer_cast<const T>(entry.value);
    std::shared_ptr<const T> value = read(*machiningTemplate);
    run->m_entries.push_back({machiningTemplate.get(), kind, key, value});
    return value;
  }

 private:
  struct Entry {
    // One of m_held, which keeps its address from being reused by another template while the run lasts;
    // null in kept reads.
    const MachiningTemplateInterface* machiningTemplate;
    Kind kind;
    int32_t key;
    std::shared_ptr<const void> value;
  };
  // What an ended run read of one template after its stamp; the template is not held.
  struct KeptReads {
    std::weak_ptr<MachiningTemplateInterface> source;
    TemplateContentStamp stamp;
    std::vector<Entry> entries;
  };
  // The outermost run open on this thread, or null.
  static mvmCostingRun* OpenRun();
  static std::vector<KeptReads>& Kept();
  void Hold(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate);
  // On the run's first use of a template: the last run's reads of it, if its stamp is still the same.
  void TakeKept(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate);
  // Moves the template's reads out of the ending run.
  void Keep(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate);

  std::vector<Entry> m_entries;
  std::vector<std::shared_ptr<MachiningTemplateInterface>> m_held;
  // The held templates whose read snapshot this run began (a snapshot another holder began is theirs to end).
  std::vector<std::shared_ptr<MachiningTemplateInterface>> m_snapshots;
  bool m_outermost;
};

}  // namespace Weldment
