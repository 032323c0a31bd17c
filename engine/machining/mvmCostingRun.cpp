// The open run is kept per thread, so a costing on a worker thread never shares what another thread read.
#include "mvmCostingRun.h"

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvmMachineInfo.h"
#include "mvmTemplateInfo.h"

#include <algorithm>

namespace Weldment {

namespace {

// Points to the thread's outermost run without owning it; its constructor sets the pointer and its
// destructor clears it.
thread_local mvmCostingRun* tOpenRun = nullptr;

// A few templates: a costing prices a part's bodies, each with its template.
constexpr size_t kKeptTemplates = 8;

std::optional<TemplateContentStamp> ReadStamp(MachiningTemplateInterface& machiningTemplate) {
  try {
    return machiningTemplate.GetContentStamp();
  } catch (const TemplateErrorException&) {
    // No stamp: whoever keeps rows by it reads afresh.
    return std::nullopt;
  }
}

// Compares control blocks, not addresses, so it also works on a weak pointer whose template is
// gone. A new template at a freed one's address is not taken for the old one.
template <class A, class B>
bool SameOwner(const A& a, const B& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// A run opened inside another leaves the pointer alone, so reads keep going to the outer run,
// which must outlive it and close on the same thread.
mvmCostingRun::mvmCostingRun() : m_outermost(tOpenRun == nullptr) {
  if (m_outermost) tOpenRun = this;
}

// An inner run ends nothing. The outermost one stops being the open run first, then stores its
// reads for the next run, and ends only the snapshots that Hold began.
mvmCostingRun::~mvmCostingRun() {
  if (!m_outermost) return;
  tOpenRun = nullptr;
  for (const std::shared_ptr<MachiningTemplateInterface>& held : m_held) Keep(held);
  for (const std::shared_ptr<MachiningTemplateInterface>& held : m_snapshots) held->EndReadSnapshot();
}

mvmCostingRun* mvmCostingRun::OpenRun() { return tOpenRun; }

// Outlives the runs of its thread: TakeKept moves reads out of it and Keep puts them back. Being
// per thread, it needs no lock.
std::vector<mvmCostingRun::KeptReads>& mvmCostingRun::Kept() {
  thread_local std::vector<KeptReads> kept;
  return kept;
}

// The snapshot has to begin before TakeKept, which reads the stamp inside it. The shared pointer
// in m_held keeps the template alive while m_entries refers to it by raw pointer. A template
// already held returns at once, so its snapshot begins once per run.
void mvmCostingRun::Hold(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  for (const std::shared_ptr<MachiningTemplateInterface>& held : m_held)
    if (held == machiningTemplate) return;
  if (machiningTemplate->BeginReadSnapshot()) m_snapshots.push_back(machiningTemplate);
  m_held.push_back(machiningTemplate);
  TakeKept(machiningTemplate);
}

void mvmCostingRun::TakeKept(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  std::vector<KeptReads>& kept = Kept();
  auto found = std::find_if(kept.begin(), kept.end(),
                            [&](const KeptReads& reads) { return SameOwner(reads.source, machiningTemplate); });
  if (found == kept.end()) return;
  KeptReads reads = std::move(*found);
  // Taken out before the stamps are compared, so reads that turn out stale are dropped with the
  // local copy.
  kept.erase(found);
  // Read in the run's snapshot, before anything else of the template, so the run's reads match it.
  const std::optional<TemplateContentStamp> stamp = ReadStamp(*machiningTemplate);
  // An unreadable stamp counts as changed, and the kept reads are not used.
  const bool same = stamp && *stamp == reads.stamp;
  m_entries.reserve(m_entries.size() + 1 + (same ? reads.entries.size() : 0));
  // Goes in ahead of the kept entries, even when empty, because Keep passes on only what follows
  // the stamp.
  m_entries.push_back({machiningTemplate.get(), Kind::ContentStamp, 0,
                       std::make_shared<const std::optional<TemplateContentStamp>>(stamp)});
  if (!same) return;
  for (Entry& entry : reads.entries) {
    // Kept entries carry a null template pointer, so each is tied to the live template again
    // before lookups can match it.
    entry.machiningTemplate = machiningTemplate.get();
    m_entries.push_back(std::move(entry));
  }
}

void mvmCostingRun::Keep(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  // Only what was read after the stamp: a read before it could be older than the stamp says.
  KeptReads reads;
  bool stamped = false;
  // Entries stand in the order they were read. With machine 4, the stamp, then rule ids of
  // structure 2, only the rule ids are kept.
  for (Entry& entry : m_entries) {
    if (entry.machiningTemplate != machiningTemplate.get()) continue;
    if (entry.kind == Kind::ContentStamp) {
      const auto* stamp = static_cast<const std::optional<TemplateContentStamp>*>(entry.value.get());
      if (!stamp || !*stamp) return;
      reads.stamp = **stamp;
      stamped = true;
      reads.entries.reserve(m_entries.size());
    } else if (stamped) {
      // Moves the value out of the run's own entry, so Keep may run only when the run is closing.
      reads.entries.push_back({nullptr, entry.kind, entry.key, std::move(entry.value)});
    }
  }
  if (!stamped) return;
  reads.source = machiningTemplate;
  std::vector<KeptReads>& kept = Kept();
  // Leaves at most one set of reads per template and clears those whose template is gone.
  std::erase_if(kept, [&](const KeptReads& old) {
    return old.source.expired() || SameOwner(old.source, machiningTemplate);
  });
  // New sets go to the back, so the front one was stored longest ago: with eight kept, it makes
  // room for the ninth.
  if (kept.size() >= kKeptTemplates) kept.erase(kept.begin());
  kept.push_back(std::move(reads));
}

// Does nothing without an open run or with a null template.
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
        // A failed read is stored as an empty optional, a value in its own right and not a null
        // pointer.
        return std::make_shared<const std::optional<TemplateContentStamp>>(ReadStamp(t));
      });
  return stamp ? *stamp : std::nullopt;
}

std::shared_ptr<const std::vector<int32_t>> mvmCostingRun::RuleIdsOfStructure(
    const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t structure) {
  return Cached<std::vector<int32_t>>(
      machiningTemplate, Kind::RuleIds, structure, [structure](MachiningTemplateInterface& t) {
        // Without a reader the list stays empty, not null. Ids keep the reader's order, and
        // repeats are not removed.
        auto ids = std::make_shared<std::vector<int32_t>>();
        if (mvmReader<int32_t> reader = t.GetRuleIdsOfStructure(structure))
          while (std::unique_ptr<int32_t> id = reader->GetNext()) ids->push_back(*id);
        return std::shared_ptr<const std::vector<int32_t>>(std::move(ids));
      });
}

}  // namespace Weldment
