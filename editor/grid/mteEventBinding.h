#pragma once

#include <utility>

// One list of handlers serves both subscribing and unsubscribing, so the two directions cannot drift apart.
template <class Event, class Owner, class Method>
void mteBindEvent(bool on, Event& event, Owner* owner, Method method) {
  if (on)
    event += std::make_pair(owner, method);
  else
    event -= std::make_pair(owner, method);
}
