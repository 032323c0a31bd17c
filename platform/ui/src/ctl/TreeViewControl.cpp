// The tree view control: items in a tree behind handles the control checks, the caret and drop
// highlight, expansion, in-place label editing with an "Edit" child, hit testing on fixed metrics, rows as
// high as the font, lines and expand buttons by style, and the mouse and keyboard behaviour of the Windows
// control with its notifications to the parent.
#include "ui/ctl/TreeViewControl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ControlSupport.h"
#include "ui/ctl/EditControl.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/ImageList.h"
#include "ui/draw/WinGdi.h"

namespace {

using mrv::ui::TreeViewMetrics;
using namespace mrv::ui::ctl;

// What a message reads of an item comes first, the text and child list after: an item is then read from
// the one cache line its handle names.
struct alignas(64) Item {
  // Cleared when the item is deleted; its memory stays with the tree, so a stale handle still reads false.
  bool live = false;
  bool textCallback = false;
  UINT state = 0;
  Item* parent = nullptr;
  LPARAM lParam = 0;
  int image = 0;
  int selectedImage = 0;
  int childrenFlag = -2;  // -2: follow the actual children; else the cChildren the owner gave
  // Where the item stood among its siblings when last looked for: walking siblings one by one stays linear.
  mutable size_t slot = 0;
  std::vector<Item*> children;
  std::u16string text;
};

// The tree's items, kept in blocks that last as long as the tree. A handle is an item's address: checking
// one asks which block it falls in and reads the item's own flag, where a table of every live item cost a
// lookup in a table larger than the core's cache for each message and each deleted row. A deleted item's
// place is given to the next insert, as the heap gave its memory before, so a rebuilt folder's rows sit
// together again.
class ItemBlocks {
 public:
  Item* Make() {
    Item* p = nullptr;
    if (!m_free.empty()) {
      p = m_free.back();
      m_free.pop_back();
    } else {
      if (m_blocks.empty() || m_used == m_lastSize) {
        const size_t size = m_blocks.empty() ? 64 : std::min<size_t>(m_lastSize * 2, 8192);
        m_lastSize = size;
        m_blocks.push_back(std::make_unique<Item[]>(size));
        const Span span{m_blocks.back().get(), size};
        m_order.insert(std::upper_bound(m_order.begin(), m_order.end(), span,
                                        [](const Span& a, const Span& b) { return a.begin < b.begin; }),
                       span);
        m_used = 0;
      }
      p = &m_blocks.back()[m_used++];
    }
    p->live = true;
    ++m_live;
    return p;
  }
  // The item's text and child list keep their memory for the item that takes its place.
  void Release(Item* p) {
    p->live = false;
    p->parent = nullptr;
    p->children.clear();
    p->text.clear();
    p->textCallback = false;
    p->image = p->selectedImage = 0;
    p->state = 0;
    p->childrenFlag = -2;
    p->lParam = 0;
    p->slot = 0;
    m_free.push_back(p);
    --m_live;
  }
  // The live item behind a handle, or null for anything else (a deleted item, a made-up value).
  Item* Find(const void* handle) const {
    const auto* address = static_cast<const char*>(handle);
    auto at = std::upper_bound(m_order.begin(), m_order.end(), address, [](const char* a, const Span& span) {
      return a < reinterpret_cast<const char*>(span.begin);
    });
    if (at == m_order.begin()) return nullptr;
    --at;
    // Slots not yet handed out are never live.
    const auto offset = static_cast<size_t>(address - reinterpret_cast<const char*>(at->begin));
    if (offset % sizeof(Item) != 0 || offset / sizeof(Item) >= at->size) return nullptr;
    Item* p = at->begin + offset / sizeof(Item);
    return p->live ? p : nullptr;
  }
  size_t Live() const { return m_live; }

 private:
  struct Span {
    Item* begin;
    size_t size;
  };
  std::vector<std::unique_ptr<Item[]>> m_blocks;
  std::vector<Span> m_order;  // the blocks by address
  std::vector<Item*> m_free;
  size_t m_lastSize = 0;
  size_t m_used = 0;  // items handed out of the last block
  size_t m_live = 0;
};

struct Tree {
  ItemBlocks items;
  Item root;
  Item* caret = nullptr;
  Item* dropHilite = nullptr;
  int top = 0;  // index of the first visible row
  int itemHeight = TreeViewMetrics::kDefaultItemHeight;
  bool customHeight = false;
  int indent = TreeViewMetrics::kDefaultIndent;
  HIMAGELIST normalImages = nullptr;
  HIMAGELIST stateImages = nullptr;
  COLORREF bkColor = CLR_NONE, textColor = CLR_NONE, lineColor = CLR_DEFAULT;
  DWORD exStyle = 0;
  HFONT font = nullptr;
  // Label editing.
  HWND edit = nullptr;
  Item* editing = nullptr;
  WNDPROC editProc = nullptr;
  // A press waiting to become a click or a drag.
  Item* pressItem = nullptr;
  UINT pressFlags = 0;
  POINT pressPoint{};
  bool pressed = false;
  // The shown rows in order and each one's place among them: made again only after an item comes or goes,
  // siblings are sorted or an expansion changes, so asking for a row or a place costs no walk of the tree.
  std::vector<Item*> shown;
  std::unordered_map<const Item*, int> shownAt;
  bool shownStale = true, shownAtStale = true;
};

using TreePtr = std::shared_ptr<Tree>;

constexpr int kItemAir = 3;     // pixels a row adds to its font's line
// The expand button's square: 9 pixels at 96 DPI, kept odd so the minus sits on its middle line.
int TreeExpandBoxSize() { return MulDiv(9, mrv::ui::WindowSystem::Dpi(), 96) | 1; }

Item* Valid(Tree& t, HTREEITEM h) { return t.items.Find(h); }

// For an item the control handed out: its memory stays while the tree does.
bool Live(const Item* p) { return p->live; }

HTREEITEM Handle(Item* p) { return reinterpret_cast<HTREEITEM>(p); }

bool HasChildren(const Item* p) { return p->childrenFlag == -2 ? !p->children.empty() : p->childrenFlag != 0; }

bool Expanded(const Item* p) { return (p->state & TVIS_EXPANDED) != 0; }

int Depth(const Item* p) {
  int d = 0;
  for (const Item* q = p->parent; q && q->parent; q = q->parent) ++d;
  return d;
}

bool IsDescendant(const Item* p, const Item* ancestor) {
  for (const Item* q = p ? p->parent : nullptr; q; q = q->parent)
    if (q == ancestor) return true;
  return false;
}

void Flatten(const Item* p, std::vector<Item*>& out) {
  for (Item* c : p->children) {
    out.push_back(c);
    if (Expanded(c)) Flatten(c, out);
  }
}

void Reshaped(Tree& t) { t.shownStale = t.shownAtStale = true; }

// Valid until the next change of shape: callers that send notifications meanwhile copy what they need.
const std::vector<Item*>& ShownRows(Tree& t) {
  if (t.shownStale) {
    t.shown.clear();
    Flatten(&t.root, t.shown);
    t.shownStale = false;
  }
  return t.shown;
}

std::vector<Item*> VisibleItems(Tree& t) { return ShownRows(t); }

int VisibleCount(Tree& t) { return static_cast<int>(ShownRows(t).size()); }

Item* VisibleAt(Tree& t, int index) {
  const auto& v = ShownRows(t);
  return index >= 0 && index < static_cast<int>(v.size()) ? v[static_cast<size_t>(index)] : nullptr;
}

int VisibleIndex(Tree& t, const Item* p) {
  const auto& v = ShownRows(t);
  // A painting asks for its first row's place after every change of shape: the top row answers without the
  // map of every shown row (a node each) being made again.
  if (t.top >= 0 && static_cast<size_t>(t.top) < v.size() && v[static_cast<size_t>(t.top)] == p) return t.top;
  if (t.shownAtStale) {
    t.shownAt.clear();
    t.shownAt.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) t.shownAt.emplace(v[i], static_cast<int>(i));
    t.shownAtStale = false;
  }
  auto found = t.shownAt.find(p);
  return found == t.shownAt.end() ? -1 : found->second;
}

int SiblingIndex(const Item* p) {
  const auto& s = p->parent->children;
  // An insert or delete before the item moves it by a place or a few: look outwards from where it was.
  const size_t n = s.size(), hint = std::min(p->slot, n ? n - 1 : 0);
  for (size_t d = 0; d < n; ++d) {
    const bool above = hint + d < n, below = d <= hint;
    if (!above && !below) break;
    if (above && s[hint + d] == p) return static_cast<int>(p->slot = hint + d);
    if (below && d && s[hint - d] == p) return static_cast<int>(p->slot = hint - d);
  }
  return static_cast<int>(n);
}

// Leftmost x of the item's own area (after the indentation of its level).
int LevelX(HWND hwnd, const Tree& t, const Item* p) {
  int level = Depth(p);
  if ((StyleOf(hwnd) & TVS_LINESATROOT) && (StyleOf(hwnd) & (TVS_HASLINES | TVS_HASBUTTONS))) ++level;
  return level * t.indent;
}

int StateIconWidth(HWND hwnd, const Tree& t) {
  return (t.stateImages || (StyleOf(hwnd) & TVS_CHECKBOXES)) ? TreeViewMetrics::kStateIconWidth : 0;
}

int IconWidth(const Tree& t) {
  if (!t.normalImages) return 0;
  int cx = 0, cy = 0;
  return ImageList_GetIconSize(t.normalImages, &cx, &cy) ? cx : TreeViewMetrics::kIconWidth;
}

int LabelWidth(const Item* p) {
  return static_cast<int>(p->text.size()) * TreeViewMetrics::kCharWidth + 2 * TreeViewMetrics::kLabelPadding;
}

RECT LabelRect(HWND hwnd, const Tree& t, const Item* p, int row) {
  int x = LevelX(hwnd, t, p) + StateIconWidth(hwnd, t) + IconWidth(t);
  return RECT{x, row * t.itemHeight, x + LabelWidth(p), (row + 1) * t.itemHeight};
}

TVITEMW Describe(const Item* p) {
  TVITEMW it{};
  if (!p) return it;
  it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  it.hItem = Handle(const_cast<Item*>(p));
  it.state = p->state;
  it.stateMask = 0xFFFF;
  it.iImage = p->image;
  it.iSelectedImage = p->selectedImage;
  it.cChildren = HasChildren(p) ? 1 : 0;
  it.lParam = p->lParam;
  return it;
}

// The height a row takes when the owner has set none: the font's line and a few pixels of air.
int FontItemHeight(HWND hwnd, const Tree& t) {
  int h = TreeViewMetrics::kDefaultItemHeight;
  if (!t.font) return h;
  if (HDC dc = GetDC(hwnd)) {
    HGDIOBJ old = SelectObject(dc, t.font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) h = tm.tmHeight + tm.tmExternalLeading + kItemAir;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  if (!(StyleOf(hwnd) & TVS_NONEVENHEIGHT)) h &= ~1;
  return std::max(1, h);
}

void ScrollIntoView(HWND hwnd, Tree& t, Item* p) {
  int index = VisibleIndex(t, p);
  if (index < 0) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  int rows = std::max(1, static_cast<int>(rc.bottom / t.itemHeight));
  if (index < t.top) t.top = index;
  else if (index >= t.top + rows) t.top = index - rows + 1;
}

void ExpandAncestorsSilently(Tree& t, Item* p) {
  for (Item* q = p->parent; q && q->parent; q = q->parent) {
    if (!Expanded(q)) Reshaped(t);
    q->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  }
}

// Moves the caret with TVN_SELCHANGING (refusable unless `forced`) and TVN_SELCHANGED.
bool Select(HWND hwnd, const TreePtr& t, Item* item, UINT action, bool forced = false) {
  if (item == t->caret) return true;
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld = Describe(t->caret);
  nm.itemNew = Describe(item);
  if (SendNotify(hwnd, &nm.hdr, TVN_SELCHANGINGW) && !forced) return false;
  // The parent may have deleted either item meanwhile.
  if (item && !Live(item)) return false;
  if (t->caret && Live(t->caret)) t->caret->state &= ~static_cast<UINT>(TVIS_SELECTED);
  t->caret = item;
  if (item) {
    item->state |= TVIS_SELECTED;
    ExpandAncestorsSilently(*t, item);
    ScrollIntoView(hwnd, *t, item);
  }
  nm.itemOld.state &= ~static_cast<UINT>(TVIS_SELECTED);
  nm.itemNew = Describe(item);
  SendNotify(hwnd, &nm.hdr, TVN_SELCHANGEDW);
  return true;
}

// After a collapse the caret may be hidden: it moves to the collapsed item, as on Windows.
void CaretOutOfCollapsed(HWND hwnd, const TreePtr& t, Item* collapsed) {
  if (t->caret && IsDescendant(t->caret, collapsed)) Select(hwnd, t, collapsed, TVC_UNKNOWN, true);
}

bool ApplyExpand(Tree& t, Item* p, UINT code) {
  bool expand = (code & 3) == TVE_EXPAND || ((code & 3) == TVE_TOGGLE && !Expanded(p));
  if ((code & 3) == 0) return false;
  if (expand) {
    if (!HasChildren(p)) return false;
    p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    p->state &= ~static_cast<UINT>(TVIS_EXPANDED);
  }
  Reshaped(t);
  return true;
}

void DeleteSubtree(HWND hwnd, const TreePtr& t, Item* p, bool notify);

// TVM_EXPAND: no notifications.
BOOL Expand(HWND hwnd, const TreePtr& t, Item* p, UINT code) {
  if (!p) return FALSE;
  if (code & TVE_COLLAPSERESET) {
    p->state &= ~static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    Reshaped(*t);
    CaretOutOfCollapsed(hwnd, t, p);
    auto children = p->children;
    for (Item* c : children)
      if (Live(c)) DeleteSubtree(hwnd, t, c, true);
    return TRUE;
  }
  if (!ApplyExpand(*t, p, code)) return FALSE;
  if (!Expanded(p)) CaretOutOfCollapsed(hwnd, t, p);
  return TRUE;
}

// A user's expand or collapse: TVN_ITEMEXPANDING (a non-zero answer refuses), then TVN_ITEMEXPANDED.
bool UserExpand(HWND hwnd, const TreePtr& t, Item* p, UINT code) {
  if (!p || !HasChildren(p)) return false;
  bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !Expanded(p));
  if (expand == Expanded(p)) return false;
  NMTREEVIEWW nm{};
  nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  nm.itemNew = Describe(p);
  if (SendNotify(hwnd, &nm.hdr, TVN_ITEMEXPANDINGW)) return false;
  if (!Live(p)) return false;
  ApplyExpand(*t, p, nm.action);
  if (!expand) CaretOutOfCollapsed(hwnd, t, p);
  nm.itemNew = Describe(p);
  SendNotify(hwnd, &nm.hdr, TVN_ITEMEXPANDEDW);
  return true;
}

void Unlink(Tree& t, Item* p) {
  // An item is among its parent's children once; found, not every child moved: emptying a tree of n
  // children one by one would move n * n / 2 of them. Children emptied from the last (as a parent's are)
  // are taken off the end without a search, which from the front would compare n * n / 2 of them.
  auto& s = p->parent->children;
  if (!s.empty() && s.back() == p) {
    s.pop_back();
  } else if (auto it = std::find(s.begin(), s.end(), p); it != s.end()) {
    s.erase(it);
  }
  Reshaped(t);
  if (t.dropHilite == p) t.dropHilite = nullptr;
  if (t.pressItem == p) t.pressItem = nullptr;
  t.items.Release(p);
}

void EndEdit(HWND hwnd, const TreePtr& t, bool cancel);

// Children first, each with TVN_DELETEITEM while it still answers to its handle.
void DeleteSubtree(HWND hwnd, const TreePtr& t, Item* p, bool notify) {
  if (t->editing == p || (t->editing && IsDescendant(t->editing, p))) EndEdit(hwnd, t, true);
  auto children = p->children;
  for (Item* c : children)
    if (Live(c)) DeleteSubtree(hwnd, t, c, notify);
  if (!Live(p)) return;
  if (notify) {
    NMTREEVIEWW nm{};
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = Handle(p);
    nm.itemOld.lParam = p->lParam;
    SendNotify(hwnd, &nm.hdr, TVN_DELETEITEMW);
    if (!Live(p)) return;
  }
  if (t->caret == p) t->caret = nullptr;
  Unlink(*t, p);
}

BOOL DeleteItem(HWND hwnd, const TreePtr& t, HTREEITEM h) {
  if (!h || h == TVI_ROOT) {
    EndEdit(hwnd, t, true);
    t->caret = nullptr;  // emptied without a selection change, as on Windows
    auto roots = t->root.children;
    for (Item* r : roots)
      if (Live(r)) DeleteSubtree(hwnd, t, r, true);
    t->top = 0;
    return TRUE;
  }
  Item* p = Valid(*t, h);
  if (!p) return FALSE;
  // A caret inside the deleted subtree moves to the next sibling, else the previous one, else the parent.
  if (t->caret && (t->caret == p || IsDescendant(t->caret, p))) {
    const auto& s = p->parent->children;
    int i = SiblingIndex(p);
    Item* next = i + 1 < static_cast<int>(s.size()) ? s[static_cast<size_t>(i + 1)]
                 : i > 0                             ? s[static_cast<size_t>(i - 1)]
                 : p->parent->parent                 ? p->parent
                                                     : nullptr;
    Select(hwnd, t, next, TVC_UNKNOWN, true);
    if (!Live(p)) return TRUE;
  }
  DeleteSubtree(hwnd, t, p, true);
  if (t->top > 0) t->top = std::max(0, std::min(t->top, VisibleCount(*t) - 1));
  return TRUE;
}

void ApplyItem(Item* p, const TVITEMW& it) {
  if (it.mask & TVIF_TEXT) {
    p->textCallback = it.pszText == LPSTR_TEXTCALLBACKW;
    // Into the item's own buffer: an item made in a deleted one's place keeps that one's memory.
    if (p->textCallback || !it.pszText) p->text.clear();
    else p->text.assign(it.pszText);
  }
  if (it.mask & TVIF_IMAGE) p->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) p->selectedImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) p->lParam = it.lParam;
  if (it.mask & TVIF_CHILDREN) p->childrenFlag = it.cChildren;
  if (it.mask & TVIF_STATE) {
    // The caret is moved with TVM_SELECTITEM; TVIS_SELECTED here only marks (multi-selection by owners).
    p->state = (p->state & ~it.stateMask) | (it.state & it.stateMask);
  }
}

HTREEITEM Insert(HWND hwnd, Tree& t, const TVINSERTSTRUCTW* ins) {
  if (!ins) return nullptr;
  Item* parent = &t.root;
  if (ins->hParent && ins->hParent != TVI_ROOT) {
    parent = Valid(t, ins->hParent);
    if (!parent) return nullptr;
  }
  Item* p = t.items.Make();
  p->parent = parent;
  if (StyleOf(hwnd) & TVS_CHECKBOXES) p->state = INDEXTOSTATEIMAGEMASK(1);
  TVITEMW it = ins->item;
  it.stateMask &= ~static_cast<UINT>(TVIS_SELECTED);  // the caret is never set by inserting
  ApplyItem(p, it);
  auto& s = parent->children;
  HTREEITEM after = ins->hInsertAfter;
  size_t at = s.size();
  if (after == TVI_FIRST) {
    at = 0;
  } else if (after == TVI_SORT) {
    at = 0;
    while (at < s.size() && FoldCompare(s[at]->text, p->text) <= 0) ++at;
  } else if (after != TVI_LAST && after) {
    Item* sibling = Valid(t, after);
    if (sibling && sibling->parent == parent) at = static_cast<size_t>(SiblingIndex(sibling)) + 1;
  }
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), p);
  p->slot = at;
  Reshaped(t);
  return Handle(p);
}

BOOL GetItem(HWND hwnd, Tree& t, TVITEMW* it) {
  if (!it) return FALSE;
  Item* p = Valid(t, it->hItem);
  if (!p) return FALSE;
  if (it->mask & TVIF_TEXT) {
    if (p->textCallback) {
      NMTVDISPINFOW di{};
      di.item = Describe(p);
      di.item.mask = TVIF_TEXT;
      di.item.pszText = it->pszText;
      di.item.cchTextMax = it->cchTextMax;
      SendNotify(hwnd, &di.hdr, TVN_GETDISPINFOW);
      if (di.item.pszText != it->pszText && di.item.pszText) CopyText(di.item.pszText, it->pszText, it->cchTextMax);
    } else {
      CopyText(p->text, it->pszText, it->cchTextMax);
    }
  }
  if (it->mask & TVIF_IMAGE) it->iImage = p->image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = p->selectedImage;
  if (it->mask & TVIF_PARAM) it->lParam = p->lParam;
  if (it->mask & TVIF_CHILDREN) it->cChildren = p->childrenFlag == -2 ? (p->children.empty() ? 0 : 1) : p->childrenFlag;
  if (it->mask & TVIF_STATE) it->state = p->state & it->stateMask;
  return TRUE;
}

HTREEITEM NextItem(Tree& t, UINT code, HTREEITEM h) {
  Item* p = Valid(t, h);
  switch (code) {
    case TVGN_ROOT:
      return t.root.children.empty() ? nullptr : Handle(t.root.children.front());
    case TVGN_CARET:
      return Handle(t.caret);
    case TVGN_DROPHILITE:
      return Handle(t.dropHilite);
    case TVGN_FIRSTVISIBLE:
      return Handle(VisibleAt(t, t.top));
    case TVGN_LASTVISIBLE:
      return Handle(VisibleAt(t, VisibleCount(t) - 1));
    case TVGN_CHILD: {
      const Item* from = (!h || h == TVI_ROOT) ? &t.root : p;
      return from && !from->children.empty() ? Handle(from->children.front()) : nullptr;
    }
    default:
      break;
  }
  if (!p) return nullptr;
  switch (code) {
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      const auto& s = p->parent->children;
      int i = SiblingIndex(p) + (code == TVGN_NEXT ? 1 : -1);
      return i >= 0 && i < static_cast<int>(s.size()) ? Handle(s[static_cast<size_t>(i)]) : nullptr;
    }
    case TVGN_PARENT:
      return p->parent == &t.root ? nullptr : Handle(p->parent);
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const int at = VisibleIndex(t, p);
      if (at < 0) return nullptr;
      return Handle(VisibleAt(t, code == TVGN_NEXTVISIBLE ? at + 1 : at - 1));
    }
    default:
      return nullptr;
  }
}

HTREEITEM HitTest(HWND hwnd, Tree& t, TVHITTESTINFO* hti) {
  if (!hti) return nullptr;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const POINT pt = hti->pt;
  hti->hItem = nullptr;
  hti->flags = 0;
  if (pt.x < rc.left) hti->flags |= TVHT_TOLEFT;
  if (pt.x >= rc.right) hti->flags |= TVHT_TORIGHT;
  if (pt.y < rc.top) hti->flags |= TVHT_ABOVE;
  if (pt.y >= rc.bottom) hti->flags |= TVHT_BELOW;
  if (hti->flags) return nullptr;
  Item* p = VisibleAt(t, t.top + pt.y / t.itemHeight);
  if (!p) {
    hti->flags = TVHT_NOWHERE;
    return nullptr;
  }
  hti->hItem = Handle(p);
  int x = LevelX(hwnd, t, p);
  int state = StateIconWidth(hwnd, t), icon = IconWidth(t);
  if (pt.x < x) {
    bool button = (StyleOf(hwnd) & TVS_HASBUTTONS) && HasChildren(p) && pt.x >= x - t.indent;
    if (button && !(StyleOf(hwnd) & TVS_LINESATROOT) && Depth(p) == 0) button = false;
    hti->flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (pt.x < x + state) {
    hti->flags = TVHT_ONITEMSTATEICON;
  } else if (pt.x < x + state + icon) {
    hti->flags = TVHT_ONITEMICON;
  } else if (pt.x < x + state + icon + LabelWidth(p)) {
    hti->flags = TVHT_ONITEMLABEL;
  } else {
    hti->flags = TVHT_ONITEMRIGHT;
  }
  return hti->hItem;
}

BOOL ItemRect(HWND hwnd, Tree& t, RECT* rect, bool textOnly) {
  if (!rect) return FALSE;
  HTREEITEM h;
  std::memcpy(&h, rect, sizeof h);  // the item handle comes in the rectangle's first bytes
  Item* p = Valid(t, h);
  if (!p) return FALSE;
  int index = VisibleIndex(t, p);
  if (index < 0) return FALSE;
  int row = index - t.top;
  if (textOnly) {
    *rect = LabelRect(hwnd, t, p, row);
  } else {
    RECT rc;
    GetClientRect(hwnd, &rc);
    *rect = RECT{0, row * t.itemHeight, rc.right, (row + 1) * t.itemHeight};
  }
  return TRUE;
}

LRESULT EditSubclass(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);

HWND BeginEdit(HWND hwnd, const TreePtr& t, Item* p) {
  if (!p) return nullptr;
  if (t->edit) EndEdit(hwnd, t, false);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  Select(hwnd, t, p, TVC_UNKNOWN);
  if (!Live(p)) return nullptr;
  NMTVDISPINFOW di{};
  di.item = Describe(p);
  di.item.mask |= TVIF_TEXT;
  std::u16string text = p->text;
  di.item.pszText = text.data();
  di.item.cchTextMax = static_cast<int>(text.size() + 1);
  if (SendNotify(hwnd, &di.hdr, TVN_BEGINLABELEDITW)) return nullptr;
  if (!Live(p)) return nullptr;
  ScrollIntoView(hwnd, *t, p);
  RECT r = LabelRect(hwnd, *t, p, VisibleIndex(*t, p) - t->top);
  RECT client;
  GetClientRect(hwnd, &client);
  HWND edit = CreateWindowExW(0, u"Edit", p->text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                              std::max<int>(r.right - r.left, client.right - r.left), r.bottom - r.top, hwnd,
                              nullptr, nullptr, nullptr);
  if (!edit) return nullptr;
  t->edit = edit;
  t->editing = p;
  t->editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass)));
  if (t->font) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(t->font), FALSE);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  return edit;
}

// Ends an edit once: TVN_ENDLABELEDIT carries the typed text (null when cancelled); a non-zero answer
// keeps it as the item's label.
void EndEdit(HWND hwnd, const TreePtr& t, bool cancel) {
  HWND edit = t->edit;
  Item* p = t->editing;
  if (!edit) return;
  t->edit = nullptr;
  t->editing = nullptr;
  std::u16string typed(static_cast<size_t>(std::max(0, GetWindowTextLengthW(edit))) + 1, u'\0');
  int n = GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()));
  typed.resize(static_cast<size_t>(std::max(0, n)));
  if (p && Live(p)) {
    NMTVDISPINFOW di{};
    di.item = Describe(p);
    di.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
    std::u16string buffer = typed;
    buffer.push_back(u'\0');
    di.item.pszText = cancel ? nullptr : buffer.data();
    di.item.cchTextMax = cancel ? 0 : static_cast<int>(buffer.size());
    LRESULT keep = SendNotify(hwnd, &di.hdr, TVN_ENDLABELEDITW);
    if (!cancel && keep && Live(p)) {
      p->text = typed;
      p->textCallback = false;
    }
  }
  bool hadFocus = GetFocus() == edit;
  DestroyWindow(edit);
  if (hadFocus && IsWindow(hwnd)) SetFocus(hwnd);
}

LRESULT EditSubclass(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND tree = GetParent(edit);
  TreePtr t = StateOf<Tree>(tree);
  WNDPROC original = t ? t->editProc : nullptr;
  if (!t || t->edit != edit) {
    return original ? CallWindowProcW(original, edit, msg, wParam, lParam) : DefWindowProcW(edit, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | CallWindowProcW(original, edit, msg, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        EndEdit(tree, t, wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      break;
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProcW(original, edit, msg, wParam, lParam);
      // Focus leaving the edit commits it, as on Windows.
      if (t->edit == edit) EndEdit(tree, t, false);
      return r;
    }
    default:
      break;
  }
  return CallWindowProcW(original, edit, msg, wParam, lParam);
}

void SortChildren(Item* p, bool recurse, const TVSORTCB* cb) {
  auto& s = p->children;
  if (cb && cb->lpfnCompare)
    std::stable_sort(s.begin(), s.end(), [cb](Item* a, Item* b) { return cb->lpfnCompare(a->lParam, b->lParam, cb->lParam) < 0; });
  else
    std::stable_sort(s.begin(), s.end(), [](Item* a, Item* b) { return FoldCompare(a->text, b->text) < 0; });
  if (recurse)
    for (Item* c : s) SortChildren(c, true, cb);
}

void ToggleCheck(Item* p) {
  UINT image = (p->state & TVIS_STATEIMAGEMASK) >> 12;
  p->state = (p->state & ~static_cast<UINT>(TVIS_STATEIMAGEMASK)) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
}

LRESULT Notify(HWND hwnd, UINT code) {
  NMHDR nm{};
  return SendNotify(hwnd, &nm, code);
}

void OnKeyDown(HWND hwnd, const TreePtr& t, WPARAM vk, LPARAM lParam) {
  NMTVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  kd.flags = static_cast<UINT>(lParam >> 16);
  SendNotify(hwnd, &kd.hdr, TVN_KEYDOWN);
  if (!IsWindow(hwnd)) return;
  auto v = VisibleItems(*t);
  if (v.empty()) return;
  int index = t->caret ? VisibleIndex(*t, t->caret) : -1;
  RECT rc;
  GetClientRect(hwnd, &rc);
  int page = std::max(1, static_cast<int>(rc.bottom / t->itemHeight));
  auto selectAt = [&](int i) {
    i = std::max(0, std::min(i, static_cast<int>(v.size()) - 1));
    Select(hwnd, t, v[static_cast<size_t>(i)], TVC_BYKEYBOARD);
  };
  Item* caret = t->caret;
  switch (vk) {
    case VK_UP: selectAt(index < 0 ? 0 : index - 1); break;
    case VK_DOWN: selectAt(index + 1); break;
    case VK_PRIOR: selectAt(index - (page - 1)); break;
    case VK_NEXT: selectAt(index + (page - 1)); break;
    case VK_HOME: selectAt(0); break;
    case VK_END: selectAt(static_cast<int>(v.size()) - 1); break;
    case VK_LEFT:
      if (!caret) break;
      if (Expanded(caret) && HasChildren(caret)) UserExpand(hwnd, t, caret, TVE_COLLAPSE);
      else if (caret->parent != &t->root) Select(hwnd, t, caret->parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      if (!caret || !HasChildren(caret)) break;
      if (!Expanded(caret)) UserExpand(hwnd, t, caret, TVE_EXPAND);
      else if (!caret->children.empty()) Select(hwnd, t, caret->children.front(), TVC_BYKEYBOARD);
      break;
    case VK_ADD: if (caret) UserExpand(hwnd, t, caret, TVE_EXPAND); break;
    case VK_SUBTRACT: if (caret) UserExpand(hwnd, t, caret, TVE_COLLAPSE); break;
    case VK_F2:
      if (caret && (StyleOf(hwnd) & TVS_EDITLABELS)) BeginEdit(hwnd, t, caret);
      break;
    case VK_SPACE:
      if (caret && (StyleOf(hwnd) & TVS_CHECKBOXES)) ToggleCheck(caret);
      break;
    case VK_RETURN: Notify(hwnd, NM_RETURN); break;
    default: break;
  }
}

void OnButtonUp(HWND hwnd, const TreePtr& t) {
  if (!t->pressed) return;
  t->pressed = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (Notify(hwnd, NM_CLICK) || !IsWindow(hwnd)) return;
  Item* p = t->pressItem;
  if (!p || !Live(p)) return;
  UINT flags = t->pressFlags;
  if ((flags & TVHT_ONITEMSTATEICON) && (StyleOf(hwnd) & TVS_CHECKBOXES)) {
    ToggleCheck(p);
    return;
  }
  bool onRow = (flags & TVHT_ONITEM) || ((StyleOf(hwnd) & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)));
  if (onRow) Select(hwnd, t, p, TVC_BYMOUSE);
}

// Windows draws tree lines dotted: every other pixel.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  if (x0 == x1) {
    for (int y = y0 + ((y0 & 1) != 0); y < y1; y += 2) SetPixelV(dc, x0, y, color);
  } else {
    for (int x = x0 + ((x0 & 1) != 0); x < x1; x += 2) SetPixelV(dc, x, y0, color);
  }
}

bool HasNextSibling(const Item* p) { return p->parent && p->parent->children.back() != p; }

// The lines (TVS_HASLINES) and the expand button (TVS_HASBUTTONS) in the column left of the item's level;
// root items have that column only with TVS_LINESATROOT.
void PaintLinesAndButton(HWND hwnd, const Tree& t, HDC dc, const Item* p, int row) {
  const DWORD style = StyleOf(hwnd);
  if (!(style & (TVS_HASLINES | TVS_HASBUTTONS))) return;
  const int levelX = LevelX(hwnd, t, p);
  if (levelX < t.indent) return;
  const COLORREF lineColor = t.lineColor == CLR_DEFAULT ? GetSysColor(COLOR_GRAYTEXT) : t.lineColor;
  const int top = row * t.itemHeight, bottom = top + t.itemHeight, cy = top + t.itemHeight / 2;
  const int cx = levelX - t.indent / 2;
  if (style & TVS_HASLINES) {
    const bool firstRoot = !p->parent->parent && p->parent->children.front() == p;
    DottedLine(dc, cx, firstRoot ? cy : top, cx, HasNextSibling(p) ? bottom : cy + 1, lineColor);
    DottedLine(dc, cx, cy, levelX, cy, lineColor);
    // Ancestors with siblings still to come carry their line through this row.
    for (const Item* a = p->parent; a && a->parent; a = a->parent) {
      const int ax = LevelX(hwnd, t, a);
      if (ax >= t.indent && HasNextSibling(a)) DottedLine(dc, ax - t.indent / 2, top, ax - t.indent / 2, bottom, lineColor);
    }
  }
  if ((style & TVS_HASBUTTONS) && HasChildren(p)) {
    const int half = TreeExpandBoxSize() / 2;
    RECT box{cx - half, cy - half, cx + half + 1, cy + half + 1};
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT minus{cx - half + 2, cy, cx + half - 1, cy + 1};
    FillRect(dc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
    if (!Expanded(p)) {
      RECT plus{cx, cy - half + 2, cx + 1, cy + half - 1};
      FillRect(dc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
}

// Paints the visible rows, offering the parent every custom-draw stage it asks for: the whole control
// (CDDS_PREPAINT), each item (CDDS_ITEMPREPAINT, with colours it may change) and the post-paint stages.
void Paint(HWND hwnd, const TreePtr& t, HDC given = nullptr) {
  HDC dc = given ? given : GetDC(hwnd);
  if (!dc) return;
  const int saved = given ? SaveDC(dc) : 0;  // a printing caller gets its DC back as it gave it
  RECT client;
  GetClientRect(hwnd, &client);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  const LRESULT mode = SendNotify(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  if (!(mode & CDRF_SKIPDEFAULT) && IsWindow(hwnd)) {
    COLORREF bk = t->bkColor == CLR_NONE ? GetSysColor(COLOR_WINDOW) : t->bkColor;
    HBRUSH brush = CreateSolidBrush(bk);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    if (t->font) SelectObject(dc, t->font);
    const bool focused = GetFocus() == hwnd;
    // Only the rows that fit are copied: the owner's custom draw may change the tree meanwhile.
    std::vector<Item*> rows;
    for (int i = t->top, shown = VisibleCount(*t); i < shown && (i - t->top) * t->itemHeight < client.bottom; ++i)
      rows.push_back(VisibleAt(*t, i));
    for (size_t at = 0; at < rows.size(); ++at) {
      Item* p = rows[at];
      if (!Live(p)) continue;
      const int row = static_cast<int>(at);
      const bool selected = (p->state & TVIS_SELECTED) || p->state & TVIS_DROPHILITED;
      const bool showSelected = selected && (focused || (StyleOf(hwnd) & TVS_SHOWSELALWAYS));
      NMTVCUSTOMDRAW item{};
      item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      item.nmcd.hdc = dc;
      item.nmcd.rc = RECT{0, row * t->itemHeight, client.right, (row + 1) * t->itemHeight};
      item.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(p);
      item.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (focused && p == t->caret ? CDIS_FOCUS : 0);
      item.nmcd.lItemlParam = p->lParam;
      item.clrText = showSelected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : (t->textColor == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : t->textColor);
      item.clrTextBk = showSelected ? GetSysColor(COLOR_HIGHLIGHT) : bk;
      item.iLevel = Depth(p);
      LRESULT answer = CDRF_DODEFAULT;
      if (mode & CDRF_NOTIFYITEMDRAW) {
        answer = SendNotify(hwnd, &item.nmcd.hdr, NM_CUSTOMDRAW);
        if (!IsWindow(hwnd) || !Live(p)) break;
      }
      if (!(answer & CDRF_SKIPDEFAULT)) {
        PaintLinesAndButton(hwnd, *t, dc, p, row);
        RECT label = LabelRect(hwnd, *t, p, row);
        if (t->normalImages) {
          int image = p == t->caret ? p->selectedImage : p->image;
          ImageList_Draw(t->normalImages, image, dc, label.left - IconWidth(*t), label.top, ILD_TRANSPARENT);
        }
        SetTextColor(dc, item.clrText);
        SetBkColor(dc, item.clrTextBk);
        // Hit tests keep the fixed label width; the highlight behind the text covers the text as drawn, which
        // a larger font (a higher DPI) makes wider than that.
        SIZE extent{};
        if (GetTextExtentPoint32W(dc, p->text.c_str(), static_cast<int>(p->text.size()), &extent))
          label.right = std::max<LONG>(label.right, label.left + extent.cx + 2 * TreeViewMetrics::kLabelPadding);
        ExtTextOutW(dc, label.left + TreeViewMetrics::kLabelPadding, label.top, ETO_OPAQUE, &label, p->text.c_str(),
                    static_cast<UINT>(p->text.size()), nullptr);
      }
      if ((mode & CDRF_NOTIFYITEMDRAW) && (answer & CDRF_NOTIFYPOSTPAINT)) {
        item.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        SendNotify(hwnd, &item.nmcd.hdr, NM_CUSTOMDRAW);
        if (!IsWindow(hwnd)) break;
      }
    }
  }
  if ((mode & CDRF_NOTIFYPOSTPAINT) && IsWindow(hwnd)) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    SendNotify(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
  if (given) RestoreDC(dc, saved);
  else ReleaseDC(hwnd, dc);
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

LRESULT TreeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreePtr t = StateForMessage<Tree>(hwnd, msg);
  if (!t) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Tree& s = *t;
  switch (msg) {
    case WM_DESTROY:
      DeleteItem(hwnd, t, TVI_ROOT);
      return 0;
    case TVM_INSERTITEMW:
      return reinterpret_cast<LRESULT>(Insert(hwnd, s, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_DELETEITEM:
      return DeleteItem(hwnd, t, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND:
      return Expand(hwnd, t, Valid(s, reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam));
    case TVM_GETITEMRECT:
      return ItemRect(hwnd, s, reinterpret_cast<RECT*>(lParam), wParam != 0);
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(s.items.Live());
    case TVM_GETINDENT:
      return s.indent;
    case TVM_SETINDENT:
      s.indent = std::max(0, static_cast<int>(wParam));
      return 0;
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : wParam == TVSIL_NORMAL ? s.normalImages : nullptr);
    case TVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == TVSIL_STATE ? &s.stateImages : wParam == TVSIL_NORMAL ? &s.normalImages : nullptr;
      if (!slot) return 0;
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(NextItem(s, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      Item* p = Valid(s, h);
      if (h && !p) return FALSE;
      switch (wParam & ~static_cast<WPARAM>(TVSI_NOSINGLEEXPAND)) {
        case TVGN_CARET:
          return Select(hwnd, t, p, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          if (s.dropHilite && Live(s.dropHilite)) s.dropHilite->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
          s.dropHilite = p;
          if (p) p->state |= TVIS_DROPHILITED;
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          int index = p ? VisibleIndex(s, p) : -1;
          if (index < 0) return FALSE;
          s.top = index;
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    case TVM_GETITEMW:
      return GetItem(hwnd, s, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW: {
      auto* it = reinterpret_cast<TVITEMW*>(lParam);
      Item* p = it ? Valid(s, it->hItem) : nullptr;
      if (!p) return FALSE;
      const bool wasExpanded = Expanded(p);
      ApplyItem(p, *it);
      if (Expanded(p) != wasExpanded) Reshaped(s);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Item* p = Valid(s, reinterpret_cast<HTREEITEM>(wParam));
      return p ? static_cast<LRESULT>(p->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_EDITLABELW:
      return reinterpret_cast<LRESULT>(BeginEdit(hwnd, t, Valid(s, reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(s.edit);
    case TVM_ENDEDITLABELNOW:
      if (!s.edit) return FALSE;
      EndEdit(hwnd, t, wParam != 0);
      return TRUE;
    case TVM_GETVISIBLECOUNT: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      return rc.bottom / s.itemHeight;
    }
    case TVM_HITTEST:
      return reinterpret_cast<LRESULT>(HitTest(hwnd, s, reinterpret_cast<TVHITTESTINFO*>(lParam)));
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      const TVSORTCB* cb = msg == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
      HTREEITEM h = cb ? cb->hParent : reinterpret_cast<HTREEITEM>(lParam);
      if (msg == TVM_SORTCHILDRENCB && !cb) return FALSE;
      Item* p = (!h || h == TVI_ROOT) ? &s.root : Valid(s, h);
      if (!p) return FALSE;
      SortChildren(p, msg == TVM_SORTCHILDREN && wParam != 0, cb);
      Reshaped(s);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      Item* p = Valid(s, reinterpret_cast<HTREEITEM>(lParam));
      if (!p) return FALSE;
      ExpandAncestorsSilently(s, p);
      ScrollIntoView(hwnd, s, p);
      return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
      int old = s.itemHeight;
      int h = static_cast<int>(static_cast<short>(LOWORD(wParam)));
      if (h == -1) {
        s.itemHeight = FontItemHeight(hwnd, s);
        s.customHeight = false;
      } else if (h > 0) {
        // Heights are kept even unless the style allows odd ones, as the Windows control does.
        if (!(StyleOf(hwnd) & TVS_NONEVENHEIGHT)) h &= ~1;
        s.itemHeight = std::max(1, h);
        s.customHeight = true;
      }
      return old;
    }
    case TVM_GETITEMHEIGHT:
      return s.itemHeight;
    case TVM_SETBKCOLOR: return static_cast<LONG>(std::exchange(s.bkColor, static_cast<COLORREF>(lParam)));
    case TVM_GETBKCOLOR: return static_cast<LONG>(s.bkColor);
    case TVM_SETTEXTCOLOR: return static_cast<LONG>(std::exchange(s.textColor, static_cast<COLORREF>(lParam)));
    case TVM_GETTEXTCOLOR: return static_cast<LONG>(s.textColor);
    case TVM_SETLINECOLOR: return static_cast<LONG>(std::exchange(s.lineColor, static_cast<COLORREF>(lParam)));
    case TVM_GETLINECOLOR: return static_cast<LONG>(s.lineColor);
    case TVM_SETEXTENDEDSTYLE: {
      DWORD old = s.exStyle;
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      return old;
    }
    case TVM_GETEXTENDEDSTYLE:
      return s.exStyle;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (!s.customHeight) s.itemHeight = FontItemHeight(hwnd, s);
      if (LOWORD(lParam)) mrv::ui::WindowSystem::SetPaintPending(hwnd, true);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(hwnd, t);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_PRINTCLIENT:
      if (wParam) Paint(hwnd, t, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SETFOCUS:
      Notify(hwnd, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(hwnd, NM_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, t, wParam, lParam);
      return 0;
    case WM_VSCROLL: {
      int count = VisibleCount(s);
      RECT rc;
      GetClientRect(hwnd, &rc);
      int page = std::max(1, static_cast<int>(rc.bottom / s.itemHeight));
      int top = s.top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = HIWORD(wParam); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = count; break;
        default: break;
      }
      s.top = std::max(0, std::min(top, count - page));
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (s.edit) EndEdit(hwnd, t, false);
      SetFocus(hwnd);
      TVHITTESTINFO hti{PointOf(lParam), 0, nullptr};
      Item* p = Valid(s, HitTest(hwnd, s, &hti));
      // The button expands at once; anything else waits to see whether the press becomes a drag.
      if (p && (hti.flags & TVHT_ONITEMBUTTON)) {
        UserExpand(hwnd, t, p, TVE_TOGGLE);
        return 0;
      }
      s.pressed = true;
      s.pressItem = p;
      s.pressFlags = hti.flags;
      s.pressPoint = hti.pt;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s.pressed || !(wParam & MK_LBUTTON)) return 0;
      POINT pt = PointOf(lParam);
      if (std::abs(pt.x - s.pressPoint.x) <= GetSystemMetrics(SM_CXDRAG) / 2 + 1 &&
          std::abs(pt.y - s.pressPoint.y) <= GetSystemMetrics(SM_CYDRAG) / 2 + 1)
        return 0;
      Item* p = s.pressItem;
      s.pressed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (p && Live(p) && (s.pressFlags & TVHT_ONITEM) && !(StyleOf(hwnd) & TVS_DISABLEDRAGDROP)) {
        NMTREEVIEWW nm{};
        nm.action = TVC_BYMOUSE;
        nm.itemNew = Describe(p);
        nm.ptDrag = s.pressPoint;
        SendNotify(hwnd, &nm.hdr, TVN_BEGINDRAGW);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      OnButtonUp(hwnd, t);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) s.pressed = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      if (Notify(hwnd, NM_DBLCLK) || !IsWindow(hwnd)) return 0;
      TVHITTESTINFO hti{PointOf(lParam), 0, nullptr};
      Item* p = Valid(s, HitTest(hwnd, s, &hti));
      if (p && (hti.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON))) UserExpand(hwnd, t, p, TVE_TOGGLE);
      return 0;
    }
    case WM_RBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    case WM_RBUTTONUP: {
      if (Notify(hwnd, NM_RCLICK) || !IsWindow(hwnd)) return 0;
      POINT screen = PointOf(lParam);
      ClientToScreen(hwnd, &screen);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

bool TreeChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_EXPAND:
    case TVM_SELECTITEM:
    case TVM_SETITEMW:
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB:
    case TVM_ENSUREVISIBLE:
    case TVM_SETINDENT:
    case TVM_SETIMAGELIST:
    case TVM_SETITEMHEIGHT:
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR:
    case TVM_SETLINECOLOR:
    case TVM_SETEXTENDEDSTYLE:
    case TVM_EDITLABELW:
    case TVM_ENDEDITLABELNOW:
      return true;
    default: return false;
  }
}
[[maybe_unused]] const ATOM kTreeClass =
    mrv::ui::RegisterControlClass(WC_TREEVIEWW, &RepaintingProc<&TreeProc, &TreeChangesLook>, CS_DBLCLKS);

}  // namespace
