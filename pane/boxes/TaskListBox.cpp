// The pane's owner-drawn task list.
#include "boxes/TaskListBox.h"

#include <algorithm>
#include <utility>

#include "PaneServices.h"
#include "base/CaseFold.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/ctl/ListBoxReplace.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

// Draws a list of texts with an icon and a colour chosen by each row's kind. Texts, kinds and
// measured widths are kept in parallel vectors that must stay in step with the control's rows,
// because drawing takes the kind from the control and the text from the vector. `SetItems`
// replaces the contents while keeping rows that remain, along with their selection and width.
// Scaled icons are cached in memory bitmaps, one per kind, and copied from there when rows are
// repainted. The search index is rebuilt on the first search after the texts change.
IMPLEMENT_DYNAMIC(TaskListBox, CListBox)

BEGIN_MESSAGE_MAP(TaskListBox, CListBox)
ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, &TaskListBox::OnSelChange)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

struct KindImage {
  int kind;
  const char16_t* name;
};

// Loaded in every mode; the table below is added only in component mode.
constexpr KindImage kEveryList[] = {
    {TaskListSheetMetal, u"SheetmetalCostingPP"},    {TaskListMachined, u"MachinedCostingPP"},
    {TaskListWeldment, u"WeldmentCostingPP"},        {TaskListCustom, u"PartCustomOperation"},
    {TaskListExcluded, u"ExcludedItemTaskList"},     {TaskListNoMaterial, u"NoMaterialItemTaskList"},
};

constexpr KindImage kComponentLists[] = {
    {TaskListComponent, u"MachinedCostingPP"},   {TaskListPurchased, u"PartCustomOperation"},
    {TaskListPurchasedOther, u"PartCustomOperation"}, {TaskListPartshelf, u"PartshelfPart"},
    {TaskListPartshelfOther, u"PartshelfPart"},
};

}  // namespace

TaskListBox::TaskListBox(int mode) {
  // Without a resource manager the list still works, its rows simply drawn without icons.
  if (!GetResourceManager()) return;
  auto add = [this](const KindImage& entry) {
    // An image that cannot be loaded gets no entry, and rows of that kind then start with their
    // text.
    if (std::shared_ptr<Gdiplus::Bitmap> image = GetResourceImage(entry.name)) m_icons[entry.kind] = std::move(image);
  };
  for (const KindImage& entry : kEveryList) add(entry);
  if (mode == kComponentMode)
    for (const KindImage& entry : kComponentLists) add(entry);
}

TaskListBox::~TaskListBox() {
  if (m_selectionBrush) ::DeleteObject(m_selectionBrush);
  for (auto& [kind, strip] : m_iconStrips) FreeStrip(strip);
}

// GDI will not delete a bitmap that is still selected into a device context, so the old one is
// selected back and the context deleted first. The final reset lets the strip be filled again and
// makes a second call harmless.
void TaskListBox::FreeStrip(IconStrip& strip) {
  if (strip.dc) {
    ::SelectObject(strip.dc, strip.old);
    ::DeleteDC(strip.dc);
  }
  if (strip.bitmap) ::DeleteObject(strip.bitmap);
  strip = IconStrip{};
}

// Scaling an image with GDI+ for each repaint is slow, so the icon is scaled once per row position
// into the kind's strip and then copied with BitBlt. `drawn` tells, by the row's top coordinate,
// which cells hold a finished icon.
void TaskListBox::DrawIcon(HDC dc, int kind, Gdiplus::Bitmap& icon, const RECT& row, int iconWidth) {
  const int height = static_cast<int>(row.bottom - row.top);
  const int right = static_cast<int>(row.left) + iconWidth;
  const int bottom = static_cast<int>(row.bottom);
  auto direct = [&](HDC target) {
    Gdiplus::Graphics graphics(target);
    graphics.DrawImage(&icon, static_cast<INT>(row.left), static_cast<INT>(row.top), static_cast<INT>(iconWidth),
                       static_cast<INT>(height));
  };
  // The strip is drawn at the same client coordinates as the row, so the scaled pixels are the row's own.
  if (row.left < 0 || row.top < 0 || height <= 0 || iconWidth <= 0) return direct(dc);
  IconStrip& strip = m_iconStrips[kind];
  // A new strip is needed when the row height changes or the row reaches beyond the bitmap. This
  // check also keeps `row.top` a valid index into `drawn`.
  if (strip.rowHeight != height || strip.width < right || strip.height < bottom) {
    RECT client{0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    // The sizes are worked out before `FreeStrip` clears the old ones. They never shrink and cover
    // the whole client height, so rows further down do not each force a new bitmap.
    const int width = std::max(right, strip.width), tall = std::max({bottom, strip.height, static_cast<int>(client.bottom)});
    FreeStrip(strip);
    strip.dc = ::CreateCompatibleDC(dc);
    strip.bitmap = strip.dc ? ::CreateCompatibleBitmap(dc, width, tall) : nullptr;
    // When the context or the bitmap cannot be created, whatever was made is released and the icon
    // is drawn without the cache.
    if (!strip.bitmap) {
      FreeStrip(strip);
      return direct(dc);
    }
    strip.old = ::SelectObject(strip.dc, strip.bitmap);
    strip.width = width;
    strip.height = tall;
    strip.rowHeight = height;
    strip.drawn.assign(static_cast<size_t>(tall), false);
  }
  if (!strip.drawn[static_cast<size_t>(row.top)]) {
    const RECT cell{row.left, row.top, right, bottom};
    ::FillRect(strip.dc, &cell, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    direct(strip.dc);
    // A cell drawn across the places of others (rows of another height before) spoils theirs.
    const int top = static_cast<int>(row.top);
    // With a height of 20 and a top of 30, the new cell covers 30 to 49 and overlaps cells whose
    // top lies from 11 to 49. Their flags are cleared, and only 30 is marked as drawn.
    for (int other = std::max(0, top - height + 1); other < std::min(strip.height, top + height); ++other)
      strip.drawn[static_cast<size_t>(other)] = other == top;
  }
  ::BitBlt(dc, static_cast<int>(row.left), static_cast<int>(row.top), iconWidth, height, strip.dc,
           static_cast<int>(row.left), static_cast<int>(row.top), SRCCOPY);
}

void TaskListBox::PreSubclassWindow() {
  // The dialog templates declare plain lists: the rows are drawn here.
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                      ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  CListBox::PreSubclassWindow();
}

std::u16string TaskListBox::FoldedKey(const CString& text) {
  std::u16string key(text.GetString(), static_cast<size_t>(text.GetLength()));
  for (char16_t& ch : key) ch = CaseFold::Fold(ch);
  return key;
}

// Drops the rows and everything derived from them; the scroll position is saved first, because the
// reset loses it.
void TaskListBox::Clear() {
  if (m_hWnd) {
    m_iSavedTop = GetTopIndex();
    CListBox::ResetContent();
  }
  m_texts.clear();
  m_kinds.clear();
  m_widths.clear();
  m_index.clear();
  m_bIndexValid = false;
}

int TaskListBox::AddItem(const CString& text, int kind) {
  m_texts.push_back(text);
  m_kinds.push_back(kind);
  // -1 means not yet measured; `UpdateHorizontalExtent` fills it in.
  m_widths.push_back(-1);
  m_bIndexValid = false;
  if (!m_hWnd) return static_cast<int>(m_texts.size()) - 1;
  const int index = AddString(text.GetString());
  // The list's items share one height: set with the first.
  if (index == 0) SetItemHeight(index, mvcScaleX(kItemHeight));
  SetItemData(index, static_cast<DWORD_PTR>(kind));
  return index;
}

// Replaces all rows and tells whether the texts or their order changed; a change of kinds alone
// answers false. Missing entries in `kinds` count as 0.
bool TaskListBox::SetItems(const std::vector<CString>& texts, const std::vector<int>& kinds) {
  auto kindAt = [&](size_t i) { return i < kinds.size() ? kinds[i] : 0; };
  // With no window or no former rows there is nothing to keep, so the list is filled from scratch.
  if (!m_hWnd || m_texts.empty()) {
    Clear();
    if (!m_hWnd) {
      for (size_t i = 0; i < texts.size(); ++i) AddItem(texts[i], kindAt(i));
      return !texts.empty();
    }
    // Every row in one message: a list of thousands fills without a message per row.
    std::vector<LBREPLACEITEM> entries(texts.size());
    // The entries point into the caller's strings, which is enough because `SendMessage` returns
    // only after the message is handled. A `keep` of -1 marks a new row.
    for (size_t i = 0; i < texts.size(); ++i) entries[i] = {texts[i].GetString(), static_cast<ULONG_PTR>(kindAt(i)), -1};
    SendMessage(LB_MRV_REPLACEITEMS, entries.size(), reinterpret_cast<LPARAM>(entries.data()));
    if (!texts.empty()) SetItemHeight(0, mvcScaleX(kItemHeight));
    m_texts = texts;
    m_kinds.assign(texts.size(), 0);
    for (size_t i = 0; i < texts.size(); ++i) m_kinds[i] = kindAt(i);
    m_widths.assign(texts.size(), -1);
    return !texts.empty();
  }
  // The same rows again, their kinds perhaps changed: nothing to look up.
  if (texts.size() == m_texts.size() && std::equal(texts.begin(), texts.end(), m_texts.begin())) {
    SetKinds(kinds);
    return false;
  }
  // Compared exactly, not case-folded as in `FindText`: a text that differs only in case is a new
  // row.
  auto key = [](const CString& text) { return std::u16string_view(text.GetString(), static_cast<size_t>(text.GetLength())); };
  // Rows whose text is still wanted (as often as it is wanted) are kept with their selection.
  std::unordered_map<std::u16string_view, int> wanted;
  wanted.reserve(texts.size());
  // Counting handles duplicates: if a text is wanted twice and present three times, the first two
  // are kept and the third goes.
  for (const CString& text : texts) ++wanted[key(text)];
  std::vector<size_t> kept;
  kept.reserve(m_texts.size());
  for (size_t i = 0; i < m_texts.size(); ++i) {
    const auto it = wanted.find(key(m_texts[i]));
    if (it != wanted.end() && it->second > 0) {
      --it->second;
      kept.push_back(i);
    }
  }
  // The kept rows are in their new order when both lists follow one sort: the walk puts the new rows
  // between them. A kept row out of that order comes as a new row; its old one goes.
  const bool wasEmpty = GetCount() == 0;
  std::vector<LBREPLACEITEM> entries(texts.size());
  std::vector<int> widths(texts.size(), -1);
  // Fewer kept rows than old ones means that some were removed.
  bool changed = kept.size() != m_texts.size();
  bool kindsChanged = false;
  size_t next = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const int kind = kindAt(i);
    entries[i] = {texts[i].GetString(), static_cast<ULONG_PTR>(kind), -1};
    // Old A, B, C and new A, C, D: the kept rows are 0 and 2, A and C match them in turn, and D is
    // new. Old A, B and new B, A: B does not match the waiting A and comes as new, then A keeps
    // row 0.
    if (next < kept.size() && m_texts[kept[next]] == texts[i]) {
      const size_t old = kept[next++];
      entries[i].keep = static_cast<int>(old);
      kindsChanged = kindsChanged || m_kinds[old] != kind;
      // A kept row takes its measured width along, so only new texts are measured again.
      widths[i] = old < m_widths.size() ? m_widths[old] : -1;
    } else {
      changed = true;
    }
  }
  // Kept rows that the walk never reached were out of order; their old rows go, which is a change
  // too.
  if (next != kept.size()) changed = true;
  SendMessage(LB_MRV_REPLACEITEMS, entries.size(), reinterpret_cast<LPARAM>(entries.data()));
  if (wasEmpty && !texts.empty()) SetItemHeight(0, mvcScaleX(kItemHeight));
  // Replaced only now, because the walk above compares against the old texts by their old indices.
  m_texts = texts;
  m_kinds.assign(texts.size(), 0);
  for (size_t i = 0; i < texts.size(); ++i) m_kinds[i] = kindAt(i);
  m_widths = std::move(widths);
  // The index maps texts to positions, so it stays usable when only kinds differ.
  if (changed) m_bIndexValid = false;
  if (changed || kindsChanged) Invalidate();
  return changed;
}

// Updates kinds in place. Texts, widths, search index and selection are untouched, and the list is
// repainted only if some kind really changed.
void TaskListBox::SetKinds(const std::vector<int>& kinds) {
  bool kindsChanged = false;
  for (size_t i = 0; i < m_kinds.size(); ++i) {
    const int kind = i < kinds.size() ? kinds[i] : 0;
    if (m_kinds[i] == kind) continue;
    m_kinds[i] = kind;
    if (m_hWnd) SetItemData(static_cast<int>(i), static_cast<DWORD_PTR>(kind));
    kindsChanged = true;
  }
  if (kindsChanged && m_hWnd) Invalidate();
}

int TaskListBox::FindText(const CString& text) const {
  if (!m_bIndexValid) {
    m_index.clear();
    m_index.reserve(m_texts.size());
    // Inserting in row order without overwriting makes the first of several equal texts win.
    for (size_t i = 0; i < m_texts.size(); ++i) m_index.emplace(FoldedKey(m_texts[i]), static_cast<int>(i));
    m_bIndexValid = true;
  }
  const auto it = m_index.find(FoldedKey(text));
  return it == m_index.end() ? -1 : it->second;
}

void TaskListBox::UpdateHorizontalExtent() {
  if (!m_hWnd) return;
  // One device context for all the texts.
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  const HGDIOBJ old = ::SelectObject(dc, font);
  // Widths measured in another font (the DPI changed) are measured again.
  if (m_measuredFont != font) m_widths.assign(m_texts.size(), -1);
  m_measuredFont = font;
  int widest = 0;
  SIZE extent{0, 0};
  m_widths.resize(m_texts.size(), -1);
  for (size_t i = 0; i < m_texts.size(); ++i) {
    // An empty text has a measured width of 0, so only negative values are taken as unmeasured.
    if (m_widths[i] < 0) {
      ::GetTextExtentPoint32W(dc, m_texts[i].GetString(), m_texts[i].GetLength(), &extent);
      m_widths[i] = static_cast<int>(extent.cx);
    }
    widest = std::max(widest, m_widths[i]);
  }
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // The margin is five average characters: a widest text of 200 and an average of 6 give 230.
  SetHorizontalExtent(widest + 5 * static_cast<int>(metrics.tmAveCharWidth));
}

std::vector<int> TaskListBox::GetSelectedIndices() const {
  std::vector<int> indices;
  if (!m_hWnd) return indices;
  const int count = GetSelCount();
  if (count <= 0) return indices;
  indices.resize(static_cast<size_t>(count));
  const int got = GetSelItems(count, indices.data());
  // Trimmed to the number actually delivered; an error answer of -1 leaves an empty result.
  indices.resize(static_cast<size_t>(std::max(got, 0)));
  return indices;
}

void TaskListBox::SelectNone() {
  // Index -1 deselects every item (a range of one item would be selected instead).
  if (m_hWnd && GetCount() > 0) SetSel(-1, FALSE);
}

void TaskListBox::SelectAll() {
  if (!m_hWnd) return;
  if (GetCount() > 0) SetSel(-1, TRUE);
  // `SetSel` sends no notification, so the event is raised here. It comes for an empty list as
  // well.
  SelectionChanged();
}

BOOL TaskListBox::OnSelChange() {
  m_iSavedTop = GetTopIndex();
  SelectionChanged();
  return FALSE;  // the owner sees the notification too
}

void TaskListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
  // The high bit of the key state means that Ctrl is held down. The base class has already had the
  // key, so selecting everything comes last.
  if (nChar == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) SelectAll();
}

void TaskListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || item->CtlType != ODT_LISTBOX) return;
  // Requests that only move the focus are skipped, as no focus rectangle is drawn here.
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const int index = static_cast<int>(item->itemID);
  // An empty list asks for item -1 when it gets the focus; there is no text to draw for it.
  if (index < 0 || index >= static_cast<int>(m_texts.size())) return;
  const RECT& row = item->rcItem;
  const int kind = static_cast<int>(item->itemData);
  // The plain fills go through the device context: a row is drawn for every row scrolled into view.
  ::FillRect(item->hDC, &row, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  int iconWidth = 0;
  if (const auto it = m_icons.find(kind); it != m_icons.end() && it->second) {
    iconWidth = static_cast<int>(it->second->GetWidth());
    DrawIcon(item->hDC, kind, *it->second, row, iconWidth);
  }
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  if (selected) {
    // Created on first use and kept for later rows; the destructor deletes it.
    if (!m_selectionBrush) m_selectionBrush = ::CreateSolidBrush(RGB(0, 0, 255));
    // The highlight begins right of the icon, so the icon keeps its white background.
    const RECT highlight{row.left + iconWidth, row.top, row.right, row.bottom};
    ::FillRect(item->hDC, &highlight, m_selectionBrush);
    ::SetBkMode(item->hDC, TRANSPARENT);
    ::SetTextColor(item->hDC, RGB(255, 255, 255));
  } else {
    // The row is filled white already: the text needs no background of its own.
    ::SetBkMode(item->hDC, TRANSPARENT);
    COLORREF colour = RGB(0, 0, 0);
    // These colours apply to unselected rows only; a selected row shows white text whatever its
    // kind.
    if (kind == TaskListNoMaterial) colour = RGB(255, 0, 0);
    if (kind == TaskListExcluded) colour = RGB(192, 192, 192);
    ::SetTextColor(item->hDC, colour);
  }
  // The list's own font is selected, the same one `UpdateHorizontalExtent` measures with, so the
  // scroll width fits the drawn text.
  const HGDIOBJ old = ::SelectObject(item->hDC, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  RECT text{row.left + iconWidth + 3, row.top + 2, row.right, row.bottom};
  const CString& label = m_texts[static_cast<size_t>(index)];
  ::DrawTextW(item->hDC, label.GetString(), label.GetLength(), &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(item->hDC, old);
}

}  // namespace Weldment
