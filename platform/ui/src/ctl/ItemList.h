// The item list a list box and a combo box keep: texts with pointer-sized data, sorted insertion with the
// system's case fold, and the Win32 searches (whole text or prefix, ignoring case, starting after an index
// and wrapping round).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

namespace mrv::ui::ctl {

struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// WM_DELETEITEM to `owner`'s parent for an item that carries data; `controlType` is ODT_LISTBOX or
// ODT_COMBOBOX.
void DeleteItemNotice(HWND owner, UINT controlType, const ListItem& item, int index);
// The notice for each of `items` (taken from the list) in turn; `untilGone` stops once a handler has
// destroyed `owner`.
void DeleteItemNotices(HWND owner, UINT controlType, const std::vector<ListItem>& items, bool untilGone);

class ItemList {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  ListItem& At(int index) { return *m_items[static_cast<size_t>(index)]; }
  const ListItem& At(int index) const { return *m_items[static_cast<size_t>(index)]; }
  template <class F>
  void ForEach(F&& f) {
    for (auto& item : m_items) f(*item);
  }

  // Sorted: after the last item that does not fold greater. Answers the new item's index.
  int Add(std::u16string text, bool sorted);
  // -1 appends; answers -1 when the index is beyond the end.
  int Insert(int index, std::u16string text);
  void Erase(int index) { m_items.erase(m_items.begin() + index); }
  void Clear() {
    m_items.clear();
    m_ordered = true;
  }
  // Answers -1 when nothing matches. A start outside the list searches from the first item.
  int Find(int start, std::u16string_view text, bool exact) const;

  // The item messages a list box and a combo box answer alike, by what they ask. The answer is the
  // message's result; -1 is LB_ERR and CB_ERR both, 0 is LB_OKAY and CB_OKAY.
  enum class Request { GetText, GetTextLength, GetData, SetData, FindPrefix, FindExact };
  LRESULT Answer(Request request, int index, LPARAM lParam);

  // Empties the list, handing back what it held.
  std::vector<ListItem> TakeAll();

  // The items in a new order in one step: entry i keeps the current item at keeps[i] (its data replaced by
  // datas[i]) or, for -1, is a new item of texts[i]. `movedTo` answers each former index's new one (-1 for
  // the items no entry keeps, which are handed back in `removed` in their former order). False, with
  // nothing changed, when a kept index is out of range or kept twice.
  bool Replace(int count, const int* keeps, const LPCWSTR* texts, const ULONG_PTR* datas, std::vector<int>& movedTo,
               std::vector<std::pair<int, ListItem>>& removed);

 private:
  // Held by pointer: an insertion or deletion in a long list shifts pointers, not texts.
  std::vector<std::unique_ptr<ListItem>> m_items;
  // The items stand in folded order (as sorted adds leave them): a sorted add then finds its place by
  // halving, not by comparing with every item before it.
  bool m_ordered = true;
  bool Ordered() const;
};

}  // namespace mrv::ui::ctl
