// The pane's multiple-selection list.
#include "boxes/PaneItemList.h"

#include <algorithm>

#include "base/CaseFold.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

// Keeps its own copy of the item texts beside the Windows list box, so searching and measuring
// read memory instead of querying the control. Adding or clearing items marks the search index
// stale, and the next search rebuilds it. Without a window only the texts are recorded; with one,
// each item goes to both places. A selection change by the user is raised as an event here and
// then passes on to the parent window.
IMPLEMENT_DYNAMIC(PaneItemList, CListBox)

BEGIN_MESSAGE_MAP(PaneItemList, CListBox)
ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, &PaneItemList::OnSelChange)
END_MESSAGE_MAP()

std::u16string PaneItemList::FoldedKey(const CString& text) {
  std::u16string key(text.GetString(), static_cast<size_t>(text.GetLength()));
  for (char16_t& ch : key) ch = CaseFold::Fold(ch);
  return key;
}

void PaneItemList::Clear() {
  if (m_hWnd) {
    // The position must be read before the reset, since an emptied list has no scroll position
    // left to save.
    m_iSavedTop = GetTopIndex();
    ResetContent();
  }
  m_texts.clear();
  m_index.clear();
  m_bIndexValid = false;
}

int PaneItemList::AddItem(const CString& text, int kind) {
  m_texts.push_back(text);
  m_bIndexValid = false;
  if (!m_hWnd) return static_cast<int>(m_texts.size()) - 1;
  const int index = AddString(text.GetString());
  // The list's items share one height: set with the first.
  if (index == 0) SetItemHeight(index, mvcScaleX(kItemHeight));
  SetItemData(index, static_cast<DWORD_PTR>(kind));
  return index;
}

int PaneItemList::FindText(const CString& text) const {
  if (!m_bIndexValid) {
    m_index.clear();
    m_index.reserve(m_texts.size());
    // `emplace` leaves an existing key alone, so of several texts equal but for case the lowest
    // index is the one found.
    for (size_t i = 0; i < m_texts.size(); ++i) m_index.emplace(FoldedKey(m_texts[i]), static_cast<int>(i));
    m_bIndexValid = true;
  }
  const auto it = m_index.find(FoldedKey(text));
  return it == m_index.end() ? -1 : it->second;
}

void PaneItemList::UpdateHorizontalExtent() {
  if (!m_hWnd) return;
  // One device context for all the texts.
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  int widest = 0;
  SIZE extent{0, 0};
  for (const CString& text : m_texts) {
    ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
    widest = std::max(widest, static_cast<int>(extent.cx));
  }
  ::GetTextExtentPoint32W(dc, u"x", 1, &extent);
  const int average = extent.cx;
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  SetHorizontalExtent(widest + 5 * average);
}

std::vector<int> PaneItemList::GetSelectedIndices() const {
  std::vector<int> indices;
  if (!m_hWnd) return indices;
  const int count = GetSelCount();
  // A list without multiple selection answers LB_ERR (-1) here, which counts as no selection.
  if (count <= 0) return indices;
  indices.resize(static_cast<size_t>(count));
  const int got = GetSelItems(count, indices.data());
  indices.resize(static_cast<size_t>(std::max(got, 0)));
  return indices;
}

void PaneItemList::SelectNone() {
  // Index -1 deselects every item (a range of one item would be selected instead).
  if (m_hWnd && GetCount() > 0) SetSel(-1, FALSE);
}

BOOL PaneItemList::OnSelChange() {
  SelectionChanged();
  return FALSE;  // the owner sees the notification too
}

}  // namespace Weldment
