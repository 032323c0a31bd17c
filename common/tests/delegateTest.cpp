// The multicast event type: binding order, duplicates, removal by exact pair, and changes to the list
// made by handlers while it is raised.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "costingDelegateDefine.h"

namespace {

// Exercises an event that keeps a list of object and member function pairs and calls them in the
// order they were bound. Listeners write to a shared log or add up their arguments, and the tests
// read order, count and values from there. Some handlers change the list of the very event that is
// calling them, so their listener needs its event pointer set before the raise. The remaining
// tests cover copying, assignment, argument passing and exceptions.
typedef costingDelegateDefine::delegate<void(int)> IntEvent;

struct DelegateListener {
  std::vector<std::string>* log;
  std::string name;
  // May stay null for a listener bound only through OnValue or OnOther; the other handlers
  // dereference it.
  IntEvent* event = nullptr;

  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  // The "!" in place of ":" tells in the log which of the two handlers ran.
  void OnOther(int v) { log->push_back(name + "!" + std::to_string(v)); }
  // Logs before clearing, so the log shows that this handler was reached.
  void ClearEvent(int v) {
    OnValue(v);
    event->Clear();
  }
  void RemoveSelf(int v) {
    OnValue(v);
    *event -= std::make_pair(this, &DelegateListener::RemoveSelf);
  }
  // Unbinds itself before binding OnOther, so a later raise would not add yet another entry.
  void AddOther(int v) {
    OnValue(v);
    *event -= std::make_pair(this, &DelegateListener::AddOther);
    *event += std::make_pair(this, &DelegateListener::OnOther);
  }
};

struct Base {
  virtual ~Base() = default;
  virtual void Handle(int) = 0;
};
struct Derived : Base {
  int calls = 0;
  // Adds the argument, so calls is a sum and not a number of calls: one raise with 3 leaves 3.
  void Handle(int v) override { calls += v; }
};

}  // namespace

TEST(delegate, RaisesInBindingOrderAndDuplicatesTwice) {
  std::vector<std::string> log;
  DelegateListener a{&log, "a"}, b{&log, "b"};
  IntEvent event;
  event(0);  // nobody bound
  event += std::make_pair(&a, &DelegateListener::OnValue);
  event += std::make_pair(&b, &DelegateListener::OnValue);
  event += std::make_pair(&a, &DelegateListener::OnValue);
  event(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

  log.clear();
  EXPECT_TRUE(event -= std::make_pair(&a, &DelegateListener::OnValue));  // the first of the two
  event(2);
  // b now comes first, which shows that the earlier entry of a went. Had the later one gone, the
  // log would read a:2, b:2.
  EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a:2"}));
}

TEST(delegate, RemovesOnlyTheExactPair) {
  std::vector<std::string> log;
  DelegateListener a{&log, "a"}, b{&log, "b"};
  IntEvent event;
  EXPECT_FALSE(event -= std::make_pair(&a, &DelegateListener::OnValue));  // empty list
  event += std::make_pair(&a, &DelegateListener::OnValue);
  // A pair matches only when both halves do: first the method differs, then the object. Both
  // attempts answer false and leave the binding in place.
  EXPECT_FALSE(event -= std::make_pair(&a, &DelegateListener::OnOther));
  EXPECT_FALSE(event -= std::make_pair(&b, &DelegateListener::OnValue));
  event(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
  EXPECT_TRUE(event -= std::make_pair(&a, &DelegateListener::OnValue));
  EXPECT_TRUE(event.IsEmpty());
}

TEST(delegate, VirtualMembersThroughBasePointers) {
  Derived d;
  costingDelegateDefine::delegate<void(int)> event;
  Base* base = &d;
  // Bound through the base type, yet the call dispatches virtually and lands in Derived::Handle.
  event += std::make_pair(base, &Base::Handle);
  event(3);
  EXPECT_EQ(d.calls, 3);
  EXPECT_FALSE(event -= std::make_pair(&d, &Derived::Handle));  // another pair type
  EXPECT_TRUE(event -= std::make_pair(base, &Base::Handle));
}

TEST(delegate, ClearDuringARaiseStopsIt) {
  std::vector<std::string> log;
  IntEvent event;
  DelegateListener a{&log, "a", &event}, b{&log, "b", &event}, c{&log, "c", &event};
  event += std::make_pair(&a, &DelegateListener::OnValue);
  event += std::make_pair(&b, &DelegateListener::ClearEvent);
  event += std::make_pair(&c, &DelegateListener::OnValue);
  event(1);
  // c was bound after the handler that clears the list, so the running raise never gets to it.
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
  EXPECT_TRUE(event.IsEmpty());
  log.clear();
  event(2);
  EXPECT_TRUE(log.empty());
}

TEST(delegate, HandlersMayUnbindThemselvesDuringARaise) {
  std::vector<std::string> log;
  IntEvent event;
  DelegateListener a{&log, "a", &event}, b{&log, "b", &event}, c{&log, "c", &event};
  event += std::make_pair(&a, &DelegateListener::RemoveSelf);
  event += std::make_pair(&b, &DelegateListener::RemoveSelf);
  event += std::make_pair(&c, &DelegateListener::OnValue);
  // Each removal shifts the later entries forward while the raise is under way. b must not be
  // skipped after a leaves, nor c after b leaves.
  event(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
  log.clear();
  event(2);
  EXPECT_EQ(log, (std::vector<std::string>{"c:2"}));
}

TEST(delegate, AllRemovedOneByOneStopsTheRaise) {
  std::vector<std::string> log;
  IntEvent event;
  DelegateListener a{&log, "a", &event};
  event += std::make_pair(&a, &DelegateListener::RemoveSelf);
  // The only entry removes itself, so the raise has to end on a list that became empty under it.
  event(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
  EXPECT_TRUE(event.IsEmpty());
}

TEST(delegate, EntriesAddedDuringARaiseAreCalledInTheSameRaise) {
  std::vector<std::string> log;
  IntEvent event;
  DelegateListener a{&log, "a", &event}, b{&log, "b", &event};
  event += std::make_pair(&a, &DelegateListener::AddOther);
  event += std::make_pair(&b, &DelegateListener::OnValue);
  // The list starts as AddOther of a, then OnValue of b. The first call drops itself and appends
  // OnOther, so the same raise goes on to b and then reaches the new entry, giving a!1 last.
  event(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a!1"}));
}

TEST(delegate, ArgumentsByValueAndReference) {
  struct TextListener {
    std::vector<std::u16string> seen;
    void ByValue(std::u16string text) {
      seen.push_back(text);
      // Alters only this handler's copy; the second handler must still see "x".
      text += u"changed";
    }
    void ByRef(const std::u16string& a, const std::u16string& b, const std::u16string& c) {
      seen.push_back(a + b + c);
    }
  } l;
  costingDelegateDefine::delegate<void(std::u16string)> byValue;
  byValue += std::make_pair(&l, &TextListener::ByValue);
  byValue += std::make_pair(&l, &TextListener::ByValue);
  byValue(u"x");  // each handler gets its own copy
  costingDelegateDefine::delegate<void(const std::u16string&, const std::u16string&, const std::u16string&)> three;
  three += std::make_pair(&l, &TextListener::ByRef);
  three(u"a", u"b", u"c");
  EXPECT_EQ(l.seen, (std::vector<std::u16string>{u"x", u"x", u"abc"}));
}

TEST(delegate, CopiesCloneTheEntries) {
  Derived d;
  IntEvent event;
  event += std::make_pair(static_cast<Base*>(&d), &Base::Handle);
  IntEvent copy(event);
  // Clearing the source after the copy was made must leave the copy's entry alone.
  event.Clear();
  copy(2);
  EXPECT_EQ(d.calls, 2);
  IntEvent assigned;
  assigned = copy;
  assigned(3);
  copy(1);
  // 2 + 3 + 1 = 6: the copy and the assigned event each hold their own entry for the same object.
  EXPECT_EQ(d.calls, 6);
}

// An event nothing ever bound holds no list: clearing it, unbinding from it and copying it do nothing,
// and assigning it over a bound event unbinds that one.
TEST(delegate, UnboundEventsCopyAndAssignAsEmpty) {
  Derived d;
  IntEvent unbound;
  unbound.Clear();
  EXPECT_FALSE(unbound -= std::make_pair(static_cast<Base*>(&d), &Base::Handle));
  EXPECT_TRUE(unbound.IsEmpty());
  IntEvent copy(unbound);
  copy += std::make_pair(static_cast<Base*>(&d), &Base::Handle);
  // Binding to the copy must not show in the event it was copied from.
  EXPECT_TRUE(unbound.IsEmpty());
  unbound(5);
  EXPECT_EQ(d.calls, 0);
  copy(1);
  EXPECT_EQ(d.calls, 1);
  copy = unbound;
  EXPECT_TRUE(copy.IsEmpty());
  copy(1);
  EXPECT_EQ(d.calls, 1);
  copy += std::make_pair(static_cast<Base*>(&d), &Base::Handle);  // bound again after the assignment
  copy(2);
  // 1 from the first raise and 2 from this one; the raise straight after the assignment added
  // nothing.
  EXPECT_EQ(d.calls, 3);
}

TEST(delegate, HandlerExceptionLeavesTheRaise) {
  struct Thrower {
    int calls = 0;
    void Throw(int) {
      ++calls;
      throw 7;
    }
  } t;
  IntEvent event;
  event += std::make_pair(&t, &Thrower::Throw);
  event += std::make_pair(&t, &Thrower::Throw);
  EXPECT_THROW(event(1), int);
  // The exception passes out to the caller at the first entry, so the second one is not called.
  EXPECT_EQ(t.calls, 1);
  EXPECT_TRUE(event -= std::make_pair(&t, &Thrower::Throw));  // the list is usable afterwards
  EXPECT_THROW(event(1), int);
  // One of the two entries is left, and raising it again takes the count from 1 to 2.
  EXPECT_EQ(t.calls, 2);
}
