// Binds one member function of one group box to an event list of its page: the single-target subscriber
// the group boxes put into their PropertyPageEvents. Each event list owns its subscribers; a group box
// never frees them, and the page's records outlive the boxes until the page's Closed has been raised.
#pragma once

#include <memory>
#include <utility>

#include "PropertyPageEvents.h"

template <class Owner, class... Args>
class DelegateParam : public DelegateBase<Args...> {
 public:
  using Member = void (Owner::*)(Args...);

  DelegateParam(Owner* owner, Member member) : m_owner(owner), m_member(member) {}

  void Invoke(Args... args) override {
    if (m_owner && m_member) (m_owner->*m_member)(std::forward<Args>(args)...);
  }

 private:
  Owner* m_owner;
  Member m_member;
};

// Subscribes `member` of `owner` to `list`; false when the list refused it (it is then already freed).
template <class Owner, class... Args>
bool BindEvent(PropertyPageEventList<Args...>& list, Owner* owner, void (Owner::*member)(Args...)) {
  return list.Add(std::make_unique<DelegateParam<Owner, Args...>>(owner, member));
}
