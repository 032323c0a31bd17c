// Item storage and searching for list boxes and combo boxes.
#include "ItemList.h"

#include "ControlSupport.h"

namespace mrv::ui::ctl {

int ItemList::Add(std::u16string text, bool sorted) {
  size_t at = m_items.size();
  if (sorted) {
    at = 0;
    while (at < m_items.size() && FoldCompare(m_items[at].text, text) <= 0) ++at;
  }
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{std::move(text)});
  return static_cast<int>(at);
}

int ItemList::Insert(int index, std::u16string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  m_items.insert(m_items.begin() + index, ListItem{std::move(text)});
  return index;
}

int ItemList::Find(int start, std::u16string_view text, bool exact) const {
  int n = Count();
  if (n == 0) return -1;
  int first = Valid(start) ? start + 1 : 0;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const auto& t = m_items[static_cast<size_t>(i)].text;
    if (exact ? FoldEqual(t, text) : FoldPrefix(t, text)) return i;
  }
  return -1;
}

}  // namespace mrv::ui::ctl
