// The project's queue of deferred host events: at most one event per document in each of two maps
// (document updates, assembly work), with fixed rules for which event survives, drained when the add-in
// says pending events are due or when an assembly updates itself. User-interface thread only.
//
// A drain runs the events of a moved-out map, taking each one out before it runs, so an event may post,
// remove a document's events or clear the assembly events while the drain goes on: nothing runs twice,
// a removed event does not run, and an event posted meanwhile waits for the next drain.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "PostEvent.h"

class ModelDocInterface;

namespace Weldment {

class PostEventQueue {
 public:
  PostEventQueue() = default;
  PostEventQueue(const PostEventQueue&) = delete;
  PostEventQueue& operator=(const PostEventQueue&) = delete;
  ~PostEventQueue();

  // Takes ownership; a null event is ignored.
  void Post(ModelDocInterface* sink, PostEvent* event);
  void RunPending();
  void RunAssemblyEvents();
  bool HasEvent(ModelDocInterface* sink) const;
  // The update map's kind first, then the assembly map's; -1 when the document has none.
  int32_t GetEventKind(ModelDocInterface* sink) const;
  void ClearAssemblyEvents();
  // One event per call: the update map's when there is one, else the assembly map's.
  void Remove(ModelDocInterface* sink);
  void Clear();

  size_t UpdateCount() const { return m_update.size(); }
  size_t AssemblyCount() const { return m_assembly.size(); }

 private:
  using EventMap = std::map<ModelDocInterface*, std::unique_ptr<PostEvent>>;

  static bool IsAssemblyKind(int32_t kind) { return kind >= 1 && kind <= 8 && kind != 2; }
  // Runs the event inside its document's mode bracket; false when the document has no host document.
  static bool RunBracketed(ModelDocInterface* sink, PostEvent& event);
  // Takes the first entry out of a map being drained; null when it is empty.
  static std::pair<ModelDocInterface*, std::unique_ptr<PostEvent>> TakeFirst(EventMap& map);

  EventMap m_update;
  EventMap m_assembly;
  // The maps of the drains in progress, so that Remove and Clear reach their events not run yet.
  EventMap* m_drainingUpdate = nullptr;
  EventMap* m_drainingAssembly = nullptr;
};

}  // namespace Weldment
