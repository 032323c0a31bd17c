// The multiple-selection list of the pane's choice boxes: a list box that keeps its item texts, carries an
// item kind per entry, finds a text ignoring case and tells its owner when the user changes the selection.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/CString.h"
#include "costingDelegateDefine.h"
#include "ui/ctl/CListBox.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

class PaneItemList : public CListBox {
  DECLARE_DYNAMIC(PaneItemList)

 public:
  static constexpr int kItemHeight = 20;  // at 96 DPI

  // The user changed the selection.
  costingDelegateDefine::delegate<void()> SelectionChanged;

  // Empties the list and its texts; the top item shown before is kept for `GetSavedTop`.
  void Clear();
  // Appends an item `kItemHeight` high with `kind` as its item data; answers its index.
  int AddItem(const CString& text, int kind);
  // Index of the first item whose text equals `text` ignoring case; -1 when none.
  int FindText(const CString& text) const;
  // The scroll width: the widest text plus five average characters.
  void UpdateHorizontalExtent();
  std::vector<int> GetSelectedIndices() const;
  void SelectNone();
  int GetSavedTop() const { return m_iSavedTop; }
  int GetKind(int index) const { return static_cast<int>(GetItemData(index)); }
  const std::vector<CString>& GetTexts() const { return m_texts; }

  // The case-folded form under which `FindText` compares.
  static std::u16string FoldedKey(const CString& text);

 protected:
  BOOL OnSelChange();

 private:
  std::vector<CString> m_texts;
  // First index of each folded text, built on the first search after a change.
  mutable std::unordered_map<std::u16string, int> m_index;
  mutable bool m_bIndexValid = false;
  int m_iSavedTop = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
