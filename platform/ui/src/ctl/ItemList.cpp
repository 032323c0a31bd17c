// Item storage and searching for list boxes and combo boxes.
#include "ItemList.h"

#include <algorithm>

#include "ControlSupport.h"
#include "ui/ctl/ListBoxControl.h"

namespace mrv::ui::ctl {

// Keeps list items in a vector of pointers and tells the owner's parent when items that carry data
// are deleted. Each insertion updates a flag saying whether the texts stand in folded order, which
// lets a sorted Add search by halving instead of walking. TakeAll and Replace move items out to
// the caller, and the notice functions work on such detached items, so no message is sent while
// the list is being changed.
void DeleteItemNotice(HWND owner, UINT controlType, const ListItem& item, int index) {
  if (!item.data) return;
  HWND parent = ::GetParent(owner);
  if (!parent) return;
  DELETEITEMSTRUCT dis{controlType, static_cast<UINT>(::GetDlgCtrlID(owner)), static_cast<UINT>(index), owner,
                       item.data};
  ::SendMessageW(parent, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// The window is checked before each notice because the parent's handler runs inside the send and
// may destroy the owner. The index sent is the position in `items`, which matches the former list
// index when the whole list was taken.
void DeleteItemNotices(HWND owner, UINT controlType, const std::vector<ListItem>& items, bool untilGone) {
  for (size_t i = 0; i < items.size() && (!untilGone || ::IsWindow(owner)); ++i)
    DeleteItemNotice(owner, controlType, items[i], static_cast<int>(i));
}

int ItemList::Add(std::u16string text, bool sorted) {
  size_t at = m_items.size();
  if (sorted && m_ordered) {
    // The first item that folds greater, as the walk below finds it in an ordered list.
    at = static_cast<size_t>(
        std::upper_bound(m_items.begin(), m_items.end(), text,
                         [](const std::u16string& wanted, const std::unique_ptr<ListItem>& item) {
                           return FoldCompare(item->text, wanted) > 0;
                         }) -
        m_items.begin());
  } else if (sorted) {
    // With no order to rely on, the walk stops at the first greater text: adding "b" to "c", "a"
    // gives "b", "c", "a".
    at = 0;
    while (at < m_items.size() && FoldCompare(m_items[at]->text, text) <= 0) ++at;
  }
  return Insert(static_cast<int>(at), std::move(text));
}

int ItemList::Insert(int index, std::u16string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  const size_t at = static_cast<size_t>(index);
  // Comparing the two neighbours is enough while the rest is in order. This must come before the
  // insertion, which moves `text` away. Once false, the flag stays so until the list is emptied or
  // replaced.
  if (m_ordered)
    m_ordered = (at == 0 || FoldCompare(m_items[at - 1]->text, text) <= 0) &&
                (at == m_items.size() || FoldCompare(text, m_items[at]->text) <= 0);
  m_items.insert(m_items.begin() + index, std::make_unique<ListItem>(ListItem{std::move(text)}));
  return index;
}

bool ItemList::Ordered() const {
  for (size_t i = 1; i < m_items.size(); ++i)
    if (FoldCompare(m_items[i - 1]->text, m_items[i]->text) > 0) return false;
  return true;
}

LRESULT ItemList::Answer(Request request, int index, LPARAM lParam) {
  switch (request) {
    case Request::GetText:
      if (!Valid(index) || !lParam) return -1;
      return CopyText(At(index).text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(At(index).text.size()) + 1);
    case Request::GetTextLength: return Valid(index) ? static_cast<LRESULT>(At(index).text.size()) : -1;
    case Request::GetData: return Valid(index) ? static_cast<LRESULT>(At(index).data) : -1;
    case Request::SetData:
      if (!Valid(index)) return -1;
      At(index).data = static_cast<ULONG_PTR>(lParam);
      return 0;
    case Request::FindPrefix:
    case Request::FindExact: {
      int found = Find(index, TextOf(reinterpret_cast<LPCWSTR>(lParam)), request == Request::FindExact);
      return found >= 0 ? found : -1;
    }
  }
  return -1;
}

std::vector<ListItem> ItemList::TakeAll() {
  std::vector<ListItem> items;
  items.reserve(m_items.size());
  for (auto& item : m_items) items.push_back(std::move(*item));
  m_items.clear();
  m_ordered = true;
  return items;
}

bool ItemList::Replace(int count, const int* keeps, const LPCWSTR* texts, const ULONG_PTR* datas,
                       std::vector<int>& movedTo, std::vector<std::pair<int, ListItem>>& removed) {
  const int before = Count();
  movedTo.assign(static_cast<size_t>(before), -1);
  for (int i = 0; i < count; ++i) {
    const int keep = keeps[i];
    // An entry of `movedTo` other than -1 also marks an item as already kept. Every index is
    // checked before any item moves, so a refusal leaves the list intact. With three items, keeps
    // of 2, -1, 1 give `movedTo` -1, 2, 0, and item 0 is removed.
    if (keep < -1 || keep >= before || (keep >= 0 && movedTo[static_cast<size_t>(keep)] != -1)) {
      movedTo.assign(static_cast<size_t>(before), -1);
      return false;
    }
    if (keep >= 0) movedTo[static_cast<size_t>(keep)] = i;
  }
  std::vector<std::unique_ptr<ListItem>> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (keeps[i] >= 0) {
      items.push_back(std::move(m_items[static_cast<size_t>(keeps[i])]));
    } else {
      items.push_back(std::make_unique<ListItem>(ListItem{TextOf(texts[i])}));
    }
    // A kept item retains its text and selection.
    items.back()->data = datas[i];
  }
  // Kept items have left null pointers in `m_items`, which the test on `movedTo` skips.
  for (int k = 0; k < before; ++k)
    if (movedTo[static_cast<size_t>(k)] < 0) removed.emplace_back(k, std::move(*m_items[static_cast<size_t>(k)]));
  m_items = std::move(items);
  m_ordered = Ordered();
  return true;
}

int ItemList::Find(int start, std::u16string_view text, bool exact) const {
  int n = Count();
  if (n == 0) return -1;
  // The start item is tried last: from 1 among four items the order is 2, 3, 0, 1.
  int first = Valid(start) ? start + 1 : 0;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const auto& t = m_items[static_cast<size_t>(i)]->text;
    if (exact ? FoldEqual(t, text) : FoldPrefix(t, text)) return i;
  }
  return -1;
}

}  // namespace mrv::ui::ctl
