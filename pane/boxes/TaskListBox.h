// The owner-drawn multiple-selection list of the pane's choice boxes: each row shows the icon of its item
// kind and the item's text coloured by kind; it keeps the item texts, finds a text ignoring case, selects
// everything on Ctrl+A and tells its owner when the selection changes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CString.h"
#include "costingDelegateDefine.h"
#include "ui/ctl/CListBox.h"
#include "ui/mfc/MessageMap.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

// Item kinds of the list (the item data of a row): the icon and text colour it is drawn with.
enum TaskListItemKindEnum : int {
  TaskListSheetMetal = 0,
  TaskListMachined = 1,
  TaskListWeldment = 2,
  TaskListCustom = 3,
  TaskListExcluded = 4,
  TaskListNoMaterial = 5,
  TaskListComponent = 6,
  TaskListPurchased = 7,
  TaskListPurchasedOther = 8,
  TaskListPartshelf = 9,
  TaskListPartshelfOther = 10,
};

class TaskListBox : public CListBox {
  DECLARE_DYNAMIC(TaskListBox)

 public:
  static constexpr int kItemHeight = 20;  // at 96 DPI
  // Lists of components and parts carry the kinds 6 to 10 too.
  static constexpr int kComponentMode = 2;

  // The user changed the selection (or selected everything).
  costingDelegateDefine::delegate<void()> SelectionChanged;

  // Takes the icons from the bridge's resource manager; none without one.
  explicit TaskListBox(int mode = 1);
  ~TaskListBox() override;

  // Empties the list and its texts; the top item shown before is kept for `GetSavedTop`.
  void Clear();
  void ResetContent() { Clear(); }
  // Appends an item `kItemHeight` high with `kind` as its item data; answers its index.
  int AddItem(const CString& text, int kind);
  // Brings the list to these rows in place: a row whose text stays keeps its place, selection and measured
  // width (its kind follows), the others are deleted or inserted. A refill that moves a few rows of a long
  // list touches only those rows. Answers whether any row was inserted or deleted.
  bool SetItems(const std::vector<CString>& texts, const std::vector<int>& kinds);
  // The same rows with these kinds (item data), repainted when any changed: SetItems of the texts the list
  // holds, without a copy of them.
  void SetKinds(const std::vector<int>& kinds);
  // Index of the first item whose text equals `text` ignoring case; -1 when none.
  int FindText(const CString& text) const;
  // The scroll width: the widest text plus five average characters.
  void UpdateHorizontalExtent();
  std::vector<int> GetSelectedIndices() const;
  void SelectNone();
  // Selects every row and raises `SelectionChanged` once.
  void SelectAll();
  int GetSavedTop() const { return m_iSavedTop; }
  int GetKind(int index) const { return static_cast<int>(GetItemData(index)); }
  const std::vector<CString>& GetTexts() const { return m_texts; }
  bool HasIcon(int kind) const { return m_icons.count(kind) != 0; }

  // The case-folded form under which `FindText` compares.
  static std::u16string FoldedKey(const CString& text);

  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  BOOL OnSelChange();
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void PreSubclassWindow() override;

 private:
  std::vector<CString> m_texts;
  std::vector<int> m_kinds;
  // Each text's measured width, -1 until measured: the extent measures only new texts.
  std::vector<int> m_widths;
  HGDIOBJ m_measuredFont = nullptr;
  HBRUSH m_selectionBrush = nullptr;
  std::map<int, std::shared_ptr<Gdiplus::Bitmap>> m_icons;
  // Each kind's icon as drawn on a white row, kept at the rows' own places in the client area: a row's
  // icon is scaled once per place and then copied (a scroll through a long list draws it on every row).
  struct IconStrip {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int width = 0, height = 0, rowHeight = 0;
    std::vector<bool> drawn;  // by row top: the icon drawn there
  };
  std::map<int, IconStrip> m_iconStrips;
  void DrawIcon(HDC dc, int kind, Gdiplus::Bitmap& icon, const RECT& row, int iconWidth);
  static void FreeStrip(IconStrip& strip);
  // First index of each folded text, built on the first search after a change.
  mutable std::unordered_map<std::u16string, int> m_index;
  mutable bool m_bIndexValid = false;
  int m_iSavedTop = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
