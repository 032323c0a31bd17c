// What a property-manager page reports to the group boxes on it: one event list per callback of the
// host's page handler, in the handler's order. The add-in keeps one record per group box and raises the
// lists on copies, so a subscriber may add entries, or close the page, while it is being called.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "mrvExport.h"

#include "base/CString.h"

// One subscriber of an event list: a heap object called with the event's arguments. Results (the close
// result, handled flags) come back through the reference arguments.
template <class... Args>
class DelegateBase {
 public:
  DelegateBase() = default;
  DelegateBase(const DelegateBase&) = delete;
  DelegateBase& operator=(const DelegateBase&) = delete;
  virtual ~DelegateBase() = default;
  virtual void Invoke(Args... args) = 0;
};

// Subscribers by subscription key, called in ascending key order. The list owns its subscribers, and a
// copy shares them: a raise on a copy keeps every subscriber it calls alive until it has finished, even
// when the page and its records go away during the raise. The entries are shared copy-on-write, so a
// raise takes no copy of them (a host callback per keystroke raises one): a subscription made while
// they are shared (by a raise or a copy of the list) goes into a copy of its own.
template <class... Args>
class PropertyPageEventList {
 public:
  using Callback = DelegateBase<Args...>;

  // Stores the callback under the next key when that key is free (a refused callback is freed), then
  // moves the next key on. True when stored.
  bool Add(std::unique_ptr<Callback> callback) {
    const int32_t key = m_nextKey++;
    if (!callback || Holds(key)) return false;
    Entries& entries = Writable();
    entries.emplace(Position(entries, key), key, std::shared_ptr<Callback>(std::move(callback)));
    return true;
  }
  // Calls every entry present when the raise starts, in subscription order.
  void Raise(Args... args) const {
    if (!m_entries) return;
    const std::shared_ptr<const Entries> entries = m_entries;
    for (const auto& [key, callback] : *entries) callback->Invoke(args...);
  }
  size_t Size() const { return m_entries ? m_entries->size() : 0; }
  int32_t NextKey() const { return m_nextKey; }

 private:
  using Entries = std::vector<std::pair<int32_t, std::shared_ptr<Callback>>>;

  template <class List>
  static auto Position(List& entries, int32_t key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const auto& entry, int32_t wanted) { return entry.first < wanted; });
  }
  bool Holds(int32_t key) const {
    if (!m_entries) return false;
    const auto at = Position(*m_entries, key);
    return at != m_entries->end() && at->first == key;
  }
  Entries& Writable() {
    if (!m_entries)
      m_entries = std::make_shared<Entries>();
    else if (m_entries.use_count() > 1)
      m_entries = std::make_shared<Entries>(*m_entries);
    return *m_entries;
  }

  std::shared_ptr<Entries> m_entries;  // sorted by key; null until the first subscription
  int32_t m_nextKey = 0;
};

// One group box's record. Ten lists are raised (marked); the others mirror the host's remaining
// callbacks and stay silent. Integers are 32-bit; `handled` flags start false, the close result 0.
struct MRV_EXPORT_CLASS PropertyPageEvents {
  PropertyPageEventList<int32_t, int32_t&> Closing;                         // 1 raised: reason, result
  PropertyPageEventList<> Closed;                                           // 2 raised
  PropertyPageEventList<bool&> HelpRequested;                               // 3 raised: handled
  PropertyPageEventList<bool&> PreviousPageRequested;                       // 4
  PropertyPageEventList<bool&> NextPageRequested;                           // 5
  PropertyPageEventList<bool&> PreviewRequested;                            // 6
  PropertyPageEventList<int32_t> OptionChecked;                             // 7 raised: control
  PropertyPageEventList<int32_t> ButtonPressed;                             // 8 raised: control
  PropertyPageEventList<int32_t, const CString&> TextChanged;               // 9 raised: control, text
  PropertyPageEventList<int32_t, double> NumberChanged;                     // 10
  PropertyPageEventList<int32_t, int32_t> ComboSelectionChanged;            // 11 raised: control, item
  PropertyPageEventList<int32_t, const CString&> ComboTextChanged;          // 12
  PropertyPageEventList<int32_t> SelectionFocusChanged;                     // 13
  PropertyPageEventList<int32_t, int32_t> SelectionListChanged;             // 14 raised: control, count
  PropertyPageEventList<int32_t> CalloutCreated;                            // 15
  PropertyPageEventList<int32_t> CalloutDestroyed;                          // 16
  PropertyPageEventList<int32_t, int32_t, bool&> SelectionSubmitted;        // 17
  PropertyPageEventList<int32_t, bool> ActiveXControlCreated;               // 18
  PropertyPageEventList<> UndoRequested;                                    // 19
  PropertyPageEventList<> RedoRequested;                                    // 20
  PropertyPageEventList<> PageActivated;                                    // 21
  PropertyPageEventList<int32_t, int32_t, int32_t, int32_t> FocusGained;    // 22
  PropertyPageEventList<int32_t> FocusLost;                                 // 23
  PropertyPageEventList<int32_t, bool> GroupExpanded;                       // 24
  PropertyPageEventList<> WhatsNewRequested;                                // 25 raised
  PropertyPageEventList<int32_t, bool> GroupChecked;                        // 26
  PropertyPageEventList<int32_t, double> SliderPositionChanged;             // 27
  // 28 raised: message parameter, message code (13 = Enter), message parameter, control, handled
  PropertyPageEventList<int32_t, int32_t, int32_t, int32_t, bool&> KeyPressed;
  PropertyPageEventList<int32_t> PopupMenuItemChosen;                       // 29
  PropertyPageEventList<int32_t> PopupMenuItemUpdating;                     // 30
  PropertyPageEventList<int32_t, double> SliderTrackingCompleted;           // 31
};
