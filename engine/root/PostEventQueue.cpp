// The deferred host event queue: post rules, the two drains and removal.
#include "PostEventQueue.h"

#include <utility>

#include "ModelDocInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"

#include "com/SmartPtr.h"
#include "host/AddinInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

namespace {

// The host document call that brackets deferred work on a document.
constexpr int kDeferredWorkMode = 6;

// Points a member at a drained map for the duration of a drain, restoring an outer drain's map after.
template <class Pointer>
class DrainScope {
 public:
  DrainScope(Pointer& slot, Pointer map) : m_slot(slot), m_previous(slot) { m_slot = map; }
  ~DrainScope() { m_slot = m_previous; }
  DrainScope(const DrainScope&) = delete;
  DrainScope& operator=(const DrainScope&) = delete;

 private:
  Pointer& m_slot;
  Pointer m_previous;
};

}  // namespace

PostEventQueue::~PostEventQueue() { Clear(); }

void PostEventQueue::Post(ModelDocInterface* sink, PostEvent* event) {
  if (!event) return;
  std::unique_ptr<PostEvent> owned(event);
  const int32_t kind = owned->GetKind();
  if (!IsAssemblyKind(kind)) {
    // The first update of a document wins.
    m_update.try_emplace(sink, std::move(owned));
    return;
  }
  auto it = m_assembly.find(sink);
  if (it == m_assembly.end()) {
    m_assembly.emplace(sink, std::move(owned));
  } else if (it->second->GetKind() > kind) {
    // A lower kind replaces a higher one.
    it->second = std::move(owned);
  }
}

bool PostEventQueue::RunBracketed(ModelDocInterface* sink, PostEvent& event) {
  Morvhost::IModelDocument* document = sink ? sink->GetHostDoc() : nullptr;
  if (!document) return false;
  CComQIPtr<Morvhost::IModelDocModes> modes(document);
  if (modes) modes->BeginModeBracket(kDeferredWorkMode);
  event.Run();
  if (modes) modes->EndModeBracket();
  document->Release();
  return true;
}

std::pair<ModelDocInterface*, std::unique_ptr<PostEvent>> PostEventQueue::TakeFirst(EventMap& map) {
  if (map.empty()) return {nullptr, nullptr};
  auto node = map.extract(map.begin());
  return {node.key(), std::move(node.mapped())};
}

void PostEventQueue::RunPending() {
  EventMap updates = std::move(m_update);
  m_update.clear();
  const size_t pendingUpdates = updates.size();
  {
    DrainScope scope(m_drainingUpdate, &updates);
    while (!updates.empty()) {
      auto [sink, event] = TakeFirst(updates);
      RunBracketed(sink, *event);
    }
  }
  // Assembly work waits while document updates were pending or the pane is working.
  if (pendingUpdates != 0) return;
  WeldmentPrj* project = WeldmentPrj::Current();
  if (project && project->GetPane() && project->GetPane()->IsBusy()) return;

  EventMap assembly = std::move(m_assembly);
  m_assembly.clear();
  DrainScope scope(m_drainingAssembly, &assembly);
  while (!assembly.empty()) {
    auto [sink, event] = TakeFirst(assembly);
    const int32_t kind = event->GetKind();
    if (kind != 8 && IsAssemblyKind(kind)) event->Run();
  }
}

void PostEventQueue::RunAssemblyEvents() {
  EventMap assembly = std::move(m_assembly);
  m_assembly.clear();
  DrainScope scope(m_drainingAssembly, &assembly);
  while (!assembly.empty()) {
    auto [sink, event] = TakeFirst(assembly);
    RunBracketed(sink, *event);
  }
}

bool PostEventQueue::HasEvent(ModelDocInterface* sink) const {
  return m_update.count(sink) != 0 || m_assembly.count(sink) != 0;
}

int32_t PostEventQueue::GetEventKind(ModelDocInterface* sink) const {
  auto it = m_update.find(sink);
  if (it != m_update.end()) return it->second->GetKind();
  it = m_assembly.find(sink);
  return it != m_assembly.end() ? it->second->GetKind() : -1;
}

void PostEventQueue::ClearAssemblyEvents() {
  m_assembly.clear();
  if (m_drainingAssembly) m_drainingAssembly->clear();
}

void PostEventQueue::Remove(ModelDocInterface* sink) {
  if (m_update.erase(sink) == 0) m_assembly.erase(sink);
  // Events of the document that a drain has not run yet go too.
  if (m_drainingUpdate) m_drainingUpdate->erase(sink);
  if (m_drainingAssembly) m_drainingAssembly->erase(sink);
}

void PostEventQueue::Clear() {
  m_update.clear();
  m_assembly.clear();
  if (m_drainingUpdate) m_drainingUpdate->clear();
  if (m_drainingAssembly) m_drainingAssembly->clear();
}

}  // namespace Weldment
