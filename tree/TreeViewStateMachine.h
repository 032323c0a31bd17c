// The table-driven machine that picks which tree dialog a part view shows: states and events are small
// enumerations, each state keeps one transition per event (an action and the next state). The state moves
// only after the action has returned, so an action that throws leaves it where it was.
#pragma once

#include <functional>
#include <map>
#include <utility>

namespace Weldment {

template <class State>
class BadCurrentStateException {
 public:
  explicit BadCurrentStateException(State state) : m_state(state) {}
  State GetState() const { return m_state; }

 private:
  State m_state;
};

template <class State, class Event>
class EventNotFoundException {
 public:
  EventNotFoundException(State state, Event event) : m_state(state), m_event(event) {}
  State GetState() const { return m_state; }
  Event GetEvent() const { return m_event; }

 private:
  State m_state;
  Event m_event;
};

template <class State, class Event>
class TreeViewStateMachine {
 public:
  using Action = std::function<void()>;

  struct Transition {
    Action action;
    State next;
  };
  struct StateRecord {
    State state;
    std::map<Event, Transition> transitions;
  };

  explicit TreeViewStateMachine(State initial) : m_current(initial) {}

  // A second transition for the same state and event is dropped: the first one stays.
  void AddTransition(State from, Event event, State next, Action action) {
    auto found = m_table.find(from);
    if (found == m_table.end()) found = m_table.emplace(from, StateRecord{from, {}}).first;
    found->second.transitions.emplace(event, Transition{std::move(action), next});
  }

  void Fire(Event event) {
    auto record = m_table.find(m_current);
    if (record == m_table.end()) throw BadCurrentStateException<State>(m_current);
    auto transition = record->second.transitions.find(event);
    if (transition == record->second.transitions.end())
      throw EventNotFoundException<State, Event>(record->second.state, event);
    const State next = transition->second.next;
    transition->second.action();  // an empty action throws std::bad_function_call
    m_current = next;
  }

  State GetCurrent() const { return m_current; }
  void SetCurrent(State state) { m_current = state; }
  void Clear() { m_table.clear(); }

 private:
  std::map<State, StateRecord> m_table;
  State m_current;
};

}  // namespace Weldment
